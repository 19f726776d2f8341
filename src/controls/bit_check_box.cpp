/*
 * A check box drawn from bitmaps. Each of the three states has its own glyph strip of one or two
 * images, the second used while disabled; the constructor loads the defaults and SetGlyph replaces
 * them. Click, the space key and the caption's accelerator all move the state on through
 * NextState. Paint draws the caption into CaptionRect and the image on the side that Alignment
 * gives, and the HTML writer renders the same state, glyph and caption as markup.
 */
#include "controls/bit_check_box.h"

#include <algorithm>

#include "controls/check_box_glyphs.h"
#include "platform/vcl/html_view.h"

namespace ravlet {
namespace {

// The accelerator character a caption marks with "&" (0 when none).
char32_t AcceleratorOf(std::string_view caption) {
  // A doubled ampersand is a literal one and is skipped: in "Save && &Close" the accelerator is C.
  // A trailing & marks nothing, because the loop stops one short of the end.
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<unsigned char>(caption[i + 1]);
  }
  return 0;
}

char32_t FoldCase(char32_t ch) {
  // Folds ASCII letters only, so that a and A match the same accelerator.
  return ch >= U'a' && ch <= U'z' ? ch - U'a' + U'A' : ch;
}

}  // namespace

QV_DEFINE_CLASS(TBitCheckBox, qv::TCustomControl, r) {
  r.Property("Alignment", &TBitCheckBox::Alignment, &TBitCheckBox::SetAlignment);
  r.Property("AllowGrayed", &TBitCheckBox::AllowGrayed, &TBitCheckBox::SetAllowGrayed);
  r.Property("Caption", &TBitCheckBox::Caption, &TBitCheckBox::SetCaption);
  r.Property("Checked", &TBitCheckBox::Checked, &TBitCheckBox::SetChecked);
  r.Property("CheckedGlyph", &TBitCheckBox::CheckedGlyph, &TBitCheckBox::SetCheckedGlyph);
  r.Property("CheckedNumGlyphs", &TBitCheckBox::CheckedNumGlyphs,
             &TBitCheckBox::SetCheckedNumGlyphs);
  r.Property("Color", &TBitCheckBox::Color, &TBitCheckBox::SetColor, "TColor");
  r.Property("Ctl3D", &TBitCheckBox::Ctl3D, &TBitCheckBox::SetCtl3D);
  r.Property("Enabled", &TBitCheckBox::Enabled, &TBitCheckBox::SetEnabled);
  r.Property("Font", &TBitCheckBox::Font, &TBitCheckBox::SetFont);
  r.Property("GrayedGlyph", &TBitCheckBox::GrayedGlyph, &TBitCheckBox::SetGrayedGlyph);
  r.Property("GrayedNumGlyphs", &TBitCheckBox::GrayedNumGlyphs, &TBitCheckBox::SetGrayedNumGlyphs);
  r.Property("ParentColor", &TBitCheckBox::ParentColor, &TBitCheckBox::SetParentColor);
  r.Property("ParentCtl3D", &TBitCheckBox::ParentCtl3D, &TBitCheckBox::SetParentCtl3D);
  r.Property("ParentFont", &TBitCheckBox::ParentFont, &TBitCheckBox::SetParentFont);
  r.Property("ParentShowHint", &TBitCheckBox::ParentShowHint, &TBitCheckBox::SetParentShowHint);
  r.Property("ShowHint", &TBitCheckBox::ShowHint, &TBitCheckBox::SetShowHint);
  r.Property("State", &TBitCheckBox::State, &TBitCheckBox::SetState);
  r.Property("TabOrder", &TBitCheckBox::TabOrder, &TBitCheckBox::SetTabOrder);
  r.Property("TabStop", &TBitCheckBox::TabStop, &TBitCheckBox::SetTabStop);
  r.Property("UncheckedGlyph", &TBitCheckBox::UncheckedGlyph, &TBitCheckBox::SetUncheckedGlyph);
  r.Property("UncheckedNumGlyphs", &TBitCheckBox::UncheckedNumGlyphs,
             &TBitCheckBox::SetUncheckedNumGlyphs);
  r.Property("Visible", &TBitCheckBox::Visible, &TBitCheckBox::SetVisible);
  r.Event("OnClick", &TBitCheckBox::OnClick);
  r.Event("OnEnter", &TBitCheckBox::OnEnter);
  r.Event("OnExit", &TBitCheckBox::OnExit);
  r.Event("OnKeyDown", &TBitCheckBox::OnKeyDown);
  r.Event("OnKeyPress", &TBitCheckBox::OnKeyPress);
  r.Event("OnKeyUp", &TBitCheckBox::OnKeyUp);
  r.Event("OnMouseDown", &TBitCheckBox::OnMouseDown);
  r.Event("OnMouseUp", &TBitCheckBox::OnMouseUp);
  r.Message(qv::CM_DIALOGCHAR, &TBitCheckBox::CMDialogChar);
}

TBitCheckBox::TBitCheckBox(qv::TComponent* owner) : qv::TCustomControl(owner) {
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
  SetParentColor(true);
  // glyphs_ is indexed by the state's value, and each state starts with its default glyph.
  for (int state : {qv::cbUnchecked, qv::cbChecked, qv::cbGrayed}) {
    glyphs_[state] = std::make_unique<qv::TBitmap>();
    LoadCheckGlyph(*glyphs_[state], CheckGlyphName(static_cast<qv::TCheckBoxState>(state)));
  }
}

TBitCheckBox::~TBitCheckBox() = default;

void TBitCheckBox::SetAlignment(qv::TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Invalidate();
}

void TBitCheckBox::SetState(qv::TCheckBoxState state) {
  // Values outside unchecked..grayed are ignored, and setting the same state again causes no
  // repaint.
  if (state == state_ || state < qv::cbUnchecked || state > qv::cbGrayed) return;
  state_ = state;
  Invalidate();
}

void TBitCheckBox::SetGlyph(qv::TCheckBoxState state, const qv::TBitmap* glyph) {
  qv::TBitmap& target = *glyphs_[state];
  // A null or empty glyph brings back the state's default.
  if (glyph == nullptr || glyph->Empty())
    LoadCheckGlyph(target, CheckGlyphName(state));
  else
    target.Assign(glyph);
  // The image count comes from the strip's shape only when the width is a multiple of the height:
  // 32x16 gives 2, 48x16 gives 3, clamped to 2, and 30x16 leaves the count as it was.
  if (target.Height() > 0 && target.Width() % target.Height() == 0)
    num_glyphs_[state] = std::clamp(target.Width() / target.Height(), 1, 2);
  Invalidate();
}

void TBitCheckBox::SetNumGlyphs(qv::TCheckBoxState state, int count) {
  // Counts outside 1..2 are clamped, so 0 becomes 1 and 5 becomes 2.
  count = std::clamp(count, 1, 2);
  if (count == num_glyphs_[state]) return;
  num_glyphs_[state] = count;
  Invalidate();
}

qv::TCheckBoxState TBitCheckBox::NextState() const {
  // Unchecked goes to grayed when grayed is allowed, otherwise to checked; checked goes to
  // unchecked, and grayed to checked.
  switch (state_) {
    case qv::cbUnchecked:
      return allow_grayed_ ? qv::cbGrayed : qv::cbChecked;
    case qv::cbChecked:
      return qv::cbUnchecked;
    default:
      return qv::cbChecked;
  }
}

void TBitCheckBox::Click() {
  // The state changes before the inherited Click, so an OnClick handler sees the new state.
  SetState(NextState());
  qv::TCustomControl::Click();
  // Takes the focus only when the control can take it and sits on a form.
  if (CanFocus() && qv::GetParentForm(this) != nullptr) SetFocus();
}

void TBitCheckBox::KeyPress(char32_t& key) {
  // The inherited call runs first, so an OnKeyPress handler that changes key away from space stops
  // the click.
  qv::TCustomControl::KeyPress(key);
  if (key == U' ') Click();
}

// The caption's accelerator gives the focus and moves on without a click event.
void TBitCheckBox::CMDialogChar(qv::TMessage& message) {
  const char32_t accelerator = AcceleratorOf(Caption());
  // The character is compared with the accelerator without regard to ASCII case.
  if (accelerator != 0 &&
      FoldCase(static_cast<char32_t>(message.WParam)) == FoldCase(accelerator) && CanFocus() &&
      qv::GetParentForm(this) != nullptr) {
    SetFocus();
    SetState(NextState());
    // Result 1 marks the character as used; any other character goes to the inherited handler.
    message.Result = 1;
    return;
  }
  Inherited(message);
}

int TBitCheckBox::ImageWidth() const {
  // The width of one image: a 32-pixel strip holding two images gives 16.
  return glyphs_[state_]->Width() / num_glyphs_[state_];
}

qv::TRect TBitCheckBox::CaptionRect() const {
  const qv::TFont& font = *Font();
  const std::string& caption = Caption();
  int text_width = font.TextWidth(caption);
  // The & marker itself is not drawn, so its width is taken off the measured text.
  if (caption.find('&') != std::string::npos) text_width -= font.TextWidth("&");
  const int text_height = font.TextHeight(caption);
  const qv::TRect client = ClientRect();
  // Left-justified puts the image on the right, so the text starts at 1; otherwise it starts 4
  // pixels past the image.
  const int left = alignment_ == qv::taLeftJustify ? 1 : ImageWidth() + 4;
  // The caption is centred vertically, raised by 2 pixels and given 3 extra pixels of height, then
  // clipped to the client area.
  const int top = (client.Height() - text_height) / 2 - 2;
  return qv::IntersectRect(qv::Bounds(left, top, text_width, text_height + 3), client);
}

void TBitCheckBox::Paint() {
  qv::TCanvas& canvas = *Canvas();
  const qv::TRect client = ClientRect();
  canvas.Brush()->SetColor(Color());
  canvas.Brush()->SetStyle(qv::bsSolid);
  canvas.FillRect(client);

  const qv::TBitmap& glyph = *glyphs_[state_];
  const int count = num_glyphs_[state_];
  const int image_width = ImageWidth();

  qv::TRect caption = CaptionRect();
  canvas.Font()->Assign(Font());
  canvas.Brush()->SetStyle(qv::bsClear);
  const unsigned format = qv::DT_SINGLELINE | qv::DT_VCENTER;
  if (Enabled()) {
    canvas.Font()->SetColor(Font()->Color());
    canvas.DrawText(Caption(), caption, format);
  } else {
    // While disabled with Ctl3D, a highlight copy offset by one pixel is drawn first and the
    // shadow-coloured text is drawn over it.
    if (Ctl3D()) {
      qv::TRect shifted = qv::OffsetRect(caption, 1, 1);
      canvas.Font()->SetColor(qv::clBtnHighlight);
      canvas.DrawText(Caption(), shifted, format);
    }
    canvas.Font()->SetColor(qv::clBtnShadow);
    canvas.DrawText(Caption(), caption, format);
  }
  // The focus rectangle surrounds the caption by one pixel and is clipped to the client area.
  if (Focused()) canvas.DrawFocusRect(qv::IntersectRect(qv::InflateRect(caption, 1, 1), client));

  // No image is drawn when the glyph is empty or the width of one image is not positive.
  if (glyph.Empty() || image_width <= 0) return;
  // Left-justified puts the image against the right edge.
  const int x = alignment_ == qv::taLeftJustify ? client.Width() - image_width : 0;
  const int y = (client.Height() - glyph.Height()) / 2;
  // The second image of a two-image strip is used while disabled.
  const int image = !Enabled() && count == 2 ? 1 : 0;
  canvas.Brush()->SetStyle(qv::bsSolid);
  canvas.Brush()->SetColor(Color());
  // Copies one image from the strip and paints the glyph's transparent colour in the brush colour.
  canvas.BrushCopy(qv::Bounds(x, y, image_width, glyph.Height()), &glyph,
                   qv::Bounds(image * image_width, 0, image_width, glyph.Height()),
                   glyph.TransparentColor());
}

// The image of the current state (the disabled one while disabled) and the
// caption on the side the alignment gives.
QV_DEFINE_HTML(TBitCheckBox, box, view) {
  // qv-mark-right matches Paint, which puts the image on the right for taLeftJustify.
  view.Open(box, box.Alignment() == qv::taLeftJustify ? "qv-check qv-mark-right" : "qv-check");
  const qv::TCheckBoxState state = box.State();
  const int count = state == qv::cbChecked     ? box.CheckedNumGlyphs()
                    : state == qv::cbUnchecked ? box.UncheckedNumGlyphs()
                                               : box.GrayedNumGlyphs();
  const qv::TBitmap* glyph = state == qv::cbChecked     ? box.CheckedGlyph()
                             : state == qv::cbUnchecked ? box.UncheckedGlyph()
                                                        : box.GrayedGlyph();
  // Grayed shares the unchecked class.
  view.Raw(state == qv::cbChecked ? "<span class=\"qv-bitmark qv-checked\">"
                                  : "<span class=\"qv-bitmark qv-unchecked\">");
  // The same image choice as Paint: the second image only while disabled and only when the strip
  // holds more than one.
  view.Glyph(glyph, count, !box.Enabled() && count > 1 ? 1 : 0);
  view.Raw("</span><span class=\"qv-check-text\">");
  view.Caption(box.Caption());
  view.Raw("</span>");
  view.Close();
}
}  // namespace ravlet
