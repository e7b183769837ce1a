// Parts of tables in the native format: the row and rectangle copies that
// report generation saves once and loads for every record.
//
// A part is a ZKF document with one "fragment" record: the rectangle's size,
// optionally the table's settings, its column widths and row heights and
// its cells (positions relative to the rectangle). Style numbers inside are
// the document's own: parts are copies within one document.
#include <limits>
#include <string>

#include "rtl/PropertyStream.h"
#include "scrivane/ItemRegistry.h"
#include "scrivane/TableItem.h"
#include "scrivane/ZKF.h"
#include "scrivane/ZKFInternal.h"

namespace zk {

namespace {

UnicodeString N(int64_t V) { return UTF8ToString(std::to_string(V)); }

[[noreturn]] void IndexError(int64_t Index) { throw EListError(u"List index out of bounds (" + N(Index) + u")"); }

TZKFOptions OptionsOf(const TZKTableItemInfo& Table) {
  TCustomZKData* data = Table.GetMainZKData();
  return data ? data->GetRootProperties()->GetZKFOptions() : TZKDataRootProperties::DefaultZKFOptions();
}

}  // namespace

void TZKTableItemInfo::SaveRowsToStream(TStream& Stream, int Index, int Count, bool IncludeMerges) {
  SaveRectangleToStream(Stream, Index, 0, Count, GetColCount(), false, IncludeMerges);
}

void TZKTableItemInfo::SaveRectangleToStream(TStream& Stream, int TopRow, int LeftCol, int ARowCount, int AColCount,
                                             bool IncludeTableSettings, bool IncludeMerges) {
  if (ARowCount < 0) IndexError(ARowCount);
  if (AColCount < 0) IndexError(AColCount);
  if (ARowCount > 0) {
    CheckRow(TopRow);
    CheckRow(TopRow + ARowCount - 1);
  }
  if (AColCount > 0) {
    CheckCol(LeftCol);
    CheckCol(LeftCol + AColCount - 1);
  }
  const TZKStyle* style = GetZKStyle();
  TZKFLines body;
  if (IncludeTableSettings) body.Add(ZKFPropsLine(*this));
  std::string widths = "widths", heights = "heights";
  for (int c = 0; c < AColCount; ++c) widths += " " + ZKFNum(GetColWidth(LeftCol + c));
  for (int r = 0; r < ARowCount; ++r) heights += " " + ZKFNum(GetRowHeight(TopRow + r));
  body.Add(widths);
  body.Add(heights);
  TZKFItemWriter(OptionsOf(*this)).WriteCells(*this, TopRow, LeftCol, ARowCount, AColCount, IncludeMerges, body);

  TZKFLines out;
  ZKFWriteStart(out, style ? style->GetUnits() : zkstuPixels);
  out.Add("fragment " + ZKFNum(body.Count) + " " + ZKFNum(ARowCount) + " " + ZKFNum(AColCount) + " " +
          (IncludeTableSettings ? "1" : "0"));
  out.Append(body);
  Stream.WriteBuffer(out.Text.data(), static_cast<int64_t>(out.Text.size()));
}

TZKTablePart::TZKTablePart() = default;
TZKTablePart::~TZKTablePart() = default;

void TZKTableItemInfo::LoadFromStreamEx(TStream& Stream, int Row, int Col, bool WholeRows) {
  std::unique_ptr<TZKTablePart> part = ReadPartFromStream(Stream);
  if (part) PastePartEx(*part, Row, Col, WholeRows, true);
}

void TZKTableItemInfo::PastePart(const TZKTablePart& Part, int Row, int Col, bool WholeRows) {
  PastePartEx(const_cast<TZKTablePart&>(Part), Row, Col, WholeRows, false);
}

std::unique_ptr<TZKTablePart> TZKTableItemInfo::ReadPartFromStream(TStream& Stream) {
  std::string text = ZKFReadRest(Stream);
  if (text.empty()) return nullptr;
  TZKFReader reader(std::move(text));
  reader.Options = OptionsOf(*this);
  reader.CheckStyle = GetZKStyle();

  // Header: units, then the fragment record.
  int line = 1;
  TZKStyleUnits units = reader.CheckStyle ? reader.CheckStyle->GetUnits() : zkstuPixels;
  TZKFFields f;
  while (true) {
    if (line >= reader.GetLineCount()) reader.Fail(line - 1, u"the fragment record is missing");
    f = reader.Fields(line);
    if (!f.empty() && !f[0].Quoted && f[0].Raw == "units") {
      if (f.size() != 3) reader.Fail(line, u"3 fields expected, " + N(int64_t(f.size())) + u" found");
      reader.Guard(line, [&] { units = static_cast<TZKStyleUnits>(ZKFFieldRange(f[2], 0, zkstuEMU)); });
      ++line;
      continue;
    }
    break;
  }
  if (f.empty() || f[0].Quoted || f[0].Raw != "fragment") reader.Fail(line, u"a fragment record is expected");
  if (f.size() != 5) reader.Fail(line, u"5 fields expected, " + N(int64_t(f.size())) + u" found");
  const int end = reader.RecordEnd(line, f[1], reader.GetLineCount());
  if (end != reader.GetLineCount()) reader.Fail(end, u"nothing may follow the fragment record");
  auto part = std::make_unique<TZKTablePart>();
  int rows = 0, cols = 0;
  bool settings = false;
  reader.Guard(line, [&] {
    rows = ZKFFieldRange(f[2], 0, std::numeric_limits<int32_t>::max());
    cols = ZKFFieldRange(f[3], 0, std::numeric_limits<int32_t>::max());
    settings = ZKFFieldRange(f[4], 0, 1) != 0;
  });

  // Everything is read into a scratch table of this table's class first, so
  // that a damaged stream changes nothing.
  part->FScratch = CreateScrivaneItemOfClass(ClassType(), GetMainZKData());
  auto* scratch = ObjectAs<TZKTableItemInfo>(part->FScratch.get());
  if (!scratch) throw EScrivaneError(u"Cannot copy an item of class " + ClassName());
  reader.ReadTableBody(line, line + 1, end, *scratch, rows, cols, 1, false, settings);
  const TZKStyleUnits own = reader.CheckStyle ? reader.CheckStyle->GetUnits() : units;
  if (own != units) scratch->ConvertToDifferentUnits(reader.CheckStyle, units, own, true);

  // The cell settings are kept to be read again into the target's cells,
  // which are of the same class as the scratch table's and so accept them alike.
  part->FCellProps.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols));
  for (int p = line + 1; p < end; ++p) {
    const TZKFFields cf = reader.Fields(p);
    if (cf.empty() || cf[0].Quoted || cf[0].Raw != "cell") continue;
    const int r = ZKFFieldInt(cf[1]), c = ZKFFieldInt(cf[2]);
    part->FCellProps[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] =
        reader.PropsBytes(p + 1);
    p = static_cast<int>(ZKFFieldInt64(cf[5])) + p;
  }
  // Settings that are all at their defaults are stored as an empty property
  // list; reading one into a reset cell sets nothing, so it is not kept.
  std::vector<uint8_t> none;
  {
    TBytesStream s;
    {
      TWriter w(s);
      w.WriteProperties(nullptr);
    }
    const TBytes b = s.GetBytes();
    none.assign(b.begin(), b.end());
  }
  for (std::vector<uint8_t>& props : part->FCellProps)
    if (props == none) props.clear();
  if (settings) part->FSettings = reader.PropsBytes(line + 1);
  part->FHasSettings = settings;
  part->FRows = rows;
  part->FCols = cols;
  part->FUnits = units;
  part->FOwnUnits = own;
  return part;
}

void TZKTableItemInfo::PastePartEx(TZKTablePart& Part, int Row, int Col, bool WholeRows, bool Move) {
  auto* scratch = ObjectAs<TZKTableItemInfo>(Part.FScratch.get());
  const int rows = Part.FRows, cols = Part.FCols;
  if (!scratch) return;
  if (Row < 0 || Col < 0 || int64_t(Row) + rows > GetRowCount() || int64_t(Col) + cols > GetColCount())
    throw EScrivaneError(u"A part of " + N(rows) + u" x " + N(cols) + u" cells does not fit the table at (" + N(Row) +
                         u", " + N(Col) + u")");
  const TZKStyleUnits units = Part.FUnits, own = Part.FOwnUnits;

  // Merged cells of this table that meet the rectangle are split first (the
  // rectangle was checked against the grid above).
  for (int r = Row; r < Row + rows; ++r)
    for (int c = Col; c < Col + cols; ++c) {
      const TSlot& s = Slot(r, c);
      if (s.DR() > 0 || s.DC() > 0) UnmergeCells(r - s.DR(), c - s.DC());
      else if (s.Cell() && (s.Cell()->GetRowSpan() > 1 || s.Cell()->GetColSpan() > 1)) UnmergeCells(r, c);
    }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      TZKTableCellData* from = scratch->Slot(r, c).Cell();
      if (!from) continue;
      TZKTableCellData* to = Slot(Row + r, Col + c).Cell();
      to->ResetProperties();
      to->Clear();
      const std::vector<uint8_t>& props =
          Part.FCellProps[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)];
      if (!props.empty()) ZKFReadProps(props, *to);
      if (own != units) to->ConvertCellUnits(units, own);
      if (Move) to->MoveItemsFrom(*from);
      else to->AppendItemsFrom(*from);
    }
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      TZKTableCellData* from = scratch->GetCells(r, c);
      if (from && (from->GetRowSpan() > 1 || from->GetColSpan() > 1))
        MergeCells(Row + r, Col + c, from->GetColSpan(), from->GetRowSpan(), false);
    }
  if (WholeRows) {
    for (int r = 0; r < rows; ++r) SetRowHeight(Row + r, scratch->GetRowHeight(r));
  } else {
    for (int c = 0; c < cols; ++c) SetColWidth(Col + c, scratch->GetColWidth(c));
  }
  if (Part.FHasSettings) ZKFReadProps(Part.FSettings, *this);
}

}  // namespace zk
