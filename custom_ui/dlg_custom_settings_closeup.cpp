// The close-ups of the six colour lists: a converted-colour list closed on
// "Other Colors" takes any index colour through the colour picker.
#include "color_lists.h"
#include "color_picker.h"
#include "dlg_custom_settings.h"
#include "resource_ids.h"

namespace {

struct Color_List {
  int id;
  CDlgCustomSettings::Item_Binding CDlgCustomSettings::*binding;
};
using D = CDlgCustomSettings;
const Color_List kColorLists[CDlgCustomSettings::kSlotCount] = {
    {IDC_SCREEN_COLOR[0], &D::m_item_compare1}, {IDC_SCREEN_COLOR[1], &D::m_item_compare2},
    {IDC_SCREEN_COLOR[2], &D::m_item_compare3}, {IDC_PRINT_COLOR[0], &D::m_item_swap1},
    {IDC_PRINT_COLOR[1], &D::m_item_swap2},     {IDC_PRINT_COLOR[2], &D::m_item_swap3},
};

}  // namespace

void CDlgCustomSettings::OnCloseupColorCombo1() { close_up_color_list(0); }
void CDlgCustomSettings::OnCloseupColorCombo2() { close_up_color_list(1); }
void CDlgCustomSettings::OnCloseupColorCombo3() { close_up_color_list(2); }
void CDlgCustomSettings::OnCloseupColorCombo4() { close_up_color_list(3); }
void CDlgCustomSettings::OnCloseupColorCombo5() { close_up_color_list(4); }
void CDlgCustomSettings::OnCloseupColorCombo6() { close_up_color_list(5); }

void CDlgCustomSettings::close_up_color_list(int index) {
  if (!m_definition) return;
  const VX_Smart_Pointer<VX_Plotter_Capabilities> capabilities = m_definition->get_plotter_capabilities();
  const VX_Smart_Pointer<VX_Plotter_Configuration> configuration = m_definition->get_plotter_configuration();
  const Color_List& list = kColorLists[index];
  if (!capabilities || !configuration || !GetDlgItem(list.id) || !(this->*list.binding)) return;

  Color_Slot& slot = m_slots[index];
  std::int32_t pick = m_last_picked[index];
  const int selected = slot.list.GetCurSel();
  auto value = static_cast<std::uint32_t>(slot.list.GetItemData(selected));
  // The screen-colour lists have no entry 8, so the picker never opens for them.
  if (selected == slot.other_colors_position) run_color_picker(value, pick, slot);
  slot.list.SetItemData(slot.other_colors_position, value);
  SelectColorEntry(value, slot.list);
  m_last_picked[index] = pick;
}

// The library is loaded at the first pick of a dialog and never freed; a
// failed load is tried again at the next pick.
void CDlgCustomSettings::run_color_picker(std::uint32_t& value, std::int32_t& pick, Color_Slot& slot) {
  if (!m_color_dll) m_color_dll = LoadColorPicker();
  if (!m_color_dll) return;
  const int start = ColorToPaletteIndex(value);
  const int result = DoColorPicker(m_color_dll, *this, start);
  // Only index colours 1 to 255 exist; the start index means no change.
  if (result == start || result < 1 || result > kIndexColorCount) return;
  value = IndexColorTable[result - 1];
  slot.list.m_custom_color = static_cast<std::int32_t>(value);
  pick = static_cast<std::int32_t>(value);
}
