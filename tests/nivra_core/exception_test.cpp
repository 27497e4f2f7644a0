/*
 * Checks what an exception carries from the throw to the handler, for both concrete kinds through
 * their common base. The typed suite runs its test once for each kind and takes the expected
 * severity from a small trait. The remaining tests cover the limits: overlong text, null
 * arguments, characters that do not fit the narrow copy, and a trace of bounded length.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "nivra/exception.h"

namespace {

const HINSTANCE language_module = reinterpret_cast<HINSTANCE>(std::uintptr_t{0x4000});
const char* const revision = "$Workfile: raster $ $Revision: 37 $";

// The primary template has no definition, so a kind added to the list below without its own
// severity fails to compile.
template <typename Error>
struct Expected;
template <>
struct Expected<VX_Error> {
  static constexpr int severity = 2;
};
template <>
struct Expected<VX_Severe_Error> {
  static constexpr int severity = 4;
};

template <typename Error>
class Exception_Kind : public ::testing::Test {};
using Kinds = ::testing::Types<VX_Error, VX_Severe_Error>;
TYPED_TEST_SUITE(Exception_Kind, Kinds);

TYPED_TEST(Exception_Kind, CaughtAsTheBaseCarriesEveryField) {
  static const char16_t where[] = u"RASTER_Driver::begin_picture";
  try {
    throw TypeParam(language_module, 102, where, u"m_plotter_io", revision);
  } catch (const VX_Exception& e) {
    EXPECT_EQ(e.module(), language_module);
    EXPECT_EQ(e.message_id(), 102);
    EXPECT_EQ(e.severity(), Expected<TypeParam>::severity);
    // Both sides are pointers, so this asks for the same address and not just for equal text; the
    // second text is compared by content instead.
    EXPECT_EQ(e.where(), where);
    EXPECT_STREQ(e.where_ansi(), "RASTER_Driver::begin_picture");
    EXPECT_EQ(std::u16string(e.second_text()), u"m_plotter_io");
    EXPECT_STREQ(e.revision(), revision);
    EXPECT_TRUE(e.trace().empty());
  }
}

TEST(VX_Exception_Test, SecondTextIsCutAfter259Characters) {
  for (const std::size_t length : {0u, 258u, 259u, 260u, 1000u}) {
    SCOPED_TRACE(length);
    std::u16string text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char16_t>(u'a' + i % 26);
    const VX_Error error(language_module, 100, u"raster", text.c_str(), revision);
    // A text of 259 characters still fits whole, while one of 260 loses its last character.
    const std::size_t kept = length < 259 ? length : 259;
    EXPECT_EQ(std::u16string(error.second_text()), text.substr(0, kept));
  }
}

TEST(VX_Exception_Test, MissingTextsGiveEmptyCopies) {
  const VX_Error error(language_module, 101, nullptr, nullptr, nullptr);
  EXPECT_EQ(error.where(), nullptr);
  EXPECT_STREQ(error.where_ansi(), "");
  EXPECT_EQ(std::u16string(error.second_text()), u"");
  EXPECT_STREQ(error.revision(), "");
}

TEST(VX_Exception_Test, AnsiWhereTextShowsLatinLettersAndMarksTheRest) {
  const VX_Error error(language_module, 100, u"Grüße € 中", u"", revision);
  // The letters ü and ß become the single bytes FC and DF, and the two characters above 0xFF
  // become question marks. The literal is split because the e would otherwise be read as one more
  // hex digit after DF.
  EXPECT_STREQ(error.where_ansi(), "Gr\xFC\xDF" "e ? ?");
}

TEST(VX_Exception_Test, TraceKeepsTheFirst32NamesInOrder) {
  VX_Severe_Error error(language_module, 102, u"raster", u"", revision);
  std::vector<std::u16string> names;
  // This makes one name more than the trace holds. The last suffix is 'A' + 32, which is 'a', so
  // the names stay distinct.
  for (int i = 0; i < 33; ++i) names.push_back(u"caller " + std::u16string(1, static_cast<char16_t>(u'A' + i)));
  for (const std::u16string& name : names) error.push_trace(name.c_str());
  names.pop_back();
  EXPECT_EQ(error.trace(), names);
}

}  // namespace
