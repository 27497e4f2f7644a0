#include "nivra/plotter_io.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "leftovers.h"
#include "nivra/plotter_definition.h"
#include "nivra/test_hooks.h"
#include "plotcfg_fixture.h"
#include "temp_dir.h"
#include "wide.h"
#include "win32/test_hooks.h"

namespace {

// A progress object whose user may have cancelled the plot.
class Host_Progress : public VX_Progress {
 public:
  bool cancelled() const override { return user_cancelled; }
  void output_failed(const char* reason) override { reasons.push_back(reason); }
  bool user_cancelled = false;
  std::vector<std::string> reasons;
};

// An output object writing to one file, with a progress object listening.
class Plotter_IO : public Plotcfg_Test {
 protected:
  void TearDown() override {
    win32_test::set_disk_space(win32_test::kUnlimitedDiskSpace);
    nivra_test::output_take_short_write(-1);
    Plotcfg_Test::TearDown();
  }
  void open(const std::filesystem::path& output) {
    VX_Planora_Shoebox product;
    product.set_output_name(wide(output).c_str());
    product.set_progress(&progress);
    VX_Shoebox shoebox;
    shoebox.set_product_shoebox(&product);
    definition.set_shoebox(&shoebox);
    io->set_plotter_definition(&definition);
    VX_Document_Info info(u"plot");
    ASSERT_TRUE(io->begin_job(&info));
  }
  std::string content(const std::filesystem::path& path) const {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  TempDir dir;
  Host_Progress progress;
  VX_Std_Plotter_Definition definition{VX_Smart_Pointer<VX_Error_Handler>()};
  std::unique_ptr<VX_Plotter_IO> io = std::make_unique<VX_Plotter_IO>(VX_Smart_Pointer<VX_Error_Handler>());
};

// How a job over an earlier file ends, and what the file then holds.
struct Job_End {
  const char* name;
  void (*arrange)(Host_Progress& progress);  // before the job writes "data"
  bool ended;  // else the output object goes without ending the job
  const char* content;
  std::vector<int> status_calls;
  const char* reason = nullptr;  // told to the progress object, after the file's path
};

void PrintTo(const Job_End& end, std::ostream* out) { *out << end.name; }

class Job_Ends : public Plotter_IO, public testing::WithParamInterface<Job_End> {};

TEST_P(Job_Ends, ReplaceTheFileOnlyWithAWholeJob) {
  const Job_End& end = GetParam();
  const std::filesystem::path file = dir.write("plot.prn", "earlier");
  open(file);
  end.arrange(progress);
  io->write("data", 4);
  if (end.ended) {
    io->end_job();
    EXPECT_EQ(file, io->output_path()) << "the final name, never the temporary";
  } else {
    io.reset();
  }
  EXPECT_EQ(end.content, content(file));
  EXPECT_TRUE(temporaries_in(dir.path()).empty());
  EXPECT_EQ(end.status_calls, nivra_test::progress_status_calls());
  EXPECT_EQ(end.reason ? std::vector<std::string>{file.string() + ": " + end.reason} : std::vector<std::string>{},
            progress.reasons);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Job_Ends,
    testing::Values(
        Job_End{"Whole", [](Host_Progress&) {}, true, "data", {}},
        // The device has heard of the short write already.
        Job_End{"AWriteFellShort", [](Host_Progress&) { nivra_test::output_take_short_write(2); }, true, "earlier", {}},
        Job_End{"CancelledByTheUser", [](Host_Progress& p) { p.user_cancelled = true; }, true, "earlier", {}},
        // The data wait in the buffer until the end of the job finds the disk full.
        Job_End{"ACommitThatFails", [](Host_Progress&) { win32_test::set_disk_space(2); }, true, "earlier", {2},
                "No space left on device"},
        Job_End{"NeverEnded", [](Host_Progress&) {}, false, "earlier", {}}),
    [](const testing::TestParamInfo<Job_End>& info) { return std::string(info.param.name); });

// The last data of a job stay in the buffer until the close writes them.
TEST_F(Plotter_IO, ACloseThatCannotWriteIsAShortWrite) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  open("/dev/full");
  EXPECT_EQ(4u, io->write("data", 4)) << "taken into the buffer";
  io->end_job();
  EXPECT_EQ(std::vector<int>{2}, nivra_test::progress_status_calls());
  EXPECT_EQ(std::vector<std::string>{"/dev/full: No space left on device"}, progress.reasons);
}

// A write that the system refuses says why, as soon as it fails.
TEST_F(Plotter_IO, AWriteThatFailsSaysWhy) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  open("/dev/full");
  const std::vector<char> data(1 << 20, 'x');  // more than the buffer holds
  EXPECT_EQ(0u, io->write(data.data(), DWORD(data.size())));
  EXPECT_EQ(std::vector<std::string>{"/dev/full: No space left on device"}, progress.reasons);
}

// A port or device is written as it is: there is no earlier content to keep.
TEST_F(Plotter_IO, ADeviceIsWrittenAsAStream) {
  const std::filesystem::path fifo = dir.path() / "port";
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // the port's other end, there before the job
  ASSERT_GE(reader, 0);
  open(fifo);
  EXPECT_EQ(4u, io->write("data", 4));
  io->end_job();
  char read_back[8] = {};
  EXPECT_EQ(4, read(reader, read_back, sizeof read_back));
  EXPECT_EQ("data", std::string(read_back));
  close(reader);
  EXPECT_TRUE(temporaries_in(dir.path()).empty());
}

}  // namespace
