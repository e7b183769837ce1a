// Strings, formatting, numbers, dates and arithmetic helpers of the class library.
//
// Conversions between text and values follow a TFormatSettings. The global
// FormatSettings starts with these fixed defaults (hosts may change it; tests
// rely on them):
//   DecimalSeparator '.'        ThousandSeparator ','     CurrencyString "$"
//   CurrencyFormat 0 ("$1")     NegCurrFormat 0 ("($1)")   CurrencyDecimals 2
//   DateSeparator '/'           TimeSeparator ':'          ListSeparator ','
//   ShortDateFormat "mm/dd/yyyy"    LongDateFormat "dddd, mmmm d, yyyy"
//   ShortTimeFormat "hh:nn"         LongTimeFormat "hh:nn:ss"
//   TimeAMString "AM"  TimePMString "PM"  TwoDigitYearCenturyWindow 50
//   English month and day names.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "rtl/Exceptions.h"
#include "rtl/UString.h"

namespace zk {

using TDateTime = double;  // days since 1899-12-30; the time of day is the fraction
using TDate = double;
using TTime = double;

struct TFormatSettings {
  UnicodeString CurrencyString;
  uint8_t CurrencyFormat = 0;
  uint8_t NegCurrFormat = 0;
  Char ThousandSeparator = u',';
  Char DecimalSeparator = u'.';
  uint8_t CurrencyDecimals = 2;
  Char DateSeparator = u'/';
  Char TimeSeparator = u':';
  Char ListSeparator = u',';
  UnicodeString ShortDateFormat;
  UnicodeString LongDateFormat;
  UnicodeString TimeAMString;
  UnicodeString TimePMString;
  UnicodeString ShortTimeFormat;
  UnicodeString LongTimeFormat;
  std::array<UnicodeString, 12> ShortMonthNames;
  std::array<UnicodeString, 12> LongMonthNames;
  std::array<UnicodeString, 7> ShortDayNames;  // index 0 = Sunday
  std::array<UnicodeString, 7> LongDayNames;   // index 0 = Sunday
  uint16_t TwoDigitYearCenturyWindow = 50;

  // The documented defaults above.
  static TFormatSettings Default();
};

// The process-wide settings used by the overloads without a settings argument.
extern TFormatSettings FormatSettings;

// ---- strings -------------------------------------------------------------
// Trimming removes characters up to U+0020 (spaces and control characters).
UnicodeString Trim(const UnicodeString& S);
UnicodeString TrimLeft(const UnicodeString& S);
UnicodeString TrimRight(const UnicodeString& S);
// ASCII-only case mapping and comparison, as the class library does it.
UnicodeString UpperCase(const UnicodeString& S);
UnicodeString LowerCase(const UnicodeString& S);
int CompareStr(const UnicodeString& A, const UnicodeString& B);   // ordinal; <0, 0, >0
int CompareText(const UnicodeString& A, const UnicodeString& B);  // ASCII case-insensitive
bool SameStr(const UnicodeString& A, const UnicodeString& B);
bool SameText(const UnicodeString& A, const UnicodeString& B);
// Unicode case mapping and collation of the current locale (ICU). The locale is
// "en_US" unless a host calls SetCollationLocale.
UnicodeString AnsiUpperCase(const UnicodeString& S);
UnicodeString AnsiLowerCase(const UnicodeString& S);
int AnsiCompareStr(const UnicodeString& A, const UnicodeString& B);
int AnsiCompareText(const UnicodeString& A, const UnicodeString& B);
// A key that two texts share exactly when AnsiCompareStr (CaseSensitive) or
// AnsiCompareText finds them equal, for looking texts up by that equality.
std::string AnsiCompareKey(const UnicodeString& S, bool CaseSensitive);
bool AnsiSameStr(const UnicodeString& A, const UnicodeString& B);
bool AnsiSameText(const UnicodeString& A, const UnicodeString& B);
void SetCollationLocale(const char* IcuLocale);
// 1-based position of Sub in S (from Offset), 0 when absent.
int Pos(const UnicodeString& Sub, const UnicodeString& S, int Offset = 1);
// 1-based copy that clamps Index and Count like the class library.
UnicodeString Copy(const UnicodeString& S, int Index, int Count);
enum class TReplaceFlag : uint8_t { rfReplaceAll = 1, rfIgnoreCase = 2 };
UnicodeString StringReplace(const UnicodeString& S, const UnicodeString& OldPattern,
                            const UnicodeString& NewPattern, bool ReplaceAll, bool IgnoreCase = false);
UnicodeString QuotedStr(const UnicodeString& S, Char Quote = u'\'');
UnicodeString StringOfChar(Char C, int Count);

// ---- Format ---------------------------------------------------------------
// One argument of Format. Integers keep their width so that %u and %x of a
// negative 32-bit value print its 32-bit pattern.
class TVarRec {
 public:
  enum class Kind : uint8_t { Integer, Int64, UInt64, Extended, Currency, String, Char, Boolean, Pointer };
  TVarRec(int32_t V) : FKind(Kind::Integer), FInt(V) {}
  TVarRec(uint32_t V) : FKind(Kind::Int64), FInt(V) {}
  TVarRec(int64_t V) : FKind(Kind::Int64), FInt(V) {}
  TVarRec(uint64_t V) : FKind(Kind::UInt64), FInt(static_cast<int64_t>(V)) {}
  TVarRec(long long V) : FKind(Kind::Int64), FInt(static_cast<int64_t>(V)) {}
  TVarRec(double V) : FKind(Kind::Extended), FFloat(V) {}
  TVarRec(const UnicodeString& V) : FKind(Kind::String), FStr(V) {}
  TVarRec(const Char* V) : FKind(Kind::String), FStr(V ? V : u"") {}
  TVarRec(Char V) : FKind(Kind::Char), FStr(1, V) {}
  TVarRec(bool V) : FKind(Kind::Boolean), FInt(V ? 1 : 0) {}
  TVarRec(const void* V) : FKind(Kind::Pointer), FPtr(V) {}
  // A Currency value given as its scaled 64-bit integer (value * 10000).
  static TVarRec Currency(int64_t Scaled) { TVarRec r(Scaled); r.FKind = Kind::Currency; return r; }

  Kind GetKind() const { return FKind; }
  int64_t AsInt() const { return FInt; }
  double AsFloat() const { return FFloat; }
  const UnicodeString& AsString() const { return FStr; }
  const void* AsPointer() const { return FPtr; }

 private:
  Kind FKind;
  int64_t FInt = 0;
  double FFloat = 0;
  UnicodeString FStr;
  const void* FPtr = nullptr;
};

// Formats like the class library: %[index:][-][width][.prec]type with the types
// d u x e f g n m s p and %%; '*' takes width or precision from the arguments.
// Extra arguments are ignored; a missing argument or one of the wrong kind
// raises EConvertError ("Format '%s' invalid or incompatible with argument"),
// as do a dangling '%', an unknown type, an index past the arguments and a
// width or precision above 65535. %e uses 15 digits unless a precision is
// given and writes a three-digit exponent; %f %n default to 2 decimals, %m to
// CurrencyDecimals; a Currency argument is formatted exactly.
UnicodeString Format(const UnicodeString& Fmt, const std::vector<TVarRec>& Args);
UnicodeString Format(const UnicodeString& Fmt, const std::vector<TVarRec>& Args, const TFormatSettings& FS);

// ---- numbers --------------------------------------------------------------
UnicodeString IntToStr(int32_t V);
UnicodeString IntToStr(int64_t V);
UnicodeString UIntToStr(uint64_t V);
// Upper-case hexadecimal, at least Digits digits; a negative value prints its
// two's-complement 64-bit pattern.
UnicodeString IntToHex(int64_t V, int Digits);
// 32-bit parsing: optional sign, decimal digits or '$'/'0x' hexadecimal,
// surrounding blanks allowed; out of range or malformed raises EConvertError
// "'%s' is not a valid integer value". Hexadecimal may give the full unsigned
// pattern of the width ("$FFFFFFFF" is -1 for StrToInt); decimal must be in range.
int32_t StrToInt(const UnicodeString& S);
bool TryStrToInt(const UnicodeString& S, int32_t& Value);
int32_t StrToIntDef(const UnicodeString& S, int32_t Default);
int64_t StrToInt64(const UnicodeString& S);
bool TryStrToInt64(const UnicodeString& S, int64_t& Value);
int64_t StrToInt64Def(const UnicodeString& S, int64_t Default);
// General form with 15 significant digits ("1.5", "1E20", "-0.001", "NAN", "INF", "-INF").
UnicodeString FloatToStr(double V);
UnicodeString FloatToStr(double V, const TFormatSettings& FS);
enum class TFloatFormat : uint8_t { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
UnicodeString FloatToStrF(double V, TFloatFormat Format, int Precision, int Digits);
UnicodeString FloatToStrF(double V, TFloatFormat Format, int Precision, int Digits, const TFormatSettings& FS);
// A Currency value (its scaled 64-bit integer, value * 10000) formatted exactly,
// with Digits decimals (0..4); ffGeneral drops trailing zeros, ffExponent uses
// Digits as the decimals of the mantissa.
UnicodeString CurrToStrF(int64_t Scaled, TFloatFormat Format, int Digits);
UnicodeString CurrToStrF(int64_t Scaled, TFloatFormat Format, int Digits, const TFormatSettings& FS);
// Up to four decimals, no trailing zeros, no currency sign ("12.5").
UnicodeString CurrToStr(int64_t Scaled);
UnicodeString CurrToStr(int64_t Scaled, const TFormatSettings& FS);
// Picture formats: up to three sections "pos;neg;zero", '0' '#' '.' ',' "E+" "E-"
// "e+" "e-", literal text in quotes. Rounding is half away from zero on the
// 15-digit decimal form; a value that rounds to zero is written by the zero
// section (else the first one, without a sign), so "-0" never appears.
UnicodeString FormatFloat(const UnicodeString& Format, double V);
UnicodeString FormatFloat(const UnicodeString& Format, double V, const TFormatSettings& FS);
// The same text written into Out, which keeps its block when the text fits.
void FormatFloat(const UnicodeString& Format, double V, const TFormatSettings& FS, UnicodeString& Out);
// Parsing uses the settings' decimal separator; exponents allowed; surrounding
// blanks allowed. Malformed raises EConvertError "'%s' is not a valid floating point value".
double StrToFloat(const UnicodeString& S);
double StrToFloat(const UnicodeString& S, const TFormatSettings& FS);
bool TryStrToFloat(const UnicodeString& S, double& Value);
bool TryStrToFloat(const UnicodeString& S, double& Value, const TFormatSettings& FS);
double StrToFloatDef(const UnicodeString& S, double Default);
UnicodeString BoolToStr(bool B, bool UseBoolStrs = false);  // "-1"/"0" or "True"/"False"

// ---- arithmetic -----------------------------------------------------------
// Banker's rounding to the nearest 64-bit integer; NaN, infinities and values
// out of the 64-bit range raise EInvalidOp.
int64_t Round(double X);
int64_t Trunc(double X);
double Frac(double X);
int64_t Ceil(double X);
int64_t Floor(double X);
bool IsNan(double X);
bool IsInfinite(double X);

// ---- dates and times -------------------------------------------------------
// EncodeDate raises EConvertError "Invalid argument to date encode" for year 0
// or any day outside the calendar (years 1..9999).
TDateTime EncodeDate(uint16_t Year, uint16_t Month, uint16_t Day);
bool TryEncodeDate(uint16_t Year, uint16_t Month, uint16_t Day, TDateTime& Date);
// Decoding rounds the time to the millisecond (a time that rounds to midnight
// belongs to the next day); NaN, infinities and days outside the years 1..9999
// decode to zeros (DayOfWeek and DayOfTheWeek give 0).
void DecodeDate(TDateTime D, uint16_t& Year, uint16_t& Month, uint16_t& Day);
// EncodeTime raises EConvertError "Invalid argument to time encode".
TDateTime EncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec);
bool TryEncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec, TDateTime& Time);
void DecodeTime(TDateTime D, uint16_t& Hour, uint16_t& Min, uint16_t& Sec, uint16_t& MSec);
void DecodeDateTime(TDateTime D, uint16_t& Year, uint16_t& Month, uint16_t& Day, uint16_t& Hour,
                    uint16_t& Min, uint16_t& Sec, uint16_t& MSec);
TDateTime EncodeDateTime(uint16_t Year, uint16_t Month, uint16_t Day, uint16_t Hour, uint16_t Min,
                         uint16_t Sec, uint16_t MSec);
int DayOfWeek(TDateTime D);     // 1 = Sunday .. 7 = Saturday
int DayOfTheWeek(TDateTime D);  // ISO: 1 = Monday .. 7 = Sunday
bool IsLeapYear(uint16_t Year);
uint16_t DaysInAMonth(uint16_t Year, uint16_t Month);
TDateTime Now();
TDateTime Date();
TDateTime Time();
UnicodeString DateToStr(TDateTime D);
UnicodeString DateToStr(TDateTime D, const TFormatSettings& FS);
UnicodeString TimeToStr(TDateTime D);
UnicodeString TimeToStr(TDateTime D, const TFormatSettings& FS);
UnicodeString DateTimeToStr(TDateTime D);  // date, then the time unless it is midnight
UnicodeString DateTimeToStr(TDateTime D, const TFormatSettings& FS);
// Parsing follows the order of fields in ShortDateFormat; raises EConvertError
// "'%s' is not a valid date" / "... valid time" / "... valid date and time".
// A date of two numbers is day and month of the current year. Years of one or
// two digits fall in the hundred years starting TwoDigitYearCenturyWindow years
// before 2000 (a fixed pivot, so results do not depend on the clock: with 50,
// "49" is 2049 and "50" is 1950). Times are "h:n[:s[.z]]" with the settings'
// separators, z a fraction of the second (".5" is 500 ms), and an optional
// AM/PM marker before or after ("5 PM" needs no minutes).
TDateTime StrToDate(const UnicodeString& S);
TDateTime StrToDate(const UnicodeString& S, const TFormatSettings& FS);
bool TryStrToDate(const UnicodeString& S, TDateTime& Value);
bool TryStrToDate(const UnicodeString& S, TDateTime& Value, const TFormatSettings& FS);
TDateTime StrToTime(const UnicodeString& S);
TDateTime StrToTime(const UnicodeString& S, const TFormatSettings& FS);
bool TryStrToTime(const UnicodeString& S, TDateTime& Value);
bool TryStrToTime(const UnicodeString& S, TDateTime& Value, const TFormatSettings& FS);
TDateTime StrToDateTime(const UnicodeString& S);
TDateTime StrToDateTime(const UnicodeString& S, const TFormatSettings& FS);
bool TryStrToDateTime(const UnicodeString& S, TDateTime& Value);
bool TryStrToDateTime(const UnicodeString& S, TDateTime& Value, const TFormatSettings& FS);
// Picture formats of the class library: c d dd ddd dddd ddddd dddddd m mm mmm mmmm
// yy yyyy h hh n nn s ss z zzz t tt am/pm a/p ampm / : and quoted literals.
UnicodeString FormatDateTime(const UnicodeString& Format, TDateTime D);
UnicodeString FormatDateTime(const UnicodeString& Format, TDateTime D, const TFormatSettings& FS);

// ---- random numbers --------------------------------------------------------
// A process-wide generator that hosts and tests can seed for repeatable runs.
int32_t Random(int32_t Range);  // 0 <= result < Range; 0 when Range <= 0
double Random();                // 0 <= result < 1
void Randomize();               // seeds from the clock
void RandSeed(uint64_t Seed);

// ---- process --------------------------------------------------------------
void Sleep(uint32_t Milliseconds);

}  // namespace zk
