// The handlers of the custom-properties dialog's switches, lists and buttons.
// They keep the members in step with the controls and move per-paper values
// in and out of the record store; none writes an item or the settings file.
#include "current_record_row.h"
#include "dlg_custom_settings.h"
#include "dlg_detail_setting.h"
#include "export_flag.h"
#include "nivra/html_help.h"
#include "paper_records.h"
#include "paper_values.h"
#include "resource_ids.h"

void CDlgCustomSettings::OnBnClickedHelp() { _DoHtmlHelp(kHelpFileName, kCustomSettingsHelpTopic, 0); }

// F1 opens nothing.
BOOL CDlgCustomSettings::OnHelpInfo(HELPINFO*) { return TRUE; }

void CDlgCustomSettings::OnBnClickedApplyColorConversion() {
  m_change_color = m_change_color ? 0 : 1;
  CheckDlgButton(IDC_APPLY_COLOR_CONVERSION, static_cast<UINT>(m_change_color));
  apply_switch_enables();
}

void CDlgCustomSettings::OnBnClickedConvertAllToBlack() {
  m_draw2black = m_draw2black ? 0 : 1;
  CheckDlgButton(IDC_CONVERT_ALL_TO_BLACK, static_cast<UINT>(m_draw2black));
  apply_switch_enables();
}

void CDlgCustomSettings::apply_row(int row) {
  int* const flags[3] = {&m_convert_color1, &m_convert_color2, &m_convert_color3};
  int& flag = *flags[row];
  flag = flag == 0 ? 1 : 0;
  CheckDlgButton(IDC_APPLY_ROW1 + row, static_cast<UINT>(flag));
  GetDlgItem(IDC_SCREEN_COLOR[row])->EnableWindow(flag == 1);
  GetDlgItem(IDC_PRINT_COLOR[row])->EnableWindow(flag == 1);
}

void CDlgCustomSettings::OnBnClickedApplyRow1() { apply_row(0); }
void CDlgCustomSettings::OnBnClickedApplyRow2() { apply_row(1); }
void CDlgCustomSettings::OnBnClickedApplyRow3() { apply_row(2); }

// Colour correction is not held by the settings file: Export stays allowed.
void CDlgCustomSettings::OnSelchangeQuality() {
  m_color_correct_mode = static_cast<CComboBox*>(GetDlgItem(IDC_QUALITY))->GetCurSel();
}

void CDlgCustomSettings::OnSelchangeGamma() {
  m_gamma_mode = static_cast<CComboBox*>(GetDlgItem(IDC_GAMMA))->GetCurSel();
  g_export_flag = 0;
}

int& CDlgCustomSettings::paper_kind_of_cartridge() { return m_cartridge ? m_paper_kind_pk : m_paper_kind_mk; }

void CDlgCustomSettings::save_shown_record(int position, int cartridge) {
  SavePaperRecord(position, m_x_dpi, cartridge, m_gamma_mode, m_both_side, inkdensity, delaytime, feedoffset, vacuum,
                  adjustmode, paperthick, gap);
}

// A gamma outside the list leaves it without a selection; a bidirectional
// value other than 0 or 1 leaves the box as it is.
void CDlgCustomSettings::load_shown_record(int position, int cartridge) {
  LoadPaperRecord(position, m_x_dpi, cartridge, &m_gamma_mode, &m_both_side, &inkdensity, &delaytime, &feedoffset,
                  &vacuum, &adjustmode, &paperthick, &gap);
  static_cast<CComboBox*>(GetDlgItem(IDC_GAMMA))->SetCurSel(m_gamma_mode);
  if (m_both_side == 0 || m_both_side == 1) CheckDlgButton(IDC_BIDIRECTIONAL, static_cast<UINT>(m_both_side));
}

// A selection that reports the paper already chosen saves nothing and
// reloads that paper's stored record.
void CDlgCustomSettings::OnSelchangePaperType() {
  const int selected = static_cast<CComboBox*>(GetDlgItem(IDC_PAPER_TYPE))->GetCurSel();
  int& kind = paper_kind_of_cartridge();
  if (selected != kind) save_shown_record(kind, m_cartridge);
  kind = selected;
  load_shown_record(kind, m_cartridge);
  g_export_flag = 0;
}

void CDlgCustomSettings::OnBnClickedBidirectional() {
  m_both_side = IsDlgButtonChecked(IDC_BIDIRECTIONAL) == BST_CHECKED ? 1 : 0;
  UpdateData(TRUE);
  g_export_flag = 0;
}

// Clicking the cartridge already chosen only refills the paper list.
void CDlgCustomSettings::choose_cartridge(int cartridge) {
  if (m_cartridge != cartridge) {
    save_shown_record(cartridge ? m_paper_kind_mk : m_paper_kind_pk, m_cartridge);
    m_cartridge = cartridge;
    load_shown_record(cartridge ? m_paper_kind_pk : m_paper_kind_mk, cartridge);
  }
  m_cartridge = cartridge;
  UpdateData(TRUE);
  fill_paper_list();
  g_export_flag = 0;
}

void CDlgCustomSettings::OnBnClickedMatteBlack() { choose_cartridge(0); }
void CDlgCustomSettings::OnBnClickedPhotoBlack() { choose_cartridge(1); }

// The Paper Config dialog edits the shared paper values; they reach the
// record store at the next paper or cartridge switch, or at OK.
void CDlgCustomSettings::OnBnClickedPaperConfig() {
  CDlgDetailSetting dialog(nullptr);
  g_current_record_row = CurrentRecordRow(paper_kind_of_cartridge(), m_x_dpi, m_cartridge);
  if (dialog.DoModal() == IDOK) g_export_flag = 0;
}

void CDlgCustomSettings::OnCancel() {
  g_export_flag = 0;
  CDialog::OnCancel();
}
