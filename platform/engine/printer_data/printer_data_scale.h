// Pictures smaller than the page: each picture pixel is the mean of the
// square of dots it covers, so that a line one dot wide still shows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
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
        m_dot_sums(static_cast<std::size_t>(width) * 3),
        m_line(static_cast<std::size_t>(scaled_size(width, factor)) * 3),
        m_row(row) {}

  // Each byte of the row onto its column's sum, sixteen at a time.
  void add(const std::uint8_t* dots) {
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
    using Sums = std::uint32_t __attribute__((vector_size(64)));
    const std::size_t count = m_dot_sums.size();
    std::uint32_t* sums = m_dot_sums.data();
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
      Bytes bytes;
      Sums column;
      std::memcpy(&bytes, dots + i, sizeof bytes);
      std::memcpy(&column, sums + i, sizeof column);
      column += __builtin_convertvector(bytes, Sums);
      std::memcpy(sums + i, &column, sizeof column);
    }
    for (; i < count; ++i) sums[i] += dots[i];
    --m_rows_left;
    if (++m_rows == m_factor || m_rows_left == 0) flush();
  }

 private:
  void flush() {
    const std::uint32_t* sums = m_dot_sums.data();
    for (std::size_t out = 0; out < m_line.size(); out += 3) {
      const std::int64_t first = std::int64_t(out / 3) * m_factor;
      const std::int64_t columns = std::min<std::int64_t>(m_factor, m_width - first);
      std::uint64_t total[3] = {};
      for (std::int64_t x = first; x < first + columns; ++x) {
        for (int c = 0; c < 3; ++c) total[c] += sums[3 * x + c];
      }
      const std::uint64_t dots = std::uint64_t(columns) * m_rows;
      for (int c = 0; c < 3; ++c) m_line[out + c] = static_cast<std::uint8_t>((total[c] + dots / 2) / dots);
    }
    m_row(m_line.data());
    std::fill(m_dot_sums.begin(), m_dot_sums.end(), 0);
    m_rows = 0;
  }

  const std::int32_t m_width;
  std::int32_t m_rows_left;
  const std::int32_t m_factor;
  std::int32_t m_rows = 0;               // added since the last row handed on
  std::vector<std::uint32_t> m_dot_sums;  // of each column's bytes over those rows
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
