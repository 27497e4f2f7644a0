#include "terminal_progress.h"

#include <unistd.h>

#include <cstdio>

#include "interruption.h"

Terminal_Progress::Terminal_Progress() : m_terminal(isatty(STDERR_FILENO)) {}

Terminal_Progress::~Terminal_Progress() {
  if (m_terminal && m_polls >= 4096) std::fprintf(stderr, "\n");
}

int Terminal_Progress::status(int code) {
  if (code == 2) m_write_failed = true;
  if (code == 0 && m_terminal && ++m_polls % 4096 == 0) std::fprintf(stderr, "\rplotting (%ld)", m_polls);
  const int answer = VX_Progress::status(code);
  return code == 0 && (m_write_failed || cancelled()) ? 1 : answer;
}

bool Terminal_Progress::cancelled() const { return interruption::received() != 0; }
