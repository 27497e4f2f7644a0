// The device's scratch row: null only when it cannot grow.
#include <gtest/gtest.h>

#include <cstdint>

#include "failing_allocation.h"
#include "scratch_row.h"

namespace {

// A request for no values returns the present buffer without allocating, so it passes while a
// failure is armed. Six values exceed the five held and need the allocation that fails.
TEST(Scratch_Row, HasRoomForNoValuesBeforeAndAfterItGrew) {
  Scratch_Row bytes, pixels;
  EXPECT_NE(nullptr, bytes.room<unsigned char>(0));
  EXPECT_NE(nullptr, pixels.room<std::uint32_t>(0));
  std::uint32_t* const grown = pixels.room<std::uint32_t>(5);
  ASSERT_NE(nullptr, grown);
  fail_nth_array_allocation(1);
  EXPECT_EQ(grown, pixels.room<std::uint32_t>(0));
  EXPECT_EQ(nullptr, pixels.room<std::uint32_t>(6));
  reset_array_allocation_failure();
}

}  // namespace
