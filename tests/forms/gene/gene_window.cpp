/*
 * Defines the report window used by the condition tests and the temporary installation it runs
 * from. The constructor puts the range panel and the note edit on tsOption1. SetupOptions extends
 * the base setup with one condition, and AfterConnect adds the server object name once the base
 * class has run. GeneInstall writes the registry, the client and server profiles and the module
 * file into a TempInstall folder.
 */
#include "forms/gene/gene_window.h"

#include <filesystem>

#include "platform/midas/socket_connection.h"
#include "platform/vcl/comctrls/page_control.h"

namespace ravlet::testing {

QV_DEFINE_CLASS(TfrmRavGene, TfrmBaseGene, r) {}

TfrmRavGene::TfrmRavGene(qv::TComponent* owner) : TfrmBaseGene(owner) {
  SetName("frmRavGene");
  spCode = qv::Create<TSelectPanel>(this);
  spCode->SetName("spCode");
  spCode->SetParent(tsOption1);
  spCode->SetBounds(8, 8, 300, 120);
  spCode->SetStyle(sp_Range);
  edNote = qv::Create<qv::TEdit>(this);
  edNote->SetName("edNote");
  edNote->SetParent(tsOption1);
  edNote->SetBounds(8, 140, 120, 21);
  edNote->SetText("");
  edNote->OnExit = qv::TNotifyEvent(this, &TfrmRavGene::edNoteExit);
}

void TfrmRavGene::SetupOptions() {
  TfrmBaseGene::SetupOptions();
  ServiceFlags |= 4;
  // Adds one condition to the base count (1 + 1 = 2 in the init tests), and appends spCode after
  // any controls the base setup listed.
  SetConditionCount(1);
  ConditionControls.push_back(spCode);
}

void TfrmRavGene::AfterConnect(qv::TSocketConnection& connection) {
  TfrmBaseGene::AfterConnect(connection);
  // ServerName is passed on even when it is empty; the init tests expect the connection to fail
  // then.
  connection.SetServerName(ServerName);
}

void TfrmRavGene::edNoteExit(qv::TObject*) {
  // Shows the warning and then the error, and sets ExitCheckFailed so a guarded button sees the
  // failure.
  if (edNote->Text() != "bad") return;
  ShowMessageCode("W;000004;备注");
  ShowMessageCode("E;000005");
  ExitCheckFailed = true;
}

GeneInstall::GeneInstall(const GeneProfile& profile) {
  std::string registry = *TempInstall::ReadNative(RAVLET_REGISTRY_FILE);
  const size_t header_end = registry.find('\n');
  // Drops the first line of the registry file, or all of it if it has no newline, before putting
  // this file's own header and paths in front.
  registry.erase(0, header_end == std::string::npos ? registry.size() : header_end + 1);
  install_.WriteRegistry(
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\QVR\\Skeldor]\r\n"
      "\"ClientPath\"=\"D:\\\\Erp\\\\\"\r\n"
      "\"ServerPath\"=\"D:\\\\Srv\\\\\"\r\n\r\n" +
      registry);
  // Both profiles share the code-page section; only the client profile names the server computer
  // and port.
  const std::string pages = "[CodePage]\r\nUICodePage=" + profile.ui + "\r\nDBCodePage=936\r\n";
  install_.WriteFile("Erp/SkeldorC.ini",
                     pages + "[Server Information]\r\nComputerName=" + profile.computer +
                         "\r\nServerPort=" + std::to_string(profile.port) + "\r\n");
  install_.WriteFile("Srv/SkeldorS.ini", pages);
  install_.WriteFile("Erp/RavletC.so", "module");
  // Created because data_ points RAVLET_DATA_DIR at this folder.
  std::filesystem::create_directories(install_.Path("data"));
}

}  // namespace ravlet::testing
