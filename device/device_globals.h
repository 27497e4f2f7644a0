// Print-time state that is process-wide rather than the device's: one plot
// runs at a time per process.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The folder of the engine library: the host program's drive and folder
// followed by "drv\"; empty when the host's path could not be taken apart.
const std::u16string& engine_folder();
void set_engine_folder(std::u16string folder);

// Turns an 8-bit raster index into the printed red, green and blue.
struct Conversion_Color {
  std::int32_t red = 0, green = 0, blue = 0;
};
using Color_Conversion_Table = std::array<Conversion_Color, 256>;

// The grey that prints for a colour: 30 % red, 59 % green, 11 % blue.
inline std::int32_t grey_level(std::int32_t red, std::int32_t green, std::int32_t blue) {
  const std::int32_t grey = (30 * red + 59 * green + 11 * blue) / 100;
  return grey < 255 ? grey : 255;
}
Color_Conversion_Table& color_conversion_table();

// Set at picture start: the 8-bit palette system prints in grey through the
// table, the 32-bit colour system in grey by conversion.
bool& grey_table_flag();
bool& grey_conversion_flag();
