// An A0 page at 720 dpi in the 32-bit form: build it, draw a thin frame and
// a few lines, read every row back as picture end does. Reports the time,
// the tiles drawn and the process's peak memory beside the page's dense size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "nivra/brix_test_hooks.h"
#include "raster_buffer.h"

namespace {

constexpr int page_width = 23811;
constexpr int page_height = 33676;
constexpr int frame_width = 10;

void draw_page(Raster_Buffer& raster) {
  const std::vector<unsigned int> black(page_width, raster_exchange_black_white(0xFF000000u));
  for (int y = 0; y < frame_width; ++y) {
    raster.put_run32(0, y, page_width, black.data());
    raster.put_run32(0, page_height - 1 - y, page_width, black.data());
  }
  for (int y = frame_width; y < page_height - frame_width; ++y) {
    raster.put_run32(0, y, frame_width, black.data());
    raster.put_run32(page_width - frame_width, y, frame_width, black.data());
  }
  raster.put_run32(0, page_height / 2, page_width, black.data());
  for (int y = 0; y < page_height; ++y) {
    const int x = static_cast<int>(std::int64_t(y) * (page_width - 1) / (page_height - 1));
    raster.put_pixel32(page_width / 2, y, black[0]);
    raster.put_pixel32(x, y, black[0]);
    raster.put_pixel32(page_width - 1 - x, y, black[0]);
  }
}

void read_page(const Raster_Buffer& raster) {
  const std::unique_ptr<Brix::RowReader> reader(raster.image()->createRowReader(0, 0, raster.size()));
  Brix::DataBuffer buffer(4 * std::size_t(reader->width()));
  while (reader->hasNextRow()) {
    reader->readNextRow(buffer);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
}

void BM_A0_Page_32_Bit(benchmark::State& state) {
  long tiles = 0;
  long long tile_bytes = 0;
  for (auto _ : state) {
    Raster_Buffer raster;
    raster.create_image(page_width, page_height, 3, 3, 3);
    draw_page(raster);
    tiles = brix_test::live_tiles();
    tile_bytes = brix_test::live_tile_bytes();
    read_page(raster);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["tiles"] = static_cast<double>(tiles);
  state.counters["tile_MB"] = static_cast<double>(tile_bytes) / 1e6;
  state.counters["max_rss_MB"] = usage.ru_maxrss * 1024.0 / 1e6;  // ru_maxrss is in KiB
  state.counters["dense_MB"] = 4.0 * page_width * page_height / 1e6;
}

}  // namespace

BENCHMARK(BM_A0_Page_32_Bit)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
