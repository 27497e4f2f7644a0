// The host program's progress object: polled by the device while it draws
// and sends, it shows how far a long plot is, and ends the plot once a
// write of the printer data fell short (status 2): nothing more of it can
// arrive. Ctrl-C or SIGTERM cancels the plot.
//
// On a terminal one line says what is being done and, where the whole is
// known, the share done: the drawing calls so far, then the rows of the page
// sent (the device polls once a row, and once a recorded row for each further
// copy), then the rows of each picture written. The line is erased before
// anything else is printed. Elsewhere nothing is shown.
#pragma once

#include <cstdio>
#include <string>

#include "nivra/shoebox.h"

class Terminal_Progress : public VX_Progress {
 public:
  // Shows the progress on the standard error when that is a terminal.
  Terminal_Progress();
  // Shows it on `out` when `shown`.
  Terminal_Progress(std::FILE* out, bool shown);
  ~Terminal_Progress() override;
  Terminal_Progress(const Terminal_Progress&) = delete;
  Terminal_Progress& operator=(const Terminal_Progress&) = delete;

  int status(int code) override;
  bool cancelled() const override;
  void output_failed(const char* reason) override;
  bool write_failed() const { return m_write_failed; }
  // The first reason the output object gave, if any.
  const std::string& write_error() const { return m_write_error; }

  // The page is being drawn: polls count drawing calls.
  void drawing();
  // The page is being sent: `rows` polls make the whole.
  void sending(long rows);
  // The printer data are read back.
  void decoding();
  // `done` of `rows` rows of a picture written; 0 starts a picture.
  void writing(const std::string& picture, long done, long rows);
  // Erases the line, so that what comes next starts a line of its own.
  void clear();

 private:
  enum class Phase { none, drawing, sending };
  void show(const std::string& text);
  void show_share(const std::string& what, long done, long whole);

  std::FILE* m_out;
  bool m_shown;
  bool m_line = false;  // something is on the line
  Phase m_phase = Phase::none;
  long m_polls = 0;
  long m_whole = 0;
  int m_percent = -1;
  bool m_write_failed = false;
  std::string m_write_error;
};
