/*
 * Keeps a contour's points and tells by the even-odd rule whether a point lies inside the closed
 * outline they form.
 */
#include "nivra/drawing_records.h"

#include <cstddef>
#include <utility>

VX_Contour_Set_Data::VX_Contour_Set_Data(std::vector<VX_Point> points) : m_points(std::move(points)) {}

VX_Contour_Set_Data::~VX_Contour_Set_Data() = default;

bool VX_Contour_Set_Data::point_inside(const VX_Point& point) const {
  // Counts the edges that a ray to the right of the point crosses.
  bool inside = false;
  for (std::size_t i = 0, j = m_points.size() - 1; i < m_points.size(); j = i++) {
    const VX_Point& a = m_points[i];
    const VX_Point& b = m_points[j];
    // Skips an edge with both ends on the same side, which also keeps horizontal edges out of the
    // division below.
    if ((a.y > point.y) == (b.y > point.y)) continue;
    const double crossing = a.x + (double(point.y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
    if (point.x < crossing) inside = !inside;
  }
  return inside;
}
