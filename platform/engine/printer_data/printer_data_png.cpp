#include "png_writer.h"
#include "printer_data.h"

namespace printer_data {

bool write_png(const std::string& path, const Page& page, std::string& error) {
  if (page.width() == 0 || page.height() == 0) return error = "the page has no band", false;
  png::Writer picture;
  const bool opened = picture.open(path, std::uint32_t(page.width()), std::uint32_t(page.height()));
  if (opened) render(page, [&](const std::uint8_t* row) { picture.write_row(row); });
  if (!opened || !picture.finish()) return error = picture.error(), false;
  return true;
}

}  // namespace printer_data
