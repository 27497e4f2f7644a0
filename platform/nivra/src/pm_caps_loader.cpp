/*
 * Reads a printer's capability file and installs its media, resolution and custom data in a
 * plotter definition. Load builds the file's path from the driver path and the language, has
 * PM_Object parse it, and lets read_printer turn the tree into a Loaded_Parts. Readers signal bad
 * content by throwing Refused, which Load turns into the m_refusal text with path and line. The
 * definition is changed only after the whole file was accepted, so a refused file leaves it as it
 * was.
 */
#include "nivra/pm_caps_loader.h"

#include <algorithm>
#include <cmath>
#include <iterator>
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
#include "win32/modules.h"
#include "win32/text.h"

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

// Why a file is refused, at the line of the entry that is wrong (or of the
// node that lacks it).
struct Refused {
  int line;
  std::string what;
};

// Does not return, so a caller can use the tested value right after its check without an else
// branch. Load catches what is thrown here.
[[noreturn]] void refuse(const PM_Entry& at, std::string what) { throw Refused{at.line, std::move(what)}; }

std::string name_of(const PM_Entry& entry) { return "\"" + win32::to_utf8(entry.name) + "\""; }

// Lengths beyond the largest paper (36 x 48 in) with a margin, and
// resolutions beyond the printer's finest, make pages that the engine's
// records and its printer data cannot describe.
constexpr double kLongestInches = 49;
// The refusal text in resolutions_of spells out 720, so the two must change together.
constexpr double kFinestDpi = 720;
// The sign matters: -4 (grey) and 4 are different depths, and both are passed on as written.
constexpr std::int32_t kColorDepths[] = {2, 4, 256, -2, -4, -256};

// The child of that name and kind; refused when it is missing or of another kind.
const PM_Entry& required(const PM_Entry& node, std::u16string_view name, Kind kind, const char* form) {
  // The entry returned lives in the PM_Object's tree, so references handed on by the helpers below
  // stay good as long as that object is not loaded again or destroyed.
  const PM_Entry* entry = node.child(name);
  if (!entry) refuse(node, name_of(node) + " has no \"" + win32::to_utf8(std::u16string(name)) + "\"");
  if (entry->kind != kind) refuse(*entry, name_of(*entry) + " is not " + form);
  return *entry;
}

// front() relies on the parser, which stores exactly one text in an entry of kind Text. That text
// may be empty; it is returned as it is.
const std::u16string& text_of(const PM_Entry& node, std::u16string_view name) {
  return required(node, name, Kind::Text, "a text").texts.front();
}

std::optional<std::int32_t> as_integer(double value) {
  // The range is tested before the cast because converting a double that does not fit an int32_t
  // is undefined. So 2.0 gives 2, while 2.5 and 3000000000 give nothing.
  if (value != std::trunc(value) || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

// A missing or non-number entry is refused by required(); a fraction or a number too large for 32
// bits is refused here, at the entry's own line.
std::int32_t integer_of(const PM_Entry& node, std::u16string_view name) {
  const PM_Entry& entry = required(node, name, Kind::Number, "a number");
  const auto value = as_integer(entry.numbers.front());
  if (!value) refuse(entry, name_of(entry) + " is not a whole number");
  return *value;
}

// A number list of exactly `count` items.
const std::vector<double>& numbers_of(const PM_Entry& node, std::u16string_view name, std::size_t count) {
  const PM_Entry& entry = required(node, name, Kind::Number_List, "a list of numbers");
  if (entry.numbers.size() != count) refuse(entry, name_of(entry) + " does not hold " + std::to_string(count) + " numbers");
  return entry.numbers;
}

// Host objects below come from VX_Object's allocation, which gives null on
// failure.
template <class Object>
Object* made(Object* object) {
  // Becomes the same exception that Load already handles for the item collections, so a failed
  // allocation ends as "no memory" and no null reaches the lists.
  if (!object) throw std::bad_alloc();
  return object;
}

void read_media_descriptions(const PM_Entry& descriptions, VX_Media_Capabilities& media) {
  for (const PM_Entry& description : descriptions.children) {
    if (!description.is_node()) refuse(description, name_of(description) + " is not a node");
    const std::u16string& units = text_of(description, u"units");
    // The child can be dereferenced unchecked: text_of has just found it.
    if (units != u"mm" && units != u"in") refuse(*description.child(u"units"), "units are neither \"mm\" nor \"in\"");
    media.media_descriptions().append(made(new VX_Media_Description(
        description.name.c_str(), units == u"mm" ? VX_Units_Millimeters : VX_Units_Inches)));
  }
}

// A size and its printable area, in the unit of its description: lengths
// above 0 and areas not inverted, none beyond the longest page.
void check_media_size(const PM_Entry& size, const std::vector<double>& extent, const std::vector<double>& area,
                      double longest) {
  // Both children exist because read_media_sizes has fetched them through numbers_of before
  // calling this; a new caller must do the same.
  const PM_Entry& size_entry = *size.child(u"size");
  const PM_Entry& area_entry = *size.child(u"printable_area");
  const std::string beyond = " beyond the largest page (" + std::to_string(int(kLongestInches)) + " in)";
  for (double length : extent) {
    // Written as a negation so that a NaN, which fails every comparison, would be refused too. The
    // area check below uses the same form.
    if (!(length > 0)) refuse(size_entry, "a size of 0 or below");
    if (length > longest) refuse(size_entry, "a size" + beyond);
  }
  for (double value : area) {
    if (!(std::fabs(value) <= longest)) refuse(area_entry, "a printable area" + beyond);
  }
  // The four numbers are two low/high pairs: items 0 and 1 on one axis, 2 and 3 on the other.
  // Equal bounds are accepted, so an area may be empty.
  if (area[1] < area[0] || area[3] < area[2]) refuse(area_entry, "an inverted printable area");
  // Bounds that pass one by one can still lie too far apart: -40 and 40 in are each within 49, but
  // span 80.
  if (area[1] - area[0] > longest || area[3] - area[2] > longest) refuse(area_entry, "a printable area" + beyond);
}

void read_media_sizes(const PM_Entry& sizes, const PM_Entry& descriptions, VX_Media_Capabilities& media) {
  for (const PM_Entry& size : sizes.children) {
    if (!size.is_node()) refuse(size, name_of(size) + " is not a node");
    const std::u16string& description = text_of(size, u"description");
    const std::vector<double>& extent = numbers_of(size, u"size", 2);
    const std::vector<double>& area = numbers_of(size, u"printable_area", 4);
    // A size names its description, and that description sets the unit of its numbers. The name is
    // looked up in the file's tree, not among the objects already appended to media.
    const PM_Entry* unit = descriptions.child(description);
    if (!unit) refuse(*size.child(u"description"), "no media description \"" + win32::to_utf8(description) + "\"");
    // The limit is converted to the size's own unit, so the numbers are compared unconverted: 49
    // in is 1244.6 mm.
    check_media_size(size, extent, area, text_of(*unit, u"units") == u"mm" ? kLongestInches * 25.4 : kLongestInches);
    const VX_Media_Area printable{static_cast<float>(area[0]), static_cast<float>(area[1]),
                                  static_cast<float>(area[2]), static_cast<float>(area[3])};
    media.media_sizes().append(made(new VX_Media_Size(size.name.c_str(), description.c_str(),
                                                      static_cast<float>(extent[0]), static_cast<float>(extent[1]),
                                                      printable)));
  }
}

void read_media(const PM_Entry& printer, VX_Media_Capabilities& media) {
  const PM_Entry& descriptions = required(printer, u"media_descriptions", Kind::Node, "a node");
  const PM_Entry& sizes = required(printer, u"media_sizes", Kind::Node, "a node");
  const PM_Entry& sources = required(printer, u"paper_sources", Kind::Text_List, "a list of texts");
  for (const std::u16string& source : sources.texts) media.paper_sources().emplace_back(source.c_str());
  // Descriptions go first: that pass refuses units other than "mm" and "in", which lets
  // read_media_sizes treat whatever is not "mm" as inches.
  read_media_descriptions(descriptions, media);
  read_media_sizes(sizes, descriptions, media);
}

std::vector<VX_Resolution> resolutions_of(const PM_Entry& entry) {
  const PM_Entry& dpi = required(entry, u"resolutions", Kind::Number_List, "a list of numbers");
  // The list is flat: 300, 300, 600, 600 gives two resolutions, while three numbers are refused.
  // The parser refuses an empty list, so at least one pair comes out.
  if (dpi.numbers.size() % 2) refuse(dpi, "resolutions come in pairs of x and y dpi");
  std::vector<VX_Resolution> resolutions;
  for (std::size_t i = 0; i < dpi.numbers.size(); i += 2) {
    for (double value : {dpi.numbers[i], dpi.numbers[i + 1]}) {
      // Checked as doubles, before the narrowing to float below.
      if (!(value > 0 && value <= kFinestDpi)) refuse(dpi, "a resolution of 0 dpi or below, or above 720 dpi");
    }
    resolutions.push_back({static_cast<float>(dpi.numbers[i]), static_cast<float>(dpi.numbers[i + 1])});
  }
  return resolutions;
}

void read_res_color_mem(const PM_Entry& printer, VX_Res_Color_Mem_Capabilities& res_color_mem) {
  const PM_Entry& entries = required(printer, u"res_color_mem", Kind::Node, "a node");
  for (const PM_Entry& entry : entries.children) {
    if (!entry.is_node()) refuse(entry, name_of(entry) + " is not a node");
    const std::int32_t color_system = integer_of(entry, u"color_system");
    // The value is tested here because the entry's constructor takes a plain integer; the refusal
    // points at the property's line, not at the node's.
    if (color_system < 0 || color_system > 2) {
      refuse(*entry.child(u"color_system"), "colour system " + std::to_string(color_system) + " is not 0, 1 or 2");
    }
    const std::int32_t depth = integer_of(entry, u"depth");
    if (std::find(std::begin(kColorDepths), std::end(kColorDepths), depth) == std::end(kColorDepths)) {
      refuse(*entry.child(u"depth"), "depth " + std::to_string(depth) + " is not 2, 4 or 256 (negative for grey)");
    }
    // resolutions_of may refuse while the entry is being made; the exception then passes through
    // and nothing is appended.
    res_color_mem.append_entry(
        made(new VX_Res_Color_Mem_Entry(entry.name.c_str(), color_system, depth, resolutions_of(entry))));
  }
}

// Items grouped by kind: nodes "Long" and "Boolean" of integer properties.
// Long values stay as they are: a host configuration may hold any, and the
// device and the dialogs define what they do.
void read_custom(const PM_Entry& printer, std::u16string_view section_name, VX_Custom_Items& items) {
  // Used for both custom sections, which share one layout. The section itself must be there, but
  // either kind node may be left out, and an empty one adds nothing.
  const PM_Entry& section = required(printer, section_name, Kind::Node, "a node");
  for (const PM_Entry& kind : section.children) {
    const bool is_long = kind.name == u"Long";
    if (!kind.is_node() || (!is_long && kind.name != u"Boolean")) refuse(kind, name_of(kind) + " is not a node \"Long\" or \"Boolean\"");
    for (const PM_Entry& item : kind.children) {
      // An item of another kind gives no value, so a text and a fraction meet the same refusal.
      const auto value = item.kind == Kind::Number ? as_integer(item.numbers.front()) : std::nullopt;
      if (!value) refuse(item, name_of(item) + " is not a whole number");
      if (!is_long && *value != 0 && *value != 1) refuse(item, name_of(item) + " is not 0 or 1");
      // The parser already refuses a name repeated within one node, so this catches a name that
      // stands under both "Long" and "Boolean". Both kinds go into one collection and are looked
      // up by name alone.
      if (items.get(item.name.c_str())) refuse(item, name_of(item) + " is given twice");
      if (is_long) {
        items.add(item.name.c_str(), VX_Std_Long_Custom_Data(*value));
      } else {
        items.add(item.name.c_str(), VX_Std_Boolean_Custom_Data(*value != 0));
      }
    }
  }
}

bool is_paper_source(const VX_Media_Capabilities& media, const std::u16string& name) {
  for (const VX_String& source : media.get_paper_sources()) {
    if (source == name.c_str()) return true;
  }
  return false;
}

// The configured values must name what the capabilities offer.
void read_configuration(const PM_Entry& printer, Loaded_Parts& parts) {
  // Reads all five values first, so a missing one is reported before one that names something
  // unknown.
  const PM_Entry& configuration = required(printer, u"configuration", Kind::Node, "a node");
  const std::u16string& size_name = text_of(configuration, u"media_size");
  const std::u16string& source = text_of(configuration, u"paper_source");
  const std::int32_t copies = integer_of(configuration, u"copies");
  const std::int32_t entry_index = integer_of(configuration, u"res_color_mem");
  const std::int32_t resolution_index = integer_of(configuration, u"resolution");
  if (copies < 1) refuse(*configuration.child(u"copies"), "fewer copies than 1");

  // Looked up in the parts read from this file, not in the definition, which may still hold
  // another printer's media. This is why the capabilities have to be read earlier.
  const VX_Smart_Pointer<VX_Media_Size> size = parts.media.get_media_size(size_name.c_str());
  if (!size) refuse(*configuration.child(u"media_size"), "no such media size");
  if (!is_paper_source(parts.media, source)) refuse(*configuration.child(u"paper_source"), "no such paper source");
  // The index comes straight from the file and may be negative or too large; the check relies on
  // get_entry giving null for those, as the next one relies on get_resolution.
  const VX_Smart_Pointer<VX_Res_Color_Mem_Entry> entry = parts.res_color_mem.get_entry(entry_index);
  if (!entry) refuse(*configuration.child(u"res_color_mem"), "no such entry");
  const VX_Resolution* resolution = entry->get_resolution(resolution_index);
  if (!resolution) refuse(*configuration.child(u"resolution"), "no such resolution of the entry");

  parts.media_configuration.set_media_size_name(size_name.c_str());
  // The area is taken from the matched size, so the configuration cannot disagree with the
  // capabilities about it.
  parts.media_configuration.set_printable_area(size->get_printable_area());
  parts.media_configuration.set_paper_source(source.c_str());
  parts.media_configuration.set_copies(copies);
  parts.res_color_mem_configuration.set_selected_entry(entry_index);
  parts.res_color_mem_configuration.set_selected_resolution(resolution_index);
  // Depth and resolution come from the entry found above, so the current settings agree with the
  // two selected indices. A change to one of the three calls needs the others to follow.
  parts.res_color_mem_configuration.set_current_settings({entry->get_depth(), *resolution});
}

void read_printer(const PM_Object& file, Loaded_Parts& parts) {
  const PM_Entry* directory = file.find(u"\\DPIA_directory");
  // A key of just the separator names the root, so this find cannot give null once Load has loaded
  // the file with "\" as separator.
  const PM_Entry& root = *file.find(u"\\");
  if (!directory || !directory->is_node() || directory->children.empty()) {
    refuse(directory ? *directory : root, "no printer node under \"DPIA_directory\"");
  }
  // Only the first printer is read; further entries under the directory are ignored.
  const PM_Entry& printer = directory->children.front();
  if (!printer.is_node()) refuse(printer, "the first entry under \"DPIA_directory\" is not a node");
  read_media(printer, parts.media);
  read_res_color_mem(printer, parts.res_color_mem);
  read_custom(printer, u"custom_capabilities", parts.custom);
  // Must follow read_media and read_res_color_mem, whose results it searches. It runs whatever the
  // load policy is, so a file with a bad configuration is refused even when only capabilities are
  // wanted.
  read_configuration(printer, parts);
  read_custom(printer, u"custom_configuration", parts.custom_configuration);
}

// <drive><folder><language>\<base name>.DRC
std::optional<std::u16string> capability_file_path(const VX_String& driver) {
  WCHAR drive[MAX_PATH], folder[MAX_PATH], base[MAX_PATH], path[MAX_PATH];
  // A nonzero result means that the path could not be split, for instance because a part does not
  // fit its buffer. The driver's own extension is not asked for, as .DRC replaces it.
  if (driver.empty() ||
      _wsplitpath_s(driver, drive, MAX_PATH, folder, MAX_PATH, base, MAX_PATH, nullptr, 0) != 0) {
    return std::nullopt;
  }
  // The folder part keeps its trailing separator, and _wmakepath_s adds the one after the
  // language. With the language "en", C:\drivers\plot.dll leads to C:\drivers\en\plot.DRC.
  const std::u16string language_folder = std::u16string(folder) + GetLanguage().str();
  if (_wmakepath_s(path, MAX_PATH, drive, language_folder.c_str(), base, u".DRC") != 0) return std::nullopt;
  return std::u16string(path);
}

}  // namespace

PM_DRC_Caps_Loader::PM_DRC_Caps_Loader(VX_Smart_Pointer<VX_Error_Handler> handler)
    : VX_Caps_Loader(handler) {}

PM_DRC_Caps_Loader::~PM_DRC_Caps_Loader() = default;

// Returns false with an empty m_refusal when the definition lacks a needed object or no path can
// be built; when the file cannot be loaded or is refused, m_refusal is set to the reason.
bool PM_DRC_Caps_Loader::Load(VX_Smart_Pointer<VX_Plotter_Definition> definition, Load_Policy policy) {
  // Cleared first so that the reason of an earlier Load does not outlive it.
  m_refusal.clear();
  if (!definition) return false;
  // Every policy but Load_Capabilities_Only installs the configuration as well, and only then must
  // the definition have a configuration object.
  const bool with_configuration = policy != Load_Capabilities_Only;
  const VX_Smart_Pointer<VX_Meta_Capabilities> meta = definition->get_meta_capabilities();
  const VX_Smart_Pointer<VX_Plotter_Capabilities> capabilities = definition->get_plotter_capabilities();
  const VX_Smart_Pointer<VX_Plotter_Configuration> configuration = definition->get_plotter_configuration();
  // Tested before the file is read, so that the setters at the end have all their targets and the
  // definition is not left half updated.
  if (!meta || !capabilities || (with_configuration && !configuration)) return false;
  const std::optional<std::u16string> path = capability_file_path(meta->get_driver_path());
  if (!path) return false;

  PM_Object file(get_error_handler().get());
  try {
    // The separator must match the one in the keys that read_printer passes to find.
    file.load(path->c_str(), PM_File_Type_Capabilities, u"\\");
  } catch (VX_Exception* error) {
    m_refusal = error->second_text();
    // The exception is thrown as a pointer to a heap object, so the catcher has to delete it, and
    // only after its text was taken.
    delete error;
    return false;
  }
  Loaded_Parts parts;
  try {
    read_printer(file, parts);
  } catch (const Refused& refused) {
    // refused.line is the line of the entry at fault, which the parser stored when it read the
    // file.
    m_refusal = win32::to_wide(win32::native_path(path->c_str())) + win32::format_wide(u", line %d: ", refused.line) +
                win32::to_wide(refused.what);
    return false;
  } catch (const std::bad_alloc&) {  // how the host's item collections report a failed allocation
    m_refusal = u"no memory";
    return false;
  }

  // These are addresses of members of a local variable, good only until Load returns. Nothing from
  // here on refuses the file.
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
