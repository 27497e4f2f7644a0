/*
 * Implements the trackbar control as a window procedure over a Slider_State kept for each window.
 * Messages read or change that state, and changes to range, position or tick spacing invalidate
 * the window. Painting is left to the parent, which is asked through a custom-draw notification.
 */
#include <algorithm>

#include "control_state.h"

namespace {

struct Slider_State {
  int low = 0, high = 100;
  int position = 0;
  int tick_frequency = 1;
  int page = 20;
};

void set_position(HWND slider, Slider_State& state, int position) {
  // Clamps to the range: with 0 to 100, a request for 130 gives 100. Should low exceed high, low
  // wins.
  position = std::max(state.low, std::min(position, state.high));
  if (position != state.position) InvalidateWindow(slider);
  state.position = position;
}

void set_range(HWND slider, Slider_State& state, int low, int high) {
  state.low = low;
  state.high = high;
  InvalidateWindow(slider);
  // Runs after the new limits are stored, so the old position is fitted to them: 80 becomes 50
  // when the range shrinks to 0 to 50.
  set_position(slider, state, state.position);
}

LRESULT custom_draw(HWND slider) {
  // Lives on the stack, which suffices because SendMessageW returns only after the parent has
  // handled it.
  NMCUSTOMDRAW draw{{slider, static_cast<UINT_PTR>(GetDlgCtrlID(slider)), NM_CUSTOMDRAW}, CDDS_PREPAINT};
  return SendMessageW(GetParent(slider), WM_NOTIFY, draw.hdr.idFrom, reinterpret_cast<LPARAM>(&draw));
}

}  // namespace

LRESULT trackbar_procedure(HWND slider, UINT message, WPARAM wparam, LPARAM lparam) {
  // A message that keep_state reports as dealt with ends here, before the state is fetched.
  if (keep_state<Slider_State>(slider, message)) return 0;
  Slider_State& state = state_of<Slider_State>(slider);
  switch (message) {
    case TBM_GETPOS:
      return state.position;
    case TBM_GETRANGEMIN:
      return state.low;
    case TBM_GETRANGEMAX:
      return state.high;
    case TBM_SETPOS:
      set_position(slider, state, static_cast<int>(lparam));
      return 0;
    case TBM_SETRANGE:
      // The casts to short keep the sign of each 16-bit limit: 0xFFF6 means -10, not 65526.
      set_range(slider, state, static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)));
      return 0;
    case TBM_SETRANGEMIN:
      set_range(slider, state, static_cast<int>(lparam), state.high);
      return 0;
    case TBM_SETRANGEMAX:
      set_range(slider, state, state.low, static_cast<int>(lparam));
      return 0;
    case TBM_SETTICFREQ:
      state.tick_frequency = static_cast<int>(wparam);
      InvalidateWindow(slider);
      return 0;
    case TBM_GETTICFREQ:
      return state.tick_frequency;
    case TBM_SETPAGESIZE: {
      const int previous = state.page;
      state.page = static_cast<int>(lparam);
      return previous;
    }
    case TBM_GETPAGESIZE:
      return state.page;
    case WM_PAINT:
      custom_draw(slider);
      return 0;
    default:
      return DefWindowProcW(slider, message, wparam, lparam);
  }
}
