// The engine records, filled from the device's settings and the built-in
// tables, and the paths they point to.
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "copy_spool.h"
#include "custom_items.h"
#include "device_globals.h"
#include "engine_job_records.h"
#include "paper_tables.h"
#include "raster.h"
#include "saturate.h"

namespace {

using Path_Buffer = std::array<char, 1024>;

// What the records point to; rewritten by every fill and valid until the
// next, so the records stay usable for the whole job.
struct Engine_Paths {
  Path_Buffer mod02{}, mod01{}, print_mode{}, engine{};
  const char* print_mode_list[2] = {nullptr, nullptr};
};
Engine_Paths g_paths;

// Characters of Windows-1252 bytes 0x80-0x9F; 0 where the code page has none.
constexpr char16_t kWindows1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
constexpr char kWindows1252Default = '?';

char windows_1252_byte(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i) {
    if (kWindows1252High[i] == c) return static_cast<char>(0x80 + i);
  }
  return kWindows1252Default;
}

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Each character the code page lacks, a surrogate pair included, becomes
// one default character.
std::string to_windows_1252(std::u16string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_high_surrogate(text[i]) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) ++i;
    bytes += windows_1252_byte(text[i]);
  }
  return bytes;
}

// The engine folder in Windows-1252 followed by the file name. A path that
// does not fit stays empty: the engine then refuses it, where a cut path
// would name another file.
const char* store_path(Path_Buffer& buffer, const char16_t* file) {
  const std::string path = to_windows_1252(engine_folder() + file);
  const std::size_t length = path.size() < buffer.size() ? path.size() : 0;
  std::memcpy(buffer.data(), path.data(), length);
  buffer[length] = 0;
  return buffer.data();
}

// The longest ink list; the shorter ones are its tails.
constexpr std::uint16_t kInkCodes[] = {1, 11, 11, 0};
// Suction by "VacuumIndex".
constexpr std::int16_t kSuction[] = {100, 50, 30, 10, 6};

// The low 16 bits, two's complement.
std::int16_t low_word(std::int32_t value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); }

// The value of a list row; a position outside the list gives its first row.
std::int32_t list_value(const Named_Value_Entry* list, std::int32_t position) {
  return position >= 0 && position < named_value_count(list) ? list[position].value : list[0].value;
}

bool photo_black_inks(const RASTER_Driver& device) { return device.m_color8_mode && device.m_cartridge_opt; }

std::int32_t paper_kind(const RASTER_Driver& device) {
  return photo_black_inks(device) ? device.m_paper_kind_pk : device.m_paper_kind_mk;
}

const Media_Table& media_table_of(const RASTER_Driver& device, bool color) {
  return media_table(device.m_color8_mode != 0, color);
}

// The media row of the paper kind at the resolution; a kind outside the
// table counts as kind 0.
std::int32_t media_row(const RASTER_Driver& device) {
  const std::int64_t kinds = static_cast<std::int64_t>(media_table_of(device, device.m_is_color != 0).size()) / 2;
  const std::int32_t kind = paper_kind(device);
  return 2 * (kind >= 0 && kind < kinds ? kind : 0) + (device.m_dpi == 360 ? 0 : 1);
}

// Zeroes a record, padding included, so that no byte is left to chance.
template <class Record>
void clear(Record* record) {
  std::memset(record, 0, sizeof *record);
}

}  // namespace

void RASTER_Driver::fill_job_params(Engine_Job_Params* job) {
  clear(job);
  float width = 0, length = 0;
  int media_flag = 0;
  if (const auto media = media_configuration(m_definition)) {
    const VX_Media_Area& area = media->get_printable_area();
    width = area.x_to - area.x_from + 1;
    length = area.y_to - area.y_from + 1;
    media_flag = media->get_media_options().get_media_flag() ? 1 : 0;
  }
  job->engine_path = store_path(g_paths.engine, kEngineLibraryFile);

  m_media_row = media_row(*this);
  const Media_Mode_Entry& mode = media_table_of(*this, m_is_color != 0)[m_media_row];
  job->version = 8;
  job->media_mode = mode.column[kMediaMode];
  job->color_mode = mode.column[kMediaColorMode];
  for (int i = 0; i < 4; ++i) job->resolutions[i] = mode.column[kMediaResolutions + i];
  fill_page_geometry(width, length, media_flag, job);
  job->media_code = mode.column[kMediaCode];
  job->media_column_9 = mode.column[kMediaColumn9];
  job->one_44 = 1;
  job->print_direction = mode.column[kMediaPrintDirection] | (m_both_side_process ? 4 : 0);
  job->all_ones_5c = 0xFFFF;
  job->color_mode_2 = mode.column[kMediaColorMode2];
}

void RASTER_Driver::fill_print_settings(Engine_Print_Settings* settings) {
  clear(settings);
  settings->version = 2;
  settings->model = 703;
  settings->ink_density = saturate_to_int32((m_ink_density / 100.0 + 1) * 1024);
  settings->feed_offset = low_word(m_feed_offset);
  settings->path_delay_time = low_word(m_path_delay_time);
  settings->paper_thickness = low_word(m_paper_thick);
  // Another index leaves the engine its own suction (0).
  if (m_vacuum_index >= 0 && m_vacuum_index < 5) settings->suction = kSuction[m_vacuum_index];
  settings->cut_method = list_value(Cut_Method_Table, m_cut_adjust_mode);
  settings->platen_gap = low_word(list_value(Platen_Gap_Table, m_platen_gap_mode));
}

void RASTER_Driver::fill_ink_set(Engine_Ink_Set* ink_set) {
  clear(ink_set);
  ink_set->version = 1;
  ink_set->ink_codes = !m_color8_mode ? kInkCodes + 2 : m_cartridge_opt ? kInkCodes : kInkCodes + 1;
  ink_set->one_08 = 1;
}

void RASTER_Driver::fill_module_paths(Engine_Module_Paths* paths) {
  clear(paths);
  const char16_t* print_mode = !m_color8_mode ? u"KX_PLA01.DLL" : m_cartridge_opt ? u"KX_PLA03.DLL" : u"KX_PLA02.DLL";
  paths->mod02_path = store_path(g_paths.mod02, u"KX_MOD02.DLL");
  paths->mod01_path = store_path(g_paths.mod01, u"KX_MOD01.DLL");
  g_paths.print_mode_list[0] = store_path(g_paths.print_mode, print_mode);
  g_paths.print_mode_list[1] = nullptr;
  paths->print_mode_paths = g_paths.print_mode_list;
  paths->one_0c = 1;
  paths->write_callback = engine_write_callback;
}

void RASTER_Driver::fill_page_params(Engine_Page_Params* page) {
  clear(page);
  page->version = 1;
  if (m_is_color) {
    page->color_correction = list_value(Color_Correction_Table, m_color_correct_mode);
  } else {
    const Media_Table& mono = media_table_of(*this, false);
    const bool in_table = m_media_row >= 0 && static_cast<std::size_t>(m_media_row) < mono.size();
    page->color_correction = mono[in_table ? m_media_row : 0].column[kMediaMonoCorrection];
  }
  page->paper_mode = m_dpi == 360 && paper_kind(*this) == 2 ? 3 : 1;
  page->gamma = list_value(Gamma_Table, m_gamma_mode);
}

void fill_job_records(RASTER_Driver& device, int bits_per_pixel, Engine_Job_Records& records) {
  device.fill_job_params(&records.job);
  device.fill_print_settings(&records.settings);
  device.fill_ink_set(&records.ink_set);
  records.job.print_settings = &records.settings;
  records.job.ink_set = &records.ink_set;
  if (device.m_paper_source == kBorderlessPaper) records.job.borderless_block = kBorderlessBlock;
  device.fill_module_paths(&records.modules);
  if (grey_conversion_flag() || grey_table_flag() || bits_per_pixel == 1) records.job.color_mode = 0;
}
