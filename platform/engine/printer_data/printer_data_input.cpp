#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "printer_data.h"

namespace printer_data {

namespace {

// Bytes on an anonymous mapping that grows in place or moves its pages:
// growing copies no byte, and only the pages written to take memory.
class Mapped_Bytes {
 public:
  Mapped_Bytes() = default;
  Mapped_Bytes(const Mapped_Bytes&) = delete;
  Mapped_Bytes& operator=(const Mapped_Bytes&) = delete;
  ~Mapped_Bytes() {
    if (m_data) munmap(m_data, m_room);
  }

  // Room for `room` bytes at least; the bytes held stay.
  void reserve(std::size_t room) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    room = (std::max<std::size_t>(room, 1) + page - 1) / page * page;
    if (room <= m_room) return;
    void* at = m_data ? mremap(m_data, m_room, room, MREMAP_MAYMOVE)
                      : mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) throw std::bad_alloc();
    m_data = static_cast<std::uint8_t*>(at);
    m_room = room;
  }
  std::uint8_t* data() const { return m_data; }
  std::size_t room() const { return m_room; }

 private:
  std::uint8_t* m_data = nullptr;
  std::size_t m_room = 0;
};

// What a pipe's first read is given room for: a default pipe buffer.
constexpr std::size_t kFirstRoom = std::size_t(1) << 16;

// A limit as the refusal tells it: in GiB when whole ones.
std::string amount(std::size_t bytes) {
  constexpr std::size_t kGiB = std::size_t(1) << 30;
  return bytes % kGiB == 0 ? std::to_string(bytes / kGiB) + " GiB" : std::to_string(bytes) + " bytes";
}

// Where the first part ends, as its header declares.
std::uint64_t first_part_end(const std::uint8_t* header) {
  std::uint32_t length = 0;
  for (int i = 3; i >= 0; --i) length = length << 8 | header[4 + i];
  return 8 + std::uint64_t(length);
}

}  // namespace

std::string read_descriptor(int fd, std::size_t pipe_limit, Read_Data& read_data) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return std::strerror(errno);
  if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
  const bool file = S_ISREG(status.st_mode);
  if (!file && !S_ISFIFO(status.st_mode) && !S_ISSOCK(status.st_mode)) return "not a regular file or a pipe";
  const auto bytes = std::make_shared<Mapped_Bytes>();
  // A file is read in one go, with a byte to spare to meet its end; a pipe
  // is given room as it fills, and one byte past the limit tells it is passed.
  bytes->reserve(file ? static_cast<std::size_t>(status.st_size) + 1 : kFirstRoom);
  const std::string too_much = "more than " + amount(pipe_limit) +
                               " of printer data from a pipe; write them to a file and decode that";
  std::size_t size = 0;
  bool start_seen = false;
  for (;;) {
    if (size == bytes->room()) bytes->reserve(file ? 2 * size : std::min(2 * size, pipe_limit + 1));
    const ssize_t got = read(fd, bytes->data() + size, bytes->room() - size);
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) {
      pollfd ready{fd, POLLIN, 0};
      poll(&ready, 1, -1);
      continue;
    }
    if (got < 0) return std::strerror(errno);
    size += static_cast<std::size_t>(got);
    if (!file && size > pipe_limit) return too_much;
    if (!start_seen) {
      // What the start already shows is not read on for: the decoder tells
      // data that are no printer data so, and a first part past the limit is refused.
      if (!starts_as_printer_data(bytes->data(), std::min<std::size_t>(size, 4))) break;
      if (size >= 8) {
        if (!file && first_part_end(bytes->data()) > pipe_limit) return too_much;
        start_seen = true;
      }
    }
  }
  read_data = {bytes, bytes->data(), size};
  return "";
}

}  // namespace printer_data
