/*
 * Checks VX_Std_Plotter_Capabilities, a holder of eight optional parts. A setter stores a copy of
 * its argument, or empties the part when given null; a getter returns a counted pointer to the
 * stored copy; clone() duplicates the holder and the parts that are set. The tests follow
 * addresses, reference counts and the number of live objects to tell copying from sharing. Hooks
 * from nivra_test make an allocation or a named setter fail, after which the old part must still
 * be in place.
 */
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>

#include "nivra/exception.h"
#include "nivra/plotter_capabilities.h"
#include "plotcfg_fixture.h"

namespace {

using Plotter_Capabilities = Plotcfg_Test;

// Capabilities with every part set.
std::unique_ptr<VX_Std_Plotter_Capabilities> full_capabilities() {
  std::unique_ptr<VX_Std_Plotter_Capabilities> capabilities(new VX_Std_Plotter_Capabilities);
  VX_Custom_Capabilities custom;
  // The value 2 is what mk_value() reads back. The item and its data also make the custom part
  // cost two more allocations than the others, which the clone failure test counts on.
  custom.add(u"PaperKindMode_mk", VX_Std_Long_Custom_Data(2));
  // The temporary unique_ptr lives until the end of the full statement, so the raw pointer is
  // valid during the call. Afterwards only the setter's copy remains.
  capabilities->set_media_capabilities(std::make_unique<VX_Media_Capabilities>().get());
  capabilities->set_io_capabilities(std::make_unique<VX_Plotter_IO_Capabilities>().get());
  capabilities->set_phys_pen_capabilities(std::make_unique<VX_Pen_Capabilities>().get());
  capabilities->set_raster_capabilities(std::make_unique<VX_Raster_Capabilities>().get());
  capabilities->set_linetype_capabilities(std::make_unique<VX_Linetype_Capabilities>().get());
  capabilities->set_res_color_mem_capabilities(std::make_unique<VX_Res_Color_Mem_Capabilities>().get());
  capabilities->set_init_term_capabilities(std::make_unique<VX_InitTerm_Capabilities>().get());
  capabilities->set_custom_capabilities(&custom);
  return capabilities;
}

// Needs a custom part with a PaperKindMode_mk item that holds long data: neither the pointers nor
// the type are checked here. full_capabilities() provides such an item.
std::int32_t mk_value(const VX_Plotter_Capabilities& capabilities) {
  const VX_Custom_Item* item = capabilities.get_custom_capabilities()->get(u"PaperKindMode_mk");
  return static_cast<const VX_Std_Long_Custom_Data*>(item->get_data())->get_value();
}

TEST_F(Plotter_Capabilities, EveryPartOfNewCapabilitiesIsEmpty) {
  const VX_Std_Plotter_Capabilities capabilities;
  EXPECT_FALSE(capabilities.get_media_capabilities());
  EXPECT_FALSE(capabilities.get_io_capabilities());
  EXPECT_FALSE(capabilities.get_phys_pen_capabilities());
  EXPECT_FALSE(capabilities.get_raster_capabilities());
  EXPECT_FALSE(capabilities.get_linetype_capabilities());
  EXPECT_FALSE(capabilities.get_res_color_mem_capabilities());
  EXPECT_FALSE(capabilities.get_init_term_capabilities());
  EXPECT_FALSE(capabilities.get_custom_capabilities());
}

TEST_F(Plotter_Capabilities, ASetterKeepsACopyAndTheCallerKeepsItsOwn) {
  VX_Std_Plotter_Capabilities capabilities;
  auto part = std::make_unique<VX_Raster_Capabilities>();
  // Counted with the caller's part already alive, so that the setter's copy shows up as exactly
  // one more.
  const long with_part = nivra_test::live_objects();
  capabilities.set_raster_capabilities(part.get());
  EXPECT_EQ(nivra_test::live_objects(), with_part + 1);
  VX_Smart_Pointer<VX_Raster_Capabilities> held = capabilities.get_raster_capabilities();
  ASSERT_TRUE(held);
  EXPECT_NE(held.get(), part.get());
  EXPECT_EQ(nivra_test::pool_count(held.get()), 2);  // the capabilities' and ours
  // A unique_ptr does not take part in the reference count, so the caller's part stays at 0.
  EXPECT_EQ(nivra_test::pool_count(part.get()), 0);
  part.reset();
  EXPECT_TRUE(capabilities.get_raster_capabilities());

  // Setting another part releases the old copy once nobody else holds it.
  capabilities.set_raster_capabilities(std::make_unique<VX_Raster_Capabilities>().get());
  // The capabilities now hold the new copy, which leaves held as the last owner of the old one.
  EXPECT_EQ(nivra_test::pool_count(held.get()), 1);
  held.reset();
  // The total is back where it was: the caller's part, included in with_part, was deleted (-1),
  // the second copy is held (+1), and the first copy has just gone.
  EXPECT_EQ(nivra_test::live_objects(), with_part);
}

TEST_F(Plotter_Capabilities, ANullArgumentEmptiesThePart) {
  {
    std::unique_ptr<VX_Std_Plotter_Capabilities> capabilities = full_capabilities();
    capabilities->set_custom_capabilities(nullptr);
    EXPECT_FALSE(capabilities->get_custom_capabilities());
    capabilities->set_media_capabilities(nullptr);
    EXPECT_FALSE(capabilities->get_media_capabilities());
    EXPECT_TRUE(capabilities->get_io_capabilities());
  }
  // The block has ended the capabilities, so a part that was emptied but not deleted would show
  // here.
  EXPECT_EQ(nivra_test::live_objects(), baseline);
}

TEST_F(Plotter_Capabilities, ACopyThatCannotBeMadeThrowsAndKeepsThePart) {
  std::unique_ptr<VX_Std_Plotter_Capabilities> capabilities = full_capabilities();
  // Kept only to compare addresses. The getter's temporary pointer is gone after this statement,
  // and the capabilities keep the part alive.
  VX_Pen_Capabilities* before = capabilities->get_phys_pen_capabilities().get();
  VX_Pen_Capabilities other;
  // Armed after other is built, so that the next allocation is the copy made inside the setter.
  nivra_test::fail_nth_allocation(1);
  EXPECT_THROW(capabilities->set_phys_pen_capabilities(&other), std::bad_alloc);
  // Holds only if the setter makes the new copy before it lets go of the old part.
  EXPECT_EQ(capabilities->get_phys_pen_capabilities().get(), before);
}

TEST_F(Plotter_Capabilities, ACloneIsDeep) {
  {
    std::unique_ptr<VX_Std_Plotter_Capabilities> capabilities = full_capabilities();
    std::unique_ptr<VX_Plotter_Capabilities> clone(capabilities->clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->get_media_capabilities().get(), capabilities->get_media_capabilities().get());
    EXPECT_NE(clone->get_io_capabilities().get(), capabilities->get_io_capabilities().get());
    EXPECT_NE(clone->get_phys_pen_capabilities().get(), capabilities->get_phys_pen_capabilities().get());
    EXPECT_NE(clone->get_raster_capabilities().get(), capabilities->get_raster_capabilities().get());
    EXPECT_NE(clone->get_linetype_capabilities().get(), capabilities->get_linetype_capabilities().get());
    EXPECT_NE(clone->get_res_color_mem_capabilities().get(), capabilities->get_res_color_mem_capabilities().get());
    EXPECT_NE(clone->get_init_term_capabilities().get(), capabilities->get_init_term_capabilities().get());
    // Asserted because the change below must not go through a part that both share.
    ASSERT_NE(clone->get_custom_capabilities().get(), capabilities->get_custom_capabilities().get());

    VX_Custom_Item* item = clone->get_custom_capabilities()->get(u"PaperKindMode_mk");
    const VX_Std_Long_Custom_Data changed(5);
    // Goes deeper than the addresses above: items and their data must be duplicated too. The clone
    // then reads 5 while the source still reads 2.
    item->set_data(&changed);
    EXPECT_EQ(mk_value(*clone), 5);
    EXPECT_EQ(mk_value(*capabilities), 2);
  }
  EXPECT_EQ(nivra_test::live_objects(), baseline);
}

TEST_F(Plotter_Capabilities, ACloneKeepsEmptyPartsEmpty) {
  VX_Std_Plotter_Capabilities capabilities;
  capabilities.set_io_capabilities(std::make_unique<VX_Plotter_IO_Capabilities>().get());
  std::unique_ptr<VX_Plotter_Capabilities> clone(capabilities.clone());
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->get_io_capabilities());
  EXPECT_FALSE(clone->get_media_capabilities());
  EXPECT_FALSE(clone->get_custom_capabilities());
}

TEST_F(Plotter_Capabilities, ACloneOfWhichAnyPartCannotBeAllocatedIsNull) {
  std::unique_ptr<VX_Std_Plotter_Capabilities> capabilities = full_capabilities();
  const long before = nivra_test::live_objects();
  // The capabilities, eight parts, and the custom item with its data.
  for (int nth = 1; nth <= 11; ++nth) {
    // Each round moves the failure one allocation further: 1 + 8 + 2 = 11. With nth = 11 ten
    // objects have been made already, and all ten must be freed before clone() returns null.
    nivra_test::fail_nth_allocation(nth);
    EXPECT_EQ(capabilities->clone(), nullptr) << nth;
    EXPECT_EQ(nivra_test::live_objects(), before) << nth;
  }
  // One more than a clone needs, so this clone succeeds, which shows that the loop covered all the
  // allocations. The unused failure stays pending until TearDown cancels it.
  nivra_test::fail_nth_allocation(12);
  std::unique_ptr<VX_Plotter_Capabilities> clone(capabilities->clone());
  EXPECT_NE(clone, nullptr);
}

TEST_F(Plotter_Capabilities, TheOutputCapabilitiesRecordTheirPairs) {
  VX_Plotter_IO_Capabilities io;
  EXPECT_TRUE(io.set_capability(5, 4));
  // The same first number again: the pair is added and does not replace {5, 4}.
  io.set_capability(5, 7);
  std::unique_ptr<VX_Plotter_IO_Capabilities> clone(io.clone());
  EXPECT_EQ(clone->capability_calls(), (std::vector<std::pair<int, int>>{{5, 4}, {5, 7}}));
}

TEST_F(Plotter_Capabilities, ASetterThrowsWhatTheTestAsksOnce) {
  std::unique_ptr<VX_Std_Plotter_Capabilities> capabilities = full_capabilities();
  VX_Raster_Capabilities* before = capabilities->get_raster_capabilities().get();
  VX_Raster_Capabilities other;
  // The request is tied to the setter's name and waits for that setter. Severity 2 arrives as
  // VX_Error, severity 4 as VX_Severe_Error.
  nivra_test::throw_in_setter("set_raster_capabilities", 2);
  capabilities->set_media_capabilities(nullptr);  // other setters are not affected
  try {
    capabilities->set_raster_capabilities(&other);
    // Reached only if nothing was thrown; without it the checks in the handler would be skipped
    // unnoticed.
    FAIL() << "no exception";
  } catch (const VX_Error& error) {
    EXPECT_EQ(error.severity(), 2);
    EXPECT_EQ(error.message_id(), 0);
    EXPECT_EQ(std::u16string(error.where()), u"set_raster_capabilities");
    EXPECT_STREQ(error.where_ansi(), "set_raster_capabilities");
    EXPECT_EQ(error.module(), nullptr);
    EXPECT_TRUE(error.trace().empty());
  }
  EXPECT_EQ(capabilities->get_raster_capabilities().get(), before);
  capabilities->set_raster_capabilities(&other);  // only the next call throws
  // The address in before is only compared here and must not be followed, as the second call has
  // replaced that part.
  EXPECT_NE(capabilities->get_raster_capabilities().get(), before);
}

TEST_F(Plotter_Capabilities, ASetterCanThrowASevereError) {
  VX_Std_Plotter_Capabilities capabilities;
  nivra_test::throw_in_setter("set_custom_capabilities", 4);
  try {
    // Null needs no copy, yet the pending error is thrown all the same.
    capabilities.set_custom_capabilities(nullptr);
    FAIL() << "no exception";
  } catch (const VX_Severe_Error& error) {
    EXPECT_EQ(error.severity(), 4);
    EXPECT_EQ(std::u16string(error.where()), u"set_custom_capabilities");
  }
}

TEST_F(Plotter_Capabilities, ResetCancelsAPendingThrowAndUnknownRequestsAreRefused) {
  VX_Std_Plotter_Capabilities capabilities;
  nivra_test::throw_in_setter("set_media_capabilities", 2);
  nivra_test::reset_plotcfg_failures();
  EXPECT_NO_THROW(capabilities.set_media_capabilities(nullptr));
  // A misspelt name is refused at once. Accepted, it would wait for a setter that does not exist,
  // and the test would check nothing. Severity 3 is refused in the same way.
  EXPECT_THROW(nivra_test::throw_in_setter("set_media_capabilitie", 2), std::invalid_argument);
  EXPECT_THROW(nivra_test::throw_in_setter("set_media_capabilities", 3), std::invalid_argument);
}

}  // namespace
