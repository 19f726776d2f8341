/*
 * Runs the host program as a child process and drives it with JSON lines, checking replies, event
 * codes and exit status end to end. Each test gets a fresh HostEndToEnd fixture, whose standin
 * environment supplies the data directory that Start always passes on. In driver mode the host
 * first writes a start reply, which every test reads before sending commands. Quit then expects a
 * separate outcome line and a zero exit. Without --driver the host runs unattended, or from a
 * script file, and prints its events and outcome itself.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "appserver/report_counter.h"
#include "appserver/sample_request.h"
#include "e2e/driver_replies.h"
#include "e2e/host_process.h"
#include "json_variant.h"
#include "outside/standin_env.h"

namespace ravlet::host::test {
namespace {

// The error the host gives both in the start reply and on a later open when the window class is
// empty. It is compared exactly, including the carriage return.
constexpr const char* kNoWindowClass =
    "QVR DLL Internal Error :\rNot Assign \"frmBaseGeneClass\" varible";

class HostEndToEnd : public ::testing::Test {
 protected:
  // Callers' arguments come first; --data-dir and the environment's directory are appended after
  // them. Tests that run the host unattended pass driver as false so no --driver flag is added.
  std::unique_ptr<HostProcess> Start(std::vector<std::string> args, bool driver = true) {
    if (driver) args.push_back("--driver");
    args.push_back("--data-dir");
    args.push_back(env.DataDir());
    return std::make_unique<HostProcess>(args);
  }
  // The probe window with all five start parameters.
  std::unique_ptr<HostProcess> StartProbe() {
    return Start({"--window-class", "TfrmHostProbe", "--user", "DS", "--company", "DEMO",
                  "--database", "DEMO", "--extra", "x"});
  }
  // The tests use a bare call to drop the codes reported so far, and the next call then sees only
  // newer ones.
  std::vector<int64_t> Events(HostProcess& host) {
    return Codes(Member(host.Send(Command("events")), "events"));
  }
  // Quits, checks the outcome line and the exit status; returns the outcome.
  JsonValue Quit(HostProcess& host) {
    // The quit reply comes first and the outcome follows as its own line, so an extra Read is
    // needed. Finish closes input and waits, and any failure prints the host's stderr.
    EXPECT_TRUE(Ok(host.Send(Command("quit"))));
    JsonValue outcome = Member(host.Read(), "outcome");
    EXPECT_EQ(host.Finish(), 0) << host.Errors();
    return outcome;
  }

  standin_test::StandinEnvironment env;
};

TEST_F(HostEndToEnd, WithoutWindowClassOpenReportsItAndEveryOperationAnswers) {
  // An empty window class makes the start reply fail, yet the host keeps answering every command
  // after it.
  auto host = Start({"--window-class", ""});
  const JsonValue start = host->Read();
  EXPECT_FALSE(Ok(start));
  EXPECT_EQ(Member(start, "error").AsString(), kNoWindowClass);

  struct Case {
    JsonValue command;
    const char* member;
    JsonValue expected;
  };
  // Each case sends one command and compares one member of the reply. With no window, module_info
  // and version hand back the text they were sent, show_modal gives 2, is_closed gives true and
  // window gives null.
  const Case cases[] = {
      {Command("module_info", {{"info", "untouched"}}), "info", JsonValue("untouched")},
      {Command("module_info"), "result", JsonValue(-1)},
      {Command("show_modal"), "result", JsonValue(2)},
      {Command("apply_data", {{"kind", 5}, {"data", JsonValue::Array({0})}}), "result",
       JsonValue(-1)},
      {Command("apply_params", {{"params", JsonValue::Array({0, 0})}}), "result", JsonValue(-1)},
      {Command("is_closed"), "result", JsonValue(true)},
      {Command("is_visible"), "result", JsonValue(0)},
      {Command("window_handle"), "result", JsonValue(0)},
      {Command("window"), "window", JsonValue()},
      {Command("version", {{"text", "as before"}}), "text", JsonValue("as before")},
  };
  for (const Case& c : cases) {
    const JsonValue reply = host->Send(c.command);
    EXPECT_EQ(Member(reply, c.member), c.expected) << WriteJson(reply);
  }
  const JsonValue open = host->Send(Command("open"));
  EXPECT_FALSE(Ok(open));
  EXPECT_EQ(Member(open, "error").AsString(), kNoWindowClass);
  // No window was ever created, so no events were queued, and the outcome still carries ResultCode
  // 0.
  EXPECT_TRUE(Events(*host).empty());
  EXPECT_EQ(Member(Quit(*host), "ResultCode"), JsonValue(0));
}

TEST_F(HostEndToEnd, EventsArriveInOrderAndASecondOpenFails) {
  auto host = StartProbe();
  const JsonValue start = host->Read();
  ASSERT_TRUE(Ok(start)) << WriteJson(start);
  EXPECT_EQ(Member(start, "result"), JsonValue(0));
  EXPECT_EQ(Member(start, "visible"), JsonValue(true));

  const JsonValue info = host->Send(Command("module_info"));
  EXPECT_EQ(Member(info, "result"), JsonValue(0));
  EXPECT_EQ(Member(info, "info"), JsonValue::Array({"DS", "DEMO", "RAVLETC", "Host probe"}));
  // The work center came from the registry built into the program.
  const JsonValue work_center =
      host->Send(Command("get", {{"path", "frmHostProbe.lblWorkCenter"}, {"property", "Caption"}}));
  // rfind with position 0 returning 0 is a starts-with test. Only the prefix of the caption is
  // fixed.
  EXPECT_EQ(Member(work_center, "value").AsString().rfind("Work center: version type", 0), 0u)
      << WriteJson(work_center);

  // Open while the first window still exists returns -1 and adds no events. Events then sees only
  // 256 and 272, which the unattended test prints as meCreated and meShown.
  EXPECT_EQ(Member(host->Send(Command("open")), "result"), JsonValue(-1));
  EXPECT_EQ(Events(*host), (std::vector<int64_t>{256, 272}));

  EXPECT_TRUE(Ok(host->Send(Command("click", {{"path", "frmHostProbe.btnCancel"}}))));
  // wait_event returns the events up to code 304 (meDestroyed): hidden, then destroyed. Clicking
  // Cancel leaves ResultCode 2.
  const JsonValue closed = host->Send(Command("wait_event", {{"code", 304}}));
  EXPECT_EQ(Codes(Member(closed, "events")), (std::vector<int64_t>{288, 304}));
  EXPECT_EQ(Member(host->Send(Command("result")), "ResultCode"), JsonValue(2));
  EXPECT_EQ(Member(host->Send(Command("is_closed")), "result"), JsonValue(true));

  // A later Open makes a new window, hidden until the host shows it.
  EXPECT_EQ(Member(host->Send(Command("open")), "result"), JsonValue(0));
  // is_visible answers with an integer 0, unlike the boolean that is_closed returns. The new
  // window is not shown until set_visible.
  EXPECT_EQ(Member(host->Send(Command("is_visible")), "result"), JsonValue(0));
  EXPECT_EQ(Member(host->Send(Command("set_visible", {{"show", true}})), "visible"),
            JsonValue(true));
  // The reply to signal is not checked. Its effect is code 320, queued after the new window's
  // created and shown codes.
  host->Send(Command("signal"));
  EXPECT_EQ(Events(*host), (std::vector<int64_t>{256, 272, 320}));
  // Quitting closes the window: the last outcome is the new window's.
  EXPECT_EQ(Member(Quit(*host), "ResultCode"), JsonValue(0));
}

TEST_F(HostEndToEnd, OnlyDataKindsFiveAndNineHandConditionsOver) {
  auto host = StartProbe();
  ASSERT_TRUE(Ok(host->Read()));
  // labels is a one-row table pairing "Note" with the edit field's name. hand_over(action) wraps
  // it as [action, [true, [labels, [""]]]], the data that kinds 5 and 9 and apply_params receive
  // here.
  const JsonValue labels = JsonValue::Array({JsonValue::Array({"Note", "edHandOver"})});
  auto hand_over = [&](int action) {
    return JsonValue::Array(
        {action, JsonValue::Array({true, JsonValue::Array({labels, JsonValue::Array({""})})})});
  };
  const JsonValue text_query =
      Command("get", {{"path", "frmHostProbe.edHandOver"}, {"property", "Text"}});

  // Kind 4 is refused with -1 and leaves the edit text empty, which the following get confirms.
  EXPECT_EQ(
      Member(host->Send(Command("apply_data", {{"kind", 4}, {"data", hand_over(0)}})), "result"),
      JsonValue(-1));
  EXPECT_EQ(Member(host->Send(text_query), "value"), JsonValue(""));
  EXPECT_EQ(
      Member(host->Send(Command("apply_data", {{"kind", 5}, {"data", hand_over(0)}})), "result"),
      JsonValue(0));
  EXPECT_EQ(Member(host->Send(text_query), "value"),
            JsonValue("Hand-over: action 0, from a scheme, nothing run"));
  // apply_params receives the hand-over as its second parameter, after a null first one. Action 4
  // is then reported as run by the host.
  EXPECT_EQ(Member(host->Send(Command("apply_params",
                                      {{"params", JsonValue::Array({JsonValue(), hand_over(4)})}})),
                   "result"),
            JsonValue(0));
  EXPECT_EQ(Member(host->Send(text_query), "value"),
            JsonValue("Hand-over: action 4, from a scheme, host action 4 run"));
  // Drops the events queued so far, so the next check sees only what closing the probe adds.
  Events(*host);
  // Action 1 with conditions the window takes runs OK, which closes the probe.
  EXPECT_EQ(
      Member(host->Send(Command("apply_data", {{"kind", 9}, {"data", hand_over(1)}})), "result"),
      JsonValue(0));
  // Hand-over action 1 ran OK: the probe is hidden (288) and destroyed (304).
  EXPECT_EQ(Events(*host), (std::vector<int64_t>{288, 304}));
  Quit(*host);
}

TEST_F(HostEndToEnd, AModalDialogDuringOpenIsAnsweredThroughTheDriver) {
  // With three start parameters, instead of the five the other probe starts use, Open raises an
  // error message box. The start reply then says it is still running "start" and names the modal
  // it waits on, instead of giving a result.
  auto host =
      Start({"--window-class", "TfrmHostProbe", "--start-params", "[\"DS\",\"DEMO\",\"DEMO\"]"});
  const JsonValue start = host->Read();
  EXPECT_EQ(Member(start, "running"), JsonValue("start"));
  const JsonValue& waiting = Member(Member(start, "waiting"), "modal");
  EXPECT_EQ(Member(waiting, "class"), JsonValue("TMessageForm"));
  EXPECT_FALSE(Member(waiting, "text").AsString().empty());

  const JsonValue modal = Member(host->Send(Command("modal")), "modal");
  EXPECT_EQ(Member(modal, "kind"), JsonValue("mtError"));
  ASSERT_EQ(Member(modal, "buttons").Items().size(), 1u);
  EXPECT_EQ(Member(Member(modal, "buttons").Items()[0], "name"), JsonValue("OK"));

  // close_window is refused while the modal blocks the window.
  EXPECT_FALSE(Ok(host->Send(Command("close_window"))));
  // The answer echoes its own id 7. Its "finished" list holds the command that answering let
  // complete: the pending start, whose Open result is -1.
  const JsonValue answered = host->Send(Command("answer", {{"button", "OK"}, {"id", 7}}));
  EXPECT_EQ(Member(answered, "id"), JsonValue(7));
  const JsonValue& finished = Member(answered, "finished");
  ASSERT_EQ(finished.Items().size(), 1u) << WriteJson(answered);
  EXPECT_EQ(Member(finished.Items()[0], "id"), JsonValue("start"));
  EXPECT_EQ(Member(finished.Items()[0], "result"), JsonValue(-1));
  // The window closed itself without having been shown.
  EXPECT_EQ(Events(*host), (std::vector<int64_t>{256, 304}));
  EXPECT_EQ(Member(host->Send(Command("window")), "window"), JsonValue());
  Quit(*host);
}

TEST_F(HostEndToEnd, BadLinesGetErrorRepliesAndTheHostGoesOn) {
  auto host = StartProbe();
  ASSERT_TRUE(Ok(host->Read()));
  // 200 nested arrays. Every line in the list must draw an error reply rather than end the host.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  const std::string lines[] = {
      "garbage",
      "[1,2]",
      deep,
      "{\"cmd\":\"\xff\"}",
      "{\"id\":1}",
      "{\"id\":1,\"cmd\":42}",
      "{\"id\":1,\"cmd\":\"nope\"}",
      "{\"id\":1,\"cmd\":\"click\"}",
      "{\"id\":1,\"cmd\":\"click\",\"path\":\"frmNothing.btnX\"}",
      "{\"id\":1,\"cmd\":\"click\",\"path\":\"frmHostProbe.btnNothing\"}",
      "{\"id\":1,\"cmd\":\"key\",\"key\":\"F99\"}",
      "{\"id\":1,\"cmd\":\"key\",\"key\":\"F2\",\"shift\":[\"Hyper\"]}",
      "{\"id\":1,\"cmd\":\"press\",\"char\":\"ab\"}",
      "{\"id\":1,\"cmd\":\"answer\",\"button\":\"OK\"}",
      "{\"id\":1,\"cmd\":\"apply_data\",\"kind\":\"five\"}",
      "{\"id\":1,\"cmd\":\"open\",\"params\":{\"bounds\":[0,2000000000],\"items\":[]}}",
      "{\"id\":1,\"cmd\":\"open\",\"params\":{\"nonsense\":1}}",
      "{\"id\":1,\"cmd\":\"set\",\"path\":\"frmHostProbe\",\"property\":\"NoSuch\",\"value\":1}",
      "{\"id\":1,\"cmd\":\"get\",\"path\":\"frmHostProbe\"}",
      "{\"id\":1,\"cmd\":\"wait_event\",\"code\":999}",
      "{\"id\":1,\"cmd\":\"cancel_lookup\"}",
      // A queued answer must be row indexes, known at once.
      "{\"id\":1,\"cmd\":\"choose\",\"rows\":[\"D001\"]}",
      "{\"id\":1,\"cmd\":\"choose\",\"rows\":-1}",
      "{\"id\":1,\"cmd\":\"choose\",\"rows\":[0,1.5]}",
  };
  // Write and Read are used instead of Send because several lines are not valid JSON. Lines
  // carrying "id":1 must have it echoed. The others, such as garbage, a bare array or an invalid
  // byte, are only checked for ok false and a string error.
  for (const std::string& line : lines) {
    host->Write(line);
    const JsonValue reply = host->Read();
    EXPECT_FALSE(Ok(reply)) << line;
    EXPECT_TRUE(Member(reply, "error").IsString()) << line;
    if (line.find("\"id\":1") != std::string::npos) {
      EXPECT_EQ(Member(reply, "id"), JsonValue(1)) << line;
    }
  }
  // After all the bad lines the probe window is still there, showing that the host carried on.
  EXPECT_EQ(Member(Member(host->Send(Command("window")), "window"), "name"),
            JsonValue("frmHostProbe"));
  Quit(*host);
}

// Settings that cannot work end the host at start, saying why.
TEST_F(HostEndToEnd, AMissingRegistryOrAnUnknownCodePageIsRefusedAtStart) {
  // A null code_page leaves the variable unset. said is the text the host's stderr must contain.
  struct Case {
    const char* code_page;  // nullptr: not set
    std::vector<std::string> args;
    const char* said;
  } const cases[] = {
      {nullptr, {"--registry", "/nonexistent/ravlet.reg"}, "/nonexistent/ravlet.reg"},
      {"12345", {}, "QVR_ANSI_CODEPAGE=12345"},
      {"big5", {}, "QVR_ANSI_CODEPAGE=big5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    // The variable is set before Start so the child inherits it, and removed after Finish so later
    // cases and tests do not see it.
    if (c.code_page != nullptr) setenv("QVR_ANSI_CODEPAGE", c.code_page, 1);
    auto host = Start(c.args);
    const int status = host->Finish();
    unsetenv("QVR_ANSI_CODEPAGE");
    // The host exits with status 1 on its own and states the reason on stderr. No reply is read.
    EXPECT_EQ(status, 1);
    EXPECT_NE(host->Errors().find(c.said), std::string::npos) << host->Errors();
  }
}

TEST_F(HostEndToEnd, LookupWindowsAreAnsweredByTheDriver) {
  auto host = StartProbe();
  ASSERT_TRUE(Ok(host->Read()));
  const JsonValue caption_query =
      Command("get", {{"path", "frmHostProbe.lblLookup"}, {"property", "Caption"}});

  const JsonValue key = host->Send(Command("key", {{"key", "F2"}}));
  // F2 opens a lookup window on table QVRMA, so the key reply says it is waiting on it. The lookup
  // then lists five rows.
  EXPECT_EQ(Member(Member(Member(key, "waiting"), "lookup"), "table"), JsonValue("QVRMA"));
  const JsonValue lookup = Member(host->Send(Command("lookup")), "lookup");
  ASSERT_EQ(Member(lookup, "rows").Items().size(), 5u);
  // Index 9 lies beyond the five rows, two rows at once are refused, and a click on the window is
  // refused while the lookup waits. Only the single row 2 is accepted, giving the caption "Lookup:
  // LIN".
  EXPECT_FALSE(Ok(host->Send(Command("choose", {{"rows", JsonValue::Array({9})}}))));
  EXPECT_FALSE(Ok(host->Send(Command("choose", {{"rows", JsonValue::Array({1, 2})}}))));
  EXPECT_FALSE(Ok(host->Send(Command("click", {{"path", "frmHostProbe.btnOk"}}))));
  EXPECT_TRUE(Ok(host->Send(Command("choose", {{"rows", JsonValue::Array({2})}}))));
  EXPECT_EQ(Member(host->Send(caption_query), "value"), JsonValue("Lookup: LIN"));

  // An answer given in advance serves the next lookup window.
  EXPECT_EQ(Member(host->Send(Command("choose", {{"rows", 1}})), "queued"), JsonValue(1));
  const JsonValue queued_key = host->Send(Command("key", {{"key", "F2"}}));
  EXPECT_EQ(queued_key.Find("waiting"), nullptr);
  EXPECT_EQ(Member(host->Send(caption_query), "value"), JsonValue("Lookup: DS"));

  // With no queued answer left, F2 waits again. cancel_lookup then closes the lookup with nothing
  // chosen.
  EXPECT_TRUE(Ok(host->Send(Command("key", {{"key", "F2"}}))));
  EXPECT_TRUE(Ok(host->Send(Command("cancel_lookup"))));
  EXPECT_EQ(Member(host->Send(caption_query), "value"), JsonValue("Lookup: nothing chosen"));
  Quit(*host);
}

TEST_F(HostEndToEnd, TheLastRequestComesFromTheServersStorage) {
  // --no-open starts the host without a window. last_request is null before any request exists.
  auto host = Start({"--no-open"});
  EXPECT_TRUE(Ok(host->Read()));
  EXPECT_EQ(Member(host->Send(Command("last_request")), "request"), JsonValue());

  const qv::Variant request = standin::SampleRequest();
  // The request is made in the test process, not in the host. The host can only report it, with
  // the job number Request returned, through storage that both processes see.
  const qv::Variant server(
      std::shared_ptr<qv::IDispatch>(standin::TReportCounter::CreateDefault()));
  const std::string job = server.Call("Request", {request}).AsString();
  const JsonValue last = Member(host->Send(Command("last_request")), "request");
  EXPECT_EQ(Member(last, "jobNo"), JsonValue(job));
  EXPECT_EQ(Member(last, "operation"), JsonValue("Request"));
  EXPECT_EQ(Member(last, "request"), VariantToJson(request));
  Quit(*host);
}

TEST_F(HostEndToEnd, WithoutDriverTheHostPrintsEventsAndOutcome) {
  auto host = Start(
      {"--window-class", "TfrmHostProbe", "--start-params", "[\"DS\",\"DEMO\",\"DEMO\",0,\"x\"]"},
      false);
  std::vector<std::string> lines;
  // Without the driver the host opens the window, closes it itself and exits. It prints exactly
  // these six lines in this order.
  for (int i = 0; i < 6; ++i) lines.push_back(WriteJson(host->Read()));
  EXPECT_EQ(host->Finish(), 0);
  const std::vector<std::string> expected = {
      R"({"event":256,"name":"meCreated"})",
      R"({"event":272,"name":"meShown"})",
      R"({"id":"start","ok":true,"result":0,"visible":true})",
      R"({"event":288,"name":"meHidden"})",
      R"({"event":304,"name":"meDestroyed"})",
      R"({"outcome":{"ResultCode":0,"ResultData":{"empty":0}}})"};
  EXPECT_EQ(lines, expected);
}

TEST_F(HostEndToEnd, AScriptFileDrivesTheHostLikeStandardInput) {
  // The script is written before the host starts and carries ids 1 and 2. The host answers with
  // the start reply, the click reply, then the events, all four codes since OK closes the window,
  // and finally the outcome.
  const std::string script = env.Root() + "/commands.jsonl";
  std::ofstream(script) << "{\"cmd\":\"click\",\"path\":\"frmHostProbe.btnOk\",\"id\":1}\n"
                        << "{\"cmd\":\"events\",\"id\":2}\n";
  auto host = Start({"--window-class", "TfrmHostProbe", "--start-params",
                     "[\"DS\",\"DEMO\",\"DEMO\",0,\"x\"]", "--script", script},
                    false);
  EXPECT_TRUE(Ok(host->Read()));
  EXPECT_TRUE(Ok(host->Read()));
  EXPECT_EQ(Codes(Member(host->Read(), "events")), (std::vector<int64_t>{256, 272, 288, 304}));
  EXPECT_EQ(Member(Member(host->Read(), "outcome"), "ResultCode"), JsonValue(0));
  EXPECT_EQ(host->Finish(), 0);
}

}  // namespace
}  // namespace ravlet::host::test
