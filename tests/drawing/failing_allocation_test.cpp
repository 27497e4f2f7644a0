// The allocation-failure hook of this test program fails only what a test
// asks for: a zero-byte array is an allocation like any other.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>

#include "failing_allocation.h"

namespace {

// Through the replaced operator, as a nothrow new-expression of an array reaches it.
bool array_allocates(std::size_t bytes) {
  void* memory = ::operator new[](bytes, std::nothrow);
  ::operator delete[](memory);
  return memory != nullptr;
}

class Failing_Allocation : public testing::Test {
 protected:
  void TearDown() override { reset_array_allocation_failure(); }
};

TEST_F(Failing_Allocation, NothingFailsUnlessAsked) {
  for (std::size_t bytes : {0, 1, 204}) EXPECT_TRUE(array_allocates(bytes)) << bytes << " bytes";
  fail_array_allocation_of_size(0);
  fail_nth_array_allocation(1);
  reset_array_allocation_failure();
  EXPECT_TRUE(array_allocates(0));
}

TEST_F(Failing_Allocation, ASizeFailsTheNextAllocationOfThatSizeOnly) {
  for (std::size_t bytes : {0, 204}) {
    fail_array_allocation_of_size(bytes);
    EXPECT_TRUE(array_allocates(bytes + 4)) << bytes << " bytes";
    EXPECT_FALSE(array_allocates(bytes)) << bytes << " bytes";
    EXPECT_TRUE(array_allocates(bytes)) << bytes << " bytes";
  }
}

}  // namespace
