// Text in the one font: measuring, drawing at a point, drawing into a
// rectangle.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "gdi_font.h"
#include "gdi_surface.h"
#include "win32/text.h"

namespace {

struct Cell {
  WCHAR character;
  bool underlined;
};
using Line = std::vector<Cell>;

// Sums in 64 bits, so that a very long line cannot overflow before the result is clamped to a
// LONG.
long long line_width(const Line& line) {
  long long width = 0;
  for (const Cell& cell : line) width += gdi::glyph(cell.character).advance;
  return width;
}

// Saturates at the LONG limits, since a wrapped coordinate would land on the opposite side of the
// bitmap.
LONG clamped(long long value) { return static_cast<LONG>(std::clamp<long long>(value, INT32_MIN, INT32_MAX)); }

// Draws the line with its top-left corner at (x, y), clipped to `clip` and
// the bitmap; an opaque background fills the line's extent first. Text is
// smoothed except on a 256-colour screen, where blends would leave the palette.
void draw_line(DeviceContextRecord& dc, long long x, long long y, const Line& line, const RECT& clip) {
  const RECT area = gdi::intersection(clip, gdi::bitmap_bounds(dc));
  // With nothing visible, the glyph lookups and loops below are skipped.
  if (gdi::is_empty(area)) return;
  const gdi::Font_Metrics& font = gdi::font_metrics();
  if (dc.background_mode == OPAQUE) {
    const RECT extent{clamped(x), clamped(y), clamped(x + line_width(line)), clamped(y + font.height)};
    // The extent is cut to the clip here because fill itself clips only to the bitmap.
    gdi::fill(dc, gdi::intersection(extent, area), dc.background_color);
  }
  // Resolved once for the whole line, as the pixel functions take a plain colour.
  const COLORREF ink = gdi::resolve(dc, dc.text_color);
  // Glyph tops count upwards from the base line: a glyph with top 9 starts nine rows above it.
  const long long base_line = y + font.ascent;
  long long origin = x;
  for (const Cell& cell : line) {
    const gdi::Glyph& glyph = gdi::glyph(cell.character);
    for (int row = 0; row < glyph.height; ++row) {
      for (int column = 0; column < glyph.width; ++column) {
        std::uint8_t coverage = glyph.coverage[static_cast<std::size_t>(row) * glyph.width + column];
        // Coverage becomes all or nothing: 128 turns into 255 and 127 into 0, so each pixel is
        // either the ink or left as it was.
        if (dc.palette_screen) coverage = coverage >= 128 ? 255 : 0;
        gdi::blend_pixel(dc, area, origin + glyph.left + column, base_line - glyph.top + row, ink, coverage);
      }
    }
    if (cell.underlined) {
      // The underline lies one row below the base line and spans the whole advance, not just the
      // glyph's ink, so neighbouring underlined cells join up.
      for (int column = 0; column < glyph.advance; ++column) gdi::set_pixel(dc, area, origin + column, base_line + 1, ink);
    }
    origin += glyph.advance;
  }
}

// Keeps every character as a cell of its own, line breaks and ampersands included; only DrawTextW
// interprets those.
Line plain_line(LPCWSTR text, std::size_t count) {
  Line line;
  for (std::size_t i = 0; i < count; ++i) line.push_back({text[i], false});
  return line;
}

bool is_break(WCHAR character) { return character == u'\n' || character == u'\r'; }

// Splits the text at line breaks (unless single-line) and turns "&x" into an
// underlined x (unless no prefix).
std::vector<Line> text_lines(LPCWSTR text, std::size_t count, UINT format) {
  // There is a line from the start, so lines.back() is valid below and empty text still counts as
  // one line.
  std::vector<Line> lines(1);
  for (std::size_t i = 0; i < count; ++i) {
    const WCHAR character = text[i];
    if (!(format & DT_SINGLELINE) && is_break(character)) {
      // A carriage return with its line feed is one break, so "a\r\n\r\nb" gives three lines, the
      // middle one empty.
      if (character == u'\r' && i + 1 < count && text[i + 1] == u'\n') ++i;
      lines.emplace_back();
    } else if (!(format & DT_NOPREFIX) && character == u'&') {
      // "&&" gives one plain ampersand, and an ampersand at the very end gives nothing. The
      // character after the ampersand is taken as it is, even a line break.
      if (++i < count) lines.back().push_back({text[i], text[i] != u'&'});
    } else {
      lines.back().push_back({character, false});
    }
  }
  return lines;
}

// How many cells from the start of the line fit within `width` pixels; at
// least one.
std::size_t fitting(const Line& line, long long width) {
  long long used = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    used += gdi::glyph(line[i].character).advance;
    // With advances of 6 and a width of 20 the sums run 6, 12, 18, 24, so three cells fit.
    if (used > width) return std::max<std::size_t>(i, 1);
  }
  return line.size();
}

// Breaks each line at the last space that keeps it within `width` pixels (the
// space itself may lie just beyond); a word longer than that stays whole.
std::vector<Line> word_wrapped(const std::vector<Line>& lines, long long width) {
  std::vector<Line> wrapped;
  auto is_space = [](const Cell& cell) { return cell.character == u' '; };
  // Each line is copied, because the loop below eats it from the front.
  for (Line rest : lines) {
    for (std::size_t fit = fitting(rest, width); fit < rest.size(); fit = fitting(rest, width)) {
      auto space = std::find_if(std::make_reverse_iterator(rest.begin() + fit), rest.rend(), is_space);
      auto end =
          space != rest.rend() ? std::prev(space.base()) : std::find_if(rest.begin() + fit, rest.end(), is_space);
      // No space is left to break at, so the remainder stays whole and is added after the loop.
      if (end == rest.end()) break;
      wrapped.emplace_back(rest.begin(), end);
      // Drops the whole run of spaces at the break, so the next line starts with a word. As end
      // points at a space, at least one cell goes each time and the loop must finish.
      rest.erase(rest.begin(), std::find_if_not(end, rest.end(), is_space));
    }
    wrapped.push_back(std::move(rest));
  }
  return wrapped;
}

long long line_left(const RECT& rect, long long width, UINT format) {
  const long long room = static_cast<long long>(rect.right) - rect.left;
  if (format & DT_CENTER) return rect.left + (room - width) / 2;
  if (format & DT_RIGHT) return rect.right - width;
  return rect.left;
}

// Vertical alignment applies to single-line text only; other text starts at the top. With a
// rectangle from 0 to 30 and a font height of 16, the line starts at 7 centred and at 14 at the
// bottom.
long long first_top(const RECT& rect, UINT format) {
  if (!(format & DT_SINGLELINE)) return rect.top;
  const long long height = static_cast<long long>(rect.bottom) - rect.top;
  if (format & DT_VCENTER) return rect.top + (height - gdi::font_metrics().height) / 2;
  if (format & DT_BOTTOM) return rect.bottom - gdi::font_metrics().height;
  return rect.top;
}

}  // namespace

// Null text is accepted with a count of zero, which measures as width 0 and one font height.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
  if (!gdi::find_dc(dc) || !size || count < 0 || (!text && count > 0)) return FALSE;
  *size = SIZE{clamped(line_width(plain_line(text, static_cast<std::size_t>(count)))), gdi::font_metrics().height};
  return TRUE;
}

// Refuses a call that passes its own character widths. The opaque fill comes before the text, or
// it would paint over it, and it happens even when count is zero.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const int* widths) {
  DeviceContextRecord* record = gdi::find_dc(dc);
  if (!record || widths || (!text && count > 0)) return FALSE;
  if (rect && (options & ETO_OPAQUE)) gdi::fill(*record, *rect, record->background_color);
  // Without ETO_CLIPPED the rectangle bounds only the background fill, and the text may run past
  // it.
  const RECT clip = rect && (options & ETO_CLIPPED) ? *rect : gdi::bitmap_bounds(*record);
  draw_line(*record, x, y, plain_line(text, count), clip);
  return TRUE;
}

// The sign is tested before the cast, which would turn a negative count into a huge one.
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  return count >= 0 && ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

// Lays the text out as lines, then either measures or draws them. It returns the height of all
// lines, or 0 for bad arguments; a count of -1 means that the text ends at its terminator.
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format) {
  DeviceContextRecord* record = gdi::find_dc(dc);
  if (!record || !rect || count < -1 || (!text && count != 0)) return 0;
  const std::size_t length = count == -1 ? win32::wide_length(text) : static_cast<std::size_t>(count);
  std::vector<Line> lines = text_lines(text, length, format);
  // DT_SINGLELINE overrides word wrapping.
  if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
    lines = word_wrapped(lines, static_cast<long long>(rect->right) - rect->left);
  }
  const int line_height = gdi::font_metrics().height;
  const long long height = static_cast<long long>(lines.size()) * line_height;
  // Measuring returns before any drawing. Left and top stay, while right and bottom move to fit:
  // three lines of height 16 put bottom at top + 48. An unbreakable word can push right beyond the
  // width passed in.
  if (format & DT_CALCRECT) {
    long long widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line_width(line));
    rect->right = clamped(rect->left + widest);
    rect->bottom = clamped(rect->top + height);
    return clamped(height);
  }
  // DT_NOCLIP lets text leave the rectangle, though not the bitmap.
  const RECT clip = format & DT_NOCLIP ? gdi::bitmap_bounds(*record) : *rect;
  long long top = first_top(*rect, format);
  for (const Line& line : lines) {
    draw_line(*record, line_left(*rect, line_width(line), format), top, line, clip);
    top += line_height;
  }
  return clamped(height);
}
