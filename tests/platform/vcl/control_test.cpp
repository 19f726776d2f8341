/*
 * Checks core control behaviour on a borderless 400×300 form: alignment layout, font inheritance,
 * message dispatch, parent and owner rules, automatic captions, label sizing and repaint counting.
 * TProbe handles a message of its own and logs presses to test dispatch by message number. TProbe
 * is registered with QV_DEFINE_CLASS. EditTest uses the prepared TTestForm, queues keystrokes and
 * text on the fixture's input object, and pumps messages until the queue is empty.
 */
#include <gtest/gtest.h>

#include "platform/vcl/stdctrls/label.h"
#include "platform/classes/type_info.h"
#include "platform/vcl/vcl_fixture.h"

namespace qv::test {

// A message number of the program's own, above WM_USER, handled only by TProbe.
constexpr unsigned WM_OPENLOOKUP = WM_USER + 10;

// A control that handles a message of its own and watches presses before
// passing them on.
class TProbe : public TCustomControl {
  QV_DECLARE_CLASS(TProbe)
  using TCustomControl::TCustomControl;

  // The messages TProbe handled, in the order they arrived.
  std::vector<std::string> seen;

 protected:
  // The Result set here is what Perform and SendMessage return, 42 at 788 and 789.
  void WMOpenLookup(TMessage& message) {
    seen.push_back("lookup " + std::to_string(message.LParam));
    message.Result = 42;
  }
  // After logging the press, the message goes on to the inherited handler so normal press handling
  // still runs.
  void WMLButtonDown(TMessage& message) {
    seen.push_back("press");
    Inherited(message);
  }
};

// Binds the handlers to their message numbers in the class registration and exposes OnClick as a
// named event.
QV_DEFINE_CLASS(TProbe, TCustomControl, r) {
  r.Message(WM_OPENLOOKUP, &TProbe::WMOpenLookup);
  r.Message(WM_LBUTTONDOWN, &TProbe::WMLButtonDown);
  r.Event("OnClick", &TProbe::OnClick);
}

namespace {

class ControlTest : public VclTest {
 protected:
  // With no border, the client area is the whole 400×300 bounds, which the expected rectangles
  // below rely on.
  ControlTest() {
    form = CreateUnowned<TForm>();
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 400, 300);
  }
  // The size serves as both width and height. It is set before the alignment, so an aligned panel
  // keeps it along its free side: 40 high for alTop, 100 wide for alLeft.
  TPanel* NewPanel(TWinControl* parent, TAlign align, int size) {
    TPanel* panel = Create<TPanel>(form.get());
    panel->SetParent(parent);
    panel->SetBounds(0, 0, size, size);
    panel->SetAlign(align);
    return panel;
  }
  TComponentPtr<TForm> form;
};

TEST_F(ControlTest, AlignedChildrenShareTheClientAreaAndFollowResizes) {
  TPanel* top = NewPanel(form.get(), alTop, 40);
  TPanel* bottom = NewPanel(form.get(), alBottom, 30);
  TPanel* left = NewPanel(form.get(), alLeft, 100);
  TPanel* client = NewPanel(form.get(), alClient, 10);
  TPanel* right = NewPanel(form.get(), alRight, 50);
  struct Case {
    TPanel* panel;
    TRect bounds;
  };
  auto check = [](const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      const TRect b = c.panel->BoundsRect();
      EXPECT_EQ(b, c.bounds) << b.Left << "," << b.Top << "," << b.Right << "," << b.Bottom;
    }
  };
  // Top takes rows 0–40 and bottom takes 270–300. Left and right then share the band from 40 to
  // 270, and the client panel fills what remains between x 100 and 350.
  check({{top, Rect(0, 0, 400, 40)},
         {bottom, Rect(0, 270, 400, 300)},
         {left, Rect(0, 40, 100, 270)},
         {right, Rect(350, 40, 400, 270)},
         {client, Rect(100, 40, 350, 270)}});

  // After the resize, bottom moves to 170–200 and right to x 450. Only the client panel stretches.
  form->SetBounds(0, 0, 500, 200);
  check({{bottom, Rect(0, 170, 500, 200)},
         {right, Rect(450, 40, 500, 170)},
         {client, Rect(100, 40, 450, 170)}});

  // Hiding one gives its room to the others; a panel's bevel keeps a margin.
  top->Hide();
  check({{left, Rect(0, 0, 100, 170)}, {client, Rect(100, 0, 450, 170)}});
  TPanel* inner = NewPanel(client, alClient, 5);
  client->SetBorderWidth(2);
  // The client panel is 350×170. A border of 2 plus the bevel's 1 gives a margin of 3 on each
  // side, so the inner panel spans 3 to 347 and 3 to 167.
  EXPECT_EQ(inner->BoundsRect(), Rect(3, 3, 347, 167));
}

TEST_F(ControlTest, StackedTopPanelsKeepTheirOrderByPosition) {
  TPanel* second = NewPanel(form.get(), alNone, 20);
  second->SetTop(50);
  TPanel* first = NewPanel(form.get(), alNone, 20);
  first->SetTop(10);
  second->SetAlign(alTop);
  first->SetAlign(alTop);
  // The control that asks for the arrangement goes first among its kind.
  EXPECT_EQ(first->Top(), 0);
  EXPECT_EQ(second->Top(), 20);
  // With alignment disabled, the new top panel does not push "second" down until EnableAlign
  // arranges all of them again.
  form->DisableAlign();
  TPanel* added = NewPanel(form.get(), alTop, 15);
  EXPECT_EQ(second->Top(), 20);
  form->EnableAlign();
  // A tie on the top edge keeps the earlier child first.
  EXPECT_EQ(first->Top(), 0);
  EXPECT_EQ(added->Top(), 20);
  // "second" sits below the first 20 rows and the added panel's 15: 20 + 15 = 35.
  EXPECT_EQ(second->Top(), 35);
}

TEST_F(ControlTest, FontsComeFromTheParentUntilSetOnTheControl) {
  TPanel* panel = NewPanel(form.get(), alNone, 50);
  TEdit* edit = Create<TEdit>(form.get());
  edit->SetParent(panel);
  // The edit starts with the default font through its parent chain.
  EXPECT_EQ(edit->Font()->Name(), "宋体");
  EXPECT_EQ(edit->Font()->Height(), -13);
  EXPECT_EQ(edit->Font()->Size(), 10);
  // The edit's height is its font's pixel height plus 8: 13 gives 21 here, and 12 gives 20 at 774.
  EXPECT_EQ(edit->Height(), 21);

  SetPropValue(form.get(), "Font.Name", "Tahoma");
  // The charset is given as text and reads back as GB2312_CHARSET.
  SetPropValue(form.get(), "Font.Charset", "134");
  EXPECT_EQ(edit->Font()->Name(), "Tahoma");
  EXPECT_EQ(edit->Font()->Charset(), GB2312_CHARSET);
  EXPECT_TRUE(edit->ParentFont());

  edit->Font()->SetSize(9);
  // Changing the edit's own font clears ParentFont, so the form's later change to Arial does not
  // reach it.
  EXPECT_FALSE(edit->ParentFont());
  EXPECT_EQ(edit->Font()->Height(), -12);
  EXPECT_EQ(edit->Height(), 20);
  form->Font()->SetName("Arial");
  EXPECT_EQ(edit->Font()->Name(), "Tahoma");
  edit->SetParentFont(true);
  // Turning ParentFont back on copies the parent's whole font again, height included.
  EXPECT_EQ(edit->Font()->Name(), "Arial");
  EXPECT_EQ(edit->Font()->Height(), -13);
}

TEST_F(ControlTest, MessagesReachHandlersByNumberAlongTheClassChain) {
  TProbe* probe = Create<TProbe>(form.get());
  probe->SetParent(form.get());
  probe->SetBounds(10, 10, 40, 20);
  int clicks = 0;
  probe->OnClick = [&](TObject*) { ++clicks; };
  // Perform calls the control directly; SendMessage goes through its window handle.
  EXPECT_EQ(probe->Perform(WM_OPENLOOKUP, 0, 7), 42);
  EXPECT_EQ(SendMessage(probe->Handle(), WM_OPENLOOKUP, 0, 8), 42);
  // A handle that names no window gives 0.
  EXPECT_EQ(SendMessage(0x7FFFFFF, WM_OPENLOOKUP), 0);
  PostMessage(probe->Handle(), WM_OPENLOOKUP, 0, 9);
  // The posted message waits in the queue until ProcessMessages, so only two entries exist at this
  // point.
  EXPECT_EQ(probe->seen.size(), 2u);
  Application->ProcessMessages();

  // A press inside and a release outside is no click.
  probe->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
  // The release at x 60 lies outside the probe's 40-pixel width.
  probe->Perform(WM_LBUTTONUP, 0, MakeLParam(60, 5));
  EXPECT_EQ(clicks, 0);
  form->Show();
  // An empty control name cannot be dispatched.
  EXPECT_THROW(Application->DispatchInput(TInputEvent::Click("")), EInputError);
  DeliverClick(probe);
  EXPECT_EQ(clicks, 1);
  // The log has two presses: the Perform above and the one inside DeliverClick.
  EXPECT_EQ(probe->seen,
            (std::vector<std::string>{"lookup 7", "lookup 8", "lookup 9", "press", "press"}));

  // The window procedure can be replaced to watch a control's messages.
  std::vector<unsigned> watched;
  // The replacement calls the saved procedure, so the message is still handled. The original is
  // put back at 814.
  TWndMethod saved = probe->WindowProc;
  probe->WindowProc = [&](TMessage& m) {
    watched.push_back(m.Msg);
    saved(m);
  };
  probe->Perform(WM_OPENLOOKUP);
  probe->WindowProc = saved;
  EXPECT_EQ(watched, std::vector<unsigned>{WM_OPENLOOKUP});
}

TEST_F(ControlTest, ChildrenGoWithTheirParentAndAParentCannotGoInsideItsChild) {
  TPanel* outer = NewPanel(form.get(), alNone, 100);
  TPanel* inner = NewPanel(outer, alNone, 50);
  TEdit* edit = Create<TEdit>(form.get());
  edit->SetName("edInner");
  edit->SetParent(inner);
  // Making a control the child of its own descendant is refused.
  EXPECT_THROW(outer->SetParent(inner), EInvalidOperation);
  // The lookup ignores case and reaches controls nested below direct children. ControlCount counts
  // only direct children.
  EXPECT_EQ(outer->FindChildControl("EDINNER"), edit);
  EXPECT_EQ(outer->ControlCount(), 1);
  const int before = form->ComponentCount();
  outer->Free();
  // Freeing "outer" frees "inner" and the edit as well, and the form, which owns all three, loses
  // three components.
  EXPECT_EQ(form->ComponentCount(), before - 3);
  EXPECT_EQ(form->FindComponent("edInner"), nullptr);
}

TEST_F(ControlTest, NamingACaptionedControlSetsItsCaptionOnce) {
  TButton* button = Create<TButton>(form.get());
  button->SetName("btnQuery");
  EXPECT_EQ(button->Caption(), "btnQuery");
  button->SetName("btnQuery2");
  // The caption follows each rename until it is set directly.
  EXPECT_EQ(button->Caption(), "btnQuery2");
  button->SetCaption("查询");
  button->SetName("btnQuery3");
  EXPECT_EQ(button->Caption(), "查询");
  TEdit* edit = Create<TEdit>(form.get());
  edit->SetName("edText");
  // An edit takes its name as its text in the same way.
  EXPECT_EQ(edit->Text(), "edText");
}

TEST_F(ControlTest, LabelsTakeTheSizeOfTheirTextInTheFixedMetric) {
  TLabel* label = Create<TLabel>(form.get());
  label->SetParent(form.get());
  struct Case {
    const char* caption;
    int width;
    int height;
  };
  // CJK characters measure 13 pixels each and Latin ones 6. A single "&" is hidden, as in "&Query"
  // (5 × 6 = 30), and "&&" shows one "&", as in "a&&b" (3 × 6 = 18). Two lines give twice the
  // height, and the width of the wider line. An empty caption keeps the height of one line.
  const Case cases[] = {{"起", 13, 13},   {"Data1", 30, 13},    {"&Query", 30, 13},
                        {"a&&b", 18, 13}, {"制表日期", 52, 13}, {"两行\r\nab", 26, 26},
                        {"", 0, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    label->SetCaption(c.caption);
    EXPECT_EQ(label->Width(), c.width);
    EXPECT_EQ(label->Height(), c.height);
  }
  label->SetAlignment(taRightJustify);
  label->SetBounds(100, 0, 40, 13);
  label->SetCaption("ab");
  // With right justification the right edge stays at 100 + 40 = 140, so the 12-pixel caption
  // starts at 128.
  EXPECT_EQ(label->Left(), 128);
  EXPECT_EQ(label->Width(), 12);
}

TEST_F(ControlTest, RepaintRequestsAreCounted) {
  TPanel* panel = NewPanel(form.get(), alNone, 20);
  const int before = panel->InvalidateCount();
  panel->SetColor(clRed);
  panel->SetCaption("x");
  panel->Invalidate();
  // SetColor, SetCaption and Invalidate each add one repaint request.
  EXPECT_EQ(panel->InvalidateCount(), before + 3);
}

class EditTest : public VclTest {
 protected:
  TTestForm t;
};

TEST_F(EditTest, TypingFollowsTheEditRules) {
  t.form->Show();
  std::vector<std::string> changes;
  t.edCode->OnChange = [&](TObject*) { changes.push_back(t.edCode->Text()); };
  t.edCode->SetText("old");
  // The Tab selects "old", which the typing replaces with "选择12". Backspace leaves "选择1". Two Left
  // keys put the caret after "选", and Delete removes "择", leaving "选1".
  input->Add(TInputEvent::Keystroke(VK_TAB))
      .TypeText("选择12")
      .Keystroke(VK_BACK)
      .Keystroke(VK_LEFT)
      .Keystroke(VK_LEFT)
      .Keystroke(VK_DELETE);
  while (input->Pending() > 0) Application->HandleMessage();
  // Tabbing in selects everything, so typing replaced "old".
  EXPECT_EQ(t.edCode->Text(), "选1");
  // The first change recorded is the SetText("old") made before the input.
  EXPECT_EQ(changes.front(), "old");
  EXPECT_EQ(changes.back(), "选1");
  EXPECT_TRUE(t.edCode->Modified());

  t.edCode->SetMaxLength(4);
  t.edCode->SetSelStart(3);
  DeliverText(t.edCode, "abcdef");
  // Only as much of "abcdef" is kept as fits MaxLength 4: two characters after "选1".
  EXPECT_EQ(t.edCode->Text(), "选1ab");
  t.edCode->SetReadOnly(true);
  DeliverText(t.edCode, "x");
  DeliverKeystroke(t.edCode, VK_BACK);
  // Read-only ignores both typed text and Backspace.
  EXPECT_EQ(t.edCode->Text(), "选1ab");
  t.edCode->SetText("");
  // Setting the text from code fires OnChange too.
  EXPECT_EQ(changes.back(), "");
}

TEST_F(EditTest, AClickPlacesTheCaretInsteadOfSelectingAll) {
  t.edCode->SetText("abc");
  t.form->Show();
  input->Click("edCode").TypeText("d");
  while (input->Pending() > 0) Application->HandleMessage();
  EXPECT_EQ(t.edCode->Text(), "abcd");
  t.edCode->SetCharCase(ecUpperCase);
  // Switching CharCase to ecUpperCase also converts the text already there.
  EXPECT_EQ(t.edCode->Text(), "ABCD");
}

}  // namespace
}  // namespace qv::test
