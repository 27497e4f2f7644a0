// The colour system of the configured entry: the device palette, the
// colour-conversion table and the image action that paints that system.
#include "application.h"
#include "device_globals.h"
#include "nivra/color_cube.h"
#include "nivra/exception.h"
#include "raster.h"
#include "rasterdraw.h"
#include "resource_ids.h"
#include "win32/resources.h"

namespace {

// Sets the device up for the colour system of the selected entry: 0 paints 8-bit palette indices,
// 1 paints 32-bit pixels and 2 paints single bits. The system is stored in the device and the
// renderer options and the earlier image actions are removed. Then the palette, where the system
// has one, is built and passed to the renderer, and the matching image action is installed. For
// system 0 the palette is also copied into the conversion table.
constexpr int kFirstGrey = 217;

const char16_t kPaletteWhere[] = u"RASTER_Driver::spd_initialize_palette";

// Each part must be 0 to 255, as a larger one would spill into its neighbour's bits.
std::uint32_t opaque(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return 0xFF000000u | red << 16 | green << 8 | blue;
}

// Palette entry 0: the background, whose red is its low byte.
std::uint32_t background_entry(std::uint32_t background) {
  // Red moves from the low byte to bits 16-23: 0x030201 becomes 0xFF010203.
  return opaque(background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF);
}

// Entries 217 to 255: grey steps of 7, the last ones capped at white.
void write_grey_ramp(VX_Palette& palette) {
  for (int k = 0; kFirstGrey + k < VX_Palette::entry_count; ++k) {
    // k = 36 gives 252 for entry 253; k = 37 would give 259, so entries 254 and 255 are both
    // white.
    const std::uint32_t grey = std::min(7 * k, 255);
    palette.set_entry(kFirstGrey + k, opaque(grey, grey, grey));
  }
}

}  // namespace

LPCWSTR load_resource_text(UINT id, LPWSTR buffer, int size) {
  // LoadStringW returns 0 when it loads no text; the buffer is then made empty, so that the caller
  // does not read uninitialised characters.
  if (LoadStringW(GetResourceInstance(), id, buffer, size) == 0 && size > 0) buffer[0] = 0;
  return buffer;
}

void throw_device_failure(const char16_t* where, unsigned text_id, const char* revision) {
  WCHAR text[4096];
  throw VX_Severe_Error(GetResourceInstance(), 102, where, load_resource_text(text_id, text, 4096), revision);
}

VX_Smart_Pointer<VX_Planora_Shoebox> product_shoebox(const VX_Plotter_Definition& definition) {
  const auto shoebox = definition.get_shoebox();
  return shoebox ? shoebox->get_product_shoebox() : VX_Smart_Pointer<VX_Planora_Shoebox>();
}

// A missing part anywhere along the way gives null instead of a throw, so the caller needs only
// one test.
VX_Smart_Pointer<VX_Res_Color_Mem_Entry> selected_entry(const VX_Plotter_Definition* definition) {
  if (!definition) return {};
  const auto capabilities = definition->get_plotter_capabilities();
  const auto configuration = definition->get_plotter_configuration();
  if (!capabilities || !configuration) return {};
  const auto entries = capabilities->get_res_color_mem_capabilities();
  const auto selection = configuration->get_res_color_mem_configuration();
  if (!entries || !selection) return {};
  return entries->get_entry(selection->get_selected_entry());
}

void RASTER_Driver::spd_initialize_palette() {
  const auto entry = selected_entry(m_definition);
  if (!entry) {
    throw VX_Error(GetResourceInstance(), 101, u"RASTER_Driver::spd_initialize_palette", u"raster",
                   kRasterRevision);
  }
  m_color_system = entry->get_color_system();
  current_renderer_options().set_color_system(static_cast<VX_Color_System>(m_color_system));

  // Only the image action of the current system may stay installed: one of
  // another system would write pixels of the wrong size.
  for (int action : {kActionRgb32Image, kActionIndex8Image, kActionBitonalImage}) set_action(action, nullptr);
  switch (m_color_system) {
    case 0: {
      m_palette.set_entry(0, background_entry(m_background_color));
      VX_Color_Cube cube(VX_Int_RGB(2, 2, 2), 1.0f, 0);
      cube.set_steps(VX_Int_RGB(6, 6, 6));
      cube.validate();
      // 6 x 6 x 6 steps make 216 colours, so from entry 1 they end at 216, between the background
      // at 0 and the first grey at 217.
      cube.set_start_index(1);
      if (!m_palette.install(cube)) throw_device_failure(kPaletteWhere, IDS_PALETTE_INSTALL_FAILURE);
      write_grey_ramp(m_palette);
      Color_Conversion_Table& table = color_conversion_table();
      // Reads the entries back, so it must follow the last change to the palette: entry 218,
      // 0xFF070707, becomes {7, 7, 7}.
      for (int i = 0; i < VX_Palette::entry_count; ++i) {
        const std::uint32_t color = m_palette.entry(i).color;
        table[i] = {std::int32_t((color >> 16) & 0xFF), std::int32_t((color >> 8) & 0xFF), std::int32_t(color & 0xFF)};
      }
      device_renderer_options().set_palette(m_palette);
      set_action(kActionIndex8Image, as_action(raster_plotter_draw_index8_image));
      break;
    }
    case 1:
      set_action(kActionRgb32Image, as_action(raster_plotter_draw_rgb32_image));
      break;
    case 2:
      m_palette.set_entry(0, background_entry(m_background_color));
      // No cube is installed for this system, so entries 1 to 216 keep what the palette held
      // before.
      write_grey_ramp(m_palette);
      device_renderer_options().set_palette(m_palette);
      set_action(kActionBitonalImage, as_action(raster_plotter_draw_bitonal_image));
      break;
    default:
      // By now the unknown system is already stored and the three image actions are removed.
      throw_device_failure(kPaletteWhere, IDS_INVALID_COLOR_SYSTEM);
  }
}
