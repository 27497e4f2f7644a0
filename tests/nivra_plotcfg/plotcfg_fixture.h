// Base of the plot-configuration tests: remembers the live objects at the
// start, records progress calls, and cancels every pending failure of the
// test interface at the end.
#pragma once

#include <gtest/gtest.h>

#include "nivra/test_hooks.h"

class Plotcfg_Test : public ::testing::Test {
 protected:
  Plotcfg_Test() { nivra_test::record_progress(true); }
  void TearDown() override {
    nivra_test::reset_allocation_failure();
    nivra_test::reset_plotcfg_failures();
    nivra_test::reset_progress();
    nivra_test::record_progress(false);
  }

  const long baseline = nivra_test::live_objects();
};
