// The page raster: its pixel forms, the black and white exchange, writes
// cut at the image edges, rebuilding and releasing, creation failures and
// memory. The base fails any test that reaches outside an image.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "brix_support.h"
#include "raster_buffer.h"

namespace {

using Raster_Test = Brix_Test;

// Not a multiple of 8, and wider than one 32-pixel tile.
constexpr int width = 37;
// Together with width this is the default size of build, blank and expected_after, so pictures
// made with their defaults only compare with a raster built at the default size.
constexpr int height = 5;

struct Form {
  const char* name;
  // For the palette form this number is not used, since build then calls create_palette_image,
  // which takes no pixel kind.
  int kind;  // pixel kind of create_image
  bool palette;
  int bits;
};
const Form forms[] = {
    {"1-bit", 0, false, 1}, {"8-bit", 1, false, 8}, {"palette", 1, true, 8}, {"32-bit", 3, false, 32}};
// These names are bound by position, so the order of the table above must not change without them.
const Form& one_bit = forms[0];
const Form& eight_bit = forms[1];
const Form& palette_form = forms[2];
const Form& thirty_two_bit = forms[3];

// Entry i has red i, green 255 - i and blue i / 2, so entry 128 is 128, 127, 64. The channels
// differ in nearly all entries, which shows up swapped ones. The table is static, so the pointer
// given to the raster stays valid for the whole run.
const std::vector<Brix::RgbColor>& colors() {
  static const std::vector<Brix::RgbColor> table = [] {
    std::vector<Brix::RgbColor> made;
    for (int i = 0; i < 256; ++i)
      made.push_back({static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                      static_cast<unsigned char>(i / 2), 255});
    return made;
  }();
  return table;
}

// With a palette form data_type is ignored. The default of 3 gives a valid image, while 2 is used
// below to get one without data.
void build(Raster_Buffer& raster, const Form& form, int w = width, int h = height, int data_type = 3) {
  if (form.palette)
    raster.create_palette_image(w, h, colors().data());
  else
    raster.create_image(w, h, form.kind, form.kind, data_type);
}

std::vector<std::uint32_t> zeros(int count) { return std::vector<std::uint32_t>(count, 0); }

// Needs a raster that has an image, because the pointer is used without a check. The result is
// indexed by row first, then column.
std::vector<std::vector<std::uint32_t>> all_pixels(const Raster_Buffer& raster) {
  std::vector<std::vector<std::uint32_t>> rows;
  for (int row = 0; row < raster.image()->size().height; ++row) rows.push_back(row_pixels(*raster.image(), row));
  return rows;
}

std::vector<std::vector<std::uint32_t>> blank(int w = width, int h = height) {
  return std::vector<std::vector<std::uint32_t>>(h, zeros(w));
}

TEST_F(Raster_Test, EachFormBuiltFreshReadsAllZeroAndCostsNoTiles) {
  for (const Form& form : forms) {
    Raster_Buffer raster;
    build(raster, form);
    // An ASSERT and not an EXPECT, because the lines below go through the image pointer.
    ASSERT_TRUE(raster.has_image()) << form.name;
    EXPECT_TRUE(raster.is_image_valid()) << form.name;
    EXPECT_TRUE(raster.has_context()) << form.name;
    EXPECT_EQ(raster.size().width, width);
    EXPECT_EQ(raster.size().height, height);
    EXPECT_EQ(raster.image()->bitsPerPixel(), form.bits) << form.name;
    EXPECT_EQ(all_pixels(raster), blank()) << form.name;
    EXPECT_EQ(brix_test::live_tiles(), 0) << form.name;
  }
}

TEST_F(Raster_Test, PaletteImageKeepsTheGivenColours) {
  Raster_Buffer raster;
  build(raster, palette_form);
  const std::vector<Brix::RgbColor>& palette = raster.image()->palette();
  ASSERT_EQ(palette.size(), 256u);
  for (const int i : {0, 1, 128, 255}) {
    EXPECT_EQ(palette[i].red, colors()[i].red) << i;
    EXPECT_EQ(palette[i].green, colors()[i].green) << i;
    EXPECT_EQ(palette[i].blue, colors()[i].blue) << i;
    EXPECT_EQ(palette[i].alpha, 255) << i;
  }
}

TEST(Raster_Exchange_Test, BlackAndWhiteSwapInMemoryOrderRedGreenBlueFourth) {
  struct Case {
    unsigned char in[4];
    unsigned char out[4];
  };
  // Only the exact triples 0, 0, 0 and 255, 255, 255 are swapped, and the fourth byte passes
  // through unchanged: 0, 0, 0, 9 becomes 255, 255, 255, 9. One step away from black or white, as
  // in 255, 255, 254, the value stays as it is.
  const Case cases[] = {
      {{0, 0, 0, 0}, {255, 255, 255, 0}},       {{0, 0, 0, 9}, {255, 255, 255, 9}},
      {{255, 255, 255, 0}, {0, 0, 0, 0}},       {{255, 255, 255, 200}, {0, 0, 0, 200}},
      {{10, 20, 30, 0}, {10, 20, 30, 0}},       {{0, 0, 1, 0}, {0, 0, 1, 0}},
      {{255, 255, 254, 7}, {255, 255, 254, 7}}, {{255, 0, 0, 255}, {255, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    std::uint32_t value;
    // Copying the bytes instead of building the value with shifts ties the test to the order in
    // memory, whatever the byte order of the machine.
    std::memcpy(&value, c.in, sizeof value);
    const std::uint32_t exchanged = raster_exchange_black_white(value);
    unsigned char out[4];
    std::memcpy(out, &exchanged, sizeof out);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 4), std::vector<unsigned char>(c.out, c.out + 4))
        << int(c.in[0]) << ", " << int(c.in[1]) << ", " << int(c.in[2]) << ", " << int(c.in[3]);
  }
}

// Writes one pixel in a form's own writer; gives the value it should read.
std::uint32_t put_pixel(Raster_Buffer& raster, const Form& form, int x, int y) {
  if (form.bits == 1) {
    raster.put_pixel1(x, y, 1);
    return 1;
  }
  if (form.bits == 8) {
    raster.put_pixel8(x, y, 0x1AB);  // only the low 8 bits are written
    return 0xAB;
  }
  raster.put_pixel32(x, y, 0x12345678u);
  return 0x12345678u;
}

TEST_F(Raster_Test, PixelsInsideAreWrittenAndPixelsOutsideIgnored) {
  struct Point {
    int x, y;
    bool inside;
  };
  // Column 37 is outside the image but still inside the second tile, which spans columns 32 to 63,
  // so only a check against the image size can turn it away. The INT_MIN and INT_MAX points test
  // that this check does not overflow.
  const Point points[] = {{0, 0, true},       {width - 1, height - 1, true}, {5, 2, true},
                          {-1, 0, false},     {width, 0, false},             {0, -1, false},
                          {0, height, false}, {INT_MIN, INT_MAX, false},     {INT_MAX, 1, false}};
  for (const Form& form : forms) {
    Raster_Buffer raster;
    build(raster, form);
    auto expected = blank();
    for (const Point& point : points) {
      // Points outside are written as well. A raster that passed them on to the image would be
      // caught by the fault count in TearDown, even if no pixel changed.
      const std::uint32_t value = put_pixel(raster, form, point.x, point.y);
      if (point.inside) expected[point.y][point.x] = value;
    }
    EXPECT_EQ(all_pixels(raster), expected) << form.name;
  }
}

TEST_F(Raster_Test, OneBitPixelOfZeroClearsADot) {
  Raster_Buffer raster;
  build(raster, one_bit);
  raster.put_pixel1(4, 3, 1);
  raster.put_pixel1(5, 3, 1);
  raster.put_pixel1(4, 3, 0);
  auto expected = blank();
  expected[3][5] = 1;
  EXPECT_EQ(all_pixels(raster), expected);
}

// A writer of runs or rows, with the value that source pixel i carries.
struct Writer {
  const char* name;
  // Refers to an entry of the forms table, which lives as long as the program, so writers can be
  // copied freely.
  const Form& form;
  std::function<void(Raster_Buffer&, int x, int y, int count)> write;
  std::function<std::uint32_t(int i)> source;
};

// More than the tests ever read. The furthest is pixel 38, when a run starts at column -2 and
// covers all 37 columns. Runs with a larger count must be cut before their source is read.
constexpr int source_pixels = 64;
const unsigned char bit_source[source_pixels / 8] = {0xA5, 0x3C, 0xF0, 0x0F, 0x96, 0x5A, 0xC3, 0x69};

std::vector<unsigned char> byte_source() {
  std::vector<unsigned char> bytes;
  // Starts at 1 so that no source pixel is 0, which would look the same as a pixel that was never
  // written.
  for (int i = 0; i < source_pixels; ++i) bytes.push_back(static_cast<unsigned char>(i + 1));
  return bytes;
}

std::vector<unsigned int> word_source() {
  std::vector<unsigned int> words;
  for (int i = 0; i < source_pixels; ++i) words.push_back(0xA0000000u + i + 1);
  return words;
}

std::vector<Writer> writers() {
  // Both sources are static because the returned writers keep pointers into them and the lambdas
  // use them without capturing, long after this function has returned.
  static const std::vector<unsigned char> bytes = byte_source();
  static const std::vector<unsigned int> words = word_source();
  const auto byte_at = [](int i) -> std::uint32_t { return bytes[i]; };
  const auto word_at = [](int i) -> std::uint32_t { return words[i]; };
  // Wraps put_row for any source. The data is untyped here, so the pixel depth comes from the form
  // the raster was built with.
  const auto row_of = [](const void* data) {
    return [data](Raster_Buffer& r, int x, int y, int count) { r.put_row(x, y, count, data); };
  };
  return {
      {"1-bit put_row", one_bit, row_of(bit_source), [](int i) -> std::uint32_t { return bit_of(bit_source, i); }},
      {"8-bit put_row", eight_bit, row_of(bytes.data()), byte_at},
      {"8-bit put_run8", eight_bit,
       [](Raster_Buffer& r, int x, int y, int count) { r.put_run8(x, y, count, bytes.data()); }, byte_at},
      {"palette put_run8", palette_form,
       [](Raster_Buffer& r, int x, int y, int count) { r.put_run8(x, y, count, bytes.data()); }, byte_at},
      {"32-bit put_row", thirty_two_bit, row_of(words.data()), word_at},
      {"32-bit put_run32", thirty_two_bit,
       [](Raster_Buffer& r, int x, int y, int count) { r.put_run32(x, y, count, words.data()); }, word_at},
  };
}

struct Run_Case {
  const char* name;
  int x, y, count;
};

// Every pixel of the raster after one run: source pixel col - x where the
// run covers col inside the image, else 0.
std::vector<std::vector<std::uint32_t>> expected_after(const Run_Case& run, const Writer& writer) {
  auto rows = blank();
  // A run above or below the image leaves the whole picture blank.
  if (run.y < 0 || run.y >= height) return rows;
  for (int col = 0; col < width; ++col) {
    // Worked out in 64 bits, since column 0 minus INT_MIN does not fit an int. For a run of 8 from
    // column -3, columns 0 to 4 take source pixels 3 to 7.
    const std::int64_t i = std::int64_t(col) - run.x;
    if (i >= 0 && i < run.count) rows[run.y][col] = writer.source(static_cast<int>(i));
  }
  return rows;
}

TEST_F(Raster_Test, RunsAndRowsAreCutAtEveryEdge) {
  // The last two cases aim at overflow: 3 + INT_MAX is past the int range, and a run of INT_MAX
  // pixels from INT_MIN ends left of column 0, so it draws nothing.
  const Run_Case runs[] = {
      {"inside", 3, 1, 10},
      {"cut on the left", -3, 1, 8},
      {"cut on the left by whole bytes", -16, 2, 30},
      {"cut on the right", width - 4, 1, 10},
      {"cut on both sides", -2, 2, width + 5},
      {"entirely left", -10, 1, 10},
      {"entirely right", width, 1, 4},
      {"above", 0, -1, 5},
      {"below", 0, height, 5},
      {"no pixels", 2, 1, 0},
      {"negative count", 2, 1, -4},
      {"end beyond the int range", 3, 4, INT_MAX},
      {"far left", INT_MIN, 0, INT_MAX},
  };
  for (const Writer& writer : writers()) {
    for (const Run_Case& run : runs) {
      // Each pair of writer and run gets a new raster, so no pixel of an earlier run can hide a
      // missing one.
      Raster_Buffer raster;
      build(raster, writer.form);
      writer.write(raster, run.x, run.y, run.count);
      EXPECT_EQ(all_pixels(raster), expected_after(run, writer)) << writer.name << ", " << run.name;
    }
  }
}

TEST_F(Raster_Test, OneBitRowKeepsItsBitsInPlaceWhereverItStarts) {
  // Entry 0 is the 1-bit put_row, so the order of the list in writers matters here.
  const Writer writer = writers()[0];
  // Cut on the left inside a byte, on a byte, and starting inside a byte.
  for (const int x : {-1, -3, -7, -8, -9, -13, -20, 3, 5, 29, width - 6}) {
    Raster_Buffer raster;
    build(raster, one_bit);
    // Starting at -3, source bit 3 has to land at column 0, so the bits move within their bytes.
    // At -8 the cut takes one whole byte and the rest stays aligned. Starting at width - 6, only
    // six of the 28 pixels are left.
    const Run_Case run{"", x, 3, 28};
    writer.write(raster, run.x, run.y, run.count);
    EXPECT_EQ(all_pixels(raster), expected_after(run, writer)) << "from column " << x;
  }
}

TEST_F(Raster_Test, PutRowTakesColumnThenRowAndHandsTheRowFirst) {
  Raster_Buffer raster;
  // Large enough that column 7, row 5 is inside as well. If column and row were swapped, the
  // pixels would turn up in the wrong place instead of being cut away.
  raster.create_image(200, 20, 1, 1, 3);
  std::vector<unsigned char> bits(100);
  // The values run from 200 down to 101, so none is 0 and none occurs twice.
  for (int i = 0; i < 100; ++i) bits[i] = static_cast<unsigned char>(200 - i);
  raster.put_row(5, 7, 100, bits.data());

  auto expected = blank(200, 20);
  for (int i = 0; i < 100; ++i) expected[7][5 + i] = bits[i];
  EXPECT_EQ(all_pixels(raster), expected);
}

TEST_F(Raster_Test, RebuildingDiscardsTheOldImage) {
  Raster_Buffer raster;
  build(raster, thirty_two_bit);
  raster.put_pixel32(1, 1, 0x00FFFFFFu);
  raster.create_image(20, 10, 0, 0, 3);
  // One image and one context, not two: the old pair must be gone once the new one is there, and
  // the tile of the old pixel with it.
  EXPECT_EQ(brix_test::live_images(), 1);
  EXPECT_EQ(brix_test::live_contexts(), 1);
  EXPECT_EQ(brix_test::live_tiles(), 0);
  EXPECT_EQ(raster.size().width, 20);
  EXPECT_EQ(raster.size().height, 10);
  EXPECT_EQ(raster.image()->bitsPerPixel(), 1);
  EXPECT_EQ(all_pixels(raster), blank(20, 10));

  raster.put_pixel1(1, 1, 1);
  // The second rebuild takes the palette path, which has to drop the old image in the same way.
  build(raster, palette_form);
  EXPECT_EQ(brix_test::live_images(), 1);
  EXPECT_EQ(all_pixels(raster), blank());
}

TEST_F(Raster_Test, ClearSetsEveryPixelBackToZero) {
  for (const Form& form : forms) {
    Raster_Buffer raster;
    build(raster, form);
    // The two corners lie in different tiles, columns 0 and 36 being on either side of the border
    // at 32, so clear has to drop more than one.
    put_pixel(raster, form, 0, 0);
    put_pixel(raster, form, width - 1, height - 1);
    raster.clear();
    EXPECT_EQ(all_pixels(raster), blank()) << form.name;
    EXPECT_EQ(brix_test::live_tiles(), 0) << form.name;
  }
}

// Every writer, each at a pixel inside the raster's last size.
void write_everything(Raster_Buffer& raster) {
  // All the writers are called whatever the pixel form, so this suits only a raster without a
  // context. On a working image the calls of another depth would reach the image as caller faults,
  // which TearDown reports.
  const unsigned char bytes[4] = {1, 2, 3, 4};
  const unsigned int words[2] = {5, 6};
  raster.put_pixel1(0, 0, 1);
  raster.put_pixel8(0, 0, 1);
  raster.put_pixel32(0, 0, 1);
  raster.put_run8(0, 0, 4, bytes);
  raster.put_run32(0, 0, 2, words);
  raster.put_row(0, 0, 4, bytes);
  raster.clear();
}

TEST_F(Raster_Test, ReleaseTwiceAndWritesOrClearAfterReleaseAreHarmless) {
  {
    Raster_Buffer raster;
    raster.release();  // an empty raster
    build(raster, eight_bit);
    raster.put_pixel8(2, 2, 7);
    raster.release();
    EXPECT_FALSE(raster.has_image());
    EXPECT_FALSE(raster.is_image_valid());
    EXPECT_FALSE(raster.has_context());
    EXPECT_EQ(raster.size().width, width);  // the size is kept
    EXPECT_EQ(brix_test::live_images(), 0);
    EXPECT_EQ(brix_test::live_tiles(), 0);
    raster.release();
    // These calls must end in the raster itself, as there is no image to take them. The tile count
    // and the fault check of the base confirm it.
    write_everything(raster);
    EXPECT_EQ(brix_test::live_tiles(), 0);

    // A released raster can be built again, here in another form, and is then left to its
    // destructor with a pixel drawn.
    build(raster, thirty_two_bit);
    raster.put_pixel32(2, 2, 7);
  }
  // Leaving the scope released the raster: the base finds nothing alive.
}

TEST_F(Raster_Test, CreationFailuresLeaveTheStatesTheCallersTest) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int data_type;
    bool has_image, valid, has_context;
  };
  const std::function<void()> nothing = [] {};
  // From top to bottom creation gets further before it stops: no image at all, then an image that
  // is not valid, then a valid image without a context. The last state is why a caller cannot go
  // by the image alone before drawing.
  const Case cases[] = {
      {"data model not allocated", brix_test::fail_next_data_model_allocation, 3, false, false, false},
      {"image not allocated", brix_test::fail_next_image_allocation, 3, false, false, false},
      {"image without data", brix_test::make_next_image_invalid, 3, true, false, false},
      {"data type not supported", nothing, 2, true, false, false},
      {"no write context", brix_test::fail_next_context, 3, true, true, false},
  };
  for (const Form& form : forms) {
    for (const Case& c : cases) {
      if (form.palette && c.data_type != 3) continue;  // the palette form takes no data type
      Raster_Buffer raster;
      // A working raster with a drawn pixel comes first, so each failure also has to get rid of an
      // older image and its tile.
      build(raster, form);
      put_pixel(raster, form, 1, 1);
      // Must come after the first build, because a hook acts on the next creation and would
      // otherwise be used up there.
      c.arrange();
      build(raster, form, 30, 4, c.data_type);
      const std::string what = std::string(form.name) + ", " + c.name;
      EXPECT_EQ(raster.has_image(), c.has_image) << what;
      EXPECT_EQ(raster.is_image_valid(), c.valid) << what;
      EXPECT_EQ(raster.has_context(), c.has_context) << what;
      // The new size is taken over even when creation fails.
      EXPECT_EQ(raster.size().width, 30) << what;
      EXPECT_EQ(brix_test::live_images(), c.has_image ? 1 : 0) << what;
      // The data model is needed only while the image is being built, so none may be left over,
      // whichever step failed.
      EXPECT_EQ(brix_test::live_data_models(), 0) << what;
      write_everything(raster);
      EXPECT_EQ(brix_test::live_tiles(), 0) << what;
    }
  }
}

TEST_F(Raster_Test, MemoryGrowsWithWhatIsDrawnNotWithThePage) {
  // An A0 page at 720 dpi; 32-pixel tiles, a bit a pixel while a tile
  // holds one colour besides the undrawn one.
  constexpr int a0_width = 23811;
  constexpr int a0_height = 33676;
  constexpr long tile_bytes = 32 * 32 / 8;
  Raster_Buffer raster;
  // Stored plainly at 4 bytes a pixel, this page would take about 3.2 billion bytes.
  raster.create_image(a0_width, a0_height, 3, 3, 3);
  ASSERT_TRUE(raster.is_image_valid());
  EXPECT_EQ(brix_test::live_tiles(), 0);

  const std::vector<unsigned int> run(100, 0x00FFFFFFu);
  raster.put_run32(0, 0, 100, run.data());
  // Columns 0 to 99 touch the tiles that start at 0, 32, 64 and 96.
  EXPECT_EQ(brix_test::live_tiles(), 4);
  raster.put_pixel32(a0_width - 1, a0_height - 1, 0x00302010u);
  EXPECT_EQ(brix_test::live_tiles(), 5);
  // Each of the five tiles holds one value besides the zero fill, so all stay at 128 bytes, 640 in
  // total, whatever the page size.
  EXPECT_EQ(brix_test::live_tile_bytes(), 5 * tile_bytes);
  // The last entry of the last row is the far corner pixel, so this also checks positions near the
  // end of a large tile table.
  EXPECT_EQ(row_pixels(*raster.image(), a0_height - 1).back(), 0x00302010u);

  raster.clear();
  EXPECT_EQ(brix_test::live_tiles(), 0);
  EXPECT_EQ(row_pixels(*raster.image(), a0_height - 1).back(), 0u);
}

}  // namespace
