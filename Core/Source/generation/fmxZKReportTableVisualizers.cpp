/*
 * Gives concrete visualizers their shared settings, geometry and storage, and implements the
 * collection that holds them. GetMMV limits a cell's value to the range, LengthToPixels turns
 * style lengths into pixels, and EmbedSquare and GetVisualizerRect size and place a picture.
 * MakeBitmap runs a whole drawing: it asks GetContentSize for the size, prepares a bitmap and
 * calls the derived class's DisplayValue. Colours are stored through DefineProperties, while
 * margins and alignments go through the published properties.
 */
#include "generation/fmxZKReportTableVisualizers.h"

#include <algorithm>
#include <cmath>

#include "data/fmxZKReportTypes.h"
#include "generation/fmxZKReportTableInternal.h"
#include "rtl/PropertyStream.h"
#include "rtl/SysUtils.h"

namespace zk {

// For example, 0x80FF0000 (alpha 128) gives true and 0xFF638EC6 gives false. A colour of exactly 0
// gives false although its alpha is 0.
bool IsColorOpacityStored(TAlphaColor Color) { return Color != 0 && TAlphaColorRec::A(Color) != 255; }

// At 96 pixels per inch, 1440 twips and 914400 EMU both give 96 pixels, since each is one inch.
TZKCoord LengthToPixels(TZKStyleLength Length, const TZKStyle* AZKStyle, double PixelsPerInch) {
  TZKCoord r = 0;
  if (AZKStyle) {
    switch (AZKStyle->GetUnits()) {
      case zkstuPixels: r = MulDivCoords(Length, PixelsPerInch, TZKStyle::GetUnitsPixelsPerInch()); break;
      case zkstuTwips: r = FloatToCoord(Length / 1440.0 * PixelsPerInch); break;
      case zkstuEMU: r = FloatToCoord(Length / 914400.0 * PixelsPerInch); break;
      default: r = 0; break;
    }
  }
  // One twip at 96 pixels per inch is about 0.07 pixels and becomes 1, so thin lines and small
  // margins do not vanish. The step also follows the null-style and default cases: a length of 5
  // without a style gives 1, and only a length of 0 stays 0.
  if (std::fabs(r) < 1) {
    if (Length > 0) r = 1;
    else if (Length < 0) r = -1;
  }
  return r;
}

// ---- TZKReportCustomValueVisualizer ------------------------------------------------------

TZKReportCustomValueVisualizer::TZKReportCustomValueVisualizer(TCollection* Collection)
    : TZKReportCustomValueVisualizerBase(Collection) {}

// The test relies on zkchaRight being the highest accepted value in enum order. The published
// property lists just these three names, so a higher value would have no name to be stored under.
void TZKReportCustomValueVisualizer::SetHAlign(TZKCellHAlign Value) {
  FHAlign = Value <= zkchaRight ? Value : zkchaCenter;
}

void TZKReportCustomValueVisualizer::SetVAlign(TZKCellVAlign2 Value) {
  FVAlign = Value <= zkcva2Bottom ? Value : zkcva2Center;
}

TSizeF TZKReportCustomValueVisualizer::GetContentSize(const TSizeF& MinCellSize, TZKStyle*, int) {
  return MinCellSize;
}

void TZKReportCustomValueVisualizer::ConvertToDifferentUnits(TZKStyle*, TZKStyleUnits OldUnits,
                                                             TZKStyleUnits NewUnits) {
  FVMargin = TZKStyle::GetAsDifferentUnitsEx(FVMargin, OldUnits, NewUnits);
  FHMargin = TZKStyle::GetAsDifferentUnitsEx(FHMargin, OldUnits, NewUnits);
}

void TZKReportCustomValueVisualizer::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKReportCustomValueVisualizer>(Source)) {
    // Assigning to itself ends here, before the base class's Assign is reached.
    if (s == this) return;
    FColor = s->FColor;
    FLineColor = s->FLineColor;
    FVMargin = s->FVMargin;
    FHMargin = s->FHMargin;
    FVAlign = s->FVAlign;
    FHAlign = s->FHAlign;
  }
  TZKReportCustomValueVisualizerBase::Assign(Source);
}

std::unique_ptr<TZKGraphicInterface> TZKReportCustomValueVisualizer::CreateGraphicInterface() {
  return TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface();
}

bool TZKReportCustomValueVisualizer::GetMMV(double& AMin, double& AMax, double& AValue, const Variant& Value,
                                            bool NonNegativeMin, bool CheckRange) const {
  if (VarIsClearOrNull(GetMinValue()) || VarIsClearOrNull(GetMaxValue()) || VarIsClearOrNull(Value)) return false;
  AMin = GetFloat(GetMinValue());
  AMax = GetFloat(GetMaxValue());
  // The minimum is raised before the range is checked, so a range of -10 to -5 becomes 0 to -5 and
  // fails the check.
  if (NonNegativeMin && AMin < 0) AMin = 0;
  // The negated comparison also rejects a NaN range. AMin and AMax are already written when this
  // returns false, but AValue is not.
  if (CheckRange && !(AMax - AMin > 1e-8)) return false;
  AValue = GetFloat(Value);
  // In a range of 0 to 100, 130 becomes 100 and -5 becomes 0. The upper bound is applied last, so
  // it wins if the range is reversed and CheckRange is off.
  if (AMin > AValue) AValue = AMin;
  if (AValue > AMax) AValue = AMax;
  return true;
}

TRectF TZKReportCustomValueVisualizer::GetVisualizerRect(const TRectF& R, float Width, float Height,
                                                         float HMarginPx, float VMarginPx) const {
  TRectF r = R;
  auto centred = [](float From, float To, float Size) -> float {
    // With edges 0 and 101 and a size of 50, the offset is 25.5, cut to 25. A size of 110 gives
    // -4.5, cut to -4, so a picture too large for R sticks out on both sides. A result that is not
    // finite counts as offset 0.
    const double d = (static_cast<double>(To) - From - Size) / 2;
    return From + static_cast<float>(std::isfinite(d) ? std::trunc(d) : 0.0);
  };
  switch (FHAlign) {
    case zkchaLeft:
      r.Left = R.Left + HMarginPx;
      r.Right = r.Left + Width;
      break;
    case zkchaRight:
      r.Right = R.Right - HMarginPx;
      r.Left = r.Right - Width;
      break;
    default:
      r.Left = centred(R.Left, R.Right, Width);
      r.Right = r.Left + Width;
      break;
  }
  switch (FVAlign) {
    case zkcva2Top:
      r.Top = R.Top + VMarginPx;
      r.Bottom = r.Top + Height;
      break;
    case zkcva2Bottom:
      r.Bottom = R.Bottom - VMarginPx;
      r.Top = r.Bottom - Height;
      break;
    default:
      r.Top = centred(R.Top, R.Bottom, Height);
      r.Bottom = r.Top + Height;
      break;
  }
  return r;
}

namespace {

// Banker's rounding that never raises (non-finite values give 0).
float RoundPx(double X) { return std::isfinite(X) ? static_cast<float>(std::nearbyint(X)) : 0.0f; }

}  // namespace

void TZKReportCustomValueVisualizer::EmbedSquare(float Width, float Height, float& W, float& H, int Percent,
                                                 PZKScreenAndDevice PSaD) {
  // At least 1 per cent, so the divisions by ratio below never divide by zero.
  const int p = std::max(Percent, 1);
  const double ratio = p / 100.0;
  const bool squarePixels = !PSaD || PSaD->ppixDevice == PSaD->ppiyDevice;
  // The plain square takes the shorter side as it is, without the rounding done further down.
  if (squarePixels && p == 100) {
    W = H = Width < Height ? Width : Height;
    return;
  }
  // Resolutions of 1 make the inch sizes below equal to pixel sizes, which treats pixels as
  // square.
  double resX = 1, resY = 1;
  if (PSaD && PSaD->ppixDevice > 0 && PSaD->ppiyDevice > 0) {
    resX = PSaD->ppixDevice;
    resY = PSaD->ppiyDevice;
  }
  const double xIn = Width / resX, yIn = Height / resY;
  // True when the full height would need more width than there is. At 50 per cent, 30 x 80 gives
  // 4000 > 3000, so the width limits and the box is 30 x 60; 100 x 80 gives 4000 against 10000, so
  // the height limits and the box is 40 x 80.
  if (p * yIn > 100 * xIn) {
    W = Width;
    H = static_cast<float>(resY * xIn / ratio);
    if (H > Height) {
      H = Height;
      W = RoundPx(resX * yIn * ratio);
    }
  } else {
    H = Height;
    W = RoundPx(resX * yIn * ratio);
    // Rounding can push the width past its limit. For 10.7 x 21.3 at 50 per cent, 10.65 rounds to
    // 11, so W falls back to 10.7 and H becomes 21.
    if (W > Width) {
      W = Width;
      H = RoundPx(resY * xIn / ratio);
    }
  }
}

std::unique_ptr<TBitmap> TZKReportCustomValueVisualizer::MakeBitmap(const TSizeF& MinCellSize, const Variant& Value,
                                                                    TZKStyle* AZKStyle, int PixelsPerInch) {
  auto bmp = std::make_unique<TBitmap>();
  const TSizeF s = GetContentSize(MinCellSize, AZKStyle, PixelsPerInch);
  // NaN and negative sizes give 0, and large ones are capped before the cast, because converting a
  // float outside the int32_t range is undefined.
  auto side = [](float V) -> int32_t {
    if (!(V > 0)) return 0;
    if (V >= TBitmap::MaxSide) return TBitmap::MaxSide;
    return static_cast<int32_t>(std::nearbyint(V));
  };
  const int32_t w = side(s.cx), h = side(s.cy);
  // The product is taken in 64 bits so that it cannot overflow before the comparison.
  if (int64_t(w) * h > TBitmap::MaxPixels) return bmp;  // refused: an empty bitmap
  bmp->SetSize(w, h);
  // The drawing uses the unrounded size: 20.4 x 15.6 is drawn into a bitmap of 20 x 16.
  DisplayValue(&bmp->GetCanvas(), TRectF(0, 0, s.cx, s.cy), MinCellSize, Value, AZKStyle, false, false, nullptr,
               static_cast<float>(PixelsPerInch), zkrdmValue, false);
  return bmp;
}

void TZKReportCustomValueVisualizer::DefineProperties(TFiler& Filer) {
  TZKReportCustomValueVisualizerBase::DefineProperties(Filer);
  // A colour and its opacity are two entries over one field. The defaults come from virtual
  // getters, so a derived class's own defaults decide what is written.
  DefineReportColor(Filer, u"Color", FColor, GetDefaultColorValue());
  DefineReportColor(Filer, u"LineColor", FLineColor, GetDefaultLineColorValue());
  DefineReportOpacity(Filer, u"ColorOpacity", FColor);
  DefineReportOpacity(Filer, u"LineColorOpacity", FLineColor);
}

ZK_PUBLISHED_PROPERTIES(TZKReportCustomValueVisualizer, P) {
  using T = TZKReportCustomValueVisualizer;
  // These two properties are published but not written, since DefineProperties already stores the
  // same fields.
  auto never = [](T&) { return false; };
  P.Color(u"AlphaColor", &T::GetAlphaColor, &T::SetAlphaColor).Stored(never);
  P.Color(u"LineAlphaColor", &T::GetLineAlphaColor, &T::SetLineAlphaColor).Stored(never);
  // The defaults here must match the field initialisers in the header: a value equal to its
  // default is not written, so a reader keeps what the constructor set.
  P.Integer(u"VMargin", &T::GetVMargin, &T::SetVMargin).Default(0);
  P.Integer(u"HMargin", &T::GetHMargin, &T::SetHMargin).Default(0);
  P.Enumeration(u"VAlign", &T::GetVAlign, &T::SetVAlign, {u"zkcva2Top", u"zkcva2Center", u"zkcva2Bottom"})
      .Default(zkcva2Center);
  P.Enumeration(u"HAlign", &T::GetHAlign, &T::SetHAlign, {u"zkchaLeft", u"zkchaCenter", u"zkchaRight"})
      .Default(zkchaCenter);
}

// ---- TZKReportValueVisualizers ------------------------------------------------------------

TZKReportValueVisualizers::TZKReportValueVisualizers(TPersistent* AOwner)
    : TZKReportCustomValueVisualizerCollection(AOwner, TCollectionItemClass{TZKReportCustomValueVisualizer::StaticClass(),
                                                                            nullptr}) {}

// The items are released while this class is still whole, before the base destructors run.
TZKReportValueVisualizers::~TZKReportValueVisualizers() { Clear(); }

TZKReportCustomValueVisualizer* TZKReportValueVisualizers::GetItems(int Index) const {
  return static_cast<TZKReportCustomValueVisualizer*>(GetItem(Index));
}

void TZKReportValueVisualizers::SetItems(int Index, TZKReportCustomValueVisualizer* Value) { SetItem(Index, Value); }

// The collection takes over the item, and the returned pointer only refers to it.
TZKReportCustomValueVisualizer* TZKReportValueVisualizers::Add(std::unique_ptr<TZKReportCustomValueVisualizer> Item) {
  return static_cast<TZKReportCustomValueVisualizer*>(AddItem(std::move(Item)));
}

std::unique_ptr<TCollectionItem> TZKReportValueVisualizers::CreateItem() {
  throw EClassNotFound(u"Class " + TZKReportCustomValueVisualizer::StaticClass()->ClassName() + u" not found");
}

}  // namespace zk
