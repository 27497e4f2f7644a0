/*
 * Reads the string table and the version information of the probe library and compares them with
 * the tables compiled into it. The fixture loads a fresh copy for each test and frees it
 * afterwards. Strings are read through the module handle, version information through the file
 * path, so the latter also works for a copy that is not loaded.
 */
#include <gtest/gtest.h>

#include <vector>

#include "temp_dir.h"
#include "wide.h"
#include "win32/modules.h"
#include "win32/resources.h"
#include "win32/version_info.h"

namespace {

class Resources : public testing::Test {
 protected:
  void SetUp() override {
    path_ = wide(dir_.copy(PROBE_LIBRARY, "probe.dll"));
    module_ = LoadLibraryW(path_.c_str());
    ASSERT_NE(nullptr, module_);
  }
  void TearDown() override { FreeLibrary(module_); }

  // Makes the two calls in their required order: ask for the size, then fill a block of that size.
  // A file without version information gives an empty block.
  std::vector<BYTE> version_block(const std::u16string& path) {
    // Starts at 1 so that the check below proves the call set it to 0.
    DWORD handle = 1;
    std::vector<BYTE> block(GetFileVersionInfoSizeW(path.c_str(), &handle));
    EXPECT_EQ(0u, handle);
    if (!block.empty()) {
      EXPECT_TRUE(GetFileVersionInfoW(path.c_str(), handle, DWORD(block.size()), block.data()));
    }
    return block;
  }

  TempDir dir_;
  std::u16string path_;
  HMODULE module_ = nullptr;
};

TEST_F(Resources, StringsAreCopiedCutToTheBufferAndTerminated) {
  WCHAR buffer[32];
  EXPECT_EQ(14, LoadStringW(module_, 7, buffer, 32));
  EXPECT_EQ(std::u16string(u"seventh string"), buffer);
  // Five places hold four characters and the terminator, and the result counts only the
  // characters.
  EXPECT_EQ(4, LoadStringW(module_, 7, buffer, 5));
  EXPECT_EQ(std::u16string(u"seve"), buffer);
  EXPECT_EQ(0, LoadStringW(module_, 2, buffer, 32));
  EXPECT_EQ(std::u16string(u"seve"), buffer) << "a missing string leaves the buffer alone";
  LPCWSTR text = nullptr;
  // With size 0 the call copies nothing and stores the address of the text itself, so the buffer
  // argument is really the address of a pointer. The returned length marks the end of the text.
  EXPECT_EQ(3, LoadStringW(module_, 1, reinterpret_cast<LPWSTR>(&text), 0));
  EXPECT_EQ(std::u16string(u"one"), std::u16string(text, 3));
}

TEST_F(Resources, TranslationListHoldsEveryEntryLanguageLow) {
  auto block = version_block(path_);
  ASSERT_FALSE(block.empty());
  LPVOID value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
  // Two entries of four bytes. The language is in the low half and the code page in the high half:
  // 0x0409 and 0x04B0 read as 0x04B00409.
  ASSERT_EQ(8u, length);
  const DWORD* entries = static_cast<const DWORD*>(value);
  EXPECT_EQ(0x04B00409u, entries[0]);
  EXPECT_EQ(0x04E40409u, entries[1]);
}

TEST_F(Resources, StringValuesAreFoundUnderTheFirstTranslation) {
  auto block = version_block(path_);
  LPVOID value = nullptr;
  UINT length = 0;
  // The key and the hex digits are in lower case here, unlike the table's "CompanyName": the
  // lookup ignores case.
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904b0\\companyname", &value, &length));
  EXPECT_EQ(std::u16string(u"Probe Works"), static_cast<LPCWSTR>(value));
  // Counts characters with the terminator: 11 for "Probe Works" and one more.
  EXPECT_EQ(12u, length);
  // The second translation is in the list but has no strings of its own.
  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904E4\\CompanyName", &value, &length));
  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904B0\\Missing", &value, &length));

  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &value, &length));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(0xFEEF04BDu, fixed->dwSignature);
  EXPECT_EQ(0x00010002u, fixed->dwFileVersionMS);
  EXPECT_EQ(0x00030004u, fixed->dwFileVersionLS);
  EXPECT_EQ(0x00070008u, fixed->dwProductVersionLS);
}

TEST_F(Resources, VersionIsReadFromAModuleThatIsNotLoaded) {
  const auto other = wide(dir_.copy(PROBE_LIBRARY, "unloaded/probe.dll"));
  EXPECT_FALSE(version_block(other).empty());
}

TEST_F(Resources, AFileWithoutVersionInformationHasNone) {
  const auto text = wide(dir_.write("plain.txt", "not a library"));
  DWORD handle = 0;
  EXPECT_EQ(0u, GetFileVersionInfoSizeW(text.c_str(), &handle));
  BYTE small[4];
  // Uses the probe, which does have version information, so only the four-byte buffer can be the
  // reason for the failure.
  EXPECT_FALSE(GetFileVersionInfoW(path_.c_str(), 0, sizeof small, small)) << "buffer too small";
}

}  // namespace
