// A picture of a dialog's client area: every visible control drawn from its
// kind, text and state, and the owner-drawn lists by their owner.
#include <string>

#include "owner_drawn_field.h"
#include "win32/dialog_driver.h"
#include "win32/gdi_test_hooks.h"
#include "window_box.h"

namespace win32_dialogs {

namespace {

constexpr int kBoxSide = 12;

std::u16string class_of(HWND window) {
  WCHAR name[64];
  const int length = GetClassNameW(window, name, 64);
  return std::u16string(name, length > 0 ? length : 0);
}

std::u16string text_of(HWND window) {
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

class Painter {
 public:
  Painter(HDC dc) : m_dc(dc) {}

  void fill(RECT rect, COLORREF color) const {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(m_dc, &rect, brush);
    DeleteObject(brush);
  }
  void frame(RECT rect, COLORREF color) const {
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(m_dc, &rect, brush);
    DeleteObject(brush);
  }
  void text(const std::u16string& text, RECT rect, UINT format, bool enabled) const {
    SetTextColor(m_dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    SetBkMode(m_dc, TRANSPARENT);
    DrawTextW(m_dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
  }
  HDC dc() const { return m_dc; }

 private:
  HDC m_dc;
};

void draw_button(const Painter& paint, HWND button, const Window_Box& b, bool enabled) {
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(button, GWL_STYLE));
  const std::u16string text = text_of(button);
  const bool checked = SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
  switch (style & BS_TYPEMASK) {
    case BS_GROUPBOX:
      paint.frame({b.x, b.y + 6, b.x + b.width, b.y + b.height}, GetSysColor(COLOR_GRAYTEXT));
      paint.fill({b.x + 6, b.y, b.x + 10 + 6 * static_cast<int>(text.size()), b.y + 13}, GetSysColor(COLOR_BTNFACE));
      paint.text(text, {b.x + 8, b.y, b.x + b.width, b.y + 13}, DT_SINGLELINE, enabled);
      return;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
      const int top = b.y + (b.height - kBoxSide) / 2;
      const RECT box{b.x, top, b.x + kBoxSide, top + kBoxSide};
      paint.fill(box, GetSysColor(COLOR_WINDOW));
      paint.frame(box, GetSysColor(COLOR_WINDOWTEXT));
      if (checked) paint.fill({box.left + 3, box.top + 3, box.right - 3, box.bottom - 3}, GetSysColor(COLOR_WINDOWTEXT));
      paint.text(text, {b.x + kBoxSide + 4, b.y, b.x + b.width, b.y + b.height}, DT_SINGLELINE | DT_VCENTER, enabled);
      return;
    }
    default: {
      const RECT rect{b.x, b.y, b.x + b.width, b.y + b.height};
      paint.frame(rect, GetSysColor(COLOR_WINDOWTEXT));
      if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        paint.frame({rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, GetSysColor(COLOR_WINDOWTEXT));
      }
      paint.text(text, rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled);
    }
  }
}

void draw_list(const Painter& paint, HWND list, const Window_Box& b, bool enabled) {
  const RECT field{b.x, b.y, b.x + b.width, b.y + kListFieldHeight};
  paint.fill(field, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  paint.frame(field, GetSysColor(COLOR_WINDOWTEXT));
  const RECT arrow{field.right - kListArrowWidth, field.top, field.right, field.bottom};
  paint.fill(arrow, GetSysColor(COLOR_BTNFACE));
  paint.frame(arrow, GetSysColor(COLOR_WINDOWTEXT));
  paint.fill({arrow.left + 5, arrow.top + 8, arrow.right - 5, arrow.top + 11}, GetSysColor(COLOR_WINDOWTEXT));
  const RECT entry = selection_field(b.x, b.y, b.width);
  if (GetWindowLongPtrW(list, GWL_STYLE) & CBS_OWNERDRAWFIXED) {
    draw_selection_field(list, paint.dc(), entry);
  } else {
    paint.text(text_of(list), {entry.left + 2, entry.top, entry.right, entry.bottom}, DT_SINGLELINE | DT_VCENTER, enabled);
  }
}

void draw_slider(const Painter& paint, HWND slider, const Window_Box& b) {
  const int low = static_cast<int>(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0));
  const int high = static_cast<int>(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0));
  const int position = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
  const int middle = b.y + b.height / 2;
  paint.frame({b.x + 4, middle - 2, b.x + b.width - 4, middle + 2}, GetSysColor(COLOR_GRAYTEXT));
  const int span = b.width - 14;
  const int at = b.x + 4 + (high > low ? (position - low) * span / (high - low) : 0);
  paint.fill({at, middle - 8, at + 6, middle + 8}, GetSysColor(COLOR_BTNFACE));
  paint.frame({at, middle - 8, at + 6, middle + 8}, GetSysColor(COLOR_WINDOWTEXT));
}

void draw_control(const Painter& paint, HWND control) {
  const Window_Box b = window_box(control);
  const bool enabled = IsWindowEnabled(control);
  const std::u16string kind = class_of(control);
  if (kind == WC_BUTTONW) {
    draw_button(paint, control, b, enabled);
  } else if (kind == WC_COMBOBOXW) {
    draw_list(paint, control, b, enabled);
  } else if (kind == TRACKBAR_CLASSW) {
    draw_slider(paint, control, b);
  } else if (kind == WC_EDITW) {
    const RECT rect{b.x, b.y, b.x + b.width, b.y + b.height};
    paint.fill(rect, GetSysColor(COLOR_WINDOW));
    paint.frame(rect, GetSysColor(COLOR_WINDOWTEXT));
    paint.text(text_of(control), {rect.left + 2, rect.top, rect.right, rect.bottom}, DT_SINGLELINE | DT_VCENTER, enabled);
  } else {
    const RECT rect{b.x, b.y, b.x + b.width, b.y + b.height};
    if (GetWindowLongPtrW(control, GWL_STYLE) & SS_SUNKEN) paint.frame(rect, GetSysColor(COLOR_GRAYTEXT));
    paint.text(text_of(control), rect, DT_WORDBREAK, enabled);
  }
}

}  // namespace

void Dialog_Driver::snapshot(const std::string& path) const {
  const Window_Box area = window_box(m_dialog);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, area.width, area.height);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  const Painter paint(dc);
  paint.fill({0, 0, area.width, area.height}, GetSysColor(COLOR_BTNFACE));
  for (HWND control = GetWindow(m_dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
    if (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) draw_control(paint, control);
  }
  SelectObject(dc, previous);
  DeleteDC(dc);
  std::string error;
  const bool written = win32_test::write_png(bitmap, path, error);
  DeleteObject(bitmap);
  if (!written) throw Script_Error("snapshot " + path + ": " + error);
}

}  // namespace win32_dialogs
