#include "file_commit/file_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <tuple>
#include <utility>

#include "file_commit/run.h"
#include "internal.h"
#include "journal.h"

namespace file_commit {
namespace {

using detail::Commit_Steps;

// A temporary this old belongs to a run that is over, wherever that ran: no
// run keeps a finished file this long before it is put in place.
constexpr time_t kTemporaryLifetime = 24 * 60 * 60;

// How many finished files keep their descriptors: a small share of what the
// process may open, so that any number of files fits.
std::size_t descriptor_budget() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 16;
  return std::clamp<std::size_t>(static_cast<std::size_t>(limit.rlim_cur) / 4, 1, 16);
}

// Removes the temporaries of this library's naming that this user's runs
// left and that are old enough to be of no live run.
void remove_stale_temporaries(const Folder& folder) {
  const int fd = openat(folder.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* listing = fdopendir(fd);
  if (!listing) {
    close(fd);
    return;
  }
  const time_t now = time(nullptr);
  while (const dirent* entry = readdir(listing)) {
    if (!detail::temporary_named(entry->d_name)) continue;
    struct stat status {};
    const bool stale = detail::look(folder.descriptor(), entry->d_name, status) == 0 &&
                       detail::own_single_file(status) && now - status.st_mtime > kTemporaryLifetime;
    if (stale) unlinkat(folder.descriptor(), entry->d_name, 0);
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

// The files renamed in one folder: under its lock, with its journal.
struct Group {
  const Folder* folder;
  std::vector<Whole_File*> files;
  std::unique_ptr<Folder::Lock> lock;
  int journal = -1;  // its descriptor, which holds its lock
};

// The named files grouped by folder, in one order for every run, so that
// runs take the folders' locks in turn.
std::vector<Group> groups_of(const std::vector<Whole_File*>& files) {
  std::vector<Group> groups;
  for (Whole_File* file : files) {
    if (file->stream() || file->in_place()) continue;
    const auto same = [&](const Group& group) { return detail::same_folder(*group.folder, *file->folder()); };
    auto group = std::find_if(groups.begin(), groups.end(), same);
    if (group == groups.end()) group = groups.insert(groups.end(), Group{file->folder().get(), {}, nullptr, -1});
    group->files.push_back(file);
  }
  const auto key = [](const Group& group) {
    struct stat status {};
    detail::look(group.folder->descriptor(), status);
    return std::make_tuple(status.st_dev, status.st_ino);
  };
  std::sort(groups.begin(), groups.end(), [&](const Group& a, const Group& b) { return key(a) < key(b); });
  return groups;
}

class Commit {
 public:
  Commit(const std::vector<Whole_File*>& files, std::string& error, bool& changed)
      : m_files(files), m_error(error), m_changed(changed), m_groups(groups_of(files)) {}
  ~Commit() {
    for (Group& group : m_groups) {
      if (group.journal >= 0) detail::remove_journal(*group.folder, group.journal);
    }
  }

  bool run() {
    for (Group& group : m_groups) {
      group.lock = std::make_unique<Folder::Lock>(*group.folder, Folder::Lock::Wait::bounded);
      if (!group.lock->held()) return give_up(group.lock->failure());
      recover_locked(*group.folder);
    }
    for (Whole_File* file : m_files) {
      if (!file->finish() || !Commit_Steps::still_replaceable(*file)) return give_up(file->error());
    }
    for (Group& group : m_groups) {
      if (!name_files(group)) return false;
    }
    detail::commit_step("journal");
    for (Whole_File* file : m_files) {
      if (!Commit_Steps::stage(*file)) return give_up(file->error());
    }
    // Nothing is renamed unless every staged file is still the one this run made.
    for (Whole_File* file : m_files) {
      if (!Commit_Steps::still_staged(*file)) return give_up(file->error());
    }
    detail::commit_step("staged");
    for (Whole_File* file : m_files) {
      if (!place(*file)) return false;
    }
    detail::commit_step("renamed-all");
    for (Group& group : m_groups) {
      if (!detail::sync_folder(*group.folder)) {
        const int reason = errno;
        return failed(group.folder->path() + ": the new names could not be flushed to disk: " + std::strerror(reason) +
                      " (they may not be on disk: " + listed(group.files) + ")");
      }
    }
    return true;
  }

 private:
  bool give_up(const std::string& error) {
    m_error = error;
    for (Whole_File* file : m_files) file->abandon();
    return false;
  }

  bool failed(const std::string& error) {
    m_error = error;
    m_changed = true;
    return false;
  }

  // Gives every file of the group the name it will be staged under and,
  // for more than one, writes the journal that names them.
  bool name_files(Group& group) {
    for (Whole_File* file : group.files) {
      if (!Commit_Steps::choose_name(*file)) return give_up(file->error());
    }
    if (group.files.size() < 2) return true;
    std::string error;
    group.journal = detail::write_journal(*group.folder, group.files, error);
    if (group.journal < 0) return give_up(error);
    return true;
  }

  bool place(Whole_File& file) {
    bool placed = true;
    if (file.in_place()) {
      placed = Commit_Steps::rewrite_in_place(file);
    } else if (!file.stream()) {
      const int folder = file.folder()->descriptor();
      const std::string& staged = Commit_Steps::staged_name(file);
      placed = renameat(folder, staged.c_str(), folder, file.name().c_str()) == 0 ||
               Commit_Steps::fail(file, errno, file.path() + ": " + std::strerror(errno));
    }
    if (!placed) {
      std::string error = file.error();
      if (m_changed) error += " (new: " + listed(m_new) + "; as before: " + listed(as_before()) + ")";
      for (Whole_File* other : m_files) other->abandon();
      m_error = error;
      return false;
    }
    if (!file.stream()) {
      m_new.push_back(&file);
      if (!m_changed) detail::commit_step("renamed-one");
      m_changed = true;
    }
    Commit_Steps::placed(file);
    return true;
  }

  std::vector<Whole_File*> as_before() const {
    std::vector<Whole_File*> files;
    for (Whole_File* file : m_files) {
      if (std::find(m_new.begin(), m_new.end(), file) == m_new.end()) files.push_back(file);
    }
    return files;
  }

  const std::vector<Whole_File*>& m_files;
  std::string& m_error;
  bool& m_changed;
  std::vector<Group> m_groups;
  std::vector<Whole_File*> m_new;
};

}  // namespace

namespace detail {

bool commit_files(const std::vector<Whole_File*>& files, std::string& error, bool& changed) {
  changed = false;
  const Held_Signals held;
  return Commit(files, error, changed).run();
}

}  // namespace detail

void recover(const Folder& folder) {
  const Held_Signals held;
  const Folder::Lock lock(folder, Folder::Lock::Wait::none);  // a busy folder is another run's to finish
  if (lock.held()) recover_locked(folder);
}

std::string set_refusal(const Folder& folder) {
  const Folder::Lock lock(folder, Folder::Lock::Wait::none);
  if (!lock.held() && !lock.busy()) return lock.failure();
  // Under another run's lock a live journal is that run's commit under way:
  // this run's commit waits its turn.
  return detail::journal_refusal(folder, lock.busy());
}

File_Set::~File_Set() = default;

std::unique_ptr<Whole_File> File_Set::make(const std::string& name, Whole_File::Options options) const {
  if (m_bound.descriptor >= 0 && name == m_bound.name) return std::make_unique<Whole_File>(m_bound.descriptor, m_bound.path);
  if (named_outright(name)) options.named = true;
  return m_folder ? std::make_unique<Whole_File>(m_folder, name, options) : std::make_unique<Whole_File>(name, options);
}

void File_Set::bind_stream(const std::string& name, int descriptor, const std::string& path) {
  m_bound = Bound_Stream{name, descriptor, path};
}

void File_Set::name_outright(const std::string& name) { m_named = name; }

bool File_Set::add(std::unique_ptr<Whole_File> file) {
  if (!file->finish()) {
    if (m_error.empty()) m_error = file->error();
    return false;
  }
  const std::size_t open = static_cast<std::size_t>(std::count_if(
      m_files.begin(), m_files.end(), [](const auto& held) { return Commit_Steps::holds_descriptor(*held); }));
  if (open >= descriptor_budget() && !file->stream()) {
    if (!Commit_Steps::choose_name(*file) || !Commit_Steps::stage(*file)) {
      if (m_error.empty()) m_error = file->error();
      return false;
    }
    Commit_Steps::close_descriptor(*file);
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
  const bool done = detail::commit_files(files, m_error, m_changed);
  discard();
  return done;
}

void File_Set::discard() { m_files.clear(); }

}  // namespace file_commit
