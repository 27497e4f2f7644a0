/*
 * Exercises a wide string class that owns terminated UTF-16 text and can be replaced, extended,
 * formatted and compared. Null is accepted as empty text throughout, and text() gives a terminated
 * string even for an empty one.
 */
#include <gtest/gtest.h>

#include <string>

#include "nivra/string.h"

namespace {

TEST(VX_String_Test, HoldsTerminatedWideText) {
  const VX_String name(u"Plotter");
  EXPECT_EQ(std::u16string(name.text()), u"Plotter");
  const char16_t* implicit = name;
  // The implicit conversion hands out the same buffer as text(), not a copy.
  EXPECT_EQ(implicit, name.text());
  EXPECT_EQ(name.length(), 7u);
  EXPECT_FALSE(name.empty());
}

TEST(VX_String_Test, DefaultAndNullGiveAnEmptyTerminatedText) {
  for (const VX_String& text : {VX_String(), VX_String(nullptr)}) {
    EXPECT_TRUE(text.empty());
    ASSERT_NE(text.text(), nullptr);
    EXPECT_EQ(text.text()[0], u'\0');
  }
}

TEST(VX_String_Test, CopyReplacesAndConcatenateAppends) {
  VX_String path(u"old");
  // Calls chain on the same object, and appending null leaves the text unchanged.
  path.copy(u"c:\\").concatenate(u"drv\\").concatenate(nullptr);
  EXPECT_EQ(path, u"c:\\drv\\");
  path.copy(nullptr);
  EXPECT_TRUE(path.empty());
}

TEST(VX_String_Test, FormatReplacesTheText) {
  VX_String text(u"previous");
  // Here %s takes UTF-16 text and %hs takes narrow text.
  text.Format(u"%s is %d dpi, %hs", u"Grüße", 720, "narrow");
  EXPECT_EQ(text, u"Grüße is 720 dpi, narrow");
}

TEST(VX_String_Test, FormatHasNoLengthLimit) {
  const std::u16string long_text(5000, u'x');
  VX_String text;
  text.Format(u"%s|%s", long_text.c_str(), long_text.c_str());
  // The length is 5000 + 1 + 5000, counting the bar but not the terminator.
  EXPECT_EQ(text.length(), 10001u);
  EXPECT_EQ(std::u16string(text.text()), long_text + u"|" + long_text);
}

TEST(VX_String_Test, ComparesTextInEitherOrder) {
  const VX_String text(u"abc");
  EXPECT_TRUE(text == u"abc");
  EXPECT_TRUE(u"abc" == text);
  EXPECT_TRUE(text == VX_String(u"abc"));
  EXPECT_TRUE(text != u"abd");
  // A mere prefix does not count as equal, whichever side it is on.
  EXPECT_TRUE(u"ab" != text);
  EXPECT_TRUE(text != VX_String(u"abcd"));
  EXPECT_TRUE(VX_String() == nullptr);
}

}  // namespace
