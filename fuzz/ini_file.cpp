// INI files as the profiles read them: every section, key and value, read as
// text, number and Boolean.

#include "platform/system/ini_file.h"

#include "fuzz_support.h"
#include "platform/core/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ravlet::fuzz::MemoryFile file;
  file.Write(ravlet::fuzz::AsText(data, size));
  try {
    qv::TIniFile ini(file.Path());
    for (const std::string& section : ini.ReadSections()) {
      ini.ReadSectionValues(section);
      for (const std::string& key : ini.ReadSection(section)) {
        ini.ReadString(section, key, "");
        ini.ReadInteger(section, key, -1);
        ini.ReadBool(section, key, false);
      }
    }
  } catch (const qv::EFOpenError&) {
  }
  return 0;
}
