// Registry exports (".reg" text) as the registry reads them: every key the
// text names is opened and every value read by its type.

#include "platform/system/registry.h"

#include <cstdlib>

#include "fuzz_support.h"

namespace {

// Walks one key and its subkeys depth first; it stops below depth 8 or at a key that will not
// open.
void Walk(qv::TRegistry& registry, const std::string& path, int depth) {
  if (depth > 8 || !registry.OpenKeyReadOnly("\\" + path)) return;
  for (const std::string& name : registry.GetValueNames()) {
    try {
      switch (registry.GetDataType(name)) {
        case qv::TRegDataType::rdString:
        case qv::TRegDataType::rdExpandString:
          registry.ReadString(name);
          break;
        case qv::TRegDataType::rdInteger:
          registry.ReadInteger(name);
          break;
        default:
          // Any other type is read as raw bytes. A failing read is caught per value, so the
          // remaining values are still read.
          registry.ReadBinaryData(name);
          break;
      }
    } catch (const qv::ERegistryException&) {
    }
  }
  for (const std::string& key : registry.GetKeyNames()) {
    Walk(registry, path.empty() ? key : path + "\\" + key, depth + 1);
    // The recursive call left the registry at the child key, so this key is opened again.
    registry.OpenKeyReadOnly("\\" + path);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ravlet::fuzz::MemoryFile file;
  // The static initialiser runs once, so QVR_REGISTRY names the memory file before any TRegistry
  // is made; later inputs only replace the file's contents.
  static const bool named = setenv("QVR_REGISTRY", file.Path().c_str(), 1) == 0;
  ravlet::fuzz::Check(named);
  file.Write(ravlet::fuzz::AsText(data, size));
  try {
    // Each root gets a fresh TRegistry over the same text.
    for (qv::HKEY root : {qv::HKEY_CLASSES_ROOT, qv::HKEY_CURRENT_USER, qv::HKEY_LOCAL_MACHINE}) {
      qv::TRegistry registry(root);
      Walk(registry, "", 0);
    }
  } catch (const qv::ERegistryException&) {
  }
  return 0;
}
