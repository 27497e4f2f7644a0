#include "interruption.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "file_commit/removal_list.h"
#include "command_line/signals.h"

namespace interruption {
namespace {

// Read and written in a signal handler, from whichever thread takes it.
std::atomic<int> g_received{0};
std::atomic<bool> g_plot_running{false};
std::atomic<bool> g_finished{false};
std::atomic<bool> g_said{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

constexpr char kLine[] = "nivra-plot: interrupted\n";

// Whether the standard error is a terminal, where a progress line may stand.
std::atomic<bool> g_terminal{false};

// Once, though a signal may come while the program leaves after a cancel.
void say_interrupted() {
  if (g_said.exchange(true)) return;
  constexpr char kErase[] = "\r\x1b[K";
  ssize_t written = g_terminal.load() ? write(STDERR_FILENO, kErase, sizeof kErase - 1) : 0;
  written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  static_cast<void>(written);  // nothing is left to tell of a failure
}

void on_signal(int number) {
  if (g_finished.load()) return;
  int none = 0;
  if (g_plot_running.load() && g_received.compare_exchange_strong(none, number)) return;
  file_commit::remove_listed();
  say_interrupted();
  _exit(128 + number);
}

}  // namespace

void install() {
  g_terminal.store(isatty(STDERR_FILENO) == 1);
  command_line::install_handler(on_signal);
}

int received() { return g_received.load(); }

Plot_Running::Plot_Running() { g_plot_running.store(true); }

// A signal from now on leaves at once; one taken before is seen by received().
Plot_Running::~Plot_Running() { g_plot_running.store(false); }

void finished() { g_finished.store(true); }

int interrupted() {
  file_commit::remove_listed();
  say_interrupted();
  return 128 + received();
}

}  // namespace interruption
