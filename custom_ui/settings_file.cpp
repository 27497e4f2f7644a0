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
  if (length == 0 || length >= kSystemPathSize) return {};
  return std::u16string(path.data(), length);
}

// Whether the plain create-for-write would succeed on `path`: the file is
// missing, or it opens for writing without being emptied.
bool writable_in_place(LPCWSTR path) {
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  CloseHandle(file);
  return true;
}

}  // namespace

void ComputeWorkingPaths(const Settings_Location& location) {
  g_working_folder[0] = 0;
  g_working_file[0] = 0;
  const std::u16string folder =
      location.folder == Settings_Folder::beside_module ? PluginFolder() : temporary_folder();
  const std::u16string file = folder + location.file_name;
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
  return high != 0 ? INVALID_FILE_SIZE : low;  // never the low bits of a larger size
}

DWORD ReadAll(HANDLE file, void* buffer, DWORD n) {
  DWORD read = 0;
  return ReadFile(file, buffer, n, &read, nullptr) && read == n ? n : 0;
}

DWORD WriteAll(HANDLE file, const void* data, DWORD n) {
  DWORD written = 0;
  return WriteFile(file, data, n, &written, nullptr) && written == n ? n : 0;
}

namespace {

// Makes `path` anew through a temporary file in the same folder, which
// `fill` writes and which replaces `path` only when `fill` succeeded: a
// failure half way leaves the old file as it was. A file that could not be
// opened for writing in place (read-only, or open by a reader that does not
// share writing) is left alone, as writing it in place would fail.
template <class Fill>
void ReplaceThroughTemporary(LPCWSTR path, Fill fill) {
  if (!path || !path[0] || !writable_in_place(path)) return;
  const std::u16string temporary = std::u16string(path) + u".tmp";
  if (!fill(temporary.c_str()) || !MoveFileExW(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(temporary.c_str());
  }
}

}  // namespace

void WriteSettingsText(LPCWSTR path) {
  ReplaceThroughTemporary(path, [](LPCWSTR temporary) {
    HANDLE file = CreateForWrite(temporary);
    if (file == INVALID_HANDLE_VALUE) return false;
    const auto length = static_cast<DWORD>(std::strlen(g_settings_text));
    const bool written = WriteAll(file, g_settings_text, length) == length;
    return CloseFile(file) != FALSE && written;
  });
}

void CopySettingsFile(LPCWSTR from, LPCWSTR to) {
  ReplaceThroughTemporary(to, [from](LPCWSTR temporary) { return CopyFileW(from, temporary, FALSE) != FALSE; });
}
