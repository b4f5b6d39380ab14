/* The I/O floor of the worst-case update: only the work no program that reopens each record's
 * file can avoid. Written in plain C, so that nothing but the system calls is measured. */
#ifndef TABULON_BENCH_IO_FLOOR_H
#define TABULON_BENCH_IO_FLOOR_H

#ifdef __cplusplus
extern "C" {
#endif

/* In the working directory, written by the worst-case generator: reads `download` once, and for
 * every player line one open, one 142-byte pread, one 142-byte pwrite and one close of the
 * matched player's team file. Returns the records written, or -1 on a failure (errno set). */
long IoFloorUpdate(const char* download);

#ifdef __cplusplus
}
#endif

#endif
