/*
 * Draws two test pages through the actions a renderer device has installed: a sample sheet of
 * lines, shapes, dots and images, and a dense line drawing. The sample sheet first divides the
 * window into panels, clears the page, then fills the panels one after another. Lines and filled
 * shapes become triangle strips, while images are built as host colours, three of them converted
 * to the device's pixel form and the fourth handed over as a shared image. One Sheet per page
 * carries the device and a cache of palette matches, which pens and images share. Coordinates have
 * y growing upwards, but image rows run from the top down.
 */
#include "sample_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "nivra/drawing_actions.h"
#include "nivra/drawing_fallbacks.h"
#include "nivra/drawing_image_source.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Upper limit for an image panel's side. At 2048 a panel holds 4,194,304 colours, or 16 MiB, and
// the int products in the image formulas stay far from overflow.
constexpr int kLargestImage = 2048;

// Host colours 0xAARRGGBB.
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kColors[] = {0xFFE00000u, 0xFF00A000u, 0xFF0000E0u, 0xFF00B0B0u,
                                     0xFFB000B0u, 0xFFE0C000u, kBlack};
constexpr int kColorCount = sizeof kColors / sizeof kColors[0];

// The channels are not clamped: a value outside 0 to 255 would spill into its neighbours, so
// callers scale theirs into that range first.
std::uint32_t opaque(int red, int green, int blue) {
  return 0xFF000000u | std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | std::uint32_t(blue);
}

// Both edges belong to the rectangle, hence the + 1: left 40 and right 489 make 450 pixels.
int width_of(const VX_Int_Rectangle& r) { return r.right - r.left + 1; }
int height_of(const VX_Int_Rectangle& r) { return r.top - r.bottom + 1; }

// The device and what the host knows of its pixel form.
class Sheet {
 public:
  explicit Sheet(VX_Renderer_Data& device) : m_device(device) {
    // The palette is copied once, so a Sheet does not notice a later change to it. The device is
    // held by reference and must outlive the Sheet.
    const VX_Palette& palette = device.device_renderer_options().palette();
    for (int i = 0; i < VX_Palette::entry_count; ++i) {
      const std::uint32_t color = palette.entry(i).color;
      m_palette.push_back({std::uint8_t(color >> 16), std::uint8_t(color >> 8), std::uint8_t(color)});
    }
  }

  VX_Renderer_Data& device() const { return m_device; }

  std::uint8_t index_of(std::uint32_t color) {
    // A palette image asks for an index once a pixel, so the nearest match is searched for only
    // the first time a colour turns up.
    const auto found = m_indices.find(color);
    if (found != m_indices.end()) return found->second;
    const auto index = std::uint8_t(nearest_palette_index(m_palette.data(), VX_Palette::entry_count, color));
    return m_indices.emplace(color, index).first->second;
  }

  // An image of host colours in the device's pixel form; gives its stride.
  std::vector<unsigned char> device_pixels(const std::vector<std::uint32_t>& colors, int width, int& stride) {
    const VX_Renderer_Options& options = m_device.current_renderer_options();
    // `width` must not be zero, and `colors` must hold whole rows for this division to give the
    // row count.
    const int rows = static_cast<int>(colors.size()) / width;
    std::vector<unsigned char> pixels;
    switch (options.color_system()) {
      case VX_Color_System_RGB32:
        stride = width * 4;
        pixels.resize(colors.size() * 4);
        std::memcpy(pixels.data(), colors.data(), pixels.size());
        break;
      case VX_Color_System_Palette8:
        // Rows are packed at one byte a pixel, without padding.
        stride = width;
        for (std::uint32_t color : colors) pixels.push_back(index_of(color));
        break;
      default:
        // Any other colour system is written as one bit a pixel, rows padded to whole bytes and
        // the leftmost pixel in the highest bit. With a width of 10 the stride is 2, and x = 9
        // sets 0x40 in the second byte.
        stride = (width + 7) / 8;
        pixels.assign(std::size_t(stride) * rows, 0);
        for (int y = 0; y < rows; ++y) {
          for (int x = 0; x < width; ++x) {
            // The device's bitonal format decides which colours set a bit; the buffer starts at
            // zero, so only those need writing.
            if (VK_Bitonal_Ink(options.bitonal_format(), colors[std::size_t(y) * width + x])) {
              pixels[std::size_t(y) * stride + x / 8] |= std::uint8_t(0x80 >> (x % 8));
            }
          }
        }
        break;
    }
    return pixels;
  }

 private:
  VX_Renderer_Data& m_device;
  std::vector<VX_Rgb_Triple> m_palette;
  std::unordered_map<std::uint32_t, std::uint8_t> m_indices;
};

// A rendition of one colour.
class Pen {
 public:
  // Colour and palette index are both filled in, so the same pen serves direct-colour and palette
  // devices.
  Pen(Sheet& sheet, std::uint32_t color) {
    m_color.color = color;
    m_color.index = sheet.index_of(color);
    m_data.color = &m_color;
    m_data.line = &m_line;
    m_rendition.data = &m_data;
  }
  // The rendition points into the pen's own members, so a copy would still refer to the original's
  // colour and line data.
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;

  const VX_Rendition* rendition() const { return &m_rendition; }

 private:
  VX_Color_Data m_color;
  VX_Line_Data m_line;
  VX_Rendition_Data m_data;
  VX_Rendition m_rendition;
};

VX_DCI_Point at(double x, double y) {
  return {static_cast<std::int32_t>(std::lround(x)), static_cast<std::int32_t>(std::lround(y)), 0};
}

// Each point after the second closes a triangle with the two before it, so the order of the points
// matters. A device without the action draws nothing.
void draw_strip(const Sheet& sheet, const Pen& pen, const std::vector<VX_DCI_Point>& points) {
  const VX_Installed_Action<VX_Polytriangle_Action> draw(sheet.device(), VX_Action_DCI_Polytriangle);
  if (draw) draw(pen.rendition(), static_cast<int>(points.size()), points.data());
}

// A line as the host sends one: a strip of two triangles.
void draw_line(const Sheet& sheet, const Pen& pen, double x0, double y0, double x1, double y1, double half_width) {
  const double length = std::hypot(x1 - x0, y1 - y0);
  // A line without length has no direction, and the division below would fail.
  if (length == 0) return;
  // The normal, scaled to half the width. From (0,0) to (10,0) with half width 1 it is (0,1),
  // giving the corners (0,1), (0,-1), (10,1) and (10,-1).
  const double nx = -(y1 - y0) / length * half_width, ny = (x1 - x0) / length * half_width;
  draw_strip(sheet, pen, {at(x0 + nx, y0 + ny), at(x0 - nx, y0 - ny), at(x1 + nx, y1 + ny), at(x1 - nx, y1 - ny)});
}

void fill_rectangle(const Sheet& sheet, const Pen& pen, const VX_Int_Rectangle& r) {
  draw_strip(sheet, pen, {{r.left, r.bottom, 0}, {r.right, r.bottom, 0}, {r.left, r.top, 0}, {r.right, r.top, 0}});
}

// A disc as a strip of horizontal slices.
void fill_disc(const Sheet& sheet, const Pen& pen, double cx, double cy, double radius) {
  constexpr int slices = 32;
  std::vector<VX_DCI_Point> points;
  // 33 pairs of edge points run from the bottom of the disc to its top. The half width is 0 at i =
  // 0, the full radius at i = 16 and practically 0 again at i = 32, which closes both ends.
  for (int i = 0; i <= slices; ++i) {
    const double angle = kPi * i / slices;
    const double y = cy - radius * std::cos(angle), half = radius * std::sin(angle);
    points.push_back(at(cx - half, y));
    points.push_back(at(cx + half, y));
  }
  draw_strip(sheet, pen, points);
}

void draw_lines(Sheet& sheet, const VX_Int_Rectangle& area, int unit) {
  const double cx = (area.left + area.right) / 2.0, cy = (area.bottom + area.top) / 2.0;
  const double radius = std::min(width_of(area), height_of(area)) / 2.0 - unit;
  // 24 spokes, 15 degrees apart, make a full turn. They start at a fifth of the radius, which
  // keeps them from running together in the centre.
  for (int k = 0; k < 24; ++k) {
    const Pen pen(sheet, kColors[k % kColorCount]);
    const double angle = kPi * k / 12;
    draw_line(sheet, pen, cx + radius / 5 * std::cos(angle), cy + radius / 5 * std::sin(angle),
              cx + radius * std::cos(angle), cy + radius * std::sin(angle), std::max(1, unit / 3));
  }
}

void draw_shapes(Sheet& sheet, const VX_Int_Rectangle& area, int unit) {
  // Seven swatches share the width with six gaps of one unit. A width of 1000 and a unit of 10
  // give (1000 - 60) / 7 = 134, with 2 pixels left over at the right.
  const int swatch = (width_of(area) - (kColorCount - 1) * unit) / kColorCount;
  const int swatch_top = area.top, swatch_bottom = area.top - std::min(swatch, height_of(area) / 3);
  for (int i = 0; i < kColorCount; ++i) {
    const Pen pen(sheet, kColors[i]);
    const int left = area.left + i * (swatch + unit);
    fill_rectangle(sheet, pen, {left, left + swatch - 1, swatch_bottom, swatch_top});
  }
  // A quarter of the width at most, so that the disc on the left and the triangle on the right,
  // both 2 * radius wide, fit side by side below the swatches.
  const double radius = std::min(width_of(area) / 4.0, (swatch_bottom - unit - area.bottom) / 2.0);
  const Pen magenta(sheet, kColors[4]);
  fill_disc(sheet, magenta, area.left + radius, area.bottom + radius, radius);
  const Pen cyan(sheet, kColors[3]);
  draw_strip(sheet, cyan,
             {{area.right, area.bottom, 0}, {area.right - int(2 * radius), area.bottom, 0},
              {area.right, area.bottom + int(2 * radius), 0}});
}

void draw_dots(Sheet& sheet, const VX_Int_Rectangle& area, int unit) {
  const VX_Installed_Action<VX_Dot_Action> draw(sheet.device(), VX_Action_DCI_Dot);
  if (!draw) return;
  // At least 4 pixels apart, so that dots stay separate on a small window; the colour changes from
  // row to row.
  const int step = std::max(4, unit);
  for (int y = area.bottom; y <= area.top; y += step) {
    const Pen pen(sheet, kColors[(y - area.bottom) / step % kColorCount]);
    for (int x = area.left; x <= area.right; x += step) {
      const VX_DCI_Point point{x, y, 0};
      draw(pen.rendition(), &point, nullptr);
    }
  }
}

// Colours of an image of the area's size, top row first.
template <class Color_At>
std::vector<std::uint32_t> image_of(const VX_Int_Rectangle& area, Color_At color_at) {
  const int width = width_of(area), height = height_of(area);
  std::vector<std::uint32_t> colors;
  colors.reserve(std::size_t(width) * height);
  // Here y counts down from the top edge, which is why the images are placed by their top left
  // corner.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) colors.push_back(color_at(x, y, width, height));
  }
  return colors;
}

void draw_row_image(Sheet& sheet, const VX_Int_Rectangle& area, const std::vector<std::uint32_t>& colors) {
  const Pen pen(sheet, kBlack);
  int stride = 0;
  const std::vector<unsigned char> pixels = sheet.device_pixels(colors, width_of(area), stride);
  VK_Draw_DCI_Pixels(&sheet.device(), pen.rendition(), area.left, area.top, width_of(area), height_of(area), stride,
                     pixels.data());
}

void draw_images(Sheet& sheet, const Sample_Sheet_Layout& layout) {
  // A checkerboard with a diagonal, in two colours.
  draw_row_image(sheet, layout.bitonal_image, image_of(layout.bitonal_image, [](int x, int y, int w, int) {
                   // The diagonal is a band around x = y: a width of 800 gives cells of 100 and a
                   // band where the difference is below 25. Under a width of 32, cell / 4 is 0 and
                   // the diagonal disappears.
                   const int cell = std::max(1, w / 8);
                   return ((x / cell + y / cell) % 2 == 0 || std::abs(x - y) < cell / 4) ? kBlack : kWhite;
                 }));
  // Sixteen palette colours in a 4 x 4 grid.
  draw_row_image(sheet, layout.index8_image, image_of(layout.index8_image, [](int x, int y, int w, int h) {
                   // The index runs from 0 to 15 across, then down. Index 6 is column 2 of row 1
                   // and gives red 170, green 85 and blue 153.
                   const int index = x * 4 / w + 4 * (y * 4 / h);
                   return opaque(index % 4 * 85, index / 4 * 85, 255 - index * 17);
                 }));
  // A gradient between a black top band and a white bottom band.
  draw_row_image(sheet, layout.rgb32_image, image_of(layout.rgb32_image, [](int x, int y, int w, int h) {
                   // Below a height of 8 the bands have no rows and the gradient fills the panel.
                   if (y < h / 8) return kBlack;
                   if (y >= h - h / 8) return kWhite;
                   return opaque(x * 255 / w, y * 255 / h, 128);
                 }));
  // A shared image with a transparent hole.
  const VX_Int_Rectangle& area = layout.shared_image;
  VX_Memory_Image image(width_of(area), height_of(area), image_of(area, [](int x, int y, int w, int h) {
                          const double dx = x - w / 2.0, dy = y - h / 2.0;
                          // On a square panel the hole's radius is a quarter of the side: 400 x
                          // 400 / 16 is 10000, so 100 pixels. Its colour has alpha 0, where the
                          // rest is opaque.
                          if (dx * dx + dy * dy < w * h / 16.0) return 0x00000000u;
                          return opaque(255 - y * 255 / h, 200, y * 255 / h);
                        }));
  image.source().transparent = 1;
  const VX_Installed_Action<VX_Image_Action> draw(sheet.device(), VX_Action_DCI_Image);
  const Pen pen(sheet, kBlack);
  const VX_DCI_Point corner{area.left, area.top, 0};
  if (draw) draw(pen.rendition(), &corner, &image.shared_image());
}

}  // namespace

Sample_Sheet_Layout sample_sheet_layout(int right, int top) {
  // Spacing follows the shorter side, one hundredth of it, and never drops to 0.
  const int unit = std::max(1, std::min(right, top) / 100);
  const int margin = 2 * unit;
  const int half = (right - 2 * margin) / 2;
  const int upper_bottom = top - margin - top * 2 / 5;
  const int dots_top = upper_bottom - margin;
  const int dots_bottom = dots_top - top * 3 / 20;
  const int images_top = dots_bottom - margin;
  // Four panels and five margins must fit across, and a panel must also fit between the dots and
  // the bottom margin. For 2000 x 3000 the margin is 40 and images_top 1230, so the side is
  // min(450, 1190) = 450.
  const int panel = std::clamp(std::min((right - 5 * margin) / 4, images_top - margin), 1, kLargestImage);
  const auto image_at = [&](int i) {
    const int left = margin + i * (panel + margin);
    return VX_Int_Rectangle(left, left + panel - 1, images_top - panel + 1, images_top);
  };
  // Rectangles are given as left, right, bottom, top. The two upper panels each give up one unit
  // at the middle, which leaves a gap between them.
  return {{margin, margin + half - unit, upper_bottom, top - margin},
          {margin + half + unit, right - margin, upper_bottom, top - margin},
          {margin, right - margin, dots_bottom, dots_top},
          image_at(0),
          image_at(1),
          image_at(2),
          image_at(3)};
}

void draw_sample_sheet(VX_Renderer_Data& device) {
  const VX_Int_XY& window = device.current_renderer_options().window_size();
  const Sample_Sheet_Layout layout = sample_sheet_layout(window.x, window.y);
  // The same formula as in the layout, so that line widths and gaps inside the panels match the
  // margins around them.
  const int unit = std::max(1, std::min(window.x, window.y) / 100);
  Sheet sheet(device);
  const VX_Installed_Action<VX_Clear_Action> clear(device, VX_Action_Clear);
  // Clearing comes before any drawing, since it would wipe what is already on the page.
  if (clear) clear();
  draw_lines(sheet, layout.lines, unit);
  draw_shapes(sheet, layout.shapes, unit);
  draw_dots(sheet, layout.dots, unit);
  draw_images(sheet, layout);
}

void draw_line_drawing(VX_Renderer_Data& device) {
  const VX_Int_XY& window = device.current_renderer_options().window_size();
  Sheet sheet(device);
  const VX_Installed_Action<VX_Clear_Action> clear(device, VX_Action_Clear);
  if (clear) clear();
  // The pens are built in place in the array, as they cannot be copied.
  const Pen pens[] = {Pen(sheet, 0xFF000000), Pen(sheet, 0xFFCC0000), Pen(sheet, 0xFF0000CC), Pen(sheet, 0xFF009900)};
  const double width = window.x, height = window.y, step = std::max(width, height) / 200;
  // The count runs on through the three loops, so the colours keep rotating from one group of
  // lines to the next.
  int n = 0;
  for (double x = step; x < width; x += step) draw_line(sheet, pens[n++ % 4], x, 0, x, height, 1);
  for (double y = step; y < height; y += step) draw_line(sheet, pens[n++ % 4], 0, y, width, y, 1);
  // Starting at -height lets the 45-degree lines cover the upper left corner too; their ends may
  // lie outside the window. For 2000 x 3000 the step is 15, so they start 60 apart and there are
  // 84 of them.
  for (double x = -height; x < width; x += 4 * step) draw_line(sheet, pens[n++ % 4], x, 0, x + height, height, 1.5);
}
