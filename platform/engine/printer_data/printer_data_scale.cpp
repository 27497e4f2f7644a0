#include <algorithm>
#include <cstdint>

#include "printer_data.h"

namespace printer_data {

namespace {

constexpr std::size_t kNoBand = SIZE_MAX;
constexpr std::uint8_t kWhite[3] = {255, 255, 255};

void add_dots(std::uint64_t* sum, const std::uint8_t* colour, std::uint64_t dots) {
  for (int c = 0; c < 3; ++c) sum[c] += colour[c] * dots;
}

}  // namespace

Run_Sums::Run_Sums(std::int32_t width, std::int32_t factor)
    : m_width(width),
      m_factor(factor),
      m_sums(static_cast<std::size_t>(scaled_size(width, factor)) * 3),
      m_steps(m_sums.size() + 3),
      m_line(m_sums.size()) {}

void Run_Sums::add_row(std::vector<Band_Cursor>& active) {
  // One band across the page, the engine's way, covers the row alone.
  if (active.size() == 1 && active[0].band->page.left == 0 && active[0].band->page.right == m_width) {
    return add_whole_band(active[0]);
  }
  // Where bands share columns the last one shows; where none lies, white.
  m_cuts.assign({0, m_width});
  for (const Band_Cursor& cursor : active) {
    m_cuts.push_back(cursor.band->page.left);
    m_cuts.push_back(cursor.band->page.right);
  }
  std::sort(m_cuts.begin(), m_cuts.end());
  m_cuts.erase(std::unique(m_cuts.begin(), m_cuts.end()), m_cuts.end());
  m_owners.assign(m_cuts.size() - 1, kNoBand);
  for (std::size_t k = 0; k < active.size(); ++k) {
    const Rect& r = active[k].band->page;
    for (std::size_t i = 0; i < m_owners.size(); ++i) {
      if (r.left <= m_cuts[i] && m_cuts[i + 1] <= r.right) m_owners[i] = k;
    }
  }
  for (std::size_t i = 0; i < m_owners.size(); ++i) {
    if (m_owners[i] == kNoBand) add(m_cuts[i], m_cuts[i + 1], kWhite);
  }
  for (std::size_t k = 0; k < active.size(); ++k) {
    m_visible.clear();
    for (std::size_t i = 0; i < m_owners.size(); ++i) {
      if (m_owners[i] == k) m_visible.push_back({m_cuts[i], m_cuts[i + 1]});
    }
    const Rect& r = active[k].band->page;
    if (m_visible.size() == 1 && m_visible[0].left == r.left && m_visible[0].right == r.right) {
      add_whole_band(active[k]);
    } else {
      add_band(active[k], m_visible.data(), m_visible.data() + m_visible.size());
    }
  }
}

// A band that shows all of its row, as every band of the engine's pages
// does: the sums of the pixel being filled are kept at hand, and go to the
// row's sums only once the runs pass its last column.
void Run_Sums::add_whole_band(Band_Cursor& cursor) {
  const Band& band = *cursor.band;
  const Rect& r = band.page;
  std::int32_t x = r.left;
  std::size_t pixel = static_cast<std::size_t>(x / m_factor);
  std::int64_t boundary = (std::int64_t(pixel) + 1) * m_factor;
  std::uint64_t red = 0, green = 0, blue = 0;
  const auto flush = [&] {
    std::uint64_t* sum = &m_sums[3 * pixel];
    sum[0] += red;
    sum[1] += green;
    sum[2] += blue;
    red = green = blue = 0;
  };
  for (; x < r.right && cursor.offset + 4 <= band.packed_bytes; cursor.offset += 4) {
    const std::uint8_t* run = band.packed + cursor.offset;
    const std::int32_t end = x + std::min<std::int32_t>(run[0], r.right - x);
    if (end >= boundary) {
      const std::uint64_t dots = std::uint64_t(boundary - x);
      red += run[1] * dots;
      green += run[2] * dots;
      blue += run[3] * dots;
      flush();
      ++pixel;
      x = static_cast<std::int32_t>(boundary);
      const std::int32_t whole = (end - x) / m_factor;
      if (whole > 0) {
        add_whole_pixels(pixel, whole, run + 1);
        pixel += static_cast<std::size_t>(whole);
        x += whole * m_factor;
      }
      boundary = x + std::int64_t(m_factor);
    }
    const std::uint64_t dots = std::uint64_t(end - x);
    red += run[1] * dots;
    green += run[2] * dots;
    blue += run[3] * dots;
    x = end;
  }
  if (red | green | blue) flush();
}

// Walks the band's runs of the row, hidden ones too, adding the parts in
// its visible spans.
void Run_Sums::add_band(Band_Cursor& cursor, const Span* visible, const Span* visible_end) {
  const Rect& r = cursor.band->page;
  const Band& band = *cursor.band;
  for (std::int32_t x = r.left; x < r.right && cursor.offset + 4 <= band.packed_bytes; cursor.offset += 4) {
    const std::uint8_t* run = band.packed + cursor.offset;
    const std::int32_t end = x + std::min<std::int32_t>(run[0], r.right - x);
    for (; visible != visible_end && visible->right <= x; ++visible) {
    }
    for (const Span* v = visible; v != visible_end && v->left < end; ++v) {
      add(std::max(x, v->left), std::min(end, v->right), run + 1);
    }
    x = end;
  }
}

// Columns left ... right - 1 of one colour. The pixels a span covers whole
// get their share as two steps, so a long run costs no more than a short
// one; runs of a band come left to right, so the pixel is found again only
// where a band starts.
void Run_Sums::add(std::int32_t left, std::int32_t right, const std::uint8_t* colour) {
  if (left >= m_boundary || left < m_boundary - m_factor) {
    m_pixel = left / m_factor;
    m_boundary = (std::int64_t(m_pixel) + 1) * m_factor;
  }
  std::uint64_t* sum = &m_sums[3 * static_cast<std::size_t>(m_pixel)];
  if (right < m_boundary) {
    add_dots(sum, colour, std::uint64_t(right - left));
    return;
  }
  add_dots(sum, colour, std::uint64_t(m_boundary - left));
  const std::int32_t whole = static_cast<std::int32_t>((right - m_boundary) / m_factor);
  ++m_pixel;
  if (whole > 0) {
    add_whole_pixels(static_cast<std::size_t>(m_pixel), whole, colour);
    m_pixel += whole;
  }
  m_boundary += std::int64_t(whole + 1) * m_factor;
  if (right > m_boundary - m_factor) {
    add_dots(&m_sums[3 * static_cast<std::size_t>(m_pixel)], colour, std::uint64_t(right - (m_boundary - m_factor)));
  }
}

// `count` pixels from `pixel` on, covered whole: a step up at the first and
// one down after the last.
void Run_Sums::add_whole_pixels(std::size_t pixel, std::int32_t count, const std::uint8_t* colour) {
  std::uint64_t* first = &m_steps[3 * pixel];
  std::uint64_t* after = first + 3 * static_cast<std::size_t>(count);
  for (int c = 0; c < 3; ++c) {
    first[c] += colour[c] * std::uint64_t(m_factor);
    after[c] -= colour[c] * std::uint64_t(m_factor);  // wraps, and the sum in take wraps back
  }
}

// Every pixel but the last of a row stands for as many dots: the mean is
// the high word of the sum times one reciprocal, 2^64 / dots rounded down,
// which is never too high and at most one too low.
const std::uint8_t* Run_Sums::take(std::int32_t rows) {
  __extension__ using Wide = unsigned __int128;
  const std::size_t pixels = m_sums.size() / 3;
  std::uint64_t step[3] = {0, 0, 0};
  const auto put = [&](std::size_t pixel, std::uint64_t dots, std::uint64_t inverse) {
    for (std::size_t c = 0; c < 3; ++c) {
      const std::size_t i = 3 * pixel + c;
      step[c] += m_steps[i];
      const std::uint64_t sum = m_sums[i] + step[c] + dots / 2;
      m_steps[i] = m_sums[i] = 0;  // emptied for the next row while at hand
      std::uint64_t mean = std::uint64_t(Wide(sum) * inverse >> 64);
      if ((mean + 1) * dots <= sum) ++mean;
      m_line[i] = static_cast<std::uint8_t>(mean);
    }
  };
  const std::uint64_t whole = std::uint64_t(m_factor) * std::uint64_t(rows);
  const std::uint64_t inverse = ~std::uint64_t(0) / whole;
  for (std::size_t pixel = 0; pixel + 1 < pixels; ++pixel) put(pixel, whole, inverse);
  const std::uint64_t last = std::uint64_t(m_width - std::int64_t(pixels - 1) * m_factor) * std::uint64_t(rows);
  put(pixels - 1, last, ~std::uint64_t(0) / last);
  return m_line.data();
}

}  // namespace printer_data
