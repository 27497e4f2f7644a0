/*
 * Keeps a separate last error for each thread, initially ERROR_SUCCESS.
 */
#include "win32/types.h"

namespace {
thread_local DWORD last_error = ERROR_SUCCESS;
}

DWORD GetLastError() { return last_error; }
void SetLastError(DWORD error) { last_error = error; }
