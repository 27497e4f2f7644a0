// The test interface's simulated disk space, shared by every writer of the
// file services; private to the library.
#pragma once

#include <cstddef>

namespace win32_detail {

// How many of `wanted` bytes may still be written; takes them from the room left.
std::size_t claim_disk_space(std::size_t wanted);
// False while the test interface has temporaries made under names only.
bool unnamed_temporaries();

}  // namespace win32_detail
