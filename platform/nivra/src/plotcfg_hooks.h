// What the plot-configuration library asks of its test interface
// (nivra/test_hooks.h); private to the library.
#pragma once

namespace nivra_plotcfg {

// True when a test asked this call of the named standard creator to fail.
bool creator_fails(const char* creator);

// Throws what a test asked the named setter to throw; returns otherwise.
void setter_called(const char* setter);

// Records a VX_Progress status call; true when it is to report an abort.
bool progress_aborts(int code);

// How many of `length` bytes the output object is to take (all, unless a
// test asked for a short write).
unsigned output_accepts(unsigned length);

// True when a test made output objects unusable.
bool output_refused();

}  // namespace nivra_plotcfg
