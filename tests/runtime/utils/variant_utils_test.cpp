/*
 * Tests the conversions between narrow texts in a code page and wide texts, both for single texts
 * and for texts inside variant arrays. Each test sets the workstation's code page with
 * ScopedAnsiCodePage, and code page 12345 is then used to show the fallback to that code page.
 * VarAnsiToWide and VarWideToAnsi convert one-dimensional arrays at every depth. For
 * two-dimensional arrays they convert only the cells themselves, and they leave arrays of three
 * dimensions as they are. The last test requires each array element to convert exactly as
 * WideToCodePage and CodePageToWide convert the same text alone.
 */
#include "runtime/variant_utils.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "support/temp_install.h"

namespace ravlet {
namespace {

// Bytes of the same texts in the two Chinese code pages.
const std::u16string kSimplified = u"选择间距编号";
const std::string kSimplifiedGbk = "\xd1\xa1\xd4\xf1\xbc\xe4\xbe\xe0\xb1\xe0\xba\xc5";
const std::u16string kTraditional = u"選擇間距編號";
const std::string kTraditionalBig5 = "\xbf\xef\xbe\xdc\xb6\xa1\xb6\x5a\xbd\x73\xb8\xb9";
const std::u16string kBoth = u"中文";
const std::string kBothGbk = "\xd6\xd0\xce\xc4";
const std::string kBothBig5 = "\xa4\xa4\xa4\xe5";

using testing::ScopedAnsiCodePage;

// Short form for a variant that holds the bytes as a narrow text, which is the only kind
// VarAnsiToWide reads in a code page.
qv::Variant Narrow(const std::string& bytes) {
  return qv::Variant::Narrow(bytes);
}

TEST(VarIsBlank, OnlyEmptyAndNull) {
  EXPECT_TRUE(VarIsBlank(qv::Variant()));
  EXPECT_TRUE(VarIsBlank(qv::Variant::Null()));
  // Zero, false, an empty text of either kind and an empty array (bounds 0 to -1) are all not
  // blank; VarType is printed to name the failing case.
  for (const qv::Variant& v : {qv::Variant(0), qv::Variant(""), Narrow(""), qv::Variant(false),
                               qv::VarArrayCreate({0, -1})}) {
    EXPECT_FALSE(VarIsBlank(v)) << v.VarType();
  }
}

TEST(VarIfThen, PicksByFlag) {
  // The two branches have different types, and the chosen one comes back with its own type.
  EXPECT_EQ(VarIfThen(true, 1, "b"), qv::Variant(1));
  EXPECT_EQ(VarIfThen(false, 1, "b"), qv::Variant("b"));
}

TEST(WideToCodePage, ConvertsOrFallsBackToTheWorkstationCodePage) {
  // The workstation's code page is 936, so the unknown code page 12345 below falls back to it and
  // gives the same bytes as asking for 936.
  ScopedAnsiCodePage ansi(936);
  EXPECT_EQ(WideToCodePage(kSimplified, 936), kSimplifiedGbk);
  EXPECT_EQ(WideToCodePage(kTraditional, 950), kTraditionalBig5);
  EXPECT_EQ(WideToCodePage(kBoth, 12345), kBothGbk);
  // Conversion stops at the embedded zero, so the trailing "b" is dropped.
  EXPECT_EQ(WideToCodePage(u"a\u4e2d\u0000b", 936), "a\xd6\xd0");
  // A character that the code page cannot hold becomes a single question mark.
  EXPECT_EQ(WideToCodePage(u"\ud55c", 936), "?");
}

TEST(CodePageToWide, ConvertsOrFallsBackToTheWorkstationCodePage) {
  // With 950 as the workstation's code page, the bytes given with code page 12345 are read as
  // Big5.
  ScopedAnsiCodePage ansi(950);
  EXPECT_EQ(CodePageToWide(kSimplifiedGbk, 936), kSimplified);
  EXPECT_EQ(CodePageToWide(kTraditionalBig5, 950), kTraditional);
  EXPECT_EQ(CodePageToWide(kBothBig5, 12345), kBoth);
  // Reading stops at the zero byte: of the five bytes only "ab" comes back.
  EXPECT_EQ(CodePageToWide(std::string("ab\0cd", 5), 936), u"ab");
}

TEST(VarAnsiToWide, TopLevelNarrowTextsAreReadInTheCodePage) {
  // A workstation code page unlike either Chinese one shows that the code page passed in is the
  // one used.
  ScopedAnsiCodePage ansi(1252);
  EXPECT_EQ(VarAnsiToWide(Narrow(kSimplifiedGbk), 936), qv::Variant(kSimplified));
  EXPECT_EQ(VarAnsiToWide(Narrow(kTraditionalBig5), 950), qv::Variant(kTraditional));
  // Blank and other values pass unchanged.
  for (const qv::Variant& v : {qv::Variant(), qv::Variant::Null(), qv::Variant(7)}) {
    const qv::Variant converted = VarAnsiToWide(v, 936);
    // The type is compared as well as the value, so a pass-through that changed the type fails
    // even where the values compare equal.
    EXPECT_EQ(converted.VarType(), v.VarType());
    EXPECT_EQ(converted, v);
  }
}

// Wide texts are Unicode already: whatever the workstation's code page, they
// arrive as they were, alone or inside a request.
TEST(VarAnsiToWide, WideTextsArriveIntactOnEveryWorkstation) {
  // The texts include one outside the Chinese code pages and plain ASCII, and none of the four
  // workstation code pages can hold them all.
  const std::u16string texts[] = {kSimplified, kTraditional, u"本报表仅供内部使用",
                                  u"制表:",    u"a\ud55cb",  u"plain"};
  for (int ansi_code_page : {936, 950, 437, 1252}) {
    ScopedAnsiCodePage ansi(ansi_code_page);
    for (const std::u16string& text : texts) {
      // The trace names each text by its length.
      SCOPED_TRACE(::testing::Message() << "ansi " << ansi_code_page << " #" << text.size());
      const qv::Variant single = VarAnsiToWide(qv::Variant(text), 936);
      ASSERT_TRUE(single.IsWideStr());
      EXPECT_EQ(single.WideView(), text);
      // The same text two arrays deep in a one-dimensional request, next to an integer, must also
      // come back unchanged.
      const qv::Variant request =
          VarAnsiToWide(qv::VarArrayOf({qv::VarArrayOf({qv::Variant(text)}), 1}), 936);
      EXPECT_EQ(request[0][0], qv::Variant(text));
    }
  }
}

TEST(VarAnsiToWide, TwoDimensionalArraysConvertOnlyNarrowTexts) {
  ScopedAnsiCodePage ansi(1252);
  // The first dimension runs from 0 to 1 and the second from 1 to 3, giving six cells; because the
  // second starts at 1, the bounds are checked after conversion.
  qv::Variant table = qv::VarArrayCreate({0, 1, 1, 3});
  table.At(0, 1) = 42;
  // A wide text whose code units equal the narrow bytes in the next cell must stay as it is and
  // not be read again as bytes.
  table.At(1, 1) = u"\u00d6\u00d0";
  table.At(0, 2) = Narrow("\xd6\xd0");
  table.At(1, 2) = qv::VarArrayOf({Narrow("\xd6\xd0")});
  table.At(0, 3) = qv::Variant::Null();
  table.At(1, 3) = 2.5;
  // This copy shows afterwards that the input array was not changed.
  const qv::Variant original = table;

  const qv::Variant converted = VarAnsiToWide(table, 936);
  ASSERT_EQ(qv::VarArrayDimCount(converted), 2);
  EXPECT_EQ(qv::VarArrayLowBound(converted, 2), 1);
  EXPECT_EQ(qv::VarArrayHighBound(converted, 2), 3);
  EXPECT_EQ(converted.At(0, 1).VarType(), qv::varInteger);
  EXPECT_EQ(converted.At(0, 1), qv::Variant(42));
  EXPECT_EQ(converted.At(1, 1), qv::Variant(u"\u00d6\u00d0"));
  EXPECT_EQ(converted.At(0, 2), qv::Variant(u"中"));
  // No recursion into arrays held by a two-dimensional array.
  EXPECT_TRUE(converted.At(1, 2)[0].IsNarrowStr());
  EXPECT_TRUE(converted.At(0, 3).IsNull());
  EXPECT_EQ(converted.At(1, 3), qv::Variant(2.5));
  // Conversion returns a new array and leaves the one passed in as it was.
  EXPECT_EQ(table, original);
}

TEST(VarAnsiToWide, OneDimensionalArraysConvertNestedArrays) {
  ScopedAnsiCodePage ansi(1252);
  const qv::Variant request = qv::VarArrayOf(
      {Narrow("\xd6\xd0"), qv::VarArrayOf({1, qv::VarArrayOf({Narrow("\xce\xc4")})}), u"x"});
  const qv::Variant converted = VarAnsiToWide(request, 936);
  EXPECT_EQ(converted[0], qv::Variant(u"中"));
  EXPECT_EQ(converted[1][0], qv::Variant(1));
  EXPECT_EQ(converted[1][1][0], qv::Variant(u"文"));
  EXPECT_EQ(converted[2], qv::Variant(u"x"));
}

TEST(VarWideToAnsi, TextsBecomeNarrowTextsInTheCodePage) {
  ScopedAnsiCodePage ansi(936);
  const qv::Variant wide = VarWideToAnsi(qv::Variant(kSimplified), 936);
  ASSERT_TRUE(wide.IsNarrowStr());
  EXPECT_EQ(wide.AsNarrow(), kSimplifiedGbk);
  // A narrow text is read in the workstation's code page first.
  const qv::Variant narrow = VarWideToAnsi(Narrow(kBothGbk), 950);
  ASSERT_TRUE(narrow.IsNarrowStr());
  EXPECT_EQ(narrow.AsNarrow(), kBothBig5);
  EXPECT_EQ(VarWideToAnsi(qv::Variant(3), 936), qv::Variant(3));
  EXPECT_TRUE(VarWideToAnsi(qv::Variant::Null(), 936).IsNull());
}

TEST(VarWideToAnsi, ArraysConvertOnlyWideTexts) {
  ScopedAnsiCodePage ansi(936);
  // The narrow element is kept as its bytes; only wide texts are written in the code page.
  const qv::Variant reply = qv::VarArrayOf(
      {qv::Variant(kTraditional), qv::VarArrayOf({qv::Variant(kBoth)}), Narrow("\xa4\xa4"), 5});
  const qv::Variant converted = VarWideToAnsi(reply, 950);
  EXPECT_EQ(converted[0].AsNarrow(), kTraditionalBig5);
  EXPECT_EQ(converted[1][0].AsNarrow(), kBothBig5);
  // Inside an array a narrow text stays unchanged, while a narrow text passed alone is converted
  // again.
  EXPECT_EQ(converted[2].AsNarrow(), "\xa4\xa4");
  EXPECT_EQ(converted[3], qv::Variant(5));

  // A table with one row and two columns: one cell holds a text and the other holds an array.
  qv::Variant table = qv::VarArrayCreate({0, 0, 0, 1});
  table.At(0, 0) = kBoth;
  table.At(0, 1) = qv::VarArrayOf({qv::Variant(kBoth)});
  const qv::Variant convertedTable = VarWideToAnsi(table, 950);
  EXPECT_EQ(convertedTable.At(0, 0).AsNarrow(), kBothBig5);
  // The array held by a two-dimensional cell is not entered, so its text stays wide.
  EXPECT_TRUE(convertedTable.At(0, 1)[0].IsWideStr());
}

TEST(VarWideToAnsi, ArraysOfMoreDimensionsStayAsTheyAre) {
  // Three dimensions, each running from 0 to 1.
  qv::Variant cube = qv::VarArrayCreate({0, 1, 0, 1, 0, 1});
  cube.Element(std::initializer_list<int>{1, 1, 1}) = kBoth;
  // Both directions return the cube with three dimensions and with its wide text untouched.
  for (const qv::Variant& converted : {VarWideToAnsi(cube, 950), VarAnsiToWide(cube, 950)}) {
    ASSERT_EQ(qv::VarArrayDimCount(converted), 3);
    EXPECT_EQ(converted.Element(std::initializer_list<int>{1, 1, 1}), qv::Variant(kBoth));
  }
}

// Array elements and single texts must give the same texts, also where
// characters are replaced, where a text needs more room than usual, and right
// after such a text in the same walk.
TEST(VarConversion, ArrayElementsMatchSingleTextConversions) {
  const std::u16string texts[] = {
      kSimplified,
      u"",
      u"plain ascii",
      u"a\ud55cb",                                 // not in the Chinese code pages
      u"x\xd800y",                                 // broken surrogate
      std::u16string(u"ab\0cd", 5),                // ends at the zero
      std::u16string(12, u'\u0080') + u"中",       // four bytes each in GB18030
      kTraditional + u"\U00020000" + kSimplified,  // beyond the basic plane
  };
  const int count = static_cast<int>(std::size(texts));
  // One element per text, with bounds 0 to count - 1.
  qv::Variant array = qv::VarArrayCreate({0, count - 1});
  for (int i = 0; i < count; ++i) array[i] = texts[i];

  for (int ansi_code_page : {936, 950, 1252}) {
    ScopedAnsiCodePage ansi(ansi_code_page);
    for (int code_page : {936, 950, 54936, 65001, 1252, 1258, 12345}) {
      // Every pairing of the workstation's code page with the target code page is tried, including
      // the unknown 12345.
      const qv::Variant narrow = VarWideToAnsi(array, code_page);
      // The narrow result is converted back, so the round trip is checked too.
      const qv::Variant wide = VarAnsiToWide(narrow, code_page);
      for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(::testing::Message()
                     << "ansi " << ansi_code_page << " cp " << code_page << " #" << i);
        ASSERT_TRUE(narrow[i].IsNarrowStr());
        // The single-text conversion is the reference for each element.
        const std::string bytes = WideToCodePage(texts[i], code_page);
        EXPECT_EQ(narrow[i].AsNarrow(), bytes);
        // The comparison is with the reference bytes read back rather than with the original text,
        // because replaced characters cannot return.
        EXPECT_EQ(wide[i], qv::Variant(CodePageToWide(bytes, code_page)));
      }
    }
  }
}

}  // namespace
}  // namespace ravlet
