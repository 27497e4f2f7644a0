// The run-time library's bounded wide-text and path functions. Each checks its
// buffer sizes and fails with an error code instead of writing past a buffer.
#pragma once

#include <cerrno>
#include <cstdio>

#include "win32/types.h"

using errno_t = int;

errno_t wcscpy_s(LPWSTR dest, std::size_t size, LPCWSTR src);
errno_t wcscat_s(LPWSTR dest, std::size_t size, LPCWSTR src);
// Compares two texts with the letters A-Z taken as a-z: below, equal to or
// above 0 as the first sorts before, with or after the second.
int _wcsicmp(LPCWSTR a, LPCWSTR b);

// Splits a path into drive ("X:"), folder (up to and including the last "\" or
// "/"), base name and extension (from the last "." on). Any output may be null
// with size 0. A part that does not fit its buffer: ERANGE, and every output is
// left empty.
errno_t _wsplitpath_s(LPCWSTR path, LPWSTR drive, std::size_t drive_size, LPWSTR dir,
                      std::size_t dir_size, LPWSTR fname, std::size_t fname_size, LPWSTR ext,
                      std::size_t ext_size);

// Joins the parts: a "\" is added after a folder that does not end in a
// separator, and a "." before an extension that lacks one. A result that does
// not fit, terminator included: ERANGE and an empty result.
errno_t _wmakepath_s(LPWSTR path, std::size_t size, LPCWSTR drive, LPCWSTR dir, LPCWSTR fname,
                     LPCWSTR ext);

// Opens a file by its platform path ("\" or "/", drive letter allowed).
std::FILE* _wfopen(LPCWSTR path, LPCWSTR mode);
