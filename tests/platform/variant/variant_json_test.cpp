/*
 * Checks the Variant and JSON conversion in two styles. The exact style writes each kind as an
 * object with a type tag so it reads back with the same VarType. The plain style writes bare
 * numbers and lists for people to read. Both styles refuse JSON that is not a variant of their
 * kind. ParseJsonText takes a nesting limit as its second argument and refuses malformed text.
 */
#include "platform/variant/variant_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/variant/var_array.h"

namespace qv {
namespace {

// The exact style brings every kind back with its type, including texts
// that hold an unpaired surrogate and non-finite doubles.
TEST(VariantJson, TheExactStyleReadsBackEveryKind) {
  // The list holds bound pairs, 1..2 and -1..0, which give four items. The expected text at 460
  // lists them with the last index changing fastest. Items that are not assigned stay empty.
  Variant two_dims = VarArrayCreate({1, 2, -1, 0});
  two_dims.At(1, -1) = Variant("a");
  two_dims.At(2, 0) = Variant(int64_t{1} << 40);
  const Variant values[] = {
      Variant(),
      Variant::Null(),
      Variant(true),
      Variant(-7),
      VarAsType(Variant(-300), varSmallint),
      VarAsType(Variant(200), varByte),
      Variant(int64_t{-9000000000}),
      Variant(0.1),
      Variant(HUGE_VAL),
      Variant(0.1f),
      Variant::FromDate(45000.5),
      Variant(u"a\xD800z\xDC01"),
      Variant("选择\t\"x\"\n"),
      Variant::Narrow(std::string("\xC4\xE3\x00z", 4)),
      VarArrayCreate({0, -1}),
      two_dims,
  };
  for (const Variant& value : values) {
    // Each value is written to text and read back; the text is traced so a failing case shows what
    // was written.
    const std::string text = VariantToJsonText(value);
    SCOPED_TRACE(text);
    const Variant back = VariantFromJsonText(text);
    EXPECT_TRUE(back == value);
    // Equality alone is not enough: a smallint and an int with the same value must also keep their
    // VarType.
    EXPECT_EQ(back.VarType(), value.VarType());
  }
  // NaN is checked with std::isnan instead of the == used in the loop.
  EXPECT_TRUE(std::isnan(VariantFromJsonText(VariantToJsonText(Variant(std::nan("")))).AsDouble()));
  // The exact style writes a date as its serial number plus a readable text. The plain style at
  // 475 writes only the number.
  EXPECT_EQ(VariantToJsonText(Variant::FromDate(45000.5)),
            R"({"date":45000.5,"text":"2023-03-15 12:00:00"})");
  EXPECT_EQ(
      VariantToJsonText(two_dims),
      R"({"bounds":[1,2,-1,0],"items":["a",{"empty":0},{"empty":0},{"int64":"1099511627776"}]})");
}

TEST(VariantJson, ThePlainStyleWritesNumbersAndListsAsPeopleReadThem) {
  const struct {
    Variant value;
    const char* json;
  } cases[] = {
      {Variant(int64_t{1} << 40), "1099511627776"},
      {VarAsType(Variant(7), varSmallint), "7"},
      {Variant(2.0), "2.0"},
      {VarArrayOf({1, "x"}), R"([1,"x"])"},
      {Variant::FromDate(45000.5), R"({"date":45000.5})"},
  };
  for (const auto& c : cases) {
    // Unlike the exact style's {"int64":"..."} object, a large int64 is written here as a bare
    // number. The double 2.0 keeps its ".0".
    EXPECT_EQ(JsonToText(VariantToJson(c.value, TVariantJsonStyle::kPlain)), c.json);
  }
}

// In the exact style, bare arrays and numbers are refused, as are a smallint of 40000 and
// malformed int64 or utf16 strings. In the plain style, objects of unknown kind are refused, as
// are a bounds/items count mismatch ([0,1] needs two items), eighteen bound values, an object with
// two kinds and an empty object.
TEST(VariantJson, RefusesWhatIsNoVariantOfTheStyle) {
  const struct {
    const char* text;
    TVariantJsonStyle style;
  } refused[] = {
      {"[1,2]", TVariantJsonStyle::kExact},
      {"1.5", TVariantJsonStyle::kExact},
      {"9000000000", TVariantJsonStyle::kExact},
      {R"({"smallint":40000})", TVariantJsonStyle::kExact},
      {R"({"int64":"12x"})", TVariantJsonStyle::kExact},
      {R"({"utf16":"d80"})", TVariantJsonStyle::kExact},
      {R"({"object":"TWorkCenter"})", TVariantJsonStyle::kPlain},
      {R"({"bounds":[0,1],"items":[1]})", TVariantJsonStyle::kPlain},
      {R"({"bounds":[0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1,0,1],"items":[]})", TVariantJsonStyle::kPlain},
      {R"({"empty":0,"date":1})", TVariantJsonStyle::kPlain},
      {R"({})", TVariantJsonStyle::kPlain},
  };
  for (const auto& c : refused) {
    EXPECT_THROW(JsonToVariant(ParseJsonText(c.text, 64), c.style), EVariantJsonError) << c.text;
  }
  // A variant holding a null IDispatch pointer cannot be written.
  EXPECT_THROW(VariantToJsonText(Variant(std::shared_ptr<IDispatch>())), EVariantJsonError);
  // A list too large for the plain style.
  const TJson huge = TJson::array_t((size_t{1} << 20) + 1, TJson(0));
  // The list holds 2^20 + 1 items.
  EXPECT_THROW(JsonToVariant(huge, TVariantJsonStyle::kPlain), EVariantJsonError);
}

TEST(VariantJson, ParsingRefusesMalformedDeepAndTrailingText) {
  // The refused texts are an empty text, a trailing comma, an escaped lone surrogate, an overlong
  // UTF-8 sequence, a number too large for a double, two top-level values, and five nested arrays
  // against a limit of four.
  const std::string refused[] = {
      "", "{\"a\":1,}", "\"\\ud800\"", "\"\xC0\xAF\"", "1e999", "{} {}", std::string(5, '['),
  };
  for (const std::string& text : refused)
    EXPECT_THROW(ParseJsonText(text, 4), EVariantJsonError) << text;
  // Four nested arrays sit exactly at the limit and are accepted.
  EXPECT_NO_THROW(ParseJsonText("[[[[]]]]", 4));
  try {
    ParseJsonText("[1 2]", 4);
    FAIL();
  } catch (const EVariantJsonError& e) {
    // The message must start with the fixed prefix and the byte offset, checked with rfind at
    // position 0.
    EXPECT_EQ(std::string(e.what()).rfind("Invalid JSON at byte 4: ", 0), 0u) << e.what();
  }
}

}  // namespace
}  // namespace qv
