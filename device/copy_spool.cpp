/*
 * Keeps the printer data of one copy in a file so that it can be read back for the next ones.
 * After open, the engine's callback feeds record, close_chunk moves on to the next chunk, and
 * finish ends the writing and takes the descriptor that complete and read depend on. Then keep
 * hands the file to the host's set or commits it, while discard abandons it; both return the
 * object to its empty state. The first failure sticks: later data are ignored and complete answers
 * false until the next open or discard.
 */
#include "copy_spool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <utility>

#include "file_commit/file_set.h"
#include "file_commit/whole_file.h"
#include "raster.h"
#include "win32/modules.h"

namespace {

// Readable by its owner alone, whatever the earlier file's mode; another
// user's file is not replaced, for that user could read or change the
// copies meanwhile.
const file_commit::Whole_File_Options kSpoolOptions{file_commit::In_Place::refused, 0600, true};

// The file's failure, in the words the plug-in has always used for what
// stands at the name.
std::string failure_of(const file_commit::Whole_File& file) {
  // Pairs the library's wording with the plug-in's. The text after the path must match in full;
  // any other error is passed on as it came.
  static const struct {
    const char* library;
    const char* ours;
  } kWords[] = {{"not a regular file", "is not a regular file"}, {"the file is read-only", "is read-only"}};
  const std::string prefix = file.path() + ": ";
  const std::string& error = file.error();
  if (error.compare(0, prefix.size(), prefix) != 0) return error;  // names the folder
  if (file.error_code() == EISDIR) return prefix + "is a folder";
  for (const auto& words : kWords) {
    if (error.compare(prefix.size(), std::string::npos, words.library) == 0) return prefix + words.ours;
  }
  return error;
}

}  // namespace

Copy_Spool::Copy_Spool() = default;
Copy_Spool::~Copy_Spool() { discard(); }

bool Copy_Spool::open(const std::u16string& path, file_commit::File_Set* files, std::size_t chunks) {
  // An earlier recording and its failure are dropped first, even if the new file then cannot be
  // made.
  discard();
  const std::string native = win32::native_path(path.c_str());
  try {
    m_chunks.assign(chunks, 0);
    std::string folder, name;
    file_commit::split_path(native, folder, name);
    // In the host's set, the file is made through the folder it opened.
    const bool in_set = files && files->folder();
    // A stream cannot be read back, and opening a pipe would end its reader's wait.
    if ((in_set ? file_commit::Whole_File::stream_at(files->folder(), name) : file_commit::Whole_File::stream_at(native)) !=
        file_commit::Stream::none) {
      fail(native + ": is not a regular file");
      return false;
    }
    std::unique_ptr<file_commit::Whole_File> file =
        in_set ? files->make(name, kSpoolOptions) : std::make_unique<file_commit::Whole_File>(native, kSpoolOptions);
    if (!file->ok()) {
      fail(failure_of(*file));
      return false;
    }
    if (file->stream()) {  // put there since the look above
      fail(native + ": is not a regular file");
      return false;
    }
    // The member takes the file only after all checks, so a failed open holds no file and record
    // ignores what the engine sends.
    m_file = std::move(file);
  } catch (const std::bad_alloc&) {
    fail(native + ": not enough memory");
    return false;
  }
  m_files = files;
  m_recording = true;
  return true;
}

void Copy_Spool::fail(const std::string& failure) {
  // Only the first reason is kept, as later failures may merely follow from it.
  if (!m_failed) m_failure = failure;
  m_failed = true;
}

void Copy_Spool::record(const void* data, std::size_t length) {
  if (!recording() || m_failed) return;
  if (m_count >= m_chunks.size()) return fail(m_file->path() + ": more printer data than the page has lines");
  if (!m_file->write(data, length)) return fail(m_file->error());
  // Counted only after the write succeeded, so the chunk sizes add up to what was handed to the
  // file.
  m_chunks[m_count] += length;
  if (m_chunks[m_count] > m_largest) m_largest = m_chunks[m_count];
}

void Copy_Spool::close_chunk() {
  if (!recording() || m_failed) return;
  // Keeps m_count a valid index, which size() and complete() rely on. With room for 3 chunks, two
  // calls move it to 2 and a third one fails.
  if (m_count + 1 >= m_chunks.size()) return fail(m_file->path() + ": more printer data than the page has lines");
  // Sums the closed chunks, which makes it the offset of the current one: after chunks of 100 and
  // 50 bytes the third starts at 150.
  m_trailer += m_chunks[m_count];
  ++m_count;
}

void Copy_Spool::finish() {
  if (!recording()) return;
  // Cleared before the checks, so a second call does nothing; keep can therefore call finish
  // whether or not the caller already has.
  m_recording = false;
  if (m_failed) return;
  if (!m_file->finish()) return fail(m_file->error());
  m_descriptor = m_file->descriptor();
  if (m_descriptor < 0) fail(m_file->path() + ": cannot be read back");
}

bool Copy_Spool::keep() {
  finish();
  bool kept = false;
  if (m_file && !m_failed) {
    std::unique_ptr<file_commit::Whole_File> file = std::move(m_file);
    // The descriptor belongs to the file that is being given away, so it must not be used from
    // here on.
    m_descriptor = -1;
    kept = m_files ? m_files->add(std::move(file)) : file->commit();
    // After add the local pointer has been moved from, so with a set the reason has to come from
    // the set.
    if (!kept) fail(m_files ? m_files->error() : failure_of(*file));
  }
  // The reason is carried around discard, which would clear it, so that failure() still answers
  // after a failed keep.
  std::string failure = std::move(m_failure);
  discard();
  m_failure = std::move(failure);
  return kept;
}

void Copy_Spool::discard() {
  m_file.reset();  // abandons what was not kept
  m_files = nullptr;
  m_descriptor = -1;
  m_recording = false;
  m_chunks.clear();
  m_count = 0;
  m_largest = 0;
  m_trailer = 0;
  m_failed = false;
  m_failure.clear();
}

bool Copy_Spool::complete() const {
  // The test for no chunks has to come before m_chunks[m_count] is read below.
  if (m_failed || m_descriptor < 0 || m_recording || m_chunks.empty()) return false;
  struct stat status {};
  return fstat(m_descriptor, &status) == 0 &&
         static_cast<std::uint64_t>(status.st_size) >= m_trailer + m_chunks[m_count];
}

bool Copy_Spool::read(std::uint64_t offset, void* buffer, std::uint64_t size) const {
  if (m_descriptor < 0) return false;
  auto* into = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    // Reads at a given offset without moving the file position. It may deliver less than asked,
    // hence the loop; an interrupted call is repeated, and the end of the file before `size` bytes
    // gives false with the buffer perhaps partly filled.
    const ssize_t got = pread(m_descriptor, into, static_cast<std::size_t>(size), static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    into += got;
    offset += static_cast<std::uint64_t>(got);
    size -= static_cast<std::uint64_t>(got);
  }
  return true;
}

Copy_Spool& copy_spool() {
  static Copy_Spool spool;
  return spool;
}

std::int32_t engine_write_callback(void*, const void* data, std::int32_t length) {
  // A negative length must stop here, for the conversion to size_t below would turn it into a huge
  // one.
  if (length < 0 || (!data && length > 0)) return 1;
  if (RASTER_Driver* device = active_driver()) device->write_plotter_data(data, length);
  // Comes after the device's output, and a failure is only noted in the spool, so a full disk does
  // not stop the first copy.
  copy_spool().record(data, static_cast<std::size_t>(length));
  return 1;
}
