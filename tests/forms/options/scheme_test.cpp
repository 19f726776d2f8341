// Condition schemes of a job window against the report server in process
// and the work center: saving through the save dialog, reopening, renaming,
// deleting, the views, and the value texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "controls/bit_check_box.h"
#include "controls/date_rule_editor.h"
#include "controls/lum_list_view.h"
#include "controls/lum_mask_edit.h"
#include "controls/qv_spin_edit.h"
#include "controls/select_panel.h"
#include "forms/base/forms_fixture.h"
#include "forms/options/frm_gene_condition.h"
#include "forms/options/opt_window.h"
#include "platform/automation/ole_call.h"
#include "platform/automation/ole_object.h"
#include "platform/classes/keys.h"
#include "platform/midas/client_data_set.h"
#include "platform/system/clock.h"
#include "platform/system/date_time.h"
#include "platform/text/string_utils.h"
#include "platform/vcl/application.h"
#include "platform/vcl/comctrls/list_items.h"
#include "platform/vcl/comctrls/menus.h"
#include "platform/vcl/comctrls/tool_bar.h"
#include "platform/vcl/dialogs/dialogs.h"
#include "platform/vcl/screen.h"
#include "platform/vcl/stdctrls/check_box.h"
#include "platform/vcl/stdctrls/combo_box.h"
#include "platform/vcl/stdctrls/edit.h"
#include "platform/vcl/stdctrls/group_box.h"
#include "platform/vcl/stdctrls/mask_edit.h"

namespace ravlet::testing {

// A job window with an edit, a check box, a selection panel and a date edit
// on its condition page; edDay is a date condition labelled "日期".
class TfrmSchemeWin : public TfrmRavOpt {
  QV_DECLARE_CLASS(TfrmSchemeWin)

 public:
  // Adds a check box, a selection panel and a date edit to tsOption1 after TfrmRavOpt has made
  // edCode. All four then appear in SchemeFields.
  explicit TfrmSchemeWin(qv::TComponent* owner) : TfrmRavOpt(owner) {
    SetName("frmRavScheme");
    chkFlag = qv::Create<qv::TCheckBox>(this);
    chkFlag->SetName("chkFlag");
    chkFlag->SetParent(tsOption1);
    spItems = qv::Create<TSelectPanel>(this);
    spItems->SetName("spItems");
    spItems->SetParent(tsOption1);
    spItems->SetCaption("项目");
    edDay = qv::Create<qv::TMaskEdit>(this);
    edDay->SetName("edDay");
    edDay->SetParent(tsOption1);
    edDay->SetText("");
  }
  void SetupOptions() override {
    TfrmRavOpt::SetupOptions();
    // Raises the count two past BaseConditionCount, so that slot 2 exists for edDay.
    SetConditionCount(BaseConditionCount + 2);
    SetDateFields("edDay");
  }
  bool CollectConditionLabels(qv::Variant& labels, int32_t count) override {
    if (!TfrmRavOpt::CollectConditionLabels(labels, count)) return false;
    labels[2] = qv::VarArrayOf({qv::Variant("日期"), qv::Variant("edDay")});
    return true;
  }
  bool CollectConditionValues(qv::Variant& values, int32_t count) override {
    if (!TfrmRavOpt::CollectConditionValues(values, count)) return false;
    // Sent as raw display text, with no conversion.
    values[2] = qv::Variant(edDay->Text());
    return true;
  }

  qv::TCheckBox* chkFlag = nullptr;
  TSelectPanel* spItems = nullptr;
  qv::TMaskEdit* edDay = nullptr;
};

QV_DEFINE_CLASS(TfrmSchemeWin, TfrmRavOpt, r) {}

namespace {

// Input for the modal runs of a save: events for the save dialog, answers
// for message dialogs (whose texts are kept), in one queue.
class SaveScript : public qv::TInputSource {
 public:
  SaveScript& Do(qv::TInputEvent event) {
    steps_.push_back(std::move(event));
    return *this;
  }
  // Types the name into the dialog and presses OK.
  SaveScript& Name(const std::string& name) {
    return Do(qv::TInputEvent::SetFocus("edConName"))
        .Do(qv::TInputEvent::TypeText(name))
        .Do(qv::TInputEvent::Click("btnOk"));
  }
  SaveScript& Answer(const std::string& button) { return Do(qv::TInputEvent::Click(button)); }

  // Asked for the next input while the application runs a modal form. It returns false when no
  // modal form is open. Each call first records the open save dialog or message text, then hands
  // out the next planned event.
  bool Next(qv::TInputEvent& event) override {
    qv::TCustomForm* modal = qv::Screen->ModalForm();
    if (modal == nullptr) return false;
    // Dialogs gains an entry on every call made while the save dialog is open, so one dialog can
    // be listed several times.
    if (auto* dialog = dynamic_cast<TfrmGeneCondition*>(modal)) Dialogs.push_back(dialog);
    if (auto* message = dynamic_cast<qv::TMessageForm*>(modal))
      Messages.push_back(qv::TrimRight(message->Message()->Caption()));
    if (steps_.empty()) {
      // Nothing more planned: leave whatever is open.
      event = qv::TInputEvent::Click(dynamic_cast<qv::TMessageForm*>(modal) ? "OK" : "btnCancel");
      ++Unplanned;
      return true;
    }
    event = steps_.front();
    steps_.pop_front();
    return true;
  }

  std::vector<std::string> Messages;
  std::vector<TfrmGeneCondition*> Dialogs;
  int Unplanned = 0;

 private:
  std::deque<qv::TInputEvent> steps_;
};

// Installs a fresh SaveScript as the application's input source for one scope. The destructor
// removes it, then processes pending messages before the next scope starts.
class ScopedScript {
 public:
  ScopedScript() : script_(std::make_shared<SaveScript>()) {
    qv::Application->SetInputSource(script_);
  }
  ~ScopedScript() {
    qv::Application->SetInputSource(nullptr);
    qv::Application->ProcessMessages();
  }
  // Reaches the script's members, for example script->Messages.
  SaveScript* operator->() const { return script_.get(); }

 private:
  std::shared_ptr<SaveScript> script_;
};

qv::Variant StartParams() {
  return qv::VarArrayOf({qv::Variant("LIN"), qv::Variant("DEMO"), qv::Variant("ERPDB"),
                         qv::Variant(int32_t{0}), qv::Variant("extra")});
}

class SchemeTest : public ::testing::Test {
 protected:
  qv::TComponentPtr<TfrmSchemeWin> NewWindow() {
    auto window = qv::CreateUnowned<TfrmSchemeWin>();
    window->SetModuleFile(install_.Files().Path("Erp/RavletC.so").string());
    window->WorkCenter = qv::CreateOleObject("PellamWorkCenter.Manager");
    EXPECT_TRUE(window->InitModule(StartParams())) << window->ErrorTexts;
    // Fills lstCondition from the server, so Captions and Select see the saved schemes.
    EXPECT_TRUE(window->LoadSchemeList());
    return window;
  }

  static std::vector<std::string> Captions(const TfrmSchemeWin& window) {
    std::vector<std::string> captions;
    qv::TListItems* items = window.lstCondition->Items();
    for (int i = 0; i < items->Count(); ++i) captions.push_back(items->Item(i)->Caption());
    return captions;
  }

  static void Select(TfrmSchemeWin& window, const std::string& caption) {
    qv::TListItems* items = window.lstCondition->Items();
    for (int i = 0; i < items->Count(); ++i)
      if (items->Item(i)->Caption() == caption) window.lstCondition->SetSelected(items->Item(i));
  }

  // The stored value text of a scheme, read back from the provider.
  static std::string StoredValues(TfrmSchemeWin& window, const std::string& name) {
    // Reloads first, so the data set holds the latest rows. The name is converted to its stored
    // form before Locate.
    window.LoadSchemeList();
    EXPECT_TRUE(window.ClientDataSet1->Locate(
        "NCONDITION", qv::Variant(window.QvConverter->ConvertUIToDB(qv::Variant(name)))));
    return window.ClientDataSet1->FieldByName("VCONDITION").AsString();
  }

  // Saves through btnInsert with a plain name and no rules.
  static void Save(TfrmSchemeWin& window, const std::string& name) {
    // The script lives only for this one save, so any form beyond the planned name is closed by
    // its fallback.
    ScopedScript script;
    script->Name(name);
    window.btnInsert->Click();
  }

  FormsInstall install_;
};

// Rebuilds the panel's list: the first cell of each row becomes the caption and the rest become
// sub-items.
void FillList(TSelectPanel& panel, const std::vector<std::vector<std::string>>& rows) {
  qv::TListItems* items = panel.ListBox()->Items();
  items->Clear();
  for (const auto& row : rows) {
    qv::TListItem* item = items->Add();
    item->SetCaption(row[0]);
    for (size_t k = 1; k < row.size(); ++k) item->SubItems()->Add(row[k]);
  }
}

// Reads the list back in the shape FillList takes, so rows can be compared directly.
std::vector<std::vector<std::string>> Rows(const TSelectPanel& panel) {
  std::vector<std::vector<std::string>> rows;
  qv::TListItems* items = panel.ListBox()->Items();
  for (int i = 0; i < items->Count(); ++i) {
    std::vector<std::string> row{items->Item(i)->Caption()};
    for (int k = 0; k < items->Item(i)->SubItems()->Count(); ++k)
      row.push_back(items->Item(i)->SubItems()->Strings(k));
    rows.push_back(row);
  }
  return rows;
}

TEST_F(SchemeTest, TheFieldListCoversTheConditionControls) {
  auto window = NewWindow();
  // Each condition control appears as component.property followed by ';'. The selection panel is
  // recorded through its style.
  EXPECT_NE(window->SchemeFields.find("edCode.text;"), std::string::npos);
  EXPECT_NE(window->SchemeFields.find("chkFlag.checked;"), std::string::npos);
  EXPECT_NE(window->SchemeFields.find("spItems.style;"), std::string::npos);
  EXPECT_NE(window->SchemeFields.find("edDay.text;"), std::string::npos);
}

TEST_F(SchemeTest, ASavedSchemeReopensEveryKindOfValue) {
  struct Case {
    const char* name;
    TSelectStyle style;
    bool user_choice;
    std::vector<std::vector<std::string>> rows;
  };
  // Rows include control characters (\x01 to \x04) inside captions and sub-items, including those
  // the stored layout uses between parts. They must survive a save and a reopen.
  const Case cases[] = {
      {"range", sp_Range, true, {}},
      {"list", sp_Discrete, true, {{"A", "a1"}, {"B", "b1"}}},
      {"choice of the range", sp_UserChoice, true, {}},
      {"choice of the list", sp_UserChoice, false, {{"C", "c\x01x"}, {"D\x03y", "d\x04z"}}},
      {"separators and escapes", sp_Discrete, true, {{"\x02L", "\x02R"}, {"\x01", ""}}},
  };
  qv::ScopedClock clock(qv::EncodeDateTime(2026, 12, 9, 10, 0, 0, 0));
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string scheme = "S" + std::to_string(++n);
    {
      auto window = NewWindow();
      // A line break inside a value, while the stored text itself puts one value per line.
      window->edCode->SetText("line one\r\nline two");
      window->chkFlag->SetChecked(true);
      window->spItems->SetStyle(c.style);
      if (c.style == sp_UserChoice) window->spItems->SetUserChoice(c.user_choice);
      window->spItems->edBegin()->SetText(
          "A\x03"
          "01");
      window->spItems->edFinal()->SetText("Z99");
      FillList(*window->spItems, c.rows);
      Save(*window, scheme);
      // One more scheme per case, because earlier cases' schemes stay on the server.
      EXPECT_EQ(Captions(*window).size(), static_cast<size_t>(n));
    }
    auto window = NewWindow();
    // The style is set before opening. RangeActive below then decides whether the range edits or
    // the list rows are compared.
    window->spItems->SetStyle(c.style);
    Select(*window, scheme);
    ScopedScript script;
    window->btnOpen->Click();
    EXPECT_TRUE(script->Messages.empty()) << script->Messages[0];
    EXPECT_EQ(window->edCode->Text(), "line one\r\nline two");
    EXPECT_TRUE(window->chkFlag->Checked());
    if (c.style == sp_UserChoice) {
      EXPECT_EQ(window->spItems->UserChoice(), c.user_choice);
    }
    if (window->spItems->RangeActive()) {
      EXPECT_EQ(window->spItems->edBegin()->Text(),
                "A\x03"
                "01");
      EXPECT_EQ(window->spItems->edFinal()->Text(), "Z99");
    } else {
      EXPECT_EQ(Rows(*window->spItems), c.rows);
    }
  }
}

TEST_F(SchemeTest, AListIsStoredInTheReadableLayout) {
  auto window = NewWindow();
  window->spItems->SetStyle(sp_Discrete);
  FillList(*window->spItems, {{"A", "a1"}, {"B", "b1"}});
  window->edCode->SetText("X");
  Save(*window, "layout");
  const std::string text = StoredValues(*window, "layout");
  // Expected layout: the panel's style name, then \x03, then each row as caption, \x01, sub-item
  // and \x04, with the whole panel entry on its own line.
  EXPECT_NE(text.find("\r\nsp_Discrete\x03"
                      "A\x01"
                      "a1\x04"
                      "B\x01"
                      "b1\x04\r\n"),
            std::string::npos)
      << text;
  // edCode is the first field, so its value opens the text.
  EXPECT_EQ(text.substr(0, 3), "X\r\n");
}

TEST_F(SchemeTest, ADateRuleStoresTheDateOfTheDayAndTheRuleForLaterDays) {
  {
    qv::ScopedClock clock(qv::EncodeDateTime(2026, 12, 9, 10, 0, 0, 0));
    auto window = NewWindow();
    window->edDay->SetText("2026/12/09");
    ScopedScript script;
    // One month back, first day: through the dialog's editors.
    script->Do(qv::TInputEvent::Click("edSetDate"))
        .Do(qv::TInputEvent::SetFocus("seSetDay1"))
        .Do(qv::TInputEvent::Keystroke(qv::VK_DOWN))
        .Do(qv::TInputEvent::SetFocus("cboSetDay1"))
        .Do(qv::TInputEvent::Keystroke(qv::VK_DOWN))
        .Do(qv::TInputEvent::SetFocus("cboSetDay2"))
        .Do(qv::TInputEvent::Keystroke(qv::VK_DOWN))
        .Name("月初");
    window->btnInsert->Click();
    ASSERT_EQ(Captions(*window), std::vector<std::string>{"月初"});
    const std::string text = StoredValues(*window, "月初");
    // The stored value is the rule's date on the saving day. One month back from 2026/12/09, first
    // day, gives 20261101.
    EXPECT_NE(text.find("\r\n20261101\r\n"), std::string::npos) << text;
    ASSERT_EQ(window->SchemeDateRules->Count(), 1);
    EXPECT_EQ(window->SchemeDateRules->Strings(0),
              "1\x03"
              "edDay\x03"
              "Y\x03-1\x03"
              "1\x03"
              "1\x03"
              "0\x03"
              "D");
  }
  // Opened on a later day in two date styles: the rule moves with that day.
  qv::ScopedClock clock(qv::EncodeDateTime(2027, 3, 20, 10, 0, 0, 0));
  auto window = NewWindow();
  Select(*window, "月初");
  window->btnOpen->Click();
  // Opening on 2027-03-20 reapplies the rule: one month back, first day, gives 2027/02/01.
  EXPECT_EQ(window->edDay->Text(), "2027/02/01");
  // A reader of the value lines alone gets the saved day.
  EXPECT_TRUE(window->DecodeSchemeText("edDay.text;", "20261101\r\n"));
  EXPECT_EQ(window->edDay->Text(), "2026/11/01");
}

TEST_F(SchemeTest, RenamingChecksTheNewName) {
  auto window = NewWindow();
  Save(*window, "Alpha");
  Save(*window, "Beta");
  struct Case {
    const char* name;
    std::string text;
    std::string message;  // empty when accepted
    const char* kept;
  };
  // The cases bracket the 20-byte limit from both sides and check blank and duplicate names. A
  // name differing only in case from Beta is accepted.
  const Case cases[] = {
      {"21 bytes", "一二三四五六七八九十A", "方案名长度不可大于20!", "Alpha"},
      {"blanks", "   ", "方案名不可空白!", "Alpha"},
      {"another scheme's name", "Beta", "此方案名称已经存在！", "Alpha"},
      {"the same name", "Alpha", "", "Alpha"},
      {"differs in case only", "beta", "", "beta"},
      {"20 bytes", "一二三四五六七八九十", "", "一二三四五六七八九十"},
  };
  // Follows the caption the previous case left, so each case selects the scheme under its present
  // name.
  std::string current = "Alpha";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedScript script;
    Select(*window, current);
    qv::TListItem* item = window->lstCondition->Selected();
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->EditCaption());
    window->lstCondition->Editor()->SetText(c.text);
    // EndEdit(true) accepts the typed text, which runs the rename check.
    window->lstCondition->EndEdit(true);
    if (c.message.empty()) {
      EXPECT_TRUE(script->Messages.empty());
    } else {
      ASSERT_EQ(script->Messages.size(), 1u);
      EXPECT_EQ(script->Messages[0], c.message);
    }
    EXPECT_EQ(item->Caption(), c.kept);
    current = c.kept;
  }
  // The reload shows the accepted renames reached the server. Alpha became beta and then the
  // 20-byte name, while Beta was never touched.
  window->LoadSchemeList();
  std::vector<std::string> captions = Captions(*window);
  std::sort(captions.begin(), captions.end());
  EXPECT_EQ(captions, (std::vector<std::string>{"Beta", "一二三四五六七八九十"}));
}

TEST_F(SchemeTest, ARefusedRenameOrDeleteKeepsTheServersSchemes) {
  auto window = NewWindow();
  auto other = NewWindow();
  Save(*window, "Gone");
  Save(*window, "Kept");
  // Loads other's list so it can select Gone. window's list is not reloaded, so it still shows
  // Gone after the delete.
  other->LoadSchemeList();
  // Another window deletes "Gone"; this one still lists it.
  {
    ScopedScript script;
    script->Answer("Yes");
    Select(*other, "Gone");
    // The handler works on the selection, so a null sender is enough. The Yes answer confirms the
    // delete.
    other->btnDeleteClick(nullptr);
  }
  EXPECT_EQ(Captions(*other), std::vector<std::string>{"Kept"});
  {
    ScopedScript script;
    Select(*window, "Gone");
    std::string text = "New";
    // Renaming a scheme the server no longer has throws and shows the failure message. It also
    // puts the old name back into text.
    EXPECT_THROW(
        window->lstConditionEdited(window->lstCondition, window->lstCondition->Selected(), text),
        qv::Exception);
    EXPECT_EQ(text, "Gone");
    ASSERT_EQ(script->Messages.size(), 1u);
    EXPECT_EQ(script->Messages[0], "更改方案名失败!");
  }
  {
    ScopedScript script;
    script->Answer("Yes");
    Select(*window, "Gone");
    // Deleting the vanished scheme throws after Yes, and the list is not reloaded.
    EXPECT_THROW(window->btnDeleteClick(nullptr), qv::Exception);
    EXPECT_EQ(Captions(*window).size(), 2u) << "a refused delete does not reload";
  }
  {
    ScopedScript script;
    // Answering No keeps Kept.
    script->Answer("No");
    Select(*window, "Kept");
    window->btnDeleteClick(nullptr);
  }
  window->LoadSchemeList();
  EXPECT_EQ(Captions(*window), std::vector<std::string>{"Kept"});
}

TEST_F(SchemeTest, SavingAsksBeforeReplacingAndCancellingStoresNothing) {
  auto window = NewWindow();
  window->edCode->SetText("first");
  Save(*window, "Same");
  window->edCode->SetText("second");
  {
    // Replacing refused: the dialog stays open with the focus in the name;
    // then cancelled: nothing stored, nothing reloaded.
    ScopedScript script;
    // Same name again: the replace question gets Cancel, which leaves the dialog open, and
    // btnCancel then closes it.
    script->Name("Same").Answer("Cancel").Do(qv::TInputEvent::Click("btnCancel"));
    // Clearing the list lets the test see whether the cancelled save reloaded it.
    window->lstCondition->Items()->Clear();
    window->btnInsert->Click();
    ASSERT_EQ(script->Messages.size(), 1u);
    EXPECT_EQ(script->Messages[0], "此方案名已存在！是否将原来的方案替换为此方案?");
    // Unplanned 0 shows that the script's own btnCancel closed the dialog, not the fallback.
    EXPECT_EQ(script->Unplanned, 0);
    EXPECT_EQ(window->lstCondition->Items()->Count(), 0) << "a cancelled save reloads nothing";
  }
  // The scheme still holds the first value.
  EXPECT_EQ(StoredValues(*window, "Same").substr(0, 7), "first\r\n");
  {
    ScopedScript script;
    script->Name("Same").Answer("OK");
    window->btnInsert->Click();
  }
  EXPECT_EQ(StoredValues(*window, "Same").substr(0, 8), "second\r\n");
  {
    // Names the rename would refuse are refused here too.
    ScopedScript script;
    // After each refusal message, OK goes back to the dialog for another name. The final btnCancel
    // ends the save with nothing stored.
    script->Name("   ")
        .Answer("OK")
        .Name("一二三四五六七八九十A")
        .Answer("OK")
        .Do(qv::TInputEvent::Click("btnCancel"));
    window->btnInsert->Click();
    EXPECT_EQ(script->Messages,
              (std::vector<std::string>{"方案名不可空白!", "方案名长度不可大于20!"}));
  }
  EXPECT_EQ(Captions(*window), std::vector<std::string>{"Same"});
}

TEST_F(SchemeTest, TheDialogListsTheDateConditionsWithTheirEditors) {
  auto window = NewWindow();
  // Of the names given, the dialog lists spItems, edDay and edCode by caption, with one rule each
  // in SchemeDateRules. The date edits named after them are not listed.
  TfrmGeneCondition* dialog = qv::Create<TfrmGeneCondition>(
      window.get(), "spItems,edDay,edCode,edDate,meStartDate,meEndDate,edPrintDate", 4);
  ASSERT_EQ(dialog->cbodatecondition->Items()->Count(), 3);
  EXPECT_EQ(dialog->cbodatecondition->Items()->Strings(0), "项目");
  EXPECT_EQ(dialog->cbodatecondition->Items()->Strings(1), "日期");
  EXPECT_EQ(dialog->cbodatecondition->Items()->Strings(2), "编号");
  EXPECT_EQ(window->SchemeDateRules->Count(), 3);
  EXPECT_TRUE(dialog->gbDateFields->Enabled());
  // A range shows the range panel, its editors off until the check box.
  EXPECT_TRUE(dialog->RuleEditor->RangePanel()->Visible());
  EXPECT_FALSE(dialog->RuleEditor->SinglePanel()->Visible());
  EXPECT_FALSE(dialog->RuleEditor->Count(TRuleRow::Begin)->Enabled());
  dialog->RuleEditor->Check(TRuleRow::Begin)->Click();
  EXPECT_TRUE(dialog->RuleEditor->Count(TRuleRow::Begin)->Enabled());
  // The Begin row starts with 0 and the component name, and Y follows once its check box is
  // ticked.
  EXPECT_EQ(window->SchemeDateRules->Strings(0).substr(0, 12), "0\x03spItems\x03Y\x03");
  // Leaving a count that holds no number other than 0 turns it into "0".
  for (const char* typed : {"-", "", " 0 ", "abc"}) {
    dialog->RuleEditor->Count(TRuleRow::Begin)->SetText(typed);
    dialog->seSetDay_B1Exit(dialog->RuleEditor->Count(TRuleRow::Begin));
    EXPECT_EQ(dialog->RuleEditor->Count(TRuleRow::Begin)->Text(), "0") << typed;
  }
  dialog->Free();
  // Without date conditions the group is disabled.
  TfrmGeneCondition* plain = qv::Create<TfrmGeneCondition>(window.get(), "edDate,a,b,c", 4);
  EXPECT_FALSE(plain->gbDateFields->Enabled());
  EXPECT_EQ(window->SchemeDateRules->Count(), 0);
  plain->Free();
}

// Showing an entry sets the editors and their enabling; year-month entries
// enable only the counts; a malformed entry stops part-way.
TEST_F(SchemeTest, TheRuleEditorShowsEntriesOfEveryShape) {
  auto window = NewWindow();
  TfrmGeneCondition* dialog = qv::Create<TfrmGeneCondition>(
      window.get(), "spItems,edDay,edCode,edDate,meStartDate,meEndDate,edPrintDate", 4);
  TDateRuleEditor& editor = *dialog->RuleEditor;
  struct Case {
    const char* name;
    std::string entry;
    TRuleRow row;
    bool count, unit, mode, offset;  // enabled
    const char* count_text;
    int unit_index;
  };
  const Case cases[] = {
      {"active date, move by days",
       "1\x03"
       "edDay\x03Y\x03-2\x03"
       "1\x03"
       "0\x03"
       "5\x03"
       "D",
       TRuleRow::Single, true, true, true, true, "-2", 1},
      {"active date, last day",
       "1\x03"
       "edDay\x03Y\x03"
       "3\x03"
       "0\x03"
       "2\x03"
       "9\x03"
       "D",
       TRuleRow::Single, true, true, true, false, "3", 0},
      {"inactive date",
       "1\x03"
       "edDay\x03N\x03"
       "0\x03"
       "0\x03"
       "0\x03"
       "0\x03"
       "D",
       TRuleRow::Single, false, false, false, true, "0", 0},
      {"year-month range end",
       "0\x03sp\x03N\x03"
       "0\x03"
       "1\x03"
       "0\x03"
       "0\x03Y\x03-12\x03"
       "0\x03"
       "0\x03"
       "0\x03M",
       TRuleRow::End, true, false, false, true, "-12", 0},
      {"malformed unit",
       "1\x03"
       "edDay\x03Y\x03"
       "7\x03x\x03"
       "0\x03"
       "0\x03"
       "D",
       TRuleRow::Single, true, true, true, true, "7", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Overwrites edDay's entry, then reselects it so the change handler shows the new text.
    window->SchemeDateRules->SetString(1, c.entry);
    dialog->cbodatecondition->SetItemIndex(1);
    dialog->cbodateconditionChange(dialog->cbodatecondition);
    // The range panel shows for Begin and End rows, and the single panel for a Single row.
    EXPECT_EQ(editor.RangePanel()->Visible(), c.row != TRuleRow::Single);
    EXPECT_EQ(editor.Count(c.row)->Enabled(), c.count);
    EXPECT_EQ(editor.Unit(c.row)->Enabled(), c.unit);
    EXPECT_EQ(editor.Mode(c.row)->Enabled(), c.mode);
    EXPECT_EQ(editor.Offset(c.row)->Enabled(), c.offset);
    EXPECT_EQ(editor.Count(c.row)->Text(), c.count_text);
    EXPECT_EQ(editor.Unit(c.row)->ItemIndex(), c.unit_index);
    // Showing an entry does not count as editing, so nothing is written back.
    EXPECT_FALSE(dialog->RuleEditing());
  }
  // The malformed entry was not rewritten from half-set editors.
  EXPECT_EQ(window->SchemeDateRules->Strings(1), cases[4].entry);
  dialog->Free();
}

TEST_F(SchemeTest, ToolButton1CyclesTheViews) {
  auto window = NewWindow();
  // Each click moves to the next style in this order and ticks the matching menu item; the fourth
  // click lands on vsIcon.
  const qv::TViewStyle expected[] = {qv::vsSmallIcon, qv::vsList, qv::vsReport, qv::vsIcon};
  qv::TMenuItem* ticks[] = {window->N8, window->N9, window->N10, window->N7};
  for (int i = 0; i < 4; ++i) {
    window->ToolButton1Click(window->ToolButton1);
    EXPECT_EQ(window->lstCondition->ViewStyle(), expected[i]);
    EXPECT_TRUE(ticks[i]->Checked());
  }
}

TEST_F(SchemeTest, AValueTextThatDoesNotFitIsReported) {
  auto window = NewWindow();
  struct Case {
    const char* name;
    std::string fields;
    std::string text;
    bool ok;
  };
  // Cases: a check box value that is no Boolean name fails. Entries with no dot, no property, or
  // no such component do not stop decoding. Text with fewer lines than fields fails.
  const Case cases[] = {
      {"a Boolean that is no name", "chkFlag.checked;", "Maybe\r\n", false},
      {"bad entries and missing components are skipped", "nodot;x.;missing.text;edCode.text;",
       "1\r\n2\r\n3\r\nkept\r\n", true},
      {"fewer lines than fields", "edCode.text;chkFlag.checked;", "only\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(window->DecodeSchemeText(c.fields, c.text), c.ok);
  }
  // The last case set edCode to "only" before failing on the missing check box line, and the
  // failure does not undo it.
  EXPECT_EQ(window->edCode->Text(), "only") << "values up to the failing line stay";
}

}  // namespace
}  // namespace ravlet::testing
