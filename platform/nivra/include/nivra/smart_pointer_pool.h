// The process-wide pool that holds the reference counts of VX_Smart_Pointer.
#pragma once

class VX_Object;

// Counts live here rather than in the objects, so a plain VX_Object can be
// shared. Every change is made under one lock, from any thread.
class VX_Smart_Pointer_Pool {
 public:
  void add_reference(const VX_Object* object);
  // Drops one reference; answers whether others remain.
  bool release(const VX_Object* object);
};

VX_Smart_Pointer_Pool& SPMP();
