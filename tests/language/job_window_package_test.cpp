// The shipped language package of the job window, applied the way a window
// applies its packages when shown: every package of the class chain of the
// module's own window, from the built MultiLanguage folder. The job window's
// captions, hints and menu texts come out in English or in Traditional
// characters, and the later report package still has the last word. The
// packages together leave no designed text in the module's windows, and the
// report window's message keys are answered.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "forms/options/frm_gene_condition.h"
#include "forms/options/frm_notify.h"
#include "forms/options/frm_portal_user.h"
#include "forms/ravlet/frm_ravlet.h"
#include "forms/report/running_win_c.h"
#include "language/language_controller.h"
#include "language/language_fixture.h"
#include "platform/classes/type_info.h"
#include "platform/text/code_page.h"
#include "platform/text/string_utils.h"
#include "platform/vcl/stdctrls/combo_box.h"

namespace ravlet {
namespace {

namespace fs = std::filesystem;
using testing::LanguageInstall;

struct Language {
  const char* codePage;
  const char* folder;
};
const Language kLanguages[] = {{"437", "ENG"}, {"950", "CHT"}};

struct Text {
  const char* component;
  const char* property;
  const char* eng;
  const char* cht;
};
const Text kTexts[] = {
    {"grpGenTime", "Caption", "Generation Time", "生成時間"},
    {"rdoRealTime", "Caption", "Generate now", "即時生成資訊"},
    {"rdoRealTime", "Hint", "Generate the information at once", "資訊需要立即生成"},
    {"rdoQueue", "Caption", "Put in the job queue", "放入工作佇列"},
    {"rdoQueue", "Hint", "Queue the job to run in its turn", "排入工作佇列等候執行"},
    {"rdoExceptTime", "Caption", "Generate at this time", "在下列時間生成資訊"},
    {"rdoExceptTime", "Hint", "Generate the report at the time set", "按設定時間生成報表"},
    {"edDate", "Hint", "[F2] Date picker", "[F2]日期快手"},
    {"btnDate", "Hint", "Date picker", "日期快手"},
    {"edHour", "Hint", "Time: hour", "時間: 時"},
    {"lblHour", "Caption", "h", "時"},
    {"edMin", "Hint", "Time: minute", "時間: 分"},
    {"lblMin", "Caption", "m", "分"},
    {"edSec", "Hint", "Time: second", "時間: 秒"},
    {"lblSec", "Caption", "s", "秒"},
    {"chkNotify", "Caption", "Notify when done", "完成後通知"},
    {"btnNotify", "Hint", "Choose the users to notify", "選擇需要通知的使用者"},
    {"btnPeriod", "Caption", "Periodic", "週期性"},
    {"btnPeriod", "Hint", "Periodic job settings", "週期性工作設定"},
    {"tsPeriodOption", "Caption", "Periodic Settings", "週期性設定"},
    {"rdoEveryWeek", "Caption", "Weekly", "每週"},
    {"lblEveryHour2", "Caption", "hours the data are processed", "小時處理一次資料"},
    {"rbCycleRang_3", "Caption", "End date", "退出日期"},
    {"meStartDate", "Hint", "[F2] Date picker", "[F2]日期快手"},
    {"gbDynamicFields", "Caption", "Changing Fields", "變動欄位"},
    {"spChangeDate_B", "Caption", "Change begin date", "變動起始日期"},
    {"edChangeDate_RunDay", "Caption", "= run day", "=預定運行日"},
    {"miOKExit", "Caption", "Process and &Close the Job", "處理後直接退出作業(&C)"},
    {"miOKNoExit", "Caption", "Process and &Keep the Job Open", "處理後並不退出作業(&B)"},
    // The report window's package comes later in the chain and overrides the
    // condition window's OK button.
    {"btnOk", "Caption", "Background", "後台處理"},
    // The arrow beside OK is no language text.
    {"btnSpd", "Caption", "▼", "▼"},
};

class JobWindowPackageTest : public ::testing::TestWithParam<Language> {
 protected:
  // An installation whose MultiLanguage folder is the one built next to the
  // module.
  void Install(LanguageInstall& install) {
    fs::copy(fs::path(RAVLET_BIN_DIR) / "MultiLanguage", install.Files().Path("Erp/MultiLanguage"),
             fs::copy_options::recursive);
  }
};

TEST_P(JobWindowPackageTest, TranslatesTheJobWindowsTexts) {
  const Language& language = GetParam();
  LanguageInstall install({936, language.codePage, "936"});
  Install(install);
  auto window = qv::CreateUnowned<TfrmRavlet>();
  window->ApplyLanguage(window.get(), true);

  const bool english = std::string(language.folder) == "ENG";
  for (const Text& text : kTexts) {
    SCOPED_TRACE(std::string(text.component) + "." + text.property);
    qv::TComponent* component = window->FindComponent(text.component);
    ASSERT_NE(component, nullptr);
    const std::string value = qv::GetStrProp(component, text.property);
    EXPECT_EQ(value, english ? text.eng : text.cht);
  }
}

// Every text a component of the module's window shows, found through its
// owners, as "path.property" and text.
void CollectTexts(qv::TComponent* component, const std::string& path,
                  std::vector<std::pair<std::string, std::string>>& texts) {
  for (const char* property : {"Caption", "Hint"}) {
    if (qv::IsPublishedProp(component, property))
      texts.emplace_back(path + "." + property, qv::GetStrProp(component, property));
  }
  for (int i = 0; i < component->ComponentCount(); ++i) {
    qv::TComponent* child = component->Components(i);
    CollectTexts(child, path + "." + child->Name(), texts);
  }
}

// Whether the text fits the interface language: plain ASCII for English,
// characters the Big5 code page holds for Traditional Chinese (the designed
// simplified texts mostly do not).
bool FitsLanguage(const std::string& text, const Language& language) {
  if (std::string(language.folder) == "ENG") {
    for (unsigned char ch : text)
      if (ch >= 0x80) return false;
    return true;
  }
  // Characters Big5 lacks come back as substitutes.
  std::string big5, back;
  return qv::TryUtf8ToCodePage(text, 950, big5) && qv::TryCodePageToUtf8(big5, 950, back) &&
         back == text;
}

// The windows whose whole class chain has packages, made bare.
struct Window {
  const char* name;
  qv::TComponentPtr<TQVForm> (*create)();
};
const Window kWindows[] = {
    {"TfrmRavlet", [] { return qv::TComponentPtr<TQVForm>(qv::CreateUnowned<TfrmRavlet>()); }},
    {"TfrmRunningWinC",
     [] { return qv::TComponentPtr<TQVForm>(qv::CreateUnowned<TfrmRunningWinC>()); }},
    {"TfrmNotify",
     [] {
       return qv::TComponentPtr<TQVForm>(
           qv::CreateUnowned<TfrmNotify>(std::string("N"), std::string()));
     }},
    {"TfrmPortalUser",
     [] { return qv::TComponentPtr<TQVForm>(qv::CreateUnowned<TfrmPortalUser>()); }},
};

// The packages of a window's class chain leave no designed Chinese caption
// or hint anywhere in it, down to the parts of its composite controls.
TEST_P(JobWindowPackageTest, LeaveNoDesignedTextInTheWindows) {
  const Language& language = GetParam();
  LanguageInstall install({936, language.codePage, "936"});
  Install(install);
  for (const Window& kind : kWindows) {
    SCOPED_TRACE(kind.name);
    qv::TComponentPtr<TQVForm> window = kind.create();
    window->ApplyLanguage(window.get(), true);

    std::vector<std::pair<std::string, std::string>> texts;
    CollectTexts(window.get(), window->Name(), texts);
    for (const auto& [where, text] : texts) {
      if (where.ends_with(".btnSpd.Caption")) continue;  // an arrow, no language text
      EXPECT_TRUE(FitsLanguage(text, language)) << where << " = " << text;
    }
  }
}

// The scheme save dialog, owned by the module's window: its texts, the
// items of its rule editors (the chosen items stay chosen) and its message
// keys.
TEST_P(JobWindowPackageTest, TranslateTheSchemeSaveDialog) {
  const Language& language = GetParam();
  LanguageInstall install({936, language.codePage, "936"});
  Install(install);
  qv::TComponentPtr<TfrmRavlet> window = qv::CreateUnowned<TfrmRavlet>();
  auto* dialog = qv::Create<TfrmGeneCondition>(window.get(), std::string(), 0);
  auto* unit = dynamic_cast<qv::TComboBox*>(dialog->FindComponent("cboSetDay_B1"));
  ASSERT_NE(unit, nullptr);
  unit->SetItemIndex(1);
  dialog->ApplyLanguage(dialog, true);
  std::vector<std::pair<std::string, std::string>> texts;
  CollectTexts(dialog, dialog->Name(), texts);
  for (const auto& [where, text] : texts)
    EXPECT_TRUE(FitsLanguage(text, language)) << where << " = " << text;
  for (const char* name : {"cboSetDay1", "cboSetDay2", "cboSetDay_B1", "cboSetDay_B2",
                           "cboSetDay_E1", "cboSetDay_E2"}) {
    auto* combo = dynamic_cast<qv::TComboBox*>(dialog->FindComponent(name));
    ASSERT_NE(combo, nullptr) << name;
    for (int i = 0; i < combo->Items()->Count(); ++i)
      EXPECT_TRUE(FitsLanguage(combo->Items()->Strings(i), language)) << name;
  }
  EXPECT_EQ(unit->ItemIndex(), 1);
  for (const char* key : {"sEmptyProjName", "sReplaceProj"}) {
    const std::string text =
        TLanguageController::GetLangMessage(false, "TfrmGeneCondition", key, "<missing>");
    EXPECT_NE(text, "<missing>") << key;
    EXPECT_TRUE(FitsLanguage(text, language)) << text;
  }
  dialog->Free();
}

// Message keys the report window looks up in its own package, besides the
// condition window's (tested with that package).
const char* const kReportMessageKeys[] = {"sFailedReason", "sFailedRunJobQ", "sFailedOpenRep"};

TEST_P(JobWindowPackageTest, AnswersTheReportWindowsMessageKeys) {
  const Language& language = GetParam();
  LanguageInstall install({936, language.codePage, "936"});
  Install(install);
  for (const char* key : kReportMessageKeys) {
    SCOPED_TRACE(key);
    const std::string text =
        TLanguageController::GetLangMessage(false, "TfrmBaseRpt", key, "<missing>");
    ASSERT_NE(text, "<missing>");
    EXPECT_FALSE(qv::Trim(text).empty());
    EXPECT_TRUE(FitsLanguage(text, language)) << text;
  }
}

// The column headers of the recipients dialog and the portal user picker.
TEST_P(JobWindowPackageTest, AnswersTheNotificationDialogsHeaderKeys) {
  const Language& language = GetParam();
  LanguageInstall install({936, language.codePage, "936"});
  Install(install);
  const std::pair<const char*, int> dialogs[] = {{"TfrmNotify", 8}, {"TfrmPortalUser", 2}};
  for (const auto& [package, columns] : dialogs) {
    for (int col = 0; col < columns; ++col) {
      const std::string key = "Cells" + std::to_string(col) + "0";
      SCOPED_TRACE(std::string(package) + "." + key);
      const std::string text =
          TLanguageController::GetLangMessage(false, package, key, "<missing>");
      ASSERT_NE(text, "<missing>");
      EXPECT_TRUE(FitsLanguage(text, language)) << text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, JobWindowPackageTest, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return std::string(info.param.folder);
                         });

}  // namespace
}  // namespace ravlet
