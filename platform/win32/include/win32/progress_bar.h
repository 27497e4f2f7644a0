// Progress bars: windows of the class "msctls_progress32". A new bar has the
// range 0 to 100, the step 10 and the position 0.
#pragma once

#include "win32/windows.h"

constexpr LPCWSTR PROGRESS_CLASSW = u"msctls_progress32";

// lparam: minimum in the low word, maximum in the high word (16 bits each);
// answers the previous range packed the same way.
constexpr UINT PBM_SETRANGE = WM_USER + 1;
// wparam: the new position, held within the range; answers the previous one.
constexpr UINT PBM_SETPOS = WM_USER + 2;
// wparam: the new step; answers the previous one.
constexpr UINT PBM_SETSTEP = WM_USER + 4;
// Advances by the step; past the maximum the bar starts over at the minimum
// (and past the minimum, for a negative step, at the maximum).
// Answers the previous position.
constexpr UINT PBM_STEPIT = WM_USER + 5;
