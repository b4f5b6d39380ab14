// The decisions of printing: reasons to error numbers, the destination's refusal, the job watch.
#include "platform/printer/print_job.hpp"

#include <algorithm>
#include <string_view>

#include "platform/core/cp437.hpp"

namespace tabulon {
namespace {

std::string_view WithoutSeverity(std::string_view reason) {
  for (std::string_view suffix : {"-error", "-warning", "-report"}) {
    if (reason.size() > suffix.size() && reason.ends_with(suffix)) {
      return reason.substr(0, reason.size() - suffix.size());
    }
  }
  return reason;
}

int ErrorNumberForReason(std::string_view reason) {
  const std::string_view base = WithoutSeverity(reason);
  if (base == "media-empty" || base == "media-needed") return kOutOfPaper;
  if (base == "offline" || base == "timed-out") return kDeviceTimeout;
  if (base == "media-jam" || base == "door-open" || base == "cover-open" ||
      base == "interlock-open" || base == "other" || reason.ends_with("-error")) {
    return kDeviceFault;
  }
  return 0;
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Code page 437 text as UTF-8; the line ends stay line ends rather than becoming the glyphs
// that code page 437 shows for CR and LF.
std::string ReportAsUtf8(const std::string& cp437_text) {
  std::string out;
  out.reserve(cp437_text.size() + cp437_text.size() / 4);
  for (char c : cp437_text) {
    if (c == '\r' || c == '\n') {
      out += c;
    } else {
      AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
    }
  }
  return out;
}

}  // namespace

int ErrorNumberForReasons(const std::vector<std::string>& reasons) {
  // Out of paper and off line say more than a general fault, so they win when both show.
  int found = 0;
  for (const std::string& reason : reasons) {
    const int number = ErrorNumberForReason(reason);
    if (number == kOutOfPaper || number == kDeviceTimeout) return number;
    if (number != 0) found = number;
  }
  return found;
}

JobVerdict JudgeJob(const JobSnapshot& look, const std::vector<std::string>& earlier_reasons) {
  switch (look.job) {
    case JobState::kCompleted: return {JobVerdict::kPrinted, 0};
    case JobState::kCanceled:
    case JobState::kAborted:
    case JobState::kStopped: {
      const int number = ErrorNumberForReasons(look.reasons);
      return {JobVerdict::kFailed, number != 0 ? number : kDeviceFault};
    }
    case JobState::kPending:
    case JobState::kProcessing: {
      // A printer trouble that arose since the job was sent stops this job too, whether it is
      // printing or waiting its turn; one left over from earlier jobs is no reason to refuse.
      std::vector<std::string> fresh;
      for (const std::string& reason : look.reasons) {
        if (!Contains(earlier_reasons, reason)) fresh.push_back(reason);
      }
      const int number = ErrorNumberForReasons(fresh);
      if (number != 0) return {JobVerdict::kFailed, number};
      break;
    }
    case JobState::kHeld: break;
  }
  if (look.printer_stopped) {
    // The destination stopped after taking the job: the printer failed on it.
    const int number = ErrorNumberForReasons(look.reasons);
    return {JobVerdict::kFailed, number != 0 ? number : kDeviceFault};
  }
  return {JobVerdict::kWatch, 0};
}

int RefusalNumber(const DestinationState& destination) {
  if (destination.stopped) {
    const int number = ErrorNumberForReasons(destination.reasons);
    if (number != 0) return number;
    // Stopped by the service itself after a job failed, for a reason it did not name.
    if (destination.message.empty()) return kDeviceFault;
    return kDeviceUnavailable;
  }
  return destination.accepting ? 0 : kDeviceUnavailable;
}

std::string PrinterNamed(const std::string& destination) { return "printer: " + destination; }

namespace {

void PrintOn(PrintService& service, const DestinationState& destination,
             const std::string& cp437_text) {
  if (const int refusal = RefusalNumber(destination); refusal != 0) {
    throw TrappedFailure(refusal, "printer stopped or not accepting jobs");
  }
  const int job = service.Submit(ReportAsUtf8(cp437_text));
  // Accepted: from here on the job is never cancelled. A short watch catches a printer that
  // fails on it at once; a job still waiting or printing without trouble counts as printed.
  for (int look = 1; look <= kWatchLooks; ++look) {
    const JobVerdict verdict = JudgeJob(service.Look(job), destination.reasons);
    if (verdict.kind == JobVerdict::kPrinted) return;
    if (verdict.kind == JobVerdict::kFailed) throw TrappedFailure(verdict.error_number);
    if (look < kWatchLooks) service.Pause();
  }
}

}  // namespace

void PrintReport(PrintService& service, const std::string& cp437_text) {
  const DestinationState destination = service.DefaultDestination();
  try {
    PrintOn(service, destination, cp437_text);
  } catch (const TrappedFailure& failure) {
    if (!failure.Why().empty()) throw;
    throw failure.Because(PrinterNamed(service.DestinationName()));
  }
}

}  // namespace tabulon
