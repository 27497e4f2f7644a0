#include "file_commit/folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "file_commit/signals.h"
#include "file_commit/test_hooks.h"

namespace file_commit {
namespace {

constexpr int kMaxLinks = 40;  // as the system follows them

// A folder that may not be listed is still opened, to name files in it
// (though not to lock it).
int open_folder_at(int at, const std::string& name, int extra = 0) {
  const int fd = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | extra);
  if (fd >= 0 || errno != EACCES) return fd;
  return openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | extra);
}

bool refuse(int code, std::string text, int& error, std::string& reason) {
  error = code;
  reason = std::move(text);
  return false;
}

}  // namespace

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

Folder::Folder(int descriptor, std::string path) : m_fd(descriptor), m_path(std::move(path)) {}

Folder::~Folder() {
  if (m_fd >= 0) close(m_fd);
}

std::string Folder::path_of(const std::string& name) const {
  if (m_path == ".") return name;
  return m_path + (!m_path.empty() && m_path.back() == '/' ? "" : "/") + name;
}

std::shared_ptr<Folder> Folder::open(const std::string& path, std::string& error) {
  int code = 0;
  return open(path, error, code);
}

std::shared_ptr<Folder> Folder::open(const std::string& path, std::string& error, int& code) {
  const auto failed = [&](int number) {
    code = number;
    error = path + ": " + std::strerror(number);
    return nullptr;
  };
  if (path.empty()) return failed(ENOENT);
  std::string parent, name;
  split_path(path, parent, name);
  const int parent_fd = open_folder_at(AT_FDCWD, parent);
  if (parent_fd < 0) return failed(errno);
  Place place{std::make_shared<Folder>(parent_fd, parent), name};
  if (!follow_links(place, path, code, error)) return nullptr;
  const int fd = open_folder_at(place.folder->descriptor(), place.name, O_NOFOLLOW);
  if (fd < 0) return failed(errno);
  return std::make_shared<Folder>(fd, path);
}

Folder::Lock::Lock(const Folder& folder) : m_fd(folder.descriptor()) {
  const sigset_t ending = ending_signals();
  while (flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      m_fd = -1;  // a folder opened only to name files in it, or a file system without locks
      return;
    }
    sigset_t pending;
    sigpending(&pending);
    for (int number = 1; number < NSIG; ++number) {
      if (sigismember(&ending, number) == 1 && sigismember(&pending, number) == 1) m_interrupted = true;
    }
    if (m_interrupted) {
      m_fd = -1;
      return;
    }
    const timespec pause{0, 5'000'000};
    nanosleep(&pause, nullptr);
  }
}

Folder::Lock::~Lock() {
  if (m_fd >= 0) flock(m_fd, LOCK_UN);
}

bool follow_links(Place& place, const std::string& display, int& error, std::string& reason) {
  for (int hops = 0;; ++hops) {
    const int fd = openat(place.folder->descriptor(), place.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return true;  // a new file
      return refuse(errno, display + ": " + std::strerror(errno), error, reason);
    }
    struct stat status {};
    const bool is_link = fstat(fd, &status) == 0 && S_ISLNK(status.st_mode);
    if (!is_link) {
      close(fd);
      return true;
    }
    // Another user's link could lead our write to any file we may change.
    if (status.st_uid != geteuid()) {
      close(fd);
      return refuse(EACCES, display + ": a link that belongs to another user; it is not followed", error, reason);
    }
    char target[PATH_MAX];
    const ssize_t length = readlinkat(fd, "", target, sizeof target);
    close(fd);
    if (hops == kMaxLinks) return refuse(ELOOP, display + ": " + std::strerror(ELOOP), error, reason);
    if (length < 0) return refuse(errno, display + ": " + std::strerror(errno), error, reason);
    if (static_cast<std::size_t>(length) >= sizeof target) {
      return refuse(ENAMETOOLONG, display + ": " + std::strerror(ENAMETOOLONG), error, reason);
    }
    const std::string text(target, static_cast<std::size_t>(length));
    std::string folder, name;
    split_path(text, folder, name);
    if (folder != ".") {
      const int at = text[0] == '/' ? AT_FDCWD : place.folder->descriptor();
      const int folder_fd = open_folder_at(at, folder);
      if (folder_fd < 0) return refuse(errno, display + ": " + std::strerror(errno), error, reason);
      place.folder = std::make_shared<Folder>(folder_fd, text[0] == '/' ? folder : place.folder->path_of(folder));
    }
    place.name = name;
  }
}

bool free_space(int fd, std::uint64_t& bytes) {
  struct statvfs room {};
  if (fstatvfs(fd, &room) != 0) return false;
  // The blocks kept for the superuser are the superuser's to use.
  bytes = static_cast<std::uint64_t>(geteuid() == 0 ? room.f_bfree : room.f_bavail) * room.f_frsize;
  bytes = std::min<std::uint64_t>(bytes, file_commit_test::disk_space());
  return true;
}

}  // namespace file_commit
