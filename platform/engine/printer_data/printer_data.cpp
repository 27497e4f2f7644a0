#include "printer_data.h"

#include "win32/text.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <sstream>

namespace printer_data {

namespace {

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t get32(const std::uint8_t* in) {
  return std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 | std::uint32_t(in[2]) << 16 | std::uint32_t(in[3]) << 24;
}

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "band rectangles are copied as little-endian words");

// Four pixels as one vector.
using Words = std::uint32_t __attribute__((vector_size(16)));

// The pixel words of a band as they are read: colours compared, and every
// fourth byte gathered on the way, so that no pass of its own looks at them.
class Pixel_Reader {
 public:
  // Whether sixteen pixels are all the colour, which is in every word, with
  // the fourth byte 0: those need no gathering, and a step refused for a
  // fourth byte is taken again by the shorter steps, which gather it.
  static bool sixteen_alike(const std::uint8_t* pixels, Words colour) {
    Words words[4];
    std::memcpy(words, pixels, sizeof words);
    const Words differ = (words[0] ^ colour) | (words[1] ^ colour) | (words[2] ^ colour) | (words[3] ^ colour);
    std::uint64_t halves[2];
    std::memcpy(halves, &differ, sizeof halves);
    return (halves[0] | halves[1]) == 0;
  }
  // Red, green and blue of a 4-byte pixel.
  std::uint32_t colour(const std::uint8_t* pixel) {
    std::uint32_t word;
    std::memcpy(&word, pixel, sizeof word);
    m_fourth |= word;
    return word & 0x00FFFFFF;
  }
  // The colours of two pixels side by side, as one word.
  std::uint64_t pair(const std::uint8_t* pixels) {
    std::uint64_t words;
    std::memcpy(&words, pixels, sizeof words);
    m_fourth |= words;
    return words & 0x00FFFFFF00FFFFFFu;
  }
  // Whether eight pixels all have the colours of the pair.
  bool eight_alike(const std::uint8_t* pixels, std::uint64_t colours) {
    return ((pair(pixels) ^ colours) | (pair(pixels + 8) ^ colours) | (pair(pixels + 16) ^ colours) |
            (pair(pixels + 24) ^ colours)) == 0;
  }
  bool fourth_bytes_zero() const { return (m_fourth & 0xFF000000FF000000u) == 0; }

 private:
  std::uint64_t m_fourth = 0;
};

std::vector<std::uint8_t> part(const char* tag, const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> out(tag, tag + 4);
  put32(out, static_cast<std::uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// Settings as lines of "name=value".
std::vector<std::uint8_t> settings_text(const Settings& settings) {
  std::string text;
  for (const auto& [name, value] : settings) text += name + "=" + value + "\n";
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Lines of "name=value" in UTF-8, without control characters (the summary
// prints them to a terminal); what is wrong with them, else "".
std::string parse_settings(const std::uint8_t* data, std::size_t size, Settings& settings) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!win32::is_utf8(text)) return "settings that are not UTF-8";
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (equals == 0 || equals == std::string::npos) return "a setting that is not name=value";
    for (const char c : line) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "a setting with a control character";
    }
    settings.emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
  return {};
}

std::string at(std::size_t offset, const std::string& what) {
  return "printer data, byte " + std::to_string(offset) + ": " + what;
}

}  // namespace

std::vector<std::uint8_t> job_start(const Settings& settings) { return part(kJobStart, settings_text(settings)); }
std::vector<std::uint8_t> page_start(const Settings& settings) { return part(kPageStart, settings_text(settings)); }
std::vector<std::uint8_t> page_end() { return part(kPageEnd, {}); }
std::vector<std::uint8_t> job_end() { return part(kJobEnd, {}); }

std::size_t band_room(const Rect& page) {
  // At most one run of four bytes a pixel, after the tag, length and rectangle.
  const std::size_t width = std::size_t(std::max(page.right - page.left, 0));
  const std::size_t rows = std::size_t(std::max(page.bottom - page.top, 0));
  return 8 + 16 + width * rows * 4;
}

std::size_t write_band(const Rect& page, const std::uint8_t* lines, std::int32_t stride, std::uint8_t* out,
                       bool& fourth_bytes_zero) {
  const std::int32_t width = page.right - page.left;
  const std::int32_t rows = page.bottom - page.top;
  std::uint8_t* end = out + 8;
  for (std::int32_t value : {page.left, page.top, page.right, page.bottom}) {
    const std::uint32_t word = std::uint32_t(value);
    std::memcpy(end, &word, 4);  // little-endian, as put32 writes
    end += 4;
  }
  Pixel_Reader read;
  for (std::int32_t y = 0; y < rows; ++y) {
    const std::uint8_t* row = lines + static_cast<std::ptrdiff_t>(y) * stride;
    for (std::int32_t x = 0; x < width;) {
      const std::uint32_t colour = read.colour(row + 4 * std::ptrdiff_t(x));
      const std::uint64_t pair = colour * 0x0000000100000001u;
      const Words words = {colour, colour, colour, colour};
      std::int32_t run = 1;
      // Sixteen pixels a step through long runs, then eight, two, and one.
      while (x + run + 16 <= width && run + 16 <= 255 && Pixel_Reader::sixteen_alike(row + 4 * std::ptrdiff_t(x + run), words)) {
        run += 16;
      }
      while (x + run + 8 <= width && run + 8 <= 255 && read.eight_alike(row + 4 * std::ptrdiff_t(x + run), pair)) {
        run += 8;
      }
      while (x + run + 2 <= width && run + 2 <= 255 && read.pair(row + 4 * std::ptrdiff_t(x + run)) == pair) run += 2;
      while (x + run < width && run < 255 && read.colour(row + 4 * std::ptrdiff_t(x + run)) == colour) ++run;
      end[0] = static_cast<std::uint8_t>(run);
      std::memcpy(end + 1, row + 4 * std::ptrdiff_t(x), 3);
      end += 4;
      x += run;
    }
  }
  std::memcpy(out, kBand, 4);
  const std::uint32_t length = static_cast<std::uint32_t>(end - out - 8);
  std::memcpy(out + 4, &length, 4);
  fourth_bytes_zero = read.fourth_bytes_zero();
  return std::size_t(end - out);
}

std::vector<std::uint8_t> band(const Rect& page, const std::uint8_t* lines, std::int32_t stride) {
  std::vector<std::uint8_t> out(band_room(page));
  bool fourth_bytes_zero = false;
  out.resize(write_band(page, lines, stride, out.data(), fourth_bytes_zero));
  return out;
}

std::int32_t Page::width() const {
  std::int32_t width = 0;
  for (const Band& band : bands) width = std::max(width, band.page.right);
  return width;
}

std::int32_t Page::height() const {
  std::int32_t height = 0;
  for (const Band& band : bands) height = std::max(height, band.page.bottom);
  return height;
}

void unpack_row(Band_Cursor& cursor, std::uint8_t* line) {
  const Rect& r = cursor.band->page;
  const Band& band = *cursor.band;
  std::uint8_t* out = line + static_cast<std::size_t>(r.left) * 3;
  for (std::int32_t x = 0; x < r.right - r.left && cursor.offset + 4 <= band.packed_bytes; cursor.offset += 4) {
    const std::uint8_t* run = band.packed + cursor.offset;
    const int count = std::min<std::int32_t>(run[0], r.right - r.left - x);
    if (run[1] == run[2] && run[2] == run[3]) {
      // Greys, white above all, fill their bytes at once.
      std::memset(out, run[1], std::size_t(count) * 3);
      x += count;
      out += std::size_t(count) * 3;
      continue;
    }
    for (int k = 0; k < count; ++k, ++x, out += 3) std::memcpy(out, run + 1, 3);
  }
}

namespace {

// A band's rectangle and runs, checked without unpacking: every row is
// filled by whole runs of 1 to 255 pixels, and nothing is left over.
std::string band_problem(const Band& band) {
  const Rect& r = band.page;
  if (r.left < 0 || r.top < 0 || r.right <= r.left || r.bottom <= r.top) return "a band's rectangle is not usable";
  if (r.right > kLargestPageDots || r.bottom > kLargestPageDots) {
    return "a band reaches beyond the largest page (" + std::to_string(kLargestPageDots) + " dots a side)";
  }
  if (band.packed_bytes % 4 != 0) return "a band's runs are cut short";
  const std::int64_t width = r.right - r.left;
  std::int64_t rows = 0, filled = 0;
  for (std::size_t i = 0; i < band.packed_bytes; i += 4) {
    if (band.packed[i] == 0) return "a band holds a run of no pixels";
    if (rows == r.bottom - r.top) return "a band holds more pixels than its rectangle";
    filled += band.packed[i];  // a run across a row's end overshoots, and the rows never add up
    if (filled == width) filled = 0, ++rows;
  }
  if (rows != r.bottom - r.top || filled != 0) return "a band's pixels do not fill its rectangle";
  return {};
}

// The state of a stream where it ends: every job ended.
const char* end_problem(const Stream& stream) {
  if (stream.jobs.empty()) return "no job";
  const Job& job = stream.jobs.back();
  if (!job.pages.empty() && !job.pages.back().ended) return "the stream ends inside a page";
  if (!job.ended) return "the stream ends inside a job";
  return nullptr;
}

// Where a job's bytes lie in the stream.
struct Job_Bytes {
  std::size_t number = 0, begin = 0, size = 0;
};

// A new job is compared with this many distinct jobs before it, the latest
// first: copies repeat the job before them, and a stream of many distinct
// jobs costs no more than this many comparisons a job.
constexpr std::size_t kRepeatCandidates = 16;

// The distinct job whose bytes are repeated at `offset`, if one is.
const Job_Bytes* repeated(const std::vector<Job_Bytes>& distinct, const std::uint8_t* data, std::size_t size,
                          std::size_t offset) {
  const std::size_t tried = std::min(distinct.size(), kRepeatCandidates);
  for (auto earlier = distinct.rbegin(); earlier != distinct.rbegin() + tried; ++earlier) {
    if (size - offset >= earlier->size && std::memcmp(data + offset, data + earlier->begin, earlier->size) == 0) {
      return &*earlier;
    }
  }
  return nullptr;
}

// The parts from `offset` on, which follows the part being read.
bool decode_parts(const std::shared_ptr<const void>& owner, const std::uint8_t* data, std::size_t size,
                  Stream& stream, std::size_t& offset, std::string& error) {
  if (!starts_as_printer_data(data, size)) return error = "not printer data: byte 0 starts no part of it", false;
  std::vector<Job_Bytes> distinct;
  std::size_t job_begin = 0;
  while (offset < size) {
    // Between jobs, a copy of an earlier one is taken whole.
    if (!distinct.empty() && stream.jobs.back().ended) {
      if (const Job_Bytes* earlier = repeated(distinct, data, size, offset)) {
        stream.jobs.push_back({{}, {}, true, earlier->number});
        offset += earlier->size;
        continue;
      }
    }
    if (size - offset < 8) return error = at(offset, "a part's header is cut short"), false;
    const std::string tag(reinterpret_cast<const char*>(data + offset), 4);
    const std::size_t length = get32(data + offset + 4);
    const std::uint8_t* payload = data + offset + 8;
    if (size - offset - 8 < length) return error = at(offset, "part " + tag + " is cut short"), false;
    Job* job = stream.jobs.empty() || stream.jobs.back().ended ? nullptr : &stream.jobs.back();
    Page* page = job && !job->pages.empty() && !job->pages.back().ended ? &job->pages.back() : nullptr;
    if ((tag == kPageEnd || tag == kJobEnd) && length != 0) {
      return error = at(offset, "part " + tag + " carries data"), false;
    }
    if (tag == kJobStart) {
      if (job) return error = at(offset, "a job starts inside a job"), false;
      stream.jobs.push_back({{}, {}, false});
      job_begin = offset;
      if (const std::string problem = parse_settings(payload, length, stream.jobs.back().settings); !problem.empty()) {
        return error = at(offset, problem), false;
      }
    } else if (tag == kPageStart) {
      if (!job || page) return error = at(offset, "a page starts outside a job or inside a page"), false;
      job->pages.push_back({{}, {}, false, owner});
      if (const std::string problem = parse_settings(payload, length, job->pages.back().settings); !problem.empty()) {
        return error = at(offset, problem), false;
      }
    } else if (tag == kBand) {
      if (!page || length < 16) return error = at(offset, "a band outside a page, or without its rectangle"), false;
      Band band{{std::int32_t(get32(payload)), std::int32_t(get32(payload + 4)), std::int32_t(get32(payload + 8)),
                 std::int32_t(get32(payload + 12))},
                payload + 16, length - 16};
      if (const std::string problem = band_problem(band); !problem.empty()) return error = at(offset, problem), false;
      page->bands.push_back(std::move(band));
    } else if (tag == kPageEnd) {
      if (!page) return error = at(offset, "a page ends outside a page"), false;
      page->ended = true;
    } else if (tag == kJobEnd) {
      if (!job || page) return error = at(offset, "a job ends outside a job or inside a page"), false;
      job->ended = true;
      distinct.push_back({stream.jobs.size(), job_begin, offset + 8 - job_begin});
    } else {
      return error = at(offset, "unknown part \"" + tag + "\""), false;
    }
    offset += 8 + length;
  }
  if (const char* problem = end_problem(stream)) return error = at(offset, problem), false;
  return true;
}

}  // namespace

bool starts_as_printer_data(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return true;  // told as a stream without a job
  for (const char* tag : {kJobStart, kPageStart, kBand, kPageEnd, kJobEnd}) {
    if (std::memcmp(data, tag, std::min<std::size_t>(size, 4)) == 0) return true;
  }
  return false;
}

bool decode(std::shared_ptr<const void> owner, const std::uint8_t* data, std::size_t size, Stream& stream,
            std::string& error) {
  stream = Stream{};
  stream.bytes = size;
  std::size_t offset = 0;
  try {
    return decode_parts(owner, data, size, stream, offset, error);
  } catch (const std::bad_alloc&) {
    return error = at(offset, "not enough memory to hold the stream"), false;
  }
}

bool decode(const std::vector<std::uint8_t>& data, Stream& stream, std::string& error) {
  std::shared_ptr<const std::vector<std::uint8_t>> copy;
  try {
    copy = std::make_shared<const std::vector<std::uint8_t>>(data);
  } catch (const std::bad_alloc&) {
    stream = Stream{};
    return error = at(0, "not enough memory to hold the stream"), false;
  }
  return decode(copy, copy->data(), copy->size(), stream, error);
}

namespace {

// The run of jobs from `first` that repeat the same job, as one line; `first`
// is left at the job after the run.
std::string repeat_run(const Stream& stream, std::size_t& first) {
  const std::size_t repeated = stream.jobs[first].repeats;
  std::size_t last = first;
  while (last + 1 < stream.jobs.size() && stream.jobs[last + 1].repeats == repeated) ++last;
  const std::string line = first == last ? "job " + std::to_string(first + 1) + " repeats job " + std::to_string(repeated)
                                         : "jobs " + std::to_string(first + 1) + " to " + std::to_string(last + 1) +
                                               " repeat job " + std::to_string(repeated);
  first = last + 1;
  return line;
}

}  // namespace

std::vector<std::string> repeats(const Stream& stream) {
  std::vector<std::string> lines;
  for (std::size_t j = 0; j < stream.jobs.size();) {
    if (stream.jobs[j].repeats) {
      lines.push_back(repeat_run(stream, j));
    } else {
      ++j;
    }
  }
  return lines;
}

std::size_t page_count(const Stream& stream, const Job& job) {
  return (job.repeats ? stream.jobs[job.repeats - 1] : job).pages.size();
}

std::string summary(const Stream& stream) {
  std::ostringstream out;
  out << stream.bytes << " bytes, " << stream.jobs.size() << " job(s)\n";
  for (std::size_t j = 0; j < stream.jobs.size();) {
    if (stream.jobs[j].repeats) {
      out << repeat_run(stream, j) << "\n";
      continue;
    }
    const Job& job = stream.jobs[j++];
    out << "job " << j << (job.ended ? "" : " (not ended)") << "\n";
    for (const auto& [name, value] : job.settings) out << "  " << name << " = " << value << "\n";
    for (std::size_t p = 0; p < job.pages.size(); ++p) {
      const Page& page = job.pages[p];
      out << "  page " << p + 1 << ": " << page.width() << " x " << page.height() << " dots, " << page.bands.size()
          << " bands" << (page.ended ? "" : " (not ended)") << "\n";
      for (const auto& [name, value] : page.settings) out << "    " << name << " = " << value << "\n";
    }
  }
  return out.str();
}

}  // namespace printer_data
