/*
 * Provides the Windows file calls on top of POSIX descriptors. CreateFileW opens and checks a
 * file, takes its share locks and hands out a FileRecord pointer as the handle; reading, writing,
 * sizing and closing look that pointer up in a shared set, under one mutex, before using it.
 * CopyFileW and WriteWholeFileW first probe whether the target may be replaced, then pass the
 * bytes to a Whole_File and commit it last. Failures go out through SetLastError, and failed
 * replacements are counted as well.
 */
#include "win32/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <set>
#include <utility>

#include "win32/modules.h"
#include "win32/test_hooks.h"
#include "win32/text.h"
#include "file_commit/test_hooks.h"
#include "file_commit/whole_file.h"

namespace {

// Owns the descriptor until CloseHandle. `access` keeps the rights asked for, which ReadFile and
// WriteFile must check themselves: a handle opened for writing alone still has an O_RDWR
// descriptor.
struct FileRecord {
  int fd = -1;
  DWORD access = 0;
};

std::mutex& files_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::set<FileRecord*>& open_files() {
  static std::set<FileRecord*> files;
  return files;
}

// Guarded by files_mutex(), while failed_replacements is atomic because replace_failed counts
// without that lock.
int read_failures = 0;
std::atomic<int> failed_replacements{0};
std::u16string temp_path_override;

// Compares the handle only as a pointer value, so a closed or invalid one gives null without being
// dereferenced. The caller holds files_mutex().
FileRecord* find(HANDLE file) {
  auto it = open_files().find(static_cast<FileRecord*>(file));
  return it == open_files().end() ? nullptr : *it;
}

template <typename T>
T fail(DWORD error, T result) {
  SetLastError(error);
  return result;
}

// With `creating`, ENOENT can only mean a missing folder, as the file itself would have been made.
// Errors not listed become ERROR_ACCESS_DENIED.
DWORD error_of(int error, bool creating) {
  switch (error) {
    case ENOENT:
      return creating ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

// Looks at the owner's write bit alone: mode 0444 is read-only, 0644 is not, whoever the user is.
bool read_only(const struct stat& status) { return (status.st_mode & S_IWUSR) == 0; }

bool exists(LPCWSTR name) {
  struct stat status {};
  return stat(win32::native_path(name).c_str(), &status) == 0;
}

// Share modes as locks on single bytes far beyond any data: a handle holds a
// shared lock on the byte of each access it uses and of each access it denies
// others. A lock of another handle on the opposite byte is a conflict.
enum LockByte { kUsesRead, kUsesWrite, kDeniesRead, kDeniesWrite };
// Leaves room for the four lock bytes: the last, kDeniesWrite, lies at the maximum minus 5, so no
// lock runs past off_t.
constexpr off_t kLockBase = std::numeric_limits<off_t>::max() - 8;

// Asks about a write lock, since a read lock would not conflict with the shared locks that hold()
// takes. Locks of the same open file are not reported. A failed query counts as locked.
bool locked_by_other(int fd, LockByte byte) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = kLockBase + byte;
  probe.l_len = 1;
  return fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
}

// A shared lock needs a descriptor open for reading; with O_WRONLY instead of O_RDWR in
// CreateFileW this would fail for handles that write.
bool hold(int fd, LockByte byte) {
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kLockBase + byte;
  lock.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Checks the other handles of the file and then takes this handle's locks.
bool take_share_locks(int fd, DWORD access, DWORD share) {
  struct Right {
    DWORD access, share;
    LockByte uses, denies;
  };
  constexpr Right kRights[] = {{GENERIC_READ, FILE_SHARE_READ, kUsesRead, kDeniesRead},
                               {GENERIC_WRITE, FILE_SHARE_WRITE, kUsesWrite, kDeniesWrite}};
  // Example: GENERIC_READ with FILE_SHARE_READ requires that nobody denies reading and nobody uses
  // writing, then holds kUsesRead and kDeniesWrite. A later GENERIC_WRITE handle finds
  // kDeniesWrite held and is refused.
  for (const Right& right : kRights) {
    if ((access & right.access) && locked_by_other(fd, right.denies)) return false;
    if (!(share & right.share) && locked_by_other(fd, right.uses)) return false;
  }
  // Locks taken before a failure here are not undone one by one; refuse_open closes the
  // descriptor, which gives them up.
  for (const Right& right : kRights) {
    if ((access & right.access) && !hold(fd, right.uses)) return false;
    if (!(share & right.share) && !hold(fd, right.denies)) return false;
  }
  return true;
}

// Whether an existing file under `name` may be replaced: it opens for writing
// as CreateFileW opens it (not read-only, no handle denying writes). A
// missing file may be made.
bool may_replace(LPCWSTR name) {
  HANDLE file = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  // The error stays set for the caller to report. A missing folder also arrives as
  // ERROR_FILE_NOT_FOUND and passes.
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  CloseHandle(file);
  return true;
}

BOOL replace_failed(DWORD error) {
  ++failed_replacements;
  return fail(error, FALSE);
}

BOOL replace_failed(const file_commit::Whole_File& file) { return replace_failed(error_of(file.error_code(), true)); }

// `error` is worked out before the call, so close() cannot disturb the errno it came from.
HANDLE refuse_open(int fd, DWORD error) {
  close(fd);
  return fail(error, INVALID_HANDLE_VALUE);
}

}  // namespace

HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, SECURITY_ATTRIBUTES*, DWORD creation, DWORD, HANDLE) {
  if (!name || !name[0]) return fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
  if (creation != OPEN_EXISTING && creation != CREATE_ALWAYS) {
    return fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  }
  const bool creating = creation == CREATE_ALWAYS;
  // Never emptied on open: a file in use by another handle must stay as it is.
  // Not blocking, so that a pipe under the name cannot hold the caller.
  int flags = ((access & GENERIC_WRITE) ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK;
  if (creating) flags |= O_CREAT;
  const int fd = open(win32::native_path(name).c_str(), flags, 0666);
  if (fd < 0) return fail(error_of(errno, creating), INVALID_HANDLE_VALUE);
  struct stat status {};
  // Checks the opened descriptor rather than the path, so the answer concerns the very file in
  // hand. Folders open for reading without error and are turned away here.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return refuse_open(fd, ERROR_ACCESS_DENIED);
  // Needed besides open()'s own check, which lets a privileged user write to a read-only file.
  if ((access & GENERIC_WRITE) && read_only(status)) return refuse_open(fd, ERROR_ACCESS_DENIED);
  if (!take_share_locks(fd, access, share)) return refuse_open(fd, ERROR_SHARING_VIOLATION);
  // Comes after the share locks, so a refused open leaves the content untouched.
  if (creating && ftruncate(fd, 0) != 0) return refuse_open(fd, error_of(errno, creating));
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::lock_guard<std::mutex> lock(files_mutex());
  FileRecord* record = new FileRecord{fd, access};
  open_files().insert(record);
  return record;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read_count, OVERLAPPED*) {
  std::lock_guard<std::mutex> lock(files_mutex());
  if (read_count) *read_count = 0;
  FileRecord* record = find(file);
  if (!record) return fail(ERROR_INVALID_HANDLE, FALSE);
  if (!(record->access & GENERIC_READ) || (!buffer && to_read)) return fail(ERROR_ACCESS_DENIED, FALSE);
  if (read_failures > 0) {
    --read_failures;
    return fail(ERROR_READ_FAULT, FALSE);
  }
  DWORD done = 0;
  // Short reads are continued, so TRUE with fewer bytes than asked means the end of the file, and
  // TRUE with 0 bytes is how copy_file knows it is done.
  while (done < to_read) {
    const ssize_t n = read(record->fd, static_cast<char*>(buffer) + done, to_read - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(ERROR_READ_FAULT, FALSE);
    if (n == 0) break;  // end of file
    done += static_cast<DWORD>(n);
    if (read_count) *read_count = done;
  }
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID data, DWORD to_write, LPDWORD written, OVERLAPPED*) {
  std::lock_guard<std::mutex> lock(files_mutex());
  if (written) *written = 0;
  FileRecord* record = find(file);
  if (!record) return fail(ERROR_INVALID_HANDLE, FALSE);
  if (!(record->access & GENERIC_WRITE) || (!data && to_write)) return fail(ERROR_ACCESS_DENIED, FALSE);
  // With 4 bytes of room and 10 to write, 4 are written and reported in `written`, and the call
  // then fails with ERROR_DISK_FULL.
  const auto room = static_cast<DWORD>(file_commit_test::claim_disk_space(to_write));
  DWORD done = 0;
  while (done < room) {
    const ssize_t n = write(record->fd, static_cast<const char*>(data) + done, room - done);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 also counts as failure; continuing would loop without progress.
    if (n <= 0) return fail(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT, FALSE);
    done += static_cast<DWORD>(n);
    if (written) *written = done;
  }
  return room == to_write ? TRUE : fail(ERROR_DISK_FULL, FALSE);
}

DWORD GetFileSize(HANDLE file, LPDWORD high) {
  std::lock_guard<std::mutex> lock(files_mutex());
  FileRecord* record = find(file);
  struct stat status {};
  if (!record || fstat(record->fd, &status) != 0) return fail(ERROR_INVALID_HANDLE, INVALID_FILE_SIZE);
  const auto size = static_cast<std::uint64_t>(status.st_size);
  // A size of 0x140000000 gives 1 here and 0x40000000 as the answer.
  if (high) *high = static_cast<DWORD>(size >> 32);
  // A valid low half can equal INVALID_FILE_SIZE; the cleared error lets the caller tell it from a
  // failure.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL CloseHandle(HANDLE file) {
  std::lock_guard<std::mutex> lock(files_mutex());
  FileRecord* record = find(file);
  if (!record) return fail(ERROR_INVALID_HANDLE, FALSE);
  // The handle is gone from here on, even when close() then reports a failure.
  open_files().erase(record);
  const int result = close(record->fd);  // also gives up the handle's share locks
  delete record;
  return result == 0 ? TRUE : fail(ERROR_WRITE_FAULT, FALSE);
}

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  if (!from || !to) return fail(ERROR_INVALID_PARAMETER, FALSE);
  const std::string source = win32::native_path(from);
  const std::string target = win32::native_path(to);
  struct stat status {};
  // rename() replaces an existing file without asking, so the flag, the file type and the
  // read-only mode have to be checked beforehand.
  if (stat(target.c_str(), &status) == 0) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return fail(ERROR_ALREADY_EXISTS, FALSE);
    if (!S_ISREG(status.st_mode) || read_only(status)) return fail(ERROR_ACCESS_DENIED, FALSE);
  }
  if (std::rename(source.c_str(), target.c_str()) != 0) return fail(error_of(errno, false), FALSE);
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR name) {
  if (!name) return fail(ERROR_INVALID_PARAMETER, FALSE);
  const std::string path = win32::native_path(name);
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return fail(error_of(errno, false), FALSE);
  // unlink() depends on the folder's permissions, not the file's, so a read-only file must be
  // refused here.
  if (!S_ISREG(status.st_mode) || read_only(status)) return fail(ERROR_ACCESS_DENIED, FALSE);
  if (unlink(path.c_str()) != 0) return fail(error_of(errno, false), FALSE);
  return TRUE;
}

namespace {

win32_test::File_Copy_Handler& file_copy_handler() {
  static win32_test::File_Copy_Handler handler;
  return handler;
}

BOOL copy_file(LPCWSTR from, LPCWSTR to, BOOL fail_if_exists) {
  HANDLE source =
      CreateFileW(from, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (source == INVALID_HANDLE_VALUE) return replace_failed(GetLastError());
  if (fail_if_exists && exists(to)) {
    CloseHandle(source);
    return replace_failed(ERROR_FILE_EXISTS);
  }
  // The source is still open and denies writing, so copying a file onto itself ends here with
  // ERROR_SHARING_VIOLATION.
  if (!may_replace(to)) {
    const DWORD error = GetLastError();
    CloseHandle(source);
    return replace_failed(error);
  }
  // Every copy made is of a settings file: Import's over the working one,
  // Export's to the same name in another folder. Where OK may rewrite a
  // settings file in place, so may either copy.
  file_commit::Whole_File target(win32::native_path(to), {file_commit::Whole_File::In_Place::allowed});
  char buffer[65536];
  DWORD read = 0;
  BOOL copied = TRUE;
  // Ends with `copied` TRUE only when a read succeeds with 0 bytes; a failed read or write leaves
  // it FALSE.
  while (copied && (copied = ReadFile(source, buffer, sizeof buffer, &read, nullptr)) && read > 0) {
    copied = target.write(buffer, read);
  }
  // If the target is sound, the failure came from ReadFile and its error still stands. It is saved
  // before CloseHandle can set another.
  const DWORD error = target.ok() ? GetLastError() : error_of(target.error_code(), true);
  CloseHandle(source);
  if (!copied) return replace_failed(error);
  return target.commit() ? TRUE : replace_failed(target);
}

}  // namespace

BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL fail_if_exists) {
  if (!from || !to) return replace_failed(ERROR_INVALID_PARAMETER);
  const BOOL copied = copy_file(from, to, fail_if_exists);
  // The handler may make file calls of its own, so the copy's error is saved before it runs and
  // restored afterwards.
  const DWORD error = GetLastError();
  if (const auto& told = file_copy_handler()) told(from, to, copied != FALSE);
  SetLastError(error);
  return copied;
}

BOOL WriteWholeFileW(LPCWSTR name, LPCVOID data, DWORD size, BOOL fail_if_exists) {
  if (!name || (!data && size)) return replace_failed(ERROR_INVALID_PARAMETER);
  if (fail_if_exists && exists(name)) return replace_failed(ERROR_FILE_EXISTS);
  if (!may_replace(name)) return replace_failed(GetLastError());
  // A settings file is small and written from memory: where its folder takes
  // no new file it may still be rewritten in place, safely.
  file_commit::Whole_File file(win32::native_path(name), {file_commit::Whole_File::In_Place::allowed});
  // commit() runs only after a complete write; a failure of either is reported from `file`.
  return file.write(data, size) && file.commit() ? TRUE : replace_failed(file);
}

DWORD GetFailedSaveCount() { return static_cast<DWORD>(failed_replacements.load()); }

DWORD GetTempPathW(DWORD size, LPWSTR buffer) {
  std::u16string path = temp_path_override;
  if (path.empty()) {
    const char* folder = std::getenv("TMPDIR");
    path = win32::to_wide(folder && folder[0] ? folder : "/tmp");
  }
  if (path.back() != u'/' && path.back() != u'\\') path += u'/';
  // Too small a buffer gets the size needed with the terminator, a success the length without it:
  // for "/tmp/", size 5 answers 6 and size 6 answers 5.
  if (!buffer || path.size() >= size) return static_cast<DWORD>(path.size() + 1);
  path.copy(buffer, path.size());
  buffer[path.size()] = 0;
  return static_cast<DWORD>(path.size());
}

namespace win32_test {

void fail_file_reads(int count) {
  std::lock_guard<std::mutex> lock(files_mutex());
  read_failures = count;
}

void set_disk_space(std::size_t bytes) { file_commit_test::set_disk_space(bytes); }

void set_temp_path(const std::u16string& path) { temp_path_override = path; }

void set_file_copy_handler(File_Copy_Handler handler) { file_copy_handler() = std::move(handler); }


}  // namespace win32_test
