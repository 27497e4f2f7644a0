// The signals that end a run. Apart from those that report a fault in the
// program itself, every signal whose default action ends the process is an
// interruption, taken the same way by every program of the project.
#pragma once

#include <signal.h>

namespace file_commit {

// Every such signal.
sigset_t ending_signals();
// Installs `handler` for each of them that the program was not started to
// ignore (nohup, trap '' HUP), with all of them held while it runs. A write
// beyond the size limit (SIGXFSZ) or into a pipe nobody reads (SIGPIPE)
// fails with its reason instead of ending the program.
void install_handler(void (*handler)(int));

// Holds every ending signal while it lives; they are taken once it ends.
class Held_Signals {
 public:
  Held_Signals();
  ~Held_Signals();
  Held_Signals(const Held_Signals&) = delete;
  Held_Signals& operator=(const Held_Signals&) = delete;

 private:
  sigset_t m_old;
};

}  // namespace file_commit
