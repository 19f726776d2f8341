/*
 * Draws into a TPixelBuffer with plain per-pixel loops. Writes are limited to the buffer and the
 * optional clip rectangle, and drawing calls then raise OnChange through Changed. Pixels go
 * through PutClipped, or straight to TPixelBuffer::Put for areas already cut to ClipRect. Put
 * resolves the colour and, on a monochrome buffer, reduces it to black or white. Text draws no
 * glyphs: it fills its cell with the brush and logs a TCanvasText snapshot of the font. Bitmap
 * copies end in BitBlt, which takes each pixel's result from the raster operation in ApplyRop.
 */
#include "platform/graphics/canvas.h"

#include <algorithm>
#include <cstdlib>

#include "platform/text/string_utils.h"
#include "platform/text/unicode.h"
#include "platform/graphics/bitmap.h"

namespace qv {

// Unlike TFont, TPen and TBrush, the body makes no r.Property calls.
QV_DEFINE_CLASS(TCanvas, TPersistent, r) {}

TColor MonochromeOf(TColor color) {
  const TColor rgb = ColorToRGB(color);
  // Weighted luminance in percent: RGB(128,128,128) gives (3840 + 7552 + 1408) / 100 = 128, which
  // counts as light and becomes white.
  const int luminance = (GetRValue(rgb) * 30 + GetGValue(rgb) * 59 + GetBValue(rgb) * 11) / 100;
  return luminance >= 128 ? clWhite : clBlack;
}

void TPixelBuffer::Put(int x, int y, TColor color) {
  // Put does no bounds check, so callers test Contains first. The mask keeps only the 24 colour
  // bits.
  const TColor rgb = ColorToRGB(color) & 0xFFFFFF;
  Pixels[static_cast<size_t>(y) * Width + x] = Monochrome ? MonochromeOf(rgb) : rgb;
}

void TPixelBuffer::Resize(int width, int height, TColor fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // The new pixels start as the fill colour, and only the top-left overlap of the old and new
  // sizes is copied over.
  std::vector<TColor> pixels(static_cast<size_t>(width) * height, ColorToRGB(fill) & 0xFFFFFF);
  // Get still indexes with the old Width here, so Width and Height may only be updated after this
  // copy.
  for (int y = 0; y < std::min(height, Height); ++y)
    for (int x = 0; x < std::min(width, Width); ++x)
      pixels[static_cast<size_t>(y) * width + x] = Get(x, y);
  Width = width;
  Height = height;
  Pixels = std::move(pixels);
}

TColor ApplyRop(uint32_t rop, TColor pattern, TColor source, TColor dest) {
  // Bits 16 to 23 of the code form a truth table. Bit n is the result for the case where bit 2 of
  // n is the pattern, bit 1 the source and bit 0 the destination.
  const uint32_t index = (rop >> 16) & 0xFF;
  const auto p = static_cast<uint32_t>(pattern);
  const auto s = static_cast<uint32_t>(source);
  const auto d = static_cast<uint32_t>(dest);
  uint32_t result = 0;
  for (uint32_t n = 0; n < 8; ++n) {
    if (((index >> n) & 1) == 0) continue;
    // Each set bit ORs in its term, over all 24 colour bits at once. cmSrcCopy has index 0xCC, so
    // bits 2, 3, 6 and 7 are set: exactly the terms with the source set, so the result equals the
    // source.
    result |= ((n & 4) ? p : ~p) & ((n & 2) ? s : ~s) & ((n & 1) ? d : ~d);
  }
  return static_cast<TColor>(result & 0xFFFFFF);
}

namespace {

bool RopUsesPattern(uint32_t rop) {
  const uint32_t index = (rop >> 16) & 0xFF;
  // The low nibble holds the terms with the pattern clear and the high nibble those with it set.
  // Equal nibbles mean the pattern makes no difference: 0xCC does not use it, 0xE2 does.
  return (index & 0x0F) != ((index >> 4) & 0x0F);
}

// The text without accelerator marks and the marked character.
std::string StripPrefix(std::string_view text, char32_t& accelerator) {
  accelerator = 0;
  std::string result;
  // "&&" becomes a literal "&". A single "&" is dropped and the character after it is kept, but
  // only the first such mark is reported: "&File" gives "File" with accelerator 'F'. A trailing
  // "&" is simply removed.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      result += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '&') {
      result += '&';
      ++i;
    } else if (i + 1 < text.size() && accelerator == 0) {
      // Up to four bytes cover one UTF-8 sequence, and the first UTF-16 unit of the conversion
      // becomes the accelerator.
      const std::u16string rest = Utf8ToUtf16(text.substr(i + 1, 4));
      if (!rest.empty()) accelerator = rest[0];
    }
  }
  return result;
}

}  // namespace

TCanvas::TCanvas(TPixelBuffer* buffer)
    : buffer_(buffer),
      font_(std::make_unique<TFont>()),
      pen_(std::make_unique<TPen>()),
      brush_(std::make_unique<TBrush>()) {}

TCanvas::~TCanvas() = default;

void TCanvas::Changed() {
  OnChange(this);
}

TRect TCanvas::ClipRect() const {
  // Without a buffer the whole area is an empty rectangle, so every operation limited by ClipRect
  // covers nothing.
  const TRect whole = buffer_ ? Rect(0, 0, buffer_->Width, buffer_->Height) : TRect{};
  return clipped_ ? IntersectRect(clip_, whole) : whole;
}

TColor TCanvas::Pixels(int x, int y) const {
  if (buffer_ == nullptr || !buffer_->Contains(x, y)) return clNone;
  return buffer_->Get(x, y);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  PutClipped(x, y, color);
  Changed();
}

void TCanvas::PutClipped(int x, int y, TColor color) {
  if (buffer_ == nullptr || !buffer_->Contains(x, y)) return;
  // Buffer bounds are tested first, so a clip rectangle that reaches past the buffer cannot cause
  // writes outside it.
  if (clipped_ && !clip_.Contains({x, y})) return;
  buffer_->Put(x, y, color);
}

void TCanvas::FillRect(const TRect& rect) {
  // A clear brush or a missing buffer returns before Changed, so no OnChange fires.
  if (brush_->Style() == bsClear || buffer_ == nullptr) return;
  // A single intersection bounds the loops to pixels inside both the buffer and the clip, which is
  // why Put is called without PutClipped.
  const TRect area = IntersectRect(rect, ClipRect());
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) buffer_->Put(x, y, brush_->Color());
  Changed();
}

void TCanvas::FrameRect(const TRect& rect) {
  // Right and Bottom are exclusive, so the frame lies on rows Top and Bottom - 1 and columns Left
  // and Right - 1. It takes the brush colour whatever the brush style.
  if (rect.IsEmpty()) return;
  for (int x = rect.Left; x < rect.Right; ++x) {
    PutClipped(x, rect.Top, brush_->Color());
    PutClipped(x, rect.Bottom - 1, brush_->Color());
  }
  for (int y = rect.Top; y < rect.Bottom; ++y) {
    PutClipped(rect.Left, y, brush_->Color());
    PutClipped(rect.Right - 1, y, brush_->Color());
  }
  Changed();
}

void TCanvas::Rectangle(const TRect& rect) {
  if (rect.IsEmpty()) return;
  // The fill is inset by one pixel on each side so it never touches the outline ring, which only
  // the pen paints.
  if (brush_->Style() != bsClear)
    for (int y = rect.Top + 1; y < rect.Bottom - 1; ++y)
      for (int x = rect.Left + 1; x < rect.Right - 1; ++x) PutClipped(x, y, brush_->Color());
  if (pen_->Style() != psClear) {
    for (int x = rect.Left; x < rect.Right; ++x) {
      PutClipped(x, rect.Top, pen_->Color());
      PutClipped(x, rect.Bottom - 1, pen_->Color());
    }
    for (int y = rect.Top; y < rect.Bottom; ++y) {
      PutClipped(rect.Left, y, pen_->Color());
      PutClipped(rect.Right - 1, y, pen_->Color());
    }
  }
  Changed();
}

void TCanvas::LineTo(int x, int y) {
  if (pen_->Style() != psClear) {
    int x0 = pen_pos_.X;
    int y0 = pen_pos_.Y;
    // Integer Bresenham: dy is kept negative, and the error term decides whether x, y or both step
    // for each pixel.
    const int dx = std::abs(x - x0);
    const int dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1;
    const int sy = y0 < y ? 1 : -1;
    int error = dx + dy;
    // The loop stops on reaching the end point without plotting it: (0,0) to (3,1) plots (0,0),
    // (1,0) and (2,1). A line to the pen position itself plots nothing.
    while (x0 != x || y0 != y) {
      PutClipped(x0, y0, pen_->Color());
      const int e2 = 2 * error;
      if (e2 >= dy) {
        error += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        error += dx;
        y0 += sy;
      }
    }
  }
  // The pen position moves even when the pen is clear.
  pen_pos_ = {x, y};
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& rect) {
  if (buffer_ == nullptr || rect.IsEmpty()) return;
  auto invert = [&](int x, int y) {
    if (buffer_->Contains(x, y) && (!clipped_ || clip_.Contains({x, y})))
      buffer_->Put(x, y, ~buffer_->Get(x, y) & 0xFFFFFF);
  };
  for (int x = rect.Left; x < rect.Right; ++x) {
    invert(x, rect.Top);
    // In a one-row rectangle the bottom row is the top row, and a second inversion would undo the
    // first.
    if (rect.Bottom - 1 != rect.Top) invert(x, rect.Bottom - 1);
  }
  // Starting below Top and stopping above Bottom - 1 skips the corners the row loop already
  // inverted.
  for (int y = rect.Top + 1; y < rect.Bottom - 1; ++y) {
    invert(rect.Left, y);
    if (rect.Right - 1 != rect.Left) invert(rect.Right - 1, y);
  }
  Changed();
}

void TCanvas::RecordText(int x, int y, std::string text, const TRect& clip, char32_t accelerator) {
  TCanvasText record;
  record.X = x;
  record.Y = y;
  record.Text = std::move(text);
  // The font values are copied as they are now, so later font changes leave logged records alone.
  // The colour is stored unresolved.
  record.Color = font_->Color();
  record.FontName = font_->Name();
  record.FontHeight = font_->Height();
  record.Style = font_->Style();
  record.Clip = clip;
  record.Accelerator = accelerator;
  text_log_.push_back(std::move(record));
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  // The cell is TextWidth by TextHeight at (x, y), and FillRect skips it when the brush is clear.
  const TRect cell = Bounds(x, y, TextWidth(text), TextHeight(text));
  FillRect(cell);
  RecordText(x, y, std::string(text), ClipRect(), 0);
  // The pen moves to the cell's right edge on the same y. OnChange can fire twice, once from
  // FillRect.
  pen_pos_ = {cell.Right, y};
  Changed();
}

void TCanvas::TextRect(const TRect& rect, int x, int y, std::string_view text) {
  FillRect(rect);
  // The logged clip is the rectangle narrowed by ClipRect, and (x, y) may lie outside it.
  RecordText(x, y, std::string(text), IntersectRect(rect, ClipRect()), 0);
  Changed();
}

int TCanvas::DrawText(std::string_view text, TRect& rect, unsigned format) {
  char32_t accelerator = 0;
  const std::string shown =
      (format & DT_NOPREFIX) ? std::string(text) : StripPrefix(text, accelerator);
  std::vector<std::string> lines;
  if (format & DT_SINGLELINE)
    lines.push_back(shown);
  else
    lines = SplitString(StringReplace(shown, "\r\n", "\n", rfReplaceAll), '\n');
  // An empty text still measures one line high.
  if (lines.empty()) lines.emplace_back();
  int width = 0;
  for (const std::string& line : lines) width = std::max(width, TextWidth(line));
  // TextHeight ignores its argument and returns the font's em, so all lines are the same height.
  const int line_height = TextHeight("W");
  const int height = line_height * static_cast<int>(lines.size());
  // Only Right and Bottom move, to fit the widest line and all the lines. Nothing is drawn or
  // logged and no OnChange fires.
  if (format & DT_CALCRECT) {
    rect.Right = rect.Left + width;
    rect.Bottom = rect.Top + height;
    return height;
  }
  int y = rect.Top;
  // Vertical placement applies to single-line text only. With Top 0, a rectangle 20 high and text
  // 13 high, DT_VCENTER gives y = 7 / 2 = 3.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = rect.Top + (rect.Height() - height) / 2;
    else if (format & DT_BOTTOM)
      y = rect.Bottom - height;
  }
  const TRect clip = (format & DT_NOCLIP) ? ClipRect() : IntersectRect(rect, ClipRect());
  for (const std::string& line : lines) {
    const int line_width = TextWidth(line);
    int x = rect.Left;
    if (format & DT_CENTER)
      x = rect.Left + (rect.Width() - line_width) / 2;
    else if (format & DT_RIGHT)
      x = rect.Right - line_width;
    if (brush_->Style() != bsClear) {
      // The brush covers only this line's cell cut to the clip, not the whole rectangle.
      const TRect cell = IntersectRect(Bounds(x, y, line_width, line_height), clip);
      for (int py = cell.Top; py < cell.Bottom; ++py)
        for (int px = cell.Left; px < cell.Right; ++px) PutClipped(px, py, brush_->Color());
    }
    RecordText(x, y, line, clip, accelerator);
    // The accelerator is logged with the first line only.
    accelerator = 0;
    y += line_height;
  }
  Changed();
  return height;
}

void TCanvas::BitBlt(int x, int y, int width, int height, const TPixelBuffer* source, int source_x,
                     int source_y, uint32_t rop) {
  if (buffer_ == nullptr) return;
  // A monochrome source is a stencil only when the operation reads the pattern. Otherwise its
  // black and white pass through as colours.
  const bool stencil = source != nullptr && source->Monochrome && RopUsesPattern(rop);
  const TColor pattern = ColorToRGB(brush_->Color()) & 0xFFFFFF;
  for (int dy = 0; dy < height; ++dy) {
    for (int dx = 0; dx < width; ++dx) {
      const int tx = x + dx;
      const int ty = y + dy;
      if (!buffer_->Contains(tx, ty) || (clipped_ && !clip_.Contains({tx, ty}))) continue;
      // Without a source buffer the source is 0 for every pixel.
      TColor s = 0;
      if (source != nullptr) {
        // Where the source part runs outside its buffer, the destination pixel is left as it is.
        if (!source->Contains(source_x + dx, source_y + dy)) continue;
        s = source->Get(source_x + dx, source_y + dy);
        // With ROP_DSPDxax a black stencil pixel becomes all ones and yields the brush colour, and
        // a white one becomes 0 and keeps the destination.
        if (stencil) s = s == clBlack ? 0xFFFFFF : 0;
      }
      buffer_->Put(tx, ty, ApplyRop(rop, pattern, s, buffer_->Get(tx, ty)));
    }
  }
  Changed();
}

void TCanvas::Draw(int x, int y, const TBitmap* bitmap) {
  if (bitmap == nullptr || bitmap->Empty() || buffer_ == nullptr) return;
  if (!bitmap->Transparent()) {
    // Opaque bitmaps use CopyMode, and BitBlt raises OnChange.
    BitBlt(x, y, bitmap->Width(), bitmap->Height(), &bitmap->Buffer(), 0, 0, copy_mode_);
    return;
  }
  // The transparent path ignores CopyMode and copies every pixel that differs from the resolved
  // key. Buffer pixels are already plain RGB, so they compare directly with it.
  const TColor transparent = ColorToRGB(bitmap->TransparentColor()) & 0xFFFFFF;
  for (int sy = 0; sy < bitmap->Height(); ++sy)
    for (int sx = 0; sx < bitmap->Width(); ++sx) {
      const TColor c = bitmap->Buffer().Get(sx, sy);
      if (c != transparent) PutClipped(x + sx, y + sy, c);
    }
  Changed();
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& source_rect) {
  if (source.buffer_ == nullptr || dest.IsEmpty() || source_rect.IsEmpty()) return;
  if (dest.Width() == source_rect.Width() && dest.Height() == source_rect.Height()) {
    BitBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), source.buffer_, source_rect.Left,
           source_rect.Top, copy_mode_);
    return;
  }
  TPixelBuffer stretched;
  // The stretched copy keeps the monochrome flag, so BitBlt still treats it as a stencil.
  stretched.Monochrome = source.buffer_->Monochrome;
  // The white fill remains wherever the mapped source pixel lies outside the source buffer.
  stretched.Resize(dest.Width(), dest.Height(), clWhite);
  for (int y = 0; y < dest.Height(); ++y)
    for (int x = 0; x < dest.Width(); ++x) {
      // Nearest pixel by integer division: a source 4 wide drawn 8 wide maps x = 0..7 to columns
      // 0,0,1,1,2,2,3,3.
      const int sx = source_rect.Left + x * source_rect.Width() / dest.Width();
      const int sy = source_rect.Top + y * source_rect.Height() / dest.Height();
      if (source.buffer_->Contains(sx, sy)) stretched.Put(x, y, source.buffer_->Get(sx, sy));
    }
  BitBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), &stretched, 0, 0, copy_mode_);
}

void TCanvas::BrushCopy(const TRect& dest, const TBitmap* bitmap, const TRect& source_rect,
                        TColor transparent) {
  if (bitmap == nullptr || bitmap->Empty()) return;
  const TColor key = ColorToRGB(transparent) & 0xFFFFFF;
  // Only the overlap of the two sizes is copied; there is no stretching.
  for (int y = 0; y < std::min(dest.Height(), source_rect.Height()); ++y)
    for (int x = 0; x < std::min(dest.Width(), source_rect.Width()); ++x) {
      const int sx = source_rect.Left + x;
      const int sy = source_rect.Top + y;
      if (!bitmap->Buffer().Contains(sx, sy)) continue;
      const TColor c = bitmap->Buffer().Get(sx, sy);
      // Pixels equal to the key take the brush colour whatever the brush style, and the others
      // keep their own colour.
      PutClipped(dest.Left + x, dest.Top + y, c == key ? brush_->Color() : c);
    }
  Changed();
}

}  // namespace qv
