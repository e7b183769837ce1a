// The query-processor interface: forward cursors over the records of one data
// query, the comparison rules for field values, the base of processors made
// from the query text alone, and the data-provider component that makes
// processors for data queries.
//
// Null. Throughout, "null" means an empty (unassigned) or a null variant
// (VarIsClearOrNull); a null value orders before every other value.
//
// Threads. The class-level functions hold no state and may be used from any
// thread; a processor instance is used by one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "rtl/Component.h"
#include "rtl/Object.h"
#include "rtl/Stream.h"
#include "rtl/StringList.h"
#include "rtl/SysUtils.h"
#include "rtl/UString.h"
#include "rtl/Variant.h"
#include "scrivane/ZKStrUtils.h"

namespace zk {

// The type of a data field or value. The groups the comparison rules work on:
// unknown; text; integer (64-bit); float; Boolean; the six date-time kinds
// (zkrftDateTime .. zkrftMilliseconds, all read as a TDateTime); the binary and
// document kinds (zkrftBlob .. zkrftMetafile, read only as streams, never compared).
enum TZKReportFieldType : uint8_t {
  zkrftUnknown,
  zkrftText,
  zkrftInteger,
  zkrftFloat,
  zkrftBoolean,
  zkrftDateTime,
  zkrftDate,
  zkrftTime,
  zkrftMinutes,
  zkrftSeconds,
  zkrftMilliseconds,
  zkrftBlob,
  zkrftAnsiMemo,
  zkrftUnicodeMemo,
  zkrftDocument,
  zkrftRTF,
  zkrftDocX,
  zkrftZKF,
  zkrftHTML,
  zkrftMarkdown,
  zkrftGraphic,
  zkrftBitmap,
  zkrftGif,
  zkrftPng,
  zkrftJpeg,
  zkrftTiff,
  zkrftIcon,
  zkrftMetafile,
};

// True for the six kinds read as a TDateTime.
bool IsDateTimeFieldType(TZKReportFieldType T) noexcept;

// The record count that means "not known, maybe above zero".
constexpr int32_t ZKReportUnknownRecordCount = 2147483647;

// A forward cursor over the records of one data query.
//
// Fields are addressed by opaque handles (void*) that only the processor that
// issued them understands; null means "no such field". A handle stays valid
// while its processor exists.
//
// Contract every implementation keeps:
//   - Execute runs the query; the record current afterwards is the first one.
//     False: the query could not be run; GetExecuteError then tells why when
//     the processor knows (a database processor keeps the database's own
//     message, such as "no such table: orders").
//   - GetRecordCount, asked after Execute: 0 = no record;
//     ZKReportUnknownRecordCount = not known and maybe above zero; anything else
//     is the exact count. ForceRecordCount makes the count exact when a caller
//     needs it (false: it cannot).
//   - MoveToNextRecord returns false when there is no next record;
//     MoveToFirstRecord goes back (false only on failure); MoveBy returns true
//     only when it moved Distance records forward.
//   - The readers read the current record through a handle of this processor;
//     each serves the fields whose type calls for it. GetAsString and
//     IsFieldEmpty are supplied by every processor; the other readers raise
//     EScrivaneError "The method %s is not supported in %s" unless overridden.
//
// A derived class that overrides one GetField overload should bring the other
// into scope (using TZKReportQueryProcessor::GetField;).
class TZKReportQueryProcessor : public TPersistent {
  ZK_CLASS(TZKReportQueryProcessor, TPersistent)

  TZKReportQueryProcessor() = default;

  virtual bool Execute() = 0;
  virtual int32_t GetRecordCount() = 0;
  // The default has nothing to do: true.
  virtual bool ForceRecordCount();
  virtual bool MoveToFirstRecord() = 0;
  virtual bool MoveToNextRecord() = 0;
  virtual bool MoveBy(uint32_t Distance) = 0;
  virtual void* GetField(const UnicodeString& FieldName) = 0;
  // By 0-based index.
  virtual void* GetField(int32_t Index) = 0;
  virtual TZKReportFieldType GetFieldType(void* Field) = 0;
  virtual UnicodeString GetFieldName(void* Field) = 0;
  virtual UnicodeString GetAsString(void* Field) = 0;
  // GetAsString's text written into Text, for a reader of many values that
  // reuses one buffer. The default assigns GetAsString.
  virtual void GetAsStringTo(void* Field, UnicodeString& Text);
  virtual int64_t GetAsInteger(void* Field);
  virtual double GetAsFloat(void* Field);
  virtual TDateTime GetAsDateTime(void* Field);
  // A new stream over the field's bytes; the caller owns it.
  virtual std::unique_ptr<TStream> GetAsStream(void* Field);
  virtual bool GetAsBoolean(void* Field);
  // True when the current value is empty (null).
  virtual bool IsFieldEmpty(void* Field) = 0;
  virtual int32_t GetFieldCount() = 0;
  // A processor over the records nested in the field's value (null when the
  // field holds none); the caller owns it.
  virtual std::unique_ptr<TZKReportQueryProcessor> GetAsQueryProcessor(void* Field);

  // The current value as a variant, read by the field's type: null when
  // AllowNull and the field is empty; text: GetAsString; integer: an Int64 from
  // GetAsInteger; float: a Double from GetAsFloat; Boolean: GetAsBoolean; the
  // date-time kinds: a Date from GetAsDateTime; any other type: null.
  Variant GetAsVariant(void* Field, bool AllowNull);
  // Compares the current value of Field with Val by the field's type (the rules
  // of AreEqualVariants); a null Val is equal when the field is empty.
  // Conversion errors of the variant operations pass to the caller.
  bool IsEqual(void* Field, const Variant& Val, bool CaseSensitive);

  // Equality of two values of a field type:
  //   - null equals only null;
  //   - integer and Boolean: variant equality;
  //   - float: the difference of the two values as floats is below 1E-8 in
  //     magnitude (a NaN difference counts as equal);
  //   - date-time kinds: the same date-time to the millisecond;
  //   - text: variant equality with CaseSensitive, else the locale-aware
  //     case-insensitive comparison (AnsiCompareText) of their texts is 0;
  //   - any other type: false, even for identical values.
  // Conversion errors pass to the caller.
  static bool AreEqualVariants(TZKReportFieldType FieldType, const Variant& Val1, const Variant& Val2,
                               bool CaseSensitive);
  // Order of two values of a field type: negative, 0 or positive.
  //   - null first: null/null 0, null/value -1, value/null 1;
  //   - integer and Boolean: 0 when equal, 1 when Val1 is greater, else -1;
  //   - float: 0 within 1E-8 (or a NaN difference), else 1 or -1;
  //   - date-time kinds: -1, 0 or 1, equal to the millisecond counting as 0;
  //   - text with CaseSensitive: the difference of the first differing UTF-16
  //     code units of the two texts, else the difference of their lengths (the
  //     raw difference, not its sign); without: the raw AnsiCompareText result;
  //   - any other type: 0.
  // Conversion errors pass to the caller.
  static int32_t CompareVariants(TZKReportFieldType FieldType, const Variant& Val1, const Variant& Val2,
                                 bool CaseSensitive);
  // Compares two values of inferred types (GetVariantType). Booleans count as
  // integers, the date and time kinds as date-time, an integer beside a float
  // as a float; equal types (text, integer, float, date-time) compare by that
  // type; text beside another type compares by the other type (the text is
  // converted). True with Res set when they could be compared; false with Res
  // unchanged otherwise (other type pairs, or a text that does not convert).
  static bool CompareVariantsEx(const Variant& Val1, const Variant& Val2, int32_t& Res, bool CaseSensitive);
  // The field type of a value, in this order: Single, Double, Currency:
  // float; a date whose day is 1899-12-30 (magnitude below 1): time, other
  // dates: date-time; Boolean: Boolean; other integers: integer; text: text;
  // anything else: unknown.
  static TZKReportFieldType GetVariantType(const Variant& V) noexcept;

  // Why the last Execute failed; empty after a successful Execute or when the
  // processor gave no reason.
  const UnicodeString& GetExecuteError() const { return FExecuteError; }

 protected:
  // Raises EScrivaneError "The method <MethodName> is not supported in <class name>".
  [[noreturn]] void RaiseMethodError(const UnicodeString& MethodName) const;
  void SetExecuteError(const UnicodeString& Reason) { FExecuteError = Reason; }

 private:
  UnicodeString FExecuteError;
};

class TZKReportStandardQueryProcessor;

// The class reference of processors made from the query text alone: the class
// identity together with its virtual constructor. A default-constructed
// reference is null.
class TZKReportStandardQueryProcessorClass {
 public:
  using TCreator = std::function<std::unique_ptr<TZKReportStandardQueryProcessor>(const UnicodeString& DataQuery)>;

  TZKReportStandardQueryProcessorClass() = default;
  TZKReportStandardQueryProcessorClass(TClass AClass, TCreator ACreator)
      : FClass(AClass), FCreator(std::move(ACreator)) {}
  // The reference of T, whose constructor takes the data query.
  template <class T>
  static TZKReportStandardQueryProcessorClass Of() {
    return TZKReportStandardQueryProcessorClass(T::StaticClass(), [](const UnicodeString& DataQuery) {
      return std::unique_ptr<TZKReportStandardQueryProcessor>(std::make_unique<T>(DataQuery));
    });
  }

  explicit operator bool() const noexcept { return FClass != nullptr && static_cast<bool>(FCreator); }
  TClass GetClassInfo() const noexcept { return FClass; }
  // The virtual constructor: a new processor of this class for DataQuery (null
  // for a null reference). The caller owns it.
  std::unique_ptr<TZKReportStandardQueryProcessor> Create(const UnicodeString& DataQuery) const;

 private:
  TClass FClass = nullptr;
  TCreator FCreator;
};

// The base of processors made from the query text alone; every processor
// registered under a data-query prefix is one. Its constructor stores the query.
class TZKReportStandardQueryProcessor : public TZKReportQueryProcessor {
  ZK_CLASS(TZKReportStandardQueryProcessor, TZKReportQueryProcessor)

  explicit TZKReportStandardQueryProcessor(const UnicodeString& DataQuery) : FDataQuery(DataQuery) {}

  // Whether the query text given to the constructor is understood (for
  // designer tools; the generator does not ask).
  virtual bool IsValidQuery() = 0;

 protected:
  UnicodeString FDataQuery;
};

// Registers T (a TZKReportStandardQueryProcessor with a constructor taking the
// data query) in the class registry, so that GetClass finds it by name, and
// records its virtual constructor for GetStandardQueryProcessorClass.
void RegisterStandardQueryProcessorClass(const TZKReportStandardQueryProcessorClass& AClass);
template <class T>
void RegisterStandardQueryProcessorClass() {
  RegisterStandardQueryProcessorClass(TZKReportStandardQueryProcessorClass::Of<T>());
}
// Forgets a class registered above (also in the class registry); unknown
// classes are ignored.
void UnregisterStandardQueryProcessorClass(TClass AClass);
// The class reference of a class found by name (GetClass): null when AClass is
// null or was not registered through RegisterStandardQueryProcessorClass.
// The registry is not locked: hosts register before they start generations.
TZKReportStandardQueryProcessorClass GetStandardQueryProcessorClass(TClass AClass);

// A component that makes query processors for data queries and lists tables,
// fields and master-detail links for designer tools. The generator calls only
// CreateQueryProcessor. A provider serves one running generation at a time:
// a generator refuses to start a run with a provider that a run in another
// thread uses (see fmxZKReportGenerator.h).
class TZKReportDataProvider : public TComponent {
  ZK_CLASS(TZKReportDataProvider, TComponent)

  explicit TZKReportDataProvider(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

  // A new processor for DataQuery, owned by the caller; null when this provider
  // has none for the query.
  virtual std::unique_ptr<TZKReportQueryProcessor> CreateQueryProcessor(const UnicodeString& DataQuery) = 0;
  // The defaults below clear List, return TableName, false or the empty string.
  virtual void GetTableList(TStrings& List);
  virtual void GetFieldList(const UnicodeString& TableName, TStrings& List);
  virtual UnicodeString GetDataQueryForTableName(const UnicodeString& TableName);
  virtual bool IsMasterDetailPredefined();
  // Conditions holds lines detail-field=master-value.
  virtual UnicodeString GetDataQueryForDetail(const UnicodeString& TableName, TZKStringList& Conditions);
  virtual bool IsDetailTableName(const UnicodeString& TableName);
  virtual bool IsMasterTableName(const UnicodeString& TableName);
  virtual void GetDetailTableList(const UnicodeString& TableName, TZKStringList& List);
};

}  // namespace zk
