#include "journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

#include "file_commit/run.h"
#include "internal.h"

namespace file_commit::detail {
namespace {

constexpr char kHeader[] = "file set journal 3\n";
// The earlier form recorded what stood under a name by its device and inode
// alone, which a later file may have taken over: such an entry matches no
// file now, so a name that holds a file keeps it.
constexpr char kEarlierHeader[] = "file set journal 2\n";
constexpr off_t kLargestJournal = 1 << 20;  // thousands of files; ours are far smaller
constexpr std::size_t kFields = 4;          // staged name, final name, staged identity, earlier identity

// A file as the journal records what stood under a name: device, inode,
// owner and change time to the nanosecond. A freed inode number goes to the
// next new file at once on some file systems; the change time, set as that
// file is made, tells the two apart.
std::string identity(const struct stat& status) {
  return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + ":" + std::to_string(status.st_uid) +
         ":" + std::to_string(status.st_ctim.tv_sec) + "." + std::to_string(status.st_ctim.tv_nsec);
}

// A staged file as the journal records it: device, inode and owner, ours
// unless root gave it the owner of the file it replaces. Its change time
// moves as it is renamed; its name, made by this run, keeps others' files away.
std::string staged_identity(const struct stat& status) {
  return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + ":" + std::to_string(status.st_uid);
}

// What stands under `name` in `folder`, as identity() gives it; "-" for nothing.
std::string identity_at(const Folder& folder, const std::string& name) {
  struct stat status {};
  return look(folder.descriptor(), name.c_str(), status) == 0 ? identity(status) : "-";
}

// A name in the journal's own folder: nothing that leads elsewhere.
bool single_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Why the file at the journal's name is not one of this user's journals; empty when it is.
std::string distrust(const struct stat& status) {
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  if (status.st_uid != geteuid()) return "it belongs to another user";
  if (status.st_nlink != 1) return "it has other names";
  if ((status.st_mode & 022) != 0) return "others may write it";
  if (status.st_size > kLargestJournal) return "it is larger than any journal";
  return "";
}

// This user's journal in `folder`, opened once it is shown to be the user's
// own; -1 when nothing stands there or, with `reason` set, when what stands
// there is not one. `status` tells what stands there.
int open_own(const Folder& folder, struct stat& status, std::string& reason) {
  const std::string name = journal_name();
  if (look(folder.descriptor(), name.c_str(), status) != 0) return -1;
  reason = distrust(status);
  const int fd = reason.empty() ? openat(folder.descriptor(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1;
  struct stat opened {};
  if (reason.empty() && (fd < 0 || look(fd, opened) != 0)) reason = std::strerror(errno);
  if (reason.empty() && identity(opened) != identity(status)) reason = "it was replaced while it was read";
  if (reason.empty()) reason = distrust(opened);
  if (reason.empty()) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// Whether the run that wrote the journal open as `fd` still holds its lock:
// it is putting its files in place now. Where the system has no such locks,
// no journal is.
bool in_use(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// Takes the lock that tells the journal open as `fd` in use.
bool hold(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Told once: a run looks at its folder's journal at its start and at its commit.
void tell_once(const std::string& key, const std::string& text) {
  static std::mutex told_mutex;
  static std::set<std::string> told;
  const std::lock_guard<std::mutex> hold(told_mutex);
  if (told.insert(key).second) notify(text);
}

std::string in_use_text(const Folder& folder) {
  return folder.path_of(journal_name()) + ": in use by another run of this user's, which is putting its files in place";
}

// The journal's text, once it is shown to be this user's own and no live
// run's; its descriptor, -1 when it is left, having said why.
int read_trusted(const Folder& folder, std::string& text) {
  struct stat status {};
  std::string reason;
  const int fd = open_own(folder, status, reason);
  if (fd >= 0 && in_use(fd)) {
    close(fd);
    tell_once(identity(status) + " in use", in_use_text(folder) + "; left to it");
    return -1;
  }
  if (fd >= 0) {
    text.resize(static_cast<std::size_t>(status.st_size));
    if (pread(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size())) return fd;
    reason = std::strerror(errno);
    close(fd);
  }
  if (reason.empty()) return -1;  // nothing there
  tell_once(identity(status) + " " + reason, folder.path_of(journal_name()) + ": not an unfinished commit of this user's (" +
                                                 reason + "); left unread");
  return -1;
}

struct Entry {
  std::string staged, final, ours, earlier;
};

// The entries of a journal's text; false when it is not one.
bool parse(const std::string& text, std::vector<Entry>& entries) {
  static_assert(sizeof kHeader == sizeof kEarlierHeader);
  if (text.compare(0, sizeof kHeader - 1, kHeader) != 0 && text.compare(0, sizeof kHeader - 1, kEarlierHeader) != 0) {
    return false;
  }
  std::vector<std::string> fields;
  for (std::size_t at = sizeof kHeader - 1; at < text.size();) {
    const std::size_t end = text.find('\0', at);
    if (end == std::string::npos) return false;
    fields.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  if (fields.size() % kFields != 0) return false;
  for (std::size_t i = 0; i < fields.size(); i += kFields) {
    entries.push_back({fields[i], fields[i + 1], fields[i + 2], fields[i + 3]});
  }
  return true;
}

}  // namespace

std::string journal_name() { return ".file-set-journal-" + std::to_string(geteuid()); }

bool same_folder(const Folder& one, const Folder& other) {
  struct stat a {}, b {};
  return look(one.descriptor(), a) == 0 && look(other.descriptor(), b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

std::string journal_refusal(const Folder& folder, bool live_is_a_turn) {
  const std::string path = folder.path_of(journal_name());
  struct stat status {}, folder_status {};
  if (look(folder.descriptor(), journal_name().c_str(), status) != 0) return "";
  const bool fixed = S_ISDIR(status.st_mode) ||
                     (look(folder.descriptor(), folder_status) == 0 && sticky_protected(folder_status, status));
  if (fixed) return path + ": stands where this user's runs keep their journal, and may not be replaced";
  std::string reason;
  const int fd = open_own(folder, status, reason);
  if (fd >= 0) {
    const bool busy = in_use(fd);
    close(fd);
    return busy && !live_is_a_turn ? in_use_text(folder) : "";
  }
  // Left unread, it is not ours to replace either.
  if (reason.empty()) return "";
  return path + ": stands where this user's runs keep their journal, but is not one of its journals (" + reason +
         "); it is left as it is";
}

// Puts the finished journal `name` under the journal's name, which nothing
// may hold: another run's journal, or anything left unread, stays. `fd`
// holds it, and its lock, under that name.
bool place_journal(int at, const std::string& name, const std::string& journal, int& fd) {
  if (renameat2(at, name.c_str(), at, journal.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system that cannot rename so: a second name, then the first goes.
  if (linkat(at, name.c_str(), at, journal.c_str(), 0) != 0) return false;
  // Some such file systems (FUSE ones) lock each name apart, and keep an
  // open file's removed name hidden beside it: where the new name takes a
  // lock of its own, the journal is held through it, and the first name is
  // closed before it goes.
  int named = openat(at, journal.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat first {}, second {};
  const bool same = named >= 0 && look(fd, first) == 0 && look(named, second) == 0 &&
                    first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  if (same && hold(named)) std::swap(fd, named);
  if (named >= 0) close(named);
  unlinkat(at, name.c_str(), 0);
  return true;
}

int write_journal(const Folder& folder, const std::vector<Whole_File*>& files, std::string& error) {
  std::string content = kHeader;
  for (const Whole_File* file : files) {
    struct stat ours {};
    Commit_Steps::identity(*file, ours);
    for (const std::string& field : {Commit_Steps::staged_name(*file), file->name(), staged_identity(ours),
                                     identity_at(folder, file->name())}) {
      content += field + '\0';
    }
  }
  const std::string journal = journal_name();
  std::string name;
  Removal removal;
  int fd = -1;
  const int at = folder.descriptor();
  const bool made = take_unique_name(at, journal, name, removal, [&](const std::string& candidate) {
    fd = openat(at, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    return fd >= 0;
  });
  // Held from before it has its name until the set is finished, so that no
  // other run takes it for a dead run's. Where the system has no such locks,
  // the folder's lock alone keeps runs apart.
  if (made) hold(fd);
  // On disk before it is under its name, and its name on disk before any file is staged.
  bool done = made && write_fully(fd, reinterpret_cast<const unsigned char*>(content.data()), content.size()) &&
              fsync(fd) == 0;
  const bool renamed = done && place_journal(at, name, journal, fd);
  done = renamed && sync_folder(folder);
  const int reason = errno;
  if (made && !renamed) unlinkat(at, name.c_str(), 0);
  if (done) return fd;
  if (renamed) {
    remove_journal(folder, fd);
  } else if (fd >= 0) {
    close(fd);
  }
  const std::string refusal = reason == EEXIST ? journal_refusal(folder) : "";
  error = !refusal.empty() ? refusal : folder.path_of(journal) + ": " + std::strerror(reason);
  return -1;
}

void remove_journal(const Folder& folder, int fd) {
  struct stat ours {}, there {};
  const std::string name = journal_name();
  // Only the journal this descriptor holds: the name may be another run's by now.
  if (look(fd, ours) == 0 && look(folder.descriptor(), name.c_str(), there) == 0 &&
      ours.st_dev == there.st_dev && ours.st_ino == there.st_ino) {
    unlinkat(folder.descriptor(), name.c_str(), 0);
  }
  close(fd);  // and with it the journal's lock
}

void finish_journal(const Folder& folder) {
  std::string text;
  const int fd = read_trusted(folder, text);
  if (fd < 0) return;
  std::vector<Entry> entries;
  std::vector<std::string> dropped;
  if (!parse(text, entries)) dropped.push_back("an unreadable journal");
  const int at = folder.descriptor();
  // Which entries still hold the file that run staged, and which are in place.
  std::vector<bool> ours(entries.size()), staged(entries.size()), placed(entries.size());
  bool all_there = dropped.empty(), any_placed = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    const bool sound = single_name(entry.final) && single_name(entry.staged) && temporary_named(entry.staged);
    struct stat status {};
    ours[i] = sound && look(at, entry.staged.c_str(), status) == 0 &&
              S_ISREG(status.st_mode) && staged_identity(status) == entry.ours;
    // A second name would let another reach the file, or change it, once in place.
    staged[i] = ours[i] && status.st_nlink == 1;
    placed[i] = sound && look(at, entry.final.c_str(), status) == 0 &&
                staged_identity(status) == entry.ours;
    all_there = all_there && (staged[i] || placed[i]);
    any_placed = any_placed || placed[i];
  }
  // Before its first rename a set whose files are not all there is dropped: the earlier files stand.
  const bool forward = all_there || any_placed;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    if (placed[i]) continue;
    if (!staged[i]) {
      if (ours[i]) unlinkat(at, entry.staged.c_str(), 0);
      dropped.push_back(entry.final + " (its staged file is gone or not the one staged)");
      continue;
    }
    // A name that another run replaced since keeps the newer file.
    const bool replaced = identity_at(folder, entry.final) != entry.earlier;
    if (forward && !replaced && renameat(at, entry.staged.c_str(), at, entry.final.c_str()) == 0) continue;
    unlinkat(at, entry.staged.c_str(), 0);
    dropped.push_back(entry.final + (!forward ? " (the set was not whole)" : replaced ? " (replaced since)" : ""));
  }
  sync_folder(folder);
  remove_journal(folder, fd);
  if (dropped.empty()) return;
  std::string list;
  for (const std::string& item : dropped) list += (list.empty() ? "" : ", ") + item;
  notify(folder.path() + ": an earlier run's files were not all put in place; dropped: " + list);
}

}  // namespace file_commit::detail
