// A language resource library whose by-line format is BY_LINE (none when undefined).
#include "resource_ids.h"
#include "win32/resources.h"

namespace {
const rc::String kStrings[] = {
#ifdef BY_LINE
    {IDS_BY_LINE, BY_LINE},
#endif
    {IDS_MEMORY_ALLOCATION, u"INTERNAL ERROR - Memory allocation"},
};
const rc::Table kResources = {kStrings, std::size(kStrings), nullptr, 0, nullptr, nullptr, 0};
}  // namespace

DEFINE_MODULE_RESOURCES(kResources)
