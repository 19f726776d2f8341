/*
 * Builds the web report viewer address from a TWebReportRequest. Each parameter value is
 * percent-encoded except Culture, which is one of three fixed words, and SendKey, which is a
 * digits-only time stamp. The site is used exactly as given.
 */
#include "forms/report/web_report_address.h"

#include <cctype>

namespace ravlet {

// No length check is needed, because substr from 0 returns the whole string when it is shorter:
// "AB123456789" gives "AB1234560001" and "ERROR" gives "ERROR0001".
std::string ReportNumberOf(const std::string& job_no) {
  return job_no.substr(0, 8) + "0001";
}

std::string WebReportCulture(const std::string& ui_code_page) {
  if (ui_code_page == "437") return "en";
  if (ui_code_page == "936") return "zh-CHS";
  return "zh-CHT";
}

// Every other byte becomes % and two upper-case hex digits, so "a b&c" gives "a%20b%26c". The cast
// keeps bytes above 127 valid input for isalnum.
std::string PercentEncode(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(value.size());
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0f];
    }
  }
  return encoded;
}

std::string BuildWebReportAddress(const TWebReportRequest& r) {
  const std::string main_table = r.ProgramCode + r.JobNo + ReportNumberOf(r.JobNo) + r.ExtName;
  std::string address = r.Site + "/Server/ReportView.aspx" + "?";
  address += "UserID=" + PercentEncode(r.UserID) + "&";
  address += "CompanyID=" + PercentEncode(r.CompanyID) + "&";
  address += "DbName=" + PercentEncode(r.DbName) + "&";
  address += "Culture=" + WebReportCulture(r.UICodePage) + "&";
  address += "ReportID=" + PercentEncode(r.ProgramCode) + "&";
  address += "ExtName=" + PercentEncode(r.ExtName) + "&";
  address += "MainTable=" + PercentEncode(main_table) + "&";
  address += "IsPageBreak='N'&";
  address += "SendKey=" + qv::FormatDateTime("yyyymmddhhnnss", r.Now);
  return address;
}

}  // namespace ravlet
