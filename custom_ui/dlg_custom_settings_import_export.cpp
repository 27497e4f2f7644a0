// Export and Import of the custom-properties dialog. Neither writes an item:
// imported values reach the items only through a later OK.
#include "dlg_custom_settings.h"
#include "export_flag.h"
#include "paper_records.h"
#include "settings_file.h"
#include "settings_import_export.h"
#include "settings_startup.h"

// Export copies the file as the last OK wrote it, so it waits for an OK
// with no change since.
void CDlgCustomSettings::OnBnClickedExport() {
  if (g_export_flag == 0) return ShowTransferMessage(m_hWnd, Transfer_Message::export_not_set);
  // No folder the user could choose would help.
  if (!HasWorkingFile()) return ShowTransferMessage(m_hWnd, Transfer_Message::export_no_working_file);
  const std::u16string chosen = ChooseExportPath();
  if (chosen.empty()) return;
  std::u16string target;
  const Transfer_Message result = ExportSettingsFile(chosen, target);
  ShowTransferMessage(m_hWnd, result, target);
}

// The store is loaded from the text that was checked, even when the copy
// over the working file failed or there is no working file: OK writes the
// file from the store, which now holds a whole set of records.
void CDlgCustomSettings::OnBnClickedImport() {
  const std::u16string chosen = ChooseImportPath();
  if (chosen.empty()) return;
  std::unique_ptr<char[]> text;
  const Transfer_Message refused = ReadImportFile(chosen, text);
  if (refused != Transfer_Message::none) return ShowTransferMessage(m_hWnd, refused);
  const bool copied = CopySettingsFile(chosen.c_str(), WorkingFile());
  LoadRecordStore(text.get());
  g_settings_file_unread = false;
  load_shown_record(paper_kind_of_cartridge(), m_cartridge);
  if (copied) return;
  if (!HasWorkingFile()) return ShowTransferMessage(m_hWnd, Transfer_Message::import_no_working_file);
  ShowTransferMessage(m_hWnd, Transfer_Message::import_not_written, WorkingFile());
}
