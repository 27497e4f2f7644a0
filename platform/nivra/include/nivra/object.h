// Root of the host's object model.
#pragma once

#include <cstddef>

// Every object that crosses between host and plug-in is allocated and freed
// through these operators, so either side may delete what the other made.
// Allocation does not throw: a failed one gives null and no constructor runs.
class VX_Object {
 public:
  VX_Object() = default;
  VX_Object(const VX_Object&) = default;
  VX_Object& operator=(const VX_Object&) = default;
  virtual ~VX_Object();

  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* pointer) noexcept;
};
