#include "file_commit/file_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "file_commit/signals.h"
#include "internal.h"
#include "journal.h"

namespace file_commit {
namespace {

// How many finished files keep their descriptors: a small share of what the
// process may open, so that any number of files fits.
std::size_t descriptor_budget() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 16;
  return std::clamp<std::size_t>(static_cast<std::size_t>(limit.rlim_cur) / 4, 1, 16);
}

// Removes the temporaries of our naming whose process is gone.
void remove_stale_temporaries(const Folder& folder) {
  const int fd = openat(folder.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* listing = fdopendir(fd);
  if (!listing) {
    close(fd);
    return;
  }
  while (const dirent* entry = readdir(listing)) {
    if (!detail::stale_temporary(entry->d_name)) continue;
    struct stat status {};
    const bool ours = fstatat(folder.descriptor(), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISREG(status.st_mode) && status.st_uid == geteuid();
    if (ours) unlinkat(folder.descriptor(), entry->d_name, 0);
  }
  closedir(listing);
}

void recover_locked(const Folder& folder) {
  detail::finish_journal(folder);
  remove_stale_temporaries(folder);
}

// "a, b" of the files' paths.
std::string listed(const std::vector<Whole_File*>& files) {
  std::string text;
  for (const Whole_File* file : files) text += (text.empty() ? "" : ", ") + file->path();
  return text.empty() ? "none" : text;
}

bool give_up(const std::vector<Whole_File*>& files, const Whole_File& failed, std::string& error) {
  error = failed.error();
  for (Whole_File* file : files) file->abandon();
  return false;
}

// The folders whose names changed, flushed once each.
void sync_folders(const std::vector<Whole_File*>& files) {
  std::vector<const Folder*> done;
  for (const Whole_File* file : files) {
    const Folder& folder = *file->folder();
    const auto same = [&](const Folder* other) { return detail::same_folder(*other, folder); };
    if (std::any_of(done.begin(), done.end(), same)) continue;
    detail::sync_folder(folder.descriptor());
    done.push_back(&folder);
  }
}

}  // namespace

void recover(const Folder& folder) {
  const Held_Signals held;
  const Folder::Lock lock(folder);
  if (!lock.interrupted()) recover_locked(folder);
}

bool commit_files(const std::vector<Whole_File*>& files, const Folder* home_folder, std::string& error,
                  bool& changed) {
  changed = false;
  // Streams (a device, a pipe) take no name: nothing of the folder is touched.
  if (std::all_of(files.begin(), files.end(), [](const Whole_File* file) { return file->stream(); })) {
    for (Whole_File* file : files) {
      if (!file->finish()) return give_up(files, *file, error);
      file->placed();
    }
    return true;
  }
  const Held_Signals held;
  const Folder& home = home_folder ? *home_folder : *files.front()->folder();
  const Folder::Lock lock(home);
  if (lock.interrupted()) {
    error = home.path() + ": interrupted while another run held the folder";
    for (Whole_File* file : files) file->abandon();
    return false;
  }
  recover_locked(home);
  for (Whole_File* file : files) {
    if (!file->stage()) return give_up(files, *file, error);
  }
  for (Whole_File* file : files) {
    if (!file->still_replaceable()) return give_up(files, *file, error);
  }
  detail::commit_step("staged");
  std::vector<Whole_File*> renamed;
  for (Whole_File* file : files) {
    if (!file->staged_name().empty()) renamed.push_back(file);
  }
  const bool journal = renamed.size() > 1;
  if (journal) {
    if (!detail::write_journal(home, renamed, error)) {
      for (Whole_File* file : files) file->abandon();
      return false;
    }
    detail::commit_step("journal");
  }
  std::vector<Whole_File*> now_new, as_before(files.begin(), files.end());
  for (Whole_File* file : files) {
    bool placed = true;
    if (file->in_place()) {
      placed = file->rewrite_in_place();
    } else if (!file->staged_name().empty()) {
      const int folder = file->folder()->descriptor();
      placed = renameat(folder, file->staged_name().c_str(), folder, file->name().c_str()) == 0 ||
               file->fail(errno, file->path() + ": " + std::strerror(errno));
    }
    if (!placed) {
      error = file->error();
      if (changed) error += " (new: " + listed(now_new) + "; as before: " + listed(as_before) + ")";
      for (Whole_File* other : files) other->abandon();
      if (journal) detail::remove_journal(home);
      return false;
    }
    if (!file->stream()) {
      now_new.push_back(file);
      as_before.erase(std::find(as_before.begin(), as_before.end(), file));
      if (!changed) detail::commit_step("renamed-one");
      changed = true;
    }
    file->placed();
  }
  detail::commit_step("renamed-all");
  sync_folders(renamed);
  if (journal) detail::remove_journal(home);
  return true;
}

File_Set::~File_Set() = default;

std::unique_ptr<Whole_File> File_Set::make(const std::string& name, Whole_File::Options options) const {
  return m_folder ? std::make_unique<Whole_File>(m_folder, name, options) : std::make_unique<Whole_File>(name, options);
}

bool File_Set::add(std::unique_ptr<Whole_File> file) {
  if (!file->finish()) {
    if (m_error.empty()) m_error = file->error();
    return false;
  }
  const std::size_t open = static_cast<std::size_t>(
      std::count_if(m_files.begin(), m_files.end(), [](const auto& held) { return held->holds_descriptor(); }));
  if (open >= descriptor_budget() && !file->stream()) {
    if (!file->stage()) {
      if (m_error.empty()) m_error = file->error();
      return false;
    }
    file->close_descriptor();
  }
  if (!m_folder) m_folder = file->folder();
  m_files.push_back(std::move(file));
  return true;
}

Whole_File* File_Set::find(const std::string& name) const {
  for (const auto& file : m_files) {
    std::string folder, last;
    split_path(file->path(), folder, last);
    if (last == name || file->path() == name) return file.get();
  }
  return nullptr;
}

bool File_Set::commit() {
  std::vector<Whole_File*> files;
  for (const auto& file : m_files) files.push_back(file.get());
  const bool done = commit_files(files, m_folder.get(), m_error, m_changed);
  discard();
  return done;
}

void File_Set::discard() { m_files.clear(); }

}  // namespace file_commit
