/*
 * Lets the user choose a path and moves settings between the working file and a file elsewhere.
 * ExportSettingsFile copies the working file into the chosen folder, while ReadImportFile hands a
 * validated text to its caller and stores nothing itself. Both answer with a Transfer_Message,
 * which ShowTransferMessage turns into a message box. The working paths have to be computed before
 * either runs.
 */
#include "settings_import_export.h"

#include <new>

#include "settings_file.h"
#include "settings_text.h"
#include "win32/crt.h"
#include "win32/message_box.h"
#include "win32/mfc_file_dialog.h"

namespace {

constexpr const char16_t* kFilter = u"Advanced Definitions (korva402517.px_)|*.px_||";
// The Windows file dialogs start at the root of drive c.
constexpr const char16_t* kInitialFolder = u"c:\\";
// The longest chosen path the system's buffers hold, without its 0.
constexpr std::size_t kLongestChosenPath = kWorkingPathSize - 1;
constexpr std::size_t kDriveSize = 3;
constexpr std::size_t kFolderSize = 256;

// Indexed by the numeric value of Transfer_Message, so the order must follow that enum; the null
// stands for none.
const char16_t* const kMessages[] = {
    nullptr,
    u"You cannot export until the Custom Properties settings have been set.\n\n"
    u"Push the OK button to close Custom Properties,\nthen re-open Custom Properties to export.",
    u"The selected folder cannot be used for export.",
    u"You cannot import the selected file.",
    u"You cannot import this kind of file.",
    u"The selected file cannot be read.",
    u"Contents of the selected file are incorrect.",
    u"The imported settings could not be written to the definition file:\n",
    u"The settings could not be exported to:\n",
    u"There is no definition file to export: its folder could not be found, or its path is too long.",
    u"There is no definition file to write the imported settings to: its folder could not be found, or its path "
    u"is too long.",
};

std::u16string choose(BOOL open, LPCWSTR file_name, DWORD flags, LPCWSTR title) {
  CFileDialog dialog(open, u"px_", file_name, flags, kFilter, nullptr, 0, TRUE);
  dialog.m_ofn.lpstrInitialDir = kInitialFolder;
  dialog.m_ofn.lpstrTitle = title;
  // Cancelling gives an empty path, which callers can tell from a choice.
  if (dialog.DoModal() != IDOK) return {};
  return dialog.GetPathName().str();
}

// The whole file, read into a buffer with room for its 0.
Transfer_Message read_text(HANDLE file, std::unique_ptr<char[]>& text) {
  // A failed or oversized measurement is INVALID_FILE_SIZE, the largest DWORD, so the limit below
  // turns it away too.
  const DWORD size = FileSize(file);
  // No larger than the start-up's settings text buffer takes.
  if (size >= kSettingsTextSize) return Transfer_Message::import_incorrect;
  // The non-throwing form turns a lack of memory into a message instead of an exception.
  text.reset(new (std::nothrow) char[size + 1]);
  if (!text) return Transfer_Message::import_incorrect;
  // An empty file passes here, as 0 equals 0, and goes on to validation as an empty text.
  if (ReadAll(file, text.get(), size) != size) return Transfer_Message::import_unreadable;
  text[size] = 0;
  return Transfer_Message::none;
}

}  // namespace

void ShowTransferMessage(HWND owner, Transfer_Message message, const std::u16string& file) {
  // Has to return before the lookup, since a string cannot be built from the null entry.
  if (message == Transfer_Message::none) return;
  const std::u16string text = kMessages[static_cast<int>(message)] + file;
  MessageBoxW(owner, text.c_str(), u"Custom Properties Error", MB_OK | MB_ICONERROR);
}

std::u16string ChooseExportPath() {
  return choose(FALSE, kSettingsLocation.file_name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, u"Select Folder");
}

std::u16string ChooseImportPath() {
  return choose(TRUE, u"*.px_", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, u"Select Advanced Definitions File to Import");
}

Transfer_Message ExportSettingsFile(const std::u16string& chosen, std::u16string& target) {
  WCHAR drive[kDriveSize];
  WCHAR folder[kFolderSize];
  // A path cut to fit would name another folder.
  if (chosen.size() > kLongestChosenPath ||
      _wsplitpath_s(chosen.c_str(), drive, kDriveSize, folder, kFolderSize, nullptr, 0, nullptr, 0) != 0) {
    return Transfer_Message::export_folder_refused;
  }
  const std::u16string target_folder = std::u16string(drive) + folder;
  // Both folders end with a separator and Windows ignores case in names, so the texts compare
  // directly. A match would mean copying the working file onto itself.
  if (_wcsicmp(target_folder.c_str(), WorkingFolder()) == 0) return Transfer_Message::export_folder_refused;
  // The file name the user typed is dropped: c:\out\my.px_ leads to c:\out\korva402517.px_. The
  // caller's target is set only from here on, for use in the failure message.
  target = target_folder + kSettingsLocation.file_name;
  return CopySettingsFile(WorkingFile(), target.c_str()) ? Transfer_Message::none : Transfer_Message::export_not_written;
}

Transfer_Message ReadImportFile(const std::u16string& chosen, std::unique_ptr<char[]>& text) {
  if (chosen.size() > kLongestChosenPath) return Transfer_Message::import_unreadable;
  // Comes before the name check, because the working file has the expected name and would pass it.
  if (_wcsicmp(chosen.c_str(), WorkingFile()) == 0) return Transfer_Message::import_working_file;
  const std::size_t slash = chosen.find_last_of(u"\\/");
  // Without any separator the whole text is the name.
  const std::u16string name = slash == std::u16string::npos ? chosen : chosen.substr(slash + 1);
  if (_wcsicmp(name.c_str(), kSettingsLocation.file_name) != 0) return Transfer_Message::import_wrong_name;
  HANDLE file = OpenForRead(chosen.c_str());
  if (file == INVALID_HANDLE_VALUE) return Transfer_Message::import_unreadable;
  const Transfer_Message read = read_text(file, text);
  // Closed before the result is examined, so a failed read does not leave the file open.
  CloseFile(file);
  if (read != Transfer_Message::none) return read;
  return ValidateDefinitionText(text.get()) ? Transfer_Message::none : Transfer_Message::import_incorrect;
}
