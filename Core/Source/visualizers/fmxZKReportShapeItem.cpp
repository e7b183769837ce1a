/*
 * Implements a document item that shows one library shape, from its settings and their storage to
 * its sizes and painting. Lengths are kept in the units of the document's style and become pixels
 * through ZKShapeLengthToPixels when a size is asked for or something is drawn. Screen painting,
 * printing and drawing into a bitmap each work out a rectangle and pixel lengths and then meet in
 * DoPaint. Settings are reached by number or by name, and the saved form is a list of named lines
 * holding the values that differ from the defaults, so reading has to start from a freshly
 * initialised item.
 */
#include "visualizers/fmxZKReportShapeItem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "rtl/Exceptions.h"
#include "scrivane/GraphicHandler.h"
#include "scrivane/ItemRegistry.h"
#include "scrivane/RootProperties.h"
#include "scrivane/ZKData.h"
#include "scrivane/ZKF.h"
#include "scrivane/ZKStrings.h"

namespace zk {

namespace {

// Indexed by property id minus FirstPropertyId, so the order here must follow the ids exactly. The
// names are matched letter for letter on reading, and OwnZKFLines spells them out again for
// writing; a renamed or added entry has to be changed in both places.
const UnicodeString PropertyNames[] = {
    u"shapecolor",         u"startshapecolor", u"linecolor",         u"linewidth",
    u"lineusesfillcolor",  u"equalsides",      u"gradienttype",      u"backgroundopacity",
    u"shapeopacity",       u"shape",           u"pointcount",        u"middlepercent",
    u"startangle",         u"shapecoloropacity", u"startshapecoloropacity", u"linecoloropacity"};
constexpr int32_t FirstPropertyId = zksipShapeColor;
constexpr int32_t LastPropertyId = zksipLineColorOpacity;

// Rounds to the nearest whole number, halves to the even neighbour, limited
// to the 32-bit range; NaN gives 0.
int32_t RoundToInt(double V) {
  // NaN and out-of-range values are dealt with before the cast, because converting them to an
  // integer is undefined in C++. With the usual rounding mode 2.5 becomes 2 and 3.5 becomes 4.
  if (std::isnan(V)) return 0;
  const double r = std::nearbyint(V);
  if (r <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (r >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

// A length in pixels of a device whose resolution is PixelsPerInch (one
// direction), with the one-pixel adjustment when Adjust.
TZKCoord DeviceLength(TZKStyleLength L, const TZKStyle* AZKStyle, double PixelsPerInch, bool Adjust) {
  return ZKShapeLengthToPixels(L, AZKStyle, PixelsPerInch, Adjust);
}

// A device's own resolution takes precedence; PixelsPerInch counts only when there is no device.
int32_t HorzPPI(PZKScreenAndDevice PSaD, double PixelsPerInch) {
  return PSaD ? PSaD->ppixDevice : RoundToInt(PixelsPerInch);
}
int32_t VertPPI(PZKScreenAndDevice PSaD, double PixelsPerInch) {
  return PSaD ? PSaD->ppiyDevice : RoundToInt(PixelsPerInch);
}

// No data gives no style, and ZKShapeLengthToPixels accepts a null style, so callers can pass the
// result on unchecked.
TZKStyle* StyleOf(TCustomZKData* ZKData) { return ZKData ? ZKData->GetZKStyle() : nullptr; }

}  // namespace

UnicodeString GetZKShapeItemPropertyName(int32_t Id) {
  // An id outside the table gives an empty name; without this test the index below would leave the
  // array.
  if (Id < FirstPropertyId || Id > LastPropertyId) return UnicodeString();
  return PropertyNames[Id - FirstPropertyId];
}

// There are 1440 twips or 914400 EMU to an inch, so 720 twips at 96 pixels per inch give 48
// pixels. Without a style the units are unknown and the length counts as 0 before the adjustment.
TZKCoord ZKShapeLengthToPixels(TZKStyleLength Length, const TZKStyle* AZKStyle, double PixelsPerInch, bool Adjust) {
  TZKCoord r = 0;
  if (AZKStyle) {
    switch (AZKStyle->GetUnits()) {
      case zkstuPixels: r = MulDivCoords(Length, PixelsPerInch, TZKStyle::GetUnitsPixelsPerInch()); break;
      case zkstuTwips: r = FloatToCoord(Length / 1440.0 * PixelsPerInch); break;
      case zkstuEMU: r = FloatToCoord(Length / 914400.0 * PixelsPerInch); break;
      default: r = 0; break;
    }
  }
  // Keeps thin lengths visible: 5 twips at 96 pixels per inch are about 0.33 pixel and become 1,
  // and -5 twips become -1. A length of 0 stays 0, so something switched off does not come back as
  // a one-pixel line.
  if (Adjust && std::fabs(r) < 1) {
    if (Length >= 1) r = 1;
    else if (Length < 0) r = -1;
  }
  return r;
}

// ---- TZKShapeItemInfo -------------------------------------------------------------------

TZKShapeItemInfo::TZKShapeItemInfo(TCustomZKData* ZKData)
    : TZKRectItemInfo(ZKData), FShapeProperties(std::make_unique<TZKReportShapeProperties>()) {
  SetStyleNo(ZKShapeItemStyleNo);
  Init();
}

TZKShapeItemInfo::~TZKShapeItemInfo() = default;

// Resets the colours, sizes and flags, but neither the shape parameters nor the alternative text.
// The default sizes are plain numbers in whatever units the style uses; no conversion takes place
// here.
void TZKShapeItemInfo::Init() {
  FColor = DefaultColor;
  FStartColor = DefaultStartColor;
  FLineColor = DefaultLineColor;
  FLineWidth = DefaultLineWidth;
  FWidth = DefaultSize;
  FHeight = DefaultSize;
  FLineUsesFillColor = false;
  FEqualSides = true;
  FGradientType = zkgtNone;
  FBackgroundOpacity = zkOpaque;
  FOpacity = zkOpaque;
}

void TZKShapeItemInfo::SetShapeProperties(TZKReportShapeProperties* Value) {
  if (Value) FShapeProperties->Assign(Value);
}

void TZKShapeItemInfo::Assign(TPersistent* Source) {
  // A source of another class skips this block and gives only what the base class can take from
  // it. The item itself as source is skipped as well. A new field must be added to this list, or
  // copies of the item lose it.
  if (auto* s = ObjectAs<TZKShapeItemInfo>(Source); s && s != this) {
    FColor = s->FColor;
    FStartColor = s->FStartColor;
    FLineColor = s->FLineColor;
    FLineWidth = s->FLineWidth;
    FLineUsesFillColor = s->FLineUsesFillColor;
    FEqualSides = s->FEqualSides;
    FGradientType = s->FGradientType;
    FBackgroundOpacity = s->FBackgroundOpacity;
    FOpacity = s->FOpacity;
    SetShapeProperties(s->FShapeProperties.get());
    FWidth = s->FWidth;
    FHeight = s->FHeight;
    FAlt = s->FAlt;
  }
  TZKRectItemInfo::Assign(Source);
}

void TZKShapeItemInfo::ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits,
                                               bool Recursive) {
  // The base converts its own lengths first, then the three lengths kept here follow. If one were
  // left out, its old number would be read in the new units: a width of 1440 twips, one inch,
  // would turn into 1440 pixels. Angle, point count and percentage have no units and stay.
  TZKRectItemInfo::ConvertToDifferentUnits(AZKStyle, OldUnits, NewUnits, Recursive);
  FLineWidth = TZKStyle::GetAsDifferentUnitsEx(FLineWidth, OldUnits, NewUnits);
  FWidth = TZKStyle::GetAsDifferentUnitsEx(FWidth, OldUnits, NewUnits);
  FHeight = TZKStyle::GetAsDifferentUnitsEx(FHeight, OldUnits, NewUnits);
}

bool TZKShapeItemInfo::GetBoolValue(int Prop) const {
  if (Prop == zkbqPrintsAsBitmap || Prop == zkbqOwnExports) return true;
  return TZKRectItemInfo::GetBoolValue(Prop);
}

bool TZKShapeItemInfo::GetBoolValueEx(int Prop, const TZKStyle* AZKStyle) const {
  switch (Prop) {
    case zkbqxTransparent:
    case zkbqxShowsSpecialChars: return false;
    case zkbqxActsAsPicture: return true;
    // Other questions go straight to TCustomZKItemInfo, past any answer of TZKRectItemInfo.
    default: return TCustomZKItemInfo::GetBoolValueEx(Prop, AZKStyle);
  }
}

bool TZKShapeItemInfo::SetExtraIntProperty(int Prop, int32_t Value) {
  switch (Prop) {
    // Width and height are taken as they come, in style units and not in pixels. They are the size
    // of the shape's area without padding, border and spacing.
    case zkeipImageWidth: FWidth = Value; return true;
    case zkeipImageHeight: FHeight = Value; return true;
    default: return TZKRectItemInfo::SetExtraIntProperty(Prop, Value);
  }
}

bool TZKShapeItemInfo::GetExtraIntProperty(int Prop, int32_t& Value) const {
  switch (Prop) {
    case zkeipImageWidth: Value = FWidth; return true;
    case zkeipImageHeight: Value = FHeight; return true;
    default: return TZKRectItemInfo::GetExtraIntProperty(Prop, Value);
  }
}

bool TZKShapeItemInfo::SetExtraStrProperty(int Prop, const UnicodeString& Value) {
  if (Prop == zkespAlt) {
    FAlt = Value;
    return true;
  }
  return TZKRectItemInfo::SetExtraStrProperty(Prop, Value);
}

bool TZKShapeItemInfo::GetExtraStrProperty(int Prop, UnicodeString& Value) const {
  if (Prop == zkespAlt) {
    Value = FAlt;
    return true;
  }
  return TZKRectItemInfo::GetExtraStrProperty(Prop, Value);
}

bool TZKShapeItemInfo::SetExtraIntPropertyEx(int Prop, int32_t Value) {
  // Used by the three opacity ids at the end, which replace just the alpha byte of a colour and
  // keep its red, green and blue. The colour ids replace all four bytes, so a colour has to be set
  // before its opacity.
  const auto alpha = static_cast<uint8_t>(Value & 0xFF);
  switch (Prop) {
    case zksipShapeColor: FColor = static_cast<TAlphaColor>(Value); return true;
    case zksipStartShapeColor: FStartColor = static_cast<TAlphaColor>(Value); return true;
    case zksipLineColor: FLineColor = static_cast<TAlphaColor>(Value); return true;
    case zksipLineWidth: FLineWidth = Value; return true;
    case zksipLineUsesFillColor: FLineUsesFillColor = Value != 0; return true;
    case zksipEqualSides: FEqualSides = Value != 0; return true;
    // Kept to one byte, so 257 is stored as 1. DoPaint tests for the vertical and horizontal types
    // by name and fills plainly for other values.
    case zksipGradientType: FGradientType = static_cast<TZKGradientType>(Value & 0xFF); return true;
    case zksipBackgroundOpacity: FBackgroundOpacity = Value; return true;
    case zksipShapeOpacity: FOpacity = Value; return true;
    case zksipShape: FShapeProperties->SetShape(static_cast<TZKReportShape>(Value & 0xFF)); return true;
    case zksipPointCount: FShapeProperties->SetPointCount(Value); return true;
    case zksipMiddlePercent: FShapeProperties->SetMiddlePercent(Value); return true;
    // The angle travels as whole hundredths of a degree: 4550 means 45.5 degrees.
    case zksipStartAngle: FShapeProperties->SetStartAngle(Value / 100.0); return true;
    case zksipShapeColorOpacity: FColor = TAlphaColorRec::WithAlpha(FColor, alpha); return true;
    case zksipStartShapeColorOpacity: FStartColor = TAlphaColorRec::WithAlpha(FStartColor, alpha); return true;
    case zksipLineColorOpacity: FLineColor = TAlphaColorRec::WithAlpha(FLineColor, alpha); return true;
    default: return TCustomZKItemInfo::SetExtraIntPropertyEx(Prop, Value);
  }
}

bool TZKShapeItemInfo::GetExtraIntPropertyEx(int Prop, int32_t& Value) const {
  switch (Prop) {
    // A colour with a high alpha byte comes out as a negative number; casting it back in the
    // setter restores the same bits.
    case zksipShapeColor: Value = static_cast<int32_t>(FColor); return true;
    case zksipStartShapeColor: Value = static_cast<int32_t>(FStartColor); return true;
    case zksipLineColor: Value = static_cast<int32_t>(FLineColor); return true;
    case zksipLineWidth: Value = FLineWidth; return true;
    case zksipLineUsesFillColor: Value = FLineUsesFillColor ? 1 : 0; return true;
    case zksipEqualSides: Value = FEqualSides ? 1 : 0; return true;
    case zksipGradientType: Value = FGradientType; return true;
    case zksipBackgroundOpacity: Value = FBackgroundOpacity; return true;
    case zksipShapeOpacity: Value = FOpacity; return true;
    case zksipShape: Value = FShapeProperties->GetShape(); return true;
    case zksipPointCount: Value = FShapeProperties->GetPointCount(); return true;
    case zksipMiddlePercent: Value = FShapeProperties->GetMiddlePercent(); return true;
    // Rounded, not cut off: 0.29 * 100 is slightly below 29 in floating point and would otherwise
    // come back as 28.
    case zksipStartAngle: Value = RoundToInt(FShapeProperties->GetStartAngle() * 100); return true;
    case zksipShapeColorOpacity: Value = TAlphaColorRec::A(FColor); return true;
    case zksipStartShapeColorOpacity: Value = TAlphaColorRec::A(FStartColor); return true;
    case zksipLineColorOpacity: Value = TAlphaColorRec::A(FLineColor); return true;
    default: return TCustomZKItemInfo::GetExtraIntPropertyEx(Prop, Value);
  }
}

TZKReformatKind TZKShapeItemInfo::GetExtraIntPropertyReformat(int Prop) const {
  // This is a range test, so it depends on the order of the ids; an id placed between these two
  // also asks for formatting.
  if (Prop >= zksipShapeColor && Prop <= zksipStartAngle) return zkrkFormat;
  return TZKRectItemInfo::GetExtraIntPropertyReformat(Prop);
}

bool TZKShapeItemInfo::SetExtraCustomProperty(const UnicodeString& PropName, const UnicodeString& Value) {
  int32_t id = -1;
  // Searches for an exact match; i plus FirstPropertyId is then the id. A name that is not in the
  // table is left to the base class.
  for (int32_t i = 0; i <= LastPropertyId - FirstPropertyId; ++i)
    if (PropertyNames[i] == PropName) {
      id = FirstPropertyId + i;
      break;
    }
  if (id < 0) return TZKRectItemInfo::SetExtraCustomProperty(PropName, Value);
  // Not a whole number: EConvertError, which the reader reports with the line.
  int32_t v = ZKStrToIntW(Value);
  // Colours are stored in the TColor form and must be turned into alpha colours before they are
  // set. The other values, the opacity bytes included, are passed on as plain numbers.
  if (id == zksipShapeColor || id == zksipStartShapeColor || id == zksipLineColor)
    v = static_cast<int32_t>(ZK_TColorToZKColor(static_cast<uint32_t>(v)));
  return SetExtraIntPropertyEx(id, v);
}

// ---- storage -------------------------------------------------------------------------------------

std::vector<std::string> TZKShapeItemInfo::OwnZKFLines() const {
  TMemoryStream s;
  auto colour = [&](const char16_t* Name, TAlphaColor C, TAlphaColor Default) {
    if (C != Default) WriteZKFExtraCustomPropertyInt(s, Name, static_cast<int32_t>(ZK_ZKColorToTColor(C, false)));
  };
  auto integer = [&](const char16_t* Name, bool Differs, int32_t V) {
    if (Differs) WriteZKFExtraCustomPropertyInt(s, Name, V);
  };
  const TZKReportShapeProperties& sp = *FShapeProperties;
  // Compared with 0 after rounding to hundredths, so an angle of 0.004 degrees counts as 0 and is
  // not written.
  const int32_t angle = RoundToInt(sp.GetStartAngle() * 100);
  colour(u"shapecolor", FColor, DefaultColor);
  colour(u"startshapecolor", FStartColor, DefaultStartColor);
  colour(u"linecolor", FLineColor, DefaultLineColor);
  integer(u"linewidth", FLineWidth != DefaultLineWidth, FLineWidth);
  // A flag is written just in its unusual state, so the value is fixed: 1 here, and 0 for
  // equalsides, which is on by default.
  integer(u"lineusesfillcolor", FLineUsesFillColor, 1);
  integer(u"equalsides", !FEqualSides, 0);
  integer(u"gradienttype", FGradientType != zkgtNone, FGradientType);
  integer(u"backgroundopacity", FBackgroundOpacity != zkOpaque, FBackgroundOpacity);
  integer(u"shapeopacity", FOpacity != zkOpaque, FOpacity);
  integer(u"shape", sp.GetShape() != zkrshCircle, sp.GetShape());
  integer(u"pointcount", sp.GetPointCount() != TZKReportShapeProperties::DefaultPointCount, sp.GetPointCount());
  integer(u"middlepercent", sp.GetMiddlePercent() != TZKReportShapeProperties::DefaultMiddlePercent,
          sp.GetMiddlePercent());
  integer(u"startangle", angle != 0, angle);
  // Alpha bytes last: reading sets them on the colours read before.
  auto opacity = [&](const char16_t* Name, TAlphaColor C) {
    // The TColor form written above leaves no room for the alpha byte, hence a line of its own. A
    // missing line stands for an opaque colour. Colour 0 means no colour and gets no opacity line.
    if (C != 0 && TAlphaColorRec::A(C) < 255) WriteZKFExtraCustomPropertyInt(s, Name, TAlphaColorRec::A(C));
  };
  opacity(u"shapecoloropacity", FColor);
  opacity(u"startshapecoloropacity", FStartColor);
  opacity(u"linecoloropacity", FLineColor);

  std::vector<std::string> lines;
  // With all settings at their defaults nothing has been written and the memory pointer may be
  // null, which std::string must not be given.
  const auto* p = static_cast<const char*>(s.GetMemory());
  const std::string text(p ? p : "", static_cast<size_t>(s.GetSize()));
  size_t start = 0;
  // Cuts the text at each '\n' and drops that character: "a\nb\n" gives "a" and "b". This relies
  // on each property having been written as a line that ends with '\n'.
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void TZKShapeItemInfo::SaveZKF(TStream& Stream, const TCustomZKData* Data, int ItemNo, int ParaNo,
                               const UnicodeString& Name, bool ForceSameAsPrev) const {
  // The base writes the header (style number, line count, paragraph,
  // options, text flag, tag, vertical alignment), the name line when the
  // item has a name, and the lines of SaveZKFExtraProperties.
  TZKRectItemInfo::SaveZKF(Stream, Data, ItemNo, ParaNo, Name, ForceSameAsPrev);
}

int TZKShapeItemInfo::GetZKFExtraPropertyCount() const {
  // Has to equal the number of lines SaveZKFExtraProperties writes, because the item's header
  // announces it before the lines follow.
  return TZKRectItemInfo::GetZKFExtraPropertyCount() + static_cast<int>(OwnZKFLines().size());
}

void TZKShapeItemInfo::SaveZKFExtraProperties(TStream& Stream) const {
  TZKRectItemInfo::SaveZKFExtraProperties(Stream);
  for (const std::string& l : OwnZKFLines()) ZKFWriteLine(Stream, l);
}

bool TZKShapeItemInfo::ReadZKFLine(const std::string& Line) { return SetExtraPropertyFromZKFStr(Line); }

// ---- sizes -----------------------------------------------------------------------------------------

int32_t TZKShapeItemInfo::GetImageWidth(const TZKStyle* AZKStyle, double PixelsPerInch) const {
  return RoundToInt(ZKShapeLengthToPixels(FWidth, AZKStyle, PixelsPerInch));
}

int32_t TZKShapeItemInfo::GetImageHeight(const TZKStyle* AZKStyle, double PixelsPerInch) const {
  return RoundToInt(ZKShapeLengthToPixels(FHeight, AZKStyle, PixelsPerInch));
}

int32_t TZKShapeItemInfo::GetImageWidthEx(const TZKStyle* AZKStyle, PZKScreenAndDevice PSaD,
                                          double PixelsPerInch) const {
  // With a device its horizontal resolution is used and PixelsPerInch is ignored. On a device of
  // 600 x 300 dots per inch a side of 1440 twips is 600 pixels wide, while GetImageHeightEx gives
  // 300 for the same length.
  if (!PSaD) return GetImageWidth(AZKStyle, PixelsPerInch);
  return RoundToInt(DeviceLength(FWidth, AZKStyle, PSaD->ppixDevice, true));
}

int32_t TZKShapeItemInfo::GetImageHeightEx(const TZKStyle* AZKStyle, PZKScreenAndDevice PSaD,
                                           double PixelsPerInch) const {
  if (!PSaD) return GetImageHeight(AZKStyle, PixelsPerInch);
  return RoundToInt(DeviceLength(FHeight, AZKStyle, PSaD->ppiyDevice, true));
}

float TZKShapeItemInfo::GetWidth(const TZKStyle* AZKStyle, double PixelsPerInch, float) const {
  // The full width in the line: the shape's area plus the border width on both sides. Unlike
  // GetImageWidth it keeps fractions of a pixel.
  return ZKShapeLengthToPixels(FWidth, AZKStyle, PixelsPerInch) +
         2 * ZKShapeLengthToPixels(GetBorderWidth(), AZKStyle, PixelsPerInch);
}

float TZKShapeItemInfo::GetHeight(const TZKStyle* AZKStyle, double PixelsPerInch, float) const {
  return ZKShapeLengthToPixels(FHeight, AZKStyle, PixelsPerInch) +
         2 * ZKShapeLengthToPixels(GetBorderHeight(), AZKStyle, PixelsPerInch);
}

float TZKShapeItemInfo::GetWidthEx(const TZKStyle* AZKStyle, PZKScreenAndDevice PSaD, double PixelsPerInch,
                                   float MinLineWidth) const {
  if (!PSaD) return GetWidth(AZKStyle, PixelsPerInch, MinLineWidth);
  const double ppi = PSaD->ppixDevice;
  // Shape and border are adjusted separately, so a border of 5 twips on a 96 dpi device takes a
  // whole pixel on each side and adds 2 to the width.
  return DeviceLength(FWidth, AZKStyle, ppi, true) + 2 * DeviceLength(GetBorderWidth(), AZKStyle, ppi, true);
}

float TZKShapeItemInfo::GetHeightEx(const TZKStyle* AZKStyle, PZKScreenAndDevice PSaD, double PixelsPerInch,
                                    float MinLineWidth) const {
  if (!PSaD) return GetHeight(AZKStyle, PixelsPerInch, MinLineWidth);
  const double ppi = PSaD->ppiyDevice;
  return DeviceLength(FHeight, AZKStyle, ppi, true) + 2 * DeviceLength(GetBorderHeight(), AZKStyle, ppi, true);
}

// ---- painting ---------------------------------------------------------------------------------------

std::unique_ptr<TZKGraphicInterface> TZKShapeItemInfo::CreateGraphicInterface() {
  return TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface();
}

// Finds the largest centred area of Src that looks square. Where the pixels are square, or the
// resolution is unknown or not positive, that is the shorter side in pixels: 100 x 60 gives 60 x
// 60, moved 20 to the right.
void TZKShapeItemInfo::EmbedSquare(const TRectF& Src, TRectF& Dst, PZKScreenAndDevice PSaD) {
  const float W = Src.Right - Src.Left, H = Src.Bottom - Src.Top;
  float w = 0, h = 0;
  if (!PSaD || PSaD->ppixDevice == PSaD->ppiyDevice || PSaD->ppixDevice <= 0 || PSaD->ppiyDevice <= 0) {
    w = h = std::min(W, H);
  } else {
    const double ppix = PSaD->ppixDevice, ppiy = PSaD->ppiyDevice;
    // Both sides in inches; the shorter one limits the square. For 600 x 600 pixels at 600 x 300
    // dots per inch kx is 1 and ky is 2, so the result is 600 x 300 pixels, one inch each way,
    // moved down by 150.
    const double kx = W / ppix, ky = H / ppiy;
    if (ky > kx) {
      w = W;
      h = static_cast<float>(RoundToInt(ppiy * kx));
      // Rounding can push the side just past the source: 50.3 x 100.7 at 100 x 200 dots per inch
      // gives 101. The height then falls back to 100.7 and the width is worked out from it, as 50.
      if (h > H) {
        h = H;
        w = static_cast<float>(RoundToInt(ppix * ky));
      }
    } else {
      h = H;
      w = static_cast<float>(RoundToInt(ppix * ky));
      if (w > W) {
        w = W;
        h = static_cast<float>(RoundToInt(ppiy * kx));
      }
    }
  }
  // Src is read completely before Dst is written, so both may be the same rectangle, as in Paint
  // and Print.
  const float left = Src.Left + (W - w) / 2, top = Src.Top + (H - h) / 2;
  Dst = TRectF(left, top, left + w, top + h);
}

// R is the background area, inside border and spacing; SpacingX and SpacingY are the padding
// between it and the shape. All lengths must already be in pixels. Canvas matters just when no
// ZKCanvas is passed.
void TZKShapeItemInfo::DoPaint(const TRectF& R, TCanvas* Canvas, TZKFMXCanvas* ZKCanvas,
                               TZKGraphicInterface* GraphicInterface, TZKItemDrawStates State, int ColorMode,
                               bool DarkMode, TZKCoord SpacingX, TZKCoord SpacingY, TZKCoord LineWidthPix,
                               const TZKStyle* AZKStyle, TControl* AControl, bool InPaintMethod) {
  std::unique_ptr<TZKGraphicInterface> ownGI;
  TZKGraphicInterface* gi = GraphicInterface;
  if (!gi) {
    ownGI = CreateGraphicInterface();
    gi = ownGI.get();
  }
  // Declared after ownGI so that it is destroyed first, while the graphic interface that made it
  // still exists.
  std::unique_ptr<TZKFMXCanvas> ownWrapper;
  TZKFMXCanvas* w = ZKCanvas;
  if (!w) {
    ownWrapper = gi->CreateCanvasWrapper(Canvas, InPaintMethod);
    w = ownWrapper.get();
  }
  // Gives back a wrapper made here; one passed in by the caller stays the caller's to free.
  auto release = [&] {
    if (ownWrapper) gi->FreeCanvasWrapper(ownWrapper, InPaintMethod);
  };
  try {
    // Background: the selection colour when selected and the selection is
    // drawn opaque, else the item's background colour at its opacity.
    TAlphaColor back = GetBackgroundColor();
    TZKOpacity backOpacity = FBackgroundOpacity;
    if (State.Contains(zkidsSelected) && AZKStyle && AZKStyle->GetSelOpacity() >= zkOpaque) {
      back = AZKStyle->GetSelectionColor(State.Contains(zkidsInactive), true);
      backOpacity = zkOpaque;
    }
    if (back != 0 && backOpacity > 0) {
      gi->SetPen(w, 0, 1.0f, zkpsClear);
      gi->SetBrush(w, ZK_GetBackColor(AControl, back, ColorMode, DarkMode), GetPhysicalOpacity(backOpacity));
      gi->SetAntialiasing(w, false);
      gi->Rectangle(w, R);
      gi->SetAntialiasing(w, true);
    }
    TRectF r(R.Left + SpacingX, R.Top + SpacingY, R.Right - SpacingX, R.Bottom - SpacingY);
    // Padding can use up the area or turn it inside out, and then the background alone is drawn.
    // NaN fails each of the size comparisons, so the finite tests are needed to catch it.
    const bool empty = r.Left > r.Right || r.Top > r.Bottom || std::fabs(r.Right - r.Left) <= 0.001f ||
                       std::fabs(r.Bottom - r.Top) <= 0.001f || !std::isfinite(r.Left) || !std::isfinite(r.Top) ||
                       !std::isfinite(r.Right) || !std::isfinite(r.Bottom);
    if (!empty) {
      const bool gradient = FGradientType == zkgtVertical || FGradientType == zkgtHorizontal;
      TAlphaColor line = 0;
      // The derived colour wins over FLineColor, so an item with FLineColor 0 still gets an
      // outline when FLineUsesFillColor is on and the fill is set. TZKShape differs here: its
      // LineColor must be set as well.
      if (gradient && FLineUsesFillColor && FColor != 0)
        line = ZK_GetColor(AControl, FColor, ColorMode, DarkMode);
      else if (!gradient && FLineUsesFillColor && FColor != 0)
        line = ZK_GetColor(AControl, ZK_ChangeColorLuminance(FColor, 0.5), ColorMode, DarkMode);
      else
        line = ZK_GetColor(AControl, FLineColor, ColorMode, DarkMode);
      if (line != 0 && FLineWidth > 0)
        gi->SetPen(w, line, LineWidthPix, zkpsSolid);
      else
        gi->SetPen(w, 0, 0, zkpsClear);
      const uint8_t opacity = GetPhysicalOpacity(FOpacity);
      gi->SetBrush(w, ZK_GetBackColor(AControl, FColor, ColorMode, DarkMode), opacity);
      // The gradient replaces the plain brush set above in the two colour modes alone. In other
      // modes, such as the grey scale Paint can ask for, the shape keeps the plain fill.
      if ((ColorMode == zkcmColor || ColorMode == zkcmPrinterColor) && gradient)
        gi->SetGradientBrush(w, ZK_GetBackColor(AControl, FStartColor, ColorMode, DarkMode), r.Left, r.Top, r.Right,
                             r.Bottom, ZK_GetBackColor(AControl, FColor, ColorMode, DarkMode),
                             FGradientType == zkgtVertical, opacity, opacity);
      const TZKReportShapeProperties& sp = *FShapeProperties;
      DrawShape(gi, w, sp.GetShape(), r, sp.GetMiddlePercent(), sp.GetPointCount(), sp.GetStartAngle());
    }
  } catch (...) {
    try {
      release();
    } catch (...) {
    }
    throw;
  }
  release();
}

// X and Y are the corner of the whole item, outer spacing included. The style comes from ZKData or
// else from the item's main data; resolution, grey scale and dark mode come from ZKData alone,
// with 96 pixels per inch and plain colour when it has no root properties.
void TZKShapeItemInfo::Paint(float X, float Y, TZKFMXCanvas* ZKCanvas, TZKItemDrawStates State,
                             TCustomZKData* ZKData) {
  if (!ZKCanvas) return;
  TZKStyle* style = StyleOf(ZKData ? ZKData : GetMainZKData());
  TZKDataRootProperties* root = ZKData ? ZKData->GetRootProperties() : nullptr;
  const double ppi = root ? root->GetRealDocumentPixelsPerInch() : 96;
  const int colorMode = root && root->GetGrayscale() ? zkcmGrayScale : zkcmColor;
  const bool darkMode = root && root->GetDarkMode();
  TZKGraphicInterface* gi = style ? style->GetGraphicInterface() : nullptr;
  std::unique_ptr<TZKGraphicInterface> ownGI;
  if (!gi) {
    ownGI = CreateGraphicInterface();
    gi = ownGI.get();
  }
  const TZKCoord bw = ZKShapeLengthToPixels(GetBorderWidthValue(), style, ppi);
  const TZKCoord hs = ZKShapeLengthToPixels(GetHSpacing(), style, ppi);
  const TZKCoord vs = ZKShapeLengthToPixels(GetVSpacing(), style, ppi);
  const TZKCoord pad = ZKShapeLengthToPixels(GetPadding(), style, ppi);
  const TZKCoord W = ZKShapeLengthToPixels(FWidth, style, ppi), H = ZKShapeLengthToPixels(FHeight, style, ppi);
  // The border, inside the outer spacing.
  if (HasBorder()) {
    gi->SetPen(ZKCanvas, ZK_GetColor(nullptr, GetBorderColor(), colorMode, darkMode), bw, zkpsInsideFrame);
    gi->SetBrush(ZKCanvas, 0, 255);
    gi->Rectangle(ZKCanvas, X + hs, Y + vs, X + hs + W + 2 * (pad + bw), Y + vs + H + 2 * (pad + bw));
  }
  // Steps over spacing and border. With border 1, spacing 2, padding 3 and width 50 the border
  // runs from X + 2 to X + 60, the background from X + 3 to X + 59, and the shape, after DoPaint
  // takes off the padding, from X + 6 to X + 56.
  const TZKCoord dx = bw + hs, dy = bw + vs;
  TRectF r(X + dx, Y + dy, X + dx + W + 2 * pad, Y + dy + H + 2 * pad);
  // Done after the border, which therefore keeps the item's full width and height while background
  // and shape become square.
  if (FEqualSides) EmbedSquare(r, r, nullptr);
  DoPaint(r, nullptr, ZKCanvas, gi, State, colorMode, darkMode, pad, pad, ZKShapeLengthToPixels(FLineWidth, style, ppi),
          style, nullptr, true);
}

// Fits the shape to R: the item's own width and height, border and spacing play no part, and just
// padding and line width are converted with PixelsPerInch. Without a style DoPaint creates its own
// graphic interface.
void TZKShapeItemInfo::PaintAt(TZKFMXCanvas* ZKCanvas, const TRectF& R, int ColorMode, bool DarkMode,
                               const TZKStyle* AZKStyle, double PixelsPerInch, TControl* AControl, bool) {
  if (!ZKCanvas) return;
  TRectF r = R;
  if (FEqualSides) EmbedSquare(R, r, nullptr);
  const TZKCoord pad = ZKShapeLengthToPixels(GetPadding(), AZKStyle, PixelsPerInch);
  DoPaint(r, nullptr, ZKCanvas, AZKStyle ? AZKStyle->GetGraphicInterface() : nullptr, {}, ColorMode, DarkMode, pad,
          pad, ZKShapeLengthToPixels(FLineWidth, AZKStyle, PixelsPerInch), AZKStyle, AControl, true);
}

void TZKShapeItemInfo::Print(TZKFMXCanvas* ZKCanvas, float X, float Y, float ItemWidth, float ItemHeight,
                             PZKScreenAndDevice PSaD, int ColorMode, TCustomZKData* ZKData) {
  if (!ZKCanvas) return;
  TZKStyle* style = StyleOf(ZKData ? ZKData : GetMainZKData());
  const double ppix = HorzPPI(PSaD, 96), ppiy = VertPPI(PSaD, 96);
  const TZKCoord dx = DeviceLength(GetBorderWidthValue(), style, ppix, false) +
                      DeviceLength(GetHSpacing(), style, ppix, false);
  const TZKCoord padX = DeviceLength(GetPadding(), style, ppix, false);
  const TZKCoord dy = DeviceLength(GetBorderWidthValue(), style, ppiy, true) +
                      DeviceLength(GetVSpacing(), style, ppiy, true);
  const TZKCoord padY = DeviceLength(GetPadding(), style, ppiy, true);
  // ItemWidth and ItemHeight cover the whole item, so border and spacing come off both sides: 600
  // wide with dx 10 runs from X + 10 to X + 590.
  TRectF r(X + dx, Y + dy, X + dx + (ItemWidth - 2 * dx), Y + dy + (ItemHeight - 2 * dy));
  // Passing the device makes the result square on paper even when its two resolutions differ.
  // Screen painting passes null and compares pixels.
  if (FEqualSides) EmbedSquare(r, r, PSaD);
  DoPaint(r, nullptr, ZKCanvas, style ? style->GetGraphicInterface() : nullptr, {}, ColorMode, false, padX, padY,
          DeviceLength(FLineWidth, style, ppiy, true), style, nullptr, true);
}

void TZKShapeItemInfo::Print(TZKFMXCanvas* ZKCanvas, float X, float Y, PZKScreenAndDevice PSaD, int ColorMode,
                             TCustomZKData* ZKData) {
  TZKStyle* style = StyleOf(ZKData ? ZKData : GetMainZKData());
  // The size comes from the same device as the drawing; 96 is the resolution used when PSaD is
  // null.
  Print(ZKCanvas, X, Y, GetWidthEx(style, PSaD, 96), GetHeightEx(style, PSaD, 96), PSaD, ColorMode, ZKData);
}

// Fills the whole bitmap through PaintAt, whatever the item's own size. False means the bitmap
// gave no canvas and nothing was drawn.
bool TZKShapeItemInfo::PrintToBitmap(TZKGraphicFM* Bkgnd, bool, TCustomZKData* ZKData, int ColorMode,
                                     bool DarkMode) {
  TCanvas* canvas = TZKGraphicHandler::GetBitmapCanvas(Bkgnd);
  if (!canvas) return false;
  TZKStyle* style = StyleOf(ZKData ? ZKData : GetMainZKData());
  std::unique_ptr<TZKGraphicInterface> ownGI;
  TZKGraphicInterface* gi = style ? style->GetGraphicInterface() : nullptr;
  if (!gi) {
    ownGI = CreateGraphicInterface();
    gi = ownGI.get();
  }
  // DoPaint receives this wrapper through PaintAt and so leaves it alone; it has to be freed here,
  // on both ways out and with the same false as at its creation.
  std::unique_ptr<TZKFMXCanvas> w = gi->CreateCanvasWrapper(canvas, false);
  try {
    PaintAt(w.get(), TRectF(0, 0, static_cast<float>(Bkgnd->GetWidth()), static_cast<float>(Bkgnd->GetHeight())),
            ColorMode, DarkMode, style, TZKStyle::GetUnitsPixelsPerInch(), nullptr, false);
  } catch (...) {
    try {
      gi->FreeCanvasWrapper(w, false);
    } catch (...) {
    }
    throw;
  }
  gi->FreeCanvasWrapper(w, false);
  return true;
}

// ---- start-up ------------------------------------------------------------------------------------------

namespace {
bool ShapeItemModuleStarted = false;
}

void fmxZKReportShapeItem_Initialize() {
  if (ShapeItemModuleStarted) return;
  RegisterScrivaneItemClass<TZKShapeItemInfo>(ZKShapeItemStyleNo);
  // Set after the registration, so if that throws, a later call tries again. Repeated calls do
  // nothing.
  ShapeItemModuleStarted = true;
}

void fmxZKReportShapeItem_Finalize() {
  if (!ShapeItemModuleStarted) return;
  // Cleared so that a second call does not unregister twice and a later start-up can register the
  // class again.
  ShapeItemModuleStarted = false;
  UnregisterScrivaneItemClass(TZKShapeItemInfo::StaticClass());
}

}  // namespace zk
