/*
 * Pins down how a colour cube turns step counts and a gamma into packed 32-bit colours with alpha
 * in the top byte. The shared helper runs set_steps and then validate, in that order, because new
 * steps drop an earlier validation. Colours are read back by index, with blue running fastest and
 * red slowest.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "nivra/color_cube.h"

namespace {

// The shift binds tighter than the mask, so this reads (color >> 16) & 0xFF: 0xFFFF0000 gives 255.
std::uint32_t red_of(std::uint32_t color) { return color >> 16 & 0xFF; }

VX_Color_Cube six_step_cube() {
  VX_Color_Cube cube(VX_Int_RGB(2, 2, 2), 1.0f, 0);
  cube.set_steps(VX_Int_RGB(6, 6, 6));
  cube.validate();
  return cube;
}

TEST(VX_Color_Cube_Test, ValidatesStepsAndGamma) {
  struct Case {
    VX_Int_RGB steps;
    float gamma;
    bool valid;
  };
  // Each channel needs 2 to 256 steps and gamma must be above zero; one bad value is enough to
  // refuse the cube.
  const Case cases[] = {
      {{2, 2, 2}, 1.0f, true},   {{6, 6, 6}, 1.0f, true},  {{256, 2, 2}, 0.5f, true},
      {{1, 6, 6}, 1.0f, false},  {{6, 0, 6}, 1.0f, false}, {{6, 6, 257}, 1.0f, false},
      {{6, 6, -6}, 1.0f, false}, {{6, 6, 6}, 0.0f, false}, {{6, 6, 6}, -1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.steps.red << "x" << c.steps.green << "x" << c.steps.blue
                                    << " gamma " << c.gamma);
    VX_Color_Cube cube(c.steps, c.gamma, 0);
    EXPECT_EQ(cube.validate(), c.valid);
    EXPECT_EQ(cube.is_valid(), c.valid);
  }
}

TEST(VX_Color_Cube_Test, NewStepsNeedANewValidationButANewStartDoesNot) {
  VX_Color_Cube cube = six_step_cube();
  cube.set_start_index(1);
  EXPECT_TRUE(cube.is_valid());
  EXPECT_EQ(cube.start_index(), 1);
  // The numbers are the same as before, yet setting them still clears the validity.
  cube.set_steps(VX_Int_RGB(6, 6, 6));
  EXPECT_FALSE(cube.is_valid());
}

TEST(VX_Color_Cube_Test, SixStepsGive216OpaqueColoursFromBlackToWhite) {
  const VX_Color_Cube cube = six_step_cube();
  ASSERT_EQ(cube.color_count(), 216);
  std::set<std::uint32_t> colors;
  for (int i = 0; i < cube.color_count(); ++i) {
    EXPECT_EQ(cube.color(i) >> 24, 0xFFu) << i;
    colors.insert(cube.color(i));
  }
  // A set drops duplicates, so 216 members prove that no two indexes share a colour.
  EXPECT_EQ(colors.size(), 216u);
  EXPECT_EQ(colors.count(0xFF000000u), 1u);
  EXPECT_EQ(colors.count(0xFFFFFFFFu), 1u);
}

TEST(VX_Color_Cube_Test, ChannelsSitInTheirPaletteBits) {
  const VX_Color_Cube cube = six_step_cube();
  EXPECT_EQ(cube.color(5), 0xFF0000FFu);                     // last blue step only
  EXPECT_EQ(cube.color(5 * 6), 0xFF00FF00u);                 // last green step only
  EXPECT_EQ(cube.color(5 * 36), 0xFFFF0000u);                // last red step only
  EXPECT_EQ(cube.color(215), 0xFFFFFFFFu);
}

TEST(VX_Color_Cube_Test, GammaAboveOneLiftsTheMiddleSteps) {
  VX_Color_Cube linear(VX_Int_RGB(3, 3, 3), 1.0f, 0);
  VX_Color_Cube lifted(VX_Int_RGB(3, 3, 3), 2.0f, 0);
  // With three steps red counts in units of 3 * 3, so index 9 is the middle red step and 18 the
  // last one, which stays at 255 under either gamma.
  const int middle_red = 9;
  EXPECT_GT(red_of(lifted.color(middle_red)), red_of(linear.color(middle_red)));
  EXPECT_EQ(red_of(lifted.color(18)), 255u);
}

}  // namespace
