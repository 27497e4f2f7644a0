#include "settings_startup.h"

#include <string>

#include "paper_records.h"
#include "settings_file.h"
#include "settings_text.h"
#include "win32/message_box.h"

bool g_settings_file_unread = false;

namespace {

enum Read_Outcome { kValid, kMissing, kInvalid, kUnreadable };

struct Start_Action {
  bool report;    // the message box
  bool defaults;  // the default text replaces the buffer
  bool write;     // and the working file
  bool keep;      // no later save replaces the file
};
// By Read_Outcome. A file that could not be opened or read may be intact, so
// it is kept.
constexpr Start_Action kActions[] = {
    {false, false, false, false}, {false, true, true, false}, {true, true, true, false}, {true, true, false, true}};

// The messages that name the working file end with it.
constexpr const char16_t* kIncorrect = u"The contents of the definition file are incorrect.\nDefaults will be used.";
constexpr const char16_t* kNotWritten = u"The definition file could not be written:\n";
constexpr const char16_t* kNotRead =
    u"The definition file could not be read when Custom Properties opened, so it was not updated:\n";

void report(HWND owner, const std::u16string& text) {
  MessageBoxW(owner, text.c_str(), u"Custom Properties Error", MB_OK | MB_ICONERROR);
}

Read_Outcome read_settings_file() {
  HANDLE file = OpenForRead(WorkingFile());
  if (file == INVALID_HANDLE_VALUE) {
    // Only a file that is not there is made anew: one that will not open
    // now (held by another program, say) may be intact.
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? kMissing : kUnreadable;
  }
  const DWORD size = FileSize(file);
  // A file larger than the buffer takes (with the terminating 0) cannot be
  // read in full: it may hold settings all the same, so it is kept as well.
  const bool read = size < kSettingsTextSize && ReadAll(file, g_settings_text, size) == size;
  CloseFile(file);
  if (!read) return kUnreadable;
  g_settings_text[size] = 0;
  return ValidateDefinitionText(g_settings_text) ? kValid : kInvalid;
}

}  // namespace

void StartSettingsFile(HWND owner) {
  ComputeWorkingPaths();
  const Start_Action& action = kActions[read_settings_file()];
  g_settings_file_unread = action.keep;
  if (action.report) report(owner, kIncorrect);
  if (action.defaults) BuildDefaultSettingsText();
  if (action.write) SaveSettingsText(owner);
  LoadRecordStore(g_settings_text);
}

// A file that could not be read may be intact: the save then asks only for
// a file where none is, and the system's refusal is a failed save.
void SaveSettingsText(HWND owner) {
  if (HasWorkingFile() && !WriteSettingsText(WorkingFile(), g_settings_file_unread)) {
    report(owner, (g_settings_file_unread ? kNotRead : kNotWritten) + std::u16string(WorkingFile()));
  }
}
