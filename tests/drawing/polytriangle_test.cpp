// Triangle strips: one fill of the host per triangle with its wide flag and
// line width, and the host's own drawing for clipped or patterned strips.
#include <climits>
#include <cmath>
#include <limits>

#include "drawing_fixture.h"

namespace {

// Draws triangle strips through the device and looks at what it passes on to the host, using a
// recorder that lists the calls. A plain strip becomes one polygon fill per triangle, with a wide
// flag from the triangle's extent and a line width from the resolution and line weight. A clipped
// strip, or one with a high pattern number, is passed on whole instead. A fresh recorder for each
// case keeps the call counts separate.
class Polytriangles : public Drawing_Test {
 protected:
  void draw(const std::vector<VX_DCI_Point>& points, int count) {
    raster_plotter_draw_dci_polytriangle(renderer(), pen_.get(), count, points.data());
  }
  Test_Rendition pen_;
};

TEST_F(Polytriangles, EachTriangleOfTheStripIsFilledByTheHost) {
  build(1, 40, 30, 720);
  const std::vector<VX_DCI_Point> points = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {20, 5, 0}};
  nivra_test::Drawing_Call_Recorder recorder;
  draw(points, 5);
  const auto& fills = recorder.calls().fills;
  ASSERT_EQ(3u, fills.size());
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(renderer(), fills[k].device);
    EXPECT_EQ(pen_.get(), fills[k].rendition);
    EXPECT_EQ(3, fills[k].count);
    // Triangle k starts at point k of the caller's own array, so five points give three
    // overlapping windows and no copies.
    EXPECT_EQ(points.data() + k, fills[k].points);
    EXPECT_EQ(1, fills[k].edge_hint);
    EXPECT_FALSE(fills[k].closed_hint);
  }
  EXPECT_TRUE(recorder.calls().polytriangles.empty());
  EXPECT_EQ(&device_, active_driver());
  EXPECT_TRUE(drawn().count({20, 25})) << "the fills reach the raster";
}

TEST_F(Polytriangles, FewerThanThreePointsDrawNothing) {
  build(1);
  const std::vector<VX_DCI_Point> points(3);
  // INT_MIN is there because subtracting 2 from it to count triangles would overflow.
  for (int count : {2, 0, -1, INT_MIN}) {
    nivra_test::Drawing_Call_Recorder recorder;
    draw(points, count);
    EXPECT_TRUE(recorder.calls().fills.empty()) << count;
  }
}

TEST_F(Polytriangles, WideOnlyWhenWiderThanTall) {
  build(1);
  // A tie is not wide: 10 by 10 gives false, 11 by 10 true. The extreme cases span 4294967295,
  // which would wrap to -1 in 32 bits and reverse both answers.
  const std::pair<std::vector<VX_DCI_Point>, bool> cases[] = {
      {{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, false},
      {{{0, 0, 0}, {11, 0, 0}, {0, 10, 0}}, true},
      {{{5, 5, 0}, {5, -6, 0}, {15, 0, 0}}, false},
      {{{INT32_MIN, 0, 0}, {INT32_MAX, 0, 0}, {0, 1, 0}}, true},
      {{{0, INT32_MIN, 0}, {0, INT32_MAX, 0}, {1, 0, 0}}, false},
  };
  for (const auto& [triangle, wide] : cases) {
    nivra_test::Drawing_Call_Recorder recorder;
    draw(triangle, 3);
    ASSERT_EQ(1u, recorder.calls().fills.size());
    EXPECT_EQ(wide, recorder.calls().fills[0].wide) << triangle[0].x << ", " << triangle[1].x;
  }
}

struct Width_Case {
  int dpi;
  float weight;
  int width;
};

TEST_F(Polytriangles, LineWidthIsDpiTimesSinglePrecisionTenthTimesWeight) {
  const float infinity = std::numeric_limits<float>::infinity();
  // Zero, negative and NaN weights count as 1, and the result is held between 1 and INT_MAX: 300 x
  // 0.1 x 0.01 is 0.3 and becomes 1. With a double-precision tenth, 600 x 0.1 x 0.95f falls just
  // under 57 and would cut to 56; the single-precision tenth is slightly larger and gives 57.
  const Width_Case cases[] = {
      {720, 0.0f, 72},   {720, 0.5f, 36},      {720, -2.0f, 72},         {600, 0.95f, 57},
      {300, 0.01f, 1},   {-720, 1.0f, 1},      {720, std::nanf(""), 72}, {720, 1e30f, INT_MAX},
      {720, infinity, INT_MAX},
  };
  for (const Width_Case& c : cases) {
    build(1, 40, 30, c.dpi);
    pen_.line.weight = c.weight;
    nivra_test::Drawing_Call_Recorder recorder;
    draw({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 3);
    ASSERT_EQ(1u, recorder.calls().fills.size());
    EXPECT_EQ(c.width, recorder.calls().fills[0].line_width) << c.dpi << " dpi, weight " << c.weight;
  }
}

TEST_F(Polytriangles, ClippedOrHostPatternedStripsGoToTheHostsOwnDrawing) {
  build(1);
  auto* contour = new VX_Contour_Set_Data({{0, 0, 0}, {5, 0, 0}, {0, 5, 0}});
  struct Case {
    VX_Contour_Set_Data* contour;
    std::int32_t pattern;
    bool host_drawn;
  };
  const std::vector<VX_DCI_Point> points = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}};
  // Patterns from 64 on go to the host, 63 does not. The contour case comes first, so the pen no
  // longer points to the contour when it is deleted.
  for (const Case& c : {Case{contour, 0, true}, Case{nullptr, 64, true}, Case{nullptr, 63, false}}) {
    pen_.clip.contour_set = c.contour;
    pen_.fill.pattern = c.pattern;
    nivra_test::Drawing_Call_Recorder recorder;
    draw(points, 4);
    const auto& delegated = recorder.calls().polytriangles;
    ASSERT_EQ(c.host_drawn ? 1u : 0u, delegated.size()) << c.pattern;
    EXPECT_EQ(c.host_drawn ? 0u : 2u, recorder.calls().fills.size());
    if (c.host_drawn) {
      EXPECT_EQ(renderer(), delegated[0].device);
      EXPECT_EQ(pen_.get(), delegated[0].rendition);
      EXPECT_EQ(4, delegated[0].count);
      EXPECT_EQ(points.data(), delegated[0].points);
    }
  }
  EXPECT_EQ(1, contour->m_reference_count.load());
  delete contour;
}

}  // namespace
