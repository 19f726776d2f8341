#pragma once
// The address of the server's web report viewer for one job:
//
//   <site>/Server/ReportView.aspx?UserID=..&CompanyID=..&DbName=..&Culture=..
//     &ReportID=<program>&ExtName=..&MainTable=<program><job><report><ext>
//     &IsPageBreak='N'&SendKey=<yyyymmddhhnnss>
//
// Every value is percent-encoded (UTF-8 bytes; letters, digits and "-._~"
// stay as they are), so a user code or extension name with "&", "#", "="
// or a blank cannot change the address's parameters; ordinary values read
// as they were typed.

#include <string>
#include <string_view>

#include "platform/system/date_time.h"

namespace ravlet {

struct TWebReportRequest {
  std::string Site;  // from the server's configuration, used as it is
  std::string UserID;
  std::string CompanyID;
  std::string DbName;
  std::string UICodePage;  // "437", "936", "950", ...
  std::string ProgramCode;
  std::string ExtName;
  std::string JobNo;
  qv::TDateTime Now = 0;  // local time of the request, for SendKey
};

// The first eight characters of the job number followed by "0001".
std::string ReportNumberOf(const std::string& job_no);
// "en" for code page 437, "zh-CHS" for 936, "zh-CHT" for any other.
std::string WebReportCulture(const std::string& ui_code_page);
std::string PercentEncode(std::string_view value);
std::string BuildWebReportAddress(const TWebReportRequest& request);

}  // namespace ravlet
