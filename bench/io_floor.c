/* The I/O floor of the worst-case update (see io_floor.h), and a main that times it once:
 *   io_floor DIR [DOWNLOAD]   (run in DIR, written by make_worst_league; DOWNLOAD is worst.cap)
 * It matches a line to its player by the letters of the generated family name (Q and three
 * letters, counted in base 26), which is all the matching the generated league needs. */
#define _GNU_SOURCE  // NOLINT(bugprone-reserved-identifier): the C library's own switch
#include "bench/io_floor.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { kRecordLength = 142, kRosterPlaces = 20, kChunk = 64 * 1024 };

/* One matched record: open, read, change, write back, close. */
static int UpdateRecord(int player) {
  char name[32];
  unsigned char record[kRecordLength];
  snprintf(name, sizeof name, "TEAM%d.DTA", player / kRosterPlaces + 1);
  const off_t at = (off_t)(player % kRosterPlaces) * kRecordLength;
  const int fd = open(name, O_RDWR | O_CLOEXEC);
  if (fd < 0) return -1;
  int ok = pread(fd, record, kRecordLength, at) == kRecordLength;
  record[100] ^= 1; /* a figure changes, as in the update */
  ok = ok && pwrite(fd, record, kRecordLength, at) == kRecordLength;
  return (close(fd) == 0 && ok) ? 0 : -1;
}

/* The player a line names ("QABC,JOE ..."), or -1 for a line that names none. */
static int PlayerOf(const char* line, size_t length) {
  if (length < 5 || line[0] != 'Q' || line[4] != ',') return -1;
  int player = 0;
  for (int k = 3; k >= 1; --k) player = player * 26 + (line[k] - 'A');
  return player;
}

long IoFloorUpdate(const char* download) {
  const int fd = open(download, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char* buffer = malloc((size_t)kChunk * 2);
  size_t held = 0;
  long written = 0;
  for (;;) {
    const ssize_t got = read(fd, buffer + held, kChunk);
    if (got < 0) break;
    held += (size_t)got;
    size_t start = 0;
    for (char* end; (end = memchr(buffer + start, '\n', held - start)) != NULL;) {
      const int player = PlayerOf(buffer + start, (size_t)(end - buffer) - start);
      if (player >= 0) {
        if (UpdateRecord(player) != 0) {
          written = -1;
          goto done;
        }
        ++written;
      }
      start = (size_t)(end - buffer) + 1;
    }
    memmove(buffer, buffer + start, held - start);
    held -= start;
    if (got == 0) break;
  }
done:
  free(buffer);
  close(fd);
  return written;
}

#ifndef IO_FLOOR_NO_MAIN
int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || chdir(argv[1]) != 0) {
    fprintf(stderr, "usage: io_floor DIR [DOWNLOAD]\n");
    return 2;
  }
  struct timespec start;
  struct timespec end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  const long written = IoFloorUpdate(argc > 2 ? argv[2] : "worst.cap");
  clock_gettime(CLOCK_MONOTONIC, &end);
  if (written < 0) {
    perror("io_floor");
    return 1;
  }
  printf("%ld records in %.2f ms\n", written,
         (double)(end.tv_sec - start.tv_sec) * 1e3 + (double)(end.tv_nsec - start.tv_nsec) / 1e6);
  return 0;
}
#endif
