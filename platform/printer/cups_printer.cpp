// The print service through libcups: the default destination found, one text/plain job sent
// through the destination API, the job looked at while print_job's watch runs.
#include "platform/printer/cups_printer.hpp"

#include <cups/cups.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "platform/core/errors.hpp"
#include "platform/printer/cups_library.hpp"
#include "platform/printer/print_job.hpp"

namespace tabulon {

using namespace cups_calls;  // libcups, loaded at the first print

namespace {

constexpr int kConnectTimeoutMs = 5000;
constexpr char kJobName[] = "PROBLEM PLAYERS";

JobState JobStateOf(int ipp_state) {
  switch (ipp_state) {
    case IPP_JSTATE_HELD: return JobState::kHeld;
    case IPP_JSTATE_PROCESSING: return JobState::kProcessing;
    case IPP_JSTATE_STOPPED: return JobState::kStopped;
    case IPP_JSTATE_CANCELED: return JobState::kCanceled;
    case IPP_JSTATE_ABORTED: return JobState::kAborted;
    case IPP_JSTATE_COMPLETED: return JobState::kCompleted;
    default: return JobState::kPending;
  }
}

bool Succeeded(ipp_t* response) {
  return response != nullptr && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// An IPP response, released when it goes out of scope.
struct Response {
  explicit Response(ipp_t* r) : ipp(r) {}
  ~Response() { ippDelete(ipp); }
  Response(const Response&) = delete;
  Response& operator=(const Response&) = delete;
  ipp_t* ipp;
};

// No password is asked for: libcups's own prompt would read it from the terminal the screen
// holds. The credentials the service tries first (the local peer's, its certificate) still work.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// The destination the user chose by the environment, as the service reads it for the default
// (LPDEST, then PRINTER unless it is the placeholder "lp"); "" when they chose none.
std::string ChosenDestination() {
  for (const char* variable : {"LPDEST", "PRINTER"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    if (std::string_view(variable) == "PRINTER" && std::string_view(value) == "lp") continue;
    return value;
  }
  return "";
}

std::string NameOf(const cups_dest_t& dest) {
  std::string name = dest.name != nullptr ? dest.name : "";
  if (dest.instance != nullptr) name += "/" + std::string(dest.instance);
  return name;
}

class CupsService : public PrintService {
 public:
  CupsService() {
    // Read the server settings afresh, so the one in force now (CUPS_SERVER, client.conf) is used.
    cupsSetServer(nullptr);
    cupsSetPasswordCB2(NoPassword, nullptr);
  }
  ~CupsService() override {
    cupsFreeDestInfo(info_);
    if (dest_ != nullptr) cupsFreeDests(1, dest_);
    if (http_ != nullptr) httpClose(http_);
  }
  CupsService(const CupsService&) = delete;
  CupsService& operator=(const CupsService&) = delete;

  DestinationState DefaultDestination() override {
    // An explicit connection tells "no print service" apart from "no destination".
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         kConnectTimeoutMs, nullptr);
    if (http_ == nullptr) {
      throw TrappedFailure(kDeviceUnavailable, "no print service").Because(kNoPrintServiceRunning);
    }
    dest_ = cupsGetNamedDest(http_, nullptr, nullptr);
    if (dest_ == nullptr) {
      const std::string chosen = ChosenDestination();
      throw TrappedFailure(kDeviceUnavailable, "no default printer")
          .Because(chosen.empty() ? std::string(kNoDefaultPrinter) : PrinterNamed(chosen));
    }
    name_ = NameOf(*dest_);
    // For a temporary destination this has the service set up its queue, and gives the
    // destination that queue's printer-uri-supported.
    info_ = cupsCopyDestInfo(http_, dest_);
    const char* uri = cupsGetOption("printer-uri-supported", dest_->num_options, dest_->options);
    if (info_ == nullptr || uri == nullptr) {
      throw TrappedFailure(kDeviceUnavailable, "printer unknown").Because(PrinterNamed(name_));
    }
    printer_uri_ = uri;

    DestinationState state;
    Response response(PrinterAttributes());
    if (!Succeeded(response.ipp)) {
      throw TrappedFailure(kDeviceUnavailable, "printer unknown").Because(PrinterNamed(name_));
    }
    state.stopped = PrinterStopped(response.ipp);
    ipp_attribute_t* accepting =
        ippFindAttribute(response.ipp, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    state.accepting = accepting == nullptr || ippGetBoolean(accepting, 0) != 0;
    state.reasons = Reasons(response.ipp);
    ipp_attribute_t* message =
        ippFindAttribute(response.ipp, "printer-state-message", IPP_TAG_TEXT);
    const char* text = message != nullptr ? ippGetString(message, 0, nullptr) : nullptr;
    if (text != nullptr) state.message = text;
    return state;
  }

  std::string DestinationName() const override { return name_; }

  int Submit(const std::string& utf8_text) override {
    int job = 0;
    if (cupsCreateDestJob(http_, dest_, info_, &job, kJobName, 0, nullptr) >
            IPP_STATUS_OK_EVENTS_COMPLETE ||
        job <= 0) {
      throw TrappedFailure(kDeviceUnavailable, "print job refused");
    }
    if (!SendDocument(job, utf8_text)) {
      // The job never had its document, so it was never accepted: it goes, rather than sit
      // empty in the queue.
      cupsCancelDestJob(http_, dest_, job);
      throw TrappedFailure(kDeviceUnavailable, "report refused");
    }
    return job;
  }

  JobSnapshot Look(int job) override {
    JobSnapshot look;
    if (job > 0) {
      ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
      ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                   printer_uri_.c_str());
      ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
      ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                   cupsUser());
      ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                   "job-state");
      Response response(cupsDoRequest(http_, request, "/"));
      ipp_attribute_t* state = Succeeded(response.ipp)
                                   ? ippFindAttribute(response.ipp, "job-state", IPP_TAG_ENUM)
                                   : nullptr;
      if (state != nullptr) look.job = JobStateOf(ippGetInteger(state, 0));
    }
    Response printer(PrinterAttributes());
    if (Succeeded(printer.ipp)) {
      look.printer_stopped = PrinterStopped(printer.ipp);
      look.reasons = Reasons(printer.ipp);
    }
    return look;
  }

  void Pause() override { std::this_thread::sleep_for(std::chrono::milliseconds(kWatchPauseMs)); }

 private:
  bool SendDocument(int job, const std::string& utf8_text) {
    if (cupsStartDestDocument(http_, dest_, info_, job, kJobName, CUPS_FORMAT_TEXT, 0, nullptr,
                              1) != HTTP_STATUS_CONTINUE) {
      return false;
    }
    const bool written =
        cupsWriteRequestData(http_, utf8_text.data(), utf8_text.size()) == HTTP_STATUS_CONTINUE;
    // Finished even after a failed write, which ends the request the service is reading.
    const bool finished =
        cupsFinishDestDocument(http_, dest_, info_) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    return written && finished;
  }

  ipp_t* PrinterAttributes() {
    static const char* const kWanted[] = {"printer-state", "printer-state-reasons",
                                          "printer-is-accepting-jobs", "printer-state-message"};
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 printer_uri_.c_str());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kWanted)), nullptr, kWanted);
    return cupsDoRequest(http_, request, "/");
  }

  static bool PrinterStopped(ipp_t* response) {
    ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
    return state != nullptr && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
  }

  static std::vector<std::string> Reasons(ipp_t* response) {
    std::vector<std::string> reasons;
    ipp_attribute_t* attr = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD);
    for (int i = 0; attr != nullptr && i < ippGetCount(attr); ++i) {
      const char* reason = ippGetString(attr, i, nullptr);
      if (reason != nullptr && std::string_view(reason) != "none") reasons.emplace_back(reason);
    }
    return reasons;
  }

  http_t* http_ = nullptr;
  cups_dest_t* dest_ = nullptr;
  cups_dinfo_t* info_ = nullptr;
  std::string printer_uri_;
  std::string name_;
};

class SystemPrinter : public Printer {
 public:
  void Print(const std::string& cp437_text) override {
    const std::unique_ptr<PrintService> service = OpenCupsService();
    PrintReport(*service, cp437_text);
  }
};

}  // namespace

std::unique_ptr<PrintService> OpenCupsService() { return std::make_unique<CupsService>(); }

std::unique_ptr<Printer> OpenSystemPrinter() { return std::make_unique<SystemPrinter>(); }

}  // namespace tabulon
