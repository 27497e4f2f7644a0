// A page's picture scaled down by a whole factor, worked out the plain way:
// every row rendered at full size, each picture pixel the mean of the dots
// it covers, halves rounded up. Tests hold the decoder's pictures to it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "printer_data.h"

// Rows top first, three bytes a pixel.
inline std::vector<std::uint8_t> mean_picture(const printer_data::Page& page, std::int32_t factor) {
  const std::int64_t width = page.width(), height = page.height();
  const std::int64_t columns = (width + factor - 1) / factor, rows = (height + factor - 1) / factor;
  std::vector<std::uint64_t> sums(static_cast<std::size_t>(columns * rows * 3));
  std::int64_t y = 0;
  printer_data::render(page, [&](const std::uint8_t* dots) {
    for (std::int64_t x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) sums[static_cast<std::size_t>(((y / factor) * columns + x / factor) * 3 + c)] += dots[3 * x + c];
    }
    ++y;
  });
  std::vector<std::uint8_t> picture(sums.size());
  for (std::int64_t row = 0; row < rows; ++row) {
    for (std::int64_t column = 0; column < columns; ++column) {
      const std::uint64_t dots = std::uint64_t(std::min<std::int64_t>(factor, width - column * factor)) *
                                 std::uint64_t(std::min<std::int64_t>(factor, height - row * factor));
      for (int c = 0; c < 3; ++c) {
        const std::size_t i = static_cast<std::size_t>((row * columns + column) * 3 + c);
        picture[i] = static_cast<std::uint8_t>((sums[i] + dots / 2) / dots);
      }
    }
  }
  return picture;
}
