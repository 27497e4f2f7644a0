/*
 * Exercises the allocation functions of the object root with hooks that count live objects and
 * make a chosen allocation fail. Failure shows as a null pointer from new, not as an exception.
 * Counts are compared with a baseline taken for each test, so objects that were already alive do
 * not matter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "nivra/object.h"
#include "nivra/test_hooks.h"

namespace {

struct Probe : VX_Object {
  Probe() { ++constructed; }
  // This is shared by all tests in the process, so the fixture sets it back to zero before each
  // one.
  static inline int constructed = 0;
  long payload[4] = {};
};

struct Refusing_Probe : VX_Object {
  Refusing_Probe() { throw std::runtime_error("refused"); }
};

class Object_Allocation : public ::testing::Test {
 protected:
  void SetUp() override { Probe::constructed = 0; }
  // A failure still pending at the end of a test would otherwise hit an allocation in the next
  // one.
  void TearDown() override { nivra_test::reset_allocation_failure(); }

  const long baseline = nivra_test::live_objects();
};

TEST_F(Object_Allocation, FailedAllocationGivesNullAndRunsNoConstructor) {
  nivra_test::fail_nth_allocation(1);
  // The language skips the constructor when a non-throwing operator new returns null.
  Probe* probe = new Probe;
  EXPECT_EQ(probe, nullptr);
  EXPECT_EQ(Probe::constructed, 0);
  EXPECT_EQ(nivra_test::live_objects(), baseline);
}

TEST_F(Object_Allocation, FailsOnlyTheNthAllocationFromNow) {
  nivra_test::fail_nth_allocation(3);
  std::unique_ptr<Probe> first(new Probe);
  std::unique_ptr<Probe> second(new Probe);
  std::unique_ptr<Probe> third(new Probe);
  std::unique_ptr<Probe> fourth(new Probe);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(third, nullptr);
  EXPECT_NE(fourth, nullptr);
  // The failure strikes once: the third allocation gives null and runs no constructor, and the
  // fourth works again, so 3 of 4 are built.
  EXPECT_EQ(Probe::constructed, 3);
}

TEST_F(Object_Allocation, ResetCancelsAPendingFailure) {
  nivra_test::fail_nth_allocation(1);
  nivra_test::reset_allocation_failure();
  std::unique_ptr<Probe> probe(new Probe);
  EXPECT_NE(probe, nullptr);
}

TEST_F(Object_Allocation, LiveCountFollowsAllocationAndDeletionThroughTheRoot) {
  // Deleting through the root type relies on its virtual destructor.
  VX_Object* first = new Probe;
  VX_Object* second = new Probe;
  EXPECT_EQ(nivra_test::live_objects(), baseline + 2);
  delete first;
  EXPECT_EQ(nivra_test::live_objects(), baseline + 1);
  delete second;
  EXPECT_EQ(nivra_test::live_objects(), baseline);
}

TEST_F(Object_Allocation, ConstructorExceptionFreesTheStorage) {
  // When a constructor throws, the language itself calls the matching operator delete, which must
  // lower the live count again.
  EXPECT_THROW(new Refusing_Probe, std::runtime_error);
  EXPECT_EQ(nivra_test::live_objects(), baseline);
}

}  // namespace
