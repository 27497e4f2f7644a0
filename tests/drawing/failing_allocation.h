// Fails array allocations that ask not to throw (`new (std::nothrow) T[n]`),
// the way the device allocates its scratch rows, for this test program.
#pragma once

// Makes the nth such allocation from now give null (1: the next one).
void fail_nth_array_allocation(int n);
void reset_array_allocation_failure();
