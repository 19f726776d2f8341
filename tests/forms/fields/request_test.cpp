/*
 * Tests how the condition window turns its controls into RequestData. PrepareRequest builds a
 * zero-based array of three parts: the environment items, the condition labels and the condition
 * values, each numbered from 1. It returns false and leaves RequestData empty when a date is
 * invalid, a count is zero or collecting fails, and it reports each fault as a dialog, checked
 * here through TakeDialogs. FillConditions must run before PrepareRequest so that all four
 * conditions have data, and AddPanelValue is also called on its own to check how a single panel's
 * value is shaped.
 */
#include <gtest/gtest.h>

#include <string>

#include "fields_fixture.h"

namespace ravlet::testing {
namespace {

// One-character markers that head a panel's value array: kRange comes before a begin and an end
// text, and kList comes before the rows of a list.
const std::string kRange(1, '\x04');
const std::string kList(1, '\x05');

// Builds the two-text array that labels and list rows take, for example the caption and then the
// control name.
qv::Variant Texts2(const char* a, const char* b) {
  return qv::VarArrayOf({qv::Variant(a), qv::Variant(b)});
}

// ASSERT_TRUE leaves only this helper when it fails, so the caller's own checks still run and
// report against a non-array.
void ExpectBounds(const qv::Variant& array, int low, int high) {
  ASSERT_TRUE(array.IsArray());
  EXPECT_EQ(qv::VarArrayLowBound(array, 1), low);
  EXPECT_EQ(qv::VarArrayHighBound(array, 1), high);
}

class RequestTest : public FieldsTest {
 protected:
  // Gives the date edit the window's mask before its text, so "2026/01/05" is read through the
  // mask; the request later carries it as "20260105" with the separators gone.
  void FillConditions() {
    window_->spCode->edBegin()->SetText("A01");
    window_->spCode->edFinal()->SetText("A99");
    window_->edName->SetText("每日");
    window_->meDate->SetEditMask(window_->GetDateMask());
    window_->meDate->SetText("2026/01/05");
  }
};

TEST_F(RequestTest, TheRequestCarriesEnvironmentLabelsAndValues) {
  FillConditions();
  window_->edPrintDate->SetText("2026/02/28");
  ASSERT_TRUE(window_->PrepareRequest());
  EXPECT_TRUE(TakeDialogs().empty());
  EXPECT_TRUE(window_->CollectMark);

  const qv::Variant& request = window_->RequestData;
  ExpectBounds(request, 0, 2);

  const qv::Variant& env = request[0];
  ExpectBounds(env, 1, 9);
  EXPECT_EQ(env[1], qv::Variant("RAVLET"));
  EXPECT_EQ(env[2], qv::Variant(9));
  EXPECT_EQ(env[3], qv::Variant(4));
  EXPECT_EQ(env[4], qv::Variant("DEMO"));
  EXPECT_EQ(env[5], qv::Variant("DS"));
  EXPECT_EQ(env[6], qv::Variant("ERPDEMO"));
  // The environment's seventh item must be a true date value, and both its date and its time are
  // compared.
  EXPECT_EQ(env[7].VarType(), qv::varDate);
  EXPECT_DOUBLE_EQ(env[7].AsDateTime(), qv::EncodeDateTime(2026, 1, 5, 10, 30, 0, 0));
  EXPECT_EQ(env[8], qv::Variant("RAVLETS.Class1"));
  EXPECT_EQ(env[9], qv::Variant("R"));

  const qv::Variant& labels = request[1];
  ExpectBounds(labels, 1, 4);
  EXPECT_EQ(labels[1], Texts2("选择间距编号", "spCode"));
  EXPECT_EQ(labels[4], Texts2("制表日期", "edPrintDate"));

  // Each condition sends a differently shaped value: a panel sends an array, an edit sends its
  // plain text, and a date sends only its digits.
  const qv::Variant& values = request[2];
  ExpectBounds(values, 1, 4);
  EXPECT_EQ(values[1],
            qv::VarArrayOf({qv::Variant(kRange), qv::Variant("A01"), qv::Variant("A99")}));
  EXPECT_EQ(values[2], qv::Variant("每日"));
  EXPECT_EQ(values[3], qv::Variant("20260105"));
  EXPECT_EQ(values[4], qv::Variant("20260228"));
}

// The same window is reused for every case, so each PrepareRequest replaces the fourth value; any
// date that is blank or only partly typed is sent as an empty string.
TEST_F(RequestTest, APrintDateTypedOnlyInPartIsSentEmpty) {
  FillConditions();
  window_->edPrintDate->SetEditMask(window_->GetDateMask());
  struct Case {
    const char* typed;
    const char* sent;
  } const cases[] = {
      {"", ""},
      {"2026", ""},        // shows "2026/  /  ": ends in the separator once trimmed
      {"    /01/05", ""},  // begins with it
      {"20260105", "20260105"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    window_->edPrintDate->SetText(c.typed);
    ASSERT_TRUE(window_->PrepareRequest());
    EXPECT_EQ(window_->RequestData[2][4], qv::Variant(c.sent));
  }
}

// RequestData is cleared first, so the check at the end proves that a rejected date (month 13, day
// 40) writes no request at all.
TEST_F(RequestTest, ADateThatIsNoDateIsNeverSent) {
  FillConditions();
  window_->edPrintDate->SetText("2026/13/40");
  window_->RequestData = qv::Variant();
  EXPECT_FALSE(window_->PrepareRequest());
  EXPECT_EQ(TakeDialogs(), Texts{"日期输入错误! "});
  EXPECT_TRUE(window_->RequestData.IsEmpty());
}

// A list-style panel with user choice off is in its list part, so AddPanelValue writes kList
// followed by the rows in the order they were added, as a zero-based array from 0 to 2.
TEST_F(RequestTest, AListPanelGivesItsRowsInDisplayOrder) {
  TSelectPanel* panel = window_->spCode;
  panel->SetStyle(sp_UserChoice);
  panel->SetUserChoice(false);
  ASSERT_TRUE(panel->ListBox()->AddRow({"W001", "每周"}));
  ASSERT_TRUE(panel->ListBox()->AddRow({"D001", "每日"}));

  const qv::Variant expected =
      qv::VarArrayOf({qv::Variant(kList), Texts2("W001", "每周"), Texts2("D001", "每日")});
  qv::Variant values = qv::VarArrayCreate({1, 4});
  window_->AddPanelValue(panel, values, 2);
  // With index 2 only that slot is written, and slot 1 stays empty.
  ExpectBounds(values[2], 0, 2);
  EXPECT_EQ(values[2], expected);
  EXPECT_TRUE(values[1].IsEmpty());

  // A negative index makes the list the whole value.
  window_->AddPanelValue(panel, values, -1);
  EXPECT_EQ(values, expected);

  // The same panel switched to its range part.
  panel->SetUserChoice(true);
  panel->edBegin()->SetText("D001");
  // values is replaced by a fresh one-slot array inside the call; the end edit was never filled,
  // so it is sent as "".
  window_->AddPanelValue(panel, values = qv::VarArrayCreate({1, 1}), 1);
  EXPECT_EQ(values[1], qv::VarArrayOf({qv::Variant(kRange), qv::Variant("D001"), qv::Variant("")}));
}

// A zero environment size and a zero condition count are each refused with the same message.
TEST_F(RequestTest, AWindowWithoutConditionsOrEnvironmentIsRefused) {
  struct Case {
    int environment;
    int conditions;
  } const cases[] = {{0, 4}, {9, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.environment) + " " + std::to_string(c.conditions));
    window_->EnvironmentSize = c.environment;
    window_->ConditionCount = c.conditions;
    EXPECT_FALSE(window_->PrepareRequest());
    EXPECT_EQ(TakeDialogs(), Texts{"没有任何条件或环境设置, 无法执行!"});
    EXPECT_TRUE(window_->RequestData.IsEmpty());
  }
}

// Each flag is reset before the next step, so only one fault shows at a time. The messages give
// the expected and actual counts (4 against 5), or the total and the first item without data.
TEST_F(RequestTest, CollectingFaultsAreNamedAndStopTheRequest) {
  FillConditions();
  window_->ExtraLabel = true;
  EXPECT_FALSE(window_->PrepareRequest());
  EXPECT_EQ(TakeDialogs(), Texts{"选择条件文字的数目不符: 应有 4 项, 实有 5 项!"});

  window_->ExtraLabel = false;
  window_->SkipNameValue = true;
  EXPECT_FALSE(window_->PrepareRequest());
  EXPECT_EQ(TakeDialogs(), Texts{"选择条件信息不完整: 共 4 项, 第 2 项没有资料!"});
  EXPECT_TRUE(window_->RequestData.IsEmpty());

  window_->SkipNameValue = false;
  // A size of 10 against the nine environment items the window fills names item 10 as the missing
  // one.
  window_->EnvironmentSize = 10;
  EXPECT_FALSE(window_->PrepareRequest());
  EXPECT_EQ(TakeDialogs(), Texts{"环境设置不完整: 共 10 项, 第 10 项没有资料!"});
}

TEST_F(RequestTest, APrintDateWithoutItsLabelCannotBeCollected) {
  FillConditions();
  // The pointer is nulled after Free, so the window sees the print date's label as absent rather
  // than reading a freed control.
  window_->lblToday->Free();
  window_->lblToday = nullptr;
  EXPECT_FALSE(window_->PrepareRequest());
  EXPECT_EQ(TakeDialogs(), Texts{"收集条件资料时发生错误! 制表日期"});
  // The failure is recorded as code E;000030 followed by the item's caption, as well as shown in a
  // dialog.
  EXPECT_EQ(window_->ErrorCodes, "E;000030;制表日期; ");
}

}  // namespace
}  // namespace ravlet::testing
