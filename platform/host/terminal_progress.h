// The host program's progress object: polled by the device while it draws
// and sends, it shows that a long plot is moving, and ends the plot once a
// write of the printer data fell short (status 2): nothing more of it can
// arrive. Ctrl-C or SIGTERM cancels the plot.
#pragma once

#include "nivra/shoebox.h"

class Terminal_Progress : public VX_Progress {
 public:
  // Shows the polls on the standard error when that is a terminal.
  Terminal_Progress();
  ~Terminal_Progress() override;
  int status(int code) override;
  bool cancelled() const override;
  bool write_failed() const { return m_write_failed; }

 private:
  bool m_terminal;
  long m_polls = 0;
  bool m_write_failed = false;
};
