// The server module of the program "RAVLET" (RAVLETS.DLL): its controller
// makes the interval-code report of a request on this workstation.
#include <exception>
#include <string>

#include "common/data_folder.h"
#include "servermodule/interval_report.h"
#include "svr_controller_api.h"

namespace svrmodule {
namespace {

// The demo ERP database and the reports live in the work center's folder.
const char kWorkCenterProgId[] = "PellamWorkCenter.Manager";

class TRavletSvrController : public TSvrController {
 public:
  std::u16string ErrorText() override { return qv::Variant(error_text_).AsWideString(); }

  void Run(const qv::Variant& request) override {
    error_text_.clear();
    try {
      const TIntervalRequest r = ReadRequest(request);
      const TIntervalSelection selection = ReadSelection(r.Values);
      const std::string folder = standin::DataFolder(kWorkCenterProgId);
      std::vector<std::string> unknown;
      const std::vector<TIntervalRow> rows =
          SelectIntervals(folder + "erp_demo.db", selection, unknown);
      if (rows.empty()) throw ERequestError("No interval code matches the condition");
      WriteIntervalReport(folder + "reports/", r, selection, ReadPrintDate(r.Values), rows);
      if (!unknown.empty()) {
        std::string codes;
        for (const std::string& code : unknown) codes += (codes.empty() ? "" : ", ") + code;
        error_text_ = "Interval codes not found: " + codes;
      }
    } catch (const std::exception& e) {
      error_text_ = e.what();
      throw;
    }
  }

 private:
  std::string error_text_;
};

}  // namespace
}  // namespace svrmodule

extern "C" __attribute__((visibility("default"))) svrmodule::TSvrController* GetSvrController() {
  return new svrmodule::TRavletSvrController();
}
