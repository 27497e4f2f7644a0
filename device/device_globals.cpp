/*
 * Holds the process-wide print state in file-local variables and hands it out by reference, so
 * every caller works on the same objects; nothing here locks them.
 */
#include "device_globals.h"

namespace {
std::u16string g_engine_folder;
Color_Conversion_Table g_color_conversion_table;
bool g_grey_table_flag = false;
bool g_grey_conversion_flag = false;
}  // namespace

const std::u16string& engine_folder() { return g_engine_folder; }
void set_engine_folder(std::u16string folder) { g_engine_folder = std::move(folder); }
Color_Conversion_Table& color_conversion_table() { return g_color_conversion_table; }
bool& grey_table_flag() { return g_grey_table_flag; }
bool& grey_conversion_flag() { return g_grey_conversion_flag; }
