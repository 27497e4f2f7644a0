/*
 * Checks how host settings become the records a print engine reads: print settings, ink set, job
 * parameters, module paths and page parameters. The tests share one fixture, in which prepare
 * configures the device and reads its paper and colour choices, and fill then builds records_ and
 * page_ for the expectations. Parameterised suites repeat that path for print modes, single
 * settings, picture kinds and folders. The records hold pointers to each other and to text, so
 * addresses and lifetimes are checked as well as values. A folder or grey flag changed after
 * prepare has to be in place before fill.
 */
#include <climits>
#include <string>
#include <vector>

#include "copy_spool.h"
#include "device_fixture.h"
#include "device_globals.h"
#include "engine_job_records.h"
#include "record_bytes.h"

namespace {

const std::u16string kFolder = u"C:\\Host\\drv\\";

class EngineRecords : public Device_Test {
 protected:
  void TearDown() override {
    // The ColorMode cases set these flags to true. A flag left on would turn the colour mode
    // expected by a later test into 0.
    grey_table_flag() = false;
    grey_conversion_flag() = false;
    Device_Test::TearDown();
  }

  // The device as picture start leaves it for these host settings.
  void prepare(const Host_Definition_Builder& builder) {
    configure(builder);
    // The source comes first because read_paper_size looks the name up among those of the current
    // source; with another source, the same name could select a different row or none.
    device_.read_paper_source();
    device_.read_paper_size();
    device_.read_color_mode();
    set_engine_folder(kFolder);
  }
  // bits_per_pixel describes the picture, not the depth of the host's colour entry.
  void fill(int bits_per_pixel = 24) {
    fill_job_records(device_, bits_per_pixel, records_);
    device_.fill_page_params(&page_);
  }

  // Both start from the pattern 0xA5, so a member that the fill skips fails the comparison instead
  // of passing as a lucky zero. After fill, job points at settings and ink_set inside this object,
  // so a copy of records_ would still point into the original.
  Engine_Job_Records records_ = filled_record<Engine_Job_Records>(0xA5);
  Engine_Page_Params page_ = filled_record<Engine_Page_Params>(0xA5);
};

// Colour at 720 dpi on A4 roll paper.
Host_Definition_Builder a4_roll(float dpi = 720, int depth = 256) {
  // The resolution decides which suffixed items count, so a builder for 360 needs items ending in
  // _360. In the cases below a depth of 2 or a negative depth gives monochrome, while 4 and 256
  // give colour.
  return Host_Definition_Builder()
      .media(u"A4_Roll_Paper_Portrait", u"mm", 1, {0, 209, 0, 296})
      .entries({{u"Colour", 0, depth, {{dpi, dpi}}}});
}

// The code list carries no length: a zero code ends it, so 1, 11, 11, 0 yields {1, 11, 11}.
// ink_codes must not be null, as the loop reads it at once.
std::vector<std::uint16_t> inks_of(const Engine_Ink_Set& ink_set) {
  std::vector<std::uint16_t> inks;
  for (const std::uint16_t* code = ink_set.ink_codes; *code; ++code) inks.push_back(*code);
  return inks;
}

// Whole records are compared, so a stray write to a member not named here fails as well. Members
// left unassigned in an expected record are zero.
TEST_F(EngineRecords, HoldEveryByteOfTheirSettings) {
  prepare(a4_roll()
              .item(u"Color8Mode", 1)
              .item(u"CartrigeOpt", 1)
              .item(u"PaperKindMode_mk", 3)
              .item(u"PaperKindMode_pk", 9)
              .item(u"ColorCorrectMode", 1)
              .item(u"BothSideProcess_720", 1)
              .item(u"GammaMode_720", 2)
              .item(u"CutAdjustMode_720", 2)
              .item(u"PlatenGapMode_720", 4)
              .item(u"InkDensity_720", 50)
              .item(u"VacuumIndex_720", 3)
              .item(u"FeedOffset_720", -5)
              .item(u"PathDelayTime_720", 7)
              .item(u"PaperThick_720", 12));
  fill();

  auto settings = filled_record<Engine_Print_Settings>();
  settings.version = 2;
  settings.model = 703;
  settings.ink_density = 1536;
  settings.feed_offset = -5;
  settings.path_delay_time = 7;
  settings.paper_thickness = 12;
  // VacuumIndex 3 is a list position, not an amount; it selects a suction of 10.
  settings.suction = 10;
  settings.cut_method = 2;
  settings.platen_gap = 4;
  EXPECT_TRUE(same_bytes(settings, records_.settings));

  auto ink_set = filled_record<Engine_Ink_Set>();
  ink_set.version = 1;
  // The address of the list cannot be known in advance, so it is taken from the result to let the
  // byte comparison pass, and inks_of checks the contents separately. The path pointers below are
  // handled the same way.
  ink_set.ink_codes = records_.ink_set.ink_codes;
  ink_set.one_08 = 1;
  EXPECT_TRUE(same_bytes(ink_set, records_.ink_set));
  EXPECT_EQ((std::vector<std::uint16_t>{1, 11, 11}), inks_of(records_.ink_set));

  auto job = filled_record<Engine_Job_Params>();
  job.version = 8;
  job.media_mode = 7;
  job.color_mode = 9;
  for (std::int32_t& dpi : job.resolutions) dpi = 720;
  // A4 is 210 by 297 mm, and 210 / 25.4 * 720 = 5952.7 is stored as 5952. The printable area loses
  // a margin of 84 on both sides: 5952 - 168 = 5784 and 8418 - 168 = 8250.
  job.paper_width = 5952;
  job.paper_length = 8418;
  job.printable_width = job.printable_width_2 = 5784;
  job.printable_length = job.printable_length_2 = 8250;
  job.roll_margin = 84;
  job.media_code = 275;
  job.media_column_9 = 2;
  job.one_44 = 1;
  // BothSideProcess_720 makes this 7; the same mode without it expects 3 in PhotoBlackColour720.
  job.print_direction = 7;
  job.paper_flags = 0x80000000;
  job.source_code = 0x212;
  job.paper_code = 9;
  job.all_ones_5c = 0xFFFF;
  job.color_mode_2 = 9;
  job.print_settings = &records_.settings;
  job.ink_set = &records_.ink_set;
  job.engine_path = records_.job.engine_path;
  EXPECT_TRUE(same_bytes(job, records_.job));
  EXPECT_STREQ("C:\\Host\\drv\\KX_ENG01.DLL", records_.job.engine_path);
  EXPECT_EQ(19, device_.m_media_row);

  auto modules = filled_record<Engine_Module_Paths>();
  modules.mod02_path = records_.modules.mod02_path;
  modules.mod01_path = records_.modules.mod01_path;
  modules.print_mode_paths = records_.modules.print_mode_paths;
  modules.one_0c = 1;
  modules.write_callback = engine_write_callback;
  EXPECT_TRUE(same_bytes(modules, records_.modules));
  EXPECT_STREQ("C:\\Host\\drv\\KX_MOD02.DLL", records_.modules.mod02_path);
  EXPECT_STREQ("C:\\Host\\drv\\KX_MOD01.DLL", records_.modules.mod01_path);
  EXPECT_STREQ("C:\\Host\\drv\\KX_PLA03.DLL", records_.modules.print_mode_paths[0]);
  EXPECT_EQ(nullptr, records_.modules.print_mode_paths[1]);

  auto page = filled_record<Engine_Page_Params>();
  page.version = 1;
  page.color_correction = 2;
  page.paper_mode = 1;
  page.gamma = 220;
  EXPECT_TRUE(same_bytes(page, page_));
}

struct Mode_Case {
  const char* name;
  // matte_kind counts unless color8 and cartridge are both 1; then photo_kind is used.
  // NoColor8Colour360 has cartridge 1 but color8 0, so its row comes from matte_kind 2 and not
  // from photo_kind 11.
  int color8, cartridge, matte_kind, photo_kind, depth;
  float dpi;
  std::vector<std::uint16_t> inks;
  const char* print_mode_library;
  // The row is twice the paper kind, plus 1 at 720 dpi: kind 4 at 360 gives 8, and kind 9 at 720
  // gives 19. A kind the table does not hold, such as -1 or INT_MAX, falls back to row 0 or 1.
  int media_row;
  // color_mode is 9 with color8 and 1 without. color_mode_2 equals it for colour entries but is 0
  // for monochrome ones.
  std::int32_t media_code, color_mode, color_mode_2;
  std::array<std::int32_t, 4> resolutions;
  std::int32_t print_direction, column_9, page_correction, paper_mode;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// Mode_Case; without it a failure would show the parameter as raw bytes.
void PrintTo(const Mode_Case& c, std::ostream* out) { *out << c.name; }

class PrintModes : public EngineRecords, public testing::WithParamInterface<Mode_Case> {};

TEST_P(PrintModes, FollowColor8ModeCartridgeAndPaperKind) {
  const Mode_Case& c = GetParam();
  prepare(a4_roll(c.dpi, c.depth)
              .item(u"Color8Mode", c.color8)
              .item(u"CartrigeOpt", c.cartridge)
              .item(u"PaperKindMode_mk", c.matte_kind)
              .item(u"PaperKindMode_pk", c.photo_kind)
              .item(u"ColorCorrectMode", 1));
  fill();
  EXPECT_EQ(c.inks, inks_of(records_.ink_set));
  EXPECT_EQ(std::string("C:\\Host\\drv\\") + c.print_mode_library, records_.modules.print_mode_paths[0]);
  EXPECT_EQ(c.media_row, device_.m_media_row);
  const Engine_Job_Params& job = records_.job;
  EXPECT_EQ(c.media_code, job.media_code);
  EXPECT_EQ(c.color_mode, job.color_mode);
  EXPECT_EQ(c.color_mode_2, job.color_mode_2);
  EXPECT_EQ(c.resolutions, (std::array<std::int32_t, 4>{job.resolutions[0], job.resolutions[1], job.resolutions[2],
                                                        job.resolutions[3]}));
  EXPECT_EQ(c.print_direction, job.print_direction);
  EXPECT_EQ(c.column_9, job.media_column_9);
  EXPECT_EQ(c.page_correction, page_.color_correction);
  EXPECT_EQ(c.paper_mode, page_.paper_mode);
}

// With color8 on, the cartridge decides between KX_PLA03 with inks 1, 11, 11 and KX_PLA02 with
// inks 11, 11. With it off, the result is KX_PLA01 and ink 11 for either cartridge. Each case name
// becomes part of a test name, so it must be unique and use letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintModes,
    testing::Values(
        Mode_Case{"PhotoBlackColour720",
                  1,
                  1,
                  3,
                  9,
                  256,
                  720,
                  {1, 11, 11},
                  "KX_PLA03.DLL",
                  19,
                  275,
                  9,
                  9,
                  {720, 720, 720, 720},
                  3,
                  2,
                  2,
                  1},
        Mode_Case{"MatteBlackMono360",
                  1,
                  0,
                  4,
                  9,
                  -256,
                  360,
                  {11, 11},
                  "KX_PLA02.DLL",
                  8,
                  318,
                  9,
                  0,
                  {360, 360, 720, 720},
                  3,
                  2,
                  0,
                  1},
        Mode_Case{"NoColor8Colour360",
                  0,
                  1,
                  2,
                  11,
                  4,
                  360,
                  {11},
                  "KX_PLA01.DLL",
                  4,
                  1,
                  1,
                  1,
                  {360, 360, 360, 360},
                  0,
                  1,
                  2,
                  3},
        Mode_Case{
            "NoColor8Mono720", 0, 0, 2, 0, 2, 720, {11}, "KX_PLA01.DLL", 5, 1, 1, 0, {720, 720, 720, 720}, 3, 2, 0, 1},
        Mode_Case{"PhotoKind2At360",
                  1,
                  1,
                  0,
                  2,
                  256,
                  360,
                  {1, 11, 11},
                  "KX_PLA03.DLL",
                  4,
                  1,
                  9,
                  9,
                  {360, 360, 360, 360},
                  0,
                  1,
                  2,
                  3},
        Mode_Case{"PhotoKindUnusedWithoutCartridge",
                  1,
                  0,
                  0,
                  2,
                  256,
                  360,
                  {11, 11},
                  "KX_PLA02.DLL",
                  0,
                  1,
                  9,
                  9,
                  {360, 360, 360, 360},
                  1,
                  2,
                  2,
                  1},
        // A paper kind outside the table counts as kind 0 at the resolution.
        Mode_Case{"MatteKind8WithoutColor8",
                  0,
                  0,
                  8,
                  0,
                  256,
                  720,
                  {11},
                  "KX_PLA01.DLL",
                  1,
                  1,
                  1,
                  1,
                  {720, 720, 720, 720},
                  3,
                  2,
                  2,
                  1},
        Mode_Case{"NegativeKind",
                  1,
                  1,
                  0,
                  -1,
                  -2,
                  360,
                  {1, 11, 11},
                  "KX_PLA03.DLL",
                  0,
                  1,
                  9,
                  0,
                  {360, 360, 360, 360},
                  1,
                  2,
                  0,
                  1},
        Mode_Case{"HugeKind",
                  1,
                  1,
                  0,
                  INT_MAX,
                  256,
                  720,
                  {1, 11, 11},
                  "KX_PLA03.DLL",
                  1,
                  1,
                  9,
                  9,
                  {720, 720, 720, 720},
                  3,
                  2,
                  2,
                  1}),
    [](const testing::TestParamInfo<Mode_Case>& info) { return info.param.name; });

struct Setting_Case {
  const char16_t* item;
  std::int32_t value;
  // The readers below share this signature, though each looks at one of the two records, so a
  // single test body can check a value in either.
  std::int32_t (*read)(const Engine_Job_Records&, const Engine_Page_Params&);
  std::int32_t expected;
};

void PrintTo(const Setting_Case& c, std::ostream* out) { *out << narrow(c.item) << " " << c.value; }

std::int32_t cut_method(const Engine_Job_Records& r, const Engine_Page_Params&) { return r.settings.cut_method; }
std::int32_t platen_gap(const Engine_Job_Records& r, const Engine_Page_Params&) { return r.settings.platen_gap; }
std::int32_t correction(const Engine_Job_Records&, const Engine_Page_Params& p) { return p.color_correction; }
std::int32_t gamma(const Engine_Job_Records&, const Engine_Page_Params& p) { return p.gamma; }
std::int32_t density(const Engine_Job_Records& r, const Engine_Page_Params&) { return r.settings.ink_density; }
std::int32_t suction(const Engine_Job_Records& r, const Engine_Page_Params&) { return r.settings.suction; }
std::int32_t feed_offset(const Engine_Job_Records& r, const Engine_Page_Params&) { return r.settings.feed_offset; }
std::int32_t delay(const Engine_Job_Records& r, const Engine_Page_Params&) { return r.settings.path_delay_time; }
std::int32_t direction(const Engine_Job_Records& r, const Engine_Page_Params&) { return r.job.print_direction; }

class Settings : public EngineRecords, public testing::WithParamInterface<Setting_Case> {};

TEST_P(Settings, BecomeEngineValues) {
  // The job runs at 360 dpi, so BothSideProcess_720 has no effect and its case expects direction
  // 3, where BothSideProcess_360 gives 7.
  prepare(a4_roll(360).item(GetParam().item, GetParam().value));
  fill();
  EXPECT_EQ(GetParam().expected, GetParam().read(records_, page_));
}

// A position outside the list is not clamped to the nearest entry: cut 4 and -1 give 0, and so
// does platen gap 5. Gamma 1 gives 180 and 2 gives 220, while 3 and INT_MIN both give 150.
INSTANTIATE_TEST_SUITE_P(
    ListPositions, Settings,
    testing::Values(
        Setting_Case{u"CutAdjustMode_360", 2, cut_method, 2}, Setting_Case{u"CutAdjustMode_360", 3, cut_method, 3},
        Setting_Case{u"CutAdjustMode_360", 4, cut_method, 0}, Setting_Case{u"CutAdjustMode_360", -1, cut_method, 0},
        Setting_Case{u"PlatenGapMode_360", 4, platen_gap, 4}, Setting_Case{u"PlatenGapMode_360", 5, platen_gap, 0},
        Setting_Case{u"ColorCorrectMode", 1, correction, 2}, Setting_Case{u"ColorCorrectMode", 2, correction, 0},
        Setting_Case{u"GammaMode_360", 2, gamma, 220}, Setting_Case{u"GammaMode_360", 1, gamma, 180},
        Setting_Case{u"GammaMode_360", 3, gamma, 150}, Setting_Case{u"GammaMode_360", INT_MIN, gamma, 150}));

// Density is 1024 * (100 + value) / 100 with the fraction dropped: 3 gives 1054.72, so 1054, and
// -1 gives 1013.76, so 1013. The extremes saturate instead of wrapping. Feed offset and path delay
// keep the low 16 bits as a signed number: 70000 - 65536 = 4464, and 65535 becomes -1. A vacuum
// index off either end gives suction 0.
INSTANTIATE_TEST_SUITE_P(
    Numbers, Settings,
    testing::Values(
        Setting_Case{u"InkDensity_360", -50, density, 512}, Setting_Case{u"InkDensity_360", 0, density, 1024},
        Setting_Case{u"InkDensity_360", 50, density, 1536}, Setting_Case{u"InkDensity_360", 1, density, 1034},
        Setting_Case{u"InkDensity_360", 3, density, 1054}, Setting_Case{u"InkDensity_360", -1, density, 1013},
        Setting_Case{u"InkDensity_360", INT_MAX, density, INT_MAX},
        Setting_Case{u"InkDensity_360", INT_MIN, density, INT_MIN}, Setting_Case{u"VacuumIndex_360", 0, suction, 100},
        Setting_Case{u"VacuumIndex_360", 1, suction, 50}, Setting_Case{u"VacuumIndex_360", 2, suction, 30},
        Setting_Case{u"VacuumIndex_360", 4, suction, 6}, Setting_Case{u"VacuumIndex_360", 5, suction, 0},
        Setting_Case{u"VacuumIndex_360", -1, suction, 0}, Setting_Case{u"FeedOffset_360", 70000, feed_offset, 4464},
        Setting_Case{u"FeedOffset_360", -70000, feed_offset, -4464},
        Setting_Case{u"PathDelayTime_360", 65535, delay, -1}, Setting_Case{u"BothSideProcess_360", 1, direction, 7},
        Setting_Case{u"BothSideProcess_720", 1, direction, 3}));

TEST_F(EngineRecords, OnlyBorderlessPaperPointsToTheBorderlessBlock) {
  for (const auto& [source, size] :
       std::vector<std::pair<std::u16string, std::u16string>>{{u"P0", u"A4_Roll_Paper_Portrait"},
                                                              {u"P1", u"A4_Save_Roll_Paper"},
                                                              {u"P2", u"A2_Roll_Borderless_Landscape"},
                                                              {u"P3", u"A4_Manual_Feed"}}) {
    prepare(a4_roll(360).paper_source(source).media(size, u"mm", 1, {0, 209, 0, 296}));
    fill();
    if (source == u"P2") {
      ASSERT_NE(nullptr, records_.job.borderless_block);
      EXPECT_EQ((std::vector<std::int32_t>{0x00020001, 0, 0}),
                std::vector<std::int32_t>(records_.job.borderless_block, records_.job.borderless_block + 3));
      EXPECT_EQ(42, records_.job.borderless_margin);
      // 8419 is the width of the A2 landscape row at 360 dpi; the area of 209 by 296 passed to
      // media plays no part for a named size.
      EXPECT_EQ(8419, records_.job.paper_width);
    } else {
      EXPECT_EQ(nullptr, records_.job.borderless_block) << narrow(source);
    }
  }
}

// The pointers start as a non-null pattern, so null here proves that fill_job_params clears them,
// even for the borderless source P2. Linking them to real records is left to fill_job_records.
TEST_F(EngineRecords, FillJobParamsAloneLeavesTheRecordPointersNull) {
  prepare(a4_roll(360).paper_source(u"P2"));
  Engine_Job_Params job = filled_record<Engine_Job_Params>(0xA5);
  device_.fill_job_params(&job);
  EXPECT_EQ(nullptr, job.borderless_block);
  EXPECT_EQ(nullptr, job.print_settings);
  EXPECT_EQ(nullptr, job.ink_set);
}

struct Color_Mode_Case {
  int bits_per_pixel;
  bool grey_table, grey_conversion;
  std::int32_t color_mode;
};

void PrintTo(const Color_Mode_Case& c, std::ostream* out) {
  *out << c.bits_per_pixel << " bits, grey table " << c.grey_table << ", grey conversion " << c.grey_conversion;
}

class ColorMode : public EngineRecords, public testing::WithParamInterface<Color_Mode_Case> {};

TEST_P(ColorMode, IsZeroForGreyOrOneBitPictures) {
  prepare(a4_roll(360));
  grey_table_flag() = GetParam().grey_table;
  grey_conversion_flag() = GetParam().grey_conversion;
  fill(GetParam().bits_per_pixel);
  EXPECT_EQ(GetParam().color_mode, records_.job.color_mode);
  EXPECT_EQ(1, records_.job.color_mode_2) << "column 3 stays";
}

// One condition is enough for mode 0: one bit per pixel, a grey table or grey conversion. Eight
// bits alone still count as colour.
INSTANTIATE_TEST_SUITE_P(Pictures, ColorMode,
                         testing::Values(Color_Mode_Case{24, false, false, 1}, Color_Mode_Case{8, false, false, 1},
                                         Color_Mode_Case{1, false, false, 0}, Color_Mode_Case{8, true, false, 0},
                                         Color_Mode_Case{24, false, true, 0}));

struct Path_Case {
  std::u16string folder;
  std::string expected;  // Windows-1252 bytes
};

void PrintTo(const Path_Case& c, std::ostream* out) { *out << "folder of " << c.folder.size() << " characters"; }

class ModulePaths : public EngineRecords, public testing::WithParamInterface<Path_Case> {};

TEST_P(ModulePaths, AreTheFolderInWindows1252AndTheLibraryName) {
  prepare(a4_roll(360).item(u"Color8Mode", 1));
  set_engine_folder(GetParam().folder);
  fill();
  const std::string& folder = GetParam().expected;
  EXPECT_EQ(folder + "KX_MOD02.DLL", records_.modules.mod02_path);
  EXPECT_EQ(folder + "KX_MOD01.DLL", records_.modules.mod01_path);
  EXPECT_EQ(folder + "KX_PLA02.DLL", records_.modules.print_mode_paths[0]);
  EXPECT_EQ(folder + "KX_ENG01.DLL", records_.job.engine_path);
}

// Characters above 0xFF can still have a Windows-1252 byte: U+20AC becomes 0x80 and U+0178 becomes
// 0x9F. Those without one become a question mark, including U+0100, which is not reduced to a
// plain A, and 0x81. A surrogate pair gives one mark, as does a lone surrogate. An empty folder
// leaves the bare library name.
INSTANTIATE_TEST_SUITE_P(Folders, ModulePaths,
                         testing::Values(Path_Case{u"C:\\Caf\u00e9\\", "C:\\Caf\xE9\\"},
                                         Path_Case{u"D:\\\u20ac\u0178\\", "D:\\\x80\x9F\\"},
                                         Path_Case{u"E:\\\u00a0\u00ff\\", "E:\\\xA0\xFF\\"},
                                         Path_Case{u"\\\u4e2d\u0100\\", "\\??\\"},
                                         Path_Case{u"\\\U0001F600\\", "\\?\\"},
                                         Path_Case{u"\\\x81\xD800x\\", "\\??x\\"}, Path_Case{u"", ""}));

TEST_F(EngineRecords, AFolderThatDoesNotFitGivesEmptyPaths) {
  prepare(a4_roll(360));
  // 1011 characters and a 12-character name fill the 1024 bytes with the terminator.
  const std::u16string fits = u"C:" + std::u16string(1008, u'f') + u"\\";
  set_engine_folder(fits);
  fill();
  EXPECT_EQ(1023u, std::string(records_.modules.mod01_path).size());
  // One more character would need 1025 bytes. The path is then expected to be empty, not
  // shortened, and as the library names all have 12 characters, the four paths fail together.
  set_engine_folder(fits + u"g");
  fill();
  EXPECT_STREQ("", records_.modules.mod02_path);
  EXPECT_STREQ("", records_.modules.mod01_path);
  EXPECT_STREQ("", records_.modules.print_mode_paths[0]);
  EXPECT_STREQ("", records_.job.engine_path);
}

TEST_F(EngineRecords, PathsStayValidUntilTheNextFill) {
  prepare(a4_roll(360));
  fill();
  const char* path = records_.modules.mod01_path;
  // Changing the folder must not touch text already handed out; the next fill rebuilds it. After
  // that fill the old pointer is no longer read, and the path is fetched from the record again.
  set_engine_folder(u"E:\\");
  EXPECT_STREQ("C:\\Host\\drv\\KX_MOD01.DLL", path);
  fill();
  EXPECT_STREQ("E:\\KX_MOD01.DLL", records_.modules.mod01_path);
}

}  // namespace
