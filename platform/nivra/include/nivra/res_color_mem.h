// Resolution, colour and memory: the entries a model offers and the one
// the configuration selects.
#pragma once

#include <vector>

#include "nivra/object.h"
#include "nivra/smart_pointer.h"
#include "nivra/string.h"

struct VX_Resolution {
  float dpi_x = 0, dpi_y = 0;
};

// Colour systems of an entry: 0 8-bit palette, 1 32-bit colour, 2 1-bit.
class VX_Res_Color_Mem_Entry : public VX_Object {
 public:
  VX_Res_Color_Mem_Entry(const VX_String& name, int color_system, int depth,
                         std::vector<VX_Resolution> resolutions);
  ~VX_Res_Color_Mem_Entry() override;
  const VX_String& get_name() const { return m_name; }
  int get_color_system() const { return m_color_system; }
  // Colour depth: 2, 4 or 256; negative for the grey forms (-2, -4, -256).
  int get_depth() const { return m_depth; }
  int get_resolution_count() const { return static_cast<int>(m_resolutions.size()); }
  // The resolution of an index; null when out of range.
  const VX_Resolution* get_resolution(int index) const;

 private:
  VX_String m_name;
  int m_color_system;
  int m_depth;
  std::vector<VX_Resolution> m_resolutions;
};

class VX_Res_Color_Mem_Capabilities : public VX_Object {
 public:
  ~VX_Res_Color_Mem_Capabilities() override;
  virtual VX_Res_Color_Mem_Capabilities* clone() const;
  int get_entry_count() const { return static_cast<int>(m_entries.size()); }
  // The entry of an index; empty when out of range.
  VX_Smart_Pointer<VX_Res_Color_Mem_Entry> get_entry(int index) const;
  // Takes ownership.
  void append_entry(VX_Res_Color_Mem_Entry* entry) { m_entries.emplace_back(entry); }

 private:
  std::vector<VX_Smart_Pointer<VX_Res_Color_Mem_Entry>> m_entries;
};

// The current settings of the selected entry.
struct VX_Res_Color_Mem_Settings {
  int color_depth = 0;
  VX_Resolution resolution;
};

class VX_Res_Color_Mem_Configuration : public VX_Object {
 public:
  ~VX_Res_Color_Mem_Configuration() override;
  virtual VX_Res_Color_Mem_Configuration* clone() const;
  int get_selected_entry() const { return m_entry; }
  void set_selected_entry(int index) { m_entry = index; }
  int get_selected_resolution() const { return m_resolution; }
  void set_selected_resolution(int index) { m_resolution = index; }
  const VX_Res_Color_Mem_Settings& get_current_settings() const { return m_settings; }
  void set_current_settings(const VX_Res_Color_Mem_Settings& settings) { m_settings = settings; }

 private:
  int m_entry = 0;
  int m_resolution = 0;
  VX_Res_Color_Mem_Settings m_settings;
};
