// The signals that end a run (Ctrl-C, SIGTERM, SIGHUP, SIGQUIT and every other
// whose default ends the process). While a plot runs, the first of them
// becomes the plot's cancel: the device takes its abort path and the output
// object drops the job, after which the program leaves through
// interrupted(). Once the output has been committed the run is finished, and
// a signal changes nothing. Any other time, and at a second signal, the
// handler leaves at once. Either way no named temporary of a whole file
// stays behind, one line goes to the standard error and the exit status is
// 128 + the signal.
#pragma once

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

// The run's output is on disk: from now on a signal is not answered.
void finished();

// After a cancelled plot: removes the temporaries, says so on the standard
// error and answers the exit status.
int interrupted();

}  // namespace interruption
