// Taking the host's plotter definition: the device's own copy of it, the
// custom-configuration items, the engine folder and the colour system.
#include <vector>

#include "application.h"
#include "custom_items.h"
#include "device_globals.h"
#include "nivra/exception.h"
#include "owning_holder.h"
#include "raster.h"
#include "rasterpldef.h"
#include "win32/crt.h"
#include "win32/modules.h"

namespace {

// Replaces the device's plotter definition with copies of the host's parts and refreshes what
// depends on it. The old definition is detached from the output object and deleted; then the new
// one is filled, the custom items go into the device's fields, the engine folder is derived from
// the host program's path and the palette is built. The items must come before the palette, whose
// entry 0 is made from the background colour they set. Per-resolution values are only stored here,
// and establish_configuration later picks the set in force.
const char16_t kIntakeWhere[] = u"RASTER_Driver::set_error_handler";

[[noreturn]] void fail_intake() {
  throw VX_Error(GetResourceInstance(), 101, kIntakeWhere, u"raster", kRasterRevision);
}

// The items of one custom configuration, looked up by name; an item holding
// data of another kind counts as absent.
class Item_Reader {
 public:
  explicit Item_Reader(VX_Smart_Pointer<VX_Custom_Configurations> items) : m_items(std::move(items)) {}

  bool find_long(const char16_t* name, std::int32_t& value) const {
    // dynamic_cast gives null both for a missing item and for one of another kind; value is then
    // left untouched, which is how the device's fields keep their earlier values.
    const auto* data = dynamic_cast<const VX_Std_Long_Custom_Data*>(data_of(name));
    if (data) value = data->get_value();
    return data != nullptr;
  }
  // Present and on.
  bool is_on(const char16_t* name) const {
    bool on = false;
    return find_bool(name, on) && on;
  }
  bool find_bool(const char16_t* name, bool& on) const {
    const auto* data = dynamic_cast<const VX_Std_Boolean_Custom_Data*>(data_of(name));
    if (data) on = data->get_value();
    return data != nullptr;
  }

 private:
  const VX_Custom_Data* data_of(const char16_t* name) const {
    const VX_Custom_Item* item = m_items ? m_items->get(name) : nullptr;
    return item ? item->get_data() : nullptr;
  }
  VX_Smart_Pointer<VX_Custom_Configurations> m_items;
};

// The lowest byte becomes the first member and the top byte is dropped: 0x00030201 gives {1, 2,
// 3}.
Rgb_Color color_of(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return Rgb_Color{static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                   static_cast<std::uint8_t>(bits >> 16)};
}

// The Long items that keep the device's value when they are absent.
struct Long_Item {
  const char16_t* name;
  std::int32_t RASTER_Driver::*field;
};

std::vector<Long_Item> make_long_items() {
  std::vector<Long_Item> items = {
      {kItemDeviceId, &RASTER_Driver::m_device_id},
      {kItemPaperKindMatte, &RASTER_Driver::m_paper_kind_mk},
      {kItemPaperKindPhoto, &RASTER_Driver::m_paper_kind_pk},
      {kItemColorCorrectMode, &RASTER_Driver::m_color_correct_mode},
      {kItemCartridge, &RASTER_Driver::m_cartridge_opt},
      {kItemColor8Mode, &RASTER_Driver::m_color8_mode},
  };
  // Rows must follow the order of kItems360 and kItems720, since the loop below pairs them by
  // position. A swapped row would load a value into another setting's field without an error, and
  // a row left out would give null member pointers.
  std::int32_t RASTER_Driver::*const per_resolution[kResolutionSettingCount][2] = {
      {&RASTER_Driver::m_gamma_mode_360, &RASTER_Driver::m_gamma_mode_720},
      {&RASTER_Driver::m_both_side_process_360, &RASTER_Driver::m_both_side_process_720},
      {&RASTER_Driver::m_cut_adjust_mode_360, &RASTER_Driver::m_cut_adjust_mode_720},
      {&RASTER_Driver::m_feed_offset_360, &RASTER_Driver::m_feed_offset_720},
      {&RASTER_Driver::m_ink_density_360, &RASTER_Driver::m_ink_density_720},
      {&RASTER_Driver::m_path_delay_time_360, &RASTER_Driver::m_path_delay_time_720},
      {&RASTER_Driver::m_paper_thick_360, &RASTER_Driver::m_paper_thick_720},
      {&RASTER_Driver::m_vacuum_index_360, &RASTER_Driver::m_vacuum_index_720},
      {&RASTER_Driver::m_platen_gap_mode_360, &RASTER_Driver::m_platen_gap_mode_720},
  };
  for (int setting = 0; setting < kResolutionSettingCount; ++setting) {
    items.push_back({kItems360[setting], per_resolution[setting][0]});
    items.push_back({kItems720[setting], per_resolution[setting][1]});
  }
  return items;
}

// <drive><folder>drv\ of the host program; empty when a part does not fit.
std::u16string engine_folder_of_program() {
  constexpr DWORD kPathSize = 2048;
  std::vector<WCHAR> path(kPathSize);
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), kPathSize);
  // When the path is cut short GetModuleFileNameW returns the buffer size, so that length counts
  // as a failure just as 0 does.
  if (length == 0 || length >= kPathSize) return {};
  WCHAR drive[3], folder[256];
  if (_wsplitpath_s(path.data(), drive, 3, folder, 256, nullptr, 0, nullptr, 0) != 0) return {};
  // C:\App\host.exe gives C:\App\drv\, as the folder part keeps its closing backslash.
  std::u16string engine = std::u16string(drive) + folder + u"drv\\";
  return engine.size() < 1024 ? engine : std::u16string();
}

}  // namespace

void RASTER_Driver::set_plotter_definition(VX_Plotter_Definition* host) {
  // The output object must not keep the definition that goes here.
  if (m_plotter_io) m_plotter_io->set_plotter_definition(nullptr);
  delete m_definition;
  // Cleared at once, so that the throw below leaves no pointer to the deleted object;
  // establish_configuration and end_picture refuse a null definition.
  m_definition = nullptr;
  if (!host || !m_plotter_io) fail_intake();

  m_definition = new VX_RASTER_Plotter_Definition(m_error_handler);
  if (!m_definition) fail_intake();

  // Each copy is held until the definition takes it, so a failed one leaks none.
  const auto meta = host->get_meta_capabilities();
  Owning_Holder<VX_Meta_Capabilities> meta_copy(meta ? meta->copy() : nullptr);
  const auto capabilities = host->get_plotter_capabilities();
  Owning_Holder<VX_Plotter_Capabilities> capabilities_copy(capabilities ? capabilities->clone() : nullptr);
  const auto configuration = host->get_plotter_configuration();
  Owning_Holder<VX_Plotter_Configuration> configuration_copy(configuration ? configuration->clone() : nullptr);
  // All three are tested before the first is handed over, so a failed copy does not leave the
  // definition with only some of them.
  if (!meta_copy || !capabilities_copy || !configuration_copy) fail_intake();
  m_definition->set_meta_capabilities(meta_copy.release());
  m_definition->set_plotter_capabilities(capabilities_copy.release());
  m_definition->set_plotter_configuration(configuration_copy.release());
  // No copy is made here: the host's own shoebox is passed on as a plain pointer.
  m_definition->set_shoebox(host->get_shoebox().get());

  read_custom_items();
  set_engine_folder(engine_folder_of_program());
  m_plotter_io->set_plotter_definition(m_definition);
  spd_initialize_palette();
}

void RASTER_Driver::read_custom_items() {
  const auto configuration = m_definition->get_plotter_configuration();
  const Item_Reader items(configuration ? configuration->get_custom_configuration()
                                        : VX_Smart_Pointer<VX_Custom_Configurations>());
  std::int32_t background = 0;
  // The top byte is set whatever the item holds, and without the item the background is
  // 0xFF000000. Red is the low byte.
  m_background_color = 0xFF000000u | (items.find_long(kItemBackColor, background) ? std::uint32_t(background) : 0);

  m_change_color = items.is_on(kItemChangeColor);
  // Drawing to black excludes the three rules: they stay 0 and their items are not read.
  m_draw_to_black = m_change_color && items.is_on(kItemDrawToBlack);
  m_convert_color = {0, 0, 0};
  if (m_change_color && !m_draw_to_black) {
    for (int rule = 0; rule < 3; ++rule) {
      bool on = false;
      if (!items.find_bool(kItemConvertColor[rule], on)) continue;
      std::int32_t compare = 0, swap = 0;
      const bool has_compare = items.find_long(kItemCompareColor[rule], compare);
      const bool has_swap = items.find_long(kItemSwapColor[rule], swap);
      if (has_compare) m_compare_rgb[rule] = color_of(compare);
      // Black is stored as 0xFFFFFF, white as 0: both print black.
      if (has_swap) m_swap_rgb[rule] = swap == 0xFFFFFF ? Rgb_Color{} : color_of(swap);
      // The colours are stored even for a rule that is off; it takes effect only with its switch
      // on and both colours given.
      m_convert_color[rule] = on && has_compare && has_swap;
    }
  }
  // If the only rule switched on lacks its swap colour, all rules are 0 and the colour change is
  // turned off. Drawing to black leaves them 0 as well, hence the first test.
  if (!m_draw_to_black && m_convert_color == std::array<std::int32_t, 3>{0, 0, 0}) m_change_color = 0;

  // Built once and shared by all devices, as it holds member pointers, not addresses within one
  // device.
  static const std::vector<Long_Item> long_items = make_long_items();
  for (const Long_Item& item : long_items) items.find_long(item.name, this->*item.field);
}
