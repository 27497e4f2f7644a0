// A shared image the host keeps in memory and renders strip by strip in the
// pixel form each request asks for. Tests can make it stop at a strip and
// see what it was asked.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "nivra/drawing_image.h"

// The palette entry nearest to a host colour (0xAARRGGBB), the first of
// equally near ones.
int nearest_palette_index(const VX_Rgb_Triple* palette, int count, std::uint32_t color);

class VX_Memory_Image {
 public:
  // width x height host colours (0xAARRGGBB), top row first, as the
  // source rectangle (x0, y0) ... (x0 + width - 1, y0 + height - 1).
  // The 32-bit form gives every pixel as it is, bytes red, green, blue,
  // alpha; the 8-bit form the nearest palette index, or the request's
  // transparent index for alpha 0. The 1-bit and two-colour forms give the
  // request's foreground value for dark pixels, its background value for
  // light ones and 0 for alpha 0.
  VX_Memory_Image(int width, int height, std::vector<std::uint32_t> pixels, int x0 = 0, int y0 = 0);
  VX_Memory_Image(const VX_Memory_Image&) = delete;
  VX_Memory_Image& operator=(const VX_Memory_Image&) = delete;

  const VX_Shared_Image& shared_image() const { return m_shared_image; }
  // The record the device reads; callers may change its fields.
  VX_Image_Source& source() { return m_source; }
  VX_Shared_Image_Data& data() { return m_data; }

  // How the image ends at a chosen strip: no strip at all, a strip with a
  // status word set, or a strip without data.
  enum class Stop { no_strip, end_status, error_status, no_data };
  // At the nth fetch (1: the first).
  void stop_at(int nth_fetch, Stop how);
  // Bytes added after each row of a strip.
  void set_row_padding(int bytes) { m_row_padding = bytes; }
  // Called in each fetch, while the request's palette and contour live.
  void on_fetch(std::function<void(const VX_Image_Strip_Request&)> inspect) { m_inspect = std::move(inspect); }

  // Copies of the requests, in order.
  const std::vector<VX_Image_Strip_Request>& requests() const { return m_requests; }
  int releases() const { return m_releases; }
  bool holds_strip() const { return m_held; }
  // Calls out of protocol: a fetch while a strip is held, a release of
  // another strip or context, or a fetch or release flag not set as it must.
  int protocol_faults() const { return m_protocol_faults; }

 private:
  static VX_Image_Strip* fetch(const VX_Image_Strip_Request* request, void* user_data, void** context);
  static void release(VX_Image_Strip* strip, void* user_data, void* context);
  VX_Image_Strip* serve(const VX_Image_Strip_Request& request);
  void render(const VX_Image_Strip_Request& request, std::int32_t stride);

  int m_width;
  int m_height;
  std::vector<std::uint32_t> m_pixels;
  VX_Image_Source m_source{};
  VX_Shared_Image_Data m_data{};
  VX_Shared_Image m_shared_image;

  int m_stop_fetch = 0;
  Stop m_stop = Stop::no_strip;
  int m_row_padding = 0;
  std::function<void(const VX_Image_Strip_Request&)> m_inspect;

  std::vector<VX_Image_Strip_Request> m_requests;
  std::vector<unsigned char> m_strip_bytes;
  VX_Image_Strip m_strip{};
  bool m_held = false;
  int m_releases = 0;
  int m_protocol_faults = 0;
};
