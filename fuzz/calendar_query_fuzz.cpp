// Fuzzes the calendar query parser and walks every record of the queries it
// accepts, reading each field by its type. Execute never raises; a valid
// query reads without errors.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/fmxZKReportDateTimeQueryProcessor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace zk;
  UnicodeString text = UTF8ToString(std::string_view(reinterpret_cast<const char*>(Data), Size));
  TZKReportCalendarQueryProcessor p(text);
  if (!p.Execute()) {
    // Every other operation refuses with the invalid-query error.
    try {
      p.MoveToFirstRecord();
      std::abort();
    } catch (const EScrivaneError&) {
    }
    return 0;
  }
  int32_t count = p.GetRecordCount();
  if (count < 1 || count > 31) std::abort();
  p.MoveToFirstRecord();
  for (int32_t i = 0; i < count; ++i) {
    for (int32_t f = 0; f < p.GetFieldCount(); ++f) {
      void* h = p.GetField(f);
      if (p.GetFieldType(h) == zkrftInteger) p.GetAsInteger(h);
      else p.GetAsString(h);
    }
    if (!p.MoveToNextRecord()) break;
  }
  p.MoveBy(static_cast<uint32_t>(Size) * 977u);
  return 0;
}
