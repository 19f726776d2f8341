/*
 * Tests the glyph-numbered buttons: TGSpeedButton, TF2Button and the button TQvBtnDBEdit owns.
 * TTestGlyphs lets a test make the glyph library throw, refuse a load, or give bitmaps of one or
 * two 16-pixel images. Each image's red channel equals its number, so a pixel shows which number
 * is loaded. The F2 and edit tests cover placement right of a control, the duplicate-binding
 * dialog, and the click that focuses the control and asks the form for a lookup. The fixture's
 * form records that lookup in requests.
 */
#include <gtest/gtest.h>

#include "controls/f2_button.h"
#include "controls/g_speed_button.h"
#include "controls/qv_btn_db_edit.h"
#include "controls/small/small_fixture.h"
#include "platform/core/exception.h"
#include "platform/vcl/stdctrls/panel.h"

namespace ravlet::test {
namespace {

// A glyph library whose answers a test decides: glyphs are squares (or pairs
// of squares) filled with a colour of their number.
class TTestGlyphs : public TGlyphLibrary {
 public:
  // The highest number the library admits. When broken is set, the call throws instead, so that a
  // failing library can be tested.
  int GetMaxBmpID() override {
    if (broken) throw qv::Exception("library gone");
    return max_id;
  }
  // With refuse set, the load reports failure. Otherwise the bitmap is sized to images x 16 by 16
  // and filled with RGB(id, 0, 0).
  bool LoadBmp(qv::TBitmap* bitmap, int id) override {
    if (refuse) return false;
    bitmap->SetSize(16 * images, 16);
    bitmap->Canvas()->Brush()->SetColor(qv::RGB(id, 0, 0));
    bitmap->Canvas()->FillRect(qv::Rect(0, 0, 16 * images, 16));
    return true;
  }
  int max_id = 100;
  // Images per glyph: 2 makes every bitmap 32 wide.
  int images = 1;
  bool broken = false;
  bool refuse = false;
};

class GlyphButtonTest : public SmallControlsTest {
 protected:
  // Swaps in the test library; tests that skip this call use whatever library the fixture
  // provides.
  void UseTestGlyphs() { SetGlyphLibrary(glyphs); }
  std::shared_ptr<TTestGlyphs> glyphs = std::make_shared<TTestGlyphs>();
};

// Numbers the library holds give an image and an empty caption. Numbers outside 1..100, including
// 0 and negatives, give no image and show the number as the caption. NumGlyphs is the width over
// 16, so 32 / 16 = 2 for glyph 4.
TEST_F(GlyphButtonTest, AGlyphNumberShowsItsImageOrItsNumber) {
  auto* button = Place<TGSpeedButton>("btnClear");
  struct Case {
    int index;
    int image_width;  // 0: no image
    const char* caption;
  };
  // The library holds numbers 1 to 100; glyph 4 has two images.
  const Case cases[] = {{8, 16, ""},  {200, 0, "200"}, {4, 32, ""},   {0, 0, "0"},
                        {47, 16, ""}, {101, 0, "101"}, {-3, 0, "-3"}, {100, 16, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    button->SetGlyphIndex(c.index);
    EXPECT_EQ(button->GlyphIndex(), c.index);
    EXPECT_EQ(button->Glyph()->Width(), c.image_width);
    EXPECT_EQ(button->Caption(), c.caption);
    if (c.image_width > 0) {
      EXPECT_EQ(button->Glyph()->Height(), 16);
      EXPECT_EQ(button->NumGlyphs(), c.image_width / 16);
    }
  }
  EXPECT_EQ(button->HintIndex(), 0);
}

// Setting the number the button already has does nothing, so a caption set by hand survives.
TEST_F(GlyphButtonTest, TheSameNumberAgainChangesNothing) {
  auto* button = Place<TGSpeedButton>("btnDelete");
  button->SetGlyphIndex(200);
  button->SetCaption("删除");
  button->SetGlyphIndex(200);
  EXPECT_EQ(button->Caption(), "删除");
}

TEST_F(GlyphButtonTest, ATwoImageGlyphShowsItsSecondImageWhileDisabled) {
  UseTestGlyphs();
  glyphs->images = 2;
  auto* button = Place<TGSpeedButton>("btnClear");
  button->SetGlyphIndex(4);
  EXPECT_EQ(button->NumGlyphs(), 2);
  // Image 0 is shown while enabled and image 1 while disabled.
  EXPECT_EQ(button->ButtonGlyph().ImageIndex(button->State()), 0);
  button->SetEnabled(false);
  EXPECT_EQ(button->ButtonGlyph().ImageIndex(button->State()), 1);
}

// When the library throws, an error dialog is shown. The button keeps its old number, 39, its
// empty caption and its image, whose red channel is still 39.
TEST_F(GlyphButtonTest, ALibraryThatFailsIsReportedAndTheButtonKeepsWhatItHad) {
  UseTestGlyphs();
  RecordDialogs();
  auto* button = Place<TGSpeedButton>("btnNotify");
  button->SetGlyphIndex(39);
  glyphs->broken = true;
  button->SetGlyphIndex(9);
  EXPECT_EQ(dialogs->texts, std::vector<std::string>{"读取 BMP 发生错误"});
  EXPECT_EQ(dialogs->kinds, std::vector<qv::TMsgDlgType>{qv::mtError});
  EXPECT_EQ(button->GlyphIndex(), 39);
  EXPECT_EQ(button->Caption(), "");
  EXPECT_EQ(button->Glyph()->Canvas()->Pixels(3, 3), qv::RGB(39, 0, 0));
  // Once the library answers again the same number loads.
  glyphs->broken = false;
  // The failed 9 was not stored as the button's number, so asking for 9 again is not skipped as a
  // repeat.
  button->SetGlyphIndex(9);
  EXPECT_EQ(button->Glyph()->Canvas()->Pixels(3, 3), qv::RGB(9, 0, 0));
}

// A refused load leaves an empty glyph and shows the number as the caption.
TEST_F(GlyphButtonTest, ANumberTheLibraryCannotLoadShowsTheNumber) {
  UseTestGlyphs();
  auto* button = Place<TGSpeedButton>("btnDate");
  button->SetGlyphIndex(9);
  glyphs->refuse = true;
  button->SetGlyphIndex(81);
  EXPECT_TRUE(button->Glyph()->Empty());
  EXPECT_EQ(button->Caption(), "81");
}

class F2ButtonTest : public GlyphButtonTest {
 protected:
  F2ButtonTest() {
    edit = Place<qv::TEdit>("edPrintDate");
    edit->SetBounds(100, 50, 121, 21);
    button = Place<TF2Button>("btnPrintDate");
    // The handler records how many lookup requests the form holds when OnClick runs, which shows
    // whether the request comes before or after it.
    button->OnClick = [this](qv::TObject*) {
      journal.push_back("click, " + std::to_string(form->requests.size()) + " requests");
    };
  }
  qv::TEdit* edit;
  TF2Button* button;
};

TEST_F(F2ButtonTest, ANewButtonIsFlatWithTheLookupGlyph) {
  EXPECT_TRUE(button->Flat());
  EXPECT_EQ(button->GlyphIndex(), 8);
  EXPECT_FALSE(button->Glyph()->Empty());
  EXPECT_EQ(button->Caption(), "");
  EXPECT_TRUE(button->AutoAlign());
  EXPECT_EQ(button->Gap(), 2);
  EXPECT_EQ(button->F2Control(), nullptr);
}

// The button stands at the edit's right edge plus the gap, 100 + 121 + 2 = 223, and is a square of
// the edit's height, 21. A gap of 6 gives 227. Turning AutoAlign back on re-places it at 10 + 80 +
// 0 = 90, 30 x 30.
TEST_F(F2ButtonTest, StandsRightOfItsControlAsASquare) {
  button->SetF2Control(edit);
  EXPECT_EQ(button->BoundsRect(), qv::Bounds(223, 50, 21, 21));
  button->SetGap(6);
  EXPECT_EQ(button->BoundsRect(), qv::Bounds(227, 50, 21, 21));
  // Without AutoAlign it stays where it is, also when its settings change.
  button->SetAutoAlign(false);
  edit->SetBounds(10, 10, 80, 30);
  button->SetGap(0);
  EXPECT_EQ(button->BoundsRect(), qv::Bounds(227, 50, 21, 21));
  button->SetAutoAlign(true);
  EXPECT_EQ(button->BoundsRect(), qv::Bounds(90, 10, 30, 30));
}

TEST_F(F2ButtonTest, ASecondButtonForTheSameControlIsRefused) {
  RecordDialogs();
  qv::TEdit* other = Place<qv::TEdit>("edOther");
  button->SetF2Control(edit);
  auto* second = Place<TF2Button>("btnSecond");
  second->SetF2Control(other);
  second->SetF2Control(edit);
  EXPECT_EQ(second->F2Control(), other);
  EXPECT_EQ(dialogs->texts, std::vector<std::string>{"不能同时有两个 F2Button 指到同一个 Edit."});
  // Binding the first button again to its own edit shows no second dialog.
  button->SetF2Control(edit);
  EXPECT_EQ(dialogs->texts.size(), 1u);
}

// OnClick sees 0 requests, so it runs before the lookup. The edit then has the focus, and one
// request names the edit with wparam 0 and focused set.
TEST_F(F2ButtonTest, AClickFocusesTheControlAndAsksItsWindowForTheLookup) {
  form->Show();
  qv::TEdit* other = Place<qv::TEdit>("edOther");
  other->SetFocus();
  button->SetF2Control(edit);
  qv::DeliverClick(button);
  EXPECT_EQ(journal, Journal{"click, 0 requests"});
  EXPECT_TRUE(edit->Focused());
  ASSERT_EQ(form->requests.size(), 1u);
  EXPECT_EQ(form->requests[0].control, edit);
  EXPECT_EQ(form->requests[0].wparam, 0u);
  EXPECT_TRUE(form->requests[0].focused);
}

TEST_F(F2ButtonTest, NoLookupForADisabledHiddenOrMissingControl) {
  form->Show();
  struct Case {
    const char* what;
    void (*prepare)(qv::TEdit*);
  };
  const Case cases[] = {
      {"disabled", [](qv::TEdit* e) { e->SetEnabled(false); }},
      {"hidden", [](qv::TEdit* e) { e->Hide(); }},
  };
  button->SetF2Control(edit);
  // Each case restores an enabled, shown edit first so only the prepared condition differs.
  // OnClick still runs, but no request is sent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    edit->SetEnabled(true);
    edit->Show();
    c.prepare(edit);
    journal.clear();
    qv::DeliverClick(button);
    EXPECT_EQ(journal, Journal{"click, 0 requests"});
    EXPECT_TRUE(form->requests.empty());
  }
  // A freed control is forgotten, and a click then sends no request.
  edit->Free();
  EXPECT_EQ(button->F2Control(), nullptr);
  qv::DeliverClick(button);
  EXPECT_TRUE(form->requests.empty());
}

class QvBtnDBEditTest : public GlyphButtonTest {
 protected:
  QvBtnDBEditTest() {
    edit = Place<TQvBtnDBEdit>("edNoteID");
    // AutoSize is off so the edit keeps its 21-pixel height.
    edit->SetAutoSize(false);
    edit->SetBounds(100, 50, 121, 21);
  }
  TQvBtnDBEdit* edit;
};

// The button, owned by the edit, sits at 100 + 121 + 2 = 223 as a 21 x 21 square. After spacing 5
// and new bounds it moves to 10 + 100 + 5 = 115, 25 x 25. Glyph number and hint are passed on to
// it, and it follows the edit's parent, visibility and enabled state.
TEST_F(QvBtnDBEditTest, TheEditOwnsAFlatLookupButtonBesideIt) {
  TGSpeedButton* button = edit->Button();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Name(), "F2Button");
  EXPECT_EQ(button->Owner(), edit);
  EXPECT_TRUE(button->Flat());
  EXPECT_EQ(edit->GlyphIndex(), 8);
  EXPECT_EQ(edit->ButtonSpacing(), 2);
  EXPECT_EQ(button->BoundsRect(), qv::Bounds(223, 50, 21, 21));

  edit->SetButtonSpacing(5);
  edit->SetBounds(10, 20, 100, 25);
  EXPECT_EQ(button->BoundsRect(), qv::Bounds(115, 20, 25, 25));
  edit->SetGlyphIndex(81);
  EXPECT_EQ(button->GlyphIndex(), 81);
  edit->SetButtonHint("页脚信息查询");
  EXPECT_EQ(button->Hint(), "页脚信息查询");

  auto* panel = Place<qv::TPanel>("grpNote");
  edit->SetParent(panel);
  EXPECT_EQ(button->Parent(), panel);
  edit->Hide();
  EXPECT_FALSE(button->Visible());
  edit->Show();
  edit->SetEnabled(false);
  EXPECT_FALSE(button->Enabled());
}

// Without OnDialog, a button click focuses the edit and sends one lookup request. Once OnDialog is
// set, it is called with the edit as sender and no further request is sent.
TEST_F(QvBtnDBEditTest, AButtonClickAsksForTheLookupOfTheEditUnlessOnDialogIsSet) {
  form->Show();
  Place<qv::TEdit>("edOther")->SetFocus();
  qv::DeliverClick(edit->Button());
  EXPECT_TRUE(edit->Focused());
  ASSERT_EQ(form->requests.size(), 1u);
  EXPECT_EQ(form->requests[0].control, edit);
  EXPECT_TRUE(form->requests[0].focused);

  edit->OnDialog = [this](qv::TObject* sender) {
    journal.push_back(sender == edit ? "dialog for the edit" : "dialog for another");
  };
  qv::DeliverClick(edit->Button());
  EXPECT_EQ(journal, Journal{"dialog for the edit"});
  EXPECT_EQ(form->requests.size(), 1u);
}

// After the button is freed on its own, the edit reads glyph number 0 and an empty hint. The
// setters then run with no button.
TEST_F(QvBtnDBEditTest, AButtonFreedOnItsOwnIsForgotten) {
  edit->Button()->Free();
  EXPECT_EQ(edit->Button(), nullptr);
  EXPECT_EQ(edit->GlyphIndex(), 0);
  edit->SetGlyphIndex(9);
  edit->SetBounds(0, 0, 50, 21);
  edit->Hide();
  EXPECT_EQ(edit->ButtonHint(), "");
}

}  // namespace
}  // namespace ravlet::test
