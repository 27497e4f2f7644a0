// The drawing actions on an A0 page at 720 dpi in 32-bit colour, called the
// way the host calls them: a million short line segments as triangle
// strips, a field of dots and a full-page image. Reports the pixels the
// actions were given per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "raster.h"
#include "rasterdraw.h"

namespace {

constexpr int page_width = 23811;
constexpr int page_height = 33676;

std::int64_t g_image_pixels = 0;

// The device's 32-bit row action, counting the pixels between its corners:
// the host's fills reach the raster through it.
void counted_rgb32_image(const VX_Renderer_Data* device, const VX_Rendition* rendition, const VX_DCI_Point* first,
                         const VX_DCI_Point* second, int stride, const unsigned char* pixels) {
  g_image_pixels += (std::llabs(std::int64_t(first->x) - second->x) + 1) * (std::llabs(std::int64_t(first->y) - second->y) + 1);
  raster_plotter_draw_rgb32_image(device, rendition, first, second, stride, pixels);
}

// A device configured for the page as establish_configuration does it,
// with its raster built as picture start builds it.
class A0_Page {
 public:
  A0_Page() {
    m_device.m_color_system = 1;
    m_device.m_dpi = 720;
    m_device.m_raster_width = page_width - 1;
    m_device.m_raster_height = page_height - 1;
    VX_Renderer_Options& options = m_device.current_renderer_options();
    options.set_color_system(VX_Color_System_RGB32);
    options.set_window_size(VX_Int_XY(page_width - 1, page_height - 1));
    m_device.set_action(kActionDot, as_action(raster_plotter_draw_over400dpi_dci_dot));
    m_device.set_action(kActionRgb32Image, as_action(counted_rgb32_image));
    m_device.m_raster.create_image(page_width, page_height, 3, 0, 3);
    m_data.color = &m_color;
    m_data.line = &m_line;
    m_rendition.data = &m_data;
    m_color.color = 0xFF204080;
  }

  const VX_Renderer_Data* device() const { return &m_device; }
  const VX_Rendition* rendition() const { return &m_rendition; }
  void clear() { raster_plotter_clear_drawing_buffer(&m_device); }

 private:
  RASTER_Driver m_device;
  VX_Color_Data m_color;
  VX_Line_Data m_line;
  VX_Rendition_Data m_data;
  VX_Rendition m_rendition;
};

// A small deterministic generator, so that every run draws the same page.
class Lcg {
 public:
  int next(int limit) {
    m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((m_state >> 33) % static_cast<std::uint64_t>(limit));
  }

 private:
  std::uint64_t m_state = 1;
};

void report(benchmark::State& state, std::int64_t pixels) {
  state.counters["pixels_per_second"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
  state.counters["pixels"] = static_cast<double>(pixels) / static_cast<double>(state.iterations());
}

// Segments of up to 40 dots, 3 dots wide, each a strip of four points.
void BM_Line_Segments(benchmark::State& state) {
  A0_Page page;
  std::int64_t pixels = 0;
  for (auto _ : state) {
    page.clear();
    g_image_pixels = 0;
    Lcg random;
    for (int i = 0; i < 1000000; ++i) {
      const int x = random.next(page_width - 40), y = random.next(page_height - 40);
      const int dx = random.next(41) - 20, dy = random.next(41) - 20;
      // Offsets across the segment, roughly perpendicular to it.
      const int ox = std::abs(dy) > std::abs(dx) ? 1 : 0, oy = 1 - ox;
      const VX_DCI_Point strip[] = {{x + 20 - ox, y + 20 - oy, 0},
                                    {x + 20 + 2 * ox, y + 20 + 2 * oy, 0},
                                    {x + 20 + dx - ox, y + 20 + dy - oy, 0},
                                    {x + 20 + dx + 2 * ox, y + 20 + dy + 2 * oy, 0}};
      raster_plotter_draw_dci_polytriangle(page.device(), page.rendition(), 4, strip);
    }
    pixels += g_image_pixels;
  }
  report(state, pixels);
}

// A dot every 24 dots across the page: 4 x 4 blocks at 720 dpi.
void BM_Dot_Field(benchmark::State& state) {
  A0_Page page;
  std::int64_t pixels = 0;
  for (auto _ : state) {
    page.clear();
    for (int y = 0; y < page_height; y += 24) {
      for (int x = 0; x < page_width; x += 24) {
        const VX_DCI_Point point{x, y, 0};
        raster_plotter_draw_over400dpi_dci_dot(page.device(), page.rendition(), &point, nullptr);
        pixels += 16;
      }
    }
  }
  report(state, pixels);
}

// The whole page as one 32-bit image, handed over in bands of 64 rows.
void BM_Full_Page_Image(benchmark::State& state) {
  constexpr int band_rows = 64;
  A0_Page page;
  std::vector<std::uint32_t> band(std::size_t(page_width) * band_rows);
  for (std::size_t i = 0; i < band.size(); ++i) band[i] = 0xFF000000u | std::uint32_t(i * 2654435761u) >> 8;
  std::int64_t pixels = 0;
  for (auto _ : state) {
    page.clear();
    for (int top = page_height - 1; top >= 0; top -= band_rows) {
      const int bottom = std::max(top - band_rows + 1, 0);
      const VX_DCI_Point first{0, top, 0}, second{page_width - 1, bottom, 0};
      raster_plotter_draw_rgb32_image(page.device(), page.rendition(), &first, &second, page_width * 4,
                                      reinterpret_cast<const unsigned char*>(band.data()));
      pixels += std::int64_t(page_width) * (top - bottom + 1);
    }
  }
  report(state, pixels);
}

}  // namespace

BENCHMARK(BM_Line_Segments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dot_Field)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Full_Page_Image)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
