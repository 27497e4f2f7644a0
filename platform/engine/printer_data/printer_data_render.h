// Rendering of decoded pages; included by printer_data.h.
#pragma once

#include <algorithm>
#include <cstring>

namespace printer_data {

// Where the next row of a band starts in its packed runs.
struct Band_Cursor {
  const Band* band;
  std::size_t index;  // in the page, so that later bands are drawn over earlier ones
  std::size_t offset = 0;
};

// Unpacks the band's next row into its columns of `line` (3 bytes a pixel).
void unpack_row(Band_Cursor& cursor, std::uint8_t* line);

// Calls `visit(y, active)` for each row of the page, top first, with the
// cursors of the bands covering it in page order; `visit` moves each cursor
// past the row.
template <class Visit>
void for_each_row(const Page& page, Visit visit) {
  const std::int32_t height = page.height();
  std::vector<std::size_t> by_top(page.bands.size());
  for (std::size_t i = 0; i < by_top.size(); ++i) by_top[i] = i;
  std::stable_sort(by_top.begin(), by_top.end(), [&](std::size_t a, std::size_t b) {
    return page.bands[a].page.top < page.bands[b].page.top;
  });
  std::vector<Band_Cursor> active;
  std::size_t next = 0;
  for (std::int32_t y = 0; y < height; ++y) {
    active.erase(std::remove_if(active.begin(), active.end(),
                                [y](const Band_Cursor& c) { return c.band->page.bottom <= y; }),
                 active.end());
    for (; next < by_top.size() && page.bands[by_top[next]].page.top <= y; ++next) {
      const Band_Cursor cursor{&page.bands[by_top[next]], by_top[next]};
      active.insert(std::upper_bound(active.begin(), active.end(), cursor,
                                     [](const Band_Cursor& a, const Band_Cursor& b) { return a.index < b.index; }),
                    cursor);
    }
    visit(y, active);
  }
}

template <class Row_Function>
void render(const Page& page, Row_Function row) {
  std::vector<std::uint8_t> line(static_cast<std::size_t>(page.width()) * 3);
  for_each_row(page, [&](std::int32_t, std::vector<Band_Cursor>& active) {
    std::fill(line.begin(), line.end(), 255);
    for (Band_Cursor& cursor : active) unpack_row(cursor, line.data());
    row(line.data());
  });
}

}  // namespace printer_data
