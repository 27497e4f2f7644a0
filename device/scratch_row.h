// A row of pixels that a drawing action rewrites before it goes to the
// raster: one per device, kept from call to call and grown when a wider row
// comes, so that drawing allocates nothing once the widest row was seen.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

class Scratch_Row {
 public:
  // Room for `count` values; null when the row cannot grow to it.
  template <class Value>
  Value* room(std::size_t count) {
    static_assert(sizeof(Value) <= sizeof(std::uint32_t), "rows of bytes or 32-bit pixels");
    // At least a word, so that null means only that the row could not grow.
    const std::size_t words = std::max<std::size_t>((count * sizeof(Value) + 3) / 4, 1);
    if (words > m_words) {
      std::unique_ptr<std::uint32_t[]> grown(new (std::nothrow) std::uint32_t[words]);
      if (!grown) return nullptr;
      m_row = std::move(grown);
      m_words = words;
    }
    return reinterpret_cast<Value*>(m_row.get());
  }

 private:
  std::unique_ptr<std::uint32_t[]> m_row;
  std::size_t m_words = 0;
};
