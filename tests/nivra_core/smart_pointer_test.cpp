/*
 * Exercises reference counting in which the counts live in a shared pool, keyed by object address,
 * and not in the pointers. Each smart pointer adds a reference when it takes an object and gives
 * it back on reset, reassignment or destruction; the last one to let go deletes the object. The
 * tests watch both sides, the pool count and a counter raised by the destructor of the tracked
 * object.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "nivra/smart_pointer.h"
#include "nivra/test_hooks.h"

namespace {

struct Tracked : VX_Object {
  explicit Tracked(int& deletions) : m_deletions(deletions) {}
  ~Tracked() override { ++m_deletions; }
  // Held by reference so that the number outlives the object; the fixture owns the integer.
  int& m_deletions;
};

using Pointer = VX_Smart_Pointer<Tracked>;

class Smart_Pointer : public ::testing::Test {
 protected:
  Tracked* make() { return new Tracked(deletions); }
  static long count(const VX_Object* object) { return nivra_test::pool_count(object); }

  int deletions = 0;
  const long baseline = nivra_test::live_objects();
};

TEST_F(Smart_Pointer, LastReleaseDeletesTheObjectExactlyOnce) {
  Tracked* raw = make();
  {
    Pointer first(raw);
    EXPECT_EQ(count(raw), 1);
    Pointer second(first);
    Pointer third(second);
    EXPECT_EQ(count(raw), 3);
    first.reset();
    second.reset();
    EXPECT_EQ(deletions, 0);
    // Two of three references are gone, so the object lives on until third is destroyed at the end
    // of this block.
    EXPECT_EQ(count(raw), 1);
  }
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(count(raw), 0);
  EXPECT_EQ(nivra_test::live_objects(), baseline);
}

TEST_F(Smart_Pointer, PointersMadeFromOneRawPointerShareThePoolCount) {
  Tracked* raw = make();
  Pointer first(raw);
  // A second pointer from the same raw address joins the existing count, as the pool finds the
  // object by address. With separate counts each pointer would delete the object.
  Pointer second(raw);
  EXPECT_EQ(count(raw), 2);
  first.reset();
  EXPECT_EQ(deletions, 0);
  second.reset();
  EXPECT_EQ(deletions, 1);
}

TEST_F(Smart_Pointer, AssignmentReleasesTheOldObjectAndAddsTheNew) {
  Tracked* old_object = make();
  Tracked* new_object = make();
  Pointer target(old_object);
  const Pointer source(new_object);
  target = source;
  EXPECT_EQ(deletions, 1);
  // The old object had one reference and is deleted by the assignment; the new one goes from 1 to
  // 2, for source and target.
  EXPECT_EQ(count(old_object), 0);
  EXPECT_EQ(count(new_object), 2);
  EXPECT_EQ(target.get(), new_object);
}

TEST_F(Smart_Pointer, SelfAssignmentKeepsTheObject) {
  Tracked* raw = make();
  Pointer pointer(raw);
  const Pointer& same = pointer;
  pointer = same;
  // Resetting to the object already held is a self-assignment too: dropping the only reference
  // before adding the new one would delete the object.
  pointer.reset(raw);
  EXPECT_EQ(deletions, 0);
  EXPECT_EQ(count(raw), 1);
  EXPECT_EQ(pointer.get(), raw);
}

TEST_F(Smart_Pointer, ByValueArgumentIsReleasedByTheCallee) {
  Tracked* raw = make();
  Pointer pointer(raw);
  long count_inside = 0;
  auto callee = [&](Pointer argument) { count_inside = count(argument.get()); };
  // The parameter is a copy, so the count is 2 during the call and back to 1 once the parameter is
  // destroyed.
  callee(pointer);
  EXPECT_EQ(count_inside, 2);
  EXPECT_EQ(count(raw), 1);
  EXPECT_EQ(deletions, 0);
}

TEST_F(Smart_Pointer, EmptyPointerHoldsNothingAndReleasesWhatItReplaces) {
  Pointer empty;
  EXPECT_FALSE(empty);
  EXPECT_EQ(empty.get(), nullptr);
  Pointer full(make());
  EXPECT_TRUE(full);
  EXPECT_EQ(&*full, full.get());
  full = empty;
  EXPECT_FALSE(full);
  EXPECT_EQ(deletions, 1);
}

TEST_F(Smart_Pointer, PoolReleaseAnswersWhetherOtherReferencesRemain) {
  // This object is on the stack, so the pool may only count here: release reports false for the
  // last reference and leaves any deletion to its caller.
  VX_Object object;
  SPMP().add_reference(&object);
  SPMP().add_reference(&object);
  EXPECT_TRUE(SPMP().release(&object));
  EXPECT_FALSE(SPMP().release(&object));
  EXPECT_EQ(count(&object), 0);
}

TEST_F(Smart_Pointer, CopiesOnManyThreadsKeepTheCount) {
  Tracked* raw = make();
  const Pointer shared(raw);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&shared] {
      // Each pass adds one reference and drops it again, 40000 times over 8 threads. The shared
      // pointer holds its own reference throughout, so the count must not reach zero, and a lost
      // update would show in the final count.
      for (int i = 0; i < 5000; ++i) Pointer copy(shared);
    });
  }
  // The count is exact only after all threads have finished.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(count(raw), 1);
  EXPECT_EQ(deletions, 0);
}

}  // namespace
