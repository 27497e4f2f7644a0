#include "win32/whole_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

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

// A new file beside `target`, created exclusively under a name of its own
// (never following a link) and listed as live before it exists; -1 with
// errno when the folder takes none.
int create_temporary(const std::string& target, std::string& name, int& slot) {
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // Room for the suffix within the longest name a folder takes.
  const std::string stem = folder_of(target) + "/" + name_of(target).substr(0, 200) + ".tmp-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char noise[8] = {};
    if (getrandom(noise, sizeof noise, 0) != static_cast<ssize_t>(sizeof noise)) return -1;
    name = stem;
    for (unsigned char byte : noise) name += kLetters[byte % (sizeof kLetters - 1)];
    slot = take_slot(name);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    const int error = errno;
    free_slot(slot);
    slot = -1;
    if (error != EEXIST) return errno = error, -1;
  }
  return -1;
}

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

}  // namespace

Whole_File::Whole_File(const std::string& path) : m_path(path) {
  if (path.empty()) {
    fail(ENOENT);
    return;
  }
  if (!resolve(path, m_target)) {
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
    // A pipe that nothing reads would hold the open for ever.
    const int no_wait = S_ISFIFO(old.st_mode) ? O_NONBLOCK : 0;
    m_fd = open(m_target.c_str(), O_WRONLY | O_CLOEXEC | no_wait);
    if (m_fd < 0) {
      const bool no_reader = no_wait && errno == ENXIO;
      fail(errno);
      if (no_reader) m_error = m_path + ": nothing reads from the pipe";
    } else if (no_wait) {
      fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    }
    return;
  }
  if (exists && !S_ISREG(old.st_mode)) {
    fail(EACCES);
    return;
  }
  m_fd = create_temporary(m_target, m_temporary, m_slot);
  if (m_fd >= 0) {
    if (exists) carry_over(m_fd, old);
    return;
  }
  const int refused = errno;
  m_temporary.clear();
  // The folder takes no new file, but the file itself may be writable: then
  // it is rewritten in place, as a plain open would, at the risk of a cut
  // short file should the write fail part way.
  if (exists && (refused == EACCES || refused == EPERM || refused == EROFS)) {
    m_mode = Mode::in_place;
    m_fd = open(m_target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (m_fd >= 0) return;
  }
  fail(refused);
}

Whole_File::~Whole_File() { abandon(); }

bool Whole_File::fail(int code) {
  if (m_error_code == 0) {
    m_error_code = code != 0 ? code : EIO;
    m_error = m_path + ": " + std::strerror(m_error_code);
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
}

void Whole_File::abandon() {
  if (ok()) release();
}

bool Whole_File::flush() {
  if (!ok() || m_fd < 0) return false;
  if (!write_fully(m_fd, m_buffer.data(), m_buffer.size())) return fail(errno);
  m_buffer.clear();
  return true;
}

bool Whole_File::write(const void* data, std::size_t size) {
  if (!ok() || m_fd < 0) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (m_buffer.size() + size > kBufferSize && !flush()) return false;
  if (size >= kBufferSize) {
    return write_fully(m_fd, bytes, size) || fail(errno);
  }
  m_buffer.insert(m_buffer.end(), bytes, bytes + size);
  return true;
}

bool Whole_File::finish_temporary() {
  if (fsync(m_fd) != 0) return fail(errno);
  const int fd = m_fd;
  m_fd = -1;
  if (close(fd) != 0) return fail(errno);
  if (rename(m_temporary.c_str(), m_target.c_str()) != 0) return fail(errno);
  m_temporary.clear();  // it is the file now
  free_slot(m_slot);
  m_slot = -1;
  sync_folder(m_target);
  return true;
}

bool Whole_File::commit() {
  if (!flush()) return false;
  if (m_mode == Mode::temporary && !finish_temporary()) return false;
  if (m_mode == Mode::in_place) {
    const off_t end = lseek(m_fd, 0, SEEK_CUR);
    if (end < 0 || ftruncate(m_fd, end) != 0 || fsync(m_fd) != 0) return fail(errno);
  }
  const int fd = m_fd;
  m_fd = -1;
  if (fd >= 0 && close(fd) != 0) return fail(errno);
  release();
  return true;
}

void remove_temporary_files() {
  for (Temporary_Slot& slot : g_slots) {
    if (slot.state.load() == kReady) unlink(slot.path);
  }
}

}  // namespace win32
