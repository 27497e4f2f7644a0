// The settings file on disk: where it lives (the working folder and file),
// thin wrappers of the system's file functions, and the safe rewrite.
#pragma once

#include <cstddef>

#include "win32/files.h"

// Where a printer model keeps its settings file: beside the plug-in's module
// file, or in the user's temporary folder.
enum class Settings_Folder { beside_module, temporary_folder };
struct Settings_Location {
  Settings_Folder folder;
  const char16_t* file_name;
};
inline constexpr Settings_Location kFirstModelSettings{Settings_Folder::beside_module, u"korva402517.px_"};
inline constexpr Settings_Location kSecondModelSettings{Settings_Folder::temporary_folder, u"korva613380.px_"};
// The model of this build.
inline constexpr Settings_Location kSettingsLocation = kFirstModelSettings;

// The working paths with their terminating 0.
inline constexpr std::size_t kWorkingPathSize = 1024;

// Computes the working folder (ending with a separator) and the working file.
// When the system's path does not fit its buffer, or a drive, folder or
// working path does not fit its limit, both stay empty: there is no working
// file, and nothing is read from or written to one.
void ComputeWorkingPaths(const Settings_Location& location = kSettingsLocation);
const WCHAR* WorkingFolder();
const WCHAR* WorkingFile();
inline bool HasWorkingFile() { return WorkingFile()[0] != 0; }

// An existing file for reading, which others may read too but not write.
HANDLE OpenForRead(LPCWSTR path);
// A file created or emptied, for reading and writing, shared for both.
HANDLE CreateForWrite(LPCWSTR path);
BOOL CloseFile(HANDLE file);
// The size in bytes; INVALID_FILE_SIZE for a file of 4 GiB or more.
DWORD FileSize(HANDLE file);
// n when all n bytes were read (written), else 0.
DWORD ReadAll(HANDLE file, void* buffer, DWORD n);
DWORD WriteAll(HANDLE file, const void* data, DWORD n);

// Writes the settings text buffer to `path` without its 0, replacing the
// file only once all of it was written (WriteWholeFileW): a failure leaves
// the old file as it was. A read-only file, or one open by a reader that
// does not share writing, is left alone too; with `keep_existing`, so is
// any file already there (ERROR_FILE_EXISTS). False on any failure.
bool WriteSettingsText(LPCWSTR path, bool keep_existing = false);
// Copies the file `from` over `to` (which it creates or replaces) the same
// way: `to` changes only when the whole copy was made. False on any failure.
bool CopySettingsFile(LPCWSTR from, LPCWSTR to);
