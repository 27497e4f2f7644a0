/*
 * Builds one set of signals and uses it twice: to choose which signals get the handler, and to
 * block them while a Held_Signals lives.
 */
#include "file_commit/signals.h"

#include <pthread.h>

#include <initializer_list>

namespace file_commit {

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
                     SIGPWR, SIGSTKFLT}) {
    sigaddset(&set, number);
  }
  // SIGRTMIN and SIGRTMAX may be known only at run time, hence a loop and not list entries.
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) sigaddset(&set, number);
  return set;
}

void install_handler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  // While the handler runs for one of these signals, the others wait, so none of them interrupts
  // it.
  action.sa_mask = ending_signals();
  action.sa_flags = SA_RESTART;  // the work goes on to its own end
  for (int number = 1; number < NSIG; ++number) {
    if (sigismember(&action.sa_mask, number) != 1) continue;
    struct sigaction old {};
    // The first call only reads the present action: a signal ignored from the start, as under
    // nohup, stays ignored.
    if (sigaction(number, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) sigaction(number, &action, nullptr);
  }
  // With these two ignored, a write past the size limit or into a pipe without readers fails with
  // EFBIG or EPIPE instead of ending the process.
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
}

Held_Signals::Held_Signals() {
  const sigset_t held = ending_signals();
  pthread_sigmask(SIG_BLOCK, &held, &m_old);
}

Held_Signals::~Held_Signals() { pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }

}  // namespace file_commit
