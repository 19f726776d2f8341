#pragma once
// The controller of a program's server module, the library named after the
// program code with "S.DLL" appended ("RAVLETS.DLL" for "RAVLET"). The module
// exports
//
//   extern "C" svrmodule::TSvrController* GetSvrController();
//
// which makes a new controller; the caller frees it with delete before it
// unloads the library. The operations, in this order:
//
//   destructor  frees the controller and what it holds;
//   ErrorText   what went wrong in the last Run (wide text; empty when
//               nothing did, or a notice when the report was made anyway);
//   Run         produces the report on this workstation from one request
//               array; raises when it cannot, keeping the reason for
//               ErrorText.
//
// The request array has the bounds 0..11 for every report kind but "B":
//   [JobNo, ExtName, CompanyID, UserID, DbName, Values, Mode, ReportKind
//    (upper case), ReportNo, ProductID, CollectMark, UI code page]
// and 0..6 for "B" (a batch job):
//   [JobNo, CompanyID, UserID, Values, DbName, ReportNo, ProductID].
// Values is the value array of the request (bounds 1..ConditionCount).

#include <string>

#include "platform/variant/variant.h"

namespace svrmodule {

// Indexes of the twelve-element request.
enum TReportRequestIndex {
  rrJobNo = 0,
  rrExtName,
  rrCompanyID,
  rrUserID,
  rrDbName,
  rrValues,
  rrMode,
  rrReportKind,
  rrReportNo,
  rrProductID,
  rrCollectMark,
  rrUICodePage,
  rrCount
};

// Indexes of the seven-element request of a batch job.
enum TBatchRequestIndex {
  brJobNo = 0,
  brCompanyID,
  brUserID,
  brValues,
  brDbName,
  brReportNo,
  brProductID,
  brCount
};

class TSvrController {
 public:
  virtual ~TSvrController() = default;
  virtual std::u16string ErrorText() = 0;
  virtual void Run(const qv::Variant& request) = 0;
};

using GetSvrControllerProc = TSvrController*();

inline constexpr const char* kGetSvrControllerExport = "GetSvrController";

}  // namespace svrmodule
