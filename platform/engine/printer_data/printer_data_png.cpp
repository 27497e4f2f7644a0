/*
 * Turns a decoded page into a PNG and a stream's summary into a text file. Page rows go one at a
 * time from render_scaled to the PNG writer, while the summary is built as one string first. Both
 * return false with the message of whichever object failed.
 */
#include <algorithm>
#include <memory>
#include <utility>

#include "png_writer.h"
#include "printer_data.h"
#include "file_commit/file_set.h"

namespace printer_data {

// The picture, scaled down by a whole factor (see render_scaled).
bool write_png(const std::string& path, const Page& page, std::string& error, std::int32_t factor,
               const Rows_Written& rows_written, file_commit::File_Set* into) {
  if (page.width() == 0 || page.height() == 0) return error = "the page has no band", false;
  // A factor of 0 or less counts as 1, since scaling divides by it.
  const std::int32_t scale = std::max(factor, 1);
  const std::int32_t rows = scaled_size(page.height(), scale);
  png::Writer picture;
  const bool opened = picture.open(path, std::uint32_t(scaled_size(page.width(), scale)), std::uint32_t(rows), into);
  std::int32_t done = 0;
  if (opened) {
    render_scaled(page, scale, [&](const std::uint8_t* row) {
      picture.write_row(row);
      if (rows_written) rows_written(++done, rows);
    });
  }
  // A failed open skips finish(); `picture` gives the message either way.
  if (!opened || !picture.finish()) return error = picture.error(), false;
  return true;
}

bool write_summary(const std::string& path, const Stream& stream, std::string& error, file_commit::File_Set* into) {
  const std::string text = summary(stream);
  std::string folder, name;
  file_commit::split_path(path, folder, name);
  auto file = into ? into->make(name) : std::make_unique<file_commit::Whole_File>(path);
  if (!file->write(text.data(), text.size())) return error = file->error(), false;
  if (into ? into->add(std::move(file)) : file->commit()) return true;
  // With a set, `file` was moved from above, so the message has to come from the set.
  return error = into ? into->error() : file->error(), false;
}

}  // namespace printer_data
