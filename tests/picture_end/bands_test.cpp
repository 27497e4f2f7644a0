// The page sent in bands of two lines, a last single line for an odd count,
// and the chunks recorded for further copies.
#include "picture_end_fixture.h"

namespace {

constexpr int kWidth = 7;

using Rects = std::vector<std::vector<std::int32_t>>;

Rects band_rects(const printer_data::Page& page) {
  Rects rects;
  for (const auto& band : page.bands) rects.push_back(rect_of(band));
  return rects;
}

struct Line_Count {
  int height;
  Rects bands;
  // Copy 2 has a chunk for the start, one per line, one more for an odd last line and one for the
  // end. Height 5 gives 1 + 5 + 8 = 14 polls, height 4 gives 1 + 4 + 6 = 11.
  std::size_t polls;  // one before the bands, one per line, one per chunk of copy 2
};

void PrintTo(const Line_Count& c, std::ostream* out) { *out << c.height << " lines"; }

class Line_Counts : public Picture_End_Test, public testing::WithParamInterface<Line_Count> {};

TEST_P(Line_Counts, GiveBandsOfTwoThenASingleLineAndAChunkEach) {
  // The output is a folder because a file output lowers the copies to one, which would leave no
  // second job to compare.
  start(page(1, kWidth, GetParam().height).copies(2), folder_output());
  clear();
  device_.end_picture();

  const printer_data::Stream stream = printed();
  ASSERT_EQ(2u, stream.jobs.size());
  const printer_data::Page& first = stream.jobs[0].pages.at(0);
  EXPECT_EQ(GetParam().bands, band_rects(first));
  EXPECT_TRUE(first.ended);
  EXPECT_EQ(1u, stream.jobs[1].repeats) << "copy 2 has the first one's bytes";
  EXPECT_EQ(GetParam().polls, progress_.polls.size());
}

INSTANTIATE_TEST_SUITE_P(
    Heights, Line_Counts,
    testing::Values(Line_Count{1, {{0, 0, kWidth, 1}}, 1 + 1 + 4}, Line_Count{2, {{0, 0, kWidth, 2}}, 1 + 2 + 4},
                    Line_Count{4, {{0, 0, kWidth, 2}, {0, 2, kWidth, 4}}, 1 + 4 + 6},
                    Line_Count{5, {{0, 0, kWidth, 2}, {0, 2, kWidth, 4}, {0, 4, kWidth, 5}}, 1 + 5 + 8}));

TEST_F(Picture_End_Test, BorderlessPaperPrintsOneLineLessInEveryPicture) {
  const Rects five_lines{{0, 0, kWidth, 2}, {0, 2, kWidth, 4}, {0, 4, kWidth, 5}};
  start(page(1, kWidth, 6).media(u"A1_Roll_Borderless_Portrait", u"in", 0, {0, kWidth - 1, 0, 5}).paper_source(u"P2"),
        folder_output());
  clear();
  device_.end_picture();
  const printer_data::Stream first = printed();
  ASSERT_EQ(1u, first.jobs.size());
  EXPECT_EQ(five_lines, band_rects(first.jobs[0].pages.at(0)));
  EXPECT_EQ(6, device_.m_raster_height) << "only the picture's line count is lowered";

  // The next picture, without a new configuration, is the same.
  begin();
  // A new picture has to be drawn on again, since one with nothing drawn sends no data.
  clear();
  device_.end_picture();
  const printer_data::Stream second = printed();
  ASSERT_EQ(1u, second.jobs.size());
  EXPECT_EQ(five_lines, band_rects(second.jobs[0].pages.at(0)));
}

TEST_F(Picture_End_Test, ALineWidthOfZeroSendsNoBand) {
  start(page(1, kWidth, 4), folder_output());
  clear();
  // Set after start(), which computes the width from the page. Only the bands may vanish: the page
  // and the job must still be ended.
  device_.m_line_width = 0;
  device_.end_picture();
  const printer_data::Stream stream = printed();
  ASSERT_EQ(1u, stream.jobs.size());
  EXPECT_TRUE(stream.jobs[0].ended);
  ASSERT_EQ(1u, stream.jobs[0].pages.size());
  EXPECT_TRUE(stream.jobs[0].pages[0].ended);
  EXPECT_TRUE(stream.jobs[0].pages[0].bands.empty());
}

// Here the zero width comes from the page itself, not from a field changed afterwards, and the
// cleanup of host job and raster is checked too.
TEST_F(Picture_End_Test, AnEmptyPrintableAreaPlotsWithoutABand) {
  start(page(1, 0, 4), folder_output());  // x from 0 to -1: a rounded width of -1
  EXPECT_EQ(0, device_.m_line_width);
  EXPECT_EQ(9, device_.m_raster_width);
  clear();
  device_.end_picture();
  EXPECT_TRUE(host_job_ended());
  EXPECT_TRUE(raster_released());
  const printer_data::Stream stream = printed();
  ASSERT_EQ(1u, stream.jobs.size());
  EXPECT_TRUE(stream.jobs[0].ended);
  ASSERT_EQ(1u, stream.jobs[0].pages.size());
  EXPECT_TRUE(stream.jobs[0].pages[0].ended);
  EXPECT_TRUE(stream.jobs[0].pages[0].bands.empty());
}

}  // namespace
