// Counted reference to a host object; the count lives in the shared pool.
#pragma once

#include <type_traits>

#include "nivra/object.h"
#include "nivra/smart_pointer_pool.h"

template <typename T>
class VX_Smart_Pointer {
 public:
  VX_Smart_Pointer() noexcept = default;
  explicit VX_Smart_Pointer(T* object) { reset(object); }
  VX_Smart_Pointer(const VX_Smart_Pointer& other) { reset(other.m_object); }
  VX_Smart_Pointer& operator=(const VX_Smart_Pointer& other) {
    reset(other.m_object);
    return *this;
  }
  ~VX_Smart_Pointer() { reset(); }

  // Adds the new reference before releasing the old one, so that
  // re-pointing at the same object never deletes it.
  void reset(T* object = nullptr) {
    if (object) SPMP().add_reference(as_object(object));
    T* old = m_object;
    m_object = object;
    if (old && !SPMP().release(as_object(old))) delete old;
  }

  T* get() const noexcept { return m_object; }
  T* operator->() const noexcept { return m_object; }
  T& operator*() const noexcept { return *m_object; }
  explicit operator bool() const noexcept { return m_object != nullptr; }

 private:
  // The pool keys on the VX_Object part, whatever T the pointer is seen as.
  static const VX_Object* as_object(const T* object) {
    static_assert(std::is_base_of_v<VX_Object, T>, "VX_Smart_Pointer needs a VX_Object");
    return object;
  }

  T* m_object = nullptr;
};
