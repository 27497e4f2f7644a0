/*
 * Checks the settings text in growing units: one tagged span, one number, one record of nine
 * values, then a whole text that is validated, loaded and rebuilt. Expected texts come from the
 * helpers in settings_texts.h, and the variants are mostly small edits of the default text. In the
 * whole-text tests LoadRecordStore fills the state that LoadPaperRecord and BuildSettingsText work
 * from, so it has to run before them. The last group pads the inner text of one tag to find the
 * longest that validation still takes.
 */
#include "settings_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "paper_records.h"
#include "settings_texts.h"

namespace {

// --- Tag search -----------------------------------------------------------

struct SpanCase {
  // Also serves as the suffix of the generated test name, so it must be unique and made of letters
  // and digits only.
  const char* name;
  const char* text;
  int start;
  const char* inner;  // null: not found
};

// googletest finds this overload by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const SpanCase& value, std::ostream* out) { *out << value.name; }

class Tag_Search : public testing::TestWithParam<SpanCase> {};

// The search is a plain text match without nesting: it takes the first "<a>" at or after start,
// then the first "</a>" behind it. In "<a>x</a><a>y</a>" the second opening tag is at offset 8, so
// start 1 gives "y" while start 9 finds nothing.
TEST_P(Tag_Search, TakesTheFirstOpeningTagFromStartAndTheFirstClosingTagAfterIt) {
  const SpanCase& c = GetParam();
  // The filler shows that a failed search writes nothing to the buffer, not even a terminating
  // zero.
  char out[64] = "untouched";
  const int result = ExtractTaggedText(c.text, "<a>", "</a>", c.start, out, sizeof out);
  if (!c.inner) {
    EXPECT_EQ(-1, result);
    EXPECT_STREQ("untouched", out);
    return;
  }
  ASSERT_EQ(0, result);
  EXPECT_STREQ(c.inner, out);
  int begin = -1, end = -1;
  // This must be an ASSERT, because after a failure begin and end could still be -1 and the
  // pointers below would lie before the text. The span is half open: for "<a>x</a>" it is 3 to 4.
  ASSERT_EQ(0, FindTaggedSpan(c.text, "<a>", "</a>", c.start, &begin, &end));
  EXPECT_EQ(std::string(c.inner), std::string(c.text + begin, c.text + end));
}

INSTANTIATE_TEST_SUITE_P(
    Settings_Text, Tag_Search,
    testing::Values(SpanCase{"Plain", "<a>x</a>", 0, "x"}, SpanCase{"EmptyInner", "<a></a>", 0, ""},
                    SpanCase{"FromStart", "<a>x</a><a>y</a>", 1, "y"},
                    SpanCase{"StartPastTheLast", "<a>x</a><a>y</a>", 9, nullptr},
                    SpanCase{"FirstCloseWinsWhateverNests", "<a><a>x</a></a>", 0, "<a>x"},
                    SpanCase{"CloseBeforeOpenIsPassed", "</a><a>y</a>", 0, "y"},
                    SpanCase{"NoClose", "<a>x", 0, nullptr}, SpanCase{"OpenAtTheEnd", "x<a>", 0, nullptr},
                    SpanCase{"CaseSensitive", "<A>x</A>", 0, nullptr}, SpanCase{"Empty", "", 0, nullptr}),
    [](const testing::TestParamInfo<SpanCase>& info) { return info.param.name; });

// The buffer size includes the terminating zero: 4 bytes hold "abc", but "abcd" would need 5. A
// text that is too long is refused as a whole rather than cut, so the earlier "abc" is still there
// afterwards.
TEST(Tag_Search_Limits, AnInnerTextThatDoesNotFitTheBufferIsNotTaken) {
  char out[4] = "old";
  EXPECT_EQ(0, ExtractTaggedText("<a>abc</a>", "<a>", "</a>", 0, out, 4));
  EXPECT_STREQ("abc", out);
  EXPECT_EQ(-1, ExtractTaggedText("<a>abcd</a>", "<a>", "</a>", 0, out, 4));
  EXPECT_STREQ("abc", out);
}

// --- Records ----------------------------------------------------------------

struct ValueCase {
  const char* name;
  const char* text;
  int value;
};

void PrintTo(const ValueCase& value, std::ostream* out) { *out << value.name; }

class Value_Text : public testing::TestWithParam<ValueCase> {};

// Unreadable digits do not fail a record. As long as the gamma element is present the parse
// answers 1, and text such as "abc", "- 7" or nothing at all reads as 0. Numbers outside the int
// range stop at INT_MAX or INT_MIN instead of wrapping, even with thirty digits.
TEST_P(Value_Text, ReadsAnOptionalSignAndTheDigitsUpToTheFirstOtherCharacter) {
  const std::string record =
      replaced(default_record(1), "<gamma>1</gamma>", std::string("<gamma>") + GetParam().text + "</gamma>");
  int v[9] = {};
  ASSERT_EQ(1, ParsePaperRecord(record.c_str(), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]));
  EXPECT_EQ(GetParam().value, v[0]);
}

INSTANTIATE_TEST_SUITE_P(Settings_Text, Value_Text,
                         testing::Values(ValueCase{"DigitsThenLetters", "12abc", 12}, ValueCase{"Empty", "", 0},
                                         ValueCase{"MinusAndLeadingZeros", "-0070", -70}, ValueCase{"Plus", "+5", 5},
                                         ValueCase{"LeadingWhiteSpace", " \t\n7", 7}, ValueCase{"NoDigits", "abc", 0},
                                         ValueCase{"SpaceAfterSign", "- 7", 0},
                                         ValueCase{"Largest", "2147483647", INT_MAX},
                                         ValueCase{"Smallest", "-2147483648", INT_MIN},
                                         ValueCase{"BeyondStopsAtTheLimit", "99999999999", INT_MAX},
                                         ValueCase{"BelowStopsAtTheLimit", "-99999999999", INT_MIN},
                                         ValueCase{"MoreDigitsThan64Bits", "123456789012345678901234567890", INT_MAX}),
                         [](const testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

TEST(Records, FormatsTheNineElementsInRecordOrder) {
  EXPECT_EQ(record_line({2, 0, -50, 50, 70, 4, 3, 15, 4}), FormatPaperRecord(2, 0, -50, 50, 70, 4, 3, 15, 4));
  // With nine one-digit values the record is 185 characters of tags plus 9 digits, which is 194
  // without a terminating zero or line break.
  EXPECT_EQ(194u, FormatPaperRecord(1, 1, 0, 0, 0, 0, 0, 1, 0).size());
}

// Each element is looked up by its tag, so order and stray text such as "x" and " y" do not
// matter. Gamma occurs as 2 and then as 0, and the first one counts.
TEST(Records, ParsesElementsInAnyOrderAndTakesTheFirstOfARepeatedOne) {
  const char* record =
      "x<gap>4</gap><paperthick>15</paperthick><adjustmode>3</adjustmode><vacuum>2</vacuum> y"
      "<feedoffset>-70</feedoffset><delaytime>50</delaytime><inkdensity>-5</inkdensity>"
      "<bothway>0</bothway><gamma>2</gamma><gamma>0</gamma>";
  int v[9] = {};
  ASSERT_EQ(1, ParsePaperRecord(record, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]));
  const int expected[9] = {2, 0, -5, 50, -70, 2, 3, 15, 4};
  EXPECT_TRUE(std::equal(v, v + 9, expected));
}

// The values are delivered one by one in record order, not all or nothing. Without vacuum, the
// sixth, the first five are already written when the parse answers 0, and paperthick and gap stay
// unread although they are in the text. A caller cannot rely on its variables being unchanged
// after a 0.
TEST(Records, AMissingElementEndsTheParseWithTheValuesBeforeItDelivered) {
  const std::string record = replaced(record_line({2, 0, 3, 4, 5, 6, 7, 8, 9}), "<vacuum>6</vacuum>", "");
  int v[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
  EXPECT_EQ(0, ParsePaperRecord(record.c_str(), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]));
  const int expected[9] = {2, 0, 3, 4, 5, -1, -1, -1, -1};
  EXPECT_TRUE(std::equal(v, v + 9, expected));
}

// --- Whole texts: validation and what the store makes of them ----------------

constexpr int kDefaultFirst[9] = {1, 1, 0, 0, 0, 0, 0, 1, 0};

// The texts are put together at run time, hence std::string members. For an invalid text the test
// returns before it looks at first, so those rows leave it zeroed.
struct TextCase {
  std::string name;
  std::string text;
  bool valid;
  std::array<int, 9> first;  // paper 1 at 360 dpi as loaded, when valid
};

// Papers with equal values have equal records, but only the first match is replaced, and that is
// paper 1 in the dpi360 section, which comes first.
std::string first_record_as(const std::string& record) {
  return replaced(default_settings_text(), default_record(1), record);
}

// Cuts at the indentation before each section, so both blocks move with their line breaks and the
// result differs from the default text in section order only.
std::string sections_swapped() {
  const std::string text = default_settings_text();
  const std::size_t a = text.find("  <dpi360>"), b = text.find("  <dpi720>"), c = text.find("</korva>");
  return text.substr(0, a) + text.substr(b, c - b) + text.substr(a, b - a) + text.substr(c);
}

// The root pair is present but encloses nothing. The text still counts as valid, so the sections
// need not lie between the root tags.
std::string root_closed_first() {
  return "<korva></korva>\n" + replaced(replaced(default_settings_text(), "<korva>\n", ""), "</korva>\n", "");
}

std::string paper_removed(const std::string& section, const std::string& paper = "20") {
  std::string text = default_settings_text();
  // Starting at the section's tag picks the right one of two papers with the same number, since
  // each paper occurs once per section.
  const std::size_t from = text.find("<paper" + paper + ">", text.find(section));
  // The closing tag is 10 characters long, as in "</paper20>", so the paper number must have
  // exactly two digits.
  const std::size_t to = text.find("</paper" + paper + ">", from) + 10;
  return text.erase(from, to - from);
}

// Gives the default values of paper 1 with one of them changed. Its gamma is 1 already, so with(0,
// 1) means the unchanged record.
std::array<int, 9> with(std::size_t index, int value) {
  std::array<int, 9> v{};
  std::copy(std::begin(kDefaultFirst), std::end(kDefaultFirst), v.begin());
  v[index] = value;
  return v;
}

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class Settings_Texts : public testing::TestWithParam<TextCase> {};

// A valid text goes through the whole round trip: validate, load into the store, read single
// records, rebuild. The rebuilt text is the default one with only the first record changed, so
// swapped sections, reordered elements, stray text and spellings such as "+007" all come back in
// standard form, here as 7.
TEST_P(Settings_Texts, AreValidatedLoadedAndWrittenBackInStandardForm) {
  const TextCase& c = GetParam();
  EXPECT_EQ(c.valid, ValidateDefinitionText(c.text.c_str()) == 1);
  if (!c.valid) return;
  LoadRecordStore(c.text.c_str());
  std::array<int, 9> v{};
  LoadPaperRecord(0, 360.0f, 0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
  EXPECT_EQ(c.first, v);
  int w[9] = {};
  // Index 11 with the third argument 1 reaches paper 20: that group starts at paper 9, and 9 + 11
  // = 20. Its default thickness is 3. The call above reaches paper 1 with index 0 and a third
  // argument of 0.
  LoadPaperRecord(11, 720.0f, 1, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7], &w[8]);
  EXPECT_EQ(3, w[7]) << "paper 20 at 720 dpi";
  BuildSettingsText();
  int f[9];
  std::copy(c.first.begin(), c.first.end(), f);
  EXPECT_EQ(first_record_as(record_line(f)), g_settings_text);
}

// Validation looks at structure, not at the range of values: a vacuum of 9 or an empty gamma
// passes, while a missing paper, element or section tag, or a tag in upper case, refuses the whole
// text.
INSTANTIATE_TEST_SUITE_P(
    Settings_File, Settings_Texts,
    testing::Values(
        TextCase{"Default", default_settings_text(), true, with(0, 1)},
        TextCase{"SectionsSwapped", sections_swapped(), true, with(0, 1)},
        TextCase{"RootClosedBeforeTheSections", root_closed_first(), true, with(0, 1)},
        TextCase{"ElementsInAnotherOrder",
                 first_record_as("<gap>3</gap><paperthick>9</paperthick><adjustmode>2</adjustmode><vacuum>1</vacuum>"
                                 "<feedoffset>5</feedoffset><delaytime>4</delaytime><inkdensity>7</inkdensity>"
                                 "<bothway>0</bothway><gamma>2</gamma>"),
                 true,
                 {2, 0, 7, 4, 5, 1, 2, 9, 3}},
        TextCase{"LeadingZerosAndPlus",
                 replaced(first_record_as(default_record(1)), "<inkdensity>0", "<inkdensity>+007"), true, with(2, 7)},
        TextCase{"TextBetweenElements",
                 replaced(default_settings_text(), "</gamma><bothway>", "</gamma> 1 and <bothway>"), true, with(0, 1)},
        TextCase{"DigitsThenLetters", replaced(default_settings_text(), "<gamma>1<", "<gamma>12abc<"), true,
                 with(0, 12)},
        TextCase{"EmptyValue", replaced(default_settings_text(), "<gamma>1<", "<gamma><"), true, with(0, 0)},
        TextCase{"MinusLeadingZeros", replaced(default_settings_text(), "<feedoffset>0<", "<feedoffset>-0070<"), true,
                 with(4, -70)},
        TextCase{"VacuumOutOfRange", replaced(default_settings_text(), "<vacuum>0<", "<vacuum>9<"), true, with(5, 9)},
        TextCase{"NineteenPapersAt360", paper_removed("<dpi360>"), false, {}},
        TextCase{"NineteenPapersAt720", paper_removed("<dpi720>"), false, {}},
        TextCase{"NoFirstMattePaperAt360", paper_removed("<dpi360>", "01"), false, {}},
        TextCase{"NoLastMattePaperAt360", paper_removed("<dpi360>", "08"), false, {}},
        TextCase{"NoFirstPhotoPaperAt720", paper_removed("<dpi720>", "09"), false, {}},
        TextCase{"NoLastMattePaperAt720", paper_removed("<dpi720>", "08"), false, {}},
        TextCase{"RecordWithoutGap", replaced(default_settings_text(), "<gap>0</gap>", ""), false, {}},
        TextCase{"UpperCaseTag", replaced(default_settings_text(), "<gamma>1</gamma>", "<GAMMA>1</GAMMA>"), false, {}},
        TextCase{"NoRoot", replaced(default_settings_text(), "<korva>", "<korv>"), false, {}},
        TextCase{"No720Section", replaced(default_settings_text(), "</dpi720>", "</dpi72>"), false, {}},
        TextCase{"Empty", "", false, {}}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// --- Buffer limits that a file can reach -------------------------------------

// The default text with `count` spaces more right after the first `after`.
std::string padded(const std::string& after, std::size_t inner, std::size_t wanted) {
  // The parameter inner is the present length of the text inside the tag and wanted the length to
  // reach. wanted must not be smaller, because the unsigned difference would wrap to a huge count.
  const std::string text = default_settings_text();
  return replaced(text, after, after + std::string(wanted - inner, ' '));
}

// Both tags must occur in the default text. The search for the closing one starts behind the
// opening one, so the result is the length between them, line breaks and indentation included.
std::size_t inner_length(const std::string& open, const std::string& close) {
  const std::string text = default_settings_text();
  const std::size_t begin = text.find(open) + open.size();
  return text.find(close, begin) - begin;
}

struct LimitCase {
  std::string name;
  std::string text;
  bool valid;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class Text_Limits : public testing::TestWithParam<LimitCase> {};

TEST_P(Text_Limits, AreTakenAtTheLimitAndRefusedBeyond) {
  EXPECT_EQ(GetParam().valid, ValidateDefinitionText(GetParam().text.c_str()) == 1);
}

// The default section has 4603 characters between its tags, so a length of 8191 takes 3588 spaces
// more.
std::string section_of(std::size_t n) { return padded("<dpi360>", inner_length("<dpi360>", "</dpi360>"), n); }
// The inner text of paper 01 is 206 characters: a line break, the indented record line of 201, and
// 4 spaces before the closing tag.
std::string paper_of(std::size_t n) { return padded("<paper01>", inner_length("<paper01>", "</paper01>"), n); }
// The default gamma is the single digit 1, hence the inner length of 1. The spaces go before the
// digit.
std::string value_of(std::size_t n) { return padded("<gamma>", 1, n); }

// Each limit is tried on both sides. The longest texts taken are one short of 8192, 1024 and 100,
// which fits the rule that the terminating zero needs room too.
INSTANTIATE_TEST_SUITE_P(Settings_File, Text_Limits,
                         testing::Values(LimitCase{"Section8191", section_of(8191), true},
                                         LimitCase{"Section8192", section_of(8192), false},
                                         LimitCase{"PaperElement1023", paper_of(1023), true},
                                         LimitCase{"PaperElement1024", paper_of(1024), false},
                                         LimitCase{"Value99", value_of(99), true},
                                         LimitCase{"Value100", value_of(100), false}),
                         [](const testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

}  // namespace
