#include "settings_startup.h"

#include "paper_records.h"
#include "settings_file.h"
#include "settings_text.h"
#include "win32/message_box.h"

namespace {

enum Read_Outcome { kValid, kMissing, kInvalid, kUnreadable };

struct Start_Action {
  bool report;    // the message box
  bool defaults;  // the default text replaces the buffer
  bool write;     // and the working file
};
// By Read_Outcome. A file that could not be read may be intact, so it is kept.
constexpr Start_Action kActions[] = {
    {false, false, false}, {false, true, true}, {true, true, true}, {true, true, false}};

Read_Outcome read_settings_file() {
  HANDLE file = OpenForRead(WorkingFile());
  if (file == INVALID_HANDLE_VALUE) return kMissing;
  const DWORD size = FileSize(file);
  const bool fits = size < kSettingsTextSize;  // with the terminating 0
  const bool read = fits && ReadAll(file, g_settings_text, size) == size;
  CloseFile(file);
  if (!fits) return kInvalid;
  if (!read) return kUnreadable;
  g_settings_text[size] = 0;
  return ValidateDefinitionText(g_settings_text) ? kValid : kInvalid;
}

}  // namespace

void StartSettingsFile(HWND owner) {
  ComputeWorkingPaths();
  const Start_Action& action = kActions[read_settings_file()];
  if (action.report) {
    MessageBoxW(owner, u"The contents of the definition file are incorrect.\nDefaults will be used.",
                u"Custom Properties Error", MB_OK | MB_ICONERROR);
  }
  if (action.defaults) BuildDefaultSettingsText();
  if (action.write) WriteSettingsText(WorkingFile());
  LoadRecordStore(g_settings_text);
}
