/*
 * Checks the drawing layer: raster operations on the canvas, monochrome and transparent bitmaps,
 * bitmap files, the fixed text metric with its text log, image lists and the image control. Most
 * tests build bitmaps with MakeBitmap, draw one onto another, then read pixels back through
 * Canvas()->Pixels. Where a system colour such as clBtnFace is involved, the expected value is
 * passed through ColorToRGB first, since the pixels hold plain RGB values.
 */
#include <gtest/gtest.h>

#include "platform/graphics/bitmap.h"
#include "platform/vcl/stdctrls/image.h"
#include "platform/graphics/image_list.h"

namespace qv::test {
namespace {

// Returns a width × height bitmap filled throughout with `fill`. The brush is left set to `fill`,
// so a later FillRect on it without a new brush colour paints that colour again.
std::unique_ptr<TBitmap> MakeBitmap(int width, int height, TColor fill) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(width, height);
  bitmap->Canvas()->Brush()->SetColor(fill);
  bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
  return bitmap;
}

TEST(Canvas, RasterOperationsFollowTheirTruthTables) {
  struct Case {
    uint32_t rop;
    TColor p, s, d, expected;
  };
  // Each case feeds pattern, source and destination through ApplyRop. cmSrcAnd works byte by byte:
  // 0x00FF0F and 0x0F0FFF give 0x000F0F. ROP_DSPDxax is ((P xor D) and S) xor D, so a white source
  // gives P (0xC0C0C0) and a black one gives D back (0x123456).
  const Case cases[] = {
      {cmSrcCopy, 0x111111, 0x123456, 0xABCDEF, 0x123456},
      {cmSrcAnd, 0, 0x00FF0F, 0x0F0FFF, 0x000F0F},
      {cmSrcPaint, 0, 0x00FF00, 0x0F000F, 0x0FFF0F},
      {cmSrcInvert, 0, 0xFFFFFF, 0x123456, 0xEDCBA9},
      {cmPatCopy, 0x445566, 0, 0x123456, 0x445566},
      {cmBlackness, 0x445566, 0x445566, 0x445566, 0},
      {ROP_DSPDxax, 0xC0C0C0, 0xFFFFFF, 0x123456, 0xC0C0C0},
      {ROP_DSPDxax, 0xC0C0C0, 0x000000, 0x123456, 0x123456},
  };
  for (const Case& c : cases) {
    // Names the operation of a failing case, since the failure message itself shows only the
    // colours.
    SCOPED_TRACE(c.rop);
    EXPECT_EQ(ApplyRop(c.rop, c.p, c.s, c.d), c.expected);
  }
}

TEST(Canvas, AStencilPaintsTheBrushWhereItIsBlack) {
  // Only the middle pixel of the one-row mask is black; the other two stay white.
  auto mask = MakeBitmap(3, 1, clWhite);
  mask->Canvas()->SetPixel(1, 0, clBlack);
  mask->SetMonochrome(true);
  auto target = MakeBitmap(4, 2, clBtnFace);
  target->Canvas()->Brush()->SetColor(clBtnHighlight);
  target->Canvas()->SetCopyMode(ROP_DSPDxax);
  // Drawn at (1, 1), mask pixel x lands on target pixel x + 1 of row 1, so the black one hits (2,
  // 1). Row 0 lies outside the one-row mask and must keep the face colour.
  target->Canvas()->Draw(1, 1, mask.get());
  const TColor face = ColorToRGB(clBtnFace);
  EXPECT_EQ(target->Canvas()->Pixels(1, 1), face);
  EXPECT_EQ(target->Canvas()->Pixels(2, 1), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(target->Canvas()->Pixels(3, 1), face);
  EXPECT_EQ(target->Canvas()->Pixels(2, 0), face);

  // A plain copy keeps a monochrome bitmap's black and white.
  target->Canvas()->SetCopyMode(cmSrcCopy);
  // At (0, 0) the mask's first white pixel lands on (0, 0) and its black one on (1, 0).
  target->Canvas()->Draw(0, 0, mask.get());
  EXPECT_EQ(target->Canvas()->Pixels(0, 0), clWhite);
  EXPECT_EQ(target->Canvas()->Pixels(1, 0), clBlack);
}

TEST(Bitmap, MonochromeKeepsTheBrushColourWhiteAndAllElseBlack) {
  auto bitmap = MakeBitmap(3, 1, clOlive);
  bitmap->Canvas()->SetPixel(0, 0, clBlack);
  bitmap->Canvas()->SetPixel(2, 0, RGB(200, 200, 0));
  // The brush colour at the moment of conversion decides which pixels turn white.
  bitmap->Canvas()->Brush()->SetColor(clOlive);
  // Olive matches only the fill at (1, 0). Black at (0, 0) and the dark yellow at (2, 0) both
  // differ from it, so both turn black.
  bitmap->SetPixelFormat(pf1bit);
  EXPECT_TRUE(bitmap->Monochrome());
  EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), clBlack);
  EXPECT_EQ(bitmap->Canvas()->Pixels(1, 0), clWhite);
  EXPECT_EQ(bitmap->Canvas()->Pixels(2, 0), clBlack);
  // Colours drawn on it afterwards become black or white by their lightness.
  bitmap->Canvas()->SetPixel(1, 0, clNavy);
  bitmap->Canvas()->SetPixel(2, 0, clYellow);
  EXPECT_EQ(bitmap->Canvas()->Pixels(1, 0), clBlack);
  EXPECT_EQ(bitmap->Canvas()->Pixels(2, 0), clWhite);
}

TEST(Bitmap, TransparentColourIsLeftOutWhenDrawn) {
  auto glyph = MakeBitmap(2, 2, clFuchsia);
  glyph->Canvas()->SetPixel(0, 0, clRed);
  // With transparency on, the fill colour fuchsia is the transparent one. Only the red pixel is
  // drawn, and the white target shows through everywhere else.
  glyph->SetTransparent(true);
  EXPECT_EQ(glyph->TransparentColor(), clFuchsia);
  auto target = MakeBitmap(2, 2, clWhite);
  target->Canvas()->Draw(0, 0, glyph.get());
  EXPECT_EQ(target->Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(target->Canvas()->Pixels(1, 1), clWhite);
  // Setting the colour explicitly switches the mode to fixed. Now red is left out and fuchsia is
  // drawn, so (0, 0) keeps the red from the first draw while (1, 1) turns fuchsia.
  glyph->SetTransparentColor(clRed);
  EXPECT_EQ(glyph->TransparentMode(), tmFixed);
  target->Canvas()->Draw(0, 0, glyph.get());
  EXPECT_EQ(target->Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(target->Canvas()->Pixels(1, 1), clFuchsia);
}

TEST(Bitmap, FilesRoundTripAndBrokenFilesAreRefused) {
  // The odd colour at (4, 0) checks that exact channel values survive the round trip, not just the
  // fill.
  auto colour = MakeBitmap(5, 3, clTeal);
  colour->Canvas()->SetPixel(4, 0, RGB(1, 2, 3));
  TBitmap back;
  back.LoadFromBytes(colour->SaveToBytes());
  EXPECT_EQ(back.Width(), 5);
  EXPECT_EQ(back.Height(), 3);
  EXPECT_EQ(back.Canvas()->Pixels(4, 0), RGB(1, 2, 3));
  EXPECT_EQ(back.Canvas()->Pixels(0, 2), clTeal);

  // A row of nine one-bit pixels spills past one byte, and the black pixel sits in that spill at
  // (8, 1).
  auto mono = MakeBitmap(9, 2, clWhite);
  mono->Canvas()->SetPixel(8, 1, clBlack);
  mono->SetMonochrome(true);
  back.LoadFromBytes(mono->SaveToBytes());
  EXPECT_TRUE(back.Monochrome());
  EXPECT_EQ(back.Canvas()->Pixels(8, 1), clBlack);
  EXPECT_EQ(back.Canvas()->Pixels(7, 1), clWhite);

  const std::string good = colour->SaveToBytes();
  auto patched = [&](size_t at, char value) {
    std::string bytes = good;
    bytes[at] = value;
    return bytes;
  };
  // Each entry starts from the valid colour file and damages it in one way; every one must throw
  // EInvalidGraphic.
  const std::string broken[] = {
      "",
      good.substr(0, 30),
      patched(0, 'X'),
      patched(28, 7),                   // bit count
      patched(21, 0x7F),                // width far too large
      good.substr(0, good.size() - 1),  // pixel data cut short
      patched(30, 1),                   // compressed
  };
  for (const std::string& bytes : broken) EXPECT_THROW(back.LoadFromBytes(bytes), EInvalidGraphic);
  // After all those failures `back` still holds the monochrome 9 × 2 image, so a refused load
  // leaves the bitmap as it was.
  EXPECT_TRUE(back.Monochrome());
  EXPECT_THROW(back.LoadFromFile("/nonexistent/none.bmp"), EFOpenError);
  // A refused resize likewise keeps the previous width of 9.
  EXPECT_THROW(back.SetSize(20000, 20000), EInvalidGraphic);
  EXPECT_EQ(back.Width(), 9);
}

TEST(Canvas, TextFollowsTheFixedMetricAndIsRecorded) {
  TCanvas canvas;
  struct Case {
    const char* text;
    int width;
  };
  // At the default font the metric gives 6 per Latin character and 13 per CJK character. For
  // example, "Data1" is 5 × 6 = 30, "区间选择" is 4 × 13 = 52, "A起" is 6 + 13 = 19, and the empty text
  // is 0.
  const Case widths[] = {{"W", 6},         {"Data1", 30}, {"起", 13},
                         {"区间选择", 52}, {"A起", 19},   {"", 0}};
  for (const Case& c : widths) EXPECT_EQ(canvas.TextWidth(c.text), c.width) << c.text;
  EXPECT_EQ(canvas.TextHeight("x"), 13);
  // With a 12-pixel font, "起a" measures 18. That fits 12 for the CJK character and 6 for the Latin
  // one.
  canvas.Font()->SetHeight(-12);
  EXPECT_EQ(canvas.TextWidth("起a"), 18);

  TRect rect = Rect(10, 0, 110, 20);
  canvas.Brush()->SetStyle(bsClear);
  // "&O" marks O as the accelerator and "&&" becomes one literal "&", leaving "Ok & go". It is 7 ×
  // 6 = 42 wide, so centring it in the 100-wide rect from 10 gives X = 10 + 29 = 39. The 12-high
  // line in the 20-high rect gives Y = 4.
  canvas.DrawText("&Ok && go", rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ASSERT_EQ(canvas.TextLog().size(), 1u);
  const TCanvasText& out = canvas.TextLog()[0];
  EXPECT_EQ(out.Text, "Ok & go");
  EXPECT_EQ(out.Accelerator, U'O');
  EXPECT_EQ(out.X, 10 + (100 - 42) / 2);
  EXPECT_EQ(out.Y, (20 - 12) / 2);
  TRect calc = Rect(5, 5, 5, 5);
  // DT_CALCRECT only measures. Two lines of 12 give 24, and the rect grows from (5, 5) to 2 × 6 =
  // 12 wide and 24 high. Nothing is added to the text log.
  EXPECT_EQ(canvas.DrawText("ab\ncd", calc, DT_CALCRECT), 24);
  EXPECT_EQ(calc, Rect(5, 5, 17, 29));
  EXPECT_EQ(canvas.TextLog().size(), 1u);
}

TEST(ImageList, StripsAreCutIntoImagesWithTheirMasks) {
  TComponentPtr<TImageList> list = CreateUnowned<TImageList>();
  auto strip = MakeBitmap(32, 16, clFuchsia);
  strip->Canvas()->SetPixel(3, 3, clRed);
  strip->Canvas()->SetPixel(20, 5, clBlue);
  // The 32 × 16 strip is cut into two 16-wide images, and AddMasked returns the index of the first
  // one added. Image 1 covers strip x 16..31, so the blue at (20, 5) is its pixel (4, 5).
  EXPECT_EQ(list->AddMasked(strip.get(), clFuchsia), 0);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_TRUE(list->IsTransparent(0, 0, 0));
  EXPECT_FALSE(list->IsTransparent(1, 4, 5));

  auto target = MakeBitmap(16, 16, clWhite);
  list->Draw(target->Canvas(), 0, 0, 1);
  EXPECT_EQ(target->Canvas()->Pixels(4, 5), clBlue);
  // Image 1's pixel (3, 3) is fuchsia and masked out, so the white target shows there.
  EXPECT_EQ(target->Canvas()->Pixels(3, 3), clWhite);
  // The false argument draws image 0 disabled: its red pixel comes out in the button shadow
  // colour.
  list->Draw(target->Canvas(), 0, 0, 0, false);
  EXPECT_EQ(target->Canvas()->Pixels(3, 3), ColorToRGB(clBtnShadow));
  EXPECT_THROW(list->Draw(target->Canvas(), 0, 0, 2), EInvalidOperation);
  // Changing the image width drops every image in the list.
  list->SetWidth(8);
  EXPECT_EQ(list->Count(), 0);
}

TEST(Image, PaintsItsPictureWhenUpdated) {
  TComponentPtr<TImage> image = CreateUnowned<TImage>();
  image->SetBounds(0, 0, 10, 10);
  // Centred, the 2 × 2 picture sits at (4, 4)..(5, 5) in the 10 × 10 control, since (10 − 2) / 2 =
  // 4. Pixel (3, 4) lies outside it and shows the control's own colour.
  image->SetCenter(true);
  auto picture = MakeBitmap(2, 2, clRed);
  image->Picture()->SetBitmap(picture.get());
  image->Update();
  EXPECT_EQ(image->Canvas()->Pixels(4, 4), clRed);
  EXPECT_EQ(image->Canvas()->Pixels(3, 4), ColorToRGB(image->Color()));
  // AutoSize shrinks the control to the picture's width of 2.
  image->SetAutoSize(true);
  EXPECT_EQ(image->Width(), 2);
}

}  // namespace
}  // namespace qv::test
