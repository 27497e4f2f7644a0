// The signals that end a run. Apart from those that report a fault in the
// program itself, every signal whose default action ends the process is an
// interruption, taken the same way by every program of the project: the
// files being put in place hold them until they are.
#pragma once

#include <signal.h>

namespace command_line {

// Every such signal.
sigset_t ending_signals();
// Installs `handler` for each of them that the program was not started to
// ignore (nohup, trap '' HUP), with all of them held while it runs, and
// tells the file library which they are. A write
// beyond the size limit (SIGXFSZ) or into a pipe nobody reads (SIGPIPE)
// fails with its reason instead of ending the program.
void install_handler(void (*handler)(int));

}  // namespace command_line
