/*
 * Tests TfrmRavOpt, the window that submits a report job. NewWindow builds and initialises a
 * window against the WorkCenter object and the report server running in this process. Tests then
 * drive it with clicks on btnOk, the menu items and the timing radio buttons. Outcomes are read
 * from ResultCode (1 submitted, 0 failed, 2 cancelled), ResultData (the job number or server
 * reply), ErrorCodes and the dialogs in answers_. Request contents are read back from the server
 * through StoredRequest or from a TScriptedServer's Requests list. CollectEnvironment is also
 * called directly on a 12-slot array to check the timing and notification slots without
 * submitting. A window that closes is freed only once messages are processed, so tests call
 * ProcessMessages before checking its pointer.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "controls/bit_check_box.h"
#include "controls/f2_button.h"
#include "controls/qv_radio_button.h"
#include "controls/qv_spin_edit.h"
#include "forms/base/forms_fixture.h"
#include "forms/options/opt_window.h"
#include "platform/automation/auto_object.h"
#include "platform/automation/ole_call.h"
#include "platform/automation/ole_object.h"
#include "platform/classes/keys.h"
#include "platform/midas/remote_server.h"
#include "platform/midas/socket_connection.h"
#include "platform/system/clock.h"
#include "platform/system/date_time.h"
#include "platform/text/string_utils.h"
#include "platform/vcl/application.h"
#include "platform/vcl/comctrls/menus.h"
#include "platform/vcl/stdctrls/bit_btn.h"
#include "platform/vcl/stdctrls/group_box.h"
#include "platform/vcl/stdctrls/mask_edit.h"
#include "platform/vcl/stdctrls/panel.h"
#include "platform/vcl/stdctrls/speed_button.h"

namespace ravlet::testing {
namespace {

using Names = std::vector<std::string>;

qv::Variant StartParams() {
  // The same three leading strings as the gene fixture, but the handle slot is 0 and the last
  // element is a string rather than an empty Variant.
  return qv::VarArrayOf({qv::Variant("LIN"), qv::Variant("DEMO"), qv::Variant("ERPDB"),
                         qv::Variant(int32_t{0}), qv::Variant("extra")});
}

// The entries of a required-field list, without the empty ones a merge may
// leave between commas.
Names Entries(const std::string& list) {
  // The list is split only on commas, so a semicolon stays inside its entry. Each piece is trimmed
  // and empty ones are dropped, so "edDate,, edCode;Y" gives {"edDate", "edCode;Y"}.
  Names entries;
  for (const std::string& entry : qv::SplitString(list, ','))
    if (!qv::Trim(entry).empty()) entries.push_back(qv::Trim(entry));
  return entries;
}

// A job window initialised the way the controller does it, against the
// stand-in work center and the report server in process.
class JobWindowTest : public ::testing::Test {
 protected:
  // The code pages are handed to FormsInstall. They are empty by default, and the English fixture
  // passes its own.
  explicit JobWindowTest(const CodePages& pages = {}) : install_(pages) {}

  qv::TComponentPtr<TfrmRavOpt> NewWindow(bool with_condition = true) {
    // with_condition is passed to the constructor; TheSchemePanelIsHiddenWhenNothingCanBeSaved
    // shows that false leaves SchemeFields empty.
    qv::TComponentPtr<TfrmRavOpt> window = qv::CreateUnowned<TfrmRavOpt>(with_condition);
    window->SetModuleFile(install_.Files().Path("Erp/RavletC.so").string());
    window->WorkCenter = qv::CreateOleObject("PellamWorkCenter.Manager");
    // A failed InitModule is reported with ErrorTexts, but the window is still returned to the
    // test.
    EXPECT_TRUE(window->InitModule(StartParams())) << window->ErrorTexts;
    return window;
  }

  // The stored request of a job the report server accepted.
  static qv::Variant StoredRequest(const qv::Variant& server, const std::string& job_no) {
    // Element 3 of GetJob's reply is the stored request. Tests read its element 0 as the 12-slot
    // environment and [2][1] as the code typed into edCode.
    return qv::OleCall(server, "GetJob", {qv::Variant(job_no)})[3];
  }

  static void ChooseGivenTime(TfrmRavOpt& window, const std::string& date, int hour, int min,
                              int sec) {
    // Checking rdoExceptTime enables pnlTime and adds edDate to the required fields. The date and
    // the three spin values are filled in as given, unchecked, so tests can also pass invalid
    // dates.
    window.rdoExceptTime->SetChecked(true);
    window.edDate->SetText(date);
    window.edHour->SetValue(hour);
    window.edMin->SetValue(min);
    window.edSec->SetValue(sec);
  }

  FormsInstall install_;
  ScopedDialogAnswers answers_;
};

TEST_F(JobWindowTest, AFreshWindowQueuesTheJobAtTheCurrentTimeAndCloses) {
  const qv::TDateTime now = qv::EncodeDateTime(2026, 1, 12, 9, 30, 15, 0);
  // ScopedClock fixes the time the window takes as now, so slot 11 can be compared exactly.
  qv::ScopedClock clock(now);
  auto window = NewWindow();
  const qv::Variant server = window->AppServer;
  ASSERT_TRUE(server.IsDispatch());
  window->edCode->SetText("A01");

  window->btnOk->Click();

  ASSERT_EQ(window->ResultCode, 1) << window->ErrorTexts;
  const std::string job_no = window->ResultData.AsString();
  EXPECT_FALSE(job_no.empty());
  ASSERT_EQ(answers_->Seen.size(), 1u);
  EXPECT_NE(answers_->Seen[0].Text.find(job_no), std::string::npos);
  EXPECT_EQ(answers_->Seen[0].Kind, qv::mtInformation);

  const qv::Variant env = StoredRequest(server, job_no)[0];
  // The environment runs up to index 12. In queue mode, slot 9 holds "R", slot 10 holds mode 0,
  // slot 11 holds the fixed now, and slot 12, the notification list, is empty.
  EXPECT_EQ(qv::VarArrayHighBound(env, 1), 12);
  EXPECT_EQ(env[9].AsString(), "R");
  EXPECT_EQ(env[10].AsInteger(), 0);
  EXPECT_DOUBLE_EQ(env[11].AsDateTime(), now);
  EXPECT_EQ(env[12].AsString(), "");

  // The successful submission closes the window, but the pointer only becomes null after messages
  // are processed.
  qv::Application->ProcessMessages();
  EXPECT_EQ(window.get(), nullptr) << "the window closes after a successful submission";
}

TEST_F(JobWindowTest, AGivenTimeIsSentWithItsDateAndTime) {
  auto window = NewWindow();
  const qv::Variant server = window->AppServer;
  window->edCode->SetText("A01");
  ChooseGivenTime(*window, "2024/03/05", 8, 5, 0);
  EXPECT_TRUE(window->pnlTime->Enabled());

  window->btnOk->Click();

  ASSERT_EQ(window->ResultCode, 1) << window->ErrorTexts;
  const qv::Variant env = StoredRequest(server, window->ResultData.AsString())[0];
  // A given time sends mode 2, and slot 11 holds exactly the entered date and time, with zero
  // milliseconds.
  EXPECT_EQ(env[10].AsInteger(), 2);
  EXPECT_EQ(qv::FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", env[11].AsDateTime()),
            "2024-03-05 08:05:00.000");
}

TEST_F(JobWindowTest, TheTimingChoiceSetsTheGenerationMode) {
  const qv::TDateTime now = qv::EncodeDateTime(2026, 1, 12, 9, 30, 15, 0);
  qv::ScopedClock clock(now);
  auto window = NewWindow();
  struct Case {
    // A pointer to member lets one loop check two radio buttons of the same window.
    TQvRadioButton* TfrmRavOpt::*button;
    int mode;
  } const cases[] = {
      {&TfrmRavOpt::rdoRealTime, 1},
      {&TfrmRavOpt::rdoQueue, 0},
  };
  for (const Case& c : cases) {
    // Each case first chooses a given time and then switches to another timing button. pnlTime is
    // disabled again, and slot 11 carries the clock time, not 08:05:00.
    ChooseGivenTime(*window, "2024/03/05", 8, 5, 0);
    ((*window).*c.button)->SetChecked(true);
    EXPECT_FALSE(window->pnlTime->Enabled());
    // VarArrayCreate({1, 12}) makes indices 1 to 12, which matches the size of 12 passed to
    // CollectEnvironment.
    qv::Variant env = qv::VarArrayCreate({1, 12});
    EXPECT_TRUE(window->CollectEnvironment(env, 12));
    EXPECT_EQ(env[10].AsInteger(), c.mode);
    EXPECT_DOUBLE_EQ(env[11].AsDateTime(), now) << "the given time is not used";
  }
}

TEST_F(JobWindowTest, ADateOrTimeThatIsNoDateTimeRefusesTheRequest) {
  const qv::TDateTime now = qv::EncodeDateTime(2026, 1, 12, 9, 30, 15, 0);
  qv::ScopedClock clock(now);
  auto window = NewWindow();
  window->rdoExceptTime->SetChecked(true);
  // The three dates are an impossible month, text that is not a date, and a date with no day.
  for (const char* date : {"2024/13/05", "abc", "2024/03"}) {
    SCOPED_TRACE(date);
    window->ShowMessageCode("");
    window->edDate->SetText(date);
    qv::Variant env = qv::VarArrayCreate({1, 12});
    EXPECT_FALSE(window->CollectEnvironment(env, 12));
    // Even when CollectEnvironment refuses, slots 10 and 11 hold mode 0 and the clock time.
    EXPECT_EQ(env[10].AsInteger(), 0);
    EXPECT_DOUBLE_EQ(env[11].AsDateTime(), now);
    // rfind with position 0 can only match at the start, so this asserts that ErrorCodes begins
    // with the given code.
    EXPECT_EQ(window->ErrorCodes.rfind("E;000005;", 0), 0u) << window->ErrorCodes;
  }
}

TEST_F(JobWindowTest, AnInvalidGivenDateSendsNothing) {
  auto window = NewWindow();
  auto server = std::make_shared<TScriptedServer>(std::vector<std::string>{"J1"});
  window->AppServer = qv::Variant(std::shared_ptr<qv::IDispatch>(server));
  window->edCode->SetText("A01");
  // Day and month 99 stop the submission before any Request reaches the scripted server, and
  // ResultCode stays 0.
  ChooseGivenTime(*window, "2024/99/99", 8, 0, 0);

  window->btnOk->Click();

  EXPECT_TRUE(server->Requests.empty());
  EXPECT_EQ(window->ResultCode, 0);
}

// Only a reply equal to "ERROR", compared without regard to case, is a failure. An empty reply and
// a job number both count as success.
TEST_F(JobWindowTest, OnlyERRORInAnyCaseIsAFailure) {
  struct Case {
    const char* reply;
    bool success;
  } const cases[] = {
      {"error", false}, {"ERROR", false}, {"Error", false}, {"", true}, {"J260112001", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    auto window = NewWindow();
    auto server = std::make_shared<TScriptedServer>(std::vector<std::string>{c.reply});
    window->AppServer = qv::Variant(std::shared_ptr<qv::IDispatch>(server));
    window->ResultData = qv::Variant("before");
    window->edCode->SetText("A01");
    answers_->Seen.clear();

    window->btnOk->Click();

    ASSERT_EQ(server->Requests.size(), 1u);
    if (c.success) {
      EXPECT_EQ(window->ResultCode, 1);
      // On success, ResultData takes the reply as is, and ErrorCodes records it under the
      // information code.
      EXPECT_EQ(window->ResultData.AsString(), c.reply);
      EXPECT_EQ(window->ErrorCodes, "I;000004;" + std::string(c.reply) + "; ");
    } else {
      EXPECT_EQ(window->ResultCode, 0);
      // On failure, ResultData keeps its earlier "before" value, ErrorCodes carries the server's
      // "disk full" text under the error code, and one error dialog is shown.
      EXPECT_EQ(window->ResultData.AsString(), "before");
      EXPECT_EQ(window->ErrorCodes, "E;000013;disk full; ");
      ASSERT_EQ(answers_->Seen.size(), 1u);
      EXPECT_EQ(answers_->Seen[0].Kind, qv::mtError);
    }
    qv::Application->ProcessMessages();
    // Only a successful submission frees the window once messages are processed.
    EXPECT_EQ(window.get() == nullptr, c.success) << "only a success closes the window";
  }
}

TEST_F(JobWindowTest, ARequestThatRaisesIsAFailure) {
  auto window = NewWindow();
  // No reply is scripted, so the Request call raises. It is reported with the same code and text
  // as an ERROR reply.
  auto server = std::make_shared<TScriptedServer>(std::vector<std::string>{});
  window->AppServer = qv::Variant(std::shared_ptr<qv::IDispatch>(server));
  window->edCode->SetText("A01");

  window->btnOk->Click();

  EXPECT_EQ(server->Requests.size(), 1u);
  EXPECT_EQ(window->ResultCode, 0);
  EXPECT_EQ(window->ErrorCodes, "E;000013;disk full; ");
}

// A server that does not answer in time: the person learns it, with the
// server's address, nothing is announced, and the next click is served by a
// new connection once the server answers again.
class TSlowServer : public qv::TAutoObject {
 public:
  explicit TSlowServer(std::shared_future<void> answer) : TAutoObject("TSlowServer") {
    // Request waits up to ten seconds for the shared future and then returns "J2". The future is
    // captured by value, so every TSlowServer built over it is released by the same set_value.
    RegisterMethod("Request", 1, [answer](Args&) {
      answer.wait_for(std::chrono::seconds(10));
      return qv::Variant("J2");
    });
  }
};

TEST_F(JobWindowTest, AServerThatDoesNotAnswerInTimeIsAFailureAndTheWindowGoesOn) {
  std::promise<void> answer;
  std::shared_future<void> answered = answer.get_future().share();
  qv::TRemoteServer::Options options;
  // The log callback discards the remote server's output. createObject builds a TSlowServer over
  // the same future for each object the server is asked for.
  options.log = [](const std::string&) {};
  options.createObject = [answered](const std::string&) {
    return qv::Variant(std::shared_ptr<qv::IDispatch>(std::make_shared<TSlowServer>(answered)));
  };
  qv::TRemoteServer server(options);
  server.Start();
  qv::TSocketConnection connection;
  connection.SetAddress("127.0.0.1");
  connection.SetPort(server.Port());
  connection.SetServerName("Slow.Server");
  // A call timeout of 300 ms shows up in the message as 0.3 s.
  connection.SetCallTimeout(300);
  connection.Open();

  auto window = NewWindow();
  window->AppServer = connection.AppServer();
  window->edCode->SetText("A01");
  window->btnOk->Click();
  EXPECT_EQ(window->ResultCode, 0);
  // The timeout is reported under error code 000013 with ETIMEDOUT, the name of the method called,
  // and the address and port of the server.
  EXPECT_EQ(window->ErrorCodes, "E;000013;Socket error " + std::to_string(ETIMEDOUT) +
                                    ": the application server did not answer within 0.3 s (the "
                                    "call to Request) (127.0.0.1:" +
                                    std::to_string(server.Port()) + "); ");

  // Fulfilling the promise releases any call still waiting, so the retry is answered at once with
  // "J2".
  answer.set_value();
  window->ShowMessageCode("");
  window->btnOk->Click();
  EXPECT_EQ(window->ResultCode, 1);
  EXPECT_EQ(window->ResultData.AsString(), "J2");
}

// Replies and descriptions are the server's texts: however many ";" they
// hold, they reach the person whole as the one argument of the message.
TEST_F(JobWindowTest, ServerTextsWithSemicolonsAreShownWhole) {
  // The reply string holds eleven semicolons. Each case expects it, or the description, to arrive
  // whole in ResultData, in ErrorCodes as the single argument, and in the shown dialog.
  const std::string many = "J1;2;3;4;5;6;7;8;9;10;11;12";
  struct Case {
    const char* name;
    std::string reply;
    std::string description;
    bool description_raises;
    int result_code;
    std::string code;
    std::string shown;
  } const cases[] = {
      {"reply", many, "", false, 1, "I;000004;" + many, "作业已提交, 作业编号: " + many},
      {"description", "ERROR", many, false, 0, "E;000013;" + many, "作业提交失败! " + many},
      {"no description", "ERROR", "", true, 0, "E;000013;no description either",
       "作业提交失败! no description either"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = NewWindow();
    auto server = std::make_shared<TScriptedServer>(std::vector<std::string>{c.reply});
    server->Description = c.description;
    server->DescriptionRaises = c.description_raises;
    window->AppServer = qv::Variant(std::shared_ptr<qv::IDispatch>(server));
    // CloseAfterSubmit is false, so the window stays alive and each case can keep inspecting it.
    window->CloseAfterSubmit = false;
    window->edCode->SetText("A01");
    answers_->Seen.clear();

    // In the third case the server's description itself raises, and the click must still not
    // throw; the text "no description either" is shown instead.
    EXPECT_NO_THROW(window->btnOk->Click());

    EXPECT_EQ(window->ResultCode, c.result_code);
    if (c.result_code == 1) {
      EXPECT_EQ(window->ResultData.AsString(), many);
    }
    EXPECT_EQ(window->ErrorCodes, c.code + "; ");
    ASSERT_EQ(answers_->Seen.size(), 1u);
    // The shown texts are compared exactly, so each must contain the whole server text, semicolons
    // and all.
    EXPECT_EQ(answers_->Seen[0].Text, c.shown);
  }
}

TEST_F(JobWindowTest, WithoutAnnouncementTheJobNumberIsRecordedNotShown) {
  auto window = NewWindow();
  auto server = std::make_shared<TScriptedServer>(std::vector<std::string>{"J7"});
  window->AppServer = qv::Variant(std::shared_ptr<qv::IDispatch>(server));
  window->AnnounceResult = false;
  window->edCode->SetText("A01");

  window->btnOk->Click();

  EXPECT_EQ(window->ResultCode, 1);
  // With AnnounceResult false no dialog appears, and the information code is recorded with a minus
  // sign.
  EXPECT_EQ(window->ErrorCodes, "I;-000004;J7; ");
  EXPECT_TRUE(answers_->Seen.empty());
}

TEST_F(JobWindowTest, ProcessingWithoutExitKeepsTheWindowForAnotherSubmission) {
  auto window = NewWindow();
  const qv::Variant server = window->AppServer;
  window->edCode->SetText("A01");

  // miOKNoExit submits and sets CloseAfterSubmit to false, so the window survives message
  // processing.
  window->miOKNoExit->Click();
  qv::Application->ProcessMessages();
  ASSERT_NE(window.get(), nullptr);
  ASSERT_EQ(window->ResultCode, 1) << window->ErrorTexts;
  const std::string first = window->ResultData.AsString();
  EXPECT_FALSE(window->CloseAfterSubmit);

  window->edCode->SetText("B02");
  // A plain btnOk click now keeps the window too. The new job number differs, and the stored
  // request carries "B02".
  window->btnOk->Click();
  qv::Application->ProcessMessages();
  ASSERT_NE(window.get(), nullptr) << "the choice stays for later submissions";
  const std::string second = window->ResultData.AsString();
  EXPECT_NE(second, first);
  EXPECT_EQ(StoredRequest(server, second)[2][1].AsString(), "B02");

  // miOKExit sets CloseAfterSubmit back to true and submits, after which the window is freed.
  window->miOKExit->Click();
  EXPECT_TRUE(window->CloseAfterSubmit);
  qv::Application->ProcessMessages();
  EXPECT_EQ(window.get(), nullptr);
}

TEST_F(JobWindowTest, TheArrowButtonPopsTheMenuUpBelowOk) {
  auto window = NewWindow();
  window->Show();
  // btnSpd sits directly to the right of btnOk, with the same top and height.
  EXPECT_EQ(window->btnSpd->Left(), window->btnOk->Left() + window->btnOk->Width());
  EXPECT_EQ(window->btnSpd->Top(), window->btnOk->Top());
  EXPECT_EQ(window->btnSpd->Height(), window->btnOk->Height());

  window->btnSpd->Click();

  EXPECT_EQ(window->pmOKExit->PopupCount(), 1);
  // The menu must pop up once, at btnOk's bottom-left corner converted to screen coordinates.
  const qv::TPoint corner = window->btnOk->ClientToScreen(qv::TPoint{0, window->btnOk->Height()});
  EXPECT_EQ(window->pmOKExit->PopupPoint().X, corner.X);
  EXPECT_EQ(window->pmOKExit->PopupPoint().Y, corner.Y);
  window->Hide();
}

TEST_F(JobWindowTest, CancelLeavesResultCodeTwo) {
  auto window = NewWindow();
  window->btnCancel->Click();
  // Cancel sets ResultCode to 2, and the window is freed once messages are processed.
  EXPECT_EQ(window->ResultCode, 2);
  qv::Application->ProcessMessages();
  EXPECT_EQ(window.get(), nullptr);
}

TEST_F(JobWindowTest, OptionListsAndConditionListsReplaceOnlyTheirOwnPart) {
  auto window = NewWindow();
  // RequiredFields merges two parts: the module's list, set through SetRequiredFields, and
  // TimingRequired, which the timing choice sets.
  window->SetRequiredFields("edCode;Y");
  EXPECT_EQ(Entries(window->RequiredFields), (Names{"edCode;Y"}));

  window->rdoExceptTime->SetChecked(true);
  EXPECT_EQ(window->TimingRequired, "edDate");
  // Choosing a given time puts edDate in front of the module's entry and leaves
  // OptionRequiredUpdate false.
  EXPECT_EQ(Entries(window->RequiredFields), (Names{"edDate", "edCode;Y"}));
  EXPECT_FALSE(window->OptionRequiredUpdate);

  // The module's own list replaces the condition part and keeps edDate.
  window->SetRequiredFields("edCode;N");
  // A new module list replaces only the module part; edDate stays, now after it.
  EXPECT_EQ(Entries(window->RequiredFields), (Names{"edCode;N", "edDate"}));

  window->rdoQueue->SetChecked(true);
  EXPECT_EQ(window->TimingRequired, "");
  // Switching back to queue mode empties TimingRequired and removes edDate from the merged list.
  EXPECT_EQ(Entries(window->RequiredFields), (Names{"edCode;N"}));
}

TEST_F(JobWindowTest, AGivenTimeMakesTheDateRequired) {
  auto window = NewWindow();
  auto server = std::make_shared<TScriptedServer>(std::vector<std::string>{"J1"});
  window->AppServer = qv::Variant(std::shared_ptr<qv::IDispatch>(server));
  window->edCode->SetText("A01");
  window->rdoExceptTime->SetChecked(true);

  window->btnOk->Click();

  EXPECT_TRUE(server->Requests.empty());
  // The given-time button makes edDate required. Since it is empty, nothing is sent and ErrorCodes
  // begins with error code 000037.
  EXPECT_EQ(window->ErrorCodes.rfind("E;000037", 0), 0u) << window->ErrorCodes;
}

TEST_F(JobWindowTest, NotificationSendsTheRecipientsOnlyWhileChecked) {
  auto window = NewWindow();
  EXPECT_FALSE(window->btnNotify->Enabled());
  EXPECT_EQ(window->NotifyRecipients, "");

  // Checking the box enables btnNotify and fills NotifyRecipients with a default one-row list
  // whose ID is "LIN", the first start parameter.
  window->chkNotify->Click();
  EXPECT_TRUE(window->chkNotify->Checked());
  EXPECT_TRUE(window->btnNotify->Enabled());
  const std::string defaults =
      "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"LIN\" Name=\"\" Type=\"5\" "
      "Msg=\"YNN\"/></Root>";
  EXPECT_EQ(window->NotifyRecipients, defaults);
  qv::Variant env = qv::VarArrayCreate({1, 12});
  window->CollectEnvironment(env, 12);
  // While the box is checked, slot 12 of the environment carries the list.
  EXPECT_EQ(env[12].AsString(), defaults);

  // A list chosen before stays when the box is checked again.
  window->chkNotify->Click();
  // Unchecking disables btnNotify and empties slot 12. Checking again keeps a list already set,
  // here "N", instead of writing the default.
  EXPECT_FALSE(window->btnNotify->Enabled());
  window->CollectEnvironment(env, 12);
  EXPECT_EQ(env[12].AsString(), "");
  window->NotifyRecipients = "N";
  window->chkNotify->Click();
  EXPECT_EQ(window->NotifyRecipients, "N");
}

TEST_F(JobWindowTest, TheWindowServesTheReportServerAndDatesOfItsOwn) {
  auto window = NewWindow();
  // After InitModule the window is set up to use this server name, an environment of 12 slots,
  // ServiceFlags 4, a lookup service, and four date fields.
  EXPECT_EQ(window->MainMidas->ServerName(), "ReportCounterS.dmReportCounter");
  EXPECT_EQ(window->EnvironmentSize, 12);
  EXPECT_EQ(window->ServiceFlags, 4);
  EXPECT_FALSE(window->F2Service.IsEmpty()) << "the lookup service is created";
  EXPECT_EQ(Entries(window->DateFields),
            (Names{"edDate", "meStartDate", "meEndDate", "edPrintDate"}));
  // Its defaults are closing after submission, queue mode, a disabled pnlTime, and hour and minute
  // limits on the spin edits.
  EXPECT_TRUE(window->CloseAfterSubmit);
  EXPECT_TRUE(window->PeriodPageFresh);
  EXPECT_TRUE(window->rdoQueue->Checked());
  EXPECT_FALSE(window->pnlTime->Enabled());
  EXPECT_EQ(window->edHour->MaxLength(), 2);
  EXPECT_EQ(window->edMin->MaxValue(), 59);
}

TEST_F(JobWindowTest, F2OnTheGivenDateOpensTheDatePicker) {
  auto window = NewWindow();
  window->rdoExceptTime->SetChecked(true);
  qv::OleCall(window->WorkCenter, "QueueDateAnswer", {qv::Variant("20240305")});
  // DoF2Lookup is called directly with the key and the edit. The answer "20240305" is written as
  // "2024/03/05".
  window->DoF2Lookup(qv::VK_F2, window->edDate);
  EXPECT_EQ(window->edDate->Text(), "2024/03/05");

  // A closed picker keeps the date, and so does a window without a lookup
  // service.
  qv::OleCall(window->WorkCenter, "QueueDateAnswer", {qv::Variant("")});
  window->DoF2Lookup(qv::VK_F2, window->edDate);
  EXPECT_EQ(window->edDate->Text(), "2024/03/05");
  window->F2Service = qv::Variant();
  window->DoF2Lookup(qv::VK_F2, window->edDate);
  EXPECT_EQ(window->edDate->Text(), "2024/03/05");
}

TEST_F(JobWindowTest, TheSchemePanelIsHiddenWhenNothingCanBeSaved) {
  auto with_condition = NewWindow();
  // A window with a condition saves edCode's text as its scheme and shows pnlCondition. Without a
  // condition, SchemeFields is empty and the panel is hidden.
  EXPECT_EQ(with_condition->SchemeFields, "edCode.text;");
  EXPECT_TRUE(with_condition->pnlCondition->Visible());

  auto without = NewWindow(false);
  EXPECT_EQ(without->SchemeFields, "");
  EXPECT_FALSE(without->pnlCondition->Visible());
}

TEST_F(JobWindowTest, TheComputerNameFitsSixteenCharacters) {
  struct Case {
    const char* set;
    const char* name;
  } const cases[] = {
      {"WS-ACCT-01", "WS-ACCT-01"},
      {"accounting-workstation-7", "accounting-work"},
  };
  auto window = NewWindow();
  for (const Case& c : cases) {
    // ScopedEnv sets QVR_COMPUTER_NAME for one case only. A 10-character name is kept whole, while
    // the 24-character one is cut to its first 15 characters.
    ScopedEnv name("QVR_COMPUTER_NAME", std::string(c.set));
    EXPECT_EQ(window->ComputerName(), c.name);
  }
}

class EnglishJobWindowTest : public JobWindowTest {
 protected:
  // These code pages are passed to FormsInstall for the English layout.
  EnglishJobWindowTest() : JobWindowTest(CodePages{936, "437", "936"}) {}
};

TEST_F(EnglishJobWindowTest, TheNotifyButtonClearsTheLongerEnglishCaption) {
  int english_left = 0;
  {
    auto window = NewWindow();
    window->ArrangeSystemPage();
    english_left = window->btnNotify->Left() - window->chkNotify->Left();
  }
  FormsInstall chinese;
  auto window = qv::CreateUnowned<TfrmRavOpt>(true);
  window->ArrangeSystemPage();
  // The gap from chkNotify to btnNotify must be 52 pixels wider in English than in the default
  // layout. The default window is then checked for minimum size, group box size and tab order.
  EXPECT_EQ(english_left - (window->btnNotify->Left() - window->chkNotify->Left()), 52);
  EXPECT_GE(window->Width(), 340);
  EXPECT_GE(window->Height(), 275);
  EXPECT_EQ(window->grpGenTime->Width(), 220);
  EXPECT_EQ(window->grpGenTime->Height(), 115);
  EXPECT_EQ(window->edPrintDate->TabOrder(), 0);
  EXPECT_EQ(window->grpGenTime->TabOrder(), 1);
  EXPECT_EQ(window->chkNotify->TabOrder(), 2);
  EXPECT_EQ(window->pnlTime->TabOrder(), 3);
  EXPECT_EQ(window->edSec->TabOrder(), 3);
}

}  // namespace
}  // namespace ravlet::testing
