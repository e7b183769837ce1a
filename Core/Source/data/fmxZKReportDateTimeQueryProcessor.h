// The calendar query processor: records for calendar units that no database
// holds, built from the query text alone. Registered under the data-query
// prefix "calendar" at start-up, so that "calendar:days in month 2 of 2024"
// gives the days of February 2024.
//
// Query texts (any case, words separated by spaces; text after a complete
// form is not read):
//   days in|of month <1..12> in|of <1..9999>   fields day, day_of_week, week
//   months                                     fields month, name, short_name
//   week                                       fields day_of_week, name, short_name
// day_of_week is ISO (1 = Monday .. 7 = Sunday); week is the week of the
// month, weeks starting on Monday, the partial first week being week 1. Month
// and day names are those of the global FormatSettings.
//
// A days query needs its year: without one (or with year 0, which has no
// dates) the query is invalid, as is month 0 or 13.
//
// Errors: Execute answers false for a bad query and never raises. The other
// operations raise EScrivaneError "Data query is invalid" on a query that did
// not parse, "Invalid record index" when reading outside the records and
// "Invalid field for a calendar query processor" for a handle or reader the
// query type does not have.
#pragma once

#include <cstdint>

#include "data/fmxZKReportDataProvider.h"

namespace zk {

enum TZKReportCalendarQueryType : uint8_t { zkrcqtDaysInMonth, zkrcqtMonths, zkrcqtWeek };

enum TZKCalendarToken : uint8_t { zkctUnknown, zkctDays, zkctMonth, zkctMonths, zkctWeek, zkctIn, zkctNumber };

class TZKReportCalendarQueryProcessor : public TZKReportStandardQueryProcessor {
  ZK_CLASS(TZKReportCalendarQueryProcessor, TZKReportStandardQueryProcessor)

  explicit TZKReportCalendarQueryProcessor(const UnicodeString& DataQuery)
      : TZKReportStandardQueryProcessor(DataQuery) {}

  using TZKReportQueryProcessor::GetField;
  bool Execute() override;
  bool IsValidQuery() override { return FValidQuery; }
  int32_t GetRecordCount() override { return FRecordCount; }
  bool MoveToFirstRecord() override;
  bool MoveToNextRecord() override;
  // True when the move ended on a record.
  bool MoveBy(uint32_t Distance) override;
  void* GetField(const UnicodeString& FieldName) override;
  void* GetField(int32_t Index) override;
  TZKReportFieldType GetFieldType(void* Field) override;
  UnicodeString GetFieldName(void* Field) override;
  UnicodeString GetAsString(void* Field) override;
  int64_t GetAsInteger(void* Field) override;
  bool IsFieldEmpty(void* Field) override;
  int32_t GetFieldCount() override;

  TZKReportCalendarQueryType GetQueryType() const { return FQueryType; }
  int32_t GetMonth() const { return FMonth; }
  int32_t GetYear() const { return FYear; }
  int32_t GetRecordIndex() const { return FRecordIndex; }

 private:
  void ParseQuery(const UnicodeString& Text);
  void CheckValid() const;
  void CheckRecord() const;
  int HandleNo(void* Field) const;
  [[noreturn]] static void InvalidField();

  TZKReportCalendarQueryType FQueryType = zkrcqtDaysInMonth;
  int32_t FRecordIndex = 0;
  int32_t FMonth = 0;
  int32_t FYear = 0;
  int32_t FRecordCount = 0;
  bool FValidQuery = false;
};

// Reads the next token of the lower-cased Text from Pos (0-based; moved past
// the token). Number receives the value of a zkctNumber token.
TZKCalendarToken ReadCalendarToken(const UnicodeString& Text, size_t& Pos, int32_t& Number);

// Start-up: registers the class and the prefix "calendar"; shut-down removes both.
void fmxZKReportDateTimeQueryProcessor_Initialize();
void fmxZKReportDateTimeQueryProcessor_Finalize();

}  // namespace zk
