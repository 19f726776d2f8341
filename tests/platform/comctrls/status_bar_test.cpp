/*
 * Tests the status bar's panel collection in four areas. Panels keep their IDs as they move. A
 * change repaints the bar once, and a batch of changes repaints it once. Each panel has a
 * rectangle, and the last one is stretched to the right edge. Panels are a typed object property
 * that can be copied to another bar. Every test starts from a bar 300 pixels wide holding three
 * panels.
 */
#include "platform/vcl/comctrls/status_bar.h"

#include <gtest/gtest.h>

#include "platform/classes/type_info.h"
#include "platform/controls_fixture.h"

namespace qv::test {
namespace {

class StatusBarTest : public ControlsTest {
 protected:
  // The bar is unaligned so that its width of 300 holds. The panels get IDs 0, 1 and 2 in the
  // order they are added.
  StatusBarTest() {
    bar = Place<TStatusBar>("sbMain");
    bar->SetAlign(alNone);
    bar->SetWidth(300);
    for (const char* text : {"用户", "公司", "日期"}) bar->Panels()->Add()->SetText(text);
  }
  // Joins the panel texts in index order with commas, which gives "用户,公司,日期" right after
  // construction.
  std::string Texts() const {
    std::string texts;
    for (int i = 0; i < bar->Panels()->Count(); ++i)
      texts += (i ? "," : "") + bar->Panels()->Items(i)->Text();
    return texts;
  }
  TStatusBar* bar;
};

TEST_F(StatusBarTest, PanelsKeepTheirIdsWhileTheyMove) {
  TStatusPanels* panels = bar->Panels();
  EXPECT_EQ(panels->Items(2)->ID(), 2);
  panels->Items(2)->SetIndex(0);
  EXPECT_EQ(Texts(), "日期,用户,公司");
  panels->Items(1)->SetIndex(99);  // limited to the last place
  EXPECT_EQ(Texts(), "日期,公司,用户");
  // Deleting index 0 removes "日期", the panel with ID 2.
  panels->Delete(0);
  panels->Insert(1)->SetText("新");
  EXPECT_EQ(Texts(), "公司,新,用户");
  // The inserted panel gets ID 3 and not the freed ID 2, so IDs are not reused.
  EXPECT_EQ(panels->Items(1)->ID(), 3);
  EXPECT_EQ(panels->FindItemID(1), panels->Items(0));
  EXPECT_EQ(panels->FindItemID(2), nullptr);
  EXPECT_EQ(panels->Items(2)->GetNamePath(), "sbMain.Panels[2]");
  // Index 3 is past the three panels, and inserting at 5 is past the end, so both throw.
  EXPECT_THROW(panels->Items(3), EListError);
  EXPECT_THROW(panels->Insert(5), EListError);
  panels->Clear();
  EXPECT_EQ(panels->Count(), 0);
}

TEST_F(StatusBarTest, EveryChangeRepaintsTheBarAndABatchOnce) {
  const int before = bar->InvalidateCount();
  bar->Panels()->Items(0)->SetText("另一个");
  bar->Panels()->Items(0)->SetText("另一个");  // no change
  // Only the first SetText counts, because setting the same text again adds no repaint.
  EXPECT_EQ(bar->InvalidateCount(), before + 1);
  bar->Panels()->BeginUpdate();
  for (int i = 0; i < 3; ++i) bar->Panels()->Items(i)->SetWidth(10 * i);
  bar->Panels()->Add();
  // Inside BeginUpdate, neither the width changes nor Add repaint. EndUpdate then repaints exactly
  // once.
  EXPECT_EQ(bar->InvalidateCount(), before + 1);
  bar->Panels()->EndUpdate();
  EXPECT_EQ(bar->InvalidateCount(), before + 2);
}

TEST_F(StatusBarTest, TheLastPanelReachesTheRightEdge) {
  bar->Panels()->Items(0)->SetWidth(50);
  bar->Panels()->Items(1)->SetWidth(80);
  bar->Panels()->Items(2)->SetWidth(60);
  // Panels lie side by side from x 0 and are 19 high. The last panel's right edge is the bar width
  // 300, not 130 + 60 = 190.
  EXPECT_EQ(bar->PanelRect(0), Rect(0, 0, 50, 19));
  EXPECT_EQ(bar->PanelRect(1), Rect(50, 0, 130, 19));
  EXPECT_EQ(bar->PanelRect(2), Rect(130, 0, 300, 19));
  struct Case {
    int x;
    int panel;
  };
  // Right edges are exclusive. x 49 is in panel 0, x 50 is in panel 1, and x 300 is outside every
  // panel.
  for (const Case& c : {Case{0, 0}, Case{49, 0}, Case{50, 1}, Case{299, 2}, Case{300, -1}})
    EXPECT_EQ(bar->PanelAt(c.x), c.panel) << "x " << c.x;
  // A negative width takes no room: panel 2 then starts at 50, right after panel 0.
  bar->Panels()->Items(1)->SetWidth(-5);
  EXPECT_EQ(bar->PanelRect(2).Left, 50);
  // In simple-panel mode, PanelAt finds no panel.
  bar->SetSimplePanel(true);
  EXPECT_EQ(bar->PanelAt(10), -1);
  EXPECT_THROW(bar->PanelRect(3), EListError);
}

TEST_F(StatusBarTest, PanelsAreAnObjectPropertyOfTheirOwnType) {
  EXPECT_EQ(GetPropInfo(bar, "Panels")->TypeName(), "TStatusPanels");
  TStatusBar* copy = Place<TStatusBar>("sbCopy");
  bar->Panels()->Items(1)->SetBevel(pbRaised);
  // The copy gets the same panels, including the bevel, but as its own objects.
  SetObjectProp(copy, "Panels", GetObjectProp(bar, "Panels"));
  EXPECT_EQ(copy->Panels()->Count(), 3);
  EXPECT_EQ(copy->Panels()->Items(1)->Text(), "公司");
  EXPECT_EQ(copy->Panels()->Items(1)->Bevel(), pbRaised);
  TStatusPanel* panel = copy->Panels()->Items(0);
  SetPropValue(panel, "Text", "User");
  SetPropValue(panel, "Alignment", "taCenter");
  EXPECT_EQ(GetPropValue(panel, "Text"), "User");
  EXPECT_EQ(panel->DisplayName(), "User");
  EXPECT_EQ(bar->Panels()->Items(0)->Text(), "用户");  // a copy, not shared
  // A bar where a panel collection is expected cannot be converted and throws.
  EXPECT_THROW(SetObjectProp(copy, "Panels", copy), EPropertyConvertError);
}

}  // namespace
}  // namespace qv::test
