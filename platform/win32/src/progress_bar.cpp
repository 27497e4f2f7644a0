/*
 * Handles progress bar messages by updating the state in the window record. The messages that
 * change it return the previous value. Setting a position or range clamps the position to the
 * limits, whereas stepping past one limit continues at the other.
 */
#include "win32/progress_bar.h"

#include <algorithm>

#include "window_record.h"

namespace {

int within_range(const win32_test::ProgressBarState& bar, int position) {
  return std::max(bar.low, std::min(position, bar.high));
}

}  // namespace

LRESULT progress_bar_behaviour(WindowRecord& window, UINT message, WPARAM wparam, LPARAM lparam) {
  win32_test::ProgressBarState& bar = window.state.progress;
  LRESULT previous = 0;
  switch (message) {
    case PBM_SETRANGE:
      previous = MAKELPARAM(static_cast<WORD>(bar.low), static_cast<WORD>(bar.high));
      // LOWORD and HIWORD are unsigned, so these limits lie between 0 and 65535.
      bar.low = LOWORD(lparam);
      bar.high = HIWORD(lparam);
      bar.position = within_range(bar, bar.position);
      return previous;
    case PBM_SETPOS:
      previous = bar.position;
      bar.position = within_range(bar, static_cast<int>(wparam));
      return previous;
    case PBM_SETSTEP:
      previous = bar.step;
      bar.step = static_cast<int>(wparam);
      return previous;
    case PBM_STEPIT:
      previous = bar.position;
      bar.position += bar.step;
      // With a range of 0 to 100 and a step of 10, position 95 reaches 105 and wraps to 0.
      if (bar.position > bar.high) bar.position = bar.low;
      if (bar.position < bar.low) bar.position = bar.high;
      return previous;
    default:
      return 0;
  }
}
