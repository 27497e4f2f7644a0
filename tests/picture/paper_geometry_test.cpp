/*
 * Checks the two steps that turn a paper choice into sizes in the engine's job record. First,
 * read_paper_size maps a size name to a row of the table chosen by device id and source. Then
 * fill_page_geometry combines that row with the resolution, and for user-defined rows with an area
 * in millimetres, to write sizes, margins, codes and flags. The tests set the device members
 * directly, so each step is checked without the other. The job record is pre-filled with a pattern
 * in most geometry tests, which also exposes writes to fields that should be left alone.
 */
#include <limits>

#include "device_fixture.h"
#include "engine/engine_records.h"
#include "paper_tables.h"
#include "record_bytes.h"

namespace {

class PaperSize : public Device_Test {
 protected:
  // Reads the size name for a "Device_ID" and source, from row 5.
  int row_for(const std::u16string& name, int device_id = 0, int source = kRollPaper) {
    take(Host_Definition_Builder().media(name, u"mm", 1, {0, 210, 0, 297}));
    device_.m_device_id = device_id;
    device_.m_paper_source = source;
    // Row 5 serves as a mark for "unchanged": no matching case expects it, so a result of 5 shows
    // that read_paper_size found nothing and kept the old row. Device id and source must be set
    // before the call, because they select the table that is searched.
    device_.m_paper_row = 5;
    device_.read_paper_size();
    return device_.m_paper_row;
  }
};

struct Size_Case {
  std::u16string name;
  int device_id, source, row;
};

void PrintTo(const Size_Case& c, std::ostream* out) {
  *out << '"' << narrow(c.name) << "\" Device_ID " << c.device_id << " source " << c.source;
}

class PaperSizeNames : public PaperSize, public testing::WithParamInterface<Size_Case> {};

TEST_P(PaperSizeNames, SelectTheRowOfTheirCandidate) {
  const Size_Case& c = GetParam();
  EXPECT_EQ(c.row, row_for(c.name, c.device_id, c.source));
}

// Matching respects case and accepts text after a candidate, so "A4_Roll_Paper_Portrait (210 x 297
// mm)" still gives row 0, but a shortened name such as "A4_Roll_Paper" gives nothing. Names belong
// to their table: A0 roll paper is row 8 for device 1 and unknown for device 0, and a save roll
// name is not found under kRollPaper. The user-defined row has no fixed number either: it is 19, 9
// or 14 here, depending on the table.
INSTANTIATE_TEST_SUITE_P(
    Names, PaperSizeNames,
    testing::Values(
        Size_Case{u"A4_Roll_Paper_Portrait", 0, kRollPaper, 0},
        Size_Case{u"A4_Roll_Paper_Portrait (210 x 297 mm)", 0, kRollPaper, 0},
        Size_Case{u"ARCH_D_Roll_Paper_Portrait", 0, kRollPaper, 18}, Size_Case{u"User-1", 0, kRollPaper, 19},
        Size_Case{u"User-", 1, kBorderlessPaper, 9}, Size_Case{u"UserDefined", 1, kManualFeed, 14},
        Size_Case{u"A0_Roll_Paper_Portrait", 1, kRollPaper, 8}, Size_Case{u"A3_Manual_Feed", 0, kManualFeed, 1},
        // No candidate matches: the row is kept.
        Size_Case{u"A0_Roll_Paper_Portrait", 0, kRollPaper, 5}, Size_Case{u"user-1", 0, kRollPaper, 5},
        Size_Case{u"User", 0, kRollPaper, 5}, Size_Case{u"A4_Roll_Paper", 0, kRollPaper, 5},
        Size_Case{u"A4_Save_Roll_Paper", 0, kRollPaper, 5}, Size_Case{u"a4_roll_paper_portrait", 0, kRollPaper, 5},
        Size_Case{u"", 0, kRollPaper, 5},
        // No table for the "Device_ID" or source.
        Size_Case{u"A4_Roll_Paper_Portrait", 2, kRollPaper, 5}, Size_Case{u"A4_Roll_Paper_Portrait", -1, kRollPaper, 5},
        Size_Case{u"A4_Roll_Paper_Portrait", 0, 4, 5}));

// fill_page_geometry writes only its own fields: the rest of the record
// keeps the pattern it had.
constexpr std::uint8_t kPattern = 0xA5;

struct Geometry {
  std::int32_t paper_width, paper_length, printable_width, printable_length;
  // At most one of these is nonzero in the cases: borderless paper uses borderless_margin, roll
  // paper and manual feed use roll_margin, and save roll paper leaves both at 0.
  std::int32_t roll_margin, borderless_margin;
};

// A null geometry means that the sizes and margins must keep the pattern, while code, flags and
// source are still expected to be written. The printable size is stored twice in the record, and
// both copies have to agree.
Engine_Job_Params expected_job(const Geometry* geometry, std::int32_t code, std::uint32_t flags, std::int32_t source) {
  auto job = filled_record<Engine_Job_Params>(kPattern);
  if (geometry) {
    job.paper_width = geometry->paper_width;
    job.paper_length = geometry->paper_length;
    job.printable_width = job.printable_width_2 = geometry->printable_width;
    job.printable_length = job.printable_length_2 = geometry->printable_length;
    job.top_margin = 0;
    job.roll_margin = geometry->roll_margin;
    job.borderless_margin = geometry->borderless_margin;
  }
  job.paper_code = code;
  job.paper_flags = flags;
  job.source_code = source;
  return job;
}

struct Geometry_Case {
  const char* name;
  int device_id, source, row, dpi, media_flag;
  // These matter for user-defined rows, where they give the printable area: 210 mm at 360 dpi is
  // 2976, and roll paper adds 42 on both sides for a paper width of 3060. Named rows take their
  // size from the table, so several of them pass 0 here and still expect full sizes.
  float width, length;  // millimetres
  // False for resolutions other than 360 and 720, such as the 100 and 600 dpi cases; geometry is
  // then left empty and not compared.
  bool written;
  Geometry geometry;
  // User-defined rows expect 256, but the value does not identify them, since the A2 landscape row
  // has it too.
  std::int32_t code;
  // The source fixes the base value, and media_flag adds 0x20 for roll, save roll and borderless
  // paper: borderless goes from 0x80000401 to 0x80000421. Manual feed ignores media_flag and stays
  // at 0x80000010.
  std::uint32_t flags;
  std::int32_t source_code;
};

void PrintTo(const Geometry_Case& c, std::ostream* out) { *out << c.name; }

class PageGeometry : public Device_Test, public testing::WithParamInterface<Geometry_Case> {};

TEST_P(PageGeometry, FillsTheJobRecord) {
  const Geometry_Case& c = GetParam();
  device_.m_device_id = c.device_id;
  device_.m_paper_source = c.source;
  device_.m_paper_row = c.row;
  device_.m_dpi = c.dpi;
  auto job = filled_record<Engine_Job_Params>(kPattern);
  device_.fill_page_geometry(c.width, c.length, c.media_flag, &job);
  // The comparison covers the whole record, so it fails both for a wrong value and for a write
  // outside the expected fields.
  EXPECT_TRUE(same_bytes(expected_job(c.written ? &c.geometry : nullptr, c.code, c.flags, c.source_code), job));
}

// Margins work in opposite directions for the two kinds of row. A named size is the paper, and the
// margin is taken off to get the printable area: 2976 - 84 = 2892 for A4 roll at 360 dpi. A user
// size is the printable area, and the paper is larger by the margin. Borderless paper reverses
// this, printing beyond the edges: 2976 - 84 = 2892 is then the paper width. Manual feed adds 240
// to the length at 360 dpi, giving 4209 + 240 = 4449, and twice that at 720. Save roll paper has
// no margin along its length.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageGeometry,
    testing::Values(Geometry_Case{"A4Roll360",
                                  0,
                                  kRollPaper,
                                  0,
                                  360,
                                  0,
                                  210,
                                  297,
                                  true,
                                  {2976, 4209, 2892, 4125, 42, 0},
                                  9,
                                  0x80000000,
                                  0x212},
                    Geometry_Case{"A4Roll720",
                                  0,
                                  kRollPaper,
                                  0,
                                  720,
                                  1,
                                  210,
                                  297,
                                  true,
                                  {5952, 8418, 5784, 8250, 84, 0},
                                  9,
                                  0x80000020,
                                  0x212},
                    Geometry_Case{"A1SaveRoll720",
                                  1,
                                  kSaveRollPaper,
                                  3,
                                  720,
                                  0,
                                  0,
                                  0,
                                  true,
                                  {16838, 23840, 16670, 23840, 0, 0},
                                  606,
                                  0x80000801,
                                  0x100},
                    Geometry_Case{"A2LandscapeBorderless360",
                                  0,
                                  kBorderlessPaper,
                                  0,
                                  360,
                                  0,
                                  0,
                                  0,
                                  true,
                                  {8419, 5981, 8503, 5981, 0, 42},
                                  256,
                                  0x80000401,
                                  0x100},
                    Geometry_Case{"A4ManualFeed360",
                                  0,
                                  kManualFeed,
                                  0,
                                  360,
                                  1,
                                  0,
                                  0,
                                  true,
                                  {2976, 4209, 2892, 3969, 42, 0},
                                  9,
                                  0x80000010,
                                  4},
                    Geometry_Case{"UserRoll360",
                                  0,
                                  kRollPaper,
                                  19,
                                  360,
                                  0,
                                  210,
                                  297,
                                  true,
                                  {3060, 4293, 2976, 4209, 42, 0},
                                  256,
                                  0x80000000,
                                  0x212},
                    Geometry_Case{"UserRoll720",
                                  0,
                                  kRollPaper,
                                  19,
                                  720,
                                  0,
                                  210,
                                  297,
                                  true,
                                  {6120, 8586, 5952, 8418, 84, 0},
                                  256,
                                  0x80000000,
                                  0x212},
                    Geometry_Case{"UserSaveRoll360",
                                  1,
                                  kSaveRollPaper,
                                  14,
                                  360,
                                  1,
                                  210,
                                  297,
                                  true,
                                  {3060, 4209, 2976, 4209, 0, 0},
                                  256,
                                  0x80000821,
                                  0x100},
                    Geometry_Case{"UserBorderless360",
                                  0,
                                  kBorderlessPaper,
                                  6,
                                  360,
                                  1,
                                  210,
                                  297,
                                  true,
                                  {2892, 4209, 2976, 4209, 0, 42},
                                  256,
                                  0x80000421,
                                  0x100},
                    Geometry_Case{"UserBorderless720",
                                  1,
                                  kBorderlessPaper,
                                  9,
                                  720,
                                  0,
                                  210,
                                  297,
                                  true,
                                  {5784, 8418, 5952, 8418, 0, 84},
                                  256,
                                  0x80000401,
                                  0x100},
                    Geometry_Case{"UserManualFeed360",
                                  0,
                                  kManualFeed,
                                  11,
                                  360,
                                  1,
                                  210,
                                  297,
                                  true,
                                  {3060, 4449, 2976, 4209, 42, 0},
                                  256,
                                  0x80000010,
                                  4},
                    Geometry_Case{"UserManualFeed720",
                                  0,
                                  kManualFeed,
                                  11,
                                  720,
                                  0,
                                  210,
                                  297,
                                  true,
                                  {6120, 8898, 5952, 8418, 84, 0},
                                  256,
                                  0x80000010,
                                  4},
                    // Other resolutions: code, flags and source code only.
                    Geometry_Case{"A4Roll100", 0, kRollPaper, 0, 100, 1, 210, 297, false, {}, 9, 0x80000020, 0x212},
                    Geometry_Case{
                        "UserManualFeed600", 0, kManualFeed, 11, 600, 0, 210, 297, false, {}, 256, 0x80000010, 4},
                    // A row outside the table counts as "UserDefined".
                    Geometry_Case{"RowPastTheTable",
                                  0,
                                  kRollPaper,
                                  20,
                                  360,
                                  0,
                                  210,
                                  297,
                                  true,
                                  {3060, 4293, 2976, 4209, 42, 0},
                                  256,
                                  0x80000000,
                                  0x212},
                    Geometry_Case{"NegativeRow",
                                  0,
                                  kBorderlessPaper,
                                  -1,
                                  360,
                                  0,
                                  210,
                                  297,
                                  true,
                                  {2892, 4209, 2976, 4209, 0, 42},
                                  256,
                                  0x80000401,
                                  0x100}),
    [](const testing::TestParamInfo<Geometry_Case>& info) { return info.param.name; });

class PageGeometryLimits : public Device_Test {};

// An unknown device or source stops the call before any write, unlike an unsupported resolution,
// which still stores code, flags and source. The resolution is a valid 360 here, so the missing
// table alone explains the untouched record.
TEST_F(PageGeometryLimits, WithoutATableNothingIsWritten) {
  for (auto [device, source] : std::vector<std::pair<int, int>>{{2, kRollPaper}, {0, 4}, {1, -1}}) {
    device_.m_device_id = device;
    device_.m_paper_source = source;
    device_.m_dpi = 360;
    auto job = filled_record<Engine_Job_Params>(kPattern);
    device_.fill_page_geometry(210, 297, 1, &job);
    EXPECT_TRUE(same_bytes(filled_record<Engine_Job_Params>(kPattern), job)) << device << "/" << source;
  }
}

// Converting a float that is out of range for an integer is undefined in C++, so the sizes must be
// limited first. The paper width must also stay at INT32_MAX when the margin is applied, not
// overflow past it.
TEST_F(PageGeometryLimits, UserSizesOfExtremeAreasStayWithinRange) {
  device_.m_paper_row = 19;
  device_.m_dpi = 720;
  Engine_Job_Params job{};
  device_.fill_page_geometry(1e30f, -1e30f, 0, &job);
  EXPECT_EQ(INT32_MAX, job.printable_width);
  EXPECT_EQ(INT32_MAX, job.paper_width);
  EXPECT_EQ(INT32_MIN, job.printable_length);
  // The record is reused on purpose: its widths hold INT32_MAX from the call above, so 0 shows
  // that NaN was really written as 0. The paper width is 0 as well, not the 168 that two margins
  // of 84 would make.
  device_.fill_page_geometry(std::numeric_limits<float>::quiet_NaN(), 0, 0, &job);
  EXPECT_EQ(0, job.printable_width);
  EXPECT_EQ(0, job.paper_width);
}

}  // namespace
