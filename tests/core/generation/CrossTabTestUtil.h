// Shared pieces of the cross-tabulation generation tests: a fixture with a
// sales table and helpers that set up cross-tabulation levels.
#pragma once

#include <gtest/gtest.h>

#include "TableGenTestUtil.h"

namespace zktest {

using namespace zk;

class CrossTabFixture : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    Rows("sales")
        .Field("Region", zkrftText)
        .Field("Year", zkrftInteger)
        .Field("Amount", zkrftInteger)
        .Row({Variant(u"North"), Variant(int64_t{2020}), Variant(int64_t{5})})
        .Row({Variant(u"South"), Variant(int64_t{2021}), Variant(int64_t{7})})
        .Row({Variant(u"North"), Variant(int64_t{2021}), Variant(int64_t{3})});
  }
  // Cross-tabulation settings of a table: the header block at (FirstRow,
  // Column), the generation type, and one level per field name.
  static TZKCrossTab* CrossTab(TZKReportTableItemInfo* Table, int FirstRow, int Column, TZKColGenerationType Type,
                               std::vector<const char*> Fields) {
    TZKCrossTab* ct = Table->GetCrossTabulation();
    ct->SetFirstRow(FirstRow);
    ct->SetColumn(Column);
    ct->SetColumnGenerationType(Type);
    for (const char* f : Fields) ct->GetLevels()->Add()->SetFieldName(U(f));
    return ct;
  }
  static TZKCrossTabLevel* Level(TZKReportTableItemInfo* Table, int Index) {
    return Table->GetCrossTabulation()->GetLevels()->GetItems(Index);
  }
  static void Merge(TZKTableItemInfo* Table, int Row, int Col, int ColSpan, int RowSpan = 1) {
    ASSERT_TRUE(Table->MergeCells(Row, Col, ColSpan, RowSpan, false));
  }
};

}  // namespace zktest
