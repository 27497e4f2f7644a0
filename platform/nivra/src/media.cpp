/*
 * Gives the media classes their constructors, destructors and clones, and finds a size by name in
 * the list that a capabilities object holds.
 */
#include "nivra/media.h"

#include "copies.h"

VX_Media_Description::VX_Media_Description(const VX_String& name, unsigned char units)
    : m_name(name), m_units(units) {}

VX_Media_Description::~VX_Media_Description() = default;

VX_Media_Size::VX_Media_Size(const VX_String& name, const VX_String& description_name, float width,
                             float height, const VX_Media_Area& printable)
    : m_name(name), m_description_name(description_name), m_width(width), m_height(height), m_printable(printable) {}

VX_Media_Size::~VX_Media_Size() = default;

VX_Media_Capabilities::~VX_Media_Capabilities() = default;

// The lists are shared with the copy; sizes and descriptions do not change.
VX_Media_Capabilities* VX_Media_Capabilities::clone() const { return nivra_plotcfg::copy_of(*this); }

// Searches in list order, so of two sizes with the same name the first is returned. The result is
// an empty pointer when none matches.
VX_Smart_Pointer<VX_Media_Size> VX_Media_Capabilities::get_media_size(const char16_t* name) const {
  for (std::size_t i = 0; i < m_sizes.size(); ++i) {
    VX_Smart_Pointer<VX_Media_Size> size = m_sizes.get(i);
    // The pointer is tested first because an empty list entry has no name to compare.
    if (size && size->get_name() == name) return size;
  }
  return VX_Smart_Pointer<VX_Media_Size>();
}

VX_Media_Configuration::~VX_Media_Configuration() = default;

VX_Media_Configuration* VX_Media_Configuration::clone() const { return nivra_plotcfg::copy_of(*this); }
