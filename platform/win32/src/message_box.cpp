/*
 * Answers message boxes without showing them: each call is recorded, then answered by the handler
 * if one is set, otherwise by a default button chosen from its type. Records and handler are
 * shared by the whole process and stay until cleared or replaced.
 */
#include "win32/message_box.h"

#include "win32/test_hooks.h"

namespace {

std::vector<win32_test::MessageBoxRecord>& records() {
  static std::vector<win32_test::MessageBoxRecord> list;
  return list;
}

std::function<int(const win32_test::MessageBoxRecord&)>& handler() {
  static std::function<int(const win32_test::MessageBoxRecord&)> current;
  return current;
}

int first_button(UINT type) {
  switch (type & 0xF) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    default:
      return IDOK;
  }
}

}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  win32_test::MessageBoxRecord record{text ? text : u"", caption ? caption : u"", type, owner};
  records().push_back(record);
  // The box is recorded before the handler runs, so a handler reading message_boxes() finds it
  // there.
  return handler() ? handler()(record) : first_button(type);
}

namespace win32_test {

const std::vector<MessageBoxRecord>& message_boxes() { return records(); }
void clear_message_boxes() { records().clear(); }
void set_message_box_handler(std::function<int(const MessageBoxRecord&)> h) {
  handler() = std::move(h);
}

}  // namespace win32_test
