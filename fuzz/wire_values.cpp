// One variant in the wire encoding, as the stand-ins store variants: decoded,
// encoded again, and decoded once more to an equal value.

#include "fuzz_support.h"
#include "platform/midas/wire_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const qv::Variant value = qv::wire::DecodeVariant({data, size});
    const qv::wire::Bytes bytes = qv::wire::EncodeVariant(value);
    ravlet::fuzz::Check(bytes.size() == size);
    const qv::Variant again = qv::wire::DecodeVariant(bytes);
    // NaN payloads compare unequal to themselves; the bytes said the same.
    ravlet::fuzz::Check(qv::wire::EncodeVariant(again) == bytes);
  } catch (const qv::EWireFormatError&) {
  }
  return 0;
}
