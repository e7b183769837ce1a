/*
 * Exercises Variant from construction through conversion, arithmetic, negation and comparison,
 * mostly with tables of operands and expected results. Operations that may raise run as lambdas
 * through Capture, which turns a return or an exception into an Outcome for the loop to inspect.
 * Results are mostly checked with VarSameValueAndType, which is strict about the kind, because ==
 * would accept an Integer where an Int64 is due. Describe labels a failing row with its kind and
 * text. Tests that change the global FormatSettings hold a FormatSettingsGuard until they end.
 */
#include "rtl/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace zk {
namespace {

// The outcome of an operation: its value, or the class and message of what it raised.
struct Outcome {
  bool Raised = false;
  // Both texts stay empty when nothing was raised, so comparing ErrorClass with an expected name
  // also fails if the operation wrongly succeeded.
  std::string ErrorClass;
  std::string Message;
  Variant Value;
};

// Runs F at once, so lambdas that capture locals by reference are fine here. If F raises, the
// assignment to Value never happens and Value stays Empty. Only exceptions derived from Exception
// are turned into an Outcome; others pass through to the test framework.
Outcome Capture(const std::function<Variant()>& F) {
  Outcome o;
  try {
    o.Value = F();
  } catch (const Exception& e) {
    o.Raised = true;
    o.ErrorClass = e.ClassName();
    o.Message = e.what();
  }
  return o;
}

// Gives, for example, "Integer(42)". The kind has to be part of the label because Null and Empty
// both have empty text. VarToStr is used rather than AsString because AsString raises on Null, and
// a label must not fail the row it describes.
std::string Describe(const Variant& V) {
  return ToUtf8(VarTypeAsText(V.Type())) + "(" + ToUtf8(VarToStr(V)) + ")";
}

// Restores the global format settings after a test changes them.
class FormatSettingsGuard {
 public:
  // The copy is taken at construction, so the guard has to be declared before the first change to
  // the settings. The destructor puts them back even when a failed ASSERT returns early or an
  // exception leaves the test; otherwise later tests in the same process would read and write
  // numbers with the wrong separator.
  FormatSettingsGuard() : FSaved(FormatSettings) {}
  ~FormatSettingsGuard() { FormatSettings = FSaved; }

 private:
  TFormatSettings FSaved;
};

// NaN is unequal to itself, so rows that use it need care: VarSameValueAndType treats two NaNs as
// the same, while == on Variants does not.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const Variant kNull = Variant::Null();
// A default-constructed Variant is Empty, which is a different kind from Null: Empty converts to
// zero or an empty string, while Null makes the As... conversions raise.
const Variant kEmpty;
const int64_t kInt64Max = std::numeric_limits<int64_t>::max();
const uint64_t kUInt64Max = std::numeric_limits<uint64_t>::max();

TEST(Variant, KeepsTheKindAndWidthOfItsValue) {
  // The constructor is picked by the static C++ type, so the casts matter. 5LL is listed next to
  // int64_t because on some platforms int64_t is long, a distinct type from long long, and both
  // must give Int64. A null character pointer gives a String, not a Null.
  struct Case {
    Variant V;
    TVarType Expected;
  } cases[] = {
      {Variant(), varEmpty},
      {Variant::Null(), varNull},
      {Variant(true), varBoolean},
      {Variant(int8_t(-5)), varShortInt},
      {Variant(int16_t(-5)), varSmallint},
      {Variant(int32_t(-5)), varInteger},
      {Variant(int64_t(-5)), varInt64},
      {Variant(5LL), varInt64},
      {Variant(uint8_t(5)), varByte},
      {Variant(uint16_t(5)), varWord},
      {Variant(uint32_t(5)), varLongWord},
      {Variant(uint64_t(5)), varUInt64},
      {Variant(5ULL), varUInt64},
      {Variant(1.5f), varSingle},
      {Variant(1.5), varDouble},
      {Variant::FromCurrency(1.5), varCurrency},
      {Variant::FromDate(45000.5), varDate},
      {Variant(u"text"), varUString},
      {Variant(UnicodeString(u"text")), varUString},
      {Variant(static_cast<const Char*>(nullptr)), varUString},
  };
  for (const Case& c : cases) EXPECT_EQ(VarType(c.V), c.Expected) << Describe(c.V);
}

// Pins the codes as plain numbers, so renumbering an enumerator breaks here even if the rest of
// the code stays consistent with itself. They have gaps, and 0x102 does not fit in eight bits, so
// a kind cannot be stored in a byte.
TEST(Variant, KindCodesAreTheClassLibraryOnes) {
  EXPECT_EQ(varEmpty, 0);
  EXPECT_EQ(varNull, 1);
  EXPECT_EQ(varSmallint, 2);
  EXPECT_EQ(varInteger, 3);
  EXPECT_EQ(varSingle, 4);
  EXPECT_EQ(varDouble, 5);
  EXPECT_EQ(varCurrency, 6);
  EXPECT_EQ(varDate, 7);
  EXPECT_EQ(varBoolean, 0xB);
  EXPECT_EQ(varShortInt, 0x10);
  EXPECT_EQ(varByte, 0x11);
  EXPECT_EQ(varWord, 0x12);
  EXPECT_EQ(varLongWord, 0x13);
  EXPECT_EQ(varInt64, 0x14);
  EXPECT_EQ(varUInt64, 0x15);
  EXPECT_EQ(varUString, 0x102);
}

TEST(Variant, KindTestsGroupTheKinds) {
  // The groups overlap in ways that are easy to get wrong: a Boolean is both ordinal and numeric,
  // Currency counts as a float, and a Date is in none of the groups even though it can be built
  // from a floating-point number.
  struct Case {
    Variant V;
    bool Null, Empty, Ordinal, Float, Numeric, Str;
  } cases[] = {
      {kEmpty, false, true, false, false, false, false},
      {kNull, true, false, false, false, false, false},
      {Variant(true), false, false, true, false, true, false},
      {Variant(int8_t(1)), false, false, true, false, true, false},
      {Variant(uint64_t(1)), false, false, true, false, true, false},
      {Variant(1.0f), false, false, false, true, true, false},
      {Variant(1.0), false, false, false, true, true, false},
      {Variant::FromCurrency(1), false, false, false, true, true, false},
      {Variant::FromDate(1), false, false, false, false, false, false},
      {Variant(u"1"), false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.V));
    EXPECT_EQ(VarIsNull(c.V), c.Null);
    EXPECT_EQ(VarIsEmpty(c.V), c.Empty);
    EXPECT_EQ(VarIsOrdinal(c.V), c.Ordinal);
    EXPECT_EQ(VarIsFloat(c.V), c.Float);
    EXPECT_EQ(VarIsNumeric(c.V), c.Numeric);
    EXPECT_EQ(VarIsStr(c.V), c.Str);
  }
}

TEST(Variant, TypeNamesAreTheClassLibraryOnes) {
  struct Case {
    // The last row uses a code that belongs to no kind. It must yield "Unknown" instead of
    // raising, since Describe and the trace labels ask for the names of arbitrary codes.
    TVarType T;
    const char16_t* Name;
  } cases[] = {
      {varEmpty, u"Empty"},       {varNull, u"Null"},         {varSmallint, u"Smallint"},
      {varInteger, u"Integer"},   {varSingle, u"Single"},     {varDouble, u"Double"},
      {varCurrency, u"Currency"}, {varDate, u"Date"},         {varBoolean, u"Boolean"},
      {varShortInt, u"ShortInt"}, {varByte, u"Byte"},         {varWord, u"Word"},
      {varLongWord, u"LongWord"}, {varInt64, u"Int64"},       {varUInt64, u"UInt64"},
      {varUString, u"String"},    {TVarType(0x4000), u"Unknown"},
  };
  for (const Case& c : cases) EXPECT_EQ(VarTypeAsText(c.T), c.Name);
}

TEST(Variant, ConvertsToText) {
  // Scaled currency counts ten-thousandths: -1 reads "-0.0001", and 30000 reads "3" with its
  // trailing zeros dropped. The smallest int64_t is included because its magnitude does not fit in
  // int64_t, so negating it first would overflow. 0.1f must read "0.1", not the longer digits that
  // show once it is widened to double.
  struct Case {
    Variant V;
    const char16_t* Expected;
  } cases[] = {
      {kEmpty, u""},
      {kNull, u""},
      {Variant(true), u"True"},
      {Variant(false), u"False"},
      {Variant(int8_t(-128)), u"-128"},
      {Variant(int32_t(42)), u"42"},
      {Variant(std::numeric_limits<int64_t>::min()), u"-9223372036854775808"},
      {Variant(kUInt64Max), u"18446744073709551615"},
      {Variant(1.5), u"1.5"},
      {Variant(0.1f), u"0.1"},
      {Variant::FromCurrency(12.5), u"12.5"},
      {Variant::FromCurrencyScaled(-1), u"-0.0001"},
      {Variant::FromCurrencyScaled(30000), u"3"},
      {Variant::FromCurrencyScaled(std::numeric_limits<int64_t>::min()), u"-922337203685477.5808"},
      {Variant::FromDate(EncodeDate(2024, 1, 2)), u"01/02/2024"},
      {Variant(u"as is"), u"as is"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VarToStr(c.V), c.Expected) << Describe(c.V);
    // Starting from non-empty text shows that AppendVarToStr adds to the line and does not
    // overwrite it; for Null and Empty the line must stay "x=".
    UnicodeString line = u"x=";
    AppendVarToStr(line, c.V);
    EXPECT_EQ(line, u"x=" + UnicodeString(c.Expected)) << Describe(c.V);
  }
  // The default replaces Null only; a Variant with a value ignores it.
  EXPECT_EQ(VarToStrDef(kNull, u"n/a"), u"n/a");
  EXPECT_EQ(VarToStrDef(Variant(1), u"n/a"), u"1");
}

TEST(Variant, ConvertsToNumbersDatesAndBooleans) {
  struct Case {
    // Halves round to the even neighbour, so 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, and the
    // same holds when 2.5 comes from text or Currency. True converts to the Integer -1, but any
    // non-zero number converts to the Boolean True.
    const char* Name;
    // The result is wrapped in a Variant again so that one strict comparison covers the kind as
    // well as the value, whatever C++ type the conversion returns.
    std::function<Variant()> F;
    Variant Expected;
  } cases[] = {
      {"Integer of text", [] { return Variant(Variant(u"42").AsInteger()); }, Variant(42)},
      {"Integer of hex text", [] { return Variant(Variant(u"$FF").AsInteger()); }, Variant(255)},
      {"Integer of float text rounds", [] { return Variant(Variant(u"2.5").AsInteger()); }, Variant(2)},
      {"Integer of 3.5 rounds to even", [] { return Variant(Variant(3.5).AsInteger()); }, Variant(4)},
      {"Integer of -2.5 rounds to even", [] { return Variant(Variant(-2.5).AsInteger()); }, Variant(-2)},
      {"Integer of True", [] { return Variant(Variant(true).AsInteger()); }, Variant(-1)},
      {"Integer of Empty", [] { return Variant(kEmpty.AsInteger()); }, Variant(0)},
      {"Integer of Currency 2.5", [] { return Variant(Variant::FromCurrency(2.5).AsInteger()); }, Variant(2)},
      {"Integer of Date", [] { return Variant(Variant::FromDate(3.75).AsInteger()); }, Variant(4)},
      {"Int64 of UInt64", [] { return Variant(Variant(uint64_t(kInt64Max)).AsInt64()); }, Variant(kInt64Max)},
      {"UInt64 of text", [] { return Variant(Variant(u"18446744073709551615").AsUInt64()); },
       Variant(kUInt64Max)},
      {"Double of text", [] { return Variant(Variant(u"1.25").AsDouble()); }, Variant(1.25)},
      {"Double of exponent text", [] { return Variant(Variant(u"1E3").AsDouble()); }, Variant(1000.0)},
      {"Double of Currency", [] { return Variant(Variant::FromCurrencyScaled(15000).AsDouble()); },
       Variant(1.5)},
      {"Double of UInt64", [] { return Variant(Variant(uint64_t(1) << 63).AsDouble()); },
       Variant(9223372036854775808.0)},
      {"Currency of text", [] { return Variant::FromCurrencyScaled(Variant(u"1.2345").AsCurrencyScaled()); },
       Variant::FromCurrencyScaled(12345)},
      {"Currency of Integer", [] { return Variant::FromCurrencyScaled(Variant(7).AsCurrencyScaled()); },
       Variant::FromCurrencyScaled(70000)},
      {"Date of text", [] { return Variant::FromDate(Variant(u"01/02/2024").AsDateTime()); },
       Variant::FromDate(EncodeDate(2024, 1, 2))},
      {"Date of number text", [] { return Variant::FromDate(Variant(u"1.5").AsDateTime()); },
       Variant::FromDate(1.5)},
      {"Date of Integer", [] { return Variant::FromDate(Variant(2).AsDateTime()); }, Variant::FromDate(2)},
      {"Boolean of 'true'", [] { return Variant(Variant(u"true").AsBoolean()); }, Variant(true)},
      {"Boolean of 'FALSE'", [] { return Variant(Variant(u"FALSE").AsBoolean()); }, Variant(false)},
      {"Boolean of '0'", [] { return Variant(Variant(u"0").AsBoolean()); }, Variant(false)},
      {"Boolean of '2'", [] { return Variant(Variant(u"2").AsBoolean()); }, Variant(true)},
      {"Boolean of 0.0", [] { return Variant(Variant(0.0).AsBoolean()); }, Variant(false)},
      {"Boolean of Byte 3", [] { return Variant(Variant(uint8_t(3)).AsBoolean()); }, Variant(true)},
      {"Boolean of Empty", [] { return Variant(kEmpty.AsBoolean()); }, Variant(false)},
      {"String of Integer", [] { return Variant(Variant(-7).AsString()); }, Variant(u"-7")},
      {"String of Empty", [] { return Variant(kEmpty.AsString()); }, Variant(u"")},
  };
  for (const Case& c : cases) {
    Outcome o = Capture(c.F);
    // Stops the test at the first raise, because Value would then be Empty and the comparison
    // below would only add a misleading second failure.
    ASSERT_FALSE(o.Raised) << c.Name << ": " << o.Message;
    EXPECT_TRUE(VarSameValueAndType(o.Value, c.Expected))
        << c.Name << ": got " << Describe(o.Value) << ", expected " << Describe(c.Expected);
  }
}

TEST(Variant, FailedConversionsRaiseWithTheTypeNames) {
  // The two classes separate two causes. A cast error means the source has no reading in the
  // target kind, such as "abc" or Null as an Integer. An overflow error means it is a number that
  // does not fit: "99999999999" parses but exceeds an Integer. NaN to Int64 counts as overflow
  // too. The message names the source kind first, then the target.
  struct Case {
    // Building the value inside the lambda matters for the Currency rows, where FromCurrency
    // itself raises; evaluated while the table is being built, it would escape Capture.
    std::function<Variant()> F;
    const char* ErrorClass;
    const char* Message;
  } cases[] = {
      {[] { return Variant(Variant(u"abc").AsInteger()); }, "EVariantTypeCastError",
       "Could not convert variant of type (String) into type (Integer)"},
      {[] { return Variant(Variant(u"").AsDouble()); }, "EVariantTypeCastError",
       "Could not convert variant of type (String) into type (Double)"},
      {[] { return Variant(Variant(u"maybe").AsBoolean()); }, "EVariantTypeCastError",
       "Could not convert variant of type (String) into type (Boolean)"},
      {[] { return Variant(Variant(u"soon").AsDateTime()); }, "EVariantTypeCastError",
       "Could not convert variant of type (String) into type (Date)"},
      {[] { return Variant(Variant(u"x").AsInt64()); }, "EVariantTypeCastError",
       "Could not convert variant of type (String) into type (Int64)"},
      {[] { return Variant(kNull.AsInteger()); }, "EVariantTypeCastError",
       "Could not convert variant of type (Null) into type (Integer)"},
      {[] { return Variant(kNull.AsDouble()); }, "EVariantTypeCastError",
       "Could not convert variant of type (Null) into type (Double)"},
      {[] { return Variant(kNull.AsBoolean()); }, "EVariantTypeCastError",
       "Could not convert variant of type (Null) into type (Boolean)"},
      {[] { return Variant::FromDate(kNull.AsDateTime()); }, "EVariantTypeCastError",
       "Could not convert variant of type (Null) into type (Date)"},
      {[] { return Variant(kNull.AsString()); }, "EVariantTypeCastError",
       "Could not convert variant of type (Null) into type (String)"},
      {[] { return Variant(Variant(int64_t(1) << 40).AsInteger()); }, "EVariantOverflowError",
       "Overflow while converting variant of type (Int64) into type (Integer)"},
      {[] { return Variant(Variant(u"99999999999").AsInteger()); }, "EVariantOverflowError",
       "Overflow while converting variant of type (String) into type (Integer)"},
      {[] { return Variant(Variant(kNaN).AsInt64()); }, "EVariantOverflowError",
       "Overflow while converting variant of type (Double) into type (Int64)"},
      {[] { return Variant(Variant(1e300).AsInt64()); }, "EVariantOverflowError",
       "Overflow while converting variant of type (Double) into type (Int64)"},
      {[] { return Variant(Variant(kUInt64Max).AsInt64()); }, "EVariantOverflowError",
       "Overflow while converting variant of type (UInt64) into type (Int64)"},
      {[] { return Variant(Variant(-1).AsUInt64()); }, "EVariantOverflowError",
       "Overflow while converting variant of type (Integer) into type (UInt64)"},
      {[] { return Variant::FromCurrency(kNaN); }, "EVariantOverflowError",
       "Overflow while converting variant of type (Double) into type (Currency)"},
      {[] { return Variant::FromCurrency(1e300); }, "EVariantOverflowError",
       "Overflow while converting variant of type (Double) into type (Currency)"},
  };
  for (const Case& c : cases) {
    Outcome o = Capture(c.F);
    // The row label is the message text, as these rows have no name or operand to print; the
    // Outcome's value shows what came back instead of the error.
    ASSERT_TRUE(o.Raised) << c.Message << ": got " << Describe(o.Value);
    EXPECT_EQ(o.ErrorClass, c.ErrorClass) << c.Message;
    EXPECT_EQ(o.Message, c.Message);
  }
}

TEST(Variant, ConvertsThroughTheFormatSettings) {
  FormatSettingsGuard guard;
  // Changes a global that both directions of conversion read, parsing as well as formatting.
  FormatSettings.DecimalSeparator = u',';
  EXPECT_EQ(Variant(u"1,5").AsDouble(), 1.5);
  EXPECT_EQ(VarToStr(Variant(1.5)), u"1,5");
  EXPECT_EQ(VarToStr(Variant::FromCurrency(12.5)), u"12,5");
  // With a comma as separator the point is not accepted as an alternative, so the text is not a
  // number at all and a cast error results.
  EXPECT_THROW(Variant(u"1.5").AsDouble(), EVariantTypeCastError);
}

// A Double's text is FloatToStr's, whatever the magnitude, the sign, the
// rounding at the fifteenth digit and the decimal separator.
TEST(Variant, ADoublesTextIsFloatToStrs) {
  // Hand-picked edges: both zeros, the switch to exponent form at either end, the smallest
  // denormal and the largest finite double. 999999999999999.9 has sixteen digits, so rounding to
  // fifteen carries through all the nines up to 1e15.
  std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 1.5, 2.675, 1e15, 999999999999999.0,
                                999999999999999.9, 1e16, 123456789012345.6, 0.001, 0.0001, 0.00012345, 0.000099999,
                                1e-4, 9.99999999999999e-5, 1e100, -1e-100, 5e-324, 2.2250738585072014e-308,
                                1.7976931348623157e308, 1.0 / 3.0, 2.0 / 3.0, 100.0, 12345.0, 2503000000.5, 0.3,
                                0.1 + 0.2, 1e-3 + 1e-18, 4.35, 4.345, 1234567.125};
  // A fixed seed gives the same 4000 values on every run, so a failure can be reproduced.
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 4000; ++i) {
    // Unsigned arithmetic wraps modulo 2 to the 64th, which this generator relies on; a signed
    // type would make the overflow undefined.
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // Dropping 11 bits leaves 53, as many as a double's significand holds, so the conversion is
    // exact and dividing by 2 to the 53rd stays below 1.
    const double unit = static_cast<double>(seed >> 11) / 9007199254740992.0;  // [0, 1)
    // The remainder runs from 0 to 47, giving powers of ten from -24 to 23, so the values fall on
    // both sides of the range written without an exponent.
    const int exponent = static_cast<int>((seed >> 3) % 48) - 24;
    double v = unit * std::pow(10.0, exponent);
    if (i % 3 == 0) v = std::round(v * 100) / 100;  // cents, as sums of money are
    // Odd positions are negated, so signs alternate independently of the rounding applied to every
    // third value.
    values.push_back(i % 2 ? -v : v);
  }
  FormatSettingsGuard guard;
  // FloatToStr produces the expected text under the same setting, so the separator must be set
  // before either side is computed.
  for (const Char separator : {u'.', u','}) {
    FormatSettings.DecimalSeparator = separator;
    for (const double v : values) {
      EXPECT_EQ(VarToStr(Variant(v)), FloatToStr(v)) << v;
      UnicodeString line = u"total=";
      AppendVarToStr(line, Variant(v));
      EXPECT_EQ(line, u"total=" + FloatToStr(v)) << v;
    }
  }
  // Infinities and NaN stay out of the list above and get their own loop, run with the comma still
  // in force. One line is reused, so it must be cleared before each append.
  UnicodeString line;
  for (const double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
    line.clear();
    AppendVarToStr(line, Variant(v));
    EXPECT_EQ(line, FloatToStr(v));
  }
}

TEST(Variant, ConvertsToAnotherKind) {
  struct Case {
    Variant V;
    TVarType T;
    Variant Expected;  // Empty here with ErrorClass set: the conversion raises
    // Null means the conversion succeeds. This field decides, not Expected, because converting 7
    // to varEmpty succeeds with an Empty result.
    const char* ErrorClass;
  } cases[] = {
      {Variant(255), varByte, Variant(uint8_t(255)), nullptr},
      {Variant(256), varByte, kEmpty, "EVariantOverflowError"},
      {Variant(-1), varWord, kEmpty, "EVariantOverflowError"},
      {Variant(u"-12"), varSmallint, Variant(int16_t(-12)), nullptr},
      {Variant(40000), varSmallint, kEmpty, "EVariantOverflowError"},
      {Variant(-128), varShortInt, Variant(int8_t(-128)), nullptr},
      {Variant(4294967295.0), varLongWord, Variant(uint32_t(4294967295u)), nullptr},
      {Variant(1.5), varCurrency, Variant::FromCurrencyScaled(15000), nullptr},
      {Variant(2.5), varSingle, Variant(2.5f), nullptr},
      {Variant(1e300), varSingle, kEmpty, "EVariantOverflowError"},
      {Variant(u"x"), varInteger, kEmpty, "EVariantTypeCastError"},
      {Variant(7), varUString, Variant(u"7"), nullptr},
      {Variant(7), varBoolean, Variant(true), nullptr},
      {Variant(7), varDate, Variant::FromDate(7), nullptr},
      {Variant(7), varNull, kNull, nullptr},
      {Variant(7), varEmpty, kEmpty, nullptr},
      {kNull, varInteger, kEmpty, "EVariantTypeCastError"},
      {Variant(7), TVarType(0x4000), kEmpty, "EVariantTypeCastError"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.V) + " to " + ToUtf8(VarTypeAsText(c.T)));
    // Range is checked against the target kind: 255 fits a Byte and 256 raises, and 1e300 to
    // Single raises instead of becoming infinity. Null raises when asked for an Integer, but any
    // value may be turned into Null or Empty. A code that belongs to no kind is a cast error.
    Outcome o = Capture([&] { return VarAsType(c.V, c.T); });
    if (c.ErrorClass) {
      EXPECT_TRUE(o.Raised);
      EXPECT_EQ(o.ErrorClass, c.ErrorClass);
    } else {
      ASSERT_FALSE(o.Raised) << o.Message;
      EXPECT_TRUE(VarSameValueAndType(o.Value, c.Expected)) << Describe(o.Value);
    }
  }
}

// Failure labels print the operation as its number, so "op0" is Add and "op3" is Div; reordering
// the names changes how those labels read.
enum class Op { Add, Sub, Mul, Div };

Variant Apply(Op O, const Variant& A, const Variant& B) {
  switch (O) {
    case Op::Add: return A + B;
    case Op::Sub: return A - B;
    case Op::Mul: return A * B;
    case Op::Div: return A / B;
  }
  // Reached only for a value outside the enumeration; the switch has no default, which lets
  // compilers warn when an operation is added without a case.
  return Variant();
}

TEST(Variant, ArithmeticFollowsTheKindRules) {
  // The fraction is a quarter, which binary floating point stores exactly, so the sums and
  // products in the date rows can be compared for equality.
  const Variant date = Variant::FromDate(45000.25);
  // Narrow integers are computed as Integer, so two ShortInts of 100 give Integer 200. A result
  // too large for Integer becomes Int64, and Int64 max plus UInt64 1 becomes UInt64. Kinds do not
  // shrink back: 3 times Int64 4 stays Int64 12. LongWord with Integer gives Int64 even for small
  // values.
  struct Case {
    Variant A;
    Op O;
    Variant B;
    // Currency products are rescaled with half to even: scaled 1 times scaled 5000 is half a unit,
    // which rounds to 0. Only + on two strings joins them; "10" - "4" gives Double 6. Null wins
    // over everything, even a division by zero. A Date plus or minus a number stays a Date, while
    // the difference of two Dates is a Double.
    Variant Expected;
  } cases[] = {
      // integers stay integers and widen as needed
      {Variant(2), Op::Add, Variant(3), Variant(5)},
      {Variant(int8_t(100)), Op::Add, Variant(int8_t(100)), Variant(200)},
      {Variant(uint8_t(1)), Op::Sub, Variant(uint8_t(2)), Variant(-1)},
      {Variant(2147483647), Op::Add, Variant(1), Variant(int64_t(2147483648LL))},
      {Variant(-2147483647 - 1), Op::Sub, Variant(1), Variant(int64_t(-2147483649LL))},
      {Variant(65536), Op::Mul, Variant(65536), Variant(int64_t(4294967296LL))},
      {Variant(3), Op::Mul, Variant(int64_t(4)), Variant(int64_t(12))},
      {Variant(uint32_t(1)), Op::Add, Variant(1), Variant(int64_t(2))},
      {Variant(kUInt64Max), Op::Add, Variant(0), Variant(kUInt64Max)},
      {Variant(uint64_t(1)), Op::Sub, Variant(uint64_t(2)), Variant(int64_t(-1))},
      {Variant(int64_t(kInt64Max)), Op::Add, Variant(uint64_t(1)), Variant(uint64_t(1) << 63)},
      // Booleans count as -1 and 0
      {Variant(true), Op::Add, Variant(1), Variant(0)},
      {Variant(true), Op::Mul, Variant(true), Variant(1)},
      // '/' always gives Double
      {Variant(7), Op::Div, Variant(2), Variant(3.5)},
      {Variant(6), Op::Div, Variant(3), Variant(2.0)},
      {Variant::FromCurrency(3), Op::Div, Variant(2), Variant(1.5)},
      // floating operands
      {Variant(1.5f), Op::Add, Variant(1), Variant(2.5)},
      {Variant(0.5), Op::Mul, Variant(int64_t(4)), Variant(2.0)},
      {Variant::FromCurrency(1.5), Op::Add, Variant(0.25), Variant(1.75)},
      // currency stays exact
      {Variant::FromCurrency(1.5), Op::Add, Variant(2), Variant::FromCurrency(3.5)},
      {Variant::FromCurrency(1.5), Op::Mul, Variant::FromCurrency(1.5), Variant::FromCurrency(2.25)},
      {Variant::FromCurrencyScaled(1), Op::Mul, Variant::FromCurrencyScaled(5000),
       Variant::FromCurrencyScaled(0)},
      {Variant(3), Op::Mul, Variant::FromCurrencyScaled(1), Variant::FromCurrencyScaled(3)},
      {Variant::FromCurrency(0.1), Op::Sub, Variant(true), Variant::FromCurrency(1.1)},
      // strings
      {Variant(u"ab"), Op::Add, Variant(u"cd"), Variant(u"abcd")},
      {Variant(u"10"), Op::Add, Variant(5), Variant(15.0)},
      {Variant(5), Op::Sub, Variant(u"1.5"), Variant(3.5)},
      {Variant(u"10"), Op::Sub, Variant(u"4"), Variant(6.0)},
      {Variant(u"3"), Op::Mul, Variant(u"4"), Variant(12.0)},
      // null propagates, empty is zero or the empty string
      {kNull, Op::Add, Variant(1), kNull},
      {Variant(1), Op::Mul, kNull, kNull},
      {kNull, Op::Div, Variant(0), kNull},
      {Variant(u"x"), Op::Add, kNull, kNull},
      {kEmpty, Op::Add, Variant(3), Variant(3)},
      {kEmpty, Op::Add, Variant(u"x"), Variant(u"x")},
      {Variant(u"x"), Op::Add, kEmpty, Variant(u"x")},
      {Variant(3), Op::Sub, kEmpty, Variant(3)},
      {kEmpty, Op::Add, kEmpty, Variant(0)},
      // dates
      {date, Op::Add, Variant(1), Variant::FromDate(45001.25)},
      {Variant(1), Op::Add, date, Variant::FromDate(45001.25)},
      {date, Op::Sub, Variant(0.25), Variant::FromDate(45000.0)},
      {date, Op::Sub, Variant::FromDate(44999.0), Variant(1.25)},
      {date, Op::Mul, Variant(2), Variant(90000.5)},
      {date, Op::Div, Variant(2), Variant(22500.125)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.A) + " op" + std::to_string(int(c.O)) + " " + Describe(c.B));
    Outcome o = Capture([&] { return Apply(c.O, c.A, c.B); });
    ASSERT_FALSE(o.Raised) << o.Message;
    EXPECT_TRUE(VarSameValueAndType(o.Value, c.Expected))
        << "got " << Describe(o.Value) << ", expected " << Describe(c.Expected);
  }
}

TEST(Variant, ArithmeticErrorsRaise) {
  // Integers have nowhere to widen past 64 bits, so Int64 max plus 1 raises instead of turning
  // into a Double. Int64 -1 times UInt64 max raises as well, because the negative product lies
  // below the Int64 range.
  struct Case {
    Variant A;
    Op O;
    Variant B;
    // Division works in floating point even for two Integers, hence the floating-point errors: 1 /
    // 0 is EZeroDivide, while 0 / 0 has no defined value and is EInvalidOp. A result beyond the
    // Double range, as in 1e308 * 10, raises EOverflow and does not give infinity.
    const char* ErrorClass;
    const char* Message;
  } cases[] = {
      {Variant(kInt64Max), Op::Add, Variant(1), "EVariantOverflowError", "Variant overflow"},
      {Variant(std::numeric_limits<int64_t>::min()), Op::Sub, Variant(1), "EVariantOverflowError",
       "Variant overflow"},
      {Variant(kInt64Max), Op::Mul, Variant(2), "EVariantOverflowError", "Variant overflow"},
      {Variant(kUInt64Max), Op::Add, Variant(1), "EVariantOverflowError", "Variant overflow"},
      {Variant(kUInt64Max), Op::Mul, Variant(kUInt64Max), "EVariantOverflowError", "Variant overflow"},
      {Variant(int64_t(-1)), Op::Mul, Variant(kUInt64Max), "EVariantOverflowError", "Variant overflow"},
      {Variant::FromCurrencyScaled(kInt64Max), Op::Add, Variant::FromCurrencyScaled(1), "EVariantOverflowError",
       "Variant overflow"},
      {Variant::FromCurrencyScaled(kInt64Max), Op::Mul, Variant(kInt64Max), "EVariantOverflowError",
       "Variant overflow"},
      {Variant(1e308), Op::Mul, Variant(10), "EOverflow", "Floating point overflow"},
      {Variant(1), Op::Div, Variant(0), "EZeroDivide", "Floating point division by zero"},
      {Variant(1.5), Op::Div, Variant(u"0"), "EZeroDivide", "Floating point division by zero"},
      {Variant(0), Op::Div, Variant(0.0), "EInvalidOp", "Invalid floating point operation"},
      {Variant(u"abc"), Op::Add, Variant(1), "EVariantTypeCastError",
       "Could not convert variant of type (String) into type (Double)"},
      {Variant(u"a"), Op::Mul, Variant(u"b"), "EVariantTypeCastError",
       "Could not convert variant of type (String) into type (Double)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.A) + " op" + std::to_string(int(c.O)) + " " + Describe(c.B));
    Outcome o = Capture([&] { return Apply(c.O, c.A, c.B); });
    ASSERT_TRUE(o.Raised) << "got " << Describe(o.Value);
    EXPECT_EQ(o.ErrorClass, c.ErrorClass);
    EXPECT_EQ(o.Message, c.Message);
  }
}

TEST(Variant, NegationKeepsOrWidensTheKind) {
  // The lowest signed value has no positive counterpart of the same width, so ShortInt -128
  // becomes Smallint 128, and Int64's lowest raises. Unsigned kinds move to a signed one: Byte 200
  // gives Integer -200. UInt64 2 to the 63rd just fits as the lowest Int64, but anything larger
  // raises. True counts as -1 and so negates to 1.
  struct Case {
    Variant V;
    Variant Expected;  // Empty: raises EVariantOverflowError
  } cases[] = {
      {Variant(int8_t(5)), Variant(int8_t(-5))},
      {Variant(int8_t(-128)), Variant(int16_t(128))},
      {Variant(int16_t(-32768)), Variant(int32_t(32768))},
      {Variant(-2147483647 - 1), Variant(int64_t(2147483648LL))},
      {Variant(int64_t(7)), Variant(int64_t(-7))},
      {Variant(std::numeric_limits<int64_t>::min()), kEmpty},
      {Variant(uint8_t(200)), Variant(-200)},
      {Variant(uint32_t(4000000000u)), Variant(int64_t(-4000000000LL))},
      {Variant(uint64_t(1) << 63), Variant(std::numeric_limits<int64_t>::min())},
      {Variant(kUInt64Max), kEmpty},
      {Variant(true), Variant(1)},
      {Variant(1.5f), Variant(-1.5f)},
      {Variant(1.5), Variant(-1.5)},
      {Variant::FromCurrency(1.5), Variant::FromCurrency(-1.5)},
      {Variant::FromDate(2), Variant::FromDate(-2)},
      {Variant(u"2.5"), Variant(-2.5)},
      {kNull, kNull},
      {kEmpty, Variant(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.V));
    Outcome o = Capture([&] { return -c.V; });
    if (c.Expected.IsEmpty() && !c.V.IsEmpty()) {
      // Raised needs no check of its own: without an exception ErrorClass is empty and this
      // comparison fails.
      EXPECT_EQ(o.ErrorClass, "EVariantOverflowError");
    } else {
      ASSERT_FALSE(o.Raised) << o.Message;
      EXPECT_TRUE(VarSameValueAndType(o.Value, c.Expected)) << "got " << Describe(o.Value);
    }
  }
}

// Turns the result into text so that a failure prints "LessThan" and not a bare number.
// EXPECT_STREQ then compares the characters, not the pointers.
const char* RelName(TVariantRelationship R) {
  switch (R) {
    case vrEqual: return "Equal";
    case vrLessThan: return "LessThan";
    case vrGreaterThan: return "GreaterThan";
    case vrNotEqual: return "NotEqual";
  }
  return "?";
}

TEST(Variant, ComparesByTheClassLibraryRules) {
  const Variant date = Variant::FromDate(EncodeDate(2024, 1, 2));
  // Integers are compared by value, not bit pattern: Byte 255 is greater than ShortInt -1. The
  // text "9223372036854775807" must beat Int64 max - 1, which needs an exact integer comparison,
  // as both would round to the same double. Null equals only Null and sorts below everything else,
  // even Empty. Empty takes the other side's zero: 0, False or an empty string.
  struct Case {
    Variant A, B;
    // vrNotEqual is the unordered result for NaN, where neither side is less or greater.
    TVariantRelationship Expected;
  } cases[] = {
      // numbers numerically, across kinds
      {Variant(1), Variant(int64_t(1)), vrEqual},
      {Variant(2), Variant(2.5), vrLessThan},
      {Variant(uint8_t(255)), Variant(int8_t(-1)), vrGreaterThan},
      {Variant(kUInt64Max), Variant(int64_t(-1)), vrGreaterThan},
      {Variant(kUInt64Max), Variant(kUInt64Max - 1), vrGreaterThan},
      {Variant::FromCurrency(1.5), Variant(1.5), vrEqual},
      {Variant::FromCurrency(2), Variant(2), vrEqual},
      {Variant::FromCurrencyScaled(1), Variant(0), vrGreaterThan},
      {Variant(kNaN), Variant(1), vrNotEqual},
      {Variant(kNaN), Variant(kNaN), vrNotEqual},
      // strings ordinally, case-sensitive
      {Variant(u"abc"), Variant(u"abd"), vrLessThan},
      {Variant(u"abc"), Variant(u"ab"), vrGreaterThan},
      {Variant(u"a"), Variant(u"B"), vrGreaterThan},
      {Variant(u"same"), Variant(u"same"), vrEqual},
      // string against a number, a date or a Boolean: the text is converted
      {Variant(u"10"), Variant(9), vrGreaterThan},
      {Variant(9), Variant(u"10"), vrLessThan},
      {Variant(u"2.5"), Variant(2.5), vrEqual},
      {Variant(u"9223372036854775807"), Variant(kInt64Max - 1), vrGreaterThan},
      {Variant(u"01/02/2024"), date, vrEqual},
      {Variant(u"true"), Variant(true), vrEqual},
      // Booleans
      {Variant(true), Variant(false), vrGreaterThan},
      {Variant(true), Variant(-1), vrEqual},
      {Variant(false), Variant(0.0), vrEqual},
      // dates as numbers
      {date, Variant(EncodeDate(2024, 1, 2)), vrEqual},
      {date, Variant::FromDate(EncodeDate(2024, 1, 3)), vrLessThan},
      // null and empty
      {kNull, kNull, vrEqual},
      {kNull, kEmpty, vrLessThan},
      {kEmpty, kNull, vrGreaterThan},
      {kNull, Variant(0), vrLessThan},
      {Variant(u""), kNull, vrGreaterThan},
      {kEmpty, kEmpty, vrEqual},
      {kEmpty, Variant(0), vrEqual},
      {kEmpty, Variant(u""), vrEqual},
      {kEmpty, Variant(false), vrEqual},
      {Variant(-1), kEmpty, vrLessThan},
      {Variant(u"a"), kEmpty, vrGreaterThan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.A) + " vs " + Describe(c.B));
    TVariantRelationship r = VarCompareValue(c.A, c.B);
    EXPECT_STREQ(RelName(r), RelName(c.Expected));
    // The operators must agree with VarCompareValue. For vrNotEqual only != holds; <= and >= are
    // false too, so >= cannot be written as the negation of <.
    EXPECT_EQ(c.A == c.B, c.Expected == vrEqual);
    EXPECT_EQ(c.A != c.B, c.Expected != vrEqual);
    EXPECT_EQ(c.A < c.B, c.Expected == vrLessThan);
    EXPECT_EQ(c.A > c.B, c.Expected == vrGreaterThan);
    EXPECT_EQ(c.A <= c.B, c.Expected == vrLessThan || c.Expected == vrEqual);
    EXPECT_EQ(c.A >= c.B, c.Expected == vrGreaterThan || c.Expected == vrEqual);
  }
}

TEST(Variant, ComparingTextThatIsNoNumberRaises) {
  // Comparing text with a number raises even for ==, instead of answering "not equal". The other
  // operand selects the target kind: a Date asks for Date, a Boolean for Boolean, and a number for
  // Double, even when it is the Integer 9. An empty string is not read as zero here, unlike an
  // Empty variant.
  struct Case {
    Variant A, B;
    const char* Message;
  } cases[] = {
      {Variant(u"abc"), Variant(9), "Could not convert variant of type (String) into type (Double)"},
      {Variant(1.5), Variant(u""), "Could not convert variant of type (String) into type (Double)"},
      {Variant(u"soon"), Variant::FromDate(1), "Could not convert variant of type (String) into type (Date)"},
      {Variant(true), Variant(u"maybe"), "Could not convert variant of type (String) into type (Boolean)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.A) + " vs " + Describe(c.B));
    // The Boolean result is wrapped in a Variant only to match the signature Capture expects.
    Outcome o = Capture([&] { return Variant(c.A == c.B); });
    EXPECT_EQ(o.ErrorClass, "EVariantTypeCastError");
    EXPECT_EQ(o.Message, c.Message);
  }
}

// The tables depend on this strictness: if 1 as Integer matched 1 as Int64, the widening rows
// would prove nothing. NaN matching NaN differs from ==, and a Date never matches a Double of
// equal value.
TEST(Variant, SameValueAndTypeIsStrict) {
  EXPECT_TRUE(VarSameValueAndType(Variant(1), Variant(1)));
  EXPECT_FALSE(VarSameValueAndType(Variant(1), Variant(int64_t(1))));
  EXPECT_TRUE(VarSameValueAndType(Variant(kNaN), Variant(kNaN)));
  EXPECT_FALSE(VarSameValueAndType(Variant(1.0), Variant::FromDate(1.0)));
  EXPECT_TRUE(VarSameValueAndType(kNull, kNull));
  EXPECT_FALSE(VarSameValueAndType(kNull, kEmpty));
}

TEST(Variant, CopiesAssignsAndClears) {
  Variant v = u"text";
  Variant copy = v;
  // Assignment may change the kind, here from String to Integer, and the earlier copy must keep
  // its own text.
  v = 5;
  EXPECT_EQ(VarType(v), varInteger);
  EXPECT_EQ(VarToStr(copy), u"text");
  v += Variant(2);
  EXPECT_TRUE(VarSameValueAndType(v, Variant(7)));
  // Dividing in place changes the kind of v from Integer to Double, since 7 / 2 is 3.5.
  v /= Variant(2);
  EXPECT_TRUE(VarSameValueAndType(v, Variant(3.5)));
  // Clearing leaves Empty, the state of a default-constructed Variant, and not Null.
  v.Clear();
  EXPECT_TRUE(VarIsEmpty(v));
}

}  // namespace
}  // namespace zk
