// The imaging stand-in itself, where a fault would hide behind the raster's
// tests: bit packing, tiles, fill pixels, row readers and caller faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "brix_support.h"

namespace {

using Attributes = Brix::DataModelAttributes;

// Depths other than 1 and 8 fall through to the 32-bit code, so callers pass just 1, 8 or 32.
Attributes::BitsPerPixel code_of(int bits) {
  return bits == 1 ? Attributes::OneBit : bits == 8 ? Attributes::EightBits : Attributes::ThirtyTwoBits;
}

// An image with its write context, deleted context first.
struct Drawn_Image {
  // Members are destroyed in reverse order of declaration, so the image has to stay above the
  // context for the context to go first.
  std::unique_ptr<Brix::Image> image;
  std::unique_ptr<Brix::ImageContext> context;
};

// fill_unset: the fill pixel keeps the all-ones value of a pixel never set.
Drawn_Image make_image(int bits, Brix::Size size, int tile_size = 5, bool fill_unset = false) {
  // The model is a local that dies when this function returns, while the image lives on in the
  // result. Tests built on this helper therefore also depend on an image not needing its model
  // after construction.
  const Brix::DataModel model(Attributes::UnsignedInteger, code_of(bits), bits);
  Brix::ImagePixel fill(model.pixelType());
  if (!fill_unset) fill.setToZero();
  Drawn_Image drawn;
  drawn.image.reset(new (std::nothrow) Brix::Image(size, &model, fill, tile_size));
  drawn.context.reset(drawn.image->createContext(Brix::ImageContext::Write, 4));
  return drawn;
}

// Shifting a 32-bit value by 32 is undefined, so 32 is answered apart. For 8 bits the shift gives
// 0x100 - 1 = 0xFF, and for 1 bit it gives 1.
std::uint32_t all_ones(int bits) { return bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1; }

using Brix_Image_Test = Brix_Test;

// A 32 x 32 tile that holds the fill and one other value: a bit a pixel.
constexpr long long kMaskBytes32 = 32 * 32 / 8;

TEST(Brix_Model_Test, OnlyTheSupportedDepthsGiveAPixelType) {
  struct Case {
    int type, code, bits;
    Attributes::PixelType expected;
  };
  // The raw code and the bit count have to agree: code 1 goes with 8 bits, so code 0 or 3 with 8
  // bits gives NoPixel. The last row has a matching pair and is refused for its data type alone.
  const Case cases[] = {
      {3, 0, 1, Attributes::Pixel1},  {3, 1, 8, Attributes::Pixel8}, {3, 3, 32, Attributes::Pixel32},
      {3, 0, 8, Attributes::NoPixel}, {3, 3, 8, Attributes::NoPixel}, {2, 1, 8, Attributes::NoPixel},
  };
  for (const Case& c : cases) {
    const Brix::DataModel model(static_cast<Attributes::DataType>(c.type),
                                static_cast<Attributes::BitsPerPixel>(c.code), c.bits);
    EXPECT_EQ(model.pixelType(), c.expected) << c.type << ", " << c.code << ", " << c.bits;
  }
}

TEST(Brix_Model_Test, PaletteModelCopiesOneTo256Colours) {
  // One entry more than a palette may hold, so that the count of 257 below is refused for the
  // count itself while the array really has that many colours.
  std::vector<Brix::RgbColor> colors(257, Brix::RgbColor{1, 2, 3, 255});
  colors[255] = {10, 20, 30, 255};
  const Brix::RgbPaletteModel model(256, colors.data());
  // Overwritten after the model was built. The palette must still give green 20 for entry 255,
  // which it can only do from its own copy.
  colors[255] = {0, 0, 0, 0};
  EXPECT_EQ(model.pixelType(), Attributes::Pixel8);
  ASSERT_EQ(model.palette().size(), 256u);
  EXPECT_EQ(model.palette()[255].green, 20);

  EXPECT_EQ(Brix::RgbPaletteModel(257, colors.data()).pixelType(), Attributes::NoPixel);
  EXPECT_EQ(Brix::RgbPaletteModel(0, colors.data()).pixelType(), Attributes::NoPixel);
  EXPECT_EQ(Brix::RgbPaletteModel(256, nullptr).pixelType(), Attributes::NoPixel);
}

TEST_F(Brix_Image_Test, ImageIsValidOnlyWithImageData) {
  const Brix::DataModel model8(Attributes::UnsignedInteger, Attributes::EightBits, 8);
  // The code says 8 bits and the count says 32, so this model has no pixel type and an image must
  // refuse it.
  const Brix::DataModel broken(Attributes::UnsignedInteger, Attributes::EightBits, 32);
  Brix::ImagePixel pixel8(Attributes::Pixel8);
  Brix::ImagePixel pixel32(Attributes::Pixel32);
  struct Case {
    const char* name;
    Brix::Size size;
    const Brix::DataModel* model;
    Brix::ImagePixel fill;
    int tile_size;
    bool valid;
  };
  // Tile sizes are powers of two: 3 gives 8 pixels and 5 gives 32, so 12 gives 4096. Even with
  // those largest tiles, INT_MAX pixels each way need 524288 x 524288 tiles, which is why the last
  // case is refused for its table.
  const Case cases[] = {
      {"plain", {10, 10}, &model8, pixel8, 5, true},
      {"smallest tiles", {10, 10}, &model8, pixel8, 3, true},
      {"largest tiles", {10, 10}, &model8, pixel8, 12, true},
      {"no model", {10, 10}, nullptr, pixel8, 5, false},
      {"unsupported model", {10, 10}, &broken, pixel8, 5, false},
      {"fill of another type", {10, 10}, &model8, pixel32, 5, false},
      {"no width", {0, 10}, &model8, pixel8, 5, false},
      {"negative height", {10, -1}, &model8, pixel8, 5, false},
      {"tiles too small", {10, 10}, &model8, pixel8, 2, false},
      {"tiles too large", {10, 10}, &model8, pixel8, 13, false},
      {"tile table too large", {INT_MAX, INT_MAX}, &model8, pixel8, 12, false},
  };
  for (const Case& c : cases) {
    Brix::Image image(c.size, c.model, c.fill, c.tile_size);
    EXPECT_EQ(image.isValid(), c.valid) << c.name;
    // An invalid image must hand out a null context instead of one that writes nowhere, so the
    // same flag serves for both checks.
    const std::unique_ptr<Brix::ImageContext> context(image.createContext(Brix::ImageContext::Write, 4));
    EXPECT_EQ(context != nullptr, c.valid) << c.name;
  }
}

TEST_F(Brix_Image_Test, UndrawnPixelsReadAsTheFillPixelAndCostNoTiles) {
  // A width of 45 covers one whole 32-pixel tile and part of a second, so the rows are put
  // together from two undrawn tiles.
  for (const int bits : {1, 8, 32}) {
    for (const bool fill_unset : {false, true}) {
      const Drawn_Image drawn = make_image(bits, {45, 3}, 5, fill_unset);
      const std::uint32_t fill = fill_unset ? all_ones(bits) : 0;
      for (int row = 0; row < 3; ++row)
        EXPECT_EQ(row_pixels(*drawn.image, row), std::vector<std::uint32_t>(45, fill)) << bits << " bits";
      // Checked after the rows were read, so it also shows that reading does not create tiles.
      EXPECT_EQ(brix_test::live_tiles(), 0);
    }
  }
}

TEST_F(Brix_Image_Test, OneBitRowsLandAtAnyStartColumnWithoutTouchingTheirNeighbours) {
  // Six bytes hold 48 pixels, enough for the longest case of 40.
  const unsigned char pattern[] = {0xA5, 0x3C, 0xF0, 0x0F, 0x96, 0x5A};
  const std::vector<unsigned char> ones(8, 0xFF);
  struct Case {
    int first_col, count;
  };
  // Start columns inside a byte, on a byte, and rows across the tile edge at 32.
  const Case cases[] = {{0, 1}, {3, 5}, {3, 13}, {7, 2}, {8, 16}, {29, 3}, {30, 17}, {1, 40}, {31, 33}};
  for (const Case& c : cases) {
    const Drawn_Image drawn = make_image(1, {64, 2});
    // The row starts as all ones on a zero fill. A neighbour cleared by mistake then shows up as
    // 0, and the zeros of the pattern have to clear bits and not just leave them alone.
    drawn.context->putRow(1, 0, 64, ones.data());
    drawn.context->putRow(1, c.first_col, c.count, pattern);
    const std::vector<std::uint32_t> pixels = row_pixels(*drawn.image, 1);
    for (int col = 0; col < 64; ++col) {
      // For the case {3, 5}, columns 3 to 7 take the first five bits of 0xA5, which are 1, 0, 1,
      // 0, 0, and the other columns keep their 1.
      const bool written = col >= c.first_col && col < c.first_col + c.count;
      const std::uint32_t expected = written ? bit_of(pattern, col - c.first_col) : 1;
      EXPECT_EQ(pixels[col], expected) << "from " << c.first_col << ", " << c.count << " pixels: column " << col;
    }
    // The row above was never written, so a write that strays into the wrong row of the tile is
    // caught here.
    EXPECT_EQ(row_pixels(*drawn.image, 0), std::vector<std::uint32_t>(64, 0));
  }
}

TEST_F(Brix_Image_Test, PixelsBesideATileCornerGoToFourTiles) {
  const Drawn_Image drawn = make_image(32, {100, 100});
  // With 32-pixel tiles a border runs between columns 31 and 32 and another between rows 31 and
  // 32, so each of these four neighbours belongs to a different tile.
  drawn.context->put32(31, 31, 0x11);
  drawn.context->put32(32, 31, 0x22);
  drawn.context->put32(31, 32, 0x33);
  drawn.context->put32(32, 32, 0x44);
  EXPECT_EQ(brix_test::live_tiles(), 4);
  // Each tile holds the fill and one other value, so it stays at 128 bytes, 512 for the four.
  EXPECT_EQ(brix_test::live_tile_bytes(), 4 * kMaskBytes32);

  const std::vector<std::uint32_t> upper = row_pixels(*drawn.image, 31);
  const std::vector<std::uint32_t> lower = row_pixels(*drawn.image, 32);
  // The slice covers columns 30 to 33: the two drawn pixels and one undrawn neighbour on either
  // side.
  EXPECT_EQ(std::vector<std::uint32_t>(upper.begin() + 30, upper.begin() + 34),
            (std::vector<std::uint32_t>{0, 0x11, 0x22, 0}));
  EXPECT_EQ(std::vector<std::uint32_t>(lower.begin() + 30, lower.begin() + 34),
            (std::vector<std::uint32_t>{0, 0x33, 0x44, 0}));
  EXPECT_EQ(row_pixels(*drawn.image, 30), std::vector<std::uint32_t>(100, 0));
}

// What one tile holds after a few writes: the fill and one other value stay
// a bit a pixel; a third value makes an 8-bit tile dense, a 32-bit one two
// bits a pixel up to four values and dense at a fifth, every pixel kept.
struct Tile_Form_Case {
  const char* name;
  // Only 8 or 32 will do here, because the test divides by 8 to get the bytes of a pixel and one
  // bit would give 0.
  int bits;
  std::vector<std::uint32_t> row;  // written to row 3 from column 0; 0 is the fill
  long long tile_bytes;            // of the one tile afterwards
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in messages. Without
// it the parameter would be shown as raw bytes.
void PrintTo(const Tile_Form_Case& c, std::ostream* out) { *out << c.name; }

// WithParamInterface adds GetParam to the usual fixture, so the checks for leftover objects in its
// TearDown run after each case too.
class Tile_Forms : public Brix_Image_Test, public testing::WithParamInterface<Tile_Form_Case> {};

TEST_P(Tile_Forms, KeepEveryPixelInTheirLeastForm) {
  const Tile_Form_Case& c = GetParam();
  const Drawn_Image drawn = make_image(c.bits, {32, 32});
  const unsigned char fill[4] = {};
  drawn.context->putRow(0, 0, 1, fill);  // the fill where nothing was drawn costs nothing
  EXPECT_EQ(brix_test::live_tiles(), 0);

  std::vector<unsigned char> packed(c.row.size() * c.bits / 8);
  // The copy takes the first bytes of each value as it lies in memory, which for 8-bit pixels is
  // the value itself on a little-endian machine.
  for (std::size_t i = 0; i < c.row.size(); ++i) std::memcpy(&packed[i * c.bits / 8], &c.row[i], c.bits / 8);
  drawn.context->putRow(3, 0, static_cast<int>(c.row.size()), packed.data());
  // Column 1 is put back to the fill after the row was written. In FifthValue32 that erases the
  // only 8 in the tile, yet the expected size stays 4096 bytes: a tile does not shrink when a
  // value disappears from it.
  drawn.context->putRow(3, 1, 1, fill);
  EXPECT_EQ(brix_test::live_tile_bytes(), c.tile_bytes);

  std::vector<std::uint32_t> expected(32, 0);
  std::copy(c.row.begin(), c.row.end(), expected.begin());
  expected[1] = 0;
  EXPECT_EQ(row_pixels(*drawn.image, 3), expected);
  EXPECT_EQ(row_pixels(*drawn.image, 2), std::vector<std::uint32_t>(32, 0));
}

// A tile has 1024 pixels, so it takes 128 bytes at one bit a pixel, 256 at two bits, 1024 as dense
// 8-bit and 4096 as dense 32-bit. The two inks of ThirdValue32 differ in their top byte alone, so
// that byte has to count when values are compared. The case names become part of the test names,
// so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Writes, Tile_Forms,
    testing::Values(Tile_Form_Case{"OneInk8", 8, {0, 5, 5, 0, 5, 0, 0, 0, 0, 5}, 32 * 32 / 8},
                    Tile_Form_Case{"ThirdValue8", 8, {5, 5, 0, 7, 5, 0, 0, 0, 0, 5}, 32 * 32},
                    Tile_Form_Case{"OneInk32", 32, {0x01020304, 0, 0x01020304}, 32 * 32 / 8},
                    Tile_Form_Case{"ThirdValue32", 32, {0x01020304, 0, 0xFF020304, 0x01020304}, 32 * 32 / 4},
                    Tile_Form_Case{"FourValues32", 32, {7, 8, 0, 9, 7, 8, 8, 9, 0, 7}, 32 * 32 / 4},
                    Tile_Form_Case{"FifthValue32", 32, {7, 8, 9, 10, 0, 7, 10}, 32 * 32 * 4},
                    Tile_Form_Case{"OnlyFill32", 32, {0, 0, 0}, 0}),
    [](const testing::TestParamInfo<Tile_Form_Case>& info) { return info.param.name; });

TEST_F(Brix_Image_Test, PixelsBesideOneDrawnOnAFillOtherThanZeroReadThatFill) {
  const Drawn_Image drawn = make_image(32, {40, 4}, 5, true);
  drawn.context->put32(3, 1, 0x00302010u);
  // Columns 0 to 31 lie in the drawn tile and read the fill stored with it. Columns 32 to 39 lie
  // in a tile that was never made and read the fill of the image. Both must give all ones.
  std::vector<std::uint32_t> expected(40, 0xFFFFFFFFu);
  expected[3] = 0x00302010u;
  EXPECT_EQ(row_pixels(*drawn.image, 1), expected);
}

TEST_F(Brix_Image_Test, PixelsDrawnBeforeANewFillKeepTheFillTheyWereDrawnBeside) {
  const Drawn_Image drawn = make_image(8, {64, 8});
  // This makes the tile of columns 0 to 31 while the fill is still zero, and the tile takes that
  // zero as its background.
  drawn.context->put8(1, 2, 9);
  Brix::ImagePixel ones(Attributes::Pixel8);
  drawn.image->setFillPixel(ones);  // never set: all ones
  // Columns 32 to 63 have no tile, so they follow the new fill and read 0xFF, while the first 32
  // entries are set back to the old one.
  std::vector<std::uint32_t> expected(64, 0xFF);
  std::fill(expected.begin(), expected.begin() + 32, 0);  // the drawn tile
  expected[1] = 9;
  EXPECT_EQ(row_pixels(*drawn.image, 2), expected);
}

TEST_F(Brix_Image_Test, TileSizeSetsTheTileEdge) {
  const Drawn_Image drawn = make_image(8, {100, 100}, 3);
  std::vector<unsigned char> row(20);
  // All twenty values differ and none is 0. Even the end tiles, which get two pixels each, then
  // hold three values with the fill and must be dense.
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<unsigned char>(i + 1);  // dense tiles
  drawn.context->putRow(9, 6, 20, row.data());  // columns 6-25: tiles 0 to 3 of 8 pixels
  EXPECT_EQ(brix_test::live_tiles(), 4);
  // A dense 8-bit tile of 8 x 8 pixels takes 64 bytes, so the four take 256.
  EXPECT_EQ(brix_test::live_tile_bytes(), 4 * 8 * 8);
}

TEST_F(Brix_Image_Test, ClearDropsTheTilesAndTheImageReadsItsFillAgain) {
  const Drawn_Image drawn = make_image(8, {50, 50}, 5, true);
  drawn.context->put8(40, 40, 9);
  // The context is not made anew after this call. The put8 further down goes through the same one,
  // so a context has to keep working across a clear.
  drawn.image->clear();
  EXPECT_EQ(brix_test::live_tiles(), 0);
  EXPECT_EQ(row_pixels(*drawn.image, 40), std::vector<std::uint32_t>(50, 0xFF));

  Brix::ImagePixel zero(Attributes::Pixel8);
  zero.setToZero();
  // The fill is changed while no tile exists, so the tile made by the next write takes zero as its
  // background and nothing of the earlier 0xFF remains.
  drawn.image->setFillPixel(zero);
  drawn.context->put8(1, 40, 9);
  std::vector<std::uint32_t> expected(50, 0);
  expected[1] = 9;
  EXPECT_EQ(row_pixels(*drawn.image, 40), expected);
}

TEST_F(Brix_Image_Test, TilesBeyondOneBlockOfStorageKeepTheirOwnPixels) {
  // 48 x 24 tiles of 32-bit pixels, more than one 2 MiB block of storage
  // holds: masks, then half of them turned dense (their storage free for
  // the next masks), masks on fresh tiles, the rest turned dense, and after
  // a clear masks again. Every pixel is checked against a plain copy.
  const int across = 48, down = 24, width = across * 32, height = down * 32;
  const Drawn_Image drawn = make_image(32, {width, height});
  std::vector<std::uint32_t> copy(std::size_t(width) * height, 0);
  // Every write goes through here so that the image and the plain copy cannot drift apart.
  const auto put = [&](int col, int row, std::uint32_t value) {
    drawn.context->put32(col, row, value);
    copy[std::size_t(row) * width + col] = value;
  };
  // `values` pixels of their own values left of column `at` in each tile of
  // the tile rows: one in a fresh tile makes a mask; four more make a tile
  // of six values, dense.
  const auto each_tile = [&](int first_row, int rows, int at, std::uint32_t value, int values = 1) {
    for (int tile_row = first_row; tile_row < first_row + rows; ++tile_row) {
      for (int tile_col = 0; tile_col < across; ++tile_col) {
        for (int i = 0; i < values; ++i) {
          // The tile number, at most 1151, makes the value differ from tile to tile, and the
          // shifted i makes it differ within a tile. With 0x5000 and i = 3 the value is 0x305000
          // plus the tile number, so a pixel that ends up in another tile's storage is noticed.
          put(tile_col * 32 + at - i, tile_row * 32 + at,
              value + std::uint32_t(tile_row * across + tile_col) + (std::uint32_t(i) << 20));
        }
      }
    }
  };
  const auto check = [&](const char* what) {
    for (int row = 0; row < height; ++row) {
      const std::vector<std::uint32_t> pixels = row_pixels(*drawn.image, row);
      if (!std::equal(pixels.begin(), pixels.end(), copy.begin() + std::ptrdiff_t(row) * width)) {
        // Returns at the first wrong row, so that one mix-up in storage does not report hundreds
        // of rows.
        return ADD_FAILURE() << what << ": row " << row;
      }
    }
  };
  each_tile(12, 12, 3, 0x1000);
  // Tile rows 12 to 17 now hold the fill, the value from the first pass and four more, which makes
  // them dense. Rows 18 to 23 stay masks.
  each_tile(12, 6, 17, 0x5000, 4);
  // The upper half is fresh, so its masks are made after the lower tiles gave up theirs, which is
  // where storage gets used again.
  each_tile(0, 12, 9, 0x9000);
  check("masks and dense tiles");
  // These two calls turn the remaining masks dense: tile rows 0 to 11, then 18 to 23.
  each_tile(0, 12, 30, 0xD000, 4);
  each_tile(18, 6, 30, 0xD000, 4);
  check("all dense");
  EXPECT_EQ(brix_test::live_tiles(), across * down);
  drawn.image->clear();
  // The copy has to be cleared along with the image, or the last check would compare against
  // pixels drawn before.
  std::fill(copy.begin(), copy.end(), 0);
  EXPECT_EQ(brix_test::live_tiles(), 0);
  each_tile(0, down, 1, 0x2000);
  check("masks after a clear");
}

TEST_F(Brix_Image_Test, AWriteWhoseTileCannotBeMadeIsLostAndReportedUntilTheNextClear) {
  const Drawn_Image drawn = make_image(8, {50, 50});
  drawn.context->put8(1, 1, 7);
  // The hook has to be set after the first write, which needs a tile of its own. The write to
  // column 40, row 40 falls in another tile and is the one that fails.
  brix_test::fail_next_tile_allocation();
  drawn.context->put8(40, 40, 9);
  EXPECT_TRUE(drawn.image->isValid());
  EXPECT_TRUE(drawn.image->hasLostPixels());
  // Only the tile of the first pixel is left: the failed write leaves no half-made tile behind.
  EXPECT_EQ(brix_test::live_tiles(), 1);
  EXPECT_EQ(row_pixels(*drawn.image, 40), std::vector<std::uint32_t>(50, 0));
  drawn.context->put8(40, 40, 9);
  EXPECT_TRUE(drawn.image->hasLostPixels()) << "a later write does not bring the lost one back";
  drawn.image->clear();
  EXPECT_FALSE(drawn.image->hasLostPixels());
}

TEST_F(Brix_Image_Test, AThirdValueWhoseDenseTileCannotBeMadeIsLostAndTheTileKeepsItsPixels) {
  const Drawn_Image drawn = make_image(32, {40, 4});
  drawn.context->put32(1, 2, 0x00302010u);
  // The tile holds the fill and one value in a bit a pixel. The next value needs a larger form,
  // for 32-bit pixels two bits each, and making that is what fails.
  brix_test::fail_next_tile_allocation();
  drawn.context->put32(2, 2, 0x00605040u);
  EXPECT_TRUE(drawn.image->hasLostPixels());
  // Still 128 bytes, so the old tile is given up only once its replacement exists. Column 2 goes
  // on reading the fill.
  EXPECT_EQ(brix_test::live_tile_bytes(), kMaskBytes32);
  std::vector<std::uint32_t> expected(40, 0);
  expected[1] = 0x00302010u;
  EXPECT_EQ(row_pixels(*drawn.image, 2), expected);
}

TEST_F(Brix_Image_Test, AFifthValueWhoseDenseTileCannotBeMadeIsLostAndTheTileKeepsItsPixels) {
  const Drawn_Image drawn = make_image(32, {40, 4});
  const std::uint32_t four[] = {0x11, 0x22, 0x33};  // with the fill, four values
  std::vector<std::uint32_t> expected(40, 0);
  // The assignment inside the argument sets the expected pixel and passes the same value on to be
  // drawn, for columns 5 to 7.
  for (int i = 0; i < 3; ++i) drawn.context->put32(5 + i, 2, expected[5 + i] = four[i]);
  brix_test::fail_next_tile_allocation();
  // The fifth value, which two bits a pixel cannot tell apart from the others. Column 9 is left at
  // 0 in the expected row because this write is lost.
  drawn.context->put32(9, 2, 0x44);
  EXPECT_TRUE(drawn.image->hasLostPixels());
  EXPECT_EQ(brix_test::live_tile_bytes(), 32 * 32 / 4);
  EXPECT_EQ(row_pixels(*drawn.image, 2), expected);
}

// A tile of up to four values keeps them, the fill among them, when the
// fill changes.
TEST_F(Brix_Image_Test, PixelsOfAFourValueTileKeepTheFillTheyWereDrawnBeside) {
  const Drawn_Image drawn = make_image(32, {64, 8});
  drawn.context->put32(1, 2, 0x11);
  drawn.context->put32(2, 2, 0x22);
  Brix::ImagePixel ones(Attributes::Pixel32);
  drawn.image->setFillPixel(ones);  // never set: all ones
  // Drawn after the fill changed, into a tile that already existed. It becomes the fourth value
  // beside 0, 0x11 and 0x22.
  drawn.context->put32(3, 2, 0x33);
  std::vector<std::uint32_t> expected(64, 0xFFFFFFFFu);
  std::fill(expected.begin(), expected.begin() + 32, 0);  // the drawn tile
  expected[1] = 0x11;
  expected[2] = 0x22;
  expected[3] = 0x33;
  EXPECT_EQ(row_pixels(*drawn.image, 2), expected);
  // At 256 bytes the tile still has its four values. Had the new fill been added to it as well,
  // there would be five and the tile would be dense.
  EXPECT_EQ(brix_test::live_tile_bytes(), 32 * 32 / 4);
}

// A four-value tile read from any column for any count gives its pixels.
TEST_F(Brix_Image_Test, AFourValueTileReadsAlikeFromAnyColumn) {
  const Drawn_Image drawn = make_image(32, {32, 2});
  std::vector<std::uint32_t> row(32);
  // The values for columns 0 to 5 are 0, 3, 2, 1, 0, 0 times 0x01010101. The col / 5 term breaks
  // the repeat after four pixels, so a read that is off by a whole byte of two-bit pixels does not
  // happen to match.
  for (int col = 0; col < 32; ++col) row[col] = std::uint32_t((col * 7 + col / 5) % 4) * 0x01010101u;  // 0 is the fill
  for (int col = 0; col < 32; ++col) drawn.context->put32(col, 1, row[col]);
  ASSERT_EQ(brix_test::live_tile_bytes(), 32 * 32 / 4);
  // All 528 pairs of start and length are tried, so reads begin and end at each of the four places
  // a two-bit pixel can have in a byte.
  for (int first = 0; first < 32; ++first) {
    for (int count = 1; first + count <= 32; ++count) {
      const std::unique_ptr<Brix::RowReader> reader(drawn.image->createRowReader(first, 1, {count, 1}));
      ASSERT_TRUE(reader);
      Brix::DataBuffer buffer(reader->rowBytes());
      reader->readNextRow(buffer);
      std::vector<std::uint32_t> read(count);
      std::memcpy(read.data(), buffer.data(), 4 * std::size_t(count));
      EXPECT_EQ(read, std::vector<std::uint32_t>(row.begin() + first, row.begin() + first + count)) << first << ", " << count;
    }
  }
}

TEST_F(Brix_Image_Test, PaletteStaysReadableAfterTheModelIsGone) {
  const std::vector<Brix::RgbColor> colors(256, Brix::RgbColor{4, 5, 6, 255});
  std::unique_ptr<Brix::DataModel> model(new (std::nothrow) Brix::RgbPaletteModel(256, colors.data()));
  Brix::ImagePixel zero(model->pixelType());
  zero.setToZero();
  const Brix::Image image({8, 8}, model.get(), zero, 5);
  // The model is destroyed before the palette is read, so the image has to hold colours of its
  // own.
  model.reset();
  ASSERT_EQ(image.palette().size(), 256u);
  EXPECT_EQ(image.palette()[200].blue, 6);
  EXPECT_EQ(image.bitsPerPixel(), 8);
}

TEST_F(Brix_Image_Test, RowReaderReadsItsRectangleTopRowFirst) {
  const Drawn_Image drawn = make_image(1, {40, 6});
  const unsigned char pattern[] = {0xC3, 0x5A, 0x81, 0xE7, 0x3C};
  // Each row starts the pattern one column further right than the row above, so a reader that
  // returns the wrong row gives different bits.
  for (int row = 0; row < 6; ++row) drawn.context->putRow(row, row, 40 - row, pattern);

  const std::unique_ptr<Brix::RowReader> reader(drawn.image->createRowReader(3, 2, {20, 3}));
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->width(), 20);
  EXPECT_EQ(reader->bitsPerPixel(), 1);
  EXPECT_EQ(reader->rowBytes(), 3u);
  // Far more than the 3 bytes a row of 20 one-bit pixels needs: a buffer may be longer than the
  // row.
  Brix::DataBuffer buffer(4 * 20);
  for (int row = 2; row < 5; ++row) {
    ASSERT_TRUE(reader->hasNextRow());
    reader->readNextRow(buffer);
    for (int i = 0; i < 20; ++i) {
      const int col = 3 + i;
      // The reader starts at column 3, so bit 0 of the buffer is column 3. In row 4 that column
      // lies before the pattern and reads 0, while column 5 reads pattern bit 1.
      const int expected = col >= row ? bit_of(pattern, col - row) : 0;
      EXPECT_EQ(bit_of(buffer.data(), i), expected) << "row " << row << ", column " << col;
    }
  }
  EXPECT_FALSE(reader->hasNextRow());
}

TEST_F(Brix_Image_Test, FarColumnsOfAVeryWideImage) {
  // Tiles of 4096 pixels keep the table at 524288 entries for this width. The usual 32-pixel tiles
  // would need about 67 million.
  const Drawn_Image drawn = make_image(1, {INT_MAX, 1}, 12);
  ASSERT_TRUE(drawn.image->isValid());
  const unsigned char bits[] = {0xB7, 0x40};
  // The ten pixels end at column INT_MAX - 1, the last one, so first column plus count is exactly
  // INT_MAX and still fits an int.
  drawn.context->putRow(0, INT_MAX - 10, 10, bits);
  EXPECT_EQ(brix_test::live_tiles(), 1);

  const std::unique_ptr<Brix::RowReader> reader(drawn.image->createRowReader(INT_MAX - 16, 0, {16, 1}));
  ASSERT_NE(reader, nullptr);
  Brix::DataBuffer buffer(reader->rowBytes());
  reader->readNextRow(buffer);
  EXPECT_EQ(buffer.data()[0], 0x02);  // 000000 10 11011101: the ten bits end the row
  EXPECT_EQ(buffer.data()[1], 0xDD);
}

TEST_F(Brix_Image_Test, CallerFaultsAreCountedAndChangeNothing) {
  const unsigned char row[16] = {};
  const std::vector<std::pair<const char*, std::function<void(Brix::Image&, Brix::ImageContext&)>>> faults = {
      {"left of the image", [](Brix::Image&, Brix::ImageContext& c) { c.put32(-1, 0, 1); }},
      {"right of the image", [](Brix::Image&, Brix::ImageContext& c) { c.put32(10, 0, 1); }},
      {"above the image", [](Brix::Image&, Brix::ImageContext& c) { c.put32(0, -1, 1); }},
      {"below the image", [](Brix::Image&, Brix::ImageContext& c) { c.put32(0, 10, 1); }},
      {"8 bits into 32", [](Brix::Image&, Brix::ImageContext& c) { c.put8(0, 0, 1); }},
      {"1 bit into 32", [](Brix::Image&, Brix::ImageContext& c) { c.put1(0, 0, 1); }},
      {"row past the right edge", [&](Brix::Image&, Brix::ImageContext& c) { c.putRow(0, 8, 3, row); }},
      {"row from a negative column", [&](Brix::Image&, Brix::ImageContext& c) { c.putRow(0, -1, 2, row); }},
      {"row below the image", [&](Brix::Image&, Brix::ImageContext& c) { c.putRow(10, 0, 1, row); }},
      {"negative count", [&](Brix::Image&, Brix::ImageContext& c) { c.putRow(0, 0, -1, row); }},
      {"reader outside",
       [](Brix::Image& i, Brix::ImageContext&) { EXPECT_EQ(i.createRowReader(5, 0, {6, 1}), nullptr); }},
      {"buffer too short",
       [](Brix::Image& i, Brix::ImageContext&) {
         const std::unique_ptr<Brix::RowReader> reader(i.createRowReader(0, 0, {10, 1}));
         // A row of ten 32-bit pixels takes 40 bytes, so this is one byte short.
         Brix::DataBuffer buffer(39);
         reader->readNextRow(buffer);
         // The refused read must not use up the row.
         EXPECT_TRUE(reader->hasNextRow());
       }},
      {"read past the last row",
       [](Brix::Image& i, Brix::ImageContext&) {
         // A reader of no rows at a valid position is allowed. It has no next row from the start,
         // so its first read is the single fault of this case.
         const std::unique_ptr<Brix::RowReader> reader(i.createRowReader(0, 9, {10, 0}));
         Brix::DataBuffer buffer(40);
         reader->readNextRow(buffer);
       }},
  };
  for (const auto& fault : faults) {
    // A fresh image for each fault, so that the tile count below speaks for that fault alone.
    const Drawn_Image drawn = make_image(32, {10, 10});
    fault.second(*drawn.image, *drawn.context);
    EXPECT_EQ(brix_test::caller_faults(), 1) << fault.first;
    EXPECT_EQ(brix_test::live_tiles(), 0) << fault.first;
    // Sets the fault count back to 0, both for the next round, which expects exactly 1, and for
    // TearDown, which expects none.
    brix_test::reset();
  }
}

TEST_F(Brix_Image_Test, EachFailureHookFailsTheNextCreationOnly) {
  const Brix::DataModel model(Attributes::UnsignedInteger, Attributes::EightBits, 8);
  Brix::ImagePixel zero(model.pixelType());
  zero.setToZero();

  brix_test::fail_next_data_model_allocation();
  EXPECT_EQ(new (std::nothrow) Brix::DataModel(Attributes::UnsignedInteger, Attributes::OneBit, 1), nullptr);
  const Brix::RgbColor color{1, 2, 3, 255};
  // The next creation succeeds, so the object is real. The temporary unique_ptr deletes it at the
  // end of the statement, and TearDown finds no model left over.
  EXPECT_NE(std::unique_ptr<Brix::DataModel>(new (std::nothrow) Brix::RgbPaletteModel(1, &color)), nullptr);

  brix_test::fail_next_image_allocation();
  EXPECT_EQ(new (std::nothrow) Brix::Image({4, 4}, &model, zero, 5), nullptr);
  const std::unique_ptr<Brix::Image> image(new (std::nothrow) Brix::Image({4, 4}, &model, zero, 5));
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->isValid());

  brix_test::make_next_image_invalid();
  // The hook spoils the image but not its creation: the object exists and only isValid tells. The
  // next line shows that the one after it is valid again.
  EXPECT_FALSE(Brix::Image({4, 4}, &model, zero, 5).isValid());
  EXPECT_TRUE(Brix::Image({4, 4}, &model, zero, 5).isValid());

  brix_test::fail_next_context();
  EXPECT_EQ(image->createContext(Brix::ImageContext::Write, 4), nullptr);
  EXPECT_NE(std::unique_ptr<Brix::ImageContext>(image->createContext(Brix::ImageContext::Write, 4)), nullptr);

  brix_test::fail_next_row_reader();
  EXPECT_EQ(image->createRowReader(0, 0, {4, 4}), nullptr);
  EXPECT_NE(std::unique_ptr<Brix::RowReader>(image->createRowReader(0, 0, {4, 4})), nullptr);
}

}  // namespace
