// Rendering of decoded pages; included by printer_data.h.
#pragma once

#include <algorithm>
#include <cstring>

namespace printer_data {

// Unpacks one band's rows (runs of a count byte and three colour bytes).
bool unpack_band(const Band& band, std::vector<std::uint8_t>& rows);

template <class Row_Function>
void render(const Page& page, Row_Function row) {
  const std::int32_t width = page.width();
  const std::int32_t height = page.height();
  std::vector<const Band*> bands;
  for (const Band& band : page.bands) bands.push_back(&band);
  std::stable_sort(bands.begin(), bands.end(),
                   [](const Band* a, const Band* b) { return a->page.top < b->page.top; });
  std::vector<std::uint8_t> line(static_cast<std::size_t>(width) * 3);
  std::vector<std::uint8_t> unpacked;
  std::size_t next = 0;
  const Band* current = nullptr;
  for (std::int32_t y = 0; y < height; ++y) {
    std::fill(line.begin(), line.end(), 255);
    while (next < bands.size() && bands[next]->page.top <= y) {
      current = bands[next++];
      if (!unpack_band(*current, unpacked)) current = nullptr;
    }
    if (current && y < current->page.bottom && current->page.left >= 0) {
      const std::size_t band_width = static_cast<std::size_t>(current->page.right - current->page.left);
      const std::size_t offset = static_cast<std::size_t>(y - current->page.top) * band_width * 3;
      std::memcpy(line.data() + static_cast<std::size_t>(current->page.left) * 3, unpacked.data() + offset,
                  band_width * 3);
    }
    row(line.data());
  }
}

}  // namespace printer_data
