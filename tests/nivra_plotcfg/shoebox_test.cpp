/*
 * Checks the shoebox that carries a product's job settings, and the progress object that answers
 * polls. A shoebox copies the product shoebox it is given, and its clone copies it once more. The
 * record of status calls and the abort countdown are reached through test hooks and shared by the
 * progress objects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "nivra/shoebox.h"
#include "plotcfg_fixture.h"

namespace {

using Shoebox = Plotcfg_Test;

TEST_F(Shoebox, TheShoeboxKeepsACopyOfTheProductShoebox) {
  VX_Progress progress;
  VX_Shoebox shoebox;
  EXPECT_FALSE(shoebox.get_product_shoebox());
  {
    // The product dies at the end of this block, before the shoebox is read, so a kept pointer to
    // it would dangle.
    VX_Planora_Shoebox product;
    product.set_path(u"c:\\");
    product.set_output_name(u"C:\\out\\plot.prn");
    product.set_progress(&progress);
    shoebox.set_product_shoebox(&product);
    product.set_path(u"d:\\");
  }
  VX_Smart_Pointer<VX_Planora_Shoebox> product = shoebox.get_product_shoebox();
  ASSERT_TRUE(product);
  EXPECT_EQ(product->get_path(), u"c:\\");
  EXPECT_EQ(product->get_output_name(), u"C:\\out\\plot.prn");
  // The progress object is held by address, not copied. Here it is declared before the shoebox and
  // so outlives it.
  EXPECT_EQ(product->get_progress(), &progress);
}

TEST_F(Shoebox, ACloneHasAProductShoeboxOfItsOwn) {
  {
    VX_Shoebox shoebox;
    VX_Planora_Shoebox product;
    shoebox.set_product_shoebox(&product);
    std::unique_ptr<VX_Shoebox> clone(shoebox.clone());
    ASSERT_NE(clone, nullptr);
    ASSERT_TRUE(clone->get_product_shoebox());
    EXPECT_NE(clone->get_product_shoebox().get(), shoebox.get_product_shoebox().get());
    shoebox.set_product_shoebox(nullptr);
    EXPECT_FALSE(shoebox.get_product_shoebox());
    EXPECT_TRUE(clone->get_product_shoebox());
  }
  // Shoebox, product and clone ended with the block above, so a copy that nobody released would
  // show here.
  EXPECT_EQ(nivra_test::live_objects(), baseline);
}

TEST_F(Shoebox, ACloneThatCannotBeAllocatedIsNull) {
  VX_Shoebox shoebox;
  VX_Planora_Shoebox product;
  shoebox.set_product_shoebox(&product);
  const long before = nivra_test::live_objects();
  // Failing the second allocation is the harder case: what the first one made must be freed again
  // before clone() returns null.
  for (int nth = 1; nth <= 2; ++nth) {
    nivra_test::fail_nth_allocation(nth);
    EXPECT_EQ(shoebox.clone(), nullptr) << nth;
    EXPECT_EQ(nivra_test::live_objects(), before) << nth;
  }
}

TEST_F(Shoebox, ProgressAnswersZeroUnlessAnAbortIsAsked) {
  VX_Progress progress;
  EXPECT_EQ(progress.status(0), 0);
  EXPECT_EQ(progress.status(2), 0);
  EXPECT_EQ(nivra_test::progress_status_calls(), (std::vector<int>{0, 2}));
  nivra_test::reset_progress();
  EXPECT_TRUE(nivra_test::progress_status_calls().empty());
}

TEST_F(Shoebox, ProgressKeepsNoRecordUnlessATestAsks) {
  nivra_test::record_progress(false);
  VX_Progress progress;
  for (int poll = 0; poll < 1000; ++poll) progress.status(poll % 3);
  EXPECT_TRUE(nivra_test::progress_status_calls().empty());
  nivra_test::record_progress(true);
  progress.status(2);
  EXPECT_EQ(nivra_test::progress_status_calls(), (std::vector<int>{2}));
}

TEST_F(Shoebox, ProgressReportsAnAbortFromTheNthPollOn) {
  VX_Progress progress;
  VX_Progress other;
  progress.status(0);
  // The countdown starts here, so the poll above does not count. Polls of both objects do:
  // progress is 1, the short write is skipped, other is 2, and the next poll of progress is 3 and
  // reports the abort.
  nivra_test::progress_abort_at_poll(3);
  EXPECT_EQ(progress.status(0), 0);
  EXPECT_EQ(progress.status(2), 0);  // a short write is no poll
  EXPECT_EQ(other.status(0), 0);
  EXPECT_EQ(progress.status(0), 1);
  EXPECT_EQ(other.status(0), 1);
  EXPECT_EQ(nivra_test::progress_status_calls(), (std::vector<int>{0, 0, 2, 0, 0, 0}));
  nivra_test::reset_progress();
  EXPECT_EQ(progress.status(0), 0);
}

}  // namespace
