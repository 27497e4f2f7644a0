// A picture of a dialog's client area: every visible control drawn from its
// kind, text and state in the platform's classic look, and the owner-drawn
// lists by their owner.
#include <algorithm>
#include <cmath>
#include <string>

#include "control_state.h"
#include "owner_drawn_field.h"
#include "win32/dialog_driver.h"
#include "win32/gdi_test_hooks.h"
#include "window_box.h"

namespace win32_dialogs {

namespace {

// These sizes are shared by control_text, which places the text, and the draw functions, which
// place the shapes beside it, so a change here moves both together.
constexpr int kBoxSide = 13;     // check boxes and radio buttons
constexpr int kBoxGap = 2;       // from the box to its text
constexpr int kTextInset = 3;    // of a button's or an edit's text from its edges
constexpr int kGroupIndent = 8;  // of a group box's label
// Odd, so that the thumb has a middle column with 11 / 2 = 5 columns on each side. Five point
// rows, each narrower by one pixel per side, then end in a single pixel: 11 - 2 * 5 = 1.
constexpr int kThumbWidth = 11;
constexpr int kThumbBody = 12;   // rows of a slider's thumb above its point
constexpr int kThumbPoint = 5;
constexpr int kChannelInset = 8;  // of a slider's channel from its ends

// A failed call gives an empty name, which draw_control and control_text treat like a static text,
// their last case.
std::u16string class_of(HWND window) {
  WCHAR name[64];
  const int length = GetClassNameW(window, name, 64);
  return std::u16string(name, length > 0 ? length : 0);
}

// The buffer has one unit more than the reported length for the terminator; resizing to the count
// actually copied drops it again.
std::u16string text_of(HWND window) {
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Right and bottom are exclusive, as GDI takes them: a box at 10 with width 5 covers columns 10 to
// 14.
RECT rect_of(const Window_Box& b) { return RECT{b.x, b.y, b.x + b.width, b.y + b.height}; }
RECT inset(RECT rect, int by) { return RECT{rect.left + by, rect.top + by, rect.right - by, rect.bottom - by}; }

// The size of a text as DrawText lays it out on one line (mnemonics taken out).
SIZE measured(HDC dc, const std::u16string& text) {
  RECT rect{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_SINGLELINE | DT_CALCRECT);
  return SIZE{rect.right, rect.bottom};
}

// Measures in a DC of its own because control_text has none to pass. No font is selected here, nor
// by snapshot into its DC, so both work with the default font.
int line_height() {
  HDC dc = CreateCompatibleDC(nullptr);
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, u"", 0, &size);
  DeleteDC(dc);
  return size.cy;
}

COLORREF face() { return GetSysColor(COLOR_BTNFACE); }
// Also the colour of disabled text, so shadows and greyed labels change together.
COLORREF shadow() { return GetSysColor(COLOR_GRAYTEXT); }
COLORREF dark() { return GetSysColor(COLOR_WINDOWTEXT); }
COLORREF light() { return GetSysColor(COLOR_WINDOW); }

// Borrows the DC: the caller creates it, keeps it alive while painting and deletes it. The shapes
// below are all built from filled rectangles, so no pen is ever selected.
class Painter {
 public:
  explicit Painter(HDC dc) : m_dc(dc) {}

  void fill(RECT rect, COLORREF color) const {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(m_dc, &rect, brush);
    DeleteObject(brush);
  }
  void pixel(int x, int y, COLORREF color) const { fill({x, y, x + 1, y + 1}, color); }
  // The top and left edges in one colour, the bottom and right in another.
  void edges(RECT rect, COLORREF top_left, COLORREF bottom_right) const {
    // The first two strips stop one pixel short, which leaves the top right and bottom left
    // corners to the second colour. For a 10 x 10 rect at 0, 0 the top strip covers columns 0 to
    // 8, and the right strip covers column 9 from row 0.
    fill({rect.left, rect.top, rect.right - 1, rect.top + 1}, top_left);
    fill({rect.left, rect.top, rect.left + 1, rect.bottom - 1}, top_left);
    fill({rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottom_right);
    fill({rect.right - 1, rect.top, rect.right, rect.bottom}, bottom_right);
  }
  // The rim is two pixels wide, so content has to start at least two pixels inside the rect.
  // Callers fill the background first, as the rim is drawn over it.
  void sunken(RECT rect) const {
    edges(rect, shadow(), light());
    edges(inset(rect, 1), dark(), face());
  }
  void raised(RECT rect) const {
    edges(rect, light(), dark());
    edges(inset(rect, 1), face(), shadow());
  }
  void text(const Control_Text& text, bool enabled) const {
    SetTextColor(m_dc, enabled ? dark() : shadow());
    SetBkMode(m_dc, TRANSPARENT);
    // A copy, because DrawTextW takes a rectangle it may write to.
    RECT area = text.area;
    DrawTextW(m_dc, text.text.c_str(), static_cast<int>(text.text.size()), &area, text.format);
  }
  // The dotted frame around a text that has the focus.
  void focus(const Control_Text& text) const {
    const SIZE size = measured(m_dc, text.text);
    // Text wider than its area gets a frame as wide as the area, not as the text.
    const int width = std::min<int>(size.cx, text.area.right - text.area.left);
    int left = text.area.left;
    // Follows the horizontal placing DrawTextW used: in an area from 0 to 100, a centred text 40
    // wide starts at 30, and the frame runs from 29 to 71. Vertically the frame is centred
    // whatever the format says.
    if (text.format & DT_CENTER) left += (text.area.right - text.area.left - width) / 2;
    const int top = text.area.top + (text.area.bottom - text.area.top - size.cy) / 2;
    const RECT frame{left - 1, top, left + width + 1, top + size.cy};
    DrawFocusRect(m_dc, &frame);
  }
  HDC dc() const { return m_dc; }

 private:
  HDC m_dc;
};

// A 7 x 7 tick: three pixels high, down to the third column, then up.
void draw_tick(const Painter& paint, int left, int top) {
  // bottom is the lowest row of the column's three pixels, counted from top: 4, 5, 6 for the first
  // three columns, then 5, 4, 3, 2. Column 0 so fills rows 2 to 4 and column 6 rows 0 to 2.
  for (int column = 0; column < 7; ++column) {
    const int bottom = top + (column < 3 ? 4 + column : 8 - column);
    paint.fill({left + column, bottom - 2, left + column + 1, bottom + 1}, dark());
  }
}

// A round box: a two-pixel rim lit from below right, and a dot when checked.
void draw_round_box(const Painter& paint, RECT box, bool checked, bool enabled) {
  // Half of 12, as the circle covers 12 x 12 pixels of the 13 x 13 box. Adding 0.5 below measures
  // from the middle of each pixel, which keeps the circle symmetric.
  const double radius = (kBoxSide - 1) / 2.0;
  for (int y = 0; y < kBoxSide - 1; ++y) {
    for (int x = 0; x < kBoxSide - 1; ++x) {
      const double dx = x + 0.5 - radius, dy = y + 0.5 - radius;
      const double distance = std::sqrt(dx * dx + dy * dy);
      const bool upper_left = dx + dy < 0;
      COLORREF color;
      // Pixels outside the circle keep the background. At the corner 0, 0 both offsets are -5.5, a
      // distance of about 7.8, which is more than 6.
      if (distance > radius) continue;
      if (distance > radius - 1) {
        color = upper_left ? shadow() : light();
      } else if (distance > radius - 2) {
        color = upper_left ? dark() : face();
      } else {
        // Inside the rim, which ends at distance 4. The dot is dark even in a disabled box; just
        // the surface around it turns to the face colour.
        color = checked && distance < 2 ? dark() : enabled ? light() : face();
      }
      paint.pixel(box.left + x, box.top + y, color);
    }
  }
}

void draw_button(const Painter& paint, HWND button, const Control_Text& text, bool enabled, bool focused) {
  const Window_Box b = window_box(button);
  const RECT rect = rect_of(b);
  // Any state but BST_CHECKED, an indeterminate one included, is drawn as unchecked.
  const bool checked = SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
  switch (style_of(button) & BS_TYPEMASK) {
    case BS_GROUPBOX: {
      // The frame's top line runs through the middle of the label's height, so the frame starts
      // below the top of the window.
      const int middle = rect.top + (text.area.bottom - text.area.top) / 2;
      // Two frames one pixel apart, the light one drawn second, look like a groove cut into the
      // dialog.
      paint.edges({rect.left, middle, rect.right - 1, rect.bottom - 1}, shadow(), shadow());
      paint.edges({rect.left + 1, middle + 1, rect.right, rect.bottom}, light(), light());
      // Opens a gap in the top line, two pixels wider than the label on each side. It has to come
      // after the frames and before the text; an empty label leaves the line whole.
      if (!text.text.empty()) {
        const SIZE label = measured(paint.dc(), text.text);
        paint.fill({text.area.left - 2, text.area.top, text.area.left + label.cx + 2, text.area.bottom}, face());
      }
      paint.text(text, enabled);
      return;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
      // Centres the box in the height: in a control 21 high it starts (21 - 13) / 2 = 4 rows down.
      const int top = b.y + (b.height - kBoxSide) / 2;
      const RECT box{b.x, top, b.x + kBoxSide, top + kBoxSide};
      const DWORD kind = style_of(button) & BS_TYPEMASK;
      if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) {
        draw_round_box(paint, box, checked, enabled);
      } else {
        paint.fill(box, enabled ? light() : face());
        paint.sunken(box);
        // The tick is 7 wide and the box 13, so an offset of 3 leaves three pixels on every side.
        if (checked) draw_tick(paint, box.left + 3, box.top + 3);
      }
      paint.text(text, enabled);
      if (focused) paint.focus(text);
      return;
    }
    default: {
      RECT frame = rect;
      // The default button gets an extra dark frame, and its raised rim moves in by one pixel. The
      // text area stays the same, so the label does not shift.
      if ((style_of(button) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        paint.edges(frame, dark(), dark());
        frame = inset(frame, 1);
      }
      paint.raised(frame);
      paint.text(text, enabled);
      if (focused) paint.focus(text);
    }
  }
}

// A triangle pointing down, centred in the button: black, or grey as the
// text of a disabled control is.
void draw_arrow(const Painter& paint, RECT button, bool enabled) {
  const int centre = (button.left + button.right) / 2;
  const int top = (button.top + button.bottom) / 2 - 2;
  const COLORREF color = enabled ? dark() : shadow();
  // Each row loses a pixel on both sides: the widths are 7, 5, 3 and 1.
  for (int row = 0; row < 4; ++row) paint.fill({centre - 3 + row, top + row, centre + 4 - row, top + row + 1}, color);
}

void draw_list(const Painter& paint, HWND list, const Control_Text& text, bool enabled, bool focused) {
  const Window_Box b = window_box(list);
  // The field has a fixed height, whatever height the window box reports.
  const RECT field{b.x, b.y, b.x + b.width, b.y + kListFieldHeight};
  paint.fill(field, enabled ? light() : face());
  paint.sunken(field);
  // Stays clear of the field's two-pixel rim at the top, right and bottom.
  const RECT arrow{field.right - kListArrowWidth, field.top + 2, field.right - 2, field.bottom - 2};
  paint.fill(arrow, face());
  paint.raised(arrow);
  draw_arrow(paint, arrow, enabled);
  // The owner paints the entry into this same DC, so neither the text nor the focus frame is drawn
  // here for such a list.
  if (style_of(list) & CBS_OWNERDRAWFIXED) {
    draw_selection_field(list, paint.dc(), selection_field(b.x, b.y, b.width));
    return;
  }
  paint.text(text, enabled);
  if (focused) paint.focus(text);
}

// The thumb points down at the ticks below the channel, one at each stop the
// tick frequency gives and at both ends.
void draw_slider(const Painter& paint, HWND slider, const Window_Box& b, bool focused) {
  const int low = static_cast<int>(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0));
  const int high = static_cast<int>(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0));
  const int position = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
  const int frequency = static_cast<int>(SendMessageW(slider, TBM_GETTICFREQ, 0, 0));
  const int left = b.x + kChannelInset;
  // The distance between the first and the last stop. With a width of 100 the stops lie between
  // columns 8 and 8 + 83 = 91, which leaves 8 columns free at both ends.
  const int span = b.width - 2 * kChannelInset - 1;
  // Maps low to left and high to left + span, rounding down between them: with range 0 to 10 and
  // span 83, the value 5 lies 41 pixels from left. An empty range puts everything at left instead
  // of dividing by zero.
  auto x_of = [&](int value) { return left + (high > low ? (value - low) * span / (high - low) : 0); };
  const int top = b.y + 2;
  // Four rows high, which is just the two rims of sunken with nothing between them. It is drawn
  // before the thumb, which covers part of it.
  paint.sunken({left - 2, top + kThumbBody / 2 - 2, left + span + 3, top + kThumbBody / 2 + 2});
  // One empty row separates the thumb's point from the ticks: the thumb takes 12 + 5 = 17 rows,
  // and the ticks start at row 18.
  const int tick_top = top + kThumbBody + kThumbPoint + 1;
  // A frequency of zero or less would keep the loop below from reaching high.
  if ((style_of(slider) & TBS_AUTOTICKS) && frequency > 0) {
    for (int value = low; value < high; value += frequency) paint.fill({x_of(value), tick_top, x_of(value) + 1, tick_top + 3}, dark());
  }
  // The end ticks are a pixel longer and are drawn even without TBS_AUTOTICKS.
  for (int end : {low, high}) paint.fill({x_of(end), tick_top, x_of(end) + 1, tick_top + 4}, dark());
  const int centre = x_of(position);
  const RECT body{centre - kThumbWidth / 2, top, centre + kThumbWidth / 2 + 1, top + kThumbBody};
  paint.fill(body, face());
  // The bottom edge takes the face colour, since the thumb goes on into its point there.
  paint.edges(body, light(), face());
  paint.fill({body.right - 1, body.top, body.right, body.bottom}, dark());
  paint.fill({body.right - 2, body.top + 1, body.right - 1, body.bottom}, shadow());
  for (int row = 0; row < kThumbPoint; ++row) {
    const RECT part{body.left + row + 1, body.bottom + row, body.right - row - 1, body.bottom + row + 1};
    paint.fill(part, face());
    paint.pixel(part.left, part.top, light());
    // In the last row both pixels coincide, so the tip ends up dark.
    paint.pixel(part.right - 1, part.top, dark());
  }
  if (focused) {
    const RECT frame = rect_of(b);
    DrawFocusRect(paint.dc(), &frame);
  }
}

void draw_edit(const Painter& paint, HWND edit, const Control_Text& text, bool enabled, bool focused) {
  const RECT rect = rect_of(window_box(edit));
  paint.fill(rect, enabled ? light() : face());
  paint.sunken(rect);
  paint.text(text, enabled);
  if (focused) {
    // The caret, after the text.
    const SIZE size = measured(paint.dc(), text.text);
    // Text wider than the field leaves the caret in the last column of the text area.
    const int x = std::min<int>(text.area.left + size.cx, text.area.right - 1);
    const int middle = (text.area.top + text.area.bottom) / 2;
    paint.fill({x, middle - size.cy / 2, x + 1, middle + size.cy / 2}, dark());
  }
}

// Works out the state once and picks the painter by window class. The text and its area come from
// control_text, so what is painted and what that function reports agree.
void draw_control(const Painter& paint, HWND control) {
  const Window_Box b = window_box(control);
  const bool enabled = IsWindowEnabled(control);
  const bool focused = GetFocus() == control;
  const Control_Text text = control_text(control);
  const std::u16string kind = class_of(control);
  if (kind == WC_BUTTONW) {
    draw_button(paint, control, text, enabled, focused);
  } else if (kind == WC_COMBOBOXW) {
    draw_list(paint, control, text, enabled, focused);
  } else if (kind == TRACKBAR_CLASSW) {
    draw_slider(paint, control, b, focused);
  } else if (kind == WC_EDITW) {
    draw_edit(paint, control, text, enabled, focused);
  } else {
    // This rim is one pixel wide, which matches the inset of 1 that control_text gives a sunken
    // static.
    if (style_of(control) & SS_SUNKEN) paint.edges(rect_of(b), shadow(), light());
    paint.text(text, enabled);
  }
}

}  // namespace

// Decides where the text of a control goes and with which DrawTextW format; the painters and the
// focus frame take both from here. Changing an area therefore moves the label, its frame and the
// caret of an edit.
Control_Text control_text(HWND control) {
  const Window_Box b = window_box(control);
  const RECT rect = rect_of(b);
  const std::u16string kind = class_of(control);
  const std::u16string text = text_of(control);
  if (kind == WC_BUTTONW) {
    switch (style_of(control) & BS_TYPEMASK) {
      case BS_GROUPBOX:
        return {text, {rect.left + kGroupIndent, rect.top, rect.right - kGroupIndent, rect.top + line_height()},
                DT_SINGLELINE};
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON:
        // The text starts 13 + 2 = 15 pixels from the left edge, just past the box.
        return {text, {rect.left + kBoxSide + kBoxGap, rect.top, rect.right, rect.bottom}, DT_SINGLELINE | DT_VCENTER};
      default:
        return {text, inset(rect, kTextInset), DT_CENTER | DT_VCENTER | DT_SINGLELINE};
    }
  }
  if (kind == WC_COMBOBOXW) {
    const RECT entry = selection_field(b.x, b.y, b.width);
    return {text, {entry.left + 2, entry.top, entry.right, entry.bottom}, DT_SINGLELINE | DT_VCENTER};
  }
  // A slider shows no text, so text and area stay empty.
  if (kind == TRACKBAR_CLASSW) return {};
  // DT_NOPREFIX shows an ampersand in typed text as it is, not as a mnemonic mark.
  if (kind == WC_EDITW) return {text, inset(rect, kTextInset), DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX};
  return {text, style_of(control) & SS_SUNKEN ? inset(rect, 1) : rect, DT_WORDBREAK};
}

// Paints into a memory bitmap and writes it as a PNG, so nothing has to be on the screen. It
// returns the client size times scale, such as 400 x 200 for 200 x 100 at scale 2, and throws
// Script_Error when writing fails.
std::pair<int, int> Dialog_Driver::snapshot(const std::string& path, int scale) const {
  const Window_Box area = window_box(m_dialog);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, area.width, area.height);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  const Painter paint(dc);
  paint.fill({0, 0, area.width, area.height}, face());
  // Walks the direct children in sibling order, so a later control paints over an earlier one
  // where they overlap.
  for (HWND control = GetWindow(m_dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
    // Tests the control's own style bit, unlike IsWindowVisible, which would also need the dialog
    // itself to be visible.
    if (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) draw_control(paint, control);
  }
  // The bitmap has to be out of the DC before it is read and deleted.
  SelectObject(dc, previous);
  DeleteDC(dc);
  std::string error;
  const bool written = win32_test::write_png(bitmap, path, error, scale);
  // Deleted before the throw, so a failed write does not leak it.
  DeleteObject(bitmap);
  if (!written) throw Script_Error("snapshot " + path + ": " + error);
  return {area.width * scale, area.height * scale};
}

}  // namespace win32_dialogs
