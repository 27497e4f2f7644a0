// A list of counted host objects with an optional default entry.
#pragma once

#include <cstddef>
#include <vector>

#include "nivra/smart_pointer.h"

template <typename T>
class VX_Object_List {
 public:
  std::size_t size() const { return m_items.size(); }
  VX_Smart_Pointer<T> get(std::size_t index) const {
    return index < m_items.size() ? m_items[index] : VX_Smart_Pointer<T>();
  }
  // Takes ownership.
  void append(T* item) { m_items.emplace_back(item); }
  VX_Smart_Pointer<T> get_default() const { return m_default; }
  void set_default(const VX_Smart_Pointer<T>& item) { m_default = item; }

 private:
  std::vector<VX_Smart_Pointer<T>> m_items;
  VX_Smart_Pointer<T> m_default;
};
