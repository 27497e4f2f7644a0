/*
 * Holds the driver's job, page and band records to fixed rules and answers with the text of the
 * first rule broken, or null. Each check first tests the pointers it needs, then hands a list of
 * conditions to first_broken. check_job runs its parts in order and lets them pass results on: the
 * engine's folder, the ink list and the print mode found are compared once the single records
 * hold. Bands are judged against a position that the caller keeps and that move_past advances
 * after a band is accepted. Nothing is stored here between calls.
 */
#include "record_checks.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kx_engine {

namespace {

// Paths live in buffers of this size, terminator included.
constexpr std::size_t kPathBuffer = 1024;
// The bit of paper_flags that must be set exactly when a borderless block is given.
constexpr std::uint32_t kBorderlessFlag = 0x400;

// A condition already worked out, with the text to report when it is false. The text is passed on
// as a bare pointer, so it has to outlive the check, as a string literal does.
struct Rule {
  bool kept;
  const char* problem;
};

// Every rule is evaluated, so a rule may only read what earlier calls checked.
const char* first_broken(std::initializer_list<Rule> rules) {
  // List order decides which problem is reported when several rules are broken.
  for (const Rule& rule : rules) {
    if (!rule.kept) return rule.problem;
  }
  return nullptr;
}

bool one_of(std::int32_t value, std::initializer_list<std::int32_t> allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// The length comes from the array's type, so a field must be passed as the array itself; a pointer
// would not match.
template <std::size_t N>
bool all_zero(const std::int32_t (&values)[N]) {
  return std::all_of(values, values + N, [](std::int32_t value) { return value == 0; });
}

// The folder part of a terminated path that names `file` and fits its buffer.
bool split_path(const char* path, std::string_view file, std::string_view& folder) {
  // On any failure `folder` is left as it was, which check_modules relies on when it tries several
  // names.
  if (!path) return false;
  // Reads no further than the buffer size. A length equal to that size means that no terminator
  // was found, so the longest path accepted has 1023 characters.
  const std::string_view text(path, strnlen(path, kPathBuffer));
  if (text.size() == kPathBuffer || text.size() < file.size() || text.substr(text.size() - file.size()) != file) {
    return false;
  }
  // The separator stays with the folder: "/a/KX_ENG01.DLL" has 15 characters, the file name 12,
  // which leaves "/a/". The view points into the caller's path and lives only as long as that
  // does.
  folder = text.substr(0, text.size() - file.size());
  return true;
}

// What each print-mode library prints with: its ink list and colour mode.
struct Print_Mode {
  std::string_view library;
  std::u16string_view inks;
  std::int32_t color_mode;
};
// The order of the inks counts, since the list is compared as a whole string. The first entry
// takes the single code 11, the second 11 twice, the third 1 and then 11 twice.
constexpr Print_Mode kPrintModes[] = {
    {"KX_PLA01.DLL", u"\x000B", 1},
    {"KX_PLA02.DLL", u"\x000B\x000B", 9},
    {"KX_PLA03.DLL", u"\x0001\x000B\x000B", 9},
};

// The ink codes up to the 0 word; reads at most four words.
bool read_inks(const std::uint16_t* codes, std::u16string& inks) {
  // Three codes and their 0 are the most that fit. For 11, 11, 0 it collects two codes and answers
  // true; four words without a 0 answer false.
  for (int i = 0; i < 4; ++i) {
    if (codes[i] == 0) return true;
    inks += static_cast<char16_t>(codes[i]);
  }
  return false;
}

const char* check_print_settings(const Engine_Print_Settings& settings) {
  return first_broken({
      {settings.version == 2, "print settings: version is not 2"},
      {settings.model == 703, "print settings: model is not 703"},
      {one_of(settings.suction, {0, 6, 10, 30, 50, 100}), "print settings: unknown suction"},
      {settings.cut_method >= 0 && settings.cut_method <= 3, "print settings: unknown cut method"},
      {settings.platen_gap >= 0 && settings.platen_gap <= 4, "print settings: unknown platen gap"},
      {settings.zero_1e == 0, "print settings: word 0x1E is not 0"},
  });
}

const char* check_ink_set(const Engine_Ink_Set& ink_set, std::u16string& inks) {
  // Has to return on its own: the rules below are all evaluated while their list is built, and one
  // of them reads through this pointer.
  if (!ink_set.ink_codes) return "ink set: no ink list";
  // Reading the inks is itself one of the rules, so `inks` is filled as the list is built and
  // check_job can use it afterwards.
  return first_broken({
      {ink_set.version == 1, "ink set: version is not 1"},
      {read_inks(ink_set.ink_codes, inks), "ink set: ink list not ended within four words"},
      {ink_set.one_08 == 1, "ink set: word 0x08 is not 1"},
      {all_zero(ink_set.zero_0c), "ink set: words 0x0C-0x20 are not 0"},
  });
}

// Sizes of 0 pass. Either margin may be 42 or 84 while the other is 0, but 42 with 42 is refused.
// The three words of the borderless block are compared only when there is a block, because the
// test for null comes first in that rule.
const char* check_geometry(const Engine_Job_Params& job) {
  const bool borderless = (job.paper_flags & kBorderlessFlag) != 0;
  return first_broken({
      {job.paper_width >= 0 && job.paper_length >= 0 && job.printable_width >= 0 && job.printable_length >= 0,
       "job: negative paper size"},
      {job.printable_width_2 == job.printable_width && job.printable_length_2 == job.printable_length,
       "job: the two printable sizes differ"},
      {job.top_margin == 0, "job: top margin is not 0"},
      {one_of(job.roll_margin, {0, 42, 84}) && one_of(job.borderless_margin, {0, 42, 84}), "job: unknown margin"},
      {job.roll_margin == 0 || job.borderless_margin == 0, "job: roll and borderless margins together"},
      {(job.paper_flags & 0x80000000u) != 0, "job: paper flags without bit 31"},
      {one_of(job.source_code, {0x212, 0x100, 4}), "job: unknown paper source code"},
      {job.paper_code > 0, "job: no paper code"},
      {(job.borderless_block != nullptr) == borderless, "job: borderless block does not match the paper flags"},
      {!job.borderless_block || std::equal(job.borderless_block, job.borderless_block + 3, kBorderlessBlock),
       "job: borderless block is not {0x00020001, 0, 0}"},
  });
}

const char* check_job_fields(const Engine_Job_Params& job) {
  return first_broken({
      {job.version == 8, "job: version is not 8"},
      {job.media_mode == 7, "job: media mode is not 7"},
      {std::all_of(job.resolutions, job.resolutions + 4,
                   [](std::int32_t dpi) {
                     // Each of the four values is judged alone, so 360 and 720 may be mixed.
                     return one_of(dpi, {360, 720});
                   }),
       "job: resolution other than 360 or 720"},
      {job.media_code > 0, "job: no media code"},
      {one_of(job.media_column_9, {1, 2}), "job: word 0x40 is neither 1 nor 2"},
      {job.one_44 == 1, "job: word 0x44 is not 1"},
      {job.print_direction >= 0 && job.print_direction <= 7, "job: unknown print direction"},
      {job.zero_50 == 0 && job.zero_60 == 0 && job.zero_70 == 0 && all_zero(job.zero_7c),
       "job: a word that must be 0 is not"},
      {job.all_ones_5c == 0xFFFF, "job: word 0x5C is not 0xFFFF"},
  });
}

// Sets `mode` to the table entry whose library is named, and leaves it as the caller set it when
// none fits; the caller must therefore start it at null.
const char* check_modules(const Engine_Module_Paths& modules, std::string_view folder, const Print_Mode*& mode) {
  std::string_view mod02, mod01, print_mode;
  if (!split_path(modules.mod02_path, "KX_MOD02.DLL", mod02) ||
      !split_path(modules.mod01_path, "KX_MOD01.DLL", mod01)) {
    return "module paths: no path of KX_MOD02.DLL or KX_MOD01.DLL";
  }
  // The list must be one entry followed by null. A null first entry gets past this test, but then
  // matches no library and is refused below.
  if (!modules.print_mode_paths || modules.print_mode_paths[1] != nullptr) {
    return "module paths: the print-mode list is not one path and null";
  }
  // The names have equal length and differ, so at most one can match. The candidates that fail
  // leave `print_mode` alone, so the folder of the match survives the rest of the loop.
  for (const Print_Mode& candidate : kPrintModes) {
    if (split_path(modules.print_mode_paths[0], candidate.library, print_mode)) mode = &candidate;
  }
  // Folders are compared character by character with that of the engine's own path, so two
  // spellings of one folder count as different.
  return first_broken({
      {mode != nullptr, "module paths: no print-mode library KX_PLA01-03.DLL"},
      {mod02 == folder && mod01 == folder && print_mode == folder, "module paths: not in the engine's folder"},
      {modules.one_0c == 1, "module paths: word 0x0C is not 1"},
      {modules.write_callback != nullptr, "module paths: no write callback"},
      {modules.zero_14 == 0, "module paths: word 0x14 is not 0"},
  });
}

}  // namespace

const char* check_job(const Engine_Job_Params* job, const Engine_Module_Paths* modules) {
  // The later checks take these records by reference and do not test them again.
  if (!job || !modules || !job->print_settings || !job->ink_set) return "job: a record is missing";
  std::string_view folder;
  if (!split_path(job->engine_path, "KX_ENG01.DLL", folder)) return "job: no path of KX_ENG01.DLL";
  std::u16string inks;
  const Print_Mode* mode = nullptr;
  // Each part runs only while no problem has been found, so the first one is kept and the
  // comparison at the end sees a filled ink list.
  const char* problem = check_job_fields(*job);
  if (!problem) problem = check_geometry(*job);
  if (!problem) problem = check_print_settings(*job->print_settings);
  if (!problem) problem = check_ink_set(*job->ink_set, inks);
  if (!problem) problem = check_modules(*modules, folder, mode);
  if (problem) return problem;
  // `mode` is not null here, because check_modules has refused that case. With KX_PLA02.DLL the
  // inks must be 11, 11, and each of the two colour modes must be 0 or 9.
  return first_broken({
      {inks == mode->inks, "job: the ink list does not fit the print-mode library"},
      {one_of(job->color_mode, {0, mode->color_mode}) && one_of(job->color_mode_2, {0, mode->color_mode}),
       "job: the colour mode does not fit the print-mode library"},
  });
}

// The three settings are picked from fixed values independently of one another; the job's own
// settings play no part.
const char* check_page(const Engine_Page_Params* page) {
  if (!page) return "page: no record";
  return first_broken({
      {page->version == 1, "page: version is not 1"},
      {one_of(page->color_correction, {0, 2}), "page: unknown colour correction"},
      {one_of(page->paper_mode, {1, 3}), "page: paper mode is neither 1 nor 3"},
      {one_of(page->gamma, {150, 180, 220}), "page: unknown gamma"},
      {page->zero_08 == 0 && all_zero(page->zero_10) && all_zero(page->zero_2c), "page: a word that must be 0 is not"},
  });
}

// For a page at row 4 and 100 pixels wide, a two-line band needs source {0, 0, 100, 2}, page {0,
// 4, 100, 6} and a stride of 400. The position is only read here, so a refused band does not move
// it.
const char* check_band(const Engine_Rect* source, const Engine_Band_Bits* bits, std::int32_t reserved,
                       const Engine_Rect* page, const std::int32_t* zeros, const Band_Position& position) {
  if (!source || !bits || !page || !zeros || !bits->lines) return "band: an argument is missing";
  // A one-line band ends the page, so two-line bands may follow one another but nothing may follow
  // a single line.
  if (position.ended) return "band: after the page's last line";
  const std::int32_t width = source->right;
  const std::int32_t lines = source->bottom;
  // All of these are evaluated even when the first is broken, so the sums use 64 bits: extreme
  // values from the record cannot overflow before they are refused. A position width of 0 lets the
  // first band choose the width.
  return first_broken({
      {source->left == 0 && source->top == 0 && width > 0 && (lines == 1 || lines == 2),
       "band: source is not {0, 0, width, 1 or 2}"},
      {position.width == 0 || width == position.width, "band: width differs from the page's first band"},
      {page->left == 0 && page->right == width, "band: page columns differ from the source"},
      {page->top == position.top && std::int64_t(page->bottom) - page->top == lines,
       "band: page rows are not the next ones"},
      {std::int64_t(bits->stride) == std::int64_t(width) * 4, "band: stride is not four bytes a pixel"},
      {reserved == 0 && zeros[0] == 0 && zeros[1] == 0 && zeros[2] == 0, "band: reserved values are not 0"},
  });
}

// Call it only with a rectangle that check_band accepted. After {0, 4, 100, 5} the position has
// top 5, width 100 and is ended; after {0, 4, 100, 6} it has top 6 and the page goes on.
void move_past(const Engine_Rect& page, Band_Position& position) {
  position = {page.bottom, page.right, page.bottom - page.top == 1};
}

}  // namespace kx_engine
