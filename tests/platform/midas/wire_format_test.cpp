/*
 * Tests that the wire format carries every variant kind unchanged, bare and inside call and reply
 * frames, and that it refuses values it cannot encode and bodies that are malformed, truncated,
 * too long or would grow too large once decoded. ExpectSame compares results by exact kind and bit
 * pattern. BodyOf checks a frame's 4-byte length prefix and strips it, because the decoders and
 * CheckFrame take the body alone. Body builds raw bodies byte by byte: a version byte, a type
 * byte, then little-endian fields. This lets each rejection be aimed at one field.
 */
#include "platform/midas/wire_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/auto_object.h"
#include "platform/variant/var_array.h"

namespace {

using qv::Variant;
using qv::wire::Bytes;

// Same kind at every level and the same value: == alone would call 1 and 1.0
// equal, and a narrow and a wide text of the same letters.
void ExpectSame(const Variant& expected, const Variant& actual, const std::string& where = "") {
  // Kinds are asserted first so that every later branch may read both values the same way; array
  // dimensions are numbered from 1.
  ASSERT_EQ(qv::VarType(expected), qv::VarType(actual)) << where;
  if (expected.IsArray()) {
    const int dims = qv::VarArrayDimCount(expected);
    ASSERT_EQ(dims, qv::VarArrayDimCount(actual)) << where;
    for (int d = 1; d <= dims; ++d) {
      ASSERT_EQ(qv::VarArrayLowBound(expected, d), qv::VarArrayLowBound(actual, d)) << where;
      ASSERT_EQ(qv::VarArrayHighBound(expected, d), qv::VarArrayHighBound(actual, d)) << where;
    }
    // The element lists have equal sizes because every dimension's bounds already matched; each
    // element is compared recursively, and its flat index is appended to the trace label.
    const auto e = expected.ArrayData()->Elements();
    const auto a = actual.ArrayData()->Elements();
    for (size_t i = 0; i < e.size(); ++i) {
      ExpectSame(e[i], a[i], where + "[" + std::to_string(i) + "]");
    }
    return;
  }
  const qv::TVarType t = qv::VarType(expected);
  // Floating kinds are compared bit for bit, so -0.0 differs from 0.0 and the largest double must
  // survive exactly; NaN is the exception, where any NaN result matches.
  if (t == qv::varDouble || t == qv::varDate || t == qv::varSingle) {
    const double x = expected.AsDouble();
    const double y = actual.AsDouble();
    if (std::isnan(x)) {
      EXPECT_TRUE(std::isnan(y)) << where;
    } else {
      EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << where << ": " << x << " vs " << y;
    }
    return;
  }
  // Narrow texts are compared through their bytes, which keeps embedded zeros and non-UTF-8 bytes
  // in the comparison.
  if (t == qv::varString) {
    EXPECT_EQ(expected.AsNarrow(), actual.AsNarrow()) << where;
    return;
  }
  // All remaining kinds already share a kind, so equality here cannot mix an integer with a
  // double.
  EXPECT_TRUE(expected == actual) << where;
}

// A 2-by-4 array, first index 0..1 and second -2..1, filled with texts "cell 0" to "cell 7" as j
// advances slowest. The last cell (1,1) is then replaced by a nested array of Null and 3.5, so one
// value mixes texts, Null, a double and nesting.
Variant TwoDimensional() {
  Variant v = qv::VarArrayCreate({0, 1, -2, 1});
  int n = 0;
  for (int j = -2; j <= 1; ++j) {
    for (int i = 0; i <= 1; ++i) v.At(i, j) = Variant("cell " + std::to_string(n++));
  }
  v.At(1, 1) = qv::VarArrayOf({Variant::Null(), 3.5});
  return v;
}

// The integer 1 is wrapped in `levels` one-element arrays: Nested(0) is plain 1, and
// Nested(kMaxDepth) is the deepest value the format must accept.
Variant Nested(int levels) {
  Variant v = 1;
  for (int i = 0; i < levels; ++i) v = qv::VarArrayOf({v});
  return v;
}

// The frame must hold at least the 4 prefix bytes; the prefix must equal the remaining byte count.
std::vector<std::uint8_t> BodyOf(const Bytes& frame) {
  EXPECT_EQ(qv::wire::ReadFrameLength(std::span<const std::uint8_t, 4>(frame.data(), 4)),
            frame.size() - 4);
  return std::vector<std::uint8_t>(frame.begin() + 4, frame.end());
}

struct KindCase {
  const char* label;
  Variant value;
};

// lowBound has indexes -3..-1 and holds an integer, a narrow text and an array with low bound 4
// and high bound 3, which has zero elements. atTheTop has a single element at the largest int
// index, so no bound arithmetic may overflow.
std::vector<KindCase> EveryKind() {
  Variant lowBound = qv::VarArrayCreate({-3, -1});
  lowBound[-3] = 1;
  lowBound[-2] = Variant::Narrow("n");
  lowBound[-1] = qv::VarArrayCreate({4, 3});  // empty
  Variant atTheTop =
      qv::VarArrayCreate({std::numeric_limits<int>::max(), std::numeric_limits<int>::max()});
  atTheTop[std::numeric_limits<int>::max()] = true;
  return {
      {"Empty", Variant()},
      {"Null", Variant::Null()},
      {"Smallint", qv::VarAsType(Variant(-32768), qv::varSmallint)},
      {"Integer", Variant(std::numeric_limits<int32_t>::min())},
      {"Int64", Variant(std::numeric_limits<int64_t>::max())},
      {"Single", Variant(1.5f)},
      {"Double", Variant(-0.0)},
      {"Double large", Variant(1.7976931348623157e308)},
      {"Double NaN", Variant(std::nan(""))},
      {"Date", Variant::FromDate(45265.75)},
      {"Date before 1899", Variant::FromDate(-700.5)},
      {"Boolean true", Variant(true)},
      {"Boolean false", Variant(false)},
      {"Byte", qv::VarAsType(Variant(255), qv::varByte)},
      {"wide text", Variant(u"中文 \U0001F600 with a \0 inside")},
      {"empty wide text", Variant(u"")},
      {"narrow bytes", Variant::Narrow(std::string("\xB1\xA8\0\xFF", 4))},
      {"empty narrow text", Variant::Narrow("")},
      {"array with negative bounds", lowBound},
      {"empty array", qv::VarArrayCreate({0, -1})},
      {"array at the top of the index range", atTheTop},
      {"two dimensions", TwoDimensional()},
      {"nested to the limit", Nested(qv::wire::kMaxDepth)},
  };
}

// Each value makes five trips: bare, as a by-value and a by-reference call argument, and as a
// reply result and a reply reference entry.
TEST(WireFormat, EveryKindOfVariantTravelsUnchanged) {
  for (const auto& c : EveryKind()) {
    SCOPED_TRACE(c.label);
    ExpectSame(c.value, qv::wire::DecodeVariant(qv::wire::EncodeVariant(c.value)));

    qv::wire::CallRequest call;
    call.callId = 7;
    call.operation = "Request";
    call.args = {{false, c.value}, {true, c.value}};
    const qv::wire::CallRequest back = qv::wire::DecodeCall(BodyOf(qv::wire::EncodeCall(call)));
    ASSERT_EQ(back.args.size(), 2u);
    ExpectSame(c.value, back.args[0].value);
    ExpectSame(c.value, back.args[1].value);

    qv::wire::CallReply reply;
    reply.result = c.value;
    reply.refs = {{1, c.value}};
    const qv::wire::CallReply answer = qv::wire::DecodeReply(BodyOf(qv::wire::EncodeReply(reply)));
    ExpectSame(c.value, answer.result);
    ASSERT_EQ(answer.refs.size(), 1u);
    ExpectSame(c.value, answer.refs[0].second);
  }
}

// The call id sits just below the top of the 32-bit range, and the error message is non-ASCII
// narrow text. The final check shows the type byte is verified, because a call body decoded as a
// reply throws.
TEST(WireFormat, FramesKeepNamesKindsFlagsAndErrors) {
  qv::wire::CallRequest call;
  call.callId = 0xFFFFFFFEu;
  call.operation = "ChangeConName";
  call.kind = qv::DispatchKind::PropertyPut;
  call.args = {{true, Variant("a")}, {false, Variant(2)}};
  const auto c = qv::wire::DecodeCall(BodyOf(qv::wire::EncodeCall(call)));
  EXPECT_EQ(c.callId, call.callId);
  EXPECT_EQ(c.operation, "ChangeConName");
  EXPECT_EQ(c.kind, qv::DispatchKind::PropertyPut);
  EXPECT_TRUE(c.args[0].byRef);
  EXPECT_FALSE(c.args[1].byRef);

  qv::wire::CallReply failed;
  failed.callId = 3;
  failed.ok = false;
  failed.errorClass = "EConvertError";
  failed.errorMessage = "'x' 不是数字";
  const auto r = qv::wire::DecodeReply(BodyOf(qv::wire::EncodeReply(failed)));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.callId, 3u);
  EXPECT_EQ(r.errorClass, "EConvertError");
  EXPECT_EQ(r.errorMessage, "'x' 不是数字");

  const qv::wire::ClientIdentity client{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const auto opened = qv::wire::DecodeOpen(
      BodyOf(qv::wire::EncodeOpen({"ReportCounterS.dmReportCounter", client})));
  EXPECT_EQ(opened.serverName, "ReportCounterS.dmReportCounter");
  EXPECT_EQ(opened.client, client);
  const auto o = qv::wire::DecodeOpenReply(
      BodyOf(qv::wire::EncodeOpenReply({false, "EOleError", "Invalid class string", {}})));
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.errorMessage, "Invalid class string");
  qv::wire::OpenReply welcome;
  welcome.instance = {9, 9, 9};
  const auto w = qv::wire::DecodeOpenReply(BodyOf(qv::wire::EncodeOpenReply(welcome)));
  EXPECT_TRUE(w.ok);
  EXPECT_EQ(w.instance, welcome.instance);

  // A body of one type is no frame of another.
  EXPECT_THROW(qv::wire::DecodeReply(BodyOf(qv::wire::EncodeCall(call))), qv::EWireFormatError);
}

// An automation object with no members of its own, needed only so that a variant can hold an
// object the encoder must refuse.
class TNothing : public qv::TAutoObject {
 public:
  TNothing() : TAutoObject("TNothing") {}
};

// The 200-character text argument makes the call frame larger than the 100-byte limit passed to
// EncodeCall in the last case.
TEST(WireFormat, WhatCannotTravelIsRefusedWhenEncoding) {
  const Variant object(std::shared_ptr<qv::IDispatch>(std::make_shared<TNothing>()));
  qv::wire::CallRequest call;
  call.operation = "Big";
  call.args = {{false, Variant(std::string(200, 'x'))}};

  struct Case {
    const char* label;
    std::function<void()> encode;
    const char* text;
  };
  const Case cases[] = {
      {"an object", [&] { qv::wire::EncodeVariant(object); }, "automation object"},
      {"an object inside an array",
       [&] {
         qv::wire::EncodeVariant(qv::VarArrayOf({1, object}));
       },
       "automation object"},
      {"nesting beyond the limit",
       [&] { qv::wire::EncodeVariant(Nested(qv::wire::kMaxDepth + 1)); }, "nested deeper"},
      {"a frame over the limit", [&] { qv::wire::EncodeCall(call, 100); },
       "exceed the limit of 100 bytes"},
  };
  // Each encoder must throw EWireFormatError with a message containing the case's text; returning
  // normally is a failure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      c.encode();
      ADD_FAILURE() << "encoded";
    } catch (const qv::EWireFormatError& e) {
      EXPECT_NE(e.Message().find(c.text), std::string::npos) << e.Message();
    }
  }
}

// Bytes of a hand-made body.
class Body {
 public:
  // The version defaults to the current one, so only the "older version" case changes it.
  explicit Body(std::uint8_t type, std::uint8_t version = qv::wire::kVersion) {
    U8(version).U8(type);
  }
  Body& U8(std::uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  // Least significant byte first, the order the format uses for every 32-bit field.
  Body& U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  // Text is a 32-bit byte count followed by the bytes, with no terminator.
  Body& Text(const std::string& s) {
    U32(static_cast<std::uint32_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    return *this;
  }
  // A call header for one argument, by value; the value follows.
  static Body CallOfOne() {
    // Call id 1, operation "Op", kind 0, argument count 1, then flags 0 for by value; the value's
    // tag must follow.
    Body b(3);
    b.U32(1).Text("Op").U8(0).U32(1).U8(0);
    return b;
  }
  // Tag 0x20 and a dimension count; each dimension then needs a Bound, followed by the elements.
  Body& Array(std::uint8_t dims) { return U8(0x20).U8(dims); }
  // Each bound is the low index as a signed 32-bit value stored in unsigned form, then the element
  // count for that dimension.
  Body& Bound(std::int32_t low, std::uint32_t count) {
    return U32(static_cast<std::uint32_t>(low)).U32(count);
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

TEST(WireFormat, MalformedBodiesAreRejectedBeforeAnythingIsBuilt) {
  // The loop runs kMaxDepth + 1 times, so the innermost tag-0 value sits one level beyond the
  // limit.
  Body deep = Body::CallOfOne();
  for (int i = 0; i <= qv::wire::kMaxDepth; ++i) deep.Array(1).Bound(0, 1);
  deep.U8(0);

  struct Case {
    const char* label;
    Body body;
    const char* text;
  };
  // Each length or count is set larger than the bytes that follow. For example, 8 by 8 extents
  // claim 64 elements where only 8 bytes remain, and a low bound at the int maximum with 2
  // elements would put the high bound past the integer range.
  const Case cases[] = {
      {"an older version", Body(3, 1), "Unsupported frame version 1"},
      {"unknown frame type", Body(9), "Unknown frame type 9"},
      {"header only", Body(3), "ends inside"},
      {"unknown value tag", Body::CallOfOne().U8(0x99), "unknown value tag 153"},
      {"Boolean that is neither", Body::CallOfOne().U8(11).U8(2), "Boolean"},
      {"text longer than the frame", Body::CallOfOne().U8(0x40).U32(1000).U8('a'), "exceeds"},
      {"wide text longer than the frame", Body::CallOfOne().U8(8).U32(0x7FFFFFFF), "exceeds"},
      {"array of no dimensions", Body::CallOfOne().Array(0), "0 dimensions"},
      {"array of too many dimensions", Body::CallOfOne().Array(9), "9 dimensions"},
      {"array claiming 4 billion elements",
       Body::CallOfOne()
           .Array(1)
           .Bound(std::numeric_limits<std::int32_t>::min(), 0xFFFFFFFFu)
           .U8(0),
       "only"},
      {"a second extent beyond the frame",
       Body::CallOfOne().Array(2).Bound(0, 2).Bound(0, 0x80000000u).U8(0), "only"},
      {"extents each small, product too big",
       Body::CallOfOne().Array(2).Bound(0, 8).Bound(0, 8).U32(0).U32(0), "64 elements"},
      {"bounds past the integer range",
       Body::CallOfOne().Array(1).Bound(std::numeric_limits<std::int32_t>::max(), 2).U8(0).U8(0),
       "integer range"},
      {"arrays nested too deep", deep, "nested deeper"},
      {"elements cut short", Body::CallOfOne().Array(1).Bound(0, 3).U8(3).U8(0).U8(0),
       "ends inside an Integer"},
      {"bytes left over", Body::CallOfOne().U8(0).U8(0), "left over"},
      {"unknown call kind", Body(3).U32(1).Text("Op").U8(3).U32(0), "call kind 3"},
      {"unknown argument flags", Body(3).U32(1).Text("Op").U8(0).U32(1).U8(2).U8(0), "flags"},
      {"absurd argument count", Body(3).U32(1).Text("Op").U8(0).U32(0xFFFFFFF0u), "exceeds"},
      {"operation name longer than the frame", Body(3).U32(1).U32(50).U8('R'), "exceeds"},
      {"unknown reply status", Body(4).U32(1).U8(2), "status 2"},
      {"absurd reference count", Body(4).U32(1).U8(0).U8(0).U32(100000), "exceeds"},
      {"unknown open reply status", Body(2).U8(7), "status 7"},
  };
  // CheckFrame validates a body without a length prefix and must reject every case with the case's
  // text in its message.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      qv::wire::CheckFrame(c.body.Bytes());
      ADD_FAILURE() << "accepted";
    } catch (const qv::EWireFormatError& e) {
      EXPECT_NE(e.Message().find(c.text), std::string::npos) << e.Message();
    }
  }
}

// Every shorter prefix, from 0 bytes to one byte short, must throw, so each field's read is
// bounded by what remains; the full body then decodes.
TEST(WireFormat, EveryTruncationOfAFrameIsRejected) {
  qv::wire::CallRequest call;
  call.operation = "Request1";
  call.args = {{false, TwoDimensional()}, {true, Variant(u"主机")}};
  const std::vector<std::uint8_t> body = BodyOf(qv::wire::EncodeCall(call));
  for (size_t n = 0; n < body.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_THROW(qv::wire::DecodeCall(std::span<const std::uint8_t>(body.data(), n)),
                 qv::EWireFormatError);
  }
  EXPECT_NO_THROW(qv::wire::DecodeCall(body));
}

// The limit here is 1000. A length equal to the limit is accepted, while 0 and 1, which are
// shorter than the 2-byte version and type header, are refused, as is anything over the limit.
TEST(WireFormat, FrameLengthIsCheckedAgainstTheLimit) {
  struct Case {
    std::uint32_t length;
    bool accepted;
  };
  const Case cases[] = {{0, false},   {1, false},    {2, true},
                        {1000, true}, {1001, false}, {0xFFFFFFFFu, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    // The prefix is written little-endian, matching how the encoder writes it.
    const std::uint8_t prefix[4] = {
        static_cast<std::uint8_t>(c.length), static_cast<std::uint8_t>(c.length >> 8),
        static_cast<std::uint8_t>(c.length >> 16), static_cast<std::uint8_t>(c.length >> 24)};
    if (c.accepted) {
      EXPECT_EQ(qv::wire::ReadFrameLength(prefix, 1000), c.length);
    } else {
      EXPECT_THROW(qv::wire::ReadFrameLength(prefix, 1000), qv::EWireFormatError);
    }
  }
}

// 2^18 Empty elements take about one byte each on the wire but a whole variant each in memory, so
// their decoded size exceeds DecodedLimit of the body size. The same number of integers and one
// 2^20-byte text carry more bytes per decoded variant and stay within it.
TEST(WireFormat, AFrameThatWouldTakeTooMuchMemoryOnceDecodedIsRefusedUnbuilt) {
  // Values of one byte each become whole variants: counted before building.
  struct Case {
    const char* label;
    Variant value;
    bool accepted;
  };
  const std::size_t many = 1u << 18;
  Variant empties = qv::VarArrayCreate({0, static_cast<int>(many) - 1});
  Variant integers = qv::VarArrayCreate({0, static_cast<int>(many) - 1});
  for (std::size_t i = 0; i < many; ++i) integers[static_cast<int>(i)] = static_cast<int>(i);
  Variant fewEmpties = qv::VarArrayCreate({0, 999});
  const Case cases[] = {
      {"many Empty values", empties, false},
      {"as many integers", integers, true},
      {"a few Empty values", fewEmpties, true},
      {"a long text", Variant(std::string(many * 4, 'x')), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    qv::wire::CallRequest call;
    call.operation = "Echo";
    call.args = {{false, c.value}};
    const std::vector<std::uint8_t> body = BodyOf(qv::wire::EncodeCall(call));
    const std::vector<std::uint8_t> bare = qv::wire::EncodeVariant(c.value);
    if (c.accepted) {
      // ExamineFrame reports the decoded size without building values; each accepted body must fit
      // the limit it is held to.
      EXPECT_LE(qv::wire::ExamineFrame(body).decodedSize, qv::wire::DecodedLimit(body.size()));
      EXPECT_TRUE(qv::wire::DecodeCall(body).args[0].value == c.value);
      EXPECT_TRUE(qv::wire::DecodeVariant(bare) == c.value);
    } else {
      try {
        qv::wire::DecodeCall(body);
        ADD_FAILURE() << "decoded";
      } catch (const qv::EWireFormatError& e) {
        EXPECT_NE(e.Message().find("bytes once decoded, more than the"), std::string::npos)
            << e.Message();
      }
      // The bare encoding of a refused value is refused as well, so DecodeVariant applies the same
      // limit as DecodeCall.
      EXPECT_THROW(qv::wire::DecodeVariant(bare), qv::EWireFormatError);
    }
  }
}

}  // namespace
