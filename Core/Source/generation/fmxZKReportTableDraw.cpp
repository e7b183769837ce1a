// Drawing and formatting hooks of report tables: the common drawing sizes of
// background visualizers, the visualizers drawn in cell backgrounds and in
// HTML exports, and the template overlays that tint rules, the
// cross-tabulation block and cells with data queries.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "generation/fmxZKReportDocObject.h"
#include "generation/fmxZKReportTable.h"
#include "rtl/UString.h"
#include "scrivane/HTMLExport.h"
#include "scrivane/RasterGraphic.h"
#include "scrivane/Scrivane.h"

namespace zk {

namespace {

// The common size of a visualizer that no cell uses.
constexpr float UnusedVisualizerSize = 2147483648.0f;
// Every template tint is drawn at a fifth of full opacity.
constexpr TZKOpacity OverlayOpacity = 20000;

TZKReportTableItemFormattingInfo* ReportFormatting(TZKTableItemFormattingInfo* AFmt) {
  return ObjectAs<TZKReportTableItemFormattingInfo>(AFmt);
}

// The common size of visualizer Index in AFmt; false when AFmt holds none
// for it (a formatting made before the visualizer was added).
bool CommonSize(TZKTableItemFormattingInfo* AFmt, int Index, TSizeF& Size) {
  TZKReportTableItemFormattingInfo* f = ReportFormatting(AFmt);
  if (!f || Index < 0 || Index >= f->GetVizualizerSizeCount()) return false;
  Size = f->VizualizerSizes[static_cast<size_t>(Index)];
  return true;
}

// The platform canvas inside a canvas wrapper, through the style's graphic interface.
TCanvas* PlatformCanvas(TZKStyle* Style, TZKFMXCanvas* ZKCanvas) {
  if (Style)
    if (TZKGraphicInterface* gi = Style->GetGraphicInterface()) return gi->GetCanvas(ZKCanvas);
  return ZKCanvas ? ZKCanvas->GetCanvas() : nullptr;
}

// The graphic interface of a style, or one of its own when there is no style.
class TOverlayInterface {
 public:
  explicit TOverlayInterface(TZKStyle* Style) {
    FGI = Style ? Style->GetGraphicInterface() : nullptr;
    if (!FGI) {
      FOwn = TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface();
      FGI = FOwn.get();
    }
  }
  TZKGraphicInterface* operator->() const { return FGI; }
  explicit operator bool() const { return FGI != nullptr; }

 private:
  std::unique_ptr<TZKGraphicInterface> FOwn;
  TZKGraphicInterface* FGI = nullptr;
};

}  // namespace

TZKCoord ZKReportLengthToPixels(TZKStyleLength Length, const TZKStyle* AZKStyle, PZKScreenAndDevice PSaD,
                                float PixelsPerInch, bool Vertical) {
  if (!PSaD) return LengthToPixels(Length, AZKStyle, PixelsPerInch);
  const int32_t res = Vertical ? PSaD->ppiyDevice : PSaD->ppixDevice;
  // A device record without a usable resolution counts as no device.
  if (res <= 0) return LengthToPixels(Length, AZKStyle, PixelsPerInch);
  if (!AZKStyle || AZKStyle->GetUnits() != zkstuPixels) return LengthToPixels(Length, AZKStyle, res);
  // Pixel lengths are scaled from the style's own pixels per inch.
  TZKCoord r = FloatToCoord(res * (static_cast<double>(Length) / TZKStyle::GetUnitsPixelsPerInch()));
  if (std::fabs(r) < 1) {
    if (Length > 0) r = 1;
    else if (Length < 0) r = -1;
  }
  return r;
}

// ---- cells -------------------------------------------------------------------------------------

bool TZKReportTableCellData::HasExtraBackground() const { return GetVisualizerIndex() >= 0; }

void TZKReportTableCellData::DrawExtraBackground(TZKFMXCanvas* ZKCanvas, const TRectF& R, bool Printing,
                                                 bool Preview, PZKScreenAndDevice PSaD, float,
                                                 TZKTableItemFormattingInfo* AFmt, bool ConvertSizeToScreen,
                                                 int LocalPageNo) {
  // A cell split across pages draws its visualizer in its first part only.
  if (LocalPageNo > 1) return;
  TZKReportTableItemInfo* table = GetReportTable();
  const int i = GetVisualizerIndex();
  if (!table || i < 0 || i >= table->GetBackgroundVisualizers()->GetCount()) return;
  TSizeF size;
  if (!CommonSize(AFmt, i, size)) return;
  if (ConvertSizeToScreen) {
    size.cx = ZK_XToScreen(size.cx, PSaD);
    size.cy = ZK_YToScreen(size.cy, PSaD);
    PSaD = nullptr;
  }
  TZKStyle* style = GetZKStyle();
  TCustomZKData* root = GetRootData();
  const int ppi = root ? root->GetRootProperties()->GetRealDocumentPixelsPerInch() : 96;
  table->GetBackgroundVisualizers()->GetItems(i)->DisplayValue(
      PlatformCanvas(style, ZKCanvas), R, size, GetValue(), style, Printing, Preview, PSaD, static_cast<float>(ppi),
      table->GetProcessed() ? zkrdmValue : zkrdmDesign, true);
}

// ---- the table: formatting ------------------------------------------------------------------------

void TZKReportTableItemInfo::BeginDraw(bool Printing) {
  FHighlightRules = false;
  if (Printing) return;
  TCustomZKData* data = GetMainZKData();
  TCustomZKData* root = data ? data->GetAbsoluteRootData() : nullptr;
  TCustomScrivane* control = root ? root->GetParentControl() : nullptr;
  FHighlightRules = control && ZKReportGetHighlightRules(control);
}

void TZKReportTableItemInfo::AfterFormatting(TZKTableItemFormattingInfo* AFmt) {
  TZKReportTableItemFormattingInfo* fmt = ReportFormatting(AFmt);
  const int count = FBackgroundVisualizers->GetCount();
  if (!fmt || count == 0) return;
  fmt->VizualizerSizes.assign(static_cast<size_t>(count), TSizeF{UnusedVisualizerSize, UnusedVisualizerSize});
  const bool perCell = fmt->HasCellSizes();
  float padX = 0, padY = 0;
  if (perCell) {
    TZKStyle* style = GetZKStyle();
    const float ppi = static_cast<float>(GetPixelsPerInch());
    padX = 2 * LengthToPixels(GetCellHPadding(), style, ppi);
    padY = 2 * LengthToPixels(GetCellVPadding(), style, ppi);
  }
  const int rows = GetRowCount(), cols = GetColCount();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      TZKReportTableCellData* cell = GetReportCells(r, c);
      if (!cell) continue;
      const int i = FBackgroundVisualizers->FindById(cell->GetVisualizerId());
      if (i < 0 || i >= count) continue;
      float w, h;
      if (perCell) {
        const size_t k = static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c);
        if (k >= fmt->CellSizes.size()) continue;
        w = fmt->CellSizes[k].cx + padX;
        h = fmt->CellSizes[k].cy + padY;
      } else {
        // The cell's own size: from its first to its last column and row.
        const size_t c0 = static_cast<size_t>(c), c1 = static_cast<size_t>(c + cell->GetColSpan() - 1);
        const size_t r0 = static_cast<size_t>(r), r1 = static_cast<size_t>(r + cell->GetRowSpan() - 1);
        if (c1 >= fmt->ColLefts.size() || c1 >= fmt->ColWidths.size() || r1 >= fmt->RowTops.size() ||
            r1 >= fmt->RowHeights.size())
          continue;
        w = fmt->ColLefts[c1] + fmt->ColWidths[c1] - fmt->ColLefts[c0];
        h = fmt->RowTops[r1] + fmt->RowHeights[r1] - fmt->RowTops[r0];
      }
      TSizeF& s = fmt->VizualizerSizes[static_cast<size_t>(i)];
      if (w < s.cx) s.cx = w;
      if (h < s.cy) s.cy = h;
    }
}

void TZKReportTableItemInfo::RecalcBackgroundVisualizersPositions() { AfterFormatting(GetFormattingInfo()); }

void TZKReportTableItemInfo::AfterPageSplitting(TZKTableItemFormattingInfo* AFmt, TZKMultiDrawItemPartsList* Parts,
                                                PZKScreenAndDevice PSaD) {
  TZKReportTableItemFormattingInfo* fmt = ReportFormatting(AFmt);
  if (!fmt || !Parts || fmt->VizualizerSizes.empty() || GetRowCount() == 0 || GetColCount() == 0) return;
  // The spacing between rows and the padding above and below the content
  // are no part of the visible height of a cell's content.
  TZKTableCellData* first = GetCells(0, 0);
  TZKStyle* style = first ? first->GetZKStyle() : GetZKStyle();
  const float ppi = static_cast<float>(GetPixelsPerInch());
  const float extra = ZKReportLengthToPixels(GetCellVSpacing(), style, PSaD, ppi, true) +
                      2 * ZKReportLengthToPixels(GetCellVPadding(), style, PSaD, ppi, true);
  const int count = fmt->GetVizualizerSizeCount();

  for (const TZKMultiDrawItemPart& part : Parts->Parts) {
    const size_t entries = std::min(part.Rows.size(), part.Positions.size());
    if (entries == 0) continue;
    // The height that the cell at (Row, Col) shows in this part, from its
    // row entry Offset to the entry after its last row (or the part's end).
    auto partHeight = [&](int Row, int Col, int64_t Offset, float& H) -> bool {
      if (Offset < 0 || static_cast<size_t>(Offset) >= entries) return false;
      TZKTableCellData* cell = GetCells(Row, Col);
      if (!cell) return false;
      int64_t k = int64_t(cell->GetRowSpan()) + Row - part.Rows[static_cast<size_t>(Offset)] + Offset;
      if (k < Offset) k = Offset;
      if (static_cast<size_t>(k) >= entries) k = static_cast<int64_t>(entries) - 1;
      H = part.Positions[static_cast<size_t>(k)] - part.Positions[static_cast<size_t>(Offset)] - extra;
      // A part that shows less of the cell than its spacing and padding shows
      // none of its content.
      if (!(H > 0)) H = 0;
      return true;
    };
    auto lower = [&](int Row, int Col, int64_t Offset) {
      if (Row < 0 || Row >= GetRowCount() || Col < 0 || Col >= GetColCount()) return;
      TZKReportTableCellData* cell = GetReportCells(Row, Col);
      if (!cell) return;
      const int i = FBackgroundVisualizers->FindById(cell->GetVisualizerId());
      if (i < 0 || i >= count) return;
      float h;
      if (!partHeight(Row, Col, Offset, h)) return;
      TSizeF& s = fmt->VizualizerSizes[static_cast<size_t>(i)];
      if (s.cy > h) s.cy = h;
    };
    const int r0 = part.Rows[0];
    // Cells continued from the previous part, at the part's top.
    for (size_t c = 0; c < part.ColFlags.size() && c < static_cast<size_t>(GetColCount()); ++c)
      if (part.ColFlags[c] == 1) lower(r0, static_cast<int>(c), 0);
    // Cells of the part's last row, which may continue on the next part.
    if (part.Rows.size() > 2) {
      const int rl = part.Rows[part.Rows.size() - 2];
      for (int c = 0; c < GetColCount(); ++c) lower(rl, c, int64_t(rl) - r0);
    }
  }
}

// ---- the table: drawing ------------------------------------------------------------------------------

void TZKReportTableItemInfo::AfterDrawCellBackground(TZKFMXCanvas* ZKCanvas, const TRectF& R, int Row, int Col,
                                                     bool Printing, bool Preview, PZKScreenAndDevice PSaD,
                                                     TZKTableItemFormattingInfo* AFmt) {
  if (Row < 0 || Row >= GetRowCount() || Col < 0 || Col >= GetColCount()) return;
  TZKReportTableCellData* cell = GetReportCells(Row, Col);
  if (!cell) return;
  const int i = FBackgroundVisualizers->FindById(cell->GetVisualizerId());
  if (i < 0) return;
  TSizeF size;
  if (!CommonSize(AFmt, i, size)) return;
  TCustomZKData* data = GetMainZKData();
  TZKStyle* style = data ? data->GetZKStyle() : nullptr;
  FBackgroundVisualizers->GetItems(i)->DisplayValue(PlatformCanvas(style, ZKCanvas), R, size, cell->GetValue(), style,
                                                    Printing, Preview, PSaD, static_cast<float>(GetPixelsPerInch()),
                                                    FProcessed ? zkrdmValue : zkrdmDesign, true);
}

void TZKReportTableItemInfo::DrawExtra(float X, float Y, TZKFMXCanvas* ZKCanvas, int FirstRow, int LastRow,
                                       float RowGap, float ColGap, float RowExtra, float ColExtra) {
  if (FProcessed || !FHighlightRules) return;
  TZKTableItemFormattingInfo* fmt = GetFormattingInfo();
  const int64_t rowCount = GetRowCount(), colCount = GetColCount();
  TOverlayInterface gi(GetZKStyle());
  if (!gi) return;
  const uint8_t opacity = GetPhysicalOpacity(OverlayOpacity);

  // A block of rows that lies in the table and overlaps the rows drawn.
  auto rowsDrawable = [&](int64_t Row, int64_t N) {
    return N >= 1 && Row >= 0 && Row + N <= rowCount && Row <= LastRow && Row + N - 1 >= FirstRow;
  };
  auto colsValid = [&](int64_t Col, int64_t N) { return N >= 1 && Col >= 0 && Col + N <= colCount; };
  // The rectangle of a block of cells, shrunk by 2 on every side; false
  // when the formatting data does not cover it.
  auto cellRect = [&](int64_t Row, int64_t Col, int64_t NRows, int64_t NCols, TRectF& Out) -> bool {
    if (NRows < 1 || NCols < 1 || Row < 0 || Col < 0) return false;
    const size_t lastCol = static_cast<size_t>(Col + NCols - 1), lastRow = static_cast<size_t>(Row + NRows - 1);
    if (lastCol >= fmt->ColLefts.size() || lastCol >= fmt->ColWidths.size() || lastRow >= fmt->RowTops.size() ||
        lastRow >= fmt->RowHeights.size())
      return false;
    const float left = fmt->ColLefts[static_cast<size_t>(Col)] + X;
    const float top = fmt->RowTops[static_cast<size_t>(Row)] + Y;
    float width = fmt->ColWidths[static_cast<size_t>(Col)] + 2 * ColExtra;
    for (size_t c = static_cast<size_t>(Col) + 1; c <= lastCol; ++c) width += fmt->ColWidths[c] + ColGap;
    float height = fmt->RowHeights[static_cast<size_t>(Row)] + 2 * RowExtra;
    for (size_t r = static_cast<size_t>(Row) + 1; r <= lastRow; ++r) height += fmt->RowHeights[r] + RowGap;
    Out = TRectF(left + 2, top + 2, left + width - 2, top + height - 2);
    return true;
  };

  // The cross-tabulation block first.
  if (TZKCrossTab* ct = FCrossTabulation.get()) {
    const int64_t levels = ct->GetLevels()->GetCount();
    const int64_t col = ct->GetColumn(), row = ct->GetFirstRow();
    if (levels >= 1 && col >= 0 && col < colCount && rowsDrawable(row, levels)) {
      if (TZKTableCellData* cell = GetCells(static_cast<int>(row), static_cast<int>(col))) {
        TRectF r;
        if (cellRect(row, col, levels, cell->GetColSpan(), r)) {
          r = gi->SnapRect(ZKCanvas, r);
          gi->FillRectangle(ZKCanvas, r, ct->GetHighlightAlphaColor(), opacity);
          if (FCrossTabSelected) {
            gi->SetPen(ZKCanvas, ct->GetHighlightAlphaColor(), 2.0f, zkpsInsideFrame);
            gi->SetBrush(ZKCanvas, 0, 255);
            gi->Rectangle(ZKCanvas, r);
          }
        }
      }
    }
  }

  // Then every rule, each before its nested rules.
  std::function<void(TZKRowGenerationCustomRule*, int64_t, int64_t, int64_t)> drawRule =
      [&](TZKRowGenerationCustomRule* Rule, int64_t RowBase, int64_t LeftCol, int64_t RightCol) {
        const int64_t row = RowBase + Rule->GetFirstRow();
        auto* nested = ObjectAs<TZKRowGenerationNestedRule>(Rule);
        if (nested) {
          LeftCol += nested->GetSkipLeftColCount();
          RightCol -= nested->GetSkipRightColCount();
          if (LeftCol > RightCol || !colsValid(LeftCol, RightCol - LeftCol + 1)) return;
        }
        const int64_t n = Rule->GetRowCount();
        if (rowsDrawable(row, n)) {
          TRectF r;
          if (cellRect(row, LeftCol, n, RightCol - LeftCol + 1, r)) {
            r = gi->SnapRect(ZKCanvas, r);
            const TAlphaColor color = Rule->GetHighlightAlphaColor();
            gi->FillRectangle(ZKCanvas, r, color, opacity);
            if (Rule == FSelectedRule) {
              gi->SetPen(ZKCanvas, color, 2.0f, zkpsInsideFrame);
              gi->SetBrush(ZKCanvas, 0, 255);
              if (!nested) {
                gi->Rectangle(ZKCanvas, gi->SnapRect(ZKCanvas, r));
                auto* top = static_cast<TZKRowGenerationRule*>(Rule);
                TRectF copy;
                if (top->GetCopyColCount() > 0 && colsValid(top->GetCopyFirstCol(), top->GetCopyColCount()) &&
                    cellRect(row, top->GetCopyFirstCol(), n, top->GetCopyColCount(), copy)) {
                  gi->SetPen(ZKCanvas, color, 1.0f, zkpsInsideFrame);
                  copy.Inflate(-3.0f, -3.0f);
                  gi->Rectangle(ZKCanvas, gi->SnapRect(ZKCanvas, copy));
                }
              } else {
                // The frame of a nested rule spans its parent's columns.
                TRectF frame;
                if (cellRect(row, LeftCol - nested->GetSkipLeftColCount(), n,
                             RightCol - LeftCol + 1 + nested->GetSkipLeftColCount() + nested->GetSkipRightColCount(),
                             frame))
                  gi->Rectangle(ZKCanvas, frame);
              }
            }
          }
        }
        TZKRowGenerationNestedRules* subs = Rule->GetSubRules();
        for (int k = 0; subs && k < subs->GetCount(); ++k) drawRule(subs->GetItems(k), row, LeftCol, RightCol);
      };
  for (int k = 0; k < FRowGenerationRules->GetCount(); ++k)
    drawRule(FRowGenerationRules->GetItems(k), 0, 0, colCount - 1);
}

void TZKReportTableItemInfo::DrawExtraInCell(int Row, int Col, float Left, float Top, float Width, float Height,
                                             TZKFMXCanvas* ZKCanvas) {
  if (FProcessed || !FHighlightRules) return;
  if (Row < 0 || Row >= GetRowCount() || Col < 0 || Col >= GetColCount()) return;
  TZKReportTableCellData* cell = GetReportCells(Row, Col);
  if (!cell || cell->GetDataQuery().empty()) return;
  TOverlayInterface gi(GetZKStyle());
  if (!gi) return;
  const TRectF r = gi->SnapRect(ZKCanvas, TRectF(Left, Top, Left + Width, Top + Height));
  gi->FillRectangle(ZKCanvas, r, cell->GetHighlightAlphaColor(), GetPhysicalOpacity(OverlayOpacity));
}

// ---- the table: HTML export --------------------------------------------------------------------------

void TZKReportTableItemInfo::GetSecondCellBackgroundImage(int Row, int Col, TZKHTMLSavingData* SavingData,
                                                          std::string& Location, std::string& Position) {
  Location.clear();
  Position.clear();
  if (!SavingData || Row < 0 || Row >= GetRowCount() || Col < 0 || Col >= GetColCount()) return;
  // Asked for every cell of an exported table: a table without background
  // visualizers has nothing to find.
  if (FBackgroundVisualizers->GetCount() == 0) return;
  TZKReportTableCellData* cell = GetReportCells(Row, Col);
  if (!cell) return;
  const int i = FBackgroundVisualizers->FindById(cell->GetVisualizerId());
  if (i < 0) return;
  // An export of a table that was never formatted (or was formatted before
  // the visualizer was added) formats it first, so that the size is known.
  TZKTableItemFormattingInfo* fmt = GetFormattingInfo();
  TSizeF size;
  if (!CommonSize(fmt, i, size) || fmt->ColWidths.size() != static_cast<size_t>(GetColCount())) {
    Format();
    fmt = GetFormattingInfo();
    if (!CommonSize(fmt, i, size)) return;
  }
  const int ppi = GetPixelsPerInch();
  if (ppi > 0) {
    size.cx = static_cast<float>(double(size.cx) * 96 / ppi);
    size.cy = static_cast<float>(double(size.cy) * 96 / ppi);
  }
  TCustomZKData* data = GetMainZKData();
  TZKReportCustomValueVisualizer* v = FBackgroundVisualizers->GetItems(i);
  TZKRasterGraphicFM picture(v->MakeBitmap(size, cell->GetValue(), data ? data->GetZKStyle() : nullptr, 96), false);
  // Written as PNG, which keeps the transparent background around the
  // visualizer (the picture's own encoded form, an opaque BMP, would not).
  std::unique_ptr<TZKEncodedGraphicFM> png = picture.ToPNGGraphic();
  const std::string location = ZKSaveImageForHTML(*cell, *png, *SavingData, GetMyItemNo());
  if (location.empty()) return;
  Location = location;
  static const char* const horizontal[] = {"left", "center", "right"};
  static const char* const vertical[] = {" top", " center", " bottom"};
  Position = std::string(horizontal[std::min<int>(v->GetHAlign(), 2)]) + vertical[std::min<int>(v->GetVAlign(), 2)];
}

}  // namespace zk
