/*
 * Tests a query processor that parses a short calendar phrase and serves days, months or weekdays
 * as records. Execute parses the text and has to succeed before records or fields are read. After
 * that the tests take opaque handles from GetField, move the current record and read through those
 * handles, which stay usable across moves because they stand for a column. The last test reaches
 * the same class by way of the plugin registry.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data/fmxZKReportDateTimeQueryProcessor.h"
#include "data/fmxZKReportPlugins.h"
#include "rtl/ClassRegistry.h"

using namespace zk;

namespace {

TEST(CalendarQueryTest, ValidAndInvalidQueries) {
  // February follows the Gregorian leap rule: 2100 divides by 100 but not by 400 and gets 28 days,
  // while 2000 gets 29. Trailing text is accepted after months and week, yet weeks is refused
  // because the keyword has to match as a whole word.
  struct Case {
    const char16_t* Query;
    bool Valid;
    int32_t Count;
  } cases[] = {
      {u"days in month 2 of 2024", true, 29},
      {u"days of month 2 in 2023", true, 28},
      {u"Days In Month 2 Of 2100", true, 28},
      {u"days in month 2 of 2000", true, 29},
      {u"days in month 12 of 9999", true, 31},
      {u"  days   in  month 4 of 2024  ", true, 30},
      {u"months", true, 12},
      {u"months and more text", true, 12},
      {u"week", true, 7},
      {u"WEEK !!", true, 7},
      {u"days in month 13 of 2024", false, 0},
      {u"days in month 0 of 2024", false, 0},
      {u"days month 2", false, 0},
      {u"days in month 2", false, 0},  // no year
      {u"days in month 2 of", false, 0},
      {u"days in month 2 of 0", false, 0},
      {u"days in month 2 of 10000", false, 0},
      {u"days in month 2 2024", false, 0},
      {u"days in month 99999999999999999999 of 2024", false, 0},
      {u"weeks", false, 0},
      {u"", false, 0},
      {u"   ", false, 0},
      {u"days-in month 2 of 2024", false, 0},
      {u"dáys in month 2 of 2024", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Query));
    TZKReportCalendarQueryProcessor p(c.Query);
    EXPECT_EQ(p.Execute(), c.Valid);
    EXPECT_EQ(p.IsValidQuery(), c.Valid);
    EXPECT_EQ(p.GetRecordCount(), c.Count);
    if (!c.Valid) {
      // Execute reports a bad query only through its result; the exception comes from the later
      // moves and field calls. FAIL leaves the test if nothing was thrown.
      try {
        p.MoveToFirstRecord();
        FAIL();
      } catch (const EScrivaneError& e) {
        EXPECT_EQ(e.Message(), u"Data query is invalid");
      }
      EXPECT_THROW(p.GetField(u"day"), EScrivaneError);
      EXPECT_THROW(p.GetFieldCount(), EScrivaneError);
    }
  }
}

TEST(CalendarQueryTest, DaysOfMarch2024) {
  TZKReportCalendarQueryProcessor p(u"days in month 3 of 2024");
  ASSERT_TRUE(p.Execute());
  void* day = p.GetField(u"day");
  void* dow = p.GetField(u"DAY_OF_WEEK");
  void* week = p.GetField(2);
  // 1 March 2024 is a Friday, so its day of week is 5 with Monday as 1. The week number starts at
  // 1 on the first day of the month and steps up each Monday: the 3rd is still week 1, the 4th
  // opens week 2 and the 31st closes week 5.
  struct Case {
    int Day, DayOfWeek, Week;
  } cases[] = {{1, 5, 1}, {2, 6, 1}, {3, 7, 1}, {4, 1, 2}, {10, 7, 2}, {11, 1, 3}, {31, 7, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Day);
    // MoveBy is relative, so each case starts again from the first record; day 10 is then nine
    // steps on.
    p.MoveToFirstRecord();
    if (c.Day > 1) ASSERT_TRUE(p.MoveBy(static_cast<uint32_t>(c.Day - 1)));
    EXPECT_EQ(p.GetAsInteger(day), c.Day);
    EXPECT_EQ(p.GetAsInteger(dow), c.DayOfWeek);
    EXPECT_EQ(p.GetAsInteger(week), c.Week);
    EXPECT_FALSE(p.IsFieldEmpty(day));
  }
  EXPECT_EQ(p.GetFieldType(day), zkrftInteger);
  EXPECT_EQ(p.GetFieldType(week), zkrftInteger);
  try {
    // Integer fields are not converted to text; the read raises instead.
    p.GetAsString(day);
    FAIL();
  } catch (const EScrivaneError& e) {
    EXPECT_EQ(e.Message(), u"Invalid field for a calendar query processor");
  }
}

TEST(CalendarQueryTest, MonthsAndWeekNames) {
  TZKReportCalendarQueryProcessor m(u"months");
  ASSERT_TRUE(m.Execute());
  void* name = m.GetField(u"Name");
  EXPECT_EQ(name, m.GetField(1));
  EXPECT_EQ(m.GetFieldType(name), zkrftText);
  EXPECT_EQ(m.GetAsString(name), u"January");
  EXPECT_EQ(m.GetAsString(m.GetField(u"short_name")), u"Jan");
  // Eleven steps from January reach December, the twelfth record.
  m.MoveBy(11);
  EXPECT_EQ(m.GetAsInteger(m.GetField(u"month")), 12);
  EXPECT_EQ(m.GetAsString(name), u"December");
  EXPECT_THROW(m.GetAsInteger(name), EScrivaneError);

  TZKReportCalendarQueryProcessor w(u"week");
  ASSERT_TRUE(w.Execute());
  EXPECT_EQ(w.GetAsInteger(w.GetField(u"day_of_week")), 1);
  EXPECT_EQ(w.GetAsString(w.GetField(u"name")), u"Monday");
  EXPECT_EQ(w.GetAsString(w.GetField(u"short_name")), u"Mon");
  EXPECT_TRUE(w.MoveBy(6));
  EXPECT_EQ(w.GetAsInteger(w.GetField(u"day_of_week")), 7);
  EXPECT_EQ(w.GetAsString(w.GetField(u"name")), u"Sunday");
  EXPECT_FALSE(w.MoveToNextRecord());
  EXPECT_EQ(w.GetAsString(w.GetField(u"name")), u"Sunday");  // the last record stays readable
  // Unlike a refused MoveToNextRecord, a MoveBy beyond the end leaves no readable record, so the
  // read below raises.
  EXPECT_FALSE(w.MoveBy(7));
  try {
    w.GetAsInteger(w.GetField(u"day_of_week"));
    FAIL();
  } catch (const EScrivaneError& e) {
    EXPECT_EQ(e.Message(), u"Invalid record index");
  }
  EXPECT_FALSE(w.MoveBy(0xFFFFFFFFu));  // no overflow far beyond the end
  EXPECT_TRUE(w.MoveToFirstRecord());
  EXPECT_EQ(w.GetAsInteger(w.GetField(u"day_of_week")), 1);
}

TEST(CalendarQueryTest, FieldsAndHandles) {
  TZKReportCalendarQueryProcessor p(u"week");
  ASSERT_TRUE(p.Execute());
  EXPECT_EQ(p.GetFieldCount(), 3);
  // An unknown index or name gives a null handle, not an exception.
  EXPECT_EQ(p.GetField(3), nullptr);
  EXPECT_EQ(p.GetField(-1), nullptr);
  EXPECT_EQ(p.GetField(u"day"), nullptr);
  EXPECT_EQ(p.GetFieldName(p.GetField(2)), u"short_name");
  int local = 0;
  for (void* bad : {static_cast<void*>(nullptr), reinterpret_cast<void*>(uintptr_t(4)), static_cast<void*>(&local)}) {
    EXPECT_THROW(p.GetFieldName(bad), EScrivaneError);
    EXPECT_THROW(p.GetFieldType(bad), EScrivaneError);
    EXPECT_THROW(p.GetAsInteger(bad), EScrivaneError);
  }
  // Readers the processor does not supply keep the unsupported-method error.
  try {
    p.GetAsFloat(p.GetField(0));
    FAIL();
  } catch (const EScrivaneError& e) {
    EXPECT_EQ(e.Message(), u"The method GetAsFloat is not supported in TZKReportCalendarQueryProcessor");
  }
}

TEST(CalendarQueryTest, RegisteredUnderItsPrefix) {
  if (!ZKReportPluginManager()) GTEST_SKIP() << "the library is not started in this program";
  fmxZKReportDateTimeQueryProcessor_Initialize();  // registering again is harmless
  UnicodeString cls = ZKReportPluginManager()->GetQueryProcessorClassName(u"calendar");
  EXPECT_EQ(cls, u"TZKReportCalendarQueryProcessor");
  // The prefix led to a class name; the class registry now turns that into a class reference,
  // which creates the processor.
  TZKReportStandardQueryProcessorClass ref = GetStandardQueryProcessorClass(GetClass(cls));
  ASSERT_TRUE(static_cast<bool>(ref));
  auto p = ref.Create(u"days in month 2 of 2024");
  ASSERT_TRUE(p->Execute());
  EXPECT_EQ(p->GetRecordCount(), 29);
}

}  // namespace
