/*
 * Keeps windows as records in memory and carries out the window calls on them. The creating
 * functions look up a class, build a state and pass both to add_window, which appends a record
 * whose address is the handle. Parent links join the records into trees, and the order of the list
 * is the order of siblings. SendMessageW calls the handler of a window directly, so a handler may
 * create or destroy windows before the call returns. The active and focus handles are shared by
 * all these functions, and deactivate has to move them off a window before its record goes.
 */
#include "win32/windows.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "gdi_font.h"
#include "win32/progress_bar.h"
#include "win32/resources.h"
#include "win32/styles.h"
#include "window_record.h"

namespace {

// This name is absent from the initial class list: dialogs are added without a class, and
// CreateWindowExW finds it only if someone registers it.
constexpr LPCWSTR kDialogClass = u"#32770";


// A window copies both handlers when it is added. With neither set, as for STATIC, its messages
// are answered with 0.
struct WindowClass {
  std::u16string name;
  WindowBehaviour behaviour;
  WNDPROC procedure;
};

std::vector<WindowClass>& classes() {
  static std::vector<WindowClass> list = {
      {u"STATIC", nullptr, nullptr},
      {PROGRESS_CLASSW, progress_bar_behaviour, nullptr},
  };
  return list;
}

// Records are held by pointer, so they keep their address, and with it their handle, while the
// list grows or shrinks.
std::vector<std::unique_ptr<WindowRecord>>& windows() {
  static std::vector<std::unique_ptr<WindowRecord>> list;
  return list;
}

// A dialog becomes active when it is created visible; CreateWindowExW and ShowWindow do not
// activate the window they show.
HWND active_window = nullptr;
HWND focus_window = nullptr;

bool same_class_name(std::u16string_view a, std::u16string_view b) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                             [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

// The result points into the class list, so it holds until the next new class is registered. Null
// for a null or unknown name.
const WindowClass* find_class(LPCWSTR name) {
  if (!name) return nullptr;
  for (const WindowClass& known : classes()) {
    if (same_class_name(known.name, name)) return &known;
  }
  return nullptr;
}

HWND no_window(DWORD error) {
  SetLastError(error);
  return nullptr;
}

// Its FALSE also serves as the 0 that functions with a numeric result return on failure.
BOOL refused(DWORD error) {
  SetLastError(error);
  return FALSE;
}

HWND add_window(win32_test::WindowState state, const WindowClass* known, DLGPROC procedure = nullptr) {
  auto record = std::make_unique<WindowRecord>();
  record->state = std::move(state);
  record->state.handle = record.get();
  // The handlers are copied before any procedure runs, because a procedure may register a class
  // and so invalidate the pointer.
  record->behaviour = known ? known->behaviour : nullptr;
  record->procedure = known ? known->procedure : nullptr;
  record->dialog_procedure = procedure;
  record->needs_paint = true;
  // The record joins the list before WM_CREATE, so that the procedure can already use its handle
  // in calls that check IsWindow.
  windows().push_back(std::move(record));
  HWND window = windows().back().get();
  if (window->procedure) window->procedure(window, WM_CREATE, 0, 0);
  return window;
}

// Erasing the entry frees the record, so the handle must not be followed afterwards.
void forget(HWND window) {
  auto& list = windows();
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& record) { return record.get() == window; });
  if (it != list.end()) list.erase(it);
}

// Activation passes to the owner when the active window is hidden or destroyed.
void deactivate(HWND window) {
  if (active_window == window) active_window = window->state.parent;
  // Climbs from the focused window through its parents, so focus is also dropped when it lies
  // deeper inside the window: hiding a dialog clears the focus of its button.
  for (HWND w = focus_window; w; w = w->state.parent) {
    if (w == window) focus_window = nullptr;
  }
}

// Looks at the control's own style alone; a hidden or disabled parent is not considered.
bool takes_focus(HWND control) {
  const DWORD style = control->state.style;
  return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

void focus_first_tab_stop(HWND dialog) {
  // Goes through the children in the order they were created, which for a template is its own
  // order. The focus stays as it was when none of them qualifies.
  for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
    if (takes_focus(control)) {
      SetFocus(control);
      return;
    }
  }
}

win32_test::WindowState make_state(HINSTANCE module, HWND parent, LPCWSTR class_name, LPCWSTR text, DWORD style,
                                   int id, int x, int y, int width, int height) {
  win32_test::WindowState state;
  state.parent = parent;
  state.module = module;
  state.class_name = class_name;
  // A null text becomes an empty one, since a string cannot be assigned from a null pointer. The
  // class name has no such guard, so callers pass one they have looked up.
  state.text = text ? text : u"";
  state.style = style;
  state.id = id;
  state.x = x;
  state.y = y;
  state.width = width;
  state.height = height;
  return state;
}

// Every dialog lays out in the one font, so dialog units convert the same way
// everywhere: by its average letter width and its line height.
int horizontal_pixels(int dialog_units) { return dialog_units * gdi::font_metrics().average_width / 4; }
// The result is cut to whole pixels: with a line height of 16, 5 units give 10 pixels.
int vertical_pixels(int dialog_units) { return dialog_units * gdi::font_metrics().height / 8; }

// Takes position and size in dialog units, unlike make_state, which expects pixels.
win32_test::WindowState from_template(HINSTANCE module, HWND parent, LPCWSTR class_name, LPCWSTR text, DWORD style,
                                      int id, int x, int y, int cx, int cy) {
  return make_state(module, parent, class_name, text, style, id, horizontal_pixels(x), vertical_pixels(y),
                    horizontal_pixels(cx), vertical_pixels(cy));
}

// Asked before the dialog is added, so that an unknown control class leaves no half-built dialog
// behind. A form without controls passes.
bool knows_every_class(const rc::Dialog& form) {
  return std::all_of(form.controls, form.controls + form.control_count,
                     [](const rc::Control& control) { return find_class(control.class_name) != nullptr; });
}

void add_controls(HWND dialog, const rc::Dialog& form) {
  for (std::size_t i = 0; i < form.control_count; ++i) {
    const rc::Control& control = form.controls[i];
    win32_test::WindowState state = from_template(dialog->state.module, dialog, control.class_name, control.text,
                                                  control.style, control.id, control.x, control.y, control.cx,
                                                  control.cy);
    // An image is noted only when the module really has that bitmap; otherwise the state keeps its
    // default.
    if (control.image && rc::find_bitmap(dialog->state.module, control.image)) state.image = control.image;
    // The class is looked up anew for each control, as the WM_CREATE of an earlier one may have
    // changed the list.
    add_window(std::move(state), find_class(control.class_name));
  }
}

// Resource ids travel in place of the name pointer and fit in 16 bits: 101 shifted right by 16 is
// 0. A null name counts as id 0.
bool is_int_resource(LPCWSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

}  // namespace

// Makes the dialog, then its controls, then lets the procedure initialise it, and activates it
// last. All checks that can refuse the template come before the first record is added.
HWND CreateDialogParamW(HINSTANCE module, LPCWSTR template_name, HWND parent, DLGPROC procedure, LPARAM init) {
  if (parent && !IsWindow(parent)) return no_window(ERROR_INVALID_WINDOW_HANDLE);
  const UINT id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(template_name));
  const rc::Dialog* form = is_int_resource(template_name) ? rc::find_dialog(module, id) : nullptr;
  if (!form) return no_window(ERROR_RESOURCE_NAME_NOT_FOUND);
  if (!knows_every_class(*form)) return no_window(ERROR_CANNOT_FIND_WND_CLASS);

  win32_test::WindowState state = from_template(module, parent, kDialogClass, form->caption, form->style, 0,
                                                form->x, form->y, form->cx, form->cy);
  state.template_id = id;
  // Passing no class leaves the class procedure empty, so a dialog gets no WM_CREATE; its first
  // message from here is WM_INITDIALOG.
  HWND dialog = add_window(std::move(state), nullptr, procedure);
  add_controls(dialog, *form);
  // The controls exist by now, so the procedure can reach them. A true answer asks for the default
  // focus. IsWindow is tested after the call, because the procedure may have destroyed the dialog.
  if (procedure && procedure(dialog, WM_INITDIALOG, 0, init) && IsWindow(dialog)) focus_first_tab_stop(dialog);
  // A dialog that was ended during initialisation has lost WS_VISIBLE and so is not made active.
  if (IsWindow(dialog) && (dialog->state.style & WS_VISIBLE)) active_window = dialog;
  return IsWindow(dialog) ? dialog : nullptr;
}

HWND CreateWindowExW(DWORD, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE module, LPVOID) {
  const WindowClass* known = find_class(class_name);
  if (!known) return no_window(ERROR_CANNOT_FIND_WND_CLASS);
  if (parent && !IsWindow(parent)) return no_window(ERROR_INVALID_WINDOW_HANDLE);
  const bool child = (style & WS_CHILD) != 0;
  if (child && !parent) return no_window(ERROR_TLW_WITH_WSCHILD);

  // For a child window the menu argument carries the control id; other windows get id 0.
  const int id = child ? static_cast<int>(reinterpret_cast<std::intptr_t>(menu)) : 0;
  return add_window(make_state(module, parent, class_name, window_name, style, id, x, y, width, height), known);
}

// Marks the dialog as ended and hides it but keeps the record, so that the result can be read
// until DestroyWindow is called.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  if (!IsWindow(dialog)) return refused(ERROR_INVALID_WINDOW_HANDLE);
  dialog->state.ended = true;
  dialog->state.end_result = result;
  dialog->state.style &= ~WS_VISIBLE;
  deactivate(dialog);
  return TRUE;
}

BOOL DestroyWindow(HWND window) {
  if (!IsWindow(window)) return refused(ERROR_INVALID_WINDOW_HANDLE);
  // Sent first, while the window and its children can still be used by the handler.
  SendMessageW(window, WM_DESTROY, 0, 0);
  // The handles are gathered before any is destroyed, since each DestroyWindow erases from the
  // list and would upset a loop over it. A dependent that has gone in the meantime is refused by
  // IsWindow.
  std::vector<HWND> dependents;
  for (const auto& record : windows()) {
    if (record->state.parent == window) dependents.push_back(record.get());
  }
  for (HWND dependent : dependents) DestroyWindow(dependent);
  // Has to come before forget, because it reads the parent from the record.
  deactivate(window);
  forget(window);
  return TRUE;
}

// Compares addresses without following the handle, so it can be asked about a window that has
// already been destroyed.
BOOL IsWindow(HWND window) {
  const auto& list = windows();
  return window && std::any_of(list.begin(), list.end(), [&](const auto& record) { return record.get() == window; });
}

HWND GetActiveWindow() { return active_window; }

// Returns the window that had the focus before, so null may mean either none or a refused handle.
// Both windows are marked for painting, and a null window simply clears the focus.
HWND SetFocus(HWND window) {
  if (window && !IsWindow(window)) return no_window(ERROR_INVALID_WINDOW_HANDLE);
  HWND previous = focus_window;
  focus_window = window;
  if (previous && IsWindow(previous)) previous->needs_paint = true;
  if (window) window->needs_paint = true;
  return previous;
}

HWND GetFocus() { return focus_window; }

int GetClassNameW(HWND window, LPWSTR buffer, int size) {
  if (!IsWindow(window)) return refused(ERROR_INVALID_WINDOW_HANDLE);
  if (!buffer || size <= 0) return 0;
  const std::u16string& name = window->state.class_name;
  // The size includes the terminator: with room for 4, "STATIC" is cut to "STA" and the result is
  // 3.
  const std::size_t copied = std::min(name.size(), static_cast<std::size_t>(size - 1));
  std::char_traits<char16_t>::copy(buffer, name.data(), copied);
  buffer[copied] = 0;
  return static_cast<int>(copied);
}

WORD RegisterClassW(const WNDCLASSW* window_class) {
  if (!window_class || !window_class->lpszClassName || !window_class->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& list = classes();
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const WindowClass& known) { return same_class_name(known.name, window_class->lpszClassName); });
  // insert returns a fresh iterator, which is needed because growing the list invalidates the old
  // one.
  if (it == list.end()) it = list.insert(list.end(), WindowClass{window_class->lpszClassName, nullptr, nullptr});
  // Registering a known name again replaces its handler, built-in classes included. Windows that
  // already exist keep the handlers they copied.
  it->behaviour = nullptr;
  it->procedure = window_class->lpfnWndProc;
  // The position plus one, so that 0 remains the sign of failure. With two built-in classes, the
  // first new name gets 3. Entries are not removed, so the number keeps its meaning.
  return static_cast<WORD>(it - list.begin() + 1);
}

// Stores and reads the text in the record itself. A registered procedure has to pass the text
// messages on to here, or answer them itself, for the window text functions to work.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!IsWindow(window)) return refused(ERROR_INVALID_WINDOW_HANDLE);
  std::u16string& text = window->state.text;
  switch (message) {
    case WM_SETTEXT: {
      auto given = reinterpret_cast<LPCWSTR>(lparam);
      text = given ? given : u"";
      return TRUE;
    }
    case WM_GETTEXT: {
      auto buffer = reinterpret_cast<LPWSTR>(lparam);
      const std::size_t size = wparam;
      if (!buffer || size == 0) return 0;
      // Size is at least 1 here, so the subtraction cannot wrap, and one place is left for the
      // terminator.
      const std::size_t copied = std::min(text.size(), size - 1);
      std::char_traits<char16_t>::copy(buffer, text.data(), copied);
      buffer[copied] = 0;
      return static_cast<LRESULT>(copied);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(text.size());
    default:
      return 0;
  }
}

// The first handler found answers: the dialog procedure, then the class procedure, then the
// built-in behaviour. A result of 0 may also mean a refused handle.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!IsWindow(window)) return refused(ERROR_INVALID_WINDOW_HANDLE);
  if (window->dialog_procedure) return window->dialog_procedure(window, message, wparam, lparam);
  if (window->procedure) return window->procedure(window, message, wparam, lparam);
  return window->behaviour ? window->behaviour(*window, message, wparam, lparam) : 0;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageW(control, message, wparam, lparam) : 0;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  if (!IsWindow(window)) return refused(ERROR_INVALID_WINDOW_HANDLE);
  // A registered procedure gets the text as a message and may treat it in its own way. Other
  // windows have it stored directly, as their handlers need not know WM_SETTEXT.
  if (window->procedure) return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
  window->state.text = text ? text : u"";
  return TRUE;
}

int GetWindowTextLengthW(HWND window) {
  if (!IsWindow(window)) return refused(ERROR_INVALID_WINDOW_HANDLE);
  if (window->procedure) return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
  return static_cast<int>(window->state.text.size());
}

int GetWindowTextW(HWND window, LPWSTR buffer, int size) {
  if (!IsWindow(window)) return refused(ERROR_INVALID_WINDOW_HANDLE);
  if (size <= 0) return 0;
  // Without a class procedure the default handler is called directly, so the text is found even
  // where a dialog procedure or built-in behaviour would not answer.
  const auto message = window->procedure ? SendMessageW : DefWindowProcW;
  return static_cast<int>(message(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

HWND GetDlgItem(HWND dialog, int id) {
  for (const auto& record : windows()) {
    // Finds direct children only, the earliest created first. The test for a null dialog matters
    // because top-level windows have a null parent and would match it.
    if (dialog && record->state.parent == dialog && record->state.id == id) return record.get();
  }
  return no_window(ERROR_CONTROL_ID_NOT_FOUND);
}

int GetDlgCtrlID(HWND window) { return IsWindow(window) ? window->state.id : refused(ERROR_INVALID_WINDOW_HANDLE); }

HWND GetParent(HWND window) {
  return IsWindow(window) ? window->state.parent : no_window(ERROR_INVALID_WINDOW_HANDLE);
}

HWND GetWindow(HWND window, UINT relation) {
  if (!IsWindow(window)) return no_window(ERROR_INVALID_WINDOW_HANDLE);
  const auto& list = windows();
  auto from = list.begin();
  HWND parent = window;
  if (relation == GW_HWNDNEXT) {
    // IsWindow has shown that the window is in the list, so the search succeeds and one step
    // further is valid, at most the end.
    from = std::find_if(list.begin(), list.end(), [&](const auto& record) { return record.get() == window; }) + 1;
    parent = window->state.parent;
  } else if (relation != GW_CHILD) {
    return no_window(ERROR_INVALID_PARAMETER);
  }
  // Finding no further window gives null without setting an error. For a top-level window the
  // parent is null, so the next top-level one is found.
  auto found = std::find_if(from, list.end(), [&](const auto& record) { return record->state.parent == parent; });
  return found == list.end() ? nullptr : found->get();
}

// The result tells whether the window was disabled before, not whether the call succeeded.
BOOL EnableWindow(HWND window, BOOL enable) {
  if (!IsWindow(window)) return FALSE;
  const BOOL was_disabled = (window->state.style & WS_DISABLED) != 0;
  // Equal means there is nothing to change: enabling with TRUE compares 0 with a window that is
  // not disabled. The flip below and WM_ENABLE therefore happen only on a real change.
  if (was_disabled == !enable) return was_disabled;
  window->state.style ^= WS_DISABLED;
  window->needs_paint = true;
  SendMessageW(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return was_disabled;
}

BOOL IsWindowEnabled(HWND window) { return IsWindow(window) && !(window->state.style & WS_DISABLED); }

BOOL ShowWindow(HWND window, int command) {
  if (!IsWindow(window)) return FALSE;
  const BOOL was_visible = (window->state.style & WS_VISIBLE) != 0;
  // Any command other than SW_HIDE shows the window.
  const bool show = command != SW_HIDE;
  if (was_visible != show) {
    window->state.style ^= WS_VISIBLE;
    window->needs_paint = true;
    if (!show) deactivate(window);
  }
  return was_visible;
}

BOOL IsWindowVisible(HWND window) {
  // Every parent up to the top has to be visible as well, so a control in a hidden dialog counts
  // as hidden whatever its own style says.
  for (HWND w = window; w; w = w->state.parent) {
    if (!IsWindow(w) || !(w->state.style & WS_VISIBLE)) return FALSE;
  }
  return window != nullptr;
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  if (!IsWindow(window)) return refused(ERROR_INVALID_WINDOW_HANDLE);
  switch (index) {
    case GWL_STYLE: return window->state.style;
    case GWLP_ID: return window->state.id;
    case GWLP_USERDATA: return window->user_data;
    default: return refused(ERROR_INVALID_PARAMETER);
  }
}

// Writes the one field and nothing more: clearing WS_VISIBLE or setting WS_DISABLED this way
// neither marks the window for painting nor moves activation or focus. Returns the earlier value,
// which may itself be 0.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  if (!IsWindow(window)) return refused(ERROR_INVALID_WINDOW_HANDLE);
  LONG_PTR previous = GetWindowLongPtrW(window, index);
  switch (index) {
    case GWL_STYLE: window->state.style = static_cast<DWORD>(value); break;
    case GWLP_ID: window->state.id = static_cast<int>(value); break;
    case GWLP_USERDATA: window->user_data = value; break;
    default: return refused(ERROR_INVALID_PARAMETER);
  }
  return previous;
}

BOOL InvalidateWindow(HWND window) {
  if (!IsWindow(window)) return refused(ERROR_INVALID_WINDOW_HANDLE);
  window->needs_paint = true;
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  if (!IsWindow(window)) return refused(ERROR_INVALID_WINDOW_HANDLE);
  if (!window->needs_paint) return TRUE;
  // Cleared before the message, so that a request for painting made by the handler is kept for the
  // next call.
  window->needs_paint = false;
  SendMessageW(window, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL NeedsPaint(HWND window) { return IsWindow(window) && window->needs_paint; }

// A missing control gives a null handle, which SetWindowTextW refuses, so the last error is then
// the one for an invalid window.
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) { return SetWindowTextW(GetDlgItem(dialog, id), text); }

namespace win32_test {

// Both answers come from the record, so they fall back to false and 0 once the dialog has been
// destroyed.
bool dialog_ended(HWND dialog) { return IsWindow(dialog) && dialog->state.ended; }
LPARAM dialog_result(HWND dialog) { return IsWindow(dialog) ? dialog->state.end_result : 0; }

// Returns copies in order of creation; later changes to the windows do not show in them.
std::vector<WindowState> live_windows() {
  std::vector<WindowState> list;
  for (const auto& record : windows()) list.push_back(record->state);
  return list;
}

}  // namespace win32_test
