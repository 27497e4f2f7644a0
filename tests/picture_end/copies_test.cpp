// Further copies sent again from the copy spool file, and where the data go:
// the spool-status window's picture and what reaches the output.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>

#include "picture_end_fixture.h"
#include "resource_ids.h"

namespace {

constexpr int kWidth = 5;
constexpr int kHeight = 5;

class Copies : public Picture_End_Test {
 protected:
  void print(int copies, const std::u16string& output) {
    start(page(1, kWidth, kHeight).copies(copies), output);
    clear();
    device_.m_raster.put_pixel32(1, 2, 0x000000FF);
    device_.end_picture();
  }
};

TEST_F(Copies, ToAFolderAreSentAgainFromTheCopySpoolFile) {
  engine_.fail_at("InitJob", 2, -10);  // a second engine job would fail
  print(3, folder_output());
  EXPECT_EQ(1, engine_loads()) << "the engine runs once";
  EXPECT_EQ(u"Print Spool Status (3 Copies)", progress_.caption);
  EXPECT_EQ(1, engine_frees());
  EXPECT_EQ(3, device_.m_copies);
  EXPECT_TRUE(host_job_ended());
  EXPECT_TRUE(raster_released());
  EXPECT_EQ(nullptr, device_.m_progress);

  const std::vector<std::uint8_t> bytes = printed_bytes();
  ASSERT_EQ(0u, bytes.size() % 3);
  const std::size_t copy = bytes.size() / 3;
  const std::vector<std::uint8_t> first(bytes.begin(), bytes.begin() + copy);
  EXPECT_EQ(first, std::vector<std::uint8_t>(bytes.begin() + copy, bytes.begin() + 2 * copy));
  EXPECT_EQ(first, std::vector<std::uint8_t>(bytes.begin() + 2 * copy, bytes.end()));
  EXPECT_EQ(first, read_file(spool_file())) << "the first copy's data, left on disk";

  const printer_data::Stream stream = printed();
  ASSERT_EQ(3u, stream.jobs.size());
  EXPECT_TRUE(stream.jobs[2].ended);
  EXPECT_EQ(0xFF0000u, Printed_Page(stream.jobs[2].pages.at(0)).at(1, 2));
}

TEST_F(Copies, ToAFileAreOneCopy) {
  print(3, file_output());
  EXPECT_EQ(1, device_.m_copies);
  EXPECT_EQ(u"Print Spool Status", progress_.caption) << "lowered before the window is shown";
  EXPECT_FALSE(std::filesystem::exists(spool_file()));
  const printer_data::Stream stream = printed();
  ASSERT_EQ(1u, stream.jobs.size());
  EXPECT_TRUE(stream.jobs[0].ended);
}

TEST_F(Copies, ACopySpoolFileThatCannotBeMadeLeavesOneCopy) {
  std::filesystem::create_directory(spool_file());
  print(3, folder_output());
  EXPECT_TRUE(host_job_ended());
  EXPECT_TRUE(raster_released());
  EXPECT_EQ(static_cast<std::size_t>(1 + kHeight), progress_.polls.size()) << "nothing was sent again";
  const printer_data::Stream stream = printed();
  ASSERT_EQ(1u, stream.jobs.size());
  EXPECT_TRUE(stream.jobs[0].ended);
}

TEST_F(Copies, ACopySpoolFileInUseIsLeftAloneAndOneCopyIsSent) {
  std::ofstream(spool_file()) << "another plot's data";
  const int other = open(spool_file().c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  ASSERT_EQ(0, flock(other, LOCK_EX));
  print(3, folder_output());
  close(other);
  const std::vector<std::uint8_t> kept = read_file(spool_file());
  EXPECT_EQ("another plot's data", std::string(kept.begin(), kept.end()));
  const printer_data::Stream stream = printed();
  ASSERT_EQ(1u, stream.jobs.size());
  EXPECT_TRUE(stream.jobs[0].ended);
}

// Takes the copy spool file away while the bands are recorded into it.
class Removing_Progress : public VX_Progress {
 public:
  explicit Removing_Progress(std::filesystem::path file) : file_(std::move(file)) {}
  int status(int code) override {
    std::filesystem::remove(file_);
    return VX_Progress::status(code);
  }

 private:
  std::filesystem::path file_;
};

TEST_F(Copies, ACopySpoolFileGoneBeforeTheCopiesLeavesOneCopy) {
  start(page(1, kWidth, kHeight).copies(3), folder_output());
  clear();
  Removing_Progress removing(spool_file());
  device_.m_progress = &removing;
  device_.end_picture();
  EXPECT_TRUE(host_job_ended());
  const printer_data::Stream stream = printed();
  ASSERT_EQ(1u, stream.jobs.size());
  EXPECT_TRUE(stream.jobs[0].ended);
}

struct Destination {
  const char* name;
  bool to_file;
  bool drawn;
  UINT template_id;
};

void PrintTo(const Destination& d, std::ostream* out) { *out << d.name; }

class Destinations : public Picture_End_Test, public testing::WithParamInterface<Destination> {};

TEST_P(Destinations, ChooseTheWindowsPictureAndWhetherDataAreSent) {
  const Destination& d = GetParam();
  start(page(1, kWidth, 2), d.to_file ? file_output() : folder_output());
  if (d.drawn) clear();
  device_.end_picture();

  EXPECT_EQ((std::vector<UINT>{0, d.template_id, d.template_id}), progress_.polls)
      << "the window is shown from the first line on";
  EXPECT_EQ(1, engine_loads()) << "the engine runs all the same";
  EXPECT_TRUE(host_job_ended());
  EXPECT_EQ(!d.drawn, printed_bytes().empty());
}

INSTANTIATE_TEST_SUITE_P(Outputs, Destinations,
                         testing::Values(Destination{"Printer", false, true, IDD_SPOOL_PRINTER},
                                         Destination{"File", true, true, IDD_SPOOL_FILE},
                                         Destination{"NothingDrawnToPrinter", false, false, IDD_SPOOL_NOTHING},
                                         Destination{"NothingDrawnToFile", true, false, IDD_SPOOL_NOTHING}),
                         [](const testing::TestParamInfo<Destination>& info) { return info.param.name; });

}  // namespace
