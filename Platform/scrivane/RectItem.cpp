/*
 * Stores the box and picture settings of items and offers them in two ways: through typed
 * accessors and through numbered properties. Each numbered getter or setter handles the properties
 * of its own class in a switch and passes other numbers to its base class, so a picture item
 * answers for its size, then for the box, then for the general item. GetExtraIntPropertyReformat
 * follows the same chain to tell a caller how much work a change needs. A new length field has to
 * be added to the switches, to Assign and to ConvertToDifferentUnits alike.
 */
#include "scrivane/RectItem.h"

#include <limits>

#include "scrivane/Style.h"

namespace zk {

namespace {
// The sum is made in 64 bits and then clamped, so three large lengths give the 32-bit maximum
// instead of wrapping to a negative size.
TZKStyleLength SumLengths(TZKStyleLength A, TZKStyleLength B, TZKStyleLength C) {
  int64_t s = int64_t(A) + B + C;
  if (s > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (s < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<TZKStyleLength>(s);
}
TZKStyleLength Conv(TZKStyleLength V, TZKStyleUnits O, TZKStyleUnits N) { return TZKStyle::GetAsDifferentUnitsEx(V, O, N); }
}  // namespace

// ---- TZKRectItemInfo -------------------------------------------------------------

TZKStyleLength TZKRectItemInfo::GetBorderWidth() const { return SumLengths(FBorderWidth, FPadding, FHSpacing); }
TZKStyleLength TZKRectItemInfo::GetBorderHeight() const { return SumLengths(FBorderWidth, FPadding, FVSpacing); }

// Two properties are true for every rectangle item; the base class decides the others.
bool TZKRectItemInfo::GetBoolValue(int Prop) const {
  return Prop == zkbqResizable || Prop == zkbqCanBeSelected || TCustomZKItemInfo::GetBoolValue(Prop);
}

bool TZKRectItemInfo::SetExtraIntProperty(int Prop, int32_t Value) {
  switch (Prop) {
    case zkeipVShift: FVShift = Value; return true;
    case zkeipVAlign:
      // An alignment outside the enum's range is refused with false and the old value stays. The
      // lengths in this switch are stored as given, negative ones included.
      if (Value < zkvaBaseline || Value > zkvaRight) return false;
      FVAlign = static_cast<TZKVAlign>(Value);
      return true;
    case zkeipBackgroundColor: FBackgroundColor = static_cast<TAlphaColor>(Value); return true;
    case zkeipBorderWidth: FBorderWidth = Value; return true;
    case zkeipBorderColor: FBorderColor = static_cast<TAlphaColor>(Value); return true;
    case zkeipPadding: FPadding = Value; return true;
    case zkeipOuterHSpacing: FHSpacing = Value; return true;
    case zkeipOuterVSpacing: FVSpacing = Value; return true;
    default: return TCustomZKItemInfo::SetExtraIntProperty(Prop, Value);
  }
}

bool TZKRectItemInfo::GetExtraIntProperty(int Prop, int32_t& Value) const {
  switch (Prop) {
    case zkeipVShift: Value = FVShift; return true;
    case zkeipVAlign: Value = FVAlign; return true;
    // Colours travel through the 32-bit integer property bit for bit: opaque black, 0xFF000000,
    // reads as -16777216, and the setter turns it back into the same colour.
    case zkeipBackgroundColor: Value = static_cast<int32_t>(FBackgroundColor); return true;
    case zkeipBorderWidth: Value = FBorderWidth; return true;
    case zkeipBorderColor: Value = static_cast<int32_t>(FBorderColor); return true;
    case zkeipPadding: Value = FPadding; return true;
    case zkeipOuterHSpacing: Value = FHSpacing; return true;
    case zkeipOuterVSpacing: Value = FVSpacing; return true;
    default: return TCustomZKItemInfo::GetExtraIntProperty(Prop, Value);
  }
}

// Colours do not change the size of the box, so a redraw is enough. The lengths and the vertical
// alignment affect its size or place and need a new layout.
TZKReformatKind TZKRectItemInfo::GetExtraIntPropertyReformat(int Prop) const {
  switch (Prop) {
    case zkeipBackgroundColor:
    case zkeipBorderColor: return zkrkRedraw;
    case zkeipVShift:
    case zkeipVAlign:
    case zkeipBorderWidth:
    case zkeipPadding:
    case zkeipOuterHSpacing:
    case zkeipOuterVSpacing: return zkrkFormat;
    default: return TCustomZKItemInfo::GetExtraIntPropertyReformat(Prop);
  }
}

void TZKRectItemInfo::ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits,
                                              bool Recursive) {
  // The vertical shift is converted along with the box lengths because it is a style length too. A
  // length left out here would keep its old number and change its real size.
  for (TZKStyleLength* v : {&FBorderWidth, &FPadding, &FHSpacing, &FVSpacing, &FVShift}) *v = Conv(*v, OldUnits, NewUnits);
}

void TZKRectItemInfo::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKRectItemInfo>(Source)) {
    FBackgroundColor = s->FBackgroundColor;
    FBorderColor = s->FBorderColor;
    FBorderWidth = s->FBorderWidth;
    FPadding = s->FPadding;
    FHSpacing = s->FHSpacing;
    FVSpacing = s->FVSpacing;
    FVShift = s->FVShift;
    FVAlign = s->FVAlign;
  }
  // The base class runs for every source, so its own fields are copied and a source of another
  // class is left for it to deal with.
  TCustomZKItemInfo::Assign(Source);
}

// ---- TZKGraphicItemInfo ----------------------------------------------------------

TZKGraphicItemInfo::TZKGraphicItemInfo(TCustomZKData* ZKData) : TZKRectItemInfo(ZKData) { SetStyleNo(zksPicture); }

bool TZKGraphicItemInfo::GetBoolValue(int Prop) const {
  return TZKRectItemInfo::GetBoolValue(Prop);
}

bool TZKGraphicItemInfo::SetExtraIntProperty(int Prop, int32_t Value) {
  switch (Prop) {
    // Goes through the setter so that a negative size becomes 0, which stands for the natural
    // size.
    case zkeipImageWidth: SetImageWidth(Value); return true;
    case zkeipImageHeight: SetImageHeight(Value); return true;
    default: return TZKRectItemInfo::SetExtraIntProperty(Prop, Value);
  }
}

bool TZKGraphicItemInfo::GetExtraIntProperty(int Prop, int32_t& Value) const {
  switch (Prop) {
    case zkeipImageWidth: Value = FImageWidth; return true;
    case zkeipImageHeight: Value = FImageHeight; return true;
    default: return TZKRectItemInfo::GetExtraIntProperty(Prop, Value);
  }
}

bool TZKGraphicItemInfo::SetExtraStrProperty(int Prop, const UnicodeString& Value) {
  switch (Prop) {
    case zkespAlt: FAlt = Value; return true;
    case zkespFileName: FFileName = Value; return true;
    default: return TZKRectItemInfo::SetExtraStrProperty(Prop, Value);
  }
}

bool TZKGraphicItemInfo::GetExtraStrProperty(int Prop, UnicodeString& Value) const {
  switch (Prop) {
    case zkespAlt: Value = FAlt; return true;
    case zkespFileName: Value = FFileName; return true;
    default: return TZKRectItemInfo::GetExtraStrProperty(Prop, Value);
  }
}

TZKReformatKind TZKGraphicItemInfo::GetExtraIntPropertyReformat(int Prop) const {
  if (Prop == zkeipImageWidth || Prop == zkeipImageHeight) return zkrkFormat;
  return TZKRectItemInfo::GetExtraIntPropertyReformat(Prop);
}

void TZKGraphicItemInfo::ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits,
                                                 bool Recursive) {
  // The base converts the box lengths and this class adds the image size. A size of 0 must remain
  // 0, since it means the natural size and not a length.
  TZKRectItemInfo::ConvertToDifferentUnits(AZKStyle, OldUnits, NewUnits, Recursive);
  FImageWidth = Conv(FImageWidth, OldUnits, NewUnits);
  FImageHeight = Conv(FImageHeight, OldUnits, NewUnits);
}

void TZKGraphicItemInfo::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKGraphicItemInfo>(Source)) {
    // Assigning an item to itself skips the needless clone of its picture.
    if (s != this) {
      // The clone gives this item its own picture, so later changes to either item's picture do
      // not show in the other. A source without a picture clears this one.
      FGraphic = s->FGraphic ? s->FGraphic->Clone() : nullptr;
      FImageWidth = s->FImageWidth;
      FImageHeight = s->FImageHeight;
      FAlt = s->FAlt;
      FFileName = s->FFileName;
    }
  }
  TZKRectItemInfo::Assign(Source);
}

}  // namespace zk
