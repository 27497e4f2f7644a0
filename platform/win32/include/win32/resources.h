// Resources of a module. A module's resources are a table compiled into it and
// exported under one entry point, found in the module at a path or by handle.
#pragma once

#include <iterator>

#include "win32/types.h"

namespace rc {

struct String {
  UINT id;
  LPCWSTR text;
};

struct Control {
  LPCWSTR class_name;  // "STATIC", "BUTTON", "EDIT", "COMBOBOX", ...
  LPCWSTR text;
  int id;
  DWORD style;
  short x, y, cx, cy;  // dialog units
  UINT image;          // bitmap resource id of a picture control, else 0
};

struct Dialog {
  UINT id;
  LPCWSTR caption;
  DWORD style;
  short x, y, cx, cy;
  LPCWSTR font;
  WORD point_size;
  const Control* controls;
  std::size_t control_count;
};

// A bitmap, one text row per pixel row: '#' a dark pixel, any other
// character a light one.
struct Bitmap {
  UINT id;
  int width, height;
  const char* const* rows;
};

struct VersionString {
  LPCWSTR key;
  LPCWSTR value;
};

struct Translation {
  WORD language;
  WORD code_page;
};

struct Version {
  WORD file_version[4];
  WORD product_version[4];
  const Translation* translations;
  std::size_t translation_count;
  const VersionString* strings;  // the string block of the first translation
  std::size_t string_count;
};

struct Table {
  const String* strings;
  std::size_t string_count;
  const Dialog* dialogs;
  std::size_t dialog_count;
  const Version* version;  // may be null
  const Bitmap* bitmaps;
  std::size_t bitmap_count;
};

using TableProc = const Table* (*)();
constexpr const char* kTableEntry = "ModuleResources";

// The resource table of a loaded module, or null.
const Table* table_of(HMODULE module);
const Dialog* find_dialog(HMODULE module, UINT id);
const Bitmap* find_bitmap(HMODULE module, UINT id);

}  // namespace rc

// Declares a module's resource table; one per library.
#define DEFINE_MODULE_RESOURCES(table) \
  extern "C" WIN32_EXPORT const rc::Table* ModuleResources() { return &(table); }

// Copies string `id` of the module into the buffer (cut to fit, terminated) and
// answers its length; 0 when there is no such string, the buffer then left as
// it was (the platform does not promise to write it). With size 0 the buffer is
// taken as a pointer that receives the read-only text.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size);
