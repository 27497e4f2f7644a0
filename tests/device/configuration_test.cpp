/*
 * Tests how a device turns a host definition into its working settings: sizes in dots, resolution,
 * drawing options and the items kept per resolution. A test describes the host with a builder and
 * hands it over with `take`, which gives the device a private definition; establish_configuration
 * then reads that definition and fills the fields and the renderer options. `configure` does both
 * steps. The last two suites expect error 101 from the second step, first for unusable values,
 * then for parts removed between the steps.
 */
#include <limits>

#include "device_fixture.h"
#include "rasterdraw.h"

// Beside the builder's namespace, so that the test macros find it.
static void PrintTo(const std::pair<const char*, Host_Definition_Builder>& c, std::ostream* out) { *out << c.first; }

namespace {

using Entry = Host_Definition_Builder::Entry;

// The area lists x from, x to, y from and y to, so the height is a fixed 100 mm and callers vary
// the width. One resolution serves both axes.
Host_Definition_Builder millimetres(float x_from, float x_to, float dpi = 360) {
  return Host_Definition_Builder()
      .media(u"Sheet", u"mm", 1, {x_from, x_to, 0, 100})
      .entries({{u"Colors", 0, 256, {{dpi, dpi}}}});
}

// Another unit: the area counts as dots as it stands.
Host_Definition_Builder dots(VX_Media_Area area) { return Host_Definition_Builder().media(u"Sheet", u"in", 0, area); }

// Adds nothing to Device_Test; it gives the tests without parameters a suite name of their own.
class Configuration : public Device_Test {};

struct SizeCase {
  float x_from, x_to, dpi;
  int line_width, raster_width;
};

// googletest picks this up by the parameter's type to describe a failing case; without it the
// bytes of the struct would be printed.
void PrintTo(const SizeCase& c, std::ostream* out) {
  *out << c.x_from << " to " << c.x_to << " mm at " << c.dpi << " dpi";
}

class WorkedSizes : public Device_Test, public testing::WithParamInterface<SizeCase> {};

TEST_P(WorkedSizes, FollowTheRoundedArea) {
  configure(millimetres(GetParam().x_from, GetParam().x_to, GetParam().dpi));
  EXPECT_EQ(GetParam().line_width, device_.m_line_width);
  EXPECT_EQ(GetParam().raster_width, device_.m_raster_width);
  // The cast drops the fraction: 719.9 dpi is kept as 719, although the widths are worked out with
  // the full value.
  EXPECT_EQ(int(GetParam().dpi), device_.m_dpi);
  // A left edge of 3 or 5 mm does not move the origin.
  EXPECT_EQ(0, device_.m_origin_x);
}

// Edges become dots and are rounded before they are subtracted: at 720 dpi, 3 mm is 85.04 and 207
// mm is 5867.72, so the line is 5868 - 85 = 5783. At 719.9 dpi, 210 mm is 5951.93, hence 5952; 719
// dpi would give 5944. The raster is 9 dots wider than the line in all the rows, even for the
// empty area from 5 to 5.
INSTANTIATE_TEST_SUITE_P(Areas, WorkedSizes,
                         testing::Values(SizeCase{0, 210, 360, 2976, 2985}, SizeCase{3, 207, 360, 2891, 2900},
                                         SizeCase{3, 207, 720, 5783, 5792}, SizeCase{0, 210, 719.9f, 5952, 5961},
                                         SizeCase{5, 5, 360, 0, 9}));

struct RoundingCase {
  float from, to;
  int line_width;
};

void PrintTo(const RoundingCase& c, std::ostream* out) { *out << c.from << " to " << c.to; }

class Rounding : public Device_Test, public testing::WithParamInterface<RoundingCase> {};

TEST_P(Rounding, HalfwayGoesUp) {
  configure(dots({GetParam().from, GetParam().to, 0, 10}));
  EXPECT_EQ(100, device_.m_dpi);
  EXPECT_EQ(GetParam().line_width, device_.m_line_width);
  EXPECT_EQ(11, device_.m_raster_height) << "no dot taken off outside millimetres";
}

// The width is the rounded end minus the rounded start plus 1. A half goes up, not away from zero:
// 2.5 becomes 3 and gives 4, -2.5 becomes -2 and gives 3, -3.5 becomes -3 and gives 4. The first
// row catches rounding by adding 0.5 in float, where 0.49999997 would reach 1 and give 2.
INSTANTIATE_TEST_SUITE_P(Values, Rounding,
                         testing::Values(RoundingCase{0, 0.49999997f, 1}, RoundingCase{0, 2.5f, 4},
                                         RoundingCase{-2.5f, 0, 3}, RoundingCase{-3.5f, 0, 4}));

TEST_F(Configuration, TheDotActionChangesAbove400Dpi) {
  // One device goes through the four resolutions in turn, so the action must also change back, as
  // from 401 to 360. 400 itself still takes the ordinary function.
  for (auto [dpi, expected] : std::vector<std::pair<float, VX_Action_Function>>{
           {400, as_action(raster_plotter_draw_dci_dot)},
           {401, as_action(raster_plotter_draw_over400dpi_dci_dot)},
           {360, as_action(raster_plotter_draw_dci_dot)},
           {720, as_action(raster_plotter_draw_over400dpi_dci_dot)}}) {
    configure(millimetres(0, 100, dpi));
    EXPECT_EQ(expected, device_.action(kActionDot).function) << dpi;
    EXPECT_EQ(dpi * 0.5f, device_.current_renderer_options().pattern_scale()) << dpi;
  }
}

TEST_F(Configuration, XAndYFollowTheirOwnResolution) {
  // 25.4 mm is one inch, so the far edge in dots equals the resolution of its axis: 360 across,
  // 720 down.
  configure(Host_Definition_Builder()
                .media(u"Sheet", u"mm", 1, {0, 25.4f, 0, 25.4f})
                .entries({{u"Colors", 0, 256, {{360, 720}}}}));
  EXPECT_EQ(360, device_.m_dpi);
  EXPECT_EQ(360.0f, device_.m_area[1]);
  EXPECT_EQ(720.0f, device_.m_area[3]);
  EXPECT_EQ(720, device_.m_raster_height);
  EXPECT_EQ(device_.m_raster_width, device_.current_renderer_options().window_size().x);
  EXPECT_EQ(720, device_.current_renderer_options().window_size().y);
}

TEST_F(Configuration, TheFirstDescriptionOfTheExactNameIsUsed) {
  // The comparison respects case, so "MM" is passed over although it comes first; of the two "mm"
  // the earlier one supplies the 1.
  configure(Host_Definition_Builder().descriptions({{u"MM", 0}, {u"mm", 1}, {u"mm", 0}}));
  EXPECT_EQ(1, device_.m_units_mm);
}

TEST_F(Configuration, ADescriptionDifferingInCaseGivesTheDefault) {
  // With no exact match the default's 0 applies, and the device leaves millimetres for the fixed
  // 100 dpi. Without a default the same mismatch is an error, as "NoDescription" below expects.
  configure(Host_Definition_Builder().descriptions({{u"MM", 1}}).default_description(u"fallback", 0));
  EXPECT_EQ(0, device_.m_units_mm);
  EXPECT_EQ(100, device_.m_dpi);
}

TEST_F(Configuration, TheBitonalFormatIsSetOnlyForTheOneBitSystem) {
  struct Case {
    int color_system;
    std::int32_t background;
    int format;
  };
  // Within colour system 2 a background of 0 gives format 1 and a nonzero one gives 3, even the
  // nearly black 0x000100. The other systems stay at 0 whatever the background.
  for (const Case& c : {Case{2, 0, 1}, Case{2, 0xFFFFFF, 3}, Case{2, 0x000100, 3}, Case{0, 0xFFFFFF, 0},
                        Case{1, 0, 0}}) {
    // A new device per case, so that no format is left over from the case before. It needs its
    // error handler before it can take a definition.
    RASTER_Driver device;
    device.set_error_handler(VX_Smart_Pointer<VX_Error_Handler>(new VX_Error_Handler));
    device.set_plotter_definition(Host_Definition_Builder()
                                      .entries({{u"Entry", c.color_system, 2, {{360, 360}}}})
                                      .item(u"RASTER_RGB_Back_Color", c.background)
                                      .build()
                                      .get());
    device.establish_configuration();
    EXPECT_EQ(c.format, int(device.current_renderer_options().bitonal_format()))
        << c.color_system << " " << c.background;
  }
}

TEST_F(Configuration, OutsideMillimetresTheSettingsOf720AreUsed) {
  configure(dots({0, 50, 0, 50}).item(u"GammaMode_360", 1).item(u"GammaMode_720", 2));
  EXPECT_EQ(2, device_.m_gamma_mode);
  // The area is now in millimetres at the helper's 360 dpi, so the same device must switch to the
  // items ending in 360.
  configure(millimetres(0, 50).item(u"GammaMode_360", 1).item(u"GammaMode_720", 2).item(u"PaperThick_360", 7));
  EXPECT_EQ(1, device_.m_gamma_mode);
  EXPECT_EQ(7, device_.m_paper_thick);
}

class ConfigurationErrors : public Device_Test,
                            public testing::WithParamInterface<std::pair<const char*, Host_Definition_Builder>> {};

TEST_P(ConfigurationErrors, AreError101) {
  // Taking the definition lies outside the expectation: these values must pass the intake and fail
  // when the sizes are worked out.
  take(GetParam().second);
  expect_error(101, u"RASTER_Driver::establish_configuration", [&] { device_.establish_configuration(); });
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// 3e9 is itself beyond a 32-bit int. In "WidthBeyond32Bits" both edges fit, but their distance is
// 2147483648, one more than the largest int, so checking the edges alone would not be enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigurationErrors,
    testing::Values(
        std::make_pair("NoResolution", Host_Definition_Builder().select(0, 1)),
        std::make_pair("NaNArea", Host_Definition_Builder().media(u"Sheet", u"mm", 1, {0, kNaN, 0, 10})),
        std::make_pair("HugeArea", dots({0, 3e9f, 0, 10})),
        std::make_pair("WidthBeyond32Bits", dots({-1073741824.0f, 1073741824.0f, 0, 10})),
        std::make_pair("NoDescription", Host_Definition_Builder().descriptions({{u"MM", 1}}))),
    [](const auto& info) { return std::string(info.param.first); });

// A part of the device's own definition taken away after the intake.
struct Missing_Part {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*remove)(VX_Plotter_Definition& definition);
};

void PrintTo(const Missing_Part& m, std::ostream* out) { *out << m.name; }

class MissingParts : public Device_Test, public testing::WithParamInterface<Missing_Part> {};

TEST_P(MissingParts, AreError101) {
  take(Host_Definition_Builder());
  // Works on the device's private definition, after an intake that had all its parts.
  GetParam().remove(*device_.m_definition);
  expect_error(101, u"RASTER_Driver::establish_configuration", [&] { device_.establish_configuration(); });
}

INSTANTIATE_TEST_SUITE_P(
    Parts, MissingParts,
    testing::Values(Missing_Part{"ResColorMemCapabilities",
                                 [](VX_Plotter_Definition& d) {
                                   d.get_plotter_capabilities()->set_res_color_mem_capabilities(nullptr);
                                 }},
                    Missing_Part{"ResColorMemConfiguration",
                                 [](VX_Plotter_Definition& d) {
                                   d.get_plotter_configuration()->set_res_color_mem_configuration(nullptr);
                                 }},
                    Missing_Part{"SelectedEntry",
                                 [](VX_Plotter_Definition& d) {
                                   // Nothing is removed here; the selected index moves to 5, which
                                   // must count as a missing part too.
                                   d.get_plotter_configuration()->get_res_color_mem_configuration()->set_selected_entry(5);
                                 }}),
    [](const testing::TestParamInfo<Missing_Part>& info) { return std::string(info.param.name); });

}  // namespace
