/*
 * Keeps the entries and selection of a drop-down list and answers the CB_ and text messages sent
 * to it. The procedure looks up the window's state, then hands most messages to small helpers that
 * change it and mark the window for redrawing. The selection is either -1 or a valid index, and
 * each change to the entries has to keep it so, because drawing and text length index the entries
 * with it directly. Drawing is left to the parent through WM_DRAWITEM.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "control_state.h"
#include "owner_drawn_field.h"
#include "window_box.h"

namespace {

struct Entry {
  std::u16string text;
  LPARAM data = 0;
};

struct Combo_State {
  std::vector<Entry> entries;
  int selection = -1;
};

// Folds only A to Z, so accented letters match in their own case alone.
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

bool begins_with(const std::u16string& text, const std::u16string& prefix) {
  return prefix.size() <= text.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char16_t a, char16_t b) { return lower(a) == lower(b); });
}

// Searches from the entry after `after` and wraps round, so `after` itself is tried last. With 4
// entries and `after` 2, the order is 3, 0, 1, 2; an `after` of -1 starts at 0. An empty list
// never enters the loop, which also keeps the modulo from dividing by zero. A null `text` is an
// empty prefix, which matches the first entry tried unless `whole` is set.
LRESULT find(const Combo_State& state, WPARAM after, LPARAM text, bool whole) {
  const std::u16string prefix = text ? reinterpret_cast<LPCWSTR>(text) : u"";
  const int count = static_cast<int>(state.entries.size());
  const int start = static_cast<int>(after) + 1;
  for (int i = 0; i < count; ++i) {
    const int index = (std::max(start, 0) + i) % count;
    const std::u16string& entry = state.entries[index].text;
    if (begins_with(entry, prefix) && (!whole || entry.size() == prefix.size())) return index;
  }
  return CB_ERR;
}

// A negative position appends, and a position equal to the count does too; anything beyond that is
// refused.
LRESULT insert(HWND list, Combo_State& state, int position, LPARAM text) {
  if (position > static_cast<int>(state.entries.size())) return CB_ERR;
  if (position < 0) position = static_cast<int>(state.entries.size());
  state.entries.insert(state.entries.begin() + position, Entry{text ? reinterpret_cast<LPCWSTR>(text) : u"", 0});
  // Keeps the same entry selected after the shift: with entry 2 selected, inserting at 1 makes it
  // 3. A selection of -1 is below every position and stays.
  if (state.selection >= position) ++state.selection;
  InvalidateWindow(list);
  return position;
}

// An index outside the list clears the selection and returns CB_ERR, so clearing on purpose with
// -1 returns CB_ERR as well.
LRESULT select(HWND list, Combo_State& state, LRESULT index) {
  const bool inside = index >= 0 && index < static_cast<LRESULT>(state.entries.size());
  const int selection = inside ? static_cast<int>(index) : -1;
  if (selection != state.selection) InvalidateWindow(list);
  state.selection = selection;
  return inside ? index : CB_ERR;
}

const Entry* entry_at(const Combo_State& state, WPARAM index) {
  return index < state.entries.size() ? &state.entries[index] : nullptr;
}

// The buffer must hold the text and a terminating zero, as no size is passed; the zero is not
// counted in the result.
LRESULT copy_text(const std::u16string& text, LPARAM buffer) {
  auto out = reinterpret_cast<LPWSTR>(buffer);
  if (!out) return CB_ERR;
  std::char_traits<char16_t>::copy(out, text.data(), text.size());
  out[text.size()] = 0;
  return static_cast<LRESULT>(text.size());
}

// A drop-down list's text is that of its selected entry.
LRESULT window_text(const Combo_State& state, WPARAM size, LPARAM buffer) {
  const Entry* selected = state.selection < 0 ? nullptr : entry_at(state, static_cast<WPARAM>(state.selection));
  const std::u16string text = selected ? selected->text : u"";
  if (!buffer || size == 0) return 0;
  // `size` counts the terminating zero: a size of 5 copies at most 4 characters and returns that
  // number.
  return copy_text(text.substr(0, size - 1), buffer);
}

// Redraws the field on the screen, where nothing is kept; a snapshot draws
// it again into its own picture.
void paint(HWND list) {
  if (!(style_of(list) & CBS_OWNERDRAWFIXED)) return;
  HDC dc = GetDC(list);
  draw_selection_field(list, dc, selection_field(0, 0, window_box(list).width));
  ReleaseDC(list, dc);
}

}  // namespace

// Centres the entry's height in the field by using half the spare height as the inset on each
// side, and keeps the right edge clear of the arrow.
RECT selection_field(int x, int y, int width) {
  const int inset = (kListFieldHeight - kListEntryHeight) / 2;
  return RECT{x + inset, y + inset, x + width - kListArrowWidth - inset, y + inset + kListEntryHeight};
}

void draw_selection_field(HWND list, HDC dc, const RECT& field) {
  const Combo_State& state = state_of<Combo_State>(list);
  const bool focused = GetFocus() == list;
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_COMBOBOX;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID(list));
  // Without a selection this becomes the largest UINT, and the item data below is 0 instead of an
  // entry's.
  item.itemID = static_cast<UINT>(state.selection);
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = ODS_COMBOBOXEDIT | (IsWindowEnabled(list) ? 0 : ODS_DISABLED) | (focused ? ODS_FOCUS | ODS_SELECTED : 0);
  item.hwndItem = list;
  item.hDC = dc;
  item.rcItem = field;
  item.itemData = state.selection < 0 ? 0 : static_cast<ULONG_PTR>(state.entries[state.selection].data);
  SendMessageW(GetParent(list), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

LRESULT combo_box_procedure(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
  if (keep_state<Combo_State>(list, message)) return 0;
  Combo_State& state = state_of<Combo_State>(list);
  // Only meaningful for messages whose wparam is an index; null stands for one out of range.
  const Entry* entry = entry_at(state, wparam);
  switch (message) {
    case CB_ADDSTRING:
      return insert(list, state, -1, lparam);
    case CB_INSERTSTRING:
      return insert(list, state, static_cast<int>(wparam), lparam);
    case CB_DELETESTRING:
      if (!entry) return CB_ERR;
      state.entries.erase(state.entries.begin() + static_cast<long>(wparam));
      // Deleting the selected entry leaves none selected; deleting an earlier one moves the
      // selection down, so 3 becomes 2 when entry 1 goes. `entry` must not be used after the
      // erase.
      if (state.selection == static_cast<int>(wparam)) state.selection = -1;
      if (state.selection > static_cast<int>(wparam)) --state.selection;
      InvalidateWindow(list);
      return static_cast<LRESULT>(state.entries.size());
    case CB_RESETCONTENT:
      state = Combo_State{};
      InvalidateWindow(list);
      return TRUE;
    case CB_GETCOUNT:
      return static_cast<LRESULT>(state.entries.size());
    case CB_GETCURSEL:
      return state.selection;
    case CB_SETCURSEL:
      // Narrowing to int first turns a -1 passed as WPARAM back into -1, whatever its upper bits
      // are.
      return select(list, state, static_cast<LRESULT>(static_cast<int>(wparam)));
    case CB_GETLBTEXT:
      return entry ? copy_text(entry->text, lparam) : CB_ERR;
    case CB_GETLBTEXTLEN:
      return entry ? static_cast<LRESULT>(entry->text.size()) : CB_ERR;
    case CB_GETITEMDATA:
      return entry ? entry->data : CB_ERR;
    case CB_SETITEMDATA:
      if (!entry) return CB_ERR;
      state.entries[wparam].data = lparam;
      return TRUE;
    case CB_FINDSTRING:
      return find(state, wparam, lparam, false);
    case CB_FINDSTRINGEXACT:
      return find(state, wparam, lparam, true);
    case CB_SELECTSTRING: {
      const LRESULT found = find(state, wparam, lparam, false);
      return found == CB_ERR ? CB_ERR : select(list, state, found);
    }
    case WM_GETTEXT:
      return window_text(state, wparam, lparam);
    case WM_GETTEXTLENGTH:
      return state.selection < 0 ? 0 : static_cast<LRESULT>(state.entries[state.selection].text.size());
    case WM_SETTEXT:
      return FALSE;  // a drop-down list shows its selection only
    case WM_PAINT:
      paint(list);
      return 0;
    default:
      return DefWindowProcW(list, message, wparam, lparam);
  }
}
