// Each control keeps its state in its window's user data, made when the
// window is created and freed when it is destroyed.
#pragma once

#include "win32/controls.h"

template <typename State>
State& state_of(HWND control) {
  return *reinterpret_cast<State*>(GetWindowLongPtrW(control, GWLP_USERDATA));
}

// Makes or frees the state on WM_CREATE and WM_DESTROY; true when the
// message was one of them.
template <typename State>
bool keep_state(HWND control, UINT message) {
  if (message == WM_CREATE) {
    SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new State));
    return true;
  }
  if (message == WM_DESTROY) {
    delete &state_of<State>(control);
    SetWindowLongPtrW(control, GWLP_USERDATA, 0);
    return true;
  }
  return false;
}

inline DWORD style_of(HWND control) { return static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE)); }

LRESULT button_procedure(HWND button, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT combo_box_procedure(HWND list, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT edit_procedure(HWND edit, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT trackbar_procedure(HWND slider, UINT message, WPARAM wparam, LPARAM lparam);
