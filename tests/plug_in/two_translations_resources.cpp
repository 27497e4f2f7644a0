// The plug-in's resources with a second translation in its version resource.
#include "common_resources.h"

namespace {
const rc::Translation kTranslations[] = {{0x0409, 0x04B0}, {0x0409, 0x04E4}};
const rc::VersionString kVersionStrings[] = {{u"FileDescription", u"Nivra Raster Printer Driver"}};
const rc::Version kVersion = {{11, 1, 15, 100}, {11, 1, 15, 100}, kTranslations, 2, kVersionStrings, 1};
const rc::Table kResources = {kStrings,  std::size(kStrings), kSpoolDialogs, std::size(kSpoolDialogs),
                              &kVersion, kSpoolBitmaps,        std::size(kSpoolBitmaps)};
}  // namespace

DEFINE_MODULE_RESOURCES(kResources)
