// Raster rows turned into engine lines: what each colour system prints, and
// the conversion's limits.
#include "engine_lines.h"

#include <array>
#include <memory>
#include <string>

#include "picture_end_fixture.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
// Read from the low byte up this is red 0x40, green 0x80, blue 0xC0, so tests expect it as
// 0x4080C0 in the 0xRRGGBB order of Printed_Page.
constexpr std::uint32_t kBackground = 0x00C08040;  // red in the low byte

// Steps shared by the colour tests: start_page, then the drawing, then print. Drawing has to come
// after start_page, since its last step clears the page.
class Printed_Colours : public Picture_End_Test {
 protected:
  void start_page(Host_Definition_Builder builder) {
    start(builder.item(u"RASTER_RGB_Back_Color", kBackground), folder_output());
    clear();
  }
  // The picture must end first, because the page is decoded from the output file. The at(0) calls
  // throw when no job or page was printed, so the test fails instead of reading out of range.
  Printed_Page print() {
    device_.end_picture();
    return Printed_Page(printed().jobs.at(0).pages.at(0));
  }
};

// The sign of the depth picks the output: 256 with colour system 1 prints colour, -256 prints
// grey.
struct Undrawn_Case {
  const char* name;
  int color_system, depth;
  std::uint32_t printed;
};

void PrintTo(const Undrawn_Case& c, std::ostream* out) { *out << c.name; }

class Undrawn : public Printed_Colours, public testing::WithParamInterface<Undrawn_Case> {};

TEST_P(Undrawn, RastersPrintWhiteOrThePaletteBackground) {
  start_page(page(GetParam().color_system, 5, 3, GetParam().depth));
  const Printed_Page printed = print();
  EXPECT_EQ(5, printed.width);
  // 5 x 3 dots make 15 values, so with the width checked above this also proves the height. Three
  // rows are one pair and an odd last line.
  EXPECT_EQ(std::vector<std::uint32_t>(15, GetParam().printed), printed.pixels);
}

// All four cases are given the same background colour, but only colour system 0 is expected to
// print it; the others stay white.
INSTANTIATE_TEST_SUITE_P(Systems, Undrawn,
                         testing::Values(Undrawn_Case{"Colour32", 1, 256, kWhite},
                                         Undrawn_Case{"Grey32", 1, -256, kWhite}, Undrawn_Case{"OneBit", 2, 2, kWhite},
                                         Undrawn_Case{"Palette", 0, 256, 0x4080C0}),
                         [](const testing::TestParamInfo<Undrawn_Case>& info) { return info.param.name; });

// A raster value as stored (bytes red, green, blue, fourth in memory order)
// and the colour printed for it.
struct Stored_Pixel {
  // Red sits in the low byte of the stored value and in the high byte of the printed one: stored
  // 0x00326496 has red 0x96, green 0x64, blue 0x32 and prints as 0x966432.
  std::uint32_t stored, printed;
};

struct Pixels32_Case {
  const char* name;
  int depth;
  std::vector<Stored_Pixel> row;
};

void PrintTo(const Pixels32_Case& c, std::ostream* out) { *out << c.name; }

class Pixels32 : public Printed_Colours, public testing::WithParamInterface<Pixels32_Case> {};

TEST_P(Pixels32, ExchangeBlackAndWhiteBackAndTurnGreyWhenAsked) {
  const auto& row = GetParam().row;
  // One column more than the drawn dots: seven values give a width of 8, and column 7 stays
  // undrawn.
  const int width = static_cast<int>(row.size()) + 1;
  start_page(page(1, width, 2, GetParam().depth));
  for (std::size_t x = 0; x < row.size(); ++x) device_.m_raster.put_pixel32(int(x), 0, row[x].stored);
  const Printed_Page printed = print();
  for (std::size_t x = 0; x < row.size(); ++x) {
    EXPECT_EQ(row[x].printed, printed.at(int(x), 0)) << std::hex << "stored 0x" << row[x].stored;
  }
  EXPECT_EQ(kWhite, printed.at(width - 1, 0)) << "undrawn";
  // Only row 0 was drawn, so everything from index width on must be white; a dot carried over into
  // the next line would show here.
  EXPECT_EQ(std::vector<std::uint32_t>(width, kWhite),
            std::vector<std::uint32_t>(printed.pixels.begin() + width, printed.pixels.end()));
}

// Only exact black and white change places: 0x00FEFFFF, one step off in blue, prints as 0xFFFFFE.
// For grey, full red gives 76 (0x4C), full green 150 (0x96) and full blue 28 (0x1C). Red 150,
// green 100, blue 50 therefore give about 44.7 + 58.8 + 5.5 = 109, which is 0x6D, while equal
// parts keep their value.
INSTANTIATE_TEST_SUITE_P(Depths, Pixels32,
                         testing::Values(Pixels32_Case{"Colour",
                                                       256,
                                                       {{0x00FFFFFF, 0x000000},
                                                        {0xFF000000, kWhite},
                                                        {0x000000FF, 0xFF0000},
                                                        {0x00FF0000, 0x0000FF},
                                                        {0x00FEFFFF, 0xFFFFFE},
                                                        {0x00326496, 0x966432},
                                                        {0x00808080, 0x808080}}},
                                         Pixels32_Case{"Grey",
                                                       -256,
                                                       {{0x00FFFFFF, 0x000000},
                                                        {0xFF000000, kWhite},
                                                        {0x000000FF, 0x4C4C4C},
                                                        {0x00FF0000, 0x1C1C1C},
                                                        {0x0000FF00, 0x969696},
                                                        {0x00326496, 0x6D6D6D},
                                                        {0x00808080, 0x808080}}}),
                         [](const testing::TestParamInfo<Pixels32_Case>& info) { return info.param.name; });

// Configures and begins separately, because start_page does both in one go and the palette entry
// is set between them.
TEST_F(Printed_Colours, PaletteIndicesPrintTheirTableColour) {
  configure_for(page(0, 4, 2).item(u"RASTER_RGB_Back_Color", kBackground), folder_output());
  // A palette entry has red above blue, the reverse of kBackground, so 0xFF123456 prints as
  // 0x123456 and its top byte does not show.
  device_.m_palette.set_entry(7, 0xFF123456);
  begin();
  clear();
  device_.m_raster.put_pixel8(2, 1, 7);
  const Printed_Page printed = print();
  EXPECT_EQ(0x123456u, printed.at(2, 1));
  EXPECT_EQ(0x4080C0u, printed.at(1, 1));
}

TEST_F(Printed_Colours, PaletteRowsPrintEveryDotInRunsAndBetweenThem) {
  // Groups of eight dots alike and not, and a tail shorter than a group:
  // 'a' and 'b' are palette entries, '.' the cleared background.
  const std::string row = "aaaaaaaa" "aaab.aaa" "........" "bbbbbbbb" "..a.b";
  // The row has 37 dots: four groups of eight and a tail of five. The second group mixes both
  // entries with a background dot, so it cannot be handled as one run.
  configure_for(page(0, int(row.size()), 2).item(u"RASTER_RGB_Back_Color", kBackground), folder_output());
  device_.m_palette.set_entry(7, 0xFF123456);
  device_.m_palette.set_entry(9, 0xFF654321);
  begin();
  clear();
  for (int x = 0; x < int(row.size()); ++x) {
    // Background dots are skipped, not written, so they must print what the clear left there.
    if (row[x] != '.') device_.m_raster.put_pixel8(x, 1, row[x] == 'a' ? 7 : 9);
  }
  const Printed_Page printed = print();
  for (int x = 0; x < int(row.size()); ++x) {
    EXPECT_EQ(row[x] == 'a' ? 0x123456u : row[x] == 'b' ? 0x654321u : 0x4080C0u, printed.at(x, 1)) << "dot " << x;
  }
}

TEST_F(Printed_Colours, BitsAreReadMostSignificantFirstAndSetBitsPrintBlack) {
  start_page(page(2, 20, 2));
  // The top bit of the first byte is pixel 0 and the lowest bit of the second is pixel 15. Read
  // the other way round, pixels 7 and 8 would turn black instead. Pixels 16 to 19 get no bits and
  // stay white.
  const unsigned char bits[2] = {0x80, 0x01};
  device_.m_raster.put_row(0, 0, 16, bits);
  const Printed_Page printed = print();
  for (int x = 0; x < 20; ++x) {
    EXPECT_EQ(x == 0 || x == 15 ? 0u : kWhite, printed.at(x, 0)) << "pixel " << x;
  }
}

// convert_raster_row on its own, over a raster three pixels wide: a buffer
// of exactly one row, so that the sanitizers see any read past it.
struct Row_Case {
  // This is the depth handed to convert_raster_row, while pixel_kind shapes the raster; depth 24
  // is paired with 32-bit pixels.
  int bits;
  int pixel_kind;  // 0: 1 bit, 1: 8 bits, 3: 32 bits
};

void PrintTo(const Row_Case& c, std::ostream* out) { *out << c.bits << " bits"; }

class Row_Conversion : public testing::TestWithParam<Row_Case> {
 protected:
  void SetUp() override {
    if (GetParam().pixel_kind == 1) {
      // One colour for each possible byte value, so no index can fall outside the palette.
      const std::vector<Brix::RgbColor> colors(256, Brix::RgbColor{0, 0, 0, 255});
      raster_.create_palette_image(kWidth, 1, colors.data());
    } else {
      raster_.create_image(kWidth, 1, GetParam().pixel_kind, 0, 3);
    }
    // A fatal failure here also keeps the test body from running, so neither the image nor the
    // reader is used when it is missing.
    ASSERT_TRUE(raster_.has_image());
    reader_.reset(raster_.image()->createRowReader(0, 0, raster_.size()));
    ASSERT_NE(nullptr, reader_);
  }
  void TearDown() override {
    EXPECT_EQ(0, brix_test::caller_faults());
    brix_test::reset();
  }

  static constexpr int kWidth = 3;
  // Four times the raster's width, so a conversion that trusts the count it is given would run
  // past the row.
  static constexpr int kCount = 12;
  Raster_Buffer raster_;
  std::unique_ptr<Brix::RowReader> reader_;  // deleted before the raster
  std::array<std::uint8_t, 4 * kCount> line_{};
};

TEST_P(Row_Conversion, WritesNoMoreThanTheReadersRowAndStopsAfterTheLastRow) {
  Brix::DataBuffer row(reader_->rowBytes());
  line_.fill(0xAB);
  ASSERT_TRUE(convert_raster_row(*reader_, row, GetParam().bits, false, kCount, line_.data()));
  // The fill value 0xAB can only have become 0 by a write, so the fourth byte shows that each of
  // the three pixels was reached.
  for (int k = 0; k < kWidth; ++k) EXPECT_EQ(0, line_[4 * k + 3]) << "pixel " << k << " written";
  // Pixels 3 to 11, bytes 12 to 47, were asked for but have no source, so they must keep the fill.
  for (std::size_t i = 4 * kWidth; i < line_.size(); ++i) ASSERT_EQ(0xAB, line_[i]) << "byte " << i;

  // The raster has a single row and the first call used it up. The new fill value tells a write by
  // this call from what the first one left.
  line_.fill(0xCD);
  EXPECT_FALSE(convert_raster_row(*reader_, row, GetParam().bits, false, kCount, line_.data()));
  EXPECT_EQ(0xCD, line_[0]) << "nothing written without a row";
}

INSTANTIATE_TEST_SUITE_P(Depths, Row_Conversion, testing::Values(Row_Case{1, 0}, Row_Case{8, 1}, Row_Case{24, 3}));

TEST(Row_Conversion_Depth, AnUnknownDepthReadsTheRowAndWritesNothing) {
  Raster_Buffer raster;
  raster.create_image(2, 1, 3, 0, 3);
  const std::unique_ptr<Brix::RowReader> reader(raster.image()->createRowReader(0, 0, raster.size()));
  Brix::DataBuffer row(reader->rowBytes());
  std::array<std::uint8_t, 8> line;
  line.fill(0xAB);
  // True means that a row was read, not that it was converted: depth 16 leaves all eight bytes of
  // the line alone, yet the reader has moved past its only row.
  EXPECT_TRUE(convert_raster_row(*reader, row, 16, false, 2, line.data()));
  EXPECT_FALSE(reader->hasNextRow());
  for (std::uint8_t byte : line) EXPECT_EQ(0xAB, byte);
}

}  // namespace
