/*
 * Implements a combo box that keeps its text, item index, drop-down state and a code-point
 * selection inside its edit part. Setters called from code (SetText, SetItemIndex, SetStyle) store
 * values without raising events. Input from the person comes through DefaultHandler and
 * WMLButtonDown and runs through SelectByUser or EditByUser, which raise Click, Select and Change.
 * The list-control base calls SelectionChanged and ItemsCleared so the edit text stays in step
 * with the items. All selection positions count code points from Utf8ToChars, not UTF-8 bytes.
 */
#include "platform/vcl/stdctrls/combo_box.h"

#include <algorithm>

#include "platform/vcl/html_view.h"
#include "platform/vcl/stdctrls/text_chars.h"

namespace qv {

namespace {

// Width of the button that opens the list, at the right edge.
constexpr int kButtonWidth = 17;

// Folds only ASCII A–Z, so U'Q' becomes U'q' and every other character is compared as it is.
char32_t FoldCase(char32_t ch) {
  return ch >= U'A' && ch <= U'Z' ? ch - U'A' + U'a' : ch;
}

}  // namespace

QV_DEFINE_CLASS(TCustomComboBox, TCustomListControl, r) {
  r.Message(WM_LBUTTONDOWN, &TCustomComboBox::WMLButtonDown);
}

QV_DEFINE_CLASS(TComboBox, TCustomComboBox, r) {
  r.Property("Style", &TComboBox::Style, &TComboBox::SetStyle);
  r.Property("Align", &TComboBox::Align, &TComboBox::SetAlign);
  r.Property("Color", &TComboBox::Color, &TComboBox::SetColor, "TColor");
  r.Property("Ctl3D", &TComboBox::Ctl3D, &TComboBox::SetCtl3D);
  r.Property("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount);
  r.Property("Enabled", &TComboBox::Enabled, &TComboBox::SetEnabled);
  r.Property("Font", &TComboBox::Font, &TComboBox::SetFont);
  r.Property("ImeMode", &TComboBox::ImeMode, &TComboBox::SetImeMode);
  r.Property("ImeName", &TComboBox::ImeName, &TComboBox::SetImeName);
  r.Property("ItemHeight", &TComboBox::ItemHeight, &TComboBox::SetItemHeight);
  r.Property("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength);
  r.Property("ParentColor", &TComboBox::ParentColor, &TComboBox::SetParentColor);
  r.Property("ParentCtl3D", &TComboBox::ParentCtl3D, &TComboBox::SetParentCtl3D);
  r.Property("ParentFont", &TComboBox::ParentFont, &TComboBox::SetParentFont);
  r.Property("ParentShowHint", &TComboBox::ParentShowHint, &TComboBox::SetParentShowHint);
  r.Property("ShowHint", &TComboBox::ShowHint, &TComboBox::SetShowHint);
  r.Property("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted);
  r.Property("TabOrder", &TComboBox::TabOrder, &TComboBox::SetTabOrder);
  r.Property("TabStop", &TComboBox::TabStop, &TComboBox::SetTabStop);
  r.Property("Visible", &TComboBox::Visible, &TComboBox::SetVisible);
  // The items come before the index and the text that select among them.
  r.Property("Items", &TComboBox::Items, &TComboBox::SetItems);
  r.Property("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex);
  r.Property("Text", &TComboBox::Text, &TComboBox::SetText);
  r.Event("OnChange", &TComboBox::OnChange);
  r.Event("OnClick", &TComboBox::OnClick);
  r.Event("OnCloseUp", &TComboBox::OnCloseUp);
  r.Event("OnDblClick", &TComboBox::OnDblClick);
  r.Event("OnDropDown", &TComboBox::OnDropDown);
  r.Event("OnEnter", &TComboBox::OnEnter);
  r.Event("OnExit", &TComboBox::OnExit);
  r.Event("OnKeyDown", &TComboBox::OnKeyDown);
  r.Event("OnKeyPress", &TComboBox::OnKeyPress);
  r.Event("OnKeyUp", &TComboBox::OnKeyUp);
  r.Event("OnSelect", &TComboBox::OnSelect);
}

TCustomComboBox::TCustomComboBox(TComponent* owner) : TCustomListControl(owner) {
  // The text is the edit part's or the selected item's, never the name;
  // OnClick follows the selection, not every press of the mouse.
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption, csClickEvents});
  // Default size is 145 by 21 pixels at the origin.
  SetBounds(0, 0, 145, 21);
  SetTabStop(true);
  SetColor(clWindow);
}

// Switching to csSimple closes an open list, which raises OnCloseUp.
void TCustomComboBox::SetStyle(TComboBoxStyle style) {
  if (style == style_) return;
  style_ = style;
  if (style_ == csSimple) SetDroppedDown(false);
  // A style without an edit part shows only the selected item's text, so the text is replaced by
  // that item's text, or by "" when ItemIndex is -1.
  if (!HasEditPart()) SetEditText(ItemIndex() >= 0 ? Items()->Strings(ItemIndex()) : "");
  Invalidate();
}

// Writes through the base SetText, which skips this class's item matching, and puts the caret at
// the end in code points, so "héllo" gives 5.
void TCustomComboBox::SetEditText(const std::string& text) {
  TCustomListControl::SetText(text);
  sel_start_ = static_cast<int>(Utf8ToChars(text).size());
  sel_length_ = 0;
}

// With an edit part, the first item that equals the text exactly becomes selected. Text that no
// item reads stores -1 but is kept as typed.
void TCustomComboBox::SetText(const std::string& text) {
  if (HasEditPart()) {
    SetEditText(text);
    int match = -1;
    for (int i = 0; i < Items()->Count() && match < 0; ++i)
      if (Items()->Strings(i) == text) match = i;
    StoreItemIndex(match);
    return;
  }
  if (text.empty()) {
    StoreItemIndex(-1);
    return;
  }
  // Without an edit part, text that names no item changes neither the index nor the text.
  const int index = Items()->IndexOf(text);
  if (index >= 0) StoreItemIndex(index);
}

void TCustomComboBox::SetItemIndex(int index) {
  // The previous index is taken before the base call, so only a change from some item to none
  // empties the edit part. Setting -1 when nothing is selected keeps the typed text.
  const int previous = ItemIndex();
  TCustomListControl::SetItemIndex(index);
  // Selecting nothing from code empties the edit part as well.
  if (HasEditPart() && ItemIndex() < 0 && previous >= 0) SetEditText("");
}

// With a selection, the text follows the item, but it is rewritten only when it differs, so the
// caret is not reset when typed text already reads as the item. With no selection, only styles
// without an edit part are emptied.
void TCustomComboBox::SelectionChanged(int previous) {
  TCustomListControl::SelectionChanged(previous);
  if (ItemIndex() >= 0) {
    const std::string text = Items()->Strings(ItemIndex());
    if (text != Text()) SetEditText(text);
  } else if (!HasEditPart()) {
    SetEditText("");
  }
}

void TCustomComboBox::ItemsCleared() {
  TCustomListControl::ItemsCleared();
  // Emptying the list empties the edit part too.
  SetEditText("");
}

void TCustomComboBox::SetMaxLength(int max_length) {
  // A negative value becomes 0, which TypeCharacter treats as no limit.
  max_length_ = std::max(max_length, 0);
}

void TCustomComboBox::SetItemHeight(int height) {
  // Heights of zero or less are ignored.
  if (height > 0 && height != item_height_) {
    item_height_ = height;
    Invalidate();
  }
}

void TCustomComboBox::SetDroppedDown(bool dropped_down) {
  // A simple combo box shows its list all the time, so it is never marked dropped down. OnDropDown
  // and OnCloseUp fire only on a real change.
  if (style_ == csSimple) dropped_down = false;
  if (dropped_down == dropped_down_) return;
  dropped_down_ = dropped_down;
  if (dropped_down_)
    OnDropDown(this);
  else
    OnCloseUp(this);
}

void TCustomComboBox::SetSelStart(int start) {
  const int count = static_cast<int>(Utf8ToChars(Text()).size());
  // Clamps to the text and collapses the selection, so a start of 7 on "abc" gives 3.
  sel_start_ = std::clamp(start, 0, count);
  sel_length_ = 0;
}

void TCustomComboBox::SetSelLength(int length) {
  const int count = static_cast<int>(Utf8ToChars(Text()).size());
  // Limits the length to what follows sel_start_: on "abcde" with start 3, a length of 10 becomes
  // 2.
  sel_length_ = std::clamp(length, 0, count - sel_start_);
}

std::string TCustomComboBox::SelText() const {
  const std::u32string chars = Utf8ToChars(Text());
  return CharsToUtf8(
      chars.substr(static_cast<size_t>(sel_start_), static_cast<size_t>(sel_length_)));
}

void TCustomComboBox::SelectAll() {
  sel_start_ = 0;
  sel_length_ = static_cast<int>(Utf8ToChars(Text()).size());
}

void TCustomComboBox::Change() {
  OnChange(this);
}

// Exactly one event fires here: OnSelect when it is assigned, otherwise Change, which raises
// OnChange.
void TCustomComboBox::Select() {
  if (OnSelect)
    OnSelect(this);
  else
    Change();
}

void TCustomComboBox::SelectByUser(int index) {
  // Returns without events for -1 (FindItemStartingWith found nothing), for an out-of-range index
  // and for the item already selected.
  if (index < 0 || index >= Items()->Count() || index == ItemIndex()) return;
  StoreItemIndex(index);
  if (HasEditPart()) SelectAll();
  Click();
  Select();
}

// When the text is unchanged, for example Backspace at position 0 or Delete at the end, only the
// caret moves and Change is not raised.
void TCustomComboBox::EditByUser(const std::u32string& characters, int caret) {
  const std::string text = CharsToUtf8(characters);
  if (text == Text()) {
    sel_start_ = caret;
    sel_length_ = 0;
    return;
  }
  // Writes through the base class, so SetText's matching is done here instead, and Change is
  // raised after the index has been stored.
  TCustomListControl::SetText(text);
  sel_start_ = caret;
  sel_length_ = 0;
  int match = -1;
  for (int i = 0; i < Items()->Count() && match < 0; ++i)
    if (Items()->Strings(i) == text) match = i;
  StoreItemIndex(match);
  Change();
}

void TCustomComboBox::TypeCharacter(char32_t ch) {
  std::u32string chars = Utf8ToChars(Text());
  // Clamps start and length to the current text in case the selection was left beyond it.
  const size_t start = std::min(static_cast<size_t>(sel_start_), chars.size());
  const size_t length = std::min(static_cast<size_t>(sel_length_), chars.size() - start);
  if (ch == 8) {
    if (length > 0)
      chars.erase(start, length);
    else if (start > 0)
      chars.erase(start - 1, 1);
    // The caret lands where the text was removed: "abc" with the caret at 2 becomes "ac" with the
    // caret at 1.
    EditByUser(chars, static_cast<int>(length > 0 || start == 0 ? start : start - 1));
    return;
  }
  // The check uses the length left after removing the selection. With MaxLength 5, "abcde" with 2
  // characters selected leaves 3, so the character is typed; with none selected it leaves 5, so
  // the key is dropped silently.
  if (max_length_ > 0 && chars.size() - length >= static_cast<size_t>(max_length_)) return;
  chars.replace(start, length, 1, ch);
  EditByUser(chars, static_cast<int>(start + 1));
}

// Searches in a circle starting after the current item, so repeated presses of one letter cycle
// through the items that start with it. With 4 items and ItemIndex 2 the order is 3, 0, 1, 2; with
// -1 it is 0 to 3.
int TCustomComboBox::FindItemStartingWith(char32_t ch) const {
  const int count = Items()->Count();
  // With no items the loop does not run, so the modulo by zero is never reached and -1 is
  // returned.
  for (int step = 1; step <= count; ++step) {
    const int index = (std::max(ItemIndex(), -1) + step + count) % count;
    const std::u32string chars = Utf8ToChars(Items()->Strings(index));
    if (!chars.empty() && FoldCase(chars.front()) == FoldCase(ch)) return index;
  }
  return -1;
}

bool TCustomComboBox::WantsKey(Word key, TShiftState) const {
  switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
      return true;
    case VK_RETURN:
    case VK_ESCAPE:
      // Enter and Esc are claimed only while the list is open, where HandleKeyDown uses them to
      // close it.
      return dropped_down_;
    default:
      return false;
  }
}

void TCustomComboBox::DoEnter() {
  // All the text is selected before the base enter handling, so the first character typed replaces
  // it.
  if (HasEditPart()) SelectAll();
  TCustomListControl::DoEnter();
}

void TCustomComboBox::DoExit() {
  // Losing the focus closes the list, so OnCloseUp comes before the base exit handling.
  SetDroppedDown(false);
  TCustomListControl::DoExit();
}

void TCustomComboBox::WMLButtonDown(TMessage& message) {
  // The base handling runs first. The hit test then compares the x position with the button zone:
  // at width 145, x of 128 or more counts as the button.
  Inherited(message);
  // The list opens from its button, or from anywhere without edit part.
  if (style_ != csSimple && (!HasEditPart() || LParamX(message.LParam) >= Width() - kButtonWidth))
    SetDroppedDown(!dropped_down_);
}

void TCustomComboBox::HandleKeyDown(Word key, TShiftState shift) {
  const int count = Items()->Count();
  const int last = count - 1;
  const int current = ItemIndex();
  const bool edit = HasEditPart();
  // These values are taken once before the switch; a branch that changes the text returns at once.
  const int chars = static_cast<int>(Utf8ToChars(Text()).size());
  switch (key) {
    case VK_F4:
      SetDroppedDown(!dropped_down_);
      return;
    case VK_UP:
    case VK_DOWN:
      if (shift.Contains(ssAlt)) {
        SetDroppedDown(!dropped_down_);
        return;
      }
      if (count > 0)
        SelectByUser(key == VK_DOWN ? std::min(current + 1, last) : std::max(current - 1, 0));
      return;
    case VK_LEFT:
    case VK_RIGHT:
      if (edit) {
        const int edge = key == VK_LEFT ? sel_start_ : sel_start_ + sel_length_;
        // A selection collapses to its left or right edge; otherwise the caret moves by one and
        // SetSelStart clamps it to the text.
        SetSelStart(sel_length_ > 0 ? edge : edge + (key == VK_LEFT ? -1 : 1));
      } else if (count > 0) {
        // Without an edit part, Left and Right step through the items as Up and Down do.
        SelectByUser(key == VK_RIGHT ? std::min(current + 1, last) : std::max(current - 1, 0));
      }
      return;
    case VK_HOME:
    case VK_END:
      if (edit)
        SetSelStart(key == VK_HOME ? 0 : chars);
      else if (count > 0)
        SelectByUser(key == VK_HOME ? 0 : last);
      return;
    case VK_PRIOR:
    case VK_NEXT:
      if (count > 0) {
        // A page is DropDownCount minus one, and at least 1. With 8 and 20 items, PageDown from 2
        // goes to 9, and from -1 to 7.
        const int page = std::max(drop_down_count_ - 1, 1);
        SelectByUser(key == VK_NEXT ? std::min(std::max(current, 0) + page, last)
                                    : std::max(current - page, 0));
      }
      return;
    case VK_RETURN:
    case VK_ESCAPE:
      SetDroppedDown(false);
      return;
    case VK_DELETE:
      if (edit) {
        std::u32string text = Utf8ToChars(Text());
        const size_t start = std::min(static_cast<size_t>(sel_start_), text.size());
        // With no selection Delete removes the character at the caret. At the end nothing is
        // erased and EditByUser only places the caret.
        const size_t length = sel_length_ > 0 ? static_cast<size_t>(sel_length_) : 1;
        if (start < text.size()) text.erase(start, length);
        EditByUser(text, static_cast<int>(start));
      }
      return;
    default:
      return;
  }
}

void TCustomComboBox::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case WM_KEYDOWN:
      // Key-down and character messages are handled here and do not reach the base handler.
      HandleKeyDown(static_cast<Word>(message.WParam), KeyDataToShiftState(message.LParam));
      return;
    case WM_CHAR: {
      const auto ch = static_cast<char32_t>(message.WParam);
      if (HasEditPart()) {
        // Backspace (8) edits only where there is an edit part. Other control characters and 127
        // are ignored.
        if (ch == 8 || (ch >= 32 && ch != 127)) TypeCharacter(ch);
      } else if (ch >= 32 && ch != 127) {
        // Without an edit part a printable character selects the next item starting with it,
        // ignoring ASCII case.
        SelectByUser(FindItemStartingWith(ch));
      }
      return;
    }
    default:
      break;
  }
  TCustomListControl::DefaultHandler(message);
}

// The text with the drop-down button and, while dropped down, the items
// below it.
QV_DEFINE_HTML(TCustomComboBox, combo, view) {
  view.Open(combo, combo.DroppedDown() ? "qv-combo qv-dropped" : "qv-combo");
  view.OpenTag("span", "qv-edit-text");
  view.Text(combo.Text());
  // The caret span follows the whole text, wherever sel_start_ is.
  if (view.IsFocused(combo)) view.Raw("<span class=\"qv-caret\"></span>");
  view.Close("span");
  view.Raw("<span class=\"qv-drop\">&#x25BE;</span>");
  if (combo.DroppedDown()) {
    view.OpenTag("div", "qv-items");
    for (int i = 0; i < combo.Items()->Count(); ++i) {
      view.Raw(i == combo.ItemIndex() ? "<div class=\"qv-item qv-selected\""
                                      : "<div class=\"qv-item\"");
      // Each row carries its position as data-index.
      view.Attribute("data-index", std::to_string(i));
      view.Raw(">");
      view.Text(combo.Items()->Strings(i));
      view.Close();
    }
    view.Close();
  }
  view.Close();
}

}  // namespace qv
