// The engine's printer data: a stream of tagged parts (see
// docs/printer-data.md), written by the engine library through its write
// callback and turned back into page pictures by the decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace file_commit {
class File_Set;
}

namespace printer_data {

// Part tags, as the four characters that start each part.
inline constexpr char kJobStart[] = "KXJB";
inline constexpr char kPageStart[] = "KXPG";
inline constexpr char kBand[] = "KXBD";
inline constexpr char kPageEnd[] = "KXPE";
inline constexpr char kJobEnd[] = "KXJE";

using Settings = std::vector<std::pair<std::string, std::string>>;

// The widest and longest page the engine describes: the largest paper of its
// tables (36 x 48 in) at 720 dpi is 25920 x 34560 dots; 50 in leaves a margin.
inline constexpr std::int32_t kLargestPageDots = 50 * 720;

struct Rect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Writing: each function gives one whole part.
std::vector<std::uint8_t> job_start(const Settings& settings);
std::vector<std::uint8_t> page_start(const Settings& settings);
// `lines` rows of `page.right - page.left` pixels of 4 bytes (red, green,
// blue, unused), `stride` bytes apart.
std::vector<std::uint8_t> band(const Rect& page, const std::uint8_t* lines, std::int32_t stride);
// The same part written at `out`, which holds band_room(page) bytes; gives
// its size, and whether every pixel's fourth byte was 0.
std::size_t band_room(const Rect& page);
std::size_t write_band(const Rect& page, const std::uint8_t* lines, std::int32_t stride, std::uint8_t* out,
                       bool& fourth_bytes_zero);
std::vector<std::uint8_t> page_end();
std::vector<std::uint8_t> job_end();

// Reading. Bands keep their compressed pixels until a page is rendered, so
// that a large page is never held whole; they are not copied out of the
// stream's data, which their page keeps. Bands may share rows: each is drawn
// in its place, a later band over an earlier one.
struct Band {
  Rect page;
  const std::uint8_t* packed = nullptr;  // the runs
  std::size_t packed_bytes = 0;
};

struct Page {
  Settings settings;
  std::vector<Band> bands;
  bool ended = false;
  std::shared_ptr<const void> data;  // holds what the bands' runs lie in
  // The extent of the page's bands.
  std::int32_t width() const;
  std::int32_t height() const;
};

struct Job {
  Settings settings;
  std::vector<Page> pages;
  bool ended = false;
  // The number of an earlier job whose bytes this one repeats exactly (a
  // copy), which is decoded once: a repeat keeps no settings or pages of
  // its own. 0 for a job of its own.
  std::size_t repeats = 0;
};

struct Stream {
  std::vector<Job> jobs;
  std::uint64_t bytes = 0;
};

// Decodes a whole stream; false with a message naming the byte offset of the
// first part that breaks the format (or of the end, for a stream that ends
// inside a job). `stream` then holds what was decoded before it. A job whose
// bytes are those of one of the few distinct jobs before it is taken as a
// repeat of that job without decoding it again.
bool decode(const std::vector<std::uint8_t>& data, Stream& stream, std::string& error);
// The same over `size` bytes at `data`, which the pages refer to and keep
// through `owner`, so that a stream is decoded where it lies.
bool decode(std::shared_ptr<const void> owner, const std::uint8_t* data, std::size_t size, Stream& stream,
            std::string& error);

// Whether `size` bytes (a whole stream, or its first bytes) begin with a
// part's tag, or as much of one as there is: data that do not are some other
// kind of file, which decode() tells so.
bool starts_as_printer_data(const std::uint8_t* data, std::size_t size);

// Bytes read from a descriptor, on memory of their own that `owner` keeps:
// decode them where they lie.
struct Read_Data {
  std::shared_ptr<const void> owner;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// What an open descriptor gives up to its end, else why not: a regular file
// whole, a pipe (or socket) up to `pipe_limit` bytes, refused as soon as it
// gives more or its first part's header declares more. Bytes that start as
// no printer data are not read on: decode() tells them so. A terminal or a
// device is not read: it may give endless data, or none and never end.
// Throws std::bad_alloc when memory runs out.
std::string read_descriptor(int fd, std::size_t pipe_limit, Read_Data& read);

// The jobs that repeat earlier ones, a line for each run of them:
// "jobs 2 to 40 repeat job 1", "job 3 repeats job 1".
std::vector<std::string> repeats(const Stream& stream);
// The pages of a job, those of the job it repeats for a repeat.
std::size_t page_count(const Stream& stream, const Job& job);

// A short text: jobs, their settings, pages with size and band count; a run
// of repeats as one line in its place.
std::string summary(const Stream& stream);

// Row by row, top first: width x 3 bytes (red, green, blue), white where no
// band drew. Calls `row` once per row of the page.
template <class Row_Function>
void render(const Page& page, Row_Function row);

// Files appear under their name only when written whole; false with a
// message otherwise. Given `into`, a whole file is left there for the caller
// to put under its name with others. A picture may be scaled down by a whole
// factor (see render_scaled). `rows_written`, when given, is told after each
// row of the picture how many of how many are written.
using Rows_Written = std::function<void(std::int32_t done, std::int32_t rows)>;
bool write_png(const std::string& path, const Page& page, std::string& error, std::int32_t factor = 1,
               const Rows_Written& rows_written = nullptr, file_commit::File_Set* into = nullptr);
bool write_summary(const std::string& path, const Stream& stream, std::string& error,
                   file_commit::File_Set* into = nullptr);
// The host program's pictures fit within this many pixels unless asked for full size.
inline constexpr std::int32_t kPreviewSide = 3000;

}  // namespace printer_data

#include "printer_data_render.h"
#include "printer_data_scale.h"
