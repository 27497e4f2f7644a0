/*
 * Names folders by path but works on them through open descriptors, so that a folder renamed or
 * swapped after it was opened does not redirect later work. Folder::open and follow_links both go
 * through walk_to_folder, which opens one part at a time and decides itself which symbolic links
 * to follow. The walk hands back a descriptor that a Folder then owns and closes. Folder::Lock
 * puts an exclusive flock on that same descriptor, polling through take_flock, and so needs a
 * folder opened for reading. File status is read through look throughout, except where only a
 * descriptor's identity is compared.
 */
#include "file_commit/folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>

#include "file_commit/run.h"
#include "file_commit/test_hooks.h"
#include "internal.h"

namespace file_commit {
namespace {

constexpr int kMaxLinks = 40;  // as the system follows them

// A folder that may not be listed is still opened, to name files in it
// (though not to lock it).
int open_folder_at(int at, const std::string& name, int extra = 0) {
  const int fd = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | extra);
  if (fd >= 0 || errno != EACCES) return fd;
  // O_PATH needs no read permission on the folder itself. Such a descriptor still serves as the
  // base of openat and renameat, but flock refuses it, which is why Lock asks readable() first.
  return openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | extra);
}

bool refuse(int code, std::string text, int& error, std::string& reason) {
  error = code;
  reason = std::move(text);
  return false;
}

}  // namespace

// "/a/b/" gives "/a" and "b", "/x" gives "/" and "x", and "c" gives "." and "c". The root has no
// last part, so it becomes "." within "/".
void split_path(const std::string& path, std::string& folder, std::string& name) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const std::size_t slash = trimmed.find_last_of('/');
  if (trimmed == "/") {
    folder = "/";
    name = ".";
  } else if (slash == std::string::npos) {
    folder = ".";
    name = trimmed;
  } else {
    folder = slash == 0 ? "/" : trimmed.substr(0, slash);
    name = trimmed.substr(slash + 1);
  }
}

// Takes over the descriptor: it is closed with the Folder, so the caller must not close it as
// well.
Folder::Folder(int descriptor, std::string path) : m_fd(descriptor), m_path(std::move(path)) {}

Folder::~Folder() {
  if (m_fd >= 0) close(m_fd);
}

std::string Folder::path_of(const std::string& name) const {
  // Names in the current folder are shown bare, "f" rather than "./f"; below the root the slash
  // already there is not doubled.
  if (m_path == ".") return name;
  return m_path + (!m_path.empty() && m_path.back() == '/' ? "" : "/") + name;
}

std::shared_ptr<Folder> Folder::open(const std::string& path, std::string& error) {
  int code = 0;
  return open(path, error, code);
}

std::shared_ptr<Folder> Folder::open(const std::string& path, std::string& error, int& code) {
  std::string part;
  bool foreign = false;
  // The strict last part means that a link standing for the folder itself must be this user's own,
  // wherever it lies.
  const int fd = detail::walk_to_folder(AT_FDCWD, path, true, nullptr, code, part, foreign);
  if (fd < 0) {
    error = foreign ? part + ": " + detail::kForeignLink : path + ": " + std::strerror(code);
    return nullptr;
  }
  return std::make_shared<Folder>(fd, path);
}

// Should fcntl fail, its -1 has every bit set, so the folder counts as not readable.
bool Folder::readable() const { return (fcntl(m_fd, F_GETFL) & O_PATH) == 0; }

// A shared lock on the first byte, so several runs can mark one folder at the same time. It
// belongs to the open file description and goes when the last descriptor of it is closed, without
// an unlock here.
void Folder::mark_in_use() const {
  struct flock reading {};
  reading.l_type = F_RDLCK;
  reading.l_whence = SEEK_SET;
  reading.l_len = 1;
  fcntl(m_fd, F_OFD_SETLK, &reading);  // where the system has no such locks, nothing is told
}

namespace {

// Whether the open file behind `fd` holds an exclusive flock, as the
// system's list of that file's locks says: looking takes nothing.
bool holds_exclusive_flock(int fd) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fdinfo/%d", fd);
  FILE* info = std::fopen(path, "re");
  if (!info) return false;
  bool held = false;
  char line[512];
  while (!held && std::fgets(line, sizeof line, info)) {
    // An entry with "->" is a lock still being waited for, not one held. A shared flock is listed
    // as READ and does not count.
    held = std::strncmp(line, "lock:", 5) == 0 && std::strstr(line, " FLOCK ") && std::strstr(line, " WRITE ") &&
           !std::strstr(line, "->");
  }
  std::fclose(info);
  return held;
}

// A descriptor of `folder` that this process was handed, through which the
// folder's lock is already held: the caller's own (`flock DIR program`).
// Never taken through it: a descriptor the caller opened for another end
// would keep the lock after the run.
int callers_lock(int folder) {
  struct stat ours {};
  if (detail::look(folder, ours) != 0) return -1;
  DIR* listing = opendir(detail::descriptor_folder());
  if (!listing) return -1;
  int found = -1;
  while (const dirent* entry = readdir(listing)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    // Skips "." and "..", which are not numbers, the descriptor whose own attempt has just failed,
    // and the one this listing is read through.
    if (*end != '\0' || end == entry->d_name || fd == folder || fd == dirfd(listing)) continue;
    struct stat status {};
    if (fstat(static_cast<int>(fd), &status) != 0 || status.st_dev != ours.st_dev || status.st_ino != ours.st_ino) continue;
    if (holds_exclusive_flock(static_cast<int>(fd))) {
      found = static_cast<int>(fd);
      break;
    }
  }
  closedir(listing);
  return found;
}

}  // namespace

Folder::Lock::Lock(const Folder& folder, Wait wait) {
  const int fd = folder.descriptor();
  const auto failed = [&](const std::string& reason) { m_failure = folder.path() + ": " + reason; };
  if (!folder.readable()) {
    failed(std::string("the folder may not be read, so it cannot be locked: ") + std::strerror(EACCES));
    return;
  }
  const long wait_ms = wait == Wait::bounded ? detail::lock_wait_ms() : 0;
  // The first callback runs once, after the first failed attempt. When it finds the caller's own
  // lock it returns true, and take_flock then reports success although it locked nothing.
  const int error = detail::take_flock(fd, wait_ms, [&] {
    m_busy = true;
    detail::commit_step("lock-busy");
    const int callers = callers_lock(fd);
    if (callers >= 0) {
      m_fd = callers;
      // The lock was there before this run and must outlast it, so the destructor leaves it alone.
      m_release = false;
      return true;
    }
    return false;
  }, [&] { notify(folder.path() + ": waiting for another run that holds the folder's lock"); });
  if (error == 0) {
    // Already set when the caller's descriptor holds the lock; otherwise the lock is on the
    // folder's own descriptor, so the Folder must outlive this object.
    if (m_fd < 0) m_fd = fd;
    // Cleared only on success: after a timeout or an interruption busy() still tells a folder held
    // by another run from one that cannot be locked.
    m_busy = false;
  } else if (error == EINTR) {
    failed("interrupted while another run held the folder's lock");
  } else if (error == EWOULDBLOCK) {
    failed(wait_ms > 0 ? "another run held the folder's lock for " + detail::seconds(wait_ms) + "; nothing was changed"
                       : "another run holds the folder's lock");
  } else {
    failed(std::string("the folder cannot be locked: ") + std::strerror(error));
  }
}

Folder::Lock::~Lock() {
  if (m_fd >= 0 && m_release) flock(m_fd, LOCK_UN);
}

// Moves `place` along until its name is no link or does not exist yet. With "/a" and a link to
// "../b/f", the folder becomes "/a/../b" and the name "f". After a refusal `place` may already
// have moved past earlier links.
bool follow_links(Place& place, const std::string& display, int& error, std::string& reason) {
  for (int hops = 0;; ++hops) {
    // Opens the link itself, and a device or pipe without starting any input or output. Owner and
    // target are then read from this one descriptor, so exchanging the name in between cannot mix
    // two links.
    const int fd = openat(place.folder->descriptor(), place.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return true;  // a new file
      return refuse(errno, display + ": " + std::strerror(errno), error, reason);
    }
    struct stat status {};
    const bool is_link = detail::look(fd, status) == 0 && S_ISLNK(status.st_mode);
    if (!is_link) {
      close(fd);
      return true;
    }
    // Another user's link could lead our write to any file we may change.
    if (status.st_uid != geteuid()) {
      close(fd);
      return refuse(EACCES, display + ": " + detail::kForeignLink, error, reason);
    }
    char target[PATH_MAX];
    const ssize_t length = readlinkat(fd, "", target, sizeof target);
    close(fd);
    // Forty links are followed; the forty-first is refused, which also ends a loop of links.
    if (hops == kMaxLinks) return refuse(ELOOP, display + ": " + std::strerror(ELOOP), error, reason);
    if (length < 0) return refuse(errno, display + ": " + std::strerror(errno), error, reason);
    // readlinkat cuts a long target without an error, so a full buffer may hold only part of it.
    if (static_cast<std::size_t>(length) >= sizeof target) {
      return refuse(ENAMETOOLONG, display + ": " + std::strerror(ENAMETOOLONG), error, reason);
    }
    const std::string text(target, static_cast<std::size_t>(length));
    std::string folder, name;
    split_path(text, folder, name);
    // A target that is a bare name, or "./name", stays in the folder already open.
    if (folder != ".") {
      const bool absolute = text[0] == '/';
      int code = 0;
      std::string part;
      bool foreign = false;
      // A relative target starts from the folder that holds the link, not from the process's
      // current folder.
      const int folder_fd =
          detail::walk_to_folder(absolute ? AT_FDCWD : place.folder->descriptor(), folder, false, nullptr, code, part, foreign);
      if (folder_fd < 0 && foreign) {
        return refuse(code, (absolute ? part : place.folder->path_of(part)) + ": " + detail::kForeignLink, error, reason);
      }
      if (folder_fd < 0) return refuse(code, display + ": " + std::strerror(code), error, reason);
      place.folder = std::make_shared<Folder>(folder_fd, absolute ? folder : place.folder->path_of(folder));
    }
    place.name = name;
  }
}

// Block devices and sockets are not streams here: they give none.
Stream stream_kind(mode_t mode) {
  if (S_ISCHR(mode)) return Stream::device;
  return S_ISFIFO(mode) ? Stream::pipe : Stream::none;
}

bool free_space(int fd, std::uint64_t& bytes) {
  struct statvfs room {};
  if (fstatvfs(fd, &room) != 0) return false;
  // The blocks kept for the superuser are the superuser's to use.
  bytes = static_cast<std::uint64_t>(geteuid() == 0 ? room.f_bfree : room.f_bavail) * room.f_frsize;
  // Without a limit set, disk_space() is the largest size_t and leaves the figure as it is.
  bytes = std::min<std::uint64_t>(bytes, file_commit_test::disk_space());
  return true;
}

namespace detail {

// An empty name asks about the descriptor `at` itself. A link is described, not followed, and the
// forced sync makes a network file system ask its server instead of answering from its cache.
// Returns 0, or -1 with errno set.
int look(int at, const char* name, struct stat& status) {
  struct statx now {};
  const int flags = AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC | (*name ? 0 : AT_EMPTY_PATH);
  if (statx(at, name, flags, STATX_BASIC_STATS, &now) != 0) {
    if (errno != ENOSYS) return -1;
    return *name ? fstatat(at, name, &status, AT_SYMLINK_NOFOLLOW) : fstat(at, &status);  // a kernel before statx
  }
  status = {};
  status.st_dev = makedev(now.stx_dev_major, now.stx_dev_minor);
  status.st_rdev = makedev(now.stx_rdev_major, now.stx_rdev_minor);
  status.st_ino = now.stx_ino;
  status.st_mode = now.stx_mode;
  status.st_nlink = now.stx_nlink;
  status.st_uid = now.stx_uid;
  status.st_gid = now.stx_gid;
  status.st_size = static_cast<off_t>(now.stx_size);
  status.st_blksize = static_cast<blksize_t>(now.stx_blksize);
  status.st_blocks = static_cast<blkcnt_t>(now.stx_blocks);
  status.st_atim = {now.stx_atime.tv_sec, now.stx_atime.tv_nsec};
  status.st_mtim = {now.stx_mtime.tv_sec, now.stx_mtime.tv_nsec};
  status.st_ctim = {now.stx_ctime.tv_sec, now.stx_ctime.tv_nsec};
  return 0;
}

// One of the three bits is enough: 0775 and 1777 are shared, 0755 is not.
bool shared_folder(const struct stat& folder) { return (folder.st_mode & (S_ISVTX | S_IWGRP | S_IWOTH)) != 0; }

// Returns a new descriptor that the caller owns, or -1 with `code`, `part` and `foreign` set; `at`
// stays open. A link's target is put in front of the parts still to walk: for "a/l/c" with l
// pointing to "x/y", the parts left after l are x, y, c, walked from a. A ".." is opened like any
// other name, so it leads to the real parent even after a link.
int walk_to_folder(int at, const std::string& path, bool strict_last, const Make_Folder& make, int& code,
                   std::string& part, bool& foreign) {
  foreign = false;
  const auto fail = [&](int number, const std::string& where) {
    code = number;
    part = where;
    return -1;
  };
  if (path.empty()) return fail(ENOENT, path);
  std::deque<std::string> parts;  // still to walk
  const auto put_first = [&parts](const std::string& text) {
    std::vector<std::string> found;
    // Empty parts and "." are dropped, so "a//./b/" yields a and b. The parts found go in front in
    // their own order.
    for (std::size_t start = 0; start <= text.size();) {
      const std::size_t slash = std::min(text.find('/', start), text.size());
      const std::string name = text.substr(start, slash - start);
      if (!name.empty() && name != ".") found.push_back(name);
      start = slash + 1;
    }
    parts.insert(parts.begin(), found.begin(), found.end());
  };
  put_first(path);
  const bool from_root = path[0] == '/';
  std::string shown = from_root ? "/" : "";  // the folder reached, as named
  // A folder handed in is duplicated because the walk closes each descriptor it leaves behind, and
  // the caller's must survive.
  int fd = from_root ? open_folder_at(AT_FDCWD, "/") : at == AT_FDCWD ? open_folder_at(AT_FDCWD, ".")
                                                                       : fcntl(at, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return fail(errno, from_root ? "/" : path);
  int hops = 0, retries = 0;
  while (!parts.empty()) {
    const std::string name = parts.front();
    parts.pop_front();
    const bool last = parts.empty();
    const std::string here = shown.empty() ? name : shown + (shown.back() == '/' ? "" : "/") + name;
    // Until a link has been followed, a failure at the last part is reported with the path as it
    // was given; otherwise with the place reached.
    const std::string& where = last && hops == 0 ? path : here;
    const int next = open_folder_at(fd, name, O_NOFOLLOW);
    if (next >= 0) {
      close(fd);
      fd = next;
      shown = here;
      continue;
    }
    int error = errno;
    if (error == ENOENT && make) {
      // Opened next round, as anything else found there would be.
      if (make(fd, name) || (errno == EEXIST && ++retries < 100)) {
        parts.push_front(name);
        continue;
      }
      error = errno;
    }
    // With O_NOFOLLOW and O_DIRECTORY a link fails with one of these two errors, and so does a
    // plain file with ENOTDIR; the look below tells them apart.
    if (error != ELOOP && error != ENOTDIR) {
      close(fd);
      return fail(error, where);
    }
    struct stat status {}, folder_status {};
    const int link = openat(fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (link < 0 || look(link, status) != 0) {
      error = errno;
      if (link >= 0) close(link);
      close(fd);
      return fail(error, where);
    }
    if (!S_ISLNK(status.st_mode)) {
      close(link);
      if (S_ISDIR(status.st_mode) && ++retries < 100) {  // a folder by now
        parts.push_front(name);
        continue;
      }
      close(fd);
      return fail(ENOTDIR, where);
    }
    // Another user's link could lead the run to any folder it may write; in a
    // folder only its owner may write, the link is the owner's word.
    const bool shared = look(fd, folder_status) != 0 || shared_folder(folder_status);
    // Another user's link in the middle of a path is followed in a 0755 folder but not in a 1777
    // one. As the last part under strict_last it is refused in both, and a folder that cannot be
    // looked at counts as shared.
    if (status.st_uid != geteuid() && ((last && strict_last) || shared)) {
      close(link);
      close(fd);
      foreign = true;
      return fail(EACCES, where);
    }
    char target[PATH_MAX];
    const ssize_t length = readlinkat(link, "", target, sizeof target);
    error = errno;
    close(link);
    // Counts over the whole walk, including links met inside other links' targets. A negative
    // length keeps the errno saved before the close.
    if (++hops > kMaxLinks) {
      error = ELOOP;
    } else if (length == 0) {
      error = ENOENT;
    } else if (length > 0) {
      error = static_cast<std::size_t>(length) < sizeof target ? 0 : ENAMETOOLONG;
    }
    if (error != 0) {
      close(fd);
      return fail(error, where);
    }
    const std::string text(target, static_cast<std::size_t>(length));
    put_first(text);
    // A relative target goes on from `fd`, still the folder holding the link; an absolute one
    // starts again at the root.
    if (text[0] == '/') {
      close(fd);
      fd = open_folder_at(AT_FDCWD, "/");
      shown = "/";
      if (fd < 0) return fail(errno, "/");
    }
  }
  return fd;
}

std::string seconds(long milliseconds) {
  char text[32];
  // 2000 gives "2 s" and 1500 gives "1.5 s".
  std::snprintf(text, sizeof text, milliseconds % 1000 == 0 ? "%.0f s" : "%.1f s", static_cast<double>(milliseconds) / 1000);
  return text;
}

// Returns 0 once locked, or once `busy` vouches for the lock, else an error number: EWOULDBLOCK
// when the time is up, EINTR when an ending signal waits. A `wait_ms` of 0 makes a single attempt.
// The steady clock keeps the bound right when the system time is changed.
int take_flock(int fd, long wait_ms, const std::function<bool()>& busy, const std::function<void()>& waiting) {
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::milliseconds(wait_ms);
  bool told = false;
  for (bool first = true;; first = false) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK && errno != EINTR) return errno;
    if (first && busy()) return 0;
    // Held signals do not interrupt a system call, so a blocking flock would never notice them;
    // polling without blocking lets the wait end soon after one arrives.
    if (ending_signal_pending()) return EINTR;
    const auto now = std::chrono::steady_clock::now();
    // A commit holds a lock for a moment; a longer wait is worth a word, told
    // before giving up too, so that a late wake-up past the bound cannot skip it.
    if (!told && wait_ms > 1000 && now - start >= std::chrono::seconds(1)) {
      told = true;
      waiting();
    }
    if (now >= end) return EWOULDBLOCK;
    // Five milliseconds between attempts.
    const timespec pause{0, 5'000'000};
    nanosleep(&pause, nullptr);
  }
}

}  // namespace detail
}  // namespace file_commit
