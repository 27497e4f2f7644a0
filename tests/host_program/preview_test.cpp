// The host program's pictures: previews that fit a screen unless full size
// is asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "command.h"
#include "mean_picture.h"
#include "png_picture.h"
#include "printer_data.h"
#include "staged_plugin.h"
#include "temp_dir.h"

namespace {

struct Picture_Case {
  const char* name;
  std::string options;
  int factor;  // page dots a picture pixel stands for, each way
};

void PrintTo(const Picture_Case& c, std::ostream* out) { *out << c.name; }

class Pictures : public testing::TestWithParam<Picture_Case> {};

// Width and height from a PNG's header.
std::pair<long, long> png_size(const std::filesystem::path& path) {
  std::ifstream png(path, std::ios::binary);
  // Zeroed first, so a missing or short file gives 0 for what was not read and fails the size
  // comparison. The 24 bytes are the PNG signature (8), the first chunk's length and type (4 + 4),
  // and its width and height (4 + 4).
  unsigned char header[24] = {};
  png.read(reinterpret_cast<char*>(header), sizeof header);
  const auto word = [&](int at) {
    // PNG numbers have their most significant byte first: 0, 0, 16, 32 gives 16 * 256 + 32 = 4128.
    // Each byte is widened to long before the shift.
    return long(header[at]) << 24 | long(header[at + 1]) << 16 | long(header[at + 2]) << 8 | long(header[at + 3]);
  };
  return {word(16), word(20)};
}

TEST_P(Pictures, StandForAWholeNumberOfDotsEachWay) {
  const TempDir dir;
  StagedPlugin staged;
  staged.add_resources("en");
  std::ifstream in(StagedPlugin::stage() / "plotters" / "en" / StagedPlugin::capability_file_name(), std::ios::binary);
  staged.add_capability_file("en", std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  const Command_Result result =
      run_command(quoted((StagedPlugin::stage() / "nivra-plot").string()) + " --plugin " +
                  quoted(staged.plugin().string()) + " --output " + quoted(dir.path().string()) + " " + GetParam().options);
  ASSERT_EQ(0, result.status) << result.err;
  // "(W x H pixels, one a dot)" or "(W x H pixels, each the mean of F x F of the W x H dots)"
  std::smatch said;
  // Groups 1 and 2 are the picture's size, 4 the factor, 5 and 6 the page's dots. The \4 demands
  // the same factor both ways. With "one a dot", groups 4 to 6 stay empty.
  ASSERT_TRUE(std::regex_search(result.out, said,
                                std::regex(R"(page-1-1\.png \((\d+) x (\d+) pixels, (one a dot|each the mean of (\d+) x \4 of the (\d+) x (\d+) dots)\)\n)")))
      << result.out;
  const int factor = GetParam().factor;
  const std::pair<long, long> pixels{std::stol(said[1]), std::stol(said[2])};
  // At factor 1 the line gives no separate dot count, so the pixels serve as the dots; std::stol
  // would throw on the empty groups 5 and 6.
  const std::pair<long, long> dots = factor == 1 ? pixels : std::make_pair(std::stol(said[5]), std::stol(said[6]));
  EXPECT_EQ(factor == 1, said[4].str().empty()) << result.out;
  if (factor > 1) EXPECT_EQ(std::to_string(factor), said[4].str());
  EXPECT_GT(std::max(dots.first, dots.second), 3000) << "a page larger than a preview";
  EXPECT_EQ(png_size(dir.path() / "page-1-1.png"), pixels);
  // Rounded up, so dots left over at the end of a row or column still get a pixel: at factor 3,
  // 3001 dots give (3001 + 2) / 3 = 1001 pixels. At factor 1 this is the dot count itself.
  EXPECT_EQ(pixels, std::make_pair((dots.first + factor - 1) / factor, (dots.second + factor - 1) / factor));
}

INSTANTIATE_TEST_SUITE_P(Plots, Pictures,
                         testing::Values(Picture_Case{"Preview", "--media A4_Roll_Paper_Portrait --dpi 720", 3},
                                         Picture_Case{"FullSize", "--media A4_Roll_Paper_Portrait --dpi 720 --full-size", 1}),
                         [](const testing::TestParamInfo<Picture_Case>& info) { return info.param.name; });

// The previews of the host's own drawings hold every pixel to the plain mean
// of the printed dots behind it.
struct Drawing_Case {
  const char* name;
  std::string options;
};

void PrintTo(const Drawing_Case& c, std::ostream* out) { *out << c.name; }

class Previews : public testing::TestWithParam<Drawing_Case> {};

// Takes the dots from the printer data that the same run wrote, scales them with mean_picture and
// compares the result with the PNG, so the preview is held to what the printer would get.
TEST_P(Previews, AreTheMeanOfThePrintedDots) {
  const TempDir dir;
  const Command_Result result = run_command(quoted((StagedPlugin::stage() / "nivra-plot").string()) + " --output " +
                                            quoted(dir.path().string()) + " " + GetParam().options);
  ASSERT_EQ(0, result.status) << result.err;
  std::ifstream in(dir.path() / "printer-port.prn", std::ios::binary);
  const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  printer_data::Stream stream;
  std::string error;
  // A failed decode must end the case here, since the first job and page are taken from the stream
  // next.
  ASSERT_TRUE(printer_data::decode(data, stream, error)) << error;
  const printer_data::Page& page = stream.jobs.at(0).pages.at(0);
  const std::int32_t factor = printer_data::scale_factor(page.width(), page.height(), printer_data::kPreviewSide);
  // At a factor of 1 the mean of a single dot is the dot itself, and the comparison below would
  // not test the averaging.
  ASSERT_GT(factor, 1);
  const Png_Picture picture = read_png((dir.path() / "page-1-1.png").string());
  EXPECT_EQ(picture.width, std::uint32_t(printer_data::scaled_size(page.width(), factor)));
  EXPECT_TRUE(picture.pixels == mean_picture(page, factor)) << "the preview differs from the mean of the dots";
}

INSTANTIATE_TEST_SUITE_P(Drawings, Previews,
                         testing::Values(Drawing_Case{"SampleAt360", "--drawing sample --dpi 360"},
                                         Drawing_Case{"SampleAt720", "--drawing sample --dpi 720"},
                                         Drawing_Case{"LinesAt360", "--drawing lines --dpi 360"},
                                         Drawing_Case{"LinesAt720", "--drawing lines --dpi 720"}),
                         [](const testing::TestParamInfo<Drawing_Case>& info) { return info.param.name; });

}  // namespace
