/*
 * Keeps one progress line that is rewritten in place, and answers the device's polls with go on or
 * stop. The phase methods set what the polls count and restart the counters; status() then
 * advances the count and redraws through show() or show_share(). Stopping does not depend on
 * whether the line is shown.
 */
#include "terminal_progress.h"

#include <unistd.h>

#include "interruption.h"

namespace {

// Drawing calls between two showings of their count: a redraw for each of
// millions of calls would cost more than the calls.
constexpr long kCallsShownEvery = 1 << 16;

}  // namespace

Terminal_Progress::Terminal_Progress() : Terminal_Progress(stderr, isatty(STDERR_FILENO) == 1) {}

Terminal_Progress::Terminal_Progress(std::FILE* out, bool shown) : m_out(out), m_shown(shown) {}

Terminal_Progress::~Terminal_Progress() { clear(); }

int Terminal_Progress::status(int code) {
  if (code == 2) m_write_failed = true;
  if (code == 0 && m_shown) {
    ++m_polls;
    if (m_phase == Phase::drawing && m_polls % kCallsShownEvery == 0) {
      show("plotting: drawing the page, " + std::to_string(m_polls) + " drawing calls");
    } else if (m_phase == Phase::sending) {
      show_share("plotting: sending the page", m_polls, m_whole);
    }
  }
  const int answer = VX_Progress::status(code);
  // A failed write stays latched, so every later poll with code 0 answers 1; other codes get the
  // base class's answer.
  return code == 0 && (m_write_failed || cancelled()) ? 1 : answer;
}

bool Terminal_Progress::cancelled() const { return interruption::received() != 0; }

void Terminal_Progress::output_failed(const char* reason) {
  if (m_write_error.empty() && reason) m_write_error = reason;
}

void Terminal_Progress::drawing() {
  m_phase = Phase::drawing;
  m_polls = 0;
  if (m_shown) show("plotting: drawing the page");
}

void Terminal_Progress::sending(long rows) {
  m_phase = Phase::sending;
  m_polls = 0;
  m_whole = rows;
  // No share is -1, so even 0% counts as a change and is drawn.
  m_percent = -1;
  if (m_shown) show_share("plotting: sending the page", 0, rows);
}

void Terminal_Progress::decoding() {
  m_phase = Phase::none;
  if (m_shown) show("decoding the printer data");
}

void Terminal_Progress::writing(const std::string& picture, long done, long rows) {
  m_phase = Phase::none;
  if (done == 0) m_percent = -1;
  if (m_shown) show_share("writing " + picture, done, rows);
}

void Terminal_Progress::clear() {
  if (!m_line) return;
  std::fputs("\r\x1b[K", m_out);
  std::fflush(m_out);
  m_line = false;
}

void Terminal_Progress::show(const std::string& text) {
  // The escape erases what a longer earlier text left behind; with no newline, the next \r returns
  // to this line.
  std::fprintf(m_out, "\r%s\x1b[K", text.c_str());
  std::fflush(m_out);
  m_line = true;
}

// Shown when the whole percent changes; the whole is an estimate, so it
// stays below 100 until the work ends.
void Terminal_Progress::show_share(const std::string& what, long done, long whole) {
  // Of 200 rows, 51 done gives 25, while 200 done gives 100 and is held at 99; a whole of 0 gives
  // 0.
  const long share = whole > 0 ? done * 100 / whole : 0;
  const int percent = static_cast<int>(share < 99 ? share : 99);
  if (percent == m_percent) return;
  m_percent = percent;
  show(what + ", " + std::to_string(percent) + "%");
}
