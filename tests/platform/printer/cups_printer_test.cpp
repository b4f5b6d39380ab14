// The printer through CUPS: whole print jobs against a private cupsd with a test backend of our
// own and an IPP Everywhere printer, and what happens without a print service.
#include "platform/printer/cups_printer.hpp"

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

#include "platform/core/errors.hpp"
#include "tests/support/environment.hpp"
#include "tests/support/scratch_dir.hpp"

namespace tabulon {
namespace {

using testing::FailureNumber;

// The failure of a print, as the error window names the printer.
struct PrintFailure {
  int number = 0;
  std::string why;
};
template <typename Print>
PrintFailure FailureOf(Print&& print) {
  try {
    print();
  } catch (const TrappedFailure& failure) {
    return {failure.Number(), failure.Why()};
  }
  return {};
}

TEST(SystemPrinter, NoPrintServiceIsDeviceUnavailable) {
  const testing::EnvironmentVariable server("CUPS_SERVER",
                                            "/tmp/tabulon-no-such-print-service/cups.sock");
  const PrintFailure failure = FailureOf([] { OpenSystemPrinter()->Print("x\r\n"); });
  EXPECT_EQ(failure.number, 68);
  EXPECT_EQ(failure.why, "no print service is running");
}

// --- against a real print service -----------------------------------------------------------

std::filesystem::path SourceDir() {
  if (const char* dir = std::getenv("TABULON_SOURCE_DIR")) return dir;
  // This file is tests/platform/printer/cups_printer_test.cpp.
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a shell command; returns its exit status.
int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A private cupsd for this test process (see scripts/test-print-service), started once and
// stopped at the end. Where it cannot run, every test says why and is skipped.
class RealPrintService : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = "/tmp/tabulon-cups.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      failure_ = "mkdtemp failed";
      return;
    }
    dir_ = pattern;
    script_ = (SourceDir() / "scripts" / "test-print-service").string();
    const std::string log = (dir_ / "start.log").string();
    const int status =
        RunShell("'" + script_ + "' start '" + dir_.string() + "' >'" + log + "' 2>&1");
    if (status == 77) {
      skip_ = ReadText(log);
    } else if (status != 0) {
      failure_ = "the print service did not start:\n" + ReadText(log);
    } else {
      running_ = true;
    }
  }

  static void TearDownTestSuite() {
    if (!dir_.empty()) {
      RunShell("'" + script_ + "' stop '" + dir_.string() + "' >/dev/null 2>&1");
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
    }
    running_ = false;
  }

  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << "no private print service: " << skip_;
    ASSERT_TRUE(running_) << failure_;
    server_.Set(Socket());
  }

  static std::string Socket() { return (dir_ / "cups.sock").string(); }
  static std::filesystem::path JobCopy(const std::string& queue) {
    return dir_ / "out" / (queue + ".job");
  }

  // Prints `report` on `queue` as Tabulon does; returns the error number, 0 when printed.
  int PrintOn(const std::string& queue, const std::string& report) {
    printer_.Set(queue);
    return FailureNumber([&] { OpenSystemPrinter()->Print(report); });
  }

  // The service and the destination this test's printing goes to; given back when it ends.
  testing::EnvironmentVariable server_{"CUPS_SERVER", std::nullopt};
  testing::EnvironmentVariable printer_{"PRINTER", std::nullopt};

  // Waits until the job copy of `queue` holds `size` bytes (the backend writes it as lp).
  static std::string WaitForJobCopy(const std::string& queue, std::size_t size) {
    for (int i = 0; i < 100; ++i) {
      std::error_code error;
      if (std::filesystem::file_size(JobCopy(queue), error) >= size && !error) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ReadText(JobCopy(queue));
  }

  static inline std::filesystem::path dir_;
  static inline std::string script_;
  static inline std::string skip_;
  static inline std::string failure_;
  static inline bool running_ = false;
};

const std::string kReport =
    "                               PROBLEM PLAYERS                                \r\n"
    " \r\n"
    "M\x81LLER,J    QUARTERBACK   Gr\x81n Machine\r\n";
const std::string kReportUtf8 =
    "                               PROBLEM PLAYERS                                \r\n"
    " \r\n"
    "M\xC3\xBCLLER,J    QUARTERBACK   Gr\xC3\xBCn Machine\r\n";

TEST_F(RealPrintService, PrintsTheReportAsUtf8OnTheDefaultDestination) {
  printer_.Set(std::nullopt);
  EXPECT_EQ(FailureNumber([] { OpenSystemPrinter()->Print(kReport); }), 0);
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
    EXPECT_EQ(PrintOn(c.queue, kReport), c.expected) << c.queue;
  }
}

// The error window's line about the printer: the destination tried, by its name. A job the
// printer fails at once stands for a failure while printing: a warning such as tabulon-paper's
// stays on its printer after the first job, and a later job that only waits is taken as printed.
TEST_F(RealPrintService, AFailingPrinterIsNamed) {
  for (const char* queue : {"tabulon-cancel", "tabulon-stopped", "tabulon-rejecting",
                            "tabulon-none", "tabulon-stopped-other"}) {
    printer_.Set(queue);
    const PrintFailure failure = FailureOf([] { OpenSystemPrinter()->Print(kReport); });
    EXPECT_NE(failure.number, 0) << queue;
    EXPECT_EQ(failure.why, "printer: " + std::string(queue));
  }
}

// A real IPP Everywhere printer (ippeveprinter) behind a queue made with "lpadmin -m
// everywhere": the report reaches the printer itself byte for byte, UTF-8 with CR LF.
TEST_F(RealPrintService, AnIppEverywherePrinterGetsTheReportByteForByte) {
  const std::filesystem::path skip = dir_ / "everywhere-skip";
  if (std::filesystem::exists(skip))
    GTEST_SKIP() << "no IPP Everywhere printer: " << ReadText(skip);
  EXPECT_EQ(PrintOn("tabulon-everywhere", kReport), 0);
  std::string printed;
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
  EXPECT_LT(took, std::chrono::seconds(4)) << "the watch is bounded to about two seconds";
}

TEST_F(RealPrintService, AReasonLeftOnAnIdleQueueDoesNotStopTheNextJob) {
  // An earlier job, not Tabulon's, leaves media-empty-warning on the queue.
  const std::string earlier = (dir_ / "earlier.txt").string();
  std::ofstream(earlier) << "earlier job\n";
  ASSERT_EQ(RunShell("lp -h '" + Socket() + "' -d tabulon-stale '" + earlier + "' >/dev/null"), 0);
  WaitForJobCopy("tabulon-stale", 12);
  for (int i = 0;
       i < 100 && RunShell("lpstat -h '" + Socket() + "' -o tabulon-stale | grep -q .") == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(PrintOn("tabulon-stale", kReport), 0);
  EXPECT_EQ(WaitForJobCopy("tabulon-stale", kReportUtf8.size()), kReportUtf8);
}

}  // namespace
}  // namespace tabulon
