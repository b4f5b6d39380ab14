// The signal handling a terminal program needs beyond the key wait: a crash gives the terminal
// back once and hands the signal on to whoever handled it before (a sanitizer's report, a core
// dump), and ending signals wait while the league is being put back. Each case runs in a child
// process, as the signals are real.
#include "platform/core/signals.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

#include "platform/core/errors.hpp"

namespace tabulon {
namespace {

constexpr int kPreviousHandlerStatus = 42;

// What a child wrote on its standard error, and how it ended.
struct ChildEnd {
  std::string output;
  int status = 0;
};

template <typename Body>
ChildEnd InChild(Body&& body) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_fds[1], STDERR_FILENO);
    ::close(pipe_fds[0]);
    body();
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  ChildEnd end;
  char buffer[512];
  for (ssize_t got = 0; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
    end.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_fds[0]);
  ::waitpid(child, &end.status, 0);
  return end;
}

void PreviousHandler(int, siginfo_t* info, void*) {
  const char* text = info->si_signo == SIGSEGV ? "previous handler: SIGSEGV\n" : "previous?\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
  ::_exit(kPreviousHandlerStatus);
}

TEST(SignalHandlers, ACrashGivesTheTerminalBackOnceThenHandsTheSignalOn) {
  const ChildEnd end = InChild([] {
    struct sigaction previous {};
    previous.sa_sigaction = PreviousHandler;
    previous.sa_flags = SA_SIGINFO;
    sigemptyset(&previous.sa_mask);
    ::sigaction(SIGSEGV, &previous, nullptr);
    NameInCrashReports("tabulon 1.0.0");
    SignalHandlers signals(STDIN_FILENO);
    signals.SetCrashReset(STDERR_FILENO, "[terminal given back]");
    ::raise(SIGSEGV);
  });
  ASSERT_TRUE(WIFEXITED(end.status)) << "died of signal " << WTERMSIG(end.status);
  EXPECT_EQ(WEXITSTATUS(end.status), kPreviousHandlerStatus);
  EXPECT_EQ(end.output,
            "[terminal given back]tabulon 1.0.0: ended by signal 11 (SIGSEGV); an update it left "
            "unfinished is put back at the next start\nprevious handler: SIGSEGV\n");
}

TEST(SignalHandlers, WithoutAHandlerBeforeACrashDiesOfItsSignal) {
  const ChildEnd end = InChild([] {
    ::signal(SIGFPE, SIG_DFL);
    SignalHandlers signals(STDIN_FILENO);
    signals.SetCrashReset(STDERR_FILENO, "[back]");
    ::raise(SIGFPE);
  });
  ASSERT_TRUE(WIFSIGNALED(end.status));
  EXPECT_EQ(WTERMSIG(end.status), SIGFPE);
  EXPECT_TRUE(end.output.starts_with("[back]")) << end.output;
}

}  // namespace
}  // namespace tabulon
