/*
 * Clears the device and covers its window with vertical, horizontal and diagonal lines in four
 * alternating colours. Each line is turned into a thin rectangle and sent as a triangle strip,
 * with spacing taken from the window's size.
 */
#include "line_drawing.h"

#include <cmath>

#include "nivra/drawing_actions.h"

namespace {

// A line of `width` dots from (x0, y0) to (x1, y1) as a strip of two triangles.
void line(const VX_Installed_Action<VX_Polytriangle_Action>& triangles, const VX_Rendition& rendition, double x0,
          double y0, double x1, double y1, double width) {
  const double length = std::hypot(x1 - x0, y1 - y0);
  // Without a length there is no direction, and the division below would be by zero.
  if (length == 0) return;
  // The line's normal, scaled to half the width: from (0, 10) to (100, 10) with width 2 it is (0,
  // 1), so the corners lie at y 11 and 9.
  const double nx = -(y1 - y0) / length * width / 2, ny = (x1 - x0) / length * width / 2;
  auto point = [](double x, double y) {
    return VX_DCI_Point{static_cast<std::int32_t>(std::lround(x)), static_cast<std::int32_t>(std::lround(y)), 0};
  };
  // The corners alternate between the two sides, so the triangles share a diagonal and fill the
  // rectangle; going round the outline would not.
  const VX_DCI_Point strip[4] = {point(x0 + nx, y0 + ny), point(x0 - nx, y0 - ny), point(x1 + nx, y1 + ny),
                                 point(x1 - nx, y1 - ny)};
  triangles(&rendition, 4, strip);
}

}  // namespace

void draw_line_drawing(VX_Renderer_Data& device) {
  VX_Installed_Action<VX_Clear_Action>(device, VX_Action_Clear)();
  const VX_Installed_Action<VX_Polytriangle_Action> triangles(device, VX_Action_DCI_Polytriangle);
  const VX_Int_XY window = device.current_renderer_options().window_size();
  const double width = window.x, height = window.y;
  const std::uint32_t colors[] = {0xFF000000, 0xFFCC0000, 0xFF0000CC, 0xFF009900};
  VX_Color_Data color{};
  // Points at `color`, so assigning to that before a line is enough to change what the rendition
  // draws with.
  VX_Rendition_Data data{nullptr, &color, nullptr, nullptr};
  const VX_Rendition rendition{&data};
  // A window of 1000 by 500 gives a step of 5.
  const double step = std::max(width, height) / 200;
  int n = 0;
  for (double x = step; x < width; x += step, ++n) {
    color = {colors[n % 4], 0};
    line(triangles, rendition, x, 0, x, height, 2);
  }
  for (double y = step; y < height; y += step, ++n) {
    color = {colors[n % 4], 0};
    line(triangles, rendition, 0, y, width, y, 2);
  }
  // Starts a full height to the left, so that the 45-degree lines also reach the lower left
  // corner.
  for (double x = -height; x < width; x += 4 * step, ++n) {
    color = {colors[n % 4], 0};
    line(triangles, rendition, x, 0, x + height, height, 3);
  }
}
