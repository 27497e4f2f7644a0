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

// Takes rows of `width` pixels (3 bytes each) and hands on one averaged row
// for every `factor` of them; the last columns and rows average the dots
// that are there.
template <class Row_Function>
class Area_Average {
 public:
  Area_Average(std::int32_t width, std::int32_t height, std::int32_t factor, Row_Function& row)
      : m_width(width),
        m_rows_left(height),
        m_factor(factor),
        m_sums(static_cast<std::size_t>(scaled_size(width, factor)) * 3),
        m_line(m_sums.size()),
        m_row(row) {}

  void add(const std::uint8_t* dots) {
    std::uint64_t* sum = m_sums.data();
    for (std::int32_t first = 0; first < m_width; first += m_factor, sum += 3) {
      const std::int32_t last = std::min(first + m_factor, m_width);
      std::uint32_t red = 0, green = 0, blue = 0;
      for (const std::uint8_t* dot = dots + 3 * std::size_t(first); dot < dots + 3 * std::size_t(last); dot += 3) {
        red += dot[0];
        green += dot[1];
        blue += dot[2];
      }
      sum[0] += red;
      sum[1] += green;
      sum[2] += blue;
    }
    --m_rows_left;
    if (++m_rows == m_factor || m_rows_left == 0) flush();
  }

 private:
  void flush() {
    for (std::size_t i = 0; i < m_sums.size(); i += 3) {
      const std::int64_t first = std::int64_t(i / 3) * m_factor;
      const std::uint64_t dots = std::uint64_t(std::min<std::int64_t>(m_factor, m_width - first)) * m_rows;
      for (std::size_t c = i; c < i + 3; ++c) m_line[c] = static_cast<std::uint8_t>((m_sums[c] + dots / 2) / dots);
    }
    m_row(m_line.data());
    std::fill(m_sums.begin(), m_sums.end(), 0);
    m_rows = 0;
  }

  const std::int32_t m_width;
  std::int32_t m_rows_left;
  const std::int32_t m_factor;
  std::int32_t m_rows = 0;  // added since the last row handed on
  std::vector<std::uint64_t> m_sums;
  std::vector<std::uint8_t> m_line;
  Row_Function& m_row;
};

// render, scaled down by a whole factor (1: every dot).
template <class Row_Function>
void render_scaled(const Page& page, std::int32_t factor, Row_Function row) {
  if (factor <= 1) return render(page, row);
  Area_Average<Row_Function> average(page.width(), page.height(), factor, row);
  render(page, [&](const std::uint8_t* dots) { average.add(dots); });
}

}  // namespace printer_data
