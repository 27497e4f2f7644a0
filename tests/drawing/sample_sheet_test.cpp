// The host's sample sheet drawn through the device's actions in each colour
// system: every part of it reaches the raster, in its place.
#include "drawing_fixture.h"
#include "sample_sheet.h"

namespace {

class Sample_Sheet : public Drawing_Test {};

bool contains(const VX_Int_Rectangle& part, int x, int y) {
  return x >= part.left && x <= part.right && y >= part.bottom && y <= part.top;
}

TEST_F(Sample_Sheet, EveryPartIsDrawnInItsPlace) {
  constexpr int w = 700, h = 1000;
  const Sample_Sheet_Layout layout = sample_sheet_layout(w, h);
  const VX_Int_Rectangle parts[] = {layout.lines,         layout.shapes,      layout.dots,        layout.bitonal_image,
                                    layout.index8_image, layout.rgb32_image, layout.shared_image};
  for (int color_system : {0, 1, 2}) {
    build(color_system, w, h);
    // Something left from before, which the sheet clears.
    if (color_system == 0) device_.m_raster.put_pixel8(0, 0, 1);
    if (color_system == 1) device_.m_raster.put_pixel32(0, 0, 1);
    if (color_system == 2) device_.m_raster.put_pixel1(0, 0, 1);
    draw_sample_sheet(device_);
    std::vector<int> counts(std::size(parts), 0);
    int outside = 0;
    for (const auto& [column, row] : drawn()) {
      const auto part = std::find_if(std::begin(parts), std::end(parts),
                                     [&](const VX_Int_Rectangle& r) { return contains(r, column, h - row); });
      if (part == std::end(parts)) {
        ++outside;
      } else {
        ++counts[part - std::begin(parts)];
      }
    }
    EXPECT_EQ(0, outside) << "colour system " << color_system;
    for (std::size_t i = 0; i < counts.size(); ++i) EXPECT_GT(counts[i], 0) << "part " << i << ", colour system " << color_system;
  }
}

}  // namespace
