#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "command.h"
#include "leftovers.h"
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

// A job of one black page of 8 x 2 dots, decoded.
printer_data::Stream small_black_page() {
  const Bytes pixels = lines(8, 2, [](int, int, int) { return std::uint8_t(0); });
  Bytes stream;
  append(stream, printer_data::job_start({}));
  append(stream, printer_data::page_start({}));
  append(stream, printer_data::band({0, 0, 8, 2}, pixels.data(), 32));
  append(stream, printer_data::page_end());
  append(stream, printer_data::job_end());
  printer_data::Stream decoded;
  std::string error;
  EXPECT_TRUE(printer_data::decode(stream, decoded, error)) << error;
  return decoded;
}

TEST(PrinterData, PagesArePngPictures) {
  const printer_data::Stream decoded = small_black_page();
  ASSERT_EQ(1u, decoded.jobs.size());
  std::string error;
  TempDir dir;
  const std::string path = (dir.path() / "page.png").string();
  ASSERT_TRUE(printer_data::write_png(path, decoded.jobs[0].pages[0], error)) << error;
  std::ifstream png(path, std::ios::binary);
  char signature[8] = {};
  png.read(signature, 8);
  EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), std::string(signature, 8));
}

// Previews are mostly white with flat fills: their pictures must stay far
// smaller than their pixels, however cheaply they are written.
TEST(PrinterData, AFlatPagesPictureIsSmall) {
  const int width = 1200, rows = 600;
  const Bytes pixels = lines(width, rows, [](int x, int y, int c) {
    if (y % 100 < 10) return std::uint8_t(40 * c);                 // a flat stripe
    return std::uint8_t(x % 300 < 2 ? (x + y + c) % 256 : 255);  // thin lines on white
  });
  Bytes stream;
  append(stream, printer_data::job_start({}));
  append(stream, printer_data::page_start({}));
  append(stream, printer_data::band({0, 0, width, rows}, pixels.data(), width * 4));
  append(stream, printer_data::page_end());
  append(stream, printer_data::job_end());
  printer_data::Stream decoded;
  std::string error;
  ASSERT_TRUE(printer_data::decode(stream, decoded, error)) << error;
  TempDir dir;
  const std::filesystem::path path = dir.path() / "page.png";
  ASSERT_TRUE(printer_data::write_png(path.string(), decoded.jobs[0].pages[0], error)) << error;
  EXPECT_LT(std::filesystem::file_size(path), std::uintmax_t(width) * rows * 3 / 50);
}

TEST(PrinterData, APictureThatDoesNotReachTheDiskIsAnError) {
  const printer_data::Stream decoded = small_black_page();
  ASSERT_EQ(1u, decoded.jobs.size());
  std::string error;
  EXPECT_FALSE(printer_data::write_png("/dev/full", decoded.jobs[0].pages[0], error));
  EXPECT_EQ("/dev/full: No space left on device", error);
}

struct Broken {
  const char* name;
  Bytes stream;
  std::size_t offset;  // of the part that breaks the format, or of the end
  const char* reason = "";  // after the offset, where a case names it
};

void PrintTo(const Broken& value, std::ostream* out) { *out << value.name; }

class BrokenStreams : public testing::TestWithParam<Broken> {};

TEST_P(BrokenStreams, AreRefusedWithTheOffset) {
  printer_data::Stream decoded;
  std::string error;
  EXPECT_FALSE(printer_data::decode(GetParam().stream, decoded, error));
  EXPECT_EQ(0u, error.rfind("printer data, byte " + std::to_string(GetParam().offset) + ": " + GetParam().reason, 0))
      << error;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) append(out, part);
  return out;
}

const Bytes kPixels(4 * 4, 0);
const Bytes kOpenPage = concat({printer_data::job_start({}), printer_data::page_start({})});
const std::size_t kBandAt = kOpenPage.size();
const Bytes kWholeBand = printer_data::band({0, 0, 2, 2}, kPixels.data(), 8);

// A part with that tag and payload, as they stand.
Bytes raw_part(const char* tag, const Bytes& payload) {
  Bytes part(tag, tag + 4);
  for (int i = 0; i < 4; ++i) part.push_back(std::uint8_t(payload.size() >> (8 * i)));
  append(part, payload);
  return part;
}

// A band part with this rectangle and these bytes after it.
Bytes raw_band(printer_data::Rect r, const Bytes& runs) {
  Bytes payload;
  for (std::int32_t v : {r.left, r.top, r.right, r.bottom}) {
    for (int i = 0; i < 4; ++i) payload.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
  }
  append(payload, runs);
  return raw_part("KXBD", payload);
}

Bytes ended(const Bytes& page) { return concat({page, printer_data::page_end(), printer_data::job_end()}); }

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenStreams,
    testing::Values(
        Broken{"CutHeader", Bytes{'K', 'X', 'J'}, 0},
        Broken{"CutPart",
               [] {
                 Bytes part = printer_data::job_start({{"a", "b"}});
                 part.pop_back();
                 return part;
               }(),
               0},
        Broken{"UnknownTag", Bytes{'A', 'B', 'C', 'D', 0, 0, 0, 0}, 0},
        // Settings are lines of name=value in UTF-8, fit for a terminal.
        Broken{"JobSettingWithoutEquals", raw_part("KXJB", {'a', '=', '1', '\n', 'b', '\n'}), 0,
               "a setting that is not name=value"},
        Broken{"PageSettingWithoutName", concat({printer_data::job_start({}), raw_part("KXPG", {'=', '1'})}), 8,
               "a setting that is not name=value"},
        Broken{"SettingWithAnEscape", raw_part("KXJB", {'a', '=', 0x1B, '[', '2', 'J'}), 0,
               "a setting with a control character"},
        Broken{"SettingsNotUtf8", raw_part("KXJB", {'a', '=', 0xFF}), 0, "settings that are not UTF-8"},
        Broken{"BandOutsidePage", concat({printer_data::job_start({}), printer_data::band({0, 0, 2, 2}, kPixels.data(), 8)}), 8},
        Broken{"EmptyRectangle",
               concat({printer_data::job_start({}), printer_data::page_start({}), printer_data::band({0, 0, 0, 2}, kPixels.data(), 8)}), 16},
        Broken{"PixelsMissing",
               [] {
                 Bytes stream = concat({printer_data::job_start({}), printer_data::page_start({})});
                 Bytes band = printer_data::band({0, 0, 2, 2}, kPixels.data(), 8);
                 band[4] -= 4;  // the payload claims one run fewer
                 band.resize(band.size() - 4);
                 append(stream, band);
                 return stream;
               }(),
               16},
        Broken{"JobInsideJob", concat({printer_data::job_start({}), printer_data::job_start({})}), 8},
        Broken{"PageEndOutsidePage", concat({printer_data::job_start({}), printer_data::page_end()}), 8},
        // Sizes that must be checked before anything is allocated or rendered.
        Broken{"HugeBandWithoutPixels", concat({kOpenPage, raw_band({0, 0, 1 << 20, 1 << 20}, {})}), kBandAt},
        Broken{"LargestBandWithoutPixels", concat({kOpenPage, raw_band({0, 0, 36000, 36000}, {})}), kBandAt},
        Broken{"PixelFarBeyondTheLargestPage",
               ended(concat({kOpenPage, raw_band({999999, 999999, 1000000, 1000000}, {1, 0, 0, 0})})), kBandAt},
        Broken{"BandJustBeyondTheLargestPage",
               ended(concat({kOpenPage, raw_band({0, 36000, 1, 36001}, {1, 0, 0, 0})})), kBandAt},
        // Streams that end before their jobs do.
        Broken{"Empty", {}, 0},
        Broken{"NoPageEnd", concat({kOpenPage, kWholeBand}), kBandAt + kWholeBand.size()},
        Broken{"NoJobEnd", concat({kOpenPage, kWholeBand, printer_data::page_end()}), kBandAt + kWholeBand.size() + 8},
        Broken{"CutAfterAPage",
               concat({ended(concat({kOpenPage, kWholeBand})), printer_data::job_start({})}),
               ended(concat({kOpenPage, kWholeBand})).size() + 8},
        // Runs that do not fill the rows exactly.
        Broken{"RunOfNoPixels", ended(concat({kOpenPage, raw_band({0, 0, 1, 1}, {0, 0, 0, 0, 1, 0, 0, 0})})), kBandAt},
        Broken{"LeftoverByte", ended(concat({kOpenPage, raw_band({0, 0, 1, 1}, {1, 0, 0, 0, 7})})), kBandAt},
        Broken{"RunAcrossRows", ended(concat({kOpenPage, raw_band({0, 0, 2, 2}, {1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0})})),
               kBandAt},
        Broken{"PixelsBeyondTheRectangle", ended(concat({kOpenPage, raw_band({0, 0, 1, 1}, {1, 0, 0, 0, 1, 0, 0, 0})})),
               kBandAt},
        // End parts carry nothing.
        Broken{"DataInPageEnd", concat({kOpenPage, kWholeBand, raw_part("KXPE", {0})}), kBandAt + kWholeBand.size()},
        Broken{"DataInJobEnd", concat({kOpenPage, kWholeBand, printer_data::page_end(), raw_part("KXJE", {0})}),
               kBandAt + kWholeBand.size() + 8}),
    [](const testing::TestParamInfo<Broken>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Bands of one colour each.
Bytes solid_band(printer_data::Rect r, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const int width = r.right - r.left, rows = r.bottom - r.top;
  Bytes pixels;
  for (int i = 0; i < width * rows; ++i) pixels.insert(pixels.end(), {red, green, blue, 0});
  return printer_data::band(r, pixels.data(), width * 4);
}

// The page's rows as letters: W white, R red, G green, B blue, K black.
std::vector<std::string> letters(const Bytes& stream) {
  printer_data::Stream decoded;
  std::string error;
  EXPECT_TRUE(printer_data::decode(stream, decoded, error)) << error;
  std::vector<std::string> rows;
  if (decoded.jobs.empty() || decoded.jobs[0].pages.empty()) return rows;
  for (const Bytes& row : rendered_rows(decoded.jobs[0].pages[0])) {
    std::string text;
    for (std::size_t x = 0; x + 3 <= row.size(); x += 3) {
      const int rgb = row[x] << 16 | row[x + 1] << 8 | row[x + 2];
      text += rgb == 0xFFFFFF ? 'W' : rgb == 0xFF0000 ? 'R' : rgb == 0x00FF00 ? 'G' : rgb == 0x0000FF ? 'B' : 'K';
    }
    rows.push_back(text);
  }
  return rows;
}

TEST(PrinterData, BandsSideBySideAreBothDrawn) {
  const Bytes stream = ended(concat({kOpenPage, solid_band({0, 0, 2, 2}, 255, 0, 0), solid_band({2, 0, 4, 2}, 0, 0, 255)}));
  EXPECT_EQ((std::vector<std::string>{"RRBB", "RRBB"}), letters(stream));
}

TEST(PrinterData, ABandInsideAnEarlierTallerOneIsDrawnOverIt) {
  const Bytes stream = ended(concat({kOpenPage, solid_band({0, 0, 4, 4}, 0, 255, 0), solid_band({1, 1, 3, 2}, 0, 0, 0),
                                     solid_band({3, 5, 4, 6}, 255, 0, 0)}));
  EXPECT_EQ((std::vector<std::string>{"GGGG", "GKKG", "GGGG", "GGGG", "WWWW", "WWWR"}), letters(stream));
}

// kx-decode as a user runs it.
struct Decode_Run {
  const char* name;
  Bytes stream;
  int file_blocks;      // 0: no limit on written files
  int status;
  const char* printed;  // in the summary
  bool picture;         // left under its name
};

void PrintTo(const Decode_Run& value, std::ostream* out) { *out << value.name; }

class Decode_Command : public testing::TestWithParam<Decode_Run> {};

TEST_P(Decode_Command, ExitsWithTheStreamsStatus) {
  const Decode_Run& run = GetParam();
  const TempDir dir;
  const auto data = dir.write("data.prn", std::string(run.stream.begin(), run.stream.end()));
  const Command_Result result = run_command(
      quoted(std::string(STAGE_DIR) + "/kx-decode") + " " + quoted(data.string()) + " " + quoted((dir.path() / "page").string()),
      run.file_blocks);
  EXPECT_EQ(run.status, result.status) << result.err;
  EXPECT_NE(std::string::npos, result.out.find(run.printed)) << result.out;
  EXPECT_EQ(run.status != 0, std::count(result.err.begin(), result.err.end(), '\n') == 1) << result.err;
  if (run.status != 0) EXPECT_EQ(0u, result.err.rfind("kx-decode: ", 0)) << result.err;
  EXPECT_EQ(run.picture, std::filesystem::exists(dir.path() / "page-1-1.png"));
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(dir.path()));
}

// A picture was once written under "<name>.part" and then renamed: a link
// planted under that name must not take the picture elsewhere.
TEST(Decode_Command, FollowsNoLinkBesideAPicture) {
  const TempDir dir;
  const Bytes stream = ended(concat({kOpenPage, kWholeBand}));
  const auto data = dir.write("data.prn", std::string(stream.begin(), stream.end()));
  const auto victim = dir.write("victim.txt", "victim");
  std::filesystem::create_symlink(victim, dir.path() / "P-1-1.png.part");
  const Command_Result result = run_command(quoted(std::string(STAGE_DIR) + "/kx-decode") + " " + quoted(data.string()) +
                                            " " + quoted((dir.path() / "P").string()));
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ("victim", file_text(victim));
  EXPECT_EQ("\x89PNG", file_text(dir.path() / "P-1-1.png").substr(0, 4));
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(dir.path()));
}

// Ctrl-C while a large picture is written leaves no part of it behind.
TEST(Decode_Command, AnInterruptionLeavesNoTemporary) {
  const TempDir dir;
  const Bytes stream = ended(concat({kOpenPage, printer_data::band({19998, 29998, 20000, 30000}, kPixels.data(), 8)}));
  const auto data = dir.write("data.prn", std::string(stream.begin(), stream.end()));
  Started_Command decode(quoted(std::string(STAGE_DIR) + "/kx-decode") + " " + quoted(data.string()) + " " +
                         quoted((dir.path() / "P").string()));
  // Generous, for a loaded machine and the sanitizer build; only a hang reaches it.
  ASSERT_TRUE(decode.wait_for([&] { return unnamed_files_of(decode.pid(), dir.path()) > 0; }, std::chrono::seconds(300)))
      << "the picture was never started";
  decode.signal(SIGINT);
  const Command_Result result = decode.finish(std::chrono::seconds(300));
  EXPECT_EQ(130, result.status);
  EXPECT_EQ("kx-decode: interrupted\n", result.err);
  EXPECT_EQ(std::vector<std::string>{}, temporaries_in(dir.path()));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "P-1-1.png"));
}

TEST(Decode_Command, HelpPrintsTheUsageAndSucceeds) {
  for (const char* help : {"--help", "-h"}) {
    const Command_Result result = run_command(quoted(std::string(STAGE_DIR) + "/kx-decode") + " " + help);
    EXPECT_EQ(0, result.status) << help;
    EXPECT_EQ("usage: kx-decode PRINTER-DATA [PICTURE-PREFIX]\n", result.out) << help;
    EXPECT_EQ("", result.err) << help;
  }
}

// An empty argument names nothing: an empty prefix would write "-1-1.png".
TEST(Decode_Command, AnEmptyArgumentIsAUsageError) {
  const TempDir dir;
  const Bytes stream = ended(concat({kOpenPage, kWholeBand}));
  dir.write("data.prn", std::string(stream.begin(), stream.end()));
  const std::string decode = "cd " + quoted(dir.path().string()) + " && " + quoted(std::string(STAGE_DIR) + "/kx-decode");
  for (const auto& [arguments, told] : {std::pair<std::string, std::string>{"data.prn ''", "the picture prefix is empty"},
                                        {"''", "the printer-data file name is empty"},
                                        {"'' page", "the printer-data file name is empty"}}) {
    const Command_Result result = run_command(decode + " " + arguments);
    EXPECT_EQ(2, result.status) << arguments;
    EXPECT_EQ("kx-decode: " + told + "\n", result.err) << arguments;
    EXPECT_EQ("", result.out) << arguments;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "-1-1.png"));
}

// Only files are read: a device could give endless data, a folder gives none.
TEST(Decode_Command, RefusesWhatIsNotAFile) {
  const TempDir dir;
  const Command_Result result = run_command(quoted(std::string(STAGE_DIR) + "/kx-decode") + " " + quoted(dir.path().string()));
  EXPECT_EQ(1, result.status);
  EXPECT_EQ("kx-decode: " + dir.path().string() + ": cannot be read (missing, or not a regular file)\n", result.err);
}

// What cannot be written is one line naming it and why.
TEST(Decode_Command, APictureOrSummaryThatCannotBeWrittenIsNamed) {
  const TempDir dir;
  const Bytes stream = ended(concat({kOpenPage, kWholeBand}));
  const std::string decode =
      quoted(std::string(STAGE_DIR) + "/kx-decode") + " " + quoted(dir.write("data.prn", std::string(stream.begin(), stream.end())).string());
  const std::filesystem::path missing = dir.path() / "no such folder" / "P";
  const Command_Result picture = run_command(decode + " " + quoted(missing.string()));
  EXPECT_EQ(1, picture.status);
  EXPECT_EQ("kx-decode: " + missing.string() + "-1-1.png: No such file or directory\n", picture.err);

  // A reader that leaves before the summary is written.
  const Command_Result summary = run_command("(sleep 0.2; " + decode + "; echo \"status $?\" >&2) | true");
  EXPECT_EQ("kx-decode: the summary could not be written\nstatus 1\n", summary.err);
}

// A page of noise whose picture (about 3 kB) is written by the final flush alone.
Bytes noisy_page() {
  const Bytes pixels = lines(32, 32, [](int x, int y, int c) {
    return std::uint8_t(((std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^ std::uint32_t(c) * 83492791u) *
                         2654435761u) >> 24);
  });
  return ended(concat({kOpenPage, printer_data::band({0, 0, 32, 32}, pixels.data(), 32 * 4)}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Decode_Command,
    testing::Values(Decode_Run{"Whole", ended(concat({kOpenPage, kWholeBand})), 0, 0, "2 x 2 dots", true},
                    Decode_Run{"JobNotEnded", concat({kOpenPage, kWholeBand}), 0, 1, "(not ended)", false},
                    Decode_Run{"Empty", {}, 0, 1, "", false},
                    Decode_Run{"PictureOnAFullDisk", noisy_page(), 4, 1, "32 x 32 dots", false}),
    [](const testing::TestParamInfo<Decode_Run>& info) { return std::string(info.param.name); });

}  // namespace
