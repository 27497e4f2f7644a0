/*
 * Exercises a palette of 256 entries whose copies share one reference-counted block until one of
 * them is written. A write to a shared block clones it first, so the other palettes keep their
 * colours, while an unshared block is changed in place. Writes also raise a change count per entry
 * and stamp the palette from a global counter. The last tests lay a colour cube over part of the
 * table, which needs a validated cube that fits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <stdexcept>

#include "nivra/color_cube.h"
#include "nivra/nivra_global.h"
#include "nivra/palette.h"

namespace {

constexpr std::uint32_t red = 0xFFFF0000u;
constexpr std::uint32_t blue = 0xFF0000FFu;
// Cube colours are opaque, so a value with alpha 0x12 cannot come from a cube and reveals an entry
// that was left alone.
constexpr std::uint32_t marker = 0x12345678u;

VX_Color_Cube cube_from(int start, bool validated) {
  VX_Color_Cube cube(VX_Int_RGB(2, 2, 2), 1.0f, 0);
  cube.set_steps(VX_Int_RGB(6, 6, 6));
  // set_steps has just cleared the validity, so skipping this call yields a cube that is not
  // valid. Setting the start index afterwards does not change the outcome.
  if (validated) cube.validate();
  cube.set_start_index(start);
  return cube;
}

TEST(VX_Palette_Test, EmptyPaletteReadsAsZeroEntries) {
  const VX_Palette palette;
  // An empty palette counts zero references rather than one; the first write brings the count to
  // 1.
  EXPECT_EQ(palette.reference_count(), 0);
  EXPECT_EQ(palette.change_stamp(), 0u);
  for (const int index : {0, 255}) {
    EXPECT_EQ(palette.entry(index).color, 0u);
    EXPECT_EQ(palette.entry(index).change_count, 0u);
  }
}

TEST(VX_Palette_Test, CopiesAndAssignmentsCountTheSharedBlock) {
  VX_Palette first;
  first.set_entry(0, red);
  EXPECT_EQ(first.reference_count(), 1);
  {
    const VX_Palette copy(first);
    EXPECT_EQ(first.reference_count(), 2);
    VX_Palette assigned;
    assigned = first;
    EXPECT_EQ(first.reference_count(), 3);
    const VX_Palette& same = assigned;
    // Assigning a palette to itself must neither release the block nor count it twice.
    assigned = same;
    EXPECT_EQ(first.reference_count(), 3);
    // Taking on an empty palette gives up the block: its references fall from 3 to 2, held by
    // first and copy.
    assigned = VX_Palette();
    EXPECT_EQ(assigned.reference_count(), 0);
    EXPECT_EQ(first.reference_count(), 2);
  }
  EXPECT_EQ(first.reference_count(), 1);
  EXPECT_EQ(first.entry(0).color, red);
}

TEST(VX_Palette_Test, AssigningAnotherBlockReleasesTheOldOne) {
  VX_Palette first;
  first.set_entry(0, red);
  VX_Palette second;
  second.set_entry(0, blue);
  // This copy keeps the old block alive, so its count can still be read after second lets go of it
  // and it falls from 2 to 1.
  const VX_Palette second_copy(second);
  second = first;
  EXPECT_EQ(second_copy.reference_count(), 1);
  EXPECT_EQ(first.reference_count(), 2);
  EXPECT_EQ(second.entry(0).color, red);
}

TEST(VX_Palette_Test, WriteToASharedBlockClonesItAndLeavesTheOtherPalette) {
  VX_Palette original;
  original.set_entry(5, red);
  const std::uint32_t stamp = original.change_stamp();
  VX_Palette copy(original);
  copy.set_entry(5, blue);
  EXPECT_EQ(original.reference_count(), 1);
  EXPECT_EQ(copy.reference_count(), 1);
  EXPECT_EQ(original.entry(5).color, red);
  EXPECT_EQ(original.entry(5).change_count, 1u);
  EXPECT_EQ(original.change_stamp(), stamp);
  EXPECT_EQ(copy.entry(5).color, blue);
  // The clone takes over the entry's count of 1 and the write raises it to 2, while the original
  // stays at 1.
  EXPECT_EQ(copy.entry(5).change_count, 2u);
}

TEST(VX_Palette_Test, WriteToAnUnsharedBlockKeepsItAndStampsItWithNivra) {
  VX_Palette palette;
  palette.set_entry(0, red);
  const VX_Palette_Entry* block = palette.writable_data();
  const std::uint32_t before = NIVRA.next_change();
  palette.set_entry(1, blue);
  const std::uint32_t first_stamp = palette.change_stamp();
  // Asking for writable data draws a new stamp even if nothing is written, so first_stamp has to
  // be read before this call and second_stamp after it.
  EXPECT_EQ(palette.writable_data(), block);
  const std::uint32_t second_stamp = palette.change_stamp();
  EXPECT_GT(first_stamp, before);
  EXPECT_GT(second_stamp, first_stamp);
  EXPECT_GT(NIVRA.next_change(), second_stamp);
}

TEST(VX_Palette_Test, EntryHelperAcceptsOnlyTheTable) {
  const VX_Palette palette;
  EXPECT_NO_THROW(palette.entry_helper(0));
  EXPECT_NO_THROW(palette.entry_helper(255));
  EXPECT_THROW(palette.entry_helper(-1), std::out_of_range);
  EXPECT_THROW(palette.entry_helper(256), std::out_of_range);
}

TEST(VX_Palette_Test, InstallPlacesTheCubeFromEntryOneAndLeavesTheRest) {
  VX_Palette palette;
  // Entries 0 and 217 border the range 1 to 216 that the cube will fill, so a placement wrong by
  // one would overwrite a marker.
  for (const int index : {0, 217, 255}) palette.set_entry(index, marker);
  ASSERT_TRUE(palette.install(cube_from(1, true)));
  std::set<std::uint32_t> colors;
  for (int index = 1; index <= 216; ++index) {
    colors.insert(palette.entry(index).color);
    EXPECT_EQ(palette.entry(index).change_count, 1u) << index;
  }
  EXPECT_EQ(colors.size(), 216u);
  for (const int index : {0, 217, 255}) {
    EXPECT_EQ(palette.entry(index).color, marker) << index;
    EXPECT_EQ(palette.entry(index).change_count, 1u) << index;
  }
}

TEST(VX_Palette_Test, InstallRefusesACubeThatIsNotValidOrDoesNotFit) {
  struct Case {
    int start;
    bool validated;
    bool installs;
  };
  // From 40 the 216 colours end at 40 + 215 = 255, the last entry; from 41 they would need entry
  // 256. The last case would fit but lacks the validation.
  const Case cases[] = {{40, true, true}, {41, true, false}, {-1, true, false}, {1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << (c.validated ? "" : ", not validated"));
    VX_Palette palette;
    palette.set_entry(255, marker);
    EXPECT_EQ(palette.install(cube_from(c.start, c.validated)), c.installs);
    // A refused cube must leave the marker in place, whereas the cube starting at 40 puts its last
    // colour over it.
    EXPECT_EQ(palette.entry(255).color == marker, !c.installs);
  }
}

}  // namespace
