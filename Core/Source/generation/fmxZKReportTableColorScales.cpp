/*
 * Colours report values by where they fall between a lower and an upper bound, and stores those
 * colour scales in property streams. ProcessValue widens an item's bounds as values come in;
 * GetColor then turns a value into a position between them, and DoGetColor mixes the begin, middle
 * and end colours for that position. DrawGradient uses the same mixing, so a drawn scale matches
 * the colours given to values. Values must therefore pass through ProcessValue before GetColor
 * wherever the bounds are automatic. Items carry identifiers that are made on first request and
 * checked against the owning collection, which is also where they are looked up.
 */
#include "generation/fmxZKReportTableColorScales.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "data/fmxZKReportTypes.h"
#include "generation/fmxZKReportTable.h"
#include "generation/fmxZKReportTableInternal.h"
#include "rtl/PropertyStream.h"
#include "rtl/SysUtils.h"
#include "scrivane/ZKF.h"

namespace zk {

// ---- storage helpers ----------------------------------------------------------------

void WriteReportVariant(TWriter& Writer, const Variant& Value) {
  // Integer types narrower than 64 bits share one integer entry, so the exact type is not kept: a
  // varByte of 5 comes back from ReadReportVariant as a plain integer. A type without a case ends
  // in the EWriteError below.
  switch (Value.Type()) {
    case varEmpty: Writer.WriteValue(vaNil); return;
    case varNull: Writer.WriteValue(vaNull); return;
    case varBoolean: Writer.WriteBoolean(Value.RawInt() != 0); return;
    case varShortInt:
    case varSmallint:
    case varInteger:
    case varInt64:
    case varByte:
    case varWord:
    case varLongWord: Writer.WriteInteger(Value.RawInt()); return;
    case varUInt64: {
      const uint64_t u = Value.AsUInt64();
      // WriteInteger takes a signed 64-bit number. Anything above INT64_MAX goes out as a Double
      // instead, which keeps the magnitude but only 53 significant bits, and it is read back as a
      // Double.
      if (u <= static_cast<uint64_t>(INT64_MAX)) Writer.WriteInteger(static_cast<int64_t>(u));
      else Writer.WriteDouble(static_cast<double>(u));
      return;
    }
    case varSingle: Writer.WriteSingle(static_cast<float>(Value.RawFloat())); return;
    case varDouble: Writer.WriteDouble(Value.RawFloat()); return;
    case varCurrency: Writer.WriteCurrencyScaled(Value.AsCurrencyScaled()); return;
    case varDate: Writer.WriteDate(Value.RawFloat()); return;
    case varUString: Writer.WriteString(Value.RawString()); return;
  }
  throw EWriteError(u"Invalid property value");
}

Variant ReadReportVariant(TReader& Reader) {
  // NextValue only peeks at the marker, so every accepted branch must also consume the entry. That
  // is why nil and null call ReadValue although they carry no data.
  switch (Reader.NextValue()) {
    case vaNil: Reader.ReadValue(); return Variant();
    case vaNull: Reader.ReadValue(); return Variant::Null();
    case vaFalse:
    case vaTrue: return Variant(Reader.ReadBoolean());
    case vaInt8:
    case vaInt16:
    case vaInt32: return Variant(Reader.ReadInteger());
    case vaInt64: {
      const int64_t v = Reader.ReadInt64();
      // A number that fits 32 bits becomes a 32-bit Variant even if it was stored wider, so equal
      // numbers get the same type whichever integer marker held them.
      if (v >= INT32_MIN && v <= INT32_MAX) return Variant(static_cast<int32_t>(v));
      return Variant(v);
    }
    case vaSingle: return Variant(Reader.ReadSingle());
    case vaExtended:
    case vaDouble: return Variant(Reader.ReadFloat());
    case vaCurrency: return Variant::FromCurrencyScaled(Reader.ReadCurrencyScaled());
    case vaDate: return Variant::FromDate(Reader.ReadDate());
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String: return Variant(Reader.ReadString());
    default: break;
  }
  throw EReadError(u"Invalid property value");
}

// The callbacks hold Field by reference, so it must outlive the DefineProperty call. Only Empty is
// left out of the stream; Null counts as a value and is written.
void DefineReportVariant(TFiler& Filer, const UnicodeString& Name, Variant& Field) {
  Filer.DefineProperty(
      Name, [&Field](TReader& R) { Field = ReadReportVariant(R); },
      [&Field](TWriter& W) { WriteReportVariant(W, Field); }, !Field.IsEmpty());
}

// A colour equal to Default is not written, so Default must match what the field holds before
// loading. Otherwise an omitted colour would come back as a different one.
void DefineReportColor(TFiler& Filer, const UnicodeString& Name, TAlphaColor& Field, TAlphaColor Default) {
  Filer.DefineProperty(
      Name, [&Field](TReader& R) { ReadZKColorAsColor(R, Field); },
      [&Field](TWriter& W) { WriteZKColorAsColor(W, Field); }, Field != Default);
}

void DefineReportOpacity(TFiler& Filer, const UnicodeString& Name, TAlphaColor& Field) {
  // The alpha gets its own entry only when it says something: 0x80FF0000 stores one, while
  // 0xFFFF0000 (opaque) and 0 (no colour) do not.
  const bool stored = Field != 0 && TAlphaColorRec::A(Field) != 255;
  Filer.DefineProperty(
      Name, [&Field](TReader& R) { ReadZKColorOpacity(R, Field); },
      [&Field](TWriter& W) { WriteZKColorOpacity(W, Field); }, stored);
}

// Defines a pair of entries for one field, for example ColorBegin and ColorBeginOpacity, with the
// colour ahead of its opacity.
void DefineReportColorEntries(TFiler& Filer, const UnicodeString& Name, TAlphaColor& Field, TAlphaColor Default) {
  DefineReportColor(Filer, Name, Field, Default);
  DefineReportOpacity(Filer, Name + u"Opacity", Field);
}

// ---- TZKReportCustomValueVisualizerBase ----------------------------------------------

TZKReportCustomValueVisualizerBase::TZKReportCustomValueVisualizerBase(TCollection* Collection)
    : TCollectionItem(Collection), FMinValue(Variant::Null()), FMaxValue(Variant::Null()) {}

// Returns the identifier, drawing one first if FId is below 1. Random numbers are tried until one
// is used by no sibling and is not in the collection's forbidden list; without an owning
// collection the first draw is accepted.
TZKValueVisualizerId TZKReportCustomValueVisualizerBase::GetId() {
  if (FId >= 1) return FId;
  auto* owner = ObjectAs<TZKReportCustomValueVisualizerCollection>(GetCollection());
  for (;;) {
    // The candidate goes into FId before the siblings are asked. When a sibling calls back into
    // this item, GetId returns at once instead of recursing without end.
    FId = Random(0x7FFFFFFF);
    if (FId == 0) FId = 1;
    if (!owner) break;
    bool taken = false;
    for (int i = 0; i < owner->GetCount() && !taken; ++i) {
      auto* other = ObjectAs<TZKReportCustomValueVisualizerBase>(owner->GetItem(i));
      // The other item is asked through its own GetId, which may give it an
      // identifier of its own (it then sees this item's candidate as taken).
      taken = other && other != this && other->GetId() == FId;
    }
    if (!taken) {
      const TZKIntegerList* forbidden = owner->GetForbiddenIdsNoCreate();
      taken = forbidden && forbidden->Contains(FId);
    }
    if (!taken) break;
  }
  return FId;
}

// Asking the source through GetId may create its identifier. The copy is not checked for
// uniqueness, so both items then share one number, which suits mirrored collections but not two
// items of the same one.
void TZKReportCustomValueVisualizerBase::AssignIdFrom(TZKReportCustomValueVisualizerBase* Source) {
  if (Source) FId = Source->GetId();
}

// FId is deliberately not among the copied fields: the copy keeps its own identity unless
// AssignIdFrom is called as well.
void TZKReportCustomValueVisualizerBase::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKReportCustomValueVisualizerBase>(Source)) {
    if (s == this) return;
    FName = s->FName;
    FMinValue = s->FMinValue;
    FMaxValue = s->FMaxValue;
    FValueString = s->FValueString;
    FAutoMinValue = s->FAutoMinValue;
    FAutoMaxValue = s->FAutoMaxValue;
    return;
  }
  TCollectionItem::Assign(Source);
}

namespace {

// The platform's comparison of a bound with a value; false (no change) when
// the two cannot be compared.
bool IsGreater(const Variant& A, const Variant& B) {
  try {
    return VarCompareValue(A, B) == vrGreaterThan;
  } catch (const EVariantError&) {
    return false;
  }
}

}  // namespace

// Empty and Null values are skipped, and the first real value seeds both bounds. Feeding 5, 2 and
// 9 leaves a minimum of 2 and a maximum of 9. A bound whose automatic flag is off stays as set.
void TZKReportCustomValueVisualizerBase::ProcessValue(const Variant& Value) {
  if (VarIsClearOrNull(Value)) return;
  if (FAutoMinValue) {
    if (VarIsClearOrNull(FMinValue) || IsGreater(FMinValue, Value)) FMinValue = Value;
  }
  if (FAutoMaxValue) {
    if (VarIsClearOrNull(FMaxValue) || IsGreater(Value, FMaxValue)) FMaxValue = Value;
  }
}

double TZKReportCustomValueVisualizerBase::GetFloat(const Variant& Value) {
  if (VarIsStr(Value)) {
    // VarToNumber converts in place, so it works on a copy. Text that is not a number counts as 0.
    Variant v = Value;
    if (!VarToNumber(v, false)) return 0;
    return v.AsDouble();
  }
  // Booleans are handled ahead of AsDouble so that True counts as exactly 1.
  if (Value.Type() == varBoolean) return Value.RawInt() != 0 ? 1 : 0;
  if (VarIsClearOrNull(Value)) return 0;
  try {
    return Value.AsDouble();
  } catch (const EVariantError&) {
    return 0;
  }
}

void TZKReportCustomValueVisualizerBase::DefineProperties(TFiler& Filer) {
  TCollectionItem::DefineProperties(Filer);
  DefineReportVariant(Filer, u"MinValue", FMinValue);
  DefineReportVariant(Filer, u"MaxValue", FMaxValue);
  // The identifier is always stored, and writing goes through GetId, so saving an item that has
  // none gives it one. Reading sets FId directly; a loaded value below 1 is replaced at the next
  // GetId.
  Filer.DefineProperty(
      u"IDProp", [this](TReader& R) { FId = R.ReadInteger(); }, [this](TWriter& W) { W.WriteInteger(GetId()); },
      true);
}

ZK_PUBLISHED_PROPERTIES(TZKReportCustomValueVisualizerBase, P) {
  using T = TZKReportCustomValueVisualizerBase;
  P.String(u"Name", &T::GetName, &T::SetName);
  P.Boolean(u"AutoMinValue", &T::GetAutoMinValue, &T::SetAutoMinValue).Default(true);
  P.Boolean(u"AutoMaxValue", &T::GetAutoMaxValue, &T::SetAutoMaxValue).Default(true);
  P.String(u"ValueString", &T::GetValueString, &T::SetValueString);
}

// ---- TZKReportCustomValueVisualizerCollection -----------------------------------------

TZKReportCustomValueVisualizerCollection::TZKReportCustomValueVisualizerCollection(TPersistent* AOwner,
                                                                                   TCollectionItemClass ItemClass)
    : TOwnedCollection(AOwner, std::move(ItemClass)) {}

TZKReportCustomValueVisualizerCollection::~TZKReportCustomValueVisualizerCollection() {
  // The items go while the collection is still whole: their identifiers'
  // lookups see a collection of this class.
  Clear();
}

// The cast is unchecked, so the item class passed to the constructor must derive from
// TZKReportCustomValueVisualizerBase.
TZKReportCustomValueVisualizerBase* TZKReportCustomValueVisualizerCollection::GetDecoration(int Index) const {
  return static_cast<TZKReportCustomValueVisualizerBase*>(GetItem(Index));
}

// Assign copies the items without their identifiers, so these are carried over afterwards, matched
// by position. Taking the smaller count keeps the indexes valid in both collections.
void TZKReportCustomValueVisualizerCollection::AssignWithId(TPersistent* Source) {
  Assign(Source);
  auto* source = ObjectAs<TZKReportCustomValueVisualizerCollection>(Source);
  if (!source || source == this) return;
  const int n = std::min(GetCount(), source->GetCount());
  for (int i = 0; i < n; ++i) GetDecoration(i)->AssignIdFrom(source->GetDecoration(i));
}

// Returns the index of the first match, or -1. Although const, the search can change items,
// because GetId gives an identifier to those it passes that have none. An Id of 0 never matches,
// since identifiers start at 1.
int TZKReportCustomValueVisualizerCollection::FindById(TZKValueVisualizerId Id) const {
  if (Id < 0) return -1;
  for (int i = 0; i < GetCount(); ++i)
    if (GetDecoration(i)->GetId() == Id) return i;
  return -1;
}

TZKReportCustomValueVisualizerBase* TZKReportCustomValueVisualizerCollection::FindItemById(
    TZKValueVisualizerId Id) const {
  const int i = FindById(Id);
  return i < 0 ? nullptr : GetDecoration(i);
}

// Creates the list on first use; the collection keeps ownership, so callers must not delete it.
// GetId uses the variant that does not create it, so drawing an identifier allocates nothing here.
TZKIntegerList* TZKReportCustomValueVisualizerCollection::GetForbiddenIds() {
  if (!FForbiddenIds) FForbiddenIds = std::make_unique<TZKIntegerList>();
  return FForbiddenIds.get();
}

// Gives null when the collection's owner is not a report table.
TZKReportTableItemInfo* TZKReportCustomValueVisualizerCollection::GetTable() const {
  return ObjectAs<TZKReportTableItemInfo>(GetOwner());
}

// ---- TZKReportColorChangerItem -----------------------------------------------------------

TZKReportColorChangerItem::TZKReportColorChangerItem(TCollection* Collection)
    : TZKReportCustomValueVisualizerBase(Collection) {}

void TZKReportColorChangerItem::SetPercentMiddle(float Value) {
  // NaN fails both comparisons below and would slip through the limits, so it is replaced first.
  // Otherwise -5 becomes 0 and 130 becomes 100.
  if (std::isnan(Value)) Value = 50.0f;
  FPercentMiddle = Value < 0 ? 0.0f : (Value > 100 ? 100.0f : Value);
}

// A colour scale copies its own fields and then the shared ones through the base. A source of
// another visualizer class skips this block and passes on only the shared fields.
void TZKReportColorChangerItem::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKReportColorChangerItem>(Source)) {
    if (s == this) return;
    FColorBegin = s->FColorBegin;
    FColorMiddle = s->FColorMiddle;
    FColorEnd = s->FColorEnd;
    FOpacityBegin = s->FOpacityBegin;
    FOpacityMiddle = s->FOpacityMiddle;
    FOpacityEnd = s->FOpacityEnd;
    SetPercentMiddle(s->FPercentMiddle);
  }
  TZKReportCustomValueVisualizerBase::Assign(Source);
}

// Returns false, leaving Color and Opacity untouched, when the value or a bound is Null. With
// bounds 10 and 30, a value of 15 gives position 0.25.
bool TZKReportColorChangerItem::GetColor(const Variant& Value, TAlphaColor& Color, TZKOpacity& Opacity) const {
  if (VarIsNull(Value) || VarIsNull(GetMaxValue()) || VarIsNull(GetMinValue())) return false;
  const double mx = GetFloat(GetMaxValue());
  const double mn = GetFloat(GetMinValue());
  // Practically equal bounds would mean dividing by zero, so every value then gets the begin
  // colour.
  if (std::fabs(mx - mn) < 1e-8) {
    Color = FColorBegin;
    Opacity = FOpacityBegin;
    return true;
  }
  const float t = static_cast<float>((GetFloat(Value) - mn) / (mx - mn));
  DoGetColor(t, Color, Opacity);
  return true;
}

namespace {

// Round(A * U + B * V) of one colour byte, limited to 255.
uint8_t MixByte(uint8_t First, uint8_t Second, float U, float V) {
  const double x = static_cast<double>(Second) * U + static_cast<double>(First) * V;
  // U weights Second: bytes 100 and 200 with U 0.25 give 125. The negated test also catches NaN,
  // so the final cast only sees numbers that fit a byte.
  if (!(x < 255.0)) return 255;
  if (x <= 0) return 0;
  return static_cast<uint8_t>(std::nearbyint(x));
}

}  // namespace

void TZKReportColorChangerItem::DoGetColor(float T, TAlphaColor& Color, TZKOpacity& Opacity) const {
  // Positions outside the bounds take the nearest end colour. NaN becomes 1, which DrawGradient
  // relies on for a rectangle one pixel wide, where its division is 0 by 0.
  if (std::isnan(T) || T > 1) T = 1;
  if (T < 0) T = 0;
  TAlphaColor c1, c2;
  TZKOpacity o1, o2;
  float u;
  // A middle colour of 0 means a plain two-colour scale. Otherwise the scale splits at p percent
  // and u is the position within the chosen part: with p at 40, T of 0.7 gives u 0.5 between
  // middle and end, and T of 0.1 gives 0.25 between begin and middle.
  if (FColorMiddle != 0) {
    const float p = FPercentMiddle;
    if (T >= 0.01f * p) {
      c1 = FColorMiddle;
      o1 = FOpacityMiddle;
      c2 = FColorEnd;
      o2 = FOpacityEnd;
      // With p at 100 the upper part has no length, so its single position T = 1 takes an even mix
      // instead of dividing by zero.
      u = 100 - p <= 1e-8f ? 0.5f : static_cast<float>((T - 0.01 * p) * 100 / (100 - p));
    } else {
      c1 = FColorBegin;
      o1 = FOpacityBegin;
      c2 = FColorMiddle;
      o2 = FOpacityMiddle;
      u = p <= 1e-8f ? 0.5f : static_cast<float>(static_cast<double>(T) * 100 / p);
    }
  } else {
    c1 = FColorBegin;
    o1 = FOpacityBegin;
    c2 = FColorEnd;
    o2 = FOpacityEnd;
    u = T;
  }
  const float v = 1 - u;
  // The mixed colour always has full alpha; transparency travels separately in Opacity, and the
  // alpha of the source colours is ignored.
  Color = TAlphaColorRec::Make(255, MixByte(TAlphaColorRec::R(c1), TAlphaColorRec::R(c2), u, v),
                               MixByte(TAlphaColorRec::G(c1), TAlphaColorRec::G(c2), u, v),
                               MixByte(TAlphaColorRec::B(c1), TAlphaColorRec::B(c2), u, v));
  const double o = static_cast<double>(o2) * u + static_cast<double>(o1) * v;
  // NaN and anything at or above zkOpaque end as zkOpaque. The lower limit keeps the cast within
  // range, but negative results still pass, so users of Opacity must handle them.
  if (!(o < zkOpaque)) Opacity = zkOpaque;
  else if (o <= INT32_MIN) Opacity = INT32_MIN;
  else Opacity = static_cast<TZKOpacity>(std::nearbyint(o));
}

// Paints the scale as one vertical line per pixel column, from begin at the left to end at the
// right. Nothing is drawn without a graphic interface or with a rectangle that has non-finite
// edges.
void TZKReportColorChangerItem::DrawGradient(TCanvas* Canvas, const TRectF& Rect, TAlphaColor BackgroundColor,
                                             TZKGraphicInterface* GraphicInterface) const {
  if (!GraphicInterface) return;
  if (!std::isfinite(Rect.Left) || !std::isfinite(Rect.Right) || !std::isfinite(Rect.Top) ||
      !std::isfinite(Rect.Bottom))
    return;
  std::unique_ptr<TZKFMXCanvas> w = GraphicInterface->CreateCanvasWrapper(Canvas, false);
  // Hands the wrapper back on every way out, exceptions included. It is declared after w, so it
  // runs while w still exists.
  struct TRelease {
    TZKGraphicInterface* GI;
    std::unique_ptr<TZKFMXCanvas>& W;
    ~TRelease() { GI->FreeCanvasWrapper(W, false); }
  } release{GraphicInterface, w};
  const int64_t first = Round(Rect.Left);
  const int64_t last = Round(Rect.Right - 1);
  // The last column is Right - 1, and measuring the span to there makes it reach the end colour
  // exactly. From 10 to 110 the columns run from 10 to 109, the span is 99, and column 109 gets t
  // = 1.
  const double span = (static_cast<double>(Rect.Right) - 1) - Rect.Left;
  for (int64_t x = first; x <= last; ++x) {
    const float t = static_cast<float>((static_cast<double>(x) - Rect.Left) / span);
    TAlphaColor c;
    TZKOpacity o;
    DoGetColor(t, c, o);
    if (o < zkOpaque) {
      // The pen colour is opaque, so transparency is blended into BackgroundColor beforehand. With
      // a at 0.25, a byte of 200 over 100 gives 125; a negative opacity shows pure background.
      const double a = o < 0 ? 0.0 : static_cast<double>(o) / zkOpaque;
      auto blend = [a](uint8_t Fore, uint8_t Back) -> uint8_t {
        const double v = Fore * a + Back * (1 - a);
        return v >= 255 ? 255 : static_cast<uint8_t>(std::nearbyint(v));
      };
      c = TAlphaColorRec::Make(255, blend(TAlphaColorRec::R(c), TAlphaColorRec::R(BackgroundColor)),
                               blend(TAlphaColorRec::G(c), TAlphaColorRec::G(BackgroundColor)),
                               blend(TAlphaColorRec::B(c), TAlphaColorRec::B(BackgroundColor)));
    }
    GraphicInterface->SetPen(w.get(), c, 1.0f, zkpsSolid);
    GraphicInterface->Line(w.get(), static_cast<float>(x), Rect.Top, static_cast<float>(x), Rect.Bottom);
  }
}

void TZKReportColorChangerItem::DefineProperties(TFiler& Filer) {
  TZKReportCustomValueVisualizerBase::DefineProperties(Filer);
  DefineReportColor(Filer, u"ColorBegin", FColorBegin, DefaultColorBegin);
  DefineReportColor(Filer, u"ColorMiddle", FColorMiddle, DefaultColorMiddle);
  DefineReportColor(Filer, u"ColorEnd", FColorEnd, DefaultColorEnd);
  // These entries hold the alpha of the colour fields. They are separate from the published
  // OpacityBegin, OpacityMiddle and OpacityEnd, which feed the mixing in DoGetColor.
  DefineReportOpacity(Filer, u"ColorBeginOpacity", FColorBegin);
  DefineReportOpacity(Filer, u"ColorMiddleOpacity", FColorMiddle);
  DefineReportOpacity(Filer, u"ColorEndOpacity", FColorEnd);
}

ZK_PUBLISHED_PROPERTIES(TZKReportColorChangerItem, P) {
  using T = TZKReportColorChangerItem;
  // The alpha colour properties stay reachable by name but are kept out of the stream, where
  // DefineProperties already writes the colours.
  auto never = [](T&) { return false; };
  P.Color(u"AlphaColorBegin", &T::GetAlphaColorBegin, &T::SetAlphaColorBegin).Stored(never);
  P.Color(u"AlphaColorMiddle", &T::GetAlphaColorMiddle, &T::SetAlphaColorMiddle).Stored(never);
  P.Color(u"AlphaColorEnd", &T::GetAlphaColorEnd, &T::SetAlphaColorEnd).Stored(never);
  P.Integer(u"OpacityBegin", &T::GetOpacityBegin, &T::SetOpacityBegin).Default(zkOpaque);
  P.Integer(u"OpacityMiddle", &T::GetOpacityMiddle, &T::SetOpacityMiddle).Default(zkOpaque);
  P.Integer(u"OpacityEnd", &T::GetOpacityEnd, &T::SetOpacityEnd).Default(zkOpaque);
  // Left out of the stream when within 1e-8 of 50. Loading goes through SetPercentMiddle, so a
  // stored value outside 0 to 100 is limited too.
  P.Float(u"PercentMiddle", &T::GetPercentMiddle, &T::SetPercentMiddle)
      .NoDefault()
      .Stored([](T& O) { return std::fabs(static_cast<double>(O.GetPercentMiddle()) - 50) > 1e-8; });
}

// ---- TZKReportColorChangers ---------------------------------------------------------------

TZKReportColorChangers::TZKReportColorChangers(TPersistent* AOwner)
    : TZKReportCustomValueVisualizerCollection(AOwner, TCollectionItemClass::Of<TZKReportColorChangerItem>()) {}

// Clearing here as well destroys the items while the object is still a TZKReportColorChangers; by
// the time the base destructor runs, that part is gone.
TZKReportColorChangers::~TZKReportColorChangers() { Clear(); }

// The cast here and in GetItems holds because the constructor registers TZKReportColorChangerItem
// as the item class.
TZKReportColorChangerItem* TZKReportColorChangers::Add() {
  return static_cast<TZKReportColorChangerItem*>(TCollection::Add());
}

TZKReportColorChangerItem* TZKReportColorChangers::GetItems(int Index) const {
  return static_cast<TZKReportColorChangerItem*>(GetItem(Index));
}

}  // namespace zk
