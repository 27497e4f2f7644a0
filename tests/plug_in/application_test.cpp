/*
 * Loads the staged plug-in with LoadLibraryW and checks, through the recorded load requests and
 * message boxes, which resource library it picks, then reads the plug-in's version strings as a
 * host would. The search for the library happens during the load, so a test first stages its files
 * and sets the language, and loads last. The language, the module log and the list of message
 * boxes are shared by the whole process, which is why the fixture clears them before a test and
 * puts the language back to "en" afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "nivra/language.h"
#include "staged_plugin.h"
#include "wide.h"
#include "win32/modules.h"
#include "win32/test_hooks.h"
#include "win32/version_info.h"

namespace {

// The text is compared whole, file name included, so a new plug-in name or another wording has to
// be changed here too.
const std::u16string kNotFound = u"DLL not found: Korva_mr402517_en14_32_11Res.dll";

// Holds at most one loaded module. A test that unloads it or loads again must first free module_
// and set it to nullptr, or TearDown frees a stale handle and an overwritten one stays loaded.
class LanguageResources : public testing::Test {
 protected:
  void SetUp() override {
    // The request counts below are absolute, the plug-in's own load included, so they hold only
    // when the log starts empty.
    win32_test::reset_module_log();
    win32_test::clear_message_boxes();
    SetLanguage(u"en");
  }
  void TearDown() override {
    // TearDown runs before the members are destroyed, so the module is released while plugin_
    // still exists.
    if (module_) FreeLibrary(module_);
    SetLanguage(u"en");
  }

  HMODULE load() {
    module_ = LoadLibraryW(wide(plugin_.plugin()).c_str());
    return module_;
  }
  static bool loaded(const std::filesystem::path& path) {
    return win32_test::module_counts(path.string()).loaded;
  }
  // Counts attempts and not successes: a request for a missing file is in the log too. Requests go
  // through native_path first, so that they can be compared with a path of the host's file system.
  static int requests_of(const std::filesystem::path& path) {
    const auto& all = win32_test::load_requests();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const std::u16string& request) {
      return win32::native_path(request.c_str()) == path.string();
    }));
  }

  StagedPlugin plugin_;
  HMODULE module_ = nullptr;
};

// Both libraries exist, so no request for the second one shows that the search ends at the first
// hit.
TEST_F(LanguageResources, TheLanguageFolderIsPreferred) {
  const auto in_language = plugin_.add_resources("en");
  const auto beside = plugin_.add_resources("");
  ASSERT_NE(nullptr, load());
  EXPECT_TRUE(loaded(in_language));
  EXPECT_EQ(0, requests_of(beside));
  EXPECT_TRUE(win32_test::message_boxes().empty());
}

TEST_F(LanguageResources, TheOneBesideThePlugInIsFoundWithoutAMessage) {
  const auto beside = plugin_.add_resources("");
  ASSERT_NE(nullptr, load());
  // The language folder was tried first and failed, and that failure alone must not bring up a
  // message.
  EXPECT_EQ(1, requests_of(plugin_.folder() / "en" / StagedPlugin::resource_name()));
  EXPECT_TRUE(loaded(beside));
  EXPECT_TRUE(win32_test::message_boxes().empty());
}

// With no language between them, the folder and the file name give the same file twice. Nothing is
// staged there, so both attempts fail: one request for the plug-in plus two for its candidates
// makes three.
TEST_F(LanguageResources, AnEmptyLanguageMakesBothCandidatesTheSameFile) {
  const auto beside = plugin_.folder() / StagedPlugin::resource_name();
  SetLanguage(u"");
  EXPECT_EQ(nullptr, load());
  EXPECT_EQ(2, requests_of(beside));
  EXPECT_EQ(3u, win32_test::load_requests().size()) << "the plug-in and its two candidates";
}

TEST_F(LanguageResources, NoResourceLibraryShowsOneMessageAndRefusesTheLoad) {
  EXPECT_EQ(nullptr, load());
  ASSERT_EQ(1u, win32_test::message_boxes().size());
  EXPECT_EQ(kNotFound, win32_test::message_boxes()[0].text);
  EXPECT_EQ(MB_OK, win32_test::message_boxes()[0].type);
  // The plug-in refuses its own load, so it must not stay behind as a loaded module.
  EXPECT_FALSE(loaded(plugin_.plugin()));
}

TEST_F(LanguageResources, UnloadingFreesTheResourceLibraryExactlyOnce) {
  const auto in_language = plugin_.add_resources("en");
  ASSERT_NE(nullptr, load());
  FreeLibrary(module_);
  // The handle is already freed; clearing it keeps TearDown from freeing it a second time.
  module_ = nullptr;
  const auto counts = win32_test::module_counts(in_language.string());
  EXPECT_EQ(1, counts.loads);
  EXPECT_EQ(1, counts.frees);
  EXPECT_FALSE(counts.loaded);
  EXPECT_FALSE(loaded(plugin_.plugin()));
}

// The first candidate is <folder><language>\<name>Res.dll and must fit 260
// characters with its terminator; one character more skips it.
TEST_F(LanguageResources, AFirstCandidateLongerThanThePathLimitIsSkipped) {
  // The length of the path without the language: the folder, a backslash on either side of the
  // language, and the file name. With 100 characters here, fits gets 159 letters for a path of
  // 259, which takes 260 with its terminator; too_long makes it 261.
  const std::size_t fixed = wide(plugin_.folder()).size() + 1 + 1 + StagedPlugin::resource_name().size();
  // The subtraction below is unsigned and would wrap round to a huge length if the fixed part were
  // longer than 259.
  ASSERT_LT(fixed, 259u);
  const std::u16string fits(259 - fixed, u'l');
  const std::u16string too_long = fits + u"l";

  const auto fitting = plugin_.add_resources(narrow(fits));
  SetLanguage(fits.c_str());
  ASSERT_NE(nullptr, load());
  EXPECT_TRUE(loaded(fitting));
  FreeLibrary(module_);
  module_ = nullptr;

  win32_test::reset_module_log();
  // The library exists at the overlong path as well, so a missing file cannot be the reason for
  // the fallback.
  plugin_.add_resources(narrow(too_long));
  const auto beside = plugin_.add_resources("");
  SetLanguage(too_long.c_str());
  ASSERT_NE(nullptr, load());
  EXPECT_EQ(0, requests_of(plugin_.folder() / narrow(too_long) / StagedPlugin::resource_name()));
  EXPECT_TRUE(loaded(beside));
}

class UnsafeLanguageNames : public LanguageResources,
                            public testing::WithParamInterface<std::u16string> {};

// The trap is a real library outside the plug-in's folder, so a language name that was pasted into
// the path and led out of the folder would find something to load. The request count shows that
// the first candidate is not even tried.
TEST_P(UnsafeLanguageNames, AreNotPlacedInAPathAndTheSecondCandidateIsUsed) {
  const auto trap = plugin_.dir().copy(StagedPlugin::stage() / "plotters" / "en" / StagedPlugin::resource_name(),
                                       StagedPlugin::resource_name());
  // On POSIX file systems a path through sub/.. resolves only if sub exists; without the folder
  // those names would fail for the wrong reason.
  std::filesystem::create_directories(plugin_.folder() / "sub");
  const auto beside = plugin_.add_resources("");
  SetLanguage(GetParam().c_str());
  ASSERT_NE(nullptr, load());
  EXPECT_EQ(2u, win32_test::load_requests().size()) << "the plug-in and its own folder's candidate";
  EXPECT_TRUE(loaded(beside));
  EXPECT_FALSE(loaded(trap));
}

INSTANTIATE_TEST_SUITE_P(Names, UnsafeLanguageNames,
                         testing::Values(u"..", u"..\\..", u"sub/..", u"sub\\..", u"C:..", u"/tmp"));

// Without its own path the plug-in knows no folder to search, so the library staged under "en"
// goes unused and the user still gets the message.
TEST_F(LanguageResources, AFailedModulePathBuildsNoCandidate) {
  plugin_.add_resources("en");
  win32_test::fail_module_file_name(1);
  EXPECT_EQ(nullptr, load());
  EXPECT_EQ(1u, win32_test::load_requests().size()) << "only the plug-in itself";
  EXPECT_EQ(1u, win32_test::message_boxes().size());
}

TEST(LanguageResourcesDeepFolder, AModulePathCutAt260CharactersBuildsNoCandidate) {
  win32_test::reset_module_log();
  win32_test::clear_message_boxes();
  // The two folder names alone take 241 characters with their separator, while each stays short
  // enough to be a legal file name.
  StagedPlugin plugin(std::filesystem::path(std::string(120, 'a')) / std::string(120, 'b'));
  ASSERT_GT(wide(plugin.plugin()).size(), 260u);
  plugin.add_resources("en");
  plugin.add_resources("");
  EXPECT_EQ(nullptr, LoadLibraryW(wide(plugin.plugin()).c_str()));
  EXPECT_EQ(1u, win32_test::load_requests().size());
  EXPECT_EQ(1u, win32_test::message_boxes().size());
}

// The plug-in's version resource, as the host reads it.
struct Version_Value {
  // Also serves as the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* key;
  std::u16string value;
};

// GoogleTest finds this by argument-dependent lookup; otherwise a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const Version_Value& v, std::ostream* out) { *out << v.key; }

class VersionResource : public testing::TestWithParam<Version_Value> {};

TEST_P(VersionResource, HoldsTheValueUnderItsOnlyTranslation) {
  const std::u16string plugin = wide(StagedPlugin::stage() / "plotters" / (PLUGIN_NAME ".nvd"));
  DWORD handle = 0;
  // A size of zero is how the call reports failure, and it leaves the block empty for the check
  // below.
  std::vector<BYTE> block(GetFileVersionInfoSizeW(plugin.c_str(), &handle));
  ASSERT_FALSE(block.empty());
  ASSERT_TRUE(GetFileVersionInfoW(plugin.c_str(), handle, DWORD(block.size()), block.data()));
  LPVOID value = nullptr;
  UINT length = 0;
  // The middle part is the language 0409 followed by the code page 04B0, both in hexadecimal.
  // Strings stored under another pair are not found by this key.
  const std::u16string key = u"\\StringFileInfo\\040904B0\\" + wide(std::string(GetParam().key));
  ASSERT_TRUE(VerQueryValueW(block.data(), key.c_str(), &value, &length));
  // The value points into block and is not a copy, so block has to outlive this comparison.
  EXPECT_EQ(GetParam().value, static_cast<LPCWSTR>(value));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, VersionResource,
    testing::Values(Version_Value{"CompanyName", u"KORVA"},
                    Version_Value{"FileDescription", u"Nivra Raster Printer Driver"},
                    Version_Value{"FileVersion", u"11.1.15.0.100"}, Version_Value{"InternalName", u"KORVA"},
                    Version_Value{"OriginalFilename", u"korva_mr402517_en14_32_11.nvd"},
                    Version_Value{"ProductName", u"Nivra"}, Version_Value{"ProductVersion", u"11.1.15.0.100"},
                    Version_Value{"ModulePlatform", u"1"}, Version_Value{"ModuleType", u"00000001"}),
    [](const testing::TestParamInfo<Version_Value>& info) { return std::string(info.param.key); });

}  // namespace
