/*
 * Works out where the settings file lives and wraps the Win32 calls that open, measure, read,
 * write and copy files. ComputeWorkingPaths fills two static buffers that WorkingFolder and
 * WorkingFile hand out, so it must run before they give a path.
 */
#include "settings_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "module_folder.h"
#include "settings_text.h"
#include "win32/crt.h"
#include "win32/mfc.h"
#include "win32/modules.h"

namespace {

constexpr DWORD kSystemPathSize = 2048;

WCHAR g_working_folder[kWorkingPathSize];
WCHAR g_working_file[kWorkingPathSize];

std::u16string temporary_folder() {
  std::vector<WCHAR> path(kSystemPathSize);
  const DWORD length = GetTempPathW(kSystemPathSize, path.data());
  // When the buffer is too small, GetTempPathW returns the size it needs, so a large length means
  // failure.
  if (length == 0 || length >= kSystemPathSize) return {};
  return std::u16string(path.data(), length);
}

}  // namespace

void ComputeWorkingPaths(const Settings_Location& location) {
  // Cleared first, so the early return below leaves both paths empty, even after an earlier
  // successful call.
  g_working_folder[0] = 0;
  g_working_file[0] = 0;
  const std::u16string folder =
      location.folder == Settings_Folder::beside_module ? PluginFolder() : temporary_folder();
  const std::u16string file = folder + location.file_name;
  // The file path contains the folder, so one length check covers both buffers and their 0.
  if (folder.empty() || file.size() >= kWorkingPathSize) return;
  folder.copy(g_working_folder, folder.size());
  g_working_folder[folder.size()] = 0;
  file.copy(g_working_file, file.size());
  g_working_file[file.size()] = 0;
}

const WCHAR* WorkingFolder() { return g_working_folder; }
const WCHAR* WorkingFile() { return g_working_file; }

HANDLE OpenForRead(LPCWSTR path) {
  return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE CreateForWrite(LPCWSTR path) {
  return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

BOOL CloseFile(HANDLE file) { return CloseHandle(file); }

DWORD FileSize(HANDLE file) {
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  // A failed GetFileSize also ends as INVALID_FILE_SIZE, giving callers one value to test.
  return high != 0 ? INVALID_FILE_SIZE : low;  // never the low bits of a larger size
}

DWORD ReadAll(HANDLE file, void* buffer, DWORD n) {
  DWORD read = 0;
  // A short read counts as failure; for n = 0 success and failure look the same.
  return ReadFile(file, buffer, n, &read, nullptr) && read == n ? n : 0;
}

DWORD WriteAll(HANDLE file, const void* data, DWORD n) {
  DWORD written = 0;
  return WriteFile(file, data, n, &written, nullptr) && written == n ? n : 0;
}

bool WriteSettingsText(LPCWSTR path, bool keep_existing) {
  const auto size = static_cast<DWORD>(std::strlen(g_settings_text));
  return WriteWholeFileW(path, g_settings_text, size, keep_existing ? TRUE : FALSE) != FALSE;
}

bool CopySettingsFile(LPCWSTR from, LPCWSTR to) { return CopyFileW(from, to, FALSE) != FALSE; }
