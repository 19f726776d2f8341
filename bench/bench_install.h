// The installation a benchmark of the whole module runs in: a registry with the
// report server and work center stand-ins, a client folder with the language
// packages (and, when a code page is given, a client profile naming it) and a
// data folder, all in a temporary folder that the destructor removes. The
// stand-ins must be built next to the benchmark program (the full build does).
// Construction sets QVR_REGISTRY and RAVLET_DATA_DIR for the process and throws
// std::runtime_error when the temporary folder cannot be made.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/system/environment.h"
#include "platform/variant/var_array.h"
#include "platform/variant/variant.h"

class BenchInstall {
 public:
  // ui_code_page 0 writes no client profile (the module's defaults apply).
  explicit BenchInstall(int ui_code_page = 0) {
    std::string pattern = qv::GetTempFolder() + "ravlet-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    const std::string client = root_ + "/client/";
    std::filesystem::create_directories(client);
    std::filesystem::create_directory_symlink(qv::GetHostProgramFolder() + "MultiLanguage",
                                              client + "MultiLanguage");
    if (ui_code_page != 0) {
      std::ofstream(client + "SkeldorC.ini")
          << "[CodePage]\r\nUICodePage=" << ui_code_page << "\r\n";
    }
    registry_ = root_ + "/ravlet.reg";
    std::ofstream(registry_) << "Windows Registry Editor Version 5.00\n\n"
                             << "[HKEY_CLASSES_ROOT\\ReportCounterS.dmReportCounter]\n"
                             << "\"Library\"=\"ReportCounterS.dll\"\n"
                             << "\"Factory\"=\"QvCreateReportCounter\"\n\n"
                             << "[HKEY_CLASSES_ROOT\\PellamWorkCenter.Manager]\n"
                             << "\"Library\"=\"PellamWorkCenter.dll\"\n"
                             << "\"Factory\"=\"QvCreateWorkCenter\"\n\n"
                             << "[HKEY_LOCAL_MACHINE\\Software\\QVR\\Skeldor]\n"
                             << "\"ClientPath\"=\"" << client << "\"\n";
    setenv("QVR_REGISTRY", registry_.c_str(), 1);
    setenv("RAVLET_DATA_DIR", DataDir().c_str(), 1);
  }
  ~BenchInstall() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  BenchInstall(const BenchInstall&) = delete;
  BenchInstall& operator=(const BenchInstall&) = delete;

  const std::string& Registry() const { return registry_; }
  std::string DataDir() const { return root_ + "/data"; }

 private:
  std::string root_;
  std::string registry_;
};

// The start parameters of the demo user, company and database.
inline qv::Variant BenchStartParams() {
  return qv::VarArrayOf({qv::Variant("DS"), qv::Variant("DEMO"), qv::Variant("DEMO"),
                         qv::Variant(0), qv::Variant("")});
}
