// Frames of remote calls as a server or a client receives them: the length
// prefix, then the body checked and decoded by its type. A frame that decodes
// encodes again to as many bytes, and that encoding is stable.

#include <algorithm>
#include <span>

#include "fuzz_support.h"
#include "platform/midas/wire_format.h"

namespace {

qv::wire::Bytes Reencode(qv::wire::FrameType type, std::span<const std::uint8_t> body) {
  using namespace qv::wire;
  switch (type) {
    case FrameType::Open:
      return EncodeOpen(DecodeOpen(body));
    case FrameType::OpenReply:
      return EncodeOpenReply(DecodeOpenReply(body));
    case FrameType::Call:
      return EncodeCall(DecodeCall(body));
    case FrameType::Reply:
      break;
  }
  return EncodeReply(DecodeReply(body));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv::wire;
  if (size < kLengthSize) return 0;
  try {
    const std::span<const std::uint8_t, kLengthSize> prefix(data, kLengthSize);
    const std::size_t length = ReadFrameLength(prefix, 1u << 20);
    const std::span<const std::uint8_t> body(data + kLengthSize,
                                             std::min(length, size - kLengthSize));
    const FrameInfo info = ExamineFrame(body);
    ravlet::fuzz::Check(info.decodedSize <= DecodedLimit(body.size()));
    const Bytes again = Reencode(info.type, body);
    ravlet::fuzz::Check(again.size() == body.size() + kLengthSize);
    const std::span<const std::uint8_t> body2(again.data() + kLengthSize,
                                              again.size() - kLengthSize);
    ravlet::fuzz::Check(Reencode(info.type, body2) == again);
  } catch (const qv::EWireFormatError&) {
  }
  return 0;
}
