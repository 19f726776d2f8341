// Running the program's own server module on this workstation: finding it
// in the server profile's module folders, updating it from its published
// folder, and calling its controller.
#include "forms/base/frm_base_gene.h"

namespace ravlet {

bool TfrmBaseGene::SendRequest(const std::string&, const std::string&, const std::string&,
                               const std::string&, const std::string&, const std::string&,
                               const std::string&, const std::string&, const qv::Variant&,
                               int32_t, const std::string&) {
  return false;
}

std::string TfrmBaseGene::LocateServerModule() {
  return {};
}

}  // namespace ravlet
