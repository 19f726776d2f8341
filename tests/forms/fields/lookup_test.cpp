/*
 * Tests of the window's lookup services: the request OpenLookupWindow sends to F2Service,
 * LookupToPanel filling a panel's list or range end, LookupValue and LookupRow against Validator
 * with the messages shown on a miss, DatePicker through the work center's ChoiceSource, and
 * PrepareConditionControl's phrase fill. LookupTest wires F2Service and Validator to work-center
 * services by name, and Answer queues the rows that the next lookup chooses. Two recording
 * automation objects stand in the place of services to capture the arguments they receive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fields_fixture.h"
#include "platform/automation/auto_object.h"
#include "platform/vcl/stdctrls/label.h"

namespace ravlet::testing {
namespace {

// A lookup service that keeps every request and answers with one reply.
class TRecordingLookups : public qv::TAutoObject {
 public:
  explicit TRecordingLookups(qv::Variant reply) : TAutoObject("TRecordingLookups") {
    // Each F2GetData call stores its single argument and returns the same reply.
    RegisterMethod("F2GetData", 1, [this, reply](Args& a) {
      Requests.push_back(a[0]);
      return reply;
    });
  }
  std::vector<qv::Variant> Requests;
};

// A choice source for the work center's date picker: keeps what the picker
// was asked and answers with one date.
class TRecordingDates : public qv::TAutoObject {
 public:
  explicit TRecordingDates(std::string answer) : TAutoObject("TRecordingDates") {
    // Registered so the object also answers ChooseRows, with an empty variant.
    RegisterMethod("ChooseRows", 1, [](Args&) { return qv::Variant(); });
    // Stores the array it was asked with and returns the fixed date text.
    RegisterMethod("ChooseDate", 1, [this, answer](Args& a) {
      Asked.push_back(a[0]);
      return qv::Variant(answer);
    });
  }
  std::vector<qv::Variant> Asked;
};

std::vector<std::string> Row(const qv::TListItem* item) {
  // The caption comes first, then every subitem in order.
  std::vector<std::string> row{item->Caption()};
  for (int i = 0; i < item->SubItems()->Count(); ++i) row.push_back(item->SubItems()->Strings(i));
  return row;
}

class LookupTest : public FieldsTest {
 protected:
  LookupTest() {
    window_->F2Service = Service("Com_F2Window");
    window_->Validator = Service("Com_Validator");
  }

  void Answer(std::initializer_list<qv::Variant> rows) {
    // The numbers pick the rows the next lookup chooses; an empty list acts as a window closed
    // without a choice.
    qv::OleCall(window_->WorkCenter, "QueueLookupAnswer", {qv::VarArrayOf(rows)});
  }

  // Passed as the third argument and expected back unchanged at index 2 of the request.
  const qv::Variant kAllCodes = qv::VarArrayOf({qv::Variant("")});
};

TEST_F(LookupTest, TheLookupWindowIsAskedWithTheNineteenElementRequest) {
  auto lookups = std::make_shared<TRecordingLookups>(qv::Variant("D001"));
  // The recorder replaces the work-center service, so the request can be inspected.
  window_->F2Service = qv::Variant(std::shared_ptr<qv::IDispatch>(lookups));
  window_->ProductID = 5;
  window_->BaseLimited = "N\x03";
  window_->F2Right7 = true;
  window_->F2Right8 = false;

  qv::Variant reply;
  window_->OpenLookupWindow("MRPMB", "01", kAllCodes, "D0", true, reply);
  // The service's reply comes back through the out parameter.
  EXPECT_EQ(reply, qv::Variant("D001"));
  ASSERT_EQ(lookups->Requests.size(), 1u);
  const qv::Variant& a = lookups->Requests[0];
  ASSERT_TRUE(a.IsArray());
  EXPECT_EQ(qv::VarArrayLowBound(a, 1), 0);
  // Zero-based with 19 elements, 0 to 18.
  EXPECT_EQ(qv::VarArrayHighBound(a, 1), 18);
  EXPECT_EQ(a[0], qv::Variant("MRPMB"));
  EXPECT_EQ(a[1], qv::Variant("01"));
  EXPECT_EQ(a[2], kAllCodes);
  // The fifth and fourth arguments swap places: true lands at index 3 and "D0" at index 4.
  EXPECT_EQ(a[3], qv::Variant(true));
  EXPECT_EQ(a[4], qv::Variant("D0"));
  EXPECT_EQ(a[5], qv::Variant("DEMO"));
  EXPECT_EQ(a[6], qv::Variant("ERPDEMO"));
  EXPECT_EQ(a[7].AsInt64(), static_cast<int64_t>(window_->Handle()));
  EXPECT_EQ(a[8], qv::Variant(1));
  EXPECT_EQ(a[9], qv::Variant(false));
  EXPECT_EQ(a[10], qv::Variant(5));
  for (int i : {11, 12, 13}) EXPECT_EQ(a[i], qv::Variant("")) << i;
  EXPECT_EQ(a[14], qv::Variant("N\x03"));
  // F2Right8 lands at index 15, before F2Right7 at 16.
  EXPECT_EQ(a[15], qv::Variant(false));
  EXPECT_EQ(a[16], qv::Variant(true));
  EXPECT_TRUE(a[17].IsDispatch());
  EXPECT_EQ(a[18], qv::Variant("DS"));

  // With no service, the reply comes back empty.
  window_->F2Service = qv::Variant();
  window_->OpenLookupWindow("MRPMB", "01", kAllCodes, "", true, reply);
  EXPECT_TRUE(reply.IsEmpty());
}

TEST_F(LookupTest, ChosenRowsFillThePanelListWithFourOrAllColumns) {
  TSelectPanel* panel = window_->spCode;
  // The discrete style makes the panel hold its choices in the list box.
  panel->SetStyle(sp_Discrete);
  Answer({0, 2});
  // With false, each row keeps four columns; with true, all of them, including an empty fifth.
  window_->LookupToPanel(panel->ListBox(), "MRPMB", false, "", kAllCodes, "01");
  ASSERT_EQ(panel->ListBox()->Items()->Count(), 2);
  EXPECT_EQ(Row(panel->ListBox()->Items()->Item(0)), (Texts{"D001", "每日", "D", "1"}));
  EXPECT_EQ(Row(panel->ListBox()->Items()->Item(1)), (Texts{"M001", "每月", "M", "1"}));

  panel->ListBox()->ClearRows();
  Answer({7});
  window_->LookupToPanel(panel->ListBox(), "MRPMB", true, "", kAllCodes, "01");
  ASSERT_EQ(panel->ListBox()->Items()->Count(), 1);
  EXPECT_EQ(Row(panel->ListBox()->Items()->Item(0)), (Texts{"W002", "双周", "W", "2", ""}));

  // With Discard each row is one text of its parts.
  panel->ListBox()->ClearRows();
  // With Discard, the parts of a row are joined with "|" into a single caption.
  panel->SetUseDiscard(true);
  panel->SetDiscard("|");
  Answer({4});
  window_->LookupToPanel(panel->ListBox(), "MRPMB", false, "", kAllCodes, "01");
  ASSERT_EQ(panel->ListBox()->Items()->Count(), 1);
  EXPECT_EQ(panel->ListBox()->Items()->Item(0)->Caption(), "M006|半年|M|6");

  // Nothing chosen: the list stays as it is.
  Answer({});
  window_->LookupToPanel(panel->ListBox(), "MRPMB", false, "", kAllCodes, "01");
  // The earlier row stays.
  EXPECT_EQ(panel->ListBox()->Items()->Count(), 1);
}

TEST_F(LookupTest, AChosenRowFillsARangeEnd) {
  TSelectPanel* panel = window_->spCode;
  Answer({1});
  window_->LookupToPanel(panel->edBegin(), "MRPMB", false, "", kAllCodes, "01");
  // A range end takes only the first column of the chosen row.
  EXPECT_EQ(panel->edBegin()->Text(), "D007");

  panel->SetUseDiscard(true);
  panel->SetDiscard("-");
  Answer({3});
  window_->LookupToPanel(panel->edFinal(), "MRPMB", false, "", kAllCodes, "01");
  // With Discard, the end takes the whole row joined by "-".
  EXPECT_EQ(panel->edFinal()->Text(), "M003-每季-M-3");

  // Closed without a choice: the text stays.
  Answer({});
  window_->LookupToPanel(panel->edFinal(), "MRPMB", false, "", kAllCodes, "01");
  EXPECT_EQ(panel->edFinal()->Text(), "M003-每季-M-3");
}

TEST_F(LookupTest, APanelLookupOutsideAPanelIsRefused) {
  window_->LookupToPanel(window_->edName, "MRPMB", false, "", kAllCodes, "01");
  ASSERT_EQ(answers_->Seen.size(), 1u);
  // The refusal is an mtError dialog, and the edit's text is left untouched.
  EXPECT_EQ(answers_->Seen[0].Kind, qv::mtError);
  EXPECT_EQ(TakeDialogs(), Texts{"同学, 你吗帮帮忙, 这个 Procedure 是专门给TSelectPanel元件用的!"});
  EXPECT_EQ(window_->edName->Text(), "");
}

TEST_F(LookupTest, LookupValueGivesAColumnOfTheRowOrTheMessage) {
  qv::Variant value = "stale";
  // Column 1 of the row whose code is D007.
  EXPECT_TRUE(window_->LookupValue("MRPMB", "01", "E", 1, value, qv::VarArrayOf({"D007"})));
  EXPECT_EQ(value, qv::Variant("七日"));
  EXPECT_TRUE(TakeDialogs().empty());

  // An index outside the row gives the whole row; -2 asks for every match.
  EXPECT_TRUE(window_->LookupValue("MRPMB", "01", "E", 9, value, qv::VarArrayOf({"D007"})));
  ASSERT_TRUE(value.IsArray());
  EXPECT_EQ(value[0], qv::Variant("D007"));
  // The result is an array of rows, each itself an array.
  EXPECT_TRUE(window_->LookupValue("MRPMB", "01", "E", -2, value, qv::VarArrayOf({"D007"})));
  ASSERT_TRUE(value.IsArray());
  ASSERT_TRUE(value[0].IsArray());
  EXPECT_EQ(value[0][1], qv::Variant("七日"));

  struct Case {
    const char* type;
    const char* codes;
    Texts shown;
  } const cases[] = {
      {"E", "I;-000004;J1; E;000001;查无此资料; ", {"输入的资料不正确: 查无此资料"}},
      {"W", "I;-000004;J1; W;000004;查无此资料; ", {"查无此资料不存在!"}},
      {"I", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // An earlier record is cleared only when no message takes its place.
    window_->ShowMessageCode("");
    // Every case starts from the same earlier record.
    window_->ShowMessageCode("I;-000004;J1");
    value = "stale";
    EXPECT_FALSE(window_->LookupValue("MRPMB", "01", c.type, 1, value, qv::VarArrayOf({"X999"})));
    // A miss empties the value rather than leaving "stale".
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(window_->ErrorCodes, c.codes);
    EXPECT_EQ(TakeDialogs(), c.shown);
  }

  // No arguments: nothing to check.
  EXPECT_TRUE(window_->LookupValue("MRPMB", "01", "E", 1, value, qv::Variant()));
  EXPECT_TRUE(value.IsEmpty());
}

TEST_F(LookupTest, WithoutAValidatorNothingIsFound) {
  qv::Variant row = "stale";
  // The same call is true with a validator and false without one.
  EXPECT_TRUE(window_->LookupRow("MRPMB", "01", false, row, qv::VarArrayOf({"D007"})));
  window_->Validator = qv::Variant();
  EXPECT_FALSE(window_->LookupRow("MRPMB", "01", false, row, qv::VarArrayOf({"D007"})));
  // The failed call also empties the row.
  EXPECT_TRUE(row.IsEmpty());
  qv::Variant value;
  // Type W still shows its message when no validator is set.
  EXPECT_FALSE(window_->LookupValue("MRPMB", "01", "W", 0, value, qv::VarArrayOf({"D007"})));
  EXPECT_EQ(TakeDialogs(), Texts{"查无此资料不存在!"});
}

TEST_F(LookupTest, NoLookupAnswersWhileCancelHasTheFocus) {
  window_->btnCancel->SetFocus();
  qv::Variant value = "stale";
  // With Cancel focused, even an unknown code returns true and shows no dialog.
  EXPECT_TRUE(window_->LookupValue("MRPMB", "01", "E", 1, value, qv::VarArrayOf({"X999"})));
  EXPECT_TRUE(TakeDialogs().empty());
}

TEST_F(LookupTest, TheDatePickerAnswersInTheUsersStyle) {
  auto dates = std::make_shared<TRecordingDates>("20260214");
  const qv::Variant source{std::shared_ptr<qv::IDispatch>(dates)};
  // DatePicker asks the work center, which passes the request on to this source.
  qv::OlePropertySet(window_->WorkCenter, "ChoiceSource", source);

  // The answer "20260214" is shown in style 1 as "2026/02/14".
  EXPECT_EQ(window_->DatePicker("2026/01/05"), "2026/02/14");
  window_->SetDateSettings(5, "/");
  // Under style 5 the year is shown as 2026 - 1911 = 115.
  EXPECT_EQ(window_->DatePicker("20251231"), "115/02/14");
  ASSERT_EQ(dates->Asked.size(), 2u);
  // [initial date, Republic-of-China years, database]: today for a text that
  // is not eight characters long.
  EXPECT_EQ(dates->Asked[0][0], qv::Variant("20260105"));
  // The second element is false under style 1 and true under style 5.
  EXPECT_EQ(dates->Asked[0][1], qv::Variant(false));
  EXPECT_EQ(dates->Asked[1][0], qv::Variant("20251231"));
  EXPECT_EQ(dates->Asked[1][1], qv::Variant(true));
  EXPECT_EQ(dates->Asked[1][2], qv::Variant("ERPDEMO"));

  // Closed without a date, or no service: the date stays, or nothing comes.
  qv::OlePropertySet(window_->WorkCenter, "ChoiceSource", qv::Variant());
  qv::OleCall(window_->WorkCenter, "QueueDateAnswer", {qv::Variant("")});
  // A queued "" answer leaves the date as it was passed in.
  EXPECT_EQ(window_->DatePicker("115/01/05"), "115/01/05");
  window_->F2Service = qv::Variant();
  // With F2Service cleared, DatePicker returns "".
  EXPECT_EQ(window_->DatePicker("115/01/05"), "");
}

TEST_F(LookupTest, APhraseOfTheUserBecomesTheControlsText) {
  Answer({1});
  // The phrase of chosen row 1 replaces the edit's text.
  window_->PrepareConditionControl(window_->edNote);
  EXPECT_EQ(window_->edNote->Text(), "仅含正式订单");
  Answer({});
  // Closing without a choice keeps the earlier phrase.
  window_->PrepareConditionControl(window_->edNote);
  EXPECT_EQ(window_->edNote->Text(), "仅含正式订单");
  window_->F2Service = qv::Variant();
  window_->PrepareConditionControl(window_->edName);
  // With no service, edName keeps its empty text.
  EXPECT_EQ(window_->edName->Text(), "");
}

}  // namespace
}  // namespace ravlet::testing
