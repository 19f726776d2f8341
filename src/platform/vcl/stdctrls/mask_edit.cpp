/*
 * Parses an edit mask into positions and moves text between three forms. The forms are Text under
 * the mask; cells, which hold one character per position (the literal at literal positions, 0
 * where unfilled); and the shown EditText. TEditMaskLayout does the conversions: Fit walks a text
 * into cells, and MaskedText and DisplayText turn cells back into Text and EditText.
 * TCustomMaskEdit keeps the characters only as shown text. Each edit reads them back with Cells,
 * changes cells and writes them with StoreCells. Keystrokes reach TypeChar and EraseChar through
 * DefaultHandler.
 */
#include "platform/vcl/stdctrls/mask_edit.h"

#include <algorithm>

#include "platform/vcl/stdctrls/text_chars.h"

namespace qv {

namespace {

bool IsDigit(char32_t ch) {
  return ch >= U'0' && ch <= U'9';
}

// Characters beyond ASCII count as letters: the windows type Chinese text.
bool IsLetter(char32_t ch) {
  return (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z') || ch >= 0x80;
}

bool IsMaskChar(char32_t ch) {
  switch (ch) {
    case U'0':
    case U'9':
    case U'#':
    case U'L':
    case U'l':
    case U'A':
    case U'a':
    case U'C':
    case U'c':
      return true;
    default:
      return false;
  }
}

bool IsRequired(char32_t mask_char) {
  return mask_char == U'0' || mask_char == U'L' || mask_char == U'A' || mask_char == U'C';
}

bool Accepts(char32_t mask_char, char32_t ch) {
  switch (mask_char) {
    case U'0':
    case U'9':
      return IsDigit(ch);
    case U'#':
      return IsDigit(ch) || ch == U'+' || ch == U'-';
    case U'L':
    case U'l':
      return IsLetter(ch);
    case U'A':
    case U'a':
      return IsLetter(ch) || IsDigit(ch);
    case U'C':
    case U'c':
      // Any code point from space up except DEL, so characters beyond ASCII pass too.
      return ch >= 32 && ch != 127;
    default:
      return false;
  }
}

// Only ASCII letters change case: with case_mode 1, 'q' becomes 'Q', while a character beyond
// ASCII is returned as it is.
char32_t ApplyCase(char32_t ch, int case_mode) {
  if (case_mode > 0 && ch >= U'a' && ch <= U'z') return ch - U'a' + U'A';
  if (case_mode < 0 && ch >= U'A' && ch <= U'Z') return ch - U'A' + U'a';
  return ch;
}

}  // namespace

// case_mode carries a '>' or '<' to every later mask character until changed; literal positions
// always get 0.
TEditMaskLayout TEditMaskLayout::Parse(std::string_view edit_mask) {
  TEditMaskLayout layout;
  const std::u32string chars = Utf8ToChars(edit_mask);
  size_t i = 0;
  int case_mode = 0;
  for (; i < chars.size(); ++i) {
    const char32_t ch = chars[i];
    if (ch == U';') break;
    const char32_t next = i + 1 < chars.size() ? chars[i + 1] : 0;
    // A backslash consumes the next character as a literal, so "\;" and "\9" become literals; a
    // backslash at the very end adds nothing.
    if (ch == U'\\') {
      if (next != 0) layout.Positions.push_back({true, next, 0});
      ++i;
    } else if (ch == U'!') {
      layout.LeadingBlanks = true;
    } else if (ch == U'>' || ch == U'<') {
      if ((ch == U'>' && next == U'<') || (ch == U'<' && next == U'>')) {
        case_mode = 0;
        ++i;
      } else {
        case_mode = ch == U'>' ? 1 : -1;
      }
    } else if (ch == U'_') {
      layout.Positions.push_back({true, U' ', 0});
    } else if (IsMaskChar(ch)) {
      layout.Positions.push_back({false, ch, case_mode});
    } else {
      layout.Positions.push_back({true, ch, 0});
    }
  }
  // i stops on the first ';' and end on the second: for "9999/99/99;1; " i is 10, end is 12,
  // chars[11] is '1', and Blank becomes the space at 13.
  if (i < chars.size()) {
    size_t end = i + 1;
    while (end < chars.size() && chars[end] != U';') ++end;
    // Only a second piece starting with '0' drops literals; under "99;;*" the second piece is
    // empty, SaveLiterals stays true and Blank is '*'.
    if (end > i + 1 && chars[i + 1] == U'0') layout.SaveLiterals = false;
    if (end + 1 < chars.size()) layout.Blank = chars[end + 1];
  }
  return layout;
}

int TEditMaskLayout::InputCount() const {
  return static_cast<int>(
      std::count_if(Positions.begin(), Positions.end(), [](const auto& p) { return !p.Literal; }));
}

std::u32string TEditMaskLayout::Fit(std::u32string_view text) const {
  std::u32string padded;
  const int inputs = InputCount();
  // Left padding is used only for a Text without literals that leads with blanks: under "!999;0"
  // the text "5" becomes "  5", whose spaces leave the first two positions unfilled.
  if (LeadingBlanks && !SaveLiterals && static_cast<int>(text.size()) < inputs) {
    padded.assign(static_cast<size_t>(inputs) - text.size(), U' ');
    padded.append(text);
    text = padded;
  }
  std::u32string cells(Positions.size(), 0);
  size_t k = 0;
  for (size_t p = 0; p < Positions.size(); ++p) {
    const TMaskPosition& pos = Positions[p];
    if (pos.Literal) {
      cells[p] = pos.Char;
      // A matching text character is consumed as the literal; otherwise the same character goes on
      // to the next position, which is how "20230105" fills "9999/99/99" like "2023/01/05".
      if (k < text.size() && text[k] == pos.Char) ++k;
      continue;
    }
    if (k >= text.size()) continue;
    const char32_t ch = text[k++];
    // The text character is consumed even when refused, so a space, the Blank character or a
    // rejected character leaves this one position unfilled instead of shifting later characters.
    if (ch != U' ' && ch != Blank && Accepts(pos.Char, ch)) cells[p] = ApplyCase(ch, pos.CaseMode);
  }
  return cells;
}

std::u32string TEditMaskLayout::MaskedText(const std::u32string& cells) const {
  std::u32string text;
  for (size_t p = 0; p < Positions.size(); ++p) {
    if (Positions[p].Literal) {
      if (SaveLiterals) text.push_back(Positions[p].Char);
    } else {
      text.push_back(cells[p] != 0 ? cells[p] : U' ');
    }
  }
  // Without literals, blanks are trimmed at the end, or at the front with '!'. An all-blank result
  // becomes empty either way: npos + 1 wraps to 0, and min caps npos at the size.
  if (!SaveLiterals) {
    if (LeadingBlanks)
      text.erase(0, std::min(text.find_first_not_of(U' '), text.size()));
    else
      text.erase(text.find_last_not_of(U' ') + 1);
  }
  return text;
}

std::u32string TEditMaskLayout::DisplayText(const std::u32string& cells) const {
  std::u32string text;
  for (size_t p = 0; p < Positions.size(); ++p)
    text.push_back(Positions[p].Literal ? Positions[p].Char : (cells[p] != 0 ? cells[p] : Blank));
  return text;
}

std::string FormatMaskText(const std::string& edit_mask, const std::string& value) {
  const TEditMaskLayout layout = TEditMaskLayout::Parse(edit_mask);
  // A mask with no positions, such as one of only '!' or case marks, leaves the value unchanged.
  if (layout.Positions.empty()) return value;
  return CharsToUtf8(layout.MaskedText(layout.Fit(Utf8ToChars(value))));
}

QV_DEFINE_CLASS(TCustomMaskEdit, TCustomEdit, r) {}

QV_DEFINE_CLASS(TMaskEdit, TCustomMaskEdit, r) {
  r.Property("Align", &TMaskEdit::Align, &TMaskEdit::SetAlign);
  r.Property("AutoSelect", &TMaskEdit::AutoSelect, &TMaskEdit::SetAutoSelect);
  r.Property("AutoSize", &TMaskEdit::AutoSize, &TMaskEdit::SetAutoSize);
  r.Property("CharCase", &TMaskEdit::CharCase, &TMaskEdit::SetCharCase);
  r.Property("Color", &TMaskEdit::Color, &TMaskEdit::SetColor, "TColor");
  r.Property("Ctl3D", &TMaskEdit::Ctl3D, &TMaskEdit::SetCtl3D);
  r.Property("EditMask", &TMaskEdit::EditMask, &TMaskEdit::SetEditMask);
  r.Property("Enabled", &TMaskEdit::Enabled, &TMaskEdit::SetEnabled);
  r.Property("Font", &TMaskEdit::Font, &TMaskEdit::SetFont);
  r.Property("ImeMode", &TMaskEdit::ImeMode, &TMaskEdit::SetImeMode);
  r.Property("ImeName", &TMaskEdit::ImeName, &TMaskEdit::SetImeName);
  r.Property("MaxLength", &TMaskEdit::MaxLength, &TMaskEdit::SetMaxLength);
  r.Property("ParentColor", &TMaskEdit::ParentColor, &TMaskEdit::SetParentColor);
  r.Property("ParentCtl3D", &TMaskEdit::ParentCtl3D, &TMaskEdit::SetParentCtl3D);
  r.Property("ParentFont", &TMaskEdit::ParentFont, &TMaskEdit::SetParentFont);
  r.Property("ParentShowHint", &TMaskEdit::ParentShowHint, &TMaskEdit::SetParentShowHint);
  r.Property("PasswordChar", &TMaskEdit::PasswordChar, &TMaskEdit::SetPasswordChar);
  r.Property("ReadOnly", &TMaskEdit::ReadOnly, &TMaskEdit::SetReadOnly);
  r.Property("ShowHint", &TMaskEdit::ShowHint, &TMaskEdit::SetShowHint);
  r.Property("TabOrder", &TMaskEdit::TabOrder, &TMaskEdit::SetTabOrder);
  r.Property("TabStop", &TMaskEdit::TabStop, &TMaskEdit::SetTabStop);
  r.Property("Text", &TMaskEdit::Text, &TMaskEdit::SetText);
  r.Property("Visible", &TMaskEdit::Visible, &TMaskEdit::SetVisible);
  r.Event("OnChange", &TMaskEdit::OnChange);
  r.Event("OnClick", &TMaskEdit::OnClick);
  r.Event("OnDblClick", &TMaskEdit::OnDblClick);
  r.Event("OnEnter", &TMaskEdit::OnEnter);
  r.Event("OnExit", &TMaskEdit::OnExit);
  r.Event("OnKeyDown", &TMaskEdit::OnKeyDown);
  r.Event("OnKeyPress", &TMaskEdit::OnKeyPress);
  r.Event("OnKeyUp", &TMaskEdit::OnKeyUp);
  r.Event("OnMouseDown", &TMaskEdit::OnMouseDown);
  r.Event("OnMouseMove", &TMaskEdit::OnMouseMove);
  r.Event("OnMouseUp", &TMaskEdit::OnMouseUp);
}

TCustomMaskEdit::TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

void TCustomMaskEdit::SetEditMask(const std::string& mask) {
  if (mask == edit_mask_) return;
  // The text is carried over in the old mask's form with its literals, so
  // the old blank character is not taken for typed characters.
  const std::u32string current =
      IsMasked()
          ? TEditMaskLayout{layout_.Positions, true, layout_.Blank, false}.MaskedText(Cells())
          : Utf8ToChars(EditText());
  // current must be read before layout_ is replaced, since Cells decodes the shown text with the
  // old positions and Blank.
  edit_mask_ = mask;
  layout_ = TEditMaskLayout::Parse(mask);
  if (!IsMasked()) {
    SetMaxLength(0);
    return;
  }
  // MaxLength counts literals too, as the shown text has one character per position.
  SetMaxLength(static_cast<int>(layout_.Positions.size()));
  // Refitting passes by_user false, so it does not set Modified.
  StoreCells(layout_.Fit(current), false);
  SetSelStart(0);
}

std::u32string TCustomMaskEdit::Cells() const {
  const std::u32string shown = Utf8ToChars(EditText());
  // A shown text whose length differs from the position count is walked with Fit like a Text.
  // Otherwise each character is read at its own position, and the Blank character or a refused
  // character counts as unfilled.
  if (shown.size() != layout_.Positions.size()) return layout_.Fit(shown);
  std::u32string cells(shown.size(), 0);
  for (size_t p = 0; p < shown.size(); ++p) {
    const TMaskPosition& pos = layout_.Positions[p];
    if (pos.Literal)
      cells[p] = pos.Char;
    else if (shown[p] != layout_.Blank && Accepts(pos.Char, shown[p]))
      cells[p] = shown[p];
  }
  return cells;
}

bool TCustomMaskEdit::StoreCells(const std::u32string& cells, bool by_user) {
  const std::string text = CharsToUtf8(layout_.DisplayText(cells));
  // When the shown text would stay the same, nothing is stored and Change is not raised.
  if (text == EditText()) return false;
  // TControl::SetText stores the text exactly as shown, skipping the refitting in this class's
  // SetText.
  TControl::SetText(text);
  // Only keyboard edits mark the control modified; SetText, SetEditText and mask changes do not.
  if (by_user) SetModified(true);
  Change();
  return true;
}

std::string TCustomMaskEdit::Text() const {
  if (!IsMasked()) return EditText();
  return CharsToUtf8(layout_.MaskedText(Cells()));
}

void TCustomMaskEdit::SetText(const std::string& text) {
  if (!IsMasked()) {
    TCustomEdit::SetText(text);
    return;
  }
  // Text from code may come with or without literals; Fit accepts both, and the caret returns to
  // 0.
  StoreCells(layout_.Fit(Utf8ToChars(text)), false);
  SetSelStart(0);
}

void TCustomMaskEdit::SetEditText(const std::string& text) {
  // A shown text given here is fitted as well; its Blank characters are skipped by Fit and leave
  // their positions unfilled.
  SetText(text);
}

int TCustomMaskEdit::NextInput(int from) const {
  const int count = static_cast<int>(layout_.Positions.size());
  for (int p = std::max(from, 0); p < count; ++p)
    if (!layout_.Positions[p].Literal) return p;
  return -1;
}

int TCustomMaskEdit::PreviousInput(int from) const {
  // The search starts one before from, capped at the position count: PreviousInput(3) under
  // "99/99" returns 1.
  for (int p = std::min(from, static_cast<int>(layout_.Positions.size())) - 1; p >= 0; --p)
    if (!layout_.Positions[p].Literal) return p;
  return -1;
}

void TCustomMaskEdit::ClearRange(std::u32string& cells, int start, int length) const {
  // The range is clamped to the cells, and literal positions keep their character.
  const int end = std::min(start + length, static_cast<int>(cells.size()));
  for (int p = std::max(start, 0); p < end; ++p)
    if (!layout_.Positions[p].Literal) cells[p] = 0;
}

void TCustomMaskEdit::TypeChar(char32_t ch) {
  const int start = SelStart();
  const int length = SelLength();
  const auto& positions = layout_.Positions;
  // With no selection, typing the literal under the caret only steps over it: under "99/99" with
  // the caret at 2, '/' moves it to 3.
  if (length == 0 && start < static_cast<int>(positions.size()) && positions[start].Literal &&
      positions[start].Char == ch) {
    SetSelStart(start + 1);
    return;
  }
  const int target = NextInput(start);
  // A refused character changes nothing, not even the selection.
  if (target < 0 || !Accepts(positions[target].Char, ch)) return;
  std::u32string cells = Cells();
  // The selection is cleared before the character is written; the other positions never shift.
  ClearRange(cells, start, length);
  cells[target] = ApplyCase(ch, positions[target].CaseMode);
  StoreCells(cells, true);
  const int next = NextInput(target + 1);
  // The caret skips literals to the next input position, or goes to the end after the last one:
  // typing at 1 under "99/99" leaves it at 3.
  SetSelStart(next < 0 ? static_cast<int>(positions.size()) : next);
}

void TCustomMaskEdit::EraseChar(bool backwards) {
  const int start = SelStart();
  const int length = SelLength();
  std::u32string cells = Cells();
  int caret = start;
  if (length > 0) {
    ClearRange(cells, start, length);
  } else {
    // With a selection, both keys clear it and the caret stays at its start. Otherwise Backspace
    // clears the nearest input position before the caret and moves there, and Delete clears the
    // one at or after it without moving.
    const int target = backwards ? PreviousInput(start) : NextInput(start);
    if (target < 0) return;
    cells[target] = 0;
    if (backwards) caret = target;
  }
  StoreCells(cells, true);
  SetSelStart(caret);
}

void TCustomMaskEdit::DefaultHandler(TMessage& message) {
  if (IsMasked() && !ReadOnly()) {
    if (message.Msg == WM_CHAR) {
      const auto ch = static_cast<char32_t>(message.WParam);
      // Character 8 is Backspace; other control characters and DEL are swallowed without reaching
      // the edit's own handling.
      if (ch == 8)
        EraseChar(true);
      else if (ch >= 32 && ch != 127)
        TypeChar(ch);
      return;
    }
    // Delete comes as a key press rather than a character, so it is caught on WM_KEYDOWN.
    if (message.Msg == WM_KEYDOWN && message.WParam == VK_DELETE) {
      EraseChar(false);
      return;
    }
  }
  TCustomEdit::DefaultHandler(message);
}

void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked()) return;
  const std::u32string cells = Cells();
  for (size_t p = 0; p < cells.size(); ++p) {
    const TMaskPosition& pos = layout_.Positions[p];
    // Only the first unfilled required position is reported; positions of 9, #, l, a and c may
    // stay empty.
    if (pos.Literal || cells[p] != 0 || !IsRequired(pos.Char)) continue;
    SetSelStart(static_cast<int>(p));
    // The message counts positions from 1, so p of 0 reads "position 1".
    throw EDBEditError("Invalid input value: position " + std::to_string(p + 1) + " of \"" +
                       EditText() + "\" must be filled (edit mask \"" + edit_mask_ + "\")");
  }
}

}  // namespace qv
