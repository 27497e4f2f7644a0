#include "nivra/pm_caps_loader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "nivra/exception.h"
#include "nivra/language.h"
#include "nivra/property_file.h"
#include "win32/crt.h"

namespace {

using Kind = PM_Entry::Kind;

// Everything a file gives, read in full before the definition is touched.
struct Loaded_Parts {
  VX_Media_Capabilities media;
  VX_Res_Color_Mem_Capabilities res_color_mem;
  VX_Custom_Capabilities custom;
  VX_Media_Configuration media_configuration;
  VX_Res_Color_Mem_Configuration res_color_mem_configuration;
  VX_Custom_Configurations custom_configuration;
};

const PM_Entry* entry_of(const PM_Entry& node, std::u16string_view name, Kind kind) {
  const PM_Entry* entry = node.child(name);
  return entry && entry->kind == kind ? entry : nullptr;
}

const std::u16string* text_of(const PM_Entry& node, std::u16string_view name) {
  const PM_Entry* entry = entry_of(node, name, Kind::Text);
  return entry ? &entry->texts.front() : nullptr;
}

std::optional<std::int32_t> as_integer(double value) {
  if (value != std::trunc(value) || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> integer_of(const PM_Entry& node, std::u16string_view name) {
  const PM_Entry* entry = entry_of(node, name, Kind::Number);
  return entry ? as_integer(entry->numbers.front()) : std::nullopt;
}

// A number list of exactly `count` items.
const std::vector<double>* numbers_of(const PM_Entry& node, std::u16string_view name, std::size_t count) {
  const PM_Entry* entry = entry_of(node, name, Kind::Number_List);
  return entry && entry->numbers.size() == count ? &entry->numbers : nullptr;
}

// Host objects below come from VX_Object's allocation, which gives null on
// failure.

bool read_media_descriptions(const PM_Entry& descriptions, VX_Media_Capabilities& media) {
  for (const PM_Entry& description : descriptions.children) {
    const std::u16string* units = description.is_node() ? text_of(description, u"units") : nullptr;
    if (!units || (*units != u"mm" && *units != u"in")) return false;
    auto* made = new VX_Media_Description(description.name.c_str(),
                                          *units == u"mm" ? VX_Units_Millimeters : VX_Units_Inches);
    if (!made) return false;
    media.media_descriptions().append(made);
  }
  return true;
}

bool read_media_sizes(const PM_Entry& sizes, const PM_Entry& descriptions, VX_Media_Capabilities& media) {
  for (const PM_Entry& size : sizes.children) {
    if (!size.is_node()) return false;
    const std::u16string* description = text_of(size, u"description");
    const std::vector<double>* extent = numbers_of(size, u"size", 2);
    const std::vector<double>* area = numbers_of(size, u"printable_area", 4);
    if (!description || !descriptions.child(*description) || !extent || !area) return false;
    const VX_Media_Area printable{static_cast<float>((*area)[0]), static_cast<float>((*area)[1]),
                                  static_cast<float>((*area)[2]), static_cast<float>((*area)[3])};
    auto* made = new VX_Media_Size(size.name.c_str(), description->c_str(), static_cast<float>((*extent)[0]),
                                   static_cast<float>((*extent)[1]), printable);
    if (!made) return false;
    media.media_sizes().append(made);
  }
  return true;
}

bool read_media(const PM_Entry& printer, VX_Media_Capabilities& media) {
  const PM_Entry* descriptions = entry_of(printer, u"media_descriptions", Kind::Node);
  const PM_Entry* sizes = entry_of(printer, u"media_sizes", Kind::Node);
  const PM_Entry* sources = entry_of(printer, u"paper_sources", Kind::Text_List);
  if (!descriptions || !sizes || !sources) return false;
  for (const std::u16string& source : sources->texts) media.paper_sources().emplace_back(source.c_str());
  return read_media_descriptions(*descriptions, media) && read_media_sizes(*sizes, *descriptions, media);
}

bool read_res_color_mem(const PM_Entry& printer, VX_Res_Color_Mem_Capabilities& res_color_mem) {
  const PM_Entry* entries = entry_of(printer, u"res_color_mem", Kind::Node);
  if (!entries) return false;
  for (const PM_Entry& entry : entries->children) {
    if (!entry.is_node()) return false;
    const auto color_system = integer_of(entry, u"color_system");
    const auto depth = integer_of(entry, u"depth");
    const PM_Entry* dpi = entry_of(entry, u"resolutions", Kind::Number_List);
    if (!color_system || *color_system < 0 || *color_system > 2 || !depth || !dpi ||
        dpi->numbers.size() % 2) {
      return false;
    }
    std::vector<VX_Resolution> resolutions;
    for (std::size_t i = 0; i < dpi->numbers.size(); i += 2) {
      resolutions.push_back({static_cast<float>(dpi->numbers[i]), static_cast<float>(dpi->numbers[i + 1])});
    }
    auto* made =
        new VX_Res_Color_Mem_Entry(entry.name.c_str(), *color_system, *depth, std::move(resolutions));
    if (!made) return false;
    res_color_mem.append_entry(made);
  }
  return true;
}

// Items grouped by kind: nodes "Long" and "Boolean" of integer properties.
bool read_custom(const PM_Entry& printer, std::u16string_view section_name, VX_Custom_Items& items) {
  const PM_Entry* section = entry_of(printer, section_name, Kind::Node);
  if (!section) return false;
  for (const PM_Entry& kind : section->children) {
    const bool is_long = kind.name == u"Long";
    if (!kind.is_node() || (!is_long && kind.name != u"Boolean")) return false;
    for (const PM_Entry& item : kind.children) {
      const auto value = item.kind == Kind::Number ? as_integer(item.numbers.front()) : std::nullopt;
      if (!value || (!is_long && *value != 0 && *value != 1) || items.get(item.name.c_str())) return false;
      if (is_long) {
        items.add(item.name.c_str(), VX_Std_Long_Custom_Data(*value));
      } else {
        items.add(item.name.c_str(), VX_Std_Boolean_Custom_Data(*value != 0));
      }
    }
  }
  return true;
}

bool is_paper_source(const VX_Media_Capabilities& media, const std::u16string& name) {
  for (const VX_String& source : media.get_paper_sources()) {
    if (source == name.c_str()) return true;
  }
  return false;
}

// The configured values must name what the capabilities offer.
bool read_configuration(const PM_Entry& printer, Loaded_Parts& parts) {
  const PM_Entry* configuration = entry_of(printer, u"configuration", Kind::Node);
  if (!configuration) return false;
  const std::u16string* size_name = text_of(*configuration, u"media_size");
  const std::u16string* source = text_of(*configuration, u"paper_source");
  const auto copies = integer_of(*configuration, u"copies");
  const auto entry_index = integer_of(*configuration, u"res_color_mem");
  const auto resolution_index = integer_of(*configuration, u"resolution");
  if (!size_name || !source || !copies || *copies < 1 || !entry_index || !resolution_index) return false;

  const VX_Smart_Pointer<VX_Media_Size> size = parts.media.get_media_size(size_name->c_str());
  const VX_Smart_Pointer<VX_Res_Color_Mem_Entry> entry = parts.res_color_mem.get_entry(*entry_index);
  const VX_Resolution* resolution = entry ? entry->get_resolution(*resolution_index) : nullptr;
  if (!size || !is_paper_source(parts.media, *source) || !resolution) return false;

  parts.media_configuration.set_media_size_name(size_name->c_str());
  parts.media_configuration.set_printable_area(size->get_printable_area());
  parts.media_configuration.set_paper_source(source->c_str());
  parts.media_configuration.set_copies(*copies);
  parts.res_color_mem_configuration.set_selected_entry(*entry_index);
  parts.res_color_mem_configuration.set_selected_resolution(*resolution_index);
  parts.res_color_mem_configuration.set_current_settings({entry->get_depth(), *resolution});
  return true;
}

bool read_printer(const PM_Object& file, Loaded_Parts& parts) {
  const PM_Entry* directory = file.find(u"\\DPIA_directory");
  if (!directory || !directory->is_node() || directory->children.empty()) return false;
  const PM_Entry& printer = directory->children.front();
  return printer.is_node() && read_media(printer, parts.media) &&
         read_res_color_mem(printer, parts.res_color_mem) &&
         read_custom(printer, u"custom_capabilities", parts.custom) && read_configuration(printer, parts) &&
         read_custom(printer, u"custom_configuration", parts.custom_configuration);
}

// <drive><folder><language>\<base name>.DRC
std::optional<std::u16string> capability_file_path(const VX_String& driver) {
  WCHAR drive[MAX_PATH], folder[MAX_PATH], base[MAX_PATH], path[MAX_PATH];
  if (driver.empty() ||
      _wsplitpath_s(driver, drive, MAX_PATH, folder, MAX_PATH, base, MAX_PATH, nullptr, 0) != 0) {
    return std::nullopt;
  }
  const std::u16string language_folder = std::u16string(folder) + GetLanguage().str();
  if (_wmakepath_s(path, MAX_PATH, drive, language_folder.c_str(), base, u".DRC") != 0) return std::nullopt;
  return std::u16string(path);
}

}  // namespace

PM_DRC_Caps_Loader::PM_DRC_Caps_Loader(VX_Smart_Pointer<VX_Error_Handler> handler)
    : VX_Caps_Loader(handler) {}

PM_DRC_Caps_Loader::~PM_DRC_Caps_Loader() = default;

bool PM_DRC_Caps_Loader::Load(VX_Smart_Pointer<VX_Plotter_Definition> definition, Load_Policy policy) {
  if (!definition) return false;
  const bool with_configuration = policy != Load_Capabilities_Only;
  const VX_Smart_Pointer<VX_Meta_Capabilities> meta = definition->get_meta_capabilities();
  const VX_Smart_Pointer<VX_Plotter_Capabilities> capabilities = definition->get_plotter_capabilities();
  const VX_Smart_Pointer<VX_Plotter_Configuration> configuration = definition->get_plotter_configuration();
  if (!meta || !capabilities || (with_configuration && !configuration)) return false;
  const std::optional<std::u16string> path = capability_file_path(meta->get_driver_path());
  if (!path) return false;

  PM_Object file(get_error_handler().get());
  try {
    file.load(path->c_str(), PM_File_Type_Capabilities, u"\\");
  } catch (VX_Exception* error) {
    delete error;
    return false;
  }
  Loaded_Parts parts;
  try {
    if (!read_printer(file, parts)) return false;
  } catch (const std::bad_alloc&) {  // how the host's item collections report a failed allocation
    return false;
  }

  capabilities->set_media_capabilities(&parts.media);
  capabilities->set_res_color_mem_capabilities(&parts.res_color_mem);
  capabilities->set_custom_capabilities(&parts.custom);
  if (with_configuration) {
    configuration->set_media_configuration(&parts.media_configuration);
    configuration->set_res_color_mem_configuration(&parts.res_color_mem_configuration);
    configuration->set_custom_configuration(&parts.custom_configuration);
  }
  return true;
}
