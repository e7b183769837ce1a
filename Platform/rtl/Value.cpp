/*
 * Builds typed values from native data, reads them back with kind checks, and turns them into
 * text. A type is one static record, identified by its address, so type tests compare pointers and
 * follow BaseType links instead of comparing names. Factories check the kind before storing;
 * readers check it again, since ordinals, floats, text and objects sit in separate fields and a
 * wrong read would return an untouched default. Ordinal readers funnel through AsOrdinal, and a
 * mismatch ends in InvalidCast.
 */
#include "rtl/Value.h"

#include <limits>

namespace zk {

namespace {

// Indexed by ordinal, so False must stay at 0 and True at 1.
const char* const BoolNames[] = {"False", "True"};

// The four Boolean types have no base, so each one is its own root and IsBooleanType has to list
// them all.
const TTypeInfo BooleanInfo{"Boolean", tkEnumeration, nullptr, BoolNames, 2};
const TTypeInfo ByteBoolInfo{"ByteBool", tkEnumeration, nullptr, BoolNames, 2};
const TTypeInfo WordBoolInfo{"WordBool", tkEnumeration, nullptr, BoolNames, 2};
const TTypeInfo LongBoolInfo{"LongBool", tkEnumeration, nullptr, BoolNames, 2};
const TTypeInfo IntegerInfo{"Integer", tkInteger};
const TTypeInfo CardinalInfo{"Cardinal", tkInteger};
const TTypeInfo Int64Info{"Int64", tkInt64};
const TTypeInfo SingleInfo{"Single", tkFloat};
const TTypeInfo DoubleInfo{"Double", tkFloat};
const TTypeInfo ExtendedInfo{"Extended", tkFloat};
const TTypeInfo CurrencyInfo{"Currency", tkFloat};
const TTypeInfo DateTimeInfo{"TDateTime", tkFloat};
// The base link makes IsType(TypeInfoDateTime()) true for a date or a time as well; ToString
// depends on this when it picks a format.
const TTypeInfo DateInfo{"TDate", tkFloat, &DateTimeInfo};
const TTypeInfo TimeInfo{"TTime", tkFloat, &DateTimeInfo};
const TTypeInfo CharInfo{"Char", tkWChar};
const TTypeInfo StringInfo{"string", tkUString};
const TTypeInfo ObjectInfo{"TObject", tkClass};

}  // namespace

const TTypeInfo* TTypeInfo::RootType() const noexcept {
  const TTypeInfo* t = this;
  // Bounded walk: a host type chain that loops must not hang us.
  for (int i = 0; i < 64 && t->BaseType; ++i) t = t->BaseType;
  // When the limit of 64 steps ends the walk, the record reached may still have a base, so it need
  // not be a true root.
  return t;
}

const TTypeInfo* TypeInfoBoolean() noexcept { return &BooleanInfo; }
const TTypeInfo* TypeInfoByteBool() noexcept { return &ByteBoolInfo; }
const TTypeInfo* TypeInfoWordBool() noexcept { return &WordBoolInfo; }
const TTypeInfo* TypeInfoLongBool() noexcept { return &LongBoolInfo; }
const TTypeInfo* TypeInfoInteger() noexcept { return &IntegerInfo; }
const TTypeInfo* TypeInfoCardinal() noexcept { return &CardinalInfo; }
const TTypeInfo* TypeInfoInt64() noexcept { return &Int64Info; }
const TTypeInfo* TypeInfoSingle() noexcept { return &SingleInfo; }
const TTypeInfo* TypeInfoDouble() noexcept { return &DoubleInfo; }
const TTypeInfo* TypeInfoExtended() noexcept { return &ExtendedInfo; }
const TTypeInfo* TypeInfoCurrency() noexcept { return &CurrencyInfo; }
const TTypeInfo* TypeInfoDateTime() noexcept { return &DateTimeInfo; }
const TTypeInfo* TypeInfoDate() noexcept { return &DateInfo; }
const TTypeInfo* TypeInfoTime() noexcept { return &TimeInfo; }
const TTypeInfo* TypeInfoChar() noexcept { return &CharInfo; }
const TTypeInfo* TypeInfoString() noexcept { return &StringInfo; }
const TTypeInfo* TypeInfoObject() noexcept { return &ObjectInfo; }

bool IsBooleanType(const TTypeInfo* T) noexcept {
  if (!T) return false;
  // Going through the root lets a host enumeration declared from Boolean count as Boolean.
  const TTypeInfo* r = T->RootType();
  return r == &BooleanInfo || r == &ByteBoolInfo || r == &WordBoolInfo || r == &LongBoolInfo;
}

void TValue::InvalidCast() { throw EInvalidCast(u"Invalid class typecast"); }

TValue TValue::FromChar(Char V) noexcept {
  TValue v;
  v.FType = &CharInfo;
  v.FInt = V;
  return v;
}

TValue TValue::FromFloat(const TTypeInfo* Type, double V) {
  // The null test comes first because the kind is read through the pointer.
  if (!Type || Type->Kind != tkFloat) InvalidCast();
  TValue v;
  v.FType = Type;
  v.FFloat = V;
  return v;
}

// Checks the kind but not the range: an enumeration value past its names is accepted, and ToString
// later prints it as a number.
TValue TValue::FromOrdinal(const TTypeInfo* Type, int64_t V) {
  if (!Type) InvalidCast();
  switch (Type->Kind) {
    case tkInteger:
    case tkInt64:
    case tkEnumeration:
    case tkChar:
    case tkWChar:
      break;
    default:
      InvalidCast();
  }
  TValue v;
  v.FType = Type;
  v.FInt = V;
  return v;
}

bool TValue::IsOrdinal() const noexcept {
  switch (GetKind()) {
    case tkInteger:
    case tkInt64:
    case tkEnumeration:
    case tkChar:
    case tkWChar:
      return true;
    default:
      return false;
  }
}

bool TValue::IsType(const TTypeInfo* T) const noexcept {
  // Starts at the value's own type and climbs, so a match is exact or an ancestor. An empty value
  // or a null T gives false.
  for (const TTypeInfo* t = FType; t && T; t = t->BaseType)
    if (t == T) return true;
  return false;
}

int64_t TValue::AsOrdinal() const {
  if (!IsOrdinal()) InvalidCast();
  return FInt;
}

int64_t TValue::AsInt64() const { return AsOrdinal(); }

int32_t TValue::AsInteger() const {
  int64_t v = AsOrdinal();
  // A Cardinal of 3000000000 raises here, while AsInt64 returns it unchanged.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) InvalidCast();
  return static_cast<int32_t>(v);
}

double TValue::AsExtended() const {
  switch (GetKind()) {
    case tkFloat:
      return FFloat;
    case tkInteger:
    case tkInt64:
      // Integers beyond 2^53 in magnitude may be rounded, as a double has 53 bits of precision.
      return static_cast<double>(FInt);
    default:
      InvalidCast();
  }
}

bool TValue::AsBoolean() const {
  // Integers are refused, even 0 and 1; the type must be an enumeration with a Boolean root.
  if (GetKind() != tkEnumeration || !IsBooleanType(FType)) InvalidCast();
  return FInt != 0;
}

TObject* TValue::AsObject() const {
  // The empty value has no type to check, so it gives null instead of raising.
  if (!FType) return nullptr;
  if (FType->Kind != tkClass) InvalidCast();
  return FObject;
}

UnicodeString TValue::AsString() const {
  switch (GetKind()) {
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return FStr;
    case tkChar:
    case tkWChar:
      return UnicodeString(1, static_cast<Char>(FInt));
    default:
      InvalidCast();
  }
}

UnicodeString TValue::ToString() const {
  if (!FType) return u"(empty)";
  switch (FType->Kind) {
    case tkInteger:
    case tkInt64:
      return IntToStr(FInt);
    case tkEnumeration: {
      // Tested before the name lookup because any nonzero ordinal counts as True; -1 would find no
      // entry in a name table.
      if (IsBooleanType(FType)) return FInt ? u"True" : u"False";
      const TTypeInfo* names = FType;
      while (names && !names->ValueNames) names = names->BaseType;
      // With three names, ordinal 2 gives the last name, while 3 or -1 falls through to the
      // decimal text. A null entry does the same.
      if (names && FInt >= 0 && FInt < names->ValueNameCount && names->ValueNames[FInt])
        return UTF8ToString(names->ValueNames[FInt]);
      return IntToStr(FInt);
    }
    case tkFloat:
      // Date and time must be tested before date-time: both are declared from it, so the broader
      // test would catch them first.
      if (IsType(&DateInfo)) return DateToStr(FFloat);
      if (IsType(&TimeInfo)) return TimeToStr(FFloat);
      if (IsType(&DateTimeInfo)) return DateTimeToStr(FFloat);
      return FloatToStr(FFloat);
    case tkChar:
    case tkWChar:
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return AsString();
    case tkClass:
      // A class value without an object prints like the empty value, in line with IsEmpty.
      if (!FObject) return u"(empty)";
      return u"(" + FObject->ClassName() + u")";
    default:
      return u"(" + FType->TypeName() + u")";
  }
}

}  // namespace zk
