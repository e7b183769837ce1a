/*
 * Turns a short calendar query text into a set of records that are computed on demand instead of
 * being stored. Execute has to succeed first: it parses the text into a query type, a month, a
 * year and a record count, and the navigation and field methods raise until it has. From then on
 * the state is one cursor, FRecordIndex, which the move methods shift and the readers turn into a
 * day, month or weekday number by adding 1. Fields are passed around as small numbers disguised as
 * pointers.
 */
#include "data/fmxZKReportDateTimeQueryProcessor.h"

#include "data/fmxZKReportPlugins.h"
#include "rtl/SysUtils.h"
#include "scrivane/ZKStrings.h"

namespace zk {

namespace {

// Rows follow the order of TZKReportCalendarQueryType and columns are the field handle minus 1, so
// changing the enum's order means changing the rows too.
const char16_t* const FieldNames[3][3] = {
    {u"day", u"day_of_week", u"week"},
    {u"month", u"name", u"short_name"},
    {u"day_of_week", u"name", u"short_name"},
};

const char16_t* const CalendarPrefix = u"calendar";

}  // namespace

// Accepts only a-z and digits, which is why ParseQuery lower-cases the text first. A word must
// match as a whole: "month2" is neither a known word nor all digits, so it is unknown. After a bad
// character Pos stays inside the word, so a caller has to stop at zkctUnknown.
TZKCalendarToken ReadCalendarToken(const UnicodeString& Text, size_t& Pos, int32_t& Number) {
  while (Pos < Text.size() && Text[Pos] == u' ') ++Pos;
  if (Pos >= Text.size()) return zkctUnknown;
  size_t start = Pos;
  bool digitsOnly = true;
  while (Pos < Text.size() && Text[Pos] != u' ') {
    Char c = Text[Pos];
    bool digit = c >= u'0' && c <= u'9';
    if (!digit && !(c >= u'a' && c <= u'z')) return zkctUnknown;
    digitsOnly = digitsOnly && digit;
    ++Pos;
  }
  UnicodeString t = Text.substr(start, Pos - start);
  if (t == u"days") return zkctDays;
  if (t == u"month") return zkctMonth;
  if (t == u"months") return zkctMonths;
  if (t == u"week") return zkctWeek;
  if (t == u"in" || t == u"of") return zkctIn;
  if (digitsOnly) {
    try {
      Number = ZKStrToIntW(t);
      return zkctNumber;
    } catch (const std::exception&) {
      return zkctUnknown;  // too long for a 32-bit number
    }
  }
  return zkctUnknown;
}

void TZKReportCalendarQueryProcessor::ParseQuery(const UnicodeString& Text) {
  // Cleared first and set only on the last line, so each early return below leaves the query
  // invalid.
  FValidQuery = false;
  FRecordIndex = 0;
  FRecordCount = 0;
  UnicodeString s = LowerCase(Text);
  // Counts the accepted words of the days form. "days in month 2 of 2024" takes it from 0 to 5,
  // and the year then ends the loop with 29 records.
  int state = 0;
  size_t pos = 0;
  bool finished = false;
  while (!finished) {
    // The end of the text: complete unless a days query still lacks its parts.
    size_t probe = pos;
    while (probe < s.size() && s[probe] == u' ') ++probe;
    if (probe >= s.size()) {
      if (state != 0 && FQueryType == zkrcqtDaysInMonth) return;  // a days query needs month and year
      if (state == 0) return;                                       // an empty text
      break;
    }
    int32_t number = 0;
    TZKCalendarToken tok = ReadCalendarToken(s, pos, number);
    if (tok == zkctUnknown) return;
    switch (state) {
      case 0:
        if (tok == zkctDays) {
          FQueryType = zkrcqtDaysInMonth;
          state = 1;
        } else if (tok == zkctMonths) {
          FQueryType = zkrcqtMonths;
          finished = true;
        } else if (tok == zkctWeek) {
          FQueryType = zkrcqtWeek;
          finished = true;
        } else {
          return;
        }
        break;
      case 1:
        if (tok != zkctIn) return;
        state = 2;
        break;
      case 2:
        if (tok != zkctMonth) return;
        state = 3;
        break;
      case 3:
        // Both range checks run before the value is stored, so the later casts to uint16_t lose
        // nothing.
        if (tok != zkctNumber || number < 1 || number > 12) return;
        FMonth = number;
        state = 4;
        break;
      case 4:
        if (tok != zkctIn) return;
        state = 5;
        break;
      case 5:
        // Year 0 has no dates to give days of the week for.
        if (tok != zkctNumber || number < 1 || number > 9999) return;
        FYear = number;
        finished = true;
        break;
    }
  }
  switch (FQueryType) {
    case zkrcqtDaysInMonth:
      FRecordCount = DaysInAMonth(static_cast<uint16_t>(FYear), static_cast<uint16_t>(FMonth));
      break;
    case zkrcqtMonths:
      FRecordCount = 12;
      break;
    case zkrcqtWeek:
      FRecordCount = 7;
      break;
  }
  FValidQuery = true;
}

// Each call parses the text again and puts the cursor back on record 0, so the first record can be
// read without calling MoveToFirstRecord.
bool TZKReportCalendarQueryProcessor::Execute() {
  try {
    ParseQuery(FDataQuery);
  } catch (const std::exception&) {
    FValidQuery = false;
  }
  return FValidQuery;
}

void TZKReportCalendarQueryProcessor::CheckValid() const {
  if (!FValidQuery) throw EScrivaneError(u"Data query is invalid");
}

// Needed besides CheckValid because MoveBy can leave the cursor at FRecordCount, one past the last
// record.
void TZKReportCalendarQueryProcessor::CheckRecord() const {
  if (FRecordIndex < 0 || FRecordIndex >= FRecordCount) throw EScrivaneError(u"Invalid record index");
}

void TZKReportCalendarQueryProcessor::InvalidField() {
  throw EScrivaneError(u"Invalid field for a calendar query processor");
}

// Handles run from 1 to 3 so that null can mean "no such field"; passing on a null from GetField
// raises here.
int TZKReportCalendarQueryProcessor::HandleNo(void* Field) const {
  uintptr_t h = reinterpret_cast<uintptr_t>(Field);
  if (h < 1 || h > 3) InvalidField();
  return static_cast<int>(h);
}

// Every valid query has at least 7 records, so a first record exists.
bool TZKReportCalendarQueryProcessor::MoveToFirstRecord() {
  CheckValid();
  FRecordIndex = 0;
  return true;
}

// At the end the cursor stays on the last record, whereas MoveBy goes past it.
bool TZKReportCalendarQueryProcessor::MoveToNextRecord() {
  CheckValid();
  if (FRecordIndex + 1 < FRecordCount) {
    ++FRecordIndex;
    return true;
  }
  return false;
}

bool TZKReportCalendarQueryProcessor::MoveBy(uint32_t Distance) {
  CheckValid();
  // 64-bit, and kept at the count: any position beyond the end is "no record".
  int64_t target = static_cast<int64_t>(FRecordIndex) + Distance;
  // In a week query at index 5, a Distance of 4 gives 9, which is cut to 7, and the answer is
  // false. MoveToFirstRecord makes the records readable again.
  if (target > FRecordCount) target = FRecordCount;
  FRecordIndex = static_cast<int32_t>(target);
  return FRecordIndex < FRecordCount;
}

int32_t TZKReportCalendarQueryProcessor::GetFieldCount() {
  CheckValid();
  return 3;
}

void* TZKReportCalendarQueryProcessor::GetField(const UnicodeString& FieldName) {
  CheckValid();
  for (int i = 0; i < 3; ++i)
    if (AnsiSameText(FieldNames[FQueryType][i], FieldName)) return reinterpret_cast<void*>(static_cast<uintptr_t>(i + 1));
  return nullptr;
}

void* TZKReportCalendarQueryProcessor::GetField(int32_t Index) {
  CheckValid();
  if (Index < 0 || Index >= 3) return nullptr;
  return reinterpret_cast<void*>(static_cast<uintptr_t>(Index + 1));
}

UnicodeString TZKReportCalendarQueryProcessor::GetFieldName(void* Field) {
  CheckValid();
  return FieldNames[FQueryType][HandleNo(Field) - 1];
}

// The type also tells which reader works: GetAsInteger raises for text fields and GetAsString for
// integer ones.
TZKReportFieldType TZKReportCalendarQueryProcessor::GetFieldType(void* Field) {
  CheckValid();
  int h = HandleNo(Field);
  if (FQueryType == zkrcqtDaysInMonth || h == 1) return zkrftInteger;
  return zkrftText;
}

int64_t TZKReportCalendarQueryProcessor::GetAsInteger(void* Field) {
  CheckValid();
  CheckRecord();
  int h = HandleNo(Field);
  int d = FRecordIndex + 1;
  if (FQueryType == zkrcqtDaysInMonth) {
    if (h == 1) return d;
    TDateTime date = EncodeDate(static_cast<uint16_t>(FYear), static_cast<uint16_t>(FMonth), static_cast<uint16_t>(d));
    int isoDay = DayOfTheWeek(date);
    if (h == 2) return isoDay;
    TDateTime first = EncodeDate(static_cast<uint16_t>(FYear), static_cast<uint16_t>(FMonth), 1);
    // f is the number of days in the first, possibly partial, week. 1 February 2024 is a Thursday
    // (4), so f is 4: days 1 to 4 are week 1, day 5 gives 0 / 7 + 2 = 2 and day 29 gives 24 / 7 +
    // 2 = 5.
    int f = 8 - DayOfTheWeek(first);
    return d <= f ? 1 : (d - f - 1) / 7 + 2;
  }
  if (h == 1) return d;
  InvalidField();
}

UnicodeString TZKReportCalendarQueryProcessor::GetAsString(void* Field) {
  CheckValid();
  CheckRecord();
  int h = HandleNo(Field);
  int d = FRecordIndex + 1;
  if (FQueryType == zkrcqtDaysInMonth || h == 1) InvalidField();
  // Only the month of this date reaches the text; year 2000 and day 1 just complete it.
  if (FQueryType == zkrcqtMonths)
    return FormatDateTime(h == 2 ? u"mmmm" : u"mmm", EncodeDate(2000, static_cast<uint16_t>(d), 1));
  // Day tables start with Sunday; our week starts with Monday.
  size_t entry = d == 7 ? 0 : static_cast<size_t>(d);
  return h == 2 ? FormatSettings.LongDayNames[entry] : FormatSettings.ShortDayNames[entry];
}

bool TZKReportCalendarQueryProcessor::IsFieldEmpty(void* Field) {
  CheckValid();
  CheckRecord();
  return false;
}

// The plug-in manager stores just the class name for the prefix, so the class itself is registered
// separately.
void fmxZKReportDateTimeQueryProcessor_Initialize() {
  RegisterStandardQueryProcessorClass<TZKReportCalendarQueryProcessor>();
  if (TZKReportPluginManager* m = ZKReportPluginManager())
    m->RegisterQueryProcessor(CalendarPrefix, TZKReportCalendarQueryProcessor::StaticClass()->ClassName());
}

// Removes the prefix before the class, so the prefix never names an unregistered class. Call it
// before fmxZKReportPlugins_Finalize, since ZKReportPluginManager would otherwise create a new
// manager.
void fmxZKReportDateTimeQueryProcessor_Finalize() {
  if (TZKReportPluginManager* m = ZKReportPluginManager())
    m->UnRegisterQueryProcessor(CalendarPrefix, TZKReportCalendarQueryProcessor::StaticClass()->ClassName());
  UnregisterStandardQueryProcessorClass(TZKReportCalendarQueryProcessor::StaticClass());
}

}  // namespace zk
