/*
 * Plots small pictures through the staged plug-in and its engine and checks the printer data that
 * comes out. The fixture loads the plug-in for each test; run() configures a model, plots a
 * drawing callback and commits the output, and read_printer_data() decodes the resulting file into
 * jobs and pages. The tests then look at single pixels, whole pages, job counts or job settings.
 * To compare whole pages, the drawing callback also copies the device's raster as expected
 * colours, which has to happen before the picture ends.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <iterator>

#include "nivra/drawing_actions.h"
#include "nivra/test_hooks.h"
#include "plot_job.h"
#include "printer_data.h"
#include "raster.h"
#include "staged_plugin.h"
#include "temp_dir.h"
#include "wide.h"
#include "win32/test_hooks.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Pixel = std::array<std::uint8_t, 3>;

constexpr Pixel kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{255, 0, 0};
// The grey of pure red: 30 * 255 / 100 is 76.5, cut to 76.
constexpr Pixel kGreyRed{76, 76, 76};

// Host coordinates have y upwards; a page row is the raster height less y.
struct Box {
  int left, bottom, right, top;
};
constexpr Box kRedBox{100, 100, 300, 200};
constexpr Box kBlackBox{400, 100, 600, 200};

// The corners run bottom left, bottom right, top left, top right, so the strip's two triangles
// share a diagonal and fill the box. The colour is given both as a value and as a palette index,
// so one drawing serves every colour system.
void fill(VX_Plotter_Device_Data& device, const Box& box, std::uint32_t color, std::uint32_t index) {
  VX_Color_Data color_data{color, index};
  VX_Rendition_Data data{nullptr, &color_data, nullptr, nullptr};
  const VX_Rendition rendition{&data};
  const VX_DCI_Point strip[4] = {{box.left, box.bottom, 0}, {box.right, box.bottom, 0}, {box.left, box.top, 0},
                                 {box.right, box.top, 0}};
  VX_Installed_Action<VX_Polytriangle_Action>(device, VX_Action_DCI_Polytriangle)(&rendition, 4, strip);
}

// Clears, then a red box (palette index 181 of the colour cube) and a black one.
void draw_boxes(VX_Plotter_Device_Data& device) {
  // Clearing comes first because it would wipe out boxes already drawn.
  VX_Installed_Action<VX_Clear_Action>(device, VX_Action_Clear)();
  fill(device, kRedBox, 0xFFFF0000, 181);
  fill(device, kBlackBox, 0xFF000000, 217);
}

// Leaves out even the clear, so the device gets no action at all.
void draw_nothing(VX_Plotter_Device_Data&) {}

// The page that the device's raster should print: every engine line of the
// raster, its pixels turned into printed colours the way the colour system
// gives them (black and white exchanged in 32 bits, the palette's colours in
// 8 bits, a set bit black in 1 bit), in grey when the entry asks for it.
struct Expected_Page {
  int width = 0, height = 0;
  // Row by row from the top, so pixel x of row y is at y * width + x.
  std::vector<Pixel> pixels;
};

Pixel printed_colour(Pixel rgb, bool grey) {
  if (!grey || (rgb[0] == rgb[1] && rgb[1] == rgb[2])) return rgb;
  // The weights add up to 100 and the division drops the fraction, so a grey would keep its level
  // here too.
  const std::uint8_t level = static_cast<std::uint8_t>((30 * rgb[0] + 59 * rgb[1] + 11 * rgb[2]) / 100);
  return {level, level, level};
}

Pixel raster_pixel(const RASTER_Driver& device, const unsigned char* row, int x) {
  switch (device.m_color_system) {
    case 0: {
      const std::uint32_t entry = device.m_palette.entry(row[x]).color;
      return {std::uint8_t(entry >> 16), std::uint8_t(entry >> 8), std::uint8_t(entry)};
    }
    case 1: {
      const Pixel stored{row[4 * x], row[4 * x + 1], row[4 * x + 2]};
      // A pixel of all zeros is blank paper and prints white. Only exact black and white are
      // exchanged; every other colour prints as stored.
      if (stored == kBlack) return kWhite;
      return stored == kWhite ? kBlack : stored;
    }
    default:
      // The leftmost pixel is the highest bit of its byte: x = 10 is in byte 1, shifted right by
      // 5.
      return (row[x / 8] >> (7 - x % 8)) & 1 ? kBlack : kWhite;
  }
}

Expected_Page expected_page(VX_Plotter_Device_Data& device_data, bool grey) {
  // The device the plug-in made, read in place before its picture ends.
  const RASTER_Driver& device = static_cast<const RASTER_Driver&>(device_data);
  Expected_Page page{device.m_line_width, device.m_raster_height, {}};
  const Brix::Image& image = *device.m_raster.image();
  const std::unique_ptr<Brix::RowReader> reader(image.createRowReader(0, 0, image.size()));
  Brix::DataBuffer row(reader->rowBytes());
  // The reader only goes forward, one row per call, and stops at the raster height even if the
  // image holds more rows.
  for (int y = 0; y < page.height; ++y) {
    reader->readNextRow(row);
    for (int x = 0; x < page.width; ++x) page.pixels.push_back(printed_colour(raster_pixel(device, row.data(), x), grey));
  }
  return page;
}

// The raw bytes are kept beside the decoded stream so that copies can be compared byte for byte.
struct Decoded {
  Bytes data;
  printer_data::Stream stream;
};

Decoded read_printer_data(const std::filesystem::path& path) {
  Decoded decoded;
  // Binary mode keeps the bytes as they are; text mode on Windows would change line ends. A
  // decoding error is recorded but does not stop the test, so callers check the number of jobs
  // before they index them.
  std::ifstream file(path, std::ios::binary);
  decoded.data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  std::string error;
  EXPECT_TRUE(printer_data::decode(decoded.data, decoded.stream, error)) << error;
  return decoded;
}

// The pixel at column x of page row y.
Pixel pixel_at(const printer_data::Page& page, int x, int y) {
  // A row beyond the end of the page leaves this at zeros, which equals kBlack, so y has to be on
  // the page. The column is not checked either.
  Pixel found{};
  int row = 0;
  printer_data::render(page, [&](const std::uint8_t* line) {
    if (row++ == y) found = {line[3 * x], line[3 * x + 1], line[3 * x + 2]};
  });
  return found;
}

class End_To_End : public testing::Test {
 protected:
  void SetUp() override {
    staged_.add_resources("en");
    staged_.add_capability_file("en");
    // The engine is found beside the host program: the staged one.
    win32_test::set_program_path(wide(StagedPlugin::stage() / "nivra-plot"));
    // The counts start again for each test, so engine_loads() sees only the loads made from here
    // on.
    win32_test::reset_module_log();
    driver_ = std::make_unique<Plotter_Driver>(wide(staged_.plugin()));
    // A failed load ends the test before its body runs, since run() uses the driver.
    ASSERT_TRUE(driver_->loaded());
  }
  void TearDown() override { win32_test::set_program_path(u""); }

  // The plot, its printer data put under their name as the host program does.
  Output_Names run(Plot_Options options, const Drawing& draw = draw_boxes) {
    // Output named "out" is moved to a folder in the test's temporary directory; a test that names
    // its own file keeps it. The options are a copy, so the caller's stay as they were.
    if (options.output == "out") options.output = dir_.path() / "port";
    VX_Smart_Pointer<VX_Plotter_Definition> definition = load_model(*driver_, handler_);
    configure(*definition, options, Purpose::plot);
    Plot_Output output(options);
    plot(*driver_, handler_, *definition, options, draw, nullptr, output);
    // Committing puts the files under the names returned below, so it has to come before a caller
    // opens them.
    EXPECT_TRUE(output.files().commit()) << output.files().error();
    return output.names();
  }
  int engine_loads() {
    return win32_test::module_counts((StagedPlugin::stage() / "drv" / "KX_ENG01.DLL").string()).loads;
  }

  TempDir dir_;
  // Members are destroyed in reverse order, so the driver goes before the staged plug-in it was
  // loaded from.
  StagedPlugin staged_;
  std::unique_ptr<Plotter_Driver> driver_;
  VX_Smart_Pointer<VX_Error_Handler> handler_{new VX_Error_Handler};
};

struct System_Case {
  int entry;  // of the capability file
  int dpi;
  Pixel red;  // how the red box prints
};

void PrintTo(const System_Case& c, std::ostream* out) {
  // The position in this list is the entry number, so its order has to match the entries of the
  // capability file.
  static const char* const kEntries[] = {"256 colours", "256 greys", "true colour", "true colour grey", "monochrome"};
  *out << kEntries[c.entry] << " at " << c.dpi << " dpi";
}

class Every_System : public End_To_End, public testing::WithParamInterface<System_Case> {};

// The box centres are in dots, so they hold at both resolutions: 200 and 500 lie in the middle of
// the boxes, 350 in the gap between them, and height - 150 turns the host's y into a page row. The
// whole page is then compared with the raster copied during the drawing.
TEST_P(Every_System, PrintsWhatWasDrawnOnWhitePaper) {
  Plot_Options options;
  options.entry = GetParam().entry;
  options.dpi = GetParam().dpi;
  Expected_Page expected;
  const Decoded decoded = read_printer_data(run(options, [&](VX_Plotter_Device_Data& device) {
                                              draw_boxes(device);
                                              expected = expected_page(device, GetParam().red == kGreyRed);
                                            }).printer_data);
  ASSERT_EQ(1u, decoded.stream.jobs.size());
  ASSERT_EQ(1u, decoded.stream.jobs[0].pages.size());
  const printer_data::Page& page = decoded.stream.jobs[0].pages[0];
  const int height = page.height();
  EXPECT_EQ(GetParam().dpi == 360 ? 2892 : 5784, page.width()) << "the printable width";
  EXPECT_EQ(GetParam().red, pixel_at(page, 200, height - 150));
  EXPECT_EQ(kBlack, pixel_at(page, 500, height - 150));
  EXPECT_EQ(kWhite, pixel_at(page, 350, height - 150));
  EXPECT_EQ(kWhite, pixel_at(page, 10, 10));

  // The sizes must agree before the loop, which indexes the expected pixels by the printed page's
  // rows.
  ASSERT_EQ(expected.width, page.width());
  ASSERT_EQ(expected.height, height);
  int y = 0, mismatches = 0;
  printer_data::render(page, [&](const std::uint8_t* line) {
    for (int x = 0; x < expected.width; ++x) {
      const Pixel printed{line[3 * x], line[3 * x + 1], line[3 * x + 2]};
      const Pixel& wanted = expected.pixels[std::size_t(y) * expected.width + x];
      // The count goes up only for pixels that differ, and only the first one is reported, which
      // keeps a wholly wrong page from flooding the log.
      if (printed != wanted && mismatches++ == 0) ADD_FAILURE() << "first differing pixel at " << x << "," << y;
    }
    ++y;
  });
  EXPECT_EQ(0, mismatches) << "pixels printed otherwise than the raster holds them";
}

// Red prints white in the monochrome entry, so there only the black box shows.
INSTANTIATE_TEST_SUITE_P(Entries, Every_System,
                         testing::Values(System_Case{0, 360, kRed}, System_Case{0, 720, kRed},
                                         System_Case{1, 360, kGreyRed}, System_Case{2, 360, kRed},
                                         System_Case{2, 720, kRed}, System_Case{3, 360, kGreyRed},
                                         System_Case{4, 360, kWhite}, System_Case{4, 720, kWhite}));

// Three jobs come from one engine run and the probe, so the second and third are not rendered
// again. The data must split into three equal parts, each byte for byte the same as the first.
TEST_F(End_To_End, FurtherCopiesToAFolderAreSentAgainFromTheCopySpoolFile) {
  Plot_Options options;
  options.copies = 3;
  const Output_Names result = run(options);
  EXPECT_EQ(2, engine_loads()) << "the probe at picture start and one job";
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "port" / "korva.cpy"));
  const Decoded decoded = read_printer_data(result.printer_data);
  ASSERT_EQ(3u, decoded.stream.jobs.size());
  ASSERT_EQ(0u, decoded.data.size() % 3);
  const std::size_t copy = decoded.data.size() / 3;
  EXPECT_TRUE(std::equal(decoded.data.begin(), decoded.data.begin() + copy, decoded.data.begin() + copy));
  EXPECT_TRUE(std::equal(decoded.data.begin(), decoded.data.begin() + copy, decoded.data.begin() + 2 * copy));
}

// With a file as output, the request for three copies still gives one job, and no copy spool file
// appears beside it.
TEST_F(End_To_End, CopiesToAFileAreOne) {
  Plot_Options options;
  options.copies = 3;
  options.output = dir_.path() / "plot.prn";
  const Decoded decoded = read_printer_data(run(options).printer_data);
  EXPECT_EQ(1u, decoded.stream.jobs.size());
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "korva.cpy"));
}

struct Lines_Case {
  const char* media;
  int lines;  // printed lines
};

void PrintTo(const Lines_Case& c, std::ostream* out) { *out << c.media; }

class Line_Counts : public End_To_End, public testing::WithParamInterface<Lines_Case> {};

TEST_P(Line_Counts, AllLinesArrive) {
  Plot_Options options;
  options.media = GetParam().media;
  const Decoded decoded = read_printer_data(run(options).printer_data);
  ASSERT_EQ(1u, decoded.stream.jobs.size());
  EXPECT_EQ(GetParam().lines, decoded.stream.jobs[0].pages[0].height());
}

// Printable lengths in dots at 360 dpi; borderless paper prints one line less.
INSTANTIATE_TEST_SUITE_P(Media, Line_Counts,
                         testing::Values(Lines_Case{"A4_Roll_Paper_Portrait", 4125},
                                         Lines_Case{"ANSI_B_Roll_Paper_Portrait", 6036},
                                         Lines_Case{"A2_Roll_Borderless_Landscape", 5980}));

// The value of a job setting that the engine wrote into the printer data.
std::string job_setting(const printer_data::Job& job, const std::string& name) {
  for (const auto& [key, value] : job.settings) {
    if (key == name) return value;
  }
  // A missing setting and an empty one look the same to the caller.
  return "";
}

TEST_F(End_To_End, ASizeWithoutARowOfThePaperTableIsPrintedAtItsOwnSize) {
  Plot_Options options;
  options.media = "A0_Roll_Paper_Portrait";  // A0 is a row for "Device_ID" 1 only
  options.items = {{"Device_ID", "0"}};
  const Decoded decoded = read_printer_data(run(options).printer_data);
  ASSERT_EQ(1u, decoded.stream.jobs.size());
  const printer_data::Job& job = decoded.stream.jobs[0];
  EXPECT_EQ("256", job_setting(job, "paper_code")) << "the user's own size";
  // A0's printable area of 835.0956 x 1183.0756 mm, one more each, in dots at 360 dpi.
  EXPECT_EQ("11850x16782", job_setting(job, "printable"));
}

TEST_F(End_To_End, APictureWithoutDrawingSendsNothing) {
  const Output_Names result = run(Plot_Options(), draw_nothing);
  // The output file is still created; file_size() would throw if it did not exist.
  EXPECT_EQ(0u, std::filesystem::file_size(result.printer_data));
  EXPECT_EQ(2, engine_loads()) << "the engine ran all the same";
}

}  // namespace
