// Configuration: resolution, printable area and raster size, the dot action
// for the resolution, the renderer options and the current print settings.
#include <cmath>
#include <cstdint>

#include "application.h"
#include "nivra/exception.h"
#include "raster.h"
#include "rasterdraw.h"

namespace {

// Turns the selected medium and resolution of the device's definition into the numbers a job runs
// on: dots per inch, printable area in dots, line width and raster size. From the resolution it
// then picks the dot action and one of two sets of print settings, which the engine records read
// later. The definition must have been set before, since that also supplies the custom items and
// the colour system used here. A missing part or a number out of range throws, so a normal return
// means that the setup was done.
const char16_t kConfigurationWhere[] = u"RASTER_Driver::establish_configuration";

[[noreturn]] void fail_configuration() {
  throw VX_Error(GetResourceInstance(), 101, kConfigurationWhere, u"raster", kRasterRevision);
}

// Coordinates stay well inside 32 bits, so that differences of two fit in 64.
constexpr double kLargestCoordinate = 1 << 30;

// floor(v + 0.5): halfway rounds up. The sum is exact in double precision.
std::int64_t round_half_up(float value) {
  // Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2.
  const double rounded = std::floor(static_cast<double>(value) + 0.5);
  // NaN compares false with the limit, so it needs the separate finiteness test; casting it to an
  // integer would be undefined.
  if (!std::isfinite(rounded) || std::fabs(rounded) > kLargestCoordinate) fail_configuration();
  return static_cast<std::int64_t>(rounded);
}

// Area in millimetres to dots at a resolution, through the single-precision 25.4.
float to_dots(float millimetres, float dpi) {
  return static_cast<float>(static_cast<double>(millimetres) / static_cast<double>(25.4f) * dpi);
}

}  // namespace

VX_Smart_Pointer<VX_Media_Description> find_media_description(const VX_Object_List<VX_Media_Description>& list,
                                                              const char16_t* name) {
  // A null name counts as an empty one, since a string_view cannot be built from null.
  const std::u16string_view wanted(name ? name : u"");
  for (std::size_t i = 0; i < list.size(); ++i) {
    VX_Smart_Pointer<VX_Media_Description> description = list.get(i);
    if (description && std::u16string_view(description->get_name()) == wanted) return description;
  }
  return list.get_default();
}

int RASTER_Driver::establish_configuration() {
  if (!m_definition) fail_configuration();
  const auto capabilities = m_definition->get_plotter_capabilities();
  const auto configuration = m_definition->get_plotter_configuration();
  if (!capabilities || !configuration) fail_configuration();
  const auto media = configuration->get_media_configuration();
  const auto media_capabilities = capabilities->get_media_capabilities();
  if (!media || !media_capabilities) fail_configuration();

  const auto size = media_capabilities->get_media_size(media->get_media_size_name());
  if (!size) fail_configuration();
  const auto description =
      find_media_description(media_capabilities->get_media_descriptions(), size->get_description_name());
  if (!description) fail_configuration();
  m_units_mm = description->get_units();

  const auto entries = capabilities->get_res_color_mem_capabilities();
  const auto selection = configuration->get_res_color_mem_configuration();
  if (!entries || !selection) fail_configuration();

  const VX_Media_Area& area = media->get_printable_area();
  const bool millimetres = m_units_mm == 1;
  if (millimetres) {
    const auto entry = entries->get_entry(selection->get_selected_entry());
    const VX_Resolution* resolution = entry ? entry->get_resolution(selection->get_selected_resolution()) : nullptr;
    // dpi_x is also held to a limit because it is cast to an integer; dpi_y only scales the area,
    // whose results round_half_up checks.
    if (!resolution || !std::isfinite(resolution->dpi_x) || !std::isfinite(resolution->dpi_y) ||
        std::fabs(resolution->dpi_x) > kLargestCoordinate) {
      fail_configuration();
    }
    // The cast drops the fraction, so 360.9 counts as 360 when the settings are chosen, while the
    // area is scaled with the full value.
    m_dpi = static_cast<std::int32_t>(resolution->dpi_x);
    m_area = {to_dots(area.x_from, resolution->dpi_x), to_dots(area.x_to, resolution->dpi_x),
              to_dots(area.y_from, resolution->dpi_y), to_dots(area.y_to, resolution->dpi_y)};
  } else {
    m_dpi = 100;
    m_area = {area.x_from, area.x_to, area.y_from, area.y_to};
  }

  // 100 mm at 360 dpi is 1417.3 dots, rounded 1417; measured from 0 that gives a width of 1416, a
  // line of 1417 dots and a raster row of 1426. In other units the area is taken unscaled: 0 to
  // 1000 gives a width of 1000 and a line of 1001.
  const std::int64_t width = round_half_up(m_area[1]) - round_half_up(m_area[0]) - (millimetres ? 1 : 0);
  const std::int64_t height = round_half_up(m_area[3]) - round_half_up(m_area[2]) - (millimetres ? 1 : 0);
  // Only sizes whose raster, one dot larger, would not fit 32 bits are
  // refused; an empty area gives a line width of 0 and prints no band.
  if (width < INT32_MIN + 1 || height < INT32_MIN + 1 || width > INT32_MAX - 11 || height > INT32_MAX - 2) {
    fail_configuration();
  }
  m_line_width = static_cast<std::int32_t>(width + 1);
  // Nine pixels wider than the line: the picture end converts rows at the raster width but passes
  // the engine the line width.
  m_raster_width = static_cast<std::int32_t>(width + 10);
  m_raster_height = static_cast<std::int32_t>(height + 1);
  m_origin_x = 0;
  m_origin_y = 0;

  set_action(kActionDot, m_dpi > 400 ? as_action(raster_plotter_draw_over400dpi_dci_dot)
                                     : as_action(raster_plotter_draw_dci_dot));

  VX_Renderer_Options& options = current_renderer_options();
  options.set_pattern_scale(static_cast<float>(m_dpi * 0.5));
  plotter_options().set_fat_dots_as_squares(false);
  options.set_color_system(static_cast<VX_Color_System>(m_color_system));
  options.set_window_size(VX_Int_XY(m_raster_width, m_raster_height));
  if (m_color_system == 2) {
    // The top byte is masked off because read_custom_items sets it for every background; unmasked,
    // black would count as nonzero too.
    options.set_bitonal_format(static_cast<VX_Bitonal_Format>((m_background_color & 0xFFFFFF) != 0 ? 3 : 1));
  }

  // Any resolution but 360 takes the 720 set, including the 100 used for other units.
  const bool at_360 = m_dpi == 360;
  m_gamma_mode = at_360 ? m_gamma_mode_360 : m_gamma_mode_720;
  m_both_side_process = at_360 ? m_both_side_process_360 : m_both_side_process_720;
  m_vacuum_index = at_360 ? m_vacuum_index_360 : m_vacuum_index_720;
  m_feed_offset = at_360 ? m_feed_offset_360 : m_feed_offset_720;
  m_path_delay_time = at_360 ? m_path_delay_time_360 : m_path_delay_time_720;
  m_paper_thick = at_360 ? m_paper_thick_360 : m_paper_thick_720;
  m_cut_adjust_mode = at_360 ? m_cut_adjust_mode_360 : m_cut_adjust_mode_720;
  m_ink_density = at_360 ? m_ink_density_360 : m_ink_density_720;
  m_platen_gap_mode = at_360 ? m_platen_gap_mode_360 : m_platen_gap_mode_720;
  return 0;
}
