// Picture start: the progress object, the colour tables, a fresh page raster,
// the engine probe, the host's output job, the picture's paper source, size,
// colour mode and copies, and the palette indices of colour substitution.
#include <algorithm>
#include <vector>

#include "application.h"
#include "device_globals.h"
#include "nivra/exception.h"
#include "paper_tables.h"
#include "raster.h"
#include "resource_ids.h"
#include "win32/message_box.h"
#include "win32/modules.h"

namespace {

const char16_t kPictureStartWhere[] = u"RASTER_Driver::begin_picture";

// Table entries carry red in bits 16-23 and blue in bits 0-7, so 0x00FF8000 gives 255, 128, 0. The
// top byte is masked away.
Conversion_Color color_of_entry(std::uint32_t entry) {
  return {std::int32_t((entry >> 16) & 0xFF), std::int32_t((entry >> 8) & 0xFF), std::int32_t(entry & 0xFF)};
}

Conversion_Color color_of(const Rgb_Color& color) { return {color.red, color.green, color.blue}; }

bool operator==(const Conversion_Color& a, const Conversion_Color& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

Conversion_Color grey_of(const Conversion_Color& color) {
  // A colour that is already neutral comes back unchanged, so black, white and pure greys do not
  // depend on how grey_level weighs or rounds.
  if (color.red == color.green && color.green == color.blue) return color;
  const std::int32_t grey = grey_level(color.red, color.green, color.blue);
  return {grey, grey, grey};
}

VX_Progress* progress_of(const VX_Plotter_Definition& definition) {
  const auto product = product_shoebox(definition);
  // The result is null when the definition yields no product, so m_progress can be null after a
  // picture start.
  return product ? product->get_progress() : nullptr;
}

// A negative depth of the selected entry asks for grey print.
bool prints_grey(const VX_Plotter_Definition* definition) {
  const auto entry = selected_entry(definition);
  return entry && entry->get_depth() < 0;
}

// A colour that a substitution rule of the device replaces keeps its table entry.
bool is_replaced(const RASTER_Driver& device, const Conversion_Color& color) {
  // Drawing in black replaces by one black index instead of by rules, so in that mode no entry is
  // held back and the whole table is refreshed.
  if (!device.m_change_color || device.m_draw_to_black) return false;
  for (int rule = 0; rule < 3; ++rule) {
    if (device.m_convert_color[rule] && color == color_of(device.m_compare_rgb[rule])) return true;
  }
  return false;
}

// The colour-conversion table from the palette, and the raster's colours.
std::vector<Brix::RgbColor> prepare_palette_system(const RASTER_Driver& device, bool grey) {
  Color_Conversion_Table& table = color_conversion_table();
  std::vector<Brix::RgbColor> raster_colors;
  for (int i = 0; i < VX_Palette::entry_count; ++i) {
    const Conversion_Color color = color_of_entry(device.m_palette.entry(i).color);
    // Grey print overwrites every entry, replaced ones too. Without grey, a replaced colour's
    // entry is left alone, because find_substitution_indices may have stored the swap colour there
    // for an earlier picture. The raster's own palette takes the unconverted colours either way.
    if (grey) {
      table[i] = grey_of(color);
    } else if (!is_replaced(device, color)) {
      table[i] = color;
    }
    raster_colors.push_back({static_cast<unsigned char>(color.red), static_cast<unsigned char>(color.green),
                             static_cast<unsigned char>(color.blue), 255});
  }
  grey_table_flag() = grey;
  return raster_colors;
}

// One more than before, stepping over 0; wraps instead of overflowing.
std::int32_t next_picture_number(std::int32_t counter) {
  // The addition is done unsigned because signed overflow is undefined. A counter of -1 becomes 0
  // and is then moved on to 1, while 2147483647 goes on to the most negative value.
  std::uint32_t next = static_cast<std::uint32_t>(counter) + 1;
  if (next == 0) next = 1;
  return static_cast<std::int32_t>(next);
}

// The tests run from the image to its validity to its context, so the first cause is the one
// reported. The raster is released before the throw, so a half-built one does not stay in the
// device.
void check_raster(Raster_Buffer& raster) {
  unsigned failure = 0;
  if (!raster.has_image()) {
    failure = IDS_IMAGE_CREATION_FAILURE;
  } else if (!raster.is_image_valid()) {
    failure = IDS_IMAGE_INVALID;
  } else if (!raster.has_context()) {
    failure = IDS_WRITE_CONTEXT_FAILURE;
  }
  if (failure == 0) return;
  raster.release();
  throw_device_failure(kPictureStartWhere, failure);
}

// The plot stops here rather than after the drawing when the engine is missing.
void probe_engine() {
  const HMODULE engine = load_engine_library();
  if (!engine) {
    MessageBoxW(nullptr, u"KX_ENG01.DLL has not been installed.", u"Serious Planora error", MB_ICONERROR | MB_OK);
    throw VX_Severe_Error(GetResourceInstance(), 102, kPictureStartWhere, u"", kRasterRevision);
  }
  // The load only proves that the library can be found. Its handle is given back at once, so
  // nothing here keeps the engine in memory.
  FreeLibrary(engine);
}

// -1 when no entry holds the colour.
int lowest_palette_index(const VX_Palette& palette, const Conversion_Color& color) {
  for (int i = 0; i < VX_Palette::entry_count; ++i) {
    if (color_of_entry(palette.entry(i).color) == color) return i;
  }
  return -1;
}

// The search runs downwards, so of duplicates the last wins: with the colour at 3 and 9 the result
// is 9, where lowest_palette_index would give 3.
int highest_table_index(const Color_Conversion_Table& table, const Conversion_Color& color) {
  for (int i = VX_Palette::entry_count - 1; i >= 0; --i) {
    if (table[i] == color) return i;
  }
  return -1;
}

// Palette indices for the 8-bit image action: black for drawing in black,
// else each rule's compare colour and its swap colour in the table; a swap
// colour that the table lacks is written in at the compare index.
void find_substitution_indices(RASTER_Driver& device) {
  Color_Conversion_Table& table = color_conversion_table();
  if (device.m_draw_to_black) {
    const auto black = std::find_if(table.begin(), table.end(),
                                    [](const Conversion_Color& color) { return color == Conversion_Color{}; });
    // A table without black falls back to index 1. The early return leaves the rule indices
    // untouched, which is enough because index_substitution reads only m_black_index when drawing
    // in black.
    device.m_black_index = black != table.end() ? static_cast<std::int32_t>(black - table.begin()) : 1;
    return;
  }
  device.m_swap_index = {-1, -1, -1};
  for (int rule = 0; rule < 3; ++rule) {
    if (!device.m_convert_color[rule]) continue;
    const Conversion_Color compare = color_of(device.m_compare_rgb[rule]);
    const Conversion_Color swap = color_of(device.m_swap_rgb[rule]);
    const int compare_index = lowest_palette_index(device.m_palette, compare);
    // A compare colour missing from the palette leaves both indices of the rule at -1, and
    // index_substitution passes over such a rule.
    if (compare_index < 0) continue;
    int swap_index = highest_table_index(table, swap);
    if (swap_index < 0) {
      // Writing the swap colour here changes the table for the rules that follow. If rule 0 finds
      // its compare colour at 4 and no orange in the table, entry 4 becomes orange, and a later
      // rule that swaps to orange can find it there.
      table[compare_index] = swap;
      swap_index = compare_index;
    }
    device.m_compare_index[rule] = compare_index;
    device.m_swap_index[rule] = swap_index;
  }
}

}  // namespace

// Each missing link in the chain gives an empty pointer instead of a failure, so callers test only
// the final result.
VX_Smart_Pointer<VX_Media_Configuration> media_configuration(const VX_Plotter_Definition* definition) {
  const auto configuration =
      definition ? definition->get_plotter_configuration() : VX_Smart_Pointer<VX_Plotter_Configuration>();
  return configuration ? configuration->get_media_configuration() : VX_Smart_Pointer<VX_Media_Configuration>();
}

// The order matters: the colour system is settled first because the raster is built from it, and
// both raster and engine are checked before the host's job begins. A throw from either check
// therefore leaves no job started.
void RASTER_Driver::begin_picture(VX_Document_Info* info) {
  if (!m_definition) throw VX_Error(GetResourceInstance(), 101, kPictureStartWhere, u"raster", kRasterRevision);
  m_progress = progress_of(*m_definition);
  // No driver is active until a drawing action calls make_active.
  set_active_driver(nullptr);
  grey_table_flag() = false;
  grey_conversion_flag() = false;

  const bool grey = prints_grey(m_definition);
  std::vector<Brix::RgbColor> raster_colors;
  switch (m_color_system) {
    case 0:
      raster_colors = prepare_palette_system(*this, grey);
      m_pixel_model = 1;
      break;
    case 1:
      m_pixel_model = 3;
      // True colour has no table to turn grey, so the request is carried by this flag alone.
      grey_conversion_flag() = grey;
      break;
    case 2:
      m_pixel_model = 0;
      break;
    default:
      throw_device_failure(kPictureStartWhere, IDS_INVALID_COLOR_SYSTEM);
  }
  m_pixel_data_type = 3;
  m_picture_counter = next_picture_number(m_picture_counter);

  if (m_color_system == 0) {
    // m_raster_width and m_raster_height are the highest column and row, not counts, hence the +
    // 1: a width of 999 needs 1000 columns. inside_raster relies on the same inclusive limits.
    m_raster.create_palette_image(m_raster_width + 1, m_raster_height + 1, raster_colors.data());
  } else {
    m_raster.create_image(m_raster_width + 1, m_raster_height + 1, m_pixel_model, m_pixel_model, m_pixel_data_type);
  }
  check_raster(m_raster);
  probe_engine();

  m_write_failed = 0;
  m_plotter_io->begin_job(info);
  read_paper_source();
  read_paper_size();
  read_color_mode();
  read_copies();

  // The reset comes before the condition, so a picture without substitution does not inherit the
  // indices of the one before.
  m_compare_index = {-1, -1, -1};
  if (m_color_system == 0 && m_change_color) find_substitution_indices(*this);
}

void RASTER_Driver::read_paper_source() {
  // Roll paper stands when there is no media configuration or when its source is none of the four
  // names.
  m_paper_source = kRollPaper;
  const auto media = media_configuration(m_definition);
  if (!media) return;
  static const char16_t* const kSourceNames[] = {u"P0", u"P1", u"P2", u"P3"};
  for (std::int32_t source = 0; source < 4; ++source) {
    if (media->get_paper_source() == kSourceNames[source]) m_paper_source = source;
  }
}

void RASTER_Driver::read_color_mode() {
  const auto configuration =
      m_definition ? m_definition->get_plotter_configuration() : VX_Smart_Pointer<VX_Plotter_Configuration>();
  const auto settings = configuration ? configuration->get_res_color_mem_configuration()
                                      : VX_Smart_Pointer<VX_Res_Color_Mem_Configuration>();
  const int depth = settings ? settings->get_current_settings().color_depth : 0;
  // Missing settings count as depth 0 and so as not colour, and so does a negative depth, the one
  // that asks for grey print.
  m_is_color = depth == 4 || depth == 256;
}

void RASTER_Driver::read_copies() {
  // Without a media configuration m_copies keeps the value it had.
  if (const auto media = media_configuration(m_definition)) m_copies = media->get_copies();
}
