// The texts of the string tables that the plug-in and its language resource
// library deliver, written down apart from the resources: the by-line, the
// colour names of the custom-properties dialog and the messages of errors.
#include <gtest/gtest.h>

#include <string>

#include "staged_plugin.h"
#include "wide.h"
#include "win32/modules.h"
#include "win32/resources.h"

namespace {

struct Table_Text {
  const char* name;
  UINT id;
  const char* text;
  bool in_language_library;  // besides the plug-in's own table
};

const Table_Text kTexts[] = {
    {"ByLine", 2, " - by %s", true},
    {"White", 3, "White", false},
    {"Red", 4, "Red", false},
    {"Yellow", 5, "Yellow", false},
    {"Green", 6, "Green", false},
    {"Cyan", 7, "Cyan", false},
    {"Blue", 8, "Blue", false},
    {"Magenta", 9, "Magenta", false},
    {"Black", 10, "Black", false},
    {"OtherColors", 11, "Other Colors", false},
    {"MemoryAllocation", 100, "INTERNAL ERROR - Memory allocation", true},
    {"UnexpectedNullPointer", 101, "INTERNAL ERROR - Unexpected NULL pointer", true},
    {"DeviceInitialization", 102, "INTERNAL ERROR - Device initialization failure", true},
    {"DriverInitialization", 103, "INTERNAL ERROR - Driver initialization failure", true},
    {"EngineLoad", 104, "Image Engine File Writer DLL load failure", true},
    {"ImageCreation", 107, "Image Engine main image creation failure", true},
    {"ImageInvalid", 108, "Image Engine: Image is invalid", true},
    {"WriteContext", 109, "Image Engine make write context failure", true},
    {"PaletteInstall", 115, "Nivra palette install failure", true},
    {"ColorSystem", 116, "Invalid color system or palette depth", true},
};

void PrintTo(const Table_Text& entry, std::ostream* out) { *out << entry.id << " \"" << entry.text << "\""; }

// The string, or "(none)" when the module has no string of that id.
std::string string_of(HMODULE module, UINT id) {
  WCHAR buffer[4096] = {};
  const int length = LoadStringW(module, id, buffer, 4096);
  return length > 0 ? narrow(std::u16string_view(buffer, static_cast<std::size_t>(length))) : "(none)";
}

class Resource_Strings : public testing::Test, public testing::WithParamInterface<Table_Text> {
 protected:
  void SetUp() override {
    const auto language_library = staged_.add_resources("en");
    plug_in_ = LoadLibraryW(wide(staged_.plugin()).c_str());
    ASSERT_NE(nullptr, plug_in_);
    // The plug-in holds it already; this is the same module.
    language_ = LoadLibraryW(wide(language_library).c_str());
    ASSERT_NE(nullptr, language_);
  }
  void TearDown() override {
    if (language_) FreeLibrary(language_);
    if (plug_in_) FreeLibrary(plug_in_);
  }

  StagedPlugin staged_;
  HMODULE plug_in_ = nullptr;
  HMODULE language_ = nullptr;
};

TEST_P(Resource_Strings, HoldTheText) {
  EXPECT_EQ(GetParam().text, string_of(plug_in_, GetParam().id)) << "in the plug-in's own table";
  if (GetParam().in_language_library) {
    EXPECT_EQ(GetParam().text, string_of(language_, GetParam().id)) << "in the language resource library";
  }
}

INSTANTIATE_TEST_SUITE_P(Strings, Resource_Strings, testing::ValuesIn(kTexts), [](const auto& info) {
  return "Id" + std::to_string(info.param.id) + "_" + info.param.name;
});

}  // namespace
