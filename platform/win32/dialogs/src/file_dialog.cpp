/*
 * Stands in for the file dialog without showing a window: DoModal records how it was set up and
 * asks an installed handler for the answer. The record list, the handler and the root folder are
 * shared by all dialogs and are reached through the functions in win32_test. A handler has to be
 * set before DoModal, or the dialog counts as cancelled. A relative answer is joined to the start
 * folder, and GetPathName and GetFileName then read the stored path.
 */
#include "win32/file_dialog_test_hooks.h"
#include "win32/message_box.h"
#include "win32/mfc_file_dialog.h"

namespace {

// A static inside the function is built on first use, so it is ready even for code that runs
// during start-up; handler and root do the same.
std::vector<win32_test::FileDialogRecord>& records() {
  static std::vector<win32_test::FileDialogRecord> list;
  return list;
}

win32_test::File_Dialog_Handler& handler() {
  static win32_test::File_Dialog_Handler current;
  return current;
}

std::u16string& root() {
  static std::u16string folder;
  return folder;
}

bool is_separator(char16_t c) { return c == u'\\' || c == u'/'; }
bool is_drive_root(const std::u16string& folder) {
  return folder.size() == 3 && folder[1] == u':' && is_separator(folder[2]);
}
// A leading separator or a drive prefix is enough.
bool is_absolute(const std::u16string& path) {
  return (!path.empty() && is_separator(path[0])) || (path.size() >= 2 && path[1] == u':');
}

// The real folder a dialog starts in, ending with a separator or empty.
std::u16string start_folder(const std::u16string& initial) {
  std::u16string folder = initial.empty() || is_drive_root(initial) ? root() : initial;
  if (!folder.empty() && !is_separator(folder.back())) folder += u'/';
  return folder;
}

}  // namespace

CFileDialog::CFileDialog(BOOL open_file_dialog, LPCWSTR default_ext, LPCWSTR file_name, DWORD flags, LPCWSTR filter,
                         CWnd* parent, DWORD, BOOL vista_style)
    : m_open(open_file_dialog),
      m_default_ext(default_ext),
      m_file_name(file_name),
      m_filter(filter),
      m_parent(parent),
      m_vista_style(vista_style) {
  m_ofn.Flags = flags;
}

INT_PTR CFileDialog::DoModal() {
  const std::u16string initial = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : u"";
  win32_test::FileDialogRecord record{m_open != FALSE,
                                      m_default_ext.str(),
                                      m_file_name.str(),
                                      m_filter.str(),
                                      initial,
                                      m_ofn.lpstrTitle ? m_ofn.lpstrTitle : u"",
                                      m_ofn.Flags,
                                      m_parent != nullptr,
                                      m_vista_style != FALSE};
  // Recorded before the handler runs, so cancelled dialogs are in the list too.
  records().push_back(record);
  const std::optional<std::u16string> answer = handler() ? handler()(record) : std::nullopt;
  // No handler, no answer and an empty answer all cancel and leave m_path as it was.
  if (!answer || answer->empty()) return IDCANCEL;
  m_path = is_absolute(*answer) ? *answer : start_folder(initial) + *answer;
  return IDOK;
}

CString CFileDialog::GetPathName() const { return m_path; }

CString CFileDialog::GetFileName() const {
  const std::u16string& path = m_path.str();
  // Accepts both separators, as start_folder adds a forward slash to paths that may hold
  // backslashes.
  const std::size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

namespace win32_test {

// Refers to the live list: later dialogs add to it and clear_file_dialogs empties it, so copy what
// has to last.
const std::vector<FileDialogRecord>& file_dialogs() { return records(); }
void clear_file_dialogs() { records().clear(); }
void set_file_dialog_handler(File_Dialog_Handler h) { handler() = std::move(h); }
void set_file_dialog_root(const std::u16string& folder) { root() = folder; }

}  // namespace win32_test
