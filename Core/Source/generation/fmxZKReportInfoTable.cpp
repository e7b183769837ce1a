/*
 * Builds a table that lists the queries of a template by walking the template's items and
 * appending rows as they are found. MakeInfoTable creates the table with one title row, stores the
 * table pointer, styles and target in a TZKMakeInfoTableData, and passes its Enum to EnumItemsEx
 * as the callback. For an item, Enum runs the row builders in a fixed order; they share that table
 * and start by calling AddInfoRow, whose index the cell helpers then write to. Pictures are drawn
 * through the graphic interface of the target's style. The title row is filled only after the
 * walk.
 */
#include "generation/fmxZKReportInfoTable.h"

#include "data/fmxZKReportTypes.h"
#include "generation/fmxZKReportDocObject.h"
#include "generation/fmxZKReportGenerator.h"
#include "generation/fmxZKReportTable.h"
#include "generation/fmxZKReportTableRules.h"
#include "rtl/SysUtils.h"
#include "scrivane/GraphicInterface.h"
#include "scrivane/RasterGraphic.h"
#include "scrivane/Scrivane.h"
#include "scrivane/Style.h"
#include "scrivane/ZKData.h"
#include "scrivane/ZKStrUtils.h"

namespace zk {

namespace {

// Both the side of the square bitmaps and the best width of the picture column, so changing it
// resizes the two together. MakeRuleIcon insets its nested frames by a fixed 4 per side, which has
// to suit this size.
constexpr int PictureSize = 32;
constexpr int ValidityColumnWidth = 40;
// The one-byte cell setting given to the picture and validity cells: the
// cell content is centred vertically.
constexpr TZKCellVAlign PictureCellVAlign = zkcvaMiddle;
constexpr TZKOpacity TintOpacity = 20000;
constexpr int32_t FramePenStyle = 6;  // solid, inside the figure

// Draws a tinted rectangle with a frame at half the colour's luminance.
void DrawTintedFrame(TZKGraphicInterface* GI, TZKFMXCanvas* W, const TRectF& Fill, const TRectF& Frame,
                     TAlphaColor Color) {
  // The tint is painted before the outline, so the darker frame stays visible on top of the fill.
  // Fill and Frame are separate because MakeRuleIcon draws its outline one unit short at the right
  // and bottom.
  GI->SetPen(W, ZK_ChangeColorLuminance(Color, 0.5), 1.0f, FramePenStyle);
  GI->SetBrush(W, 0, 255);
  GI->FillRectangle(W, Fill, Color, GetPhysicalOpacity(TintOpacity));
  GI->Rectangle(W, Frame);
}

// Answers null when there is no target or the target has no style. The picture makers then return
// a plain white picture instead of drawing, so a row still gets its picture.
TZKGraphicInterface* GraphicInterfaceOf(TCustomScrivane* Target) {
  TZKStyle* Style = Target ? Target->GetStyle() : nullptr;
  return Style ? Style->GetGraphicInterface() : nullptr;
}

}  // namespace

// ---- helpers ----------------------------------------------------------------------------

UnicodeString FirstNonEmpty(std::initializer_list<UnicodeString> Strings) {
  // The list order is the order of preference: callers put the most specific name first and a
  // fallback text last.
  for (const UnicodeString& S : Strings)
    if (!S.empty()) return S;
  return UnicodeString();
}

// Used for the bounds and step of a range level, so a range with minimum 1 and no maximum reads
// "1" and "?" rather than leaving a gap in the sentence.
UnicodeString VariantToInfoText(const Variant& V) {
  if (V.IsEmpty() || V.IsNull()) return u"?";
  return VarToUStr(V);
}

// Scans a working copy and cuts off each finished part from its front. For "a{{b{c}}d}e" the
// doubled opening brace shrinks first, then the doubled closing brace inside the reference. The
// pieces added are "a{b" in the normal style, "{c}d}" in the field style, and "e" in the normal
// style.
void AddTextWithFields(const UnicodeString& Text, TCustomZKData* Cell, int NormalStyleNo, int FieldStyleNo,
                       int FirstParaNo, int ParaNo) {
  bool First = true;
  // Empty pieces are dropped without clearing First. A text that begins with a reference therefore
  // still gives FirstParaNo to that reference, the first piece really added.
  auto Add = [&](const UnicodeString& Piece, int StyleNo) {
    if (Piece.empty()) return;
    Cell->AddTextNLW(Piece, StyleNo, First ? FirstParaNo : -1, ParaNo);
    First = false;
  };
  UnicodeString S = Text;
  size_t I = 0;
  while (I < S.size()) {
    if (S[I] != u'{') {
      ++I;
      continue;
    }
    if (I + 1 < S.size() && S[I + 1] == u'{') {
      // "{{" is one brace: drop the second and go on behind the first.
      S.erase(I + 1, 1);
      // Stepping past the kept brace stops it from being taken as the start of a reference on the
      // next pass.
      ++I;
      continue;
    }
    if (I + 1 >= S.size()) break;  // a brace at the very end is plain text
    bool Closed = false;
    size_t J = I + 1;
    while (J < S.size()) {
      if (S[J] != u'}') {
        ++J;
        continue;
      }
      if (J + 1 < S.size() && S[J + 1] == u'}') {
        S.erase(J + 1, 1);
        ++J;
        continue;
      }
      Add(S.substr(0, I), NormalStyleNo);
      Add(S.substr(I, J - I + 1), FieldStyleNo);
      S.erase(0, J + 1);
      I = 0;
      Closed = true;
      break;
    }
    if (!Closed) break;  // an unclosed reference goes with the rest
  }
  // Adds what follows the last closed reference, or the whole text if there was none. An empty
  // rest adds nothing.
  Add(S, NormalStyleNo);
}

// ---- the data object ---------------------------------------------------------------------

UnicodeString TZKMakeInfoTableData::Msg(TKXMessageID Id) const { return KXA_GetUS(Id, ControlPanel); }

// The new row goes behind the last one, so rows appear in the order in which the builders run. Its
// cells are cleared before the index is returned, so callers can append content straight away.
int TZKMakeInfoTableData::AddInfoRow() {
  const int Row = Table->GetRowCount();
  Table->InsertRows(Row, 1, 0, true);
  // The picture and text cells share an edge, and each has its own border setting for it. Both are
  // switched off so that no line separates the picture from its caption.
  if (TZKTableCellData* Cell = Table->GetCells(Row, 1)) Cell->SetVisibleBorder(zkbsdLeft, false);
  if (TZKTableCellData* Cell = Table->GetCells(Row, 0)) Cell->SetVisibleBorder(zkbsdRight, false);
  for (int Col = 0; Col < Table->GetColCount(); ++Col)
    if (TZKTableCellData* Cell = Table->GetCells(Row, Col)) Cell->Clear();
  return Row;
}

// Takes ownership of the picture and passes it on to the cell. If there is no such cell, the
// picture is freed on return.
void TZKMakeInfoTableData::AddPictureCell(int Row, std::unique_ptr<TZKRasterGraphicFM> Picture) {
  TZKTableCellData* Cell = Table->GetCells(Row, 0);
  if (!Cell) return;
  Cell->SetVAlign(PictureCellVAlign);
  Cell->AddPicture(u"", std::move(Picture), CenterParaNo, static_cast<TZKVAlign>(0), u"", 0, 0);
  Cell->SetBestWidth(PictureSize);
}

void TZKMakeInfoTableData::AddSwatchCell(int Row, TAlphaColor Color) { AddPictureCell(Row, MakeColorSwatch(Color)); }

void TZKMakeInfoTableData::AddRuleIconCell(int Row, TZKRowGenerationCustomRule* Rule, int Level) {
  AddPictureCell(Row, MakeRuleIcon(Rule, Level));
}

// Column 2 exists only when the table was made with validity shown, so callers test the column
// count before calling this.
void TZKMakeInfoTableData::AddValidCell(int Row, bool Valid) {
  TZKTableCellData* Cell = Table->GetCells(Row, 2);
  if (!Cell) return;
  Cell->SetVAlign(PictureCellVAlign);
  Cell->AddNLW(Msg(Valid ? kxm_ri_Yes : kxm_ri_No), NormalStyleNo, CenterParaNo);
}

std::unique_ptr<TZKRasterGraphicFM> TZKMakeInfoTableData::MakeColorSwatch(TAlphaColor Color) {
  auto Picture = std::make_unique<TZKRasterGraphicFM>(PictureSize, PictureSize);
  // Colour 0 means there is no highlight to show, as for the document's root query. The bitmap is
  // left fully transparent and no graphic interface is needed.
  if (Color == 0) {
    Picture->GetBitmap().Clear(0);
    return Picture;
  }
  // The tint is drawn with reduced opacity, so it needs an opaque white ground to blend with.
  Picture->GetBitmap().Clear(0xFFFFFFFF);
  if (TZKGraphicInterface* GI = GraphicInterfaceOf(Target)) {
    std::unique_ptr<TZKFMXCanvas> W = GI->CreateCanvasWrapper(&Picture->GetBitmap().GetCanvas(), false);
    const TRectF R(0, 0, PictureSize, PictureSize);
    DrawTintedFrame(GI, W.get(), R, R, Color);
    // The wrapper is handed back to the interface that created it once drawing is done and before
    // the picture leaves the function.
    GI->FreeCanvasWrapper(W, false);
  }
  return Picture;
}

std::unique_ptr<TZKRasterGraphicFM> TZKMakeInfoTableData::MakeRuleIcon(TZKRowGenerationCustomRule* Rule, int Level) {
  auto Picture = std::make_unique<TZKRasterGraphicFM>(PictureSize, PictureSize);
  Picture->GetBitmap().Clear(0xFFFFFFFF);
  TZKGraphicInterface* GI = GraphicInterfaceOf(Target);
  if (!GI || !Rule) return Picture;
  std::unique_ptr<TZKFMXCanvas> W = GI->CreateCanvasWrapper(&Picture->GetBitmap().GetCanvas(), false);
  TRectF R(0, 0, PictureSize, PictureSize);
  // Draws from the outside in, with K as the distance from Rule counted from 1. At level 3, K = 3
  // climbs two parents to the top-level rule and fills the 32-unit square, K = 2 draws the parent
  // at 24, and K = 1 draws Rule itself at 16.
  for (int K = Level; K >= 1; --K) {
    TZKRowGenerationCustomRule* Ancestor = Rule;
    for (int Up = 1; Up < K && Ancestor; ++Up) Ancestor = Ancestor->GetParentRule();
    if (Ancestor) {
      DrawTintedFrame(GI, W.get(), R, TRectF(R.Left, R.Top, R.Right - 1, R.Bottom - 1),
                      Ancestor->GetHighlightAlphaColor());
    }
    // The inset is applied even if no ancestor was found, so the frame of Rule keeps the place
    // that belongs to its level.
    R = TRectF(R.Left + 4, R.Top + 4, R.Right - 4, R.Bottom - 4);
  }
  GI->FreeCanvasWrapper(W, false);
  return Picture;
}

// Writes the row of Rule first and then recurses, so nested rules follow directly below their
// parent. If A holds B and D, and B holds C, the rows are A, B, C, D with levels 1, 2, 3, 2. Level
// is 1 for a top-level rule and must match the depth, since the icon climbs that many parents.
void TZKMakeInfoTableData::AddRuleRows(TZKRowGenerationCustomRule* Rule, int Level) {
  const UnicodeString OQ = Msg(kxm_ri_OQ), CQ = Msg(kxm_ri_CQ);
  const int Row = AddInfoRow();
  AddRuleIconCell(Row, Rule, Level);
  UnicodeString Caption = Msg(kxm_ri_RowGenerationRule);
  if (!Rule->GetName().empty()) Caption += u" " + Rule->GetName();
  if (Level > 1) Caption += u" " + ZKFormatW(Msg(kxm_ri_LevelN), {IntToStr(Level)});
  TZKTableCellData* Cell = Table->GetCells(Row, 1);
  Cell->AddNLW(Caption, StrongStyleNo, ParaNo);
  AddTextWithFields(OQ + Rule->GetDataQuery() + CQ, Cell, NormalStyleNo, FieldStyleNo, ParaNo, ParaNo);
  TZKReportTableItemInfo* ReportTable = Rule->GetTable();
  TZKCrossTab* CrossTab = ReportTable ? ReportTable->GetCrossTabulationNoCreate() : nullptr;
  auto* TopRule = ObjectAs<TZKRowGenerationRule>(Rule);
  // Key fields are listed only for a top-level rule of a table whose cross-tabulation has at least
  // one level. The settings are fetched without creating them, so listing a rule leaves its table
  // unchanged.
  if (Level == 1 && TopRule && CrossTab && CrossTab->GetLevels()->GetCount() > 0)
    Cell->AddNLW(Msg(kxm_ri_KeyFieldsForCrossTab) + u": " + TopRule->GetKeyFieldNames(), NormalStyleNo, ParaNo);
  if (Table->GetColCount() > 2) AddValidCell(Row, Rule->IsValid());
  TZKRowGenerationNestedRules* SubRules = Rule->GetSubRules();
  for (int I = 0; SubRules && I < SubRules->GetCount(); ++I) AddRuleRows(SubRules->GetItems(I), Level + 1);
}

void TZKMakeInfoTableData::AddDocumentQueryRow(TCustomZKData* ZKData, int ItemNo) {
  // The enumeration calls this for each visited item. Requiring item 0 of the root data lets the
  // document query appear once, ahead of the rows of that first item.
  if (ItemNo != 0 || !ZKData->GetFlags().Contains(zkdfRootData)) return;
  TCustomScrivane* Control = ZKData->GetParentControl();
  if (!Control) return;
  const UnicodeString Query = ZKReportGetRootDataQuery(Control);
  if (Query.empty()) return;
  const int Row = AddInfoRow();
  AddSwatchCell(Row, 0);
  TZKTableCellData* Cell = Table->GetCells(Row, 1);
  Cell->AddNLW(Msg(kxm_ri_WholeDocument), StrongStyleNo, ParaNo);
  AddTextWithFields(Msg(kxm_ri_OQ) + Query + Msg(kxm_ri_CQ), Cell, NormalStyleNo, FieldStyleNo, ParaNo, ParaNo);
}

void TZKMakeInfoTableData::AddCrossTabRow(TZKReportTableItemInfo* ReportTable) {
  // The settings are only read: a table without them has no levels, and is
  // left without settings.
  TZKCrossTab* CrossTab = ReportTable->GetCrossTabulationNoCreate();
  if (!CrossTab) return;
  TZKCrossTabLevels* Levels = CrossTab->GetLevels();
  const int LevelCount = Levels->GetCount();
  if (LevelCount == 0) return;
  const UnicodeString OQ = Msg(kxm_ri_OQ), CQ = Msg(kxm_ri_CQ);
  const int Row = AddInfoRow();
  AddSwatchCell(Row, CrossTab->GetHighlightAlphaColor());
  TZKTableCellData* Cell = Table->GetCells(Row, 1);
  Cell->AddNLW(Msg(kxm_ri_CrossTabHeaderAndColumns), StrongStyleNo, ParaNo);
  // With one level there is nothing for levels to be independent of, grouped with or cascaded
  // from, so both automatic types share one message, as do both query types. The distinct wordings
  // are used from two levels on.
  const bool Several = LevelCount > 1;
  const TZKColGenerationType Type = CrossTab->GetColumnGenerationType();
  TKXMessageID Mode = kxm_ri_ColsRange;
  switch (Type) {
    case zkcgtAutoSeparate: Mode = Several ? kxm_ri_ColsFromSourceDataIndep : kxm_ri_ColsFromSourceData; break;
    case zkcgtAutoGroup: Mode = Several ? kxm_ri_ColsFromSourceDataGroup : kxm_ri_ColsFromSourceData; break;
    case zkcgtDataQuerySeparate: Mode = Several ? kxm_ri_ColsDataQueryIndep : kxm_ri_ColsDataQuery; break;
    case zkcgtDataQueryCascade: Mode = Several ? kxm_ri_ColsDataQueryCascade : kxm_ri_ColsDataQuery; break;
    case zkcgtRange: Mode = kxm_ri_ColsRange; break;
  }
  Cell->AddNLW(Msg(Mode), NormalStyleNo, ParaNo);
  const UnicodeString Undefined = Msg(kxm_ri_UndefinedField);
  for (int I = 0; I < LevelCount; ++I) {
    TZKCrossTabLevel* Level = Levels->GetItems(I);
    Cell->AddNLW(ZKFormatW(Msg(kxm_ri_CrossTabLevelN), {IntToStr(I + 1)}), StrongStyleNo, ParaNo);
    // Stays empty for a level without a caption field, so the sentences below can append it
    // unconditionally.
    UnicodeString CaptionPart;
    if (!Level->GetCaptionFieldName().empty())
      CaptionPart = ZKFormatW(Msg(kxm_ri_AndCaptionField_), {Level->GetCaptionFieldName()});
    switch (Type) {
      case zkcgtAutoSeparate:
      case zkcgtAutoGroup:
        Cell->AddNLW(ZKFormatW(Msg(kxm_ri_Field_), {FirstNonEmpty({Level->GetFieldName(), Undefined})}) +
                         CaptionPart + Msg(kxm_ri_From1stRGR),
                     NormalStyleNo, ParaNo);
        break;
      case zkcgtDataQuerySeparate:
      case zkcgtDataQueryCascade:
        // The field read from the level's own query is preferred, then the level's general field
        // name, then the "undefined" text. With no query field and a field name of "City", the
        // sentence names "City".
        Cell->AddNLW(ZKFormatW(Msg(kxm_ri_Field_),
                               {FirstNonEmpty({Level->GetDataQueryFieldName(), Level->GetFieldName(), Undefined})}) +
                         CaptionPart + Msg(kxm_ri_From),
                     NormalStyleNo, ParaNo);
        // Passing -1 makes the query continue the paragraph begun by the sentence just added, so
        // both read as one line of text.
        AddTextWithFields(OQ + Level->GetDataQuery() + CQ, Cell, NormalStyleNo, FieldStyleNo, -1, ParaNo);
        // Names the field whose values are matched with those from the query. The query's own
        // field name is not used as a fallback here.
        Cell->AddNLW(ZKFormatW(Msg(kxm_ri_FieldMatch), {FirstNonEmpty({Level->GetFieldName(), Undefined})}),
                     NormalStyleNo, ParaNo);
        break;
      case zkcgtRange:
        Cell->AddNLW(ZKFormatW(Msg(kxm_ri_ValuesFromRange),
                               {VariantToInfoText(Level->GetMinValue()), VariantToInfoText(Level->GetMaxValue()),
                                VariantToInfoText(Level->GetStep()), FirstNonEmpty({Level->GetFieldName(), Undefined})}),
                     NormalStyleNo, ParaNo);
        break;
    }
  }
  if (Table->GetColCount() > 2) AddValidCell(Row, CrossTab->IsValidPosition() && CrossTab->IsValid());
}

// Goes through the cells row by row, left to right, and gives a row only to those with a query. In
// a 2 x 2 table with queries at (0, 1) and (1, 0), two rows are added in that order.
void TZKMakeInfoTableData::AddCellRows(TZKReportTableItemInfo* ReportTable) {
  const UnicodeString OQ = Msg(kxm_ri_OQ), CQ = Msg(kxm_ri_CQ);
  for (int R = 0; R < ReportTable->GetRowCount(); ++R) {
    for (int C = 0; C < ReportTable->GetColCount(); ++C) {
      TZKReportTableCellData* Source = ReportTable->GetReportCells(R, C);
      if (!Source || Source->GetDataQuery().empty()) continue;
      const int Row = AddInfoRow();
      AddSwatchCell(Row, Source->GetHighlightAlphaColor());
      TZKTableCellData* Cell = Table->GetCells(Row, 1);
      Cell->AddNLW(Msg(kxm_ri_Cell), StrongStyleNo, ParaNo);
      AddTextWithFields(OQ + Source->GetDataQuery() + CQ, Cell, NormalStyleNo, FieldStyleNo, ParaNo, ParaNo);
    }
  }
}

void TZKMakeInfoTableData::Enum(TCustomZKData* ZKData, int& ItemNo, void*& UserData, bool& Descend, bool& Continue,
                                bool& ItemDeleted) {
  // Runs before the type test because item 0 of the document may be something other than a report
  // table, and the root query must be listed even then.
  AddDocumentQueryRow(ZKData, ItemNo);
  auto* ReportTable = ObjectAs<TZKReportTableItemInfo>(ZKData->GetItem(ItemNo));
  // Other item types add no further rows. The by-reference flags are left as received, so this
  // callback neither stops nor redirects the enumeration.
  if (!ReportTable) return;
  AddCrossTabRow(ReportTable);
  TZKRowGenerationRules* Rules = ReportTable->GetRowGenerationRules();
  for (int I = 0; I < Rules->GetCount(); ++I) AddRuleRows(Rules->GetItems(I), 1);
  AddCellRows(ReportTable);
}

// ---- the table ------------------------------------------------------------------------------

std::unique_ptr<TZKTableItemInfo> MakeInfoTable(TCustomZKData* ZKData, TCustomScrivane* Target, int NormalStyleNo,
                                                int StrongStyleNo, int TitleStyleNo, int FieldStyleNo, int ParaNo,
                                                int CenterParaNo, bool ShowValidity,
                                                TCustomZKReportGenerator* ControlPanel) {
  const int ColCount = ShowValidity ? 3 : 2;
  std::unique_ptr<TZKTableItemInfo> Table =
      TZKTableItemInfo::CreateEx(1, ColCount, Target ? Target->GetZKData() : nullptr);
  {
    auto Data = std::make_unique<TZKMakeInfoTableData>();
    Data->Table = Table.get();
    Data->NormalStyleNo = NormalStyleNo;
    Data->StrongStyleNo = StrongStyleNo;
    Data->TitleStyleNo = TitleStyleNo;
    Data->FieldStyleNo = FieldStyleNo;
    Data->ParaNo = ParaNo;
    Data->CenterParaNo = CenterParaNo;
    Data->ControlPanel = ControlPanel;
    Data->Target = Target;
    if (ZKData) {
      // A borrowed pointer: Data owns the object until the end of this block, which outlasts the
      // enumeration call. Null ZKData skips the walk and leaves a table with just the title row.
      TZKMakeInfoTableData* Raw = Data.get();
      ZKData->EnumItemsEx(
          [Raw](TCustomZKData* D, int& ItemNo, void*& UserData, bool& Descend, bool& Continue, bool& ItemDeleted) {
            Raw->Enum(D, ItemNo, UserData, Descend, Continue, ItemDeleted);
          },
          Raw);
    }
  }
  for (int Col = 0; Col < ColCount; ++Col)
    if (TZKTableCellData* Cell = Table->GetCells(0, Col)) Cell->Clear();
  // Joins the picture and text columns of the title row under one heading. The validity column, if
  // present, stays separate and gets its own heading in column 2.
  Table->MergeCells(0, 0, 2, 1, true);
  Table->GetCells(0, 0)->AddNLW(KXA_GetUS(kxm_ri_ReportQueries, ControlPanel), TitleStyleNo, CenterParaNo);
  if (ShowValidity) {
    TZKTableCellData* Cell = Table->GetCells(0, 2);
    Cell->AddNLW(KXA_GetUS(kxm_ri_Valid, ControlPanel), TitleStyleNo, CenterParaNo);
    Cell->SetBestWidth(ValidityColumnWidth);
  }
  return Table;
}

std::unique_ptr<TZKTableItemInfo> MakeInfoTable(TCustomScrivane* Source, TCustomScrivane* Target, int NormalStyleNo,
                                                int StrongStyleNo, int TitleStyleNo, int FieldStyleNo, int ParaNo,
                                                int CenterParaNo, bool ShowValidity,
                                                TCustomZKReportGenerator* ControlPanel) {
  // A null Source becomes null data, which gives a table with headings and no query rows.
  return MakeInfoTable(Source ? Source->GetZKData() : nullptr, Target, NormalStyleNo, StrongStyleNo, TitleStyleNo,
                       FieldStyleNo, ParaNo, CenterParaNo, ShowValidity, ControlPanel);
}

}  // namespace zk
