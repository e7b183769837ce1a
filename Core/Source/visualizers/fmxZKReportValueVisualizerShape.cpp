// The shape visualizers' base, the value conditions of a coloured shape and
// the coloured-shape visualizer: one library shape whose fill colour and
// rotation follow the cell's value.
#include <algorithm>
#include <cmath>
#include <vector>

#include "data/fmxZKReportDataProvider.h"
#include "data/fmxZKReportTypes.h"
#include "generation/fmxZKReportTableInternal.h"
#include "rtl/PropertyStream.h"
#include "visualizers/fmxZKReportValueVisualizer.h"
#include "visualizers/fmxZKReportValueVisualizerInternal.h"

namespace zk {

namespace {

// A condition's threshold as a number: numbers and Booleans as they are,
// texts when they hold a number. Null, empty and other values (dates,
// texts that are no number) give no threshold, so such a condition never
// matches.
bool ConditionThreshold(const Variant& Value, double& Threshold) {
  // The checks run from cheap to costly, and Threshold is meaningful only when the result is true,
  // so callers must test the result first.
  if (VarIsNull(Value) || VarIsEmpty(Value)) return false;
  if (!VarIsNumeric(Value) && !VarIsStr(Value)) return false;
  // The conversion works on a copy, because VarToNumber changes its argument in place and the
  // condition must keep the value the user entered.
  Variant v = Value;
  if (!VarToNumber(v, false)) return false;
  Threshold = TZKReportCustomValueVisualizerBase::GetFloat(v);
  // A NaN is turned away here, so the caller compares with real numbers only.
  return !std::isnan(Threshold);
}

}  // namespace

// ---- TZKReportCustomShapeVisualizer --------------------------------------------------------

TZKReportCustomShapeVisualizer::TZKReportCustomShapeVisualizer(TCollection* Collection)
    : TZKReportCustomValueVisualizer(Collection), FShapeProperties(std::make_unique<TZKReportShapeProperties>()) {}

TZKReportCustomShapeVisualizer::~TZKReportCustomShapeVisualizer() { FShapeProperties.reset(); }

// Copies the settings into the object this visualizer owns; the caller keeps Value.
void TZKReportCustomShapeVisualizer::SetShapeProperties(TZKReportShapeProperties* Value) {
  FShapeProperties->Assign(Value);
}

// Only a source of this type supplies the shape settings. The base class is called for other
// sources too, so it can copy what it shares with them or refuse them.
void TZKReportCustomShapeVisualizer::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKReportCustomShapeVisualizer>(Source)) {
    if (s == this) return;
    SetShapeProperties(s->GetShapeProperties());
    FGradient = s->FGradient;
    FLineUsesFillColor = s->FLineUsesFillColor;
    FShapeScaleX = s->FShapeScaleX;
  }
  TZKReportCustomValueVisualizer::Assign(Source);
}

// Sets the outline for the shape. A LineColor of 0 means no outline, and this is tested before the
// outline colour is chosen, so the outline stays off even when FLineUsesFillColor is set. Design
// mode draws it regardless, since SetPenAndBrush gives the shape no fill there and it could not be
// seen otherwise.
void TZKReportCustomShapeVisualizer::SetShapePen(TZKFMXCanvas* ZKCanvas, TAlphaColor LineColor, TAlphaColor FillColor,
                                                 PZKScreenAndDevice PSaD, float PixelsPerInch,
                                                 TZKReportDrawingMode DrawingMode, TZKGraphicInterface* GI) const {
  if (LineColor != 0 || DrawingMode == zkrdmDesign)
    GI->SetPen(ZKCanvas, VisualizerOutlineColor(FGradient, FLineUsesFillColor, FillColor, LineColor),
               VisualizerOnePixel(PSaD, PixelsPerInch), zkpsInsideFrame);
  else
    GI->SetPen(ZKCanvas, 0, 0, zkpsClear);
}

// ShapeScaleX is a percentage with 100 as its neutral value. A property at its default is normally
// left out of the stream, so these defaults have to agree with the initial values of the fields.
ZK_PUBLISHED_PROPERTIES(TZKReportCustomShapeVisualizer, P) {
  using T = TZKReportCustomShapeVisualizer;
  P.Object(u"ShapeProperties", &T::GetShapeProperties);
  P.Boolean(u"Gradient", &T::GetGradient, &T::SetGradient).Default(true);
  P.Boolean(u"LineUsesFillColor", &T::GetLineUsesFillColor, &T::SetLineUsesFillColor).Default(true);
  P.Integer(u"ShapeScaleX", &T::GetShapeScaleX, &T::SetShapeScaleX).Default(100);
}

// ---- TZKConditionalShapePropertiesItem -----------------------------------------------------

TZKConditionalShapePropertiesItem::TZKConditionalShapePropertiesItem(TCollection* Collection)
    : TCollectionItem(Collection) {}

// Angles within 1e-8 of zero count as zero and are not stored. The absolute value keeps negative
// angles: -45 is stored, 0 is not.
bool TZKConditionalShapePropertiesItem::StoreDeltaAngle() const { return std::fabs(FDeltaAngle) > 1e-8; }

// Copies the three fields of a condition and returns; only sources of another type reach the base
// class.
void TZKConditionalShapePropertiesItem::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKConditionalShapePropertiesItem>(Source)) {
    FColor = s->FColor;
    FValue = s->FValue;
    FDeltaAngle = s->FDeltaAngle;
    return;
  }
  TCollectionItem::Assign(Source);
}

// Value is a Variant and the colour is split into a colour and an opacity, so they are streamed by
// hand here. Both colour entries work on the same FColor.
void TZKConditionalShapePropertiesItem::DefineProperties(TFiler& Filer) {
  TCollectionItem::DefineProperties(Filer);
  DefineReportVariant(Filer, u"Value", FValue);
  DefineReportColor(Filer, u"Color", FColor, DefaultColor);
  DefineReportOpacity(Filer, u"ColorOpacity", FColor);
}

ZK_PUBLISHED_PROPERTIES(TZKConditionalShapePropertiesItem, P) {
  using T = TZKConditionalShapePropertiesItem;
  // AlphaColor is not stored, because DefineProperties already writes the same field as Color and
  // ColorOpacity.
  P.Color(u"AlphaColor", &T::GetAlphaColor, &T::SetAlphaColor).Stored([](T&) { return false; });
  P.Float(u"DeltaAngle", &T::GetDeltaAngle, &T::SetDeltaAngle).NoDefault().Stored(&T::StoreDeltaAngle);
}

// ---- TZKConditionalShapePropertiesCollection -----------------------------------------------

TZKConditionalShapePropertiesCollection::TZKConditionalShapePropertiesCollection(TZKReportCustomValueVisualizer*)
    : TCollection(TCollectionItemClass::Of<TZKConditionalShapePropertiesItem>()) {}

// The cast holds because the constructor fixes the item class of the collection.
TZKConditionalShapePropertiesItem* TZKConditionalShapePropertiesCollection::Add() {
  return static_cast<TZKConditionalShapePropertiesItem*>(TCollection::Add());
}

TZKConditionalShapePropertiesItem* TZKConditionalShapePropertiesCollection::GetItem(int Index) const {
  return static_cast<TZKConditionalShapePropertiesItem*>(TCollection::GetItem(Index));
}

// Copies the contents of Value into the item already at Index; the pointer itself is not taken
// over.
void TZKConditionalShapePropertiesCollection::SetItem(int Index, TZKConditionalShapePropertiesItem* Value) {
  GetItem(Index)->Assign(Value);
}

// Puts the conditions in ascending order of their values, the order that
// GetConditionalColorAndAngle relies on. Values 5, 1, 3 become 1, 5, 3 after the first pass and 1,
// 3, 5 after the second.
void TZKConditionalShapePropertiesCollection::Sort() {
  std::vector<TZKConditionalShapePropertiesItem*> list;
  list.reserve(static_cast<size_t>(GetCount()));
  for (int i = 0; i < GetCount(); ++i) list.push_back(GetItem(i));
  // An insertion sort: the comparison treats numbers within 1e-8 as equal,
  // which is no strict ordering, so library sorts are not safe with it. The
  // collection changes only once the whole order is known.
  for (size_t i = 1; i < list.size(); ++i) {
    TZKConditionalShapePropertiesItem* item = list[i];
    size_t j = i;
    // Only a strictly smaller value moves forward, so conditions that compare as equal keep their
    // relative order.
    while (j > 0 && TZKReportQueryProcessor::CompareVariants(zkrftFloat, item->GetValue(), list[j - 1]->GetValue(),
                                                             false) < 0) {
      list[j] = list[j - 1];
      --j;
    }
    list[j] = item;
  }
  // Groups the index changes below into one update of the collection.
  TCollectionUpdate update(*this);
  // Going upwards matters: once item i stands at index i, later moves only take items from behind
  // it, so the places already filled do not shift.
  for (size_t i = 0; i < list.size(); ++i) list[i]->SetIndex(static_cast<int>(i));
}

// Gives the index of the first condition equal to AValue under the float comparison, or -1 when
// there is none. With duplicates the lowest index wins.
int TZKConditionalShapePropertiesCollection::FindByValue(const Variant& AValue) const {
  for (int i = 0; i < GetCount(); ++i)
    if (TZKReportQueryProcessor::AreEqualVariants(zkrftFloat, AValue, GetItem(i)->GetValue(), false)) return i;
  return -1;
}

// ---- TZKReportColoredShapeVisualizer -------------------------------------------------------

TZKReportColoredShapeVisualizer::TZKReportColoredShapeVisualizer(TCollection* Collection)
    : TZKReportCustomShapeVisualizer(Collection),
      FConditionalShapeProperties(std::make_unique<TZKConditionalShapePropertiesCollection>(this)) {}

TZKReportColoredShapeVisualizer::~TZKReportColoredShapeVisualizer() { FConditionalShapeProperties.reset(); }

// Copies the conditions into the collection owned here; Value stays with the caller.
void TZKReportColoredShapeVisualizer::SetConditionalShapeProperties(TZKConditionalShapePropertiesCollection* Value) {
  FConditionalShapeProperties->Assign(Value);
}

// The conditions are copied item by item, so the two visualizers share none afterwards. The self
// check keeps the collection from being assigned to itself.
void TZKReportColoredShapeVisualizer::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKReportColoredShapeVisualizer>(Source)) {
    if (s == this) return;
    SetConditionalShapeProperties(s->GetConditionalShapeProperties());
    FAbsoluteValues = s->FAbsoluteValues;
    FMaxSize = s->FMaxSize;
  }
  TZKReportCustomShapeVisualizer::Assign(Source);
}

// FMaxSize is a length in the style's units, so it has to follow a change of units together with
// the lengths that the base class converts.
void TZKReportColoredShapeVisualizer::ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits,
                                                              TZKStyleUnits NewUnits) {
  TZKReportCustomShapeVisualizer::ConvertToDifferentUnits(AZKStyle, OldUnits, NewUnits);
  FMaxSize = TZKStyle::GetAsDifferentUnitsEx(FMaxSize, OldUnits, NewUnits);
}

// Picks the colour and angle for a value by walking the conditions from last to first and taking
// the first threshold that the key reaches. This gives the highest threshold reached only if the
// collection is in ascending order: with 75 before 0, the 0 would win for a key of 80.
void TZKReportColoredShapeVisualizer::GetConditionalColorAndAngle(double V, double Min, double Max,
                                                                  TAlphaColor& Color, double& Angle) const {
  // With absolute values the thresholds are compared with the value itself, otherwise with its
  // percentage of the range. For Min 50, Max 250 and V 150 the key is 100 * 100 / 200 = 50.
  const double key = FAbsoluteValues ? V : (V - Min) * 100 / (Max - Min);
  const double start = GetShapeProperties()->GetStartAngle();
  for (int i = FConditionalShapeProperties->GetCount() - 1; i >= 0; --i) {
    const TZKConditionalShapePropertiesItem* c = FConditionalShapeProperties->GetItem(i);
    double threshold;
    // The comparison is inclusive: with thresholds 0, 50 and 75 a key of 50 fails 75 and takes the
    // condition at 50. Conditions without a usable threshold are passed over.
    if (ConditionThreshold(c->GetValue(), threshold) && key >= threshold) {
      Color = c->GetAlphaColor();
      // The condition's angle is added to the shape's own start angle: a start of 90 and a delta
      // of -45 give 45.
      Angle = c->GetDeltaAngle() + start;
      return;
    }
  }
  // No condition matched, so the shape keeps the visualizer's own colour and start angle.
  Color = GetAlphaColor();
  Angle = start;
}

// The pen gets the true fill colour, from which it may derive the outline, while the brush gets 0
// in design mode so that only the outline is drawn.
void TZKReportColoredShapeVisualizer::SetPenAndBrush(TZKFMXCanvas* ZKCanvas, TAlphaColor Color,
                                                     PZKScreenAndDevice PSaD, float PixelsPerInch,
                                                     TZKReportDrawingMode DrawingMode, TZKStyle*,
                                                     TZKGraphicInterface* GI) const {
  SetShapePen(ZKCanvas, GetLineAlphaColor(), Color, PSaD, PixelsPerInch, DrawingMode, GI);
  GI->SetBrush(ZKCanvas, Color != 0 && DrawingMode != zkrdmDesign ? Color : 0, 255);
}

// Works out the size the cell needs. A MaxSize above 0 caps both sides at that length plus the
// margins: with 20 pixels and margins of 2, a cell of 100 by 40 is cut to 24 by 24. Zero means no
// limit.
TSizeF TZKReportColoredShapeVisualizer::GetContentSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle,
                                                       int PixelsPerInch) {
  float w = MinCellSize.cx, h = MinCellSize.cy;
  if (FMaxSize > 0) {
    const float hm = LengthToPixels(GetHMargin(), AZKStyle, PixelsPerInch);
    const float vm = LengthToPixels(GetVMargin(), AZKStyle, PixelsPerInch);
    const float m = LengthToPixels(FMaxSize, AZKStyle, PixelsPerInch);
    w = std::min(w, m + 2 * hm);
    h = std::min(h, m + 2 * vm);
  }
  EmbedSquare(w, h, w, h, GetShapeScaleX(), nullptr);
  // The box comes from the same GetShapeBoxSize that DisplayValue draws with, so measuring and
  // drawing follow one formula. There is no device here, hence the null.
  const TSizeF box = GetShapeBoxSize(MinCellSize, AZKStyle, nullptr, static_cast<float>(PixelsPerInch));
  return HoldPlacedPicture(*this, {w, h}, box.cx, box.cy, LengthToPixels(GetHMargin(), AZKStyle, PixelsPerInch),
                           LengthToPixels(GetVMargin(), AZKStyle, PixelsPerInch));
}

TSizeF TZKReportColoredShapeVisualizer::GetShapeBoxSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle,
                                                        PZKScreenAndDevice PSaD, float PixelsPerInch) const {
  return FitPictureBox(*this, FMaxSize, GetShapeScaleX(), MinCellSize, AZKStyle, PSaD, PixelsPerInch);
}

void TZKReportColoredShapeVisualizer::DisplayValue(TCanvas* Canvas, const TRectF& R, const TSizeF& MinCellSize,
                                                   const Variant& Value, TZKStyle* AZKStyle, bool, bool,
                                                   PZKScreenAndDevice PSaD, float PixelsPerInch,
                                                   TZKReportDrawingMode DrawingMode, bool InPaintMethod) {
  // 1. A box needs a positive width; the corrected value is kept.
  if (GetShapeScaleX() <= 0) SetShapeScaleX(1);
  // 2. Range and value.
  double mn = 0, mx = 0, v = 0;
  // Only value mode needs the range; the sample modes leave the three numbers at 0 and do not read
  // them. Without a usable range or value nothing is drawn.
  if (DrawingMode == zkrdmValue && !GetMMV(mn, mx, v, Value, false, true)) return;

  // 3-6. The shape's box.
  const float hm = ZKReportLengthToPixels(GetHMargin(), AZKStyle, PSaD, PixelsPerInch, false);
  const float vm = ZKReportLengthToPixels(GetVMargin(), AZKStyle, PSaD, PixelsPerInch, true);
  // This has to follow the correction of ShapeScaleX above, as the box size is computed from it.
  const TSizeF size = GetShapeBoxSize(MinCellSize, AZKStyle, PSaD, PixelsPerInch);
  // 7.
  const TRectF box = GetVisualizerRect(R, size.cx, size.cy, hm, vm);

  // 8.
  TZKVisualizerDrawing d(Canvas, InPaintMethod);
  if (!d.Ready()) return;
  TZKGraphicInterface* gi = d.GI();
  TZKFMXCanvas* wr = d.W();

  // 9-10. Colour and angle by the conditions; the samples show the shape as set.
  TAlphaColor color = GetAlphaColor();
  double angle = GetShapeProperties()->GetStartAngle();
  // The colour must be settled before SetPenAndBrush, because both the pen and the gradient below
  // depend on it. The angle is used only in the final DrawShape.
  if (DrawingMode == zkrdmValue) GetConditionalColorAndAngle(v, mn, mx, color, angle);
  SetPenAndBrush(wr, color, PSaD, PixelsPerInch, DrawingMode, AZKStyle, gi);

  // 11. The gradient: lighter at the top.
  if (GetGradient() && DrawingMode != zkrdmDesign) {
    // The colour is read back from the brush, so a shape without fill (0) gets no gradient and
    // stays hollow.
    const TAlphaColor c = gi->GetBrushColor(wr);
    if (c != 0)
      gi->SetGradientBrush(wr, ZK_ChangeColorLuminance(c, 2.0), box.Left, box.Top, box.Right, box.Bottom, c, true,
                           255, 255);
  }
  // 12.
  const TZKReportShapeProperties* sp = GetShapeProperties();
  // The angle passed on already includes the start angle, so it must not be added again.
  DrawShape(gi, wr, sp->GetShape(), box, sp->GetMiddlePercent(), sp->GetPointCount(), angle);
}

ZK_PUBLISHED_PROPERTIES(TZKReportColoredShapeVisualizer, P) {
  using T = TZKReportColoredShapeVisualizer;
  P.Collection(u"ConditionalShapeProperties", &T::GetConditionalShapeProperties);
  P.Boolean(u"AbsoluteValues", &T::GetAbsoluteValues, &T::SetAbsoluteValues).Default(false);
  P.Integer(u"MaxSize", &T::GetMaxSize, &T::SetMaxSize).Default(0);
}

}  // namespace zk
