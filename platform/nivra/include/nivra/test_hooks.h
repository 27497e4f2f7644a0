// Test interface of the core library: steering allocations and watching
// object lifetimes and pool references.
#pragma once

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

}  // namespace nivra_test
