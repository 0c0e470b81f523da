#include "platform/host/start/signals.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <time.h>

#include <csignal>

#include "platform/dos/text_file.h"
#include "platform/machine/machine.h"
#include "platform/testing/scratch_dir.h"

namespace pc::host {
namespace {

int ExitCode(Machine& m, int code) {
  try {
    m.Exit(code);
  } catch (const ProgramExit& e) {
    return e.code;
  }
  return -1;
}

std::unique_ptr<Machine> NoticedMachine() {
  auto m = MakeTestMachine();
  m->SetTerminationNotice(&host::TerminationSignals());
  return m;
}

// Termination signals are noted by the host handler and end the program at the next poll point.
class TerminationSignal : public testing::ScratchDir {
protected:
  void SetUp() override {
    ScratchDir::SetUp();
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], nullptr, &saved_[i]);
    host::InstallTerminationSignals();
  }
  void TearDown() override {
    host::TakePendingSignal();
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &saved_[i], nullptr);
    ScratchDir::TearDown();
  }
  static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};

private:
  struct sigaction saved_[3]{};
};

// A source that raises a signal once the clock reaches a moment, as a user's kill would arrive.
class SignalAt : public EventSource {
public:
  SignalAt(int sig, Ms at) : sig_(sig), at_(at) {}
  void Gather(Machine& m) override {
    if (!raised_ && m.Now() >= at_) {
      raised_ = true;
      std::raise(sig_);
    }
  }
  std::optional<Ms> NextDue(Ms) const override {
    return raised_ ? std::nullopt : std::optional<Ms>(at_);
  }

private:
  int sig_;
  Ms at_;
  bool raised_ = false;
};

TEST_F(TerminationSignal, EndsThroughTheChainAtThePollPointClosingFiles) {
  for (int sig : kSignals) {
    auto m = NoticedMachine();
    TextFile log;
    ASSERT_TRUE(log.Create("session.log", 1024));
    log.WriteLine("empfangen");
    auto previous = std::make_shared<ExitHandler>();
    *previous = m->exitChain.Install([&, previous] {
      log.Close();
      m->exitChain.Install(*previous);
    });
    bool restored = false;
    m->AddShutdownStep([&] { restored = true; });
    SignalAt source(sig, 700);
    m->AddSource(&source);
    int code = -1;
    try {
      m->WaitMs(60000);
    } catch (const ProgramExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 128 + sig) << sig;
    EXPECT_EQ(m->Now(), 700) << sig;
    EXPECT_TRUE(restored) << sig;
    EXPECT_EQ(Get("session.log"), "empfangen\r\n") << sig;
    m->RemoveSource(&source);
  }
}

TEST_F(TerminationSignal, WakesARealWaitBlockedInPoll) {
  // The kernel sends SIGHUP while the wait is blocked; the wait must end then, not at its deadline.
  Machine m(std::make_unique<RealClock>());
  m.SetTerminationNotice(&host::TerminationSignals());
  timer_t timer{};
  sigevent ev{};
  ev.sigev_notify = SIGEV_SIGNAL;
  ev.sigev_signo = SIGHUP;
  ASSERT_EQ(timer_create(CLOCK_MONOTONIC, &ev, &timer), 0);
  itimerspec in50ms{};
  in50ms.it_value.tv_nsec = 50'000'000;
  ASSERT_EQ(timer_settime(timer, 0, &in50ms, nullptr), 0);
  int code = -1;
  try {
    m.WaitMs(60000);
  } catch (const ProgramExit& e) {
    code = e.code;
  }
  timer_delete(timer);
  EXPECT_EQ(code, 128 + SIGHUP);
  EXPECT_LT(m.Now(), 30000);
}

TEST_F(TerminationSignal, WaitsForThePollPoint) {
  auto m = NoticedMachine();
  std::raise(SIGTERM);
  EXPECT_FALSE(m->exiting());  // nothing happens between poll points
  EXPECT_THROW(m->Poll(), ProgramExit);
  EXPECT_TRUE(m->exiting());
}

// Taking a signal empties the wake-up pipe, so the next wait blocks instead of spinning.
TEST_F(TerminationSignal, TakingItLeavesNothingToWakeOn) {
  EXPECT_EQ(host::TakePendingSignal(), 0);
  std::raise(SIGTERM);
  std::raise(SIGHUP);
  EXPECT_EQ(host::TakePendingSignal(), SIGHUP);
  pollfd wake{host::SignalWakeFd(), POLLIN, 0};
  EXPECT_EQ(::poll(&wake, 1, 0), 0);
  EXPECT_EQ(host::TakePendingSignal(), 0);
}

TEST_F(TerminationSignal, ASignalWhileEndingDoesNotStartOver) {
  auto m = NoticedMachine();
  int runs = 0;
  m->exitChain.Install([&] {
    ++runs;
    std::raise(SIGINT);
    m->Poll();  // e.g. the serial driver waiting for the line to drain
  });
  EXPECT_EQ(ExitCode(*m, 0), 0);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace pc::host
