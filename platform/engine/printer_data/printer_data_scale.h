// Pictures smaller than the page: each picture pixel is the mean of the
// square of dots it covers, so that a line one dot wide still shows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace printer_data {

// The smallest whole factor that brings the longer side within `side`
// pixels; 1 (full size) for a side of 0.
inline std::int32_t scale_factor(std::int32_t width, std::int32_t height, std::int32_t side) {
  const std::int64_t longer = std::max(width, height);
  return side <= 0 ? 1 : static_cast<std::int32_t>(std::max<std::int64_t>(1, (longer + side - 1) / side));
}

inline std::int32_t scaled_size(std::int32_t size, std::int32_t factor) { return (size + factor - 1) / factor; }

// The sums of red, green and blue behind each pixel of one picture row,
// added straight from the bands' runs: a run adds its colour times the dots
// it lays in a pixel, so no row of the page is ever unpacked. The last
// columns and rows average the dots that are there.
class Run_Sums {
 public:
  Run_Sums(std::int32_t width, std::int32_t factor);
  // Adds the page row that the cursors are at, and moves them past it.
  void add_row(std::vector<Band_Cursor>& active);
  // The picture row of the `rows` page rows added since the last one.
  const std::uint8_t* take(std::int32_t rows);

 private:
  struct Span {
    std::int32_t left, right;
  };
  void add_band(Band_Cursor& cursor, const Span* visible, const Span* visible_end);
  void add_whole_band(Band_Cursor& cursor);
  void add(std::int32_t left, std::int32_t right, const std::uint8_t* colour);
  void add_whole_pixels(std::size_t pixel, std::int32_t count, const std::uint8_t* colour);

  const std::int32_t m_width;
  const std::int32_t m_factor;
  std::vector<std::uint64_t> m_sums;
  // What each pixel adds beyond the one before, of the pixels runs cover
  // whole; one more, never read, takes the steps down after the last pixel.
  std::vector<std::uint64_t> m_steps;
  std::vector<std::uint8_t> m_line;
  std::int32_t m_pixel = 0;     // the picture pixel that add last reached
  std::int64_t m_boundary = 0;  // the first column after it
  std::vector<std::int32_t> m_cuts;     // columns where the covering bands change
  std::vector<std::size_t> m_owners;    // the band shown between two cuts, or none
  std::vector<Span> m_visible;
};

// render, scaled down by a whole factor (1: every dot).
template <class Row_Function>
void render_scaled(const Page& page, std::int32_t factor, Row_Function row) {
  if (factor <= 1) return render(page, row);
  const std::int32_t height = page.height();
  Run_Sums sums(page.width(), factor);
  std::int32_t rows = 0;
  for_each_row(page, [&](std::int32_t y, std::vector<Band_Cursor>& active) {
    sums.add_row(active);
    if (++rows == factor || y + 1 == height) {
      row(sums.take(rows));
      rows = 0;
    }
  });
}

}  // namespace printer_data
