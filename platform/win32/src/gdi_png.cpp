// Pictures of bitmaps, for people to look at.
#include <vector>

#include "gdi_records.h"
#include "png_writer.h"
#include "win32/gdi_test_hooks.h"

namespace win32_test {

// Writes a bitmap to a PNG file row by row, enlarging each pixel to a square of `scale` by
// `scale`. The handle and scale are checked before the file is opened, and on failure `error`
// holds the reason.
bool write_png(HBITMAP bitmap, const std::string& path, std::string& error, int scale) {
  const BitmapRecord* record = gdi::find_bitmap(bitmap);
  if (!record) return error = path + ": no such bitmap", false;
  if (scale < 1) return error = path + ": no such scale", false;
  const std::size_t width = static_cast<std::size_t>(record->width) * scale;
  png::Writer picture;
  bool written = picture.open(path, static_cast<std::uint32_t>(width),
                              static_cast<std::uint32_t>(static_cast<std::size_t>(record->height) * scale));
  std::vector<std::uint8_t> row(width * 3);
  for (int y = 0; written && y < record->height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      // The division repeats columns: at scale 3, output columns 0 to 2 all read column 0.
      const COLORREF color = record->pixels[static_cast<std::size_t>(y) * record->width + x / scale];
      row[x * 3] = GetRValue(color);
      row[x * 3 + 1] = GetGValue(color);
      row[x * 3 + 2] = GetBValue(color);
    }
    // The finished row is written `scale` times to repeat it downwards. The first failed write
    // ends both loops, and finish is then skipped.
    for (int copy = 0; written && copy < scale; ++copy) written = picture.write_row(row.data());
  }
  if (!written || !picture.finish()) return error = picture.error(), false;
  return true;
}

}  // namespace win32_test
