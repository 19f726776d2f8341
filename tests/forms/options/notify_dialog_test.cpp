/*
 * Tests TfrmNotify, which loads a recipient list from XML into the grReceive grid and writes the
 * grid back as XML, and also the dialog base behaviour shown by TfrmPortalUser. Round-trip cases
 * load XML with LoadRecipientsXml, read the data rows with DataRows, and compare
 * BuildRecipientsXml's output. Portal tests check the request text PortalRequest builds and the
 * locale derived from the converter's code page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/base/forms_fixture.h"
#include "forms/options/frm_notify.h"
#include "forms/options/frm_portal_user.h"
#include "platform/vcl/application.h"
#include "platform/vcl/grids/string_align_grid.h"
#include "platform/vcl/stdctrls/bit_btn.h"
#include "runtime/xml_helpers.h"

namespace ravlet::testing {
namespace {

using Row = std::vector<std::string>;

// Every list that BuildRecipientsXml writes begins with this declaration.
constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";

class NotifyDialogTest : public ::testing::Test {
 protected:
  qv::TComponentPtr<TfrmNotify> NewDialog(const std::string& portal = "N",
                                          const std::string& address = "") {
    // The defaults "N" and an empty address give a dialog with no portal address, in which
    // QueryPortalUsers returns an empty string.
    return qv::CreateUnowned<TfrmNotify>(portal, address);
  }
  static std::vector<Row> DataRows(TfrmNotify& dialog) {
    std::vector<Row> rows;
    // Row 0 is the heading and is skipped, and every data row is read across kColumnCount columns.
    for (int r = 1; r < dialog.grReceive->RowCount(); ++r) {
      Row row;
      for (int c = 0; c < TfrmNotify::kColumnCount; ++c)
        row.push_back(dialog.grReceive->Cells(c, r));
      rows.push_back(std::move(row));
    }
    return rows;
  }

  FormsInstall install_;
  ScopedDialogAnswers answers_;
};

TEST_F(NotifyDialogTest, ListsComeBackAsTheyWereWritten) {
  struct Case {
    const char* name;
    std::string portal;
    std::string address;
    std::string xml;
    std::vector<Row> rows;
    std::string rebuilt;
  };
  const std::string portal_default =
      std::string(kHead) + "<Root><R1 ID=\"DS\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>";
  // The portal flag decides whether Type 5 shows as a label and survives the rebuild. Gaps in row
  // numbers are closed, so R3 becomes R2, unknown attributes are dropped, and a short or unknown
  // Msg such as "Y" or "NYx" is written as three Y/N letters. The text "N" or broken XML leaves
  // one empty row and rebuilds as "N".
  const Case cases[] = {
      {"an untouched default row keeps YNN",
       "Y",
       "http://127.0.0.1:1/ws",
       portal_default,
       {{"DS", "", "", "", "5.Portal用户", "Y", "N", "N"}},
       portal_default},
      {"a list with a gap loses nobody",
       "N",
       "",
       std::string(kHead) + "<Root><R1 ID=\"A\" Msg=\"Y\"/><R3 ID=\"C\" Name=\"丙\" Type=\"1\" "
                            "Msg=\"NYx\" Extra=\"1\"/></Root>",
       {{"A", "", "", "", "", "Y", "N", "N"}, {"C", "丙", "", "", "1.系统用户", "N", "Y", "N"}},
       std::string(kHead) + "<Root><R1 ID=\"A\" Name=\"\" Msg=\"YNN\"/><R2 ID=\"C\" Name=\"丙\" "
                            "Type=\"1\" Msg=\"NYN\"/></Root>"},
      {"a type of the other setting is not shown",
       "N",
       "",
       portal_default,
       {{"DS", "", "", "", "", "Y", "N", "N"}},
       std::string(kHead) + "<Root><R1 ID=\"DS\" Name=\"\" Msg=\"YNN\"/></Root>"},
      {"nobody", "N", "", "N", {{"", "", "", "", "", "", "", ""}}, "N"},
      {"no list at all", "N", "", "<Root><R1", {{"", "", "", "", "", "", "", ""}}, "N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dialog = NewDialog(c.portal, c.address);
    dialog->LoadRecipientsXml(c.xml);
    EXPECT_EQ(DataRows(*dialog), c.rows);
    EXPECT_EQ(dialog->BuildRecipientsXml(), c.rebuilt);
  }
}

TEST_F(NotifyDialogTest, BlankRowsAreSkippedAndTypedTextsEscaped) {
  auto dialog = NewDialog();
  qv::TStringAlignGrid& grid = *dialog->grReceive;
  // In the four-row grid, row 2 stays blank and is skipped, so row 3 is written as R2.
  grid.SetRowCount(4);
  grid.SetCells(0, 1, "A\"&");
  grid.SetCells(3, 1, "a@b.c\" x=\"1");
  grid.SetCells(5, 1, "Y");
  grid.SetCells(0, 3, "B");
  grid.SetCells(4, 3, "1.系统用户");
  // Quotes and ampersands are escaped, so the typed mail text cannot add an attribute. Type is the
  // number before the dot in the label, and Msg is written as typed.
  EXPECT_EQ(dialog->BuildRecipientsXml(),
            std::string(kHead) +
                "<Root><R1 ID=\"A&quot;&amp;\" Name=\"\" Mail=\"a@b.c&quot; x=&quot;1\" Msg=\"Y\"/>"
                "<R2 ID=\"B\" Name=\"\" Type=\"1\" Msg=\"\"/></Root>");
}

TEST_F(NotifyDialogTest, ThePortalRequestCarriesTheLocaleAndEscapedValues) {
  EXPECT_EQ(TfrmNotify::PortalRequest("DS", "DEMO", "zh_CN"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Request>   <Access>     <Authentication "
            "user=\"DS\" password=\"\"/>     <Connection application=\"ORVANE\" source=\"\"/>     "
            "<Organization name=\"DEMO\"/>     <Locale language=\"zh_CN\"/>   </Access>   "
            "<RequestContent/> </Request>");
  // The request must still parse with both odd values intact as attribute values and no element x
  // created from them.
  const std::string hostile = TfrmNotify::PortalRequest("a\"/><x y=\"", "<&>", "zh_TW");
  qv::TXMLDocument parsed = LoadXmlText(hostile);
  ASSERT_FALSE(parsed.IsEmpty()) << hostile;
  EXPECT_EQ(parsed.SelectSingleNode("//Authentication").GetAttribute("user"), "a\"/><x y=\"");
  EXPECT_EQ(parsed.SelectSingleNode("//Organization").GetAttribute("name"), "<&>");
  EXPECT_TRUE(parsed.SelectSingleNode("//x").IsNull()) << hostile;

  auto dialog = NewDialog();
  // Code page 936 gives zh_CN and 950 gives zh_TW; the other pages tried give ch_US.
  const std::pair<const char*, const char*> locales[] = {
      {"936", "zh_CN"}, {"950", "zh_TW"}, {"437", "ch_US"}, {"1252", "ch_US"}};
  for (const auto& [code_page, locale] : locales) {
    SCOPED_TRACE(code_page);
    dialog->QvConverter->SysCodePage = code_page;
    EXPECT_EQ(dialog->PortalLocale(), locale);
  }
  EXPECT_EQ(dialog->QueryPortalUsers(), "") << "no address, no question";
  EXPECT_TRUE(answers_->Seen.empty());
}

TEST_F(NotifyDialogTest, TheDialogBaseFocusesTheControlsItsMessagesName) {
  auto picker = qv::CreateUnowned<TfrmPortalUser>();
  auto other = NewDialog();
  picker->Show();
  picker->BitBtn2->SetFocus();
  // Each of the three messages, sent with the grid as lparam, moves the focus to that grid.
  for (unsigned message : {qv::WM_USER + 10, qv::WM_USER + 11, qv::WM_USER + 12}) {
    SCOPED_TRACE(message);
    picker->BitBtn2->SetFocus();
    qv::SendMessage(picker->Handle(), message, 0, reinterpret_cast<qv::LPARAM>(picker->grUser));
    EXPECT_EQ(picker->ActiveControl(), picker->grUser);
  }
  // A control of another window is never followed.
  picker->BitBtn2->SetFocus();
  // A control that belongs to a different window leaves the focus on BitBtn2.
  qv::SendMessage(picker->Handle(), qv::WM_USER + 10, 0,
                  reinterpret_cast<qv::LPARAM>(other->grReceive));
  EXPECT_EQ(picker->ActiveControl(), picker->BitBtn2);
  // Enter moves on from a button, but stays in a grid.
  picker->BitBtn1->SetFocus();
  // Enter in a button moves to the next control, while Enter in the grid keeps the focus there.
  qv::DeliverKeyPress(picker->BitBtn1, U'\r');
  EXPECT_EQ(picker->ActiveControl(), picker->BitBtn2);
  picker->grUser->SetFocus();
  qv::DeliverKeyPress(picker->grUser, U'\r');
  EXPECT_EQ(picker->ActiveControl(), picker->grUser);
}

}  // namespace
}  // namespace ravlet::testing
