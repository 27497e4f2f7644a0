/*
 * Blocks a settable group of signals while a Held_Signals lives, tells whether one of them is
 * waiting, and passes messages to a replaceable function or else to the standard error. Until
 * set_ending_signals() is called the group is empty, so nothing is blocked and nothing is reported
 * as pending.
 */
#include "file_commit/run.h"

#include <errno.h>
#include <pthread.h>

#include <atomic>
#include <cstdio>

namespace file_commit {
namespace {

sigset_t g_ending;
bool g_ending_set = false;
std::atomic<void (*)(const std::string&)> g_notice{nullptr};

const sigset_t& ending() {
  if (!g_ending_set) {
    sigemptyset(&g_ending);
    g_ending_set = true;
  }
  return g_ending;
}

}  // namespace

void set_ending_signals(const sigset_t& signals) {
  g_ending = signals;
  g_ending_set = true;
}

// A signal stays pending only while it is blocked, so the answer means something chiefly within
// the life of a Held_Signals.
bool ending_signal_pending() {
  sigset_t pending;
  sigpending(&pending);
  for (int number = 1; number < NSIG; ++number) {
    if (sigismember(&ending(), number) == 1 && sigismember(&pending, number) == 1) return true;
  }
  return false;
}

Held_Signals::Held_Signals() { pthread_sigmask(SIG_BLOCK, &ending(), &m_old); }

// Puts back the saved mask rather than unblocking the group, so an inner holder that ends leaves
// an outer one's signals blocked.
Held_Signals::~Held_Signals() { pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }

void set_notice(void (*notice)(const std::string& text)) { g_notice.store(notice); }

void notify(const std::string& text) {
  if (auto notice = g_notice.load()) return notice(text);
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
}

}  // namespace file_commit
