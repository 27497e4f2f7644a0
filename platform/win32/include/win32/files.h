// File services. Files are real files. Share modes are kept with advisory
// locks on the open file, so they bind every handle of this platform, in this
// process and in others; programs that take no such locks are not held back.
// The read-only attribute is a file without its owner's write permission.
#pragma once

#include "win32/types.h"

using HANDLE = void*;
using LPDWORD = DWORD*;
struct SECURITY_ATTRIBUTES;
struct OVERLAPPED;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;

constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_READ_FAULT = 30;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;

// Opens (OPEN_EXISTING) or creates and empties (CREATE_ALWAYS) a file by its
// platform path. A file that an open handle does not share, or whose handles
// use an access this one does not share, is refused with
// ERROR_SHARING_VIOLATION and left as it is. Writing to a read-only file, and
// opening anything but a plain file (a folder, a pipe), fail with
// ERROR_ACCESS_DENIED.
HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD creation, DWORD flags,
                   HANDLE template_file);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read, OVERLAPPED* overlapped);
BOOL WriteFile(HANDLE file, LPCVOID data, DWORD to_write, LPDWORD written, OVERLAPPED* overlapped);
// The low 32 bits of the size; the high ones go to `high` when it is given.
DWORD GetFileSize(HANDLE file, LPDWORD high);
BOOL CloseHandle(HANDLE file);
// Renames a file; MOVEFILE_REPLACE_EXISTING lets it replace a file that is not read-only.
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
BOOL DeleteFileW(LPCWSTR name);
// Copies a file's bytes into `to`, made or replaced as WriteWholeFileW
// replaces a file (or refused with ERROR_FILE_EXISTS when it exists and
// `fail_if_exists` is set): a copy that fails leaves the target as it was.
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL fail_if_exists);
// Makes the file `name` hold exactly `size` bytes of `data`, through a
// temporary file that replaces it only once it is written whole (see
// file_commit/whole_file.h; the name's links of the user's own are followed to the real file). An
// existing file is refused with ERROR_FILE_EXISTS when `fail_if_exists` is
// set, and one that CreateFileW could not open for writing (read-only, or
// held by a handle that denies writing) with that error; either is left as
// it is, and so is everything on any other failure.
BOOL WriteWholeFileW(LPCWSTR name, LPCVOID data, DWORD size, BOOL fail_if_exists = FALSE);
// How many saves of whole files failed in this process so far: the calls of
// WriteWholeFileW and CopyFileW that did not write their file, refusals
// included. A caller compares the count before and after its saves.
DWORD GetFailedSaveCount();
// The user's temporary folder, ending with a separator. Its length, or, when
// the buffer is too small, the size it needs with the terminator.
DWORD GetTempPathW(DWORD size, LPWSTR buffer);
