// Running the program's own server module on this workstation: finding it
// in the server profile's module folders, updating it from its published
// folder, and calling its controller.
#include <exception>
#include <memory>
#include <vector>

#include "forms/base/frm_base_gene.h"
#include "platform/automation/ole_call.h"
#include "platform/core/exception.h"
#include "platform/system/dynamic_library.h"
#include "platform/system/environment.h"
#include "platform/system/paths.h"
#include "platform/text/string_utils.h"
#include "platform/vcl/application.h"
#include "runtime/skeldor_ini.h"
#include "runtime/upgrade_downloader.h"
#include "svr_controller_api.h"

namespace ravlet {
namespace {

// On this system version a server module is never unloaded once loaded.
const char kKeepLoadedVersion[] = "4.90.73010104";

// Tells whether a component was freed while the caller was not looking (a
// posted close request runs while pending messages are processed).
class TFreeWatch : public qv::TComponent {
 public:
  TFreeWatch(qv::TComponent* owner, qv::TComponent* watched)
      : TComponent(owner), watched_(watched) {
    watched_->FreeNotification(this);
  }
  ~TFreeWatch() override {
    if (watched_ != nullptr) watched_->RemoveFreeNotification(this);
  }
  bool Freed() const { return watched_ == nullptr; }

  void Notification(qv::TComponent* component, qv::TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == qv::opRemove && component == watched_) watched_ = nullptr;
  }

 private:
  qv::TComponent* watched_;
};

// Libraries kept loaded for the rest of the process, one handle per file.
// The list is never destroyed: the libraries must outlive every caller.
void KeepLoaded(std::unique_ptr<qv::TDynamicLibrary> library) {
  static auto* kept = new std::vector<std::unique_ptr<qv::TDynamicLibrary>>();
  for (const auto& held : *kept)
    if (held->FileName() == library->FileName()) return;  // the extra reference goes
  kept->push_back(std::move(library));
}

std::string ModuleFileIn(const std::string& folder, const std::string& program_code) {
  return qv::IncludeTrailingBackslash(folder) + program_code + "S.DLL";
}

// The published stamp and path the work center knows for the module file.
std::string FileListOf(const qv::Variant& work_center, const std::string& module_file) {
  const qv::Variant names =
      qv::VarArrayOf({qv::Variant(qv::LowerCase(qv::ExtractFileName(module_file)))});
  return qv::VarToStr(qv::OleCall(work_center, "GetFileList", {names}));
}

}  // namespace

bool TfrmBaseGene::SendRequest(const std::string& job_no, const std::string& /*program_code*/,
                               const std::string& ext_name, const std::string& company_id,
                               const std::string& user_id, const std::string& /*prog_id*/,
                               const std::string& report_kind, const std::string& db_name,
                               const qv::Variant& values, int32_t mode,
                               const std::string& report_no) {
  qv::TComponentPtr<TFreeWatch> watch = qv::CreateUnowned<TFreeWatch>(this);
  qv::Application->ProcessMessages();
  if (watch->Freed()) return false;

  bool result = false;
  const std::string module_file = LocateServerModule();
  if (!module_file.empty()) {
    std::unique_ptr<qv::TDynamicLibrary> library = qv::TDynamicLibrary::Load(module_file);
    if (!library) {
      RecordErrorText(qv::TDynamicLibrary::LastError());
    } else if (auto* get_controller = library->GetProc<svrmodule::GetSvrControllerProc>(
                   svrmodule::kGetSvrControllerExport);
               get_controller == nullptr) {
      RecordErrorText("function " + qv::ExtractFileName(module_file) + "." +
                      svrmodule::kGetSvrControllerExport + " not found!");
    } else {
      std::unique_ptr<svrmodule::TSvrController> controller;
      try {
        controller.reset(get_controller());
        if (!controller)
          throw qv::Exception(qv::ExtractFileName(module_file) + " made no controller");
        const std::string kind = qv::UpperCase(report_kind);
        qv::Variant request;
        if (kind != "B") {
          request =
              qv::VarArrayOf({qv::Variant(job_no), qv::Variant(ext_name), qv::Variant(company_id),
                              qv::Variant(user_id), qv::Variant(db_name), values, qv::Variant(mode),
                              qv::Variant(kind), qv::Variant(report_no), qv::Variant(ProductID),
                              qv::Variant(CollectMark), qv::Variant(GetUICodePage())});
        } else {
          request = qv::VarArrayOf({qv::Variant(job_no), qv::Variant(company_id),
                                    qv::Variant(user_id), values, qv::Variant(db_name),
                                    qv::Variant(report_no), qv::Variant(ProductID)});
        }
        controller->Run(request);
        result = true;
      } catch (const std::exception& e) {
        RecordErrorText(e.what());
      } catch (...) {
        RecordErrorText(qv::ExtractFileName(module_file) + " failed");
      }
      if (controller) {
        std::string own_text;
        try {
          own_text = qv::Variant(controller->ErrorText()).AsString();
        } catch (const std::exception& e) {
          own_text = e.what();
        }
        // An empty text clears the record after a run that went well; after
        // a failure it must not wipe out the reason just recorded.
        if (result || !qv::Trim(own_text).empty()) RecordErrorText(own_text);
        controller.reset();
      }
    }
    if (library && qv::GetOSVersionText() == kKeepLoadedVersion) KeepLoaded(std::move(library));
    library.reset();
  }

  qv::Application->ProcessMessages();
  return result;
}

std::string TfrmBaseGene::LocateServerModule() {
  try {
    qv::TStringList folders;
    {
      TSkeldorIniS profile;
      profile.GetWorkDLLPaths(folders);
    }
    std::string message;
    std::string fallback;
    bool remembered = false;
    for (int i = 0; i < folders.Count(); ++i) {
      const std::string folder = folders[i];
      const std::string module_file = ModuleFileIn(folder, ProgramCode);
      if (qv::FileExists(module_file) &&
          UpdateModuleFile(FileListOf(WorkCenter, module_file), module_file, true, message))
        return module_file;
      if (!remembered && qv::UpperCase(folder).find("S_PKG") != std::string::npos) {
        fallback = folder;
        remembered = true;
      }
    }
    if (folders.Count() == 0) {
      RecordErrorText("No module folder for " + ProgramCode + "S.DLL");
      return {};
    }
    if (!remembered) fallback = folders[0];
    const std::string module_file = ModuleFileIn(fallback, ProgramCode);
    if (UpdateModuleFile(FileListOf(WorkCenter, module_file), module_file, true, message)) {
      if (qv::FileExists(module_file)) return module_file;
      message = "Server module [" + module_file + "] not found";
    }
    RecordErrorText(message);
  } catch (const std::exception& e) {
    RecordErrorText(e.what());
  }
  return {};
}

}  // namespace ravlet
