// Fails array allocations that ask not to throw (`new (std::nothrow) T[n]`),
// the way the device allocates its scratch rows, for this test program.
#pragma once

#include <cstddef>

// Makes the nth such allocation from now give null (1: the next one).
void fail_nth_array_allocation(int n);
// Makes the next such allocation of exactly `bytes` bytes (0 too) give null.
void fail_array_allocation_of_size(std::size_t bytes);
// Cancels both kinds of pending failure.
void reset_array_allocation_failure();
