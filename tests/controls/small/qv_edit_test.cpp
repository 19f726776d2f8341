/*
 * Tests TQvEdit, an edit that owns a label called EditLabel and places it beside itself, and
 * TQvDBEdit, which shows and writes back one field of a dataset through a TDataSource. Each
 * fixture places a new control on the form that SmallControlsTest builds. The tests check where
 * the label stands, how it follows the edit's parent, visibility and enabled state, and that
 * freeing the label leaves the edit without it. They also check that the data edit writes back
 * only while its dataset is being edited.
 */
#include "controls/qv_edit.h"

#include <gtest/gtest.h>

#include "controls/qv_db_edit.h"
#include "controls/small/small_fixture.h"
#include "platform/variant/var_array.h"
#include "platform/vcl/stdctrls/panel.h"
#include "platform/classes/type_info.h"

namespace ravlet::test {
namespace {

class QvEditTest : public SmallControlsTest {
 protected:
  QvEditTest() {
    edit = Place<TQvEdit>("edEveryHour");
    // With AutoSize off the height stays 21, so a 13-high label beside the edit gets top 50 + (21
    // - 13) / 2 = 54.
    edit->SetAutoSize(false);
    edit->SetBounds(100, 50, 121, 21);
  }
  qv::TLabel* Label() const { return edit->EditLabel(); }
  TQvEdit* edit;
};

TEST_F(QvEditTest, TheEditOwnsAnEmptyLabelBoundToIt) {
  ASSERT_NE(Label(), nullptr);
  EXPECT_EQ(Label()->Name(), "EditLabel");
  EXPECT_EQ(Label()->Owner(), edit);
  EXPECT_EQ(Label()->Caption(), "");
  EXPECT_EQ(Label()->FocusControl(), edit);
  EXPECT_EQ(Label()->Parent(), form.get());
  EXPECT_EQ(edit->LabelPosition(), lpLeft);
  EXPECT_EQ(edit->LabelSpacing(), 4);
  // Caption is the label's text, Text the edit's.
  edit->SetText("6");
  edit->SetCaption("小时");
  EXPECT_EQ(Label()->Caption(), "小时");
  EXPECT_EQ(edit->Text(), "6");
  EXPECT_EQ(qv::GetStrProp(edit, "Caption"), "小时");
  EXPECT_EQ(qv::GetStrProp(edit, "EditLabel.Caption"), "小时");
}

// Example with lpLeft, spacing 4 and "ABCDE" 30 wide: the left is 100 - 30 - 4 = 66. lpRight gives
// 100 + 121 + 4 = 225. lpAbove gives a top of 50 - 13 - 4 = 33. lpBelow with spacing 6 gives 50 +
// 21 + 6 = 77.
TEST_F(QvEditTest, TheLabelStandsByPositionAndSpacing) {
  struct Case {
    TLabelPosition position;
    int spacing;
    const char* caption;
    qv::TPoint at;
  };
  // Labels 13 high; "小时处理一次" is 78 wide, "ABCDE" 30.
  const Case cases[] = {
      {lpLeft, 4, "ABCDE", {66, 54}},   {lpLeft, 0, "小时处理一次", {22, 54}},
      {lpRight, 4, "ABCDE", {225, 54}}, {lpAbove, 4, "ABCDE", {100, 33}},
      {lpBelow, 6, "ABCDE", {100, 77}},
  };
  // The cases share one edit, so each case sets all three of position, spacing and caption rather
  // than relying on the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " " << c.spacing << " " << c.caption);
    edit->SetLabelPosition(c.position);
    edit->SetLabelSpacing(c.spacing);
    edit->SetCaption(c.caption);
    EXPECT_EQ(Label()->Left(), c.at.X);
    EXPECT_EQ(Label()->Top(), c.at.Y);
  }
}

TEST_F(QvEditTest, ANegativeSpacingIsIgnored) {
  edit->SetCaption("ABCDE");
  // The setter rejects -3, so the default of 4 is kept and the left stays 100 - 30 - 4 = 66.
  edit->SetLabelSpacing(-3);
  EXPECT_EQ(edit->LabelSpacing(), 4);
  EXPECT_EQ(Label()->Left(), 66);
}

TEST_F(QvEditTest, TheLabelFollowsTheEdit) {
  edit->SetCaption("ABCDE");
  // After this call the label must stand at left 166 and top 80 + 9 = 89, so moving or resizing
  // the edit places the label again.
  edit->SetBounds(200, 80, 60, 31);
  EXPECT_EQ(Label()->Left(), 200 - 30 - 4);
  EXPECT_EQ(Label()->Top(), 80 + (31 - 13) / 2);

  qv::TPanel* panel = Place<qv::TPanel>("pnEveryHour");
  edit->SetParent(panel);
  EXPECT_EQ(Label()->Parent(), panel);
  edit->Hide();
  EXPECT_FALSE(Label()->Visible());
  edit->Show();
  EXPECT_TRUE(Label()->Visible());
  edit->SetEnabled(false);
  EXPECT_FALSE(Label()->Enabled());
  edit->SetEnabled(true);
  EXPECT_TRUE(Label()->Enabled());

  // A label that changes its own text (a language package sets it by path)
  // stands anew.
  qv::SetStrProp(edit, "EditLabel.Caption", "小时处理一次");
  // The label measures its new caption, 78 wide, without any setter of the edit being called.
  EXPECT_EQ(Label()->Left(), 200 - 78 - 4);
}

// After Free, every later call on the edit must work without the label. FindComponent shows that
// the form no longer owns a component with that name.
TEST_F(QvEditTest, ALabelFreedOnItsOwnIsForgotten) {
  edit->SetCaption("ABCDE");
  Label()->Free();
  EXPECT_EQ(edit->EditLabel(), nullptr);
  EXPECT_EQ(edit->Caption(), "");
  edit->SetCaption("小时");
  edit->SetBounds(10, 10, 80, 21);
  edit->SetLabelPosition(lpAbove);
  edit->Hide();
  EXPECT_EQ(edit->FindComponent("EditLabel"), nullptr);
}

class QvDBEditTest : public SmallControlsTest {
 protected:
  QvDBEditTest() {
    // The display label "页脚编号" is 52 wide, the width used for the label position in the designer
    // test.
    data.AddField("NOTE_ID", qv::TFieldType::ftString).SetDisplayLabel("页脚编号");
    source = qv::Create<TDataSource>(form.get());
    source->SetDataSet(&data);
    edit = Place<TQvDBEdit>("edNoteID");
    edit->SetDataSource(source);
  }
  qv::TClientDataSet data;
  TDataSource* source;
  TQvDBEdit* edit;
};

TEST_F(QvDBEditTest, InADesignerTheDataFieldNamesTheLabel) {
  edit->SetDataField("NOTE_ID");
  // Outside a designer the field name leaves the caption empty. The field is cleared before
  // designing is switched on, so the designer case starts again from no field.
  EXPECT_EQ(edit->Caption(), "");
  edit->SetDataField("");
  edit->SetDesigning(true);
  edit->SetDataField("NOTE_ID");
  EXPECT_EQ(edit->Caption(), "页脚编号");
  EXPECT_EQ(edit->EditLabel()->Left(), edit->Left() - 52 - 4);
}

TEST_F(QvDBEditTest, ShowsTheFieldOfTheCurrentRecordAndWritesItBackWhileEditing) {
  // The array has bounds 0..0 and 0..1, holding F01 and F02 at indexes 1 = 0 and 1 = 0..1.
  qv::Variant rows = qv::VarArrayCreate({0, 0, 0, 1});
  rows.At(0, 0) = "F01";
  rows.At(0, 1) = "F02";
  data.OpenWithData(qv::VarArrayOf({qv::VarArrayOf({"NOTE_ID"}), qv::Variant(), rows}));
  edit->SetDataField("NOTE_ID");
  EXPECT_EQ(edit->Text(), "F01");
  data.Next();
  // Moving the dataset does not refresh the edit in this setup, so DataChange is called by hand.
  edit->DataChange();
  EXPECT_EQ(edit->Text(), "F02");

  edit->SetText("F09");
  // The text is written back only while the dataset is being edited; after Edit the same call
  // stores F09 in the field.
  EXPECT_FALSE(edit->UpdateRecord());  // not being edited
  data.Edit();
  EXPECT_TRUE(edit->UpdateRecord());
  EXPECT_EQ(data.FieldByName("NOTE_ID").AsString(), "F09");

  // Without its source the edit shows nothing and writes nothing.
  source->Free();
  // Freeing the source clears the edit's DataSource and Field. Later calls then show empty text
  // and refuse to write.
  EXPECT_EQ(edit->DataSource(), nullptr);
  EXPECT_EQ(edit->Field(), nullptr);
  edit->DataChange();
  EXPECT_EQ(edit->Text(), "");
  EXPECT_FALSE(edit->UpdateRecord());
}

}  // namespace
}  // namespace ravlet::test
