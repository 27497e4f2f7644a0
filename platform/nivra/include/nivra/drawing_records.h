// Records the host hands to a device's drawing actions: points, the
// rendition with its clip, colour, line and fill data, and clip contours.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "nivra/object.h"

// A device point: integer coordinates.
struct VX_DCI_Point {
  std::int32_t x;
  std::int32_t y;
  std::int32_t z;
};

struct VX_Point {
  float x;
  float y;
  float z;
};

// A clip contour shared between the host's renditions. Users hold a
// reference while they use it and delete it when they drop the last one.
class VX_Contour_Set_Data : public VX_Object {
 public:
  // One closed contour through the points; the creator holds the first reference.
  explicit VX_Contour_Set_Data(std::vector<VX_Point> points);
  ~VX_Contour_Set_Data() override;

  // Inside the contour by the even-odd rule; z is not looked at.
  bool point_inside(const VX_Point& point) const;

  const VX_Point* points() const { return m_points.data(); }
  std::int32_t point_count() const { return static_cast<std::int32_t>(m_points.size()); }

  std::atomic<std::int32_t> m_reference_count{1};
  // Passed on to image sources with the contour's points.
  std::int32_t m_contour_count = 1;
  std::int32_t m_fill_rule = 0;

 private:
  std::vector<VX_Point> m_points;
};

struct VX_Clip_Data {
  VX_Contour_Set_Data* contour_set = nullptr;  // null: not clipped
};

struct VX_Color_Data {
  std::uint32_t color = 0;  // 0xAARRGGBB
  std::uint32_t index = 0;  // palette index in the low byte
};

struct VX_Line_Data {
  float weight = 0.0f;
};

// Fills the host draws itself, in whatever form the device draws in.
constexpr std::int32_t VX_Fill_Pattern_Host = 64;

struct VX_Fill_Data {
  std::int32_t pattern = 0;
};

struct VX_Rendition_Data {
  VX_Clip_Data* clip = nullptr;
  VX_Color_Data* color = nullptr;
  VX_Line_Data* line = nullptr;
  VX_Fill_Data* fill = nullptr;
};

// How a primitive is drawn. A part the host left out reads as unclipped,
// colour 0, weight 0 and no pattern.
struct VX_Rendition {
  VX_Rendition_Data* data = nullptr;

  VX_Contour_Set_Data* contour_set() const { return data && data->clip ? data->clip->contour_set : nullptr; }
  std::uint32_t color() const { return data && data->color ? data->color->color : 0; }
  std::uint8_t color_index() const { return data && data->color ? data->color->index & 0xFF : 0; }
  float line_weight() const { return data && data->line ? data->line->weight : 0.0f; }
  std::int32_t fill_pattern() const { return data && data->fill ? data->fill->pattern : 0; }
};
