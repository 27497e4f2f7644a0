// Pictures of bitmaps, for people to look at.
#include <vector>

#include "gdi_records.h"
#include "png_writer.h"
#include "win32/gdi_test_hooks.h"

namespace win32_test {

bool write_png(HBITMAP bitmap, const std::string& path, std::string& error) {
  const BitmapRecord* record = gdi::find_bitmap(bitmap);
  if (!record) return error = path + ": no such bitmap", false;
  png::Writer picture;
  bool written =
      picture.open(path, static_cast<std::uint32_t>(record->width), static_cast<std::uint32_t>(record->height));
  std::vector<std::uint8_t> row(static_cast<std::size_t>(record->width) * 3);
  for (int y = 0; written && y < record->height; ++y) {
    for (int x = 0; x < record->width; ++x) {
      const COLORREF color = record->pixels[static_cast<std::size_t>(y) * record->width + x];
      row[x * 3] = GetRValue(color);
      row[x * 3 + 1] = GetGValue(color);
      row[x * 3 + 2] = GetBValue(color);
    }
    written = picture.write_row(row.data());
  }
  if (!written || !picture.finish()) return error = picture.error(), false;
  return true;
}

}  // namespace win32_test
