// Text in the built-in font: measuring, drawing at a point, drawing into a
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

long long line_width(std::size_t cells) { return static_cast<long long>(cells) * gdi::kCellWidth; }

// Draws cells from (x, y) on, clipped to `clip` and the bitmap; the opaque
// background fills each cell's pixels that are not ink.
void draw_line(DeviceContextRecord& dc, long long x, long long y, const Line& line, const RECT& clip) {
  const RECT area = gdi::intersection(clip, gdi::bitmap_bounds(dc));
  if (gdi::is_empty(area)) return;
  const COLORREF ink = gdi::resolve(dc, dc.text_color);
  const COLORREF background = gdi::resolve(dc, dc.background_color);
  const bool opaque = dc.background_mode == OPAQUE;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const long long left = x + line_width(i);
    if (left >= area.right || left + gdi::kCellWidth <= area.left) continue;
    for (int row = 0; row < gdi::kCellHeight; ++row) {
      for (int column = 0; column < gdi::kCellWidth; ++column) {
        const bool underline = line[i].underlined && row == gdi::kUnderlineRow && column < gdi::kCellWidth - 1;
        if (underline || gdi::glyph_pixel(line[i].character, column, row)) {
          gdi::set_pixel(dc, area, left + column, y + row, ink);
        } else if (opaque) {
          gdi::set_pixel(dc, area, left + column, y + row, background);
        }
      }
    }
  }
}

Line plain_line(LPCWSTR text, std::size_t count) {
  Line line;
  for (std::size_t i = 0; i < count; ++i) line.push_back({text[i], false});
  return line;
}

bool is_break(WCHAR character) { return character == u'\n' || character == u'\r'; }

// Splits the text at line breaks (unless single-line) and turns "&x" into an
// underlined x (unless no prefix).
std::vector<Line> text_lines(LPCWSTR text, std::size_t count, UINT format) {
  std::vector<Line> lines(1);
  for (std::size_t i = 0; i < count; ++i) {
    const WCHAR character = text[i];
    if (!(format & DT_SINGLELINE) && is_break(character)) {
      if (character == u'\r' && i + 1 < count && text[i + 1] == u'\n') ++i;
      lines.emplace_back();
    } else if (!(format & DT_NOPREFIX) && character == u'&') {
      if (++i < count) lines.back().push_back({text[i], text[i] != u'&'});
    } else {
      lines.back().push_back({character, false});
    }
  }
  return lines;
}

// Breaks each line at the last space that keeps it within `cells` (the space
// itself may lie just beyond); a word longer than that stays whole.
std::vector<Line> word_wrapped(const std::vector<Line>& lines, std::size_t cells) {
  std::vector<Line> wrapped;
  auto is_space = [](const Cell& cell) { return cell.character == u' '; };
  for (Line rest : lines) {
    while (rest.size() > cells) {
      auto space = std::find_if(std::make_reverse_iterator(rest.begin() + cells), rest.rend(), is_space);
      auto end =
          space != rest.rend() ? std::prev(space.base()) : std::find_if(rest.begin() + cells, rest.end(), is_space);
      if (end == rest.end()) break;
      wrapped.emplace_back(rest.begin(), end);
      rest.erase(rest.begin(), std::find_if_not(end, rest.end(), is_space));
    }
    wrapped.push_back(std::move(rest));
  }
  return wrapped;
}

long long line_left(const RECT& rect, std::size_t cells, UINT format) {
  const long long width = static_cast<long long>(rect.right) - rect.left;
  if (format & DT_CENTER) return rect.left + (width - line_width(cells)) / 2;
  if (format & DT_RIGHT) return rect.right - line_width(cells);
  return rect.left;
}

long long first_top(const RECT& rect, UINT format) {
  if (!(format & DT_SINGLELINE)) return rect.top;
  const long long height = static_cast<long long>(rect.bottom) - rect.top;
  if (format & DT_VCENTER) return rect.top + (height - gdi::kCellHeight) / 2;
  if (format & DT_BOTTOM) return rect.bottom - gdi::kCellHeight;
  return rect.top;
}

LONG clamped(long long value) { return static_cast<LONG>(std::clamp<long long>(value, INT32_MIN, INT32_MAX)); }

}  // namespace

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
  if (!gdi::find_dc(dc) || !size || count < 0 || (!text && count > 0)) return FALSE;
  *size = SIZE{clamped(line_width(static_cast<std::size_t>(count))), gdi::kCellHeight};
  return TRUE;
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const int* widths) {
  DeviceContextRecord* record = gdi::find_dc(dc);
  if (!record || widths || (!text && count > 0)) return FALSE;
  if (rect && (options & ETO_OPAQUE)) gdi::fill(*record, *rect, record->background_color);
  const RECT clip = rect && (options & ETO_CLIPPED) ? *rect : gdi::bitmap_bounds(*record);
  draw_line(*record, x, y, plain_line(text, count), clip);
  return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  return count >= 0 && ExtTextOutW(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format) {
  DeviceContextRecord* record = gdi::find_dc(dc);
  if (!record || !rect || count < -1 || (!text && count != 0)) return 0;
  const std::size_t length = count == -1 ? win32::wide_length(text) : static_cast<std::size_t>(count);
  std::vector<Line> lines = text_lines(text, length, format);
  if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
    const long long width = static_cast<long long>(rect->right) - rect->left;
    lines = word_wrapped(lines, static_cast<std::size_t>(std::max<long long>(1, width / gdi::kCellWidth)));
  }
  const long long height = static_cast<long long>(lines.size()) * gdi::kCellHeight;
  if (format & DT_CALCRECT) {
    std::size_t widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.size());
    rect->right = clamped(rect->left + line_width(widest));
    rect->bottom = clamped(rect->top + height);
    return clamped(height);
  }
  const RECT clip = format & DT_NOCLIP ? gdi::bitmap_bounds(*record) : *rect;
  long long top = first_top(*rect, format);
  for (const Line& line : lines) {
    draw_line(*record, line_left(*rect, line.size(), format), top, line, clip);
    top += gdi::kCellHeight;
  }
  return clamped(height);
}
