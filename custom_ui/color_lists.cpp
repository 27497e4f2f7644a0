/*
 * Fills the colour lists and translates between a stored colour value, its list position and its
 * name. Named_Colors gives the order for all of it: position i in a list, in Named_Color_Swatches
 * and in the results here means row i of that table. The fills rely on this, so the list must not
 * sort its strings.
 */
#include "color_lists.h"

#include "color_combo_box.h"
#include "custom_items.h"

const std::uint32_t Named_Color_Swatches[kNamedColorCount] = {
    0xFFFFFF, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0x000000,
};

namespace {

// The list position of a named colour value, or -1.
int named_position(std::uint32_t value) {
  for (int i = 0; i < kNamedColorCount; ++i) {
    if (Named_Colors[i].value == value) return i;
  }
  return -1;
}

CString loaded(unsigned id) {
  CString text;
  text.LoadString(id);
  return text;
}

// The common part of both fills: the named colours with their stored values,
// and the selection of a named value.
bool fill_named(std::uint32_t value, CColorComboBox& list, CString& name, bool other_colors) {
  list.ResetContent();
  for (const Named_Color& color : Named_Colors) list.AddString(loaded(color.string_id));
  if (other_colors) list.AddString(loaded(kOtherColorsStringId));
  // Set by position, after the strings are in; 0x0000FF, for example, goes to entry 1.
  for (int i = 0; i < kNamedColorCount; ++i) list.SetItemData(i, Named_Colors[i].value);
  const int position = named_position(value);
  if (position < 0) return false;
  SelectColorEntry(value, list);
  name = loaded(Named_Colors[position].string_id);
  return true;
}

}  // namespace

bool IsNamedColorValue(std::uint32_t value) { return named_position(value) >= 0; }

int ColorToPaletteIndex(std::uint32_t value) {
  const int position = named_position(value);
  if (position >= 0) return position;
  // Index colours count from 1, table entries from 0. A result of 0 stands both for the first
  // named colour and for no match; IsNamedColorValue tells them apart.
  for (int n = 1; n <= kIndexColorCount; ++n) {
    if (IndexColorTable[n - 1] == value) return n;
  }
  return 0;
}

int ColorNameIndex(const CString& text) {
  for (int i = 0; i < kNamedColorCount; ++i) {
    // Compares with the string table's text, so names follow the loaded resources.
    if (loaded(Named_Colors[i].string_id) == text) return i;
  }
  return -1;
}

void SelectColorEntry(std::uint32_t value, CColorComboBox& list) {
  const int position = named_position(value);
  if (position >= 0) list.SetCurSel(position);
}

void FillOriginalColorCombo(std::uint32_t value, CColorComboBox& list, CString& name) {
  fill_named(value, list, name, false);
}

void FillConvertedColorCombo(std::uint32_t value, CColorComboBox& list, CString& name) {
  const bool named = fill_named(value, list, name, true);
  // Done for named values too, so the last entry holds the current value even while another is
  // selected.
  list.SetItemData(kNamedColorCount, value);
  if (named) return;
  list.SetCurSel(kNamedColorCount);
  name = loaded(kOtherColorsStringId);
}
