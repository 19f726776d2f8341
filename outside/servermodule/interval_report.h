#pragma once
// The report of the program "RAVLET" as its server module makes it: the
// interval codes the request's condition selects, read from the demo ERP
// database, written as a CSV file into the reports folder.
//
// Values (the request's value array, bounds 1..n): element 1 is the
// interval-code condition, a range [#4, begin, end] (an empty end leaves
// that side open) or a list [#5, row, row, ...] whose rows start with the
// code; element n, when it is a "yyyymmdd" text, is the print date (today
// otherwise). Texts may be wide, or narrow in code page 936.
//
// Files: the database <data folder>/erp_demo.db and the reports folder
// <data folder>/reports/, the data folder being the work center's
// (standin::DataFolder("PellamWorkCenter.Manager")). A report is named
// RAVLET_<job number>.csv (the report number when there is no job number),
// with "_2", "_3", ... added rather than replacing an earlier report.

#include <string>
#include <vector>

#include "platform/core/exception.h"
#include "platform/variant/variant.h"

namespace svrmodule {

// A request this module cannot serve; its message is the error text.
class ERequestError : public qv::Exception {
 public:
  using qv::Exception::Exception;
  std::string ClassName() const override { return "ERequestError"; }
};

struct TIntervalRequest {
  std::string JobNo;
  std::string ExtName;
  std::string CompanyID;
  std::string UserID;
  std::string DbName;
  qv::Variant Values;
  int32_t Mode = 0;
  std::string ReportKind;  // "B" for a batch request
  std::string ReportNo;
  int32_t ProductID = 0;
  bool CollectMark = false;
  std::string UICodePage;
};

// The interval-code condition: a range or a list of codes.
struct TIntervalSelection {
  bool IsRange = true;
  std::string Begin;
  std::string End;
  std::vector<std::string> Codes;  // list mode, trimmed, without repeats
};

struct TIntervalRow {
  std::string Code;
  std::string Name;
  std::string Unit;
  std::string Length;
  std::string Remark;
};

// Checks the array (twelve or seven elements and the kind of each) and
// reads it; raises ERequestError saying what is wrong.
TIntervalRequest ReadRequest(const qv::Variant& request);

// Element 1 of Values; raises ERequestError for a condition of another
// form or one that selects nothing (a list without codes).
TIntervalSelection ReadSelection(const qv::Variant& values);

// "yyyymmdd" of the print date in Values, or of today.
std::string ReadPrintDate(const qv::Variant& values);

// The selected rows of the database file in code order; codes of a list
// that the database does not know go to `unknown`. Raises ERequestError
// when the file is missing and standin::EDatabaseError when it cannot be
// read.
std::vector<TIntervalRow> SelectIntervals(const std::string& database_file,
                                          const TIntervalSelection& selection,
                                          std::vector<std::string>& unknown);

// Writes the report into the folder (created when missing) and returns the
// file's path. Raises qv::EInOutError when it cannot be written.
std::string WriteIntervalReport(const std::string& folder, const TIntervalRequest& request,
                                const TIntervalSelection& selection, const std::string& print_date,
                                const std::vector<TIntervalRow>& rows);

}  // namespace svrmodule
