// The decisions of printing against a fake print service: reasons to error numbers, a stopped
// or refusing destination, and the watch of an accepted job.
#include "platform/printer/print_job.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/errors.hpp"
#include "tests/support/scratch_dir.hpp"

namespace tabulon {
namespace {

using testing::FailureNumber;

using Reasons = std::vector<std::string>;

// Each case pairs the reasons a look reports with the number ErrorNumberForReasons must return.
// The -warning and -error suffixes don't change it: media-empty-warning and media-empty-error both
// give 27. With two reasons, the media or offline one outranks the general one: a jam plus
// media-empty gives 27, and other-error plus offline-report gives 24. An empty list gives 0, and
// so do reasons that leave printing possible, such as toner-low-warning, paused and
// connecting-to-device.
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
    // The reasons are joined with a trailing blank each only for the failure message, so a failing
    // case can be told apart from the others.
    std::string shown;
    for (const auto& r : c.reasons) shown += r + " ";
    EXPECT_EQ(ErrorNumberForReasons(c.reasons), c.expected) << "reasons: " << shown;
  }
}

// JudgeJob weighs one look at the job against the reasons seen before the job was sent. While the
// job is pending or processing, a reason already in earlier is not blamed on it and the watch goes
// on. A new reason fails the job even while it waits behind another. An aborted job still takes
// its number from an old reason (27), and an abort or cancel with no reason gives 25. A completed
// job counts as printed whatever reasons it carries.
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
  std::string name = "office";
  bool refuse = false;
  std::string submit_why;          // what a refusal says of itself
  // Look clamps its index to the last entry, so with looks {A, B} the third and later calls all
  // return B.
  std::vector<JobSnapshot> looks;  // the last one repeats
  std::string submitted;
  int submissions = 0;
  // This counts every call to Look and, through the clamp below, picks which scripted look is
  // returned.
  int looks_taken = 0;
  // This counts the waits PrintReport makes between two looks.
  int pauses = 0;

  DestinationState DefaultDestination() override { return destination; }
  std::string DestinationName() const override { return name; }
  int Submit(const std::string& utf8_text) override {
    // A refusal carries submit_why as its own words; the refusing tests expect failure number 68
    // from PrintReport after it.
    if (refuse) throw TrappedFailure(kDeviceUnavailable).Because(submit_why);
    submitted = utf8_text;
    ++submissions;
    // The fake always issues job 7, and Look checks for it, so a watch that asks about any other
    // job fails the test.
    return 7;
  }
  JobSnapshot Look(int job) override {
    EXPECT_EQ(job, 7);
    const std::size_t i =
        std::min<std::size_t>(static_cast<std::size_t>(looks_taken), looks.size() - 1);
    ++looks_taken;
    return looks[i];
  }
  void Pause() override { ++pauses; }
};

// PrintReport converts the report's bytes to UTF-8 before Submit, and CR LF pairs pass unchanged.
// A first look that is already completed ends the watch, so only one look is taken.
TEST(PrinterJobWatch, SendsTheReportAsUtf8KeepingLineEnds) {
  FakeService service;
  service.looks = {{JobState::kCompleted, false, {}}};
  PrintReport(service, "M\x81LLER \x04\r\nline\r\n");
  EXPECT_EQ(service.submitted, "M\xC3\xBCLLER \xE2\x99\xA6\r\nline\r\n");
  EXPECT_EQ(service.looks_taken, 1);
}

// A queue the service stopped after a failed job (its default error policy) tells why; one
// stopped by hand leaves its "Paused" message and says nothing of the printer.
TEST(PrinterDestination, AStoppedQueueGivesTheReasonItStopped) {
  // RefusalNumber gives 0 for a ready queue even when old reasons remain, and 68 when the queue is
  // not accepting or was stopped by hand with only paused. A stopped queue that names a reason
  // gives that reason's number. Paused alone with an empty message gives 25, and a named reason
  // outranks the hand-stop message: media-needed with "Paused" gives 27.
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
      {"stopped by hand while out of paper",
       {true, true, {"media-needed", "paused"}, "Paused"},
       27},
  };
  for (const auto& c : cases) EXPECT_EQ(RefusalNumber(c.destination), c.expected) << c.what;
}

// The destination is checked before Submit, so submissions stays 0 for each refused destination. A
// service that throws from Submit also ends in 68.
TEST(PrinterJobWatch, RefusesBeforeSendingToAStoppedOrRejectingDestination) {
  FakeService stopped;
  stopped.destination = {true, true, {"paused"}, "Paused"};
  EXPECT_EQ(FailureNumber([&] { PrintReport(stopped, "x\r\n"); }), 68);
  EXPECT_EQ(stopped.submissions, 0);

  FakeService out_of_paper;
  out_of_paper.destination = {true, true, {"media-empty-warning", "paused"}, ""};
  EXPECT_EQ(FailureNumber([&] { PrintReport(out_of_paper, "x\r\n"); }), 27);
  EXPECT_EQ(out_of_paper.submissions, 0);

  FakeService rejecting;
  rejecting.destination.accepting = false;
  EXPECT_EQ(FailureNumber([&] { PrintReport(rejecting, "x\r\n"); }), 68);
  EXPECT_EQ(rejecting.submissions, 0);

  FakeService refusing;
  refusing.refuse = true;
  EXPECT_EQ(FailureNumber([&] { PrintReport(refusing, "x\r\n"); }), 68);
}

// Every way the report fails on a destination names it for the error window, as a file's
// failure names the file; what the service said itself of its failure is kept.
TEST(PrinterJobWatch, AFailureNamesTheDestinationTried) {
  // Each case sets up the fake and gives the Why text the caught TrappedFailure must carry.
  struct Case {
    const char* what;
    DestinationState destination;
    std::string name;
    bool refuse;
    std::vector<JobSnapshot> looks;
    std::string why;
  };
  const Case cases[] = {
      {"stopped", {true, true, {"paused"}, "Paused"}, "office", false, {}, "printer: office"},
      {"refused the job",
       {false, true, {}, ""},
       "office/duplex",
       true,
       {},
       "printer: office/duplex"},
      {"out of paper on the job",
       {false, true, {}, ""},
       "office",
       false,
       {{JobState::kStopped, true, {"media-empty-warning"}}},
       "printer: office"},
  };
  // Each failure's Why is "printer: " plus DestinationName, kept whole even with a slash in it,
  // whether the refusal comes before Submit, at Submit, or from a later look.
  for (const Case& c : cases) {
    FakeService service;
    service.destination = c.destination;
    service.name = c.name;
    service.refuse = c.refuse;
    service.looks = c.looks;
    try {
      PrintReport(service, "x\r\n");
      ADD_FAILURE() << c.what << ": printed";
    } catch (const TrappedFailure& failure) {
      EXPECT_EQ(failure.Why(), c.why) << c.what;
    }
  }

  // When the service supplies its own words for the failure, Why keeps them in place of the
  // destination name.
  FakeService said;
  said.refuse = true;
  said.submit_why = kNoPrintServiceRunning;
  try {
    PrintReport(said, "x\r\n");
    ADD_FAILURE() << "printed";
  } catch (const TrappedFailure& failure) {
    EXPECT_EQ(failure.Why(), kNoPrintServiceRunning);
  }
}

// The destination's reasons before Submit count as the earlier reasons. So media-jam-error on the
// processing look is not blamed on this job, and the completed second look ends the watch as
// printed after two looks.
TEST(PrinterJobWatch, OldReasonsOnAnIdleQueueDoNotRefuseANewJob) {
  FakeService service;
  service.destination.reasons = {"media-jam-error"};
  service.looks = {{JobState::kProcessing, false, {"media-jam-error"}},
                   {JobState::kCompleted, false, {"media-jam-error"}}};
  EXPECT_EQ(FailureNumber([&] { PrintReport(service, "x\r\n"); }), 0);
  EXPECT_EQ(service.looks_taken, 2);
}

// The watch stops after kWatchLooks looks, pausing between each two (one pause fewer than looks).
// A job still pending at that point counts as printed.
TEST(PrinterJobWatch, AJobStillQueuedOrPrintingAfterTheWatchCountsAsPrinted) {
  FakeService busy;
  busy.looks = {{JobState::kPending, false, {}}};
  EXPECT_EQ(FailureNumber([&] { PrintReport(busy, "x\r\n"); }), 0);
  EXPECT_EQ(busy.looks_taken, kWatchLooks);
  EXPECT_EQ(busy.pauses, kWatchLooks - 1);

  FakeService waking;
  // Connecting-to-device is no failure reason, so a job that stays processing with it also counts
  // as printed.
  waking.looks = {{JobState::kProcessing, false, {"connecting-to-device"}}};
  EXPECT_EQ(FailureNumber([&] { PrintReport(waking, "x\r\n"); }), 0);
}

// The third look brings a media reason that was not there before, so the watch fails with 27 and
// stops there without a fourth look.
TEST(PrinterJobWatch, APrinterFailingOnTheJobIsReported) {
  FakeService service;
  service.looks = {{JobState::kPending, false, {}},
                   {JobState::kProcessing, false, {}},
                   {JobState::kProcessing, false, {"media-empty-warning"}}};
  EXPECT_EQ(FailureNumber([&] { PrintReport(service, "x\r\n"); }), 27);
  EXPECT_EQ(service.looks_taken, 3);
}

}  // namespace
}  // namespace tabulon
