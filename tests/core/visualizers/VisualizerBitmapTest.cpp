// Pictures of visualizers for exports: every visualizer, aligned to any side
// of a cell with a margin, draws into its bitmap all that it draws in the
// cell itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VisualizerTestUtil.h"
#include "fmx/Bitmap.h"

using namespace zk;
using namespace zk::vztest;

namespace {

// The sum of the alpha of every pixel: how much was drawn.
int64_t Ink(const TBitmap& Bmp) {
  int64_t sum = 0;
  for (TAlphaColor c : Bmp.GetPixels()) sum += c >> 24;
  return sum;
}

struct TKind {
  const char* Name;
  std::function<TZKReportCustomValueVisualizer*(TZKReportValueVisualizers&)> Make;
};

template <class T>
TKind Kind(const char* Name) {
  return {Name, [](TZKReportValueVisualizers& V) -> TZKReportCustomValueVisualizer* { return V.Add<T>(); }};
}

// The repeater's content size leaves out its padding around the grid.
TZKReportCustomValueVisualizer* RepeaterWithoutPadding(TZKReportValueVisualizers& V) {
  auto* r = V.Add<TZKReportShapeRepeaterVisualizer>();
  r->SetPadding(0);
  return r;
}

struct TPlacement {
  const char* Name;
  TSizeF Cell;
  TZKCellHAlign HAlign;
  TZKCellVAlign2 VAlign;
  TZKStyleLength HMargin, VMargin;
};

}  // namespace

TEST(VisualizerBitmapTest, ThePictureHoldsAllThatTheCellShows) {
  const TKind kinds[] = {
      Kind<TZKReportPieVisualizer>("pie"),
      Kind<TZKReportAreaSizeVisualizer>("area size"),
      Kind<TZKReportGaugeVisualizer>("gauge"),
      Kind<TZKReportSignalStrengthVisualizer>("signal strength"),
      Kind<TZKReportColoredShapeVisualizer>("coloured shape"),
      Kind<TZKReportBarVisualizer>("bar"),
      {"shape repeater", RepeaterWithoutPadding},
  };
  const TPlacement placements[] = {
      {"left, wide cell", {100, 40}, zkchaLeft, zkcva2Center, 10, 0},
      {"right, wide cell", {100, 40}, zkchaRight, zkcva2Center, 10, 0},
      {"centre, wide cell", {100, 40}, zkchaCenter, zkcva2Center, 10, 0},
      {"top, high cell", {40, 100}, zkchaCenter, zkcva2Top, 0, 10},
      {"bottom, high cell", {40, 100}, zkchaCenter, zkcva2Bottom, 0, 10},
      {"left top, both margins", {100, 60}, zkchaLeft, zkcva2Top, 6, 4},
      {"right bottom, both margins", {100, 60}, zkchaRight, zkcva2Bottom, 6, 4},
  };
  TZKStyle style;
  for (const TKind& kind : kinds) {
    for (const TPlacement& p : placements) {
      SCOPED_TRACE(std::string(kind.Name) + ", " + p.Name);
      TZKReportValueVisualizers visualizers(nullptr);
      TZKReportCustomValueVisualizer* v = kind.Make(visualizers);
      v->SetMinValue(Variant(0));
      v->SetMaxValue(Variant(100));
      v->SetHAlign(p.HAlign);
      v->SetVAlign(p.VAlign);
      v->SetHMargin(p.HMargin);
      v->SetVMargin(p.VMargin);
      const Variant value(80);

      TBitmap cell;
      cell.SetSize(static_cast<int32_t>(p.Cell.cx), static_cast<int32_t>(p.Cell.cy));
      v->DisplayValue(&cell.GetCanvas(), TRectF(0, 0, p.Cell.cx, p.Cell.cy), p.Cell, value, &style, false, false,
                      nullptr, 96, zkrdmValue, false);
      const int64_t shown = Ink(cell);
      ASSERT_GT(shown, 0);

      std::unique_ptr<TBitmap> picture = v->MakeBitmap(p.Cell, value, &style, 96);
      ASSERT_NE(picture, nullptr);
      EXPECT_LE(picture->GetWidth(), p.Cell.cx);
      EXPECT_LE(picture->GetHeight(), p.Cell.cy);
      // Drawn at whole-pixel offsets, the same figure leaves the same ink.
      EXPECT_NEAR(static_cast<double>(Ink(*picture)), static_cast<double>(shown), shown * 0.01);
    }
  }
}
