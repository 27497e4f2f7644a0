/*
 * Finds dialogs, bitmaps and strings by id in the table that a module exports. table_of asks
 * GetProcAddress for it on each lookup, so a handle that is not loaded or has no table finds
 * nothing. Dialogs and bitmaps are returned as pointers into that table, not as copies.
 */
#include "win32/resources.h"

#include <cstring>

#include "win32/modules.h"
#include "win32/text.h"

namespace rc {

const Table* table_of(HMODULE module) {
  auto entry = reinterpret_cast<TableProc>(GetProcAddress(module, kTableEntry));
  return entry ? entry() : nullptr;
}

const Dialog* find_dialog(HMODULE module, UINT id) {
  const Table* table = table_of(module);
  if (!table) return nullptr;
  for (std::size_t i = 0; i < table->dialog_count; ++i) {
    if (table->dialogs[i].id == id) return &table->dialogs[i];
  }
  return nullptr;
}

const Bitmap* find_bitmap(HMODULE module, UINT id) {
  const Table* table = table_of(module);
  if (!table) return nullptr;
  for (std::size_t i = 0; i < table->bitmap_count; ++i) {
    if (table->bitmaps[i].id == id) return &table->bitmaps[i];
  }
  return nullptr;
}

}  // namespace rc

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size) {
  const rc::Table* table = module ? rc::table_of(module) : nullptr;
  LPCWSTR text = nullptr;
  for (std::size_t i = 0; table && i < table->string_count; ++i) {
    if (table->strings[i].id == id) text = table->strings[i].text;
  }
  if (!buffer || size < 0) return 0;
  if (!text) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  const std::size_t length = win32::wide_length(text);
  // With size 0, buffer is really the address of a pointer, which receives the text's own address.
  // The length is returned.
  if (size == 0) {
    std::memcpy(buffer, &text, sizeof text);
    return static_cast<int>(length);
  }
  // Leaves room for the terminator: with size 5, a string of 8 characters yields 4, and 4 is
  // returned.
  const std::size_t copied = length < static_cast<std::size_t>(size) ? length : size - 1;
  std::char_traits<char16_t>::copy(buffer, text, copied);
  buffer[copied] = 0;
  return static_cast<int>(copied);
}
