#include "file_commit/whole_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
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
#include <ctime>
#include <new>
#include <utility>

#include "file_commit/run.h"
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

bool sync_folder(const Folder& folder) {
  if (!folder.readable()) return errno = EBADF, false;
  while (fsync(folder.descriptor()) != 0) {
    if (errno != EINTR) return errno == EINVAL;  // EINVAL: a file system with nothing to flush
  }
  return true;
}

namespace {

constexpr char kMarker[] = ".nivra-tmp-";
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kNoiseLength = 12;

}  // namespace

bool temporary_name(const std::string& stem, std::string& name) {
  unsigned char noise[kNoiseLength] = {};
  if (getrandom(noise, sizeof noise, 0) != static_cast<ssize_t>(sizeof noise)) return false;
  // Room for the suffix within the longest name a folder takes.
  name = stem.substr(0, 200) + kMarker + std::to_string(getpid()) + "-";
  for (unsigned char byte : noise) name += kLetters[byte % (sizeof kLetters - 1)];
  return true;
}

bool temporary_named(const std::string& name) {
  const std::size_t mark = name.rfind(kMarker);
  if (mark == std::string::npos || mark == 0) return false;
  const std::string tail = name.substr(mark + sizeof kMarker - 1);
  const std::size_t dash = tail.find('-');
  if (dash == 0 || dash == std::string::npos || dash > 10) return false;
  if (tail.find_first_not_of("0123456789") != dash) return false;
  const std::string noise = tail.substr(dash + 1);
  return noise.size() == kNoiseLength && noise.find_first_not_of(kLetters) == std::string::npos;
}

bool own_single_file(const struct stat& status) {
  return S_ISREG(status.st_mode) && status.st_uid == geteuid() && status.st_nlink == 1;
}

bool sticky_protected(const struct stat& folder, const struct stat& file) {
  const uid_t user = geteuid();
  return (folder.st_mode & S_ISVTX) != 0 && user != 0 && file.st_uid != user && folder.st_uid != user;
}

}  // namespace detail

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// A file whose owner may not write it is read-only, as the platform has it.
bool read_only(const struct stat& status) { return (status.st_mode & S_IWUSR) == 0; }

// The old file's mode, and its owner where we may give it. Set-user and
// set-group bits are not carried: a program of ours never runs as anyone.
void carry_over(int fd, const struct stat& old) {
  if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Ours then, as any new file would be.
  }
  fchmod(fd, old.st_mode & 07777 & ~(S_ISUID | S_ISGID));
}

// A file without a name can be named later through the folder of the
// process's descriptors; without that folder only a privileged process
// could, so names are taken from the start.
bool unnamed_can_be_named() {
  return detail::unnamed_temporaries() && access(detail::descriptor_folder(), X_OK) == 0;
}

// A new file in `folder` beside `stem`, created with `mode` (no wider than
// the file will be): without a name where the file system has such files,
// so that nothing of it stays should the process die; else under a unique
// name. -1 with errno when the folder takes none.
int create_temporary(int folder, const std::string& stem, mode_t mode, std::string& name, Removal& removal) {
  int fd = unnamed_can_be_named() ? openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode) : (errno = EOPNOTSUPP, -1);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  const bool made = detail::take_unique_name(folder, stem, name, removal, [&](const std::string& candidate) {
    fd = openat(folder, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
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
  std::uint64_t free_bytes = 0;
  if (!free_space(fd, free_bytes)) return true;  // nothing to tell; the writes will say
  struct statvfs room {};
  const std::uint64_t block = fstatvfs(fd, &room) == 0 ? room.f_frsize : 0;
  return growth + block <= free_bytes || (errno = ENOSPC, false);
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

Whole_File::Whole_File(int descriptor, const std::string& path) : m_path(path), m_mode(Mode::stream) {
  m_fd = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (m_fd < 0) fail(errno);
}

namespace {

// What stands at `name` in `folder` once this user's links are followed:
// where, and its status; false when nothing is there or it cannot be reached.
bool look_at(const std::shared_ptr<Folder>& folder, const std::string& name, Place& place, struct stat& status) {
  place = Place{folder, name};
  int code = 0;
  std::string reason;
  return follow_links(place, folder->path_of(name), code, reason) &&
         detail::look(place.folder->descriptor(), place.name.c_str(), status) == 0;
}

// Why the device or pipe `status` describes, in `folder`, is not written: in
// a folder that others may write, another user's could have been put at a
// name the program chose to take the data, or to hold the run with a reader
// that never reads. Empty when it is written.
std::string foreign_stream(int folder, const struct stat& status, const Whole_File_Options& options,
                           const std::string& path) {
  if (options.named || status.st_uid == geteuid()) return "";
  struct stat folder_status {};
  if (detail::look(folder, folder_status) != 0) return path + ": " + std::strerror(errno);
  if (!detail::shared_folder(folder_status)) return "";
  return path + (S_ISFIFO(status.st_mode) ? ": a pipe" : ": a device") +
         " that belongs to another user, in a folder that others may write; nothing is sent to it";
}

}  // namespace

std::string Whole_File::refusal(const std::shared_ptr<Folder>& folder, const std::string& name, Options options) {
  Place place;
  struct stat status {};
  if (look_at(folder, name, place, status) && stream_kind(status.st_mode) != Stream::none) {
    // Written as it comes; opening it could wait for a reader.
    return foreign_stream(place.folder->descriptor(), status, options, folder->path_of(name));
  }
  Whole_File probe(folder, name, options);
  return probe.error();
}

Stream Whole_File::stream_at(const std::shared_ptr<Folder>& folder, const std::string& name) {
  Place place;
  struct stat status {};
  return look_at(folder, name, place, status) ? stream_kind(status.st_mode) : Stream::none;
}

Stream Whole_File::stream_at(const std::string& path) {
  std::string folder, name, error;
  split_path(path, folder, name);
  const std::shared_ptr<Folder> opened = path.empty() ? nullptr : Folder::open(folder, error);
  return opened ? stream_at(opened, name) : Stream::none;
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
  const bool exists = detail::look(folder, name, old) == 0;
  if (exists && S_ISDIR(old.st_mode)) {
    fail(EISDIR);
    return;
  }
  if (exists && stream_kind(old.st_mode) != Stream::none) {
    open_stream(old);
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
  struct stat folder_status {};
  if (exists && detail::look(folder, folder_status) == 0 && detail::sticky_protected(folder_status, old)) {
    fail(EPERM, m_path + ": belongs to another user, in a folder where only a file's owner may replace it");
    return;
  }
  // Never readable by more than the finished file will be, even for a moment.
  const mode_t mode = m_options.mode >= 0 ? static_cast<mode_t>(m_options.mode) : exists ? old.st_mode & 0700 : 0666;
  // A folder that cannot be read can be neither locked nor flushed: no new file goes there.
  m_fd = m_place.folder->readable() ? create_temporary(folder, m_place.name, mode, m_temporary, m_removal)
                                    : (errno = EACCES, -1);
  if (m_fd >= 0) {
    m_named = !m_temporary.empty();
    if (exists) carry_over(m_fd, old);
    if (m_options.mode >= 0) fchmod(m_fd, static_cast<mode_t>(m_options.mode));
    struct stat made {};
    if (detail::look(m_fd, made) != 0) {
      fail(errno);
      return;
    }
    m_device = made.st_dev;
    m_inode = made.st_ino;
    m_owner = made.st_uid;
    return;
  }
  const int refused = errno;
  if (exists && no_new_file(refused) && m_options.in_place == In_Place::allowed) {
    m_mode = Mode::in_place;
    m_fd = openat(folder, name, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (m_fd >= 0) return;
  }
  if (!m_place.folder->readable()) {
    fail(EACCES, m_place.folder->path() + ": the folder may not be read, so a new file in it could be neither "
                                           "locked nor flushed to disk: " + std::strerror(EACCES));
  } else if (no_new_file(refused)) {
    fail(refused, m_place.folder->path() + ": the folder takes no new file: " + std::strerror(refused));
  } else {
    fail(refused);
  }
}

void Whole_File::open_stream(const struct stat& looked) {
  m_mode = Mode::stream;
  const int folder = m_place.folder->descriptor();
  const std::string foreign = foreign_stream(folder, looked, m_options, m_path);
  if (!foreign.empty()) {
    fail(EPERM, foreign);
    return;
  }
  detail::commit_step("stream");
  // A pipe that nothing reads would hold the open for ever, one put there
  // in place of a device too.
  m_fd = openat(folder, m_place.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (m_fd < 0) {
    if (errno == ENXIO && S_ISFIFO(looked.st_mode)) {
      fail(ENXIO, m_path + ": nothing reads from the pipe");
    } else {
      fail(errno);
    }
    return;
  }
  // Another file may stand at the name by now: only the one checked is written.
  struct stat opened {};
  if (detail::look(m_fd, opened) != 0) {
    fail(errno);
    return;
  }
  if (opened.st_dev != looked.st_dev || opened.st_ino != looked.st_ino ||
      (opened.st_mode & S_IFMT) != (looked.st_mode & S_IFMT)) {
    fail(EAGAIN, m_path + ": replaced while it was opened; nothing was written to it");
    return;
  }
  fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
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
  if (m_named && m_place.folder) {
    // Only the file this run made: another may stand under the name by now.
    struct stat now {};
    const int folder = m_place.folder->descriptor();
    if (detail::look(folder, m_temporary.c_str(), now) == 0 && now.st_dev == m_device &&
        now.st_ino == m_inode) {
      unlinkat(folder, m_temporary.c_str(), 0);
    }
  }
  m_temporary.clear();
  m_named = false;
  m_removal.reset();
  m_buffer.clear();
  m_finished = false;
}

void Whole_File::abandon() {
  if (ok()) release();
}

int Whole_File::descriptor() {
  if (m_mode != Mode::temporary || !m_finished || !ok()) return -1;
  if (m_fd < 0 && m_named) {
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
  return detail::commit_files({this}, error, changed);
}

namespace detail {

bool Commit_Steps::choose_name(Whole_File& file) {
  if (!file.finish()) return false;
  if (file.m_mode != Whole_File::Mode::temporary || !file.m_temporary.empty()) return true;
  return temporary_name(file.m_place.name, file.m_temporary) || file.fail(errno);
}

bool Commit_Steps::stage(Whole_File& file) {
  if (!file.ok()) return false;
  if (file.m_mode != Whole_File::Mode::temporary || file.m_named) return true;
  const int folder = file.m_place.folder->descriptor();
  file.m_removal = Removal(folder, file.m_temporary);
  if (!link_unnamed(file.m_fd, folder, file.m_temporary)) {
    file.m_removal.reset();
    return file.fail(errno);
  }
  return file.m_named = true;
}

void Commit_Steps::close_descriptor(Whole_File& file) {
  if (!file.m_named || file.m_fd < 0) return;  // an unnamed file lives only while it is open
  close(file.m_fd);
  file.m_fd = -1;
}

bool Commit_Steps::still_replaceable(Whole_File& file) {
  if (!file.ok()) return false;
  if (file.m_mode != Whole_File::Mode::temporary) return true;
  const int folder = file.m_place.folder->descriptor();
  struct stat now {}, folder_status {};
  if (look(folder, file.m_place.name.c_str(), now) != 0) return true;
  if (S_ISDIR(now.st_mode)) return file.fail(EISDIR);
  if (S_ISLNK(now.st_mode)) return file.fail(EACCES, file.m_path + ": became a link while it was written");
  if (read_only(now)) return file.fail(EACCES, file.m_path + ": the file is read-only");
  if (look(folder, folder_status) == 0 && sticky_protected(folder_status, now)) {
    return file.fail(EPERM, file.m_path + ": belongs to another user, in a folder where only a file's owner may replace it");
  }
  return true;
}

bool Commit_Steps::still_staged(Whole_File& file) {
  if (file.m_mode != Whole_File::Mode::temporary) return true;
  struct stat now {};
  const bool same = look(file.m_place.folder->descriptor(), file.m_temporary.c_str(), now) == 0 &&
                    S_ISREG(now.st_mode) && now.st_dev == file.m_device && now.st_ino == file.m_inode;
  if (same && now.st_nlink == 1) return true;
  return file.fail(ENOENT, file.m_path + ": its staged file " + file.m_temporary +
                               (same ? " was given another name" : " was removed or replaced"));
}

void Commit_Steps::placed(Whole_File& file) {
  file.m_temporary.clear();  // it is the file now
  file.m_named = false;
  file.m_removal.reset();
  const int fd = file.m_fd;
  file.m_fd = -1;
  // Its bytes reached the disk before the rename; a late error of close says nothing of them.
  if (fd >= 0) close(fd);
  file.release();
}

// The old bytes are kept in memory and written back should any write of the
// new ones fail; signals wait until the file is whole either way. Saves of
// one file take turns through its own lock, as its folder may not be read.
bool Commit_Steps::rewrite_in_place(Whole_File& file) {
  const int fd = file.m_fd;
  const int locked = take_flock(fd, lock_wait_ms(), [] { return false; }, [&] {
    notify(file.m_path + ": waiting for another save that holds the file's lock");
  });
  if (locked == EINTR) return file.fail(EINTR, file.m_path + ": interrupted while another save held the file's lock");
  if (locked == EWOULDBLOCK) {
    return file.fail(EWOULDBLOCK, file.m_path + ": another save held the file's lock for " + seconds(lock_wait_ms()) +
                                      "; it was not written");
  }
  if (locked != 0) return file.fail(locked);
  struct stat old {};
  if (look(fd, old) != 0) return file.fail(errno);
  // Another writer may have put a new file under the name meanwhile: a save
  // into the old one would be lost.
  struct stat named {};
  if (look(file.m_place.folder->descriptor(), file.m_place.name.c_str(), named) != 0 ||
      named.st_dev != old.st_dev || named.st_ino != old.st_ino) {
    return file.fail(ESTALE, file.m_path + ": another file was put under the name since this save began; it was not written");
  }
  std::vector<unsigned char> earlier;
  try {
    earlier.resize(static_cast<std::size_t>(old.st_size));
  } catch (const std::bad_alloc&) {
    return file.fail(ENOMEM);
  }
  if (pread(fd, earlier.data(), earlier.size(), 0) != static_cast<ssize_t>(earlier.size())) return file.fail(errno);
  const std::vector<unsigned char>& text = file.m_buffer;
  if (!reserve(fd, earlier.size(), text.size())) return file.fail(errno);
  const Held_Signals held;
  if (lseek(fd, 0, SEEK_SET) == 0 && write_fully(fd, text.data(), text.size()) &&
      ftruncate(fd, static_cast<off_t>(text.size())) == 0 && fsync(fd) == 0) {
    return true;  // the lock goes with the descriptor
  }
  const int error = errno;
  if (pwrite_fully(fd, earlier.data(), earlier.size(), 0)) {
    static_cast<void>(ftruncate(fd, old.st_size) == 0 && fsync(fd) == 0);
  }
  return file.fail(error);
}

}  // namespace detail
}  // namespace file_commit
