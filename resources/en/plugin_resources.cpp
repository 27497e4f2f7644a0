// The plug-in's own resources: its string table, dialogs and version resource.
#include "common_resources.h"

namespace {

const rc::Translation kTranslations[] = {{0x0409, 0x04B0}};

const rc::VersionString kVersionStrings[] = {
    {u"CompanyName", u"KORVA"},
    {u"FileDescription", u"Nivra Raster Printer Driver"},
    {u"FileVersion", u"11.1.15.0.100"},
    {u"InternalName", u"KORVA"},
    {u"OriginalFilename", u"korva_mr402517_en14_32_11.nvd"},
    {u"ProductName", u"Nivra"},
    {u"ProductVersion", u"11.1.15.0.100"},
    {u"ModulePlatform", u"1"},
    {u"ModuleType", u"00000001"},
};

const rc::Version kVersion = {
    {11, 1, 15, 100}, {11, 1, 15, 100},
    kTranslations,    std::size(kTranslations),
    kVersionStrings,  std::size(kVersionStrings),
};

const rc::Table kResources = {
    kStrings, std::size(kStrings), kSpoolDialogs, std::size(kSpoolDialogs), &kVersion, kSpoolBitmaps, std::size(kSpoolBitmaps),
};

}  // namespace

DEFINE_MODULE_RESOURCES(kResources)
