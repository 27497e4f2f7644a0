// OK of the custom-properties dialog: the only place that writes the
// definition's custom-configuration items. The current resolution's items get
// what the dialog shows; the settings file is rewritten (a failure is
// reported, and the items are written all the same); the other resolution's
// items get the chosen paper's record from the store.
#include "dlg_custom_settings.h"
#include "dlg_custom_settings_host.h"
#include "export_flag.h"
#include "paper_records.h"
#include "paper_values.h"
#include "settings_startup.h"
#include "settings_text.h"

namespace {

using D = CDlgCustomSettings;

// Writes a new data object of the item's kind; an unbound item, or a data
// object that cannot be allocated, is skipped.
template <class Data, class Value>
void write_item(const D::Item_Binding& item, Value value) {
  if (!item) return;
  Data* data = new Data;  // the host's allocation operator: null when it fails
  if (!data) return;
  data->set_value(value);
  item->set_data(data);
  delete data;
}

void write_long(const D::Item_Binding& item, std::int32_t value) { write_item<VX_Std_Long_Custom_Data>(item, value); }

// The nine per-resolution items in setting order, with the values they take.
struct Resolution_Item {
  D::Item_Binding D::*binding;
  int D::*member;  // else the shared paper value
  int* value;
};
const Resolution_Item kResolutionItems[kResolutionSettingCount] = {
    {&D::m_item_gamma_mode, &D::m_gamma_mode, nullptr}, {&D::m_item_both_side, &D::m_both_side, nullptr},
    {&D::m_item_cut_adjust_mode, nullptr, &adjustmode}, {&D::m_item_feed_offset, nullptr, &feedoffset},
    {&D::m_item_ink_density, nullptr, &inkdensity},     {&D::m_item_path_delay_time, nullptr, &delaytime},
    {&D::m_item_paper_thick, nullptr, &paperthick},     {&D::m_item_vacuum_index, nullptr, &vacuum},
    {&D::m_item_platen_gap_mode, nullptr, &gap},
};

}  // namespace

void CDlgCustomSettings::OnOK() {
  const Host_Parts host(m_definition);
  if (!UpdateData(TRUE)) return;
  g_export_flag = 1;
  write_color_items();
  write_switch_items();
  write_long_items();
  save_shown_record(paper_kind_of_cartridge(), m_cartridge);
  BuildSettingsText();
  SaveSettingsText(m_hWnd);
  write_other_resolution(host);
  EndDialog(IDOK);
}

void CDlgCustomSettings::write_color_items() {
  static Item_Binding CDlgCustomSettings::*const kBindings[kSlotCount] = {
      &D::m_item_compare1, &D::m_item_compare2, &D::m_item_compare3,
      &D::m_item_swap1,    &D::m_item_swap2,    &D::m_item_swap3,
  };
  for (int i = 0; i < kSlotCount; ++i) {
    CColorComboBox& list = m_slots[i].list;
    list.m_custom_color = m_last_picked[i];
    // A list without selection answers its error value, -1, which is written.
    if (this->*kBindings[i])
      write_long(this->*kBindings[i], static_cast<std::int32_t>(list.GetItemData(list.GetCurSel())));
  }
}

void CDlgCustomSettings::write_switch_items() {
  const std::pair<const Item_Binding*, int> kSwitches[] = {
      {&m_item_change_color, m_change_color},     {&m_item_draw2black, m_draw2black},
      {&m_item_convert_color1, m_convert_color1}, {&m_item_convert_color2, m_convert_color2},
      {&m_item_convert_color3, m_convert_color3},
  };
  for (const auto& [binding, value] : kSwitches) write_item<VX_Std_Boolean_Custom_Data>(*binding, value != 0);
}

void CDlgCustomSettings::write_long_items() {
  const std::pair<const Item_Binding*, int> kLongs[] = {
      {&m_item_device_id, m_device_id},
      {&m_item_paper_kind_mk, m_paper_kind_mk},
      {&m_item_paper_kind_pk, m_paper_kind_pk},
      {&m_item_gamma_mode, m_gamma_mode},
      {&m_item_color_correct_mode, m_color_correct_mode},
      {&m_item_both_side, m_both_side},
      {&m_item_cartridge, m_cartridge},
      {&m_item_color8_mode, m_color8_mode},
  };
  for (const auto& [binding, value] : kLongs) write_long(*binding, value);
  for (const Resolution_Item& item : kResolutionItems) {
    if (item.value) write_long(this->*item.binding, *item.value);
  }
}

// The chosen paper's record of the other resolution goes into that
// resolution's items. A paper position outside its list has no record, and
// then nothing is written there.
void CDlgCustomSettings::write_other_resolution(const Host_Parts& host) {
  const float other_dpi = m_x_dpi == 360.0f ? 720.0f : 360.0f;
  const char* record = GetPaperRecordBuffer(other_dpi, m_cartridge, paper_kind_of_cartridge());
  if (!record) return;
  ParsePaperRecord(record, &m_gamma_mode, &m_both_side, &inkdensity, &delaytime, &feedoffset, &vacuum, &adjustmode,
                   &paperthick, &gap);
  const char16_t* const* names = resolution_items(other_dpi);
  for (int i = 0; i < kResolutionSettingCount; ++i) {
    const Resolution_Item& item = kResolutionItems[i];
    (this->*item.binding).reset(host.item(names[i]));
    write_long(this->*item.binding, item.member ? this->*item.member : *item.value);
  }
}
