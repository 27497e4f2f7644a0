/*
 * Checks how PM_Object parses a brace-nested property text, answers lookups by separator-joined
 * keys and reports bad input through thrown VX_Exception pointers. The fixture writes a text to a
 * temporary file, loads it into one PM_Object that lives as long as the test, and the tests then
 * query that object through iterators, sizes, copies or find. A load that succeeds replaces the
 * content and one that throws leaves it alone, so a test may load many times in a row.
 * Compound_Text stands apart: it checks the splitting of a string at its bar and needs no file.
 */
#include "nivra/property_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "pm_test_support.h"
#include "temp_dir.h"
#include "wide.h"

namespace {

using Kind = PM_Entry::Kind;
using Child = std::pair<std::u16string, int>;

// googletest builds a fresh fixture for each test, so loaded content never passes from one test to
// the next.
class Property_File : public ::testing::Test {
 protected:
  // The fixed file name matters: MalformedContentNamesItsLine rebuilds this path to compare the
  // whole error text.
  std::u16string write(const std::string& content) { return wide(dir.write("caps.DRC", content)); }

  // Loads `content`; the error it throws, or null.
  std::unique_ptr<VX_Exception> load(const std::string& content) { return load_error(file, write(content)); }

  // Walks the key's direct children (depth 1) until nextNode gives null. The type comes back
  // through the reference: 1 for a node, 3 for a property, be it text or number.
  std::vector<Child> children(const char16_t* key) {
    std::vector<Child> listed;
    std::unique_ptr<PM_Iterator> iterator(file.newIterator(key, 1));
    // ASSERT_NE would not compile in a function that returns a value. The failure is only recorded
    // here, and the loop condition keeps a null iterator from being used.
    EXPECT_NE(iterator, nullptr) << narrow(key);
    int type = 0;
    while (iterator) {
      const char16_t* name = iterator->nextNode(type);
      if (!name) break;
      // The name is copied into a string at once, so the list does not depend on how long the
      // iterator keeps its pointer valid.
      listed.emplace_back(name, type);
    }
    return listed;
  }

  TempDir dir;
  // One object serves all loads of a test, which lets FailedLoadKeepsThePreviousContent see what a
  // second load does to the first one's content.
  PM_Object file{nullptr};
};

// Holds a comment, a quoted name with a space, empty nodes and both text and number properties.
// DamagedFilesAreReadOrReported also cuts and alters it, so a change here changes that test's
// inputs.
const char* const sample =
    "# A printer list\n"
    "DPIA_directory {\n"
    "  \"KORVA MR-402517\" {\n"
    "    descriptor = \"KORVA|MR-402517\"\n"
    "    sizes {\n"
    "    }\n"
    "    info = \"family|model\"\n"
    "  }\n"
    "  second {\n"
    "  }\n"
    "}\n"
    "version = 3\n";

// "sizes" stands between two properties in the file and must stay there in the listing: nodes and
// properties are not grouped or sorted.
TEST_F(Property_File, IteratesChildrenInFileOrderWithTheirTypes) {
  ASSERT_EQ(load(sample), nullptr);
  EXPECT_EQ(children(u"\\"), (std::vector<Child>{{u"DPIA_directory", 1}, {u"version", 3}}));
  EXPECT_EQ(children(u"\\DPIA_directory"), (std::vector<Child>{{u"KORVA MR-402517", 1}, {u"second", 1}}));
  EXPECT_EQ(children(u"\\DPIA_directory\\KORVA MR-402517"),
            (std::vector<Child>{{u"descriptor", 3}, {u"sizes", 1}, {u"info", 3}}));
  EXPECT_TRUE(children(u"\\DPIA_directory\\second").empty());
}

// DPIA_directory has two children, so the third call is the first to give null. The fourth shows
// that the iterator neither starts over nor runs on.
TEST_F(Property_File, IteratorStaysAtTheEnd) {
  ASSERT_EQ(load(sample), nullptr);
  std::unique_ptr<PM_Iterator> iterator(file.newIterator(u"\\DPIA_directory", 1));
  ASSERT_NE(iterator, nullptr);
  int type = 0;
  EXPECT_NE(iterator->nextNode(type), nullptr);
  EXPECT_NE(iterator->nextNode(type), nullptr);
  EXPECT_EQ(iterator->nextNode(type), nullptr);
  EXPECT_EQ(iterator->nextNode(type), nullptr);
}

// A key must begin with the separator and name a node exactly, and the depth must be 1; a miss
// gives null instead of throwing.
TEST_F(Property_File, KeysThatNameNoNodeGiveNoIterator) {
  ASSERT_EQ(load(sample), nullptr);
  const struct {
    const char16_t* key;
    int depth;
  } cases[] = {
      {u"\\missing", 1},
      {u"DPIA_directory", 1},                     // no leading separator
      {u"\\DPIA_directory\\", 1},                 // trailing separator
      {u"\\\\DPIA_directory", 1},                 // empty name
      {u"/DPIA_directory", 1},                    // not the separator it was loaded with
      {u"\\version", 1},                          // a property
      {u"\\DPIA_directory\\korva mr-402517", 1},  // names compare exactly
      {u"", 1},
      {nullptr, 1},
      {u"\\DPIA_directory", 0},
      {u"\\DPIA_directory", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key ? narrow(c.key) : "null");
    std::unique_ptr<PM_Iterator> iterator(file.newIterator(c.key, c.depth));
    EXPECT_EQ(iterator, nullptr);
  }
}

// The size is (UTF-16 units + 1) * 2: "abcd" gives (4 + 1) * 2 = 10 and an empty text still 2. A
// result of 0 therefore means that the key names no text.
TEST_F(Property_File, PropertySizeIsInBytesWithTheTerminator) {
  ASSERT_EQ(load("a = \"abcd\"\n"
                 "empty = \"\"\n"
                 "accents = \"\xC3\xA9\xE2\x82\xAC\"\n"  // two characters of one unit each
                 "clef = \"\xF0\x9D\x84\x9E\"\n"         // one character of two units
                 "n = 360\n"
                 "node {\n"
                 "  b = \"xy\"\n"
                 "}\n"),
            nullptr);
  EXPECT_EQ(file.getPropertySize(u"\\a", -1), 10);
  EXPECT_EQ(file.getPropertySize(u"\\empty", -1), 2);
  // Five UTF-8 bytes become two units, so (2 + 1) * 2 = 6; the size follows the converted text,
  // not the file's bytes.
  EXPECT_EQ(file.getPropertySize(u"\\accents", -1), 6);
  // A character above U+FFFF takes a surrogate pair, so this single character also gives (2 + 1) *
  // 2 = 6.
  EXPECT_EQ(file.getPropertySize(u"\\clef", -1), 6);
  EXPECT_EQ(file.getPropertySize(u"\\node\\b", -1), 6);
  EXPECT_EQ(file.getPropertySize(u"\\n", -1), 0);  // not a text
  EXPECT_EQ(file.getPropertySize(u"\\node", -1), 0);
  EXPECT_EQ(file.getPropertySize(u"\\missing", -1), 0);
}

// The size is in bytes and only whole units are copied: 9 bytes hold four units and no terminator,
// 3 bytes hold one. The result is true only when the terminator fitted too, so after false the
// buffer may be unterminated.
TEST_F(Property_File, GetPropertyCopiesAtMostTheGivenBytes) {
  ASSERT_EQ(load("a = \"abcd\"\nn = 1\n"), nullptr);
  const struct {
    int size;
    bool whole;
    // The constructor with a length of 5 takes in the literal's terminator as a fifth character;
    // the rows without a length expect no terminator to be written.
    std::u16string copied;  // characters written, the terminator included
  } cases[] = {
      {10, true, std::u16string(u"abcd", 5)},
      {64, true, std::u16string(u"abcd", 5)},
      {9, false, u"abcd"},
      {8, false, u"abcd"},
      {3, false, u"a"},
      {1, false, u""},
      {0, false, u""},
      {-4, false, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    // 32 units are 64 bytes, the largest size in the table.
    char16_t buffer[32];
    // The filler shows where writing stopped: the unit right after the expected copy must still be
    // '#'.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(file.GetProperty(u"\\a", buffer, c.size, -1), c.whole);
    EXPECT_EQ(std::u16string(buffer, c.copied.size()), c.copied);
    EXPECT_EQ(buffer[c.copied.size()], u'#');
  }
  char16_t buffer[8] = {};
  EXPECT_FALSE(file.GetProperty(u"\\n", buffer, sizeof buffer, -1));
  EXPECT_FALSE(file.GetProperty(u"\\missing", buffer, sizeof buffer, -1));
  EXPECT_FALSE(file.GetProperty(u"\\a", nullptr, 10, -1));
}

TEST_F(Property_File, ReadsTextsNumbersAndLists) {
  ASSERT_EQ(load("\xEF\xBB\xBF"  // byte-order mark
                 "# comment\r\n"
                 "\t\r\n"
                 "text = \"say \\\"hi\\\" \\\\ # not a comment\"  # a comment\r\n"
                 "negative=-256\n"
                 "fraction = 2.9633\n"
                 "numbers = [ 360 , 720.5,-1 ]\n"
                 "texts = [\"P0\", \"P 1\"]\n"
                 "dotted-name.x = 0\n"),
            nullptr);
  const PM_Entry* text = file.find(u"\\text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->kind, Kind::Text);
  EXPECT_EQ(text->texts, std::vector<std::u16string>{u"say \"hi\" \\ # not a comment"});
  EXPECT_EQ(text->line, 3);

  const PM_Entry* negative = file.find(u"\\negative");
  ASSERT_NE(negative, nullptr);
  EXPECT_EQ(negative->kind, Kind::Number);
  // A single value is held in the same vector as a list, with one element; kind tells the two
  // apart.
  EXPECT_EQ(negative->numbers, std::vector<double>{-256});
  EXPECT_EQ(file.find(u"\\fraction")->numbers, std::vector<double>{2.9633});

  const PM_Entry* numbers = file.find(u"\\numbers");
  ASSERT_NE(numbers, nullptr);
  EXPECT_EQ(numbers->kind, Kind::Number_List);
  EXPECT_EQ(numbers->numbers, (std::vector<double>{360, 720.5, -1}));

  const PM_Entry* texts = file.find(u"\\texts");
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(texts->kind, Kind::Text_List);
  EXPECT_EQ(texts->texts, (std::vector<std::u16string>{u"P0", u"P 1"}));
  EXPECT_NE(file.find(u"\\dotted-name.x"), nullptr);
}

// Puts a drive in front and turns the slashes round; the load must lead such a path back to the
// file just written.
TEST_F(Property_File, AcceptsAWindowsStylePath) {
  std::u16string path = u"C:" + write("a = 1\n");
  for (char16_t& c : path) {
    if (c == u'/') c = u'\\';
  }
  EXPECT_EQ(load_error(file, path), nullptr);
  EXPECT_NE(file.find(u"\\a"), nullptr);
}

TEST_F(Property_File, MalformedContentNamesItsLine) {
  const struct {
    // A std::string can hold a zero byte. The row that has one gives its length, 7, because a bare
    // literal would end at that byte.
    std::string content;
    // For a node left open this is the line that opened it, not the end of the file; for a
    // duplicate it is the second use.
    int line;
    const char* what;
  } cases[] = {
      {"a {\n", 1, "node \"a\" not closed"},
      {"a {\n  b {\n  }\n", 1, "node \"a\" not closed"},
      {"}\n", 1, "'}' without an open node"},
      {"a = \"x\n", 1, "text not closed"},
      {"ok = 1\na = \"x\\n\"\n", 2, "unknown escape in a text"},
      {"a = \"x\\", 1, "unknown escape in a text"},
      {"a = 1.\n", 1, "malformed number"},
      {"a = -\n", 1, "malformed number"},
      {"a = -.5\n", 1, "malformed number"},
      {"a = 1" + std::string(400, '0') + "\n", 1, "number out of range"},
      {"a = 1e5\n", 1, "unexpected text after the statement"},
      {"a = +1\n", 1, "value expected"},
      {"a = \n", 1, "value expected"},
      {"a = [1, \"x\"]\n", 1, "list mixes texts and numbers"},
      {"a = []\n", 1, "empty list"},
      {"a = [1, 2\n", 1, "',' or ']' expected in the list"},
      {"a = [1 2]\n", 1, "',' or ']' expected in the list"},
      {"a = [1,,2]\n", 1, "text or number expected in the list"},
      {"a = [[1]]\n", 1, "text or number expected in the list"},
      {"a 1\n", 1, "'=' or '{' expected after the name"},
      {"a\n", 1, "'=' or '{' expected after the name"},
      {"= 1\n", 1, "name expected"},
      {"a/b = 1\n", 1, "'=' or '{' expected after the name"},
      {"\"\" = 1\n", 1, "empty name"},
      {"\"a\\\\b\" = 1\n", 1, "name contains the key separator"},
      {"a = 1\na = 2\n", 2, "duplicate name \"a\""},
      {"a {\n}\na = 1\n", 3, "duplicate name \"a\""},
      {"a = 1 }\n", 1, "unexpected text after the statement"},
      {"a { x\n}\n", 1, "unexpected text after the statement"},
      {"a {\n} }\n", 2, "unexpected text after the statement"},
      {"# one\n\n  x\n", 3, "'=' or '{' expected after the name"},
      {"a = \"\x01\"\n", 1, "control character"},
      {std::string("a = 1\0\n", 7), 1, "control character"},
      {"a = 1\rb = 2\n", 1, "control character"},
      {"a = \"\xC3\"\n", 1, "not valid UTF-8"},
      {"a = \"\xC0\xAF\"\n", 1, "not valid UTF-8"},          // overlong
      {"a = \"\xED\xA0\x80\"\n", 1, "not valid UTF-8"},      // surrogate
      {"a = \"\xF4\x90\x80\x80\"\n", 1, "not valid UTF-8"},  // above U+10FFFF
      {"a = \"\xFF\"\n", 1, "not valid UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    const std::unique_ptr<VX_Exception> error = load(c.content);
    // Must be fatal, since the lines below go through the pointer.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message_id(), PM_Message_Malformed);
    EXPECT_EQ(std::u16string(error->where()), u"PM_Object::load");
    EXPECT_EQ(narrow(error->second_text()),
              narrow(wide(dir.path() / "caps.DRC")) + ", line " + std::to_string(c.line) + ": " + c.what);
  }
}

TEST_F(Property_File, NodesNestUpTo64Deep) {
  const auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "n {\n";
    for (int i = 0; i < depth; ++i) text += "}\n";
    return text;
  };
  EXPECT_EQ(load(nested(64)), nullptr);
  const std::unique_ptr<VX_Exception> error = load(nested(65));
  ASSERT_NE(error, nullptr);
  EXPECT_NE(narrow(error->second_text()).find(", line 65: nodes nested more than 64 deep"),
            std::string::npos);
}

TEST_F(Property_File, FailedLoadKeepsThePreviousContent) {
  ASSERT_EQ(load("kept = \"yes\"\n"), nullptr);
  ASSERT_NE(load("kept = \"no\"\nbroken\n"), nullptr);
  EXPECT_EQ(file.getPropertySize(u"\\kept", -1), 8);
}

TEST_F(Property_File, UnreadableFilesAndBadArgumentsThrow) {
  const std::u16string missing = wide(dir.path() / "missing.DRC");
  const std::u16string folder = wide(dir.path());
  // This file would load, so the rows that use it fail on their type or separator alone.
  const std::u16string good = write("a = 1\n");
  const struct {
    std::u16string path;
    int type;
    const char16_t* separator;
    int message;
    std::string text;
  } cases[] = {
      {missing, 5, u"\\", PM_Message_Not_Read, narrow(missing) + ": cannot be opened: No such file or directory"},
      {folder, 5, u"\\", PM_Message_Not_Read, narrow(folder) + ": cannot be read"},
      {good, 4, u"\\", PM_Message_Bad_Argument, narrow(good) + ": file type 4 not supported"},
      {good, 5, u"", PM_Message_Bad_Argument, narrow(good) + ": the key separator must be one character"},
      {good, 5, u"\\\\", PM_Message_Bad_Argument, narrow(good) + ": the key separator must be one character"},
      {good, 5, nullptr, PM_Message_Bad_Argument, narrow(good) + ": the key separator must be one character"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::unique_ptr<VX_Exception> error;
    try {
      // Called directly because load_error fixes the file type and the separator, which this table
      // varies.
      file.load(c.path.c_str(), c.type, c.separator);
    } catch (VX_Exception* thrown) {
      // The error is thrown by pointer, so whoever catches it must take ownership.
      error.reset(thrown);
    }
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message_id(), c.message);
    EXPECT_EQ(narrow(error->second_text()), c.text);
  }
}

// The separator belongs to the load. With '/' a backslash is an ordinary character in a name,
// while under '\\' the same name is refused as malformed; keys written with the old separator then
// find nothing.
TEST_F(Property_File, AnotherSeparatorSplitsKeys) {
  ASSERT_NO_THROW(file.load(write("a {\n  \"b\\\\c\" = \"x\"\n}\n").c_str(), 5, u"/"));
  EXPECT_EQ(file.getPropertySize(u"/a/b\\c", -1), 4);
  EXPECT_EQ(file.getPropertySize(u"\\a\\b", -1), 0);
}

// Any damage to a file is either read or reported, never a crash or an
// overrun (the sanitizer build watches for those).
TEST_F(Property_File, DamagedFilesAreReadOrReported) {
  const std::string original =
      sample + std::string("list = [1, 2.5, -3]\ntexts = [\"a\\\"\", \"\xC3\xA9\"]\n");
  // Cuts after each byte, from the empty file to the whole one, which also splits the escape and
  // the two-byte character.
  for (std::size_t length = 0; length <= original.size(); ++length) {
    std::unique_ptr<VX_Exception> error = load(original.substr(0, length));
    if (error) EXPECT_EQ(error->message_id(), PM_Message_Malformed);
  }
  // The standard fixes this generator's sequence for a given seed, so a failing round comes back
  // on the next run.
  std::mt19937 random(20240611);
  // Mostly characters that carry meaning in the format, with a control character and pieces of
  // UTF-8, so that damage often reaches the parser's branches.
  const std::string alphabet = "{}[]=,\"\\#-.0a \t\n\r\x01\xC3\xA9\xFF";
  for (int round = 0; round < 2000; ++round) {
    std::string damaged = original;
    for (int change = 0; change < 3; ++change) {
      // The modulus cannot be zero: three erasures at most take three bytes from a text far longer
      // than that.
      const std::size_t at = random() % damaged.size();
      const char c = alphabet[random() % alphabet.size()];
      switch (random() % 3) {
        case 0:
          damaged[at] = c;
          break;
        case 1:
          damaged.insert(at, 1, c);
          break;
        default:
          damaged.erase(at, 1);
          break;
      }
    }
    std::unique_ptr<VX_Exception> error = load(damaged);
    if (error) EXPECT_EQ(error->message_id(), PM_Message_Malformed) << damaged;
  }
}

// Exactly one bar splits the text, and an empty side is allowed. With no bar, two bars or null,
// the result is false and both outputs keep their old values.
TEST(Compound_Text, SplitsAtTheOnlyBar) {
  const struct {
    const char16_t* text;
    bool compound;
    const char16_t* first;
    const char16_t* second;
  } cases[] = {
      {u"KORVA|MR-402517", true, u"KORVA", u"MR-402517"},
      {u"|model", true, u"", u"model"},
      {u"family|", true, u"family", u""},
      {u"|", true, u"", u""},
      {u"no bar", false, u"old 1", u"old 2"},
      {u"a|b|c", false, u"old 1", u"old 2"},
      {u"", false, u"old 1", u"old 2"},
      {nullptr, false, u"old 1", u"old 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? narrow(c.text) : "null");
    VX_String first(u"old 1"), second(u"old 2");
    EXPECT_EQ(extract_compound_str_ex(c.text, first, second), c.compound);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
  }
}

}  // namespace
