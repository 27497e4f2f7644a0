// The Long settings of the custom-properties dialog's initialisation: each
// item is bound when it exists, and shown only when a custom capability of
// the same name exists too; otherwise the setting shows its default.
#include "dlg_custom_settings.h"
#include "dlg_custom_settings_host.h"
#include "paper_values.h"
#include "resource_ids.h"

namespace {

// Binds first and checks the capability afterwards, so an item without a capability is still bound
// and OK writes to it. An item holding 5 then shows as default_value, not 5.
int read_setting(const CDlgCustomSettings::Host_Parts& host, const char16_t* name,
                 CDlgCustomSettings::Item_Binding& binding, int default_value = 0) {
  binding.reset(host.item(name));
  return host.has_capability(name) && binding ? long_value(*binding) : default_value;
}

}  // namespace

void CDlgCustomSettings::read_long_settings(const Host_Parts& host) {
  m_device_id = read_setting(host, kItemDeviceId, m_item_device_id);

  m_color_correct_mode = read_setting(host, kItemColorCorrectMode, m_item_color_correct_mode);
  // For a monochrome setting the list stays empty and disabled, but the value read is kept for OK.
  if (m_is_color == 1) fill_named_values(IDC_QUALITY, Color_Correction_Table, m_color_correct_mode);
  GetDlgItem(IDC_QUALITY)->EnableWindow(m_is_color == 1);
  // Every resolution other than 360, an unknown one included, is labelled High.
  GetDlgItem(IDC_QUALITY_LABEL)
      ->SetWindowText(m_x_dpi == 360.0f ? u"Quality Selection: Fast" : u"Quality Selection: High");

  m_cartridge = read_setting(host, kItemCartridge, m_item_cartridge);
  m_color8_mode = read_setting(host, kItemColor8Mode, m_item_color8_mode);
  // Needs both values above and may change m_cartridge, which fill_paper_list then uses to choose
  // the list; keep this order.
  set_cartridge_buttons();

  m_paper_kind_mk = read_setting(host, kItemPaperKindMatte, m_item_paper_kind_mk);
  m_paper_kind_pk = read_setting(host, kItemPaperKindPhoto, m_item_paper_kind_pk);
  fill_paper_list();

  // From here on the items are those of the current resolution.
  const char16_t* const* names = resolution_items(m_x_dpi);
  m_gamma_mode = read_setting(host, names[kGammaMode], m_item_gamma_mode);
  fill_named_values(IDC_GAMMA, Gamma_Table, m_gamma_mode);
  m_both_side = read_setting(host, names[kBothSideProcess], m_item_both_side);
  // DoDataExchange does not cover this box, so it is set directly.
  if (m_both_side == 0 || m_both_side == 1) CheckDlgButton(IDC_BIDIRECTIONAL, static_cast<UINT>(m_both_side));

  // The paper values come from the items, not from the record store.
  adjustmode = read_setting(host, names[kCutAdjustMode], m_item_cut_adjust_mode);
  feedoffset = read_setting(host, names[kFeedOffset], m_item_feed_offset);
  inkdensity = read_setting(host, names[kInkDensity], m_item_ink_density);
  delaytime = read_setting(host, names[kPathDelayTime], m_item_path_delay_time);
  // The one setting whose default is 1 instead of 0.
  paperthick = read_setting(host, names[kPaperThick], m_item_paper_thick, 1);
  vacuum = read_setting(host, names[kVacuumIndex], m_item_vacuum_index);
  gap = read_setting(host, names[kPlatenGapMode], m_item_platen_gap_mode);
}

// Without the eight-colour mode only Matte Black can be chosen.
void CDlgCustomSettings::set_cartridge_buttons() {
  if (!m_color8_mode) {
    // Overrides the item: a stored 1 becomes 0 here, so the matte papers and records are used.
    m_cartridge = 0;
    GetDlgItem(IDC_PHOTO_BLACK)->ShowWindow(SW_HIDE);
    CheckDlgButton(IDC_MATTE_BLACK, BST_CHECKED);
    return;
  }
  // Any nonzero value becomes exactly 1: a stored 3 is kept, and later written, as 1.
  if (m_cartridge) m_cartridge = 1;
  CheckDlgButton(IDC_PHOTO_BLACK, m_cartridge ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_MATTE_BLACK, m_cartridge ? BST_UNCHECKED : BST_CHECKED);
}

void CDlgCustomSettings::fill_paper_list() {
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_PAPER_TYPE));
  const Paper_Name* papers = m_cartridge ? Photo_Black_Papers : Matte_Black_Papers;
  list->ResetContent();
  // An empty name ends the table. InsertString does not sort, so a list position equals the
  // paper's table position, which is what the paper kind stores.
  for (int i = 0; papers[i][0]; ++i) list->InsertString(i, papers[i]);
  // A position outside the list leaves it without a selection.
  list->SetCurSel(m_cartridge ? m_paper_kind_pk : m_paper_kind_mk);
}

void CDlgCustomSettings::fill_named_values(int id, const Named_Value_Entry* table, int selection) {
  auto* list = static_cast<CComboBox*>(GetDlgItem(id));
  list->ResetContent();
  for (int i = 0; table[i].name[0]; ++i) list->InsertString(i, table[i].name);
  // The selection is a position, not a value looked up in the table; OnSelchangeGamma and
  // OnSelchangeQuality read it back the same way.
  list->SetCurSel(selection);
}
