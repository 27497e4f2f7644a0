// The dialog written out as text: "show" of the dialog scripts.
#include <sstream>
#include <string>

#include "control_kind.h"
#include "win32/dialog_driver.h"
#include "win32/text.h"

namespace win32_dialogs {

namespace {

DWORD style_of(HWND window) { return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)); }

std::u16string text_of(HWND window) {
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Push buttons, default ones included, and any type not named here count as "button".
const char* button_kind(DWORD style) {
  switch (style & BS_TYPEMASK) {
    case BS_GROUPBOX:
      return "group";
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
      return "checkbox";
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return "radio";
    default:
      return "button";
  }
}

}  // namespace

std::u16string class_of(HWND window) {
  WCHAR name[64];
  const int length = GetClassNameW(window, name, 64);
  return std::u16string(name, length > 0 ? length : 0);
}

// Names the control by its window class, and a button by its style as well. A class not known here
// gives its own name in UTF-8, so the control still shows up in the text.
std::string kind_of(HWND control) {
  const std::u16string name = class_of(control);
  if (name == WC_BUTTONW) return button_kind(style_of(control));
  if (name == WC_COMBOBOXW) return "list";
  if (name == WC_EDITW) return "edit";
  if (name == TRACKBAR_CLASSW) return "slider";
  if (name == WC_STATICW) return "static";
  return win32::to_utf8(name);
}

namespace {

std::string entries_of(HWND list) {
  std::string entries;
  const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    // One unit more than the entry's length, for the terminator that CB_GETLBTEXT writes; the
    // resize below drops it.
    std::u16string text(static_cast<std::size_t>(SendMessageW(list, CB_GETLBTEXTLEN, i, 0)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
    // quoted_text is used for its escapes alone: substr drops its opening quote and pop_back its
    // closing one. Entries One and Two become One|Two, and describe puts one pair of quotes around
    // the whole list.
    entries += (i ? "|" : "") + quoted_text(text).substr(1, std::string::npos);
    entries.pop_back();
  }
  return entries;
}

// Writes one line per control, such as: 101 checkbox "Save" enabled visible checked. The last part
// depends on the kind and is left out for the others. Visibility is the control's own style bit,
// whatever the state of the dialog.
void describe(std::ostream& out, HWND control) {
  const std::string kind = kind_of(control);
  out << GetDlgCtrlID(control) << ' ' << kind << ' ' << quoted_text(text_of(control))
      << (IsWindowEnabled(control) ? " enabled" : " disabled")
      << ((style_of(control) & WS_VISIBLE) ? " visible" : " hidden");
  if (kind == "checkbox" || kind == "radio") {
    out << (SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? " checked" : " unchecked");
  } else if (kind == "list") {
    out << " sel=" << SendMessageW(control, CB_GETCURSEL, 0, 0) << " entries=\"" << entries_of(control) << '"';
  } else if (kind == "slider") {
    out << " pos=" << SendMessageW(control, TBM_GETPOS, 0, 0);
  }
  out << '\n';
}

}  // namespace

// Keeps a text on one line: a line feed becomes a backslash and an n, a carriage return is
// dropped, and quotes and backslashes get a backslash in front. A Windows line break so comes out
// as a single \n.
std::string quoted_text(const std::u16string& text) {
  std::string out = "\"";
  for (char c : win32::to_utf8(text)) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      continue;
    } else {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
  }
  return out + '"';
}

// The title comes first, then the direct children in sibling order, hidden ones included.
std::string Dialog_Driver::show() const {
  std::ostringstream out;
  out << quoted_text(text_of(m_dialog)) << '\n';
  for (HWND control = GetWindow(m_dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
    describe(out, control);
  }
  return out.str();
}

}  // namespace win32_dialogs
