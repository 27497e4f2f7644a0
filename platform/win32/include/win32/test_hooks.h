// What tests and the host program may observe and steer in the platform layer.
// The plug-in's own code never uses this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "win32/types.h"

namespace win32_test {

// Per real path: successful loads, FreeLibrary calls, and whether it is loaded now.
struct ModuleCounts {
  int loads = 0;
  int frees = 0;
  int attaches = 0;
  int detaches = 0;
  bool loaded = false;
};
ModuleCounts module_counts(const std::string& real_path);
// Every path that LoadLibraryW was asked to load, in order, as given.
const std::vector<std::u16string>& load_requests();
void reset_module_log();

// Makes GetModuleFileNameW name the program by this path (empty: its real one).
void set_program_path(const std::u16string& path);

// Makes the next `count` calls of GetModuleFileNameW fail (result 0).
void fail_module_file_name(int count);
// Makes the next `count` calls of GetFileVersionInfoSizeW find no version information.
void fail_version_info(int count);

// Makes the next `count` calls of ReadFile fail, reading nothing.
void fail_file_reads(int count);
// Lets later WriteFile calls place `bytes` more bytes in all; a write beyond
// them stops short with ERROR_DISK_FULL, as on a full disk.
inline constexpr std::size_t kUnlimitedDiskSpace = SIZE_MAX;  // as file_commit_test's
void set_disk_space(std::size_t bytes);
// Makes GetTempPathW report this folder (empty: the system's).
void set_temp_path(const std::u16string& path);
// Told of each CopyFileW once it ended: the paths as given and whether the
// copy was made. Null: nobody is told.
using File_Copy_Handler = std::function<void(const std::u16string& from, const std::u16string& to, bool copied)>;
void set_file_copy_handler(File_Copy_Handler handler);

struct MessageBoxRecord {
  std::u16string text;
  std::u16string caption;
  UINT type = 0;
  HWND owner = nullptr;
};
const std::vector<MessageBoxRecord>& message_boxes();
void clear_message_boxes();
// Decides the answer of every later message box; without one, the box is
// answered with its first button.
void set_message_box_handler(std::function<int(const MessageBoxRecord&)> handler);

// A progress bar's range, step and position.
struct ProgressBarState {
  int low = 0;
  int high = 100;
  int step = 10;
  int position = 0;
};

// A live window. Positions and sizes are pixels (a dialog's controls are
// converted from dialog units) in the parent's client area.
struct WindowState {
  HWND handle = nullptr;
  HWND parent = nullptr;  // parent of a child window, owner of a popup
  HINSTANCE module = nullptr;
  std::u16string class_name;
  std::u16string text;
  DWORD style = 0;  // WS_VISIBLE is cleared when the window is hidden
  int id = 0;
  int x = 0, y = 0, width = 0, height = 0;
  UINT template_id = 0;  // a dialog's template
  UINT image = 0;        // the bitmap a picture control shows, when its module has it
  bool ended = false;    // a dialog ended with EndDialog
  LPARAM end_result = 0;  // and the result it was given
  ProgressBarState progress;  // a progress bar's state
};
// Whether the dialog was ended with EndDialog (false for no live window).
bool dialog_ended(HWND dialog);
// The result given to EndDialog.
LPARAM dialog_result(HWND dialog);
// Every live window, oldest first.
std::vector<WindowState> live_windows();

}  // namespace win32_test
