// The web report address: report number, main table, culture, send key and
// the encoding of values.

#include "forms/report/web_report_address.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system/date_time.h"

namespace ravlet {
namespace {

// The baseline request; each case below changes one field of a fresh copy, so a failure points to
// that field.
TWebReportRequest Ordinary() {
  TWebReportRequest r;
  r.Site = "http://127.0.0.1:8095";
  r.UserID = "DS";
  r.CompanyID = "DEMO";
  r.DbName = "DEMO";
  r.UICodePage = "936";
  r.ProgramCode = "RPT01";
  r.ExtName = "";
  r.JobNo = "2023120500017";
  // 2024-03-01 09:05:03 gives the SendKey 20240301090503, each part padded to two digits.
  r.Now = qv::EncodeDateTime(2024, 3, 1, 9, 5, 3, 0);
  return r;
}

TEST(WebReportAddress, OrdinaryValuesGiveTheAddressPartByPart) {
  // MainTable joins the program code, the job number, the report number and the extension: "RPT01"
  // + "2023120500017" + "202312050001" + "". Code page 936 gives zh-CHS.
  EXPECT_EQ(BuildWebReportAddress(Ordinary()),
            "http://127.0.0.1:8095/Server/ReportView.aspx?UserID=DS&CompanyID=DEMO&DbName=DEMO&"
            "Culture=zh-CHS&ReportID=RPT01&ExtName=&"
            "MainTable=RPT012023120500017202312050001&IsPageBreak='N'&SendKey=20240301090503");
}

TEST(WebReportAddress, PartsFollowTheirSources) {
  struct Case {
    const char* name;
    void (*change)(TWebReportRequest&);
    const char* expected_part;
  } cases[] = {
      {"English culture", [](TWebReportRequest& r) { r.UICodePage = "437"; }, "&Culture=en&"},
      {"Traditional culture", [](TWebReportRequest& r) { r.UICodePage = "950"; },
       "&Culture=zh-CHT&"},
      {"any other code page", [](TWebReportRequest& r) { r.UICodePage = "1252"; },
       "&Culture=zh-CHT&"},
      {"extension name ends the main table", [](TWebReportRequest& r) { r.ExtName = "A1"; },
       "&ExtName=A1&MainTable=RPT012023120500017202312050001A1&"},
      {"failed registration", [](TWebReportRequest& r) { r.JobNo = "ERROR"; },
       "&MainTable=RPT01ERRORERROR0001&"},
      {"midnight and one digit parts",
       [](TWebReportRequest& r) { r.Now = qv::EncodeDateTime(2025, 12, 31, 0, 0, 9, 999); },
       "&SendKey=20251231000009"},
      {"late evening is 24-hour",
       [](TWebReportRequest& r) { r.Now = qv::EncodeDateTime(2024, 1, 2, 23, 59, 58, 0); },
       "&SendKey=20240102235958"},
      // Values that would break the address are encoded; the fixed
      // IsPageBreak part keeps its quotes.
      {"ampersand and equals in the user", [](TWebReportRequest& r) { r.UserID = "A&B=C"; },
       "?UserID=A%26B%3DC&CompanyID="},
      {"hash and blank in the company", [](TWebReportRequest& r) { r.CompanyID = "X #1"; },
       "&CompanyID=X%20%231&"},
      {"non-ASCII as UTF-8 bytes", [](TWebReportRequest& r) { r.ExtName = "表"; },
       "&ExtName=%E8%A1%A8&MainTable=RPT012023120500017202312050001%E8%A1%A8&"},
      {"unreserved marks stay", [](TWebReportRequest& r) { r.DbName = "db-1.x_y~z"; },
       "&DbName=db-1.x_y~z&"},
  };
  // Every case rebuilds the request from Ordinary, so changes never add up across cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWebReportRequest request = Ordinary();
    c.change(request);
    const std::string address = BuildWebReportAddress(request);
    EXPECT_NE(address.find(c.expected_part), std::string::npos) << address;
    // Whatever is changed, the fixed part keeps its quotes unencoded and stays just before
    // SendKey.
    EXPECT_NE(address.find("&IsPageBreak='N'&SendKey="), std::string::npos) << address;
    // The length after the last "SendKey=" (eight characters) must be 14, so SendKey ends the
    // address with exactly 14 digits; the 999 milliseconds of one case are dropped.
    EXPECT_EQ(address.size() - address.rfind("SendKey=") - 8, 14u) << address;
  }
}

// The report number is the job number's first eight characters plus "0001"; a job number shorter
// than eight, such as "ERROR", is kept whole.
TEST(WebReportAddress, ReportNumberIsTheJobsDayAndOne) {
  EXPECT_EQ(ReportNumberOf("2023120500017"), "202312050001");
  EXPECT_EQ(ReportNumberOf("ERROR"), "ERROR0001");
}

}  // namespace
}  // namespace ravlet
