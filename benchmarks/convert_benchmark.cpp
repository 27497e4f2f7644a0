// Picture end's line conversion over a dense A0 page at 720 dpi (every tile
// drawn, in many colours), 8-bit and 32-bit, beside memcpy on this machine
// in the same run: engine pixels written per second, and the ratio. Times
// are the thread's own CPU time, so that other work on the machine does not
// count; memory bandwidth is still shared with it.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "device_globals.h"
#include "engine_lines.h"
#include "raster_buffer.h"

namespace {

// The device's raster for A0 portrait at 720 dpi: the window plus one.
constexpr int raster_width = 23682;
constexpr int raster_height = 33537;
constexpr int line_pixels = raster_width - 1;
constexpr int runs = 3;

// The calling thread's CPU time.
struct Clock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<Clock>;
  static time_point now() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
  }
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Bytes per second of one large copy, best pages already touched.
double memcpy_rate() {
  constexpr std::size_t size = std::size_t(512) << 20;
  std::vector<std::uint8_t> from(size, 1), to(size, 2);
  std::vector<double> rates;
  for (int i = 0; i < 2 * runs + 1; ++i) {
    const auto start = Clock::now();
    std::memcpy(to.data(), from.data(), size);
    const std::chrono::duration<double> took = Clock::now() - start;
    rates.push_back(size / took.count());
    from[i] = to[size - 1 - i];  // keeps the copies from being merged
  }
  return median(rates);
}

void fill_dense(Raster_Buffer& raster, int bits) {
  std::vector<std::uint32_t> row32(raster_width);
  std::vector<std::uint8_t> row8(raster_width);
  for (int y = 0; y < raster_height; ++y) {
    for (int x = 0; x < raster_width; ++x) {
      row32[x] = std::uint32_t(x * 2654435761u + y * 40503u);
      row8[x] = static_cast<std::uint8_t>(x + 3 * y);
    }
    if (bits == 8) {
      raster.put_row(0, y, raster_width, row8.data());
    } else {
      raster.put_row(0, y, raster_width, row32.data());
    }
  }
}

double read_seconds(const Raster_Buffer& raster) {
  const std::unique_ptr<Brix::RowReader> reader(raster.image()->createRowReader(0, 0, raster.size()));
  Brix::DataBuffer row(reader->rowBytes());
  const auto start = Clock::now();
  while (reader->hasNextRow()) reader->readNextRow(row);
  const std::chrono::duration<double> took = Clock::now() - start;
  return took.count();
}

// Bytes of engine pixels per second over the whole page.
double convert_rate(const Raster_Buffer& raster, int bits) {
  std::vector<std::uint8_t> line(std::size_t(raster_width) * 8 + 8);
  std::vector<double> rates, reading;
  for (int run = 0; run < runs; ++run) {
    reading.push_back(read_seconds(raster));
    const std::unique_ptr<Brix::RowReader> reader(raster.image()->createRowReader(0, 0, raster.size()));
    Brix::DataBuffer row(reader->rowBytes());
    const auto start = Clock::now();
    std::uint64_t written = 0;
    while (convert_raster_row(*reader, row, bits == 8 ? 8 : 24, false, line_pixels, line.data())) {
      written += std::uint64_t(line_pixels) * 4;
    }
    const std::chrono::duration<double> took = Clock::now() - start;
    rates.push_back(written / took.count());
  }
  std::printf("rows of the %d-bit page read alone: %.2f s\n", raster.image()->bitsPerPixel(), median(reading));
  return median(rates);
}

}  // namespace

int main() {
  for (auto& color : color_conversion_table()) color = {static_cast<std::int32_t>(&color - &color_conversion_table()[0]), 7, 200};
  const double copy = memcpy_rate();
  std::printf("memcpy:              %6.2f GB/s\n", copy / 1e9);
  for (const int bits : {8, 32}) {
    Raster_Buffer raster;
    if (bits == 8) {
      std::vector<Brix::RgbColor> palette(256, Brix::RgbColor{0, 0, 0, 255});
      raster.create_palette_image(raster_width, raster_height, palette.data());
    } else {
      raster.create_image(raster_width, raster_height, 3, 3, 3);
    }
    fill_dense(raster, bits);
    const double rate = convert_rate(raster, bits);
    std::printf("convert_raster_row %2d-bit: %6.2f GB/s of engine pixels, %.0f%% of memcpy\n", bits, rate / 1e9,
                100 * rate / copy);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory: %.0f MB\n", usage.ru_maxrss / 1024.0);
  return 0;
}
