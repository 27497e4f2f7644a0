// What the custom-properties dialog shows when it opens: the settings file
// started, the display palette, and every control filled from the
// definition's custom-configuration items.
#include <iterator>

#include "color_lists.h"
#include "display_palette.h"
#include "dlg_custom_settings.h"
#include "dlg_custom_settings_host.h"
#include "paper_values.h"
#include "resource_ids.h"
#include "settings_startup.h"

namespace {

using Slot_Fill = void (*)(std::uint32_t, CColorComboBox&, CString&);

}  // namespace

// The order matters. The base call runs the first exchange, which attaches the colour lists that
// bind_color_slots fills. m_is_color and m_x_dpi must be set before read_long_settings, which
// chooses items and enables the quality list by them. The closing UpdateData(FALSE) shows the
// names and switches read in between.
BOOL CDlgCustomSettings::OnInitDialog() {
  StartSettingsFile(m_hWnd);
  CDialog::OnInitDialog();
  MakeDisplayPalette();

  const Host_Parts host(m_definition);
  if (host.res_color_mem) {
    const VX_Res_Color_Mem_Settings& settings = host.res_color_mem->get_current_settings();
    // Any other depth counts as monochrome and disables the quality list.
    m_is_color = settings.color_depth == 4 || settings.color_depth == 256 ? 1 : 0;
    m_x_dpi = settings.resolution.dpi_x;
  }
  bind_color_slots(host);
  bind_switches(host);
  apply_switch_enables();
  read_long_settings(host);
  UpdateData(FALSE);
  return TRUE;
}

// The table's order must match kSlotIds, since one index picks both the item and the list control.
// A slot without an item keeps an unfilled list and the name "White".
void CDlgCustomSettings::bind_color_slots(const Host_Parts& host) {
  static const struct {
    const char16_t* name;
    Item_Binding CDlgCustomSettings::*binding;
    Slot_Fill fill;
  } kSlots[kSlotCount] = {
      {kItemCompareColor[0], &CDlgCustomSettings::m_item_compare1, FillOriginalColorCombo},
      {kItemCompareColor[1], &CDlgCustomSettings::m_item_compare2, FillOriginalColorCombo},
      {kItemCompareColor[2], &CDlgCustomSettings::m_item_compare3, FillOriginalColorCombo},
      {kItemSwapColor[0], &CDlgCustomSettings::m_item_swap1, FillConvertedColorCombo},
      {kItemSwapColor[1], &CDlgCustomSettings::m_item_swap2, FillConvertedColorCombo},
      {kItemSwapColor[2], &CDlgCustomSettings::m_item_swap3, FillConvertedColorCombo},
  };
  for (int i = 0; i < kSlotCount; ++i) {
    Color_Slot& slot = m_slots[i];
    slot.other_colors_position = 0;
    slot.name.LoadString(IDS_COLOR_WHITE);
    slot.list.m_custom_color = -1;
    if (VX_Custom_Item* item = host.item(kSlots[i].name)) {
      (this->*kSlots[i].binding).reset(item);
      slot.value = long_value(*item);
      // The fill gets slot.name by reference; the exchange at the end of OnInitDialog selects the
      // entry with that text.
      kSlots[i].fill(static_cast<std::uint32_t>(slot.value), slot.list, slot.name);
      // Positions count from zero, so this is the place just after the named colours.
      slot.other_colors_position = kNamedColorCount;
    }
    m_last_picked[i] = -1;
  }
}

void CDlgCustomSettings::bind_switches(const Host_Parts& host) {
  static const struct {
    const char16_t* name;
    Item_Binding CDlgCustomSettings::*binding;
    int CDlgCustomSettings::*member;
  } kSwitches[] = {
      {kItemChangeColor, &CDlgCustomSettings::m_item_change_color, &CDlgCustomSettings::m_change_color},
      {kItemDrawToBlack, &CDlgCustomSettings::m_item_draw2black, &CDlgCustomSettings::m_draw2black},
      {kItemConvertColor[0], &CDlgCustomSettings::m_item_convert_color1, &CDlgCustomSettings::m_convert_color1},
      {kItemConvertColor[1], &CDlgCustomSettings::m_item_convert_color2, &CDlgCustomSettings::m_convert_color2},
      {kItemConvertColor[2], &CDlgCustomSettings::m_item_convert_color3, &CDlgCustomSettings::m_convert_color3},
  };
  for (const auto& item_switch : kSwitches) {
    VX_Custom_Item* item = host.item(item_switch.name);
    // A missing item leaves its switch at 0 and its binding null.
    if (!item) continue;
    (this->*item_switch.binding).reset(item);
    // Only the low byte counts: a stored 0x0100 reads as 0, 0x0101 as 1.
    this->*item_switch.member = flag_value(*item);
  }
}

// The colour-substitution controls follow the switches alone, bound or not.
void CDlgCustomSettings::apply_switch_enables() {
  const bool on = m_change_color != 0;
  // With conversion on, all-to-black off and row flags 1, 0, 0, all three row boxes are enabled
  // but only the first row's two lists. Turning all-to-black on disables every row.
  const bool rows = on && !m_draw2black;
  const int row_flags[3] = {m_convert_color1, m_convert_color2, m_convert_color3};
  // Depends on the main switch alone, so that all-to-black can be turned off again.
  GetDlgItem(IDC_CONVERT_ALL_TO_BLACK)->EnableWindow(on);
  for (int row = 0; row < 3; ++row) {
    GetDlgItem(IDC_APPLY_ROW1 + row)->EnableWindow(rows);
    GetDlgItem(IDC_SCREEN_COLOR[row])->EnableWindow(rows && row_flags[row]);
    GetDlgItem(IDC_PRINT_COLOR[row])->EnableWindow(rows && row_flags[row]);
  }
}
