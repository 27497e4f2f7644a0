// What a program tells the library about itself: the signals that end it,
// which a commit holds until its files are in place, and where the
// library's notices go.
#pragma once

#include <signal.h>

#include <string>

namespace file_commit {

// The signals that end the program (none until it says).
void set_ending_signals(const sigset_t& signals);
// Whether one of them is waiting while held.
bool ending_signal_pending();

// Holds the ending signals while it lives; they are taken once it ends.
class Held_Signals {
 public:
  Held_Signals();
  ~Held_Signals();
  Held_Signals(const Held_Signals&) = delete;
  Held_Signals& operator=(const Held_Signals&) = delete;

 private:
  sigset_t m_old;
};

// Where a notice goes: a wait for another run, or an earlier run's work
// that could not be finished. By default a line on the standard error,
// after the program's name.
void set_notice(void (*notice)(const std::string& text));
void notify(const std::string& text);

}  // namespace file_commit
