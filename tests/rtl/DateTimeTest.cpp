/*
 * Pins down the date and time functions of SysUtils: encoding, decoding, formatting and parsing. A
 * TDateTime counts days from 1899-12-30, and its fraction is the time of day. Most tests walk a
 * table of cases and print the failing one. The expected texts of calls without explicit settings
 * rest on the default format settings: month first, slashes in dates and colons in times.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "rtl/SysUtils.h"

using namespace zk;

namespace {
// Turns an EConvertError into its message so that texts can be compared. Other exceptions pass
// through and fail the test.
template <class F>
UnicodeString ConvertMessage(F&& f) {
  try {
    f();
  } catch (const EConvertError& e) {
    return e.Message();
  }
  return u"<no exception>";
}

// 2024-03-05 (a Tuesday) 14:07:09.045
TDateTime Sample() { return EncodeDateTime(2024, 3, 5, 14, 7, 9, 45); }
}  // namespace

TEST(DateTime, EncodeDateCountsDaysFromTheEpoch) {
  struct Case { uint16_t Y, M, D; double Value; };
  const Case cases[] = {
      {1899, 12, 30, 0},    {1899, 12, 31, 1},     {1900, 1, 1, 2},        {1899, 12, 29, -1},
      {2000, 1, 1, 36526},  {2024, 2, 29, 45351},  {1, 1, 1, -693593},     {9999, 12, 31, 2958465},
      {1970, 1, 1, 25569},  {1600, 3, 1, -109511},
  };
  for (const auto& c : cases) {
    // Whole days are exact in a double, so plain equality works here. The same value is then
    // decoded again to check the way back.
    EXPECT_EQ(EncodeDate(c.Y, c.M, c.D), c.Value) << c.Y << "-" << c.M << "-" << c.D;
    uint16_t y, m, d;
    DecodeDate(c.Value, y, m, d);
    EXPECT_EQ(y, c.Y);
    EXPECT_EQ(m, c.M);
    EXPECT_EQ(d, c.D);
  }
}

TEST(DateTime, InvalidDatesAndTimesRaise) {
  struct Bad { uint16_t Y, M, D; };
  // Years run from 1 to 9999, so 0 and 10000 are refused, as are February 29 outside a leap year
  // and April 31.
  for (const Bad& b : {Bad{0, 1, 1}, Bad{2023, 2, 29}, Bad{2024, 13, 1}, Bad{2024, 0, 1}, Bad{2024, 4, 31},
                       Bad{2024, 1, 0}, Bad{10000, 1, 1}}) {
    EXPECT_EQ(ConvertMessage([&] { EncodeDate(b.Y, b.M, b.D); }), u"Invalid argument to date encode")
        << b.Y << "-" << b.M << "-" << b.D;
    TDateTime unused = -1;
    // The Try variant reports the same bad dates by returning false instead of raising.
    EXPECT_FALSE(TryEncodeDate(b.Y, b.M, b.D, unused));
  }
  // Each call goes one past the limit of one field; the largest time is 23:59:59.999.
  EXPECT_EQ(ConvertMessage([] { EncodeTime(24, 0, 0, 0); }), u"Invalid argument to time encode");
  EXPECT_EQ(ConvertMessage([] { EncodeTime(0, 60, 0, 0); }), u"Invalid argument to time encode");
  EXPECT_EQ(ConvertMessage([] { EncodeTime(0, 0, 60, 0); }), u"Invalid argument to time encode");
  EXPECT_EQ(ConvertMessage([] { EncodeTime(0, 0, 0, 1000); }), u"Invalid argument to time encode");
}

TEST(DateTime, TimesAndNegativeValues) {
  EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);  // the fraction's magnitude is the time
  uint16_t y, mo, d, h, mi, s, ms;
  // The day is -1, that is 1899-12-29, and the magnitude 0.25 of the fraction is 06:00. Simply
  // adding the time would give -0.75 instead.
  DecodeDateTime(-1.25, y, mo, d, h, mi, s, ms);
  // Folds the fields into one number so that a single comparison covers them. The arithmetic is
  // done in int, so the uint16_t fields don't overflow.
  EXPECT_EQ(y * 10000 + mo * 100 + d, 18991229);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(mi, 0);
  DecodeDateTime(Sample(), y, mo, d, h, mi, s, ms);
  EXPECT_EQ(y * 10000 + mo * 100 + d, 20240305);
  EXPECT_EQ(h * 10000 + mi * 100 + s, 140709);
  EXPECT_EQ(ms, 45);
  // A time a hair before midnight rounds to the next day rather than to 24:00.
  DecodeDateTime(1.0 - 1e-12, y, mo, d, h, mi, s, ms);
  // The value is far less than a millisecond short of 1.0, so it decodes as midnight of
  // 1899-12-31.
  EXPECT_EQ(d, 31);
  EXPECT_EQ(h, 0);
}

TEST(DateTime, OutOfRangeValuesDecodeToZeros) {
  // Not a number, infinity, and finite values far beyond 2958465, the last day of year 9999.
  for (double v : {std::nan(""), HUGE_VAL, 1e10, -1e10}) {
    // The start values are not zero, so the zeros checked below must have been written by
    // DecodeDate.
    uint16_t y = 1, m = 1, d = 1;
    DecodeDate(v, y, m, d);
    EXPECT_EQ(y + m + d, 0) << v;
    // Real days are numbered 1 to 7, which leaves 0 free for values without a date.
    EXPECT_EQ(DayOfWeek(v), 0);
    EXPECT_NO_THROW(FormatDateTime(u"c dddd mmmm", v));
  }
}

TEST(DateTime, DaysOfTheWeek) {
  // Sunday1 counts from Sunday as 1 to Saturday as 7; Iso counts from Monday as 1 to Sunday as 7.
  // The table includes a negative day number, where a plain remainder would come out below zero.
  struct Case { uint16_t Y, M, D; int Sunday1, Iso; };
  const Case cases[] = {
      {1899, 12, 30, 7, 6},  // a Saturday
      {1899, 12, 31, 1, 7},  // a Sunday
      {2024, 3, 4, 2, 1},    // a Monday
      {2024, 3, 5, 3, 2},
      {1899, 12, 25, 2, 1},  // before the epoch
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DayOfWeek(EncodeDate(c.Y, c.M, c.D)), c.Sunday1) << c.Y << "-" << c.M << "-" << c.D;
    EXPECT_EQ(DayOfTheWeek(EncodeDate(c.Y, c.M, c.D)), c.Iso) << c.Y << "-" << c.M << "-" << c.D;
  }
  EXPECT_TRUE(IsLeapYear(2000));
  // 1900 is divisible by 100 but not by 400, unlike 2000.
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(2023, 2), 28);
  // A month that does not exist has 0 days; no exception is raised.
  EXPECT_EQ(DaysInAMonth(2023, 13), 0);
}

TEST(DateTime, FormatDateTimeSpecifiers) {
  struct Case { const char16_t* F; const char16_t* Text; };
  // The number of repeated letters selects the form, from a bare number to the full name. An m
  // means the month unless it follows an hour, so "mm hh" gives 03 14. An am/pm marker switches
  // hours to the 12-hour clock. Quoted text is copied, an unclosed quote runs to the end, and
  // unknown characters stand as they are.
  const Case cases[] = {
      {u"d/m/yy", u"5/3/24"},
      {u"dd/mm/yyyy", u"05/03/2024"},
      {u"ddd dddd", u"Tue Tuesday"},
      {u"mmm mmmm", u"Mar March"},
      {u"ddddd", u"03/05/2024"},
      {u"dddddd", u"Tuesday, March 5, 2024"},
      {u"c", u"03/05/2024 14:07:09"},
      {u"h:n:s", u"14:7:9"},
      {u"hh:nn:ss.zzz", u"14:07:09.045"},
      {u"hh:mm", u"14:07"},          // m after an hour is minutes
      {u"h:mm:ss", u"14:07:09"},
      {u"mm hh", u"03 14"},
      {u"z", u"45"},
      {u"t", u"14:07"},
      {u"tt", u"14:07:09"},
      {u"h:nn am/pm", u"2:07 pm"},
      {u"h:nn AM/PM", u"2:07 PM"},
      {u"h:nn A/P", u"2:07 P"},
      {u"hh:nn ampm", u"02:07 PM"},
      {u"yyyy-mm-dd\"T\"hh:nn", u"2024-03-05T14:07"},
      {u"'day' d", u"day 5"},
      {u"YYYY MMMM DD", u"2024 March 05"},
      {u"d \"unclosed", u"5 unclosed"},
      {u"x#q", u"x#q"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.F, Sample()), c.Text) << ToUtf8(c.F);
  // On the 12-hour clock the hours 0 and 12 are both shown as 12.
  EXPECT_EQ(FormatDateTime(u"h am/pm", EncodeTime(0, 30, 0, 0)), u"12 am");
  EXPECT_EQ(FormatDateTime(u"h am/pm", EncodeTime(12, 30, 0, 0)), u"12 pm");
  // The "c" format leaves the time out when the value has no fraction.
  EXPECT_EQ(FormatDateTime(u"c", EncodeDate(2024, 3, 5)), u"03/05/2024");
}

TEST(DateTime, SettingsFormatsAndSeparators) {
  TFormatSettings fs = TFormatSettings::Default();
  fs.ShortDateFormat = u"dd.mm.yyyy";
  fs.DateSeparator = u'-';
  fs.TimeSeparator = u'.';
  fs.LongTimeFormat = u"hh:nn";
  // The dots are literal text in the format, so the separator '-' does not replace them. In the
  // next call the slashes and colons stand for the separators and are replaced.
  EXPECT_EQ(DateToStr(Sample(), fs), u"05.03.2024");
  EXPECT_EQ(FormatDateTime(u"dd/mm/yyyy hh:nn", Sample(), fs), u"05-03-2024 14.07");
  EXPECT_EQ(TimeToStr(Sample(), fs), u"14.07");
  fs.ShortDateFormat = u"c";  // refers to itself: expansion stops, no endless recursion
  EXPECT_NO_THROW(DateToStr(Sample(), fs));
}

TEST(DateTime, DateAndTimeToStr) {
  EXPECT_EQ(DateToStr(Sample()), u"03/05/2024");
  EXPECT_EQ(TimeToStr(Sample()), u"14:07:09");
  EXPECT_EQ(DateTimeToStr(Sample()), u"03/05/2024 14:07:09");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), u"03/05/2024");
  // The value is -1.25, so this also covers formatting before the epoch.
  EXPECT_EQ(DateTimeToStr(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0)), u"12/29/1899 06:00:00");
}

TEST(DateTime, StrToDateFollowsTheShortDateOrder) {
  struct Case { const char16_t* Format; Char Sep; const char16_t* S; uint16_t Y, M, D; };
  const Case cases[] = {
      {u"mm/dd/yyyy", u'/', u"03/05/2024", 2024, 3, 5},
      {u"mm/dd/yyyy", u'/', u" 3/5/2024 ", 2024, 3, 5},
      {u"dd.mm.yyyy", u'.', u"05.03.2024", 2024, 3, 5},
      {u"yyyy-mm-dd", u'-', u"2024-03-05", 2024, 3, 5},
      {u"d/m/yy", u'/', u"5/3/24", 2024, 3, 5},
      {u"mm/dd/yyyy", u'/', u"1/2/49", 2049, 1, 2},  // two-digit years: 1950..2049
      {u"mm/dd/yyyy", u'/', u"1/2/50", 1950, 1, 2},
      {u"mm/dd/yyyy", u'/', u"1/2/0099", 99, 1, 2},  // four digits are taken as written
  };
  // Format and separator are set together, because the format gives the order of the fields and
  // the separator splits the input.
  for (const auto& c : cases) {
    TFormatSettings fs = TFormatSettings::Default();
    fs.ShortDateFormat = c.Format;
    fs.DateSeparator = c.Sep;
    EXPECT_EQ(StrToDate(c.S, fs), EncodeDate(c.Y, c.M, c.D)) << ToUtf8(c.S);
  }
  uint16_t y, m, d, yNow, mNow, dNow;
  DecodeDate(StrToDate(u"12/25"), y, m, d);  // day and month only: this year
  DecodeDate(Date(), yNow, mNow, dNow);
  EXPECT_EQ(m * 100 + d, 1225);
  EXPECT_EQ(y, yNow);
}

TEST(DateTime, MalformedDatesRaise) {
  // The default order is month, day, year with slashes. The list covers values out of range, too
  // many or too few parts, the wrong separator, overlong numbers and a trailing time.
  const char16_t* bad[] = {u"", u"13/01/2024", u"02/30/2024", u"1/2/3/4", u"1-2-2024", u"a/b/c",
                           u"1/2/", u"/1/2", u"1/2/12345", u"01/02/2024 10:00", u"100/1/2024"};
  for (const char16_t* s : bad) {
    // A marker value: a failed TryStrToDate must leave its output argument untouched.
    TDateTime v = -5;
    EXPECT_FALSE(TryStrToDate(s, v)) << ToUtf8(s);
    EXPECT_EQ(v, -5);
    EXPECT_EQ(ConvertMessage([&] { StrToDate(s); }), u"'" + UnicodeString(s) + u"' is not a valid date");
  }
}

TEST(DateTime, StrToTimeWithSecondsMillisecondsAndAmPm) {
  struct Case { const char16_t* S; uint16_t H, N, Sec, MS; };
  // The part after the point is a decimal fraction, so ".5" is 500 milliseconds. 12 AM is hour 0
  // and 12 PM is hour 12. The marker may stand before the time, and it allows an hour on its own.
  const Case cases[] = {
      {u"14:07", 14, 7, 0, 0},         {u"14:07:09", 14, 7, 9, 0},     {u"14:07:09.045", 14, 7, 9, 45},
      {u"14:07:09.5", 14, 7, 9, 500},  {u"2:07 PM", 14, 7, 0, 0},      {u"2:07 am", 2, 7, 0, 0},
      {u"12:00 AM", 0, 0, 0, 0},       {u"12:30 PM", 12, 30, 0, 0},    {u"5 PM", 17, 0, 0, 0},
      {u"PM 3:15", 15, 15, 0, 0},      {u" 0:00 ", 0, 0, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(StrToTime(c.S), EncodeTime(c.H, c.N, c.Sec, c.MS)) << ToUtf8(c.S);
  // "5" lacks both minutes and a marker, 13 does not fit the 12-hour clock, and the fraction takes
  // at most three digits.
  const char16_t* bad[] = {u"", u"24:00", u"12:60", u"1:2:60", u"13:00 PM", u"5", u"1:2:3.4567", u"ab", u"1:", u"1:2 XM"};
  for (const char16_t* s : bad)
    EXPECT_EQ(ConvertMessage([&] { StrToTime(s); }), u"'" + UnicodeString(s) + u"' is not a valid time") << ToUtf8(s);
}

TEST(DateTime, StrToDateTimeTakesDateTimeOrBoth) {
  EXPECT_DOUBLE_EQ(StrToDateTime(u"03/05/2024 14:07:09"), EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
  EXPECT_DOUBLE_EQ(StrToDateTime(u"03/05/2024"), EncodeDate(2024, 3, 5));
  // A time alone has day 0, so the result is just the fraction.
  EXPECT_DOUBLE_EQ(StrToDateTime(u"06:00"), 0.25);
  EXPECT_DOUBLE_EQ(StrToDateTime(u"12/29/1899 06:00"), -1.25);
  EXPECT_EQ(ConvertMessage([] { StrToDateTime(u"03/05/2024 xx"); }), u"'03/05/2024 xx' is not a valid date and time");
  // What DateTimeToStr writes, StrToDateTime reads back.
  const TDateTime v = EncodeDateTime(2031, 11, 30, 23, 59, 58, 0);
  // The value has no milliseconds, because the default formats do not write them and they would be
  // lost on the way.
  EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(v)), v);
}

TEST(DateTime, NowDateAndTimeAgree) {
  const TDateTime n = Now();
  const TDateTime d = Date();
  EXPECT_EQ(d, std::trunc(d));
  EXPECT_GE(n, EncodeDate(2020, 1, 1));
  // The two clock readings are separate and midnight may fall between them, so the check only
  // requires them to lie within a day of each other, plus a little slack.
  EXPECT_LE(std::fabs(n - d), 1.0 + 1e-6);
  const TDateTime t = Time();
  EXPECT_GE(t, 0.0);
  // Time returns only the fraction, so it never reaches a whole day.
  EXPECT_LT(t, 1.0);
}
