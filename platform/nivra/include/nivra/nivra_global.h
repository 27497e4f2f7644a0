// The host's global object NIVRA.
#pragma once

#include <atomic>
#include <cstdint>

class VX_Nivra {
 public:
  // Next value of the process-wide change counter; stamps shared blocks
  // (palettes) so that users can tell a changed block from a known one.
  std::uint32_t next_change() noexcept { return ++m_change_counter; }

 private:
  std::atomic<std::uint32_t> m_change_counter{0};
};

extern VX_Nivra NIVRA;
