// Dates and times: TDateTime counts days from 1899-12-30 in the integer part
// and the time of day in the fraction. Before that day the value is negative;
// its integer part is still the day and the magnitude of its fraction is the
// time (-1.25 is 1899-12-29 06:00), as the class library does it.
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "rtl/SysUtils.h"

namespace zk {

namespace {

constexpr int64_t kMSecsPerDay = 86400000;
constexpr int64_t kEpochOffset = 25569;     // days from 1899-12-30 to 1970-01-01
constexpr int64_t kMinDay = -693593;        // 0001-01-01
constexpr int64_t kMaxDay = 2958465;        // 9999-12-31

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and the leap
  // day comes last. For 1970-01-01 y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 *
  // 146097 + 135080 - 719468 gives 0.
  y -= m <= 2;
  // Integer division truncates towards zero; subtracting 399 first makes it round down, so yoe
  // stays in 0..399 for negative years too.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // (153 * n + 2) / 5 is the number of days before the n-th month after March: 0, 31, 61, 92 and
  // so on.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil. Day 0 becomes 719468, giving era 4, doe 135080, yoe 369 and doy 306;
// mp is then 10, which is January, so the result is 1970-01-01.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days within the era before dividing by 365. The last term keeps the final
  // day of an era, doe 146096, in year 399 instead of 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

// The day number and the milliseconds of the day. The time is rounded to the
// millisecond; a time that rounds up to midnight moves to the next day (away
// from the epoch for negative values). False for NaN, infinities and days
// outside the years 1..9999.
bool Split(TDateTime D, int64_t& day, int64_t& ms) {
  if (!std::isfinite(D)) return false;
  double t = std::trunc(D);
  // Tested while still a double, because converting a value beyond the range of int64_t is
  // undefined.
  if (t < static_cast<double>(kMinDay) || t > static_cast<double>(kMaxDay)) return false;
  day = static_cast<int64_t>(t);
  // -1.25 gives day -1 and 0.25 * 86400000 = 21600000 ms, which is 06:00. Values between -1 and 0
  // truncate to day 0, so -0.25 and 0.25 name the same moment.
  ms = static_cast<int64_t>(std::llround(std::fabs(D - t) * static_cast<double>(kMSecsPerDay)));
  if (ms >= kMSecsPerDay) {
    ms = 0;
    day += D < 0 ? -1 : 1;
  }
  // The range is tested again because rounding up can carry the last day beyond 9999-12-31.
  return day >= kMinDay && day <= kMaxDay;
}

// The calendar fields of one TDateTime. Month 0 marks a value that Split refused, since a real
// date has 1..12.
struct TParts {
  unsigned Year = 0, Month = 0, Day = 0, Hour = 0, Min = 0, Sec = 0, MSec = 0;
  int DayOfWeek = 0;  // 0 = Sunday
  bool HasTime = false;
};

TParts PartsOf(TDateTime D) {
  TParts p;
  int64_t day, ms;
  // Date and time come from a single Split, so a time that rounds up to midnight agrees with the
  // day it moves to.
  if (!Split(D, day, ms)) return p;
  int64_t y;
  CivilFromDays(day - kEpochOffset, y, p.Month, p.Day);
  p.Year = static_cast<unsigned>(y);
  p.Hour = static_cast<unsigned>(ms / 3600000);
  p.Min = static_cast<unsigned>(ms / 60000 % 60);
  p.Sec = static_cast<unsigned>(ms / 1000 % 60);
  p.MSec = static_cast<unsigned>(ms % 1000);
  p.HasTime = ms != 0;
  // The remainder lies in -6..6, so adding 7 keeps the sum from going negative, and 6 puts day 0
  // on Saturday: day 1 gives 0 (Sunday), day -1 gives 5 (Friday).
  p.DayOfWeek = static_cast<int>(((day % 7) + 7 + 6) % 7);  // 1899-12-30 was a Saturday
  return p;
}

}  // namespace

// ---- encoding and decoding --------------------------------------------------------

bool IsLeapYear(uint16_t Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

// Returns 0 for a month outside 1..12.
uint16_t DaysInAMonth(uint16_t Year, uint16_t Month) {
  static const uint16_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Month < 1 || Month > 12) return 0;
  return Month == 2 && IsLeapYear(Year) ? 29 : days[Month - 1];
}

// Leaves Date untouched when it returns false. 1970-01-01 encodes to 25569; 1900-02-29 is refused
// because 1900 is not a leap year.
bool TryEncodeDate(uint16_t Year, uint16_t Month, uint16_t Day, TDateTime& Date) {
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month))
    return false;
  Date = static_cast<double>(DaysFromCivil(Year, Month, Day) + kEpochOffset);
  return true;
}

TDateTime EncodeDate(uint16_t Year, uint16_t Month, uint16_t Day) {
  TDateTime d;
  if (!TryEncodeDate(Year, Month, Day, d)) throw EConvertError(u"Invalid argument to date encode");
  return d;
}

// A value that Split refuses decodes to 0, 0, 0 instead of raising.
void DecodeDate(TDateTime D, uint16_t& Year, uint16_t& Month, uint16_t& Day) {
  TParts p = PartsOf(D);
  Year = static_cast<uint16_t>(p.Year);
  Month = static_cast<uint16_t>(p.Month);
  Day = static_cast<uint16_t>(p.Day);
}

// The largest time, 23:59:59.999, is 86399999 ms and gives a fraction just below 1, so a result
// stays within its day.
bool TryEncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec, TDateTime& Time) {
  if (Hour > 23 || Min > 59 || Sec > 59 || MSec > 999) return false;
  Time = static_cast<double>(Hour * 3600000 + Min * 60000 + Sec * 1000 + MSec) / static_cast<double>(kMSecsPerDay);
  return true;
}

TDateTime EncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec) {
  TDateTime t;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, t)) throw EConvertError(u"Invalid argument to time encode");
  return t;
}

void DecodeTime(TDateTime D, uint16_t& Hour, uint16_t& Min, uint16_t& Sec, uint16_t& MSec) {
  TParts p = PartsOf(D);
  Hour = static_cast<uint16_t>(p.Hour);
  Min = static_cast<uint16_t>(p.Min);
  Sec = static_cast<uint16_t>(p.Sec);
  MSec = static_cast<uint16_t>(p.MSec);
}

void DecodeDateTime(TDateTime D, uint16_t& Year, uint16_t& Month, uint16_t& Day, uint16_t& Hour, uint16_t& Min,
                    uint16_t& Sec, uint16_t& MSec) {
  // Both calls round D in the same way, so a time that rounds up to midnight yields the next day
  // here and zeros there.
  DecodeDate(D, Year, Month, Day);
  DecodeTime(D, Hour, Min, Sec, MSec);
}

namespace {
// A date and a time of day in one value, with the sign convention above.
TDateTime Combine(TDateTime date, TDateTime time) { return date < 0 ? date - time : date + time; }
}  // namespace

// Before 1899-12-30 Combine subtracts the time: 1899-12-29 06:00 is -1 - 0.25 = -1.25. Adding
// would give -0.75, which decodes as 18:00 on 1899-12-30.
TDateTime EncodeDateTime(uint16_t Year, uint16_t Month, uint16_t Day, uint16_t Hour, uint16_t Min, uint16_t Sec,
                         uint16_t MSec) {
  return Combine(EncodeDate(Year, Month, Day), EncodeTime(Hour, Min, Sec, MSec));
}

// Counts from 1 for Sunday to 7 for Saturday; 0 means that D holds no valid date.
int DayOfWeek(TDateTime D) {
  TParts p = PartsOf(D);
  return p.Month ? p.DayOfWeek + 1 : 0;
}

// Counts from 1 for Monday to 7 for Sunday, with the same 0 for an invalid date.
int DayOfTheWeek(TDateTime D) {
  TParts p = PartsOf(D);
  if (!p.Month) return 0;
  return p.DayOfWeek == 0 ? 7 : p.DayOfWeek;
}

TDateTime Now() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm lt{};
  localtime_r(&secs, &lt);
  const int64_t ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  TDateTime date = static_cast<double>(DaysFromCivil(lt.tm_year + 1900, static_cast<unsigned>(lt.tm_mon + 1),
                                                     static_cast<unsigned>(lt.tm_mday)) + kEpochOffset);
  // A leap second can show up as tm_sec 60; holding it at 59 keeps the sum at 86399999 or less, so
  // the fraction cannot spill into the next day.
  const int64_t tms = (lt.tm_hour * 3600 + lt.tm_min * 60 + (lt.tm_sec > 59 ? 59 : lt.tm_sec)) * 1000LL + (ms < 0 ? 0 : ms);
  return date + static_cast<double>(tms) / static_cast<double>(kMSecsPerDay);
}

TDateTime Date() { return std::trunc(Now()); }

TDateTime Time() {
  TDateTime n = Now();
  return n - std::trunc(n);
}

// ---- FormatDateTime -------------------------------------------------------------

namespace {

Char Up(Char c) { return (c >= u'a' && c <= u'z') ? static_cast<Char>(c - 32) : c; }

// Compares ignoring ASCII case. The bound is tested before each character, so a word that runs
// past the end of s simply fails to match.
bool StartsWithText(const UnicodeString& s, size_t i, const char16_t* word) {
  for (size_t k = 0; word[k]; ++k)
    if (i + k >= s.size() || Up(s[i + k]) != Up(word[k])) return false;
  return true;
}

// The width is a minimum: Num(7, 2) gives 07, while Num(123, 2) stays 123.
UnicodeString Num(unsigned v, size_t width) {
  std::string s = std::to_string(v);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return UnicodeString(s.begin(), s.end());
}

// True when the picture asks for a 12-hour clock (am/pm, a/p or ampm).
bool UsesTwelveHours(const UnicodeString& f) {
  // Quoted text is skipped so that an am/pm inside a literal does not switch the clock. An
  // unterminated quote makes the rest of the picture literal, which ends the search.
  for (size_t i = 0; i < f.size(); ++i) {
    Char c = f[i];
    if (c == u'"' || c == u'\'') {
      size_t e = f.find(c, i + 1);
      if (e == UnicodeString::npos) return false;
      i = e;
    } else if (Up(c) == u'A' &&
               (StartsWithText(f, i, u"am/pm") || StartsWithText(f, i, u"a/p") || StartsWithText(f, i, u"ampm"))) {
      return true;
    }
  }
  return false;
}

void AppendPicture(UnicodeString& out, const UnicodeString& f, const TParts& p, const TFormatSettings& FS,
                   int depth) {
  // Depth 0 is the caller's picture and 1 and 2 are nested ones. A ShortDateFormat that contains
  // ddddd would otherwise call itself without end.
  if (depth > 2) return;  // settings formats that refer to each other stop here
  // Each picture settles its own clock and starts with afterHour false, so a nested time format
  // with am/pm does not change the hours of the picture around it.
  const bool twelve = UsesTwelveHours(f);
  bool afterHour = false;  // an 'm' right after an hour token means minutes
  size_t i = 0;
  while (i < f.size()) {
    const Char c = f[i];
    const Char u = Up(c);
    if (c == u'"' || c == u'\'') {
      size_t e = f.find(c, i + 1);
      if (e == UnicodeString::npos) e = f.size();
      // The quotes themselves are not copied, and an unterminated quote takes everything to the
      // end of the picture.
      out.append(f, i + 1, e - i - 1);
      i = e < f.size() ? e + 1 : e;
      continue;
    }
    if (u == u'A') {
      const bool pm = p.Hour >= 12;
      if (StartsWithText(f, i, u"am/pm")) {
        // The marker is copied out of the picture, so its letter case is kept: AM/PM prints PM
        // where am/pm prints pm. The ampm form below takes the settings' strings instead.
        out.append(f, pm ? i + 3 : i, 2);
        i += 5;
      } else if (StartsWithText(f, i, u"a/p")) {
        out += f[pm ? i + 2 : i];
        i += 3;
      } else if (StartsWithText(f, i, u"ampm")) {
        out += pm ? FS.TimePMString : FS.TimeAMString;
        i += 4;
      } else {
        out += c;
        ++i;
      }
      continue;
    }
    // Only the letters tested below form runs; separators, c and other characters keep run at 1
    // and are handled one at a time.
    size_t run = 1;
    if (u == u'D' || u == u'M' || u == u'Y' || u == u'H' || u == u'N' || u == u'S' || u == u'Z' || u == u'T')
      while (i + run < f.size() && Up(f[i + run]) == u) ++run;
    switch (u) {
      case u'C':
        AppendPicture(out, FS.ShortDateFormat, p, FS, depth + 1);
        if (p.HasTime) {
          out += u' ';
          AppendPicture(out, FS.LongTimeFormat, p, FS, depth + 1);
        }
        afterHour = false;
        break;
      case u'D':
        switch (run > 6 ? 6 : run) {
          case 1: out += Num(p.Day, 1); break;
          case 2: out += Num(p.Day, 2); break;
          case 3: out += FS.ShortDayNames[static_cast<size_t>(p.DayOfWeek)]; break;
          case 4: out += FS.LongDayNames[static_cast<size_t>(p.DayOfWeek)]; break;
          case 5: AppendPicture(out, FS.ShortDateFormat, p, FS, depth + 1); break;
          default: AppendPicture(out, FS.LongDateFormat, p, FS, depth + 1); break;
        }
        afterHour = false;
        break;
      case u'M':
        // Separators and literals leave afterHour set, so the mm in hh:mm is minutes, while the
        // other field tokens clear it: in hh:nn mm the mm is the month. Three or more letters are
        // a month name even after an hour.
        if (afterHour && run <= 2) {
          out += Num(p.Min, run);
        } else if (run <= 2) {
          out += Num(p.Month, run);
        } else if (p.Month >= 1) {
          // The test for Month >= 1 keeps Month - 1 from wrapping to a huge index when the value
          // had no valid date.
          out += (run == 3 ? FS.ShortMonthNames : FS.LongMonthNames)[p.Month - 1];
        }
        afterHour = false;
        break;
      case u'Y':
        // 2024 prints as 24 for y and yy, and as 2024 for longer runs.
        out += run <= 2 ? Num(p.Year % 100, 2) : Num(p.Year, 4);
        afterHour = false;
        break;
      case u'H': {
        unsigned h = p.Hour;
        if (twelve) {
          // 13 becomes 1; 0 and 12 both leave 0 and are shown as 12.
          h %= 12;
          if (h == 0) h = 12;
        }
        out += Num(h, run >= 2 ? 2 : 1);
        afterHour = true;
        break;
      }
      case u'N':
        out += Num(p.Min, run >= 2 ? 2 : 1);
        afterHour = false;
        break;
      case u'S':
        out += Num(p.Sec, run >= 2 ? 2 : 1);
        afterHour = false;
        break;
      case u'Z':
        // zz is not padded to two digits: 7 ms prints as 7 for z and zz, and as 007 from zzz on.
        out += Num(p.MSec, run >= 3 ? 3 : 1);
        afterHour = false;
        break;
      case u'T':
        AppendPicture(out, run >= 2 ? FS.LongTimeFormat : FS.ShortTimeFormat, p, FS, depth + 1);
        afterHour = false;
        break;
      case u'/':
        out += FS.DateSeparator;
        break;
      case u':':
        out += FS.TimeSeparator;
        break;
      default:
        out += c;
        break;
    }
    i += run;
  }
}

}  // namespace

UnicodeString FormatDateTime(const UnicodeString& Format, TDateTime D, const TFormatSettings& FS) {
  UnicodeString out;
  // PartsOf runs once, so nested pictures work from the same rounded parts. An empty Format stands
  // for c.
  AppendPicture(out, Format.empty() ? UnicodeString(u"c") : Format, PartsOf(D), FS, 0);
  return out;
}

UnicodeString FormatDateTime(const UnicodeString& Format, TDateTime D) {
  return FormatDateTime(Format, D, FormatSettings);
}

UnicodeString DateToStr(TDateTime D, const TFormatSettings& FS) { return FormatDateTime(FS.ShortDateFormat, D, FS); }
UnicodeString DateToStr(TDateTime D) { return DateToStr(D, FormatSettings); }
UnicodeString TimeToStr(TDateTime D, const TFormatSettings& FS) { return FormatDateTime(FS.LongTimeFormat, D, FS); }
UnicodeString TimeToStr(TDateTime D) { return TimeToStr(D, FormatSettings); }

UnicodeString DateTimeToStr(TDateTime D, const TFormatSettings& FS) {
  UnicodeString r = DateToStr(D, FS);
  // HasTime is judged after rounding to the millisecond, so a time below half a millisecond is
  // left out like midnight, as with the c token.
  if (PartsOf(D).HasTime) r += u" " + TimeToStr(D, FS);
  return r;
}

UnicodeString DateTimeToStr(TDateTime D) { return DateTimeToStr(D, FormatSettings); }

// ---- parsing ------------------------------------------------------------------

namespace {

// Control characters count as blanks too, so a tab can separate a date from a time.
bool IsBlank(Char c) { return c <= u' '; }
bool IsDigitAt(const UnicodeString& s, size_t i) { return i < s.size() && s[i] >= u'0' && s[i] <= u'9'; }

// Up to maxDigits decimal digits at i.
bool ReadNumber(const UnicodeString& s, size_t& i, size_t maxDigits, unsigned& value, size_t& count) {
  value = 0;
  count = 0;
  while (IsDigitAt(s, i)) {
    // Too many digits fail the whole number instead of cutting it: 12345 with maxDigits 4 returns
    // false. By then i has moved, so callers have to give up on false. On success count tells 24
    // from 0024.
    if (++count > maxDigits) return false;
    value = value * 10 + (s[i++] - u'0');
  }
  return count > 0;
}

// The order of day, month and year in a short date picture, as 'D' 'M' 'Y'.
std::u16string FieldOrder(const UnicodeString& f) {
  std::u16string order;
  for (size_t i = 0; i < f.size(); ++i) {
    Char c = f[i];
    if (c == u'"' || c == u'\'') {
      size_t e = f.find(c, i + 1);
      if (e == UnicodeString::npos) break;
      i = e;
      continue;
    }
    Char u = Up(c);
    // Only the first occurrence of a letter counts, so yyyy-mm-dd gives YMD. Letters the picture
    // lacks are added below in the order M, D, Y: dd/mm gives DMY, and an empty picture MDY.
    if ((u == u'D' || u == u'M' || u == u'Y') && order.find(u) == std::u16string::npos) order += u;
  }
  for (Char u : {u'M', u'D', u'Y'})
    if (order.find(u) == std::u16string::npos) order += u;
  return order;
}

// Two-digit years fall in the hundred years that start TwoDigitYearCenturyWindow
// years before 2000 (with the default 50: 1950..2049). The pivot is fixed, not
// the current year, so that parsing does not change with the calendar.
unsigned ExpandYear(unsigned y, const TFormatSettings& FS) {
  const unsigned window = FS.TwoDigitYearCenturyWindow > 99 ? 99 : FS.TwoDigitYearCenturyWindow;
  const unsigned base = 2000 - window;
  // With a window of 50, base is 1950: 50 gives 1950, while 49 gives 1949, which lies before base
  // and moves to 2049.
  unsigned full = base / 100 * 100 + y;
  if (full < base) full += 100;
  return full;
}

unsigned CurrentYear() {
  uint16_t y, m, d;
  DecodeDate(Now(), y, m, d);
  return y;
}

bool ParseDate(const UnicodeString& text, const TFormatSettings& FS, TDateTime& out) {
  UnicodeString s = Trim(text);
  unsigned v[3] = {0, 0, 0};
  size_t digits[3] = {0, 0, 0};
  size_t n = 0, i = 0;
  while (true) {
    // Reached with three numbers only after another separator, so 1/2/3/ is refused. A separator
    // after the second number needs digits behind it as well.
    if (n == 3) return false;
    if (!ReadNumber(s, i, 4, v[n], digits[n])) return false;
    ++n;
    if (i == s.size()) break;
    if (s[i] != FS.DateSeparator) return false;
    ++i;
  }
  if (n < 2) return false;
  const std::u16string order = FieldOrder(FS.ShortDateFormat);
  unsigned day = 0, month = 0, year = 0;
  bool yearGiven = false;
  size_t k = 0;
  for (Char f : order) {
    // Skipping Y without advancing k keeps the two numbers lined up with month and day: in the
    // order YMD, 3/4 is March 4.
    if (n == 2 && f == u'Y') continue;  // day and month only: the current year
    if (k >= n) break;
    // The digit counts matter here, not only the values: 003 is refused as a day, and a year is
    // expanded only when written with one or two digits, so 0024 means the year 24.
    if (f == u'D') { if (digits[k] > 2) return false; day = v[k]; }
    else if (f == u'M') { if (digits[k] > 2) return false; month = v[k]; }
    else { year = digits[k] <= 2 ? ExpandYear(v[k], FS) : v[k]; yearGiven = true; }
    ++k;
  }
  if (!yearGiven) year = CurrentYear();
  // Only upper bounds are tested here; zeros and dates such as February 30 are left to
  // TryEncodeDate.
  if (year > 9999 || month > 12 || day > 31) return false;
  return TryEncodeDate(static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(day), out);
}

// Matches an AM or PM marker at i (the settings' strings or "AM"/"PM"/"A"/"P").
int MatchAmPm(const UnicodeString& s, size_t& i, const TFormatSettings& FS) {
  auto match = [&](const UnicodeString& w) {
    // An empty settings string would match at every position, so it counts as no match.
    if (w.empty() || i + w.size() > s.size()) return false;
    for (size_t k = 0; k < w.size(); ++k)
      if (Up(s[i + k]) != Up(w[k])) return false;
    const size_t e = i + w.size();
    // A marker has to end at a blank, a digit or the end of the text, so A does not match the
    // start of a longer word, while PM3:00 is accepted. i moves only after this test.
    if (e < s.size() && !IsBlank(s[e]) && !IsDigitAt(s, e)) return false;
    i = e;
    return true;
  };
  if (match(FS.TimeAMString) || match(u"AM") || match(u"A")) return 1;
  if (match(FS.TimePMString) || match(u"PM") || match(u"P")) return 2;
  return 0;
}

void SkipBlanks(const UnicodeString& s, size_t& i) {
  while (i < s.size() && IsBlank(s[i])) ++i;
}

bool ParseTime(const UnicodeString& text, const TFormatSettings& FS, TDateTime& out) {
  UnicodeString s = Trim(text);
  size_t i = 0, cnt;
  // The marker may stand before or after the time, but not both: the later search is skipped when
  // one is found here, so AM 5 PM leaves text over and is refused.
  int ampm = MatchAmPm(s, i, FS);
  SkipBlanks(s, i);
  unsigned h = 0, m = 0, sec = 0, ms = 0;
  if (!ReadNumber(s, i, 2, h, cnt)) return false;
  bool hasMinutes = false;
  if (i < s.size() && s[i] == FS.TimeSeparator) {
    ++i;
    if (!ReadNumber(s, i, 2, m, cnt)) return false;
    hasMinutes = true;
    if (i < s.size() && s[i] == FS.TimeSeparator) {
      ++i;
      if (!ReadNumber(s, i, 2, sec, cnt)) return false;
      if (i < s.size() && s[i] == FS.DecimalSeparator) {
        ++i;
        unsigned frac;
        if (!ReadNumber(s, i, 3, frac, cnt)) return false;
        // The digits are decimal places: .5 is 500 ms, .05 is 50 ms and .005 is 5 ms. A fourth
        // digit makes ReadNumber fail.
        ms = cnt == 1 ? frac * 100 : (cnt == 2 ? frac * 10 : frac);  // a fraction of the second
      }
    }
  }
  SkipBlanks(s, i);
  if (!ampm && i < s.size()) ampm = MatchAmPm(s, i, FS);
  SkipBlanks(s, i);
  if (i != s.size()) return false;
  // An hour alone needs a marker: 5 PM is accepted, a bare 5 is not.
  if (!hasMinutes && !ampm) return false;
  if (ampm) {
    if (h > 12) return false;
    // 12 AM becomes hour 0 and 12 PM stays 12; PM hours below 12 gain 12, so 3 PM gives 15.
    if (ampm == 1 && h == 12) h = 0;
    else if (ampm == 2 && h < 12) h += 12;
  }
  // Two digits allow values up to 99, so 24:00 and 10:60 get this far and are refused by
  // TryEncodeTime.
  return TryEncodeTime(static_cast<uint16_t>(h), static_cast<uint16_t>(m), static_cast<uint16_t>(sec),
                       static_cast<uint16_t>(ms), out);
}

}  // namespace

bool TryStrToDate(const UnicodeString& S, TDateTime& Value, const TFormatSettings& FS) {
  return ParseDate(S, FS, Value);
}
bool TryStrToDate(const UnicodeString& S, TDateTime& Value) { return TryStrToDate(S, Value, FormatSettings); }

TDateTime StrToDate(const UnicodeString& S, const TFormatSettings& FS) {
  TDateTime v;
  if (!ParseDate(S, FS, v)) throw EConvertError(u"'" + S + u"' is not a valid date");
  return v;
}
TDateTime StrToDate(const UnicodeString& S) { return StrToDate(S, FormatSettings); }

bool TryStrToTime(const UnicodeString& S, TDateTime& Value, const TFormatSettings& FS) {
  return ParseTime(S, FS, Value);
}
bool TryStrToTime(const UnicodeString& S, TDateTime& Value) { return TryStrToTime(S, Value, FormatSettings); }

TDateTime StrToTime(const UnicodeString& S, const TFormatSettings& FS) {
  TDateTime v;
  if (!ParseTime(S, FS, v)) throw EConvertError(u"'" + S + u"' is not a valid time");
  return v;
}
TDateTime StrToTime(const UnicodeString& S) { return StrToTime(S, FormatSettings); }

// A date, a date and a time separated by blanks, or a time alone.
bool TryStrToDateTime(const UnicodeString& S, TDateTime& Value, const TFormatSettings& FS) {
  UnicodeString s = Trim(S);
  TDateTime d, t;
  if (ParseDate(s, FS, d)) {
    Value = d;
    return true;
  }
  // Only the first blank splits the text; later ones stay with the time, so a marker as in 10:30
  // PM remains attached to it.
  size_t blank = 0;
  while (blank < s.size() && !IsBlank(s[blank])) ++blank;
  // For 5 PM the first part is the single number 5, which ParseDate refuses, so the text goes on
  // to be read as a time alone.
  if (blank < s.size() && ParseDate(s.substr(0, blank), FS, d) && ParseTime(s.substr(blank), FS, t)) {
    Value = Combine(d, t);
    return true;
  }
  if (ParseTime(s, FS, t)) {
    // A time alone is a bare fraction and therefore falls on day 0, 1899-12-30.
    Value = t;
    return true;
  }
  return false;
}
bool TryStrToDateTime(const UnicodeString& S, TDateTime& Value) {
  return TryStrToDateTime(S, Value, FormatSettings);
}

TDateTime StrToDateTime(const UnicodeString& S, const TFormatSettings& FS) {
  TDateTime v;
  if (!TryStrToDateTime(S, v, FS)) throw EConvertError(u"'" + S + u"' is not a valid date and time");
  return v;
}
TDateTime StrToDateTime(const UnicodeString& S) { return StrToDateTime(S, FormatSettings); }

}  // namespace zk
