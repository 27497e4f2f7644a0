#include "nivra/plotter_io.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "nivra/plotter_definition.h"
#include "nivra/test_hooks.h"
#include "plotcfg_fixture.h"
#include "temp_dir.h"
#include "wide.h"

namespace {

// An output object writing to one file, with a progress object listening.
class Plotter_IO : public Plotcfg_Test {
 protected:
  void open(const std::filesystem::path& output) {
    VX_Planora_Shoebox product;
    product.set_output_name(wide(output).c_str());
    product.set_progress(&progress);
    VX_Shoebox shoebox;
    shoebox.set_product_shoebox(&product);
    definition.set_shoebox(&shoebox);
    io.set_plotter_definition(&definition);
    VX_Document_Info info(u"plot");
    ASSERT_TRUE(io.begin_job(&info));
  }

  TempDir dir;
  VX_Progress progress;
  VX_Std_Plotter_Definition definition{VX_Smart_Pointer<VX_Error_Handler>()};
  VX_Plotter_IO io{VX_Smart_Pointer<VX_Error_Handler>()};
};

TEST_F(Plotter_IO, AClosedJobLeavesTheDataInTheFile) {
  open(dir.path() / "plot.prn");
  EXPECT_EQ(4u, io.write("data", 4));
  io.end_job();
  EXPECT_TRUE(nivra_test::progress_status_calls().empty());
  EXPECT_EQ(4u, std::filesystem::file_size(dir.path() / "plot.prn"));
}

// The last data of a job stay in the file's buffer until the close writes them.
TEST_F(Plotter_IO, ACloseThatCannotWriteIsAShortWrite) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  open("/dev/full");
  EXPECT_EQ(4u, io.write("data", 4)) << "taken into the buffer";
  io.end_job();
  EXPECT_EQ(std::vector<int>{2}, nivra_test::progress_status_calls());
}

}  // namespace
