// Window conversion over the window model's own controls: the published
// texts, fonts and list styles they carry.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/code_converter.h"
#include "language/language_fixture.h"
#include "platform/vcl/comctrls/menus.h"
#include "platform/vcl/form.h"
#include "platform/vcl/grids/string_grid.h"
#include "platform/vcl/stdctrls/button.h"
#include "platform/vcl/stdctrls/check_box.h"
#include "platform/vcl/stdctrls/edit.h"
#include "platform/vcl/stdctrls/label.h"
#include "platform/vcl/stdctrls/list_box.h"
#include "platform/vcl/stdctrls/memo.h"
#include "platform/vcl/stdctrls/radio_group.h"

namespace ravlet {
namespace {

using testing::LanguageInstall;
using Lines = std::vector<std::string>;

// Creates the control owned by the window, so it is freed with the window, then names it and
// places it on the window.
template <typename T>
T* Place(qv::TForm* window, const char* name) {
  auto* control = qv::Create<T>(window);
  control->SetName(name);
  control->SetParent(window);
  return control;
}

// The interface code page is 950 on a 936 system. Simplified texts are expected to become
// Traditional, and fonts to take SimSun with the Big5 charset. The edit's text and a caption whose
// characters match in both forms stay as they were.
TEST(StandardControlsConversionTest, TraditionalInterface) {
  LanguageInstall install({936, "950", "936"});
  auto window = qv::CreateUnowned<qv::TForm>();
  // The converter is owned by the window like the controls, and it acts only when ConvertForm is
  // called below.
  auto* converter = qv::Create<TCodeConverter>(window.get());
  auto* label = Place<qv::TLabel>(window.get(), "lblDate");
  label->SetCaption("打印日期");  // the same characters in both forms
  label->SetHint("选择日期");
  auto* button = Place<qv::TButton>(window.get(), "btnQuery");
  button->SetCaption("查询");
  auto* check = Place<qv::TCheckBox>(window.get(), "chkNotify");
  check->SetCaption("完成后通知");
  auto* edit = Place<qv::TEdit>(window.get(), "edCode");
  edit->SetText("编号");
  auto* list = Place<qv::TListBox>(window.get(), "lbUsers");
  list->Items()->Add("用户");
  list->Items()->Add("报表");
  // A list box holding items is expected to come out with the lbOwnerDrawFixed style after
  // conversion.
  list->SetItemIndex(1);
  auto* memo = Place<qv::TMemo>(window.get(), "meNote");
  memo->Lines()->SetText("说明");
  auto* group = Place<qv::TRadioGroup>(window.get(), "rgKind");
  group->SetCaption("输出");
  group->Items()->Add("报表文件");

  // Only cells (0,0) and (1,1) are filled, so (1,0) checks that an empty cell stays empty.
  auto* grid = Place<qv::TStringGrid>(window.get(), "grReceive");
  grid->SetColCount(2);
  grid->SetRowCount(2);
  grid->SetCells(0, 0, "用户");
  grid->SetCells(1, 1, "报表");

  // One call walks every control of the window: captions, hints, item lists, memo lines, grid
  // cells and fonts.
  converter->ConvertForm(window.get());

  EXPECT_EQ(label->Caption(), "打印日期");
  EXPECT_EQ(label->Hint(), "選擇日期");
  EXPECT_EQ(label->Font()->Name(), "SimSun");
  EXPECT_EQ(label->Font()->Charset(), qv::CHINESEBIG5_CHARSET);
  EXPECT_EQ(button->Caption(), "查詢");
  EXPECT_EQ(check->Caption(), "完成後通知");
  // Unlike the other texts, the edit's Text is expected to keep its Simplified characters.
  EXPECT_EQ(edit->Text(), "编号");
  EXPECT_EQ(list->Items()->ToVector(), (Lines{"用戶", "報表"}));
  EXPECT_EQ(list->Style(), qv::lbOwnerDrawFixed);
  EXPECT_EQ(memo->Lines()->ToVector(), Lines{"說明"});
  EXPECT_EQ(group->Caption(), "輸出");
  EXPECT_EQ(group->Items()->ToVector(), Lines{"報表文件"});
  EXPECT_EQ(grid->Cells(0, 0), "用戶");
  EXPECT_EQ(grid->Cells(1, 0), "");
  EXPECT_EQ(grid->Cells(1, 1), "報表");
}

// GB texts on a Big5 workstation: no text changes, GB fonts, owner-drawn
// menus, and the window caption in Traditional characters for the system.
TEST(StandardControlsConversionTest, FontsOnlyOnABig5Workstation) {
  // Each case uses a 936 interface code page, so the texts already match it. Only the system code
  // page changes what happens.
  struct Case {
    int system;
    const char* caption;
    bool ownerDraw;
  };
  // On a 950 system the window caption becomes Traditional and both menus become owner-drawn. On a
  // 936 system the caption stays as it is and the menus are not owner-drawn.
  const Case cases[] = {{950, "選擇報表", true}, {936, "选择报表", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    LanguageInstall install({c.system, "936", "936"});
    auto window = qv::CreateUnowned<qv::TForm>();
    window->SetCaption("选择报表");
    auto* converter = qv::Create<TCodeConverter>(window.get());
    auto* label = Place<qv::TLabel>(window.get(), "lblDate");
    label->SetCaption("选择日期");
    auto* mainMenu = qv::Create<qv::TMainMenu>(window.get());
    auto* popup = qv::Create<qv::TPopupMenu>(window.get());
    // The item is owned by the window but is added to the popup's items. Its caption is expected
    // to stay unconverted in both cases.
    auto* item = qv::Create<qv::TMenuItem>(window.get());
    item->SetCaption("删除");
    popup->Items()->Add(item);

    converter->ConvertForm(window.get());

    EXPECT_EQ(window->Caption(), c.caption);
    EXPECT_EQ(label->Caption(), "选择日期");
    EXPECT_EQ(item->Caption(), "删除");
    EXPECT_EQ(mainMenu->OwnerDraw(), c.ownerDraw);
    EXPECT_EQ(popup->OwnerDraw(), c.ownerDraw);
    // The GB2312 charset is checked only on the Big5 system, where fonts are expected to change.
    if (c.ownerDraw) {
      EXPECT_EQ(label->Font()->Charset(), qv::GB2312_CHARSET);
    }
  }
}

}  // namespace
}  // namespace ravlet
