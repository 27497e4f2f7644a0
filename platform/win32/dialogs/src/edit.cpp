/*
 * Implements an edit control as a window procedure that leaves the text itself to DefWindowProcW
 * and keeps the limit and the selection in an Edit_State per window. Setting the text and
 * replacing the selection both end in change, which stores the text, moves the caret and then
 * notifies the parent. Positions are clamped to the current text whenever they are set or used.
 */
#include <algorithm>
#include <string>

#include "control_state.h"

namespace {

constexpr std::size_t kNoLimit = 0x7FFFFFFE;

struct Edit_State {
  std::size_t limit = 30000;
  std::size_t start = 0, end = 0;  // the selection; the caret is at its end
};

std::u16string text_of(HWND edit) {
  std::u16string text(static_cast<std::size_t>(DefWindowProcW(edit, WM_GETTEXTLENGTH, 0, 0)) + 1, u'\0');
  text.resize(static_cast<std::size_t>(
      DefWindowProcW(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

// Stores the new text and tells the parent, as every change does.
void change(HWND edit, const std::u16string& text, std::size_t caret) {
  // Goes straight to DefWindowProcW; sending WM_SETTEXT to the window would come back here through
  // edit_procedure without end.
  DefWindowProcW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  Edit_State& state = state_of<Edit_State>(edit);
  state.start = state.end = std::min(caret, text.size());
  InvalidateWindow(edit);
  // Sent last, so that a parent reading the control finds the new text and caret.
  NotifyParentCommand(edit, EN_UPDATE);
  NotifyParentCommand(edit, EN_CHANGE);
}

void replace_selection(HWND edit, LPCWSTR given) {
  const Edit_State& state = state_of<Edit_State>(edit);
  const std::u16string text = text_of(edit);
  const std::size_t start = std::min(state.start, text.size());
  // An end before the start counts as an empty selection at the start.
  const std::size_t end = std::min(std::max(state.end, start), text.size());
  // The room left once the selection is gone: 8 characters with 3 selected and a limit of 10 leave
  // 10 - 5 = 5. Longer input is cut to that.
  const std::size_t room = text.size() - (end - start) < state.limit ? state.limit - (text.size() - (end - start)) : 0;
  const std::u16string inserted = std::u16string(given ? given : u"").substr(0, room);
  change(edit, text.substr(0, start) + inserted + text.substr(end), start + inserted.size());
}

void set_selection(HWND edit, WPARAM from, LPARAM to) {
  Edit_State& state = state_of<Edit_State>(edit);
  const std::size_t length = text_of(edit).size();
  const auto clamp = [&](long long position) {
    // A negative position means the end of the text, so 0 and -1 select everything.
    return position < 0 ? length : std::min(static_cast<std::size_t>(position), length);
  };
  state.start = clamp(static_cast<int>(from));
  state.end = clamp(static_cast<int>(to));
  // A start of -1 removes the selection and leaves the caret at the end position.
  if (static_cast<int>(from) == -1) state.start = state.end;
}

}  // namespace

LRESULT edit_procedure(HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
  if (keep_state<Edit_State>(edit, message)) return 0;
  Edit_State& state = state_of<Edit_State>(edit);
  switch (message) {
    case WM_SETTEXT:
      change(edit, lparam ? reinterpret_cast<LPCWSTR>(lparam) : u"", 0);
      return TRUE;
    case EM_REPLACESEL:
      replace_selection(edit, reinterpret_cast<LPCWSTR>(lparam));
      return 0;
    case EM_SETSEL:
      set_selection(edit, wparam, lparam);
      return 0;
    case EM_GETSEL:
      return MAKELPARAM(static_cast<WORD>(state.start), static_cast<WORD>(state.end));
    case EM_SCROLLCARET:
      return TRUE;
    case EM_LIMITTEXT:
      // Zero lifts the limit. The limit applies to EM_REPLACESEL, not to WM_SETTEXT, and text
      // already there is not cut.
      state.limit = wparam ? wparam : kNoLimit;
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(state.limit);
    default:
      return DefWindowProcW(edit, message, wparam, lparam);
  }
}
