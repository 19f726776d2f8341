/*
 * Tests the report-style list control's row rules: added rows create and name columns and pad
 * shorter rows, equal neighbouring captions are dropped under each check mode, column clicks and a
 * kept order sort by the workstation collation, and column widths follow the longest text. Two
 * helpers turn the list into caption-plus-sub-item rows so whole contents can be compared.
 * PlainRows states the same rules over a plain vector, and the last test drives it and the control
 * in step through random changes. Any difference in insertion place, padding, duplicate removal or
 * sort direction then fails at the step where it first appears.
 */
#include "controls/lum_list_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/text/code_page.h"
#include "platform/text/collation.h"
#include "platform/text/string_utils.h"

namespace ravlet {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Each row starts with the caption, followed by every sub-item in order, so a list compares as a
// whole against a literal table; an empty list gives an empty table.
Rows AllRows(const TLumListView& list) {
  Rows rows;
  for (int i = 0; i < list.Items()->Count(); ++i) {
    const qv::TListItem* item = list.Items()->Item(i);
    std::vector<std::string> row{item->Caption()};
    for (int s = 0; s < item->SubItems()->Count(); ++s) row.push_back(item->SubItems()->Strings(s));
    rows.push_back(row);
  }
  return rows;
}

// Only the first cell of each row, for tests where the order matters but the sub-items do not.
std::vector<std::string> Captions(const TLumListView& list) {
  std::vector<std::string> captions;
  for (int i = 0; i < list.Items()->Count(); ++i)
    captions.push_back(list.Items()->Item(i)->Caption());
  return captions;
}

// holder is declared first, so it is built before list binds to it; every test gets its own
// unowned list.
class LumListViewTest : public ::testing::Test {
 protected:
  qv::TComponentPtr<TLumListView> holder = qv::CreateUnowned<TLumListView>();
  TLumListView& list = *holder;
};

TEST_F(LumListViewTest, StartsAsAReadOnlyMultiSelectReportWithoutColumns) {
  EXPECT_EQ(list.ViewStyle(), qv::vsReport);
  EXPECT_TRUE(list.ReadOnly());
  EXPECT_TRUE(list.MultiSelect());
  EXPECT_TRUE(list.RowSelect());
  EXPECT_FALSE(list.ShowColumnHeaders());
  EXPECT_FALSE(list.HideSelection());
  EXPECT_EQ(list.SortType(), qv::stNone);
  EXPECT_EQ(list.Cursor(), qv::crHandPoint);
  EXPECT_EQ(list.Columns()->Count(), 0);
  EXPECT_TRUE(list.ColumnsAutoSize());
}

TEST_F(LumListViewTest, AddRowMakesColumnsAndPadsShorterRows) {
  // An empty row is refused and creates no column.
  EXPECT_FALSE(list.AddRow({}));
  ASSERT_TRUE(list.AddRow({"a", "b", "c"}));
  ASSERT_TRUE(list.AddRow({"d"}));
  // The shorter row is padded with empty cells up to the width of the widest row.
  EXPECT_EQ(AllRows(list), (Rows{{"a", "b", "c"}, {"d", "", ""}}));
  ASSERT_EQ(list.Columns()->Count(), 3);
  // Columns are captioned Data plus their one-based number.
  EXPECT_EQ(list.Column(2)->Caption(), "Data3");
  ASSERT_TRUE(list.AddRow({"e", "f", "g", "h"}));
  // A wider row widens every earlier row, including those that were padded before.
  EXPECT_EQ(AllRows(list), (Rows{{"a", "b", "c", ""}, {"d", "", "", ""}, {"e", "f", "g", "h"}}));
  EXPECT_EQ(list.Column(3)->Caption(), "Data4");
}

TEST_F(LumListViewTest, PaddingStartsAgainOnceTheListIsEmpty) {
  list.AddRow({"a", "b", "c"});
  list.AddRow({"d"});
  // After both rows are deleted the next row is not padded: the padding width comes from the rows
  // present, not from the three columns that remain.
  list.Items()->Delete(1);
  list.Items()->Delete(0);
  list.AddRow({"x"});
  EXPECT_EQ(AllRows(list), (Rows{{"x"}}));
  list.AddRow({"y", "1", "2"});
  // ClearRows keeps the columns, yet the next row is still not padded, which again shows that the
  // column count does not set the padding.
  list.ClearRows();
  EXPECT_EQ(list.Columns()->Count(), 3);
  list.AddRow({"z"});
  EXPECT_EQ(AllRows(list), (Rows{{"z"}}));
}

// One scenario: the check mode, the rows added in order, and the rows that must remain; label
// names the scenario in failure messages.
struct DuplicateCase {
  const char* label;
  TCheckDuplicate check;
  Rows added;
  Rows remaining;
};

TEST_F(LumListViewTest, DuplicateNeighboursAreRemoved) {
  const DuplicateCase cases[] = {
      {"case-insensitive keeps the first", cd_CaseInsensitive, {{"abc"}, {"ABC"}}, {{"abc"}}},
      {"case-sensitive keeps both", cd_CheckCase, {{"abc"}, {"ABC"}}, {{"abc"}, {"ABC"}}},
      {"no check keeps both", cd_None, {{"abc"}, {"abc"}}, {{"abc"}, {"abc"}}},
      {"a new row before its equal removes the old one",
       cd_CaseInsensitive,
       {{"abc", "2"}, {"ABC", "1"}},
       {{"ABC", "1"}}},
      {"only captions count", cd_CheckCase, {{"k", "1"}, {"k", "2"}}, {{"k", "1"}}},
      {"only neighbours count",
       cd_CheckCase,
       {{"abc", "1"}, {"ABC", "2"}, {"abc", "3"}},
       {{"abc", "1"}, {"ABC", "2"}, {"abc", "3"}}},
      {"sorted in between",
       cd_CaseInsensitive,
       {{"m"}, {"c"}, {"x"}, {"M"}, {"C"}},
       {{"c"}, {"m"}, {"x"}}},
  };
  // Each case runs on its own list with the kept order switched on, so equal captions become
  // neighbours wherever they were added. The later of two equal neighbours is removed. In the
  // "only neighbours" case the captions tie under the collation, so the first sub-items 1, 2, 3
  // set the order abc, ABC, abc, and the case-sensitive check finds no equal pair.
  for (const DuplicateCase& c : cases) {
    auto fresh = qv::CreateUnowned<TLumListView>();
    fresh->SetSortRows(true);
    fresh->SetDuplicateCheck(c.check);
    for (const auto& row : c.added) fresh->AddRow(row);
    EXPECT_EQ(AllRows(*fresh), c.remaining) << c.label;
  }
}

TEST_F(LumListViewTest, DuplicatesLeftByChangesGoWithTheNextRow) {
  list.SetDuplicateCheck(cd_CheckCase);
  for (const char* caption : {"a", "b", "a"}) list.AddRow({caption});
  list.Items()->Item(1)->SetSelected(true);
  // Deleting runs no duplicate walk, so the two a rows stay side by side until the next AddRow
  // walks the whole list.
  EXPECT_EQ(list.DeleteSelectedRows(), 1);
  EXPECT_EQ(Captions(list), (std::vector<std::string>{"a", "a"}));
  list.AddRow({"c"});
  EXPECT_EQ(Captions(list), (std::vector<std::string>{"a", "c"}));

  // A caption changed from outside is noticed too.
  list.Items()->Item(1)->SetCaption("a");
  // The walk on this AddRow sees a, a, d and removes the second a.
  list.AddRow({"d"});
  EXPECT_EQ(Captions(list), (std::vector<std::string>{"a", "d"}));
}

TEST_F(LumListViewTest, SortKeyComparesKeyColumnThenCaptionThenFirstSubItem) {
  list.AddRow({"b", "2", "same"});
  list.AddRow({"a", "9", "same"});
  list.AddRow({"b", "1", "same"});
  list.AddRow({"c", "0", "other"});
  // Key column 2 first: other sorts before same, so c leads. The three same rows then go by
  // caption, a before b, and the two b rows by their first sub-item, 1 before 2.
  list.SortByColumn(2);
  EXPECT_EQ(
      AllRows(list),
      (Rows{{"c", "0", "other"}, {"a", "9", "same"}, {"b", "1", "same"}, {"b", "2", "same"}}));
  // Clicking the same column again flips the direction and reverses the whole order.
  list.SortByColumn(2);
  EXPECT_FALSE(list.SortAscending());
  EXPECT_EQ(Captions(list), (std::vector<std::string>{"b", "b", "a", "c"}));
  // Clicking a different column resets to ascending; column 1 holds 0, 1, 2 and 9, which gives c,
  // b, b, a.
  list.SortByColumn(1);
  EXPECT_EQ(list.SortColumn(), 1);
  EXPECT_TRUE(list.SortAscending());
  EXPECT_EQ(Captions(list), (std::vector<std::string>{"c", "b", "b", "a"}));
  // Sorting by a column does not switch on the kept order.
  EXPECT_FALSE(list.SortRows());
}

TEST_F(LumListViewTest, AKeptOrderIgnoresCaseAndEndsWhenSwitchedOff) {
  list.SetSortRows(true);
  for (const char* caption : {"b", "C", "a", "B"}) list.AddRow({caption});
  // Captions that differ only in case tie, so b stays ahead of B because it was added first.
  EXPECT_EQ(Captions(list), (std::vector<std::string>{"a", "b", "B", "C"}));
  list.SetSortRows(false);
  // With the kept order off, new rows are appended at the end.
  list.AddRow({"A"});
  EXPECT_EQ(Captions(list), (std::vector<std::string>{"a", "b", "B", "C", "A"}));
}

// Rows follow the order of the workstation's language, also after the code
// page changed and after a text was changed from outside.
TEST_F(LumListViewTest, ASortedListOrdersInTheWorkstationsLanguage) {
  // The ANSI code page is process-wide, so it is saved here and restored at the end for later
  // tests.
  const int saved = qv::GetAnsiCodePage();
  qv::SetAnsiCodePage(936);
  list.SetSortRows(true);
  for (const char* caption : {"中文", "李四", "阿", "ab", "a-c", "AA"}) list.AddRow({caption});
  EXPECT_EQ(Captions(list), (std::vector<std::string>{"AA", "ab", "a-c", "阿", "李四", "中文"}));

  qv::SetAnsiCodePage(950);  // stroke count: 中 4, 李 7, 阿 8
  // Column 0 is already the ascending key, so the first click turns the order descending and the
  // second turns it back to ascending. That re-sorts the rows under the code page now in force.
  list.SortByColumn(0);
  list.SortByColumn(0);
  EXPECT_EQ(Captions(list), (std::vector<std::string>{"AA", "ab", "a-c", "中文", "李四", "阿"}));

  // The caption AA is replaced from outside with zz; the re-sort that follows places it by its new
  // text, after b.
  list.Items()->Item(0)->SetCaption("zz");
  list.AddRow({"b"});
  list.SortByColumn(0);
  list.SortByColumn(0);
  EXPECT_EQ(Captions(list),
            (std::vector<std::string>{"ab", "a-c", "b", "zz", "中文", "李四", "阿"}));
  qv::SetAnsiCodePage(saved);
}

TEST_F(LumListViewTest, ColumnWidthsFollowTheLongestTextInCodePageBytes) {
  const int saved = qv::GetAnsiCodePage();
  qv::SetAnsiCodePage(936);
  // "W" is 6 pixels wide in the 13-pixel font; "Data1" counts 5.
  list.AddRow({"abcdefg", "中文字中文字"});
  // Under code page 936 each of the six Chinese characters takes two bytes, so the second column
  // is 12 byte-widths of 6 pixels.
  EXPECT_EQ(list.Column(0)->Width(), 6 * 7);
  EXPECT_EQ(list.Column(1)->Width(), 6 * 12);
  list.AddRow({"abcdefghij"});
  EXPECT_EQ(list.Column(0)->Width(), 6 * 10);
  list.Items()->Item(1)->SetSelected(true);
  list.DeleteSelectedRows();
  // AutoSizeColumns measures only the rows that remain, so the width goes back to the 7 bytes of
  // abcdefg.
  list.AutoSizeColumns();
  EXPECT_EQ(list.Column(0)->Width(), 6 * 7);
  // In UTF-8 the same characters take three bytes each, so 18 byte-widths.
  qv::SetAnsiCodePage(65001);
  list.AutoSizeColumns();
  EXPECT_EQ(list.Column(1)->Width(), 6 * 18);
  qv::SetAnsiCodePage(saved);

  // With auto-sizing off, a longer row leaves the width as it was.
  list.SetColumnsAutoSize(false);
  list.AddRow({"abcdefghijklmnopqrst"});
  EXPECT_EQ(list.Column(0)->Width(), 6 * 7);
}

TEST_F(LumListViewTest, ColumnCaptionsRebuildTheColumnsSizedToTheirTexts) {
  list.AddRow({"abc", "x"});
  // The columns are rebuilt with the given captions, and the existing row stays in the list.
  list.SetColumnCaptions({"Code", "Name", "Note"});
  ASSERT_EQ(list.Columns()->Count(), 3);
  EXPECT_EQ(list.Column(1)->Caption(), "Name");
  // The texts' width and the list's margin of 12.
  EXPECT_EQ(list.Column(0)->Width(), 3 * 6 + 12);
  EXPECT_EQ(list.Items()->Count(), 1);
}

// The rules written the plain way: a vector, a full duplicate walk after
// every added row and a full stable sort whenever the order changes.
class PlainRows {
 public:
  // With the kept order on, the row goes before the first row that compares greater, so it follows
  // every row it ties with. Then every row is resized to the widest row. When a check is active,
  // the walk removes each row whose caption equals that of the row above it; the case-insensitive
  // mode compares upper-cased captions. For example, a, A, a under cd_CaseInsensitive loses the
  // last a and then A.
  void Add(std::vector<std::string> cells) {
    auto at = rows_.end();
    if (sorted_)
      at = std::find_if(rows_.begin(), rows_.end(),
                        [&](const Row& r) { return Compare(cells, r.cells) < 0; });
    rows_.insert(at, Row{std::move(cells)});
    size_t most = 0;
    for (const Row& r : rows_) most = std::max(most, r.cells.size());
    for (Row& r : rows_) r.cells.resize(most);
    if (check_ == cd_None) return;
    // The walk goes from the end downwards, so erasing row i never moves a row still to be
    // checked; i-- > 1 stops before row 0, which has nothing above it.
    for (size_t i = rows_.size(); i-- > 1;) {
      const std::string& a = rows_[i].cells[0];
      const std::string& b = rows_[i - 1].cells[0];
      if (check_ == cd_CaseInsensitive ? qv::UpperCase(a) == qv::UpperCase(b) : a == b)
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // The sort is stable, so rows that compare equal keep their present relative order.
  void Sort() {
    std::stable_sort(rows_.begin(), rows_.end(),
                     [&](const Row& a, const Row& b) { return Compare(a.cells, b.cells) < 0; });
  }
  // A click on the current column flips the direction; a click on any other column makes that
  // column the key in ascending order.
  void ColumnClick(int column) {
    ascending_ = column == column_ ? !ascending_ : true;
    column_ = column;
    Sort();
  }
  // Only a switch from off to on sorts at once; switching off keeps the present order for later
  // appends.
  void SetSorted(bool sorted) {
    if (sorted && !sorted_) Sort();
    sorted_ = sorted;
  }
  void SetCheck(TCheckDuplicate check) { check_ = check; }
  // The random test passes only indices below the current row count.
  void Select(int index) { rows_[index].selected = true; }
  void DeleteSelected() {
    std::erase_if(rows_, [](const Row& r) { return r.selected; });
  }
  Rows All() const {
    Rows all;
    for (const Row& r : rows_) all.push_back(r.cells);
    return all;
  }

 private:
  struct Row {
    std::vector<std::string> cells;
    bool selected = false;
  };
  // Compares by the key column, then the caption, then the first sub-item, skipping any column
  // already listed: key 2 gives 2, 0, 1; key 0 gives 0, 1; key 1 gives 1, 0. A missing cell
  // compares as an empty text, and the first nonzero result decides, with its sign flipped when
  // descending.
  int Compare(const std::vector<std::string>& a, const std::vector<std::string>& b) const {
    std::vector<int> columns{column_};
    if (column_ != 0) columns.push_back(0);
    if (column_ != 1) columns.push_back(1);
    for (int c : columns) {
      const auto cell = [c](const std::vector<std::string>& r) {
        return c < static_cast<int>(r.size()) ? r[c] : std::string();
      };
      const int result = qv::TCollation::Workstation().Compare(cell(a), cell(b));
      if (result != 0) return ascending_ ? result : -result;
    }
    return 0;
  }

  // Each row keeps its selection mark beside its cells, so DeleteSelected can remove marked rows
  // in one pass.
  std::vector<Row> rows_;
  bool sorted_ = false;
  int column_ = 0;
  bool ascending_ = true;
  TCheckDuplicate check_ = cd_None;
};

TEST_F(LumListViewTest, AgreesWithThePlainRulesOverRandomChanges) {
  std::mt19937 random(20240611);
  const char* const texts[] = {"a", "A", "b", "B", "ab", "", "c", "a-c", "阿", "中文"};
  // The generator has a fixed seed, so every run replays the same sequence of changes.
  const auto pick = [&](int n) { return static_cast<int>(random() % n); };
  for (int round = 0; round < 40; ++round) {
    auto fresh = qv::CreateUnowned<TLumListView>();
    PlainRows plain;
    for (int step = 0; step < 120; ++step) {
      // Of 20 action values, 12 add a row of one to three cells, one clicks a column from 0 to 3,
      // one switches the kept order, one sets a check mode, three select a row, and the rest
      // delete the selected rows.
      const int action = pick(20);
      if (action < 12) {
        std::vector<std::string> cells(1 + pick(3));
        for (auto& cell : cells) cell = texts[pick(10)];
        ASSERT_TRUE(fresh->AddRow(cells));
        plain.Add(cells);
      } else if (action == 12) {
        const int column = pick(4);
        fresh->SortByColumn(column);
        plain.ColumnClick(column);
      } else if (action == 13) {
        const bool sorted = pick(2) == 0;
        fresh->SetSortRows(sorted);
        plain.SetSorted(sorted);
      } else if (action == 14) {
        const auto check = static_cast<TCheckDuplicate>(pick(3));
        fresh->SetDuplicateCheck(check);
        plain.SetCheck(check);
      } else if (action < 18 && fresh->Items()->Count() > 0) {
        const int index = pick(fresh->Items()->Count());
        fresh->Items()->Item(index)->SetSelected(true);
        plain.Select(index);
      } else {
        fresh->DeleteSelectedRows();
        plain.DeleteSelected();
      }
      // Both are compared after every step, so the message names the first round and step where
      // they differ.
      ASSERT_EQ(AllRows(*fresh), plain.All()) << "round " << round << " step " << step;
    }
  }
}

}  // namespace
}  // namespace ravlet
