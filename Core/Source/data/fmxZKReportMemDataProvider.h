// Data queries with filter conditions for providers of in-memory datasets.
//
// A data query "Name,Field=Value,Field='text'" names a dataset of the
// provider's DataSets and lists conditions. TZKReportDBMemDataProvider parses
// them into TZKReportCondition objects and hands them to a query processor of
// the class GetCondQueryProcessorClass gives, which owns them. Whether a
// dataset accepts conditions, and how they are applied, is decided by
// descendants: by default every query with conditions is refused (no
// processor).
//
// Condition grammar: items separated by commas, each a field name, "=" and a
// value; the only blank is the space. A value is 'quoted text' (a doubled
// apostrophe stands for one), true or false (any case), an integer (an
// optional sign and digits, 32-bit) or a number with "." as the decimal
// point in every locale. A value that cannot be converted (a lone sign, an
// integer beyond 32 bits, text that is no number) makes the whole query
// refused; parsing never raises.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "data/fmxZKReportDBDataProvider.h"
#include "rtl/Lists.h"
#include "rtl/Variant.h"
#include "scrivane/ZKStrUtils.h"

namespace zk {

// One condition: a field name and the value it must have (a string, a
// Boolean, a 32-bit integer or a double).
class TZKReportCondition : public TObject {
  ZK_CLASS(TZKReportCondition, TObject)

  TZKReportCondition() = default;
  TZKReportCondition(const UnicodeString& AFieldName, const Variant& AValue) : FieldName(AFieldName), Value(AValue) {}

  UnicodeString FieldName;
  Variant Value;
};

// The states of the condition parser (psOperation is never entered; it reads
// like psBeforeOperation).
enum TParseState : uint8_t {
  psBeforeField,
  psField,
  psBeforeOperation,
  psOperation,
  psBeforeValue,
  psString,
  psValue,
  psQuote,
  psBeforeDelim,
};

// The owning list of conditions (the document component's owning object list).
using TZKReportConditionList = TZKList<TZKReportCondition>;

class TZKReportDBQueryProcessorWithConditions : public TZKReportDBQueryProcessor {
  ZK_CLASS(TZKReportDBQueryProcessorWithConditions, TZKReportDBQueryProcessor)

  // Takes over AConditions (null stands for an empty list).
  TZKReportDBQueryProcessorWithConditions(TDataSet* ADataSet, bool ADestroyAfterUse,
                                          TZKReportRecordCountMode AUseRecordCount,
                                          std::unique_ptr<TZKReportConditionList> AConditions);
  ~TZKReportDBQueryProcessorWithConditions() override;

  const TZKReportConditionList& GetConditions() const { return *FConditions; }

 protected:
  std::unique_ptr<TZKReportConditionList> FConditions;
};

// The class reference of processors with conditions: the class and its
// virtual constructor.
class TZKReportCondDBQueryProcessorClass {
 public:
  using TCreator = std::function<std::unique_ptr<TZKReportDBQueryProcessorWithConditions>(
      TDataSet* ADataSet, bool ADestroyAfterUse, TZKReportRecordCountMode AUseRecordCount,
      std::unique_ptr<TZKReportConditionList> AConditions)>;

  TZKReportCondDBQueryProcessorClass() = default;
  TZKReportCondDBQueryProcessorClass(TClass AClass, TCreator ACreator) : FClass(AClass), FCreator(std::move(ACreator)) {}
  template <class T>
  static TZKReportCondDBQueryProcessorClass Of() {
    return TZKReportCondDBQueryProcessorClass(
        T::StaticClass(), [](TDataSet* D, bool Destroy, TZKReportRecordCountMode M,
                             std::unique_ptr<TZKReportConditionList> C) -> std::unique_ptr<TZKReportDBQueryProcessorWithConditions> {
          return std::make_unique<T>(D, Destroy, M, std::move(C));
        });
  }

  explicit operator bool() const noexcept { return FClass && FCreator; }
  TClass GetClassInfo() const noexcept { return FClass; }
  // Null for a null reference.
  std::unique_ptr<TZKReportDBQueryProcessorWithConditions> Create(
      TDataSet* ADataSet, bool ADestroyAfterUse, TZKReportRecordCountMode AUseRecordCount,
      std::unique_ptr<TZKReportConditionList> AConditions) const {
    if (!*this) return nullptr;
    return FCreator(ADataSet, ADestroyAfterUse, AUseRecordCount, std::move(AConditions));
  }

 private:
  TClass FClass = nullptr;
  TCreator FCreator;
};

class TZKReportDBMemDataProvider : public TZKReportDBDataProvider {
  ZK_CLASS(TZKReportDBMemDataProvider, TZKReportDBDataProvider)

  explicit TZKReportDBMemDataProvider(TComponent* AOwner = nullptr) : TZKReportDBDataProvider(AOwner) {}

  // Without a comma: the plain dataset query. Otherwise the text before the
  // first comma (as it stands, not trimmed) names the dataset and the rest
  // holds the conditions.
  std::unique_ptr<TZKReportQueryProcessor> CreateQueryProcessor(const UnicodeString& DataQuery) override;

  // Parses Conditions into List (appending); false on any error, with the
  // conditions parsed so far left in List.
  bool ParseConditions(const UnicodeString& Conditions, TZKReportConditionList& List);

 protected:
  // False: no dataset accepts conditions.
  virtual bool DoesDataSetSupportConditions(TDataSet* DataSet) { return false; }
  // TZKReportDBQueryProcessorWithConditions.
  virtual TZKReportCondDBQueryProcessorClass GetCondQueryProcessorClass();
};

}  // namespace zk
