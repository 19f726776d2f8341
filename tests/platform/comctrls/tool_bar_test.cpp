/*
 * Tests the toolbar's layout, in which buttons flow left to right and wrap. It also covers grouped
 * check buttons, drop-down buttons with popup menus, and separators that never click. The bar is
 * 100 pixels wide and unaligned. Button places a styled button whose OnClick writes its name to
 * the journal. Press sends a press and release at x in the button's own coordinates. Downs spells
 * each button's state as 1 or 0.
 */
#include "platform/vcl/comctrls/tool_bar.h"

#include <gtest/gtest.h>

#include "platform/classes/type_info.h"
#include "platform/controls_fixture.h"

namespace qv::test {
namespace {

class ToolBarTest : public ControlsTest {
 protected:
  ToolBarTest() {
    bar = Place<TToolBar>("tbMain");
    bar->SetAlign(alNone);
    bar->SetWidth(100);
  }
  TToolButton* Button(const std::string& name, TToolButtonStyle style = tbsButton) {
    TToolButton* button = Place<TToolButton>(name, bar);
    button->SetStyle(style);
    button->OnClick = Note(name);
    return button;
  }
  void Press(TToolButton* button, int x) {
    button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x, 5));
    button->Perform(WM_LBUTTONUP, 0, MakeLParam(x, 5));
  }
  std::string Downs() const {
    std::string marks;
    for (int i = 0; i < bar->ButtonCount(); ++i) marks += bar->Buttons(i)->Down() ? '1' : '0';
    return marks;
  }
  TToolBar* bar;
};

TEST_F(ToolBarTest, ButtonsAreLaidOutInRowsFromLeftToRight) {
  Button("tb1");
  Button("tb2");
  Button("tbSep", tbsSeparator);
  Button("tb3");
  Button("tb4");
  TToolButton* last = Button("tb5");
  struct Case {
    std::function<void()> change;
    std::vector<TPoint> places;
  };
  // The cases build on each other. By default, buttons 23 wide and a separator 8 wide reach x 100
  // exactly, so only the sixth button wraps. At width 30, the fifth and sixth wrap. A 20-wide
  // separator pushes the fourth to the next row. A Wrap on button 1 breaks the row after it.
  // Without wrapping, all six stay in one row past the width.
  const Case cases[] = {
      {[] {}, {{0, 0}, {23, 0}, {46, 0}, {54, 0}, {77, 0}, {0, 22}}},
      {[&] { bar->SetButtonWidth(30); }, {{0, 0}, {30, 0}, {60, 0}, {68, 0}, {0, 22}, {30, 22}}},
      {[&] { bar->Buttons(2)->SetWidth(20); },
       {{0, 0}, {30, 0}, {60, 0}, {0, 22}, {30, 22}, {60, 22}}},
      {[&] { bar->Buttons(1)->SetWrap(true); },
       {{0, 0}, {30, 0}, {0, 22}, {20, 22}, {50, 22}, {0, 44}}},
      {[&] { bar->SetWrapable(false), bar->Buttons(1)->SetWrap(false); },
       {{0, 0}, {30, 0}, {60, 0}, {80, 0}, {110, 0}, {140, 0}}},
  };
  for (const Case& c : cases) {
    c.change();
    std::vector<TPoint> places;
    for (int i = 0; i < bar->ButtonCount(); ++i)
      places.push_back({bar->Buttons(i)->Left(), bar->Buttons(i)->Top()});
    EXPECT_EQ(places, c.places);
  }
  // A hidden button takes no room.
  bar->Buttons(0)->Hide();
  EXPECT_EQ(bar->Buttons(1)->Left(), 0);
  // Freeing a button removes it from the list and closes the gap.
  bar->Buttons(1)->Free();
  EXPECT_EQ(bar->ButtonCount(), 5);
  EXPECT_EQ(last->Left(), 80);  // after the separator and two buttons
  EXPECT_EQ(last->Index(), 4);
  // Only indexes 0 to 4 remain.
  EXPECT_THROW(bar->Buttons(5), EListError);
}

TEST_F(ToolBarTest, GroupedCheckButtonsKeepOneDown) {
  // Day, week and month form one group. The ungrouped bold button ends that group, so hour is
  // alone.
  for (const char* name : {"tbDay", "tbWeek", "tbMonth"}) Button(name, tbsCheck)->SetGrouped(true);
  Button("tbBold", tbsCheck);
  Button("tbHour", tbsCheck)->SetGrouped(true);  // a group of its own
  struct Step {
    int button;
    const char* downs;
  };
  // Clicking the down button of a group keeps it down. Bold toggles on its own. Hour stays down
  // when clicked again.
  const Step clicks[] = {{0, "10000"}, {1, "01000"}, {1, "01000"}, {3, "01010"},
                         {4, "01011"}, {3, "01001"}, {2, "00101"}, {4, "00101"}};
  for (const Step& s : clicks) {
    Press(bar->Buttons(s.button), 5);
    EXPECT_EQ(Downs(), s.downs) << "button " << s.button;
  }
  // Every press clicks, even one that changes nothing.
  EXPECT_EQ(journal.size(), std::size(clicks));

  // Setting a down button up leaves it down.
  bar->Buttons(2)->SetDown(false);  // the down one of its group stays down
  EXPECT_EQ(Downs(), "00101");
  bar->Buttons(0)->SetDown(true);
  EXPECT_EQ(Downs(), "10001");
  // With AllowAllUp, pressing the down button of the group raises it and leaves that group all up.
  for (int i = 0; i < 3; ++i) bar->Buttons(i)->SetAllowAllUp(true);
  Press(bar->Buttons(0), 5);
  EXPECT_EQ(Downs(), "00001");
}

TEST_F(ToolBarTest, DropDownButtonsDropTheirMenuFromTheArrow) {
  bar->SetLeft(50);
  TPopupMenu* menu = Create<TPopupMenu>(form.get());
  menu->SetName("pmReports");
  TToolButton* drop = Button("tbDrop", tbsDropDown);
  TToolButton* plain = Button("tbPlain");
  drop->SetDropdownMenu(menu);
  // The drop-down menu can be set by the menu's component name.
  SetPropValue(plain, "DropdownMenu", "pmReports");
  EXPECT_EQ(plain->DropdownMenu(), menu);

  Press(drop, 5);  // the button part
  EXPECT_EQ(menu->PopupCount(), 0);
  // A press near the right edge hits the arrow. The menu pops up at the button's bottom-left
  // corner in screen coordinates.
  Press(drop, drop->Width() - 3);
  EXPECT_EQ(menu->PopupCount(), 1);
  EXPECT_EQ(menu->PopupComponent(), drop);
  EXPECT_EQ(menu->PopupPoint(), drop->ClientToScreen({0, drop->Height()}));
  // A plain button with a drop-down menu pops the menu instead of clicking, so the journal still
  // holds only the first drop-down press.
  Press(plain, 5);
  EXPECT_EQ(menu->PopupComponent(), plain);
  EXPECT_EQ(journal, Journal{"tbDrop"});

  // Freeing the menu clears both references, after which the arrow press and the plain press both
  // click.
  menu->Free();
  EXPECT_EQ(drop->DropdownMenu(), nullptr);
  Press(drop, drop->Width() - 3);
  Press(plain, 5);
  EXPECT_EQ(journal, (Journal{"tbDrop", "tbDrop", "tbPlain"}));
}

TEST_F(ToolBarTest, SeparatorsNeitherClickNorDrop) {
  TToolButton* sep = Button("tbSep", tbsDivider);
  // A divider is 8 pixels wide.
  EXPECT_EQ(sep->Width(), 8);
  Press(sep, 3);
  sep->Click();
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(GetPropInfo(sep, "Style")->TypeName(), "TToolButtonStyle");
  // Once the style becomes a check button, Down can be set by name.
  SetPropValue(sep, "Style", "tbsCheck");
  SetPropValue(sep, "Down", "True");
  EXPECT_TRUE(sep->Down());
}

}  // namespace
}  // namespace qv::test
