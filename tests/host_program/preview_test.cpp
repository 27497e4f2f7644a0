// The host program's pictures: previews that fit a screen unless full size
// is asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "command.h"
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
  unsigned char header[24] = {};
  png.read(reinterpret_cast<char*>(header), sizeof header);
  const auto word = [&](int at) {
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
  std::smatch dots;
  ASSERT_TRUE(std::regex_search(result.out, dots, std::regex(R"(\((\d+) x (\d+) dots)"))) << result.out;
  const int factor = GetParam().factor;
  const long width = std::stol(dots[1]), height = std::stol(dots[2]);
  EXPECT_GT(std::max(width, height), 3000) << "a page larger than a preview";
  EXPECT_EQ(png_size(dir.path() / "page-1-1.png"),
            std::make_pair((width + factor - 1) / factor, (height + factor - 1) / factor));
}

INSTANTIATE_TEST_SUITE_P(Plots, Pictures,
                         testing::Values(Picture_Case{"Preview", "--media A4_Roll_Paper_Portrait --dpi 720", 3},
                                         Picture_Case{"FullSize", "--media A4_Roll_Paper_Portrait --dpi 720 --full-size", 1}),
                         [](const testing::TestParamInfo<Picture_Case>& info) { return info.param.name; });

}  // namespace
