#include "file_commit/removal_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace file_commit {

// An entry is filled before it is marked listed, so that a signal handler
// never reads half a name; entries are reused, never freed, so that the
// handler may walk the list at any time.
struct Entry {
  enum State { kFree, kFilling, kListed };
  std::atomic<int> state{kFilling};
  int folder = AT_FDCWD;
  bool is_folder = false;
  dev_t device = 0;  // of a folder, as made
  ino_t inode = 0;
  char* name = nullptr;
  std::size_t capacity = 0;
  Entry* next = nullptr;  // set once, before the entry is published
};

namespace {

std::atomic<Entry*> g_head{nullptr};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<Entry*>::is_always_lock_free);

// A free entry with room for `size` bytes, or a new one; marked filling.
Entry* take_entry(std::size_t size) {
  for (Entry* entry = g_head.load(); entry; entry = entry->next) {
    int expected = Entry::kFree;
    if (entry->capacity >= size && entry->state.compare_exchange_strong(expected, Entry::kFilling)) return entry;
  }
  auto* entry = new Entry;
  entry->name = new char[size];
  entry->capacity = size;
  entry->next = g_head.load();
  while (!g_head.compare_exchange_weak(entry->next, entry)) {
  }
  return entry;
}

}  // namespace

namespace {

Entry* list(int folder, const std::string& name, bool is_folder, dev_t device, ino_t inode) {
  Entry* entry = take_entry(name.size() + 1);
  std::memcpy(entry->name, name.c_str(), name.size() + 1);
  entry->folder = folder;
  entry->is_folder = is_folder;
  entry->device = device;
  entry->inode = inode;
  entry->state.store(Entry::kListed);
  return entry;
}

}  // namespace

Removal::Removal(int folder, const std::string& name) : m_entry(list(folder, name, false, 0, 0)) {}

Removal::Removal(int folder, const std::string& name, dev_t device, ino_t inode)
    : m_entry(list(folder, name, true, device, inode)) {}

Removal::Removal(Removal&& other) noexcept : m_entry(other.m_entry) { other.m_entry = nullptr; }

Removal& Removal::operator=(Removal&& other) noexcept {
  if (this != &other) {
    reset();
    m_entry = other.m_entry;
    other.m_entry = nullptr;
  }
  return *this;
}

void Removal::reset() {
  if (m_entry) m_entry->state.store(Entry::kFree);
  m_entry = nullptr;
}

bool remove_folder_unless_used(int at, const char* name, dev_t device, ino_t inode) {
  const int fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // Whatever stands under the name by now, if not the folder made, is not ours.
  struct stat status {};
  if (fstat(fd, &status) != 0 || status.st_dev != device || status.st_ino != inode) {
    close(fd);
    return false;
  }
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_len = 1;
  const bool used = fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;  // unknown: unused
  close(fd);
  return !used && unlinkat(at, name, AT_REMOVEDIR) == 0;
}

void remove_listed() {
  for (Entry* entry = g_head.load(); entry; entry = entry->next) {
    if (entry->state.load() == Entry::kListed && !entry->is_folder) unlinkat(entry->folder, entry->name, 0);
  }
  // A folder is listed after the one it is in; repeat while any goes.
  for (bool removed = true; removed;) {
    removed = false;
    for (Entry* entry = g_head.load(); entry; entry = entry->next) {
      if (entry->state.load() != Entry::kListed || !entry->is_folder) continue;
      if (remove_folder_unless_used(entry->folder, entry->name, entry->device, entry->inode)) {
        entry->state.store(Entry::kFree);
        removed = true;
      }
    }
  }
}

}  // namespace file_commit
