// Pictures smaller than the page: the factor that fits a page, and the mean
// of the dots behind each picture pixel.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "mean_picture.h"
#include "printer_data.h"
#include "temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One page of width x height dots, the colour of each dot given by `color`.
printer_data::Page page_of(int width, int height, std::uint8_t (*color)(int x, int y, int channel)) {
  Bytes dots;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) dots.push_back(color(x, y, c));
      dots.push_back(0);
    }
  }
  Bytes stream;
  for (const Bytes& part : {printer_data::job_start({}), printer_data::page_start({}),
                            printer_data::band({0, 0, width, height}, dots.data(), width * 4),
                            printer_data::page_end(), printer_data::job_end()}) {
    stream.insert(stream.end(), part.begin(), part.end());
  }
  printer_data::Stream decoded;
  std::string error;
  // ASSERT_TRUE cannot stand in a function that returns a value, so a failed decode is only noted
  // here; at(0) below then throws if no job or page came out.
  EXPECT_TRUE(printer_data::decode(stream, decoded, error)) << error;
  return decoded.jobs.at(0).pages.at(0);
}

struct Factor_Case {
  const char* name;
  std::int32_t width, height, side, factor;
};

void PrintTo(const Factor_Case& c, std::ostream* out) { *out << c.name; }

class Scale_Factors : public testing::TestWithParam<Factor_Case> {};

TEST_P(Scale_Factors, BringTheLongerSideWithinTheLimit) {
  const Factor_Case& c = GetParam();
  // The factor is the longer side divided by the limit, rounded up: 33536 / 3000 is about 11.2,
  // which gives 12, and 3001 / 3000 gives 2. A side of 0 means no limit and gives 1.
  EXPECT_EQ(printer_data::scale_factor(c.width, c.height, c.side), c.factor);
}

INSTANTIATE_TEST_SUITE_P(Pages, Scale_Factors,
                         testing::Values(Factor_Case{"A0At720", 23672, 33536, 3000, 12},
                                         Factor_Case{"JustFits", 3000, 10, 3000, 1},
                                         Factor_Case{"OneDotOver", 10, 3001, 3000, 2},
                                         Factor_Case{"FullSize", 23672, 33536, 0, 1}),
                         [](const testing::TestParamInfo<Factor_Case>& info) { return info.param.name; });

TEST(Picture_Scale, EachPixelIsTheMeanOfTheDotsItCovers) {
  // Red grows along both sides; one column of dots has no green, as a thin
  // line would; the last column and row of pixels cover fewer dots.
  const printer_data::Page page = page_of(5, 3, [](int x, int y, int c) {
    return std::uint8_t(c == 0 ? 10 * x + y : c == 1 ? (x == 1 ? 0 : 255) : 7);
  });
  std::vector<Bytes> rows;
  // Five dots by three at factor 2 make three pixels by two, so a row is 9 bytes, three for each
  // pixel.
  printer_data::render_scaled(page, 2, [&](const std::uint8_t* row) { rows.emplace_back(row, row + 9); });
  ASSERT_EQ(rows.size(), 2u);
  // Halves round up. The first pixel's red is (0 + 10 + 1 + 11) / 4 = 5.5, given as 6, and its
  // green (255 + 0 + 255 + 0) / 4 = 127.5, given as 128. The last pixel covers only the reds 40
  // and 41, whose sum is divided by 2, not 4, and gives 41.
  EXPECT_EQ(rows[0], (Bytes{6, 128, 7, 26, 255, 7, 41, 255, 7}));
  EXPECT_EQ(rows[1], (Bytes{7, 128, 7, 27, 255, 7, 42, 255, 7}));
}

TEST(Picture_Scale, RowsWiderThanOneStepOfTheSumsAverageAlike) {
  // Red is the column: each pixel of two columns and two rows averages to
  // 2j + 0.5, rounded up.
  const printer_data::Page page = page_of(40, 2, [](int x, int, int c) {
    return std::uint8_t(c == 0 ? x : c == 1 ? (x == 1 ? 0 : 255) : 7);
  });
  std::vector<Bytes> rows;
  printer_data::render_scaled(page, 2, [&](const std::uint8_t* row) { rows.emplace_back(row, row + 60); });
  ASSERT_EQ(rows.size(), 1u);
  Bytes expected;
  for (int j = 0; j < 20; ++j) {
    // Only pixel 0 covers column 1, the one without green, so its green alone is 128.
    for (const int value : {2 * j + 1, j == 0 ? 128 : 255, 7}) expected.push_back(std::uint8_t(value));
  }
  EXPECT_EQ(rows[0], expected);
}

// Pages of several bands, each painted by its own colour function, in the
// order given: later bands over earlier ones, white where none lies.
struct Painted_Band {
  printer_data::Rect rect;
  std::function<std::uint8_t(int x, int y, int channel)> color;
};

printer_data::Page page_of_bands(const std::vector<Painted_Band>& bands) {
  Bytes stream;
  const auto append = [&](const Bytes& part) { stream.insert(stream.end(), part.begin(), part.end()); };
  append(printer_data::job_start({}));
  append(printer_data::page_start({}));
  for (const Painted_Band& band : bands) {
    const printer_data::Rect& r = band.rect;
    Bytes dots;
    // The colour function gets the dot's place on the page, not in the band, so a pattern runs on
    // unbroken from one band into the next.
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        for (int c = 0; c < 3; ++c) dots.push_back(band.color(x, y, c));
        dots.push_back(0);
      }
    }
    append(printer_data::band(r, dots.data(), (r.right - r.left) * 4));
  }
  append(printer_data::page_end());
  append(printer_data::job_end());
  printer_data::Stream decoded;
  std::string error;
  EXPECT_TRUE(printer_data::decode(stream, decoded, error)) << error;
  return decoded.jobs.at(0).pages.at(0);
}

// Runs of 1 to 300 dots whose colours change with the row.
std::uint8_t stripes(int x, int y, int c) {
  // Numbers the run that a dot belongs to: single dots below 40, then runs of up to 7, then runs
  // of 300. Dots 39, 40 and 400 lie in runs 39, 45 and 100. As 37 is odd, neighbouring runs differ
  // in colour even after the cut to a byte.
  const int run = x < 40 ? x : x < 400 ? 40 + x / 7 : 100 + (x - 400) / 300;
  return std::uint8_t(run * 37 + y * 11 + c * 101);
}
std::uint8_t grey(int, int y, int) { return std::uint8_t(y * 9); }
std::uint8_t black(int, int, int) { return 0; }

struct Band_Layout {
  const char* name;
  std::vector<Painted_Band> bands;
};

void PrintTo(const Band_Layout& c, std::ostream* out) { *out << c.name; }

class Scaled_Pictures : public testing::TestWithParam<Band_Layout> {};

TEST_P(Scaled_Pictures, AreTheMeanOfTheRenderedDots) {
  const printer_data::Page page = page_of_bands(GetParam().bands);
  // With 1000 the whole page falls into one pixel; with 12 a page 700 dots wide ends in a pixel of
  // only 4 columns, since 58 x 12 is 696.
  for (const std::int32_t factor : {2, 3, 7, 12, 255, 1000}) {
    const std::size_t row_bytes = std::size_t(printer_data::scaled_size(page.width(), factor)) * 3;
    Bytes picture;
    printer_data::render_scaled(page, factor, [&](const std::uint8_t* row) { picture.insert(picture.end(), row, row + row_bytes); });
    EXPECT_EQ(mean_picture(page, factor), picture) << "a pixel for " << factor << " x " << factor;
  }
}

// The first layout changes bands at row 2, inside a pixel for factor 3. The second has no band in
// rows 0 and 9 to 11, nor in columns 300 to 319, so white enters the means. The third covers some
// dots three times.
INSTANTIATE_TEST_SUITE_P(
    Pages, Scaled_Pictures,
    testing::Values(Band_Layout{"RunsShortAndLongerThanAPixel", {{{0, 0, 700, 2}, stripes}, {{0, 2, 700, 29}, stripes}}},
                    Band_Layout{"GapsBesideAndBetweenBands",
                                {{{5, 1, 300, 4}, stripes}, {{320, 2, 650, 9}, stripes}, {{0, 12, 40, 13}, grey}}},
                    Band_Layout{"LaterBandsOverEarlierOnes",
                                {{{0, 0, 600, 20}, stripes},
                                 {{13, 3, 260, 8}, grey},
                                 {{250, 5, 640, 6}, black},
                                 {{100, 4, 120, 15}, stripes}}}),
    [](const testing::TestParamInfo<Band_Layout>& info) { return info.param.name; });

TEST(Picture_Scale, APictureHasTheScaledSize) {
  const printer_data::Page page = page_of(25, 13, [](int, int, int) { return std::uint8_t(0); });
  TempDir dir;
  const std::string path = (dir.path() / "page.png").string();
  std::string error;
  ASSERT_TRUE(printer_data::write_png(path, page, error, 12)) << error;
  std::ifstream png(path, std::ios::binary);
  unsigned char header[24] = {};
  png.read(reinterpret_cast<char*>(header), sizeof header);
  // A PNG begins with 8 bytes of signature and the first chunk's length and type, so the width
  // lies in bytes 16 to 19 and the height in 20 to 23. At factor 12, 25 x 13 dots round up to 3 x
  // 2 pixels.
  EXPECT_EQ(header[19], 3) << "width, the last byte of a big-endian word";
  EXPECT_EQ(header[23], 2) << "height";
}

}  // namespace
