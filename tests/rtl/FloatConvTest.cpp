/*
 * Checks the conversions between numbers and text: doubles and scaled currency integers to text,
 * text back to doubles, and doubles through picture strings. Small tables pair an input with the
 * exact text or value wanted, and a loop in each test compares them. Where a table cannot cover
 * enough values, generators with fixed seeds feed two kinds of comparison: against the C library's
 * "%.14E", and between two spellings of one picture that must print alike. Separators and currency
 * layouts are varied in local copies of the default settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "rtl/SysUtils.h"

using namespace zk;

namespace {
// Swaps the roles of the two separators, so code that mixes up the picture's characters with the
// printed ones shows at once: 1234567.891 becomes 1.234.567,89. The change is made on a local copy
// returned by value, so the defaults used by the other checks stay as they are.
TFormatSettings CommaSettings() {
  TFormatSettings fs = TFormatSettings::Default();
  fs.DecimalSeparator = u',';
  fs.ThousandSeparator = u'.';
  return fs;
}

// Picture with an empty literal at the end of every section that is not
// empty: it prints what the picture prints, through the general walk.
UnicodeString Walked(const UnicodeString& Plain) {
  // For example "0.00;;0" becomes "0.00'';;0''". Quotes are not parsed here: a semicolon inside a
  // quoted literal would count as a section end, so pass only pictures without one.
  UnicodeString walked;
  // The index runs one past the last character, so that the end of the last section is seen
  // although no semicolon follows it.
  for (size_t i = 0; i <= Plain.size(); ++i) {
    const bool end = i == Plain.size() || Plain[i] == u';';
    // An empty section must stay empty, because emptiness has a meaning of its own: the value then
    // falls back to the first section. A literal put there would change what is printed.
    if (end && i > 0 && Plain[i - 1] != u';') walked += u"''";
    if (i < Plain.size()) walked += Plain[i];
  }
  return walked;
}
}  // namespace

TEST(FloatToStr, GeneralFormWithFifteenSignificantDigits) {
  struct Case { double V; const char16_t* Text; };
  // The table pins where the plain form gives way to the exponent: 999999999999999 is still plain
  // and 1e15 is not, 0.0001 is still plain and 0.00001 is not. The sum 0.1 + 0.2 is stored as
  // about 0.30000000000000004, and fifteen digits bring it back to 0.3.
  const Case cases[] = {
      {0, u"0"},
      {-0.0, u"0"},
      {1, u"1"},
      {1.5, u"1.5"},
      {-0.001, u"-0.001"},
      {0.1, u"0.1"},
      {0.1 + 0.2, u"0.3"},
      {1.0 / 3, u"0.333333333333333"},
      {2.0 / 3, u"0.666666666666667"},
      {123456789012345.0, u"123456789012345"},
      {999999999999999.0, u"999999999999999"},
      {1e15, u"1E15"},
      {1.5e20, u"1.5E20"},
      {-1.5e20, u"-1.5E20"},
      {1e20, u"1E20"},
      {0.0001, u"0.0001"},
      {0.00012345, u"0.00012345"},
      {0.00001, u"1E-5"},
      {1e-7, u"1E-7"},
      {1.25e-7, u"1.25E-7"},
      {1e308, u"1E308"},
      {5e-324, u"4.94065645841247E-324"},
      {9.9999999999999999e14, u"1E15"},
      {12345.678, u"12345.678"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.V), c.Text) << c.V;
}

TEST(FloatToStr, SpecialValuesAndDecimalSeparator) {
  EXPECT_EQ(FloatToStr(std::nan("")), u"NAN");
  EXPECT_EQ(FloatToStr(HUGE_VAL), u"INF");
  EXPECT_EQ(FloatToStr(-HUGE_VAL), u"-INF");
  EXPECT_EQ(FloatToStr(1234.5, CommaSettings()), u"1234,5");
  EXPECT_EQ(FloatToStr(1.5e-9, CommaSettings()), u"1,5E-9");
}

TEST(FloatToStrF, EachFormat) {
  // Digits depends on the format: the least number of exponent digits for ffGeneral and
  // ffExponent, the number of decimals for the others. Precision limits the significant digits
  // first. So 1.23456789 with Precision 4 and Digits 6 is cut to 1.235 and then padded to
  // 1.235000, and 1234.5678 in general form with Precision 3 needs an exponent, as its four
  // integer digits do not fit.
  struct Case { double V; TFloatFormat F; int Precision, Digits; const char16_t* Text; };
  using enum TFloatFormat;
  const Case cases[] = {
      {1234.5678, ffGeneral, 6, 0, u"1234.57"},
      {1234.5678, ffGeneral, 3, 0, u"1.23E3"},
      {1234.5678, ffGeneral, 3, 2, u"1.23E03"},
      {0.5, ffGeneral, 7, 0, u"0.5"},
      {1234.5, ffExponent, 4, 2, u"1.235E+03"},
      {0.00012, ffExponent, 3, 0, u"1.20E-4"},
      {1, ffExponent, 15, 3, u"1.00000000000000E+000"},
      {-1, ffExponent, 1, 1, u"-1E+0"},
      {0, ffExponent, 3, 3, u"0.00E+000"},
      {1234.5678, ffFixed, 15, 2, u"1234.57"},
      {2.675, ffFixed, 15, 2, u"2.68"},   // rounded on the decimal digits
      {0.125, ffFixed, 15, 2, u"0.13"},   // half away from zero
      {-0.125, ffFixed, 15, 2, u"-0.13"},
      {-0.001, ffFixed, 15, 2, u"0.00"},  // no "-0.00"
      {1.23456789, ffFixed, 4, 6, u"1.235000"},
      {5, ffFixed, 15, 0, u"5"},
      {0.5, ffFixed, 15, 0, u"1"},
      {1e20, ffFixed, 15, 2, u"1E20"},    // too many integer digits: general form
      {1234567.891, ffNumber, 15, 2, u"1,234,567.89"},
      {-1234567.891, ffNumber, 15, 0, u"-1,234,568"},
      {999.999, ffNumber, 15, 2, u"1,000.00"},
      {12.5, ffNumber, 15, 1, u"12.5"},
      {1234.5, ffCurrency, 15, 2, u"$1,234.50"},
      {-1234.5, ffCurrency, 15, 2, u"($1,234.50)"},
      {-0.001, ffCurrency, 15, 2, u"$0.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FloatToStrF(c.V, c.F, c.Precision, c.Digits), c.Text) << c.V << " " << int(c.F) << " " << c.Precision
                                                                    << " " << c.Digits;
}

// Fifteen significant digits are the value correctly rounded, as the C
// library's "%.14E" gives them, over every magnitude and the edge values.
TEST(FloatToStrF, FifteenDigitsAreTheCorrectlyRoundedValue) {
  // The fixed values add cases the generator below cannot reach, such as 5e-324, the smallest
  // positive double, and the largest finite one.
  std::vector<double> values = {0.1, 2.675, 1.005, 123456789012345.6, 9.999999999999995, 0.30000000000000004,
                                1e-300, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 1e22, 0.5};
  // The starting value must not be zero, since shifts and exclusive ors would then yield zero for
  // ever. Being fixed, it gives the same values in every run.
  uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 2000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    const double mantissa = static_cast<double>(x >> 11) / 9007199254740992.0;  // [0, 1)
    // The factor lies between 0.5 and 1.5 and the exponent between -1000 and 999, so the result
    // neither overflows nor becomes subnormal. Odd rounds give negative values.
    values.push_back((i % 2 ? -1 : 1) * std::ldexp(0.5 + mantissa, static_cast<int>(x % 2000) - 1000));
  }
  for (double v : values) {
    char c[64];
    std::snprintf(c, sizeof c, "%.14E", v);
    // The C form's exponent has at least two digits; this one three.
    std::string expected(c);
    const size_t e = expected.find('E');
    // Skipping two characters passes over the E and its sign, which stay in front: for 0.1 the
    // "01" of "E-01" is padded to "001", giving "E-001". This relies on the values being finite,
    // as "INF" or "NAN" has no E to find.
    std::string exponent = expected.substr(e + 2);
    while (exponent.size() < 3) exponent.insert(0, "0");
    expected = expected.substr(0, e + 2) + exponent;
    EXPECT_EQ(ToUtf8(FloatToStrF(v, TFloatFormat::ffExponent, 15, 3)), expected) << c;
  }
}

TEST(FloatToStrF, CurrencyLayoutsFollowTheSettings) {
  TFormatSettings fs = TFormatSettings::Default();
  fs.CurrencyString = u"EUR";
  // The position in the array is the CurrencyFormat value that must produce the text, so the order
  // of the entries matters.
  const char16_t* positive[] = {u"EUR1.50", u"1.50EUR", u"EUR 1.50", u"1.50 EUR"};
  for (uint8_t f = 0; f < 4; ++f) {
    fs.CurrencyFormat = f;
    EXPECT_EQ(FloatToStrF(1.5, TFloatFormat::ffCurrency, 15, 2, fs), positive[f]) << int(f);
  }
  // Indexed by NegCurrFormat in the same way; 5 gives "-1.50EUR", for example. CurrencyFormat is
  // still 3 from the loop above, which shows that the negative layout does not depend on it.
  const char16_t* negative[] = {u"(EUR1.50)", u"-EUR1.50",  u"EUR-1.50",  u"EUR1.50-",  u"(1.50EUR)",  u"-1.50EUR",
                                u"1.50-EUR",  u"1.50EUR-",  u"-1.50 EUR", u"-EUR 1.50", u"1.50 EUR-",  u"EUR 1.50-",
                                u"EUR -1.50", u"1.50- EUR", u"(EUR 1.50)", u"(1.50 EUR)"};
  for (uint8_t f = 0; f < 16; ++f) {
    fs.NegCurrFormat = f;
    EXPECT_EQ(FloatToStrF(-1.5, TFloatFormat::ffCurrency, 15, 2, fs), negative[f]) << int(f);
  }
}

// The argument is an integer count of ten-thousandths: 125000 is 12.5 and -5 is -0.0005. The
// largest 64-bit value has nineteen digits, more than a double can hold exactly, so it would come
// out wrong if the conversion went through one.
TEST(CurrToStr, ExactScaledValues) {
  EXPECT_EQ(CurrToStr(125000), u"12.5");
  EXPECT_EQ(CurrToStr(-5), u"-0.0005");
  EXPECT_EQ(CurrToStr(0), u"0");
  EXPECT_EQ(CurrToStr(9223372036854775807LL), u"922337203685477.5807");
  EXPECT_EQ(CurrToStrF(9223372036854775807LL, TFloatFormat::ffNumber, 2), u"922,337,203,685,477.58");
  EXPECT_EQ(CurrToStrF(-12345, TFloatFormat::ffCurrency, 2), u"($1.23)");
  // 12355 stands for 1.2355, which rounds up to 1.24, while 1.2345 above keeps 1.23.
  EXPECT_EQ(CurrToStrF(12355, TFloatFormat::ffFixed, 2), u"1.24");
  EXPECT_EQ(CurrToStrF(15000, TFloatFormat::ffFixed, 0, CommaSettings()), u"2");
}

TEST(StrToFloat, ParsesWithTheSettingsSeparator) {
  struct Case { const char16_t* S; bool Ok; double V; };
  // Outer blanks are accepted and inner ones are not. Magnitudes beyond the range are treated
  // unequally: 1e-400 underflows to 0 and succeeds, 1e400 fails.
  const Case cases[] = {
      {u"1.5", true, 1.5},
      {u"  -2.25 ", true, -2.25},
      {u"+3", true, 3},
      {u".5", true, 0.5},
      {u"5.", true, 5},
      {u"1E3", true, 1000},
      {u"1.5e-3", true, 0.0015},
      {u"2E+2", true, 200},
      {u"1e-400", true, 0},
      {u"0.1", true, 0.1},
      {u"1e400", false, 0},
      {u"", false, 0},
      {u".", false, 0},
      {u"1,5", false, 0},
      {u"1.5.2", false, 0},
      {u"1e", false, 0},
      {u"e5", false, 0},
      {u"12abc", false, 0},
      {u"1 000", false, 0},
      {u"--1", false, 0},
  };
  for (const auto& c : cases) {
    // No case expects -777, so a call that reports success without storing a result is noticed.
    // After a failure the variable is not checked.
    double v = -777;
    EXPECT_EQ(TryStrToFloat(c.S, v), c.Ok) << ToUtf8(c.S);
    if (c.Ok) {
      EXPECT_DOUBLE_EQ(v, c.V) << ToUtf8(c.S);
    }
  }
  double v = 0;
  EXPECT_TRUE(TryStrToFloat(u"1,5", v, CommaSettings()));
  EXPECT_DOUBLE_EQ(v, 1.5);
  // The point is the thousand separator in these settings, and it is still refused: grouping is
  // not skipped when reading.
  EXPECT_FALSE(TryStrToFloat(u"1.5", v, CommaSettings()));
}

TEST(StrToFloat, RoundTripsFloatToStrIncludingSpecialValues) {
  // The trip back works because none of these values needs more than fifteen significant digits;
  // longer ones would lose their tail in FloatToStr.
  for (double x : {0.1, -123.456, 1.5e20, 1e-7, 123456789012345.0}) EXPECT_DOUBLE_EQ(StrToFloat(FloatToStr(x)), x);
  EXPECT_TRUE(std::isnan(StrToFloat(u"NAN")));
  EXPECT_EQ(StrToFloat(u"INF"), HUGE_VAL);
  EXPECT_EQ(StrToFloat(u"-inf"), -HUGE_VAL);
}

TEST(StrToFloat, MalformedRaisesConvertError) {
  try {
    StrToFloat(u"1.2x");
    // Reached only when the call above returns normally.
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'1.2x' is not a valid floating point value");
  }
  EXPECT_EQ(StrToFloatDef(u"x", 2.5), 2.5);
}

TEST(FormatFloat, DigitPlaceholdersAndGrouping) {
  struct Case { const char16_t* F; double V; const char16_t* Text; };
  // A 0 place always prints a digit, a # place only a significant one, so 0.5 through "#.##" is
  // ".5" and 0 through "#" is empty. Rounding starts from fifteen decimal digits: 1.005 is stored
  // slightly below that, becomes 1.00500000000000 and then rounds away from zero to 1.01. Literals
  // may stand between places, as in "000-000", which splits 123456 into 123-456.
  const Case cases[] = {
      {u"0.00", 1234.567, u"1234.57"},
      {u"#,##0.00", 1234567.891, u"1,234,567.89"},
      {u"#,##0", 999.5, u"1,000"},
      {u"#,##0", 12, u"12"},
      {u"#.##", 0.5, u".5"},
      {u"#.##", 1, u"1"},
      {u"0.##", 1.5, u"1.5"},
      {u"0.0#", 1.5, u"1.5"},
      {u"0.00#", 1.5, u"1.50"},
      {u"0.0#", 1.256, u"1.26"},
      {u"00000", 42, u"00042"},
      {u"0", 2.5, u"3"},     // half away from zero, not to even
      {u"0", -2.5, u"-3"},
      {u"0.00", 2.675, u"2.68"},
      {u"0.00", 1.005, u"1.01"},
      {u"#", 0, u""},
      {u"0", 123456, u"123456"},   // more digits than places
      {u"0,000", 1234567, u"1,234,567"},
      {u"#,#", 1234567, u"1,234,567"},
      {u"0.000", -0.0001, u"0.000"},  // never "-0.000"
      {u"0", 1e20, u"100000000000000000000"},
      {u"", 1.5, u"1.5"},
      {u"#,##0.00", -1234.5, u"-1,234.50"},
      {u"000-000", 123456, u"123-456"},
      {u"x0", 5, u"x5"},
      {u".00", 12.5, u"12.50"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.F, c.V), c.Text) << ToUtf8(c.F) << " " << c.V;
}

TEST(FormatFloat, SectionsForNegativeAndZero) {
  struct Case { const char16_t* F; double V; const char16_t* Text; };
  // The sections serve positive, negative and zero values in that order. The choice considers the
  // rounded value: -0.001 prints as zero with two decimals, so it takes the zero section, or the
  // first one when there is no third. A quoted semicolon does not divide sections, so -1 reaches
  // the part after the second semicolon of "\"a;b\"0;\"neg\"0" and prints "neg1".
  const Case cases[] = {
      {u"0.00;(0.00)", -5, u"(5.00)"},
      {u"0.00;(0.00)", 5, u"5.00"},
      {u"0.00;(0.00);\"zero\"", 0, u"zero"},
      {u"0.00;(0.00);\"zero\"", -0.001, u"zero"},  // rounds to zero in the negative section
      {u"0.00;(0.00)", -0.001, u"0.00"},
      {u"0.00;(0.00)", 0, u"0.00"},
      {u"0.00;;\"nil\"", -3, u"-3.00"},  // empty negative section: the first one, with a sign
      {u"0.00;;\"nil\"", 0, u"nil"},
      {u"0;-0;", 0, u"0"},
      {u"\"a;b\"0;\"neg\"0", -1, u"neg1"},
      {u";\"neg\"", 2, u"2"},
      {u"0;(0);\"z\";\"fourth\"", 0, u"z"},  // sections past the third are ignored
      {u"0;(0);\"z\";\"fourth\"", -4, u"(4)"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.F, c.V), c.Text) << ToUtf8(c.F) << " " << c.V;
}

TEST(FormatFloat, ScientificLiteralsAndSeparators) {
  struct Case { const char16_t* F; double V; const char16_t* Text; };
  // The integer places set the exponent: "00.0E+0" keeps two digits before the point, so 1234.5 is
  // 12.3E+2. E+ always prints the exponent's sign, E- only a minus, and the case of the letter is
  // kept. An unclosed quote runs to the end of the picture, so its 0 is text and no place.
  const Case cases[] = {
      {u"0.00E+00", 1234.5, u"1.23E+03"},
      {u"0.00E+00", 0.00012345, u"1.23E-04"},
      {u"0.00E-00", 1234.5, u"1.23E03"},
      {u"0.00e-0", 0.00012345, u"1.23e-4"},
      {u"0.###E+0", 1500, u"1.5E+3"},
      {u"00.0E+0", 1234.5, u"12.3E+2"},
      {u"0.0E+0", 0, u"0.0E+0"},
      {u"0.0E+0", -25, u"-2.5E+1"},
      {u"\"Total: \"0.0", 3.14159, u"Total: 3.1"},
      {u"'#'0", 7, u"#7"},
      {u"0 \"%\"", 50, u"50 %"},
      {u"\"unclosed 0", 5, u"unclosed 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.F, c.V), c.Text) << ToUtf8(c.F) << " " << c.V;
  // Comma and point in a picture name roles and not characters; the settings supply what is
  // printed.
  EXPECT_EQ(FormatFloat(u"#,##0.00", 1234567.891, CommaSettings()), u"1.234.567,89");
}

TEST(FormatFloat, SpecialValues) {
  EXPECT_EQ(FormatFloat(u"0.00", std::nan("")), u"NAN");
  EXPECT_EQ(FormatFloat(u"0.00", HUGE_VAL), u"INF");
  EXPECT_EQ(FormatFloat(u"0.00", -HUGE_VAL), u"-INF");
  // The buffer starts out longer than the result, so text left over or appended to would show.
  UnicodeString buffer = u"1234567890.00";
  FormatFloat(u"0.00", std::nan(""), FormatSettings, buffer);
  EXPECT_EQ(buffer, u"NAN");
  FormatFloat(u"", 2.5, FormatSettings, buffer);
  EXPECT_EQ(buffer, u"2.5");
}

// Pictures of digit places, commas and a point take a direct way; they must
// print what the general walk prints for the same picture (an empty literal
// sends a picture through the walk). More pictures than the formatter keeps
// analysed are used in turn, so pictures are also analysed again.
TEST(FormatFloat, PlainPicturesPrintWhatTheGeneralWalkPrints) {
  const char16_t* const pictures[] = {
      u"0.00", u"#,##0.00", u"#,##0", u"#.##", u"0.0#", u"00000", u"0", u"#", u".00", u"0,000",
      u"#,#", u"0.", u"#,##0.00,", u"0.00;(0.00)", u"0.00;;0", u"#,##0.000;-#,##0.000;0",
  };
  const double values[] = {0, -0.0, 1, -1, 0.5, 0.004, -0.004, 0.005, 2.675, 1.005, 999.995, 1234.5,
                           -1234567.891, 1e15, 123456789012.345, 1e-7, 42.0, -99.5};
  // Kept outside the loops so that each call meets text of another length, written with other
  // separators.
  UnicodeString buffer;
  // The second round returns to each picture after all the others have been used.
  for (int round = 0; round < 2; ++round)
    for (const char16_t* p : pictures)
      for (double v : values) {
        const UnicodeString plain = p;
        // The empty literal goes at the end of every section that is not empty.
        UnicodeString walked;
        // Same insertion as in Walked, written out in place.
        for (size_t i = 0; i <= plain.size(); ++i) {
          const bool end = i == plain.size() || plain[i] == u';';
          if (end && i > 0 && plain[i - 1] != u';') walked += u"''";
          if (i < plain.size()) walked += plain[i];
        }
        EXPECT_EQ(FormatFloat(plain, v), FormatFloat(walked, v)) << ToUtf8(plain) << " " << v;
        // Into a buffer that holds the text of the value before.
        FormatFloat(plain, v, FormatSettings, buffer);
        EXPECT_EQ(buffer, FormatFloat(plain, v)) << ToUtf8(plain) << " " << v;
        FormatFloat(walked, v, CommaSettings(), buffer);
        EXPECT_EQ(buffer, FormatFloat(walked, v, CommaSettings())) << ToUtf8(plain) << " " << v;
        EXPECT_EQ(FormatFloat(plain, v, CommaSettings()), FormatFloat(walked, v, CommaSettings()))
            << ToUtf8(plain) << " " << v;
      }
  // A second point is no point: it is printed as it stands.
  EXPECT_EQ(FormatFloat(u"0.0.0", 1.25), u"1.2.5");
  // A lone comma has no digit place, so nothing of the value appears, unlike the empty picture,
  // which gives the general form.
  EXPECT_EQ(FormatFloat(u",", 5), u"");
}

// The same over many values of every size, most of which the plain way
// rounds as integers: whole cents, long products, values near the halves of
// the last decimal shown, around the powers of ten, tiny and huge ones.
TEST(FormatFloat, PlainPicturesPrintWhatTheGeneralWalkPrintsForManyValues) {
  const char16_t* const pictures[] = {u"0.00",  u"#,##0.00", u"0",        u"#.###",  u"0.000000",
                                      u"0.0#;(0.0#)", u"00000000.0", u"#,##0.0000000000", u"0.##################",
                                      u"#,##0;-0;zero"};
  std::vector<double> values;
  uint64_t state = 0x2545F4914F6CDD1Dull;
  for (int i = 0; i < 1500; ++i) {
    // Unsigned arithmetic wraps at 64 bits by definition, so the sequence is the same on every
    // platform.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const double cents = static_cast<double>(state >> 38) / 100;
    values.push_back(cents);
    // The factor runs from 1/7 to 89/7, and dividing by 7 mostly leaves a long decimal expansion.
    values.push_back(cents * static_cast<double>((state >> 20) % 89 + 1) / 7);
    // With 12.345 drawn, the value is 12.3455, which "#.###" has to round to 12.346 on both ways.
    values.push_back(static_cast<double>((state >> 30) % 100000) / 1000 + 0.0005);  // half of the third decimal
    // A 53-bit integer scaled by a power of two from -110 to 9 spans tiny fractions up to numbers
    // near 2 to the 62nd.
    values.push_back(std::ldexp(static_cast<double>(state >> 11), static_cast<int>(state % 120) - 110));
    const int e = static_cast<int>(state % 24) - 8;
    // The power of ten itself when the remainder is 0, otherwise a value a few units of the
    // fifteenth or sixteenth digit below it, where rounding may carry into a new leading digit.
    values.push_back(std::pow(10.0, e) * (1 - 1e-15 * static_cast<double>(state % 7)));
  }
  for (double v : {1e15, 999999999999999.5, 1e-7, 9.9999999e-8, 0.0005, 0.00049999999, 5e-11})
    values.push_back(v);
  for (const char16_t* p : pictures) {
    const UnicodeString plain = p;
    const UnicodeString walked = Walked(plain);
    for (double v : values)
      for (double signedValue : {v, -v}) {
        // Stops at the first difference, because about 150,000 combinations pass here and one
        // cause could otherwise flood the output.
        ASSERT_EQ(FormatFloat(plain, signedValue), FormatFloat(walked, signedValue))
            << ToUtf8(plain) << " " << signedValue;
        ASSERT_EQ(FormatFloat(plain, signedValue, CommaSettings()), FormatFloat(walked, signedValue, CommaSettings()))
            << ToUtf8(plain) << " " << signedValue;
      }
  }
}

// The fifteen significant digits every conversion starts from are the value
// correctly rounded, whatever the length of its shortest form: a scientific
// picture of fifteen places prints what the C library prints for "%.14E".
TEST(FormatFloat, FifteenDigitsAreTheCorrectlyRoundedValue) {
  std::vector<double> values = {1, 0.1, 0.1 + 0.2, 3 * 1.1, 1.005, 2.675, 1e15, 1e15 + 1, 123456789012345.6,
                                9.999999999999999e22, 5e-324, 1.7976931348623157e308, 0.3 - 0.1, 4.35 * 100,
                                999999999999999.4, 999999999999999.5, 0.000123456789012345678};
  uint64_t state = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 2000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const double cents = static_cast<double>(state >> 40) / 100;  // whole cents, short forms
    const double product = cents * static_cast<double>((state >> 20) % 97 + 1) / 7;  // long forms
    double bits = 0;
    // The mask clears the sign and the lowest exponent bit. The exponent field can then never be
    // all ones, which rules out infinities and NaN.
    const uint64_t pattern = (state & 0x7FEFFFFFFFFFFFFFull);
    std::memcpy(&bits, &pattern, sizeof bits);  // any finite magnitude
    values.push_back(cents);
    values.push_back(product);
    values.push_back(bits);
    // Seventeen digits whose last two lie around the half-way point of the fifteenth.
    char text[40];
    // Zero padding guarantees fifteen digits before the exponent, which the fixed insert position
    // below depends on.
    std::snprintf(text, sizeof text, "%015llue%d", static_cast<unsigned long long>((state >> 14) % 1000000000000000ull),
                  static_cast<int>(state % 40) - 20);
    std::string near(text);
    // Adds two digits from 30 to 70, with 50 as the exact half: 123456789012345e5 may become
    // 12345678901234550e5. This has to come before the point is inserted, which would shift the
    // position by one.
    near.insert(15, std::to_string(30 + (state >> 8) % 41));
    near.insert(1, ".");
    values.push_back(std::strtod(near.c_str(), nullptr));
  }
  for (double v : values) {
    for (double signedValue : {v, -v}) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%.14E", signedValue);
      // Fifteen places match the fifteen digits kept, so the picture causes no second rounding.
      // Both forms pad the exponent to two digits and widen it when needed, as in
      // 4.94065645841247E-324.
      EXPECT_EQ(ToUtf8(FormatFloat(u"0.00000000000000E+00", signedValue)), expected) << signedValue;
    }
  }
}
