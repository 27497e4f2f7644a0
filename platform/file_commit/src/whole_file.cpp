#include "file_commit/whole_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "file_commit/file_set.h"
#include "file_commit/signals.h"
#include "file_commit/test_hooks.h"
#include "internal.h"

namespace file_commit {
namespace detail {

bool write_fully(int fd, const unsigned char* data, std::size_t size) {
  std::size_t room = file_commit_test::claim_disk_space(size);
  const bool fits = room == size;
  while (room > 0) {
    const ssize_t n = ::write(fd, data, room);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return errno = n == 0 ? EIO : errno, false;
    data += n;
    room -= static_cast<std::size_t>(n);
  }
  return fits || (errno = ENOSPC, false);
}

void sync_folder(int folder) {
  const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool temporary_name(const std::string& stem, std::string& name) {
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char noise[8] = {};
  if (getrandom(noise, sizeof noise, 0) != static_cast<ssize_t>(sizeof noise)) return false;
  // Room for the suffix within the longest name a folder takes.
  name = stem.substr(0, 200) + ".tmp-" + std::to_string(getpid()) + "-";
  for (unsigned char byte : noise) name += kLetters[byte % (sizeof kLetters - 1)];
  return true;
}

bool stale_temporary(const std::string& name) {
  const std::size_t mark = name.rfind(".tmp-");
  if (mark == std::string::npos) return false;
  const std::string tail = name.substr(mark + 5);
  const std::size_t dash = tail.find('-');
  if (dash == 0 || dash == std::string::npos || tail.size() - dash - 1 != 8) return false;
  const std::string digits = tail.substr(0, dash);
  if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) return false;
  const pid_t pid = static_cast<pid_t>(std::atol(digits.c_str()));
  return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace detail

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// A file whose owner may not write it is read-only, as the platform has it.
bool read_only(const struct stat& status) { return (status.st_mode & S_IWUSR) == 0; }

// The old file's mode, and its owner where we may give it.
void carry_over(int fd, const struct stat& old) {
  if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Ours then, as any new file would be.
  }
  fchmod(fd, old.st_mode & 07777);
}

// A file without a name can be named later through the folder of the
// process's descriptors; without that folder only a privileged process
// could, so names are taken from the start.
bool unnamed_can_be_named() {
  return detail::unnamed_temporaries() && access(detail::descriptor_folder(), X_OK) == 0;
}

// A new file in `folder` beside `stem`: without a name where the file system
// has such files, so that nothing of it stays should the process die; else
// under a unique name. -1 with errno when the folder takes none.
int create_temporary(int folder, const std::string& stem, std::string& name, Removal& removal) {
  int fd = unnamed_can_be_named() ? openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666) : (errno = EOPNOTSUPP, -1);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  const bool made = detail::take_unique_name(folder, stem, name, removal, [&](const std::string& candidate) {
    fd = openat(folder, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    return fd >= 0;
  });
  return made ? fd : -1;
}

// Gives the unnamed file `fd` the name `name` in `folder`; false with errno.
bool link_unnamed(int fd, int folder, const std::string& name) {
  char self[PATH_MAX];
  std::snprintf(self, sizeof self, "%s/%d", detail::descriptor_folder(), fd);
  return linkat(AT_FDCWD, self, folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Every byte at `offset`, past the test interface; errno when not.
bool pwrite_fully(int fd, const unsigned char* data, std::size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t n = pwrite(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return errno = n == 0 ? EIO : errno, false;
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

// Room on the disk for `size` bytes of the file, taken before any byte of it
// changes: within the size limit and the file system's blocks. False with
// errno when there is none.
bool reserve(int fd, std::size_t old_size, std::size_t size) {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur) {
    return errno = EFBIG, false;
  }
  const std::size_t growth = size > old_size ? size - old_size : 0;
  if (size == 0 || fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return true;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
  // A file system that reserves nothing: its free blocks must hold the growth.
  struct statvfs room {};
  if (fstatvfs(fd, &room) != 0) return true;  // nothing to tell; the writes will say
  const unsigned long long free_bytes = static_cast<unsigned long long>(geteuid() == 0 ? room.f_bfree : room.f_bavail) *
                                        room.f_frsize;
  return growth + room.f_frsize <= free_bytes || (errno = ENOSPC, false);
}

bool no_new_file(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == ENOSPC || error == EDQUOT;
}

}  // namespace

Whole_File::Whole_File(const std::string& path, Options options) : m_path(path), m_options(options) {
  std::string folder, error;
  split_path(path, folder, m_place.name);
  int code = 0;
  m_place.folder = path.empty() ? nullptr : Folder::open(folder, error, code);
  if (path.empty()) {
    fail(ENOENT);
  } else if (!m_place.folder) {
    fail(code);
  } else {
    open();
  }
}

Whole_File::Whole_File(std::shared_ptr<Folder> folder, const std::string& name, Options options)
    : m_path(folder->path_of(name)), m_options(options), m_place{std::move(folder), name} {
  open();
}

std::string Whole_File::refusal(const std::string& path) {
  std::string folder, name, error;
  split_path(path, folder, name);
  const std::shared_ptr<Folder> opened = path.empty() ? nullptr : Folder::open(folder, error);
  if (!opened) return path.empty() ? ": " + std::string(std::strerror(ENOENT)) : error;
  return refusal(opened, name);
}

std::string Whole_File::refusal(const std::shared_ptr<Folder>& folder, const std::string& name, Options options) {
  Place place{folder, name};
  int code = 0;
  std::string reason;
  if (!follow_links(place, folder->path_of(name), code, reason)) return reason;
  struct stat status {};
  const bool device = fstatat(place.folder->descriptor(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                      (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode));
  if (device) return "";  // written as it comes; opening it could wait for a reader
  Whole_File probe(folder, name, options);
  return probe.error();
}

void Whole_File::open() {
  int code = 0;
  std::string reason;
  if (!follow_links(m_place, m_path, code, reason)) {
    fail(code, reason);
    return;
  }
  const int folder = m_place.folder->descriptor();
  const char* name = m_place.name.c_str();
  struct stat old {};
  const bool exists = fstatat(folder, name, &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISDIR(old.st_mode)) {
    fail(EISDIR);
    return;
  }
  if (exists && (S_ISCHR(old.st_mode) || S_ISFIFO(old.st_mode))) {
    m_mode = Mode::stream;
    // A pipe that nothing reads would hold the open for ever.
    const int no_wait = S_ISFIFO(old.st_mode) ? O_NONBLOCK : 0;
    m_fd = openat(folder, name, O_WRONLY | O_NOFOLLOW | O_CLOEXEC | no_wait);
    if (m_fd < 0) {
      if (no_wait && errno == ENXIO) {
        fail(ENXIO, m_path + ": nothing reads from the pipe");
      } else {
        fail(errno);
      }
    } else if (no_wait) {
      fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    }
    return;
  }
  if (exists && !S_ISREG(old.st_mode)) {
    fail(EACCES, m_path + ": not a regular file");
    return;
  }
  if (exists && m_options.own_only && old.st_uid != geteuid()) {
    fail(EACCES, m_path + ": belongs to another user");
    return;
  }
  if (exists && read_only(old)) {
    fail(EACCES, m_path + ": the file is read-only");
    return;
  }
  // One this user may not write is not replaced either, as a writer of it would be refused.
  if (exists && faccessat(folder, name, W_OK, AT_EACCESS) != 0) {
    fail(errno);
    return;
  }
  m_fd = create_temporary(folder, m_place.name, m_temporary, m_removal);
  if (m_fd >= 0) {
    if (exists) carry_over(m_fd, old);
    if (m_options.mode >= 0) fchmod(m_fd, static_cast<mode_t>(m_options.mode));
    return;
  }
  const int refused = errno;
  if (exists && no_new_file(refused) && m_options.in_place == In_Place::allowed) {
    m_mode = Mode::in_place;
    m_fd = openat(folder, name, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (m_fd >= 0) return;
  }
  if (no_new_file(refused)) {
    fail(refused, m_place.folder->path() + ": the folder takes no new file: " + std::strerror(refused));
  } else {
    fail(refused);
  }
}

Whole_File::~Whole_File() { abandon(); }

bool Whole_File::fail(int code) {
  const int error = code != 0 ? code : EIO;
  return fail(error, m_path + ": " + std::strerror(error));
}

bool Whole_File::fail(int code, const std::string& text) {
  if (m_error_code == 0) {
    m_error_code = code != 0 ? code : EIO;
    m_error = text;
  }
  release();
  return false;
}

void Whole_File::release() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  if (!m_temporary.empty() && m_place.folder) unlinkat(m_place.folder->descriptor(), m_temporary.c_str(), 0);
  m_temporary.clear();
  m_removal.reset();
  m_buffer.clear();
  m_finished = false;
}

void Whole_File::abandon() {
  if (ok()) release();
}

int Whole_File::descriptor() {
  if (m_mode != Mode::temporary || !m_finished || !ok()) return -1;
  if (m_fd < 0 && !m_temporary.empty()) {
    m_fd = openat(m_place.folder->descriptor(), m_temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  }
  return m_fd;
}

bool Whole_File::flush() {
  if (!ok() || m_fd < 0) return false;
  if (!detail::write_fully(m_fd, m_buffer.data(), m_buffer.size())) return fail(errno);
  m_buffer.clear();
  return true;
}

bool Whole_File::write(const void* data, std::size_t size) {
  if (!ok() || m_fd < 0 || m_finished) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  // In place, nothing is written before the whole content is known.
  if (m_mode != Mode::in_place && m_buffer.size() + size > kBufferSize) {
    if (!flush()) return false;
    if (size >= kBufferSize) return detail::write_fully(m_fd, bytes, size) || fail(errno);
  }
  try {
    m_buffer.insert(m_buffer.end(), bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    return fail(ENOMEM);
  }
  return true;
}

bool Whole_File::finish() {
  if (m_finished) return ok();
  if (!ok() || m_fd < 0) return false;
  if (m_mode == Mode::in_place) return m_finished = true;  // written at the commit
  if (!flush()) return false;
  if (m_mode == Mode::temporary && fsync(m_fd) != 0) return fail(errno);
  return m_finished = true;
}

bool Whole_File::commit() {
  std::string error;
  bool changed = false;
  return commit_files({this}, nullptr, error, changed);
}

bool Whole_File::stage() {
  if (!finish()) return false;
  if (m_mode != Mode::temporary || !m_temporary.empty()) return true;
  const int folder = m_place.folder->descriptor();
  const bool named = detail::take_unique_name(folder, m_place.name, m_temporary, m_removal,
                                              [&](const std::string& candidate) { return link_unnamed(m_fd, folder, candidate); });
  return named || fail(errno);
}

void Whole_File::close_descriptor() {
  if (m_temporary.empty() || m_fd < 0) return;  // an unnamed file lives only while it is open
  close(m_fd);
  m_fd = -1;
}

bool Whole_File::still_replaceable() {
  if (!ok()) return false;
  if (m_mode != Mode::temporary) return true;
  struct stat now {};
  if (fstatat(m_place.folder->descriptor(), m_place.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) return true;
  if (S_ISDIR(now.st_mode)) return fail(EISDIR);
  if (S_ISLNK(now.st_mode)) return fail(EACCES, m_path + ": became a link while it was written");
  if (read_only(now)) return fail(EACCES, m_path + ": the file is read-only");
  return true;
}

void Whole_File::placed() {
  m_temporary.clear();  // it is the file now
  m_removal.reset();
  const int fd = m_fd;
  m_fd = -1;
  // Its bytes reached the disk before the rename; a late error of close says nothing of them.
  if (fd >= 0) close(fd);
  release();
}

// The old bytes are kept in memory and written back should any write of the
// new ones fail; signals wait until the file is whole either way.
bool Whole_File::rewrite_in_place() {
  struct stat old {};
  if (fstat(m_fd, &old) != 0) return fail(errno);
  std::vector<unsigned char> earlier;
  try {
    earlier.resize(static_cast<std::size_t>(old.st_size));
  } catch (const std::bad_alloc&) {
    return fail(ENOMEM);
  }
  if (pread(m_fd, earlier.data(), earlier.size(), 0) != static_cast<ssize_t>(earlier.size())) return fail(errno);
  if (!reserve(m_fd, earlier.size(), m_buffer.size())) return fail(errno);
  const Held_Signals held;
  if (lseek(m_fd, 0, SEEK_SET) == 0 && detail::write_fully(m_fd, m_buffer.data(), m_buffer.size()) &&
      ftruncate(m_fd, static_cast<off_t>(m_buffer.size())) == 0 && fsync(m_fd) == 0) {
    return true;
  }
  const int error = errno;
  if (pwrite_fully(m_fd, earlier.data(), earlier.size(), 0)) {
    static_cast<void>(ftruncate(m_fd, old.st_size) == 0 && fsync(m_fd) == 0);
  }
  return fail(error);
}

}  // namespace file_commit
