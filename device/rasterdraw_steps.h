// What the drawing actions share: the device behind the host's renderer,
// the steps every action starts with, contour references and errors.
#pragma once

#include <cstdint>

#include "nivra/drawing_records.h"
#include "raster.h"

inline constexpr const char* kRasterDrawRevision = "$Workfile: rasterdraw $ $Revision: 33 $";

// The host calls an action with the renderer that owns it: this device.
inline RASTER_Driver& drawing_device(const VX_Renderer_Data* renderer) {
  return const_cast<RASTER_Driver&>(static_cast<const RASTER_Driver&>(*renderer));
}

// The rendition, or one without clip and of colour 0 for none.
const VX_Rendition& rendition_or_default(const VX_Rendition* rendition);

// Makes the device the one that receives printer data.
void make_active(RASTER_Driver& device);
// make_active, then the abort test: an aborted plot releases the raster
// and the action must not draw (false).
bool begin_drawing(RASTER_Driver& device);

// Whether a raster pixel lies in columns 0 ... w and rows 0 ... h.
bool inside_raster(const RASTER_Driver& device, std::int64_t column, std::int64_t row);

// A host colour 0xAARRGGBB as a 32-bit raster pixel (bytes red, green,
// blue, alpha), black and white exchanged.
inline std::uint32_t raster_pixel32(std::uint32_t color) {
  const std::uint32_t red = (color >> 16) & 0xFF, green = (color >> 8) & 0xFF, blue = color & 0xFF;
  return raster_exchange_black_white(red | green << 8 | blue << 16 | (color & 0xFF000000u));
}

// Holds a reference to a clip contour while it is tested; dropping the last
// reference deletes the contour.
class Contour_Hold {
 public:
  explicit Contour_Hold(VX_Contour_Set_Data& contour);
  ~Contour_Hold();
  Contour_Hold(const Contour_Hold&) = delete;
  Contour_Hold& operator=(const Contour_Hold&) = delete;

  bool inside(std::int64_t x, std::int64_t y, std::int32_t z) const;

 private:
  VX_Contour_Set_Data& m_contour;
};

// Error 100 with the loaded memory text as second text.
[[noreturn]] void throw_drawing_memory_error(const char16_t* where);
