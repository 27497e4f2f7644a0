// Shared images: the host renders them strip by strip on request. The strip
// request and the strip cross between the host and the device, so their
// layout is that of 32-bit x86 (checked by checks/m32_layout.cpp).
#pragma once

#include <cstdint>

#include "nivra/int_types.h"

struct VX_Rgb_Triple {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// A colour or a palette index, as the requested pixel form needs. Both
// views keep the blue byte at the same place.
union VX_Strip_Value {
  struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t unused;
  } rgb;
  struct Index {
    std::int16_t index;
    std::uint8_t blue;
    std::uint8_t unused;
  } indexed;
};

// Pixel forms a device may ask for (bits_per_pixel): 1, 8 and 32 bits, and
// one byte per pixel naming an entry of a four-colour palette.
constexpr std::int16_t VX_Strip_Two_Color = 2;

// What a device asks of an image source: the rows of one strip, its pixel
// form, colours and clip.
struct VX_Image_Strip_Request {
  std::int32_t x0;
  std::int32_t first_row;
  std::int32_t x1;
  std::int32_t last_row;
  std::int32_t area_x0;
  std::int32_t area_first_row;
  std::int32_t area_x1;
  std::int32_t area_last_row;
  std::int32_t image_id;
  std::int32_t pixel_form;
  std::int32_t reserved_28;
  std::int16_t options;
  std::int16_t bits_per_pixel;
  VX_Strip_Value background;
  VX_Strip_Value transparent;
  VX_Strip_Value foreground;
  std::int32_t serial;
  VX_Rgb_Triple* palette;
  std::int16_t reserved_44;
  std::int16_t unused_46;
  double scale;
  double transform[9];
  std::uint8_t reserved_98;
  std::uint8_t unused_99[3];
  std::int32_t reserved_9c[3];
  const VX_Int_XY* contour_points;  // null without a clip contour
  std::int32_t contour_count;
  std::int32_t contour_fill_rule;
  std::int32_t strip_reserved[3];
  std::int16_t strip_count;
  std::int16_t strip_number;  // from 1
};

// Rows of pixels rendered by the source, top row first.
struct VX_Image_Strip {
  const unsigned char* data;
  std::int32_t stride;  // bytes from one row to the next
  std::int32_t rows;
  std::int16_t end_status;    // non-zero: no more rows
  std::int16_t error_status;  // non-zero: rendering failed
};

// The context's address goes to fetch, which may store a value there; the
// value goes to release.
using VX_Image_Fetch = VX_Image_Strip* (*)(const VX_Image_Strip_Request* request, void* user_data, void** context);
using VX_Image_Release = void (*)(VX_Image_Strip* strip, void* user_data, void* context);

struct VX_Image_Source {
  // The image's pixel rectangle, y upwards.
  std::int32_t x0;
  std::int32_t y0;
  std::int32_t x1;
  std::int32_t y1;
  VX_Image_Fetch fetch;
  VX_Image_Release release;
  std::int32_t image_id;
  std::int32_t options;
  double transform[9];
  std::uint8_t foreground_red;
  std::uint8_t foreground_green;
  std::uint8_t foreground_blue;
  std::uint8_t transparent;  // 1: the image has transparent pixels
  void* user_data;
  void* context;
  std::uint8_t fetching;  // 1 while the device fetches, 0 while it releases
};

// Shared images of this format come from an image source strip by strip.
constexpr std::int32_t VX_Shared_Image_Format_Strips = 8;

struct VX_Shared_Image_Data {
  VX_Image_Source* source;
  std::int32_t height;  // rows
  std::int32_t format;
};

// The host's handle of a shared image; the host owns the data.
class VX_Shared_Image {
 public:
  explicit VX_Shared_Image(VX_Shared_Image_Data* data) : m_data(data) {}
  VX_Shared_Image_Data* data() const { return m_data; }

 private:
  VX_Shared_Image_Data* m_data;
};
