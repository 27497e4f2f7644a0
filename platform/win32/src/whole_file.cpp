#include "win32/whole_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <utility>

#include "disk_space.h"

namespace win32 {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;
constexpr int kMaxLinks = 40;  // as the system follows them

// The live temporaries, for remove_temporary_files in a signal handler: a
// slot's path is complete before the slot is marked ready.
enum Slot_State { kFree, kFilling, kReady };
struct Temporary_Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};
constexpr int kSlotCount = 16;
Temporary_Slot g_slots[kSlotCount];

int take_slot(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlotCount; ++i) {
    int expected = kFree;
    if (!g_slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
    g_slots[i].state.store(kReady);
    return i;
  }
  return -1;  // not removed on a signal, but still replaced safely
}

void free_slot(int slot) {
  if (slot >= 0) g_slots[slot].state.store(kFree);
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A link in a sticky folder that others may write is followed only when it
// belongs to us or to the folder's owner, as the system's own rule for such
// folders has it: else a planted link would redirect the write.
bool may_follow(const std::string& link, const struct stat& status) {
  struct stat folder {};
  if (stat(folder_of(link).c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
  return !shared || status.st_uid == geteuid() || status.st_uid == folder.st_uid;
}

// The file that `path` names once its symbolic links are followed (it need
// not exist); errno and false when a link may not be followed.
bool resolve(const std::string& path, std::string& real) {
  real = path;
  for (int hops = 0;; ++hops) {
    struct stat status {};
    if (lstat(real.c_str(), &status) != 0) return errno == ENOENT;
    if (!S_ISLNK(status.st_mode)) return true;
    if (hops == kMaxLinks) return errno = ELOOP, false;
    if (!may_follow(real, status)) return errno = EACCES, false;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(real.c_str(), target.data(), target.size());
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) >= target.size()) return errno = ENAMETOOLONG, false;
    target.resize(static_cast<std::size_t>(length));
    real = target[0] == '/' ? target : folder_of(real) + "/" + target;
  }
}

// A unique name beside `target` that nothing else holds, listed as live
// before it exists; `make` creates it (never following a link) and answers
// false with errno. False with errno when none could be had.
template <class Make>
bool take_unique_name(const std::string& target, std::string& name, int& slot, Make make) {
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // Room for the suffix within the longest name a folder takes.
  const std::string stem = folder_of(target) + "/" + name_of(target).substr(0, 200) + ".tmp-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char noise[8] = {};
    if (getrandom(noise, sizeof noise, 0) != static_cast<ssize_t>(sizeof noise)) return false;
    name = stem;
    for (unsigned char byte : noise) name += kLetters[byte % (sizeof kLetters - 1)];
    slot = take_slot(name);
    if (make(name)) return true;
    const int error = errno;
    free_slot(slot);
    slot = -1;
    name.clear();
    if (error != EEXIST) return errno = error, false;
  }
  return errno = EEXIST, false;
}

// A new file in the folder of `target`: without a name where the file system
// has such files, so that nothing of it stays should the process die; else
// under a unique name. -1 with errno when the folder takes none.
int create_temporary(const std::string& target, std::string& name, int& slot) {
  int fd = win32_detail::unnamed_temporaries() ? ::open(folder_of(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666)
                                               : (errno = EOPNOTSUPP, -1);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  const bool made = take_unique_name(target, name, slot, [&](const std::string& candidate) {
    fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    return fd >= 0;
  });
  return made ? fd : -1;
}

// Gives the unnamed file `fd` the new name `name`; false with errno.
bool link_unnamed(int fd, const std::string& name) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  if (linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != ENOENT || access("/proc/self/fd", F_OK) == 0) return false;
  return linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;  // without /proc
}

// A file whose owner may not write it is read-only, as the platform has it.
bool read_only(const struct stat& status) { return (status.st_mode & S_IWUSR) == 0; }

// The old file's mode, and its owner where we may give it.
void carry_over(int fd, const struct stat& old) {
  if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Ours then, as any new file would be.
  }
  fchmod(fd, old.st_mode & 07777);
}

// Every byte, within the room the test interface leaves; errno when not.
bool write_fully(int fd, const unsigned char* data, std::size_t size) {
  std::size_t room = win32_detail::claim_disk_space(size);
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

void sync_folder(const std::string& file) {
  const int folder = open(folder_of(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  fsync(folder);  // some file systems cannot; the rename itself has happened
  close(folder);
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

}  // namespace

Held_Signals::Held_Signals() {
  sigset_t held;
  sigemptyset(&held);
  for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, number);
  pthread_sigmask(SIG_BLOCK, &held, &m_old);
}

Held_Signals::~Held_Signals() { pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }

Whole_File::Whole_File(const std::string& path, In_Place in_place) : m_path(path) { open(in_place, false); }

Whole_File::Whole_File(const std::string& path, In_Place in_place, bool probing) : m_path(path) {
  open(in_place, probing);
}

std::string Whole_File::refusal(const std::string& path) {
  const Whole_File probe(path, In_Place::refused, true);
  return probe.error();
}

void Whole_File::open(In_Place in_place, bool probing) {
  if (m_path.empty()) {
    fail(ENOENT);
    return;
  }
  if (!resolve(m_path, m_target)) {
    fail(errno);
    return;
  }
  struct stat old {};
  const bool exists = stat(m_target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) {
    fail(EISDIR);
    return;
  }
  if (exists && (S_ISCHR(old.st_mode) || S_ISFIFO(old.st_mode))) {
    m_mode = Mode::stream;
    if (probing) return;
    // A pipe that nothing reads would hold the open for ever.
    const int no_wait = S_ISFIFO(old.st_mode) ? O_NONBLOCK : 0;
    m_fd = ::open(m_target.c_str(), O_WRONLY | O_CLOEXEC | no_wait);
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
    fail(EACCES);
    return;
  }
  if (exists && read_only(old)) {
    fail(EACCES, m_path + ": the file is read-only");
    return;
  }
  // One this user may not write is not replaced either, as a writer of it would be refused.
  if (exists && faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0) {
    fail(errno);
    return;
  }
  m_fd = create_temporary(m_target, m_temporary, m_slot);
  if (m_fd >= 0) {
    if (exists) carry_over(m_fd, old);
    if (probing) release();
    return;
  }
  const int refused = errno;
  const bool no_new_file = refused == EACCES || refused == EPERM || refused == EROFS || refused == ENOSPC ||
                           refused == EDQUOT;
  if (exists && no_new_file && in_place == In_Place::allowed) {
    m_mode = Mode::in_place;
    m_fd = ::open(m_target.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (m_fd >= 0) {
      if (probing) release();
      return;
    }
  }
  if (no_new_file) {
    fail(refused, folder_of(m_target) + ": the folder takes no new file: " + std::strerror(refused));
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
  if (!m_temporary.empty()) unlink(m_temporary.c_str());
  m_temporary.clear();
  free_slot(m_slot);
  m_slot = -1;
  m_buffer.clear();
  m_finished = false;
}

void Whole_File::abandon() {
  if (ok()) release();
}

int Whole_File::descriptor() const { return m_mode == Mode::temporary && m_finished ? m_fd : -1; }

bool Whole_File::flush() {
  if (!ok() || m_fd < 0) return false;
  if (!write_fully(m_fd, m_buffer.data(), m_buffer.size())) return fail(errno);
  m_buffer.clear();
  return true;
}

bool Whole_File::write(const void* data, std::size_t size) {
  if (!ok() || m_fd < 0 || m_finished) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  // In place, nothing is written before the whole content is known.
  if (m_mode != Mode::in_place && m_buffer.size() + size > kBufferSize) {
    if (!flush()) return false;
    if (size >= kBufferSize) return write_fully(m_fd, bytes, size) || fail(errno);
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

bool Whole_File::stage() {
  if (!finish()) return false;
  if (m_mode != Mode::temporary) return true;
  // The file may have changed since the start: a read-only one is not replaced.
  struct stat now {};
  if (stat(m_target.c_str(), &now) == 0) {
    if (S_ISDIR(now.st_mode)) return fail(EISDIR);
    if (read_only(now)) return fail(EACCES, m_path + ": the file is read-only");
  }
  if (!m_temporary.empty()) return true;  // named from the start
  const bool named = take_unique_name(m_target, m_temporary, m_slot,
                                      [&](const std::string& candidate) { return link_unnamed(m_fd, candidate); });
  return named || fail(errno);
}

bool Whole_File::publish() {
  if (!ok()) return false;
  if (m_mode == Mode::in_place && !rewrite_in_place()) return false;
  if (m_mode == Mode::temporary) {
    if (rename(m_temporary.c_str(), m_target.c_str()) != 0) return fail(errno);
    m_temporary.clear();  // it is the file now
    free_slot(m_slot);
    m_slot = -1;
    sync_folder(m_target);
  }
  const int fd = m_fd;
  m_fd = -1;
  if (fd >= 0 && close(fd) != 0) return fail(errno);
  release();
  return true;
}

bool Whole_File::commit() { return stage() && publish(); }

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
  if (lseek(m_fd, 0, SEEK_SET) == 0 && write_fully(m_fd, m_buffer.data(), m_buffer.size()) &&
      ftruncate(m_fd, static_cast<off_t>(m_buffer.size())) == 0 && fsync(m_fd) == 0) {
    return true;
  }
  const int error = errno;
  if (pwrite_fully(m_fd, earlier.data(), earlier.size(), 0)) {
    static_cast<void>(ftruncate(m_fd, old.st_size) == 0 && fsync(m_fd) == 0);
  }
  return fail(error);
}

bool File_Set::add(std::unique_ptr<Whole_File> file) {
  if (file->finish()) {
    m_files.push_back(std::move(file));
    return true;
  }
  if (m_error.empty()) m_error = file->error();
  return false;
}

// Every file gets its own name first, the step that may fail for want of
// room; the renames that follow replace the old files one by one.
bool File_Set::commit() {
  const Held_Signals held;
  for (const auto& file : m_files) {
    if (!file->stage()) {
      m_error = file->error();
      discard();
      return false;
    }
  }
  bool all = true;
  for (const auto& file : m_files) {
    if (!file->publish() && all) {
      m_error = file->error();
      all = false;
    }
  }
  discard();
  return all;
}

void remove_temporary_files() {
  for (Temporary_Slot& slot : g_slots) {
    if (slot.state.load() == kReady) unlink(slot.path);
  }
}

}  // namespace win32
