/*
 * Creates the work center automation object through CreateOleObject and checks its late-bound
 * members. These include message texts by type and number, in a language taken from the code page,
 * the user or an explicit setting, and company settings and read-only SQL through the counter
 * object from Com_Counter. They also include row checks through Com_Validator and lookup and date
 * windows through Com_F2Window. Those windows choose nothing on their own: a test first queues
 * rows or a date on the center, or installs a choice source natively or as an automation object.
 * env_ is declared before center_, so each fixture builds its environment before the center.
 */
#include "workcenter/work_center.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "common/call_recorder.h"
#include "outside/standin_env.h"
#include "platform/automation/auto_object.h"
#include "platform/automation/ole_object.h"
#include "platform/text/code_page.h"
#include "platform/variant/variant.h"
#include "workcenter/erp_database.h"

namespace {

using qv::Variant;
using qv::VarRef;

class WorkCenterTest : public ::testing::Test {
 protected:
  // Reaches the native TWorkCenter behind the dispatch interface, for members such as
  // SetChoiceSource that the tests call directly. An object of any other class throws.
  standin::TWorkCenter& Native() {
    auto* native = dynamic_cast<standin::TWorkCenter*>(center_.AsDispatch().get());
    if (native == nullptr) throw std::runtime_error("not the stand-in work center");
    return *native;
  }

  standin_test::StandinEnvironment env_;
  Variant center_ = qv::CreateOleObject("PellamWorkCenter.Manager");
};

// Type letters are compared without regard to case, and numbers without regard to leading zeros;
// -000004 finds a text too. An unknown pair answers the undefined-message text in the current
// language with every % of the number doubled, so "1%s" comes back as "1%%s" and formatting the
// text keeps the number literal.
TEST_F(WorkCenterTest, GetMessageFindsTheTextByTypeAndNumberInTheWorkCentersLanguage) {
  struct Case {
    const char *type, *number, *language, *expected;
  } cases[] = {
      {"E", "000038", "zh-CN", "启动参数不足, 程序无法启动!"},
      {"e", "38", "zh-CN", "启动参数不足, 程序无法启动!"},
      {"I", "-000004", "zh-CN", "作业已提交, 作业编号: %s"},
      {"W", "000002", "en", "%s: %s entries expected, %s found."},
      {"E", "999999", "zh-CN", "未定义的信息 E;999999"},
      {"E", "999999", "en", "Undefined message E;999999"},
      {"E", "1%s", "en", "Undefined message E;1%%s"},
  };
  for (const Case& c : cases) {
    // The same center is reused, with Language set before each lookup.
    center_.Put("Language", c.language);
    EXPECT_EQ(center_.Call("GetMessage", {c.type, c.number}).AsString(), c.expected)
        << c.type << ";" << c.number << " " << c.language;
  }
}

// Without a language set, the work center speaks English on a workstation
// with the English interface and otherwise the language of the user's
// record; a language set outright wins.
TEST_F(WorkCenterTest, ItsLanguageComesFromTheWorkstationOrTheUser) {
  // For example, 936 with SMITH answers en, 950 with NOBODY answers zh-CN, and 437 answers en
  // whatever the user.
  struct Case {
    int code_page;
    const char* user;
    const char* expected;
  } const cases[] = {
      {936, "", "zh-CN"},       {936, "DS", "zh-CN"}, {936, "SMITH", "en"},
      {950, "NOBODY", "zh-CN"}, {437, "DS", "en"},    {437, "", "en"},
  };
  // The code page is saved here and restored after the loop, so later tests see the original.
  const int saved = qv::GetAnsiCodePage();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.code_page << " " << c.user);
    qv::SetAnsiCodePage(c.code_page);
    // A fresh center for each case, created after the code page is set.
    Variant center = qv::CreateOleObject("PellamWorkCenter.Manager");
    center.Put("UserID", c.user);
    EXPECT_EQ(center.Get("Language").AsString(), c.expected);
    EXPECT_EQ(center.Call("GetMessage", {"E", "000037"}).AsString(),
              std::string(c.expected) == "en" ? "A required field is empty." : "必填字段不可空白!");
    // An explicit Language replaces the derived one.
    center.Put("Language", "zh-CN");
    EXPECT_EQ(center.Get("Language").AsString(), "zh-CN");
  }
  qv::SetAnsiCodePage(saved);
}

// The module formats these texts with the arguments it passes: a text with
// too few placeholders drops an argument, a stray "%" makes formatting fail.
TEST_F(WorkCenterTest, EveryMessageTakesTheArgumentsItsCallersPass) {
  // Each code comes with the count of %s arguments its callers pass, and the count is checked in
  // both languages.
  struct Code {
    const char *type, *number;
    int arguments;
  } codes[] = {{"E", "000001", 1}, {"E", "000005", 1}, {"E", "000006", 0}, {"E", "000013", 1},
               {"E", "000015", 0}, {"E", "000016", 0}, {"E", "000030", 1}, {"E", "000036", 0},
               {"E", "000037", 0}, {"E", "000038", 0}, {"E", "100082", 2}, {"W", "000002", 3},
               {"W", "000003", 3}, {"W", "000004", 1}, {"W", "000014", 0}, {"I", "000003", 1},
               {"I", "000004", 1}, {"I", "000005", 1}, {"I", "000008", 0}, {"I", "000009", 0},
               {"I", "000010", 0}, {"I", "000011", 0}, {"R", "100235", 0}, {"R", "100236", 0},
               {"R", "200235", 0}};
  // Counts %s pairs, skipping the s after each one; a % followed by anything else is reported. For
  // example, "%s: %s entries expected, %s found." counts 3.
  auto placeholders = [](const std::string& text) {
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '%') continue;
      EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == 's') << "stray % in " << text;
      ++count;
      ++i;
    }
    return count;
  };
  for (const char* language : {"zh-CN", "en"}) {
    center_.Put("Language", language);
    for (const Code& code : codes) {
      std::string text = center_.Call("GetMessage", {code.type, code.number}).AsString();
      // "ndefined" matches either capitalization of the English fallback. Together with the
      // Chinese fallback text, this shows that the code exists in the current language.
      EXPECT_TRUE(text.find("ndefined") == std::string::npos &&
                  text.find("未定义") == std::string::npos)
          << code.type << code.number << " missing";
      EXPECT_EQ(placeholders(text), code.arguments) << language << " " << code.type << code.number;
    }
  }
}

TEST_F(WorkCenterTest, VersionAndProductAreIntegers) {
  // VersionType must be an integer variant, not just a value convertible to one.
  EXPECT_EQ(center_.Call("VersionType").VarType(), qv::varInteger);
  EXPECT_EQ(center_.Call("ProductID").AsInteger(), 1);
}

TEST_F(WorkCenterTest, GetSysInfoGivesTheCompanysSettingsOverTheGeneralOnes) {
  Variant counter = center_.Call("Com_Counter");
  auto settings = [&](const char* company) {
    Variant id(company);
    // The company id goes by reference. The answer is a two-dimensional table whose first row
    // holds names and whose second row holds values, with the settings running along the second
    // dimension.
    Variant table = counter.Call("GetSysInfo", {VarRef(id)});
    EXPECT_EQ(qv::VarArrayDimCount(table), 2);
    std::map<std::string, std::string> values;
    // The bounds are read from the table, so the loop holds for any low bound.
    for (int i = qv::VarArrayLowBound(table, 2); i <= qv::VarArrayHighBound(table, 2); ++i) {
      values[table.At(0, i).AsString()] = table.At(1, i).AsString();
    }
    return values;
  };
  // Map keys are compared exactly, so Sys001 and SYS026 are spelled as the table spells them.
  auto demo = settings("DEMO");
  EXPECT_EQ(demo["QVR002"], "示范股份有限公司");
  EXPECT_EQ(demo["Sys001"], "1");
  EXPECT_EQ(demo["SYS026"], "1");
  EXPECT_EQ(demo["SYS181"], "Y");
  // TW01 sets Sys001 and Sys002 itself and still shows SYS181 from the general settings; NOBODY
  // sees the general company name.
  auto branch = settings("TW01");
  EXPECT_EQ(branch["Sys001"], "5");
  EXPECT_EQ(branch["Sys002"], ".");
  EXPECT_EQ(branch["SYS181"], "Y");
  EXPECT_EQ(settings("NOBODY")["QVR002"], "示范公司");
}

TEST_F(WorkCenterTest, SimpleSqlAnswersRowsOfTheNamedField) {
  Variant counter = center_.Call("Com_Counter");
  Variant where = qv::VarArrayOf({Variant("DEMO"), Variant("DEMO")});
  auto query = [&](const char* sql, const char* field) {
    Variant data = qv::VarArrayOf({Variant(sql), Variant(field)});
    // SimpleSQL takes the query and a comma-separated field list by reference, plus the company
    // and database pair. It answers one array per row, with the fields in list order.
    return counter.Call("GetCounter", {"SimpleSQL", VarRef(data), where});
  };
  Variant portal = query("SELECT MA003 FROM QVRINTMA WHERE MA001='StartupPortal' ", "MA003");
  ASSERT_TRUE(portal.IsArray());
  EXPECT_EQ(portal[0][0].AsString(), "Y");
  // No matching row gives an empty variant, not an empty array.
  EXPECT_TRUE(query("SELECT MA003 FROM QVRINTMA WHERE MA001='Nothing'", "MA003").IsEmpty());
  // With the fields listed as MB002,MB001, each row comes back name first and code second.
  Variant two = query("SELECT MB001, MB002 FROM MRPMB ORDER BY MB001", "MB002,MB001");
  EXPECT_EQ(two[0][0].AsString(), "每日");
  EXPECT_EQ(two[0][1].AsString(), "D001");
  // The NextNumber counter kind is not served and raises.
  EXPECT_THROW(counter.Call("GetCounter", {"NextNumber", VarRef(where), where}), qv::EOleError);
}

// The query text comes from the client: it may read and nothing else.
TEST_F(WorkCenterTest, SimpleSqlRefusesEverythingButReading) {
  Variant counter = center_.Call("Com_Counter");
  Variant where = qv::VarArrayOf({Variant("DEMO"), Variant("DEMO")});
  // Counts QVRMSG rows through the same read path, to prove afterwards that nothing was deleted.
  auto messages = [&] {
    Variant data = qv::VarArrayOf({Variant("SELECT COUNT(*) AS N FROM QVRMSG"), Variant("N")});
    return counter.Call("GetCounter", {"SimpleSQL", VarRef(data), where})[0][0].AsInteger();
  };
  int before = messages();
  std::string elsewhere = env_.DataDir() + "elsewhere.db";
  struct Case {
    std::string sql, field;
  } cases[] = {
      {"UPDATE QVRINTMA SET MA003 = 'Y'", ""}, {"DELETE FROM QVRMSG", ""},
      {"SELECT 1; DELETE FROM QVRMSG", ""},    {"ATTACH DATABASE '" + elsewhere + "' AS x", ""},
      {"PRAGMA writable_schema = 1", ""},      {"SELECT NCONDITION FROM appserver.schemes", ""},
      {"SELEC MA003 FROM QVRINTMA", ""},       {"SELECT MA003 FROM QVRINTMA", "MA009"},
  };
  for (const Case& c : cases) {
    Variant data = qv::VarArrayOf({Variant(c.sql), Variant(c.field)});
    EXPECT_THROW(counter.Call("GetCounter", {"SimpleSQL", VarRef(data), where}), qv::EOleError)
        << c.sql;
  }
  // The unchanged row count and the absent file show that none of the refused statements took
  // effect.
  EXPECT_EQ(messages(), before);
  EXPECT_FALSE(std::filesystem::exists(elsewhere));
}

class ValidatorTest : public WorkCenterTest {
 protected:
  // The reply and the row, as the module's LookupRow asks.
  std::pair<bool, Variant> Check(const char* op, const char* table, const char* key, Variant args) {
    // All five arguments go by reference; the call fills row and answers the Boolean.
    Variant t(table), k(key), db("DEMO"), row;
    bool ok = validator_.Call(op, {VarRef(t), VarRef(k), VarRef(db), VarRef(args), VarRef(row)})
                  .AsBoolean();
    return {ok, row};
  }
  static Variant Args(std::initializer_list<const char*> texts) {
    std::vector<Variant> values;
    for (const char* text : texts) values.emplace_back(text);
    return qv::VarArrayOf(values);
  }

  // Built after the base's center_, since base members are initialized first.
  Variant validator_ = center_.Call("Com_Validator");
};

// Each case reads one position of the row, as the module's callers do. Program codes match without
// regard to case, as "ravlet" shows. The CMSMT row for RPT01 exists, but its position 3 is empty.
TEST_F(ValidatorTest, ChecksAnswerTheRowsTheirCallersReadByPosition) {
  struct Case {
    const char *table, *key;
    Variant args;
    int index;
    const char* expected;
  } cases[] = {
      {"ADMMB", "01", Args({"RAVLET"}), 0, "间距编号报表"},
      {"ADMMB", "01", Args({"ravlet"}), 4, "Y"},
      {"ADMMB", "01", Args({"RAVLET"}), 7, "Interval Code Report"},
      {"ADMMB", "11", Args({"RAVLEX"}), 3, "Y"},
      {"ADMMB", "11", Args({"RAVLET"}), 3, "N"},
      {"CMSMT", "01", Args({"RAVLET"}), 0, "F001"},
      {"CMSMT", "01", Args({"RAVLET"}), 1, "Y"},
      {"CMSMT", "01", Args({"RAVLET"}), 3, "本报表仅供内部使用"},
      {"CMSMT", "01", Args({"RAVLET"}), 6, "S001"},
      {"CMSMT", "01", Args({"RAVLEX"}), 7, "N"},
      {"CMSMT", "01", Args({"RAVLET"}), 11, "核准:"},
      {"CMSMT", "01", Args({"RPT01"}), 3, ""},
      {"CMSMS", "01", Args({"1", "F002"}), 2, "打印后请妥善保管"},
      {"CMSMS", "01", Args({"2", "S002"}), 1, "经办:"},
      {"CMSMA", "02", Args({""}), 0, "http://127.0.0.1:8095"},
      {"MRPMB", "01", Args({"W002"}), 1, "双周"},
      {"QVRMA", "04", Args({"LIN"}), 3, "lin@example.com"},
  };
  for (const Case& c : cases) {
    auto [ok, row] = Check("CheckValue", c.table, c.key, c.args);
    ASSERT_TRUE(ok) << c.table << " " << c.key;
    EXPECT_EQ(row[c.index].AsString(), c.expected)
        << c.table << " " << c.key << " [" << c.index << "]";
  }
}

// A check or query that finds nothing answers false and leaves the row empty.
TEST_F(ValidatorTest, AMissingValueIsFalseWithAnEmptyRow) {
  auto [ok, row] = Check("CheckValue", "CMSMS", "01", Args({"1", "S001"}));
  EXPECT_FALSE(ok);
  EXPECT_TRUE(row.IsEmpty());
  auto [queried, rows] = Check("QueryData", "MRPMB", "01", Args({"XXXX"}));
  EXPECT_FALSE(queried);
  EXPECT_TRUE(rows.IsEmpty());
}

TEST_F(ValidatorTest, QueryDataAnswersEveryMatchingRow) {
  // The row of QueryData is an array of rows; rows[0][1] is position 1 of the first matching row.
  auto [ok, rows] = Check("QueryData", "QVRMA", "04", Args({"DS"}));
  ASSERT_TRUE(ok);
  ASSERT_TRUE(rows[0].IsArray());
  EXPECT_EQ(rows[0][1].AsString(), "系统管理员");
}

TEST_F(ValidatorTest, TheSchemeNameCheckReadsTheReportServersSchemes) {
  // Before any scheme is stored, the check answers false.
  EXPECT_FALSE(Check("CheckValue", "GENES", "01", Args({"月报", "DS", "RAVLET"})).first)
      << "no report server database yet";
  Variant server = qv::CreateOleObject("ReportCounterS.dmReportCounter");
  Variant record = qv::VarArrayOf({Variant("月报"), Variant("DS"), Variant("20240315"),
                                   Variant("RAVLET"), Variant(""), Variant(""), Variant(false)});
  // InsertConTable answers empty text on success.
  ASSERT_EQ(server.Call("InsertConTable", {VarRef(record)}).AsString(), "");
  EXPECT_TRUE(Check("CheckValue", "GENES", "01", Args({"月报", "DS", "RAVLET"})).first);
  // The scheme is matched per user: DS finds it and LIN does not.
  EXPECT_FALSE(Check("CheckValue", "GENES", "01", Args({"月报", "LIN", "RAVLET"})).first);
}

TEST_F(ValidatorTest, UnknownChecksAndRowsPassedByValueRaise) {
  // An unknown table raises instead of answering false.
  EXPECT_THROW(Check("CheckValue", "XXXXX", "01", Args({"A"})), qv::EOleError);
  Variant t("ADMMB"), k("01"), db("DEMO"), args = Args({"RAVLET"});
  // The row must go by reference so the check can write it back; a plain Variant raises.
  EXPECT_THROW(
      validator_.Call("CheckValue", {VarRef(t), VarRef(k), VarRef(db), VarRef(args), Variant()}),
      qv::EOleError);
  // ProductID and BaseLimited can be set, and ProductID reads back the value that was set.
  validator_.Put("ProductID", Variant(3));
  validator_.Put("BaseLimited", Variant("W01\x03"));
  EXPECT_EQ(validator_.Get("ProductID").AsInteger(), 3);
}

class LookupWindowTest : public WorkCenterTest {
 protected:
  // The nineteen-element request of the module's lookup.
  Variant Ask(const char* table, const char* key, Variant args, bool multi, const char* text = "") {
    // Bounds 0..18: the table, key, arguments, multiple-choice flag and start text come first,
    // then the company and database. The center itself sits at 17 and the user at 18.
    Variant a = qv::VarArrayCreate({0, 18});
    a[0] = Variant(table);
    a[1] = Variant(key);
    a[2] = args;
    a[3] = Variant(multi);
    a[4] = Variant(text);
    a[5] = Variant("DEMO");
    a[6] = Variant("DEMO");
    a[7] = Variant(0);
    a[8] = Variant(1);
    a[9] = Variant(false);
    a[10] = Variant(1);
    a[11] = a[12] = a[13] = Variant("");
    a[14] = Variant("");
    a[15] = a[16] = Variant(true);
    a[17] = center_;
    a[18] = Variant("DS");
    return f2_.Call("F2GetData", {a});
  }
  void Answer(std::initializer_list<int> rows) {
    std::vector<Variant> values(rows.begin(), rows.end());
    // Queues the row indexes that the next lookup window will pick; an empty list queues an empty
    // variant.
    center_.Call("QueueLookupAnswer", {values.empty() ? Variant() : qv::VarArrayOf(values)});
  }

  Variant f2_ = center_.Call("Com_F2Window");
};

TEST_F(LookupWindowTest, TheChosenRowsComeBackAsRowsOfValues) {
  // Rows 0 and 2 of MRPMB under an empty filter are D001 and M001; a high bound of 1 in the answer
  // means two rows.
  Answer({0, 2});
  Variant chosen = Ask("MRPMB", "01", qv::VarArrayOf({Variant("")}), true);
  ASSERT_EQ(qv::VarArrayHighBound(chosen, 1), 1);
  EXPECT_EQ(chosen[0][0].AsString(), "D001");
  EXPECT_EQ(chosen[1][0].AsString(), "M001");
  EXPECT_EQ(chosen[1][3].AsInteger(), 1);

  Answer({1});
  Variant footer = Ask("CMSMS", "01", qv::VarArrayOf({Variant("1")}), false);
  EXPECT_EQ(footer[0][0].AsString(), "F002");
  EXPECT_EQ(footer[0][2].AsString(), "机密文件, 请勿外传");

  // LastLookup describes the most recent window, with its table at element 0.
  Variant last = center_.Call("LastLookup");
  EXPECT_EQ(last[0].AsString(), "CMSMS");
  EXPECT_EQ(last[3][2].AsString(), "第一行");
}

TEST_F(LookupWindowTest, WithoutAnAnswerNothingIsPicked) {
  // Both a missing answer and a queued empty answer pick nothing.
  EXPECT_TRUE(Ask("QVRMA", "04", Variant(), false).IsEmpty());
  Answer({});
  EXPECT_TRUE(Ask("QVRMA", "04", Variant(), false).IsEmpty());
}

TEST_F(LookupWindowTest, AnswersThatTheWindowCannotGiveRaise) {
  // Each of these raises: two rows for a single choice, a row index past the shown rows, an
  // unknown table, and a request that is no array.
  Answer({0, 1});
  EXPECT_THROW(Ask("QVRMA", "04", Variant(), false), qv::EOleError)
      << "two rows in a single choice";
  Answer({99});
  EXPECT_THROW(Ask("QVRMA", "04", Variant(), true), qv::EOleError) << "no such row";
  EXPECT_THROW(Ask("NOPE", "01", Variant(), true), qv::EOleError) << "no such window";
  EXPECT_THROW(f2_.Call("F2GetData", {Variant("MRPMB")}), qv::EOleError) << "not a request";
}

TEST_F(LookupWindowTest, TheChoiceSourceSeesWhatTheWindowShows) {
  standin::LookupWindowRequest seen;
  // The function records the request and answers its startRow, so the pick is the row the window
  // starts on.
  Native().SetChoiceSource(std::make_shared<standin::FunctionChoices>(
      [&](const standin::LookupWindowRequest& request) {
        seen = request;
        return std::vector<int>{request.startRow};
      },
      nullptr));
  // The filter "M" shows four codes, and the start text "M003" puts startRow at 1. The source
  // returns 1, so M003 is chosen.
  Variant chosen = Ask("MRPMB", "01", qv::VarArrayOf({Variant("M")}), false, "M003");
  EXPECT_EQ(chosen[0][0].AsString(), "M003");
  EXPECT_EQ(seen.rows.size(), 4u) << "only the monthly codes";
  EXPECT_EQ(seen.startRow, 1);
  EXPECT_EQ(seen.captions.front(), "间距编号");
  EXPECT_EQ(seen.userId, "DS");
  EXPECT_FALSE(seen.multiSelect);
}

// A choice source given late-bound, as a host that only holds variants would.
class ScriptedChooser : public qv::TAutoObject {
 public:
  // Each method is registered late-bound with one argument, which is read as a[0].
  ScriptedChooser() : TAutoObject("TScriptedChooser") {
    RegisterMethod("ChooseRows", 1, [this](Args& a) {
      // Records the table from element 0 of the request and picks the row at index 1.
      lastTable = a[0][0].AsString();
      return qv::VarArrayOf({Variant(1)});
    });
    RegisterMethod("ChooseDate", 1, [](Args& a) {
      // Answers one fixed date for one given date, and empty text otherwise.
      return Variant(a[0][0].AsString() == "20240315" ? "20240401" : "");
    });
  }
  std::string lastTable;
};

TEST_F(LookupWindowTest, AnAutomationObjectCanAnswerForTheUser) {
  auto chooser = std::make_shared<ScriptedChooser>();
  // The chooser goes in as an IDispatch variant. Setting an empty variant later removes it, and
  // lookups then pick nothing again.
  center_.Put("ChoiceSource", Variant(std::shared_ptr<qv::IDispatch>(chooser)));
  EXPECT_EQ(Ask("QVRMA", "04", Variant(), false)[0][0].AsString(), "DS");
  EXPECT_EQ(chooser->lastTable, "QVRMA");
  Variant day = qv::VarArrayOf({Variant(false), Variant("20240315"), Variant("DEMO")});
  EXPECT_EQ(f2_.Call("ShowInputDay", {day}).AsString(), "20240401");
  center_.Put("ChoiceSource", Variant());
  EXPECT_TRUE(Ask("QVRMA", "04", Variant(), false).IsEmpty());
}

TEST_F(LookupWindowTest, TheDatePickerAnswersADateOrNothing) {
  Variant day = qv::VarArrayOf({Variant(true), Variant("20240315"), Variant("DEMO")});
  // With nothing queued, the picker answers empty text. A queued date is answered as it is, and a
  // queued day that is not in the calendar raises.
  EXPECT_EQ(f2_.Call("ShowInputDay", {day}).AsString(), "");
  center_.Call("QueueDateAnswer", {"20240301"});
  EXPECT_EQ(f2_.Call("ShowInputDay", {day}).AsString(), "20240301");
  center_.Call("QueueDateAnswer", {"20240230"});
  EXPECT_THROW(f2_.Call("ShowInputDay", {day}), qv::EOleError);
}

TEST_F(LookupWindowTest, GetPhraseOffersTheUsersPhrases) {
  Variant user("DS"), db("DEMO");
  EXPECT_EQ(f2_.Call("GetPhrase", {VarRef(user), VarRef(db), 0}).AsString(), "");
  // The row at index 1 of the user's phrases is chosen.
  Answer({1});
  EXPECT_EQ(f2_.Call("GetPhrase", {VarRef(user), VarRef(db), 0}).AsString(), "仅含正式订单");
  EXPECT_EQ(center_.Call("LastLookup")[4][0][0].AsString(), "月底结账前核对");
}

TEST_F(WorkCenterTest, CallHelpIsRecordedInMemoryAndInTheDataFolder) {
  auto& recorder = standin::CallRecorder::Named("help_calls");
  // The recorder is cleared first so the single call is counted alone; the call also lands in
  // help_calls.jsonl.
  recorder.Clear();
  center_.Call("CallHelp", {qv::VarArrayOf({Variant("RAV"), Variant("13LT0000")})});
  auto calls = recorder.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0][1].AsString(), "13LT0000");
  EXPECT_NE(standin_test::ReadFile(env_.DataDir() + "help_calls.jsonl").find("13LT0000"),
            std::string::npos);
  // CallHelp needs an array and raises on a bare text.
  EXPECT_THROW(center_.Call("CallHelp", {Variant("RAV")}), qv::EOleError);
}

TEST_F(WorkCenterTest, GetFileListNamesThePublishedFile) {
  // File names match without regard to case. The answer carries the modify date and the path in
  // tags, or empty text for an unknown file.
  EXPECT_EQ(center_.Call("GetFileList", {qv::VarArrayOf({Variant("RavletS.DLL")})}).AsString(),
            "<Modify>20240301</Modify><Path>X:\\pub\\mods\\RAVLETS.DLL</Path>");
  EXPECT_EQ(center_.Call("GetFileList", {qv::VarArrayOf({Variant("nothing.dll")})}).AsString(), "");
}

TEST_F(WorkCenterTest, ADemoDatabaseOfAnotherEditionOrNoneAtAllIsRebuilt) {
  std::string file = env_.DataDir() + "erp_demo.db";
  // Two kinds of damage in turn: the edition number reset to 0, then a file that is not a database
  // at all.
  for (const char* damage : {"PRAGMA user_version = 0", "garbage"}) {
    if (std::string(damage) == "garbage") {
      std::ofstream(file, std::ios::trunc) << "not a database";
    } else {
      // The handle lives only in this block, so it is closed before the center opens the file.
      standin::Database db(file);
      db.Exec(damage);
    }
    // A new center must rebuild the database before answering; the message I 000011 shows its
    // texts are back.
    Variant center = qv::CreateOleObject("PellamWorkCenter.Manager");
    EXPECT_EQ(center.Call("GetMessage", {"I", "000011"}).AsString(), "制表日期") << damage;
  }
  // Opened read-only afterwards, the rebuilt file must carry the current edition as its
  // user_version.
  standin::Database db(file, standin::Database::Mode::ReadOnly);
  auto version = db.Prepare("PRAGMA user_version");
  version.Step();
  EXPECT_EQ(version.ColumnInt(0), standin::ErpDatabase::Edition());
}

}  // namespace
