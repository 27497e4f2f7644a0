#include <gtest/gtest.h>

#include <fstream>

#include "printer_data.h"
#include "temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void append(Bytes& stream, const Bytes& part) { stream.insert(stream.end(), part.begin(), part.end()); }

// Lines of 4-byte pixels (red, green, blue, unused).
Bytes lines(int width, int rows, std::uint8_t (*color)(int x, int y, int channel)) {
  Bytes out;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) out.push_back(color(x, y, c));
      out.push_back(0xEE);
    }
  }
  return out;
}

std::vector<Bytes> rendered_rows(const printer_data::Page& page) {
  std::vector<Bytes> rows;
  const std::size_t width = static_cast<std::size_t>(page.width()) * 3;
  printer_data::render(page, [&](const std::uint8_t* row) { rows.emplace_back(row, row + width); });
  return rows;
}

TEST(PrinterData, BandsComeBackAsDrawnAndGapsAsWhite) {
  // A long uniform run (over 255 pixels) and a pattern that changes every pixel.
  const int width = 600;
  const Bytes first = lines(width, 2, [](int x, int, int c) { return std::uint8_t(x < 300 ? 10 * c : 200); });
  const Bytes second = lines(width, 1, [](int x, int y, int c) { return std::uint8_t((x + y + c) % 256); });
  Bytes stream;
  append(stream, printer_data::job_start({{"media_code", "1"}, {"resolution", "360"}}));
  append(stream, printer_data::page_start({{"gamma", "180"}}));
  append(stream, printer_data::band({0, 0, width, 2}, first.data(), width * 4));
  append(stream, printer_data::band({0, 3, width, 4}, second.data(), width * 4));
  append(stream, printer_data::page_end());
  append(stream, printer_data::job_end());

  printer_data::Stream decoded;
  std::string error;
  ASSERT_TRUE(printer_data::decode(stream, decoded, error)) << error;
  ASSERT_EQ(1u, decoded.jobs.size());
  const printer_data::Job& job = decoded.jobs[0];
  EXPECT_TRUE(job.ended);
  EXPECT_EQ("360", job.settings[1].second);
  ASSERT_EQ(1u, job.pages.size());
  const printer_data::Page& page = job.pages[0];
  EXPECT_EQ(width, page.width());
  EXPECT_EQ(4, page.height());
  const auto rows = rendered_rows(page);
  ASSERT_EQ(4u, rows.size());
  for (int x : {0, 299, 300, 599}) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(first[4 * x + c], rows[0][3 * x + c]) << x;
      EXPECT_EQ(first[4 * (width + x) + c], rows[1][3 * x + c]) << x;
      EXPECT_EQ(255, rows[2][3 * x + c]) << "no band: white";
      EXPECT_EQ(second[4 * x + c], rows[3][3 * x + c]) << x;
    }
  }
  EXPECT_NE(std::string::npos, printer_data::summary(decoded).find("600 x 4 dots, 2 bands"));
}

TEST(PrinterData, PagesArePngPictures) {
  const Bytes pixels = lines(8, 2, [](int, int, int) { return std::uint8_t(0); });
  Bytes stream;
  append(stream, printer_data::job_start({}));
  append(stream, printer_data::page_start({}));
  append(stream, printer_data::band({0, 0, 8, 2}, pixels.data(), 32));
  append(stream, printer_data::page_end());
  append(stream, printer_data::job_end());
  printer_data::Stream decoded;
  std::string error;
  ASSERT_TRUE(printer_data::decode(stream, decoded, error));
  TempDir dir;
  const std::string path = (dir.path() / "page.png").string();
  ASSERT_TRUE(printer_data::write_png(path, decoded.jobs[0].pages[0], error)) << error;
  std::ifstream png(path, std::ios::binary);
  char signature[8] = {};
  png.read(signature, 8);
  EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), std::string(signature, 8));
}

TEST(PrinterData, APictureThatDoesNotReachTheDiskIsAnError) {
  const Bytes pixels = lines(8, 2, [](int, int, int) { return std::uint8_t(0); });
  Bytes stream;
  append(stream, printer_data::job_start({}));
  append(stream, printer_data::page_start({}));
  append(stream, printer_data::band({0, 0, 8, 2}, pixels.data(), 32));
  printer_data::Stream decoded;
  std::string error;
  ASSERT_TRUE(printer_data::decode(stream, decoded, error));
  EXPECT_FALSE(printer_data::write_png("/dev/full", decoded.jobs[0].pages[0], error));
  EXPECT_EQ(0u, error.find("/dev/full: writing failed")) << error;
}

struct Broken {
  const char* name;
  Bytes stream;
};

class BrokenStreams : public testing::TestWithParam<Broken> {};

TEST_P(BrokenStreams, AreRefusedWithTheOffset) {
  printer_data::Stream decoded;
  std::string error;
  EXPECT_FALSE(printer_data::decode(GetParam().stream, decoded, error));
  EXPECT_NE(std::string::npos, error.find("byte ")) << error;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) append(out, part);
  return out;
}

const Bytes kPixels(4 * 4, 0);

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenStreams,
    testing::Values(
        Broken{"CutHeader", Bytes{'K', 'X', 'J'}},
        Broken{"CutPart",
               [] {
                 Bytes part = printer_data::job_start({{"a", "b"}});
                 part.pop_back();
                 return part;
               }()},
        Broken{"UnknownTag", Bytes{'A', 'B', 'C', 'D', 0, 0, 0, 0}},
        Broken{"BandOutsidePage", concat({printer_data::job_start({}), printer_data::band({0, 0, 2, 2}, kPixels.data(), 8)})},
        Broken{"EmptyRectangle",
               concat({printer_data::job_start({}), printer_data::page_start({}), printer_data::band({0, 0, 0, 2}, kPixels.data(), 8)})},
        Broken{"PixelsMissing",
               [] {
                 Bytes stream = concat({printer_data::job_start({}), printer_data::page_start({})});
                 Bytes band = printer_data::band({0, 0, 2, 2}, kPixels.data(), 8);
                 band[4] -= 4;  // the payload claims one run fewer
                 band.resize(band.size() - 4);
                 append(stream, band);
                 return stream;
               }()},
        Broken{"JobInsideJob", concat({printer_data::job_start({}), printer_data::job_start({})})},
        Broken{"PageEndOutsidePage", concat({printer_data::job_start({}), printer_data::page_end()})}),
    [](const testing::TestParamInfo<Broken>& info) { return std::string(info.param.name); });

}  // namespace
