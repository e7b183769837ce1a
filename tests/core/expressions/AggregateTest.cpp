/*
 * Checks the built-in aggregate functions and the median calculator on small in-memory matrices. A
 * test matrix maps cells to indexes into a value list and gives an inclusive range of rows and
 * columns; the functions visit that range and skip cells without a valid index. The Aggregate and
 * Median helpers turn a result into text holding type and value, so one comparison covers both.
 * Function names are resolved separately, with registered add-ons taking precedence over built-in
 * names.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ExprTestUtil.h"
#include "data/fmxZKReportPlugins.h"
#include "expressions/fmxZKReportFunctions.h"
#include "expressions/fmxZKReportMedianCalculator.h"

namespace zk {
namespace {

using test::Describe;

// A value store with one value field: Rows[r][c] is the value index of a cell
// (negative for an empty cell) into Values.
class TTestMatrix : public IZKReportValueMatrix {
 public:
  // The range first covers the whole matrix, with its width taken from the first row. Both ends
  // are inclusive, so no rows give an end of -1 and thus an empty range. Tests may change the
  // bounds afterwards.
  TTestMatrix(TZKReportFieldType Type, std::vector<Variant> V, std::vector<std::vector<int32_t>> R)
      : FieldType(Type), Values(std::move(V)), Rows(std::move(R)) {
    R2 = static_cast<int32_t>(Rows.size()) - 1;
    C2 = Rows.empty() ? -1 : static_cast<int32_t>(Rows[0].size()) - 1;
  }
  void GetRange(int32_t& AR1, int32_t& AR2, int32_t& AC1, int32_t& AC2) override {
    AR1 = R1, AR2 = R2, AC1 = C1, AC2 = C2;
  }
  TZKReportIntegerArray GetIndexes(int32_t R) override {
    // A row outside the matrix yields no indexes, so its cells count as empty.
    if (R < 0 || R >= static_cast<int32_t>(Rows.size())) return {};
    return Rows[static_cast<size_t>(R)];
  }
  const TZKReportVariantArray& GetValues(int32_t) override { return Values; }
  TZKReportFieldType GetFieldType(int32_t) override { return FieldType; }
  bool IsReady() override { return true; }
  int32_t GetValueID(const UnicodeString& Name) override { return Name == u"v" ? 0 : -1; }

  TZKReportFieldType FieldType;
  std::vector<Variant> Values;
  std::vector<std::vector<int32_t>> Rows;
  int32_t R1 = 0, R2, C1 = 0, C2;
};

// One row holding the given values in order.
TTestMatrix Row(TZKReportFieldType Type, std::vector<Variant> V) {
  std::vector<int32_t> Idx;
  // Each cell points to the value at its own position, so the cell order is the value order.
  for (size_t I = 0; I < V.size(); ++I) Idx.push_back(static_cast<int32_t>(I));
  return TTestMatrix(Type, std::move(V), {Idx});
}

std::string Aggregate(TZKReportFunction F, IZKReportValueMatrix& M) {
  // The marker text shows whether a failed call cleared the result. Plain none means it was set to
  // null; otherwise the leftover value appears in the message.
  Variant Res = Variant(u"untouched");
  bool OK = CalculateAggregateFunction(F, &M, 0, Res);
  if (!OK) return Res.IsNull() ? "none" : "none but " + Describe(Res);
  return Describe(Res);
}

std::string Median(IZKReportValueMatrix& M) {
  TZKReportMedianCalculator C;
  Variant Res = Variant(u"untouched");
  // Unlike CalculateAggregateFunction, which leaves null on failure, the median calculator has to
  // leave an empty variant.
  if (!C.CalculateFunction(u"median", &M, 0, Res)) return Res.IsEmpty() ? "none" : "none but " + Describe(Res);
  return Describe(Res);
}

std::vector<Variant> Ints(std::initializer_list<int32_t> L) {
  std::vector<Variant> V;
  for (int32_t I : L) V.push_back(Variant(I));
  return V;
}

TEST(Aggregates, EmptyRange) {
  TTestMatrix M(zkrftInteger, {}, {});
  // Count and sum have a natural value for no cells, zero, and the sum takes its type from the
  // field. The other functions have no result at all.
  EXPECT_EQ(Aggregate(zkrfCount, M), "Int64:0");
  EXPECT_EQ(Aggregate(zkrfSum, M), "Int64:0");
  TTestMatrix MF(zkrftFloat, {}, {});
  EXPECT_EQ(Aggregate(zkrfSum, MF), "Double:0");
  for (TZKReportFunction F : {zkrfMin, zkrfMax, zkrfAverage, zkrfVarS, zkrfVarP, zkrfStDevS, zkrfStDevP})
    EXPECT_EQ(Aggregate(F, M), "none") << test::Utf8(ZKReportFunctionStr[F]);
  EXPECT_EQ(Median(M), "none");
  // Empty cells only.
  TTestMatrix Holes(zkrftInteger, Ints({1}), {{-1, -1}, {-5, -1}});
  EXPECT_EQ(Aggregate(zkrfCount, Holes), "Int64:0");
  EXPECT_EQ(Aggregate(zkrfMax, Holes), "none");
}

TEST(Aggregates, OneValue) {
  TTestMatrix M = Row(zkrftInteger, Ints({5}));
  EXPECT_EQ(Aggregate(zkrfVarP, M), "Double:0");
  EXPECT_EQ(Aggregate(zkrfStDevP, M), "Double:0");
  // The sample forms divide by n - 1, which is 0 for a single value, so they have no result. The
  // population forms divide by n and give 0.
  EXPECT_EQ(Aggregate(zkrfVarS, M), "none");
  EXPECT_EQ(Aggregate(zkrfStDevS, M), "none");
  EXPECT_EQ(Aggregate(zkrfAverage, M), "Double:5");
  EXPECT_EQ(Median(M), "Integer:5");
}

TEST(Aggregates, SampleAndPopulationStatistics) {
  TTestMatrix M = Row(zkrftInteger, Ints({1, 2, 3, 4}));
  EXPECT_EQ(Aggregate(zkrfMin, M), "Int64:1");
  EXPECT_EQ(Aggregate(zkrfMax, M), "Int64:4");
  EXPECT_EQ(Aggregate(zkrfSum, M), "Int64:10");
  EXPECT_EQ(Aggregate(zkrfCount, M), "Int64:4");
  EXPECT_EQ(Aggregate(zkrfAverage, M), "Double:2.5");
  // The mean is 2.5 and the squared deviations are 2.25, 0.25, 0.25 and 2.25, 5 in total. Divided
  // by 4 that is 1.25, and divided by 3 it is 1.666...; the standard deviations are the roots of
  // these.
  EXPECT_EQ(Aggregate(zkrfVarP, M), "Double:1.25");
  EXPECT_EQ(Aggregate(zkrfVarS, M), "Double:1.66666666666667");
  EXPECT_EQ(Aggregate(zkrfStDevP, M), "Double:1.11803398874989");
  EXPECT_EQ(Aggregate(zkrfStDevS, M), "Double:1.29099444873581");
  // An even count averages the two middle values, (2 + 3) / 2, and gives a Double. An odd count
  // returns the middle value itself in its own type, as with 2 below.
  EXPECT_EQ(Median(M), "Double:2.5");
  TTestMatrix Odd = Row(zkrftInteger, Ints({3, 1, 2}));
  EXPECT_EQ(Median(Odd), "Integer:2");
  TTestMatrix Floats = Row(zkrftFloat, {Variant(1.5), Variant(-2.25), Variant(4.0)});
  EXPECT_EQ(Aggregate(zkrfMin, Floats), "Double:-2.25");
  EXPECT_EQ(Aggregate(zkrfMax, Floats), "Double:4");
  EXPECT_EQ(Aggregate(zkrfSum, Floats), "Double:3.25");
  EXPECT_EQ(Median(Floats), "Double:1.5");
}

TEST(Aggregates, VisitsOnlyTheRangeAndSkipsEmptyCells) {
  // 3 x 3 cells, values 10..18 by index; the range is rows 1..2, columns 0..1.
  std::vector<Variant> V;
  for (int32_t I = 10; I < 19; ++I) V.push_back(Variant(I));
  TTestMatrix M(zkrftInteger, V, {{0, 1, 2}, {3, -1, 5}, {6, 7, 8}});
  // The range now holds indexes 3, -1, 6 and 7. The -1 is skipped, which leaves 13, 16 and 17 with
  // 16 in the middle.
  M.R1 = 1;
  M.C2 = 1;
  EXPECT_EQ(Aggregate(zkrfCount, M), "Int64:3");
  EXPECT_EQ(Aggregate(zkrfSum, M), "Int64:46");  // 13 + 16 + 17
  EXPECT_EQ(Median(M), "Integer:16");
}

TEST(Aggregates, IndexesOutOfBoundsCountAsEmptyCells) {
  // With two values, indexes 7 and 1000000 point nowhere. Cells 0 and 2 remain, holding 1 and 2.
  TTestMatrix M(zkrftInteger, Ints({1, 2}), {{0, 7, 1, 1000000}});
  M.C2 = 9;  // beyond the row's index array too
  EXPECT_EQ(Aggregate(zkrfCount, M), "Int64:2");
  EXPECT_EQ(Aggregate(zkrfSum, M), "Int64:3");
  EXPECT_EQ(Median(M), "Double:1.5");
  EXPECT_FALSE(CalculateAggregateFunction(zkrfSum, nullptr, 0, M.Values[0]));
}

TEST(Aggregates, TextFields) {
  TTestMatrix M = Row(zkrftText, {Variant(u"b"), Variant(u"a"), Variant(u"c")});
  EXPECT_EQ(Aggregate(zkrfMin, M), "none");
  EXPECT_EQ(Aggregate(zkrfSum, M), "none");
  // Counting needs no arithmetic, so it works on text, whereas minimum and sum are refused.
  EXPECT_EQ(Aggregate(zkrfCount, M), "Int64:3");
  // Texts that are no numbers make the average fail instead of raising.
  EXPECT_EQ(Aggregate(zkrfAverage, M), "none");
  EXPECT_EQ(Aggregate(zkrfVarP, M), "none");
  EXPECT_EQ(GetFunctionFieldType(zkrfCount, zkrftText), zkrftUnknown);
  // With three texts the median is the middle one in sorted order, so nothing has to be averaged.
  EXPECT_EQ(Median(M), "String:b");
  TTestMatrix Mixed = Row(zkrftText, {Variant(u"x"), Variant(int32_t{1}), Variant(u"y"), Variant(int32_t{2})});
  EXPECT_EQ(Median(Mixed), "none");
}

TEST(Aggregates, IntegerSumOverflowFails) {
  TTestMatrix M = Row(zkrftInteger, {Variant(std::numeric_limits<int64_t>::max()), Variant(int32_t{1})});
  // The true sum is one above the Int64 maximum, so the function must fail rather than wrap to a
  // negative number. The maximum only compares and stays exact.
  EXPECT_EQ(Aggregate(zkrfSum, M), "none");
  EXPECT_EQ(Aggregate(zkrfMax, M), "Int64:9223372036854775807");
}

TEST(Aggregates, ResultFieldTypes) {
  struct Case {
    TZKReportFunction F;
    // Param is the type of the field and Result the type expected for the function's value.
    // Minimum and sum keep the field's type, while average and deviation turn integers into
    // floats.
    TZKReportFieldType Param, Result;
  } Cases[] = {{zkrfMin, zkrftInteger, zkrftInteger}, {zkrfSum, zkrftFloat, zkrftFloat},
               {zkrfAverage, zkrftInteger, zkrftFloat}, {zkrfStDevS, zkrftInteger, zkrftFloat},
               {zkrfCount, zkrftFloat, zkrftInteger}, {zkrfCustomCalculator, zkrftInteger, zkrftUnknown},
               {zkrfMax, zkrftDateTime, zkrftUnknown}, {zkrfCount, zkrftBoolean, zkrftUnknown}};
  for (const auto& C : Cases) EXPECT_EQ(GetFunctionFieldType(C.F, C.Param), C.Result) << int(C.F);
  // This variable hides the Median helper for the rest of the test.
  TZKReportMedianCalculator Median;
  EXPECT_EQ(Median.GetFunctionFieldType(u"median", zkrftText), zkrftFloat);
}

class TSumOfSquares : public TZKReportCustomAggregateFunctionCalculator {
 public:
  bool CalculateFunction(const UnicodeString&, IZKReportValueMatrix*, int32_t, Variant& Res) override {
    Res = Variant(int32_t{42});
    return true;
  }
  TZKReportFieldType GetFunctionFieldType(const UnicodeString&, TZKReportFieldType) override { return zkrftInteger; }
};

TEST(Aggregates, NamesAndAddOnPrecedence) {
  TZKReportFunction F;
  TZKReportCustomAggregateFunctionCalculator* C = nullptr;
  ASSERT_TRUE(GetAggregateFunction(u"SUM", F, C));
  EXPECT_EQ(F, zkrfSum);
  EXPECT_EQ(C, nullptr);
  ASSERT_TRUE(GetAggregateFunction(u"StDev.S", F, C));
  EXPECT_EQ(F, zkrfStDevS);
  EXPECT_FALSE(GetAggregateFunction(u"", F, C));
  EXPECT_FALSE(GetAggregateFunction(u"total", F, C));
  // "median" is registered at start-up.
  ASSERT_TRUE(GetAggregateFunction(u"Median", F, C));
  EXPECT_EQ(F, zkrfCustomCalculator);
  EXPECT_NE(ObjectAs<TZKReportMedianCalculator>(C), nullptr);

  TSumOfSquares AddOn;
  // The manager keeps this very pointer, so the add-on must be unregistered before the local
  // object goes out of scope. While registered it wins over the built-in sum, which comes back
  // afterwards.
  ASSERT_TRUE(ZKReportPluginManager()->RegisterAggregateFunctionCalculator(u"sum", &AddOn));
  EXPECT_TRUE(GetAggregateFunction(u"Sum", F, C));
  EXPECT_EQ(F, zkrfCustomCalculator);
  EXPECT_EQ(C, &AddOn);
  EXPECT_TRUE(ZKReportPluginManager()->UnRegisterAggregateFunctionCalculator(u"sum", &AddOn));
  EXPECT_TRUE(GetAggregateFunction(u"sum", F, C));
  EXPECT_EQ(F, zkrfSum);
  Variant Res;
  TTestMatrix M = Row(zkrftInteger, Ints({1}));
  // The custom code only says that a calculator object is in charge, so the built-in routine has
  // nothing to compute and returns null.
  EXPECT_FALSE(CalculateAggregateFunction(zkrfCustomCalculator, &M, 0, Res));
  EXPECT_TRUE(Res.IsNull());
}

TEST(Aggregates, MedianSortHandlesManyAndAdversarialValues) {
  TZKReportVariantArray V;
  // Odd positions rise and even ones fall: 20000, 1, 19998, 3 and so on. Such patterns, like the
  // equal values below, can drive a simple quicksort into very deep recursion.
  for (int32_t I = 0; I < 20000; ++I) V.push_back(Variant(I % 2 ? I : 20000 - I));
  TZKReportMedianCalculator::Sort(V, 0, static_cast<int32_t>(V.size()) - 1);
  for (size_t I = 1; I < V.size(); ++I) ASSERT_LE(V[I - 1].AsInt64(), V[I].AsInt64());
  TZKReportVariantArray Same(5000, Variant(int32_t{7}));
  // The last argument is the index of the last element, not the count.
  TZKReportMedianCalculator::Sort(Same, 0, 4999);
  TZKReportVariantArray WithNaN = {Variant(2.0), Variant(std::nan("")), Variant(1.0), Variant(std::nan("")), Variant(0.5)};
  TZKReportMedianCalculator::Sort(WithNaN, 0, 4);  // no order for NaN, but no stray access either
  TZKReportMedianCalculator::Sort(WithNaN, 0, 99);  // a range beyond the array is ignored
}

}  // namespace
}  // namespace zk
