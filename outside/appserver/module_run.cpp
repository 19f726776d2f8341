/*
 * Runs one job order through a program's server module. The library name is the trimmed,
 * upper-cased program code followed by "S.DLL". Its controller factory is called, and the
 * controller runs a request array built from the order. The output file is found by comparing the
 * files in the reports folder whose names start with the program code, an underscore and the job
 * number, before and after the run. Failures go into the result rather than being thrown.
 */
#include "appserver/module_run.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <set>

#include "common/data_folder.h"
#include "platform/system/dynamic_library.h"
#include "platform/text/string_utils.h"
#include "svr_controller_api.h"

namespace standin {
namespace {

constexpr const char* kWorkCenterProgId = "PellamWorkCenter.Manager";
// The interface code page the module is told: the design code page.
constexpr const char* kServerCodePage = "936";

// Returns full paths of the files whose names start with the prefix; a folder that cannot be read
// gives an empty set, because the error_code overload does not throw.
std::set<std::string> FilesIn(const std::string& folder, const std::string& prefix) {
  std::set<std::string> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) files.insert(entry.path().string());
  }
  return files;
}

// Kind "B" gets a seven-element request with the values in fourth place. Any other kind gets
// twelve elements, which also carry the extension name, the mode, the kind and kServerCodePage.
qv::Variant RequestOf(const RunOrder& order) {
  if (order.reportKind == "B")
    return qv::VarArrayOf({qv::Variant(order.jobNo), qv::Variant(order.companyId),
                           qv::Variant(order.userId), order.values, qv::Variant(order.dbName),
                           qv::Variant(std::string()), qv::Variant(0)});
  return qv::VarArrayOf({qv::Variant(order.jobNo), qv::Variant(order.extName),
                         qv::Variant(order.companyId), qv::Variant(order.userId),
                         qv::Variant(order.dbName), order.values, qv::Variant(order.mode),
                         qv::Variant(order.reportKind), qv::Variant(std::string()), qv::Variant(0),
                         qv::Variant(false), qv::Variant(kServerCodePage)});
}

}  // namespace

RunResult RunServerModule(const RunOrder& order) {
  RunResult result;
  const std::string libraryName = qv::UpperCase(qv::Trim(order.programCode)) + "S.DLL";
  std::unique_ptr<qv::TDynamicLibrary> library = qv::TDynamicLibrary::Load(libraryName);
  if (!library) {
    result.error = "The server module " + libraryName +
                   " cannot be loaded: " + qv::TDynamicLibrary::LastError();
    return result;
  }
  auto* make =
      library->GetProc<svrmodule::GetSvrControllerProc>(svrmodule::kGetSvrControllerExport);
  if (make == nullptr) {
    result.error = std::string("function ") + libraryName + "." +
                   svrmodule::kGetSvrControllerExport + " not found!";
    return result;
  }
  std::string reports;
  std::set<std::string> before;
  // If the reports folder cannot be found, the output search is skipped; the run itself still goes
  // ahead.
  try {
    reports = DataFolder(kWorkCenterProgId) + "reports/";
    before = FilesIn(reports, order.programCode + "_" + order.jobNo);
  } catch (const std::exception&) {
    reports.clear();
  }
  std::unique_ptr<svrmodule::TSvrController> controller;
  try {
    controller.reset(make());
    if (!controller) throw qv::Exception(libraryName + " made no controller");
    controller->Run(RequestOf(order));
    result.ok = true;
  } catch (const std::exception& e) {
    result.error = e.what();
  } catch (...) {
    result.error = libraryName + " failed";
  }
  // A non-empty error text from the controller replaces the caught reason, even after a successful
  // Run, and ok is left as it is. The controller is released while the library is still loaded.
  if (controller) {
    try {
      const std::string own = qv::Variant(controller->ErrorText()).AsString();
      if (!own.empty()) result.error = own;
    } catch (const std::exception&) {
      // The reason caught above stays.
    }
    controller.reset();
  }
  // When several new files appear, the last one in sorted path order becomes the output file.
  if (result.ok && !reports.empty()) {
    for (const std::string& file : FilesIn(reports, order.programCode + "_" + order.jobNo))
      if (before.count(file) == 0) result.outputFile = file;
  }
  return result;
}

}  // namespace standin
