#include "cli/interrupt_watcher.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <string_view>

namespace lumar::cli {
namespace {

// SIGUSR1 is how the destructor wakes the watcher to let it end.
sigset_t WatchedSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGUSR1);
  return set;
}

void Say(std::string_view text) {
  // Nothing to do if standard error is gone; the status still tells.
  [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
}

// Ends the program by the signal itself, so that whoever started it sees how it ended.
[[noreturn]] void EndBy(int signal_number) {
  ::signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal_number);
  _exit(128 + signal_number);
}

}  // namespace

InterruptWatcher::InterruptWatcher(TempFileRegistry& temps) : temps_(temps) {
  const sigset_t set = WatchedSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  thread_ = std::thread([this] { Watch(); });
}

InterruptWatcher::~InterruptWatcher() {
  pthread_kill(thread_.native_handle(), SIGUSR1);
  thread_.join();
}

void InterruptWatcher::Watch() {
  const sigset_t set = WatchedSignals();
  for (;;) {
    int signal_number = 0;
    if (sigwait(&set, &signal_number) != 0) continue;
    if (signal_number == SIGUSR1) return;
    if (signal_number == SIGTERM || signal_number == SIGHUP) {
      // Told to end: no half-written file stays behind; the inputs stay as they were.
      temps_.UnlinkAll();
      EndBy(signal_number);
    }
    if (!interrupted_.exchange(true)) {
      Say("\nlumar-cli: stopping detection; press Ctrl-C again to abort\n");
      continue;
    }
    temps_.UnlinkAll();
    Say("\nlumar-cli: aborted\n");
    _exit(130);
  }
}

}  // namespace lumar::cli
