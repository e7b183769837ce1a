// TValue: a value that knows its run-time type, as data binding hands values
// around.
//
// A type is described by a TTypeInfo: its name, its kind and, for an
// enumeration or a floating type that is a distinct alias of another one, the
// base type it was declared from. Following BaseType to its end gives the
// root type, so code can ask whether an enumeration is one of the Boolean
// types or whether a floating value is a date-time, a date or a time.
//
// The library declares the standard types (TypeInfoBoolean(), TypeInfoDate(),
// ...); hosts describe their own enumerations with a static TTypeInfo.
//
// Readers that do not fit the kind raise EInvalidCast "Invalid class typecast".
#pragma once

#include <cstdint>
#include <type_traits>

#include "rtl/Exceptions.h"
#include "rtl/Object.h"
#include "rtl/SysUtils.h"
#include "rtl/UString.h"

namespace zk {

enum TTypeKind : uint8_t {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkInt64,
  tkDynArray,
  tkUString,
  tkClassRef,
  tkPointer,
  tkProcedure,
};

struct TTypeInfo {
  const char* Name;
  TTypeKind Kind;
  // The type this one was declared from (an alias or subrange), null for a root.
  const TTypeInfo* BaseType = nullptr;
  // Enumerations: the names of the values 0, 1, ... (optional).
  const char* const* ValueNames = nullptr;
  int ValueNameCount = 0;

  UnicodeString TypeName() const { return UTF8ToString(Name ? Name : ""); }
  // The end of the BaseType chain (this type when it has no base).
  const TTypeInfo* RootType() const noexcept;
};

// The standard types.
const TTypeInfo* TypeInfoBoolean() noexcept;
const TTypeInfo* TypeInfoByteBool() noexcept;
const TTypeInfo* TypeInfoWordBool() noexcept;
const TTypeInfo* TypeInfoLongBool() noexcept;
const TTypeInfo* TypeInfoInteger() noexcept;    // 32-bit signed
const TTypeInfo* TypeInfoCardinal() noexcept;   // 32-bit unsigned
const TTypeInfo* TypeInfoInt64() noexcept;
const TTypeInfo* TypeInfoSingle() noexcept;
const TTypeInfo* TypeInfoDouble() noexcept;
const TTypeInfo* TypeInfoExtended() noexcept;
const TTypeInfo* TypeInfoCurrency() noexcept;   // kept as a double
const TTypeInfo* TypeInfoDateTime() noexcept;   // root float type TDateTime
const TTypeInfo* TypeInfoDate() noexcept;       // TDate, declared from TDateTime
const TTypeInfo* TypeInfoTime() noexcept;       // TTime, declared from TDateTime
const TTypeInfo* TypeInfoChar() noexcept;       // a UTF-16 code unit (tkWChar)
const TTypeInfo* TypeInfoString() noexcept;     // UnicodeString (tkUString)
const TTypeInfo* TypeInfoObject() noexcept;     // TObject and its descendants (tkClass)

// True for Boolean and the byte-, word- and long-sized Boolean types, and for
// enumerations declared from one of them.
bool IsBooleanType(const TTypeInfo* T) noexcept;

class TValue {
 public:
  // The empty value: no type at all.
  TValue() noexcept = default;
  static TValue Empty() noexcept { return TValue(); }

  TValue(bool V) noexcept : FType(TypeInfoBoolean()), FInt(V ? 1 : 0) {}
  TValue(int32_t V) noexcept : FType(TypeInfoInteger()), FInt(V) {}
  TValue(uint32_t V) noexcept : FType(TypeInfoCardinal()), FInt(V) {}
  TValue(int64_t V) noexcept : FType(TypeInfoInt64()), FInt(V) {}
  TValue(float V) noexcept : FType(TypeInfoSingle()), FFloat(V) {}
  TValue(double V) noexcept : FType(TypeInfoDouble()), FFloat(V) {}
  TValue(const UnicodeString& V) : FType(TypeInfoString()), FStr(V) {}
  TValue(UnicodeString&& V) noexcept : FType(TypeInfoString()), FStr(std::move(V)) {}
  TValue(const Char* V) : FType(TypeInfoString()), FStr(V ? V : u"") {}
  // An object reference (not owned). A null object gives a class value that
  // IsEmpty.
  TValue(TObject* V) noexcept : FType(TypeInfoObject()), FObject(V) {}
  TValue(std::nullptr_t) noexcept : FType(TypeInfoObject()) {}
  template <class T>
    requires(std::is_base_of_v<TObject, T> && !std::is_same_v<T, TObject>)
  TValue(T* V) noexcept : FType(TypeInfoObject()), FObject(V) {}
  template <class T>
    requires(std::is_same_v<T, long long> && !std::is_same_v<long long, int64_t>)
  TValue(T V) noexcept : FType(TypeInfoInt64()), FInt(static_cast<int64_t>(V)) {}
  // Narrow text would silently become a Boolean.
  TValue(const char*) = delete;

  static TValue FromDateTime(TDateTime V) noexcept { return FromFloat(TypeInfoDateTime(), V); }
  static TValue FromDate(TDate V) noexcept { return FromFloat(TypeInfoDate(), V); }
  static TValue FromTime(TTime V) noexcept { return FromFloat(TypeInfoTime(), V); }
  static TValue FromChar(Char V) noexcept;
  // A value of a float type (Type must have kind tkFloat; anything else raises
  // EInvalidCast).
  static TValue FromFloat(const TTypeInfo* Type, double V);
  // A value of an ordinal type: tkInteger, tkInt64, tkEnumeration, tkChar or
  // tkWChar (anything else raises EInvalidCast).
  static TValue FromOrdinal(const TTypeInfo* Type, int64_t V);

  // tkUnknown for the empty value.
  TTypeKind GetKind() const noexcept { return FType ? FType->Kind : tkUnknown; }
  TTypeKind Kind() const noexcept { return GetKind(); }
  // Null for the empty value.
  const TTypeInfo* GetTypeInfo() const noexcept { return FType; }
  // True for the empty value and for a class value holding no object.
  bool IsEmpty() const noexcept { return !FType || (FType->Kind == tkClass && !FObject); }
  bool IsObject() const noexcept { return GetKind() == tkClass; }
  bool IsOrdinal() const noexcept;
  // True when the value's type is T or was declared from T.
  bool IsType(const TTypeInfo* T) const noexcept;

  // Ordinal kinds (integers, enumerations, characters).
  int64_t AsOrdinal() const;
  // Integer kinds and the other ordinal kinds.
  int64_t AsInt64() const;
  // AsInt64 within the 32-bit range (EInvalidCast outside it).
  int32_t AsInteger() const;
  // Float kinds, and the integer kinds converted.
  double AsExtended() const;
  // Enumerations of a Boolean type.
  bool AsBoolean() const;
  // Class values (null for the empty value).
  TObject* AsObject() const;
  // String and character kinds.
  UnicodeString AsString() const;

  // The text of any value: integers in decimal, Booleans "True"/"False",
  // other enumerations by name (or number), floats by FloatToStr, date-times,
  // dates and times by DateTimeToStr, DateToStr and TimeToStr, strings as
  // they are, objects "(<class name>)", the empty value "(empty)".
  UnicodeString ToString() const;

 private:
  [[noreturn]] static void InvalidCast();

  const TTypeInfo* FType = nullptr;
  int64_t FInt = 0;
  double FFloat = 0.0;
  UnicodeString FStr;
  TObject* FObject = nullptr;
};

}  // namespace zk
