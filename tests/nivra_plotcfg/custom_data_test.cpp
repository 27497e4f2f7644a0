/*
 * Exercises named configuration items that each own a private copy of a typed value, and the
 * collections that own the items. Data passes in by cloning, so callers keep their own object and
 * later changes to it do not reach the item. Copying a collection clones both levels, items and
 * data. Live object counts show that replaced, copied and half-built data is freed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "nivra/custom_data.h"
#include "plotcfg_fixture.h"

namespace {

using Custom_Data = Plotcfg_Test;

std::int32_t long_value(const VX_Custom_Item* item) {
  // The cast is unchecked, so the item must exist and hold long data.
  return static_cast<const VX_Std_Long_Custom_Data*>(item->get_data())->get_value();
}

TEST_F(Custom_Data, BooleanReadsOnlyTheLowByte) {
  VX_Std_Boolean_Custom_Data flag;
  EXPECT_FALSE(flag.get_value());
  for (const std::uint32_t raw : {0x01u, 0xFFu, 0x80u, 0xFFFFFF01u}) {
    flag.set_raw_value(raw);
    EXPECT_TRUE(flag.get_value()) << raw;
  }
  // Bits above the low byte are ignored: 0x100 has the low byte 00 and reads as false, although
  // the raw value is not zero.
  for (const std::uint32_t raw : {0x00u, 0x100u, 0xFF00u, 0xFFFFFF00u}) {
    flag.set_raw_value(raw);
    EXPECT_FALSE(flag.get_value()) << raw;
  }
  flag.set_value(true);
  // The raw value was 0xFFFFFF00 before, so set_value replaces all 32 bits and not just the low
  // byte.
  EXPECT_EQ(flag.get_raw_value(), 1u);
}

TEST_F(Custom_Data, LongHoldsA32BitSignedValue) {
  VX_Std_Long_Custom_Data data(-5);
  EXPECT_EQ(data.get_value(), -5);
  data.set_value(INT32_MIN);
  // The caller owns the clone and has to delete it.
  std::unique_ptr<VX_Std_Long_Custom_Data> copy(data.clone());
  EXPECT_EQ(copy->get_value(), INT32_MIN);
}

TEST_F(Custom_Data, ItemsAreFoundByTheirExactName) {
  VX_Custom_Items items;
  items.add(u"CartrigeOpt", VX_Std_Long_Custom_Data(1));
  items.add(u"GammaMode_360", VX_Std_Long_Custom_Data(2));
  ASSERT_NE(items.get(u"GammaMode_360"), nullptr);
  EXPECT_EQ(long_value(items.get(u"GammaMode_360")), 2);
  // Case, a trailing blank and a shortened name each prevent a match.
  EXPECT_EQ(items.get(u"cartrigeopt"), nullptr);
  EXPECT_EQ(items.get(u"CartrigeOpt "), nullptr);
  EXPECT_EQ(items.get(u"GammaMode"), nullptr);
  EXPECT_EQ(items.get(u""), nullptr);
  EXPECT_EQ(items.get(nullptr), nullptr);
}

TEST_F(Custom_Data, AddingAKnownNameReplacesItsDataWithACopy) {
  VX_Custom_Items items;
  VX_Custom_Item* first = items.add(u"Device_ID", VX_Std_Long_Custom_Data(0));
  VX_Std_Long_Custom_Data replacement(1);
  // A known name keeps its item, so pointers from an earlier add stay usable; only the data inside
  // is exchanged.
  EXPECT_EQ(items.add(u"Device_ID", replacement), first);
  EXPECT_EQ(items.size(), 1);
  replacement.set_value(7);
  EXPECT_EQ(long_value(first), 1);
}

TEST_F(Custom_Data, AnItemKeepsACopyOfTheDataItIsGiven) {
  VX_Custom_Items items;
  VX_Custom_Item* item = items.add(u"RASTER_ChangeColor", VX_Std_Boolean_Custom_Data(false));
  // Taken while the item already owns its first data, so replacing that data must bring the count
  // back to this number.
  const long before = nivra_test::live_objects();
  std::unique_ptr<VX_Std_Boolean_Custom_Data> on(new VX_Std_Boolean_Custom_Data(true));
  item->set_data(on.get());
  EXPECT_NE(item->get_data(), on.get());
  // Freeing the source before the next read proves that the item does not refer to it.
  on.reset();
  EXPECT_TRUE(static_cast<VX_Std_Boolean_Custom_Data*>(item->get_data())->get_value());
  EXPECT_EQ(nivra_test::live_objects(), before);  // the old data went, the copy came

  item->set_data(nullptr);
  EXPECT_EQ(item->get_data(), nullptr);
  EXPECT_EQ(nivra_test::live_objects(), before - 1);
}

TEST_F(Custom_Data, CopiesOfItemsAreDeepAndFreedWithTheirCollection) {
  {
    VX_Custom_Items items;
    items.add(u"InkDensity_720", VX_Std_Long_Custom_Data(3));
    items.add(u"RASTER_Draw2Black", VX_Std_Boolean_Custom_Data(true));
    VX_Custom_Items copy(items);
    ASSERT_EQ(copy.size(), 2);
    EXPECT_NE(copy.at(0), items.at(0));
    EXPECT_NE(copy.at(0)->get_data(), items.at(0)->get_data());
    // Changing the copy to 9 must leave the 3 in the original, which shared data would not.
    static_cast<VX_Std_Long_Custom_Data*>(copy.at(0)->get_data())->set_value(9);
    EXPECT_EQ(long_value(items.at(0)), 3);
    EXPECT_EQ(copy.at(1)->get_name(), u"RASTER_Draw2Black");
  }
  EXPECT_EQ(nivra_test::live_objects(), baseline);
}

TEST_F(Custom_Data, ACloneThatCannotBeAllocatedIsNullAndLeavesNothing) {
  VX_Custom_Configurations items;
  items.add(u"FeedOffset_360", VX_Std_Long_Custom_Data(4));
  items.add(u"FeedOffset_720", VX_Std_Long_Custom_Data(5));
  const long before = nivra_test::live_objects();
  // The clone takes 1 + 2 × (item + data) allocations; fail each in turn.
  for (int nth = 1; nth <= 5; ++nth) {
    nivra_test::fail_nth_allocation(nth);
    EXPECT_EQ(items.clone(), nullptr) << nth;
    // Whatever was built before the failing allocation has to be freed again, whether it was the
    // collection, an item or its data.
    EXPECT_EQ(nivra_test::live_objects(), before) << nth;
  }
  // The clone needs five allocations, so a failure set for the sixth does not touch it; this
  // confirms that the loop above covered them all.
  nivra_test::fail_nth_allocation(6);
  std::unique_ptr<VX_Custom_Configurations> clone(items.clone());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->size(), 2);
}

}  // namespace
