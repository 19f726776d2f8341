/*
 * Exercises the message and error-record behaviour that TfrmBaseGene gives a report window. Codes
 * of the form type;id;args are looked up through the window's WorkCenter, recorded in ErrorCodes
 * and ErrorTexts, and shown as dialogs whose kind and buttons follow the type letter. Each
 * MessageTest builds and shows a TfrmMessageTest with a real work center, while
 * ScopedDialogAnswers captures every dialog into Seen and answers it with queued replies.
 * FixedMessages swaps in a work center that returns one fixed text or throws, so the fallback and
 * formatting paths can be reached. A parameterized suite repeats two dialogs under three
 * user-interface code pages.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "forms/base/forms_fixture.h"
#include "forms/base/frm_base_gene.h"
#include "forms/base/test_windows.h"
#include "platform/automation/auto_object.h"
#include "platform/automation/ole_object.h"
#include "platform/core/exception.h"

namespace ravlet::testing {
namespace {

using Names = std::vector<std::string>;

// A work center whose GetMessage answers one fixed text, or raises.
class TFixedMessages : public qv::TAutoObject {
 public:
  // Registers GetMessage with two parameters; the lambda captures text and raises by value, so
  // every call ignores its arguments and either throws EOleError or returns the same text.
  TFixedMessages(std::string text, bool raises) : TAutoObject("TFixedMessages") {
    RegisterMethod("GetMessage", 2, [text, raises](Args&) -> qv::Variant {
      if (raises) throw qv::EOleError("message table not reachable");
      return qv::Variant(text);
    });
  }
};

// Wraps a TFixedMessages in a Variant holding an IDispatch, the form WorkCenter accepts in place
// of the OLE object the fixture creates.
qv::Variant FixedMessages(const std::string& text, bool raises = false) {
  return qv::Variant(
      std::shared_ptr<qv::IDispatch>(std::make_shared<TFixedMessages>(text, raises)));
}

// Members are built in declaration order before the constructor body runs, so install_ and
// answers_ exist before the window is made; they are destroyed in reverse order after the
// destructor body hides the window.
class MessageTest : public ::testing::Test {
 protected:
  // Showing the window gives edCode the focus, which the focus test relies on for its first check.
  MessageTest() {
    window_ = qv::CreateUnowned<TfrmMessageTest>();
    window_->WorkCenter = qv::CreateOleObject("PellamWorkCenter.Manager");
    window_->Show();
  }
  // Hides only when window_ still holds a window.
  ~MessageTest() override {
    if (window_) window_->Hide();
  }

  FormsInstall install_;
  qv::TComponentPtr<TfrmMessageTest> window_;
  ScopedDialogAnswers answers_;
};

// Negative ids are recorded but not shown, unknown ids fall back to the undefined-message text
// with the code appended, extra fields fill the text's placeholders, and lower-case letters still
// look up the text but show an mtCustom dialog.
TEST_F(MessageTest, ACodeIsRecordedAndShownByItsTypeLetter) {
  struct Case {
    const char* code;
    bool shown;
    qv::TMsgDlgType kind;
    const char* text;
  } const cases[] = {
      {"E;000038", true, qv::mtError, "启动参数不足, 程序无法启动!"},
      {"I;-000004;J240001", false, qv::mtInformation, "作业已提交, 作业编号: J240001"},
      {"I;000008", true, qv::mtInformation, "查无此资料"},
      {"W;000004;客户编号", true, qv::mtWarning, "客户编号不存在!"},
      {"W;000002;明细;3;2", true, qv::mtWarning, "明细的数目不符: 应有 3 项, 实有 2 项!"},
      {"E;100082;起始日期", true, qv::mtError, "起始日期不可早于!"},
      {"E;-000038", false, qv::mtError, "启动参数不足, 程序无法启动!"},
      {"C;000038", true, qv::mtWarning, "未定义的信息 C;000038"},
      {"D;000038", true, qv::mtWarning, "未定义的信息 D;000038"},
      {"Q;000038", true, qv::mtConfirmation, "未定义的信息 Q;000038"},
      {"R;100235", true, qv::mtCustom, "页脚编号"},
      // Only the upper-case letters name a kind.
      {"e;000038", true, qv::mtCustom, "启动参数不足, 程序无法启动!"},
      {"w;000004;客户编号", true, qv::mtCustom, "客户编号不存在!"},
  };
  // Each case starts with ShowMessageCode(""), which clears both records, and clears Seen, so it
  // checks only its own code; each record entry ends with "; ".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    window_->ShowMessageCode("");
    answers_->Seen.clear();
    window_->ShowMessageCode(c.code);
    EXPECT_EQ(window_->ErrorCodes, std::string(c.code) + "; ");
    EXPECT_EQ(window_->ErrorTexts, std::string(c.text) + "; ");
    // ASSERT stops the case before Seen[0] is read when no dialog was expected.
    ASSERT_EQ(answers_->Seen.size(), c.shown ? 1u : 0u);
    if (!c.shown) continue;
    const SeenDialog& seen = answers_->Seen[0];
    EXPECT_EQ(seen.Kind, c.kind);
    EXPECT_EQ(seen.Text, c.text);
    // The caption is the one FormShow restores; ShowMessageCode offers a single OK button in every
    // shown case, captioned for the default interface.
    EXPECT_EQ(seen.Caption, "报表条件");
    EXPECT_EQ(seen.Buttons, Names{"OK"});
    EXPECT_EQ(seen.ButtonCaptions, Names{"确定"});
  }
}

// Codes are appended on every call while a text already in the record is not added again: J1 twice
// gives two code entries and one text entry.
TEST_F(MessageTest, TheRecordKeepsEveryCodeButEachTextOnce) {
  window_->ShowMessageCode("I;-000004;J1");
  window_->ShowMessageCode("I;-000004;J1");
  window_->ShowMessageCode("I;-000004;J2");
  EXPECT_EQ(window_->ErrorCodes, "I;-000004;J1; I;-000004;J1; I;-000004;J2; ");
  EXPECT_EQ(window_->ErrorTexts, "作业已提交, 作业编号: J1; 作业已提交, 作业编号: J2; ");

  // RecordErrorText trims the text and records the code E;-1 for each call, so the second call
  // adds a code but no text, and no dialog appears.
  window_->RecordErrorText("  Socket closed  ");
  window_->RecordErrorText("Socket closed");
  EXPECT_EQ(window_->ErrorCodes, "I;-000004;J1; I;-000004;J1; I;-000004;J2; E;-1; E;-1; ");
  EXPECT_EQ(window_->ErrorTexts,
            "作业已提交, 作业编号: J1; 作业已提交, 作业编号: J2; Socket closed; ");
  EXPECT_TRUE(answers_->Seen.empty());

  // A text that trims to nothing clears both records, and so does an empty code after J3 was just
  // recorded.
  window_->RecordErrorText(" \t ");
  EXPECT_EQ(window_->ErrorCodes, "");
  EXPECT_EQ(window_->ErrorTexts, "");
  window_->ShowMessageCode("I;-000004;J3");
  window_->ShowMessageCode("");
  EXPECT_EQ(window_->ErrorCodes, "");
  EXPECT_EQ(window_->ErrorTexts, "");
}

// While btnCancel has the focus every call is ignored, even the empty inputs that otherwise clear,
// so only the J1 entry made before the focus moved remains.
TEST_F(MessageTest, NothingIsShownOrRecordedWhileCancelHasTheFocus) {
  window_->ShowMessageCode("I;-000004;J1");
  window_->btnCancel->SetFocus();
  window_->ShowMessageCode("E;000038");
  window_->RecordErrorText("Socket closed");
  window_->RecordErrorText("");
  window_->ShowMessageCode("");
  EXPECT_EQ(window_->ErrorCodes, "I;-000004;J1; ");
  EXPECT_TRUE(answers_->Seen.empty());
}

// With QuietMessages set, a non-error ShowMessageByID shows nothing and returns 0, and
// ShowMessageCode still records its text; error messages are shown from both calls, giving two
// mtError dialogs.
TEST_F(MessageTest, QuietMessagesShowOnlyErrors) {
  window_->QuietMessages = true;
  EXPECT_EQ(window_->ShowMessageByID("W", "000004", {}, {"客户编号"}), 0);
  window_->ShowMessageCode("W;000004;客户编号");
  EXPECT_TRUE(answers_->Seen.empty());
  EXPECT_EQ(window_->ErrorTexts, "客户编号不存在!; ");
  answers_->Then("OK");
  EXPECT_EQ(window_->ShowMessageByID("E", "000038", {}), qv::mrOk);
  window_->ShowMessageCode("E;000038");
  ASSERT_EQ(answers_->Seen.size(), 2u);
  EXPECT_EQ(answers_->Seen[1].Kind, qv::mtError);
}

// With an empty button set the type letter picks both kind and buttons, so W offers OK and Cancel
// here though ShowMessageCode showed it with OK only; a non-empty set replaces the default
// buttons, and the result is the modal result of the answered button.
TEST_F(MessageTest, ShowMessageByIdTakesKindAndButtonsFromTheTypeLetter) {
  struct Case {
    const char* type;
    const char* id;
    qv::TMsgDlgButtons buttons;
    std::vector<std::string> args;
    qv::TMsgDlgType kind;
    Names shown_buttons;
    const char* answer;
    qv::TModalResult result;
    const char* text;
  } const cases[] = {
      {"C",
       "000038",
       {},
       {},
       qv::mtWarning,
       {"OK", "Cancel"},
       "Cancel",
       qv::mrCancel,
       "未定义的信息 C;000038"},
      {"D",
       "000038",
       {},
       {},
       qv::mtWarning,
       {"Yes", "No", "Cancel"},
       "No",
       qv::mrNo,
       "未定义的信息 D;000038"},
      {"E", "000038", {}, {}, qv::mtError, {"OK"}, "OK", qv::mrOk, "启动参数不足, 程序无法启动!"},
      {"I", "000008", {}, {}, qv::mtInformation, {"OK"}, "OK", qv::mrOk, "查无此资料"},
      {"Q",
       "000038",
       {},
       {},
       qv::mtConfirmation,
       {"OK", "Cancel"},
       "OK",
       qv::mrOk,
       "未定义的信息 Q;000038"},
      {"W",
       "000002",
       {},
       {"明细", "3", "2"},
       qv::mtWarning,
       {"OK", "Cancel"},
       "Cancel",
       qv::mrCancel,
       "明细的数目不符: 应有 3 项, 实有 2 项!"},
      {"R", "100235", {}, {}, qv::mtCustom, {"OK"}, "OK", qv::mrOk, "页脚编号"},
      {"Q",
       "000038",
       {qv::mbYes, qv::mbNo},
       {},
       qv::mtConfirmation,
       {"Yes", "No"},
       "Yes",
       qv::mrYes,
       "未定义的信息 Q;000038"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + ";" + c.id);
    answers_->Seen.clear();
    // The answer is queued before the modal call because the dialog is answered while the call is
    // still running.
    answers_->Then(c.answer);
    EXPECT_EQ(window_->ShowMessageByID(c.type, c.id, c.buttons, c.args), c.result);
    ASSERT_EQ(answers_->Seen.size(), 1u);
    EXPECT_EQ(answers_->Seen[0].Kind, c.kind);
    EXPECT_EQ(answers_->Seen[0].Buttons, c.shown_buttons);
    EXPECT_EQ(answers_->Seen[0].Text, c.text);
  }
  // ShowMessageByID records nothing, so both records stay empty after all cases.
  EXPECT_EQ(window_->ErrorCodes, "");
  EXPECT_EQ(window_->ErrorTexts, "");
}

// When WorkCenter is an empty Variant or its GetMessage throws, GetMessageText returns a fallback
// naming the type and id, split by a carriage return, and ShowMessageCode shows that fallback as
// the dialog text.
TEST_F(MessageTest, WithoutAnswerFromTheWorkCenterTheTypeAndNumberAreShown) {
  const std::string expected = "Can not Get Message\rType= E, ID= 000038 ";
  for (const qv::Variant& center : {qv::Variant(), FixedMessages("", true)}) {
    window_->WorkCenter = center;
    EXPECT_EQ(window_->GetMessageText("E", "000038"), expected);
  }
  window_->ShowMessageCode("E;000038");
  ASSERT_EQ(answers_->Seen.size(), 1u);
  EXPECT_EQ(answers_->Seen[0].Text, expected);
}

// When the arguments cannot fill the text's placeholders (a string for %d), the dialog shows the
// raw text, a carriage return, then the arguments joined by semicolons with the unused slots up to
// ten left empty.
TEST_F(MessageTest, ATextThatDoesNotFitItsArgumentsIsShownWithThemAppended) {
  window_->WorkCenter = FixedMessages("%d rows for %s");
  window_->ShowMessageCode("E;000001;a;b");
  ASSERT_EQ(answers_->Seen.size(), 1u);
  EXPECT_EQ(answers_->Seen[0].Text, "%d rows for %s\ra;b;;;;;;;;;");
  answers_->Seen.clear();
  window_->ShowMessageByID("E", "000001", {}, {"a"});
  ASSERT_EQ(answers_->Seen.size(), 1u);
  EXPECT_EQ(answers_->Seen[0].Text, "%d rows for %s\ra;;;;;;;;;;");
}

// Ten %s placeholders take ten arguments; an eleventh throws EVariantBadIndexError from both
// calls, ShowMessageCode having recorded the code before throwing, and no dialog is shown.
TEST_F(MessageTest, TenArgumentsAreTheMost) {
  window_->WorkCenter = FixedMessages("%s%s%s%s%s%s%s%s%s%s");
  window_->ShowMessageCode("I;-000001;0;1;2;3;4;5;6;7;8;9");
  EXPECT_EQ(window_->ErrorTexts, "0123456789; ");
  const std::string eleven = "I;-000001;0;1;2;3;4;5;6;7;8;9;10";
  EXPECT_THROW(window_->ShowMessageCode(eleven), qv::EVariantBadIndexError);
  EXPECT_EQ(window_->ErrorCodes, "I;-000001;0;1;2;3;4;5;6;7;8;9; " + eleven + "; ");
  EXPECT_THROW(window_->ShowMessageByID("I", "000001", {},
                                        {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}),
               qv::EVariantBadIndexError);
  EXPECT_TRUE(answers_->Seen.empty());
}

// ErrorFocusControl follows the focus until SetErrorFocusControl fixes it; then a warning leaves
// the focus where it is, while an error moves it to the chosen control.
TEST_F(MessageTest, AnErrorGivesTheFocusBackToErrorFocusControl) {
  EXPECT_EQ(window_->ErrorFocusControl(), window_->edCode);  // focused when shown
  window_->edName->SetFocus();
  EXPECT_EQ(window_->ErrorFocusControl(), window_->edName);
  window_->edCode->SetFocus();
  window_->SetErrorFocusControl(window_->edName);

  window_->ShowMessageCode("W;000004;客户编号");
  EXPECT_TRUE(window_->edCode->Focused());
  window_->ShowMessageCode("E;000038");
  EXPECT_TRUE(window_->edName->Focused());
  EXPECT_EQ(answers_->Seen.size(), 2u);

  // A freed control is forgotten.
  window_->edCode->SetFocus();
  // Once the chosen control is freed the window reports no error control and an error leaves the
  // focus on edCode.
  window_->SetErrorFocusControl(window_->edName);
  window_->edName->Free();
  EXPECT_EQ(window_->ErrorFocusControl(), nullptr);
  window_->ShowMessageCode("E;000038");
  EXPECT_TRUE(window_->edCode->Focused());
}

// The first ProcessMessages settles the focus on edName; the second delivers what was queued
// during the dialog, so exactly one button-up reaches the active edit and none reaches the other.
TEST_F(MessageTest, TheActiveControlGetsAButtonUpAfterADialog) {
  window_->edName->SetFocus();
  qv::Application->ProcessMessages();
  window_->ShowMessageByID("I", "000008", {});
  qv::Application->ProcessMessages();
  EXPECT_EQ(window_->edName->ButtonUps, 1);
  EXPECT_EQ(window_->edCode->ButtonUps, 0);
}

// The argument nests a label pair for edCode and one value under a leading 0 and true; handling it
// sets Converted without showing any dialog.
TEST_F(MessageTest, AHandOverConvertsTheTextsFirst) {
  const qv::Variant labels = qv::VarArrayOf({qv::VarArrayOf({"代码", "edCode"})});
  const qv::Variant data = qv::VarArrayOf({labels, qv::VarArrayOf({"A01"})});
  window_->ApplyHostConditions(qv::VarArrayOf({0, qv::VarArrayOf({true, data})}));
  EXPECT_TRUE(window_->Converted);
  EXPECT_TRUE(answers_->Seen.empty());
}

// Dialog buttons and fonts on each user interface, and message texts from
// the database converted for it.
class MessageCodePageTest : public ::testing::TestWithParam<CodePages> {};

// Each run makes its own install with the given code pages, so the fixture is not used; the dialog
// font name is the same everywhere, while button captions, charset and the error text depend on
// the interface code page, the 950 text being the database text passed through the window's
// converter.
TEST_P(MessageCodePageTest, DialogsFollowTheUserInterface) {
  const CodePages pages = GetParam();
  FormsInstall install(pages);
  auto window = qv::CreateUnowned<TfrmMessageTest>();
  window->WorkCenter = qv::CreateOleObject("PellamWorkCenter.Manager");
  ScopedDialogAnswers answers;
  window->ShowMessageByID("C", "000038", {});
  window->ShowMessageCode("E;000038");
  ASSERT_EQ(answers->Seen.size(), 2u);
  const SeenDialog& seen = answers->Seen[0];
  EXPECT_EQ(seen.FontName, "SimSun");
  const std::string database_text = "启动参数不足, 程序无法启动!";
  if (pages.ui == "437") {
    EXPECT_EQ(seen.ButtonCaptions, (Names{"OK", "Cancel"}));
    EXPECT_EQ(seen.Charset, qv::GB2312_CHARSET);
    EXPECT_EQ(answers->Seen[1].Text, database_text);
  } else if (pages.ui == "950") {
    EXPECT_EQ(seen.ButtonCaptions, (Names{"確定", "取消"}));
    EXPECT_EQ(seen.Charset, qv::CHINESEBIG5_CHARSET);
    EXPECT_EQ(answers->Seen[1].Text, window->QvConverter->GBToBig5(database_text));
    EXPECT_NE(answers->Seen[1].Text.find("啟動參數"), std::string::npos);
  } else {
    EXPECT_EQ(seen.ButtonCaptions, (Names{"确定", "取消"}));
    EXPECT_EQ(seen.Charset, qv::GB2312_CHARSET);
    EXPECT_EQ(answers->Seen[1].Text, database_text);
  }
}

// The name generator turns each case into a test named after its interface code page, such as
// UI950.
INSTANTIATE_TEST_SUITE_P(UserInterfaces, MessageCodePageTest,
                         ::testing::Values(CodePages{936, "936", "936"},
                                           CodePages{936, "950", "936"},
                                           CodePages{936, "437", "936"}),
                         [](const auto& info) { return "UI" + info.param.ui; });

}  // namespace
}  // namespace ravlet::testing
