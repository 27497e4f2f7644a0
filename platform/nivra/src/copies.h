// How the plot-configuration library copies its objects; private to it.
// Copies are allocated with VX_Object's operator new. A copy constructor
// that cannot allocate a part throws std::bad_alloc; clone() turns that into
// the null result its callers test for.
#pragma once

#include <new>

#include "nivra/smart_pointer.h"

namespace nivra_plotcfg {

// The pointer, which must not be null.
template <typename T>
T* allocated(T* object) {
  if (!object) throw std::bad_alloc();
  return object;
}

// A new copy of the object that the caller owns, or null when it or any of
// its parts cannot be allocated.
template <typename T>
T* copy_of(const T& original) noexcept {
  try {
    return new T(original);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// A counted reference to a clone of the part, or an empty one for an empty
// part. Throws std::bad_alloc when the part cannot be cloned.
template <typename T>
VX_Smart_Pointer<T> clone_part(const T* part) {
  return VX_Smart_Pointer<T>(part ? allocated(part->clone()) : nullptr);
}

}  // namespace nivra_plotcfg
