/*
 * Checks the path splitting and joining and the bounded text calls of win32/crt.h. They answer 0
 * on success and ERANGE when a result does not fit. Splitting and joining run from tables of
 * cases; the limit tests then go to the exact edge of a buffer, where the terminator takes one
 * place. After a failure the output must be empty, not cut, so that a caller cannot go on with
 * half a path.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "win32/crt.h"
#include "win32/text.h"

namespace {

struct SplitCase {
  std::u16string path, drive, dir, fname, ext;
};

// A path as a test name: letters and digits, every other character "_".
std::string name_of(const std::u16string& path) {
  std::string name = win32::to_utf8(path);
  for (char& c : name) {
    // The cast matters: isalnum is undefined for negative values, which the bytes of non-ASCII
    // characters can have as plain char.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

void PrintTo(const SplitCase& c, std::ostream* out) { *out << name_of(c.path); }

class SplitPath : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitPath, SplitsIntoDriveFolderNameAndExtension) {
  const SplitCase& c = GetParam();
  // Three places hold a drive letter, the colon and the terminator.
  WCHAR drive[3], dir[256], fname[256], ext[256];
  ASSERT_EQ(0, _wsplitpath_s(c.path.c_str(), drive, 3, dir, 256, fname, 256, ext, 256));
  EXPECT_EQ(c.drive, drive);
  EXPECT_EQ(c.dir, dir);
  EXPECT_EQ(c.fname, fname);
  EXPECT_EQ(c.ext, ext);
}

// The folder ends with the last separator of either kind, and the extension starts at the last dot
// after it. So "file.tar.gz" gives "file.tar" and ".gz", while the dot in "/dotted.dir/noext"
// belongs to the folder. Joined again, the four parts give the path back.
INSTANTIATE_TEST_SUITE_P(
    Paths, SplitPath,
    testing::Values(
        SplitCase{u"C:\\Drivers\\plotters\\korva.nvd", u"C:", u"\\Drivers\\plotters\\", u"korva", u".nvd"},
        SplitCase{u"/opt/host/plotters/korva.nvd", u"", u"/opt/host/plotters/", u"korva", u".nvd"},
        SplitCase{u"c:/mixed\\seps/file.tar.gz", u"c:", u"/mixed\\seps/", u"file.tar", u".gz"},
        SplitCase{u"/dotted.dir/noext", u"", u"/dotted.dir/", u"noext", u""},
        SplitCase{u"name", u"", u"", u"name", u""},
        SplitCase{u"D:", u"D:", u"", u"", u""},
        SplitCase{u"\\folder\\", u"", u"\\folder\\", u"", u""}));

TEST(SplitPathLimits, APartThatDoesNotFitFailsAndLeavesEveryPartEmpty) {
  const std::u16string long_name(300, u'a');
  const std::u16string path = u"C:\\x\\" + long_name + u".nvd";
  // The "?" marks show that all four parts are emptied, also those that would have fitted, and not
  // merely left alone.
  WCHAR drive[3] = u"?", dir[256] = u"?", fname[256] = u"?", ext[256] = u"?";
  EXPECT_EQ(ERANGE, _wsplitpath_s(path.c_str(), drive, 3, dir, 256, fname, 256, ext, 256));
  EXPECT_EQ(std::u16string(), drive);
  EXPECT_EQ(std::u16string(), dir);
  EXPECT_EQ(std::u16string(), fname);
  EXPECT_EQ(std::u16string(), ext);
}

TEST(SplitPathLimits, APartFillingItsBufferExactlyWithTheTerminatorFits) {
  const std::u16string name(255, u'n');
  WCHAR fname[256];
  // 255 characters and the terminator fill the 256 places; one more "n" fails. A null buffer with
  // size 0 leaves out a part that is not wanted.
  EXPECT_EQ(0, _wsplitpath_s((u"/d/" + name).c_str(), nullptr, 0, nullptr, 0, fname, 256, nullptr, 0));
  EXPECT_EQ(name, fname);
  EXPECT_EQ(ERANGE, _wsplitpath_s((u"/d/" + name + u"n").c_str(), nullptr, 0, nullptr, 0, fname, 256,
                                  nullptr, 0));
}

// The parts are pointers because a part may be null, which means the same as leaving it out.
struct MakeCase {
  const char16_t *drive, *dir, *fname, *ext;
  std::u16string expected;
};

void PrintTo(const MakeCase& c, std::ostream* out) { *out << name_of(c.expected); }

class MakePath : public testing::TestWithParam<MakeCase> {};

TEST_P(MakePath, JoinsPartsAddingSeparatorAndDot) {
  const MakeCase& c = GetParam();
  WCHAR path[260];
  ASSERT_EQ(0, _wmakepath_s(path, 260, c.drive, c.dir, c.fname, c.ext));
  EXPECT_EQ(c.expected, path);
}

// Only what is missing is added: "C" gets its colon, "\plotters\en" a backslash and "dll" a dot,
// while "\a/" and ".DRC" stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Parts, MakePath,
    testing::Values(MakeCase{u"C:", u"\\plotters\\en", u"korvaRes", u"dll", u"C:\\plotters\\en\\korvaRes.dll"},
                    MakeCase{u"", u"/plotters/", u"korvaRes", u"dll", u"/plotters/korvaRes.dll"},
                    MakeCase{u"C", u"\\a/", u"f", u".DRC", u"C:\\a/f.DRC"},
                    MakeCase{nullptr, nullptr, u"f", nullptr, u"f"}));

TEST(MakePathLimits, AResultMustFitWithItsTerminator) {
  const std::u16string dir = u"/" + std::u16string(250, u'd') + u"/";  // 252 characters
  WCHAR path[260];
  // 252 + "abc" + ".dll" = 259 characters: fits a buffer of 260.
  EXPECT_EQ(0, _wmakepath_s(path, 260, u"", dir.c_str(), u"abc", u"dll"));
  EXPECT_EQ(259u, std::char_traits<char16_t>::length(path));
  // One more character makes 260, which leaves no place for the terminator.
  EXPECT_EQ(ERANGE, _wmakepath_s(path, 260, u"", dir.c_str(), u"abcd", u"dll"));
  EXPECT_EQ(u'\0', path[0]);
}

TEST(BoundedText, CopyAndConcatenateRefuseToOverrun) {
  WCHAR buffer[6];
  EXPECT_EQ(0, wcscpy_s(buffer, 6, u"ab"));
  EXPECT_EQ(0, wcscat_s(buffer, 6, u"cde"));
  EXPECT_EQ(std::u16string(u"abcde"), buffer);
  // "abcde" and its terminator already fill the six places, so adding "f" fails and empties the
  // buffer, losing the text that was there.
  EXPECT_EQ(ERANGE, wcscat_s(buffer, 6, u"f"));
  EXPECT_EQ(u'\0', buffer[0]);
  EXPECT_EQ(ERANGE, wcscpy_s(buffer, 6, u"abcdef"));
}

}  // namespace
