/*
 * Drives the staged engine library through its exported functions, checking that it accepts the
 * records the device code fills in and refuses altered ones. The fixture configures a device from
 * a host definition, fills the job and page records from it, and opens a job and a page; bands of
 * rows follow, then the page is ended and the job destroyed. The engine keeps state behind the
 * handle between calls, so the order of calls is itself under test. The fault tests start from
 * records that are accepted and change one detail, so that a refusal can be put down to that
 * change.
 */
#include <functional>
#include <vector>

#include "device_fixture.h"
#include "device_globals.h"
#include "engine/engine_test_hooks.h"
#include "engine_job_records.h"
#include "wide.h"

namespace {

// The staged engine library, loaded by path as the device loads it.
class Engine {
 public:
  Engine() : module_(LoadLibraryW(wide(StagedPlugin::stage() / "drv" / "KX_ENG01.DLL").c_str())) {
    // When the library does not load, the pointers stay null and complete() gives false, which
    // stops the test in SetUp.
    if (!module_) return;
    init_job = find<InitJob_Function>("InitJob");
    init_page = find<InitPage_Function>("InitPage");
    band_out = find<BandOut_Function>("BandOut");
    terminate_page = find<TerminatePage_Function>("TerminatePage");
    destroy_job = find<DestroyJob_Function>("DestroyJob");
    reset_job = find<ResetJob_Function>("ResetJob");
    terminate_page_ex = find<TerminatePageEx_Function>("TerminatePageEx");
    last_problem = find<KX_Last_Problem_Function>(kLastProblemEntry);
  }
  // The function pointers are dead once the module is freed, so no engine call may outlive this
  // object.
  ~Engine() {
    if (module_) FreeLibrary(module_);
  }
  // A copy would free the same module a second time.
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  bool complete() const {
    return init_job && init_page && band_out && terminate_page && destroy_job && reset_job && terminate_page_ex &&
           last_problem;
  }

  InitJob_Function init_job = nullptr;
  InitPage_Function init_page = nullptr;
  BandOut_Function band_out = nullptr;
  TerminatePage_Function terminate_page = nullptr;
  DestroyJob_Function destroy_job = nullptr;
  ResetJob_Function reset_job = nullptr;
  TerminatePageEx_Function terminate_page_ex = nullptr;
  KX_Last_Problem_Function last_problem = nullptr;

 private:
  template <class Function>
  Function find(const char* name) {
    // GetProcAddress knows nothing of the signature. The compiler cannot check this cast, so each
    // Function type must match its export exactly, calling convention included.
    return reinterpret_cast<Function>(GetProcAddress(module_, name));
  }
  HMODULE module_;
};

constexpr std::int32_t kWidth = 5;
// Passed as the last argument of band_out, whose entries must be zero: the "Zeros" fault sets the
// third one to 1 and is refused.
const std::int32_t kZeros[3] = {0, 0, 0};

// Two engine lines of kWidth white pixels (red, green, blue, 0).
struct Band_Lines {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(2 * kWidth * 4, 0);
  Band_Lines() {
    // A row is 5 * 4 = 20 bytes. The fourth byte of each pixel, at 3, 7 and so on up to 39, must
    // be 0 or the engine refuses the band.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = i % 4 == 3 ? 0 : 255;
  }
};

class EngineLibrary : public Device_Test {
 protected:
  void SetUp() override {
    // The base fixture has to be set up first, since prepare() works on its device.
    Device_Test::SetUp();
    // After a fatal failure in SetUp googletest skips the test body, so a null entry point is
    // never called.
    ASSERT_TRUE(engine_.complete());
  }

  // The order matters: the records are filled from what device_ holds, so configuring and reading
  // the settings come first. Tests that spoil a record do so after this call, which would
  // otherwise fill it again.
  void prepare(const Host_Definition_Builder& builder, int bits_per_pixel = 24) {
    configure(builder);
    device_.read_paper_source();
    device_.read_paper_size();
    device_.read_color_mode();
    set_engine_folder(wide(StagedPlugin::stage() / "drv") + u"\\");
    fill_job_records(device_, bits_per_pixel, records_);
    device_.fill_page_params(&page_);
  }
  // A plain host whose records the engine accepts, which lets the fault tests blame a refusal on
  // their own change.
  static Host_Definition_Builder a4(float dpi = 360) {
    return Host_Definition_Builder()
        .media(u"A4_Roll_Paper_Portrait", u"mm", 1, {0, 209, 0, 296})
        .entries({{u"Colour", 0, 256, {{dpi, dpi}}}});
  }

  // Sends rows from the start of lines_ to page rows top up to, but not including, top + lines;
  // band(handle, 2, 2) covers rows 2 and 3. lines_ holds two rows, so lines must not exceed 2.
  std::int32_t band(Engine_Job_Handle handle, std::int32_t top, std::int32_t lines) {
    const Engine_Rect source{0, 0, kWidth, lines};
    const Engine_Band_Bits bits{kWidth * 4, lines_.bytes.data()};
    const Engine_Rect page{0, top, kWidth, top + lines};
    return engine_.band_out(handle, &source, &bits, 0, &page, kZeros);
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed call is
  // recorded with the engine's own text and the test goes on.
  Engine_Job_Handle start_page() {
    Engine_Job_Handle handle = 0;
    EXPECT_EQ(kEngineOk, engine_.init_job(&handle, &records_.job, &records_.modules)) << engine_.last_problem();
    EXPECT_EQ(kEngineOk, engine_.init_page(handle, &page_)) << engine_.last_problem();
    return handle;
  }

  Engine engine_;
  Engine_Job_Records records_{};
  Engine_Page_Params page_{};
  // BandFaults writes into this buffer and must restore it before sending a good band.
  Band_Lines lines_;
};

struct Job_Case {
  const char* name;
  Host_Definition_Builder host;
  int bits_per_pixel;
};

// googletest finds this by argument type and prints the name; without it, a failure would show the
// raw bytes of the struct.
void PrintTo(const Job_Case& c, std::ostream* out) { *out << c.name; }

class DeviceJobs : public EngineLibrary, public testing::WithParamInterface<Job_Case> {};

// Five rows go out as 2, 2 and 1. The single row has to come last, because the engine takes it as
// the end of the page.
TEST_P(DeviceJobs, RunThroughTheEngine) {
  prepare(GetParam().host, GetParam().bits_per_pixel);
  const Engine_Job_Handle handle = start_page();
  EXPECT_NE(0, handle);
  EXPECT_EQ(kEngineOk, band(handle, 0, 2)) << engine_.last_problem();
  EXPECT_EQ(kEngineOk, band(handle, 2, 2)) << engine_.last_problem();
  EXPECT_EQ(kEngineOk, band(handle, 4, 1)) << engine_.last_problem();
  EXPECT_EQ(kEngineOk, engine_.terminate_page(handle)) << engine_.last_problem();
  EXPECT_EQ(kEngineOk, engine_.destroy_job(handle)) << engine_.last_problem();
}

// Like a4(), but with the paper source and the size name chosen by the caller; .item() calls can
// be chained on the result.
Host_Definition_Builder with_source(const std::u16string& source, const std::u16string& size, float dpi = 360) {
  return Host_Definition_Builder()
      .media(size, u"mm", 1, {0, 209, 0, 296})
      .paper_source(source)
      .entries({{u"Colour", 0, 256, {{dpi, dpi}}}});
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation. The last row sets neither a paper source nor entries and runs on what the builder
// supplies.
INSTANTIATE_TEST_SUITE_P(
    Configurations, DeviceJobs,
    testing::Values(Job_Case{"RollColour360", with_source(u"P0", u"A4_Roll_Paper_Portrait"), 8},
                    Job_Case{"SaveRoll720", with_source(u"P1", u"A1_Save_Roll_Paper", 720), 24},
                    Job_Case{"Borderless", with_source(u"P2", u"A1_Roll_Borderless_Portrait"), 24},
                    Job_Case{"UserBorderless720", with_source(u"P2", u"User-1", 720), 24},
                    Job_Case{"ManualFeed", with_source(u"P3", u"A3_Manual_Feed").item(u"BothSideProcess_360", 1), 24},
                    Job_Case{"OneBit", with_source(u"P0", u"A4_Roll_Paper_Portrait"), 1},
                    Job_Case{"PhotoBlack",
                             with_source(u"P0", u"A4_Roll_Paper_Portrait")
                                 .item(u"Color8Mode", 1)
                                 .item(u"CartrigeOpt", 1)
                                 .item(u"PaperKindMode_pk", 11),
                             8},
                    Job_Case{"MatteBlackColor8Mono",
                             with_source(u"P0", u"A4_Roll_Paper_Portrait")
                                 .entries({{u"Grey", 0, -256, {{360, 360}}}})
                                 .item(u"Color8Mode", 1)
                                 .item(u"PaperKindMode_mk", 7),
                             8},
                    Job_Case{"OddSettings",
                             with_source(u"P0", u"A4_Roll_Paper_Portrait")
                                 .item(u"Device_ID", 1)
                                 .item(u"VacuumIndex_360", 9)
                                 .item(u"GammaMode_360", 7)
                                 .item(u"CutAdjustMode_360", -4)
                                 .item(u"InkDensity_360", -100),
                             24},
                    Job_Case{"HundredDpi",
                             Host_Definition_Builder().media(u"A4_Roll_Paper_Portrait", u"in", 0, {0, 100, 0, 100}),
                             24}),
    [](const testing::TestParamInfo<Job_Case>& info) { return info.param.name; });

// These arrays stand at namespace scope because the records keep pointers to them, which must
// still be valid when init_job reads them after spoil has returned.
const std::uint16_t kWrongInks[] = {1, 11, 0};
const std::int32_t kOtherBlock[3] = {0x00020001, 1, 0};
// Both slots are filled, so no null pointer ends the list.
const char* const kUnended[2] = {"C:\\drv\\KX_PLA01.DLL", "C:\\drv\\KX_PLA02.DLL"};

struct Job_Fault {
  const char* name;
  // Gets the filled records by reference and changes them in place, between prepare() and
  // init_job.
  std::function<void(Engine_Job_Records&)> spoil;
};

void PrintTo(const Job_Fault& f, std::ostream* out) { *out << f.name; }

class JobFaults : public EngineLibrary, public testing::WithParamInterface<Job_Fault> {};

TEST_P(JobFaults, AreRefused) {
  prepare(a4());
  GetParam().spoil(records_);
  // Starts at 0 so that the last check can show that a refused job hands out no handle.
  Engine_Job_Handle handle = 0;
  EXPECT_EQ(kEngineCallViolation, engine_.init_job(&handle, &records_.job, &records_.modules));
  EXPECT_STRNE("", engine_.last_problem());
  EXPECT_EQ(0, handle);
}

INSTANTIATE_TEST_SUITE_P(
    Records, JobFaults,
    testing::Values(
        Job_Fault{"JobVersion", [](Engine_Job_Records& r) { r.job.version = 7; }},
        Job_Fault{"ColourMode", [](Engine_Job_Records& r) { r.job.color_mode = 9; }},
        Job_Fault{"Resolution", [](Engine_Job_Records& r) { r.job.resolutions[2] = 600; }},
        Job_Fault{"PrintablePairs", [](Engine_Job_Records& r) { r.job.printable_width_2 += 1; }},
        Job_Fault{"SourceCode", [](Engine_Job_Records& r) { r.job.source_code = 3; }},
        Job_Fault{"PaperFlags", [](Engine_Job_Records& r) { r.job.paper_flags = 0; }},
        Job_Fault{"AllOnesWord", [](Engine_Job_Records& r) { r.job.all_ones_5c = 0; }},
        Job_Fault{"ZeroWord", [](Engine_Job_Records& r) { r.job.zero_7c[3] = 1; }},
        Job_Fault{"BlockOnRollPaper", [](Engine_Job_Records& r) { r.job.borderless_block = kBorderlessBlock; }},
        Job_Fault{"BlockValues",
                  [](Engine_Job_Records& r) {
                    // The flag and the block must go together: a block without the flag, or the
                    // flag without a block, is refused in rows of its own. Setting both leaves the
                    // block's values as the one thing wrong.
                    r.job.paper_flags |= 0x400;
                    r.job.borderless_block = kOtherBlock;
                  }},
        Job_Fault{"NoBlockForBorderless", [](Engine_Job_Records& r) { r.job.paper_flags |= 0x400; }},
        Job_Fault{"NoPrintSettings", [](Engine_Job_Records& r) { r.job.print_settings = nullptr; }},
        Job_Fault{"NoEnginePath", [](Engine_Job_Records& r) { r.job.engine_path = ""; }},
        Job_Fault{"SettingsModel", [](Engine_Job_Records& r) { r.settings.model = 702; }},
        Job_Fault{"Suction", [](Engine_Job_Records& r) { r.settings.suction = 7; }},
        Job_Fault{"PlatenGap", [](Engine_Job_Records& r) { r.settings.platen_gap = 5; }},
        Job_Fault{"InksOfAnotherLibrary", [](Engine_Job_Records& r) { r.ink_set.ink_codes = kWrongInks; }},
        Job_Fault{"InkSetWord", [](Engine_Job_Records& r) { r.ink_set.zero_0c[5] = 2; }},
        Job_Fault{"ModuleInAnotherFolder", [](Engine_Job_Records& r) { r.modules.mod01_path = "C:\\KX_MOD01.DLL"; }},
        Job_Fault{"ModuleMissing", [](Engine_Job_Records& r) { r.modules.mod02_path = ""; }},
        Job_Fault{"PrintModeListUnended", [](Engine_Job_Records& r) { r.modules.print_mode_paths = kUnended; }},
        Job_Fault{"NoCallback", [](Engine_Job_Records& r) { r.modules.write_callback = nullptr; }}),
    [](const testing::TestParamInfo<Job_Fault>& info) { return info.param.name; });

// One job serves all the faults: a refused page leaves the job usable and no page open, or the
// good init_page at the end would fail.
TEST_F(EngineLibrary, RefusesPageRecordsThatBreakTheRules) {
  prepare(a4());
  Engine_Job_Handle handle = 0;
  ASSERT_EQ(kEngineOk, engine_.init_job(&handle, &records_.job, &records_.modules)) << engine_.last_problem();
  for (const auto& spoil : std::vector<std::function<void(Engine_Page_Params&)>>{
           [](Engine_Page_Params& p) { p.version = 2; }, [](Engine_Page_Params& p) { p.gamma = 200; },
           [](Engine_Page_Params& p) { p.paper_mode = 2; }, [](Engine_Page_Params& p) { p.color_correction = 1; },
           [](Engine_Page_Params& p) { p.zero_10[0] = 1; }}) {
    // A fresh copy each time keeps the faults from adding up and leaves page_ good for the last
    // call.
    Engine_Page_Params page = page_;
    spoil(page);
    EXPECT_EQ(kEngineCallViolation, engine_.init_page(handle, &page));
  }
  EXPECT_EQ(kEngineOk, engine_.init_page(handle, &page_)) << "no page was opened by the refused ones";
  EXPECT_EQ(kEngineOk, engine_.terminate_page(handle));
  EXPECT_EQ(kEngineOk, engine_.destroy_job(handle));
}

struct Band_Fault {
  const char* name;
  // Left, top, right, bottom, with right and bottom exclusive.
  Engine_Rect source, page;
  std::int32_t stride, reserved;
  std::int32_t zero_2;
  // An index into lines_.bytes. 4 * kWidth + 7 is 27: row two starts at 20, its second pixel at
  // 24, and 27 is that pixel's fourth byte. 8 * kWidth - 1 is 39, the last byte of all.
  int spoiled_byte;  // -1 for none
};

void PrintTo(const Band_Fault& f, std::ostream* out) { *out << f.name; }

class BandFaults : public EngineLibrary, public testing::WithParamInterface<Band_Fault> {};

TEST_P(BandFaults, AreRefused) {
  prepare(a4());
  const Engine_Job_Handle handle = start_page();
  // Rows 0 and 1 go in first, so the engine expects row 2 next. That makes a band at row 4 a gap
  // and one at row 0 a repeat.
  ASSERT_EQ(kEngineOk, band(handle, 0, 2));
  const Band_Fault& f = GetParam();
  if (f.spoiled_byte >= 0) lines_.bytes[f.spoiled_byte] = 1;
  const Engine_Band_Bits bits{f.stride, lines_.bytes.data()};
  const std::int32_t zeros[3] = {0, 0, f.zero_2};
  EXPECT_EQ(kEngineCallViolation, engine_.band_out(handle, &f.source, &bits, f.reserved, &f.page, zeros));
  // Puts back the byte spoiled above; otherwise the next band would be refused for it as well.
  lines_ = Band_Lines();
  // Rows 2 and 3 are still the next ones, which they could not be had the refused band advanced
  // the page.
  EXPECT_EQ(kEngineOk, band(handle, 2, 2)) << "the refused band moved nothing";
  engine_.terminate_page(handle);
  engine_.destroy_job(handle);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, BandFaults,
    testing::Values(Band_Fault{"RowsSkipped", {0, 0, kWidth, 2}, {0, 4, kWidth, 6}, kWidth * 4, 0, 0, -1},
                    Band_Fault{"RowsRepeated", {0, 0, kWidth, 2}, {0, 0, kWidth, 2}, kWidth * 4, 0, 0, -1},
                    Band_Fault{"ThreeLines", {0, 0, kWidth, 3}, {0, 2, kWidth, 5}, kWidth * 4, 0, 0, -1},
                    Band_Fault{"WidthChanged", {0, 0, 4, 2}, {0, 2, 4, 4}, 16, 0, 0, -1},
                    Band_Fault{"PageColumns", {0, 0, kWidth, 2}, {1, 2, kWidth + 1, 4}, kWidth * 4, 0, 0, -1},
                    Band_Fault{"Stride", {0, 0, kWidth, 2}, {0, 2, kWidth, 4}, kWidth * 3, 0, 0, -1},
                    Band_Fault{"Reserved", {0, 0, kWidth, 2}, {0, 2, kWidth, 4}, kWidth * 4, 1, 0, -1},
                    Band_Fault{"Zeros", {0, 0, kWidth, 2}, {0, 2, kWidth, 4}, kWidth * 4, 0, 1, -1},
                    Band_Fault{"FourthByte", {0, 0, kWidth, 2}, {0, 2, kWidth, 4}, kWidth * 4, 0, 0, 4 * kWidth + 7},
                    Band_Fault{"FourthByteOfTheLastPixel", {0, 0, kWidth, 2}, {0, 2, kWidth, 4}, kWidth * 4, 0, 0,
                               8 * kWidth - 1}),
    [](const testing::TestParamInfo<Band_Fault>& info) { return info.param.name; });

TEST_F(EngineLibrary, RefusesAFourthByteAnywhereInALongRun) {
  // Pixels alike over whole rows are compared sixteen at a time: a fourth
  // byte in each quarter of such a step, at a run's start and at the row's
  // end is still seen.
  constexpr std::int32_t width = 300;
  prepare(a4());
  for (const int pixel : {0, 1, 6, 10, 14, 100, 255, 256, width - 1}) {
    // Each pixel needs its own page: the accepted band below moves the page on to row 2, and
    // another band at row 0 would count as a repeat.
    const Engine_Job_Handle handle = start_page();
    std::vector<std::uint8_t> lines(std::size_t(width) * 8);
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = i % 4 == 3 ? 0 : 255;
    const Engine_Rect source{0, 0, width, 2}, page{0, 0, width, 2};
    const Engine_Band_Bits bits{width * 4, lines.data()};
    // Picks the fourth byte of a pixel in the second row: for pixel 0 that is (300 + 0) * 4 + 3 =
    // 1203, where the row starts at 1200.
    lines[std::size_t(width + pixel) * 4 + 3] = 1;
    EXPECT_EQ(kEngineCallViolation, engine_.band_out(handle, &source, &bits, 0, &page, kZeros)) << "pixel " << pixel;
    lines[std::size_t(width + pixel) * 4 + 3] = 0;
    // The same buffer with the byte cleared is accepted at row 0, so the byte alone caused the
    // refusal and the refused band did not move the page.
    EXPECT_EQ(kEngineOk, engine_.band_out(handle, &source, &bits, 0, &page, kZeros)) << engine_.last_problem();
    engine_.terminate_page(handle);
    engine_.destroy_job(handle);
  }
}

TEST_F(EngineLibrary, HoldsCallsToTheirOrder) {
  prepare(a4());
  // An unknown handle has a code of its own, distinct from the one for a call made at the wrong
  // time.
  EXPECT_EQ(kEngineBadHandle, engine_.init_page(-7, &page_));
  EXPECT_EQ(kEngineCallViolation, engine_.init_job(nullptr, &records_.job, &records_.modules));
  Engine_Job_Handle handle = 0;
  ASSERT_EQ(kEngineOk, engine_.init_job(&handle, &records_.job, &records_.modules));
  EXPECT_EQ(kEngineCallViolation, band(handle, 0, 2)) << "no page yet";
  EXPECT_EQ(kEngineCallViolation, engine_.terminate_page(handle));
  ASSERT_EQ(kEngineOk, engine_.init_page(handle, &page_));
  EXPECT_EQ(kEngineCallViolation, engine_.init_page(handle, &page_)) << "a page is open";
  EXPECT_EQ(kEngineOk, band(handle, 0, 1));
  EXPECT_EQ(kEngineCallViolation, band(handle, 1, 2)) << "a single line ends the page";
  // The reset drops the page but keeps the job: the same handle can open a new page without
  // another init_job.
  EXPECT_EQ(kEngineOk, engine_.reset_job(handle));
  EXPECT_EQ(kEngineCallViolation, band(handle, 1, 2)) << "the reset dropped the page";
  ASSERT_EQ(kEngineOk, engine_.init_page(handle, &page_));
  EXPECT_EQ(kEngineOk, band(handle, 0, 2)) << "a new page starts at row 0";
  // Closes the page as terminate_page does; otherwise destroy_job would report a page still open.
  EXPECT_EQ(kEngineOk, engine_.terminate_page_ex(handle));
  EXPECT_EQ(kEngineOk, engine_.destroy_job(handle));
  // The handle died with the job, so a second destroy is a bad handle and not a call out of order.
  EXPECT_EQ(kEngineBadHandle, engine_.destroy_job(handle));
  EXPECT_EQ(kEngineBadHandle, band(handle, 0, 2));
}

// The violation is a report, not a refusal: the job is gone all the same, as the bad handle on the
// next call shows. A caller must not try destroy_job again after this result.
TEST_F(EngineLibrary, EndsAJobWhosePageIsStillOpenButSaysSo) {
  prepare(a4());
  const Engine_Job_Handle handle = start_page();
  EXPECT_EQ(kEngineCallViolation, engine_.destroy_job(handle));
  EXPECT_EQ(kEngineBadHandle, engine_.terminate_page(handle));
}

}  // namespace
