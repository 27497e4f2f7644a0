/*
 * Implements C runtime functions for wide strings and paths. The writers pass their results
 * through put, which checks that text and terminator fit before it copies; on failure they empty
 * the output, so no partial result remains. Splitting and joining work on the text alone, and only
 * _wfopen turns a path into its native form and touches the disk.
 */
#include <string>

#include "win32/crt.h"
#include "win32/modules.h"
#include "win32/text.h"

namespace {

bool is_separator(WCHAR c) { return c == u'\\' || c == u'/'; }

void clear(LPWSTR buffer, std::size_t size) {
  if (buffer && size > 0) buffer[0] = 0;
}

// Copies [first, first + count) into buffer; false when it does not fit.
bool put(LPWSTR buffer, std::size_t size, LPCWSTR first, std::size_t count) {
  // A null buffer of size 0 means that the caller does not want this part, which counts as
  // success.
  if (!buffer) return size == 0;
  if (count + 1 > size) return false;
  std::char_traits<char16_t>::copy(buffer, first, count);
  buffer[count] = 0;
  return true;
}

}  // namespace

// Folds only A to Z and compares other characters by code unit. Both strings must be non-null and
// terminated.
int _wcsicmp(LPCWSTR a, LPCWSTR b) {
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
  for (;; ++a, ++b) {
    const char16_t x = lower(*a);
    const char16_t y = lower(*b);
    if (x != y || !x) return static_cast<int>(x) - static_cast<int>(y);
  }
}

errno_t wcscpy_s(LPWSTR dest, std::size_t size, LPCWSTR src) {
  if (!dest || size == 0) return EINVAL;
  if (!src) {
    dest[0] = 0;
    return EINVAL;
  }
  if (!put(dest, size, src, win32::wide_length(src))) {
    dest[0] = 0;
    return ERANGE;
  }
  return 0;
}

errno_t wcscat_s(LPWSTR dest, std::size_t size, LPCWSTR src) {
  if (!dest || size == 0) return EINVAL;
  std::size_t used = 0;
  while (used < size && dest[used]) ++used;
  // Reaching size means dest has no terminator within its bounds, so there is no end to append to.
  if (used == size || !src) {
    dest[0] = 0;
    return EINVAL;
  }
  if (!put(dest + used, size - used, src, win32::wide_length(src))) {
    dest[0] = 0;
    return ERANGE;
  }
  return 0;
}

// Splits "C:\data\a.tar.gz" into "C:", "\data\", "a.tar" and ".gz". The parts put together again
// give the path.
errno_t _wsplitpath_s(LPCWSTR path, LPWSTR drive, std::size_t drive_size, LPWSTR dir,
                      std::size_t dir_size, LPWSTR fname, std::size_t fname_size, LPWSTR ext,
                      std::size_t ext_size) {
  auto clear_all = [&] {
    clear(drive, drive_size);
    clear(dir, dir_size);
    clear(fname, fname_size);
    clear(ext, ext_size);
  };
  if (!path || (!drive && drive_size) || (!dir && dir_size) || (!fname && fname_size) ||
      (!ext && ext_size)) {
    clear_all();
    return EINVAL;
  }
  const std::size_t length = win32::wide_length(path);
  std::size_t drive_end = (length >= 2 && path[1] == u':') ? 2 : 0;
  std::size_t dir_end = drive_end;
  for (std::size_t i = drive_end; i < length; ++i) {
    // The last separator wins and stays with the directory.
    if (is_separator(path[i])) dir_end = i + 1;
  }
  std::size_t ext_begin = length;
  // Searches back only as far as the last separator, so the dot in "\a.b\c" starts no extension.
  // Without a dot, ext_begin stays at the end and the extension is empty.
  for (std::size_t i = length; i > dir_end; --i) {
    if (path[i - 1] == u'.') {
      ext_begin = i - 1;
      break;
    }
  }
  if (!put(drive, drive_size, path, drive_end) ||
      !put(dir, dir_size, path + drive_end, dir_end - drive_end) ||
      !put(fname, fname_size, path + dir_end, ext_begin - dir_end) ||
      !put(ext, ext_size, path + ext_begin, length - ext_begin)) {
    // One part that does not fit empties all four.
    clear_all();
    return ERANGE;
  }
  return 0;
}

// Adds the punctuation that is missing: "C", "data", "a" and "txt" give "C:data\a.txt". The result
// is built in a separate string, so path is not touched until all parts have been read.
errno_t _wmakepath_s(LPWSTR path, std::size_t size, LPCWSTR drive, LPCWSTR dir, LPCWSTR fname,
                     LPCWSTR ext) {
  if (!path || size == 0) return EINVAL;
  std::u16string out;
  if (drive && drive[0]) {
    out = drive;
    if (out.back() != u':') out += u':';
  }
  if (dir && dir[0]) {
    out += dir;
    if (!is_separator(out.back())) out += u'\\';
  }
  if (fname) out += fname;
  if (ext && ext[0]) {
    if (ext[0] != u'.') out += u'.';
    out += ext;
  }
  if (!put(path, size, out.data(), out.size())) {
    path[0] = 0;
    return ERANGE;
  }
  return 0;
}

std::FILE* _wfopen(LPCWSTR path, LPCWSTR mode) {
  if (!path || !mode) return nullptr;
  return std::fopen(win32::native_path(path).c_str(), win32::to_utf8(mode).c_str());
}
