/*
 * Implements a table as a grid of slots in which a slot holds either a cell or the distance back
 * to the merged cell that covers it. The structural methods (insert, delete, merge, unmerge)
 * change spans with SetSpans and then bring the covered slots back in step, mostly through Cover,
 * so the two have to stay paired. Cells keep their rarely used settings in an optional block and
 * share one default block when they have none. Sizes are resolved on demand from explicit widths
 * and heights, then from cell best sizes, then from table defaults, and Format turns them into
 * pixel positions. Property setters that take a name validate the value, store the old one for
 * undo and then write.
 */
#include "scrivane/TableItem.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

#include "rtl/PropertyStream.h"
#include "scrivane/TextItem.h"
#include "scrivane/Undo.h"

namespace zk {

namespace {

UnicodeString Num(int64_t V) { return UTF8ToString(std::to_string(V)); }
// The index is 64 bits wide so that callers can report sums such as Index + Count - 1 that would
// not fit in an int.
[[noreturn]] void IndexError(int64_t Index) { throw EListError(u"List index out of bounds (" + Num(Index) + u")"); }

constexpr int64_t kMaxPositions = TZKTableItemInfo::MaxPositions;

TZKStyleLength Conv(TZKStyleLength V, TZKStyleUnits O, TZKStyleUnits N) { return TZKStyle::GetAsDifferentUnitsEx(V, O, N); }

// Lengths are added and subtracted in 64 bits and brought back to 32 here. A negative result
// becomes 0, so 50 - 80 gives 0, and anything above 2147483647 stops at that value.
TZKStyleLength ClampLength(int64_t V) {
  if (V > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (V < 0) return 0;
  return static_cast<TZKStyleLength>(V);
}

}  // namespace

// ---- published properties ---------------------------------------------------------

ZK_PUBLISHED_PROPERTIES(TZKTableCellData, P) {
  // The defaults declared for cells are the values that TSettings::IsDefault tests, so both have
  // to change together.
  P.Color(u"Color", &TZKTableCellData::GetColor, &TZKTableCellData::SetColor).Default(0);
  P.Integer(u"Opacity", &TZKTableCellData::GetOpacity, &TZKTableCellData::SetOpacity).Default(zkOpaque);
  P.Color(u"BorderColor", &TZKTableCellData::GetBorderColor, &TZKTableCellData::SetBorderColor).Default(0);
  // The set travels as a bit mask over the four names. Masking with 0xF drops higher bits, so 0x1F
  // is stored as 0xF, which is also the default with all four borders visible.
  P.Set(
       u"VisibleBorders", [](TZKTableCellData& C) { return C.GetVisibleBorders().Bits(); },
       [](TZKTableCellData& C, uint32_t V) { C.SetVisibleBorders(TZKBorderSides::FromBits(V & 0xF)); },
       {u"zkbsdLeft", u"zkbsdTop", u"zkbsdRight", u"zkbsdBottom"})
      .Default(0xF);
  P.Enumeration(u"VAlign", &TZKTableCellData::GetVAlign, &TZKTableCellData::SetVAlign,
                {u"zkcvaTop", u"zkcvaMiddle", u"zkcvaBottom", u"zkcvaDefault"})
      .Default(zkcvaDefault);
  P.Integer(u"BestWidth", &TZKTableCellData::GetBestWidth, &TZKTableCellData::SetBestWidth).Default(0);
  P.Integer(u"BestHeight", &TZKTableCellData::GetBestHeight, &TZKTableCellData::SetBestHeight).Default(0);
  P.String(u"Hint", &TZKTableCellData::GetHint, &TZKTableCellData::SetHint);
}

ZK_PUBLISHED_PROPERTIES(TZKTableItemInfo, P) {
  P.Integer(u"BestWidth", &TZKTableItemInfo::GetBestWidth, &TZKTableItemInfo::SetBestWidth).Default(0);
  P.Color(u"Color", &TZKTableItemInfo::GetColor, &TZKTableItemInfo::SetColor).Default(0);
  P.Integer(u"BorderWidth", &TZKTableItemInfo::GetBorderWidth, &TZKTableItemInfo::SetBorderWidth).Default(1);
  P.Color(u"BorderColor", &TZKTableItemInfo::GetBorderColor, &TZKTableItemInfo::SetBorderColor)
      .Default(TAlphaColors::Black);
  P.Integer(u"CellBorderWidth", &TZKTableItemInfo::GetCellBorderWidth, &TZKTableItemInfo::SetCellBorderWidth)
      .Default(1);
  P.Color(u"CellBorderColor", &TZKTableItemInfo::GetCellBorderColor, &TZKTableItemInfo::SetCellBorderColor)
      .Default(TAlphaColors::Black);
  P.Integer(u"CellHPadding", &TZKTableItemInfo::GetCellHPadding, &TZKTableItemInfo::SetCellHPadding).Default(2);
  P.Integer(u"CellVPadding", &TZKTableItemInfo::GetCellVPadding, &TZKTableItemInfo::SetCellVPadding).Default(2);
  P.Integer(u"CellHSpacing", &TZKTableItemInfo::GetCellHSpacing, &TZKTableItemInfo::SetCellHSpacing).Default(0);
  P.Integer(u"CellVSpacing", &TZKTableItemInfo::GetCellVSpacing, &TZKTableItemInfo::SetCellVSpacing).Default(0);
  P.Integer(u"BorderHSpacing", &TZKTableItemInfo::GetBorderHSpacing, &TZKTableItemInfo::SetBorderHSpacing)
      .Default(0);
  P.Integer(u"BorderVSpacing", &TZKTableItemInfo::GetBorderVSpacing, &TZKTableItemInfo::SetBorderVSpacing)
      .Default(0);
  P.Integer(u"HeadingRowCount", &TZKTableItemInfo::GetHeadingRowCount, &TZKTableItemInfo::SetHeadingRowCount)
      .Default(0);
  P.Enumeration(u"HAlign", &TZKTableItemInfo::GetHAlign, &TZKTableItemInfo::SetHAlign,
                {u"zkthaLeft", u"zkthaCenter", u"zkthaRight"})
      .Default(zkthaLeft);
  P.Integer(u"DefaultColWidth", &TZKTableItemInfo::GetDefaultColWidth, &TZKTableItemInfo::SetDefaultColWidth)
      .Default(80);
  P.Integer(u"DefaultRowHeight", &TZKTableItemInfo::GetDefaultRowHeight, &TZKTableItemInfo::SetDefaultRowHeight)
      .Default(20);
}

// ---- TZKTableCellData ---------------------------------------------------------------

bool TZKTableCellData::IsEmptyContent() const {
  // A cell with no items and a cell with one empty text item, which is what NewCell makes, both
  // count as empty. A single item with a negative style number is not text and makes the cell
  // non-empty.
  if (GetItemCount() == 0) return true;
  return GetItemCount() == 1 && GetItemStyle(0) >= 0 && GetItemTextW(0).empty();
}

// Links the cell to the document that holds the table, and gives null for a cell that has no
// table.
TCustomZKData* TZKTableCellData::GetParentData() const { return FTable ? FTable->GetMainZKData() : nullptr; }

TZKStyle* TZKTableCellData::GetZKStyle() const { return TCustomZKData::GetZKStyle(); }

// The editable, read-only and scratch flags are added from the outermost document, so a cell in a
// nested table follows the document it finally sits in. The test against this keeps a cell that is
// its own root from calling itself without end.
TZKDataFlags TZKTableCellData::GetFlags() const {
  TZKDataFlags f = TCustomZKData::GetFlags();
  f.Include(zkdfTableCell);
  TCustomZKData* root = GetAbsoluteRootData();
  if (root != this) {
    TZKDataFlags rf = root->GetFlags();
    for (TZKDataFlag x : {zkdfEditable, zkdfReadOnly, zkdfScratch})
      if (rf.Contains(x)) f.Include(x);
  }
  return f;
}

void TZKTableCellData::Changed() { TCustomZKData::Changed(); }

// Tells whether the block holds nothing beyond the shared defaults; a hint that exists but is
// empty counts as none. A field added to TSettings needs a test here, or a block that differs only
// in that field would pass as default.
bool TZKTableCellData::TSettings::IsDefault() const {
  return RowSpan == 1 && ColSpan == 1 && Color == 0 && Opacity == zkOpaque && BorderColor == 0 && BestWidth == 0 &&
         BestHeight == 0 && VAlign == zkcvaDefault && VisibleBorders == AllBorders && (!Hint || Hint->empty()) &&
         !Derived;
}

// Takes ownership of the part. Passing null to a cell without settings returns at once, so
// clearing a plain cell does not allocate a block.
void TZKTableCellData::SetDerivedPart(std::unique_ptr<TZKTableCellPart> Part) {
  if (!FSettings && !Part) return;
  Settings().Derived = std::move(Part);
  DropDefaultSettings();
}

const TZKTableCellData::TSettings& TZKTableCellData::DefaultSettings() {
  static const TSettings none;
  return none;
}

// Records the numbers only and does not touch the grid. The caller must make the slots agree,
// normally by calling Cover afterwards. A plain 1 x 1 cell stays without a settings block.
void TZKTableCellData::SetSpans(int RowSpan, int ColSpan) {
  if (!FSettings && RowSpan == 1 && ColSpan == 1) return;
  TSettings& s = Settings();
  s.RowSpan = RowSpan;
  s.ColSpan = ColSpan;
  DropDefaultSettings();
}

// Copies appearance, hint and, on request, best sizes; spans and the derived part stay as they
// are. The divisors share out the size of a merged source: a best width of 90 with DivColSpan 3
// gives 30, and 100 gives 33 because the division drops the remainder.
void TZKTableCellData::AssignAttributesFrom(TZKTableCellData* Cell, bool IncludeSize, int DivColSpan,
                                            int DivRowSpan) {
  if (!Cell || Cell == this) return;
  // Two cells with default settings: nothing changes.
  if (!FSettings && !Cell->FSettings) return;
  const TSettings& from = Cell->S();
  TSettings& to = Settings();
  to.Color = from.Color;
  to.Opacity = from.Opacity;
  to.BorderColor = from.BorderColor;
  to.VisibleBorders = from.VisibleBorders;
  to.VAlign = from.VAlign;
  // SetHint never drops the settings block, so the reference taken above is still valid for the
  // sizes that follow.
  SetHint(Cell->GetHint());
  if (IncludeSize) {
    to.BestWidth = DivColSpan > 1 ? from.BestWidth / DivColSpan : from.BestWidth;
    to.BestHeight = DivRowSpan > 1 ? from.BestHeight / DivRowSpan : from.BestHeight;
  }
  // This comes last because the block behind the local reference may go away here.
  DropDefaultSettings();
}

void TZKTableCellData::ResetProperties() {
  if (!FSettings) return;
  // The spans belong to the table's grid, not to the settings.
  const int rs = FSettings->RowSpan, cs = FSettings->ColSpan;
  // The derived part is moved out before the block is destroyed and handed back afterwards, so it
  // survives the reset like the spans.
  std::unique_ptr<TZKTableCellPart> derived = std::move(FSettings->Derived);
  FSettings.reset();
  // With spans of 1 x 1 and no derived part, both calls return early and the cell ends up without
  // a settings block.
  SetSpans(rs, cs);
  SetDerivedPart(std::move(derived));
}

const UnicodeString& TZKTableCellData::NoHint() {
  static const UnicodeString none;
  return none;
}

// An existing hint is overwritten in place, even with an empty string. Setting an empty hint where
// there is none allocates nothing.
void TZKTableCellData::SetHint(const UnicodeString& V) {
  if (FSettings && FSettings->Hint) *FSettings->Hint = V;
  else if (!V.empty()) Settings().Hint = std::make_unique<UnicodeString>(V);
}

// The source's spans are not taken over, since they are valid only in the source's grid; the
// table's own Assign sets them after calling this.
void TZKTableCellData::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKTableCellData>(Source)) {
    if (s == this) return;
    TCustomZKData::Assign(Source);
    AssignAttributesFrom(s, true, 1, 1);
    return;
  }
  TCustomZKData::Assign(Source);
}

void TZKTableCellData::ConvertCellUnits(TZKStyleUnits OldUnits, TZKStyleUnits NewUnits) {
  // Without a settings block both best sizes are 0, so there is nothing to convert.
  if (FSettings) {
    FSettings->BestWidth = Conv(FSettings->BestWidth, OldUnits, NewUnits);
    FSettings->BestHeight = Conv(FSettings->BestHeight, OldUnits, NewUnits);
  }
  ConvertToDifferentUnits(OldUnits, NewUnits);
}

// ---- TZKTableItemInfo: grid ----------------------------------------------------------

TZKTableItemInfo::TZKTableItemInfo(TCustomZKData* ZKData) : TCustomZKItemInfo(ZKData) { SetStyleNo(zksTable); }

TZKTableItemInfo::~TZKTableItemInfo() {
  // Cells go before the rest of the table, which they may look at.
  FRows.clear();
}

std::unique_ptr<TZKTableItemInfo> TZKTableItemInfo::CreateEx(int nRows, int nCols, TCustomZKData* AMainZKData) {
  auto t = std::make_unique<TZKTableItemInfo>(AMainZKData);
  t->InitCells(nRows, nCols);
  return t;
}

// Accepts zero rows or columns. The arguments are 64 bits wide, so sums of two int counts and the
// product of such sums are computed without overflow.
void TZKTableItemInfo::CheckGridSize(int64_t Rows, int64_t Cols) const {
  if (Rows < 0) IndexError(Rows);
  if (Cols < 0) IndexError(Cols);
  // The separate tests of each dimension catch a grid whose other dimension is 0, where the
  // product is 0 however large the first one is.
  if (Rows * Cols > kMaxPositions || Rows > kMaxPositions || Cols > kMaxPositions)
    throw EScrivaneError(u"Table too large (" + Num(Rows) + u" x " + Num(Cols) + u")");
}

std::unique_ptr<TZKTableCellData> TZKTableItemInfo::CreateCellObject() { return CreateCellObject(GetCellClass()); }

// Falls back to the base cell class when no factory is given. The result must inherit from the
// declared class, or it is freed by its unique_ptr as the exception leaves. The table pointer is
// set here, so a custom factory does not have to do it.
std::unique_ptr<TZKTableCellData> TZKTableItemInfo::CreateCellObject(const TZKTableCellDataClass& cls) {
  std::unique_ptr<TZKTableCellData> cell = cls.Create ? cls.Create(this) : std::make_unique<TZKTableCellData>(this);
  if (!cell || (cls.Class && !cell->InheritsFrom(cls.Class))) throw EInvalidCast(u"Invalid class typecast");
  cell->FTable = this;
  return cell;
}

// Makes a cell with one empty text item, so it has a paragraph from the start. With a source cell
// it takes over the attributes and the first text and paragraph styles. The source's spans serve
// as divisors, so copying a cell two columns wide with a best width of 100 gives 50.
std::unique_ptr<TZKTableCellData> TZKTableItemInfo::NewCell(TZKTableCellData* AttributesFrom) {
  std::unique_ptr<TZKTableCellData> cell = CreateCellObject();
  int textStyle = 0, paraStyle = 0;
  if (AttributesFrom) {
    cell->AssignAttributesFrom(AttributesFrom, true, AttributesFrom->GetColSpan(), AttributesFrom->GetRowSpan());
    textStyle = AttributesFrom->GetFirstTextStyleNo(false);
    paraStyle = AttributesFrom->GetFirstParaStyleNo();
  }
  cell->AddNLW(u"", textStyle, paraStyle);
  return cell;
}

void TZKTableItemInfo::InitCells(int nRows, int nCols) {
  CheckGridSize(nRows, nCols);
  // The new rows are filled in a local vector and moved in afterwards, so an exception while cells
  // are being made leaves the old grid in place.
  std::vector<TRow> rows(static_cast<size_t>(nRows));
  for (TRow& r : rows) {
    r.Slots.resize(static_cast<size_t>(nCols));
    for (TSlot& s : r.Slots) s.SetCell(NewCell(nullptr));
  }
  FRows = std::move(rows);
  FColCount = nCols;
  // A width of 0 means that the column has no explicit width and GetActualColWidth works one out.
  FColWidths.assign(static_cast<size_t>(nCols), 0);
}

void TZKTableItemInfo::CheckRow(int Row) const {
  if (Row < 0 || Row >= GetRowCount()) IndexError(Row);
}

void TZKTableItemInfo::CheckCol(int Col) const {
  if (Col < 0 || Col >= FColCount) IndexError(Col);
}

// Either check throws if its index is bad, the row being reported first. The last call makes sure
// that control does not return to the caller even when both are in range.
void TZKTableItemInfo::CellIndexError(int Row, int Col) const {
  CheckRow(Row);
  CheckCol(Col);
  IndexError(Col);
}

// Works for any valid position. A slot at (3, 4) with offsets 1 and 2 leads to the main cell at
// (2, 2), while a main cell has offsets of 0 and leads to itself.
TZKTableCellData* TZKTableItemInfo::GetMainCell(int Row, int Col, int& MRow, int& MCol) const {
  CheckRow(Row);
  CheckCol(Col);
  const TSlot& s = Slot(Row, Col);
  MRow = Row - s.DR();
  MCol = Col - s.DC();
  return Slot(MRow, MCol).Cell();
}

// Searches the whole grid, so the cost grows with its size; the table pointer is compared first to
// turn away foreign cells quickly. Row and Col are left untouched when the result is false.
bool TZKTableItemInfo::GetCellPosition(const TZKTableCellData* Cell, int& Row, int& Col) const {
  if (!Cell || Cell->FTable != this) return false;
  for (int r = 0; r < GetRowCount(); ++r)
    for (int c = 0; c < FColCount; ++c)
      if (Slot(r, c).Cell() == Cell) {
        Row = r;
        Col = c;
        return true;
      }
  return false;
}

// Writes into each slot under a merged cell its distance to the main slot. It reads the spans from
// the cell, so SetSpans has to run first, and the span must lie inside the grid. For a 2 x 2 cell
// at (1, 1), slot (2, 2) gets the offsets (1, 1).
void TZKTableItemInfo::Cover(int Row, int Col) {
  TSlot& main = Slot(Row, Col);
  const int rs = main.Cell()->GetRowSpan(), cs = main.Cell()->GetColSpan();
  for (int r = Row; r < Row + rs; ++r)
    for (int c = Col; c < Col + cs; ++c) {
      if (r == Row && c == Col) continue;
      TSlot& s = Slot(r, c);
      s.Cover(r - Row, c - Col);
    }
}

void TZKTableItemInfo::InsertRows(int Index, int Count, int CopyIndex, bool Select) {
  InsertRowsEx(Index, Count, CopyIndex, Select, false);
}

void TZKTableItemInfo::InsertRowsWithoutContent(int Index, int Count) { InsertRowsEx(Index, Count, -1, false, true); }

// Complements InsertRowsWithoutContent, whose cells start with no items at all. Cells that have
// received content in the meantime are left alone, and both ends of the range are checked before
// any cell is changed.
void TZKTableItemInfo::GiveEmptyParagraphs(int Row, int Count) {
  if (Count <= 0) return;
  CheckRow(Row);
  CheckRow(Row + Count - 1);
  for (int r = Row; r < Row + Count; ++r)
    for (TSlot& s : FRows[static_cast<size_t>(r)].Slots)
      if (s.Cell() && s.Cell()->GetItemCount() == 0) s.Cell()->AddNLW(u"", 0, 0);
}

// Index may equal the row count, which appends. CopyIndex names the row that supplies height and
// cell attributes, with -1 for none; other negative values throw.
void TZKTableItemInfo::InsertRowsEx(int Index, int Count, int CopyIndex, bool Select, bool WithoutContent) {
  if (Index < 0 || Index > GetRowCount()) IndexError(Index);
  if (Count < 0) IndexError(Count);
  if (Count == 0) return;
  if (CopyIndex != -1) CheckRow(CopyIndex);
  CheckGridSize(int64_t(GetRowCount()) + Count, FColCount);
  // Everything is made before the grid changes, so a failure leaves it as it was.
  std::vector<TRow> rows(static_cast<size_t>(Count));
  const TZKStyleLength height = CopyIndex >= 0 ? FRows[static_cast<size_t>(CopyIndex)].Height : 0;
  for (TRow& r : rows) {
    r.Slots.resize(static_cast<size_t>(FColCount));
    r.Height = height;
  }
  std::vector<std::pair<int, int>> grow;  // merged cells crossed by the insertion line
  const TZKTableCellDataClass cls = WithoutContent ? GetCellClass() : TZKTableCellDataClass();
  for (int c = 0; c < FColCount; ++c) {
    // A row offset above 0 means that a merged cell starts higher up and crosses the insertion
    // line. For a cell at row 1 with a row span of 3 and Index 2, the offset is 1 and the main row
    // comes out as 2 - 1 = 1.
    if (Index < GetRowCount() && Slot(Index, c).DR() > 0) {
      // A merged cell several columns wide is met once per column, so it is recorded at its first
      // column only; otherwise its span would grow more than once.
      if (Slot(Index, c).DC() == 0) grow.emplace_back(Index - Slot(Index, c).DR(), c);
      continue;  // the new positions are covered by that cell
    }
    TZKTableCellData* src = nullptr;
    if (CopyIndex >= 0) {
      int mr, mc;
      // A covered position in the copied row takes its attributes from the merged cell above or to
      // the left.
      src = GetMainCell(CopyIndex, c, mr, mc);
    }
    if (WithoutContent) {
      for (TRow& r : rows) r.Slots[static_cast<size_t>(c)].SetCell(CreateCellObject(cls));
    } else {
      for (TRow& r : rows) r.Slots[static_cast<size_t>(c)].SetCell(NewCell(src));
    }
  }
  FRows.insert(FRows.begin() + Index, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  // The recorded main rows lie above Index, so their numbers still hold after the insertion. Cover
  // also renews the offsets of the cell's old rows below the line, which are now Count rows
  // further from the main slot.
  for (auto [r, c] : grow) {
    TZKTableCellData* cell = Slot(r, c).Cell();
    cell->SetSpans(cell->GetRowSpan() + Count, cell->GetColSpan());
    Cover(r, c);
  }
  if (Select) this->Select(Index, 0, Count, FColCount);
}

// Works like the row version turned on its side. New slots are first built per row in a separate
// list, because the insertion touches every row and a failure halfway through making cells must
// not leave rows of different lengths.
void TZKTableItemInfo::InsertCols(int Index, int Count, int CopyIndex, bool Select) {
  if (Index < 0 || Index > FColCount) IndexError(Index);
  if (Count < 0) IndexError(Count);
  if (Count == 0) return;
  if (CopyIndex != -1) CheckCol(CopyIndex);
  CheckGridSize(GetRowCount(), int64_t(FColCount) + Count);
  std::vector<std::vector<TSlot>> added(FRows.size());
  std::vector<std::pair<int, int>> grow;
  for (int r = 0; r < GetRowCount(); ++r) {
    std::vector<TSlot>& ins = added[static_cast<size_t>(r)];
    ins.resize(static_cast<size_t>(Count));
    // A column offset above 0 marks a merged cell crossing the insertion line. It is recorded
    // once, at its top row, and the new slots stay without a cell until Cover fills in their
    // offsets.
    if (Index < FColCount && Slot(r, Index).DC() > 0) {
      if (Slot(r, Index).DR() == 0) grow.emplace_back(r, Index - Slot(r, Index).DC());
      continue;
    }
    TZKTableCellData* src = nullptr;
    if (CopyIndex >= 0) {
      int mr, mc;
      src = GetMainCell(r, CopyIndex, mr, mc);
    }
    for (TSlot& s : ins) s.SetCell(NewCell(src));
  }
  // Read before the insertion, which shifts the widths from Index on and could make CopyIndex name
  // a different column.
  const TZKStyleLength width = CopyIndex >= 0 ? FColWidths[static_cast<size_t>(CopyIndex)] : 0;
  for (int r = 0; r < GetRowCount(); ++r) {
    auto& slots = FRows[static_cast<size_t>(r)].Slots;
    auto& ins = added[static_cast<size_t>(r)];
    slots.insert(slots.begin() + Index, std::make_move_iterator(ins.data()),
                 std::make_move_iterator(ins.data() + ins.size()));
  }
  FColWidths.insert(FColWidths.begin() + Index, static_cast<size_t>(Count), width);
  FColCount += Count;
  for (auto [r, c] : grow) {
    TZKTableCellData* cell = Slot(r, c).Cell();
    cell->SetSpans(cell->GetRowSpan(), cell->GetColSpan() + Count);
    Cover(r, c);
  }
  if (Select) this->Select(0, Index, GetRowCount(), Count);
}

// Merged cells that reach across the edge of the deleted rows are kept. Those that start above
// lose the deleted part of their span, and those that start inside but reach below move to the
// first row that remains. Cells lying wholly inside disappear with their rows.
void TZKTableItemInfo::DeleteRows(int Index, int Count, bool DecreaseHeight, bool Select) {
  if (Count <= 0) return;
  if (Index < 0 || Index >= GetRowCount()) IndexError(Index);
  if (int64_t(Index) + Count > GetRowCount()) IndexError(int64_t(Index) + Count - 1);
  const int end = Index + Count;
  // Has to be used before the rows are erased, since it reads their actual heights.
  auto lostHeight = [&](int From, int To) {
    int64_t h = 0;
    for (int r = From; r < To; ++r) h += GetActualRowHeight(r);
    return h;
  };
  // Holds the position of a main cell in row numbers from before the deletion.
  struct TChange { int Row, Col; };
  std::vector<TChange> shrink, moves;
  for (int c = 0; c < FColCount; ++c) {
    const TSlot& first = Slot(Index, c);
    // Finds a merged cell that starts above the range, looking only at its first column so that it
    // is listed once.
    if (!first.Cell() && first.DC() == 0 && first.DR() > 0) shrink.push_back({Index - first.DR(), c});
    for (int r = Index; r < end; ++r) {
      const TSlot& s = Slot(r, c);
      if (s.Cell() && r + s.Cell()->GetRowSpan() > end) moves.push_back({r, c});
    }
  }
  for (const TChange& ch : shrink) {
    TZKTableCellData* cell = Slot(ch.Row, ch.Col).Cell();
    // The cell may end inside the deleted range or go beyond it. With rows 2 and 3 deleted (end is
    // 4), a cell at row 1 spanning 4 rows gives min(4, 5) = 4 and keeps 4 - 2 = 2 rows.
    const int lastRow = std::min(end, ch.Row + cell->GetRowSpan());
    // A cell without a best height stays at 0, because the negative difference is clamped.
    if (DecreaseHeight) cell->SetBestHeight(ClampLength(int64_t(cell->GetBestHeight()) - lostHeight(Index, lastRow)));
    cell->SetSpans(cell->GetRowSpan() - (lastRow - Index), cell->GetColSpan());
  }
  for (const TChange& ch : moves) {
    // The cell is taken out of its slot and put into row end before the erase, which would
    // otherwise destroy it. With rows 2 and 3 deleted, a cell at row 3 spanning 3 rows keeps 3 + 3
    // - 4 = 2 rows.
    std::unique_ptr<TZKTableCellData> cell = Slot(ch.Row, ch.Col).TakeCell();
    if (DecreaseHeight) cell->SetBestHeight(ClampLength(int64_t(cell->GetBestHeight()) - lostHeight(ch.Row, end)));
    cell->SetSpans(ch.Row + cell->GetRowSpan() - end, cell->GetColSpan());
    Slot(end, ch.Col).SetCell(std::move(cell));
  }
  FRows.erase(FRows.begin() + Index, FRows.begin() + end);
  // Offsets are rewritten only now, when the rows have their final numbers. The old row end has
  // become row Index, which is where the moved cells are found.
  for (const TChange& ch : shrink) Cover(ch.Row, ch.Col);
  for (const TChange& ch : moves) Cover(Index, ch.Col);
  // Selects the row that took the place of the deleted ones, or the last row if the deletion
  // reached the bottom.
  if (Select && GetRowCount() > 0) this->Select(std::min(Index, GetRowCount() - 1), 0, 1, FColCount);
}

// Mirrors DeleteRows for columns. With columns 1 and 2 deleted, a cell at column 2 spanning 3
// columns moves to column 3 with a span of 2 + 3 - 3 = 2, and after the erase it stands at column
// 1.
void TZKTableItemInfo::DeleteCols(int Index, int Count, bool DecreaseWidth, bool Select) {
  if (Count <= 0) return;
  if (Index < 0 || Index >= FColCount) IndexError(Index);
  if (int64_t(Index) + Count > FColCount) IndexError(int64_t(Index) + Count - 1);
  const int end = Index + Count;
  auto lostWidth = [&](int From, int To) {
    int64_t w = 0;
    for (int c = From; c < To; ++c) w += GetActualColWidth(c);
    return w;
  };
  struct TChange { int Row, Col; };
  std::vector<TChange> shrink, moves;
  for (int r = 0; r < GetRowCount(); ++r) {
    const TSlot& first = Slot(r, Index);
    if (!first.Cell() && first.DR() == 0 && first.DC() > 0) shrink.push_back({r, Index - first.DC()});
    for (int c = Index; c < end; ++c) {
      const TSlot& s = Slot(r, c);
      if (s.Cell() && c + s.Cell()->GetColSpan() > end) moves.push_back({r, c});
    }
  }
  for (const TChange& ch : shrink) {
    TZKTableCellData* cell = Slot(ch.Row, ch.Col).Cell();
    const int lastCol = std::min(end, ch.Col + cell->GetColSpan());
    if (DecreaseWidth) cell->SetBestWidth(ClampLength(int64_t(cell->GetBestWidth()) - lostWidth(Index, lastCol)));
    cell->SetSpans(cell->GetRowSpan(), cell->GetColSpan() - (lastCol - Index));
  }
  for (const TChange& ch : moves) {
    std::unique_ptr<TZKTableCellData> cell = Slot(ch.Row, ch.Col).TakeCell();
    if (DecreaseWidth) cell->SetBestWidth(ClampLength(int64_t(cell->GetBestWidth()) - lostWidth(ch.Col, end)));
    cell->SetSpans(cell->GetRowSpan(), ch.Col + cell->GetColSpan() - end);
    Slot(ch.Row, end).SetCell(std::move(cell));
  }
  for (TRow& row : FRows) row.Slots.erase(row.Slots.begin() + Index, row.Slots.begin() + end);
  // The width list has one entry per column and has to shrink together with the slots and
  // FColCount.
  FColWidths.erase(FColWidths.begin() + Index, FColWidths.begin() + end);
  FColCount -= Count;
  for (const TChange& ch : shrink) Cover(ch.Row, ch.Col);
  for (const TChange& ch : moves) Cover(ch.Row, Index);
  if (Select && FColCount > 0) this->Select(0, std::min(Index, FColCount - 1), GetRowCount(), 1);
}

// Here the column span comes before the row span, the reverse of SetSpans. All tests run before
// the first change, so a result of false leaves the table as it was.
bool TZKTableItemInfo::MergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool MergeContent) {
  if (ColSpan < 1 || RowSpan < 1 || TopRow < 0 || LeftCol < 0) return false;
  if (int64_t(TopRow) + RowSpan > GetRowCount() || int64_t(LeftCol) + ColSpan > FColCount) return false;
  TZKTableCellData* target = Slot(TopRow, LeftCol).Cell();
  // The top left position must hold a cell of its own, and that cell may not be larger than the
  // requested area.
  if (!target || target->GetRowSpan() > RowSpan || target->GetColSpan() > ColSpan) return false;
  const int bottom = TopRow + RowSpan, right = LeftCol + ColSpan;
  for (int r = TopRow; r < bottom; ++r)
    for (int c = LeftCol; c < right; ++c) {
      const TSlot& s = Slot(r, c);
      // The area may not cut through a merged cell, so the main cell of every slot has to start
      // and end inside it.
      const int mr = r - s.DR(), mc = c - s.DC();
      if (mr < TopRow || mc < LeftCol) return false;
      const TZKTableCellData* m = Slot(mr, mc).Cell();
      if (mr + m->GetRowSpan() > bottom || mc + m->GetColSpan() > right) return false;
    }
  // An area that is already merged in this way counts as success, and no content is touched.
  if (target->GetRowSpan() == RowSpan && target->GetColSpan() == ColSpan) return true;
  if (MergeContent) {
    bool targetEmpty = target->IsEmptyContent();
    for (int r = TopRow; r < bottom; ++r)
      for (int c = LeftCol; c < right; ++c) {
        TZKTableCellData* cell = Slot(r, c).Cell();
        if (!cell || cell == target || cell->IsEmptyContent()) continue;
        // The blank text of an empty target is cleared once, just before the first real content
        // arrives, so that no empty paragraph is left in front of it. Content is collected row by
        // row, from left to right.
        if (targetEmpty) {
          target->Clear();
          targetEmpty = false;
        }
        target->MoveItemsFrom(*cell);
      }
  }
  // Content has been moved out by now, because Cover turns the other slots of the area into
  // covered ones.
  target->SetSpans(RowSpan, ColSpan);
  Cover(TopRow, LeftCol);
  target->MarkMarkersDirty();
  return true;
}

// Acts on the position of the main cell; a slot without a cell, or one that is not merged, is left
// unchanged.
void TZKTableItemInfo::UnmergeCells(int Row, int Col) {
  TZKTableCellData* main = GetCells(Row, Col);
  if (!main || (main->GetRowSpan() == 1 && main->GetColSpan() == 1)) return;
  const int rs = main->GetRowSpan(), cs = main->GetColSpan();
  std::vector<std::unique_ptr<TZKTableCellData>> made;
  // The new cells are made while the main cell still has its spans and full best sizes, since
  // NewCell divides by them. A cell of 2 rows by 3 columns with a best width of 90 needs 5 new
  // cells of 30 each. Making them first also keeps a failure from leaving the area half filled.
  for (int k = 1; k < rs * cs; ++k) made.push_back(NewCell(main));
  size_t next = 0;
  for (int r = Row; r < Row + rs; ++r)
    for (int c = Col; c < Col + cs; ++c) {
      if (r == Row && c == Col) continue;
      TSlot& s = Slot(r, c);
      s.SetCell(std::move(made[next++]));
    }
  // The main cell takes its own share only after the copies are made, or their sizes would be
  // divided twice.
  main->SetBestWidth(main->GetBestWidth() / cs);
  main->SetBestHeight(main->GetBestHeight() / rs);
  main->SetSpans(1, 1);
}

// The line above Row is free if no slot of that row in the given columns belongs to a cell
// starting higher up. A negative Col2 means up to the last column, and the other column limits are
// clamped to the grid. An invalid row gives false.
bool TZKTableItemInfo::CanSplitAboveRow(int Row, int Col1, int Col2) const {
  if (Row < 0 || Row >= GetRowCount()) return false;
  if (Col2 < 0) Col2 = FColCount - 1;
  Col1 = std::max(Col1, 0);
  Col2 = std::min(Col2, FColCount - 1);
  for (int c = Col1; c <= Col2; ++c)
    if (Slot(Row, c).DR() > 0) return false;
  return true;
}

// The bottom edge of the table is always free; any other line is the one above the next row.
bool TZKTableItemInfo::CanSplitBelowRow(int Row, int Col1, int Col2) const {
  if (Row < 0 || Row >= GetRowCount()) return false;
  if (Row == GetRowCount() - 1) return true;
  return CanSplitAboveRow(Row + 1, Col1, Col2);
}

// Same test for a vertical line: a column offset above 0 in the chosen rows means that a merged
// cell crosses it. A negative Row2 means down to the last row.
bool TZKTableItemInfo::CanSplitToTheLeftFromCol(int Col, int Row1, int Row2) const {
  if (Col < 0 || Col >= FColCount) return false;
  if (Row2 < 0) Row2 = GetRowCount() - 1;
  Row1 = std::max(Row1, 0);
  Row2 = std::min(Row2, GetRowCount() - 1);
  for (int r = Row1; r <= Row2; ++r)
    if (Slot(r, Col).DC() > 0) return false;
  return true;
}

bool TZKTableItemInfo::CanSplitToTheRightFromCol(int Col, int Row1, int Row2) const {
  if (Col < 0 || Col >= FColCount) return false;
  if (Col == FColCount - 1) return true;
  return CanSplitToTheLeftFromCol(Col + 1, Row1, Row2);
}

// Stores a start position and counts, not an end position, and does not check them against the
// grid.
void TZKTableItemInfo::Select(int StartRow, int StartCol, int ARowCount, int AColCount) {
  FSelRow = StartRow;
  FSelCol = StartCol;
  FSelRowCount = ARowCount;
  FSelColCount = AColCount;
}

void TZKTableItemInfo::GetSelection(int& StartRow, int& StartCol, int& ARowCount, int& AColCount) const {
  StartRow = FSelRow;
  StartCol = FSelCol;
  ARowCount = FSelRowCount;
  AColCount = FSelColCount;
}

// Goes row by row and skips slots without a cell, so a merged cell is passed once, with the
// position of its main slot.
void TZKTableItemInfo::EnumCells(const std::function<void(TZKTableCellData*, int, int)>& Fn) const {
  for (int r = 0; r < GetRowCount(); ++r)
    for (int c = 0; c < FColCount; ++c)
      if (TZKTableCellData* cell = Slot(r, c).Cell()) Fn(cell, r, c);
}

// ---- sizes ---------------------------------------------------------------------------

TZKStyleLength TZKTableItemInfo::GetColWidth(int Col) const {
  CheckCol(Col);
  return FColWidths[static_cast<size_t>(Col)];
}

void TZKTableItemInfo::SetColWidth(int Col, TZKStyleLength V) {
  CheckCol(Col);
  // Negative widths are stored as 0, which stands for a width that is worked out from the cells.
  FColWidths[static_cast<size_t>(Col)] = V < 0 ? 0 : V;
}

TZKStyleLength TZKTableItemInfo::GetRowHeight(int Row) const {
  CheckRow(Row);
  return FRows[static_cast<size_t>(Row)].Height;
}

void TZKTableItemInfo::SetRowHeight(int Row, TZKStyleLength V) {
  CheckRow(Row);
  FRows[static_cast<size_t>(Row)].Height = V < 0 ? 0 : V;
}

// An explicit width wins, then the largest best width in the column, then the table default. Cells
// spanning several columns are skipped because their width does not belong to one column. Best
// widths of 40, 0 and 65 give 65, and if all are 0 the default width is used.
TZKStyleLength TZKTableItemInfo::GetActualColWidth(int Col) const {
  TZKStyleLength w = GetColWidth(Col);
  if (w > 0) return w;
  for (int r = 0; r < GetRowCount(); ++r) {
    const TZKTableCellData* cell = Slot(r, Col).Cell();
    if (cell && cell->GetColSpan() == 1) w = std::max(w, cell->GetBestWidth());
  }
  return w > 0 ? w : FDefaultColWidth;
}

// Follows the same three steps as the column width, leaving out cells that span several rows.
TZKStyleLength TZKTableItemInfo::GetActualRowHeight(int Row) const {
  TZKStyleLength h = GetRowHeight(Row);
  if (h > 0) return h;
  for (int c = 0; c < FColCount; ++c) {
    const TZKTableCellData* cell = Slot(Row, c).Cell();
    if (cell && cell->GetRowSpan() == 1) h = std::max(h, cell->GetBestHeight());
  }
  return h > 0 ? h : FDefaultRowHeight;
}

// Every position under a merged cell gives the rectangle of the whole cell. Coordinates are in the
// same units as the stored lengths and start at the outer edge of the table border.
TRect TZKTableItemInfo::GetCellBounds(int Row, int Col) const {
  int mr, mc;
  const TZKTableCellData* cell = GetMainCell(Row, Col, mr, mc);
  int64_t x = int64_t(FBorderWidth) + FBorderHSpacing, y = int64_t(FBorderWidth) + FBorderVSpacing;
  for (int c = 0; c < mc; ++c) x += int64_t(GetActualColWidth(c)) + FCellHSpacing;
  for (int r = 0; r < mr; ++r) y += int64_t(GetActualRowHeight(r)) + FCellVSpacing;
  // A merged cell also takes in the spacing between the columns and rows it spans: two columns of
  // 80 with a spacing of 5 make 165.
  int64_t w = int64_t(FCellHSpacing) * (cell->GetColSpan() - 1), h = int64_t(FCellVSpacing) * (cell->GetRowSpan() - 1);
  for (int c = mc; c < mc + cell->GetColSpan(); ++c) w += GetActualColWidth(c);
  for (int r = mr; r < mr + cell->GetRowSpan(); ++r) h += GetActualRowHeight(r);
  return TRect(ClampLength(x), ClampLength(y), ClampLength(x + w), ClampLength(y + h));
}

// ---- notifications and undoable cell properties -----------------------------------------

void TZKTableItemInfo::Changed() {
  if (TCustomZKData* d = GetOwnerData()) d->Changed();
}

int TZKTableItemInfo::GetPixelsPerInch() const {
  TCustomZKData* d = GetMainZKData();
  // A table outside a document has no resolution to ask for and uses 96.
  return d ? d->GetRootProperties()->GetRealDocumentPixelsPerInch() : 96;
}

namespace {

// The lookup goes by the actual class of the cell, so properties published by a derived cell class
// can be set too. Properties holding objects or collections are refused in the same way as unknown
// names.
const TPublishedProperty& CellProperty(const TZKTableCellData& Cell, const UnicodeString& PropName) {
  const TPublishedProperty* p = FindPublishedProperty(Cell.ClassType(), PropName);
  if (!p || p->Kind == TPropertyKind::pkClass || p->Kind == TPropertyKind::pkCollection)
    throw EScrivaneError(u"Cell property " + PropName + u" does not exist");
  return *p;
}

// Gives null when undo is off, the table is not in an editor or its item number cannot be found;
// callers then change the property without a record. The caller fills in the old value, because
// its type depends on the property.
TZKUndoModifyCellProperty* NewCellUndo(TZKTableItemInfo& Table, int ItemNo, int Row, int Col,
                                       const UnicodeString& PropName) {
  if (!Table.HasState(zktsUndoEnabled) || !Table.IsInEditor()) return nullptr;
  if (ItemNo < 0) ItemNo = Table.GetMyItemNo();
  if (ItemNo < 0) return nullptr;
  auto* rec = static_cast<TZKUndoModifyCellProperty*>(
      AddTableUndoInfo(Table.GetOwnerData(), ZKUndoClass<TZKUndoModifyCellProperty>(), ItemNo, false, false));
  if (rec) {
    rec->Row = Row;
    rec->Col = Col;
    rec->PropName = PropName;
  }
  return rec;
}

}  // namespace

void TZKTableItemInfo::SetCellStrProperty(int ItemNo, const UnicodeString& PropName, const UnicodeString& Value,
                                          int Row, int Col) {
  TZKTableCellData* cell = GetCells(Row, Col);
  if (!cell) IndexError(Row);
  const TPublishedProperty& p = CellProperty(*cell, PropName);
  if (p.Kind != TPropertyKind::pkString)
    throw EScrivaneError(u"Cell property " + PropName + u" is not a string property");
  // The old value is copied before the setter runs, so that the undo record keeps the text from
  // before the change.
  UnicodeString old = p.GetString(*cell);
  if (auto* rec = NewCellUndo(*this, ItemNo, Row, Col, PropName)) {
    rec->IsString = true;
    rec->OldString = old;
  }
  p.SetString(*cell, Value);
}

void TZKTableItemInfo::SetCellIntProperty(int ItemNo, const UnicodeString& PropName, int64_t Value, int Row, int Col,
                                          bool Reformat, bool Redraw) {
  TZKTableCellData* cell = GetCells(Row, Col);
  if (!cell) IndexError(Row);
  const TPublishedProperty& p = CellProperty(*cell, PropName);
  bool ok = true;
  // The value is checked before an undo record is made, so a rejected value leaves neither a
  // change nor a record.
  switch (p.Kind) {
    case TPropertyKind::pkInteger: ok = Value >= INT32_MIN && Value <= INT32_MAX; break;
    case TPropertyKind::pkColor: ok = Value >= 0 && Value <= int64_t(UINT32_MAX); break;
    case TPropertyKind::pkEnumeration: ok = Value >= 0 && Value < static_cast<int64_t>(p.Names.size()); break;
    // Bits beyond the named members must be 0. With four names, 15 passes and 16 fails, and a
    // negative value fails because it has high bits set when read as unsigned. The first test
    // avoids shifting by 64 or more, which is undefined.
    case TPropertyKind::pkSet: ok = p.Names.size() >= 64 || (uint64_t(Value) >> p.Names.size()) == 0; break;
    case TPropertyKind::pkInt64:
    case TPropertyKind::pkBoolean: break;
    default:
      throw EScrivaneError(u"Cell property " + PropName + u" is not an integer property");
  }
  if (!ok) throw EScrivaneError(u"Invalid value " + Num(Value) + u" of cell property " + PropName);
  int64_t old = p.GetOrdinal(*cell);
  if (auto* rec = NewCellUndo(*this, ItemNo, Row, Col, PropName)) rec->OldInteger = old;
  p.SetOrdinal(*cell, Value);
}

// ---- formatting -----------------------------------------------------------------------

TZKTableItemFormattingInfo* TZKTableItemInfo::GetFormattingInfo() {
  if (!FFormatting) {
    TZKTableItemFormattingInfoClass cls = GetFormattingInfoClass();
    FFormatting = cls.Create ? cls.Create() : std::make_unique<TZKTableItemFormattingInfo>();
  }
  return FFormatting.get();
}

// Rebuilds all column and row positions from the current lengths. A resolution of 0 or less means
// that of the document.
void TZKTableItemInfo::Format(float PixelsPerInch) {
  TZKTableItemFormattingInfo* f = GetFormattingInfo();
  const float ppi = PixelsPerInch > 0 ? PixelsPerInch : static_cast<float>(GetPixelsPerInch());
  TZKStyle* style = GetZKStyle();
  const TZKStyleUnits units = style ? style->GetUnits() : zkstuPixels;
  // One inch is 1440 twips or 914400 EMU, so 720 twips at 96 pixels per inch become 720 * 96 /
  // 1440 = 48 pixels.
  const double perInch = units == zkstuTwips ? 1440.0 : units == zkstuEMU ? 914400.0 : TZKStyle::GetUnitsPixelsPerInch();
  auto px = [&](int64_t L) { return static_cast<float>(static_cast<double>(L) * ppi / perInch); };
  f->ColLefts.assign(static_cast<size_t>(FColCount), 0);
  f->ColWidths.assign(static_cast<size_t>(FColCount), 0);
  f->RowTops.assign(FRows.size(), 0);
  f->RowHeights.assign(FRows.size(), 0);
  f->CellSizes.clear();
  // Positions are summed as whole units and converted one by one, so rounding errors do not build
  // up from column to column.
  int64_t x = int64_t(FBorderWidth) + FBorderHSpacing;
  for (int c = 0; c < FColCount; ++c) {
    const int64_t w = GetActualColWidth(c);
    f->ColLefts[static_cast<size_t>(c)] = px(x);
    f->ColWidths[static_cast<size_t>(c)] = px(w);
    x += w + FCellHSpacing;
  }
  int64_t y = int64_t(FBorderWidth) + FBorderVSpacing;
  for (int r = 0; r < GetRowCount(); ++r) {
    const int64_t h = GetActualRowHeight(r);
    f->RowTops[static_cast<size_t>(r)] = px(y);
    f->RowHeights[static_cast<size_t>(r)] = px(h);
    y += h + FCellVSpacing;
  }
  // Runs last, so that the hook finds the position and size arrays complete.
  AfterFormatting(f);
}

// ---- hooks -------------------------------------------------------------------------------

TZKTableCellDataClass TZKTableItemInfo::GetCellClass() const {
  // A derived table that overrides this has to return a class and a factory that agree, because
  // CreateCellObject checks every new cell against the class.
  return {TZKTableCellData::StaticClass(),
          [](TZKTableItemInfo* T) -> std::unique_ptr<TZKTableCellData> { return std::make_unique<TZKTableCellData>(T); }};
}

TZKTableItemFormattingInfoClass TZKTableItemInfo::GetFormattingInfoClass() const {
  return {TZKTableItemFormattingInfo::StaticClass(), []() -> std::unique_ptr<TZKTableItemFormattingInfo> {
            return std::make_unique<TZKTableItemFormattingInfo>();
          }};
}

void TZKTableItemInfo::DoAssignCellAttributes(int ItemNo, int Row, int Col, TZKTableCellData* Source,
                                              bool IncludeSize, int DivColSpan, int DivRowSpan) {
  // Positions without a cell of their own are skipped without an error.
  if (TZKTableCellData* cell = GetCells(Row, Col)) cell->AssignAttributesFrom(Source, IncludeSize, DivColSpan, DivRowSpan);
}

void TZKTableItemInfo::GetSecondCellBackgroundImage(int Row, int Col, TZKHTMLSavingData* SavingData,
                                                    std::string& Location, std::string& Position) {
  // Clears both outputs, so the caller does not go on with values left from an earlier cell.
  Location.clear();
  Position.clear();
}

// Copies table-wide settings only; cells, column widths and row heights are copied in Assign. A
// new table setting needs a line here to survive copying.
void TZKTableItemInfo::AssignProperties(TZKTableItemInfo* Source) {
  if (!Source || Source == this) return;
  FDefaultColWidth = Source->FDefaultColWidth;
  FDefaultRowHeight = Source->FDefaultRowHeight;
  FBestWidth = Source->FBestWidth;
  FColor = Source->FColor;
  FBorderWidth = Source->FBorderWidth;
  FBorderColor = Source->FBorderColor;
  FCellBorderWidth = Source->FCellBorderWidth;
  FCellBorderColor = Source->FCellBorderColor;
  FCellHPadding = Source->FCellHPadding;
  FCellVPadding = Source->FCellVPadding;
  FCellHSpacing = Source->FCellHSpacing;
  FCellVSpacing = Source->FCellVSpacing;
  FBorderHSpacing = Source->FBorderHSpacing;
  FBorderVSpacing = Source->FBorderVSpacing;
  FHeadingRowCount = Source->FHeadingRowCount;
  FHAlign = Source->FHAlign;
}

void TZKTableItemInfo::AfterLoadingEx(TZKLoadFormat Format, int FirstRow, int ARowCount) {
  const int from = std::max(FirstRow, 0);
  // The sum is made in 64 bits and cut to the row count. With FirstRow -2 and 5 rows, the loop
  // runs over rows 0 to 2.
  const int to = static_cast<int>(std::min<int64_t>(int64_t(FirstRow) + std::max(ARowCount, 0), GetRowCount()));
  for (int r = from; r < to; ++r)
    for (int c = 0; c < FColCount; ++c)
      if (TZKTableCellData* cell = Slot(r, c).Cell()) cell->MarkMarkersDirty();
}

// ---- item overrides ------------------------------------------------------------------------

bool TZKTableItemInfo::GetBoolValue(int Prop) const {
  return Prop == zkbqFullLine || Prop == zkbqHasSubDocuments || TCustomZKItemInfo::GetBoolValue(Prop);
}

// NewCellUndo looks at this flag, so cell changes are recorded only while it is set.
void TZKTableItemInfo::Inserted(TCustomZKData* Data, int ItemNo) { SetStateFlag(zktsUndoEnabled, true); }

void TZKTableItemInfo::ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits,
                                               bool Recursive) {
  // Every table-wide length has to be in this list, or it would keep its old number under the new
  // units. HeadingRowCount is a count and stays out.
  for (TZKStyleLength* v : {&FDefaultColWidth, &FDefaultRowHeight, &FBestWidth, &FBorderWidth, &FCellBorderWidth,
                            &FCellHPadding, &FCellVPadding, &FCellHSpacing, &FCellVSpacing, &FBorderHSpacing,
                            &FBorderVSpacing})
    *v = Conv(*v, OldUnits, NewUnits);
  for (TZKStyleLength& w : FColWidths) w = Conv(w, OldUnits, NewUnits);
  for (TRow& r : FRows) r.Height = Conv(r.Height, OldUnits, NewUnits);
  if (Recursive) EnumCells([&](TZKTableCellData* Cell, int, int) { Cell->ConvertCellUnits(OldUnits, NewUnits); });
}

// The copy is built completely in a local grid before it replaces the current one. Sources of
// other types go straight to the base class.
void TZKTableItemInfo::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKTableItemInfo>(Source)) {
    if (s == this) return;
    std::vector<TRow> rows(s->FRows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
      rows[r].Height = s->FRows[r].Height;
      rows[r].Slots.resize(static_cast<size_t>(s->FColCount));
      for (size_t c = 0; c < rows[r].Slots.size(); ++c) {
        const TSlot& from = s->FRows[r].Slots[c];
        TSlot& to = rows[r].Slots[c];
        // Copies the offsets, so the merged areas keep their shape without calling Cover.
        to.Cover(from.DR(), from.DC());
        if (from.Cell()) {
          // Cells are created with this table's own cell class, which may differ from the
          // source's. No blank paragraph is added, since the content comes from the assignment.
          to.SetCell(CreateCellObject());
          to.Cell()->Assign(from.Cell());
          // Spans are set separately because assigning a cell does not carry them over.
          to.Cell()->SetSpans(from.Cell()->GetRowSpan(), from.Cell()->GetColSpan());
        }
      }
    }
    FRows = std::move(rows);
    FColCount = s->FColCount;
    FColWidths = s->FColWidths;
    AssignProperties(s);
  }
  TCustomZKItemInfo::Assign(Source);
}

void TZKTableItemInfo::CollectStyleReferences(TZKStyleReferences& Refs) const {
  TCustomZKItemInfo::CollectStyleReferences(Refs);
  // Styles used inside cells count as used by the table, so they have to be collected here as well
  // as remapped in RemapStyles.
  EnumCells([&](TZKTableCellData* Cell, int, int) { Cell->CollectStyleReferences(Refs); });
}

void TZKTableItemInfo::RemapStyles(const TZKStyleRemap& Map) {
  TCustomZKItemInfo::RemapStyles(Map);
  EnumCells([&](TZKTableCellData* Cell, int, int) { Cell->RemapStyles(Map); });
}

// Covered slots add no text but keep their tab, so columns stay aligned. A 2 x 2 table whose top
// row is merged gives A, a tab, a line break, then C, a tab and D.
void TZKTableItemInfo::AppendPlainText(UnicodeString& Out) const {
  for (int r = 0; r < GetRowCount(); ++r) {
    if (r > 0) Out += u"\r\n";
    for (int c = 0; c < FColCount; ++c) {
      if (c > 0) Out += u'\t';
      if (const TZKTableCellData* cell = Slot(r, c).Cell()) Out += cell->GetAllText();
    }
  }
}

}  // namespace zk
