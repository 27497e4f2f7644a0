// The ways a picture end stops early: an output that cannot be used, an
// engine that refuses a call, and the user's abort at each stage.
#include <algorithm>

#include "failing_allocation.h"
#include "picture_end_fixture.h"
#include "resource_ids.h"

namespace {

constexpr int kWidth = 6;

// The array allocation failure is lifted before the base TearDown, so that one still armed cannot
// strike there or in a later test.
class Failure_Paths : public Picture_End_Test {
 protected:
  void TearDown() override {
    reset_array_allocation_failure();
    Picture_End_Test::TearDown();
  }
  // Three copies to a folder, so that the copy spool file is in use.
  void start_drawn(int height) {
    start(page(1, kWidth, height).copies(3), folder_output());
    clear();
  }
  // Holds for every early stop, error or abort: the raster is freed and the device no longer
  // points to a progress object.
  void expect_picture_dropped() {
    EXPECT_TRUE(raster_released());
    EXPECT_EQ(nullptr, device_.m_progress);
  }
};

TEST_F(Failure_Paths, AnOutputThatCannotBeUsedIsError104BeforeTheEngineRuns) {
  start_drawn(4);
  // Refused only after the picture has started, so the error comes from end_picture and not from
  // the start.
  nivra_test::output_refuse(true);
  expect_end_error(u"m_plotter_io", [&] { device_.end_picture(); });
  expect_picture_dropped();
  EXPECT_EQ(0, engine_loads());
  EXPECT_FALSE(std::filesystem::exists(spool_file()));
  // host_job_ended asks whether the output is usable, so the refusal has to be lifted before the
  // check below means anything.
  nivra_test::output_refuse(false);
  EXPECT_FALSE(host_job_ended()) << "the host's job is left to the host";
  EXPECT_TRUE(printed_bytes().empty());
}

struct Engine_Failure {
  const char* entry;
  // Counted from the moment fail_at is called, which is after the picture start.
  int nth_call;
  int code;
  std::u16string text;
  // Counts of what the unfinished stream still holds; a part counts once it was started, even if
  // it never ended.
  std::size_t jobs, pages, bands;  // printed before the failure
};

void PrintTo(const Engine_Failure& f, std::ostream* out) { *out << f.entry << " call " << f.nth_call; }

class Engine_Failures : public Failure_Paths, public testing::WithParamInterface<Engine_Failure> {};

TEST_P(Engine_Failures, GiveBackEverythingAndCarryTheEngineText) {
  const Engine_Failure& f = GetParam();
  // Eight lines go out two at a time, which makes four bands, so a third BandOut call exists and
  // is not the last.
  start_drawn(8);
  engine_.fail_at(f.entry, f.nth_call, f.code);
  expect_end_error(f.text, [&] { device_.end_picture(); });

  expect_picture_dropped();
  EXPECT_EQ(1, engine_loads());
  // One load matched by one free: the engine library is released on the error path too.
  EXPECT_EQ(1, engine_frees());
  EXPECT_TRUE(host_job_ended());
  EXPECT_FALSE(std::filesystem::exists(spool_file())) << "made before the engine ran, and abandoned";

  const printer_data::Stream stream = printed_unfinished();
  ASSERT_EQ(f.jobs, stream.jobs.size());
  // With no job expected there is no element 0 to look at; the same goes for pages below.
  if (f.jobs == 0) return;
  const printer_data::Job& job = stream.jobs[0];
  EXPECT_FALSE(job.ended) << "no DestroyJob after a failure";
  ASSERT_EQ(f.pages, job.pages.size());
  if (f.pages == 0) return;
  EXPECT_FALSE(job.pages[0].ended) << "no TerminatePage after a failure";
  EXPECT_EQ(f.bands, job.pages[0].bands.size());
}

// Each case stops one step further on. A refused InitJob leaves an empty output, a refused
// InitPage a job without pages, a refused first BandOut a page without bands, and a refused third
// one a page with two.
INSTANTIATE_TEST_SUITE_P(Entries, Engine_Failures,
                         testing::Values(Engine_Failure{"InitJob", 1, -5, u"Incorrect handle used.", 0, 0, 0},
                                         Engine_Failure{"InitPage", 1, -2, u"API Call Procedure Violation", 1, 0, 0},
                                         Engine_Failure{"BandOut", 3, -99, u"Other Error", 1, 1, 2},
                                         Engine_Failure{"BandOut", 1, -15, u"Spooler Error", 1, 1, 0}));

// The window shows from the first line on and goes with the error (TearDown
// finds none left). Nothing polls between an InitJob or InitPage failure and
// its error, so there only the absence of a left window can be seen.
TEST_F(Failure_Paths, ABandFailureEndsTheWindowItShowed) {
  start_drawn(8);
  engine_.fail_at("BandOut", 3, -99);
  EXPECT_THROW(device_.end_picture(), VX_Error);
  EXPECT_EQ((std::vector<UINT>{0, IDD_SPOOL_PRINTER, IDD_SPOOL_PRINTER, IDD_SPOOL_PRINTER, IDD_SPOOL_PRINTER,
                               IDD_SPOOL_PRINTER, IDD_SPOOL_PRINTER}),
            progress_.polls)
      << "one poll before, then one per line up to the third band";
}

TEST_F(Failure_Paths, AnOddLastLineThatTheEngineRefusesFailsAsABand) {
  // Five lines are two pairs and a single one, so the third BandOut call carries only the last
  // line. The two full bands before it stay in the output.
  start_drawn(5);
  engine_.fail_at("BandOut", 3, -4);
  expect_end_error(u"Failed to write to memory.", [&] { device_.end_picture(); });
  expect_picture_dropped();
  EXPECT_EQ(1, engine_frees());
  EXPECT_EQ(2u, printed_unfinished().jobs.at(0).pages.at(0).bands.size());
}

// What the picture end cannot have once the page has started.
struct Memory_Failure {
  const char* name;
  // Runs between the picture start and end_picture, so the failure it arms is met by the picture
  // end. A plain function pointer is enough, as the lambdas below capture nothing.
  void (*arrange)(RASTER_Driver& device);
};

void PrintTo(const Memory_Failure& f, std::ostream* out) { *out << f.name; }

class Memory_Failures : public Failure_Paths, public testing::WithParamInterface<Memory_Failure> {};

TEST_P(Memory_Failures, AreAnErrorAfterThePageStarted) {
  start_drawn(4);
  GetParam().arrange(device_);
  expect_end_error(u"Failed to write to memory.", [&] { device_.end_picture(); });
  expect_picture_dropped();
  EXPECT_EQ(1, engine_frees());
  EXPECT_TRUE(host_job_ended());
  const printer_data::Stream stream = printed_unfinished();
  // Stops the test here if there is no job, since the lines below index the first one.
  ASSERT_EQ(1u, stream.jobs.size());
  EXPECT_FALSE(stream.jobs[0].ended);
  ASSERT_EQ(1u, stream.jobs[0].pages.size()) << "the buffers are taken once the page has started";
  EXPECT_TRUE(stream.jobs[0].pages[0].bands.empty());
}

// The third case needs no failing allocator: 1 << 29 dots at four bytes each are 2^31 bytes, one
// more than a signed 32-bit number can hold.
INSTANTIATE_TEST_SUITE_P(
    Buffers, Memory_Failures,
    testing::Values(Memory_Failure{"LineBuffer", [](RASTER_Driver&) { fail_nth_array_allocation(1); }},
                    Memory_Failure{"RowBuffer", [](RASTER_Driver&) { brix_test::fail_next_data_buffer(); }},
                    Memory_Failure{"LineStrideBeyond32Bits",
                                   [](RASTER_Driver& device) { device.m_line_width = 1 << 29; }}),
    [](const testing::TestParamInfo<Memory_Failure>& info) { return info.param.name; });

TEST_F(Failure_Paths, ADrawingThatLostPixelsIsAnErrorBeforeTheEngineRuns) {
  start_drawn(4);
  brix_test::fail_next_tile_allocation();
  // The lost tile raises nothing while drawing. It only comes out at end_picture, which refuses to
  // print an incomplete page and, unlike with an unusable output, ends the host's job.
  device_.m_raster.put_pixel32(1, 1, 0x000000FF);
  expect_end_error(u"Failed to write to memory.", [&] { device_.end_picture(); });
  expect_picture_dropped();
  EXPECT_EQ(0, engine_loads());
  EXPECT_TRUE(host_job_ended());
  EXPECT_TRUE(printed_bytes().empty());
}

TEST_F(Failure_Paths, AnEngineGoneSincePictureStartIsAnErrorBeforeAnyCall) {
  start_drawn(4);
  // Points the engine folder at a place the test never fills, and does so after the picture start.
  // The error has the same text as engine code -99, though no engine was loaded.
  set_engine_folder(wide(output_.path() / "drv") + u"/");
  expect_end_error(u"Other Error", [&] { device_.end_picture(); });
  expect_picture_dropped();
  EXPECT_EQ(0, engine_loads());
  EXPECT_TRUE(host_job_ended());
  EXPECT_TRUE(printed_bytes().empty());
}

TEST_F(Failure_Paths, AnAbortBeforeTheBandsSendsNothing) {
  start_drawn(4);
  // Poll 1 comes before the first line. An abort is not an error, so end_picture has to return
  // normally here.
  nivra_test::progress_abort_at_poll(1);
  device_.end_picture();
  expect_picture_dropped();
  EXPECT_EQ(0, engine_loads());
  EXPECT_FALSE(std::filesystem::exists(spool_file()));
  EXPECT_FALSE(host_job_ended()) << "the host's job is left to the host";
  EXPECT_TRUE(printed_bytes().empty());
}

TEST_F(Failure_Paths, AnAbortInTheBandLoopEndsPageAndJobWithOneCopy) {
  start_drawn(6);
  nivra_test::progress_abort_at_poll(5);  // at the fourth line, while the third waits for its partner
  device_.end_picture();

  expect_picture_dropped();
  // Started with three copies; the abort lowers the count to one, so nothing is repeated from the
  // copy spool file.
  EXPECT_EQ(1, device_.m_copies);
  EXPECT_EQ(1, engine_loads());
  EXPECT_EQ(1, engine_frees());
  EXPECT_TRUE(host_job_ended());
  EXPECT_EQ(5u, progress_.polls.size()) << "no copy was sent again";

  // Unlike after an engine failure the stream must decode as complete, because the abort still
  // closes the page and the job.
  const printer_data::Stream stream = printed();
  ASSERT_EQ(1u, stream.jobs.size());
  EXPECT_TRUE(stream.jobs[0].ended);
  ASSERT_EQ(1u, stream.jobs[0].pages.size());
  const printer_data::Page& page = stream.jobs[0].pages[0];
  EXPECT_TRUE(page.ended);
  ASSERT_EQ(1u, page.bands.size()) << "the waiting line is not sent";
  EXPECT_EQ((std::vector<std::int32_t>{0, 0, kWidth, 2}), rect_of(page.bands[0]));
}

// A printer-data stream split into its parts, each with its header.
std::vector<std::vector<std::uint8_t>> parts_of(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::vector<std::uint8_t>> parts;
  // A part is a four-byte tag, a four-byte length with the low byte first, and that many bytes of
  // content. The loop ends when fewer than eight bytes remain, so a cut-off header is dropped.
  for (std::size_t at = 0; at + 8 <= bytes.size();) {
    // The top byte is widened before the shift, since 0x80 or more shifted by 24 would not fit a
    // signed int. Length bytes 10 00 00 00 (hex) give 16, and so a part of 24 bytes.
    const std::size_t length =
        bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | std::size_t(bytes[at + 7]) << 24;
    // A length that points past the data is cut to its end, which keeps the iterators in range.
    // The end is at least eight bytes further on, so the loop always advances.
    const std::size_t end = std::min(bytes.size(), at + 8 + length);
    parts.emplace_back(bytes.begin() + at, bytes.begin() + end);
    at = end;
  }
  return parts;
}

// Needs four bytes or more; parts_of gives at least the eight of a header.
std::string tag_of(const std::vector<std::uint8_t>& part) { return std::string(part.begin(), part.begin() + 4); }

TEST_F(Failure_Paths, AnAbortWhileCopiesAreSentEndsPageAndJobOnceMore) {
  start_drawn(4);
  // Polls: one before the bands, four lines, then one per chunk of copy 2;
  // chunk 0 holds the starts, 1 is empty (a line waiting), 2 the first band.
  nivra_test::progress_abort_at_poll(1 + 4 + 4);
  device_.end_picture();

  expect_picture_dropped();
  EXPECT_TRUE(host_job_ended());
  EXPECT_EQ(1, engine_loads()) << "copies come from the copy spool file";
  const auto parts = parts_of(printed_bytes());
  std::vector<std::string> tags;
  for (const auto& part : parts) tags.push_back(tag_of(part));
  // Has to be fatal, because the comparisons below index up to part 10.
  ASSERT_EQ((std::vector<std::string>{"KXJB", "KXPG", "KXBD", "KXBD", "KXPE", "KXJE",  // copy 1
                                      "KXJB", "KXPG", "KXBD", "KXPE", "KXJE"}),
            tags);
  // Copy 2 begins at part 6, so parts 0 to 2 pair with 6 to 8. Part 3, the second band of copy 1,
  // has no twin, which is why the ends are compared as 4 with 9 and 5 with 10.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(parts[i], parts[6 + i]) << "part " << i << " sent again";
  EXPECT_EQ(parts[4], parts[9]);
  EXPECT_EQ(parts[5], parts[10]);
}

}  // namespace
