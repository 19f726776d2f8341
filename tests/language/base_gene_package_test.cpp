// The shipped language packages of the condition window, as the build puts
// them next to the module: each parses, reaches the window's components
// through the language controller and answers every message key the window
// asks for, in English or in Traditional characters.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "language/language_controller.h"
#include "language/language_fixture.h"
#include "platform/system/paths.h"
#include "platform/text/code_page.h"
#include "platform/vcl/comctrls/page_control.h"
#include "platform/vcl/form.h"
#include "platform/vcl/stdctrls/bit_btn.h"
#include "platform/vcl/stdctrls/label.h"
#include "platform/vcl/stdctrls/mask_edit.h"
#include "platform/vcl/stdctrls/speed_button.h"

namespace ravlet {
namespace {

namespace fs = std::filesystem;
using testing::LanguageInstall;

constexpr const char* kPackage = "TfrmBaseGene";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The condition window's components that carry texts, by name and kind.
class TfrmBaseGeneTexts : public qv::TForm {
 public:
  explicit TfrmBaseGeneTexts(qv::TComponent* owner) : qv::TForm(owner) {
    SetName("frmBaseGene");
    SetCaption("条件窗口");
    pgOption = Place<qv::TPageControl>(this, "pgOption");
    pgOption->SetHint("请输入选项条件");
    tsOption1 = Sheet("tsOption1", "基本选项");
    tsOption2 = Sheet("tsOption2", "系统选项");
    lblToday = Place<qv::TLabel>(tsOption2, "lblToday");
    lblToday->SetCaption("制表日期");
    edPrintDate = Place<qv::TMaskEdit>(tsOption2, "edPrintDate");
    edPrintDate->SetHint("[F2]日期快手");
    btnPrintDate = Place<qv::TSpeedButton>(tsOption2, "btnPrintDate");
    btnPrintDate->SetHint("日期快手");
    btnOk = Place<qv::TBitBtn>(this, "btnOk");
    btnOk->SetCaption("确定");
    btnOk->SetHint("确定");
    btnCancel = Place<qv::TBitBtn>(this, "btnCancel");
    btnCancel->SetCaption("取消");
    btnCancel->SetHint("取消");
  }

  qv::TPageControl* pgOption;
  qv::TTabSheet* tsOption1;
  qv::TTabSheet* tsOption2;
  qv::TLabel* lblToday;
  qv::TMaskEdit* edPrintDate;
  qv::TSpeedButton* btnPrintDate;
  qv::TBitBtn* btnOk;
  qv::TBitBtn* btnCancel;

 private:
  template <typename T>
  T* Place(qv::TWinControl* parent, const char* name) {
    auto* control = qv::Create<T>(this);
    control->SetName(name);
    control->SetParent(parent);
    return control;
  }
  qv::TTabSheet* Sheet(const char* name, const char* caption) {
    auto* sheet = qv::Create<qv::TTabSheet>(this);
    sheet->SetName(name);
    sheet->SetPageControl(pgOption);
    sheet->SetCaption(caption);
    return sheet;
  }
};

struct Language {
  const char* codePage;
  const char* folder;
};
const Language kLanguages[] = {{"437", "ENG"}, {"950", "CHT"}};

// The message keys the condition window looks up in its own package.
const char* const kMessageKeys[] = {
    "sExeVer",        "sPublicVer",     "sOption",        "sOptionInf",     "sEnvSetting",
    "sDatePramError", "sYMPramError",   "sBBM",           "sProjectName",   "sCreateTime",
    "sDeleteProj",    "sProjNameEmpty", "sProjNameError", "sProjNameExist", "sFailedRename"};

class BaseGenePackageTest : public ::testing::TestWithParam<Language> {
 protected:
  // An installation whose MultiLanguage folder is the one built next to the
  // module.
  void Install(LanguageInstall& install) {
    fs::copy(fs::path(RAVLET_BIN_DIR) / "MultiLanguage", install.Files().Path("Erp/MultiLanguage"),
             fs::copy_options::recursive);
  }
};

TEST_P(BaseGenePackageTest, BuiltCopyMatchesTheSource) {
  const fs::path relative = fs::path(GetParam().folder) / (std::string(kPackage) + ".Lng");
  const fs::path built = fs::path(RAVLET_BIN_DIR) / "MultiLanguage" / relative;
  ASSERT_TRUE(fs::exists(built)) << built;
  EXPECT_EQ(ReadAll(built), ReadAll(fs::path(RAVLET_PACKAGES_DIR) / relative));
}

TEST_P(BaseGenePackageTest, TranslatesTheWindowsComponents) {
  const Language& language = GetParam();
  LanguageInstall install({936, language.codePage, "936"});
  Install(install);
  auto window = qv::CreateUnowned<TfrmBaseGeneTexts>();
  auto* controller = qv::Create<TQvLangController>(window.get());
  controller->SetLangPackageName(kPackage);
  ASSERT_TRUE(qv::FileExists(controller->FileName())) << controller->FileName();
  controller->SetActive(true);
  controller->GetReader()->ReadComponent(window.get());

  const bool english = std::string(language.folder) == "ENG";
  const auto pick = [english](const char* eng, const char* cht) {
    return std::string(english ? eng : cht);
  };
  TfrmBaseGeneTexts& w = *window;
  EXPECT_EQ(w.pgOption->Hint(), pick("Please enter the conditions", "請輸入選項條件"));
  EXPECT_EQ(w.tsOption1->Caption(), pick("Basic Options", "基本選項"));
  EXPECT_EQ(w.tsOption2->Caption(), pick("System Options", "系統選項"));
  EXPECT_EQ(w.lblToday->Caption(), pick("Print Date", "製表日期"));
  EXPECT_EQ(w.edPrintDate->Hint(), pick("[F2] Date picker", "[F2]日期快手"));
  EXPECT_EQ(w.btnPrintDate->Hint(), pick("Date picker", "日期快手"));
  EXPECT_EQ(w.btnOk->Caption(), pick("OK", "確定"));
  EXPECT_EQ(w.btnOk->Hint(), pick("OK", "確定"));
  EXPECT_EQ(w.btnCancel->Caption(), pick("Cancel", "取消"));
  EXPECT_EQ(w.btnCancel->Hint(), pick("Cancel", "取消"));
  // The window's title is set when it is shown; the package leaves it alone.
  EXPECT_EQ(w.Caption(), "条件窗口");
}

// Every key is answered from the package: English texts in plain ASCII,
// Traditional texts that the Big5 code page can hold.
TEST_P(BaseGenePackageTest, AnswersEveryMessageKey) {
  const Language& language = GetParam();
  LanguageInstall install({936, language.codePage, "936"});
  Install(install);
  for (const char* key : kMessageKeys) {
    SCOPED_TRACE(key);
    const std::string text = TLanguageController::GetLangMessage(false, kPackage, key, "<missing>");
    ASSERT_NE(text, "<missing>");
    ASSERT_FALSE(text.empty());
    if (std::string(language.folder) == "ENG") {
      for (unsigned char ch : text) EXPECT_LT(ch, 0x80) << text;
    } else {
      // Characters Big5 lacks would come back as substitutes.
      std::string big5, back;
      EXPECT_TRUE(qv::TryUtf8ToCodePage(text, 950, big5) &&
                  qv::TryCodePageToUtf8(big5, 950, back) && back == text)
          << text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, BaseGenePackageTest, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return std::string(info.param.folder);
                         });

}  // namespace
}  // namespace ravlet
