// Parts of tables in the native format: rows and rectangles saved once and
// loaded at other positions, as report generation copies template rows.
#include <gtest/gtest.h>

#include "ZKFTestSupport.h"
#include "scrivane/TextItem.h"

namespace zk {
namespace {

using namespace test;

// Each test starts from a 3 x 3 table inside a document, its cells named by row letter and column
// digit: "a0" is the top left and "c2" the bottom right. A grid string thus shows at once where
// each cell's content came from.
class ZKFTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    Doc.SetStyle(Style.get());
    auto t = std::make_unique<TTestReportTable>(Doc.GetZKData());
    t->InitCells(3, 3);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) SetText(*t, r, c, std::string(1, char('a' + r)) + std::to_string(c));
    // The plain pointer is taken before the move, because the move empties t. From then on the
    // document owns the table, and Table is valid only as long as the item stays there.
    Table = t.get();
    Doc.GetZKData()->AddItem(u"", std::move(t));
  }
  static void SetText(TZKTableItemInfo& T, int R, int C, const std::string& S) {
    TZKTableCellData* cell = T.GetCells(R, C);
    cell->Clear();
    cell->AddNLW(U(S), 0, 0);
  }
  // A position covered by a merged cell has no cell of its own and reads "-", which keeps it apart
  // from an empty cell, which reads as an empty string.
  std::string Text(int R, int C) const {
    TZKTableCellData* cell = Table->GetCells(R, C);
    return cell ? UTF8Encode(cell->GetAllText()) : "-";
  }
  std::string Grid() const {
    std::string s;
    for (int r = 0; r < Table->GetRowCount(); ++r) {
      for (int c = 0; c < Table->GetColCount(); ++c) s += (c ? " " : "") + Text(r, c);
      s += "|";
    }
    return s;
  }
  // Declared before Doc on purpose of lifetime: members are destroyed in reverse order, so the
  // style outlives the document that points to it.
  std::unique_ptr<TZKStyle> Style = MakeStyle();
  TCustomScrivane Doc;
  TTestReportTable* Table = nullptr;
};

TEST_F(ZKFTableTest, RowsCopiedToNewRowsWithDerivedCellSettings) {
  Table->Cell(0, 1)->SetDataQuery(u"orders");
  Table->Cell(0, 1)->SetColor(0xFF00FF00);
  Table->Cell(0, 2)->SetHighlight(0x40FF0000);
  Table->SetRowHeight(0, 33);
  TBytesStream s;
  Table->SaveRowsToStream(s, 0, 1, true);
  Table->InsertRows(3, 2, -1);
  for (int row : {3, 4}) {
    // Loading reads from the current position and leaves it after the part, so the stream is
    // rewound before each use.
    s.SetPosition(0);
    Table->LoadFromStreamEx(s, row, 0, true);
  }
  EXPECT_EQ(Grid(), "a0 a1 a2|b0 b1 b2|c0 c1 c2|a0 a1 a2|a0 a1 a2|");
  EXPECT_EQ(Table->Cell(4, 1)->GetDataQuery(), u"orders");
  EXPECT_EQ(Table->Cell(4, 1)->GetColor(), 0xFF00FF00u);
  EXPECT_EQ(Table->Cell(3, 2)->GetHighlight(), 0x40FF0000u);
  EXPECT_EQ(Table->GetRowHeight(4), 33);  // whole rows take their heights
  EXPECT_EQ(Table->Cell(3, 0)->GetDataQuery(), u"");
}

TEST_F(ZKFTableTest, LoadingOverwritesTheCellsThatWereThere) {
  Table->Cell(2, 0)->SetDataQuery(u"old");
  Table->Cell(2, 0)->SetVisualizerId(5);
  TBytesStream s;
  Table->SaveRowsToStream(s, 0, 1, true);
  s.SetPosition(0);
  // Loading replaces settings and does not blend them: the source cell has no query and no
  // visualizer, so the target returns to "" and -1 instead of keeping "old" and 5.
  Table->LoadFromStreamEx(s, 2, 0, true);
  EXPECT_EQ(Grid(), "a0 a1 a2|b0 b1 b2|a0 a1 a2|");
  EXPECT_EQ(Table->Cell(2, 0)->GetDataQuery(), u"");
  EXPECT_EQ(Table->Cell(2, 0)->GetVisualizerId(), -1);
}

TEST_F(ZKFTableTest, APartPastedManyTimesGivesIndependentCellsThatCanBeEdited) {
  Table->Cell(0, 2)->SetColor(0xFF00FF00);
  TBytesStream s;
  Table->SaveRowsToStream(s, 0, 1, true);
  s.SetPosition(0);
  // The part is read once and then pasted into rows 3, 4 and 5 without going back to the stream,
  // so a paste must leave it unchanged.
  std::unique_ptr<TZKTablePart> part = Table->ReadPartFromStream(s);
  ASSERT_TRUE(part);
  // The target row has settings of its own that the template's default cells do not have.
  Table->InsertRowsWithoutContent(3, 2);
  Table->Cell(4, 0)->SetColor(0xFFFF0000);
  Table->Cell(4, 0)->SetHint(u"old");
  Table->Cell(4, 1)->SetBestWidth(40);
  Table->PastePart(*part, 3, 0, true);
  Table->PastePart(*part, 4, 0, true);
  EXPECT_EQ(Grid(), "a0 a1 a2|b0 b1 b2|c0 c1 c2|a0 a1 a2|a0 a1 a2|");
  EXPECT_EQ(Table->Cell(4, 0)->GetColor(), 0u);
  EXPECT_EQ(Table->Cell(4, 0)->GetHint(), u"");
  EXPECT_EQ(Table->Cell(4, 1)->GetBestWidth(), 0);
  EXPECT_EQ(Table->Cell(4, 2)->GetColor(), 0xFF00FF00u);
  // Editing a pasted cell changes neither the other copies nor the part.
  TZKTableCellData* pasted = Table->GetCells(3, 1);
  pasted->SetItemTextW(0, u"changed");
  pasted->AddNLW(u"more", 0, 0);
  pasted->SetColor(0xFF0000FF);
  Table->GetCells(4, 2)->DeleteItems(0, 1);
  // The span arguments are columns, then rows: cell (3, 1) takes in (3, 2). With true as the last
  // argument the absorbed text is appended, so "a2" follows "changed" and "more", and (3, 2) reads
  // "-".
  Table->MergeCells(3, 1, 2, 1, true);
  Table->InsertRows(5, 1, -1);
  // This paste comes after the edits, so it would bring in "changed" or the new colour if the
  // earlier cells shared anything with the part.
  Table->PastePart(*part, 5, 0, true);
  EXPECT_EQ(Grid(), "a0 a1 a2|b0 b1 b2|c0 c1 c2|a0 changed\r\nmore\r\na2 -|a0 a1 |a0 a1 a2|");
  EXPECT_EQ(Table->Cell(5, 1)->GetColor(), 0u);
  EXPECT_EQ(Table->Cell(5, 2)->GetColor(), 0xFF00FF00u);
  EXPECT_EQ(Table->GetCells(4, 2)->GetItemCount(), 0);
  // Items must belong to the cell they were pasted into, not to the part or to another copy.
  EXPECT_EQ(Table->GetCells(5, 1)->GetItem(0)->GetOwnerData(), Table->GetCells(5, 1));
}

TEST_F(ZKFTableTest, MergesAreCopiedAndMergesInTheWayAreSplit) {
  // Source: a1 spans two columns in row 0. Target rows 1..: b0 b1 merged down two rows.
  Table->MergeCells(0, 1, 2, 1, false);
  TBytesStream s;
  Table->SaveRowsToStream(s, 0, 1, true);
  // This merge is made after saving, so it exists only in the target. It joins b0 with the cell
  // below, and the load into row 2 cuts through it.
  Table->MergeCells(1, 0, 1, 2, false);
  s.SetPosition(0);
  Table->LoadFromStreamEx(s, 2, 0, true);
  EXPECT_EQ(Table->GetCells(2, 1)->GetColSpan(), 2);
  EXPECT_EQ(Table->GetCells(1, 0)->GetRowSpan(), 1);  // the vertical merge crossing row 2 was split
  EXPECT_EQ(Grid(), "a0 a1 -|b0 b1 b2|a0 a1 -|");
}

TEST_F(ZKFTableTest, ARectangleCopiesColumnsWithTheirWidths) {
  Table->SetColWidth(1, 70);
  TBytesStream s;
  // After the stream come top row, left column, row count and column count, then whether table
  // settings are saved and whether merges are kept. This saves all three rows of column 1, and the
  // column's width of 70 goes with it.
  Table->SaveRectangleToStream(s, 0, 1, 3, 1, false, true);
  Table->InsertCols(3, 1, -1);
  s.SetPosition(0);
  Table->LoadFromStreamEx(s, 0, 3, false);
  EXPECT_EQ(Grid(), "a0 a1 a2 a1|b0 b1 b2 b1|c0 c1 c2 c1|");
  EXPECT_EQ(Table->GetColWidth(3), 70);
}

TEST_F(ZKFTableTest, AMergeCutByTheRectangleIsSavedSplit) {
  // b0 spans rows 1..2 and columns 0..1; the rectangle is column 1 only.
  Table->MergeCells(1, 0, 2, 2, false);
  TBytesStream s;
  // The merged cell begins in column 0, outside the rectangle, so its rows 1 and 2 in column 1
  // have no content to save; only "a1" is left.
  Table->SaveRectangleToStream(s, 0, 1, 3, 1, false, true);
  Table->InsertCols(3, 1, -1);
  s.SetPosition(0);
  Table->LoadFromStreamEx(s, 0, 3, false);
  EXPECT_EQ(Text(0, 3), "a1");
  EXPECT_EQ(Text(1, 3), "");  // positions of a merged cell starting outside: empty cells
  EXPECT_EQ(Text(2, 3), "");
  // Without merges, a merged cell inside keeps its content in its top-left position.
  TBytesStream t;
  // The 2 x 2 rectangle now holds the whole merged cell. Loaded at (0, 2), its content lands there
  // with a span of 1, and the other three positions become separate empty cells.
  Table->SaveRectangleToStream(t, 1, 0, 2, 2, false, false);
  t.SetPosition(0);
  Table->LoadFromStreamEx(t, 0, 2, false);
  EXPECT_EQ(Table->GetCells(0, 2)->GetColSpan(), 1);
  EXPECT_EQ(Text(0, 2), "b0");
  EXPECT_EQ(Text(1, 3), "");
}

TEST_F(ZKFTableTest, TableSettingsCanTravelWithARectangle) {
  Table->SetRules(u"rules");
  Table->SetBorderWidth(3);
  TBytesStream s;
  // The first flag is true here, so the rules and the border width are written along with the
  // single cell and applied to the other table.
  Table->SaveRectangleToStream(s, 0, 0, 1, 1, true, true);
  auto other = std::make_unique<TTestReportTable>(Doc.GetZKData());
  other->InitCells(1, 1);
  s.SetPosition(0);
  other->LoadFromStreamEx(s, 0, 0, true);
  EXPECT_EQ(other->GetRules(), u"rules");
  EXPECT_EQ(other->GetBorderWidth(), 3);
  EXPECT_EQ(UTF8Encode(other->GetCells(0, 0)->GetAllText()), "a0");
}

TEST_F(ZKFTableTest, APartThatDoesNotFitChangesNothing) {
  TBytesStream s;
  Table->SaveRowsToStream(s, 0, 2, true);
  const std::string before = Grid();
  s.SetPosition(0);
  try {
    // The part needs rows 2 and 3, but the last row is 2. The size has to be checked before any
    // cell is replaced, which the unchanged grid confirms.
    Table->LoadFromStreamEx(s, 2, 0, true);
    FAIL() << "no error";
  } catch (const EScrivaneError& E) {
    EXPECT_EQ(E.Message(), u"A part of 2 x 3 cells does not fit the table at (2, 0)");
  }
  EXPECT_EQ(Grid(), before);
  // The same limits hold when saving: two rows from row 2, or two columns from column 2, reach
  // past a 3 x 3 table.
  EXPECT_THROW(Table->SaveRowsToStream(s, 2, 2, true), EListError);
  EXPECT_THROW(Table->SaveRectangleToStream(s, 0, 2, 1, 2, false, true), EListError);
}

TEST_F(ZKFTableTest, MalformedPartsChangeNothing) {
  const std::string before = Grid();
  struct Case {
    std::string Text;
    const char* Error;
  };
  const Case cases[] = {
      {"%ZKF 1\nunits 0 0\n", "ZKF line 2: the fragment record is missing"},
      {"%ZKF 1\n0 1 0 0 1 \"\"\n\"x\"\n", "ZKF line 2: a fragment record is expected"},
      {"%ZKF 1\nfragment 2 1 1 0\nwidths 0\nheights 0\n", "ZKF line 2: no cell covers position (0, 0)"},
      {"%ZKF 1\nfragment 5 1 1 0\nwidths 0\nheights 0\ncell 0 0 1 1 2\nprops 00\n0 1 0 0 1 \"\"\n",
       "ZKF line 7: the record announces 1 lines, 0 follow"},
      {"%ZKF 1\nfragment 4 1 1 0\nwidths 0\nheights 0\ncell 0 0 1 1 1\nprops 00\nextra\n",
       "ZKF line 7: nothing may follow the fragment record"},
  };
  for (const Case& c : cases) {
    auto s = StreamOf(c.Text);
    try {
      // Position (0, 0) has room for a 1 x 1 part, so the error can only come from the malformed
      // text and not from the size check.
      Table->LoadFromStreamEx(*s, 0, 0, true);
      ADD_FAILURE() << "no error for " << c.Text;
    } catch (const EReadError& E) {
      EXPECT_EQ(UTF8Encode(E.Message()), c.Error) << c.Text;
    }
    // The table is shared by all cases, so it is compared after each one; damage done by one case
    // would otherwise be blamed on a later one.
    EXPECT_EQ(Grid(), before);
  }
}

}  // namespace
}  // namespace zk
