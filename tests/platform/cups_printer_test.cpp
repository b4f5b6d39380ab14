// The printer through CUPS: the state-reason mapping and the job watch against a fake service,
// then whole print jobs against a private cupsd with a test backend of our own.
#include "platform/cups_printer.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors.hpp"
#include "tests/support/environment.hpp"

namespace tabulon {
namespace {

using Reasons = std::vector<std::string>;

// The error number a call fails with, 0 when it does not fail.
template <typename F>
int TrappedNumber(F&& f) {
  // Only TrappedFailure is caught; any other exception passes through to the test. A failure
  // numbered 0 cannot be told apart from success.
  try {
    f();
  } catch (const TrappedFailure& failure) {
    return failure.Number();
  }
  return 0;
}

// The ending "-warning", "-error" or "-report" is ignored. Media-empty and media-needed give 27,
// offline and timed-out give 24, and jam, door, cover, other and toner-empty give 25. Reasons that
// only inform, such as toner-low, connecting, paused and the cups-waiting reason, give 0. In the
// mixed cases, 27 and 24 win over a 25 listed before them.
TEST(PrinterReasons, MapToErrorNumbersWithoutTheirSeverity) {
  const struct {
    Reasons reasons;
    int expected;
  } cases[] = {
      {{}, 0},
      {{"none"}, 0},
      {{"media-empty-warning"}, 27},
      {{"media-empty-error"}, 27},
      {{"media-needed"}, 27},
      {{"offline-report"}, 24},
      {{"timed-out-error"}, 24},
      {{"media-jam-error"}, 25},
      {{"door-open-warning"}, 25},
      {{"cover-open"}, 25},
      {{"other-error"}, 25},
      {{"toner-empty-error"}, 25},
      {{"toner-low-warning"}, 0},
      {{"connecting-to-device"}, 0},
      {{"paused"}, 0},
      {{"cups-waiting-for-job-completed"}, 0},
      {{"media-jam-error", "media-empty-warning"}, 27},
      {{"other-error", "offline-report"}, 24},
  };
  for (const auto& c : cases) {
    std::string shown;
    // The joined reasons are only for the failure message.
    for (const auto& r : c.reasons) shown += r + " ";
    EXPECT_EQ(ErrorNumberForReasons(c.reasons), c.expected) << "reasons: " << shown;
  }
}

// JudgeJob gets one look, holding the job state, whether the printer is stopped, and its reasons,
// together with the reasons the destination already had. A completed job is printed whatever its
// reasons. A pending, held or processing job is watched unless a new reason maps to a number. An
// aborted, cancelled or stopped job fails with its reason's number, or 25 with none, and for these
// even a reason from earlier counts. A stopped printer fails the job the same way.
TEST(PrinterJobWatch, JudgesEachLook) {
  using V = JobVerdict;
  const Reasons none;
  const struct {
    const char* what;
    JobSnapshot look;
    Reasons earlier;
    JobVerdict expected;
  } cases[] = {
      {"completed", {JobState::kCompleted, false, {}}, none, {V::kPrinted, 0}},
      {"completed despite a reason",
       {JobState::kCompleted, false, {"media-empty-warning"}},
       none,
       {V::kPrinted, 0}},
      {"waiting behind others", {JobState::kPending, false, {}}, none, {V::kWatch, 0}},
      {"held", {JobState::kHeld, false, {}}, none, {V::kWatch, 0}},
      {"printing", {JobState::kProcessing, false, {"connecting-to-device"}}, none, {V::kWatch, 0}},
      {"printing, out of paper",
       {JobState::kProcessing, false, {"media-empty-warning"}},
       none,
       {V::kFailed, 27}},
      {"printing, off line",
       {JobState::kProcessing, false, {"offline-report"}},
       none,
       {V::kFailed, 24}},
      {"printing, jammed",
       {JobState::kProcessing, false, {"media-jam-error"}},
       none,
       {V::kFailed, 25}},
      {"printing, reason left from earlier",
       {JobState::kProcessing, false, {"media-empty-warning"}},
       {"media-empty-warning"},
       {V::kWatch, 0}},
      {"aborted at once", {JobState::kAborted, false, {}}, none, {V::kFailed, 25}},
      {"cancelled by the service", {JobState::kCanceled, false, {}}, none, {V::kFailed, 25}},
      {"aborted with a reason left from earlier",
       {JobState::kAborted, false, {"media-empty-warning"}},
       {"media-empty-warning"},
       {V::kFailed, 27}},
      {"job stopped", {JobState::kStopped, false, {"offline-report"}}, none, {V::kFailed, 24}},
      {"printer stopped on the job",
       {JobState::kPending, true, {"paused"}},
       none,
       {V::kFailed, 25}},
      {"printer stopped, out of paper",
       {JobState::kPending, true, {"media-needed-error"}},
       none,
       {V::kFailed, 27}},
      {"waiting while the printer ran out of paper on another job",
       {JobState::kPending, false, {"media-empty-warning"}},
       none,
       {V::kFailed, 27}},
      {"waiting, with a reason left from earlier",
       {JobState::kPending, false, {"media-empty-warning"}},
       {"media-empty-warning"},
       {V::kWatch, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JudgeJob(c.look, c.earlier), c.expected) << c.what;
  }
}

// A print service that plays back a script of looks.
class FakeService : public PrintService {
 public:
  DestinationState destination;
  bool refuse = false;
  // Look plays these back in order and then keeps returning the last one, so a slow job can be
  // simulated with a single entry; a test that reaches Look must give at least one.
  std::vector<JobSnapshot> looks;  // the last one repeats
  std::string submitted;
  int submissions = 0;
  int looks_taken = 0;
  int pauses = 0;

  DestinationState DefaultDestination() override { return destination; }
  // A refusing service throws before it records anything; otherwise every job gets number 7, which
  // Look expects back.
  int Submit(const std::string& utf8_text) override {
    if (refuse) throw TrappedFailure(kDeviceUnavailable);
    submitted = utf8_text;
    ++submissions;
    return 7;
  }
  JobSnapshot Look(int job) override {
    EXPECT_EQ(job, 7);
    const std::size_t i =
        std::min<std::size_t>(static_cast<std::size_t>(looks_taken), looks.size() - 1);
    ++looks_taken;
    return looks[i];
  }
  // Pause only counts the waits between looks, so the watch runs without real delays.
  void Pause() override { ++pauses; }
};

TEST(PrinterJobWatch, SendsTheReportAsUtf8KeepingLineEnds) {
  // The one look is already completed, so the watch ends after it.
  FakeService service;
  service.looks = {{JobState::kCompleted, false, {}}};
  PrintReport(service, "M\x81LLER \x04\r\nline\r\n");
  EXPECT_EQ(service.submitted, "M\xC3\xBCLLER \xE2\x99\xA6\r\nline\r\n");
  EXPECT_EQ(service.looks_taken, 1);
}

// A queue the service stopped after a failed job (its default error policy) tells why; one
// stopped by hand leaves its "Paused" message and says nothing of the printer.
TEST(PrinterDestination, AStoppedQueueGivesTheReasonItStopped) {
  // The first flag marks a stopped queue, as the case names show, followed by accepting, the
  // reasons and the state message. A queue that is not stopped gives 0 whatever its reasons, and
  // one that accepts no jobs gives 68. A stopped queue gives the number of any reason that maps,
  // even under the "Paused" message; otherwise it gives 68 when it has a message of its own, and
  // 25 when its message is empty.
  const struct {
    const char* what;
    DestinationState destination;
    int expected;
  } cases[] = {
      {"ready", {false, true, {}, ""}, 0},
      {"ready, a reason left from earlier", {false, true, {"media-empty-warning"}, ""}, 0},
      {"not accepting jobs", {false, false, {}, ""}, 68},
      {"stopped by hand", {true, true, {"paused"}, "Paused"}, 68},
      {"stopped by hand with words of its own", {true, true, {"paused"}, "new toner"}, 68},
      {"stopped out of paper", {true, true, {"media-empty-warning", "paused"}, ""}, 27},
      {"stopped off line", {true, true, {"offline-error", "paused"}, ""}, 24},
      {"stopped jammed", {true, true, {"media-jam-error", "paused"}, ""}, 25},
      {"stopped after a failure it did not name", {true, true, {"paused"}, ""}, 25},
      {"stopped by hand while out of paper", {true, true, {"media-needed", "paused"}, "Paused"}, 27},
  };
  for (const auto& c : cases) EXPECT_EQ(RefusalNumber(c.destination), c.expected) << c.what;
}

TEST(PrinterJobWatch, RefusesBeforeSendingToAStoppedOrRejectingDestination) {
  // Each refused destination must fail before Submit, so `submissions` stays 0.
  FakeService stopped;
  stopped.destination = {true, true, {"paused"}, "Paused"};
  EXPECT_EQ(TrappedNumber([&] { PrintReport(stopped, "x\r\n"); }), 68);
  EXPECT_EQ(stopped.submissions, 0);

  FakeService out_of_paper;
  out_of_paper.destination = {true, true, {"media-empty-warning", "paused"}, ""};
  EXPECT_EQ(TrappedNumber([&] { PrintReport(out_of_paper, "x\r\n"); }), 27);
  EXPECT_EQ(out_of_paper.submissions, 0);

  FakeService rejecting;
  rejecting.destination.accepting = false;
  EXPECT_EQ(TrappedNumber([&] { PrintReport(rejecting, "x\r\n"); }), 68);
  EXPECT_EQ(rejecting.submissions, 0);

  FakeService refusing;
  // The kDeviceUnavailable that Submit throws comes out of PrintReport as 68.
  refusing.refuse = true;
  EXPECT_EQ(TrappedNumber([&] { PrintReport(refusing, "x\r\n"); }), 68);
}

TEST(PrinterJobWatch, OldReasonsOnAnIdleQueueDoNotRefuseANewJob) {
  FakeService service;
  // The destination's reasons are passed to the watch as earlier ones, so the same jam in the
  // looks does not fail the job, and the watch goes on to the completed look.
  service.destination.reasons = {"media-jam-error"};
  service.looks = {{JobState::kProcessing, false, {"media-jam-error"}},
                   {JobState::kCompleted, false, {"media-jam-error"}}};
  EXPECT_EQ(TrappedNumber([&] { PrintReport(service, "x\r\n"); }), 0);
  EXPECT_EQ(service.looks_taken, 2);
}

TEST(PrinterJobWatch, AJobStillQueuedOrPrintingAfterTheWatchCountsAsPrinted) {
  FakeService busy;
  busy.looks = {{JobState::kPending, false, {}}};
  EXPECT_EQ(TrappedNumber([&] { PrintReport(busy, "x\r\n"); }), 0);
  // The watch takes at most kWatchLooks looks and pauses only between them, one fewer than the
  // looks. A job still pending when the bound is reached is reported as printed.
  EXPECT_EQ(busy.looks_taken, kWatchLooks);
  EXPECT_EQ(busy.pauses, kWatchLooks - 1);

  FakeService waking;
  waking.looks = {{JobState::kProcessing, false, {"connecting-to-device"}}};
  EXPECT_EQ(TrappedNumber([&] { PrintReport(waking, "x\r\n"); }), 0);
}

TEST(PrinterJobWatch, APrinterFailingOnTheJobIsReported) {
  FakeService service;
  // Pending and plain processing are watched; the third look brings a new reason, and the job
  // fails with its number.
  service.looks = {{JobState::kPending, false, {}},
                   {JobState::kProcessing, false, {}},
                   {JobState::kProcessing, false, {"media-empty-warning"}}};
  EXPECT_EQ(TrappedNumber([&] { PrintReport(service, "x\r\n"); }), 27);
  EXPECT_EQ(service.looks_taken, 3);
}

TEST(SystemPrinter, NoPrintServiceIsDeviceUnavailable) {
  // With the server pointed at a socket that does not exist, the printer cannot be reached and
  // Print fails with 68.
  const testing::EnvironmentVariable server("CUPS_SERVER",
                                            "/tmp/tabulon-no-such-print-service/cups.sock");
  EXPECT_EQ(TrappedNumber([] { OpenSystemPrinter()->Print("x\r\n"); }), 68);
}

// --- against a real print service -----------------------------------------------------------

std::filesystem::path SourceDir() {
  // TABULON_SOURCE_DIR takes priority; otherwise the root is three levels up from the path this
  // file was compiled under (the file, platform, tests).
  if (const char* dir = std::getenv("TABULON_SOURCE_DIR")) return dir;
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

std::string ReadText(const std::filesystem::path& path) {
  // Read in binary so the bytes are compared as they are; a file that cannot be opened reads as
  // empty.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a shell command; returns its exit status.
int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  // A command killed by a signal or otherwise not exiting normally counts as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A private cupsd for this test process (see scripts/test-print-service), started once and
// stopped at the end. Where it cannot run, every test says why and is skipped.
class RealPrintService : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = "/tmp/tabulon-cups.XXXXXX";
    // mkdtemp replaces the XXXXXX in `pattern` in place, so `pattern` becomes the directory's
    // name.
    if (::mkdtemp(pattern.data()) == nullptr) {
      failure_ = "mkdtemp failed";
      return;
    }
    dir_ = pattern;
    script_ = (SourceDir() / "scripts" / "test-print-service").string();
    const std::string log = (dir_ / "start.log").string();
    const int status =
        RunShell("'" + script_ + "' start '" + dir_.string() + "' >'" + log + "' 2>&1");
    // Exit status 77 is read as "cannot run here", and the log becomes the reason every test is
    // skipped; any other nonzero status is a failure every test reports.
    if (status == 77) {
      skip_ = ReadText(log);
    } else if (status != 0) {
      failure_ = "the print service did not start:\n" + ReadText(log);
    } else {
      running_ = true;
    }
  }

  static void TearDownTestSuite() {
    // The directory is empty only when mkdtemp failed, and then there is nothing to stop or
    // remove. remove_all is given an error_code so that a failed cleanup does not throw.
    if (!dir_.empty()) {
      RunShell("'" + script_ + "' stop '" + dir_.string() + "' >/dev/null 2>&1");
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
    }
    running_ = false;
  }

  void SetUp() override {
    // The skip is checked before `running_`, so a service that cannot run here skips the tests
    // rather than failing them. CUPS_SERVER is then pointed at the private socket for the whole
    // test.
    if (!skip_.empty()) GTEST_SKIP() << "no private print service: " << skip_;
    ASSERT_TRUE(running_) << failure_;
    server_.Set(Socket());
  }

  static std::string Socket() { return (dir_ / "cups.sock").string(); }
  static std::filesystem::path JobCopy(const std::string& queue) {
    // The test backend writes each queue's job to out/<queue>.job.
    return dir_ / "out" / (queue + ".job");
  }

  // Prints `report` on `queue` as Tabulon does; returns the error number, 0 when printed.
  int PrintOn(const std::string& queue, const std::string& report) {
    // PRINTER selects the destination that OpenSystemPrinter prints to.
    printer_.Set(queue);
    return TrappedNumber([&] { OpenSystemPrinter()->Print(report); });
  }

  // The service and the destination this test's printing goes to; given back when it ends.
  testing::EnvironmentVariable server_{"CUPS_SERVER", std::nullopt};
  testing::EnvironmentVariable printer_{"PRINTER", std::nullopt};

  // Waits until the job copy of `queue` holds `size` bytes (the backend writes it as lp).
  static std::string WaitForJobCopy(const std::string& queue, std::size_t size) {
    // The wait is up to 100 tries of 50 ms. With an error_code, file_size returns its largest
    // value on error, which would pass the size test, so `!error` is needed. After the last try,
    // whatever is there is returned, so a short copy shows in the comparison.
    for (int i = 0; i < 100; ++i) {
      std::error_code error;
      if (std::filesystem::file_size(JobCopy(queue), error) >= size && !error) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ReadText(JobCopy(queue));
  }

  // These are shared by every test in the suite and are set once in SetUpTestSuite.
  static inline std::filesystem::path dir_;
  static inline std::string script_;
  static inline std::string skip_;
  static inline std::string failure_;
  static inline bool running_ = false;
};

// The report in the bytes the program holds; kReportUtf8 is what the backend must receive after
// conversion, with CR LF kept.
const std::string kReport =
    "                               PROBLEM PLAYERS                                \r\n"
    " \r\n"
    "M\x81LLER,J    QUARTERBACK   Gr\x81n Machine\r\n";
const std::string kReportUtf8 =
    "                               PROBLEM PLAYERS                                \r\n"
    " \r\n"
    "M\xC3\xBCLLER,J    QUARTERBACK   Gr\xC3\xBCn Machine\r\n";

TEST_F(RealPrintService, PrintsTheReportAsUtf8OnTheDefaultDestination) {
  // With no PRINTER, the job goes to the private service's default, whose copy is the tabulon-ok
  // queue.
  printer_.Set(std::nullopt);
  EXPECT_EQ(TrappedNumber([] { OpenSystemPrinter()->Print(kReport); }), 0);
  EXPECT_EQ(WaitForJobCopy("tabulon-ok", kReportUtf8.size()), kReportUtf8);
}

TEST_F(RealPrintService, FailingPrintersGiveTheirErrorNumbers) {
  const struct {
    const char* queue;
    int expected;
  } cases[] = {
      {"tabulon-paper", 27},      // media-empty-warning while printing
      {"tabulon-jam", 25},        // media-jam-error while printing
      {"tabulon-offline", 24},    // offline-report while printing
      {"tabulon-cancel", 25},     // the backend cancels the job at once
      {"tabulon-stopped", 68},    // the queue is stopped by hand
      {"tabulon-rejecting", 68},  // the queue accepts no jobs
      {"tabulon-none", 68},       // no such destination
      // Queues the service stopped itself when an earlier job failed.
      {"tabulon-stopped-paper", 27},    // media-empty-warning
      {"tabulon-stopped-offline", 24},  // offline-error
      {"tabulon-stopped-other", 25},    // no reason given
  };
  for (const auto& c : cases) {
    // Each queue is set up by the script to fail the way its comment says.
    EXPECT_EQ(PrintOn(c.queue, kReport), c.expected) << c.queue;
  }
}

// A real IPP Everywhere printer (ippeveprinter) behind a queue made with "lpadmin -m
// everywhere": the report reaches the printer itself byte for byte, UTF-8 with CR LF.
TEST_F(RealPrintService, AnIppEverywherePrinterGetsTheReportByteForByte) {
  // The script leaves this file, with its reason, when it could not set up the IPP Everywhere
  // printer.
  const std::filesystem::path skip = dir_ / "everywhere-skip";
  if (std::filesystem::exists(skip)) GTEST_SKIP() << "no IPP Everywhere printer: " << ReadText(skip);
  EXPECT_EQ(PrintOn("tabulon-everywhere", kReport), 0);
  std::string printed;
  // The wait is up to 200 tries of 50 ms, reading each regular file in the printer's output
  // directory; if there are several, the last one read is what gets compared.
  for (int i = 0; i < 200 && printed != kReportUtf8; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "everywhere")) {
      if (entry.is_regular_file()) printed = ReadText(entry.path());
    }
  }
  EXPECT_EQ(printed, kReportUtf8);
}

TEST_F(RealPrintService, AQueueStillPrintingAfterTheWatchIsPrinted) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(PrintOn("tabulon-slow", kReport), 0);
  const auto took = std::chrono::steady_clock::now() - start;
  // The watch stops after a bounded number of looks, so a queue still printing must not hold Print
  // much past that.
  EXPECT_LT(took, std::chrono::seconds(4)) << "the watch is bounded to about two seconds";
}

TEST_F(RealPrintService, AReasonLeftOnAnIdleQueueDoesNotStopTheNextJob) {
  // An earlier job, not Tabulon's, leaves media-empty-warning on the queue.
  const std::string earlier = (dir_ / "earlier.txt").string();
  // The temporary stream is flushed and closed at the end of this statement, before lp reads the
  // file.
  std::ofstream(earlier) << "earlier job\n";
  ASSERT_EQ(RunShell("lp -h '" + Socket() + "' -d tabulon-stale '" + earlier + "' >/dev/null"), 0);
  // Twelve bytes is the length of "earlier job\n".
  WaitForJobCopy("tabulon-stale", 12);
  // The loop waits until lpstat lists no jobs on the queue (grep -q . fails on empty output), so
  // the queue is idle when Tabulon's job is sent.
  for (int i = 0;
       i < 100 && RunShell("lpstat -h '" + Socket() + "' -o tabulon-stale | grep -q .") == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(PrintOn("tabulon-stale", kReport), 0);
  EXPECT_EQ(WaitForJobCopy("tabulon-stale", kReportUtf8.size()), kReportUtf8);
}

}  // namespace
}  // namespace tabulon
