// What tests and the host program may observe and steer of file dialogs.
// The plug-in's own code never uses this header.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "win32/types.h"

namespace win32_test {

struct FileDialogRecord {
  bool open = true;  // an open dialog, else a save dialog
  std::u16string default_ext;
  std::u16string file_name;  // the initial file name
  std::u16string filter;
  std::u16string initial_folder;  // as the caller gave it
  std::u16string title;
  DWORD flags = 0;
  bool has_parent = false;
  bool vista_style = false;
};
const std::vector<FileDialogRecord>& file_dialogs();
void clear_file_dialogs();

// Answers every later file dialog: a path, or nothing for Cancel. A path
// that is not absolute is taken in the folder the dialog started in.
using File_Dialog_Handler = std::function<std::optional<std::u16string>(const FileDialogRecord&)>;
void set_file_dialog_handler(File_Dialog_Handler handler);

// The real folder that a starting folder of a drive's root ("c:\") stands
// for; empty: the current folder.
void set_file_dialog_root(const std::u16string& folder);

}  // namespace win32_test
