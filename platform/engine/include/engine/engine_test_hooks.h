// Test interface of the engine library, exported beside its entry points and
// looked up by name in the same way.
#pragma once

// Why the engine last refused a call (a record rule, the call order or an
// unknown handle); empty when it has refused none.
using KX_Last_Problem_Function = const char* (*)();
inline constexpr const char kLastProblemEntry[] = "KX_LastProblem";

// Makes the nth call from now of an entry point ("InitJob", "InitPage",
// "BandOut") answer `code` without doing anything else.
using KX_Fail_At_Function = void (*)(const char* entry, int nth_call, int code);
inline constexpr const char kFailAtEntry[] = "KX_FailAt";
