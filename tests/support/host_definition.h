// Builds a host plotter definition with chosen media, resolution entries and
// custom items, as the host hands one to a device.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "nivra/plotter_definition.h"

// Gathers the parts of a plotter definition in plain fields and turns them into the host's objects
// only in build(). The setters return the builder so that calls chain; most replace the earlier
// value, while item(), flag() and capability() add to a list. Values are stored unchecked, so a
// test can describe settings that don't fit together. build() fills the capabilities, then the
// configuration that selects among them, then the shoebox, and leaves the builder unchanged, so it
// can be called again for a separate definition.
class Host_Definition_Builder {
 public:
  // Filled by position in braces, so the order of the members matters to callers. The
  // constructor's 8-bit entry has depth 256, so depth counts values, not bits.
  struct Entry {
    std::u16string name;
    int color_system;
    int depth;
    std::vector<VX_Resolution> resolutions;
  };

  // One A4 size in a millimetre description, one 8-bit colour entry at 360 dpi.
  Host_Definition_Builder() {
    media(u"A4", u"mm", 1, {0, 210, 0, 297});
    entries_.push_back({u"Colors", 0, 256, {{360, 360}}});
  }

  // The configured media size, its description and printable area.
  Host_Definition_Builder& media(const std::u16string& size, const std::u16string& description, unsigned char units,
                                 VX_Media_Area area) {
    size_ = size;
    size_description_ = description;
    area_ = area;
    // Drops an earlier descriptions() list too, so call media() first and descriptions() after it.
    // A default_description() survives.
    descriptions_.clear();
    descriptions_.push_back({description, units});
    return *this;
  }
  struct Description {
    std::u16string name;
    unsigned char units;
  };
  // Replaces the list of media descriptions.
  Host_Definition_Builder& descriptions(std::vector<Description> list) {
    // The size keeps the description name given to media(), even when the new list doesn't hold
    // it.
    descriptions_ = std::move(list);
    return *this;
  }
  Host_Definition_Builder& default_description(const std::u16string& name, unsigned char units) {
    default_ = {name, units};
    // A flag of its own, not a test for an empty name, so that an empty name can also be given as
    // the default.
    has_default_ = true;
    return *this;
  }
  Host_Definition_Builder& entries(std::vector<Entry> entries) {
    // The selection stays as it was: after select(2), a new list of two entries leaves index 2
    // beyond its end.
    entries_ = std::move(entries);
    return *this;
  }
  Host_Definition_Builder& select(int entry, int resolution = 0) {
    // Both are zero-based indexes. Leaving out the second argument resets the resolution to 0.
    entry_ = entry;
    resolution_ = resolution;
    return *this;
  }
  Host_Definition_Builder& item(const std::u16string& name, std::int32_t value) {
    // Repeated names are kept as separate pairs and handed over in the order of the calls.
    longs_.push_back({name, value});
    return *this;
  }
  Host_Definition_Builder& flag(const std::u16string& name, bool on) {
    flags_.push_back({name, on});
    return *this;
  }
  // A custom capability of that name.
  Host_Definition_Builder& capability(const std::u16string& name, std::int32_t value = 0) {
    capabilities_.push_back({name, value});
    return *this;
  }
  // The resolution of the current settings (none unless given).
  Host_Definition_Builder& current_resolution(float dpi_x, float dpi_y) {
    current_resolution_ = {dpi_x, dpi_y};
    return *this;
  }
  Host_Definition_Builder& paper_source(const std::u16string& name) {
    source_ = name;
    return *this;
  }
  Host_Definition_Builder& copies(int copies) {
    copies_ = copies;
    return *this;
  }
  Host_Definition_Builder& output(const std::u16string& name) {
    output_ = name;
    return *this;
  }

  std::unique_ptr<VX_Plotter_Definition> build() const {
    auto definition = std::make_unique<VX_Std_Plotter_Definition>(VX_Smart_Pointer<VX_Error_Handler>());
    definition->set_meta_capabilities(new VX_Meta_Capabilities);

    VX_Media_Capabilities media;
    media.media_sizes().append(new VX_Media_Size(size_.c_str(), size_description_.c_str(), 0, 0, area_));
    for (const auto& d : descriptions_) media.media_descriptions().append(new VX_Media_Description(d.name.c_str(), d.units));
    // The default is set apart from the list, so it may be one that the list doesn't hold.
    if (has_default_) {
      media.media_descriptions().set_default(
          VX_Smart_Pointer<VX_Media_Description>(new VX_Media_Description(default_.name.c_str(), default_.units)));
    }
    VX_Res_Color_Mem_Capabilities entries;
    for (const Entry& e : entries_) {
      entries.append_entry(new VX_Res_Color_Mem_Entry(e.name.c_str(), e.color_system, e.depth, e.resolutions));
    }
    auto* capabilities = new VX_Std_Plotter_Capabilities;
    capabilities->set_media_capabilities(&media);
    VX_Custom_Capabilities custom_capabilities;
    for (const auto& [name, value] : capabilities_) custom_capabilities.add(name.c_str(), VX_Std_Long_Custom_Data(value));
    capabilities->set_custom_capabilities(&custom_capabilities);
    capabilities->set_res_color_mem_capabilities(&entries);
    definition->set_plotter_capabilities(capabilities);

    VX_Media_Configuration media_configuration;
    media_configuration.set_media_size_name(size_.c_str());
    // The same area serves as the size's own area in the capabilities and as the configured
    // printable area.
    media_configuration.set_printable_area(area_);
    media_configuration.set_paper_source(source_.c_str());
    media_configuration.set_copies(copies_);
    VX_Res_Color_Mem_Configuration selection;
    selection.set_selected_entry(entry_);
    selection.set_selected_resolution(resolution_);
    // The index was passed on above whatever its value; only the current settings need a real
    // entry, for its depth. With the single default entry, select(1) fails 1 < 1, so entry 1 is
    // selected and no current settings are set.
    if (entry_ >= 0 && entry_ < static_cast<int>(entries_.size())) {
      // The resolution here comes from current_resolution(), not from the one picked by select(),
      // so the two can differ.
      selection.set_current_settings({entries_[entry_].depth, current_resolution_});
    }
    VX_Custom_Configurations items;
    // Numbers go in before flags, whatever order the test added them in.
    for (const auto& [name, value] : longs_) items.add(name.c_str(), VX_Std_Long_Custom_Data(value));
    for (const auto& [name, on] : flags_) items.add(name.c_str(), VX_Std_Boolean_Custom_Data(on));
    auto* configuration = new VX_Std_Plotter_Configuration;
    configuration->set_media_configuration(&media_configuration);
    configuration->set_res_color_mem_configuration(&selection);
    configuration->set_custom_configuration(&items);
    definition->set_plotter_configuration(configuration);

    VX_Planora_Shoebox product;
    product.set_output_name(output_.c_str());
    VX_Shoebox shoebox;
    shoebox.set_product_shoebox(&product);
    definition->set_shoebox(&shoebox);
    return definition;
  }

 private:
  std::u16string size_, size_description_;
  VX_Media_Area area_;
  std::vector<Description> descriptions_;
  Description default_{u"", 0};
  bool has_default_ = false;
  std::vector<Entry> entries_;
  int entry_ = 0;
  int resolution_ = 0;
  std::vector<std::pair<std::u16string, std::int32_t>> longs_;
  std::vector<std::pair<std::u16string, bool>> flags_;
  std::vector<std::pair<std::u16string, std::int32_t>> capabilities_;
  VX_Resolution current_resolution_;
  std::u16string source_ = u"P0";
  int copies_ = 1;
  std::u16string output_;
};
