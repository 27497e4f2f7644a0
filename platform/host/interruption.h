// Ctrl-C and SIGTERM. While a plot runs, the first of them becomes the
// plot's cancel: the device takes its abort path and the output object
// drops the job, after which the program leaves through interrupted().
// Any other time, and at a second signal, the handler leaves at once. Either
// way no temporary of a whole file stays behind, one line goes to the
// standard error and the exit status is 128 + the signal.
#pragma once

#include <string>

namespace interruption {

// Installs the handlers, except for a signal that the program was started
// to ignore.
void install();

// The signal that cancelled the plot; 0 while none did.
int received();

// Marks the time a plot runs, in which a signal only cancels it.
class Plot_Running {
 public:
  Plot_Running();
  ~Plot_Running();
  Plot_Running(const Plot_Running&) = delete;
  Plot_Running& operator=(const Plot_Running&) = delete;
};

// A file that the program removes when it leaves at a signal, as it removes
// the temporaries; one at a time, "" for none.
void remove_when_leaving(const std::string& path);

// After a cancelled plot: removes the temporaries, says so on the standard
// error and answers the exit status.
int interrupted();

}  // namespace interruption
