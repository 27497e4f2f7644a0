// Test interface of the host's libraries: steering allocations and watching
// object lifetimes and pool references (core library), failing creators and
// setters and steering progress objects (plot-configuration library).
#pragma once

#include <vector>

class VX_Object;

namespace nivra_test {

// Makes the nth VX_Object allocation from now fail (1: the next one).
void fail_nth_allocation(int n);

// Cancels a pending allocation failure.
void reset_allocation_failure();

// Objects allocated through VX_Object's operators and not yet freed.
long live_objects();

// References the shared pool holds for an object; 0 when it holds none.
long pool_count(const VX_Object* object);

// Makes the next VX_Palette::install refuse its cube.
void fail_next_palette_install();

// --- Plot-configuration library (nivra_plotcfg) ---

// Makes the nth call from now of the standard class factory's creator of
// that name (for example "VK_Create_ResColorMem_Capabilities") return null,
// whichever factory it is called on (1: the next call). Creators of
// different names can be failed at the same time.
void fail_creator(const char* creator, int nth = 1);

// Makes the next call of that setter of VX_Std_Plotter_Capabilities or
// VX_Std_Plotter_Configuration (for example "set_raster_capabilities")
// throw by value, before it changes anything: a VX_Error for severity 2, a
// VX_Severe_Error for severity 4, with no module, message id 0 and the
// setter's name as where-text. Unknown names or severities throw
// std::invalid_argument here.
void throw_in_setter(const char* setter, int severity);

// Cancels every pending creator failure and setter throw.
void reset_plotcfg_failures();

// Makes VX_Progress::status(0), on any progress object, report an abort
// (answer 1) from the nth poll from now on (1: the next poll); until then,
// and without this call, it answers 0. Polls are counted from this call.
void progress_abort_at_poll(int nth);

// Records the codes passed to VX_Progress::status from now on, or stops
// recording them (the default: nothing is kept).
void record_progress(bool on);

// The codes recorded since the last reset, in order.
std::vector<int> progress_status_calls();

// Forgets the recorded status calls and any pending abort.
void reset_progress();

// Makes the next write of an output object that is asked for more than
// `bytes` take only `bytes`.
void output_take_short_write(long bytes);

// Makes every output object report that it cannot be used, or lifts that.
void output_refuse(bool refused);

}  // namespace nivra_test
