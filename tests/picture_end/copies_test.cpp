// Further copies sent again from the copy spool file, and where the data go:
// the spool-status window's picture and what reaches the output. The copy
// spool file takes its name only once the picture went whole.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <tuple>

#include "failing_allocation.h"
#include "file_commit/file_set.h"
#include "file_commit/test_hooks.h"
#include "leftovers.h"
#include "picture_end_fixture.h"
#include "resource_ids.h"
#include "unprivileged.h"

namespace {

constexpr int kWidth = 5;
constexpr int kHeight = 5;
const std::string kEarlier = "an earlier plot's copies";

std::filesystem::perms mode_of(const std::filesystem::path& path) {
  return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
}

std::string text_of(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = read_file(path);
  return std::string(bytes.begin(), bytes.end());
}

// The copy spool's temporaries in `folder`, where they have names.
std::vector<std::string> spool_temporaries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const std::string& name : temporaries_in(folder)) {
    if (name.rfind("korva.cpy.", 0) == 0) names.push_back(name);
  }
  return names;
}

// Temporaries under names while it lives, as on a file system without
// unnamed files, so that a test can reach them.
struct Named_Temporaries {
  Named_Temporaries() { file_commit_test::use_unnamed_temporaries(false); }
  ~Named_Temporaries() { file_commit_test::use_unnamed_temporaries(true); }
};

class Copies : public Picture_End_Test {
 protected:
  void TearDown() override {
    file_commit_test::set_disk_space(file_commit_test::kUnlimitedDiskSpace);
    reset_array_allocation_failure();
    Picture_End_Test::TearDown();
  }
  // A page with a red dot, started.
  void start_drawn(int copies, const std::u16string& output) {
    start(page(1, kWidth, kHeight).copies(copies), output);
    clear();
    device_.m_raster.put_pixel32(1, 2, 0x000000FF);
  }
  void print(int copies, const std::u16string& output) {
    start_drawn(copies, output);
    device_.end_picture();
  }
  // The first of three copies printed, which the copy spool file holds.
  std::vector<std::uint8_t> first_of_three() const {
    const std::vector<std::uint8_t> bytes = printed_bytes();
    EXPECT_EQ(0u, bytes.size() % 3);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 3);
  }
  // A korva.cpy of an earlier plot, readable by its owner alone.
  void plant_earlier_spool() const {
    std::ofstream(spool_file(), std::ios::binary) << kEarlier;
    std::filesystem::permissions(spool_file(), std::filesystem::perms(0600));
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
  EXPECT_EQ(1u, stream.jobs[2].repeats) << "the same bytes";
  EXPECT_EQ(0xFF0000u, Printed_Page(stream.jobs[0].pages.at(0)).at(1, 2));
}

// Further copies that the free space of the output's file system would not
// hold are refused before any is sent, with the room they need and the room
// free; the copy spool file already takes one copy's room.
TEST_F(Copies, BeyondTheFreeSpaceAreRefusedBeforeAnyIsSent) {
  print(1, folder_output());
  const std::uint64_t copy = printed_bytes().size();
  plant_earlier_spool();
  // Once the copy spool is written the free space is the room less one copy;
  // the first copy's printer data are still in the output's buffer.
  const struct {
    std::uint64_t room;
    std::uint64_t free_then;  // 0: the copies fit then
    bool printed;             // the buffered first copy fits as well
  } cases[] = {{3 * copy - 1, 2 * copy - 1, false}, {3 * copy, 0, false}, {4 * copy, 0, true}};
  for (const auto& [room, free_then, fits] : cases) {
    file_commit_test::set_disk_space(room);
    start_drawn(3, folder_output());
    if (fits) {
      device_.end_picture();
      EXPECT_EQ(3u, printed().jobs.size());
      continue;
    }
    if (free_then == 0) {  // let through; the buffered first copy's write fails later
      try {
        device_.end_picture();
      } catch (const VX_Error& error) {
        EXPECT_EQ(std::u16string::npos, std::u16string(error.second_text()).find(u"more copies")) << "fit by the check";
      }
      continue;
    }
    expect_end_error(u"no room for 2 more copies of " + wide(std::to_string(copy)) + u" bytes on " +
                         wide(output_.path()) + u" (" + wide(std::to_string(free_then)) + u" bytes free)",
                     [&] { device_.end_picture(); });
    EXPECT_EQ(1u, printed().jobs.size()) << "the earlier printer data stay";
    EXPECT_TRUE(host_job_ended());
    EXPECT_EQ(kEarlier, text_of(spool_file()));
  }
}

// Copies that reach no output take no room there, however many: a page
// with nothing drawn has no device to send them, and an output that took a
// write short takes no more.
struct Unsent_Copies {
  const char* name;
  bool drawn;  // and the output takes a write short
};

void PrintTo(const Unsent_Copies& u, std::ostream* out) { *out << u.name; }

class UnsentCopies : public Copies, public testing::WithParamInterface<Unsent_Copies> {};

TEST_P(UnsentCopies, AreNotBoundByTheFreeSpace) {
  start(page(1, kWidth, kHeight).copies(1000), folder_output());
  if (GetParam().drawn) {
    clear();
    nivra_test::output_take_short_write(1);
  }
  file_commit_test::set_disk_space(4096);  // the copy spool's room and little more
  device_.end_picture();
  EXPECT_TRUE(printed_bytes().empty());
  EXPECT_TRUE(host_job_ended());
  EXPECT_EQ(!GetParam().drawn, std::filesystem::exists(spool_file())) << "kept only for a picture that went whole";
}

INSTANTIATE_TEST_SUITE_P(Pictures, UnsentCopies,
                         testing::Values(Unsent_Copies{"NothingDrawn", false}, Unsent_Copies{"AWriteFellShort", true}),
                         [](const testing::TestParamInfo<Unsent_Copies>& info) { return info.param.name; });

TEST_F(Copies, ToAFileAreOneCopy) {
  print(3, file_output());
  EXPECT_EQ(1, device_.m_copies);
  EXPECT_EQ(u"Print Spool Status", progress_.caption) << "lowered before the window is shown";
  EXPECT_FALSE(std::filesystem::exists(spool_file()));
  const printer_data::Stream stream = printed();
  ASSERT_EQ(1u, stream.jobs.size());
  EXPECT_TRUE(stream.jobs[0].ended);
}

TEST_F(Copies, OneCopyNeedsNoCopySpoolFile) {
  std::filesystem::create_directory(spool_file());
  print(1, folder_output());
  const printer_data::Stream stream = printed();
  ASSERT_EQ(1u, stream.jobs.size());
  EXPECT_TRUE(stream.jobs[0].ended);
}

// What may stand at the copy spool path instead of a file that may be
// replaced, and the reason the error gives.
struct Spool_Obstacle {
  const char* name;
  void (*make)(const std::filesystem::path& spool, const std::filesystem::path& other);
  const char16_t* reason;
  bool another_users = false;  // laid out for another user, which needs root
};

void PrintTo(const Spool_Obstacle& o, std::ostream* out) { *out << o.name; }

class SpoolObstacles : public Copies, public testing::WithParamInterface<Spool_Obstacle> {};

void give_away(const std::filesystem::path& path) {
  if (lchown(path.c_str(), unprivileged::kUser, unprivileged::kGroup) != 0) ADD_FAILURE() << "cannot give " << path << " away";
}

// One copy where more were asked for would be a failure called success.
TEST_P(SpoolObstacles, FailThePictureBeforeAnyDataAreSent) {
  if (GetParam().another_users && geteuid() != 0) GTEST_SKIP() << "another user's file needs root to lay out";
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
  EXPECT_EQ("another file", text_of(other)) << "a linked file is not written";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SpoolObstacles,
    testing::Values(
        Spool_Obstacle{"Folder", [](const auto& spool, const auto&) { std::filesystem::create_directory(spool); },
                       u"is a folder"},
        Spool_Obstacle{"Pipe", [](const auto& spool, const auto&) { ASSERT_EQ(0, mkfifo(spool.c_str(), 0600)); },
                       u"is not a regular file"},
        Spool_Obstacle{"LinkToAPipe",
                       [](const auto& spool, const auto& other) {
                         const std::filesystem::path pipe = other.parent_path() / "pipe";
                         ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
                         std::filesystem::create_symlink(pipe, spool);
                       },
                       u"is not a regular file"},
        Spool_Obstacle{"ReadOnly",
                       [](const auto& spool, const auto&) {
                         std::ofstream(spool) << "another file";
                         std::filesystem::permissions(spool, std::filesystem::perms::owner_read);
                       },
                       u"is read-only"},
        Spool_Obstacle{"AnotherUsersFile",
                       [](const auto& spool, const auto&) {
                         std::ofstream(spool) << "another user's";
                         std::filesystem::permissions(spool, std::filesystem::perms(0666));
                         give_away(spool);
                       },
                       u"belongs to another user", true},
        Spool_Obstacle{"AnotherUsersLink",
                       [](const auto& spool, const auto& other) {
                         std::filesystem::create_symlink(other, spool);
                         give_away(spool);
                       },
                       u"a link that belongs to another user; it is not followed", true}),
    [](const testing::TestParamInfo<Spool_Obstacle>& info) { return info.param.name; });

// What stands at the name before a picture that goes whole, and where its
// first copy then is.
struct Earlier_Spool {
  const char* name;
  void (*make)(const std::filesystem::path& spool, const std::filesystem::path& other);
  bool followed;  // the copy replaces the other file, the name stays a link
};

void PrintTo(const Earlier_Spool& e, std::ostream* out) { *out << e.name; }

class EarlierSpools : public Copies, public testing::WithParamInterface<Earlier_Spool> {};

TEST_P(EarlierSpools, AreReplacedWholeAndReadableByTheirOwnerAlone) {
  const std::filesystem::path other = output_.path() / "other.dat";
  std::ofstream(other) << "another file";
  std::filesystem::permissions(other, std::filesystem::perms(0644));
  GetParam().make(spool_file(), other);
  print(3, folder_output());
  const std::filesystem::path copy = GetParam().followed ? other : spool_file();
  EXPECT_EQ(first_of_three(), read_file(copy));
  EXPECT_EQ(std::filesystem::perms(0600), mode_of(copy));
  EXPECT_EQ(1u, std::filesystem::hard_link_count(copy));
  EXPECT_EQ(GetParam().followed, std::filesystem::is_symlink(spool_file()));
  if (!GetParam().followed) {
    EXPECT_EQ("another file", text_of(other)) << "written through the name";
    EXPECT_EQ(std::filesystem::perms(0644), mode_of(other));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EarlierSpools,
    testing::Values(Earlier_Spool{"OwnFileReadableByOthers",
                                  [](const auto& spool, const auto&) {
                                    std::ofstream(spool) << kEarlier;
                                    std::filesystem::permissions(spool, std::filesystem::perms(0644));
                                  },
                                  false},
                    Earlier_Spool{"HardLinkToAnotherFile",
                                  [](const auto& spool, const auto& other) {
                                    std::filesystem::create_hard_link(other, spool);
                                  },
                                  false},
                    Earlier_Spool{"OwnSymbolicLink",
                                  [](const auto& spool, const auto& other) {
                                    std::filesystem::create_symlink(other, spool);
                                  },
                                  true}),
    [](const testing::TestParamInfo<Earlier_Spool>& info) { return info.param.name; });

// A picture of three copies that does not go whole, and the error it gives.
struct Unfinished {
  const char* name;
  void (*arrange)(const Staged_Engine& engine);
  std::u16string error;          // empty: none
  bool about_spool = false;      // told after the output folder
  std::size_t copies_begun = 0;  // at an abort
};

void PrintTo(const Unfinished& u, std::ostream* out) { *out << u.name; }

class UnfinishedPictures : public Copies, public testing::WithParamInterface<std::tuple<Unfinished, bool>> {};

TEST_P(UnfinishedPictures, LeaveTheEarlierCopySpoolFileOrNone) {
  const auto& [how, earlier] = GetParam();
  if (earlier) plant_earlier_spool();
  start_drawn(3, folder_output());
  how.arrange(engine_);
  if (how.error.empty()) {
    device_.end_picture();
  } else {
    expect_end_error((how.about_spool ? folder_output() : u"") + how.error, [&] { device_.end_picture(); });
  }
  EXPECT_TRUE(host_job_ended());
  EXPECT_TRUE(raster_released());
  if (how.copies_begun > 0) EXPECT_EQ(how.copies_begun, printed().jobs.size()) << "each ended in order";
  if (earlier) {
    EXPECT_EQ(kEarlier, text_of(spool_file()));
    EXPECT_EQ(std::filesystem::perms(0600), mode_of(spool_file()));
  } else {
    EXPECT_FALSE(std::filesystem::exists(spool_file()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, UnfinishedPictures,
    testing::Combine(
        testing::Values(
            Unfinished{"TheEngineFailsInTheBands", [](const Staged_Engine& e) { e.fail_at("BandOut", 2, -99); },
                       u"Other Error"},
            // Polls: one before the bands, one a line, then one a chunk of each further
            // copy (eight here: the starts, a line each, the odd last line, the ends).
            Unfinished{"AnAbortInTheFirstCopy", [](const Staged_Engine&) { nivra_test::progress_abort_at_poll(4); },
                       u"", false, 1},
            Unfinished{"AnAbortInTheSecondCopy",
                       [](const Staged_Engine&) { nivra_test::progress_abort_at_poll(1 + kHeight + 2); }, u"", false, 2},
            Unfinished{"AnAbortInTheThirdCopy",
                       [](const Staged_Engine&) { nivra_test::progress_abort_at_poll(1 + kHeight + 8 + 2); }, u"", false,
                       3},
            Unfinished{"APrinterDataWriteFallsShort", [](const Staged_Engine&) { nivra_test::output_take_short_write(1); }},
            // The line buffer is the first buffer taken without throwing.
            Unfinished{"NoMemoryForTheFurtherCopies", [](const Staged_Engine&) { fail_nth_array_allocation(2); },
                       u"Failed to write to memory.", false, 1},
            Unfinished{"AFullDiskForTheCopySpool",
                       [](const Staged_Engine&) { file_commit_test::set_disk_space(0); },
                       u"korva.cpy: No space left on device", true}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<Unfinished, bool>>& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "OverAnEarlierOne" : "IntoAnEmptyFolder");
    });

// With the host's set of files the copy spool file waits for the host to put
// the set in place, as the printer data do.
TEST_F(Copies, InTheHostsSetTakeTheirNameWithTheOtherFiles) {
  plant_earlier_spool();
  std::string error;
  file_commit::File_Set files(file_commit::Folder::open(output_.path().string(), error));
  ASSERT_TRUE(files.folder()) << error;
  configure_for(page(1, kWidth, kHeight).copies(3), folder_output());
  device_.m_definition->get_shoebox()->get_product_shoebox()->set_output_files(&files);
  begin();
  clear();
  device_.m_raster.put_pixel32(1, 2, 0x000000FF);
  device_.end_picture();
  EXPECT_EQ(kEarlier, text_of(spool_file())) << "replaced before the host's commit";
  const file_commit::Whole_File* spool = files.find("korva.cpy");
  ASSERT_NE(nullptr, spool);
  EXPECT_EQ(spool_file().string(), spool->path());
  ASSERT_TRUE(files.commit()) << files.error();
  EXPECT_EQ(first_of_three(), read_file(spool_file()));
  EXPECT_EQ(std::filesystem::perms(0600), mode_of(spool_file()));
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
  // Three copies to a folder, `act` run once the recording is done; the
  // picture ends with `error` when one is given.
  void print_with(std::function<void()> act, const std::u16string& error = u"") {
    start_drawn(3, folder_output());
    After_Recording_Progress progress(std::move(act));
    device_.m_progress = &progress;
    if (error.empty()) {
      device_.end_picture();
    } else {
      expect_end_error(error, [&] { device_.end_picture(); });
    }
    EXPECT_TRUE(host_job_ended());
    EXPECT_TRUE(raster_released());
  }
  // Three copies to a folder whose copy spool's temporary is cut to
  // `kept(spool)` bytes once recorded; `recorded` takes its size before.
  // The picture fails for the lost data.
  void print_with_spool_cut(std::uint64_t (*kept)(const Copy_Spool&), std::uintmax_t& recorded) {
    print_with(
        [&] {
          const std::vector<std::string> names = spool_temporaries(output_.path());
          ASSERT_EQ(1u, names.size());
          const std::filesystem::path temporary = output_.path() / names[0];
          recorded = std::filesystem::file_size(temporary);
          std::filesystem::resize_file(temporary, kept(copy_spool()));
        },
        folder_output() + u"korva.cpy: lost data that were written to it");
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

// Each plot writes a spool of its own; of two, the one put in place later
// stands whole.
TEST_F(Interfered_Copies, AnotherPlotsCopySpoolInTheSameFolderDisturbsNeither) {
  plant_earlier_spool();
  const std::string others = "another plot's copies";
  print_with([&] {
    Copy_Spool other;
    ASSERT_TRUE(other.open(folder_output() + u"korva.cpy", nullptr, 2)) << other.failure();
    other.record(others.data(), others.size());
    other.finish();
    ASSERT_TRUE(other.keep()) << other.failure();
    EXPECT_EQ(others, text_of(spool_file())) << "the other plot's spool is in place";
  });
  expect_three_equal_copies();
  EXPECT_EQ(first_of_three(), read_file(spool_file()));
}

// The copies were sent, but the file cannot take its name: the picture
// fails rather than end without it.
TEST_F(Interfered_Copies, AFolderPutAtTheNameMeanwhileFailsThePicture) {
  print_with([&] { std::filesystem::create_directory(spool_file()); }, folder_output() + u"korva.cpy: is a folder");
  expect_three_equal_copies();
  EXPECT_TRUE(std::filesystem::is_directory(spool_file()));
  EXPECT_TRUE(std::filesystem::is_empty(spool_file()));
}

TEST_F(Interfered_Copies, AnEarlierCopySpoolFileRemovedMeanwhileChangesNoCopy) {
  plant_earlier_spool();
  print_with([&] { std::filesystem::remove(spool_file()); });
  expect_three_equal_copies();
  EXPECT_EQ(first_of_three(), read_file(spool_file()));
}

// Where temporaries have names, another process could shorten one: the copy
// being sent ends in order, and the picture fails rather than keep a file
// that lost data.
TEST_F(Interfered_Copies, AShortReadEndsTheCopyWithTheEndOfPageAndJobAndFailsThePicture) {
  const Named_Temporaries named;
  plant_earlier_spool();
  std::uintmax_t recorded = 0;
  // The file now ends after the first band (chunk 0 starts job and page,
  // chunk 1 is the line waiting for its partner).
  print_with_spool_cut(
      [](const Copy_Spool& spool) { return spool.chunk_size(0) + spool.chunk_size(1) + spool.chunk_size(2); },
      recorded);
  const printer_data::Stream stream = printed();
  ASSERT_EQ(2u, stream.jobs.size()) << "no third copy";
  ASSERT_EQ(1u, stream.jobs[1].pages.size());
  EXPECT_TRUE(stream.jobs[1].pages[0].ended);
  EXPECT_TRUE(stream.jobs[1].ended);
  EXPECT_LT(stream.jobs[1].pages[0].bands.size(), stream.jobs[0].pages[0].bands.size());
  EXPECT_LT(printed_bytes().size(), 2 * recorded);
  EXPECT_EQ(kEarlier, text_of(spool_file()));
  EXPECT_EQ(std::vector<std::string>{}, spool_temporaries(output_.path()));
}

// A copy whose first chunk cannot be read back has not begun: no end of
// page or job follows the first copy, which would break the stream.
TEST_F(Interfered_Copies, AReadThatFailsAtTheFirstChunkSendsNothingOfTheCopy) {
  const Named_Temporaries named;
  std::uintmax_t recorded = 0;
  print_with_spool_cut([](const Copy_Spool& spool) { return spool.chunk_size(0) - 1; }, recorded);
  EXPECT_EQ(recorded, printed_bytes().size()) << "the first copy alone";
  EXPECT_EQ(1u, printed().jobs.size());
}

TEST(CopySpool, IsNotCompleteWhenTheFileLostRecordedBytes) {
  TempDir folder;
  const Named_Temporaries named;
  Copy_Spool spool;
  ASSERT_TRUE(spool.open(wide(folder.path() / "korva.cpy"), nullptr, 4));
  spool.record("start", 5);
  spool.close_chunk();
  spool.record("end", 3);
  spool.finish();
  EXPECT_TRUE(spool.complete());
  char end[3] = {};
  ASSERT_TRUE(spool.read(spool.trailer_offset(), end, 3));
  EXPECT_EQ("end", std::string(end, 3));
  const std::vector<std::string> names = spool_temporaries(folder.path());
  ASSERT_EQ(1u, names.size());
  std::filesystem::resize_file(folder.path() / names[0], 7);
  EXPECT_FALSE(spool.complete());
  EXPECT_FALSE(spool.read(spool.trailer_offset(), end, 3));
  spool.discard();
  EXPECT_EQ(std::vector<std::string>{}, spool_temporaries(folder.path()));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "korva.cpy"));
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
