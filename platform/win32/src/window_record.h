// What the platform holds for each window, shared by the window services and
// the behaviour of each window class.
#pragma once

#include "win32/test_hooks.h"
#include "win32/windows.h"

// The behaviour of a window class: answers the messages sent to a window.
using WindowBehaviour = LRESULT (*)(WindowRecord& window, UINT message, WPARAM wparam, LPARAM lparam);

struct WindowRecord {
  win32_test::WindowState state;
  WindowBehaviour behaviour = nullptr;  // none: every message answers 0
  DLGPROC dialog_procedure = nullptr;
  WNDPROC procedure = nullptr;  // a registered class's
  LONG_PTR user_data = 0;
  bool needs_paint = false;
};

LRESULT progress_bar_behaviour(WindowRecord& bar, UINT message, WPARAM wparam, LPARAM lparam);
