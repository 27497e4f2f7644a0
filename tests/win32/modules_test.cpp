/*
 * Checks loading, freeing, symbol lookup and file names of modules, using copies of the probe
 * library. Handles alone do not show whether an entry point ran, so the tests also read the counts
 * that win32_test keeps by file path. SetUp resets that log, which lets the tests expect absolute
 * numbers. The name given to the copy matters: the probe's DllMain refuses to attach when its path
 * contains "refuse".
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "temp_dir.h"
#include "wide.h"
#include "win32/modules.h"
#include "win32/test_hooks.h"

namespace {

class Modules : public testing::Test {
 protected:
  void SetUp() override { win32_test::reset_module_log(); }

  // Puts a copy into this test's own folder, so that its path, and with it its counts, belongs to
  // this test.
  std::filesystem::path probe(const std::string& name = "probe.dll") {
    return dir_.copy(PROBE_LIBRARY, name);
  }

  TempDir dir_;
};

TEST_F(Modules, AttachRunsOnceAndDetachOnlyWithTheLastReference) {
  const auto path = probe();
  HMODULE first = LoadLibraryW(wide(path).c_str());
  ASSERT_NE(nullptr, first);
  // The second load returns the same handle and only adds a reference: two loads, one attach. The
  // first FreeLibrary therefore leaves the module loaded, and the second one detaches it.
  HMODULE second = LoadLibraryW(wide(path).c_str());
  EXPECT_EQ(first, second);

  auto counts = win32_test::module_counts(path.string());
  EXPECT_EQ(2, counts.loads);
  EXPECT_EQ(1, counts.attaches);

  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_TRUE(win32_test::module_counts(path.string()).loaded);
  EXPECT_EQ(0, win32_test::module_counts(path.string()).detaches);
  EXPECT_TRUE(FreeLibrary(second));
  counts = win32_test::module_counts(path.string());
  EXPECT_FALSE(counts.loaded);
  EXPECT_EQ(1, counts.detaches);
  EXPECT_FALSE(FreeLibrary(second)) << "a freed handle is no longer valid";
  EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());
}

TEST_F(Modules, AFailedAttachFailsTheLoadAndLeavesNothingLoaded) {
  const auto path = probe("refuse.dll");
  EXPECT_EQ(nullptr, LoadLibraryW(wide(path).c_str()));
  EXPECT_EQ(DWORD(ERROR_DLL_INIT_FAILED), GetLastError());
  const auto counts = win32_test::module_counts(path.string());
  // The entry point did run once, but the refused load is not counted as a load.
  EXPECT_EQ(1, counts.attaches);
  EXPECT_EQ(0, counts.loads);
  EXPECT_FALSE(counts.loaded);
}

TEST_F(Modules, WindowsStylePathsAreAccepted) {
  const auto path = probe();
  // Turns a path such as /tmp/x into C:\tmp\x, which must lead to the same file; the counts are
  // still asked for by the original path.
  std::u16string windows_path = u"C:" + wide(path);
  for (auto& c : windows_path) {
    if (c == u'/') c = u'\\';
  }
  HMODULE module = LoadLibraryW(windows_path.c_str());
  ASSERT_NE(nullptr, module);
  EXPECT_TRUE(win32_test::module_counts(path.string()).loaded);
  FreeLibrary(module);
}

TEST_F(Modules, AMissingLibraryIsNotFound) {
  EXPECT_EQ(nullptr, LoadLibraryW(wide(dir_.path() / "absent.dll").c_str()));
  EXPECT_EQ(DWORD(ERROR_MOD_NOT_FOUND), GetLastError());
  EXPECT_EQ(nullptr, LoadLibraryW(u""));
}

TEST_F(Modules, EntryPointsAreFoundOnlyInTheModuleItself) {
  HMODULE module = LoadLibraryW(wide(probe()).c_str());
  ASSERT_NE(nullptr, module);
  // The cast has to match the signature of probe_value exactly, as nothing checks it at the call.
  auto value = reinterpret_cast<int (*)()>(GetProcAddress(module, "probe_value"));
  ASSERT_NE(nullptr, value);
  EXPECT_EQ(42, value());
  // Defined by a library the probe uses, not by the probe.
  EXPECT_EQ(nullptr, GetProcAddress(module, "LoadLibraryW"));
  EXPECT_EQ(DWORD(ERROR_PROC_NOT_FOUND), GetLastError());
  FreeLibrary(module);
}

TEST_F(Modules, FileNameIsTheRealPath) {
  const auto path = probe();
  // The link leads back to the same folder, so "link/probe.dll" and "probe.dll" are one file. The
  // module must report the path without the link.
  std::filesystem::create_directory_symlink(dir_.path(), dir_.path() / "link");
  HMODULE module = LoadLibraryW(wide(dir_.path() / "link" / "probe.dll").c_str());
  ASSERT_NE(nullptr, module);
  WCHAR buffer[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, buffer, MAX_PATH);
  EXPECT_EQ(wide(path), std::u16string(buffer));
  EXPECT_EQ(wide(path).size(), length);
  FreeLibrary(module);
}

TEST_F(Modules, AShortBufferGetsTheFileNameCutAndTerminated) {
  const auto path = probe();
  HMODULE module = LoadLibraryW(wide(path).c_str());
  ASSERT_NE(nullptr, module);
  WCHAR buffer[8];
  // A cut name returns the full buffer size, 8, while the text holds seven characters and the
  // terminator. The last error tells this apart from a name that fits.
  EXPECT_EQ(8u, GetModuleFileNameW(module, buffer, 8));
  EXPECT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  EXPECT_EQ(wide(path).substr(0, 7), std::u16string(buffer));
  FreeLibrary(module);
}

TEST_F(Modules, FileNameFailuresCanBeInjected) {
  WCHAR buffer[MAX_PATH];
  // Arms one failure: the first call returns 0 and the second one works again.
  win32_test::fail_module_file_name(1);
  EXPECT_EQ(0u, GetModuleFileNameW(nullptr, buffer, MAX_PATH));
  EXPECT_GT(GetModuleFileNameW(nullptr, buffer, MAX_PATH), 0u) << "only the asked number of calls fail";
}

}  // namespace
