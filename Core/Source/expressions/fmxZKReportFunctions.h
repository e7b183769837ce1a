// Built-in aggregate functions over a rectangular range of cross-tabulated
// values, the interface through which those values are read, and the base of
// add-on aggregate functions.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rtl/Object.h"
#include "rtl/UString.h"
#include "rtl/Variant.h"

#include "data/fmxZKReportDataProvider.h"
#include "data/fmxZKReportTypes.h"

namespace zk {

// The aggregates; zkrfCustomCalculator stands for an add-on aggregate.
enum TZKReportFunction : uint8_t {
  zkrfMin,
  zkrfMax,
  zkrfSum,
  zkrfAverage,
  zkrfVarS,
  zkrfVarP,
  zkrfStDevS,
  zkrfStDevP,
  zkrfCount,
  zkrfCustomCalculator
};

// The names by which templates call the built-in aggregates (empty for the
// add-on entry).
extern const std::array<const char16_t*, 10> ZKReportFunctionStr;

// The read side of the cross-tabulation value store. Aggregates check every
// index it hands out: a column outside the row's index array, or a value index
// outside the value array, counts as an empty cell.
class IZKReportValueMatrix {
 public:
  virtual ~IZKReportValueMatrix() = default;
  // Rows R1..R2 and columns C1..C2, both inclusive; empty when last < first.
  virtual void GetRange(int32_t& R1, int32_t& R2, int32_t& C1, int32_t& C2) = 0;
  // For row R, the value index of every column (by column number); a negative
  // index marks an empty cell.
  virtual TZKReportIntegerArray GetIndexes(int32_t R) = 0;
  // The stored values of value field ValueID, by value index (empty for an
  // unknown field). The matrix keeps the array: it stays valid until the
  // matrix changes, so an aggregate reads it without copying every value.
  virtual const TZKReportVariantArray& GetValues(int32_t ValueID) = 0;
  virtual TZKReportFieldType GetFieldType(int32_t ValueID) = 0;
  // Whether the store holds rows that can be read.
  virtual bool IsReady() = 0;
  // The value field named ValueName (case-insensitive), -1 when there is none.
  virtual int32_t GetValueID(const UnicodeString& ValueName) = 0;
};

// The base of add-on aggregate functions, registered by name in the plug-in
// manager; owned by whoever registered them.
class TZKReportCustomAggregateFunctionCalculator : public TObject {
  ZK_CLASS(TZKReportCustomAggregateFunctionCalculator, TObject)

  // Computes the aggregate over the matrix range for ValueID; False when there is no value.
  virtual bool CalculateFunction(const UnicodeString& FunctionName, IZKReportValueMatrix* Ifc, int32_t ValueID,
                                 Variant& Res) = 0;
  // The type of the result for a value field of type ParamFieldType.
  virtual TZKReportFieldType GetFunctionFieldType(const UnicodeString& FunctionName,
                                                  TZKReportFieldType ParamFieldType) = 0;
};

// Finds an aggregate by name: a registered add-on aggregate first (Func is then
// zkrfCustomCalculator and Calculator the add-on), else one of the first nine
// names of ZKReportFunctionStr without regard to case.
bool GetAggregateFunction(const UnicodeString& Name, TZKReportFunction& Func,
                          TZKReportCustomAggregateFunctionCalculator*& Calculator);

// Computes a built-in aggregate over the matrix range for ValueID. Res is null
// when there is no value (the result is then False). Integer results are Int64,
// floating ones Double. min, max and sum need an integer or float value field;
// a value that cannot be converted or added (a text in an average), or a float
// result that is not finite, makes the function fail instead of raising.
// zkrfCustomCalculator is not computed here and gives False.
bool CalculateAggregateFunction(TZKReportFunction Func, IZKReportValueMatrix* Ifc, int32_t ValueID, Variant& Res);

// The field type of an aggregate's result for a value field of type ParamFieldType.
TZKReportFieldType GetFunctionFieldType(TZKReportFunction Func, TZKReportFieldType ParamFieldType);

}  // namespace zk
