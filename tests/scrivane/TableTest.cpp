// Tables: grid, merges, row and column operations, split tests, sizes and copies.
#include "scrivane/TableItem.h"

#include <gtest/gtest.h>

#include <string>

#include "ScrivaneTestSupport.h"
#include "rtl/PropertyStream.h"
#include "scrivane/RectItem.h"

namespace zk {
namespace {

// Tables are built with one letter per cell, changed by a merge, insertion or deletion, and then
// compared as a single line of text. Make adds the table to the fixture's Data, which owns it from
// then on, and Grid turns positions, spans and covered places into that text. Most tests follow
// this pattern; others check sizes, attributes, streaming, units and list numbering through the
// cells themselves. In a merge one cell holds the spans and the covered positions hold no cell, so
// tests reach them through GetMainCell.
class TableTest : public ::testing::Test, public test::TDocFixture {
 protected:
  // A Rows x Cols table in Data whose cells read "a", "b", ... row by row.
  TZKTableItemInfo* Make(int Rows, int Cols) {
    auto t = TZKTableItemInfo::CreateEx(Rows, Cols, &Data);
    char name = 'a';
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c) t->GetCells(r, c)->SetItemTextW(0, UnicodeString(1, Char(name++)));
    // AddItem takes ownership and gives back the item, so the returned pointer is valid while Data
    // holds the table.
    return static_cast<TZKTableItemInfo*>(Data.AddItem(u"", std::move(t)));
  }
  // Rows separated by " | "; each position shows its cell's text (with
  // "RxC" for a merged cell), "." where a merge covers it.
  static std::string Grid(const TZKTableItemInfo& T) {
    std::string out;
    for (int r = 0; r < T.GetRowCount(); ++r) {
      if (r) out += " | ";
      for (int c = 0; c < T.GetColCount(); ++c) {
        if (c) out += " ";
        const TZKTableCellData* cell = T.GetCells(r, c);
        // GetCells gives null for a position covered by a merge, which is different from an
        // existing cell without text, shown as "_".
        if (!cell) { out += "."; continue; }
        std::string text = UTF8Encode(cell->GetAllText());
        out += text.empty() ? "_" : text;
        // Rows come first here, while MergeCells takes the column span before the row span:
        // MergeCells(0, 0, 3, 2, false) shows as 2x3.
        if (cell->GetRowSpan() > 1 || cell->GetColSpan() > 1)
          out += std::to_string(cell->GetRowSpan()) + "x" + std::to_string(cell->GetColSpan());
      }
    }
    return out;
  }
};

TEST_F(TableTest, NewTablesHaveEmptyCellsOfOneParagraph) {
  TZKTableItemInfo* t = Make(2, 3);
  EXPECT_EQ(t->GetStyleNo(), zksTable);
  EXPECT_EQ(t->RowCount(), 2);
  EXPECT_EQ(t->ColCount(), 3);
  // This table is not added to Data, yet its cells already know the parent data and style from the
  // owner given at creation.
  auto fresh = TZKTableItemInfo::CreateEx(1, 1, &Data);
  TZKTableCellData* cell = fresh->GetCells(0, 0);
  EXPECT_EQ(cell->GetItemCount(), 1);
  EXPECT_TRUE(cell->IsEmptyContent());
  EXPECT_EQ(cell->GetTable(), fresh.get());
  EXPECT_EQ(cell->GetParentData(), &Data);
  EXPECT_EQ(cell->GetZKStyle(), Style.get());
  EXPECT_TRUE(cell->GetFlags().Contains(zkdfTableCell));
  EXPECT_EQ(cell->GetSourceZKData(), cell);
  // Valid rows are 0 and 1, so the row count itself is already out of range, as is -1.
  EXPECT_THROW(t->GetCells(2, 0), EListError);
  EXPECT_THROW(t->GetCells(0, -1), EListError);
  EXPECT_THROW(TZKTableItemInfo::CreateEx(-1, 2, &Data), EListError);
  // 10,000,000,000 cells are refused with an error of the component, unlike a negative count,
  // which is a list error.
  EXPECT_THROW(TZKTableItemInfo::CreateEx(100000, 100000, &Data), EScrivaneError);
}

TEST_F(TableTest, MergeCellsCoversPositionsAndGetMainCellFindsTheCover) {
  TZKTableItemInfo* t = Make(3, 3);
  EXPECT_TRUE(t->MergeCells(0, 0, 2, 2, false));
  EXPECT_EQ(Grid(*t), "a2x2 . c | . . f | g h i");
  int mr = -1, mc = -1;
  // (1, 1) is covered, so the cell found is the one at (0, 0), and mr and mc receive its position.
  // An uncovered position, as below, gives its own cell.
  EXPECT_EQ(t->GetMainCell(1, 1, mr, mc), t->GetCells(0, 0));
  EXPECT_EQ(mr, 0);
  EXPECT_EQ(mc, 0);
  EXPECT_EQ(t->GetMainCell(2, 2, mr, mc), t->GetCells(2, 2));
}

TEST_F(TableTest, MergeCellsWithContentAppendsTheAbsorbedCells) {
  TZKTableItemInfo* t = Make(2, 2);
  t->GetCells(0, 1)->Clear();
  t->GetCells(0, 1)->AddNLW(u"", 0, 0);  // empty: contributes nothing
  // Absorbed cells are added row by row, each as a new paragraph. The emptied b adds no blank line
  // between a and c.
  EXPECT_TRUE(t->MergeCells(0, 0, 2, 2, true));
  EXPECT_EQ(t->GetCells(0, 0)->GetAllText(), u"a\r\nc\r\nd");
  TZKTableItemInfo* u = Make(1, 2);
  u->GetCells(0, 0)->SetItemTextW(0, u"");
  EXPECT_TRUE(u->MergeCells(0, 0, 2, 1, true));
  EXPECT_EQ(u->GetCells(0, 0)->GetAllText(), u"b");  // an empty target takes the content as it is
  TZKTableItemInfo* v = Make(1, 2);
  // Without the content flag the absorbed cell's text is discarded, so just "a" is left.
  EXPECT_TRUE(v->MergeCells(0, 0, 2, 1, false));
  EXPECT_EQ(v->GetCells(0, 0)->GetAllText(), u"a");
}

TEST_F(TableTest, MergeCellsWidensAnExistingMergeAndRefusesBadRectangles) {
  TZKTableItemInfo* t = Make(3, 4);
  ASSERT_TRUE(t->MergeCells(0, 0, 2, 1, false));
  // A merge can grow from its own top left cell, provided the new area contains the old one: from
  // two columns to three, then to two rows.
  EXPECT_TRUE(t->MergeCells(0, 0, 3, 1, false));  // widened
  EXPECT_TRUE(t->MergeCells(0, 0, 3, 2, false));  // and made taller
  EXPECT_EQ(Grid(*t), "a2x3 . . d | . . . h | i j k l");
  ASSERT_TRUE(t->MergeCells(1, 3, 1, 2, false));  // h over two rows
  struct Case { int Row, Col, ColSpan, RowSpan; };
  // Entry 2 is the one that succeeds, so it is applied on its own first and left out of the loop
  // of refusals. It joins i, j and k, which the next check then tries to widen over l's position.
  const Case refused[] = {
      {0, 0, 2, 2},   // smaller than the cell's current area
      {0, 1, 1, 1},   // no cell starts there
      {2, 0, 3, 1},   // fine: i, j and k
      {0, 0, 4, 2},   // cuts through the merge of h
      {2, 2, 3, 1},   // leaves the table
      {0, 0, 0, 1},   // empty
  };
  EXPECT_TRUE(t->MergeCells(refused[2].Row, refused[2].Col, refused[2].ColSpan, refused[2].RowSpan, false));
  EXPECT_FALSE(t->MergeCells(2, 0, 4, 1, false));  // l's position is covered by h from above
  for (const Case& c : {refused[0], refused[1], refused[3], refused[4], refused[5]})
    EXPECT_FALSE(t->MergeCells(c.Row, c.Col, c.ColSpan, c.RowSpan, false)) << c.Row << "," << c.Col;
  // An unchanged area counts as success, so a caller may repeat a merge.
  EXPECT_TRUE(t->MergeCells(0, 0, 3, 2, false));  // the same area again: nothing to do
}

// The positions freed again get new empty cells that take the merged cell's attributes, here its
// colour. The texts of b, c and d were dropped by the merge and do not come back.
TEST_F(TableTest, UnmergeCellsMakesSingleCellsAgain) {
  TZKTableItemInfo* t = Make(2, 2);
  t->GetCells(0, 0)->SetColor(TAlphaColors::Yellow);
  t->MergeCells(0, 0, 2, 2, false);
  t->UnmergeCells(0, 0);
  EXPECT_EQ(Grid(*t), "a _ | _ _");
  EXPECT_EQ(t->GetCells(1, 1)->GetColor(), TAlphaColors::Yellow);
}

TEST_F(TableTest, InsertRowsCopiesAttributesAndGrowsCrossedMerges) {
  TZKTableItemInfo* t = Make(3, 2);
  t->GetCells(1, 1)->SetColor(TAlphaColors::Red);
  ASSERT_TRUE(t->MergeCells(0, 0, 1, 3, false));  // column 0 merged over all rows
  // The arguments are position, count and the row to copy from. The new rows fall inside the merge
  // of column 0, which grows from 3 to 5 rows; in column 1 they copy the attributes but not the
  // text.
  t->InsertRows(1, 2, 1);
  EXPECT_EQ(Grid(*t), "a5x1 b | . _ | . _ | . d | . f");
  EXPECT_EQ(t->GetCells(1, 1)->GetColor(), TAlphaColors::Red);  // copied from row 1
  EXPECT_EQ(t->GetCells(2, 1)->GetColor(), TAlphaColors::Red);
  int mr, mc;
  // Row 4 is now the last one covered by the merge, so its main cell must still be found in row 0.
  t->GetMainCell(4, 0, mr, mc);
  EXPECT_EQ(mr, 0);
  t->InsertRows(5, 1, -1);  // at the end: a plain new row
  EXPECT_EQ(Grid(*t), "a5x1 b | . _ | . _ | . d | . f | _ _");
  t->InsertRows(0, 1, -1);  // above the merge: it moves down
  EXPECT_EQ(t->GetCells(1, 0)->GetRowSpan(), 5);
  // The table has 7 rows by now, so position 9 lies past the end; in the next call it is the row
  // to copy from that does not exist.
  EXPECT_THROW(t->InsertRows(9, 1, -1), EListError);
  EXPECT_THROW(t->InsertRows(0, 1, 42), EListError);
}

TEST_F(TableTest, InsertColsCopiesAColumnsAttributesWithoutItsMerges) {
  TZKTableItemInfo* t = Make(2, 2);
  t->SetColWidth(1, 50);
  t->GetCells(0, 1)->SetBestWidth(30);
  ASSERT_TRUE(t->MergeCells(1, 0, 2, 1, false));
  // In row 1 the copied column is covered by the merge of c. The new positions there still become
  // plain single cells, since c ends just before them.
  t->InsertCols(2, 2, 1);
  EXPECT_EQ(Grid(*t), "a b _ _ | c1x2 . _ _");
  // The width set for the copied column goes to both new ones.
  EXPECT_EQ(t->GetColWidth(3), 50);
  EXPECT_EQ(t->GetCells(0, 2)->GetBestWidth(), 30);
  // Position 1 lies inside c's two columns, so c grows to three, while row 0 gets a separate empty
  // cell.
  t->InsertCols(1, 1, -1);  // crosses the merge of row 1
  EXPECT_EQ(Grid(*t), "a _ b _ _ | c1x3 . . _ _");
}

TEST_F(TableTest, DeleteRowsShrinksMergesAndMovesCellsWhoseStartGoes) {
  TZKTableItemInfo* t = Make(4, 2);
  t->SetRowHeight(1, 10);
  t->SetRowHeight(2, 10);
  // With the content flag the texts of e and g are added to c, which makes it visible below that
  // they move along with the cell.
  ASSERT_TRUE(t->MergeCells(1, 0, 1, 3, true));  // c over rows 1..3 holds c, e, g
  t->GetCells(1, 0)->SetBestHeight(60);
  t->DeleteRows(1, 1, true);  // the merged cell's first row goes: it moves down
  EXPECT_EQ(Grid(*t), "a b | c\r\ne\r\ng2x1 f | . h");
  // The preferred height loses the height of the deleted row: 60 - 10 = 50.
  EXPECT_EQ(t->GetCells(1, 0)->GetBestHeight(), 50);
  t->DeleteRows(2, 1, false);  // its last row goes: it shrinks
  EXPECT_EQ(Grid(*t), "a b | c\r\ne\r\ng f");
  // Removing the last rows leaves a table with no rows but keeps its columns, so a later deletion
  // has no valid row and raises.
  t->DeleteRows(0, 2, false);
  EXPECT_EQ(t->GetRowCount(), 0);
  EXPECT_EQ(t->GetColCount(), 2);
  EXPECT_THROW(t->DeleteRows(0, 1, false), EListError);
}

TEST_F(TableTest, DeleteColsShrinksMergesAndMovesCellsWhoseStartGoes) {
  TZKTableItemInfo* t = Make(2, 4);
  ASSERT_TRUE(t->MergeCells(0, 0, 3, 1, false));
  // The merge loses its first column, so its cell moves to the next one, with its span reduced
  // from 3 to 2. It must be moved before the column goes, or its text would be lost.
  t->DeleteCols(0, 1, false);
  EXPECT_EQ(Grid(*t), "a1x2 . d | f g h");
  // This takes the rest of the merge along with other cells, so a shrinks to a single cell.
  t->DeleteCols(1, 2, false);
  EXPECT_EQ(Grid(*t), "a | f");
  EXPECT_THROW(t->DeleteCols(0, 2, false), EListError);
  // A count of zero is accepted and changes nothing, while a count beyond the last column raises.
  t->DeleteCols(0, 0, false);  // nothing
  EXPECT_EQ(t->GetColCount(), 1);
}

// The last two arguments limit the columns or rows looked at, with -1 standing for up to the end.
// A line is blocked just where a merge crosses it: between rows 1 and 2 here, but not in column 0.
// The lines above row 2 and below row 1 are the same one and must agree.
TEST_F(TableTest, SplitTestsSeeMergedCellsCrossingTheLine) {
  TZKTableItemInfo* t = Make(4, 4);
  ASSERT_TRUE(t->MergeCells(1, 1, 2, 2, false));  // rows 1-2, columns 1-2
  struct Case { const char* What; bool Expected; bool Actual; };
  // The answers are worked out while the array is built, so the table must already be merged. An
  // index out of range gives false and does not raise.
  const Case cases[] = {
      {"above row 0", true, t->CanSplitAboveRow(0, 0, -1)},
      {"above row 1", true, t->CanSplitAboveRow(1, 0, -1)},
      {"above row 2", false, t->CanSplitAboveRow(2, 0, -1)},
      {"above row 2 left of the merge", true, t->CanSplitAboveRow(2, 0, 0)},
      {"below row 1", false, t->CanSplitBelowRow(1, 0, -1)},
      {"below row 2", true, t->CanSplitBelowRow(2, 0, -1)},
      {"below the last row", true, t->CanSplitBelowRow(3, 0, -1)},
      {"left of col 2", false, t->CanSplitToTheLeftFromCol(2, 0, -1)},
      {"left of col 2 in row 0", true, t->CanSplitToTheLeftFromCol(2, 0, 0)},
      {"right of col 1", false, t->CanSplitToTheRightFromCol(1, 0, -1)},
      {"right of col 2", true, t->CanSplitToTheRightFromCol(2, 0, -1)},
      {"row out of range", false, t->CanSplitAboveRow(4, 0, -1)},
      {"column out of range", false, t->CanSplitToTheLeftFromCol(-1, 0, -1)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Actual, c.Expected) << c.What;
}

TEST_F(TableTest, ColumnWidthsAndRowHeightsAsStyleLengths) {
  TZKTableItemInfo* t = Make(2, 3);
  t->GetCells(0, 1)->SetBestWidth(120);
  t->SetColWidth(2, 40);
  t->GetCells(1, 0)->SetBestHeight(30);
  // A set column width comes before the preferred width of a cell, and that before the default of
  // 80.
  EXPECT_EQ(t->GetActualColWidth(0), 80);   // default
  EXPECT_EQ(t->GetActualColWidth(1), 120);  // best width of a cell
  EXPECT_EQ(t->GetActualColWidth(2), 40);   // set width
  EXPECT_EQ(t->GetActualRowHeight(1), 30);
  t->SetCellHSpacing(2);
  TRect b = t->GetCellBounds(0, 1);
  // The left edge adds the first column's 80 and the spacing of 2 to the starting 1, giving 83; a
  // width of 120 puts the right edge at 203.
  EXPECT_EQ(b, TRect(1 + 80 + 2, 1, 1 + 80 + 2 + 120, 1 + 20));
  t->Format(96);
  TZKTableItemFormattingInfo* f = t->GetFormattingInfo();
  ASSERT_EQ(f->ColWidths.size(), 3u);
  EXPECT_FLOAT_EQ(f->ColLefts[1], 83);
  EXPECT_FLOAT_EQ(f->ColWidths[1], 120);
  EXPECT_FLOAT_EQ(f->RowHeights[1], 30);
  // Doubling the resolution doubles the widths, 120 to 240. The pointer taken before is read
  // again, so Format updates the same object.
  t->Format(192);
  EXPECT_FLOAT_EQ(f->ColWidths[1], 240);
  EXPECT_THROW(t->SetColWidth(3, 10), EListError);
}

TEST_F(TableTest, AssignCopiesGridMergesContentAndSettings) {
  TZKTableItemInfo* t = Make(2, 2);
  t->MergeCells(0, 0, 2, 1, false);
  t->SetCellHPadding(7);
  t->GetCells(1, 0)->SetVAlign(zkcvaMiddle);
  // The copy has its own cells, which refer to the copy as their table; a leftover link to the
  // original would make later changes go to the wrong table.
  std::unique_ptr<TCustomZKItemInfo> copy = t->Clone();
  auto* c = ObjectAs<TZKTableItemInfo>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Grid(*c), Grid(*t));
  EXPECT_EQ(c->GetCellHPadding(), 7);
  EXPECT_EQ(c->GetCells(1, 0)->GetVAlign(), zkcvaMiddle);
  EXPECT_EQ(c->GetCells(1, 0)->GetTable(), c);
  EXPECT_NE(c->GetCells(0, 0), t->GetCells(0, 0));
  int mr, mc;
  // Covered positions must be linked anew too: (0, 1) in the copy leads to column 0 of the copy.
  c->GetMainCell(0, 1, mr, mc);
  EXPECT_EQ(mc, 0);
}

TEST_F(TableTest, CellAttributesAndAssignAttributesFrom) {
  TZKTableItemInfo* t = Make(1, 2);
  TZKTableCellData* a = t->GetCells(0, 0);
  a->SetColor(TAlphaColors::Red);
  // Values above full opacity are cut to zkOpaque.
  a->SetOpacity(150000);
  EXPECT_EQ(a->GetOpacity(), zkOpaque);
  a->SetVisibleBorder(zkbsdLeft, false);
  a->SetBestWidth(100);
  a->SetHint(u"{Name}");
  // The 2 is a column span by which the preferred width is divided, so a source width of 100
  // arrives as 50.
  t->DoAssignCellAttributes(-1, 0, 1, a, true, 2, 1);
  TZKTableCellData* b = t->GetCells(0, 1);
  EXPECT_EQ(b->GetColor(), TAlphaColors::Red);
  EXPECT_FALSE(b->GetVisibleBorder(zkbsdLeft));
  EXPECT_EQ(b->GetBestWidth(), 50);  // divided by the column span
  EXPECT_EQ(b->GetHint(), u"{Name}");
  EXPECT_EQ(b->GetAllText(), u"b");  // content is not an attribute
  b->ResetProperties();
  EXPECT_EQ(b->GetColor(), 0u);
  EXPECT_TRUE(b->GetVisibleBorder(zkbsdLeft));
}

TEST_F(TableTest, TheAttributesOfACellWithoutHintClearTheHint) {
  TZKTableItemInfo* t = Make(1, 2);
  TZKTableCellData* a = t->GetCells(0, 0);
  TZKTableCellData* b = t->GetCells(0, 1);
  b->SetHint(u"old");
  // An empty hint is copied like any other value, so "old" must not survive.
  b->AssignAttributesFrom(a, false, 1, 1);
  EXPECT_TRUE(b->GetHint().empty());
  b->SetHint(u"again");
  b->ResetProperties();
  EXPECT_TRUE(b->GetHint().empty());
  a->SetHint(u"new");
  b->AssignAttributesFrom(a, false, 1, 1);
  EXPECT_EQ(b->GetHint(), u"new");
}

TEST_F(TableTest, ResettingAMergedCellKeepsItsSpansAndDefaultValuesReadBack) {
  TZKTableItemInfo* t = Make(2, 3);
  ASSERT_TRUE(t->MergeCells(0, 0, 2, 2, false));
  TZKTableCellData* m = t->GetCells(0, 0);
  m->SetColor(TAlphaColors::Red);
  m->SetVAlign(zkcvaBottom);
  m->SetHint(u"tip");
  // Resetting touches the cell's settings, not its spans: those belong to the grid, and changing
  // them here would leave the covered positions without a main cell.
  m->ResetProperties();
  EXPECT_EQ(Grid(*t), "a2x2 . c | . . f");
  EXPECT_EQ(m->GetColor(), 0u);
  EXPECT_EQ(m->GetVAlign(), zkcvaDefault);
  EXPECT_EQ(m->GetHint(), u"");
  // Attributes from a cell with defaults take every setting back, not the spans.
  TZKTableCellData* c = t->GetCells(0, 2);
  m->SetBestWidth(30);
  m->SetOpacity(5);
  m->AssignAttributesFrom(c, true, 1, 1);
  EXPECT_EQ(m->GetBestWidth(), 0);
  EXPECT_EQ(m->GetOpacity(), zkOpaque);
  EXPECT_EQ(m->GetRowSpan(), 2);
  // Values set to what a new cell has read back as such, after other values.
  c->SetBorderColor(TAlphaColors::Blue);
  c->SetBorderColor(0);
  // Just the top side stays visible; the other three are then switched on one at a time and must
  // add up to the full set again.
  c->SetVisibleBorders(TZKBorderSides{zkbsdTop});
  EXPECT_FALSE(c->GetVisibleBorder(zkbsdLeft));
  c->SetVisibleBorder(zkbsdLeft, true);
  c->SetVisibleBorder(zkbsdRight, true);
  c->SetVisibleBorder(zkbsdBottom, true);
  EXPECT_EQ(c->GetVisibleBorders(), (TZKBorderSides{zkbsdLeft, zkbsdTop, zkbsdRight, zkbsdBottom}));
  EXPECT_EQ(c->GetBorderColor(), 0u);
  t->UnmergeCells(0, 0);
  EXPECT_EQ(Grid(*t), "a _ c | _ _ f");
}

TEST_F(TableTest, PublishedCellPropertiesCanBeSetByName) {
  TZKTableItemInfo* t = Make(1, 1);
  t->SetCellIntProperty(-1, u"Color", 0xFF00FF00, 0, 0);
  t->SetCellIntProperty(-1, u"VAlign", zkcvaBottom, 0, 0);
  t->SetCellStrProperty(-1, u"Hint", u"tip", 0, 0);
  TZKTableCellData* cell = t->GetCells(0, 0);
  EXPECT_EQ(cell->GetColor(), 0xFF00FF00u);
  EXPECT_EQ(cell->GetVAlign(), zkcvaBottom);
  EXPECT_EQ(cell->GetHint(), u"tip");
  // Unknown names, a text value for a number, a number outside the enumeration and a negative
  // colour are property errors. A wrong cell position, as in the last call, is a list error
  // instead.
  EXPECT_THROW(t->SetCellIntProperty(-1, u"NoSuch", 1, 0, 0), EScrivaneError);
  EXPECT_THROW(t->SetCellStrProperty(-1, u"Color", u"x", 0, 0), EScrivaneError);
  EXPECT_THROW(t->SetCellIntProperty(-1, u"VAlign", 9, 0, 0), EScrivaneError);
  EXPECT_THROW(t->SetCellIntProperty(-1, u"Color", -1, 0, 0), EScrivaneError);
  EXPECT_THROW(t->SetCellIntProperty(-1, u"Color", 1, 3, 0), EListError);
}

TEST_F(TableTest, TableAndCellSettingsAreStoredThroughPropertyStreaming) {
  TZKTableItemInfo* t = Make(1, 1);
  t->SetCellHPadding(5);
  t->SetHAlign(zkthaCenter);
  t->GetCells(0, 0)->SetColor(TAlphaColors::Blue);
  t->GetCells(0, 0)->SetVisibleBorders({zkbsdTop});
  // The writer's inner block ends before the stream is rewound. Properties are read back in the
  // order they were written: the table, then its cell.
  TMemoryStream ms;
  {
    TWriter w(ms);
    w.WriteProperties(t);
    w.WriteProperties(t->GetCells(0, 0));
  }
  ms.SetPosition(0);
  auto back = TZKTableItemInfo::CreateEx(1, 1, &Data);
  TReader r(ms);
  r.ReadProperties(back.get());
  r.ReadProperties(back->GetCells(0, 0));
  EXPECT_EQ(back->GetCellHPadding(), 5);
  EXPECT_EQ(back->GetHAlign(), zkthaCenter);
  EXPECT_EQ(back->GetCells(0, 0)->GetColor(), TAlphaColors::Blue);
  EXPECT_EQ(back->GetCells(0, 0)->GetVisibleBorders(), TZKBorderSides({zkbsdTop}));
  // Defaults are not written: a default table stores an empty block.
  TMemoryStream empty;
  {
    TWriter w(empty);
    auto def = TZKTableItemInfo::CreateEx(1, 1, &Data);
    w.WriteProperties(def.get());
  }
  EXPECT_EQ(empty.GetSize(), 1);
}

TEST_F(TableTest, StateFlagsAndPlace) {
  // Until it is added, the table has no item number and undo is off, even though it was created
  // with Data as its owner.
  auto t = TZKTableItemInfo::CreateEx(1, 1, &Data);
  EXPECT_FALSE(t->HasState(zktsUndoEnabled));
  EXPECT_EQ(t->GetMyItemNo(), -1);
  Data.AddNLW(u"x", 0, 0);
  TZKTableItemInfo* in = static_cast<TZKTableItemInfo*>(Data.AddItem(u"", std::move(t)));
  EXPECT_TRUE(in->HasState(zktsUndoEnabled));
  // The text added first is item 0, so the table is item 1.
  EXPECT_EQ(in->GetMyItemNo(), 1);
  EXPECT_FALSE(in->IsInEditor());
  in->SetStateFlag(zktsNoStoreSettings, true);
  EXPECT_TRUE(in->GetState().Contains(zktsNoStoreSettings));
  EXPECT_EQ(in->GetPixelsPerInch(), 96);
  // A change reported by the table reaches the document that contains it.
  in->Changed();
  EXPECT_TRUE(Data.GetModified());
  int row = -1, col = -1;
  EXPECT_TRUE(in->GetCellPosition(in->GetCells(0, 0), row, col));
  // Both strings start with text, so the check proves that the call empties them.
  std::string loc = "x", pos = "y";
  in->GetSecondCellBackgroundImage(0, 0, nullptr, loc, pos);
  EXPECT_TRUE(loc.empty() && pos.empty());
}

// The conversion starts at the document and must reach the table, its cells and the items inside
// them. Pixels are multiplied by 15: 96 gives 1440 and 48 gives 720, and the padding of 30 twips
// was 2 pixels.
TEST_F(TableTest, ConvertToDifferentUnitsConvertsTableCellsAndContent) {
  TZKTableItemInfo* t = Make(1, 1);
  t->SetColWidth(0, 96);
  t->GetCells(0, 0)->SetBestHeight(48);
  t->GetCells(0, 0)->AddPicture(u"", nullptr, -1, zkvaBaseline, u"", 96, 0);
  Data.ConvertToDifferentUnits(zkstuPixels, zkstuTwips);
  EXPECT_EQ(t->GetColWidth(0), 1440);
  EXPECT_EQ(t->GetCellHPadding(), 30);
  EXPECT_EQ(t->GetCells(0, 0)->GetBestHeight(), 720);
  // Item 0 of a new cell is its empty paragraph, so the picture is item 1.
  EXPECT_EQ(static_cast<TZKGraphicItemInfo*>(t->GetCells(0, 0)->GetItem(1))->GetImageWidth(), 1440);
}

TEST_F(TableTest, AfterLoadingExRefreshesListNumberingOfTheRows) {
  TZKTableItemInfo* t = Make(2, 1);
  TZKTableCellData* cell = t->GetCells(1, 0);
  cell->Clear();
  cell->AddListMarker(0, 0, 0);
  EXPECT_EQ(cell->GetMarkerCounter(0), 1);
  // Changing the marker directly does not renumber the list; the counter needs the refresh done by
  // AfterLoadingEx before it shows 5.
  ObjectAs<TZKListMarkerItemInfo>(cell->GetItem(0))->SetStartFrom(5);
  ObjectAs<TZKListMarkerItemInfo>(cell->GetItem(0))->SetUseStartFrom(true);
  // The table has two rows, so the range 0 to 99 is cut down to them.
  t->AfterLoadingEx(zklfZKF, 0, 99);  // ranges are clamped
  EXPECT_EQ(cell->GetMarkerCounter(0), 5);
}

TEST_F(TableTest, RowsAppendedOneByOneKeepTheGridAndMergesConsistent) {
  TZKTableItemInfo* t = Make(1, 3);
  ASSERT_TRUE(t->MergeCells(0, 1, 2, 1, false));
  // Each step appends one row copied from row 0, whose b covers two columns. The last row must
  // still have separate cells in columns 1 and 2.
  for (int i = 0; i < 2000; ++i) t->InsertRows(t->GetRowCount(), 1, 0);
  EXPECT_EQ(t->GetRowCount(), 2001);
  EXPECT_EQ(t->GetCells(2000, 1)->GetColSpan(), 1);  // copying a row does not copy its merges
  EXPECT_NE(t->GetCells(2000, 2), nullptr);
  EXPECT_TRUE(t->CanSplitBelowRow(1000, 0, -1));
}

}  // namespace
}  // namespace zk
