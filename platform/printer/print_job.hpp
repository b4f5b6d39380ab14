// Printing the report, as decisions over what a print service shows: whether the destination
// takes a job now, and a short watch of an accepted job that tells a printer that is out of
// paper, jammed or off line from one that prints. Pure functions and the PrintService interface,
// so they are tested with a fake; cups_printer is the one realisation that talks to libcups.
#pragma once

#include <string>
#include <vector>

#include "platform/core/errors.hpp"

namespace tabulon {

// What the error window says of the printer a failure concerns (TrappedFailure::Because), where
// a file's failure gives the file's name.
inline constexpr char kNoPrintServiceRunning[] = "no print service is running";
inline constexpr char kNoPrintServiceInstalled[] = "no print service is installed";
inline constexpr char kNoDefaultPrinter[] = "no default printer is set";
// The destination tried, by the name the service gives it: "printer: office".
std::string PrinterNamed(const std::string& destination);

// The default destination as the service shows it before a job is sent.
struct DestinationState {
  bool stopped = false;
  bool accepting = true;
  std::vector<std::string> reasons;  // printer-state-reasons keywords, "none" left out
  // printer-state-message: the service leaves one on a queue stopped by hand ("Paused", or the
  // reason given), none on a queue it stopped itself after a job failed.
  std::string message;
};

// Why a report cannot be sent to the destination now, as an error number; 0 when it can. A
// queue the service stopped after an earlier failure gives that failure (out of paper 27, off
// line 24, anything else 25); a queue stopped by hand with no reason showing, or not accepting
// jobs, is unavailable (68).
int RefusalNumber(const DestinationState& destination);

// A job's state in IPP's terms.
enum class JobState { kPending, kHeld, kProcessing, kStopped, kCanceled, kAborted, kCompleted };

// One look at a job and its destination.
struct JobSnapshot {
  JobState job = JobState::kPending;
  bool printer_stopped = false;
  std::vector<std::string> reasons;  // the destination's printer-state-reasons
};

// What one look says: go on watching, the report is printed, or it failed with an error number.
struct JobVerdict {
  enum Kind { kWatch, kPrinted, kFailed } kind = kWatch;
  int error_number = 0;
  friend bool operator==(const JobVerdict&, const JobVerdict&) = default;
};

// The error number that a destination's state reasons stand for, compared without their
// -error/-warning/-report suffix: media-empty or media-needed 27; offline or timed-out 24;
// media-jam, door-open, cover-open, interlock-open, other, or any reason marked -error, 25.
// 0 when none of them stops printing.
int ErrorNumberForReasons(const std::vector<std::string>& reasons);

// Judges one look at an accepted job. `earlier_reasons` are those the destination showed before
// the job was sent: left over from earlier jobs, they do not fail a job that is printing, but
// they do explain one that the service has given up on.
JobVerdict JudgeJob(const JobSnapshot& look, const std::vector<std::string>& earlier_reasons);

// The print service as the printer uses it.
class PrintService {
 public:
  virtual ~PrintService() = default;
  // Connects and finds the default destination, setting up a temporary one (a driverless
  // printer the service has found but not yet made a queue for); throws TrappedFailure(68) when
  // there is no print service or no default destination.
  virtual DestinationState DefaultDestination() = 0;
  // The destination DefaultDestination found, as the service names it: the queue, and
  // "/instance" for an instance.
  virtual std::string DestinationName() const = 0;
  // Sends one text/plain job; returns the job's number once the service has accepted it. Throws
  // TrappedFailure(68) when the service refuses it (not accepting, not allowed, gone); a job
  // created but refused its document is cancelled first.
  virtual int Submit(const std::string& utf8_text) = 0;
  virtual JobSnapshot Look(int job) = 0;
  // The wait between two looks.
  virtual void Pause() = 0;
};

// How many looks the watch takes, and how long the real service pauses between two of them:
// about two seconds in all.
inline constexpr int kWatchLooks = 20;
inline constexpr int kWatchPauseMs = 100;

// Prints a report of code page 437 text, converted to UTF-8. A job the service has accepted is
// never cancelled: it stays queued, so a printer that fails prints it once it is put right.
// Throws TrappedFailure(24, 25, 27 or 68) when the report cannot be printed now, naming the
// destination (PrinterNamed) unless the service said otherwise why.
void PrintReport(PrintService& service, const std::string& cp437_text);

}  // namespace tabulon
