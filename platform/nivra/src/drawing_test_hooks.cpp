/*
 * Publishes a recorder's call log through one global pointer, from its construction until its
 * destruction clears it.
 */
#include "drawing_hooks.h"

namespace nivra_test {

namespace {
Drawing_Calls* g_log = nullptr;
}  // namespace

Drawing_Calls* drawing_call_log() { return g_log; }

Drawing_Call_Recorder::Drawing_Call_Recorder() { g_log = &m_calls; }

Drawing_Call_Recorder::~Drawing_Call_Recorder() { g_log = nullptr; }

}  // namespace nivra_test
