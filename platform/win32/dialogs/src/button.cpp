/*
 * Runs the window procedure behind checkboxes, radio buttons and push buttons, with one check
 * value kept per window. A click changes checks by sending BM_SETCHECK back through the same
 * procedure, so script and program take one path to the state and its redraw. For a radio button
 * the rest of the group is then cleared, and the parent hears of the click last.
 */
#include <string>

#include "control_state.h"

namespace {

struct Button_State {
  UINT check = BST_UNCHECKED;
};

DWORD kind_of(HWND button) { return style_of(button) & BS_TYPEMASK; }

bool is_auto_radio(HWND window) {
  WCHAR name[16];
  GetClassNameW(window, name, 16);
  return std::u16string(name) == WC_BUTTONW && kind_of(window) == BS_AUTORADIOBUTTON;
}

// The siblings of `button` in its group: from the last control with WS_GROUP
// at or before it up to the next control with WS_GROUP.
void uncheck_group_radios(HWND button) {
  HWND first = GetWindow(GetParent(button), GW_CHILD);
  // Leaves `first` at the nearest WS_GROUP control before `button`, or at the parent's first child
  // when none has the style.
  for (HWND w = first; w && w != button; w = GetWindow(w, GW_HWNDNEXT)) {
    if (style_of(w) & WS_GROUP) first = w;
  }
  if (style_of(button) & WS_GROUP) first = button;
  for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w != first && (style_of(w) & WS_GROUP)) break;
    if (w != button && is_auto_radio(w)) SendMessageW(w, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void click(HWND button) {
  Button_State& state = state_of<Button_State>(button);
  if (kind_of(button) == BS_AUTOCHECKBOX) {
    SendMessageW(button, BM_SETCHECK, state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
  } else if (kind_of(button) == BS_AUTORADIOBUTTON) {
    SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
    uncheck_group_radios(button);
  }
  // Sent after the checks are set, so a BN_CLICKED handler that reads the group sees its new
  // state.
  NotifyParentCommand(button, BN_CLICKED);
}

}  // namespace

LRESULT button_procedure(HWND button, UINT message, WPARAM wparam, LPARAM lparam) {
  if (keep_state<Button_State>(button, message)) return 0;
  switch (message) {
    case BM_GETCHECK:
      return state_of<Button_State>(button).check;
    case BM_SETCHECK:
      if (state_of<Button_State>(button).check != wparam) InvalidateWindow(button);
      state_of<Button_State>(button).check = static_cast<UINT>(wparam);
      return 0;
    case BM_CLICK:
      click(button);
      return 0;
    default:
      return DefWindowProcW(button, message, wparam, lparam);
  }
}
