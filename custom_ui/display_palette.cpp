// The palette is a 6 x 6 x 6 colour cube at entries 10 to 225 and a ramp of
// twenty greys at 226 to 245; the other entries keep the system's colours.
#include "display_palette.h"

#include <memory>
#include <vector>

#include "nivra/color_cube.h"
#include "nivra/palette.h"

namespace {

constexpr int kEntries = 256;
constexpr int kCubeStart = 10;
constexpr int kColorsAndGreys = 236;  // entries 10 to 245

// Never freed: the colour lists and the picker use it until the process ends.
CPalette* g_display_palette = nullptr;

// A LOGPALETTE with room for all its entries.
struct Palette_Record {
  LOGPALETTE header;
  PALETTEENTRY more[kEntries - 1];
};

bool read_system_palette(LOGPALETTE& record) {
  CDC screen;
  screen.CreateCompatibleDC(nullptr);
  const UINT read = GetSystemPaletteEntries(screen, 0, kEntries, record.palPalEntry);
  screen.DeleteDC();
  return read == kEntries;
}

// The host palette's cube and grey ramp; answers the number of entries used.
int fill_host_palette(VX_Palette& palette) {
  VX_Color_Cube cube(VX_Int_RGB(2, 2, 2), 1.0f, 0);
  cube.set_steps(VX_Int_RGB(6, 6, 6));
  cube.validate();
  cube.set_start_index(kCubeStart);
  palette.install(cube);
  const int greys = kColorsAndGreys - cube.color_count();
  for (int i = 0; i < greys; ++i) {
    const std::uint32_t v = static_cast<std::uint32_t>(i * 255 / (greys - 1));
    palette.set_entry(kCubeStart + cube.color_count() + i, 0xFF000000 | (v << 16) | (v << 8) | v);
  }
  return cube.color_count() + greys;
}

}  // namespace

CPalette* DisplayPalette() { return g_display_palette; }

void MakeDisplayPalette() {
  Palette_Record record{};
  record.header.palVersion = 0x300;
  record.header.palNumEntries = kEntries;
  PALETTEENTRY* entries = record.header.palPalEntry;
  if (!read_system_palette(record.header)) return;

  VX_Palette host;
  const int used = fill_host_palette(host);
  for (int i = kCubeStart; i < kCubeStart + used; ++i) {
    const std::uint32_t color = host.entry(i).color;
    entries[i] = {static_cast<BYTE>(color >> 16), static_cast<BYTE>(color >> 8), static_cast<BYTE>(color),
                  PC_NOCOLLAPSE};
  }
  if (g_display_palette) return;
  auto palette = std::make_unique<CPalette>();
  if (palette->CreatePalette(&record.header)) g_display_palette = palette.release();
}
