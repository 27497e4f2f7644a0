// The host's side of drawing: clip contours, its polygon fill and standard
// polytriangle drawing through the device's row action, and the strips a
// memory image serves.
#include <algorithm>

#include "drawing_fixture.h"
#include "nivra/drawing_fallbacks.h"
#include "nivra/drawing_image_source.h"

namespace {

// Checks the host routines that the device falls back on, from the geometry up to the bytes they
// hand over. Contours answer whether a point is inside; polygon fills and the standard
// polytriangle turn shapes into pixels, which reach the raster through the device's 32-bit, 8-bit
// or 1-bit row action. That action must be set, or nothing is drawn. The memory image works the
// other way round and serves its pixels as strips through a fetch and release protocol.
TEST(Contour_Set, InsideByTheEvenOddRule) {
  // An L: the square 0 ... 10 without its upper right 6 x 6.
  const VX_Contour_Set_Data contour({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {4, 4, 0}, {4, 10, 0}, {0, 10, 0}});
  // A ray to the left from (8, 8) crosses the edges at x = 4 and x = 0, an even count, so the
  // point is outside; from (8, 2) it crosses only x = 0 and the point is inside.
  const std::pair<VX_Point, bool> cases[] = {
      {{2, 2, 0}, true},   {{8, 2, 0}, true},  {{2, 8, 0}, true},   {{8, 8, 0}, false},
      {{5, 5, 99}, false}, {{-1, 5, 0}, false}, {{11, 2, 0}, false}, {{2, -0.5f, 0}, false},
  };
  for (const auto& [point, inside] : cases) EXPECT_EQ(inside, contour.point_inside(point)) << point.x << ", " << point.y;
}

class Host_Drawing : public Drawing_Test {
 protected:
  void fill(const std::vector<VX_DCI_Point>& points) {
    VK_Fill_2DI_Polygon(renderer(), pen_.get(), static_cast<int>(points.size()), points.data(), 1, 5, false, false);
  }
  Test_Rendition pen_;
};

TEST_F(Host_Drawing, FillPaintsThePixelsWhoseCentresLieInsideOrOnTheOutline) {
  build(1);
  pen_.color.color = 0xFFFF0000;
  fill({{2, 2, 0}, {12, 2, 0}, {2, 12, 0}});
  Pixels expected;
  // The outline counts as inside, so the slanted edge x + y = 14 is included, and host row y is
  // raster row 30 - y.
  for (int x = 2; x <= 12; ++x) {
    for (int y = 2; x + y <= 14; ++y) expected.insert({x, 30 - y});
  }
  EXPECT_EQ(expected, drawn());
  EXPECT_EQ(0xFF0000FFu, pixel(5, 25));
}

TEST_F(Host_Drawing, FillKeepsAPixelOnEveryRowOfASliver) {
  build(1);
  // At height y the sliver spans 0.3y to 0.4y, so at y = 1 it holds no pixel centre and still must
  // get a pixel. At y = 10 it spans 3 to 4, which gives two.
  fill({{0, 0, 0}, {3, 10, 0}, {4, 10, 0}});
  const Pixels pixels = drawn();
  for (int row = 0; row <= 30; ++row) {
    const auto on_row = std::count_if(pixels.begin(), pixels.end(), [row](const auto& p) { return p.second == row; });
    EXPECT_EQ(row >= 20, on_row >= 1) << row;
    EXPECT_LE(on_row, 2) << row;
  }
}

TEST_F(Host_Drawing, FillStaysInsideTheWindow) {
  build(1);
  // The base is 4000000000 wide, more than 32 bits can hold signed, so edge arithmetic must be
  // wider and the result cut to the 41 x 31 raster.
  fill({{-2000000000, -2000000000, 0}, {2000000000, -2000000000, 0}, {0, 2000000000, 0}});
  EXPECT_EQ(block(0, 40, 0, 30), drawn());
}

struct Form_Case {
  const char* name;
  int color_system;
  std::uint32_t background;
  std::uint32_t color;
  std::uint32_t index;
  std::uint32_t expected;
};

TEST_F(Host_Drawing, FillWritesTheDevicesOwnForm) {
  const Form_Case cases[] = {
      {"8-bit: the colour index", 0, 0, 0xFFFF0000, 0x109, 9},
      {"32-bit: the colour", 1, 0, 0x80102030, 0, 0x80302010},
      {"1-bit light page: black inks", 2, 0xFFFFFF, 0xFF000000, 0, 1},
      {"1-bit light page: red does not", 2, 0xFFFFFF, 0xFFFF0000, 0, 0},
      {"1-bit dark page: red inks", 2, 0, 0xFFFF0000, 0, 1},
  };
  for (const Form_Case& c : cases) {
    build(c.color_system);
    set_background(c.background);
    // Starting from the opposite bit makes the fill write its 0 as well as its 1.
    if (c.color_system == 2) device_.m_raster.put_pixel1(3, 27, c.expected ? 0 : 1);
    pen_.color = {c.color, c.index};
    fill({{0, 0, 0}, {9, 0, 0}, {0, 9, 0}});
    EXPECT_EQ(c.expected, pixel(3, 27)) << c.name;
  }
}

TEST_F(Host_Drawing, StandardPolytriangleLeavesOutWhatTheContourClips) {
  build(1);
  // Edges at halves keep pixel centres off the outline. Host rows 6 to 10 are kept and become
  // raster rows 24 to 20.
  auto* contour = new VX_Contour_Set_Data({{5.5f, 5.5f, 0}, {10.5f, 5.5f, 0}, {10.5f, 10.5f, 0}, {5.5f, 10.5f, 0}});
  pen_.clip.contour_set = contour;
  const std::vector<VX_DCI_Point> square = {{0, 0, 0}, {20, 0, 0}, {0, 20, 0}, {20, 20, 0}};
  VK_Standard_Draw_DCI_Polytriangle(renderer(), pen_.get(), 4, square.data());
  EXPECT_EQ(block(6, 10, 20, 24), drawn());
  delete contour;
}

TEST_F(Host_Drawing, WithoutTheDevicesRowActionNothingIsDrawn) {
  build(1);
  device_.set_action(kActionRgb32Image, nullptr);
  const std::uint32_t color = 0xFF102030;
  EXPECT_FALSE(VK_Draw_DCI_Pixels(renderer(), pen_.get(), 1, 1, 1, 1, 4, reinterpret_cast<const unsigned char*>(&color)));
  fill({{0, 0, 0}, {9, 0, 0}, {0, 9, 0}});
  EXPECT_TRUE(drawn().empty());
}

struct Served_Case {
  const char* name;
  std::int16_t bits_per_pixel;
  std::int16_t background, foreground;
  std::vector<unsigned char> expected;
};

TEST(Memory_Image, ServesEachFormTopRowFirst) {
  // Two rows: transparent, black, white, red over opaque black, white, red, blue.
  VX_Memory_Image image(4, 2, {0x00000000, 0xFF000000, 0xFFFFFFFF, 0xFFFF0000,  //
                               0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF0000FF},
                        10, 20);
  VX_Rgb_Triple palette[256] = {{255, 255, 255}, {0, 0, 0}, {255, 0, 0}};
  // The 8-bit form looks colours up in the palette, so black is 1, white 0 and red 2, while the
  // transparent pixel takes index 254. In the 1-bit form the leftmost pixel is the highest bit: 0,
  // 1, 0, 1 gives 0x50. The two-colour form gives 0 for transparent, the background for white and
  // the foreground for black and red.
  const Served_Case cases[] = {
      {"32-bit", 32, 0, 0, {0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 255}},
      {"8-bit", 8, 0, 0, {254, 1, 0, 2}},
      {"1-bit", 1, 0, 1, {0x50}},
      {"two-colour", VX_Strip_Two_Color, 2, 1, {0, 1, 2, 1}},
  };
  for (const Served_Case& c : cases) {
    VX_Image_Strip_Request request{};
    request.x0 = 10;
    request.x1 = 13;
    request.first_row = request.last_row = 21;  // the top row
    request.bits_per_pixel = c.bits_per_pixel;
    request.palette = palette;
    request.transparent.indexed = {254, 87, 0};
    request.background.indexed = {c.background, 0, 0};
    request.foreground.indexed = {c.foreground, 0, 0};
    VX_Image_Source& source = image.source();
    // The flag is raised before the fetch and lowered before the release, and the strip's data is
    // read in between; the image counts protocol faults, which must stay at 0.
    source.fetching = 1;
    const VX_Image_Strip* strip = source.fetch(&request, source.user_data, &source.context);
    ASSERT_NE(nullptr, strip);
    EXPECT_EQ(std::vector<unsigned char>(strip->data, strip->data + c.expected.size()), c.expected) << c.name;
    source.fetching = 0;
    source.release(const_cast<VX_Image_Strip*>(strip), source.user_data, source.context);
  }
  EXPECT_EQ(0, image.protocol_faults());
}

}  // namespace
