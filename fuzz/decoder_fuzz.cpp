// Any bytes as printer data: decoded, summarised, and every page rendered.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "printer_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  printer_data::Stream stream;
  std::string error;
  printer_data::decode(std::vector<std::uint8_t>(data, data + size), stream, error);
  printer_data::summary(stream);
  for (const printer_data::Job& job : stream.jobs) {
    for (const printer_data::Page& page : job.pages) {
      // Only pages of a few million dots: the fuzzer looks for faults, not for the time a large page takes.
      if (std::int64_t(page.width()) * page.height() > (1 << 22)) continue;
      std::uint64_t sum = 0;
      printer_data::render(page, [&](const std::uint8_t* row) { sum += row[0]; });
    }
  }
  return 0;
}
