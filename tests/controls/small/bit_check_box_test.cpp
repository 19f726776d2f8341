/*
 * Tests TBitCheckBox through the SmallControlsTest fixture, whose constructor places one box on
 * the fixture's form. Each test drives the box with setters, delivered clicks, keystrokes or
 * dialog characters. It then checks the box's state, the click journal, the canvas text log or
 * single pixels. Painting is checked only after Update, so the text log and pixels reflect the
 * last Update. The expected numbers follow from a 97 x 17 client, a 19 x 14 built-in image and a
 * 4-pixel gap between image and caption.
 */
#include "controls/bit_check_box.h"

#include <gtest/gtest.h>

#include "controls/small/small_fixture.h"
#include "platform/classes/keys.h"

namespace ravlet::test {
namespace {

class BitCheckBoxTest : public SmallControlsTest {
 protected:
  BitCheckBoxTest() {
    box = Place<TBitCheckBox>("chkNotify");
    box->SetCaption("完成后通知");
    box->SetLeft(20);
    // Each OnClick adds "click" to the journal, so the journal's size counts click events.
    box->OnClick = Note("click");
  }
  // Reads from the box's own canvas, so x and y are client coordinates of the box, not of the
  // form.
  qv::TColor PixelAt(int x, int y) const { return box->Canvas()->Pixels(x, y); }
  TBitCheckBox* box;
};

TEST_F(BitCheckBoxTest, ANewBoxIsUncheckedWithTheBuiltInImages) {
  EXPECT_EQ(box->Width(), 97);
  EXPECT_EQ(box->Height(), 17);
  EXPECT_TRUE(box->TabStop());
  EXPECT_TRUE(box->ParentCtl3D());
  EXPECT_EQ(box->State(), qv::cbUnchecked);
  EXPECT_EQ(box->Alignment(), qv::taRightJustify);
  for (qv::TBitmap* glyph : {box->CheckedGlyph(), box->UncheckedGlyph(), box->GrayedGlyph()}) {
    EXPECT_EQ(glyph->Width(), 19);
    EXPECT_EQ(glyph->Height(), 14);
  }
  EXPECT_EQ(box->CheckedNumGlyphs(), 1);
}

// Each click moves to the next state in the list. Without AllowGrayed the box only toggles between
// checked and unchecked. With it, the order is unchecked, grayed, checked, then back to unchecked.
TEST_F(BitCheckBoxTest, ClicksCycleThroughTheStates) {
  struct Case {
    bool allow_grayed;
    std::vector<qv::TCheckBoxState> states;
  };
  const Case cases[] = {
      {false, {qv::cbChecked, qv::cbUnchecked, qv::cbChecked}},
      {true, {qv::cbGrayed, qv::cbChecked, qv::cbUnchecked, qv::cbGrayed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allow_grayed);
    // Each case starts from unchecked. SetState raises no click, but the journal is still cleared
    // so that only this case's clicks are counted.
    box->SetState(qv::cbUnchecked);
    box->SetAllowGrayed(c.allow_grayed);
    journal.clear();
    for (qv::TCheckBoxState expected : c.states) {
      qv::DeliverClick(box);
      EXPECT_EQ(box->State(), expected);
      // Checked is true only for cbChecked; a grayed box reads as not checked.
      EXPECT_EQ(box->Checked(), expected == qv::cbChecked);
    }
    // Exactly one OnClick per delivered click.
    EXPECT_EQ(journal.size(), c.states.size());
  }
}

// Changing State or Checked in code never fires OnClick; only user input does.
TEST_F(BitCheckBoxTest, SettingTheStateRaisesNoClick) {
  box->SetChecked(true);
  EXPECT_EQ(box->State(), qv::cbChecked);
  box->SetState(qv::cbGrayed);
  EXPECT_FALSE(box->Checked());
  box->SetChecked(false);
  EXPECT_EQ(box->State(), qv::cbUnchecked);
  EXPECT_TRUE(journal.empty());
}

TEST_F(BitCheckBoxTest, AClickTakesTheFocusAfterTheClickEvent) {
  form->Show();
  qv::TEdit* other = Place<qv::TEdit>("edOther");
  other->SetFocus();
  // The handler notes where the focus is while it runs, to show whether the box took the focus
  // before or after OnClick.
  box->OnClick = [&](qv::TObject*) {
    journal.push_back(other->Focused() ? "click, focus elsewhere" : "click, focus here");
  };
  qv::DeliverClick(box);
  // The focus is still elsewhere when OnClick runs, and moves to the box only afterwards.
  EXPECT_EQ(journal, Journal{"click, focus elsewhere"});
  EXPECT_TRUE(box->Focused());
}

TEST_F(BitCheckBoxTest, TheSpaceKeyClicks) {
  form->Show();
  box->SetFocus();
  qv::DeliverKeystroke(box, qv::VK_SPACE);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(journal, Journal{"click"});
}

// A dialog character returns 1 when it matches the accelerator and 0 otherwise. A lowercase 'n'
// matches "&Notify". A match checks and focuses the box but records no OnClick.
TEST_F(BitCheckBoxTest, TheAcceleratorFocusesAndMovesOnWithoutClickEvent) {
  form->Show();
  box->SetCaption("&Notify");
  EXPECT_EQ(box->Perform(qv::CM_DIALOGCHAR, 'x'), 0);
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(box->Perform(qv::CM_DIALOGCHAR, 'n'), 1);
  EXPECT_TRUE(box->Checked());
  EXPECT_TRUE(box->Focused());
  EXPECT_TRUE(journal.empty());
}

// The caption rect starts after the image and gap, at 19 + 4 = 23, when right-justified, or at 1
// when left-justified. Its width is the text width: five full-width characters are 65, giving 23 +
// 65 = 88. "&Notify" drops the ampersand, leaving six half-width characters of 36, giving 23 + 36
// = 59. Ten full-width characters reach 153 and are cut to 97.
TEST_F(BitCheckBoxTest, CaptionStandsAfterTheImageOrBeforeIt) {
  struct Case {
    const char* caption;
    qv::TAlignment alignment;
    qv::TRect rect;
    int text_x;
  };
  // 13-pixel font: full-width characters 13 wide, half-width 6; client 97 x 17.
  const Case cases[] = {
      {"完成后通知", qv::taRightJustify, qv::Rect(23, 0, 88, 16), 23},
      {"完成后通知", qv::taLeftJustify, qv::Rect(1, 0, 66, 16), 1},
      {"&Notify", qv::taRightJustify, qv::Rect(23, 0, 59, 16), 23},
      // Too wide for the control: clipped to the client area.
      {"完成后通知所有的用户", qv::taRightJustify, qv::Rect(23, 0, 97, 16), 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    box->SetCaption(c.caption);
    box->SetAlignment(c.alignment);
    EXPECT_EQ(box->CaptionRect(), c.rect);
    box->Update();
    const auto& log = box->Canvas()->TextLog();
    // One text entry per Update shows that the canvas log holds only the last paint.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].X, c.text_x);
    EXPECT_EQ(log[0].Y, 1);
    EXPECT_EQ(log[0].Color, box->Font()->Color());
  }
  // The loop ended with the long caption: the rect was clipped, but the drawn text keeps every
  // character.
  EXPECT_EQ(box->Canvas()->TextLog()[0].Text, "完成后通知所有的用户");
  box->SetCaption("&Notify");
  box->Update();
  // The ampersand is dropped from the drawn text, and the character after it is recorded as the
  // accelerator.
  EXPECT_EQ(box->Canvas()->TextLog()[0].Text, "Notify");
  EXPECT_EQ(box->Canvas()->TextLog()[0].Accelerator, U'N');
}

// A left-justified image starts at 97 - 19 = 78, and a right-justified one at 0. Each state draws
// its own image, and the check-mark pixel tells them apart.
TEST_F(BitCheckBoxTest, TheImageOfTheStateIsDrawnOnTheBackground) {
  const qv::TColor background = qv::ColorToRGB(box->Color());
  struct Case {
    qv::TAlignment alignment;
    qv::TCheckBoxState state;
    int image_left;
    qv::TColor mark;  // a pixel of the check mark
  };
  const Case cases[] = {
      {qv::taRightJustify, qv::cbUnchecked, 0, qv::clWhite},
      {qv::taRightJustify, qv::cbChecked, 0, qv::clBlack},
      {qv::taLeftJustify, qv::cbChecked, 78, qv::clBlack},
      {qv::taLeftJustify, qv::cbGrayed, 78, qv::clGray},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.alignment << " " << c.state);
    box->SetAlignment(c.alignment);
    box->SetState(c.state);
    box->Update();
    // The image is 14 high in a 17-high client: it starts one pixel down.
    EXPECT_EQ(PixelAt(c.image_left + 1, 1), qv::clGray);  // the box's frame
    EXPECT_EQ(PixelAt(c.image_left + 10, 4), c.mark);
    EXPECT_EQ(PixelAt(c.image_left, 14), background);  // its transparent corner
    // Row 8 at x + 16 still lies within the 19-wide image, yet shows the background, so that part
    // of the image is transparent too.
    EXPECT_EQ(PixelAt(c.image_left + 16, 8), background);
  }
}

// A 32 x 16 bitmap holds two 16-wide images, so the count becomes 32 / 16 = 2. The caption then
// starts at 16 + 4 = 20, since it moves by one image width, not the bitmap width. The enabled box
// shows the first (red) image and the disabled box the second (blue).
TEST_F(BitCheckBoxTest, ABitmapWithTwoImagesShowsTheSecondWhileDisabled) {
  qv::TBitmap pair;
  pair.SetSize(32, 16);
  pair.Canvas()->Brush()->SetColor(qv::clRed);
  pair.Canvas()->FillRect(qv::Rect(0, 0, 16, 16));
  pair.Canvas()->Brush()->SetColor(qv::clBlue);
  pair.Canvas()->FillRect(qv::Rect(16, 0, 32, 16));
  // The transparent colour is the bottom-left pixel; the second image has it too.
  pair.Canvas()->SetPixel(0, 15, qv::clLime);
  pair.Canvas()->SetPixel(16, 15, qv::clLime);
  box->SetUncheckedGlyph(&pair);
  EXPECT_EQ(box->UncheckedNumGlyphs(), 2);
  EXPECT_EQ(box->CaptionRect().Left, 16 + 4);

  box->Update();
  EXPECT_EQ(PixelAt(5, 5), qv::clRed);
  box->SetEnabled(false);
  box->Update();
  EXPECT_EQ(PixelAt(5, 5), qv::clBlue);
  // Pixel (0, 15) of the second image is also lime, so it shows the background.
  EXPECT_EQ(PixelAt(0, 15), qv::ColorToRGB(box->Color()));

  // With one image per bitmap, the disabled box shows that image.
  box->SetUncheckedNumGlyphs(1);
  box->Update();
  EXPECT_EQ(PixelAt(5, 5), qv::clRed);

  // An image that is no whole multiple keeps the count; a missing one brings
  // back the built-in image.
  qv::TBitmap odd;
  odd.SetSize(20, 16);
  box->SetUncheckedNumGlyphs(2);
  box->SetUncheckedGlyph(&odd);
  // 20 is not a whole multiple of 16, so the count of 2 is left as it was.
  EXPECT_EQ(box->UncheckedNumGlyphs(), 2);
  box->SetUncheckedGlyph(nullptr);
  EXPECT_EQ(box->UncheckedGlyph()->Width(), 19);
  box->SetUncheckedNumGlyphs(5);
  // A count of 5 on the built-in 19-wide image is not taken either; the count stays 2.
  EXPECT_EQ(box->UncheckedNumGlyphs(), 2);
}

// A disabled 3-D caption is drawn twice. First a highlight copy goes down and right by one, at
// (24, 2), then the shadow text on top at (23, 1). Without 3-D only the shadow text is drawn.
TEST_F(BitCheckBoxTest, ADisabledCaptionIsGreyWithAWhiteCopyWhenThreeDimensional) {
  box->SetEnabled(false);
  box->SetCtl3D(true);
  box->Update();
  auto log = box->Canvas()->TextLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].Color, qv::clBtnHighlight);
  EXPECT_EQ(log[0].X, 24);
  EXPECT_EQ(log[0].Y, 2);
  EXPECT_EQ(log[1].Color, qv::clBtnShadow);
  EXPECT_EQ(log[1].X, 23);
  EXPECT_EQ(log[1].Y, 1);

  box->SetCtl3D(false);
  box->Update();
  log = box->Canvas()->TextLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Color, qv::clBtnShadow);
}

// Focus draws a frame one pixel outside the caption rect 23..88. It changes x = 22 and x = 88 but
// leaves x = 21 and the caption's inside, at x = 40, as before.
TEST_F(BitCheckBoxTest, TheFocusRectangleFramesTheCaption) {
  form->Show();
  Place<qv::TEdit>("edOther")->SetFocus();
  box->Update();
  const qv::TColor plain_left = PixelAt(22, 8);
  const qv::TColor plain_inside = PixelAt(40, 8);
  box->SetFocus();
  box->Update();
  EXPECT_NE(PixelAt(22, 8), plain_left);
  EXPECT_NE(PixelAt(88, 8), plain_left);
  EXPECT_EQ(PixelAt(40, 8), plain_inside);
  EXPECT_EQ(PixelAt(21, 8), plain_left);
}

}  // namespace
}  // namespace ravlet::test
