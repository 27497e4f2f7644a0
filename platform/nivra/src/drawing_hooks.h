// Between the drawing fall-backs and their test interface.
#pragma once

#include "nivra/drawing_test_hooks.h"

namespace nivra_test {

// The calls of the live recorder, or null when none records.
Drawing_Calls* drawing_call_log();

}  // namespace nivra_test
