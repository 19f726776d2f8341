/*
 * Builds the small windows for the base-window tests in code: each constructor names the window
 * and places its controls through Place, and TfrmQvBase's two overrides write to journal so tests
 * can see the order of the creation and language steps. GlyphImage paints the reference glyph
 * pixel by pixel; TNotingEdit counts left-button-up messages through its message map;
 * TfrmMessageTest puts its edits on the base window's first page and restores its caption on show.
 */
#include "forms/base/test_windows.h"

#include "platform/classes/messages.h"

namespace ravlet::testing {
namespace {

// Creates the control owned and parented by `parent` at x 8, width 120, height 21; tops 24 apart,
// such as 8, 32 and 56, stack controls one below another.
template <typename T>
T* Place(qv::TWinControl* parent, const char* name, int top) {
  T* control = qv::Create<T>(parent);
  control->SetName(name);
  control->SetParent(parent);
  control->SetBounds(8, top, 120, 21);
  return control;
}

}  // namespace

QV_DEFINE_CLASS(TfrmQvBase, TQVForm, r) {}

TfrmQvBase::TfrmQvBase(qv::TComponent* owner) : TQVForm(owner) {
  SetName("frmQvTest");
  SetCaption("基础窗口");
  lblQv = Place<qv::TLabel>(this, "lblQv", 8);
  lblQv->SetCaption("公用");
  lblBase = Place<qv::TLabel>(this, "lblBase", 32);
  lblBase->SetCaption("基础");
  edCode = Place<qv::TEdit>(this, "edCode", 56);
  // An input method is set here so the creation test can see TQVForm's step clear it.
  edCode->SetImeName("Chinese (Simplified) - Microsoft Pinyin");
  btnOk = Place<qv::TButton>(this, "btnOk", 80);
  btnOk->SetCaption("确定");
}

// The inherited step runs first, so the journal records edCode's input method after TQVForm has
// handled it.
void TfrmQvBase::FormCreate(qv::TObject* sender) {
  TQVForm::FormCreate(sender);
  journal.push_back("own creation step, edCode ImeName \"" + edCode->ImeName() + "\"");
}

// The entry, the target's name plus chain or own, is written before forwarding, so it appears even
// if the inherited call throws.
void TfrmQvBase::ApplyLanguage(qv::TComponent* target, bool whole_chain) {
  journal.push_back("ApplyLanguage " + target->Name() + (whole_chain ? " chain" : " own"));
  TQVForm::ApplyLanguage(target, whole_chain);
}

QV_DEFINE_CLASS(TfrmQvChild, TfrmQvBase, r) {}

TfrmQvChild::TfrmQvChild(qv::TComponent* owner) : TfrmQvBase(owner) {
  lblChild = Place<qv::TLabel>(this, "lblChild", 104);
  lblChild->SetCaption("派生");
}

// Each copy fills eight columns starting at image * 8; D paints dark, L light, and every other
// cell magenta, so two images give a 16 by 6 strip.
std::unique_ptr<qv::TBitmap> GlyphImage(int images) {
  static const char* const kRows[] = {"........", ".DDDDDD.", ".DLLLLD.",
                                      ".DLLLLD.", ".DDDDDD.", "........"};
  auto bitmap = std::make_unique<qv::TBitmap>();
  bitmap->SetSize(8 * images, 6);
  for (int image = 0; image < images; ++image)
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        const char c = kRows[y][x];
        const qv::TColor color = c == 'D'   ? qv::RGB(40, 40, 90)
                                 : c == 'L' ? qv::RGB(230, 200, 60)
                                            : qv::RGB(255, 0, 255);
        bitmap->Canvas()->SetPixel(image * 8 + x, y, color);
      }
  return bitmap;
}

QV_DEFINE_CLASS(TfrmGlyphTest, TQVForm, r) {}

TfrmGlyphTest::TfrmGlyphTest(qv::TComponent* owner) : TQVForm(owner) {
  SetName("frmGlyphTest");
  sbOne = Place<qv::TSpeedButton>(this, "sbOne", 8);
  sbOne->SetGlyph(GlyphImage().get());
  sbTwo = Place<qv::TSpeedButton>(this, "sbTwo", 32);
  sbTwo->SetGlyph(GlyphImage(2).get());
  sbTwo->SetNumGlyphs(2);
  sbNone = Place<qv::TSpeedButton>(this, "sbNone", 56);
  bbOne = Place<qv::TBitBtn>(this, "bbOne", 80);
  bbOne->SetGlyph(GlyphImage().get());
  bbKind = Place<qv::TBitBtn>(this, "bbKind", 104);
  bbKind->SetKind(qv::bkOK);
}

QV_DEFINE_CLASS(TfrmControlGlyphTest, TQVForm, r) {}

TfrmControlGlyphTest::TfrmControlGlyphTest(qv::TComponent* owner) : TQVForm(owner) {
  SetName("frmControlGlyphTest");
  SetBounds(0, 0, 400, 300);
  spCode = Place<TSelectPanel>(this, "spCode", 8);
  spCode->SetBounds(8, 8, 300, 120);
  edLookup = Place<TQvBtnDBEdit>(this, "edLookup", 140);
  btnDate = Place<TF2Button>(this, "btnDate", 170);
  btnDate->SetGlyphIndex(9);
}

// The message map routes WM_LBUTTONUP to WMLButtonUp.
QV_DEFINE_CLASS(TNotingEdit, qv::TEdit, r) {
  r.Message(qv::WM_LBUTTONUP, &TNotingEdit::WMLButtonUp);
}

// Counts first, then passes the message on so the edit still handles the click.
void TNotingEdit::WMLButtonUp(qv::TMessage& message) {
  ++ButtonUps;
  Inherited(message);
}

QV_DEFINE_CLASS(TfrmMessageTest, TfrmBaseGene, r) {}

TfrmMessageTest::TfrmMessageTest(qv::TComponent* owner) : TfrmBaseGene(owner) {
  SetName("frmMessageTest");
  SetCaption("报表条件");
  SetBounds(0, 0, 300, 200);
  // The edits stand on the conditions page, so showing the window focuses edCode.
  edCode = qv::Create<TNotingEdit>(this);
  edCode->SetName("edCode");
  edCode->SetParent(tsOption1);
  edCode->SetBounds(8, 8, 120, 21);
  edName = qv::Create<TNotingEdit>(this);
  edName->SetName("edName");
  edName->SetParent(tsOption1);
  edName->SetBounds(8, 32, 120, 21);
}

// The caption is set again after the inherited step so the dialog captions the message tests
// expect match it, whatever that step does to it.
void TfrmMessageTest::FormShow(qv::TObject* sender) {
  TfrmBaseGene::FormShow(sender);
  // The dialogs' captions are checked against the designed caption.
  SetCaption("报表条件");
}

// Reports success without reading the start parameters, so the window starts with whatever
// parameters it receives.
bool TfrmMessageTest::InitModule(const qv::Variant&) {
  return true;
}

}  // namespace ravlet::testing
