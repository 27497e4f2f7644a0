// Row images in each colour system: where their rows land, how their bytes
// become raster pixels, colour substitution, clipping and errors.
#include <climits>
#include <cstring>

#include "drawing_fixture.h"

namespace {

// Sends row images to the device in its three raster forms and reads the stored pixels back. Small
// helpers pass the two corners, a stride in bytes and the source data to the matching action;
// 32-bit colours are first copied to bytes in memory order. The tests then follow a row through
// placement, clipping, colour substitution and storage. The last ones make array allocations fail
// to show when the device needs a new scratch row and when it reuses the one it has.
std::vector<unsigned char> bytes_of(const std::vector<std::uint32_t>& colors) {
  std::vector<unsigned char> bytes(colors.size() * 4);
  std::memcpy(bytes.data(), colors.data(), bytes.size());
  return bytes;
}

class Row_Images : public Drawing_Test {
 protected:
  void rgb32(VX_DCI_Point first, VX_DCI_Point second, int stride, const std::vector<std::uint32_t>& colors) {
    raster_plotter_draw_rgb32_image(renderer(), pen_.get(), &first, &second, stride, bytes_of(colors).data());
  }
  void index8(VX_DCI_Point first, VX_DCI_Point second, int stride, const std::vector<unsigned char>& indices) {
    raster_plotter_draw_index8_image(renderer(), pen_.get(), &first, &second, stride, indices.data());
  }
  // Passes the device's own bitonal format, since an image in another format is handed to the host
  // instead of being drawn here.
  void bitonal(VX_DCI_Point first, VX_DCI_Point second, int stride, const std::vector<unsigned char>& bits) {
    const VX_Bitonal_Format format = device_.current_renderer_options().bitonal_format();
    raster_plotter_draw_bitonal_image(renderer(), pen_.get(), &first, &second, stride, bits.data(), &format);
  }
  // The caller must keep first + count within the raster's width; the iterators are not checked,
  // unlike pixel().
  std::vector<std::uint32_t> row(int row, int first, int count) const {
    const std::vector<std::uint32_t> all = row_pixels(*device_.m_raster.image(), row);
    return std::vector<std::uint32_t>(all.begin() + first, all.begin() + first + count);
  }
  Test_Rendition pen_;
};

TEST_F(Row_Images, ThirtyTwoBitPixelsAreStoredAsRedGreenBlueWithBlackAndWhiteExchanged) {
  build(1);
  // Host colours 0xAARRGGBB: bytes blue, green, red, alpha.
  rgb32({2, 5, 0}, {5, 5, 0}, 0, {0x00102030, 0x7F000000, 0x11FFFFFF, 0xFF123456});
  EXPECT_EQ((std::vector<std::uint32_t>{0x00302010, 0x7FFFFFFF, 0x11000000, 0xFF563412}), row(25, 2, 4));
}

struct Substitution_Case {
  const char* name;
  bool draw_to_black;
  std::array<std::int32_t, 3> convert;
  std::array<Rgb_Color, 3> compare;
  std::array<Rgb_Color, 3> swap;
  std::uint32_t source;
  std::uint32_t expected;
};

TEST_F(Row_Images, ThirtyTwoBitSubstitutionTriesTheRulesInOrder) {
  const Rgb_Color black{0, 0, 0}, white{255, 255, 255}, red{255, 0, 0}, blue{0, 0, 255}, grey{9, 9, 9};
  // Expected values are in stored form, red in the low byte. Drawing to black turns white
  // 0x22FFFFFF into black, stored as 0x22FFFFFF; untouched white would be stored as 0x22000000.
  // Otherwise the first rule that is on and matches decides, and the source's top byte is kept.
  // Swapping to black and swapping to white both end as 0xFFFFFFFF, so a swapped-in white is not
  // exchanged.
  const Substitution_Case cases[] = {
      {"to black, white too", true, {}, {}, {}, 0x22FFFFFF, 0x22FFFFFF},
      {"to black, a colour", true, {}, {}, {}, 0xFF123456, 0xFFFFFFFF},
      {"first matching rule wins", false, {1, 1, 0}, {black, black, grey}, {red, blue, blue}, 0xFF000000, 0xFF0000FF},
      {"rules that are off are skipped", false, {0, 1, 0}, {black, black, grey}, {red, blue, blue}, 0xFF000000,
       0xFFFF0000},
      {"white compares as stored", false, {0, 0, 1}, {grey, grey, white}, {grey, grey, red}, 0x05FFFFFF, 0x050000FF},
      {"swap to black is stored black", false, {1, 0, 0}, {red, grey, grey}, {black, grey, grey}, 0xFFFF0000,
       0xFFFFFFFF},
      {"swap to white prints black", false, {1, 0, 0}, {red, grey, grey}, {white, grey, grey}, 0xFFFF0000,
       0xFFFFFFFF},
      {"no match keeps the pixel", false, {1, 1, 1}, {red, red, red}, {blue, blue, blue}, 0xFF00FF00, 0xFF00FF00},
  };
  for (const Substitution_Case& c : cases) {
    build(1);
    device_.m_change_color = 1;
    device_.m_draw_to_black = c.draw_to_black;
    device_.m_convert_color = c.convert;
    device_.m_compare_rgb = c.compare;
    device_.m_swap_rgb = c.swap;
    rgb32({1, 1, 0}, {1, 1, 0}, 0, {c.source});
    EXPECT_EQ(c.expected, pixel(1, 29)) << c.name;
  }
}

TEST_F(Row_Images, ThirtyTwoBitRowsHoldTheStridesPixelsWhateverTheCorners) {
  build(1, 120, 30);
  std::vector<std::uint32_t> colors(200);
  for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = 0xFF000000u | std::uint32_t(i + 1);
  // A stride of 400 bytes is 100 pixels, which overrides the 10 columns between the corners.
  // Column 100 must therefore stay 0.
  rgb32({0, 20, 0}, {9, 19, 0}, 400, colors);
  for (int r = 0; r < 2; ++r) {
    const std::vector<std::uint32_t> written = row(10 + r, 0, 101);
    // The source numbers stay below 256 and sit in the blue byte, which the raster keeps in bits
    // 16 to 23: the first pixel, 0xFF000001, is stored as 0xFF010000.
    EXPECT_EQ(raster_exchange_black_white(0xFF000000u | std::uint32_t(1 + 100 * r) << 16), written[0]);
    EXPECT_EQ(raster_exchange_black_white(0xFF000000u | std::uint32_t(100 + 100 * r) << 16), written[99]);
    EXPECT_EQ(0u, written[100]);
  }
  device_.m_raster.clear();
  rgb32({0, 20, 0}, {9, 19, 0}, 0, colors);
  EXPECT_EQ(Pixels(block(0, 9, 10, 11)), drawn()) << "stride 0: the corners' width";
}

TEST_F(Row_Images, EightBitRowsAreCopiedOrSubstituted) {
  struct Case {
    const char* name;
    std::int32_t change_color, draw_to_black;
    std::array<std::int32_t, 3> compare, swap;
    std::vector<std::uint32_t> expected;
  };
  const std::vector<unsigned char> source = {0, 5, 7, 9, 200};
  // With substitution off, even draw-to-black has no effect. Draw-to-black goes before the rules,
  // so 5 becomes 33 and not 6, and index 0 stays. Rules use the low byte: 0x107 matches 7 and
  // 0x208 writes 8. For 5 the first rule gives 6 although the third would give 9.
  const Case cases[] = {
      {"copied", 0, 1, {5, -1, -1}, {6, -1, -1}, {0, 5, 7, 9, 200}},
      {"to black keeps the background", 1, 1, {5, -1, -1}, {6, -1, -1}, {0, 33, 33, 33, 33}},
      {"first matching rule wins", 1, 0, {5, 0x107, 5}, {6, 0x208, 9}, {0, 6, 8, 9, 200}},
      {"unset rules never match", 1, 0, {-1, -1, 9}, {5, 5, 4}, {0, 5, 7, 4, 200}},
  };
  for (const Case& c : cases) {
    build(0);
    device_.m_change_color = c.change_color;
    device_.m_draw_to_black = c.draw_to_black;
    device_.m_compare_index = c.compare;
    device_.m_swap_index = c.swap;
    device_.m_black_index = 33;
    index8({3, 0, 0}, {7, 0, 0}, 5, source);
    EXPECT_EQ(c.expected, row(30, 3, 5)) << c.name;
  }
}

TEST_F(Row_Images, FirstSourceRowIsTheTopWhicheverCornerComesFirst) {
  const std::vector<unsigned char> source = {1, 2, 3, 4, 5, 6};  // 3 rows of 2
  for (const auto& [first, second] : {std::pair<VX_DCI_Point, VX_DCI_Point>{{2, 20, 0}, {3, 18, 0}},
                                      {{3, 18, 0}, {2, 20, 0}}, {{2, 18, 0}, {3, 20, 0}}}) {
    build(0);
    index8(first, second, 2, source);
    // Host rows 20 to 18 are raster rows 10 to 12, so the source's first pair belongs on row 10
    // and its last on row 12, in every corner order.
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2}), row(10, 2, 2));
    EXPECT_EQ((std::vector<std::uint32_t>{5, 6}), row(12, 2, 2));
  }
}

TEST_F(Row_Images, ImagesReachingPastTheRasterDrawTheirVisiblePart) {
  // 8 x 5 pixels from host (-3, 32): two rows above the raster, three
  // columns left of it.
  std::vector<unsigned char> source(40);
  for (int i = 0; i < 40; ++i) source[i] = static_cast<unsigned char>(i + 1);
  build(0);
  index8({-3, 32, 0}, {4, 28, 0}, 8, source);
  EXPECT_EQ(block(0, 4, 0, 2), drawn());
  for (int r = 0; r < 3; ++r) {
    // Clipping must skip source pixels as well: raster pixel (0, 0) is source row 2, column 3,
    // value 2 * 8 + 3 + 1 = 20. Pixel (4, 2) is the last one, 40.
    for (int c = 0; c < 5; ++c) EXPECT_EQ(std::uint32_t((r + 2) * 8 + c + 3 + 1), pixel(c, r));
  }
}

TEST_F(Row_Images, FarCornersReadAndWriteOnlyTheVisiblePixels) {
  // The sources hold the 6 x 6 visible pixels only: reading past them is a
  // fault the sanitizer reports.
  const VX_DCI_Point first{35, 5, 0}, far{INT32_MAX, INT32_MIN, 0};
  build(0);
  index8(first, far, 6, std::vector<unsigned char>(36, 9));
  EXPECT_EQ(block(35, 40, 25, 30), drawn());
  build(1);
  rgb32(first, far, 24, std::vector<std::uint32_t>(36, 0xFF102030));
  EXPECT_EQ(block(35, 40, 25, 30), drawn());
  build(2);
  set_background(0xFFFFFF);
  // 0xFC is six set bits, one for each visible column from 35 to 40.
  bitonal(first, far, 1, std::vector<unsigned char>(6, 0xFC));
  EXPECT_EQ(block(35, 40, 25, 30), drawn());
}

TEST_F(Row_Images, BitonalRowsKeepTheirBitsAtAnyColumn) {
  const std::vector<unsigned char> bits = {0xB3, 0x40};  // 1011 0011 01
  // Column 5 is not on a byte boundary, so the bits must be shifted across raster bytes. Source
  // bits 0, 2, 3, 6, 7 and 9 are set and land at 5 plus their number; the unused end of the second
  // byte is not drawn.
  const Pixels set_bits = {{5, 10}, {7, 10}, {8, 10}, {11, 10}, {12, 10}, {14, 10}};
  build(2);
  bitonal({5, 20, 0}, {14, 20, 0}, 2, bits);
  EXPECT_EQ(set_bits, drawn());
  // Three columns left of the raster: pixels 3 ... 9 land in columns 0 ... 6.
  build(2);
  bitonal({-3, 20, 0}, {6, 20, 0}, 2, bits);
  EXPECT_EQ((Pixels{{0, 10}, {3, 10}, {4, 10}, {6, 10}}), drawn());
}

TEST_F(Row_Images, BitonalImagesOfAnotherFormatGoToTheHostsDrawing) {
  build(2);
  const VX_DCI_Point first{1, 1, 0}, second{8, 1, 0};
  const unsigned char bits[] = {0xFF};
  const VX_Bitonal_Format other = VX_Bitonal_Format(3);
  nivra_test::Drawing_Call_Recorder recorder;
  raster_plotter_draw_bitonal_image(renderer(), pen_.get(), &first, &second, 1, bits, &other);
  ASSERT_EQ(1u, recorder.calls().bitonal_images.size());
  const nivra_test::Bitonal_Image_Call& call = recorder.calls().bitonal_images[0];
  EXPECT_EQ(renderer(), call.device);
  EXPECT_EQ(pen_.get(), call.rendition);
  // The corners, bits and format must arrive as the caller's own pointers, not as copies.
  EXPECT_EQ(&first, call.first);
  EXPECT_EQ(&second, call.second);
  EXPECT_EQ(1, call.stride);
  EXPECT_EQ(bits, call.bits);
  EXPECT_EQ(&other, call.format);
  EXPECT_TRUE(drawn().empty());
}

TEST_F(Row_Images, ScratchRowsThatCannotBeAllocatedAreSevereErrors) {
  build(1);
  // Set after build(), because the countdown covers nothrow array allocations in the whole program
  // and one made while building would use it up.
  fail_nth_array_allocation(1);
  expect_drawing_error(102, u"raster_plotter_draw_rgb32_image", kMemoryText,
                       [&] { rgb32({1, 1, 0}, {2, 1, 0}, 0, {1, 2}); });
  build(0);
  device_.m_change_color = 1;
  fail_nth_array_allocation(1);
  expect_drawing_error(102, u"raster_plotter_draw_index8_image", kMemoryText,
                       [&] { index8({1, 1, 0}, {2, 1, 0}, 2, {1, 2}); });
  EXPECT_TRUE(drawn().empty());
}

TEST_F(Row_Images, ScratchRowsAreKeptFromCallToCallAndGrownForWiderRows) {
  build(1);
  // Two colours, so that the raster's tile is dense and takes any pixel without allocating.
  rgb32({1, 1, 0}, {4, 1, 0}, 0, {0x00102030, 0xFF123456, 0x00102030, 0xFF123456});
  fail_nth_array_allocation(1);
  // Two pixels fit the four-pixel row kept from the first call, so the pending failure is not used
  // up. The five-pixel row below has to grow the scratch row and meets it.
  rgb32({1, 1, 0}, {2, 1, 0}, 0, {0xFF123456, 0x00102030});
  EXPECT_EQ((std::vector<std::uint32_t>{0xFF563412, 0x00302010, 0x00302010}), row(29, 1, 3)) << "drawn without allocating";
  expect_drawing_error(102, u"raster_plotter_draw_rgb32_image", kMemoryText,
                       [&] { rgb32({1, 1, 0}, {5, 1, 0}, 0, {1, 2, 3, 4, 5}); });
  build(0);
  device_.m_change_color = 1;
  index8({1, 1, 0}, {4, 1, 0}, 4, {1, 2, 1, 2});
  fail_nth_array_allocation(1);
  // The third expected value, 1, is left from the earlier four-pixel row, as this call covers only
  // columns 1 and 2.
  index8({1, 1, 0}, {2, 1, 0}, 2, {2, 1});
  EXPECT_EQ((std::vector<std::uint32_t>{2, 1, 1}), row(29, 1, 3)) << "drawn without allocating";
  // Wider than the 32-bit row of four pixels that the device's scratch row still holds.
  expect_drawing_error(102, u"raster_plotter_draw_index8_image", kMemoryText,
                       [&] { index8({1, 1, 0}, {17, 1, 0}, 17, std::vector<unsigned char>(17, 1)); });
}

}  // namespace
