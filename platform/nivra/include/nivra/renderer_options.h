// Options of a renderer: buffer, window, pattern and colour settings.
#pragma once

#include "nivra/int_types.h"
#include "nivra/palette.h"

// Codes of the host's resolution/colour/memory entries. A renderer keeps
// whatever code it is given, also one it then refuses.
enum VX_Color_System : int {
  VX_Color_System_Palette8 = 0,
  VX_Color_System_RGB32 = 1,
  VX_Color_System_Bitonal = 2,
};

// Layout of 1-bit images; the values are the host renderer's.
enum VX_Bitonal_Format : int {
  VX_Bitonal_Format_Unset = 0,
};

class VX_Renderer_Options {
 public:
  void set_buffer_depth(int depth) noexcept { m_buffer_depth = depth; }
  void set_pixel_aspect(float aspect) noexcept { m_pixel_aspect = aspect; }
  void set_window_origin(const VX_Int_XY& origin) noexcept { m_window_origin = origin; }
  void set_window_size(const VX_Int_XY& size) noexcept { m_window_size = size; }
  void set_pattern_scale(float scale) noexcept { m_pattern_scale = scale; }
  void set_color_system(VX_Color_System system) noexcept { m_color_system = system; }
  void set_bitonal_format(VX_Bitonal_Format format) noexcept { m_bitonal_format = format; }
  // Keeps a copy, which shares the palette's block until either is written.
  void set_palette(const VX_Palette& palette) noexcept { m_palette = palette; }

  int buffer_depth() const noexcept { return m_buffer_depth; }
  float pixel_aspect() const noexcept { return m_pixel_aspect; }
  const VX_Int_XY& window_origin() const noexcept { return m_window_origin; }
  const VX_Int_XY& window_size() const noexcept { return m_window_size; }
  float pattern_scale() const noexcept { return m_pattern_scale; }
  VX_Color_System color_system() const noexcept { return m_color_system; }
  VX_Bitonal_Format bitonal_format() const noexcept { return m_bitonal_format; }
  const VX_Palette& palette() const noexcept { return m_palette; }

 private:
  int m_buffer_depth = 0;
  float m_pixel_aspect = 1.0f;
  VX_Int_XY m_window_origin;
  VX_Int_XY m_window_size;
  float m_pattern_scale = 1.0f;
  VX_Color_System m_color_system = VX_Color_System_Palette8;
  VX_Bitonal_Format m_bitonal_format = VX_Bitonal_Format_Unset;
  VX_Palette m_palette;
};
