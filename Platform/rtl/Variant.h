// Variant: a value that carries its own kind, as the class library's variants do.
//
// Kinds and their codes (VarType):
//   varEmpty 0x00   unassigned (the default-constructed value)
//   varNull 0x01    the null value
//   varSmallint 0x02 (int16)  varInteger 0x03 (int32)  varSingle 0x04 (float)
//   varDouble 0x05  varCurrency 0x06 (int64 scaled by 10000)  varDate 0x07 (TDateTime)
//   varBoolean 0x0B varShortInt 0x10 (int8)  varByte 0x11 (uint8)  varWord 0x12 (uint16)
//   varLongWord 0x13 (uint32)  varInt64 0x14  varUInt64 0x15  varUString 0x102 (UnicodeString)
// A value keeps its kind and integer width: Variant(int16_t(5)) is a Smallint,
// Variant(uint64_t(5)) a UInt64.
//
// Conversions (AsInteger, AsInt64, AsUInt64, AsDouble, AsCurrency, AsDateTime,
// AsBoolean, AsString, VarAsType):
//   - Empty converts to 0, 0.0, False, the date 0 and the empty string.
//   - Null converts to nothing: every conversion raises EVariantTypeCastError
//     (VarToStr is the exception: it gives the empty string).
//   - Boolean as a number is -1 for True and 0 for False, as in the class library.
//   - Floating values and dates become integers by rounding half to even; NaN,
//     infinities and values out of the target's range raise EVariantOverflowError,
//     as does an integer out of the target's range.
//   - Text is converted through the global FormatSettings: 64-bit integers
//     (decimal or '$'/'0x' hexadecimal; decimal digits up to the UInt64 range),
//     then floating numbers with the settings' decimal separator; "True"/"False" (any case) or a number for Boolean; a date through
//     StrToDateTime, else a number of days.
//   - A failed conversion raises EVariantTypeCastError
//     "Could not convert variant of type (String) into type (Double)"; an out of
//     range one EVariantOverflowError
//     "Overflow while converting variant of type (Int64) into type (Integer)".
//     The type names are those of VarTypeAsText.
//   - To text (VarToStr, AsString): integers in decimal, Boolean "True"/"False",
//     Double by FloatToStr, Single with 7 significant digits, Currency with up to
//     four decimals and no currency sign ("12.5"), dates by DateTimeToStr.
//
// Arithmetic (+ - * / and unary -), in this order of rules:
//   1. Null in either operand gives Null.
//   2. Empty acts as the empty string beside a string under '+', else as Integer 0.
//   3. String + String concatenates.
//   4. '/' always divides as Double and gives Double. A zero divisor raises
//      EZeroDivide ("Floating point division by zero"), or EInvalidOp
//      ("Invalid floating point operation") when the dividend is 0 or NaN.
//   5. With a Date operand: Date - Date gives Double (days); Date + x, x + Date,
//      Date - x and x - Date give Date; '*' gives Double.
//   6. A String operand otherwise is converted to Double (failure raises
//      EVariantTypeCastError) and the operation is done as Double.
//   7. A Single or Double operand: the operation is done as Double, result Double.
//   8. A Currency operand with Currency, an integer or a Boolean: exact Currency
//      arithmetic (a product of two currencies rounds half to even to 4 decimals).
//   9. Integers and Booleans: exact arithmetic. The result is UInt64 when an operand
//      is UInt64 and the result is not negative; otherwise Int64 when an operand is
//      Int64, UInt64 or LongWord or the result leaves the 32-bit range; otherwise
//      Integer.
//   Overflow: an integer or Currency result that fits no 64-bit kind raises
//   EVariantOverflowError ("Variant overflow"); a Double result that becomes
//   infinite from finite operands raises EOverflow ("Floating point overflow").
//   Negation keeps signed integer kinds and floating kinds (widening an integer when
//   its negation does not fit: ShortInt -> SmallInt -> Integer -> Int64, Int64's
//   minimum raises), turns Byte, Word and LongWord into Integer or Int64, UInt64 into
//   Int64, Boolean into Integer, a string into Double; -Null is Null, -Empty is 0.
//
// Comparison (VarCompareValue and the operators == != < > <= >=):
//   - Null equals only Null and orders before every other value (Empty included).
//   - Empty equals Empty; against anything else it acts as the other side's zero
//     (0, False, the empty string, the date 0).
//   - Numbers compare numerically: integers exactly, Currency exactly against
//     integers and currencies, otherwise as doubles. A NaN is neither less, equal
//     nor greater (vrNotEqual): == is false and != true.
//   - Strings compare ordinally by UTF-16 code units (case-sensitive).
//   - String against a number: the text is converted to a number (an integer text
//     exactly, else a Double); against a Date: to a date; against a Boolean: to a
//     Boolean. A failed conversion raises EVariantTypeCastError.
//   - Booleans: False < True. Boolean against a number: the Boolean is -1 or 0.
//   - Dates compare as doubles, also against numbers.
#pragma once

#include <cstdint>
#include <type_traits>

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"
#include "rtl/UString.h"

namespace zk {

enum TVarType : uint16_t {
  varEmpty = 0x0000,
  varNull = 0x0001,
  varSmallint = 0x0002,
  varInteger = 0x0003,
  varSingle = 0x0004,
  varDouble = 0x0005,
  varCurrency = 0x0006,
  varDate = 0x0007,
  varBoolean = 0x000B,
  varShortInt = 0x0010,
  varByte = 0x0011,
  varWord = 0x0012,
  varLongWord = 0x0013,
  varInt64 = 0x0014,
  varUInt64 = 0x0015,
  varUString = 0x0102,
};

// The relation VarCompareValue finds between two values.
enum TVariantRelationship : uint8_t { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

class Variant {
 public:
  // Empty (unassigned).
  Variant() noexcept = default;
  Variant(bool V) noexcept : FType(varBoolean), FInt(V ? 1 : 0) {}
  Variant(int8_t V) noexcept : FType(varShortInt), FInt(V) {}
  Variant(int16_t V) noexcept : FType(varSmallint), FInt(V) {}
  Variant(int32_t V) noexcept : FType(varInteger), FInt(V) {}
  Variant(int64_t V) noexcept : FType(varInt64), FInt(V) {}
  Variant(uint8_t V) noexcept : FType(varByte), FInt(V) {}
  Variant(uint16_t V) noexcept : FType(varWord), FInt(V) {}
  Variant(uint32_t V) noexcept : FType(varLongWord), FInt(V) {}
  Variant(uint64_t V) noexcept : FType(varUInt64), FInt(static_cast<int64_t>(V)) {}
  Variant(float V) noexcept : FType(varSingle), FFloat(V) {}
  Variant(double V) noexcept : FType(varDouble), FFloat(V) {}
  Variant(const UnicodeString& V) : FType(varUString), FStr(V) {}
  Variant(UnicodeString&& V) noexcept : FType(varUString), FStr(std::move(V)) {}
  // A null pointer gives the empty string.
  Variant(const Char* V) : FType(varUString), FStr(V ? V : u"") {}
  // long long / unsigned long long where they are distinct from int64_t / uint64_t.
  template <class T>
    requires(std::is_same_v<T, long long> && !std::is_same_v<long long, int64_t>)
  Variant(T V) noexcept : FType(varInt64), FInt(static_cast<int64_t>(V)) {}
  template <class T>
    requires(std::is_same_v<T, unsigned long long> && !std::is_same_v<unsigned long long, uint64_t>)
  Variant(T V) noexcept : FType(varUInt64), FInt(static_cast<int64_t>(V)) {}
  // Narrow text and pointers would silently become Booleans; refuse them.
  Variant(const char*) = delete;
  Variant(std::nullptr_t) = delete;
  Variant(const void*) = delete;

  static Variant Null() noexcept { Variant v; v.FType = varNull; return v; }
  static Variant Empty() noexcept { return Variant(); }
  static Variant FromDate(TDateTime D) noexcept { Variant v; v.FType = varDate; v.FFloat = D; return v; }
  // A Currency from a floating value, rounded half to even to 4 decimals; NaN,
  // infinities and values beyond the Currency range raise EVariantOverflowError.
  static Variant FromCurrency(double V);
  // A Currency from its scaled representation (value * 10000).
  static Variant FromCurrencyScaled(int64_t Scaled) noexcept {
    Variant v; v.FType = varCurrency; v.FInt = Scaled; return v;
  }

  TVarType Type() const noexcept { return FType; }
  bool IsNull() const noexcept { return FType == varNull; }
  bool IsEmpty() const noexcept { return FType == varEmpty; }
  // Back to Empty.
  void Clear() noexcept { *this = Variant(); }

  // Conversions (rules in the header comment). Each returns the value in the
  // named C++ type or raises an EVariantError subclass.
  int32_t AsInteger() const;
  int64_t AsInt64() const;
  uint64_t AsUInt64() const;
  double AsDouble() const;
  int64_t AsCurrencyScaled() const;  // value * 10000
  TDateTime AsDateTime() const;
  bool AsBoolean() const;
  UnicodeString AsString() const;

  // Raw access to the stored value for code that switches on Type(); each returns
  // a neutral value (0, empty) for another kind.
  int64_t RawInt() const noexcept { return IsFloatStorage() || FType == varUString ? 0 : FInt; }
  double RawFloat() const noexcept { return IsFloatStorage() ? FFloat : 0.0; }
  const UnicodeString& RawString() const noexcept { return FStr; }

  Variant& operator+=(const Variant& B);
  Variant& operator-=(const Variant& B);
  Variant& operator*=(const Variant& B);
  Variant& operator/=(const Variant& B);

 private:
  bool IsFloatStorage() const noexcept { return FType == varSingle || FType == varDouble || FType == varDate; }

  TVarType FType = varEmpty;
  int64_t FInt = 0;     // integers, Boolean (0/1), Currency (scaled), UInt64 (bit pattern)
  double FFloat = 0.0;  // Single (widened exactly), Double, Date
  UnicodeString FStr;   // strings
};

// ---- kind tests -------------------------------------------------------------
inline TVarType VarType(const Variant& V) noexcept { return V.Type(); }
inline bool VarIsNull(const Variant& V) noexcept { return V.Type() == varNull; }
inline bool VarIsEmpty(const Variant& V) noexcept { return V.Type() == varEmpty; }
// Integers of every width and Boolean (as in the class library).
bool VarIsOrdinal(const Variant& V) noexcept;
// Single, Double and Currency (not Date).
bool VarIsFloat(const Variant& V) noexcept;
// Ordinal or floating.
bool VarIsNumeric(const Variant& V) noexcept;
bool VarIsStr(const Variant& V) noexcept;
// The class library's name of a kind: "Empty", "Null", "Smallint", "Integer",
// "Single", "Double", "Currency", "Date", "Boolean", "ShortInt", "Byte", "Word",
// "LongWord", "Int64", "UInt64", "String"; "Unknown" for any other code.
UnicodeString VarTypeAsText(TVarType T);

// ---- conversions --------------------------------------------------------------
// Text of a value; Null gives the empty string.
UnicodeString VarToStr(const Variant& V);
// Appends VarToStr(V) to Out without a text of its own for the usual kinds.
void AppendVarToStr(UnicodeString& Out, const Variant& V);
// Text of a value; Null gives Default.
UnicodeString VarToStrDef(const Variant& V, const UnicodeString& Default);
// The value converted to kind T (varEmpty and varNull give those values; a string
// kind gives varUString). Unknown codes raise EVariantTypeCastError.
Variant VarAsType(const Variant& V, TVarType T);

// ---- arithmetic -----------------------------------------------------------------
Variant operator+(const Variant& A, const Variant& B);
Variant operator-(const Variant& A, const Variant& B);
Variant operator*(const Variant& A, const Variant& B);
Variant operator/(const Variant& A, const Variant& B);
Variant operator-(const Variant& A);

// ---- comparison -----------------------------------------------------------------
TVariantRelationship VarCompareValue(const Variant& A, const Variant& B);
// Same kind and same value (no conversion): Integer 1 and Int64 1 differ, NaN
// equals NaN. For containers and tests; the operators compare by value.
bool VarSameValueAndType(const Variant& A, const Variant& B) noexcept;
bool operator==(const Variant& A, const Variant& B);
bool operator!=(const Variant& A, const Variant& B);
bool operator<(const Variant& A, const Variant& B);
bool operator>(const Variant& A, const Variant& B);
bool operator<=(const Variant& A, const Variant& B);
bool operator>=(const Variant& A, const Variant& B);

}  // namespace zk
