#include "win32/windows.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "win32/progress_bar.h"
#include "win32/resources.h"
#include "win32/styles.h"
#include "window_record.h"

namespace {

constexpr LPCWSTR kDialogClass = u"#32770";

// Fonts have no metrics here: every dialog lays out with the same character
// cell, so dialog units convert the same way everywhere.
constexpr int kDialogBaseX = 6;
constexpr int kDialogBaseY = 13;

struct WindowClass {
  std::u16string_view name;
  WindowBehaviour behaviour;
};
const WindowClass kClasses[] = {
    {u"STATIC", nullptr},
    {PROGRESS_CLASSW, progress_bar_behaviour},
};

std::vector<std::unique_ptr<WindowRecord>>& windows() {
  static std::vector<std::unique_ptr<WindowRecord>> list;
  return list;
}

HWND active_window = nullptr;

bool same_class_name(std::u16string_view a, std::u16string_view b) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                             [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

const WindowClass* find_class(LPCWSTR name) {
  if (!name) return nullptr;
  for (const WindowClass& known : kClasses) {
    if (same_class_name(known.name, name)) return &known;
  }
  return nullptr;
}

HWND no_window(DWORD error) {
  SetLastError(error);
  return nullptr;
}

BOOL refused(DWORD error) {
  SetLastError(error);
  return FALSE;
}

HWND add_window(win32_test::WindowState state, WindowBehaviour behaviour, DLGPROC procedure = nullptr) {
  auto record = std::make_unique<WindowRecord>();
  record->state = std::move(state);
  record->state.handle = record.get();
  record->behaviour = behaviour;
  record->dialog_procedure = procedure;
  windows().push_back(std::move(record));
  return windows().back().get();
}

void forget(HWND window) {
  auto& list = windows();
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& record) { return record.get() == window; });
  if (it != list.end()) list.erase(it);
}

// Activation passes to the owner when the active window is hidden or destroyed.
void deactivate(HWND window) {
  if (active_window == window) active_window = window->state.parent;
}

win32_test::WindowState make_state(HINSTANCE module, HWND parent, LPCWSTR class_name, LPCWSTR text, DWORD style,
                                   int id, int x, int y, int width, int height) {
  win32_test::WindowState state;
  state.parent = parent;
  state.module = module;
  state.class_name = class_name;
  state.text = text ? text : u"";
  state.style = style;
  state.id = id;
  state.x = x;
  state.y = y;
  state.width = width;
  state.height = height;
  return state;
}

int horizontal_pixels(int dialog_units) { return dialog_units * kDialogBaseX / 4; }
int vertical_pixels(int dialog_units) { return dialog_units * kDialogBaseY / 8; }

win32_test::WindowState from_template(HINSTANCE module, HWND parent, LPCWSTR class_name, LPCWSTR text, DWORD style,
                                      int id, int x, int y, int cx, int cy) {
  return make_state(module, parent, class_name, text, style, id, horizontal_pixels(x), vertical_pixels(y),
                    horizontal_pixels(cx), vertical_pixels(cy));
}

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
    if (control.image && rc::find_bitmap(dialog->state.module, control.image)) state.image = control.image;
    add_window(std::move(state), find_class(control.class_name)->behaviour);
  }
}

bool is_int_resource(LPCWSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

}  // namespace

HWND CreateDialogParamW(HINSTANCE module, LPCWSTR template_name, HWND parent, DLGPROC procedure, LPARAM init) {
  if (parent && !IsWindow(parent)) return no_window(ERROR_INVALID_WINDOW_HANDLE);
  const UINT id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(template_name));
  const rc::Dialog* form = is_int_resource(template_name) ? rc::find_dialog(module, id) : nullptr;
  if (!form) return no_window(ERROR_RESOURCE_NAME_NOT_FOUND);
  if (!knows_every_class(*form)) return no_window(ERROR_CANNOT_FIND_WND_CLASS);

  win32_test::WindowState state = from_template(module, parent, kDialogClass, form->caption, form->style, 0,
                                                form->x, form->y, form->cx, form->cy);
  state.template_id = id;
  HWND dialog = add_window(std::move(state), nullptr, procedure);
  add_controls(dialog, *form);
  if (procedure) procedure(dialog, WM_INITDIALOG, 0, init);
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

  const int id = child ? static_cast<int>(reinterpret_cast<std::intptr_t>(menu)) : 0;
  return add_window(make_state(module, parent, class_name, window_name, style, id, x, y, width, height),
                    known->behaviour);
}

BOOL EndDialog(HWND dialog, INT_PTR) {
  if (!IsWindow(dialog)) return refused(ERROR_INVALID_WINDOW_HANDLE);
  dialog->state.ended = true;
  dialog->state.style &= ~WS_VISIBLE;
  deactivate(dialog);
  return TRUE;
}

BOOL DestroyWindow(HWND window) {
  if (!IsWindow(window)) return refused(ERROR_INVALID_WINDOW_HANDLE);
  SendMessageW(window, WM_DESTROY, 0, 0);
  std::vector<HWND> dependents;
  for (const auto& record : windows()) {
    if (record->state.parent == window) dependents.push_back(record.get());
  }
  for (HWND dependent : dependents) DestroyWindow(dependent);
  deactivate(window);
  forget(window);
  return TRUE;
}

BOOL IsWindow(HWND window) {
  const auto& list = windows();
  return window && std::any_of(list.begin(), list.end(), [&](const auto& record) { return record.get() == window; });
}

HWND GetActiveWindow() { return active_window; }

LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!IsWindow(window)) return refused(ERROR_INVALID_WINDOW_HANDLE);
  if (window->dialog_procedure) return window->dialog_procedure(window, message, wparam, lparam);
  return window->behaviour ? window->behaviour(*window, message, wparam, lparam) : 0;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  if (!IsWindow(window)) return refused(ERROR_INVALID_WINDOW_HANDLE);
  window->state.text = text ? text : u"";
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  for (const auto& record : windows()) {
    if (dialog && record->state.parent == dialog && record->state.id == id) return record.get();
  }
  return no_window(ERROR_CONTROL_ID_NOT_FOUND);
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) { return SetWindowTextW(GetDlgItem(dialog, id), text); }

namespace win32_test {

std::vector<WindowState> live_windows() {
  std::vector<WindowState> list;
  for (const auto& record : windows()) list.push_back(record->state);
  return list;
}

}  // namespace win32_test
