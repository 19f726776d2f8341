#include "platform/text/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text/code_page.h"

namespace {

using Texts = std::vector<std::string>;

Texts Sorted(Texts texts, int code_page) {
  const qv::TCollation& collation = qv::TCollation::ForCodePage(code_page);
  std::stable_sort(texts.begin(), texts.end(), [&](const std::string& a, const std::string& b) {
    return collation.Compare(a, b) < 0;
  });
  return texts;
}

// Each language's own order, which byte order gets wrong.
TEST(Collation, OrdersTheWayTheWorkstationsLanguageDoes) {
  struct Case {
    int code_page;
    Texts input;
    Texts expected;
  } const cases[] = {
      // Pinyin: a (阿) before li (李) before zhang (张) before zhong (中).
      {936, {"中文", "张三", "阿", "李四"}, {"阿", "李四", "张三", "中文"}},
      // Stroke count: 中 (4) before 李 (7) before 阿 (8) before 張 (11).
      {950, {"張三", "阿", "中文", "李四"}, {"中文", "李四", "阿", "張三"}},
      // Letters without regard to case; hyphens do not count.
      {437, {"a-c", "Banana", "ab", "apple"}, {"ab", "a-c", "apple", "Banana"}},
      {936, {"b2", "B10", "a-c", "AB"}, {"AB", "a-c", "B10", "b2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code_page);
    EXPECT_EQ(Sorted(c.input, c.code_page), c.expected);
  }
}

TEST(Collation, KeysOrderAsTheTextsCompare) {
  const Texts texts = {"", "a", "A", "a-b", "ab", "AB'", "中", "阿", "Ä", "z", "\xff", "张三 "};
  for (int code_page : {936, 950, 437, 1252}) {
    const qv::TCollation& collation = qv::TCollation::ForCodePage(code_page);
    for (const std::string& a : texts) {
      for (const std::string& b : texts) {
        SCOPED_TRACE(::testing::Message() << code_page << " '" << a << "' '" << b << "'");
        const int by_key = collation.SortKey(a).compare(collation.SortKey(b));
        EXPECT_EQ(by_key < 0 ? -1 : (by_key > 0 ? 1 : 0), collation.Compare(a, b));
      }
    }
    // Case makes no difference; a hyphen only between otherwise equal texts.
    EXPECT_EQ(collation.Compare("ABC", "abc"), 0);
    EXPECT_LT(collation.Compare("ab", "a-b"), 0);
    EXPECT_NE(collation.Compare("a", "b"), 0);
  }
}

TEST(Collation, TheWorkstationsCollationFollowsItsCodePage) {
  const int saved = qv::GetAnsiCodePage();
  qv::SetAnsiCodePage(950);
  EXPECT_EQ(qv::TCollation::Workstation().CodePage(), 950);
  qv::SetAnsiCodePage(437);
  EXPECT_EQ(qv::TCollation::Workstation().CodePage(), 437);
  qv::SetAnsiCodePage(saved);
}

}  // namespace
