#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "command.h"
#include "failing_calls.h"
#include "leftovers.h"
#include "printer_data.h"
#include "temp_dir.h"
#include "unprivileged.h"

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

// Data that do not begin with a part's tag, or the start of one, are some
// other kind of file: told so, not as a broken stream.
TEST(PrinterData, DataThatStartWithNoPartAreNotPrinterData) {
  for (const std::string text : {std::string("# Lorem ipsum\n"), std::string("\x89PNG\r\n"), std::string("KXJ!"),
                                 std::string("X"), std::string("kxjb\0\0\0\0", 8)}) {
    printer_data::Stream decoded;
    std::string error;
    EXPECT_FALSE(printer_data::decode(Bytes(text.begin(), text.end()), decoded, error)) << text;
    EXPECT_EQ("not printer data: byte 0 starts no part of it", error) << text;
  }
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
        Broken{"UnknownTag", concat({printer_data::job_start({}), Bytes{'A', 'B', 'C', 'D', 0, 0, 0, 0}}), 8,
               "unknown part \"ABCD\""},
        Broken{"PageFirst", printer_data::page_start({}), 0, "a page starts outside a job"},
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

// Copies are jobs whose bytes repeat an earlier job's: decoded once, told
// as runs in job order.
struct Repeating {
  const char* name;
  std::string jobs;                 // one letter a job: the same letter, the same bytes
  std::vector<std::size_t> repeats;  // each job's
  std::vector<std::string> lines;
};

void PrintTo(const Repeating& value, std::ostream* out) { *out << value.name; }

class Repeated_Jobs : public testing::TestWithParam<Repeating> {};

Bytes job_of(char letter) {
  // 'C' differs from 'A' in one pixel only, 'B' in its settings.
  Bytes pixels = kPixels;
  if (letter == 'C') pixels[4 * 3] = 1;
  const Bytes start = printer_data::job_start(letter == 'B' ? printer_data::Settings{{"a", "b"}} : printer_data::Settings{});
  return ended(concat({start, printer_data::page_start({}), printer_data::band({0, 0, 2, 2}, pixels.data(), 8)}));
}

TEST_P(Repeated_Jobs, AreDecodedOnceAndToldAsRuns) {
  Bytes stream;
  for (char letter : std::string(GetParam().jobs)) append(stream, job_of(letter));
  printer_data::Stream decoded;
  std::string error;
  ASSERT_TRUE(printer_data::decode(stream, decoded, error)) << error;
  ASSERT_EQ(GetParam().repeats.size(), decoded.jobs.size());
  for (std::size_t j = 0; j < decoded.jobs.size(); ++j) {
    const printer_data::Job& job = decoded.jobs[j];
    EXPECT_EQ(GetParam().repeats[j], job.repeats) << "job " << j + 1;
    EXPECT_EQ(job.repeats ? 0u : 1u, job.pages.size()) << "job " << j + 1;
    EXPECT_EQ(1u, printer_data::page_count(decoded, job)) << "job " << j + 1;
  }
  EXPECT_EQ(GetParam().lines, printer_data::repeats(decoded));
  const std::string summary = printer_data::summary(decoded);
  for (const std::string& line : GetParam().lines) EXPECT_NE(std::string::npos, summary.find("\n" + line + "\n")) << summary;
  EXPECT_NE(std::string::npos, summary.find(std::to_string(decoded.jobs.size()) + " job(s)")) << summary;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, Repeated_Jobs,
    testing::Values(Repeating{"CopiesOfOne", "AAAA", {0, 1, 1, 1}, {"jobs 2 to 4 repeat job 1"}},
                    Repeating{"Alternating", "ABAB", {0, 0, 1, 2}, {"job 3 repeats job 1", "job 4 repeats job 2"}},
                    Repeating{"ARunBrokenByAnotherJob", "AABA", {0, 1, 0, 1}, {"job 2 repeats job 1", "job 4 repeats job 1"}},
                    Repeating{"RunsOfTwoJobsSideBySide", "ABBAA", {0, 0, 2, 1, 1},
                              {"job 3 repeats job 2", "jobs 4 to 5 repeat job 1"}},
                    Repeating{"OnePixelApart", "AC", {0, 0}, {}}),
    [](const testing::TestParamInfo<Repeating>& info) { return std::string(info.param.name); });

// A copy cut short, or followed by what is no part, is no repeat: the fault
// is told where it lies.
TEST(Repeated_Jobs, ACopyCutShortIsABrokenJob) {
  const Bytes job = job_of('A');
  Bytes cut = concat({job, job});
  cut.pop_back();
  Bytes followed = concat({job, job, Bytes{'X'}});
  const std::pair<Bytes, std::string> cases[] = {
      {cut, "printer data, byte " + std::to_string(2 * job.size() - 8) + ": a part's header is cut short"},
      {followed, "printer data, byte " + std::to_string(2 * job.size()) + ": a part's header is cut short"},
  };
  for (const auto& [data, told] : cases) {
    printer_data::Stream decoded;
    std::string error;
    EXPECT_FALSE(printer_data::decode(data, decoded, error));
    EXPECT_EQ(told, error);
  }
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

std::string decoder() { return quoted(std::string(STAGE_DIR) + "/kx-decode"); }

TEST(Decode_Command, HelpPrintsTheUsageArgumentsAndStatusesAndSucceeds) {
  for (const char* help : {"--help", "-h", "data.prn --help", "--help --bogus"}) {
    const Command_Result result = run_command(decoder() + " " + help);
    EXPECT_EQ(0, result.status) << help;
    EXPECT_EQ(0u, result.out.rfind("usage: kx-decode [--] PRINTER-DATA [PICTURE-PREFIX]\n", 0)) << help;
    for (const char* line : {"\n  PRINTER-DATA ", "\n  PICTURE-PREFIX ", "\n  -h, --help ", "\n  --version ", "\n  -- ",
                             "\nExit status: 0 done, 1 failed, 2 a usage error, 128+N at signal N.\n"}) {
      EXPECT_NE(std::string::npos, result.out.find(line)) << line << " in\n" << result.out;
    }
    EXPECT_EQ("", result.err) << help;
  }
}

TEST(Decode_Command, VersionNamesTheProgramAndItsVersion) {
  const Command_Result result = run_command(decoder() + " --version");
  EXPECT_EQ(0, result.status);
  EXPECT_EQ("kx-decode " PROGRAM_VERSION "\n", result.out);
  EXPECT_EQ("", result.err);
}

// One line naming what is wrong, status 2, and nothing decoded or written.
TEST(Decode_Command, AUsageErrorIsOneLineNamingIt) {
  const TempDir dir;
  const Bytes stream = ended(concat({kOpenPage, kWholeBand}));
  dir.write("data.prn", std::string(stream.begin(), stream.end()));
  const std::string decode = "cd " + quoted(dir.path().string()) + " && " + decoder();
  const std::pair<std::string, std::string> cases[] = {
      {"--bogus data.prn", "unknown option \"--bogus\" (kx-decode --help lists the options)"},
      {"data.prn --bogus", "unknown option \"--bogus\" (kx-decode --help lists the options)"},
      {"--hlep", "unknown option \"--hlep\"; did you mean \"--help\"? (kx-decode --help lists the options)"},
      {"--version=2", "--version takes no value\n"},
      {"--help=1", "--help takes no value\n"},
      {"-x data.prn", "unknown option \"-x\""},
      {"", "no printer-data file is named (kx-decode --help tells the usage)"},
      {"--", "no printer-data file is named"},
      {"data.prn page extra", "too many arguments: \"extra\" (kx-decode takes a printer-data file and a picture prefix)"},
      {"data.prn ''", "the picture prefix is empty"},
      {"''", "the printer-data file name is empty"},
      {"'' page", "the printer-data file name is empty"},
      {"-- ''", "the printer-data file name is empty"},
  };
  for (const auto& [arguments, told] : cases) {
    const Command_Result result = run_command(decode + " " + arguments);
    EXPECT_EQ(2, result.status) << arguments;
    EXPECT_EQ(0u, result.err.rfind("kx-decode: " + told, 0)) << arguments << ": " << result.err;
    EXPECT_EQ(1, std::count(result.err.begin(), result.err.end(), '\n')) << arguments << ": " << result.err;
    EXPECT_EQ("", result.out) << arguments;
  }
  EXPECT_EQ(std::vector<std::string>{"data.prn"}, [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    return names;
  }());
}

// After "--" a name that starts with "-" is a file, and an option's name too.
TEST(Decode_Command, DoubleDashEndsTheOptions) {
  const TempDir dir;
  const Bytes stream = ended(concat({kOpenPage, kWholeBand}));
  dir.write("-h.prn", std::string(stream.begin(), stream.end()));
  const std::string decode = "cd " + quoted(dir.path().string()) + " && " + decoder();
  const Command_Result result = run_command(decode + " -- -h.prn --version");
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_NE(std::string::npos, result.out.find("2 x 2 dots")) << result.out;
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "--version-1-1.png"));
}

// A prefix ending in "/" is a folder, whose pictures are named as the host
// program names them.
TEST(Decode_Command, APrefixEndingInASlashIsAFolder) {
  const TempDir dir;
  const Bytes stream = ended(concat({kOpenPage, kWholeBand}));
  const auto data = dir.write("data.prn", std::string(stream.begin(), stream.end()));
  std::filesystem::create_directory(dir.path() / "pictures");
  const std::string folder = (dir.path() / "pictures").string() + "/";
  const Command_Result result = run_command(decoder() + " " + quoted(data.string()) + " " + quoted(folder));
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_NE(std::string::npos, result.out.find("\npicture: " + folder + "page-1-1.png\n")) << result.out;
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "pictures" / "page-1-1.png"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "pictures" / "-1-1.png"));
}

// A copy has no picture of its own; the summary says whose it repeats.
TEST(Decode_Command, WritesNoPictureOfARepeatedJob) {
  const TempDir dir;
  const Bytes job = ended(concat({kOpenPage, kWholeBand}));
  const Bytes stream = concat({job, job, job});
  const auto data = dir.write("data.prn", std::string(stream.begin(), stream.end()));
  const Command_Result result = run_command(decoder() + " " + quoted(data.string()) + " " + quoted((dir.path() / "P").string()));
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_NE(std::string::npos, result.out.find("\njobs 2 to 3 repeat job 1\n")) << result.out;
  EXPECT_EQ(result.out.find("picture: "), result.out.rfind("picture: ")) << "one picture: " << result.out;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "P-1-1.png"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "P-2-1.png"));
}

// What the decoder prints of a name or of the data is one line each:
// control characters are escaped.
TEST(Decode_Command, EscapesControlCharactersInWhatItPrints) {
  const TempDir dir;
  const Bytes whole = ended(concat({kOpenPage, kWholeBand}));
  const Bytes odd_tag = concat({kOpenPage, raw_part("K\nX\x7F", {})});
  const auto data = dir.write("data.prn", std::string(whole.begin(), whole.end()));
  const auto odd = dir.write("odd\n.prn", std::string(odd_tag.begin(), odd_tag.end()));
  const Command_Result pictures = run_command(decoder() + " " + quoted(data.string()) + " " + quoted((dir.path() / "p\n").string()));
  EXPECT_EQ(0, pictures.status) << pictures.err;
  EXPECT_NE(std::string::npos, pictures.out.find("\npicture: " + (dir.path() / "p\\x0a-1-1.png\n").string())) << pictures.out;
  const Command_Result broken = run_command(decoder() + " " + quoted(odd.string()));
  EXPECT_EQ(1, broken.status);
  EXPECT_EQ("kx-decode: " + (dir.path() / "odd\\x0a.prn").string() + ": printer data, byte " +
                std::to_string(kOpenPage.size()) + ": unknown part \"K\\x0aX\\x7f\"\n",
            broken.err);
}

// Text that is no printer data is told so; data that start right and break
// later are told where and how.
TEST(Decode_Command, TellsFilesThatAreNoPrinterDataFromBrokenOnes) {
  const TempDir dir;
  Bytes cut = printer_data::job_start({{"a", "b"}});
  cut.pop_back();
  const std::pair<std::string, std::string> cases[] = {
      {"# Lorem ipsum\n", "ex.prn: not printer data: byte 0 starts no part of it\n"},
      {std::string(cut.begin(), cut.end()), "ex.prn: printer data, byte 0: part KXJB is cut short\n"},
  };
  for (const auto& [text, told] : cases) {
    dir.write("ex.prn", text);
    const Command_Result result = run_command("cd " + quoted(dir.path().string()) + " && " + decoder() + " ex.prn");
    EXPECT_EQ(1, result.status) << told;
    EXPECT_EQ("kx-decode: " + told, result.err);
  }
}

// What cannot be read is told with the system's reason; only files are
// read: a device could give endless data, a pipe none, and neither is opened.
TEST(Decode_Command, AFileThatCannotBeReadIsToldWhy) {
  const TempDir dir;
  const auto file = dir.write("data.prn", "KXJB");
  ASSERT_EQ(0, mkfifo((dir.path() / "pipe").c_str(), 0600));
  std::filesystem::create_directory(dir.path() / "folder");
  std::filesystem::create_symlink(dir.path() / "nowhere", dir.path() / "dangling");
  const std::pair<std::string, std::string> cases[] = {
      {(dir.path() / "missing.prn").string(), "No such file or directory"},
      {(dir.path() / "dangling").string(), "No such file or directory"},
      {(dir.path() / "folder").string(), "Is a directory"},
      {(file / "x").string(), "Not a directory"},
      {"/dev/zero", "not a regular file"},
      {(dir.path() / "pipe").string(), "not a regular file"},
  };
  for (const auto& [path, reason] : cases) {
    // A hang ends as a failed case, not as a stuck suite.
    const Command_Result result = run_command("timeout 120 " + decoder() + " " + quoted(path));
    EXPECT_EQ(1, result.status) << path;
    EXPECT_EQ("kx-decode: " + path + ": " + reason + "\n", result.err);
  }
}

TEST(Decode_Command, AFileTheUserMayNotReadIsToldSo) {
  const TempDir dir;
  const Bytes stream = ended(concat({kOpenPage, kWholeBand}));
  const auto data = dir.write("data.prn", std::string(stream.begin(), stream.end()));
  unprivileged::give(dir.path());
  std::filesystem::permissions(data, std::filesystem::perms::none);
  unprivileged::run_program(std::filesystem::path(STAGE_DIR) / "kx-decode", [&] {
    const Command_Result result = run_command(decoder() + " " + quoted(data.string()));
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("kx-decode: " + data.string() + ": Permission denied\n", result.err);
  });
}

// The reader of the report took what it wanted and left: no failure of ours,
// whatever was asked for; a report that cannot be written is one.
TEST(Decode_Command, AReportWhoseReaderLeftEndsQuietly) {
  const TempDir dir;
  const Bytes stream = ended(concat({kOpenPage, kWholeBand}));
  const auto data = dir.write("data.prn", std::string(stream.begin(), stream.end()));
  int ends[2];
  ASSERT_EQ(0, pipe(ends));
  close(ends[0]);
  for (const std::string& arguments : {quoted(data.string()), quoted(data.string()) + " " + quoted((dir.path() / "P").string()),
                                       std::string("--help"), std::string("--version")}) {
    const Command_Result result = run_command(decoder() + " " + arguments + " >&" + std::to_string(ends[1]));
    EXPECT_EQ(0, result.status) << arguments;
    EXPECT_EQ("", result.err) << arguments;
  }
  close(ends[1]);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "P-1-1.png")) << "the work is done all the same";
  // What could not be written is named, with the system's reason.
  for (const auto& [arguments, report] : {std::pair<std::string, std::string>{quoted(data.string()), "summary"},
                                          {"--help", "help"},
                                          {"--version", "version"}}) {
    const Command_Result full = run_command(decoder() + " " + arguments + " >/dev/full");
    EXPECT_EQ(1, full.status) << arguments;
    EXPECT_EQ("kx-decode: the " + report + " could not be written: No space left on device\n", full.err);
  }
}

// A page of noise, each dot a run of its own: at the default side its
// picture (about 3 kB) is written by the final flush alone.
Bytes noisy_page(int side = 32) {
  const Bytes pixels = lines(side, side, [](int x, int y, int c) {
    return std::uint8_t(((std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^ std::uint32_t(c) * 83492791u) *
                         2654435761u) >> 24);
  });
  return ended(concat({kOpenPage, printer_data::band({0, 0, side, side}, pixels.data(), side * 4)}));
}

// The standard input is read to its end, from a pipe as from a file, and
// named as such; a terminal or a device is not read.
TEST(Decode_Command, TheStandardInputIsReadFromAPipe) {
  const TempDir dir;
  const Bytes stream = ended(concat({kOpenPage, kWholeBand}));
  const auto data = dir.write("data.prn", std::string(stream.begin(), stream.end()));
  const Command_Result from_file = run_command(decoder() + " " + quoted(data.string()));
  ASSERT_EQ(0, from_file.status) << from_file.err;
  for (const std::string input : {"-", "/dev/stdin", "/dev/fd/0"}) {
    const Command_Result piped = run_command("cat " + quoted(data.string()) + " | timeout 120 " + decoder() + " " + input);
    EXPECT_EQ(0, piped.status) << input << ": " << piped.err;
    EXPECT_EQ(from_file.out, piped.out) << input;
    const Command_Result redirected = run_command("timeout 120 " + decoder() + " " + input + " <" + quoted(data.string()));
    EXPECT_EQ(from_file.out, redirected.out) << input;
  }
  const std::pair<std::string, std::string> refused[] = {
      {"head -c 12 /dev/zero | ", "not printer data: byte 0 starts no part of it"},
      {"</dev/null ", "not a regular file or a pipe"},
      {"<&- ", "Bad file descriptor"},
  };
  for (const auto& [input, told] : refused) {
    const Command_Result result = run_command(input + "timeout 120 " + decoder() + " -");
    EXPECT_EQ(1, result.status) << input;
    EXPECT_EQ("kx-decode: standard input: " + told + "\n", result.err);
  }
}

// A first part's header: its tag and a payload length, without the payload.
Bytes part_header(const char* tag, std::uint32_t length) {
  Bytes header(tag, tag + 4);
  for (int i = 0; i < 4; ++i) header.push_back(std::uint8_t(length >> (8 * i)));
  return header;
}

// A pipe gives at most 1 GiB: a first part whose header already carries the
// stream past it is refused from the header alone; one that ends right at
// the bound is read on, and here cut short.
TEST(Decode_Command, APipeWhoseFirstPartPassesOneGiBIsRefusedAtOnce) {
  constexpr std::uint32_t kGiB = std::uint32_t(1) << 30;
  const std::pair<std::uint32_t, std::string> cases[] = {
      {kGiB - 8 + 1, "more than 1 GiB of printer data from a pipe; write them to a file and decode that"},
      {kGiB - 8, "printer data, byte 0: part KXJB is cut short"},
  };
  const TempDir dir;
  for (const auto& [length, told] : cases) {
    const Bytes header = part_header(printer_data::kJobStart, length);
    const auto data = dir.write("header.prn", std::string(header.begin(), header.end()));
    const Command_Result result = run_command("cat " + quoted(data.string()) + " | timeout 120 " + decoder() + " -");
    EXPECT_EQ(1, result.status) << length;
    EXPECT_EQ("kx-decode: standard input: " + told + "\n", result.err) << length;
  }
}

// A pipe whose other end a child process writes `bytes` into: once, or over
// and over until the pipe's reader leaves.
class Pipe_Writer {
 public:
  Pipe_Writer(const Bytes& bytes, bool endless) {
    int ends[2];
    if (pipe(ends) != 0) return;
    m_child = fork();
    if (m_child == 0) {
      close(ends[0]);
      do {
        for (std::size_t done = 0; done < bytes.size();) {
          const ssize_t wrote = write(ends[1], bytes.data() + done, bytes.size() - done);
          if (wrote <= 0) _exit(1);
          done += std::size_t(wrote);
        }
      } while (endless);
      _exit(0);
    }
    close(ends[1]);
    m_read = ends[0];
  }
  ~Pipe_Writer() {
    close(m_read);  // a writer still writing ends at SIGPIPE
    if (m_child > 0) waitpid(m_child, nullptr, 0);
  }
  Pipe_Writer(const Pipe_Writer&) = delete;
  Pipe_Writer& operator=(const Pipe_Writer&) = delete;

  int fd() const { return m_read; }
  // Whether the writer is still there: an endless one only leaves with the reader.
  bool writing() const { return m_child > 0 && waitpid(m_child, nullptr, WNOHANG) == 0; }

 private:
  pid_t m_child = -1;
  int m_read = -1;
};

// Zeros are no printer data, told as soon as they start: a writer that never
// ends is still writing when the answer comes.
TEST(Decode_Command, APipeOfNoPrinterDataIsRefusedAsItStarts) {
  const Pipe_Writer zeros(Bytes(1 << 16, 0), true);
  ASSERT_GE(zeros.fd(), 0);
  const Command_Result result = run_command("timeout 120 " + decoder() + " - <&" + std::to_string(zeros.fd()));
  EXPECT_EQ(1, result.status);
  EXPECT_EQ("kx-decode: standard input: not printer data: byte 0 starts no part of it\n", result.err);
  EXPECT_TRUE(zeros.writing());
}

// Out of memory while a pipe is read is one line, not a crash.
TEST(Decode_Command, APipeThatMemoryCannotHoldIsToldInOneLine) {
  const TempDir dir;
  const Bytes stream = noisy_page(160);
  ASSERT_GT(stream.size(), std::size_t(1) << 16) << "more than a pipe's first read";
  const auto data = dir.write("data.prn", std::string(stream.begin(), stream.end()));
  unprivileged::run_in_child([] { return failing_calls::install({{SYS_mremap, ENOMEM}}); },
                             [&] {
                               const Command_Result result =
                                   run_command("cat " + quoted(data.string()) + " | timeout 120 " + decoder() + " -");
                               EXPECT_EQ(1, result.status);
                               EXPECT_EQ("kx-decode: standard input: not enough memory to decode it\n", result.err);
                             },
                             "the system takes no filter of system calls");
}

struct Pipe_Read {
  const char* name;
  Bytes bytes;
  bool endless;           // written over and over
  std::size_t limit;
  std::string problem;    // of the reading, "" when read
  std::string decoded;    // the decoder's error for what was read, "" when it decodes
};

void PrintTo(const Pipe_Read& value, std::ostream* out) { *out << value.name; }

class Pipe_Reads : public testing::TestWithParam<Pipe_Read> {};

// A pipe is read up to the limit and no further than its start shows it
// need be; the bytes read decode where they lie.
TEST_P(Pipe_Reads, StopAtTheLimitOrTheStart) {
  const Pipe_Read& read = GetParam();
  const Pipe_Writer writer(read.bytes, read.endless);
  ASSERT_GE(writer.fd(), 0);
  printer_data::Read_Data data;
  EXPECT_EQ(read.problem, printer_data::read_descriptor(writer.fd(), read.limit, data));
  if (!read.problem.empty()) return;
  printer_data::Stream decoded;
  std::string error;
  EXPECT_EQ(read.decoded.empty(), printer_data::decode(data.owner, data.data, data.size, decoded, error));
  EXPECT_EQ(read.decoded, error);
  if (read.decoded.empty()) EXPECT_EQ(read.bytes, Bytes(data.data, data.data + data.size));
}

std::string too_much(std::size_t limit) {
  return "more than " + std::to_string(limit) + " bytes of printer data from a pipe; write them to a file and decode that";
}

const Bytes kLargeStream = noisy_page(160);

// A whole stream of `size` bytes, more than a pipe's first read: the large
// page and a job whose setting fills up the rest.
Bytes stream_of(std::size_t size) {
  const std::size_t filled = kLargeStream.size() + printer_data::job_start({{"p", ""}}).size() + printer_data::job_end().size();
  return concat({kLargeStream, printer_data::job_start({{"p", std::string(size - filled, 'x')}}), printer_data::job_end()});
}

// On a page's edge, where the room that a pipe is read into may end.
constexpr std::size_t kPagedLimit = std::size_t(1) << 17;

INSTANTIATE_TEST_SUITE_P(
    Cases, Pipe_Reads,
    testing::Values(
        Pipe_Read{"AStreamUpToTheLimit", stream_of(kPagedLimit), false, kPagedLimit, "", ""},
        Pipe_Read{"AStreamOneBytePastTheLimit", stream_of(kPagedLimit + 1), false, kPagedLimit, too_much(kPagedLimit), ""},
        Pipe_Read{"AStreamOneBytePastALimitOffThePages", kLargeStream, false, kLargeStream.size() - 1,
                  too_much(kLargeStream.size() - 1), ""},
        Pipe_Read{"AFirstPartUpToTheLimit", part_header(printer_data::kBand, 1000 - 8), false, 1000, "",
                  "printer data, byte 0: part KXBD is cut short"},
        Pipe_Read{"AFirstPartOneBytePastTheLimit", part_header(printer_data::kBand, 1000 - 8 + 1), false, 1000,
                  too_much(1000), ""},
        Pipe_Read{"EndlessZeros", Bytes(1 << 16, 0), true, std::size_t(1) << 20, "",
                  "not printer data: byte 0 starts no part of it"}),
    [](const testing::TestParamInfo<Pipe_Read>& info) { return std::string(info.param.name); });

// A regular file is read whole, whatever a pipe's limit.
TEST(Pipe_Reads, AFileIsReadWholePastThePipesLimit) {
  const TempDir dir;
  const auto path = dir.write("data.prn", std::string(kLargeStream.begin(), kLargeStream.end()));
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(file, 0);
  printer_data::Read_Data data;
  EXPECT_EQ("", printer_data::read_descriptor(file, 1, data));
  close(file);
  EXPECT_EQ(kLargeStream, Bytes(data.data, data.data + data.size));
}

// Memory that runs out while a pipe's bytes grow is told as such.
TEST(Pipe_Reads, MemoryThatRunsOutIsThrown) {
  unprivileged::run_in_child([] { return failing_calls::install({{SYS_mremap, ENOMEM}}); },
                             [] {
                               const Pipe_Writer writer(kLargeStream, false);
                               printer_data::Read_Data data;
                               EXPECT_THROW(printer_data::read_descriptor(writer.fd(), kLargeStream.size(), data),
                                            std::bad_alloc);
                             },
                             "the system takes no filter of system calls");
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
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Decode_Command,
    testing::Values(Decode_Run{"Whole", ended(concat({kOpenPage, kWholeBand})), 0, 0, "2 x 2 dots", true},
                    Decode_Run{"JobNotEnded", concat({kOpenPage, kWholeBand}), 0, 1, "(not ended)", false},
                    Decode_Run{"Empty", {}, 0, 1, "", false},
                    Decode_Run{"PictureOnAFullDisk", noisy_page(), 4, 1, "32 x 32 dots", false}),
    [](const testing::TestParamInfo<Decode_Run>& info) { return std::string(info.param.name); });

}  // namespace
