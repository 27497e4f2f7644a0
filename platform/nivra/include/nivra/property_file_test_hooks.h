// Test interface of the host's property-file library.
#pragma once

#include <string>

namespace nivra_test {

// Makes PM_Object::getPropertySize report `extra` bytes more for the text
// properties of that name (the last part of a key), as a file of another
// writer might; an empty name or 0 lifts it.
void misreport_property_size(const std::u16string& name, int extra);

}  // namespace nivra_test
