// Windows and modeless dialogs. There is no screen: a window is a record that
// holds its class, text, style, position and parent, and its messages go to
// the behaviour of its class (or, for a dialog, to its dialog procedure).
// Windows belong to the one thread that shows the user interface.
#pragma once

#include "win32/types.h"

struct MenuRecord;
using HMENU = MenuRecord*;  // for a child window: its control id
using INT_PTR = std::intptr_t;
using DLGPROC = INT_PTR (*)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_USER = 0x0400;

constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_CONTROL_ID_NOT_FOUND = 1421;

constexpr WORD LOWORD(LPARAM value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(LPARAM value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
  return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
// A resource named by number rather than by text.
inline LPCWSTR MAKEINTRESOURCEW(WORD id) { return reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(id)); }

// Builds the dialog `template_name` of the module's resources with its
// controls, hands its procedure WM_INITDIALOG (with `init` as lparam) and
// answers it; a visible dialog becomes the active window. Null when the
// template, a control's class or the parent is missing.
HWND CreateDialogParamW(HINSTANCE module, LPCWSTR template_name, HWND parent, DLGPROC procedure, LPARAM init);
// Creates a window of a class the platform knows ("STATIC", "msctls_progress32").
// A child window (WS_CHILD) needs a parent and takes `menu` as its control id;
// position and size are pixels in the parent's client area.
HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE module, LPVOID param);
// Ends a dialog: hides it and hands activation to its owner. The window stays
// until it is destroyed.
BOOL EndDialog(HWND dialog, INT_PTR result);
// Sends WM_DESTROY, then destroys the window and every window it parents or owns.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
HWND GetActiveWindow();

LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
BOOL SetWindowTextW(HWND window, LPCWSTR text);
HWND GetDlgItem(HWND dialog, int id);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
