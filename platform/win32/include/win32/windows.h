// Windows and modeless dialogs. There is no screen: a window is a record that
// holds its class, text, style, position and parent, and its messages go to
// the behaviour of its class (or, for a dialog, to its dialog procedure).
// Windows belong to the one thread that shows the user interface.
#pragma once

#include "win32/types.h"

struct MenuRecord;
using HMENU = MenuRecord*;  // for a child window: its control id
using INT_PTR = std::intptr_t;
using LONG_PTR = std::intptr_t;
using DLGPROC = INT_PTR (*)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_USER = 0x0400;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

constexpr int GWL_STYLE = -16;
constexpr int GWLP_ID = -12;
constexpr int GWLP_USERDATA = -21;

constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_CHILD = 5;

constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_CONTROL_ID_NOT_FOUND = 1421;

constexpr WORD LOWORD(LPARAM value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(LPARAM value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
  return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
  return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
// A resource named by number rather than by text.
inline LPCWSTR MAKEINTRESOURCEW(WORD id) { return reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(id)); }

// A window class of a library: its windows' messages go to its procedure.
struct WNDCLASSW {
  WNDPROC lpfnWndProc;
  LPCWSTR lpszClassName;
};
// Registers a class by name (case ignored); registering a name again replaces
// the procedure. Answers 0 for a missing name or procedure.
WORD RegisterClassW(const WNDCLASSW* window_class);
// What a window procedure does with the messages it leaves alone: keeps the
// window text (WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH) and answers 0.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Builds the dialog `template_name` of the module's resources with its
// controls, hands its procedure WM_INITDIALOG (with `init` as lparam) and
// answers it; a visible dialog becomes the active window. Null when the
// template, a control's class or the parent is missing.
HWND CreateDialogParamW(HINSTANCE module, LPCWSTR template_name, HWND parent, DLGPROC procedure, LPARAM init);
// Creates a window of a class the platform knows ("STATIC", "msctls_progress32")
// or of a registered class, whose procedure then receives WM_CREATE.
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
// Keyboard focus: one window of the thread. A dialog whose WM_INITDIALOG
// answers TRUE gives it to its first visible, enabled tab stop.
HWND SetFocus(HWND window);
HWND GetFocus();
int GetClassNameW(HWND window, LPWSTR buffer, int size);

LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
// A window of a registered class gets its text through WM_SETTEXT and WM_GETTEXT.
BOOL SetWindowTextW(HWND window, LPCWSTR text);
int GetWindowTextW(HWND window, LPWSTR buffer, int size);
int GetWindowTextLengthW(HWND window);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
HWND GetParent(HWND window);
// GW_CHILD: the first child in creation order; GW_HWNDNEXT: the next sibling.
HWND GetWindow(HWND window, UINT relation);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);

// Enable and show state (WS_DISABLED, WS_VISIBLE); each answers the previous
// state: EnableWindow whether the window was disabled, ShowWindow whether it
// was visible. A change makes the window wait for a redraw.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
BOOL ShowWindow(HWND window, int command);
// Visible itself and every parent visible.
BOOL IsWindowVisible(HWND window);

LONG_PTR GetWindowLongPtrW(HWND window, int index);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);

// Marks the whole window for a redraw; UpdateWindow sends the waiting WM_PAINT.
BOOL InvalidateWindow(HWND window);
BOOL UpdateWindow(HWND window);
BOOL NeedsPaint(HWND window);
