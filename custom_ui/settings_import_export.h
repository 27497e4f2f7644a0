// Carrying the settings file between machines: Export copies the working file
// into a chosen folder, Import checks a chosen file before it replaces the
// working file. What the dialog shows is its own part.
#pragma once

#include <memory>
#include <string>

#include "win32/types.h"

// The messages of a refused or failed Export or Import, or none.
enum class Transfer_Message {
  none,
  export_not_set,
  export_folder_refused,
  import_working_file,
  import_wrong_name,
  import_unreadable,
  import_incorrect,
  import_not_written,  // the copy over the working file failed
  export_not_written,  // the copy into the chosen folder failed
  export_no_working_file,
  import_no_working_file,  // the records were taken, but there is no file to keep them
};
// Shows a message in a box owned by `owner`, followed by `file` for the
// messages of a failed copy, which name the file they could not write; none
// shows nothing.
void ShowTransferMessage(HWND owner, Transfer_Message message, const std::u16string& file = {});

// Asks for the folder to export into: its full path, or empty when the user
// cancelled.
std::u16string ChooseExportPath();
// Asks for the file to import: its full path, or empty when the user cancelled.
std::u16string ChooseImportPath();

// Copies the working file (there must be one: HasWorkingFile) into the
// folder of `chosen` under the settings file's own name, whatever name was
// typed, which `target` then holds; refused for the working folder (in any
// letter case) and for a path or folder too long for the system's buffers.
Transfer_Message ExportSettingsFile(const std::u16string& chosen, std::u16string& target);

// Reads and checks the chosen file: refused when it is the working file, has
// another name than the settings file's (letter case aside), cannot be opened
// or read in full, or is not a valid settings text; when accepted, `text`
// holds it with its terminating 0.
Transfer_Message ReadImportFile(const std::u16string& chosen, std::unique_ptr<char[]>& text);
