/*
 * Runs begin_picture on a configured device and checks the state it leaves behind, on success and
 * on failure. A test calls prepare, then changes device fields, global flags or the palette, and
 * then calls start; many values are primed with something other than the expected result, so that
 * a skipped step is noticed. The failure tests also pin the order of work: grey flags and progress
 * object, then the raster, then the trial load of the engine library, and only then the output
 * job. The later tests cover the colour substitution rules and their effect on the global
 * conversion table.
 */
#include <climits>
#include <filesystem>
#include <map>
#include <vector>

#include "device_fixture.h"
#include "device_globals.h"
#include "nivra/brix_test_hooks.h"
#include "temp_dir.h"
#include "win32/message_box.h"

// Beside the type, so that the test macros find them.
static bool operator==(const Conversion_Color& a, const Conversion_Color& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

static std::ostream& operator<<(std::ostream& out, const Conversion_Color& c) {
  return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

namespace {

using Indices = std::array<std::int32_t, 3>;

// Packs a palette entry as alpha, red, green and blue from the top byte down, with alpha full:
// 200, 100, 50 becomes 0xFFC86432. Components must lie in 0 to 255, or they spill into the
// neighbouring byte.
std::uint32_t entry_of(int red, int green, int blue) {
  return 0xFF000000u | std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | std::uint32_t(blue);
}

// Marks table entries that begin_picture left alone; no test puts this colour into a palette.
const Conversion_Color kSentinel{1, 2, 3};
// Has equal components, so it looks the same after grey conversion, and it matches none of the
// compare or swap colours used below.
const Conversion_Color kFiller{10, 10, 10};

// A device ready for its picture, whose engine folder is the staged drv/
// and whose output goes to a temporary folder.
class PictureStart : public Device_Test {
 protected:
  // The program path, the message box record and the image library hooks are global, so each test
  // sets them to a known state after the base class has set up the device.
  void SetUp() override {
    Device_Test::SetUp();
    win32_test::set_program_path(wide(StagedPlugin::stage() / "nivra-plot"));
    win32_test::clear_message_boxes();
    brix_test::reset();
  }
  // The grey flags outlive the device, and a test that turned one on would otherwise pass it on to
  // the next. The base class goes last, mirroring SetUp.
  void TearDown() override {
    grey_table_flag() = false;
    grey_conversion_flag() = false;
    brix_test::reset();
    Device_Test::TearDown();
  }

  // A definition with a single entry at 360 x 360. The sign of depth matters: system(0, 256) asks
  // for colour, system(0, -256) for grey.
  static Host_Definition_Builder system(int color_system, int depth = 256) {
    return Host_Definition_Builder().entries({{u"Entry", color_system, depth, {{360, 360}}}});
  }
  // Adds the temporary folder as output, with the closing slash, and configures the device. Tests
  // that write device fields directly do so after this call and before start.
  void prepare(Host_Definition_Builder builder) { configure(builder.output(wide(output_.path()) + u"/")); }
  void start() { device_.begin_picture(&info_); }

  // Every palette entry the filler colour but those given; the table all sentinel.
  void set_palette(const std::map<int, std::uint32_t>& entries) {
    // Writes all 256 entries, so nothing from an earlier palette can match a colour that a test
    // searches for.
    for (int i = 0; i < 256; ++i) {
      const auto found = entries.find(i);
      device_.m_palette.set_entry(i, found != entries.end() ? found->second : entry_of(10, 10, 10));
    }
    color_conversion_table().fill(kSentinel);
  }
  // The index rule runs from 0 to 2, while the comments and messages below count rules from one.
  // Also switches substitution on as a whole, so one call is enough to make a rule active.
  void set_rule(int rule, Rgb_Color compare, Rgb_Color swap) {
    device_.m_change_color = 1;
    device_.m_convert_color[rule] = 1;
    device_.m_compare_rgb[rule] = compare;
    device_.m_swap_rgb[rule] = swap;
  }
  // A device without an output object counts as not started, so this can also be asked after a
  // failed start.
  bool output_started() const { return device_.m_plotter_io && device_.m_plotter_io->is_usable(); }

  TempDir output_;
  VX_Document_Info info_{u"Drawing"};
};

struct System_Case {
  int color_system, depth;
  std::int32_t pixel_model;
  bool grey_table, grey_conversion;
};

void PrintTo(const System_Case& c, std::ostream* out) { *out << "system " << c.color_system << ", depth " << c.depth; }

class ColorSystems : public PictureStart, public testing::WithParamInterface<System_Case> {};

TEST_P(ColorSystems, SetPixelModelAndGreyFlags) {
  const System_Case& c = GetParam();
  prepare(system(c.color_system, c.depth));
  // Both flags start as the opposite of what is expected, so the check fails if begin_picture
  // leaves either one untouched.
  grey_table_flag() = !c.grey_table;
  grey_conversion_flag() = !c.grey_conversion;
  if (c.color_system != 0) color_conversion_table().fill(kSentinel);
  start();
  EXPECT_EQ(c.pixel_model, device_.m_pixel_model);
  EXPECT_EQ(3, device_.m_pixel_data_type);
  EXPECT_EQ(c.grey_table, grey_table_flag());
  EXPECT_EQ(c.grey_conversion, grey_conversion_flag());
  if (c.color_system != 0) EXPECT_EQ(kSentinel, color_conversion_table()[7]) << "the table is not touched";
}

// A negative depth sets the table flag for system 0 and the conversion flag for system 1; system 2
// sets neither, even at -2.
INSTANTIATE_TEST_SUITE_P(Systems, ColorSystems,
                         testing::Values(System_Case{0, 256, 1, false, false}, System_Case{0, -256, 1, true, false},
                                         System_Case{1, 256, 3, false, false}, System_Case{1, -256, 3, false, true},
                                         System_Case{2, 2, 0, false, false}, System_Case{2, -2, 0, false, false}));

// A plain average of 200, 100, 50 would give 116 and that of 255, 255, 0 would give 170, so 124
// and 226 show that the components are weighted. An entry that is already grey, 77 here, must come
// out unchanged.
TEST_F(PictureStart, GreyPaletteEntriesBecomeTheirWeightedGrey) {
  prepare(system(0, -256));
  set_palette({{3, entry_of(200, 100, 50)}, {4, entry_of(77, 77, 77)}, {5, entry_of(255, 255, 0)}});
  start();
  const Color_Conversion_Table& table = color_conversion_table();
  EXPECT_EQ((Conversion_Color{124, 124, 124}), table[3]);
  EXPECT_EQ((Conversion_Color{77, 77, 77}), table[4]);
  EXPECT_EQ((Conversion_Color{226, 226, 226}), table[5]);
}

TEST_F(PictureStart, ColourPaletteEntriesAreCopiedAndTheRasterTakesThePalette) {
  prepare(system(0));
  // Red and blue differ in both entries, so exchanged channels would be noticed in the table and
  // in the raster's palette.
  set_palette({{0, entry_of(1, 2, 250)}, {9, entry_of(255, 0, 128)}});
  start();
  EXPECT_EQ((Conversion_Color{1, 2, 250}), color_conversion_table()[0]);
  EXPECT_EQ((Conversion_Color{255, 0, 128}), color_conversion_table()[9]);
  const auto& colors = device_.m_raster.image()->palette();
  ASSERT_EQ(256u, colors.size());
  EXPECT_EQ(255, colors[9].red);
  EXPECT_EQ(0, colors[9].green);
  EXPECT_EQ(128, colors[9].blue);
  EXPECT_EQ(255, colors[9].alpha);
}

TEST_F(PictureStart, TakesTheProgressObjectClearsTheActiveDeviceAndTheWriteFailure) {
  prepare(system(1));
  VX_Progress progress;
  device_.m_definition->get_shoebox()->get_product_shoebox()->set_progress(&progress);
  // The device is made the active one and its failure mark is set beforehand, because a fresh
  // device might already hold the values expected after start.
  device_.set_active_driver(&device_);
  device_.m_write_failed = 1;
  start();
  EXPECT_EQ(&progress, device_.m_progress);
  EXPECT_EQ(nullptr, active_driver());
  EXPECT_EQ(0, device_.m_write_failed);
}

TEST_F(PictureStart, BuildsARasterOneDotLargerThanTheConfiguredSize) {
  prepare(system(1));
  // Set after prepare, so these replace the configured size. Width and height differ, which would
  // reveal an exchange of the two.
  device_.m_raster_width = 2985;
  device_.m_raster_height = 4000;
  start();
  ASSERT_TRUE(device_.m_raster.has_context());
  EXPECT_EQ(2986, device_.m_raster.size().width);
  EXPECT_EQ(4001, device_.m_raster.size().height);
}

class PictureCounter : public PictureStart,
                       public testing::WithParamInterface<std::pair<std::int32_t, std::int32_t>> {};

TEST_P(PictureCounter, StepsOverZero) {
  prepare(system(2));
  device_.m_picture_counter = GetParam().first;
  start();
  EXPECT_EQ(GetParam().second, device_.m_picture_counter);
}

// From -1 the counter goes to 1, since zero is skipped. At the top it must wrap from INT_MAX to
// INT_MIN; a plain signed increment has no defined result there.
INSTANTIATE_TEST_SUITE_P(Values, PictureCounter,
                         testing::Values(std::make_pair(-1, 1), std::make_pair(0, 1), std::make_pair(5, 6),
                                         std::make_pair(INT_MAX, INT_MIN)));

// One way for the raster to fail: fail arms a hook of the image library for the coming start, and
// text is what the error must then carry as its second text.
struct Raster_Failure {
  void (*fail)();
  int color_system;
  std::u16string text;
};

void PrintTo(const Raster_Failure& f, std::ostream* out) { *out << narrow(f.text); }

class RasterChecks : public PictureStart, public testing::WithParamInterface<Raster_Failure> {};

TEST_P(RasterChecks, FailWithTheirTextAndReleaseTheRaster) {
  prepare(system(GetParam().color_system));
  // Cleared after prepare, so the log holds only the library loads that start itself asks for.
  win32_test::reset_module_log();
  GetParam().fail();
  // ADD_FAILURE records the missing exception and lets the test go on, so the checks after the
  // block run either way. An exception of another type is not caught here and fails the test by
  // itself.
  try {
    start();
    ADD_FAILURE() << "no error";
  } catch (const VX_Severe_Error& error) {
    EXPECT_EQ(102, error.message_id());
    EXPECT_EQ(u"RASTER_Driver::begin_picture", std::u16string(error.where()));
    EXPECT_EQ(GetParam().text, std::u16string(error.second_text()));
    EXPECT_STREQ("$Workfile: raster $ $Revision: 37 $", error.revision());
  }
  // After the error no image or context may remain, and the image library must count none as live.
  // The empty load log shows that the raster is built before the engine is probed.
  EXPECT_FALSE(device_.m_raster.has_image());
  EXPECT_FALSE(device_.m_raster.has_context());
  EXPECT_EQ(0, brix_test::live_images());
  EXPECT_TRUE(win32_test::load_requests().empty()) << "no engine probe";
  EXPECT_FALSE(output_started());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RasterChecks,
    testing::Values(
        Raster_Failure{brix_test::fail_next_image_allocation, 1, u"Image Engine main image creation failure"},
        Raster_Failure{brix_test::fail_next_data_model_allocation, 0, u"Image Engine main image creation failure"},
        Raster_Failure{brix_test::make_next_image_invalid, 2, u"Image Engine: Image is invalid"},
        Raster_Failure{brix_test::fail_next_context, 0, u"Image Engine make write context failure"}));

TEST_F(PictureStart, AnInvalidColourSystemIsError116AfterTheFlagsAreCleared) {
  prepare(system(1));
  // Written straight into the device, because prepare has configured the valid system 1.
  device_.m_color_system = 3;
  grey_table_flag() = true;
  VX_Progress progress;
  device_.m_definition->get_shoebox()->get_product_shoebox()->set_progress(&progress);
  try {
    start();
    ADD_FAILURE() << "no error";
  } catch (const VX_Severe_Error& error) {
    EXPECT_EQ(102, error.message_id());
    EXPECT_EQ(u"Invalid color system or palette depth", std::u16string(error.second_text()));
  }
  // The cleared flag and the stored progress object show that both steps come before the colour
  // system is rejected; the absent image shows that the raster comes after it.
  EXPECT_FALSE(grey_table_flag());
  EXPECT_EQ(&progress, device_.m_progress);
  EXPECT_FALSE(device_.m_raster.has_image());
}

// No prepare here, so the device has no definition when start is called.
TEST_F(PictureStart, WithoutADefinitionIsError101) {
  expect_error(101, u"RASTER_Driver::begin_picture", [&] { start(); });
  EXPECT_FALSE(device_.m_raster.has_image());
}

// Where the engine is looked for when it is not in the engine folder.
struct Missing_Engine {
  // Also becomes the suffix of the test's name, so it may hold only letters, digits and
  // underscores.
  const char* name;
  bool engine_beside_program;  // where a bare library name would be found
  bool engine_folder_empty;
};

void PrintTo(const Missing_Engine& m, std::ostream* out) { *out << m.name; }

class MissingEngine : public PictureStart, public testing::WithParamInterface<Missing_Engine> {};

TEST_P(MissingEngine, IsShownAndStopsThePictureBeforeTheOutputJob) {
  TempDir program;
  // Either an empty folder, or the engine's own folder as the program's folder. In the second case
  // a search by bare name would succeed, so the expected failure proves that no such search is
  // made.
  const std::filesystem::path folder = GetParam().engine_beside_program ? StagedPlugin::stage() / "drv" : program.path();
  win32_test::set_program_path(wide(folder / "host"));
  prepare(system(1));
  if (GetParam().engine_folder_empty) set_engine_folder(u"");
  // Drops the requests logged so far, so that the loop at the end sees only those made by start.
  win32_test::reset_module_log();
  try {
    start();
    ADD_FAILURE() << "no error";
  } catch (const VX_Severe_Error& error) {
    EXPECT_EQ(102, error.message_id());
    EXPECT_EQ(u"RASTER_Driver::begin_picture", std::u16string(error.where()));
    EXPECT_EQ(u"", std::u16string(error.second_text()));
  }
  // The user is told through exactly one message box, while the exception carries an empty second
  // text.
  ASSERT_EQ(1u, win32_test::message_boxes().size());
  const win32_test::MessageBoxRecord& box = win32_test::message_boxes()[0];
  EXPECT_EQ(u"KX_ENG01.DLL has not been installed.", box.text);
  EXPECT_EQ(u"Serious Planora error", box.caption);
  EXPECT_EQ(MB_ICONERROR | MB_OK, box.type);
  // Unlike a raster failure, a missing engine leaves the finished raster in place.
  EXPECT_TRUE(device_.m_raster.has_context()) << "the raster stays";
  EXPECT_FALSE(output_started());
  // Requests that name a folder are allowed; only the bare library name is ruled out.
  for (const std::u16string& request : win32_test::load_requests()) {
    EXPECT_NE(u"KX_ENG01.DLL", request) << "no search for the bare name";
  }
}

INSTANTIATE_TEST_SUITE_P(Places, MissingEngine,
                         testing::Values(Missing_Engine{"NotInTheEngineFolder", false, false},
                                         Missing_Engine{"NoEngineFolder", true, true}),
                         [](const testing::TestParamInfo<Missing_Engine>& info) { return info.param.name; });

TEST_F(PictureStart, TheEngineIsLoadedAndFreedAgainBeforeTheOutputJobStarts) {
  prepare(system(1));
  // Module counts are looked up by path, so the path is made canonical, with links and relative
  // parts resolved, to match the name under which the load is recorded.
  const std::string engine = std::filesystem::canonical(StagedPlugin::stage() / "drv" / "KX_ENG01.DLL").string();
  const win32_test::ModuleCounts before = win32_test::module_counts(engine);
  start();
  const win32_test::ModuleCounts after = win32_test::module_counts(engine);
  // Compared with the counts taken before start, since earlier loads of the same library may
  // already be included. One load matched by one free, with the module no longer loaded, shows
  // that the engine is only tried out here.
  EXPECT_EQ(before.loads + 1, after.loads);
  EXPECT_EQ(before.frees + 1, after.frees);
  EXPECT_FALSE(after.loaded);
  EXPECT_TRUE(win32_test::message_boxes().empty());
  EXPECT_TRUE(output_started());
}

class PaperSources : public PictureStart, public testing::WithParamInterface<std::pair<std::u16string, int>> {};

TEST_P(PaperSources, AreMatchedExactly) {
  prepare(system(1).paper_source(GetParam().first));
  // Primed with 2, so a name that matches nothing has to set the source back to 0 and cannot just
  // leave the field as it was.
  device_.m_paper_source = 2;
  start();
  EXPECT_EQ(GetParam().second, device_.m_paper_source);
}

// Lower case, a trailing space, an unknown number and an empty name all fall back to source 0.
INSTANTIATE_TEST_SUITE_P(Names, PaperSources,
                         testing::Values(std::make_pair(u"P0", 0), std::make_pair(u"P1", 1), std::make_pair(u"P2", 2),
                                         std::make_pair(u"P3", 3), std::make_pair(u"p1", 0), std::make_pair(u"P4", 0),
                                         std::make_pair(u"P1 ", 0), std::make_pair(u"", 0)));

class ColorModes : public PictureStart, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ColorModes, AreColourForDepths4And256Only) {
  prepare(system(1, GetParam().first));
  start();
  EXPECT_EQ(GetParam().second, device_.m_is_color);
}

// The sign counts as well as the size: 4 and 256 give colour, but -4 and -256 do not, and neither
// do the larger depths 16 and 24.
INSTANTIATE_TEST_SUITE_P(Depths, ColorModes,
                         testing::Values(std::make_pair(256, 1), std::make_pair(4, 1), std::make_pair(2, 0),
                                         std::make_pair(-2, 0), std::make_pair(-4, 0), std::make_pair(-256, 0),
                                         std::make_pair(16, 0), std::make_pair(24, 0)));

// A negative number of copies passes through without being limited. The media name exists only
// among the manual feed candidates, where A3 follows A4, so finding row 1 shows that the table of
// source P3 was searched.
TEST_F(PictureStart, ReadsCopiesUnboundedAndThePaperSizeOfTheSource) {
  prepare(system(1).copies(-3).paper_source(u"P3").media(u"A3_Manual_Feed", u"mm", 1, {0, 296, 0, 419}));
  start();
  EXPECT_EQ(-3, device_.m_copies);
  EXPECT_EQ(3, device_.m_paper_source);
  EXPECT_EQ(1, device_.m_paper_row);
}

class Substitution : public PictureStart {
 protected:
  // Colour system 0 is needed because the other systems ignore the rules apart from resetting the
  // compare indices.
  void SetUp() override {
    PictureStart::SetUp();
    prepare(system(0));
  }
};

const Rgb_Color kWhite{255, 255, 255}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0};

// White stands at 3 and 7, and the lower index wins. Red is in no table entry, so it is written in
// at 3 and the swap index points there too.
TEST_F(Substitution, ASwapColourMissingFromTheTableIsWrittenInAtTheLowestCompareIndex) {
  set_palette({{3, entry_of(255, 255, 255)}, {7, entry_of(255, 255, 255)}});
  set_rule(0, kWhite, kRed);
  start();
  const Color_Conversion_Table& table = color_conversion_table();
  EXPECT_EQ((Indices{3, -1, -1}), device_.m_compare_index);
  EXPECT_EQ((Indices{3, -1, -1}), device_.m_swap_index);
  EXPECT_EQ((Conversion_Color{255, 0, 0}), table[3]);
  EXPECT_EQ(kSentinel, table[7]) << "compare colours are not copied into the table";
  EXPECT_EQ(kFiller, table[8]);
}

// Where the swap colour is in the table: the highest entry of all 256,
// the background's entry 0 and the last one included. Rule 2 compares white,
// at entry 4, which keeps its colour.
struct Swap_Case {
  const char* name;
  std::vector<int> blue_entries;
  std::int32_t swap_index;
};

void PrintTo(const Swap_Case& c, std::ostream* out) { *out << c.name; }

class SwapSearch : public Substitution, public testing::WithParamInterface<Swap_Case> {};

// White at entry 4 gives the compare index, while the search for blue keeps the last match: with
// 20 and 40 the result is 40. Index 0 is a real result, distinct from the -1 of a rule that is
// off.
TEST_P(SwapSearch, FindsTheHighestTableEntryOfTheSwapColour) {
  std::map<int, std::uint32_t> entries{{4, entry_of(255, 255, 255)}};
  for (const int entry : GetParam().blue_entries) entries[entry] = entry_of(0, 0, 255);
  set_palette(entries);
  set_rule(1, kWhite, kBlue);
  start();
  EXPECT_EQ((Indices{-1, 4, -1}), device_.m_compare_index);
  EXPECT_EQ((Indices{-1, GetParam().swap_index, -1}), device_.m_swap_index);
  EXPECT_EQ(kSentinel, color_conversion_table()[4]) << "the compare colour's entry is not written";
}

INSTANTIATE_TEST_SUITE_P(Tables, SwapSearch,
                         testing::Values(Swap_Case{"SeveralEntries", {20, 40}, 40},
                                         Swap_Case{"OnlyTheBackground", {0}, 0},
                                         Swap_Case{"BackgroundAndLast", {0, 255}, 255}),
                         [](const testing::TestParamInfo<Swap_Case>& info) { return std::string(info.param.name); });

// Blue is available at entry 4, but without a green entry there is nothing to replace. The indices
// primed with 7 must still be set to -1.
TEST_F(Substitution, ARuleWhoseCompareColourIsInNoEntryStaysOff) {
  set_palette({{4, entry_of(0, 0, 255)}});
  set_rule(0, kGreen, kBlue);
  device_.m_swap_index = {7, 7, 7};
  start();
  EXPECT_EQ((Indices{-1, -1, -1}), device_.m_compare_index);
  EXPECT_EQ((Indices{-1, -1, -1}), device_.m_swap_index);
}

// Rule 1 writes red in at 3, so rule 2 finds it there and its swap index is 3 as well. Rule 3
// looks for white, which the palette still has at 3, but the table entry there is now red; white
// is therefore written in at 12. The search for swap colours reads the table and not the palette.
TEST_F(Substitution, LaterRulesSeeColoursWrittenInByEarlierOnes) {
  set_palette({{3, entry_of(255, 255, 255)}, {9, entry_of(0, 255, 0)}, {12, entry_of(0, 0, 255)}});
  set_rule(0, kWhite, kRed);
  set_rule(1, kGreen, kRed);
  set_rule(2, Rgb_Color{0, 0, 255}, kWhite);
  start();
  EXPECT_EQ((Indices{3, 9, 12}), device_.m_compare_index);
  EXPECT_EQ((Indices{3, 3, 12}), device_.m_swap_index);
  EXPECT_EQ((Conversion_Color{255, 0, 0}), color_conversion_table()[3]);
  EXPECT_EQ((Conversion_Color{255, 255, 255}), color_conversion_table()[12])
      << "no table entry holds white, so rule 3 writes it in";
}

TEST_F(Substitution, InGreyTheSwapColourIsWrittenInWithItsOwnColour) {
  // Replaces the colour definition that SetUp has prepared with a grey one.
  prepare(system(0, -256));
  set_palette({{3, entry_of(255, 255, 255)}});
  set_rule(0, kWhite, kRed);
  start();
  EXPECT_EQ((Indices{3, -1, -1}), device_.m_swap_index);
  // Red stays red although the table is grey, because the swap colour does not go through the grey
  // conversion.
  EXPECT_EQ((Conversion_Color{255, 0, 0}), color_conversion_table()[3]);
  EXPECT_EQ((Conversion_Color{10, 10, 10}), color_conversion_table()[4]);
}

TEST_F(Substitution, DrawingToBlackCopiesEveryPaletteEntryIntoTheTable) {
  set_palette({{3, entry_of(255, 255, 255)}});
  set_rule(0, kWhite, kRed);
  // With this switch on, entry 3 is copied like any other, although an active rule compares white.
  device_.m_draw_to_black = 1;
  start();
  EXPECT_EQ((Conversion_Color{255, 255, 255}), color_conversion_table()[3]) << "no rule keeps its compare colour";
}

// The palette entries to set and the index expected for black. With no black entry the index falls
// back to 1; otherwise the lowest one wins, entry 0 included.
struct Black_Case {
  std::map<int, std::uint32_t> entries;
  std::int32_t black_index;
};

void PrintTo(const Black_Case& c, std::ostream* out) { *out << "black index " << c.black_index; }

class DrawToBlack : public Substitution, public testing::WithParamInterface<Black_Case> {};

TEST_P(DrawToBlack, FindsTheFirstBlackTableEntry) {
  set_palette(GetParam().entries);
  device_.m_change_color = 1;
  device_.m_draw_to_black = 1;
  // Three different values show that drawing to black leaves the swap indices alone, while the
  // compare indices are still reset to -1.
  device_.m_swap_index = {7, 8, 9};
  start();
  EXPECT_EQ(GetParam().black_index, device_.m_black_index);
  EXPECT_EQ((Indices{7, 8, 9}), device_.m_swap_index);
  EXPECT_EQ((Indices{-1, -1, -1}), device_.m_compare_index);
}

INSTANTIATE_TEST_SUITE_P(Tables, DrawToBlack,
                         testing::Values(Black_Case{{}, 1},
                                         Black_Case{{{3, entry_of(0, 0, 0)}, {5, entry_of(0, 0, 0)}}, 3},
                                         Black_Case{{{0, entry_of(0, 0, 0)}, {5, entry_of(0, 0, 0)}}, 0}));

TEST_F(PictureStart, OtherColourSystemsOnlyResetTheCompareIndices) {
  prepare(system(1));
  // Filled here by hand, as this test does not call set_palette, which would otherwise do it.
  color_conversion_table().fill(kSentinel);
  set_rule(0, kWhite, kRed);
  // An active rule and primed indices are in place, yet under system 1 only the compare indices
  // may change; the swap indices, the black index and the table must keep what is set here.
  device_.m_compare_index = {4, 5, 6};
  device_.m_swap_index = {7, 8, 9};
  device_.m_black_index = 11;
  start();
  EXPECT_EQ((Indices{-1, -1, -1}), device_.m_compare_index);
  EXPECT_EQ((Indices{7, 8, 9}), device_.m_swap_index);
  EXPECT_EQ(11, device_.m_black_index);
  EXPECT_EQ(kSentinel, color_conversion_table()[0]);
}

}  // namespace
