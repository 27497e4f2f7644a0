// Shared images pulled from the host strip by strip: the strip requests,
// where the rows land, transparency, stopping and errors.
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "drawing_fixture.h"
#include "nivra/drawing_image_source.h"

namespace {

using Stop = VX_Memory_Image::Stop;

// Alpha is the top byte, then red, green and blue, the order of the host's colours. The 32-bit
// raster keeps red and blue the other way round, as stored_row shows.
constexpr std::uint32_t kOpaqueRed = 0xFFFF0000u;

std::vector<std::uint32_t> filled(int width, int height, std::uint32_t color) {
  return std::vector<std::uint32_t>(std::size_t(width) * height, color);
}

// Row r of the image in colour 0xFF000000 + r + 1 (blue r + 1).
std::vector<std::uint32_t> numbered_rows(int width, int height) {
  // Row 0 is the top row. The number starts at 1 so that no row is plain black, and it stays
  // within the blue byte up to 255 rows.
  std::vector<std::uint32_t> colors;
  for (int r = 0; r < height; ++r) colors.insert(colors.end(), std::size_t(width), 0xFF000000u | std::uint32_t(r + 1));
  return colors;
}

// How the 32-bit raster stores numbered_rows' row r.
std::uint32_t stored_row(int r) { return 0xFF000000u | std::uint32_t(r + 1) << 16; }

// Draws images built in memory with a pen whose clip can be switched on. The fixture owns the
// contour set and the pen only points to it, so a case that clips inside a loop has to delete it
// and clear both pointers before the next case. Otherwise the next case would run clipped as well,
// or the next clip_to_everything() would leak the old contour.
class Shared_Images : public Drawing_Test {
 protected:
  // The image with its top-left corner at the host point.
  void draw(VX_Memory_Image& image, VX_DCI_Point corner) {
    raster_plotter_draw_dci_image(renderer(), pen_.get(), &corner, &image.shared_image());
  }
  // One triangle far larger than any raster used here, so no pixel is lost to the clip. What
  // matters is that a contour is present at all, because that changes the pixel form and the
  // handling of transparent pixels.
  void clip_to_everything() {
    contour_ = new VX_Contour_Set_Data({{-1e6f, -1e6f, 0}, {1e6f, -1e6f, 0}, {0, 1e6f, 0}});
    pen_.clip.contour_set = contour_;
  }
  void TearDown() override {
    delete contour_;
    Drawing_Test::TearDown();
  }
  // Every strip handed out came back, by the protocol.
  void expect_all_released(const VX_Memory_Image& image, int releases) {
    // The count is given by the caller because it can differ from the number of fetches: a fetch
    // that yields no strip has nothing to release.
    EXPECT_EQ(releases, image.releases());
    EXPECT_FALSE(image.holds_strip());
    EXPECT_EQ(0, image.protocol_faults());
  }

  Test_Rendition pen_;
  VX_Contour_Set_Data* contour_ = nullptr;
};

// strip_rows is the height of a full strip and strips the number of strips for the whole height,
// so the last strip may be shorter.
struct Geometry_Case {
  const char* name;
  int color_system;
  bool clipped_light_page;  // the 1-bit form
  int width, height;
  int strip_rows, strips;
};

// The expected heights fit a budget of 524288 bytes with rows padded to four bytes. In 32 bits a
// row of 1000 pixels takes 4000 bytes, so 131 rows (524000) fit and 132 do not; 3000 rows then
// need 22 full strips and one of 118. In the 1-bit form 1000 pixels take 125 bytes, padded to 128,
// which gives exactly 4096 rows.
TEST_F(Shared_Images, StripsStayWithinTheByteBudget) {
  const Geometry_Case cases[] = {
      {"32-bit", 1, false, 1000, 3000, 131, 23},
      {"8-bit", 0, false, 10, 50000, 43690, 2},
      {"two-colour", 2, false, 10, 100, 100, 1},
      {"1-bit form", 2, true, 1000, 5000, 4096, 2},
  };
  for (const Geometry_Case& c : cases) {
    build(c.color_system);
    if (c.clipped_light_page) {
      set_background(0xFFFFFF);
      clip_to_everything();
    }
    // The image starts at column 3 and row 7 instead of 0, so a request that forgot the source's
    // own offset would show.
    VX_Memory_Image image(c.width, c.height, filled(c.width, c.height, kOpaqueRed), 3, 7);
    draw(image, {0, 20, 0});
    const auto& requests = image.requests();
    ASSERT_EQ(std::size_t(c.strips), requests.size()) << c.name;
    // Image rows count upwards while strips run from the top down, so the first strip asks for the
    // highest rows. For the 32-bit case the first request is rows 2876 to 3006 and the second 2745
    // to 2875.
    int remaining = c.height;
    for (int k = 0; k < c.strips; ++k) {
      const VX_Image_Strip_Request& request = requests[k];
      const int rows = std::min(c.strip_rows, remaining);
      EXPECT_EQ(7 + remaining - rows, request.first_row) << c.name << " strip " << k + 1;
      EXPECT_EQ(7 + remaining - 1, request.last_row) << c.name << " strip " << k + 1;
      EXPECT_EQ(request.first_row, request.area_first_row);
      EXPECT_EQ(request.last_row, request.area_last_row);
      EXPECT_EQ(3, request.x0);
      EXPECT_EQ(3 + c.width - 1, request.x1);
      EXPECT_EQ(c.strips, request.strip_count);
      EXPECT_EQ(k + 1, request.strip_number);
      remaining -= rows;
    }
    expect_all_released(image, c.strips);
    // The next case must start unclipped. The pen's pointer is cleared too, or it would go on
    // pointing to the deleted contour.
    delete contour_;
    contour_ = nullptr;
    pen_.clip.contour_set = nullptr;
  }
}

// Raster rows count downwards from the top, so host y 500 on a raster of height 1000 is row 500,
// and the 100 image rows fill rows 500 to 599. The row padding makes the distance between rows
// differ from the bytes of four pixels, so a copy that ignored it would shift the colours.
TEST_F(Shared_Images, RowsLandBelowTheHostPointTopRowFirst) {
  build(1, 100, 1000);
  VX_Memory_Image image(4, 100, numbered_rows(4, 100));
  image.set_row_padding(8);
  draw(image, {50, 500, 0});
  EXPECT_EQ(block(50, 53, 500, 599), drawn());
  EXPECT_EQ(stored_row(0), pixel(50, 500));
  EXPECT_EQ(stored_row(99), pixel(53, 599));
  EXPECT_EQ(&device_, active_driver());
}

// Host y 2 is raster row 30 - 2 = 28, so image rows 0 to 2 land on rows 28 to 30 and the fourth
// has no raster row. A raster of height 30 thus has 31 rows that can be written.
TEST_F(Shared_Images, TheBottomRowOfTheRasterIsTheLastWritten) {
  build(1, 40, 30);  // rows 0 to 30
  VX_Memory_Image image(2, 4, numbered_rows(2, 4));
  draw(image, {5, 2, 0});  // rows 28 to 31
  EXPECT_EQ(block(5, 6, 28, 30), drawn());
  EXPECT_EQ(stored_row(2), pixel(5, 30));
}

// 50.9 becomes column 50 and 500.99 becomes y 500. Rounding to the nearest would give column 51
// and move the block up by one row.
TEST_F(Shared_Images, FloatPointsAreTruncatedTowardZero) {
  build(1, 100, 1000);
  VX_Memory_Image image(4, 100, numbered_rows(4, 100));
  const float corner[] = {50.9f, 500.99f, -0.5f};
  raster_plotter_draw_dci_image(renderer(), pen_.get(), corner, &image.shared_image());
  EXPECT_EQ(block(50, 53, 500, 599), drawn());
}

// A row takes 160000 bytes, so three rows fit in a strip and a fourth does not. Only columns 0 to
// 40 exist on the raster, and the rest of each row is cut off. The row loop checks that every
// strip goes on where the one before ended, at rows 10, 13 and 16.
TEST_F(Shared_Images, StripsFollowEachOtherDownTheRaster) {
  // 40000 pixels a row: three rows a strip, the last strip two.
  build(1, 40, 30);
  VX_Memory_Image image(40000, 8, numbered_rows(40000, 8));
  draw(image, {0, 20, 0});
  ASSERT_EQ(3u, image.requests().size());
  for (int r = 0; r < 8; ++r) EXPECT_EQ(stored_row(r), pixel(40, 10 + r)) << r;
  EXPECT_EQ(block(0, 40, 10, 17), drawn());
}

// fetches counts the requests made, the ending one included. releases is one lower where the last
// fetch returned no strip.
struct Stop_Case {
  const char* name;
  Stop stop;  // at the second fetch, unless aborted
  bool abort;
  std::size_t fetches;
  int releases;
};

// Each case ends after the first of three strips, so only rows 10 to 12 are drawn. A strip that
// comes back with an end or error status, or without data, still has to be released, hence two
// releases; when no strip comes back there is only the first to release.
TEST_F(Shared_Images, StatusWordsMissingStripsAndAbortsEndTheImage) {
  const Stop_Case cases[] = {
      {"no strip", Stop::no_strip, false, 2, 1},        {"end status", Stop::end_status, false, 2, 2},
      {"error status", Stop::error_status, false, 2, 2}, {"no data", Stop::no_data, false, 2, 2},
      {"abort", Stop::no_strip, true, 1, 1},
  };
  for (const Stop_Case& c : cases) {
    build(1, 40, 30);
    VX_Memory_Image image(40000, 8, numbered_rows(40000, 8));
    if (c.abort) {
      // The first poll lets the first strip through and the second one aborts, so the second strip
      // is never requested.
      abort_at_poll(2);
    } else {
      image.stop_at(2, c.stop);
    }
    draw(image, {0, 20, 0});
    EXPECT_EQ(c.fetches, image.requests().size()) << c.name;
    expect_all_released(image, c.releases);
    // Ending an image early must leave the raster with what was drawn so far, and drawn() below
    // reads that raster.
    ASSERT_TRUE(device_.m_raster.has_image()) << c.name;
    EXPECT_EQ(block(0, 40, 10, 12), drawn()) << c.name << ": the first strip only";
    // The abort is held outside the fixture's image and device, so it is reset before the next
    // case is drawn.
    nivra_test::reset_progress();
  }
}

// Uses a hand-made source to control the bytes of the strip directly. Columns 0, 2, 3 and 4 are
// set beforehand: bytes 0 and 4 keep the dot that was there, byte 1 sets one in the empty column
// 1, and bytes 2 and 3 clear theirs, which gives 1, 1, 0, 0, 1.
TEST_F(Shared_Images, TwoColourBytesSetClearOrLeaveTheDot) {
  struct Fixed_Strip {
    unsigned char bytes[5] = {0, 1, 2, 3, 4};
    VX_Image_Strip strip{bytes, 5, 1, 0, 0};
    int releases = 0;
  } fixed;
  // Everything starts at zero and the limits are inclusive, so x1 = 4 gives five columns and the
  // untouched y values give one row.
  VX_Image_Source source{};
  source.x1 = 4;
  // The callbacks are plain function pointers and cannot capture, so they reach the strip and its
  // release counter through user_data. The strip belongs to this function and has to live until
  // the draw returns.
  source.fetch = [](const VX_Image_Strip_Request* request, void* user_data, void**) {
    EXPECT_EQ(VX_Strip_Two_Color, request->bits_per_pixel);
    return &static_cast<Fixed_Strip*>(user_data)->strip;
  };
  source.release = [](VX_Image_Strip*, void* user_data, void*) { ++static_cast<Fixed_Strip*>(user_data)->releases; };
  source.user_data = &fixed;
  VX_Shared_Image_Data data{&source, 1, VX_Shared_Image_Format_Strips};
  const VX_Shared_Image image(&data);

  build(2);
  for (int column : {0, 2, 3, 4}) device_.m_raster.put_pixel1(column, 20, 1);
  const VX_DCI_Point corner{0, 10, 0};
  raster_plotter_draw_dci_image(renderer(), pen_.get(), &corner, &image);
  const std::vector<std::uint32_t> row = row_pixels(*device_.m_raster.image(), 20);
  EXPECT_EQ((std::vector<std::uint32_t>{1, 1, 0, 0, 1}), std::vector<std::uint32_t>(row.begin(), row.begin() + 5));
  EXPECT_EQ(1, fixed.releases);
}

// A light background together with a clip selects the 1-bit form. Starting at column 5 makes the
// four pixels cross from the first raster byte into the second at column 8, so the bits cannot
// simply be copied by whole bytes. The dark grey 0xFF101010 counts as ink like black.
TEST_F(Shared_Images, OneBitFormRowsAreCopiedAsBits) {
  build(2);
  set_background(0xFFFFFF);
  clip_to_everything();
  // Black, white, transparent, black: ink, none, none, ink.
  VX_Memory_Image image(4, 1, {0xFF000000, 0xFFFFFFFF, 0x00000000, 0xFF101010}, 0, 0);
  draw(image, {5, 10, 0});
  EXPECT_EQ((Pixels{{5, 20}, {8, 20}}), drawn());
}

struct Transparency_Case {
  const char* name;
  int color_system;
  bool transparent_source;
  bool clipped;
  bool skipped;  // the transparent pixels are left as they were
};

// Either a source marked transparent or a clip makes the device leave transparent pixels alone; an
// opaque, unclipped source overwrites them. The second colour has the red, green and blue 42, 78
// and 87 that requests name as transparent, so in 32 bits it is skipped in spite of its full
// alpha.
TEST_F(Shared_Images, TransparentPixelsAreSkippedForTransparentOrClippedSources) {
  const Transparency_Case cases[] = {
      {"8-bit opaque source", 0, false, false, false}, {"8-bit transparent source", 0, true, false, true},
      {"8-bit clipped", 0, false, true, true},         {"32-bit opaque source", 1, false, false, false},
      {"32-bit transparent source", 1, true, false, true}, {"32-bit clipped", 1, false, true, true},
  };
  // Transparent by alpha, transparent by the request's colour, opaque red.
  const std::vector<std::uint32_t> colors = {0x00123456, 0xFF2A4E57, kOpaqueRed};
  for (const Transparency_Case& c : cases) {
    build(c.color_system);
    if (c.clipped) clip_to_everything();
    // The marker lies under each pixel before the draw, so a skipped pixel can be told from a
    // written one. In 8 bits it is 255 because 254 is the transparent index itself.
    for (int column = 0; column < 3; ++column) {
      if (c.color_system == 0) device_.m_raster.put_pixel8(column, 20, 255);
      if (c.color_system == 1) device_.m_raster.put_pixel32(column, 20, 0x77777777);
    }
    VX_Memory_Image image(3, 1, colors);
    image.source().transparent = c.transparent_source;
    draw(image, {0, 10, 0});
    const std::uint32_t marker = c.color_system == 0 ? 255 : 0x77777777;
    if (c.color_system == 0) {
      // The source gives the transparent index for alpha 0 only.
      EXPECT_EQ(c.skipped ? marker : 254u, pixel(0, 20)) << c.name;
      EXPECT_NE(marker, pixel(1, 20)) << c.name;
    } else {
      // When written, the pixel keeps its alpha and has red and blue exchanged: 0x00123456 is
      // stored as 0x00563412.
      EXPECT_EQ(c.skipped ? marker : 0x00563412u, pixel(0, 20)) << c.name;
      EXPECT_EQ(c.skipped ? marker : 0xFF574E2Au, pixel(1, 20)) << c.name;
    }
    EXPECT_NE(marker, pixel(2, 20)) << c.name;
    delete contour_;
    contour_ = nullptr;
    pen_.clip.contour_set = nullptr;
  }
}

// serial_steps is how far the device's picture counter moves for one image, and the request's
// serial is the counter after that move. An empty palette_start means the palette is compared with
// the device's own.
struct Request_Case {
  const char* name;
  int color_system;
  std::uint32_t background;
  bool clipped;
  std::int32_t pixel_form;
  std::int16_t bits_per_pixel;
  int serial_steps;
  std::int16_t background_index, transparent_index, foreground_index;  // forms other than 32-bit
  std::vector<VX_Rgb_Triple> palette_start;
};

// In colour system 2 the 1-bit form needs both a clip and a page that is not black, so the clipped
// black page still asks for two colours. The light and the black page exchange the indices of
// background and foreground, 2 and 1 against 1 and 2, while transparent stays 0.
TEST_F(Shared_Images, RequestsDescribeTheFormOfTheColourSystem) {
  const Request_Case cases[] = {
      {"8-bit", 0, 0x00302010, false, 1, 8, 2, 0, 254, 0x45, {}},
      {"two-colour, light page", 2, 0x00302010, false, 1, 2, 2, 2, 0, 1, {{255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {255, 255, 255}}},
      {"two-colour, black page", 2, 0, true, 1, 2, 2, 1, 0, 2, {{255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {255, 255, 255}}},
      {"1-bit form", 2, 0x00302010, true, 0, 1, 1, 0, 0, 1, {{255, 255, 255}, {0, 0, 0}}},
  };
  for (const Request_Case& c : cases) {
    build(c.color_system);
    set_background(c.background);
    if (c.clipped) clip_to_everything();
    // Only the low byte of the pen's index reaches an 8-bit request: 0x345 becomes 0x45.
    pen_.color.index = 0x345;
    device_.m_picture_counter = 5;
    VX_Memory_Image image(2, 2, filled(2, 2, kOpaqueRed));
    image.source().foreground_blue = 0x99;
    std::vector<VX_Rgb_Triple> palette;
    // The request holds only a pointer to the palette, so the entries are copied while the fetch
    // is running rather than read from the recorded request afterwards.
    image.on_fetch([&](const VX_Image_Strip_Request& request) {
      palette.assign(request.palette, request.palette + (c.color_system == 0 ? 256 : c.palette_start.size()));
    });
    draw(image, {0, 10, 0});
    ASSERT_EQ(1u, image.requests().size()) << c.name;
    const VX_Image_Strip_Request& request = image.requests()[0];
    EXPECT_EQ(c.pixel_form, request.pixel_form) << c.name;
    EXPECT_EQ(c.bits_per_pixel, request.bits_per_pixel) << c.name;
    EXPECT_EQ(5 + c.serial_steps, request.serial) << c.name;
    EXPECT_EQ(5 + c.serial_steps, device_.m_picture_counter) << c.name;
    EXPECT_EQ(c.background_index, request.background.indexed.index) << c.name;
    // The background colour has blue in bits 16 to 23 and red in the lowest byte, so 0x00302010
    // has blue 0x30. The device's palette entries, compared further down, have red and blue the
    // other way round.
    EXPECT_EQ(std::uint8_t(c.background >> 16), request.background.indexed.blue) << c.name;
    EXPECT_EQ(c.transparent_index, request.transparent.indexed.index) << c.name;
    EXPECT_EQ(87, request.transparent.indexed.blue) << c.name;
    EXPECT_EQ(c.foreground_index, request.foreground.indexed.index) << c.name;
    EXPECT_EQ(0x99, request.foreground.indexed.blue) << c.name;
    if (c.color_system == 0) {
      for (int i = 0; i < 256; ++i) {
        const std::uint32_t entry = device_.m_palette.entry(i).color;
        EXPECT_EQ(std::uint8_t(entry >> 16), palette[i].red) << i;
        EXPECT_EQ(std::uint8_t(entry >> 8), palette[i].green) << i;
        EXPECT_EQ(std::uint8_t(entry), palette[i].blue) << i;
      }
    } else {
      for (std::size_t i = 0; i < c.palette_start.size(); ++i) {
        EXPECT_EQ(c.palette_start[i].red, palette[i].red) << c.name << i;
        EXPECT_EQ(c.palette_start[i].green, palette[i].green) << c.name << i;
        EXPECT_EQ(c.palette_start[i].blue, palette[i].blue) << c.name << i;
      }
    }
    delete contour_;
    contour_ = nullptr;
    pen_.clip.contour_set = nullptr;
  }
}

// The 1-bit form gives transparent and background the same index 0, so it cannot tell them apart.
// A source marked transparent therefore gets the two-colour form, where they differ, although page
// and clip would allow one bit.
TEST_F(Shared_Images, ATransparentSourceIsNotAskedForInTheOneBitForm) {
  build(2);
  set_background(0x00302010);
  clip_to_everything();
  VX_Memory_Image image(2, 2, filled(2, 2, kOpaqueRed));
  image.source().transparent = 1;
  draw(image, {0, 10, 0});
  ASSERT_EQ(1u, image.requests().size());
  EXPECT_EQ(1, image.requests()[0].pixel_form) << "the two-colour form";
  EXPECT_EQ(2, image.requests()[0].bits_per_pixel);
}

// The 32-bit form carries its colours as red, green and blue instead of indices, and the
// foreground comes from the source, not from the pen. Only the low 16 bits of options are passed
// on, so 0x12345 arrives as 0x2345.
TEST_F(Shared_Images, ThirtyTwoBitRequestsCarryColoursAndTheSourcesValues) {
  build(1);
  set_background(0x00302010);
  device_.m_picture_counter = -1;  // steps over 0
  VX_Memory_Image image(2, 2, filled(2, 2, kOpaqueRed));
  VX_Image_Source& source = image.source();
  source.foreground_red = 1;
  source.foreground_green = 2;
  source.foreground_blue = 3;
  source.image_id = 4242;
  source.options = 0x12345;
  // Halves are exact in binary floating point, so the values can be compared for equality after
  // the draw.
  for (int i = 0; i < 9; ++i) source.transform[i] = i + 0.5;
  draw(image, {0, 10, 0});
  ASSERT_EQ(1u, image.requests().size());
  const VX_Image_Strip_Request& request = image.requests()[0];
  EXPECT_EQ(3, request.pixel_form);
  EXPECT_EQ(32, request.bits_per_pixel);
  EXPECT_EQ(1, request.serial);
  EXPECT_EQ((std::array<int, 3>{0x10, 0x20, 0x30}),
            (std::array<int, 3>{request.background.rgb.red, request.background.rgb.green, request.background.rgb.blue}));
  EXPECT_EQ((std::array<int, 3>{42, 78, 87}), (std::array<int, 3>{request.transparent.rgb.red,
                                                                  request.transparent.rgb.green,
                                                                  request.transparent.rgb.blue}));
  EXPECT_EQ((std::array<int, 3>{1, 2, 3}),
            (std::array<int, 3>{request.foreground.rgb.red, request.foreground.rgb.green, request.foreground.rgb.blue}));
  EXPECT_EQ(4242, request.image_id);
  EXPECT_EQ(0x2345, request.options);
  EXPECT_EQ(1.0, request.scale);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(i + 0.5, request.transform[i]);
  EXPECT_NE(nullptr, request.palette);
  EXPECT_EQ(nullptr, request.contour_points);
  EXPECT_EQ(0, request.reserved_28);
  EXPECT_EQ(0, request.strip_reserved[0]);
}

// Halves go towards positive infinity: -2.5 becomes -2, 2.5 becomes 3 and -0.5 becomes 0. Values
// beyond the range of int stop at its limits and NaN becomes 0, since converting either directly
// is undefined in C++.
TEST_F(Shared_Images, ClipContourPointsAreRoundedHalvesUp) {
  build(1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  contour_ = new VX_Contour_Set_Data({{-2.5f, 2.5f, 0}, {1.4f, -1.6f, 0}, {1e20f, nan, 0}, {-1e20f, -0.5f, 0}});
  // These values do not match the four points on purpose of the check: they only have to arrive
  // unchanged in the request.
  contour_->m_contour_count = 3;
  contour_->m_fill_rule = 4;
  pen_.clip.contour_set = contour_;
  VX_Memory_Image image(2, 2, filled(2, 2, kOpaqueRed));
  std::vector<std::pair<int, int>> points;
  // The points are read during the fetch because the request only points to them.
  image.on_fetch([&](const VX_Image_Strip_Request& request) {
    for (int i = 0; i < 4; ++i) points.push_back({request.contour_points[i].x, request.contour_points[i].y});
  });
  draw(image, {0, 10, 0});
  EXPECT_EQ((std::vector<std::pair<int, int>>{{-2, 3}, {1, -2}, {INT32_MAX, 0}, {INT32_MIN, 0}}), points);
  ASSERT_EQ(1u, image.requests().size());
  EXPECT_EQ(3, image.requests()[0].contour_count);
  EXPECT_EQ(4, image.requests()[0].contour_fill_rule);
  // The draw gives back whatever reference it took on the contour, so the fixture's own is the one
  // left.
  EXPECT_EQ(1, contour_->m_reference_count.load());
}

TEST_F(Shared_Images, ImagesWithoutColumnsOrRowsDrawNothing) {
  build(1);
  struct Case {
    std::int32_t x0, x1, y0, y1;
  };
  // The limits are inclusive: 5 to 4 is no column and 3 to -2 is -4 rows. The full range of int
  // has 2^32 columns, which becomes 0 in 32 bits, and must be taken as empty too rather than as a
  // size.
  for (const Case& c : {Case{5, 4, 0, 9}, Case{0, 9, 3, -2}, Case{INT32_MIN, INT32_MAX, 0, 0}}) {
    VX_Memory_Image image(10, 10, filled(10, 10, kOpaqueRed));
    image.source().x0 = c.x0;
    image.source().x1 = c.x1;
    image.source().y0 = c.y0;
    image.source().y1 = c.y1;
    device_.m_picture_counter = 5;
    // Cleared first so that the check below proves that even an image with nothing to draw makes
    // the device the active driver.
    device_.set_active_driver(nullptr);
    draw(image, {0, 10, 0});
    EXPECT_TRUE(image.requests().empty()) << c.x0 << ".." << c.x1 << ", " << c.y0 << ".." << c.y1;
    EXPECT_EQ(5, device_.m_picture_counter);
    EXPECT_EQ(&device_, active_driver());
  }
  EXPECT_TRUE(drawn().empty());
}

struct Off_Page_Case {
  const char* name;
  int color_system;
  std::int32_t x;  // left column of the 4 columns; the raster has columns 0 ... 40
  // A transparent 32-bit source needs no scratch image, so with no column
  // to write the action needs no memory at all.
  bool short_of_memory;
};

// Lets googletest name the case in its messages instead of printing the bytes of the struct.
void PrintTo(const Off_Page_Case& c, std::ostream* out) { *out << c.name; }

// Each case on a device that has drawn nothing before.
class Off_Page_Images : public Shared_Images, public testing::WithParamInterface<Off_Page_Case> {};

// The image lies wholly beside the raster, in columns -4 to -1 or 41 to 44, while its rows are on
// the page. The strip is still fetched and released once, so the host sees the same protocol as
// for a visible image.
TEST_P(Off_Page_Images, AreFetchedAndDrawNothing) {
  const Off_Page_Case& c = GetParam();
  build(c.color_system);
  VX_Memory_Image image(4, 3, filled(4, 3, kOpaqueRed));
  if (c.short_of_memory) {
    image.source().transparent = 1;
    // Armed after the image is built, so that the first array allocation to fail is one made by
    // the draw. A draw that allocated a row buffer here would break the expectation that nothing
    // is thrown.
    fail_nth_array_allocation(1);
  }
  EXPECT_NO_THROW(draw(image, {c.x, 10, 0}));
  EXPECT_TRUE(drawn().empty());
  EXPECT_EQ(1u, image.requests().size());
  expect_all_released(image, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, Off_Page_Images,
    testing::Values(Off_Page_Case{"EightBitLeft", 0, -4, false}, Off_Page_Case{"EightBitRight", 0, 41, false},
                    Off_Page_Case{"ThirtyTwoBitLeft", 1, -4, false}, Off_Page_Case{"ThirtyTwoBitRight", 1, 41, false},
                    Off_Page_Case{"ThirtyTwoBitLeftShortOfMemory", 1, -4, true},
                    Off_Page_Case{"ThirtyTwoBitRightShortOfMemory", 1, 41, true}),
    [](const testing::TestParamInfo<Off_Page_Case>& info) { return info.param.name; });

// An image in another format is passed on with its point converted to int but still in host
// coordinates, so y stays 500 and is not turned into a raster row. Fractions are cut off toward
// zero, NaN becomes 0 and values out of range stop at the limits of int.
TEST_F(Shared_Images, OtherFormatsGoToTheHostsDrawingAtTheUnshiftedPoint) {
  build(1);
  VX_Memory_Image image(4, 100, numbered_rows(4, 100));
  image.data().format = 7;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::pair<std::vector<float>, VX_DCI_Point> cases[] = {
      {{50.9f, 500.99f, 3.7f}, {50, 500, 3}},
      {{-7.9f, nan, 1e30f}, {-7, 0, INT32_MAX}},
      {{-1e30f, 0, 0}, {INT32_MIN, 0, 0}},
  };
  for (const auto& [corner, expected] : cases) {
    // A new recorder for each case starts with no calls, so the one call found belongs to this
    // draw.
    nivra_test::Drawing_Call_Recorder recorder;
    raster_plotter_draw_dci_image(renderer(), pen_.get(), corner.data(), &image.shared_image());
    ASSERT_EQ(1u, recorder.calls().images.size());
    const nivra_test::Image_Call& call = recorder.calls().images[0];
    EXPECT_EQ(renderer(), call.device);
    EXPECT_EQ(pen_.get(), call.rendition);
    EXPECT_EQ(&image.shared_image(), call.image);
    EXPECT_EQ(expected.x, call.point.x);
    EXPECT_EQ(expected.y, call.point.y);
    EXPECT_EQ(expected.z, call.point.z);
  }
  EXPECT_TRUE(image.requests().empty());
}

// The scratch image is made before the first request, so when it fails there is no strip to give
// back and the host is never asked. The three failures are an image that comes out invalid, a
// context that cannot be made and an image that cannot be allocated.
TEST_F(Shared_Images, AnUnusableScratchImageEndsTheImageBeforeAnyFetch) {
  const std::function<void()> failures[] = {brix_test::make_next_image_invalid, brix_test::fail_next_context,
                                            brix_test::fail_next_image_allocation};
  for (const auto& fail : failures) {
    build(0);
    VX_Memory_Image image(2, 2, filled(2, 2, kOpaqueRed));
    // Armed after build(), so that the failure falls on what the draw creates.
    fail();
    draw(image, {0, 10, 0});
    EXPECT_TRUE(image.requests().empty());
  }
  // Transparent 32-bit sources need no scratch image.
  build(1);
  VX_Memory_Image image(2, 2, filled(2, 2, kOpaqueRed));
  image.source().transparent = 1;
  brix_test::make_next_image_invalid();
  draw(image, {0, 10, 0});
  EXPECT_EQ(1u, image.requests().size());
}

// The error code depends on which allocation fails: the first gives 100 and the second 102, both
// with the memory text. All the errors come before the first fetch, so no strip is left
// unreleased.
TEST_F(Shared_Images, ErrorsNameTheStripAction) {
  build(1);
  VX_Memory_Image image(2, 2, filled(2, 2, kOpaqueRed));
  // Set after build() so that the device is complete and only the draw meets the unknown colour
  // system.
  device_.m_color_system = 5;
  expect_drawing_error(102, u"raster_plotter_draw_dci_ism_image", kInvalidColorSystemText,
                       [&] { draw(image, {0, 10, 0}); });
  device_.m_color_system = 1;
  clip_to_everything();
  fail_nth_array_allocation(1);
  expect_drawing_error(100, u"raster_plotter_draw_dci_ism_image", kMemoryText, [&] { draw(image, {0, 10, 0}); });
  fail_nth_array_allocation(2);
  expect_drawing_error(102, u"raster_plotter_draw_dci_ism_image", kMemoryText, [&] { draw(image, {0, 10, 0}); });
  EXPECT_TRUE(image.requests().empty());
  EXPECT_TRUE(drawn().empty());
}

}  // namespace
