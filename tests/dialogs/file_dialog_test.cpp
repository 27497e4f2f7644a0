// The file dialog: recorded as the caller set it up, answered by the
// installed handler, a relative answer taken from the starting folder.
#include <gtest/gtest.h>

#include "win32/file_dialog_test_hooks.h"
#include "win32/mfc_file_dialog.h"

namespace {

// The handler, the root and the records belong to the test hooks rather than to a dialog, so they
// outlast each test. Records are cleared before a test, and the handler and root are reset after
// it, so no test sees another's answer.
class File_Dialog : public testing::Test {
 protected:
  void SetUp() override { win32_test::clear_file_dialogs(); }
  void TearDown() override {
    win32_test::set_file_dialog_handler(nullptr);
    win32_test::set_file_dialog_root(u"");
  }
  // Installs a handler that gives the same answer to every dialog. The path is captured by value
  // because the handler runs after this call has returned; no value stands for a person who gives
  // no answer.
  void answer(std::optional<std::u16string> path) {
    win32_test::set_file_dialog_handler([path](const win32_test::FileDialogRecord&) { return path; });
  }
};

// With no handler installed the dialog does not wait, and it is recorded even though it was
// cancelled.
TEST_F(File_Dialog, WithoutAPersonItIsCancelled) {
  CFileDialog dialog(TRUE);
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_EQ(1u, win32_test::file_dialogs().size());
}

struct Answer_Case {
  const char* name;
  const char16_t* initial_folder;
  const char16_t* answer;
  const char16_t* path;
  const char16_t* file_name;
};

void PrintTo(const Answer_Case& value, std::ostream* out) { *out << value.name; }

class File_Dialog_Answers : public File_Dialog, public testing::WithParamInterface<Answer_Case> {};

// The root takes the place of c:\, so sub/file.px_ becomes /root/of/c/sub/file.px_. A starting
// folder of /other is used as it is, and an absolute path or one with a drive ignores both. The
// file name comes from the answer, not from the suggested name.px_.
TEST_P(File_Dialog_Answers, GiveTheFullPathAndTheFileName) {
  const Answer_Case& c = GetParam();
  win32_test::set_file_dialog_root(u"/root/of/c");
  answer(std::u16string(c.answer));
  CFileDialog dialog(FALSE, u"px_", u"name.px_", OFN_HIDEREADONLY, u"All|*.*||");
  // The folder and title must be set before DoModal, which is when the dialog is recorded.
  dialog.m_ofn.lpstrInitialDir = c.initial_folder;
  dialog.m_ofn.lpstrTitle = u"Title";
  ASSERT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(std::u16string(c.path), dialog.GetPathName().str());
  EXPECT_EQ(std::u16string(c.file_name), dialog.GetFileName().str());
  const win32_test::FileDialogRecord& record = win32_test::file_dialogs().back();
  EXPECT_FALSE(record.open);
  EXPECT_EQ(u"Title", record.title);
  EXPECT_EQ(std::u16string(c.initial_folder), record.initial_folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, File_Dialog_Answers,
    testing::Values(Answer_Case{"AbsoluteAsGiven", u"c:\\", u"/x/y/file.px_", u"/x/y/file.px_", u"file.px_"},
                    Answer_Case{"WithADriveAsGiven", u"c:\\", u"d:\\x\\file", u"d:\\x\\file", u"file"},
                    Answer_Case{"RelativeFromTheDrivesRoot", u"c:\\", u"sub/file.px_", u"/root/of/c/sub/file.px_",
                                u"file.px_"},
                    Answer_Case{"RelativeFromAnotherFolder", u"/other", u"file.px_", u"/other/file.px_", u"file.px_"}),
    [](const testing::TestParamInfo<Answer_Case>& info) { return std::string(info.param.name); });

// Both ways of giving no path must end alike: IDCANCEL, and a path name that stays empty.
TEST_F(File_Dialog, AnEmptyAnswerOrNoneIsCancel) {
  for (const std::optional<std::u16string>& path :
       {std::optional<std::u16string>(u""), std::optional<std::u16string>()}) {
    answer(path);
    CFileDialog dialog(TRUE);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(u"", dialog.GetPathName().str());
  }
}

}  // namespace
