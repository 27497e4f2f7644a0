#include "command_line/signals.h"

#include <initializer_list>

#include "file_commit/run.h"

namespace command_line {

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
                     SIGPWR, SIGSTKFLT}) {
    sigaddset(&set, number);
  }
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) sigaddset(&set, number);
  return set;
}

void install_handler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = ending_signals();
  action.sa_flags = SA_RESTART;  // the work goes on to its own end
  // A signal the program was started to ignore ends nothing, a wait included.
  sigset_t ending;
  sigemptyset(&ending);
  for (int number = 1; number < NSIG; ++number) {
    if (sigismember(&action.sa_mask, number) != 1) continue;
    struct sigaction old {};
    if (sigaction(number, nullptr, &old) == 0 && old.sa_handler != SIG_IGN && sigaction(number, &action, nullptr) == 0) {
      sigaddset(&ending, number);
    }
  }
  file_commit::set_ending_signals(ending);
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace command_line
