// Further copies sent again from the copy spool file, and where the data go:
// the spool-status window's picture and what reaches the output.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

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

// What may stand at the copy spool path instead of a file of its own, and
// the reason the error gives.
struct Spool_Obstacle {
  const char* name;
  void (*make)(const std::filesystem::path& spool, const std::filesystem::path& other);
  const char16_t* reason;
};

void PrintTo(const Spool_Obstacle& o, std::ostream* out) { *out << o.name; }

class SpoolObstacles : public Copies, public testing::WithParamInterface<Spool_Obstacle> {};

// One copy where more were asked for would be a failure called success.
TEST_P(SpoolObstacles, FailThePictureBeforeAnyDataAreSent) {
  const std::filesystem::path other = output_.path() / "other.dat";
  std::ofstream(other) << "another file";
  GetParam().make(spool_file(), other);
  start(page(1, kWidth, kHeight).copies(3), folder_output());
  clear();
  expect_end_error(folder_output() + u"korva.cpy: " + GetParam().reason, [&] { device_.end_picture(); });
  EXPECT_EQ(0, engine_loads());
  EXPECT_TRUE(host_job_ended());
  EXPECT_TRUE(raster_released());
  EXPECT_EQ(nullptr, device_.m_progress);
  EXPECT_TRUE(printed_bytes().empty());
  const std::vector<std::uint8_t> kept = read_file(other);
  EXPECT_EQ("another file", std::string(kept.begin(), kept.end())) << "a linked file is not written";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SpoolObstacles,
    testing::Values(
        Spool_Obstacle{"Folder", [](const auto& spool, const auto&) { std::filesystem::create_directory(spool); },
                       u"is a folder"},
        Spool_Obstacle{"LinkToAnotherFile",
                       [](const auto& spool, const auto& other) { std::filesystem::create_symlink(other, spool); },
                       u"is a symbolic link"},
        Spool_Obstacle{"DanglingLink",
                       [](const auto& spool, const auto& other) {
                         std::filesystem::create_symlink(other.parent_path() / "none", spool);
                       },
                       u"is a symbolic link"},
        Spool_Obstacle{"Pipe", [](const auto& spool, const auto&) { ASSERT_EQ(0, mkfifo(spool.c_str(), 0600)); },
                       u"is not a regular file"},
        Spool_Obstacle{"ReadOnly",
                       [](const auto& spool, const auto&) {
                         std::ofstream(spool) << "another file";
                         std::filesystem::permissions(spool, std::filesystem::perms::owner_read);
                       },
                       u"is read-only"}),
    [](const testing::TestParamInfo<Spool_Obstacle>& info) { return info.param.name; });

TEST_F(Copies, ACopySpoolFileInUseIsLeftAlone) {
  std::ofstream(spool_file()) << "another plot's data";
  const int other = open(spool_file().c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  ASSERT_EQ(0, flock(other, LOCK_EX));
  start(page(1, kWidth, kHeight).copies(2), folder_output());
  clear();
  expect_end_error(folder_output() + u"korva.cpy: is in use by another plot", [&] { device_.end_picture(); });
  close(other);
  const std::vector<std::uint8_t> kept = read_file(spool_file());
  EXPECT_EQ("another plot's data", std::string(kept.begin(), kept.end()));
}

TEST_F(Copies, OneCopyNeedsNoCopySpoolFile) {
  std::filesystem::create_directory(spool_file());
  print(1, folder_output());
  const printer_data::Stream stream = printed();
  ASSERT_EQ(1u, stream.jobs.size());
  EXPECT_TRUE(stream.jobs[0].ended);
}

// Acts on the copy spool file at its first poll after the recording, that
// is when the further copies are being sent.
class After_Recording_Progress : public VX_Progress {
 public:
  explicit After_Recording_Progress(std::function<void()> act) : act_(std::move(act)) {}
  int status(int code) override {
    if (copy_spool().recording()) {
      recorded_ = true;
    } else if (recorded_ && !acted_) {
      acted_ = true;
      act_();
    }
    return VX_Progress::status(code);
  }

 private:
  std::function<void()> act_;
  bool recorded_ = false;
  bool acted_ = false;
};

class Interfered_Copies : public Copies {
 protected:
  // Three copies to a folder, `act` run once the recording is done.
  void print_with(std::function<void()> act) {
    start(page(1, kWidth, kHeight).copies(3), folder_output());
    clear();
    device_.m_raster.put_pixel32(1, 2, 0x000000FF);
    After_Recording_Progress progress(std::move(act));
    device_.m_progress = &progress;
    device_.end_picture();
    EXPECT_TRUE(host_job_ended());
    EXPECT_TRUE(raster_released());
  }
  void expect_three_equal_copies() const {
    const std::vector<std::uint8_t> bytes = printed_bytes();
    ASSERT_EQ(0u, bytes.size() % 3);
    const std::size_t copy = bytes.size() / 3;
    const std::vector<std::uint8_t> first(bytes.begin(), bytes.begin() + copy);
    EXPECT_EQ(first, std::vector<std::uint8_t>(bytes.begin() + copy, bytes.begin() + 2 * copy));
    EXPECT_EQ(first, std::vector<std::uint8_t>(bytes.begin() + 2 * copy, bytes.end()));
  }
};

TEST_F(Interfered_Copies, AnotherWriterCannotChangeTheCopiesBetweenRecordingAndSending) {
  bool taken = false;
  print_with([&] {
    // Another plot would lock the file before it empties and fills it.
    const int other = open(spool_file().c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    if (flock(other, LOCK_EX | LOCK_NB) == 0) {
      taken = true;
      const std::string junk(std::filesystem::file_size(spool_file()), 'x');
      ASSERT_EQ(static_cast<ssize_t>(junk.size()), pwrite(other, junk.data(), junk.size(), 0));
    }
    close(other);
    // Or put a file of its own in its place.
    const std::filesystem::path replacement = output_.path() / "replacement";
    std::ofstream(replacement) << std::string(std::filesystem::file_size(spool_file()), 'y');
    std::filesystem::rename(replacement, spool_file());
  });
  EXPECT_FALSE(taken) << "the copy spool file was unlocked before the copies";
  expect_three_equal_copies();
}

TEST_F(Interfered_Copies, ACopySpoolFileRemovedFromTheFolderStillGivesEveryCopy) {
  print_with([&] { std::filesystem::remove(spool_file()); });
  expect_three_equal_copies();
}

TEST_F(Interfered_Copies, AShortReadEndsTheCopyWithTheEndOfPageAndJob) {
  std::uintmax_t recorded = 0;
  print_with([&] {
    recorded = std::filesystem::file_size(spool_file());
    // Whoever ignores the lock: the file now ends after the first band
    // (chunk 0 starts job and page, chunk 1 is the line waiting for its partner).
    const Copy_Spool& spool = copy_spool();
    std::filesystem::resize_file(spool_file(), spool.chunk_size(0) + spool.chunk_size(1) + spool.chunk_size(2));
  });
  const printer_data::Stream stream = printed();
  ASSERT_EQ(2u, stream.jobs.size()) << "no third copy";
  ASSERT_EQ(1u, stream.jobs[1].pages.size());
  EXPECT_TRUE(stream.jobs[1].pages[0].ended);
  EXPECT_TRUE(stream.jobs[1].ended);
  EXPECT_LT(stream.jobs[1].pages[0].bands.size(), stream.jobs[0].pages[0].bands.size());
  EXPECT_LT(printed_bytes().size(), 2 * recorded);
}

TEST(CopySpool, IsNotCompleteWhenTheFileLostRecordedBytes) {
  TempDir folder;
  const std::filesystem::path path = folder.path() / "korva.cpy";
  Copy_Spool spool;
  ASSERT_TRUE(spool.open(wide(path), 4));
  spool.record("start", 5);
  spool.close_chunk();
  spool.record("end", 3);
  spool.finish();
  EXPECT_TRUE(spool.complete());
  char end[3] = {};
  ASSERT_TRUE(spool.read(spool.trailer_offset(), end, 3));
  EXPECT_EQ("end", std::string(end, 3));
  std::filesystem::resize_file(path, 7);
  EXPECT_FALSE(spool.complete());
  EXPECT_FALSE(spool.read(spool.trailer_offset(), end, 3));
  spool.discard();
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
