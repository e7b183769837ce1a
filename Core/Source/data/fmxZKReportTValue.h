// A query processor whose field values are run-time typed values (TValue):
// descendants name their fields, count and walk their records and hand out
// the current value of a field; types, readers and streams follow from the
// value's run-time type.
//
// Field handles are the 0-based field index plus 1 (null: no field). Every
// reader checks its handle: one that is not a field of this processor raises
// EScrivaneError "Invalid field index: %d" (GetFieldType answers
// zkrftUnknown instead). Values are fetched again for every read.
//
// Field types by the value's kind: integers: integer; enumerations: Boolean
// when the root type is one of the Boolean types, else integer; characters
// and strings: text; floats: date-time, date or time for TDateTime, TDate and
// TTime (and types declared from them), else float; objects: a null object is
// a blob, a string list a Unicode memo, a bitmap a graphic, anything else
// unknown; any other kind unknown.
//
// A string-list value streams as UTF-16LE text with a byte-order mark.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/fmxZKReportDataProvider.h"
#include "rtl/StringList.h"
#include "rtl/Value.h"

namespace zk {

class TZKReportTValueQueryProcessor : public TZKReportQueryProcessor {
  ZK_CLASS(TZKReportTValueQueryProcessor, TZKReportQueryProcessor)

  TZKReportTValueQueryProcessor();
  ~TZKReportTValueQueryProcessor() override;

  using TZKReportQueryProcessor::GetField;
  void* GetField(const UnicodeString& FieldName) override;
  // Index + 1, checked only when the handle is used.
  void* GetField(int32_t Index) override;
  TZKReportFieldType GetFieldType(void* Field) override;
  UnicodeString GetFieldName(void* Field) override;
  UnicodeString GetAsString(void* Field) override;
  int64_t GetAsInteger(void* Field) override;
  double GetAsFloat(void* Field) override;
  TDateTime GetAsDateTime(void* Field) override;
  std::unique_ptr<TStream> GetAsStream(void* Field) override;
  bool GetAsBoolean(void* Field) override;
  bool IsFieldEmpty(void* Field) override;

  // The 0-based index a handle stands for (any value; checked by the readers).
  static int64_t GetValueIndex(void* Field) noexcept;

 protected:
  // The current value of the field with this index.
  virtual TValue GetTValue(int32_t Index) = 0;
  // Fetches the value of field Index; false when Index is not a field.
  bool UpdateValues(int64_t Index);
  // Raises EScrivaneError "Invalid field index: %d".
  [[noreturn]] void RaiseInvalidFieldIndex(int64_t Index) const;

  std::unique_ptr<TStringList> FFieldNames;

 private:
  // The fetched value of a handle; raises for a bad one.
  const TValue& ValueOf(void* Field);

  std::vector<TValue> FValues;
};

// The field type of a value, by the rules in the header comment.
TZKReportFieldType TValueToZKFieldType(const TValue& V);

}  // namespace zk
