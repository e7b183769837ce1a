/*
 * Checks the free functions for trimming, case mapping, comparison, searching, number conversion,
 * rounding, random numbers and default format settings, largely with tables of inputs and results.
 * Two families of text functions are contrasted: the plain ones fold ASCII letters only and
 * compare code units, while the Ansi ones use Unicode case rules and a collation locale. That
 * locale and the random generator keep state between calls, so the locale test restores the
 * default and the random tests seed before they draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "rtl/SysUtils.h"

using namespace zk;

namespace {
// Returns marker text when nothing is raised, so a missing exception shows as a mismatch against
// the expected message. Exceptions of other types pass through to the framework.
template <class E, class F>
UnicodeString MessageOf(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  return u"<no exception>";
}
}  // namespace

TEST(SysUtilsStrings, TrimRemovesBlanksAndControlCharactersOnly) {
  struct Case { UnicodeString In, Both, Left, Right; };
  // Control characters such as \x01 are cut like blanks, but only at the ends; inner blanks stay.
  // Text made of blanks alone becomes empty on every variant.
  const Case cases[] = {
      {u"  a b  ", u"a b", u"a b  ", u"  a b"},
      {u"\t\r\n x \x01", u"x", u"x \x01", u"\t\r\n x"},
      {u"\u00a0x\u00a0", u"\u00a0x\u00a0", u"\u00a0x\u00a0", u"\u00a0x\u00a0"},  // no-break space is kept
      {u"   ", u"", u"", u""},
      {u"", u"", u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Trim(c.In), c.Both) << ToUtf8(c.In);
    EXPECT_EQ(TrimLeft(c.In), c.Left) << ToUtf8(c.In);
    EXPECT_EQ(TrimRight(c.In), c.Right) << ToUtf8(c.In);
  }
}

TEST(SysUtilsStrings, AsciiCaseMappingLeavesOtherLettersAlone) {
  EXPECT_EQ(UpperCase(u"abc xyz \u00e9\u00df"), u"ABC XYZ \u00e9\u00df");
  EXPECT_EQ(LowerCase(u"ABC XYZ \u00c9"), u"abc xyz \u00c9");
  EXPECT_TRUE(SameText(u"Hello", u"hELLO"));
  EXPECT_FALSE(SameText(u"\u00e9", u"\u00c9"));
  EXPECT_FALSE(SameText(u"abc", u"abcd"));
  EXPECT_EQ(CompareText(u"abc", u"ABC"), 0);
  EXPECT_LT(CompareText(u"abc", u"ABD"), 0);
  EXPECT_GT(CompareText(u"b", u"A"), 0);
  // When one text is the beginning of the other, the shorter one sorts first.
  EXPECT_LT(CompareText(u"ab", u"abc"), 0);
  EXPECT_LT(CompareStr(u"B", u"a"), 0);  // ordinal: upper case sorts first
  EXPECT_TRUE(SameStr(u"x", u"x"));
  EXPECT_FALSE(SameStr(u"x", u"X"));
}

TEST(SysUtilsStrings, AnsiFunctionsUseUnicodeCaseAndCollation) {
  // The sharp s becomes two letters, so the result can be longer than the input and cannot be
  // built by mapping in place.
  EXPECT_EQ(AnsiUpperCase(u"stra\u00dfe \u00e9t\u00e9"), u"STRASSE \u00c9T\u00c9");
  EXPECT_EQ(AnsiLowerCase(u"\u00c9COLE \u0391\u0392"), u"\u00e9cole \u03b1\u03b2");
  EXPECT_TRUE(AnsiSameText(u"\u00e9cole", u"\u00c9COLE"));
  EXPECT_FALSE(AnsiSameStr(u"\u00e9cole", u"\u00c9COLE"));
  EXPECT_EQ(AnsiCompareText(u"Apple", u"apple"), 0);
  EXPECT_NE(AnsiCompareStr(u"Apple", u"apple"), 0);
  // Collation, not code units: accented letters sort beside their base letter.
  EXPECT_LT(AnsiCompareText(u"\u00e9clair", u"f"), 0);
  // The same pair compares the other way round by code unit, because U+00E9 lies above "f".
  EXPECT_GT(CompareText(u"\u00e9clair", u"f"), 0);
  EXPECT_LT(AnsiCompareStr(u"a", u"B"), 0);
  EXPECT_FALSE(AnsiSameText(u"e", u"\u00e9"));  // accents still matter
}

// Two texts share a comparison key exactly when the comparison finds them equal.
TEST(SysUtilsStrings, ComparisonKeysAgreeWithTheComparisons) {
  // The texts include pairs that differ only in case or only in accent, the sharp s against "SS",
  // and lone surrogates, which are not valid text. All 196 ordered pairs are tried, each text with
  // itself included.
  const UnicodeString texts[] = {u"Apple", u"apple", u"APPLE", u"\u00e9cole", u"\u00c9COLE", u"ecole", u"",
                                 u"a\u0000b", u"ab", u"stra\u00dfe", u"STRASSE", u"\xD800", u"\xDC00", u"x "};
  for (const UnicodeString& a : texts)
    for (const UnicodeString& b : texts) {
      SCOPED_TRACE(UTF8Encode(a) + " / " + UTF8Encode(b));
      // The flag selects the matching comparison: false goes with the case-insensitive one, true
      // with the case-sensitive one. The test demands agreement only and does not say which pairs
      // are equal.
      EXPECT_EQ(AnsiCompareKey(a, false) == AnsiCompareKey(b, false), AnsiCompareText(a, b) == 0);
      EXPECT_EQ(AnsiCompareKey(a, true) == AnsiCompareKey(b, true), AnsiCompareStr(a, b) == 0);
    }
}

TEST(SysUtilsStrings, CollationLocaleCanBeChanged) {
  // In Turkish the capital of "i" keeps its dot. The check uses EXPECT, so a failure does not skip
  // the line that restores the default locale for later tests.
  SetCollationLocale("tr_TR");
  EXPECT_EQ(AnsiUpperCase(u"i"), u"\u0130");
  SetCollationLocale(nullptr);  // back to the default
  EXPECT_EQ(AnsiUpperCase(u"i"), u"I");
}

TEST(SysUtilsStrings, PosAndCopyAreOneBasedAndClamp) {
  struct PosCase { UnicodeString Sub, S; int Offset, Expected; };
  // The result counts from the start of the text, not from Offset: searching "abcb" from 3 finds
  // "b" at 4. Zero means not found, and that is also the answer for an empty search text or an
  // Offset outside the text.
  const PosCase pos[] = {
      {u"b", u"abcb", 1, 2}, {u"b", u"abcb", 3, 4}, {u"x", u"abc", 1, 0}, {u"", u"abc", 1, 0},
      {u"a", u"abc", 0, 0},  {u"a", u"abc", 4, 0},  {u"bc", u"abc", 2, 2},
  };
  for (const auto& c : pos) EXPECT_EQ(Pos(c.Sub, c.S, c.Offset), c.Expected) << ToUtf8(c.Sub) << c.Offset;
  struct CopyCase { int Index, Count; UnicodeString Expected; };
  // A start below 1 is raised to 1 without shortening the count, so Copy from 0 with count 2 gives
  // "ab" rather than "a". A count reaching past the end is cut.
  const CopyCase copies[] = {
      {1, 2, u"ab"}, {2, 100, u"bcd"}, {0, 2, u"ab"}, {-5, 1, u"a"}, {5, 1, u""}, {2, 0, u""}, {2, -1, u""},
  };
  for (const auto& c : copies) EXPECT_EQ(Copy(u"abcd", c.Index, c.Count), c.Expected) << c.Index << "," << c.Count;
}

TEST(SysUtilsStrings, StringReplaceOnceAllAndIgnoringCase) {
  // The fourth argument replaces all occurrences, and the optional fifth ignores case.
  EXPECT_EQ(StringReplace(u"a-b-c", u"-", u"+", false), u"a+b-c");
  EXPECT_EQ(StringReplace(u"a-b-c", u"-", u"+", true), u"a+b+c");
  EXPECT_EQ(StringReplace(u"Abc aBC", u"bc", u"X", true, true), u"AX aX");
  EXPECT_EQ(StringReplace(u"Abc aBC", u"bc", u"X", true, false), u"AX aBC");
  EXPECT_EQ(StringReplace(u"\u00c9t\u00e9", u"\u00e9", u"e", true, true), u"ete");
  EXPECT_EQ(StringReplace(u"aaa", u"", u"x", true), u"aaa");
  // The first two letters become "a" and the third is kept, giving "aa"; scanning the replacement
  // again would shrink it to "a".
  EXPECT_EQ(StringReplace(u"aaa", u"aa", u"a", true), u"aa");  // no rescanning of replaced text
}

TEST(SysUtilsStrings, QuotedStrDoublesTheQuote) {
  EXPECT_EQ(QuotedStr(u"it's"), u"'it''s'");
  EXPECT_EQ(QuotedStr(u"say \"x\"", u'"'), u"\"say \"\"x\"\"\"");
  EXPECT_EQ(QuotedStr(u""), u"''");
  EXPECT_EQ(StringOfChar(u'*', 3), u"***");
  EXPECT_EQ(StringOfChar(u'*', -1), u"");
}

TEST(SysUtilsNumbers, IntToStrAndHex) {
  EXPECT_EQ(IntToStr(int32_t(0)), u"0");
  EXPECT_EQ(IntToStr(int32_t(-42)), u"-42");
  // The magnitude of the lowest value does not fit its own signed type, so negating first and then
  // printing digits would overflow.
  EXPECT_EQ(IntToStr(std::numeric_limits<int32_t>::min()), u"-2147483648");
  EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), u"-9223372036854775808");
  EXPECT_EQ(IntToStr(int64_t(9223372036854775807)), u"9223372036854775807");
  EXPECT_EQ(UIntToStr(18446744073709551615ull), u"18446744073709551615");
  // The digit count is a minimum: it pads 255 to four places but never cuts longer values, and
  // zero digits still print one.
  EXPECT_EQ(IntToHex(255, 4), u"00FF");
  EXPECT_EQ(IntToHex(0xABCDEF, 2), u"ABCDEF");
  EXPECT_EQ(IntToHex(0, 0), u"0");
  // The value is widened to 64 bits, hence sixteen digits for -1.
  EXPECT_EQ(IntToHex(-1, 1), u"FFFFFFFFFFFFFFFF");
}

TEST(SysUtilsNumbers, StrToIntAcceptsDecimalAndHexWithinRange) {
  struct Case { UnicodeString S; bool Ok; int32_t V; };
  // Blanks around the number are accepted, inside it they are not. Decimal input is held to the
  // signed range, whereas hexadecimal may fill all 32 bits: 2147483648 fails but $FFFFFFFF is -1.
  // A sign or prefix without digits fails.
  const Case cases[] = {
      {u"0", true, 0},
      {u"  -17 ", true, -17},
      {u"+5", true, 5},
      {u"2147483647", true, 2147483647},
      {u"-2147483648", true, std::numeric_limits<int32_t>::min()},
      {u"2147483648", false, 0},
      {u"-2147483649", false, 0},
      {u"99999999999999999999", false, 0},
      {u"$1F", true, 31},
      {u"0x1f", true, 31},
      {u"0XFF", true, 255},
      {u"$FFFFFFFF", true, -1},  // the full 32-bit pattern
      {u"$100000000", false, 0},
      {u"-$10", true, -16},
      {u"", false, 0},
      {u"  ", false, 0},
      {u"-", false, 0},
      {u"$", false, 0},
      {u"12a", false, 0},
      {u"1 2", false, 0},
      {u"1.5", false, 0},
  };
  for (const auto& c : cases) {
    // A start value that no case expects reveals a failed conversion that still writes its output.
    int32_t v = 12345;
    EXPECT_EQ(TryStrToInt(c.S, v), c.Ok) << ToUtf8(c.S);
    if (c.Ok) EXPECT_EQ(v, c.V) << ToUtf8(c.S);
    else EXPECT_EQ(v, 12345) << "left unchanged: " << ToUtf8(c.S);
    EXPECT_EQ(StrToIntDef(c.S, -99), c.Ok ? c.V : -99);
  }
}

TEST(SysUtilsNumbers, StrToIntRaisesTheConversionMessage) {
  EXPECT_EQ(MessageOf<EConvertError>([] { StrToInt(u"abc"); }), u"'abc' is not a valid integer value");
  // A number out of range gives the same message as text that is no number at all.
  EXPECT_EQ(MessageOf<EConvertError>([] { StrToInt(u"3000000000"); }), u"'3000000000' is not a valid integer value");
  EXPECT_EQ(MessageOf<EConvertError>([] { StrToInt64(u"9223372036854775808"); }),
            u"'9223372036854775808' is not a valid integer value");
}

TEST(SysUtilsNumbers, StrToInt64CoversTheWholeRange) {
  EXPECT_EQ(StrToInt64(u"9223372036854775807"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(StrToInt64(u"-9223372036854775808"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(StrToInt64(u"3000000000"), 3000000000LL);
  EXPECT_EQ(StrToInt64(u"$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64Def(u"x", 7), 7);
  int64_t v = 0;
  // Seventeen hexadecimal digits, here 2 to the power of 64, no longer fit the pattern.
  EXPECT_FALSE(TryStrToInt64(u"$10000000000000000", v));
}

TEST(SysUtilsNumbers, BoolToStr) {
  // Without the second argument the result is numeric, and true is -1 rather than 1.
  EXPECT_EQ(BoolToStr(true), u"-1");
  EXPECT_EQ(BoolToStr(false), u"0");
  EXPECT_EQ(BoolToStr(true, true), u"True");
  EXPECT_EQ(BoolToStr(false, true), u"False");
}

TEST(SysUtilsArithmetic, RoundIsBankersRounding) {
  struct Case { double X; int64_t R; };
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. At 4503599627370497 doubles are
  // a whole unit apart, so adding 0.5 and rounding down would yield ...498.
  const Case cases[] = {
      {0.5, 0},   {1.5, 2},   {2.5, 2},   {3.5, 4},   {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
      {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {0, 0},     {1e15 + 0.5, 1000000000000000},
      {4503599627370497.0, 4503599627370497}, {-9223372036854775808.0, std::numeric_limits<int64_t>::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(Round(c.X), c.R) << c.X;
}

TEST(SysUtilsArithmetic, TruncCeilFloorFrac) {
  EXPECT_EQ(Trunc(2.9), 2);
  EXPECT_EQ(Trunc(-2.9), -2);
  EXPECT_EQ(Ceil(2.1), 3);
  // Ceil and Floor follow the number line while Trunc goes towards zero, so they part ways on
  // negative values: -2.1 gives -2 and -3.
  EXPECT_EQ(Ceil(-2.1), -2);
  EXPECT_EQ(Floor(2.9), 2);
  EXPECT_EQ(Floor(-2.1), -3);
  EXPECT_DOUBLE_EQ(Frac(2.25), 0.25);
  EXPECT_DOUBLE_EQ(Frac(-2.25), -0.25);
  // An infinite value has no fractional part, and infinity minus infinity is not a number.
  EXPECT_TRUE(IsNan(Frac(HUGE_VAL)));
  EXPECT_TRUE(IsNan(std::nan("")));
  EXPECT_TRUE(IsInfinite(-HUGE_VAL));
  EXPECT_FALSE(IsInfinite(1e308));
}

TEST(SysUtilsArithmetic, UnrepresentableValuesRaiseInvalidOp) {
  // Converting such doubles to a 64-bit integer is undefined in C++, so the range has to be tested
  // before the cast. 9223372036854775808 is 2 to the power of 63, one more than the largest
  // integer.
  const double bad[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, 9223372036854775808.0, -1e19, 1e300};
  for (double x : bad) {
    EXPECT_EQ(MessageOf<EInvalidOp>([x] { Round(x); }), u"Invalid floating point operation") << x;
    EXPECT_THROW(Trunc(x), EInvalidOp) << x;
    EXPECT_THROW(Ceil(x), EInvalidOp) << x;
    EXPECT_THROW(Floor(x), EInvalidOp) << x;
  }
  // Just below 2^63 is still in range.
  EXPECT_EQ(Trunc(9223372036854774784.0), 9223372036854774784LL);
}

TEST(SysUtilsRandom, SeedMakesSequencesRepeatable) {
  RandSeed(1234);
  std::vector<int32_t> first;
  for (int i = 0; i < 20; ++i) first.push_back(Random(1000));
  // The fraction is drawn after the twenty integers, so the replay must repeat the same calls in
  // the same order to reach the same state.
  const double f1 = Random();
  RandSeed(1234);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random(1000), first[static_cast<size_t>(i)]);
  EXPECT_EQ(Random(), f1);
  RandSeed(99);
  std::vector<int32_t> other;
  for (int i = 0; i < 20; ++i) other.push_back(Random(1000));
  EXPECT_NE(first, other);
}

TEST(SysUtilsRandom, ResultsStayInRange) {
  RandSeed(7);
  // With 2000 draws from ten values a gap is practically impossible for an even generator, and the
  // fixed seed makes the outcome repeatable.
  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    int32_t r = Random(10);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 10);
    seen.insert(r);
    double d = Random();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
  }
  EXPECT_EQ(seen.size(), 10u);  // every value turns up
  // A range of zero or less yields 0 instead of dividing by zero or returning a negative number.
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
  EXPECT_EQ(Random(1), 0);
  Randomize();
  // After Randomize the value cannot be predicted, so only its sign is checked.
  int32_t big = Random(std::numeric_limits<int32_t>::max());
  EXPECT_GE(big, 0);
}

TEST(SysUtilsSettings, DefaultsAreTheDocumentedOnes) {
  const TFormatSettings fs = TFormatSettings::Default();
  EXPECT_EQ(fs.DecimalSeparator, u'.');
  EXPECT_EQ(fs.ThousandSeparator, u',');
  EXPECT_EQ(fs.CurrencyString, u"$");
  EXPECT_EQ(fs.ShortDateFormat, u"mm/dd/yyyy");
  EXPECT_EQ(fs.LongDateFormat, u"dddd, mmmm d, yyyy");
  // Minutes are written "nn", because "mm" stands for the month in the date formats.
  EXPECT_EQ(fs.LongTimeFormat, u"hh:nn:ss");
  EXPECT_EQ(fs.ShortTimeFormat, u"hh:nn");
  // Both name tables start at zero: index 11 is the twelfth month, and the week begins with
  // Sunday.
  EXPECT_EQ(fs.LongMonthNames[11], u"December");
  EXPECT_EQ(fs.ShortDayNames[0], u"Sun");
  EXPECT_EQ(FormatSettings.ShortDateFormat, fs.ShortDateFormat);
}
