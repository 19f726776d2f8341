#pragma once
// TfrmRavGene: a report window of program "RAVLET" (its name "frmRav..."
// matches the module file RavletC.so) for the condition window tests.
// tsOption1 holds the condition panel spCode (tab order 0, a range) and the
// note edit edNote (tab order 1), whose exit check fails for the text "bad"
// with a warning and an error. The window names ServerName as its server
// object when connecting and asks for the lookup service.
//
// GeneInstall: a throw-away installation whose client profile names the
// application server (ComputerName, ServerPort) and the user-interface code
// page, with the stand-ins' registry and a data folder of its own.

#include <memory>
#include <string>

#include "controls/select_panel.h"
#include "forms/base/frm_base_gene.h"
#include "platform/vcl/stdctrls/edit.h"
#include "support/temp_install.h"

namespace ravlet::testing {

class TfrmRavGene : public TfrmBaseGene {
  QV_DECLARE_CLASS(TfrmRavGene)

 public:
  explicit TfrmRavGene(qv::TComponent* owner);

  void SetupOptions() override;
  void AfterConnect(qv::TSocketConnection& connection) override;

  TSelectPanel* spCode;
  qv::TEdit* edNote;
  std::string ServerName = "ReportCounterS.dmReportCounter";

 private:
  void edNoteExit(qv::TObject* sender);
};

struct GeneProfile {
  std::string computer = "127.0.0.1";
  int port = 211;
  std::string ui = "936";
};

class GeneInstall {
 public:
  explicit GeneInstall(const GeneProfile& profile = {});

  TempInstall& Files() { return install_; }
  // Where the module file of a host installation is.
  std::string ModuleFile() const { return install_.Path("Erp/RavletC.so").string(); }
  std::string DataDir() const { return install_.Path("data").string() + "/"; }

 private:
  TempInstall install_;
  ScopedAnsiCodePage ansi_{936};
  ScopedEnv data_{"RAVLET_DATA_DIR", install_.Path("data").string()};
};

}  // namespace ravlet::testing
