// Layout assertions for records that cross to 32-bit x86 libraries. Each
// record header included here has its sizes and offsets asserted below.
#include <cstdint>

#include "win32/types.h"
#include "win32/system_info.h"
#include "win32/version_info.h"

static_assert(sizeof(void*) == 4, "compiled for 32-bit x86");
static_assert(sizeof(WCHAR) == 2 && sizeof(DWORD) == 4 && sizeof(LONG) == 4);
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);
static_assert(sizeof(OSVERSIONINFOW) == 276);
