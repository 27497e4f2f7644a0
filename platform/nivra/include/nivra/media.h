// Media: sizes, their descriptions and units, the configured size, area,
// paper source and copies.
#pragma once

#include <vector>

#include "nivra/object.h"
#include "nivra/object_list.h"
#include "nivra/smart_pointer.h"
#include "nivra/string.h"

// Unit codes of a media description.
constexpr unsigned char VX_Units_Inches = 0;
constexpr unsigned char VX_Units_Millimeters = 1;

class VX_Media_Description : public VX_Object {
 public:
  VX_Media_Description(const VX_String& name, unsigned char units);
  ~VX_Media_Description() override;
  const VX_String& get_name() const { return m_name; }
  unsigned char get_units() const { return m_units; }

 private:
  VX_String m_name;
  unsigned char m_units;
};

// Printable area: x from, x to, y from, y to, in the description's units.
struct VX_Media_Area {
  float x_from = 0, x_to = 0, y_from = 0, y_to = 0;
};

class VX_Media_Size : public VX_Object {
 public:
  VX_Media_Size(const VX_String& name, const VX_String& description_name, float width, float height,
                const VX_Media_Area& printable);
  ~VX_Media_Size() override;
  const VX_String& get_name() const { return m_name; }
  // Name of the VX_Media_Description whose units the size is given in.
  const VX_String& get_description_name() const { return m_description_name; }
  float get_width() const { return m_width; }
  float get_height() const { return m_height; }
  const VX_Media_Area& get_printable_area() const { return m_printable; }

 private:
  VX_String m_name;
  VX_String m_description_name;
  float m_width, m_height;
  VX_Media_Area m_printable;
};

class VX_Media_Capabilities : public VX_Object {
 public:
  ~VX_Media_Capabilities() override;
  virtual VX_Media_Capabilities* clone() const;

  // The size of that name (exact comparison), or an empty pointer.
  VX_Smart_Pointer<VX_Media_Size> get_media_size(const char16_t* name) const;
  const VX_Object_List<VX_Media_Size>& get_media_sizes() const { return m_sizes; }
  VX_Object_List<VX_Media_Size>& media_sizes() { return m_sizes; }
  const VX_Object_List<VX_Media_Description>& get_media_descriptions() const { return m_descriptions; }
  VX_Object_List<VX_Media_Description>& media_descriptions() { return m_descriptions; }
  const std::vector<VX_String>& get_paper_sources() const { return m_sources; }
  std::vector<VX_String>& paper_sources() { return m_sources; }

 private:
  VX_Object_List<VX_Media_Size> m_sizes;
  VX_Object_List<VX_Media_Description> m_descriptions;
  std::vector<VX_String> m_sources;
};

// Options of the configured media; the meaning of the media flag is the host's.
class VX_Media_Options {
 public:
  bool get_media_flag() const { return m_media_flag; }
  void set_media_flag(bool on) { m_media_flag = on; }

 private:
  bool m_media_flag = false;
};

class VX_Media_Configuration : public VX_Object {
 public:
  ~VX_Media_Configuration() override;
  virtual VX_Media_Configuration* clone() const;

  const VX_String& get_media_size_name() const { return m_size_name; }
  void set_media_size_name(const char16_t* name) { m_size_name = name; }
  const VX_Media_Area& get_printable_area() const { return m_area; }
  void set_printable_area(const VX_Media_Area& area) { m_area = area; }
  const VX_String& get_paper_source() const { return m_source; }
  void set_paper_source(const char16_t* name) { m_source = name; }
  int get_copies() const { return m_copies; }
  void set_copies(int copies) { m_copies = copies; }
  const VX_Media_Options& get_media_options() const { return m_options; }
  VX_Media_Options& media_options() { return m_options; }

 private:
  VX_String m_size_name;
  VX_Media_Area m_area;
  VX_String m_source;
  int m_copies = 1;
  VX_Media_Options m_options;
};
