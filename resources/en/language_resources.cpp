// The language resource library: the texts and templates that the plug-in
// loads through its handle.
#include "common_resources.h"

namespace {
const rc::Table kResources = {
    kStrings, std::size(kStrings), kSpoolDialogs, std::size(kSpoolDialogs), nullptr, kSpoolBitmaps, std::size(kSpoolBitmaps),
};
}  // namespace

DEFINE_MODULE_RESOURCES(kResources)
