#include "gdi_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace gdi {
namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
constexpr const char* kFontPackage = "fonts-liberation";
// 8 points on a 96 dpi screen: base units of 6 x 13 pixels, those of the
// classic dialog font that the templates were laid out in.
constexpr FT_F26Dot6 kPoints = 8 * 64;
constexpr FT_UInt kScreenDpi = 96;

// Tests name another file to see what happens without the font.
const char* font_file() {
  const char* chosen = std::getenv("NIVRA_DIALOG_FONT");
  return chosen && *chosen ? chosen : kFontFile;
}

class Face {
 public:
  Face() {
    const char* file = font_file();
    if (FT_Init_FreeType(&m_library) != 0 || FT_New_Face(m_library, file, 0, &m_face) != 0 ||
        FT_Set_Char_Size(m_face, 0, kPoints, kScreenDpi, kScreenDpi) != 0) {
      std::fprintf(stderr, "the dialog font %s cannot be loaded (the package %s has it)\n", file, kFontPackage);
      std::exit(EXIT_FAILURE);
    }
    const FT_Size_Metrics& size = m_face->size->metrics;
    // FreeType rounds both outwards, so the cell holds every glyph. The row
    // that rounding adds goes above the capitals, as in the system's fonts:
    // the descent is rounded to the nearest pixel, else text centred by its
    // cell in a list or an edit reads high.
    m_metrics.height = static_cast<int>((size.ascender - size.descender) >> 6);
    const FT_Pos descent = -FT_MulFix(m_face->descender, size.y_scale);
    m_metrics.ascent = m_metrics.height - static_cast<int>((descent + 32) >> 6);
    // The average width of the 52 letters, rounded as the system rounds it.
    int letters = 0;
    for (WCHAR c = u'A'; c <= u'Z'; ++c) letters += glyph(c).advance + glyph(static_cast<WCHAR>(c - u'A' + u'a')).advance;
    m_metrics.average_width = (letters / 26 + 1) / 2;
  }
  ~Face() {
    FT_Done_Face(m_face);
    FT_Done_FreeType(m_library);
  }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  const Font_Metrics& metrics() const { return m_metrics; }

  const Glyph& glyph(WCHAR character) {
    auto found = m_glyphs.find(character);
    if (found != m_glyphs.end()) return found->second;
    Glyph& made = m_glyphs[character];
    if (FT_Load_Char(m_face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return made;
    const FT_GlyphSlot slot = m_face->glyph;
    // Light hinting keeps the design's widths, each rounded to whole pixels.
    made.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    made.left = slot->bitmap_left;
    made.top = slot->bitmap_top;
    made.width = static_cast<int>(slot->bitmap.width);
    made.height = static_cast<int>(slot->bitmap.rows);
    for (int row = 0; row < made.height; ++row) {
      const unsigned char* line = slot->bitmap.buffer + row * slot->bitmap.pitch;
      made.coverage.insert(made.coverage.end(), line, line + made.width);
    }
    return made;
  }

 private:
  FT_Library m_library = nullptr;
  FT_Face m_face = nullptr;
  Font_Metrics m_metrics;
  std::unordered_map<WCHAR, Glyph> m_glyphs;
};

Face& face() {
  static Face loaded;
  return loaded;
}

}  // namespace

const Font_Metrics& font_metrics() { return face().metrics(); }
const Glyph& glyph(WCHAR character) { return face().glyph(character); }

}  // namespace gdi
