/*
 * Tests the range-or-list selection panel inside a small window. It covers the children's pixel
 * layout for each style, size swapping between styles, the style events, loading and published
 * properties. It also covers putting the range in order when the focus leaves, lookup requests to
 * the owner window, list deletion and clearing, and the properties and events passed through to
 * the list. Word lists, hints, enabling, focus, keys, edit masks, glyphs and designer mode are
 * tested too. The fixture installs a test glyph library and a scripted input source, builds the
 * window with one edit outside the panel, and TearDown undoes this. Tests that loop over cases
 * call SetUp and TearDown themselves, so every case starts on a new window.
 */
#include "controls/select_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/glyph_library.h"
#include "controls/open_lookup.h"
#include "platform/classes/type_info.h"
#include "platform/core/exception.h"
#include "platform/text/code_page.h"
#include "platform/vcl/application.h"
#include "platform/vcl/form.h"
#include "platform/vcl/input_source.h"
#include "platform/vcl/stdctrls/edit.h"

namespace ravlet {
namespace {

using Journal = std::vector<std::string>;

// A condition window in small: it answers the panel's lookup requests by
// noting the control asked for and the control that had the focus then.
class TLookupForm : public qv::TForm {
  QV_DECLARE_CLASS(TLookupForm)

 public:
  using qv::TForm::TForm;
  // The fixture points this at its journal before the window can receive any lookup request.
  Journal* journal = nullptr;

 private:
  // Records the control named in the request and the control focused at that moment, so tests can
  // check that the panel focused the child before asking.
  void WMOpenLookup(qv::TMessage& message) {
    const auto* control = LookupControlOf(message);
    const auto* focused = FocusedControl();
    journal->push_back("lookup " + control->Name() + " focused " +
                       (focused ? focused->Name() : std::string("none")));
  }
};

// Routes WM_OPENLOOKUP messages to WMOpenLookup.
QV_DEFINE_CLASS(TLookupForm, qv::TForm, r) {
  r.Message(WM_OPENLOOKUP, &TLookupForm::WMOpenLookup);
}

// Glyphs of two images each; one number can be made to fail.
class TTestGlyphs : public TGlyphLibrary {
 public:
  int GetMaxBmpID() override { return 100; }
  // Every id other than the failing one gives a 32 by 16 bitmap and succeeds.
  bool LoadBmp(qv::TBitmap* bitmap, int id) override {
    if (id == failing) throw qv::Exception("glyph " + std::to_string(id) + " is damaged");
    bitmap->SetSize(32, 16);
    return true;
  }
  // The default of -1 matches none of the ids the tests load, so nothing fails until a test sets
  // it.
  int failing = -1;
};

class SelectPanelTest : public ::testing::Test {
 protected:
  // The glyph library and the input source are global settings, so they are set here and undone in
  // TearDown.
  void SetUp() override {
    glyphs = std::make_shared<TTestGlyphs>();
    SetGlyphLibrary(glyphs);
    qv::Application->SetInputSource(std::make_shared<qv::TScriptedInputSource>());
    form = qv::CreateUnowned<TLookupForm>();
    form->SetName("frmCondition");
    form->SetBounds(0, 0, 600, 400);
    form->journal = &journal;
    edOther = qv::Create<qv::TEdit>(form.get());
    edOther->SetName("edOther");
    edOther->SetParent(form.get());
    edOther->SetBounds(400, 300, 100, 21);
    panel = qv::Create<TSelectPanel>(form.get());
    panel->SetName("sp01");
    panel->SetParent(form.get());
    panel->SetBounds(10, 10, 353, 45);
  }
  // The window is freed first, while the library and input source still exist, and pending
  // messages are handled before the library is removed.
  void TearDown() override {
    form.reset();
    qv::Application->SetInputSource(nullptr);
    qv::Application->ProcessMessages();
    SetGlyphLibrary(nullptr);
  }

  // The focus starts on the edit outside the panel, so moving into the panel counts as entering it
  // and moving back counts as leaving it.
  void ShowForm() {
    form->Show();
    edOther->SetFocus();
  }

  std::shared_ptr<TTestGlyphs> glyphs;
  qv::TComponentPtr<TLookupForm> form;
  qv::TEdit* edOther = nullptr;
  TSelectPanel* panel = nullptr;
  Journal journal;
};

// Gives "name left,top widthxheight", the form used in the layout tables.
std::string BoundsText(const qv::TControl* control) {
  return control->Name() + " " + std::to_string(control->Left()) + "," +
         std::to_string(control->Top()) + " " + std::to_string(control->Width()) + "x" +
         std::to_string(control->Height());
}

// Each expected entry starts with the child's name, which the loop uses to find that child.
struct LayoutCase {
  const char* label;
  std::function<void(TSelectPanel&)> setup;
  std::vector<std::string> expected;  // BoundsText of the named children
};

TEST_F(SelectPanelTest, LaysOutItsChildrenToThePixel) {
  // Each list gets two words; the one-row range shows the first word, and the two-row arrangements
  // show the second.
  const auto set_words = [](TSelectPanel& p, std::vector<std::string> begin,
                            std::vector<std::string> final) {
    qv::TStringList list;
    list.AddStrings(begin);
    p.SetBeginWords(list);
    list.Clear();
    list.AddStrings(final);
    p.SetFinalWords(list);
  };
  // With wider words the label grows from 13 to 26 pixels and the edit loses the same 13 pixels,
  // while the buttons stay in place. Without lookup buttons each edit gains the button's 23 pixels
  // plus a 2-pixel gap. The two-row and list cases take the 200 by 105 size held for the other
  // arrangement.
  const LayoutCase cases[] = {
      {"one row, new panel",
       [](TSelectPanel&) {},
       {"pnlRange 2,16 348x26", "pnlList 2,16 348x26", "lblBegin 2,1 13x13", "edBegin 16,1 132x24",
        "btnBegin 150,1 23x23", "lblFinal 175,1 13x13", "edFinal 190,1 132x24",
        "btnFinal 324,1 23x23"}},
      {"one row, wider words",
       [&](TSelectPanel& p) {
         set_words(p, {"起始", "从"}, {"截止", "到"});
       },
       {"lblBegin 2,1 26x13", "edBegin 29,1 119x24", "btnBegin 150,1 23x23", "lblFinal 175,1 26x13",
        "edFinal 203,1 119x24", "btnFinal 324,1 23x23"}},
      {"one row without lookup buttons",
       [](TSelectPanel& p) { p.SetCanOpenWin(false); },
       {"edBegin 16,1 157x24", "lblFinal 177,1 13x13", "edFinal 192,1 157x24"}},
      {"one row, larger font: half-way tops truncate toward zero",
       [](TSelectPanel& p) { p.Font()->SetHeight(-20); },
       {"pnlRange 2,23 348x19", "lblBegin 2,-4 20x20", "edBegin 23,-4 125x28",
        "btnBegin 150,-4 23x23", "lblFinal 175,-4 20x20", "edFinal 197,-4 125x28"}},
      {"two rows after the size exchange",
       [](TSelectPanel& p) { p.SetUseVertical(true); },
       {"sp01 10,10 200x105", "pnlRange 2,16 195x86", "lblBegin 2,12 13x13", "edBegin 17,12 153x24",
        "btnBegin 171,12 23x23", "lblFinal 2,48 13x13", "edFinal 17,48 153x24",
        "btnFinal 171,48 23x23"}},
      {"two rows, second words and no buttons",
       [&](TSelectPanel& p) {
         set_words(p, {"起", "开始"}, {"止", "结束"});
         p.SetCanOpenWin(false);
         p.SetUseVertical(true);
       },
       {"lblBegin 2,12 26x13", "edBegin 30,12 165x24", "lblFinal 2,48 26x13",
        "edFinal 30,48 165x24"}},
      {"list",
       [](TSelectPanel& p) { p.SetStyle(sp_Discrete); },
       {"sp01 10,10 200x105", "pnlList 2,16 195x86", "pnlRange 2,16 195x86", "ListBox 0,0 169x86",
        "btnList 171,0 23x23", "btnDelete 171,23 23x23", "btnClear 171,46 23x23"}},
      {"user's choice",
       [](TSelectPanel& p) {
         p.SetStyle(sp_Discrete);
         p.SetStyle(sp_UserChoice);
       },
       {"sp01 10,10 200x105", "chkChoice 16,14 76x15", "pnlRange 2,29 196x74",
        "pnlList 2,29 196x74", "lblBegin 2,8 13x13", "edBegin 17,8 154x24", "btnBegin 172,8 23x23",
        "lblFinal 2,40 13x13", "edFinal 17,40 154x24", "ListBox 0,0 170x74", "btnList 172,0 23x23",
        "btnClear 172,46 23x23"}},
  };
  // Each case calls SetUp again, which replaces the window and panel. The name sp01 stands for the
  // panel itself; every other name is looked up among the panel's components.
  for (const LayoutCase& c : cases) {
    SetUp();
    c.setup(*panel);
    for (const std::string& expected : c.expected) {
      const std::string name = expected.substr(0, expected.find(' '));
      const qv::TControl* control =
          name == "sp01" ? panel : dynamic_cast<qv::TControl*>(panel->FindComponent(name));
      ASSERT_NE(control, nullptr) << name;
      EXPECT_EQ(BoundsText(control), expected) << c.label;
    }
    TearDown();
  }
}

TEST_F(SelectPanelTest, StyleChangesSwapSizesOnlyToAndFromTheOneRowRange) {
  // Leaving the one-row range swaps sizes: the current 353 by 45 goes into OtherWidth and
  // OtherHeight, and the panel takes 200 by 105.
  panel->SetStyle(sp_Discrete);
  EXPECT_EQ(BoundsText(panel), "sp01 10,10 200x105");
  EXPECT_EQ(panel->OtherWidth(), 353);
  EXPECT_EQ(panel->OtherHeight(), 45);
  EXPECT_TRUE(panel->pnlList()->Visible());
  EXPECT_FALSE(panel->pnlRange()->Visible());

  // Moving from the list to the user's choice keeps the size, since neither is the one-row range.
  panel->SetStyle(sp_UserChoice);
  EXPECT_EQ(BoundsText(panel), "sp01 10,10 200x105");
  EXPECT_TRUE(panel->chkChoice()->Visible());
  EXPECT_TRUE(panel->pnlRange()->Visible());

  // Returning to the one-row range swaps the sizes back.
  panel->SetStyle(sp_Range);
  EXPECT_EQ(BoundsText(panel), "sp01 10,10 353x45");
  EXPECT_EQ(panel->OtherWidth(), 200);
  EXPECT_EQ(panel->OtherHeight(), 105);
  EXPECT_FALSE(panel->chkChoice()->Visible());

  // Going to two rows already takes the other size, so the later switch to the list keeps it.
  panel->SetUseVertical(true);
  EXPECT_EQ(BoundsText(panel), "sp01 10,10 200x105");
  panel->SetStyle(sp_Discrete);
  EXPECT_EQ(BoundsText(panel), "sp01 10,10 200x105");
  // Outside the range style, switching two rows off has no effect and UseVertical stays true.
  panel->SetUseVertical(false);
  EXPECT_TRUE(panel->UseVertical());
}

TEST_F(SelectPanelTest, StyleChangingMayRefuseOrRedirectTheChange) {
  Journal events;
  panel->OnStyleChanging = [&](qv::TObject*, TSelectStyle current, TSelectStyle& next,
                               bool& accept) {
    events.push_back("changing " + std::to_string(current) + "->" + std::to_string(next));
    if (next == sp_Discrete) accept = false;
    if (next == sp_Range) next = sp_UserChoice;
  };
  panel->OnStyleChange = [&](qv::TObject*, TSelectStyle old_style, TSelectStyle new_style) {
    events.push_back("change " + std::to_string(old_style) + "->" + std::to_string(new_style) +
                     " reads " + std::to_string(panel->Style()));
  };

  // The refused change leaves the style, the size, the edit's place and the visible part as they
  // were.
  panel->SetStyle(sp_Discrete);
  EXPECT_EQ(panel->Style(), sp_Range);
  EXPECT_EQ(BoundsText(panel), "sp01 10,10 353x45");
  EXPECT_EQ(BoundsText(panel->edBegin()), "edBegin 16,1 132x24");
  EXPECT_TRUE(panel->pnlRange()->Visible());

  panel->SetUseVertical(true);
  // Setting the style the panel already has still raises the changing event, and the handler here
  // redirects it to the user's choice.
  panel->SetStyle(sp_Range);
  EXPECT_EQ(panel->Style(), sp_UserChoice);
  // A refused change raises no change event. The change event runs while Style() still reads the
  // old value 0.
  EXPECT_EQ(events, (Journal{"changing 0->1", "changing 0->0", "change 0->2 reads 0"}));

  // A redirect to a value that is not a style leaves the style unchanged.
  panel->OnStyleChanging = [](qv::TObject*, TSelectStyle, TSelectStyle& next, bool&) {
    next = static_cast<TSelectStyle>(7);
  };
  panel->SetStyle(sp_Range);
  EXPECT_EQ(panel->Style(), sp_UserChoice);
}

TEST_F(SelectPanelTest, TheChoiceBoxSwitchesPartsInTheUsersChoiceOnly) {
  int type_clicks = 0;
  panel->OnTypeClick = [&](qv::TObject* sender) {
    EXPECT_EQ(sender, panel);
    ++type_clicks;
  };
  // Outside the user's-choice style, turning the choice off is ignored and raises no event.
  panel->SetUserChoice(false);
  EXPECT_TRUE(panel->UserChoice());
  EXPECT_TRUE(panel->RangeActive());
  EXPECT_EQ(type_clicks, 0);

  panel->SetStyle(sp_UserChoice);
  ShowForm();
  // Clicking the box switches from the range to the list and raises OnTypeClick with the panel as
  // the sender.
  panel->chkChoice()->Click();
  EXPECT_FALSE(panel->UserChoice());
  EXPECT_FALSE(panel->RangeActive());
  EXPECT_TRUE(panel->pnlList()->Visible());
  EXPECT_FALSE(panel->pnlRange()->Visible());
  EXPECT_EQ(type_clicks, 1);

  // Setting the choice from code also checks the box and raises OnTypeClick.
  panel->SetUserChoice(true);
  EXPECT_TRUE(panel->chkChoice()->Checked());
  EXPECT_TRUE(panel->pnlRange()->Visible());
  EXPECT_EQ(type_clicks, 2);
}

TEST_F(SelectPanelTest, LoadingKeepsTheSizeAndEndsOnTheStoredChoice) {
  // No size swap happens between BeginLoading and EndLoading, so the panel keeps its one-row size
  // while the style becomes the user's choice.
  panel->BeginLoading();
  panel->SetStyle(sp_UserChoice);
  panel->SetUserChoice(false);
  panel->EndLoading();
  EXPECT_EQ(BoundsText(panel), "sp01 10,10 353x45");
  EXPECT_FALSE(panel->RangeActive());
  EXPECT_TRUE(panel->pnlList()->Visible());
  // After loading, the stored choice shows the list, which is laid out inside the one-row size.
  EXPECT_EQ(BoundsText(panel->ListBox()), "ListBox 0,0 323x14");
}

TEST_F(SelectPanelTest, PublishesItsPropertiesByNameWithTheirDefaults) {
  const std::pair<const char*, const char*> defaults[] = {
      {"AutoChangeDateSite", "True"},
      {"BeginWords", "起\r\n起\r\n"},
      {"ColumnsAutoSize", "True"},
      {"CanOpenWin", "True"},
      {"CheckDuplicate", "cd_None"},
      {"ChildHints", ""},
      {"ColumnCaptions", ""},
      {"DateType", "dt_NoneCare"},
      {"DateSign", "/"},
      {"Discard", ""},
      {"EditMask", ""},
      {"FinalWords", "止\r\n止\r\n"},
      {"GlyphIndex", "8"},
      {"HintWord", "区间选择"},
      {"HideSelection", "False"},
      {"OtherHeight", "105"},
      {"OtherWidth", "200"},
      {"ShowColumnHeader", "False"},
      {"SortListBox", "False"},
      {"Style", "sp_Range"},
      {"UseDiscard", "False"},
      {"UserChoice", "True"},
      {"UseVertical", "False"},
      {"ValueType", "vt_String"},
  };
  std::vector<std::string> published;
  for (const qv::TPropInfo* prop : qv::GetPropList(panel)) published.push_back(prop->Name);
  // next moves past each name that is found, so the defaults must also appear in this order among
  // the published properties.
  size_t next = 0;
  for (const auto& [name, value] : defaults) {
    // The default hint list is only required to be non-empty, which is checked below.
    if (std::string(name) != "ChildHints") {
      EXPECT_EQ(qv::GetPropValue(panel, name), value) << name;
    }
    const auto at = std::find(published.begin() + next, published.end(), name);
    EXPECT_NE(at, published.end()) << name << " missing or out of the stored order";
    if (at != published.end()) next = at - published.begin() + 1;
  }
  EXPECT_NE(qv::GetPropValue(panel, "ChildHints"), "");

  // Enumeration properties take their value names. Style is set before UserChoice so that the
  // choice applies in the user's-choice style.
  qv::SetPropValue(panel, "DateType", "dt_YYYMMDD");
  EXPECT_EQ(panel->DateType(), dt_YYYMMDD);
  qv::SetPropValue(panel, "Style", "sp_UserChoice");
  qv::SetPropValue(panel, "UserChoice", "False");
  EXPECT_FALSE(panel->RangeActive());
  EXPECT_EQ(qv::GetPropValue(panel, "Style"), "sp_UserChoice");
}

struct ExitCase {
  const char* label;
  TValueType value_type;
  const char* edit_mask;
  const char* begin;
  const char* end;
  const char* begin_after;
  const char* end_after;
};

// Trimmed texts are written back to the edits. A mask without a leading ! is trimmed and then
// shown padded by the mask. With !, " B" and "A" are compared untrimmed and stay in order because
// the leading space sorts first. Under the date mask, 20231201 shows as 2023/12/01 and the pair
// swaps by date. The float 010.50 is rewritten as 10.50 and then swapped with 9.7.
TEST_F(SelectPanelTest, LeavingThePanelPutsTheRangeInOrderBeforeOnExit) {
  const ExitCase cases[] = {
      {"exchanged", vt_String, "", "B", "A", "A", "B"},
      {"trimmed and written back", vt_String, "", "  A ", " B", "A", "B"},
      {"a mask without ! is trimmed first", vt_String, "ccc;1;_", " B", "A", "A  ", "B  "},
      {"a mask with ! is compared untrimmed", vt_String, "!ccc;1;_", " B", "A", " B ", "A  "},
      {"an empty masked end is left alone", vt_String, "9999/99/99;1;_", "2024/01/01", "",
       "2024/01/01", "    /  /  "},
      {"dates under the date mask", vt_Date, "9999/99/99;1;_", "20231201", "20231115", "2023/11/15",
       "2023/12/01"},
      {"empty end", vt_String, "", "B", "  ", "B", ""},
      {"floats rewritten, then exchanged", vt_Float, "", "010.50", "9.7", "9.7", "10.50"},
      {"numbers", vt_Number, "", "10", "9", "9", "10"},
  };
  ShowForm();
  panel->SetDateType(dt_YYYYMMDD);
  // One panel runs every case; each case sets the texts again and replaces OnExit.
  for (const ExitCase& c : cases) {
    panel->SetValueType(c.value_type);
    panel->SetEditMask(c.edit_mask);
    panel->edBegin()->SetText(c.begin);
    panel->edFinal()->SetText(c.end);
    std::string seen;
    panel->OnExit = [&](qv::TObject* sender) {
      EXPECT_EQ(sender, panel);
      seen = panel->edBegin()->Text() + "|" + panel->edFinal()->Text();
    };
    // The focus first enters the panel, so the begin text as shown there becomes the reference.
    panel->edBegin()->SetFocus();
    const std::string begin_shown = panel->edBegin()->Text();
    panel->edFinal()->SetFocus();
    // Moving between the panel's own edits must not reorder anything; the order is only made when
    // the focus leaves the panel.
    EXPECT_EQ(panel->edBegin()->Text(), begin_shown) << c.label << ": ordered inside the panel";
    edOther->SetFocus();
    EXPECT_EQ(seen, std::string(c.begin_after) + "|" + c.end_after) << c.label;
  }
}

TEST_F(SelectPanelTest, LookupButtonsFocusTheirChildAndAskTheOwnerWindow) {
  panel->SetStyle(sp_UserChoice);
  ShowForm();
  panel->OnOpenWinClick = [&](qv::TObject* parent, qv::TObject* child) {
    journal.push_back("event " + static_cast<qv::TComponent*>(parent)->Name() + " " +
                      static_cast<qv::TComponent*>(child)->Name());
  };
  // Each lookup button focuses its own child and asks the window, then raises OnOpenWinClick with
  // the panel and that child.
  panel->btnBegin()->Click();
  panel->btnFinal()->Click();
  panel->SetUserChoice(false);
  panel->btnList()->Click();
  EXPECT_EQ(journal, (Journal{"lookup edBegin focused edBegin", "event sp01 edBegin",
                              "lookup edFinal focused edFinal", "event sp01 edFinal",
                              "lookup ListBox focused ListBox", "event sp01 ListBox"}));
}

TEST_F(SelectPanelTest, DeleteRemovesSelectedRowsUnlessRefusedAndClearEmptiesTheList) {
  panel->SetStyle(sp_Discrete);
  ShowForm();
  TLumListView* list = panel->ListBox();
  for (const char* code : {"A1", "B2", "C3", "D4"}) list->AddRow({code, "x"});
  list->Items()->Item(1)->SetSelected(true);
  list->Items()->Item(2)->SetSelected(true);

  // The handler receives the delete button as the sender and allow set to true, and passes back
  // accept.
  bool accept = false;
  panel->OnDeleteClick = [&](qv::TObject* sender, bool& allow) {
    EXPECT_EQ(sender, panel->btnDelete());
    EXPECT_TRUE(allow);
    allow = accept;
  };
  // A refused delete keeps all four rows.
  panel->btnDelete()->Click();
  EXPECT_EQ(list->Items()->Count(), 4);
  accept = true;
  // The accepted delete removes B2 and C3, leaving A1 and D4.
  panel->btnDelete()->Click();
  ASSERT_EQ(list->Items()->Count(), 2);
  EXPECT_EQ(list->Items()->Item(1)->Caption(), "D4");

  qv::TObject* cleared_by = nullptr;
  panel->OnClearClick = [&](qv::TObject* sender) { cleared_by = sender; };
  // Clear empties the rows, keeps both columns, focuses the list and raises OnClearClick with the
  // clear button as the sender.
  panel->btnClear()->Click();
  EXPECT_EQ(list->Items()->Count(), 0);
  EXPECT_EQ(list->Columns()->Count(), 2);
  EXPECT_TRUE(list->Focused());
  EXPECT_EQ(cleared_by, panel->btnClear());
}

TEST_F(SelectPanelTest, ListPropertiesAndEventsGoThroughToTheList) {
  TLumListView* list = panel->ListBox();
  Journal events;
  panel->OnItemSelect = [&](qv::TObject* sender, qv::TListItem* item, int index, bool selected) {
    events.push_back(static_cast<qv::TComponent*>(sender)->Name() + " " + item->Caption() + " " +
                     std::to_string(index) + (selected ? " on" : " off"));
  };
  // State changes are refused while the journal is empty, so the first selection is blocked and
  // raises no select event.
  panel->OnItemChanging = [&](qv::TObject*, qv::TListItem*, qv::TItemChange change, bool& allow) {
    if (change == qv::ctState) allow = !events.empty();
  };
  list->AddRow({"b"});
  list->AddRow({"a"});
  list->Items()->Item(1)->SetSelected(true);
  EXPECT_TRUE(events.empty());
  events.push_back("refused once");
  // Once the marker entry is in the journal, selecting and deselecting row 1 each raise
  // OnItemSelect with the list as the sender.
  list->Items()->Item(1)->SetSelected(true);
  list->Items()->Item(1)->SetSelected(false);
  EXPECT_EQ(events, (Journal{"refused once", "ListBox a 1 on", "ListBox a 1 off"}));

  panel->SetColumnsAutoSize(false);
  EXPECT_FALSE(list->ColumnsAutoSize());
  panel->SetShowColumnHeader(true);
  EXPECT_TRUE(list->ShowColumnHeaders());
  panel->SetHideSelection(true);
  EXPECT_TRUE(list->HideSelection());

  qv::TStringList captions;
  captions.AddStrings(std::vector<std::string>{"Code", "Name"});
  // Column captions rebuild the list's columns; the published value lists them one per line, each
  // ending in CRLF.
  panel->SetColumnCaptions(captions);
  EXPECT_EQ(list->Columns()->Count(), 2);
  EXPECT_EQ(panel->ColumnCaptions()->CommaText(), "Code,Name");
  EXPECT_EQ(qv::GetPropValue(panel, "ColumnCaptions"), "Code\r\nName\r\n");
  EXPECT_EQ(panel->Items(), list->Items());
  EXPECT_EQ(panel->Columns(), list->Columns());
}

TEST_F(SelectPanelTest, DuplicateCheckSortsAndWalksTheListWhenItIsInUse) {
  for (TSelectStyle style : {sp_Discrete, sp_Range}) {
    SetUp();
    panel->SetStyle(style);
    for (const char* code : {"b", "a", "B"}) panel->ListBox()->AddRow({code});
    // Setting a check mode also switches the list's sort on. It removes duplicates at once only
    // while the list is in use: in list style b, a, B sort to a, b, B and B goes, while in range
    // style all three remain.
    panel->SetCheckDuplicate(cd_CaseInsensitive);
    EXPECT_TRUE(panel->SortListBox());
    // Turning the check off afterwards leaves the sort on.
    EXPECT_EQ(panel->ListBox()->Items()->Count(), style == sp_Discrete ? 2 : 3) << style;
    panel->SetCheckDuplicate(cd_None);
    EXPECT_TRUE(panel->SortListBox());
    TearDown();
  }
}

TEST_F(SelectPanelTest, WordListsKeepTwoEntriesAndShowThemByArrangement) {
  qv::TStringList words;
  words.AddStrings(std::vector<std::string>{"从", "自", "由"});
  panel->SetBeginWords(words);
  // Only the first two entries of a longer list are kept.
  EXPECT_EQ(panel->BeginWords()->CommaText(), "从,自");
  EXPECT_EQ(panel->lblBegin()->Caption(), "从");

  // The user's choice shows the second word, and editing the stored list relayouts the label and
  // edit at once.
  panel->SetStyle(sp_UserChoice);
  EXPECT_EQ(panel->lblBegin()->Caption(), "自");
  panel->BeginWords()->SetString(1, "起始");
  EXPECT_EQ(panel->lblBegin()->Caption(), "起始");
  EXPECT_EQ(BoundsText(panel->edBegin()), "edBegin 30,8 141x24");

  // A panel's own list given back keeps its words.
  panel->SetFinalWords(*panel->FinalWords());
  EXPECT_EQ(panel->FinalWords()->CommaText(), "止,止");
  EXPECT_EQ(panel->lblFinal()->Caption(), "止");

  words.Clear();
  words.Add("单");
  panel->SetBeginWords(words);
  EXPECT_EQ(panel->lblBegin()->Caption(), "单");
  // An empty list leaves no entries, and the range then shows an empty label.
  panel->SetBeginWords(qv::TStringList());
  EXPECT_EQ(panel->BeginWords()->Count(), 0);
  panel->SetStyle(sp_Range);
  EXPECT_EQ(panel->lblBegin()->Caption(), "");
}

TEST_F(SelectPanelTest, ChildHintsReachTheChildrenWhenTheListChanges) {
  EXPECT_EQ(panel->edBegin()->Hint(), "");
  qv::TStringList hints;
  for (int i = 0; i < 11; ++i) hints.Add("hint " + std::to_string(i));
  // Hints go to the children by position: 0 to the choice box, 4 to the end lookup button, 5 to
  // the list and 8 to the clear button.
  panel->SetChildHints(hints);
  EXPECT_EQ(panel->chkChoice()->Hint(), "hint 0");
  EXPECT_EQ(panel->btnFinal()->Hint(), "hint 4");
  EXPECT_EQ(panel->btnClear()->Hint(), "hint 8");
  // Editing the stored hint list after it is set still reaches the child.
  panel->ChildHints()->SetString(5, "rows");
  EXPECT_EQ(panel->ListBox()->Hint(), "rows");

  panel->SetHintWord("范围");
  EXPECT_EQ(panel->chkChoice()->Caption(), "范围");
  // The choice box's caption is the hint word, and its width is the caption's width plus 24
  // pixels.
  EXPECT_EQ(panel->chkChoice()->Width(), 26 + 24);
}

TEST_F(SelectPanelTest, EnabledReachesEveryControlInside) {
  // Disabling the panel disables every nested control, including those inside the inner panels,
  // while EnabledValue reports the panel's own setting.
  panel->SetEnabled(false);
  EXPECT_FALSE(panel->EnabledValue());
  for (const qv::TControl* control : std::initializer_list<const qv::TControl*>{
           panel->pnlRange(), panel->lblBegin(), panel->edFinal(), panel->ListBox(),
           panel->btnClear(), panel->chkChoice()})
    EXPECT_FALSE(control->Enabled()) << control->Name();
  panel->SetEnabled(true);
  EXPECT_TRUE(panel->edFinal()->Enabled());
}

TEST_F(SelectPanelTest, FocusGoesOnToTheListWhenTheListIsInUse) {
  panel->SetStyle(sp_Discrete);
  ShowForm();
  // In list style, focusing the panel passes the focus on to the list.
  panel->SetFocus();
  EXPECT_TRUE(panel->ListBox()->Focused());
}

TEST_F(SelectPanelTest, KeysOfTheChildrenArePassedOnWithTheChildAsSender) {
  Journal keys;
  panel->OnKeyDown = [&](qv::TObject* sender, qv::Word& key, qv::TShiftState) {
    keys.push_back(static_cast<qv::TComponent*>(sender)->Name() + " " + std::to_string(key));
  };
  panel->OnKeyPress = [&](qv::TObject* sender, char32_t& key) {
    keys.push_back(static_cast<qv::TComponent*>(sender)->Name() + " '" +
                   std::string(1, static_cast<char>(key)) + "'");
  };
  // Both key events raised on children reach the panel's handlers with the child as the sender;
  // VK_F2 is key code 113.
  qv::Word f2 = qv::VK_F2;
  panel->edFinal()->DoKeyDown(f2, {});
  char32_t x = U'x';
  panel->ListBox()->DoKeyPress(x);
  EXPECT_EQ(keys, (Journal{"edFinal 113", "ListBox 'x'"}));
}

TEST_F(SelectPanelTest, TheEditMaskGoesToBothEditsWithoutAChangeOfTheBeginEdit) {
  panel->edBegin()->SetText("AB");
  panel->edFinal()->SetText("CD");
  int begin_changes = 0;
  int final_changes = 0;
  panel->edBegin()->OnChange = [&](qv::TObject*) { ++begin_changes; };
  panel->edFinal()->OnChange = [&](qv::TObject*) { ++final_changes; };
  // Setting the mask pads the begin edit to AB followed by two blanks without raising its
  // OnChange. The end edit does raise OnChange, and EmptyMaskText is the mask's text with blanks
  // in every editable place.
  panel->SetEditMask("cccc;1;_");
  EXPECT_EQ(panel->EmptyMaskText(), "    ");
  EXPECT_EQ(panel->edBegin()->Text(), "AB  ");
  EXPECT_EQ(panel->edFinal()->EditMask(), "cccc;1;_");
  // The change suppression on the begin edit ends with the call, so a later edit is counted again.
  EXPECT_EQ(begin_changes, 0);
  EXPECT_GT(final_changes, 0);
  EXPECT_FALSE(panel->edBegin()->SuppressChange());
  panel->edBegin()->SetText("X");
  EXPECT_EQ(begin_changes, 1);

  panel->SetEditMask("9999/99/99;1;_");
  EXPECT_EQ(panel->EmptyMaskText(), "    /  /  ");
}

TEST_F(SelectPanelTest, GlyphIndexGoesToTheThreeLookupButtons) {
  for (TGSpeedButton* button :
       {static_cast<TGSpeedButton*>(panel->btnBegin()),
        static_cast<TGSpeedButton*>(panel->btnList()), panel->btnDelete(), panel->btnClear()}) {
    EXPECT_TRUE(button->Flat()) << button->Name();
    EXPECT_EQ(BoundsText(button).substr(BoundsText(button).rfind(' ')), " 23x23");
    EXPECT_EQ(button->Caption(), "") << button->Name();
  }
  // By default the lookup buttons use glyph 8 and the delete button glyph 47, each with one image;
  // the clear button uses glyph 4 with two images.
  EXPECT_EQ(panel->btnFinal()->GlyphIndex(), 8);
  EXPECT_EQ(panel->btnFinal()->NumGlyphs(), 1);
  EXPECT_EQ(panel->btnDelete()->GlyphIndex(), 47);
  EXPECT_EQ(panel->btnDelete()->NumGlyphs(), 1);
  EXPECT_EQ(panel->btnClear()->GlyphIndex(), 4);
  EXPECT_EQ(panel->btnClear()->NumGlyphs(), 2);

  // The panel's glyph index goes to the three lookup buttons only; delete and clear keep their
  // own.
  panel->SetGlyphIndex(9);
  EXPECT_EQ(panel->GlyphIndex(), 9);
  for (TF2Button* button : {panel->btnBegin(), panel->btnFinal(), panel->btnList()})
    EXPECT_EQ(button->GlyphIndex(), 9) << button->Name();

  // The button's error dialog cannot be answered here, so the number is not
  // passed on: the lookup buttons lose their glyph and the panel keeps 9.
  glyphs->failing = 12;
  panel->SetGlyphIndex(12);
  EXPECT_EQ(panel->GlyphIndex(), 9);
  for (TF2Button* button : {panel->btnBegin(), panel->btnFinal(), panel->btnList()})
    EXPECT_EQ(button->GlyphIndex(), 0) << button->Name();
}

TEST_F(SelectPanelTest, AListPressIsHandledOnlyOnceTheListHasTheFocus) {
  panel->SetStyle(sp_Discrete);
  ShowForm();
  TLumListView* list = panel->ListBox();
  list->AddRow({"A1"});
  list->AddRow({"B2"});
  const auto press = [&] {
    list->Perform(qv::WM_LBUTTONDOWN, qv::MK_LBUTTON, qv::MakeLParam(5, 5));
    list->Perform(qv::WM_LBUTTONUP, 0, qv::MakeLParam(5, 5));
  };
  list->OnEnter = [&](qv::TObject*) { edOther->SetFocus(); };
  // When OnEnter moves the focus away, the press neither keeps the focus on the list nor selects a
  // row.
  press();
  EXPECT_FALSE(list->Focused());
  EXPECT_EQ(list->SelCount(), 0);
  list->OnEnter = nullptr;
  press();
  EXPECT_TRUE(list->Focused());
  EXPECT_TRUE(list->Items()->Item(0)->Selected());
}

TEST_F(SelectPanelTest, InADesignerStyleEventsVisibilityAndLookupsStayOut) {
  // In designer mode no style event is raised and the new style is stored. The range part stays
  // visible and the list is laid out for the two-row size. The lookup button does not ask the
  // window, and the choice box stays checked.
  panel->SetDesigning(true);
  bool raised = false;
  panel->OnStyleChanging = [&](qv::TObject*, TSelectStyle, TSelectStyle&, bool&) { raised = true; };
  panel->OnStyleChange = [&](qv::TObject*, TSelectStyle, TSelectStyle) { raised = true; };
  panel->SetStyle(sp_Discrete);
  EXPECT_FALSE(raised);
  EXPECT_EQ(panel->Style(), sp_Discrete);
  EXPECT_TRUE(panel->pnlRange()->Visible());
  EXPECT_EQ(BoundsText(panel->ListBox()), "ListBox 0,0 169x86");
  panel->btnList()->Click();
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(panel->chkChoice()->Checked());
}

TEST_F(SelectPanelTest, FreeingTheWindowWithTheFocusInTheRangeIsSafe) {
  ShowForm();
  panel->edBegin()->SetText("B");
  panel->edFinal()->SetText("A");
  panel->edFinal()->SetFocus();
  int exits = 0;
  panel->OnExit = [&](qv::TObject*) { ++exits; };
  // Freeing the window while the focus is in the end edit may or may not raise OnExit, but never
  // more than once.
  form.reset();
  EXPECT_LE(exits, 1);
}

}  // namespace
}  // namespace ravlet
