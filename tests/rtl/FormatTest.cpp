/*
 * Runs Format over directives for integers, floats, currency, strings and pointers, and over the
 * ways a directive can be malformed. Valid cases go through ExpectAll, which compares the text and
 * turns an exception into a failure for that row. The error table does the opposite and demands an
 * EConvertError with a fixed message. Argument lists are built from braces as TVarRec values, so
 * the C++ type of each literal decides the kind that Format sees.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "rtl/SysUtils.h"

using namespace zk;

namespace {
struct FormatCase {
  const char16_t* Fmt;
  std::vector<TVarRec> Args;
  const char16_t* Text;
};

// Catching per row lets the remaining rows run after one raises, and names the format that did.
void ExpectAll(const std::vector<FormatCase>& cases) {
  for (const auto& c : cases) {
    try {
      EXPECT_EQ(Format(c.Fmt, c.Args), c.Text) << ToUtf8(c.Fmt);
    } catch (const Exception& e) {
      ADD_FAILURE() << ToUtf8(c.Fmt) << " raised " << e.what();
    }
  }
}
}  // namespace

TEST(Format, IntegerDirectives) {
  // Precision is a minimum number of digits, with the sign not counted: "%.4d" with -42 gives
  // "-0042". For "%u" and "%x" the argument's own width matters, so -1 as int gives 4294967295 but
  // as int64_t gives 18446744073709551615. The smallest 64-bit value is written as a subtraction
  // because its magnitude does not fit a signed literal.
  ExpectAll({
      {u"%d", {42}, u"42"},
      {u"%d", {-42}, u"-42"},
      {u"%5d|", {42}, u"   42|"},
      {u"%-5d|", {42}, u"42   |"},
      {u"%.4d", {42}, u"0042"},
      {u"%.4d", {-42}, u"-0042"},
      {u"%6.3d", {7}, u"   007"},
      {u"%d", {int64_t(-9223372036854775807LL - 1)}, u"-9223372036854775808"},
      {u"%d", {uint64_t(18446744073709551615ull)}, u"18446744073709551615"},
      {u"%u", {-1}, u"4294967295"},
      {u"%u", {int64_t(-1)}, u"18446744073709551615"},
      {u"%u", {uint32_t(4000000000u)}, u"4000000000"},
      {u"%x", {255}, u"FF"},
      {u"%x", {-1}, u"FFFFFFFF"},
      {u"%.4x", {255}, u"00FF"},
      {u"%X", {int64_t(0x1234567890LL)}, u"1234567890"},
      {u"%1d", {12345}, u"12345"},  // width never truncates
  });
}

TEST(Format, FloatDirectives) {
  // Precision counts decimals for "%f", "%n" and "%m" but significant digits for "%e" and "%g":
  // "%.3e" gives "-1.23E-004". Currency arguments are scaled by 10000, so 123456 is 12.3456 and
  // prints as "12.35".
  ExpectAll({
      {u"%f", {3.14159}, u"3.14"},
      {u"%.3f", {3.14159}, u"3.142"},
      {u"%.0f", {2.5}, u"3"},
      {u"%8.2f|", {-3.14159}, u"   -3.14|"},
      {u"%-8.1f|", {2.25}, u"2.3     |"},
      {u"%e", {1000.0}, u"1.00000000000000E+003"},
      {u"%.3e", {-0.000123456}, u"-1.23E-004"},
      {u"%g", {1234.5}, u"1234.5"},
      {u"%g", {1e20}, u"1E20"},
      {u"%.3g", {1234.5}, u"1.23E3"},
      {u"%g", {0.1}, u"0.1"},
      {u"%n", {1234567.891}, u"1,234,567.89"},
      {u"%.0n", {1234567.891}, u"1,234,568"},
      {u"%m", {1234.5}, u"$1,234.50"},
      {u"%m", {-1234.5}, u"($1,234.50)"},
      {u"%.0m", {9.5}, u"$10"},
      {u"%f", {std::nan("")}, u"NAN"},
      {u"%f", {TVarRec::Currency(123456)}, u"12.35"},
      {u"%m", {TVarRec::Currency(-15000)}, u"($1.50)"},
      {u"%n", {TVarRec::Currency(9223372036854775807LL)}, u"922,337,203,685,477.58"},
      {u"%g", {TVarRec::Currency(25000)}, u"2.5"},
  });
}

TEST(Format, StringPointerIndexAndStarDirectives) {
  int x = 0;
  const void* p = &x;
  // The last row uses c_str() of this string, so it must live until ExpectAll returns.
  const UnicodeString ptr = IntToHex(static_cast<int64_t>(reinterpret_cast<uintptr_t>(p)), 16);
  // A '*' takes its number from the argument list before the value itself, and a negative width
  // aligns left: -5 acts like "%-5d".
  ExpectAll({
      {u"Hello %s!", {u"World"}, u"Hello World!"},
      {u"%s", {UnicodeString(u"\u00e9t\u00e9")}, u"\u00e9t\u00e9"},
      {u"%s", {Char(u'x')}, u"x"},
      {u"%.2s", {u"abcdef"}, u"ab"},
      {u"[%6s][%-6s]", {u"ab", u"cd"}, u"[    ab][cd    ]"},
      {u"%1:s %0:s", {u"a", u"b"}, u"b a"},
      {u"%1:s %s %0:s", {u"a", u"b", u"c"}, u"b c a"},  // an index moves the running argument
      {u"%0:s-%0:s", {u"x"}, u"x-x"},
      {u"%*d|", {5, 42}, u"   42|"},
      {u"%-*d|", {5, 42}, u"42   |"},
      {u"%*d|", {-5, 42}, u"42   |"},
      {u"%.*f", {1, 2.25}, u"2.3"},
      {u"%*.*f|", {7, 3, 3.14159}, u"  3.142|"},
      {u"100%%", {}, u"100%"},
      {u"%%d", {}, u"%d"},
      {u"no directives", {1, 2}, u"no directives"},
      {u"%d", {1, u"extra", 3.0}, u"1"},  // extra arguments are ignored
      {u"", {}, u""},
      {u"%p", {p}, ptr.c_str()},
  });
}

TEST(Format, SettingsDecideSeparatorsAndCurrency) {
  TFormatSettings fs = TFormatSettings::Default();
  fs.DecimalSeparator = u',';
  fs.ThousandSeparator = u'.';
  fs.CurrencyString = u"\u20ac";
  fs.CurrencyFormat = 3;
  fs.NegCurrFormat = 8;
  EXPECT_EQ(Format(u"%.1f", {1.25}, fs), u"1,3");
  EXPECT_EQ(Format(u"%n", {1234567.5}, fs), u"1.234.567,50");
  EXPECT_EQ(Format(u"%m", {1234.5}, fs), u"1.234,50 \u20ac");
  EXPECT_EQ(Format(u"%m", {-1234.5}, fs), u"-1.234,50 \u20ac");
  // "%m" takes its decimals from here when the directive gives no precision, so 1234.5 rounds to
  // 1.235 with the dot as grouping.
  fs.CurrencyDecimals = 0;
  EXPECT_EQ(Format(u"%m", {1234.5}, fs), u"1.235 \u20ac");
}

TEST(Format, MalformedOrMismatchedRaisesConvertError) {
  struct Bad { const char16_t* Fmt; std::vector<TVarRec> Args; };
  // Kinds are not converted into one another: an integer is refused by "%f" and "%s", a float by
  // "%d" and "%x", and a Boolean by "%d".
  const std::vector<Bad> cases = {
      {u"%d", {}},                  // missing argument
      {u"%d %d", {1}},              // second one missing
      {u"%d", {u"text"}},           // wrong kind
      {u"%d", {1.5}},
      {u"%s", {1}},
      {u"%f", {1}},
      {u"%x", {2.5}},
      {u"%p", {u"x"}},
      {u"%d", {true}},
      {u"abc %", {1}},              // dangling %
      {u"%5", {1}},
      {u"%-", {1}},
      {u"%.", {1}},
      {u"%q", {1}},                 // unknown type
      {u"%2:s", {u"a", u"b"}},      // index past the arguments
      {u"%*d", {}},                 // '*' without an argument
      {u"%*d", {u"w", 1}},          // '*' with a string
      {u"%.*f", {1.0, 2.0}},
      {u"%99999999999999999999d", {1}},  // absurd width
      {u"%.100000f", {1.0}},
  };
  // Other exception types are not caught and would end the test, so raising the wrong class also
  // counts as a failure.
  for (const auto& c : cases) {
    try {
      Format(c.Fmt, c.Args);
      ADD_FAILURE() << ToUtf8(c.Fmt) << " did not raise";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"Format '" + UnicodeString(c.Fmt) + u"' invalid or incompatible with argument");
    }
  }
}
