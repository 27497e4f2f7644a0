// Marks what the plug-in exports to the host; everything else stays hidden.
#pragma once

#define PLUGIN_EXPORT __attribute__((visibility("default")))
