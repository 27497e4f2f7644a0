#include "journal.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "internal.h"

namespace file_commit::detail {
namespace {

constexpr char kJournal[] = ".file-set-journal";
constexpr char kHeader[] = "file set journal 1\n";

// The absolute path of an open folder; empty when the system cannot tell.
std::string real_path(const Folder& folder) {
  char link[64], path[PATH_MAX];
  std::snprintf(link, sizeof link, "%s/%d", descriptor_folder(), folder.descriptor());
  const ssize_t length = readlink(link, path, sizeof path);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path || path[0] != '/') return "";
  return std::string(path, static_cast<std::size_t>(length));
}

// A name in the journal's own folder as it stands, one elsewhere as an absolute path.
bool entry(const Folder& home, const Whole_File& file, const std::string& name, std::string& text) {
  if (same_folder(home, *file.folder())) return text = name, true;
  const std::string folder = real_path(*file.folder());
  if (folder.empty()) return false;
  text = folder + (folder == "/" ? "" : "/") + name;
  return true;
}

}  // namespace

bool same_folder(const Folder& one, const Folder& other) {
  struct stat a {}, b {};
  return fstat(one.descriptor(), &a) == 0 && fstat(other.descriptor(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

bool write_journal(const Folder& home, const std::vector<Whole_File*>& files, std::string& error) {
  std::string content = kHeader;
  for (const Whole_File* file : files) {
    std::string from, to;
    if (!entry(home, *file, file->staged_name(), from) || !entry(home, *file, file->name(), to)) continue;
    content += from + '\0' + to + '\0';
  }
  std::string name;
  Removal removal;
  int fd = -1;
  const bool made = take_unique_name(home.descriptor(), kJournal, name, removal, [&](const std::string& candidate) {
    fd = openat(home.descriptor(), candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    return fd >= 0;
  });
  const bool written = made &&
                       write_fully(fd, reinterpret_cast<const unsigned char*>(content.data()), content.size()) &&
                       fsync(fd) == 0;
  int reason = errno;
  if (fd >= 0) close(fd);
  const bool renamed = written && renameat(home.descriptor(), name.c_str(), home.descriptor(), kJournal) == 0;
  if (written && !renamed) reason = errno;
  if (!renamed) {
    error = home.path_of(kJournal) + ": " + std::strerror(reason);
    if (made) unlinkat(home.descriptor(), name.c_str(), 0);
    return false;
  }
  sync_folder(home.descriptor());
  return true;
}

void remove_journal(const Folder& home) { unlinkat(home.descriptor(), kJournal, 0); }

void finish_journal(const Folder& home) {
  const int fd = openat(home.descriptor(), kJournal, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  // Only our own journal is trusted: another user's could rename any file we may.
  struct stat status {};
  std::string content;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid()) {
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) content.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  if (content.compare(0, sizeof kHeader - 1, kHeader) != 0) return;
  std::vector<std::string> names;
  for (std::size_t at = sizeof kHeader - 1; at < content.size();) {
    const std::size_t end = content.find('\0', at);
    if (end == std::string::npos) break;
    names.push_back(content.substr(at, end - at));
    at = end + 1;
  }
  for (std::size_t i = 0; i + 1 < names.size(); i += 2) {
    const int at = names[i][0] == '/' ? AT_FDCWD : home.descriptor();
    renameat(at, names[i].c_str(), at, names[i + 1].c_str());  // one renamed already is gone
  }
  sync_folder(home.descriptor());
  remove_journal(home);
}

}  // namespace file_commit::detail
