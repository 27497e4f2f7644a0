// Whether Export may copy the settings file: set by OK of the custom-properties
// dialog, cleared by Cancel and by changes to what the settings file holds,
// the cartridge or the paper. It carries from one dialog to the next.
#pragma once

extern int g_export_flag;
