// The window model drawn as HTML: each control by the renderer of its class
// (or its nearest ancestor's), at the model's bounds, with the path the
// input source resolves, its state, and only what the person can see.

#include "platform/vcl/html_view.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/classes/class_info.h"
#include "platform/controls_fixture.h"
#include "platform/vcl/comctrls/list_view.h"
#include "platform/vcl/comctrls/page_control.h"
#include "platform/vcl/comctrls/tree_view.h"
#include "platform/vcl/dialogs/dialogs.h"
#include "platform/vcl/grids/string_align_grid.h"
#include "platform/vcl/screen.h"
#include "platform/vcl/stdctrls/button.h"
#include "platform/vcl/stdctrls/check_box.h"
#include "platform/vcl/stdctrls/combo_box.h"
#include "platform/vcl/stdctrls/label.h"
#include "platform/vcl/stdctrls/panel.h"

namespace qv::test {
namespace {

// A control class of its own, as a new control brings one.
class TGauge : public TCustomPanel {
  QV_DECLARE_CLASS(TGauge)
 public:
  using TCustomPanel::TCustomPanel;
  // Public and fixed at 40, so the drawn text can be checked for "40%".
  int Percent = 40;
};
// TPlainPanel's case below shows that a class registered this way without a renderer of its own
// gets its parent's renderer.
QV_DEFINE_CLASS(TGauge, TCustomPanel, r) {}
// Close ends the element that Open started, so the percentage text lands inside the element whose
// tag carries the gauge's path and class.
QV_DEFINE_HTML(TGauge, gauge, view) {
  view.Open(gauge, "gauge");
  view.Text(std::to_string(gauge.Percent) + "%");
  view.Close();
}

// A class without a renderer of its own is drawn by its ancestor's.
class TPlainPanel : public TCustomPanel {
  QV_DECLARE_CLASS(TPlainPanel)
 public:
  using TCustomPanel::TCustomPanel;
};
QV_DEFINE_CLASS(TPlainPanel, TCustomPanel, r) {}

// The opening tag of the element whose data-path is `path`; empty if none.
std::string ElementOf(const std::string& html, const std::string& path) {
  // Matching the whole attribute with both quotes keeps a path such as "frmControls.pnl" from
  // matching "frmControls.pnlTop".
  const std::string key = "data-path=\"" + path + "\"";
  const size_t at = html.find(key);
  if (at == std::string::npos) return {};
  // Walks back from the attribute to the '<' that opens its tag, then forward to the first '>'
  // after the attribute, and returns that whole opening tag.
  const size_t open = html.rfind('<', at);
  return html.substr(open, html.find('>', at) - open + 1);
}

// The element with its content, up to the first closing tag after it.
std::string TextAfter(const std::string& html, const std::string& path) {
  const size_t at = html.find("data-path=\"" + path + "\"");
  if (at == std::string::npos) return {};
  // Content starts after the tag's '>' and runs to the first "</div>". For an element with nested
  // children, it stops at the end of the first child.
  const size_t start = html.find('>', at) + 1;
  return html.substr(start, html.find("</div>", start) - start);
}

class HtmlViewTest : public ControlsTest {
 protected:
  HtmlViewTest() {
    // The '<' in the caption checks that the form's title is escaped in the output.
    form->SetCaption("Report <conditions>");
    // The form is shown so that it and its controls appear in the screen render.
    form->Show();
  }
  // Renders the screen as a whole, so a modal dialog shown over `form` appears in the same output.
  std::string Draw() { return RenderScreenHtml(); }
};

TEST_F(HtmlViewTest, EachControlAtItsBoundsWithItsPathAndScreenPlace) {
  auto* panel = Place<TPanel>("pnlTop");
  panel->SetBounds(10, 20, 300, 100);
  auto* button = Place<TButton>("btnOk", panel);
  button->SetBounds(5, 6, 75, 25);
  button->SetCaption("&OK");
  auto* check = Place<TCheckBox>("cbAll");
  check->SetBounds(10, 130, 120, 17);
  check->SetChecked(true);
  other->SetBounds(10, 160, 100, 21);

  const std::string html = Draw();
  // Screen places are the client origin plus the offsets of every parent. The button at (5, 6) in
  // the panel at (10, 20) is therefore at client (15, 26).
  const TPoint client = form->ClientOrigin();
  struct Case {
    std::string path, cls, bounds;
    TPoint screen;
  };
  // The checked box is found by its state class rather than its class name. Each bounds string is
  // the model's bounds relative to the parent.
  const Case cases[] = {
      {"frmControls.pnlTop",
       "qv-TPanel",
       "left:10px;top:20px;width:300px;height:100px;",
       {client.X + 10, client.Y + 20}},
      {"frmControls.btnOk",
       "qv-TButton",
       "left:5px;top:6px;width:75px;height:25px;",
       {client.X + 15, client.Y + 26}},
      {"frmControls.cbAll",
       "qv-checked",
       "left:10px;top:130px;width:120px;height:17px;",
       {client.X + 10, client.Y + 130}},
      {"frmControls.edOther",
       "qv-TEdit",
       "left:10px;top:160px;width:100px;height:21px;",
       {client.X + 10, client.Y + 160}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string element = ElementOf(html, c.path);
    ASSERT_FALSE(element.empty()) << html;
    EXPECT_NE(element.find(c.cls), std::string::npos) << element;
    EXPECT_NE(element.find(c.bounds), std::string::npos) << element;
    // Only the X and Y of data-bounds are compared; the trailing comma keeps 15 from also matching
    // 150.
    EXPECT_NE(element.find("data-bounds=\"" + std::to_string(c.screen.X) + "," +
                           std::to_string(c.screen.Y) + ","),
              std::string::npos)
        << element;
  }
  // The accelerator is underlined; the button sits inside its panel.
  EXPECT_NE(TextAfter(html, "frmControls.btnOk").find("<u>O</u>K"), std::string::npos);
  // The panel's path must come first, because the button's element is written inside the panel's.
  EXPECT_LT(html.find("frmControls.pnlTop"), html.find("frmControls.btnOk"));
}

TEST_F(HtmlViewTest, TextsAreEscapedAndColoursAndStatesShow) {
  auto* label = Place<TLabel>("lblNote");
  // "&&" stands for one literal '&', which the output must then escape as "&amp;". The quotes are
  // escaped too, and the CJK text passes through unchanged.
  label->SetCaption("a<b> && \"c\" 中文");
  other->SetColor(RGB(0xFF, 0xFF, 0x80));
  other->SetText("x<y");
  // Focus on the edit gives its element the focus class and puts a caret in the output.
  other->SetFocus();
  auto* button = Place<TButton>("btnOff");
  button->SetEnabled(false);

  const std::string html = Draw();
  EXPECT_NE(html.find("a&lt;b&gt; &amp; &quot;c&quot; 中文"), std::string::npos);
  EXPECT_NE(html.find("Report &lt;conditions&gt;"), std::string::npos);
  // No raw "<b>" may appear, so the label's markup-like text is never taken as a tag.
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  const std::string edit = ElementOf(html, "frmControls.edOther");
  // Colours are written as lowercase #rrggbb.
  EXPECT_NE(edit.find("background:#ffff80"), std::string::npos) << edit;
  EXPECT_NE(edit.find("qv-focus"), std::string::npos) << edit;
  EXPECT_NE(TextAfter(html, "frmControls.edOther").find("x&lt;y"), std::string::npos);
  EXPECT_NE(html.find("qv-caret"), std::string::npos);
  EXPECT_NE(ElementOf(html, "frmControls.btnOff").find("qv-disabled"), std::string::npos);
}

TEST_F(HtmlViewTest, HiddenControlsAndHiddenTabsAndInactivePagesAreNotDrawn) {
  auto* pages = Place<TPageControl>("pgOption");
  pages->SetBounds(0, 0, 400, 300);
  const char* names[] = {"tsFirst", "tsHidden", "tsThird"};
  for (const char* name : names) {
    // The sheets are owned by the form, but they join the page control through SetPageControl
    // rather than SetParent.
    auto* sheet = Create<TTabSheet>(form.get());
    sheet->SetName(name);
    sheet->SetCaption(std::string("Tab ") + name);
    sheet->SetPageControl(pages);
  }
  // The hidden tab's caption must vanish from the tab row. tsThird's tab stays even though its
  // page is inactive.
  static_cast<TTabSheet*>(form->FindComponent("tsHidden"))->SetTabVisible(false);
  pages->SetActivePage(static_cast<TTabSheet*>(form->FindComponent("tsFirst")));
  // The edit sits on tsThird, so it is drawn only while tsThird is the active page.
  auto* on_third = Place<TEdit>("edThird", static_cast<TTabSheet*>(form->FindComponent("tsThird")));
  on_third->SetText("third");
  auto* hidden = Place<TButton>("btnHidden");
  hidden->Hide();

  std::string html = Draw();
  EXPECT_NE(html.find("Tab tsFirst"), std::string::npos);
  EXPECT_NE(html.find("Tab tsThird"), std::string::npos);
  EXPECT_EQ(html.find("Tab tsHidden"), std::string::npos);
  EXPECT_EQ(html.find("edThird"), std::string::npos);
  EXPECT_EQ(html.find("btnHidden"), std::string::npos);

  pages->SetActivePage(static_cast<TTabSheet*>(form->FindComponent("tsThird")));
  html = Draw();
  EXPECT_NE(html.find("frmControls.edThird"), std::string::npos);
  // After the switch, the selected tab carries both classes, and its inline position follows
  // directly.
  EXPECT_NE(html.find("qv-tab qv-selected\" style=\"left:"), std::string::npos);
}

TEST_F(HtmlViewTest, ListViewInReportStyleShowsColumnsSubItemsAndSelection) {
  auto* list = Place<TListView>("lvRows");
  list->SetBounds(0, 0, 300, 200);
  // Report style draws the column headers and the sub-items of each row; the selected row must
  // carry the selection class.
  list->SetViewStyle(vsReport);
  list->Columns()->Add()->SetCaption("Code");
  list->Columns()->Add()->SetCaption("Name");
  TListItem* item = list->Items()->Add();
  item->SetCaption("A01");
  item->SubItems()->Add("第一");
  list->Items()->Add()->SetCaption("A02");
  item->SetSelected(true);
  list->SetFocus();

  const std::string html = Draw();
  for (const char* text : {"Code", "Name", "A01", "第一", "A02", "qv-report", "qv-selected"}) {
    SCOPED_TRACE(text);
    EXPECT_NE(html.find(text), std::string::npos) << html;
  }
}

TEST_F(HtmlViewTest, AlignGridShowsCheckMarksTheCurrentEditButtonAndDropDownArrows) {
  // Column 0 fixed; 1 edit button, 2 drop-down list, 3 check cells.
  auto* grid = Place<TStringAlignGrid>("grPeople");
  grid->SetBounds(0, 0, 300, 120);
  grid->SetColCount(4);
  grid->SetRowCount(3);
  grid->SetFixedRows(1);
  // goEditing lets cells take input. Without it no edit button is drawn, as the last check shows.
  grid->SetOptions({goVertLine, goHorzLine, goEditing});
  grid->SetEditButton(1);
  grid->SetPickList(2, {"1.System", "5.Portal"});
  grid->SetCheckColumn(3, "Y", "N");
  grid->SetCells(1, 0, "Person");
  grid->SetCells(1, 1, "DS");
  grid->SetCells(1, 2, "KB");
  grid->SetCells(3, 1, "Y");
  grid->SetCells(3, 2, "N");
  // Focusing sets the current cell to (1, 1), the first non-fixed cell, which lies in the
  // edit-button column.
  grid->SetFocus();
  ASSERT_EQ(grid->Col(), 1);
  ASSERT_EQ(grid->Row(), 1);

  // Counts every occurrence, starting each new search one character past the last match.
  auto count = [](const std::string& html, const std::string& what) {
    size_t n = 0;
    for (size_t at = html.find(what); at != std::string::npos; at = html.find(what, at + 1)) ++n;
    return n;
  };
  std::string html = Draw();
  // Column 3 holds "Y" in row 1 and "N" in row 2, giving one checked mark and one plain mark. The
  // quoted class "qv-gmark" matches only the unchecked one.
  EXPECT_EQ(count(html, "qv-gmark qv-checked"), 1u);
  EXPECT_EQ(count(html, "\"qv-gmark\""), 1u);
  // The pick-list column gives a drop arrow in each of the two data rows.
  EXPECT_EQ(count(html, "qv-gdrop"), 2u);
  EXPECT_EQ(count(html, "qv-gbutton"), 1u) << "only the current cell shows its button";
  EXPECT_EQ(html.find(">Y<"), std::string::npos) << "check cells show a mark, not their value";

  grid->SetOptions({goVertLine, goHorzLine});
  html = Draw();
  EXPECT_EQ(count(html, "qv-gbutton"), 0u) << "no button where the cells take no input";
}

TEST_F(HtmlViewTest, TreeViewShowsOnlyTheNodesOfExpandedParents) {
  auto* tree = Place<TTreeView>("tvGroups");
  tree->SetBounds(0, 0, 200, 200);
  // "Stock" shows while the root is collapsed, so Add with a node puts the new node beside it.
  // AddChild puts "North" under it.
  TTreeNode* root = tree->Items()->Add(nullptr, "Sales");
  tree->Items()->AddChild(root, "North");
  tree->Items()->Add(root, "Stock");

  std::string html = Draw();
  EXPECT_NE(html.find("Sales"), std::string::npos);
  EXPECT_NE(html.find("Stock"), std::string::npos);
  EXPECT_EQ(html.find("North"), std::string::npos);
  // Expanding without recursion shows North between its parent and the next root-level node.
  root->Expand(false);
  html = Draw();
  EXPECT_LT(html.find("Sales"), html.find("North"));
  EXPECT_LT(html.find("North"), html.find("Stock"));
}

TEST_F(HtmlViewTest, ANewControlClassBringsItsOwnRenderingAndOthersFallBackToTheirAncestor) {
  auto* gauge = Place<TGauge>("gauge");
  gauge->SetBounds(1, 2, 50, 10);
  auto* plain = Place<TPlainPanel>("plain");
  plain->SetCaption("inherited");
  // TPlainPanel has no renderer of its own, so it gets the same one a TPanel gets. The extra panel
  // is placed only for this comparison.
  EXPECT_EQ(FindHtmlRenderer(*plain), FindHtmlRenderer(*Place<TPanel>("panel")));

  const std::string html = Draw();
  EXPECT_NE(ElementOf(html, "frmControls.gauge").find("gauge"), std::string::npos);
  EXPECT_NE(TextAfter(html, "frmControls.gauge").find("40%"), std::string::npos);
  // The fallback renderer's class shows on the plain panel's element.
  EXPECT_NE(ElementOf(html, "frmControls.plain").find("qv-panel"), std::string::npos);
}

TEST_F(HtmlViewTest, ComponentPathsFollowTheOwnersAndStopAtAnUnnamedOne) {
  auto* panel = Place<TPanel>("pnl");
  // The button is owned by the panel, not the form, so its path runs through the panel's name.
  auto* owned_by_panel = Create<TButton>(panel);
  owned_by_panel->SetName("btnInner");
  owned_by_panel->SetParent(panel);
  // Without a name the chain of owners breaks, and ComponentPath yields an empty string.
  auto* unnamed = Create<TButton>(form.get());
  unnamed->SetParent(form.get());
  EXPECT_EQ(ComponentPath(*form), "frmControls");
  EXPECT_EQ(ComponentPath(*panel), "frmControls.pnl");
  EXPECT_EQ(ComponentPath(*owned_by_panel), "frmControls.pnl.btnInner");
  EXPECT_EQ(ComponentPath(*unnamed), "");
  // The path is the one the input source resolves.
  EXPECT_EQ(Application->FindControlByPath(ComponentPath(*owned_by_panel)), owned_by_panel);
}

TEST_F(HtmlViewTest, TheInnermostModalWindowComesLastBehindAShade) {
  auto dialog = CreateUnowned<TForm>();
  dialog->SetName("dlgAsk");
  dialog->SetCaption("Question");
  dialog->SetBounds(100, 100, 200, 120);
  std::string seen;
  // The close event is queued before ShowModal so the scripted input can end the modal loop. The
  // render is taken inside OnShow, while the dialog is still up.
  input->Add(TInputEvent::CloseWindow("dlgAsk"));
  dialog->OnShow = [&](TObject*) { seen = Draw(); };
  dialog->ShowModal();
  // The shade separates the windows: the main form is written before it and the dialog after it.
  const size_t shade = seen.find("qv-shade");
  ASSERT_NE(shade, std::string::npos) << seen;
  EXPECT_LT(seen.find("data-path=\"frmControls\""), shade);
  EXPECT_GT(seen.find("data-path=\"dlgAsk\""), shade);
  EXPECT_NE(ElementOf(seen, "dlgAsk").find("qv-modal"), std::string::npos);
  // Once the dialog has closed, a fresh render has no shade.
  EXPECT_EQ(Draw().find("qv-shade"), std::string::npos);
}

}  // namespace
}  // namespace qv::test
