// Where a window lies in its parent's client area, in pixels.
#pragma once

#include "win32/test_hooks.h"

struct Window_Box {
  int x = 0, y = 0, width = 0, height = 0;
};

inline Window_Box window_box(HWND window) {
  for (const win32_test::WindowState& state : win32_test::live_windows()) {
    if (state.handle == window) return {state.x, state.y, state.width, state.height};
  }
  return {};
}
