// The row flip, clearing, one dot and blocks of dots: where they land, what
// they write in each colour system, clip contours, aborts and errors.
#include <climits>
#include <functional>

#include "drawing_fixture.h"

namespace {

// Runs the device's clear and dot actions on a raster built in memory and reads the pixels back.
// The tests build a raster for one colour system, call an action through the renderer and the
// shared rendition, then compare the set of non-zero pixels or one stored value. Expected rows are
// raster rows, the raster height minus the host row. Later tests cover the ways out: clip
// contours, a wrong colour system and an abort that releases the raster.
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;

using Dot_Action = void(const VX_Renderer_Data*, const VX_Rendition*, const VX_DCI_Point*, const std::uint32_t*);

class Dots : public Drawing_Test {
 protected:
  // A null colour makes the action take its value from pen_, so tests of the rendition's colour
  // must pass null instead of relying on the default.
  void dot(Dot_Action* action, VX_DCI_Point point, const std::uint32_t* color = &kBlack) {
    action(renderer(), pen_.get(), &point, color);
  }
  Test_Rendition pen_;
};

TEST_F(Dots, FlipTurnsHostRowsIntoRasterRowsAndKeepsTheColumn) {
  device_.m_raster_height = 1000;
  // The flip needs 64 bits: INT32_MIN gives 1000 + 2147483648, more than a signed 32-bit row can
  // hold. It does not clip either, so row -5 becomes 1005.
  const std::pair<std::int64_t, std::int64_t> cases[] = {
      {0, 1000}, {1000, 0}, {300, 700}, {-5, 1005}, {INT32_MIN, 1000 + 2147483648LL}, {INT32_MAX, 1000 - INT32_MAX}};
  for (const auto& [row, flipped] : cases) {
    std::int64_t column = 77, turned = row;
    device_.flip_row(column, turned);
    EXPECT_EQ(flipped, turned) << row;
    EXPECT_EQ(77, column);
  }
}

TEST_F(Dots, OneDotLandsOnTheFlippedRowOrNowhere) {
  build(1, 20, 1000);
  // A width of 20 and a height of 1000 give 21 columns and 1001 rows, so column 20 and host row
  // 1000 still draw. Host row 1001 would be raster row -1 and is dropped.
  const std::pair<VX_DCI_Point, Pixels> cases[] = {
      {{5, 0, 0}, {{5, 1000}}},  {{5, 1000, 0}, {{5, 0}}}, {{20, 5, 0}, {{20, 995}}},
      {{5, 1001, 0}, {}},        {{-1, 5, 0}, {}},         {{21, 5, 0}, {}},
      {{INT32_MAX, INT32_MIN, 0}, {}}};
  for (const auto& [point, expected] : cases) {
    device_.m_raster.clear();
    dot(raster_plotter_draw_dci_dot, point);
    EXPECT_EQ(expected, drawn()) << point.x << ", " << point.y;
  }
  EXPECT_EQ(&device_, active_driver());
}

struct Value_Case {
  const char* name;
  int color_system;
  std::uint32_t background;
  const std::uint32_t* argument;  // null: the rendition's colour
  std::uint32_t rendition_color;
  std::uint32_t rendition_index;
  std::uint32_t expected;
};

TEST_F(Dots, WriteTheValueOfTheColourSystem) {
  static const std::uint32_t index_argument = 0x1234, black = kBlack, white = 0x00FFFFFF, red = kRed;
  static const std::uint32_t plain = 0x00102030, transparent_black = 0x7F000000;
  // 8-bit rasters keep the low byte, so 0x1234 gives 0x34. 32-bit rasters store red in the low
  // byte and exchange black and white but keep the top byte: 0x7F000000 becomes 0x7FFFFFFF. In
  // 1-bit rasters the page decides: black sets the bit on a light page, red on a dark one.
  const Value_Case cases[] = {
      {"8-bit argument", 0, 0, &index_argument, 0, 7, 0x34},
      {"8-bit rendition index", 0, 0, nullptr, kRed, 0x1FE, 0xFE},
      {"32-bit black", 1, 0, &black, 0, 0, 0xFFFFFFFF},
      {"32-bit white", 1, 0, &white, 0, 0, 0x00000000},
      {"32-bit red 10 green 20 blue 30", 1, 0, &plain, 0, 0, 0x00302010},
      {"32-bit rendition colour", 1, 0, nullptr, transparent_black, 0, 0x7FFFFFFF},
      {"1-bit light page, black", 2, 0xFFFFFF, &black, 0, 0, 1},
      {"1-bit light page, red", 2, 0xFFFFFF, &red, 0, 0, 0},
      {"1-bit dark page, black", 2, 0, &black, 0, 0, 0},
      {"1-bit dark page, red rendition", 2, 0, nullptr, kRed, 0, 1},
  };
  for (const Value_Case& c : cases) {
    build(c.color_system, 20, 20);
    set_background(c.background);
    pen_.color = {c.rendition_color, c.rendition_index};
    // Something else first, so that every value must be written.
    if (c.color_system == 0) device_.m_raster.put_pixel8(3, 16, 0x55);
    if (c.color_system == 1) device_.m_raster.put_pixel32(3, 16, 0x55555555);
    if (c.color_system == 2) device_.m_raster.put_pixel1(3, 16, c.expected ? 0 : 1);
    dot(raster_plotter_draw_dci_dot, {3, 4, 0}, c.argument);
    EXPECT_EQ(c.expected, pixel(3, 16)) << c.name;
  }
}

struct Block_Case {
  int dpi;
  VX_DCI_Point point;
  Pixels expected;
};

TEST_F(Dots, BlocksAboveFourHundredDpiArePushedInsideAtTheEdges) {
  // At 720 dpi a dot is 4 x 4 pixels: column 100 covers 99 to 102, and host row 200, raster row
  // 800, covers 798 to 801. At 600 dpi it is 2 x 2. A block crossing the right edge is moved, not
  // cut, so column 200 gives 197 to 200. Negative columns are not moved: -5 draws nothing, and -1
  // at 600 dpi leaves only column 0.
  const Block_Case cases[] = {
      {720, {100, 200, 0}, block(99, 102, 798, 801)},
      {720, {0, 200, 0}, block(0, 3, 798, 801)},
      {720, {200, 200, 0}, block(197, 200, 798, 801)},
      {720, {100, 1000, 0}, block(99, 102, 0, 3)},
      {720, {100, 0, 0}, block(99, 102, 997, 1000)},
      {720, {100, -10, 0}, block(99, 102, 997, 1000)},
      {720, {-5, 200, 0}, {}},
      {600, {100, 200, 0}, block(100, 101, 799, 800)},
      {600, {200, 200, 0}, block(199, 200, 799, 800)},
      {600, {100, 1000, 0}, block(100, 101, 0, 1)},
      {600, {100, 0, 0}, block(100, 101, 999, 1000)},
      {600, {-1, 200, 0}, block(0, 0, 799, 800)},
      {600, {INT32_MAX, INT32_MAX, 0}, block(199, 200, 0, 1)},
  };
  for (const Block_Case& c : cases) {
    build(1, 200, 1000, c.dpi);
    dot(raster_plotter_draw_over400dpi_dci_dot, c.point);
    EXPECT_EQ(c.expected, drawn()) << c.dpi << " dpi at " << c.point.x << ", " << c.point.y;
  }
}

TEST_F(Dots, ClipContourIsTestedWithHostPointsAndKeepsItsCount) {
  // At 720 dpi the block covers host rows 199 to 202 and the contour removes its outer ring; at
  // 600 dpi the whole block lies inside. Testing raster rows 798 to 801 against the contour
  // instead would drop every pixel.
  const std::pair<int, Pixels> cases[] = {{720, block(100, 101, 799, 800)}, {600, block(100, 101, 799, 800)}};
  for (const auto& [dpi, expected] : cases) {
    build(1, 200, 1000, dpi);
    // Columns 100 and 101 of host rows 200 and 201.
    auto* contour = new VX_Contour_Set_Data({{99.5f, 199.5f, 0}, {101.5f, 199.5f, 0}, {101.5f, 201.5f, 0},
                                             {99.5f, 201.5f, 0}});
    pen_.clip.contour_set = contour;
    dot(raster_plotter_draw_over400dpi_dci_dot, {100, 200, 9});
    EXPECT_EQ(expected, drawn()) << dpi;
    EXPECT_EQ(1, contour->m_reference_count.load());
    delete contour;
  }
}

TEST_F(Dots, OneDotOutsideTheContourIsDropped) {
  build(1, 20, 20);
  auto* contour = new VX_Contour_Set_Data({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  pen_.clip.contour_set = contour;
  dot(raster_plotter_draw_dci_dot, {15, 5, 0});
  dot(raster_plotter_draw_dci_dot, {5, 5, 0});
  EXPECT_EQ(Pixels({{5, 15}}), drawn());
  EXPECT_EQ(1, contour->m_reference_count.load());
  delete contour;
}

TEST_F(Dots, DroppingTheLastReferenceDeletesTheContour) {
  for (Dot_Action* action : {raster_plotter_draw_dci_dot, raster_plotter_draw_over400dpi_dci_dot}) {
    build(1, 20, 20, 720);
    auto* contour = new VX_Contour_Set_Data({{0, 0, 0}, {20, 0, 0}, {20, 20, 0}});
    contour->m_reference_count = 0;  // the host let go of it
    pen_.clip.contour_set = contour;
    // Counted after the contour is made, so a drop by one means the action deleted it, and the
    // test must not delete it again.
    const long live = nivra_test::live_objects();
    dot(action, {5, 5, 0});
    EXPECT_EQ(live - 1, nivra_test::live_objects());
    EXPECT_FALSE(drawn().empty());
  }
}

TEST_F(Dots, ClearSetsEveryPixelBackWithoutAnAbortTest) {
  for (int color_system : {0, 1, 2}) {
    build(color_system, 20, 20);
    set_background(0xFFFFFF);
    dot(raster_plotter_draw_dci_dot, {3, 3, 0}, &kRed);
    // An abort is due at the first poll, so the kept image and the empty list of status calls show
    // that clearing does not poll.
    abort_at_poll(1);
    raster_plotter_clear_drawing_buffer(renderer());
    EXPECT_TRUE(device_.m_raster.has_image());
    EXPECT_TRUE(drawn().empty()) << color_system;
    EXPECT_TRUE(nivra_test::progress_status_calls().empty());
    // The next round's dot does poll, so the abort has to be taken away before it.
    device_.m_progress = nullptr;
    nivra_test::reset_progress();
  }
}

TEST_F(Dots, ClearWithoutARasterOnlyMakesTheDeviceActive) {
  device_.set_active_driver(nullptr);
  device_.m_color_system = 1;
  raster_plotter_clear_drawing_buffer(renderer());
  EXPECT_EQ(&device_, active_driver());
}

TEST_F(Dots, AnotherColourSystemThrowsBeforeAnythingIsWritten) {
  const std::pair<std::u16string, std::function<void()>> actions[] = {
      {u"raster_plotter_clear_drawing_buffer", [&] { raster_plotter_clear_drawing_buffer(renderer()); }},
      {u"raster_plotter_draw_dci_dot", [&] { dot(raster_plotter_draw_dci_dot, {3, 3, 0}); }},
      {u"raster_plotter_draw_over400dpi_dci_dot", [&] { dot(raster_plotter_draw_over400dpi_dci_dot, {3, 3, 0}); }},
  };
  for (const auto& [where, action] : actions) {
    build(1, 20, 20, 720);
    // Written while the colour system is still valid; it must be the only pixel left after the
    // throw.
    device_.m_raster.put_pixel32(1, 1, 0x00010203);
    device_.m_color_system = 3;
    expect_drawing_error(102, where, kInvalidColorSystemText, action);
    EXPECT_EQ(Pixels({{1, 1}}), drawn());
  }
  // Even with no raster to clear, the colour system is checked and the error thrown.
  device_.m_raster.release();
  expect_drawing_error(102, u"raster_plotter_clear_drawing_buffer", kInvalidColorSystemText,
                       [&] { raster_plotter_clear_drawing_buffer(renderer()); });
}

TEST_F(Dots, AbortedPlotReleasesTheRasterInEveryTestingAction) {
  const VX_DCI_Point corner{0, 0, 0};
  const unsigned char pixels[64] = {};
  const VX_Bitonal_Format format = VX_Bitonal_Format(1);
  const std::pair<int, std::function<void()>> actions[] = {
      {1, [&] { dot(raster_plotter_draw_dci_dot, {3, 3, 0}); }},
      {1, [&] { dot(raster_plotter_draw_over400dpi_dci_dot, {3, 3, 0}); }},
      {1, [&] { raster_plotter_draw_dci_polytriangle(renderer(), pen_.get(), 3, std::vector<VX_DCI_Point>(3).data()); }},
      {1, [&] { raster_plotter_draw_rgb32_image(renderer(), pen_.get(), &corner, &corner, 4, pixels); }},
      {0, [&] { raster_plotter_draw_index8_image(renderer(), pen_.get(), &corner, &corner, 1, pixels); }},
      {2, [&] { raster_plotter_draw_bitonal_image(renderer(), pen_.get(), &corner, &corner, 1, pixels, &format); }},
  };
  for (const auto& [color_system, action] : actions) {
    build(color_system, 20, 20, 720);
    nivra_test::Drawing_Call_Recorder recorder;
    abort_at_poll(1);
    action();
    // The abort discards the whole image but leaves the device active, and no fill or bitonal
    // image may have reached the host by then.
    EXPECT_FALSE(device_.m_raster.has_image()) << color_system;
    EXPECT_EQ(&device_, active_driver());
    EXPECT_TRUE(recorder.calls().fills.empty() && recorder.calls().bitonal_images.empty());
    nivra_test::reset_progress();
  }
}

}  // namespace
