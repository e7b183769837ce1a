// Shared pieces of the report table generation tests: a generator that runs
// the table driver for report tables, a fixture that builds report tables in
// a document, and readers of the generated cells.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GeneratorTestUtil.h"
#include "generation/fmxZKReportTable.h"
#include "generation/fmxZKReportTableGen.h"
#include "scrivane/TableItem.h"

namespace zktest {

using namespace zk;

// A generator whose walk hands report tables to the table driver.
class TTableTestGenerator : public TZKReportGenerator {
 public:
  explicit TTableTestGenerator(TComponent* AOwner = nullptr) : TZKReportGenerator(AOwner) {}

 protected:
  bool ProcessReportTable(TCustomZKData* ZKData, int& ItemNo, TZKReportGenerationSession* Session, bool& Descend,
                          bool& ItemDeleted) override {
    return TZKReportTableGenerator::ProcessReportTable(this, ZKData, ItemNo, Session, Descend, ItemDeleted);
  }
};

// A visualizer for tests: it draws nothing.
class TTestValueVisualizer : public TZKReportCustomValueVisualizer {
  ZK_CLASS(TTestValueVisualizer, TZKReportCustomValueVisualizer)

  explicit TTestValueVisualizer(TCollection* Collection) : TZKReportCustomValueVisualizer(Collection) {}
  void DisplayValue(TCanvas*, const TRectF&, const TSizeF&, const Variant&, TZKStyle*, bool, bool, PZKScreenAndDevice,
                    float, TZKReportDrawingMode, bool) override {}
};

// The text of a cell: "" for an empty one, "^" for a position a merged cell covers.
inline std::string CellText(TZKTableItemInfo* Table, int Row, int Col) {
  TZKTableCellData* cell = Table->GetCells(Row, Col);
  if (!cell) return "^";
  return ToUtf8(cell->GetAllText());
}

// Every cell's text, row by row.
inline std::vector<std::vector<std::string>> Grid(TZKTableItemInfo* Table) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < Table->GetRowCount(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < Table->GetColCount(); ++c) row.push_back(CellText(Table, r, c));
    rows.push_back(row);
  }
  return rows;
}

// The text of one column, top to bottom.
inline std::vector<std::string> Column(TZKTableItemInfo* Table, int Col) {
  std::vector<std::string> col;
  for (int r = 0; r < Table->GetRowCount(); ++r) col.push_back(CellText(Table, r, Col));
  return col;
}

using TGrid = std::vector<std::vector<std::string>>;

// Every cell's merge as "<rows>x<cols>", "^" where a merged cell covers the position.
inline TGrid Merges(TZKTableItemInfo* Table) {
  TGrid rows;
  for (int r = 0; r < Table->GetRowCount(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < Table->GetColCount(); ++c) {
      TZKTableCellData* cell = Table->GetCells(r, c);
      row.push_back(cell ? std::to_string(cell->GetRowSpan()) + "x" + std::to_string(cell->GetColSpan()) : "^");
    }
    rows.push_back(row);
  }
  return rows;
}

// Every cell's background colour in hexadecimal, "^" where a merged cell covers the position.
inline TGrid Colours(TZKTableItemInfo* Table) {
  TGrid rows;
  for (int r = 0; r < Table->GetRowCount(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < Table->GetColCount(); ++c) {
      TZKTableCellData* cell = Table->GetCells(r, c);
      char buf[16] = "^";
      if (cell) std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(cell->GetColor()));
      row.push_back(buf);
    }
    rows.push_back(row);
  }
  return rows;
}

// A document with report tables, a test data provider and a generator whose
// errors and progress events are recorded.
class TableFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Gen.SetDataProvider(&Provider);
    Gen.OnError = [this](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text,
                         TObject* Obj, bool& Proceed) {
      Errors.push_back({Code, ToUtf8(Text), Obj});
      // Related objects may be gone after the run (query processors).
      ErrorClasses.push_back(Obj ? ToUtf8(Obj->ClassName()) : std::string());
      if (StopOnError) Proceed = false;
    };
  }

  TCustomZKData* Data() { return Doc.GetZKData(); }
  void Para(const char* Text) { Data()->AddNLW(U(Text), 0, 0); }

  // A report table of Rows x Cols cells filled from Texts (row by row; a
  // missing text leaves the cell empty), appended to the document.
  TZKReportTableItemInfo* AddTable(int Rows, int Cols, const std::vector<std::vector<const char*>>& Texts = {}) {
    auto t = TZKReportTableItemInfo::CreateEx(Rows, Cols, Data());
    TZKReportTableItemInfo* table = t.get();
    Data()->AddItem(u"", std::move(t));
    for (size_t r = 0; r < Texts.size() && r < size_t(Rows); ++r)
      for (size_t c = 0; c < Texts[r].size() && c < size_t(Cols); ++c)
        if (Texts[r][c]) SetCell(table, static_cast<int>(r), static_cast<int>(c), Texts[r][c]);
    return table;
  }
  static void SetCell(TZKTableItemInfo* Table, int Row, int Col, const char* Text) {
    TZKTableCellData* cell = Table->GetCells(Row, Col);
    cell->SetItemTextW(0, U(Text));
  }
  static TZKRowGenerationRule* AddRule(TZKReportTableItemInfo* Table, int FirstRow, int RowCount, const char* Query,
                                       const char* Name = "") {
    TZKRowGenerationRule* rule = Table->GetRowGenerationRules()->Add();
    rule->SetFirstRow(FirstRow);
    rule->SetRowCount(RowCount);
    rule->SetDataQuery(U(Query));
    rule->SetName(U(Name));
    return rule;
  }
  static TZKRowGenerationNestedRule* AddNested(TZKRowGenerationCustomRule* Parent, int FirstRow, int RowCount,
                                               const char* Query, int SkipLeft = 0, int SkipRight = 0) {
    TZKRowGenerationNestedRule* rule = Parent->GetSubRules()->Add();
    rule->SetFirstRow(FirstRow);
    rule->SetRowCount(RowCount);
    rule->SetDataQuery(U(Query));
    rule->SetSkipLeftColCount(SkipLeft);
    rule->SetSkipRightColCount(SkipRight);
    return rule;
  }
  static void SetScript(TZKRowGenerationRule* Rule, TZKReportScript Kind, const char* Text) {
    TStringList lines;
    lines.SetText(U(Text));
    Rule->SetScript(Kind, &lines);
  }

  // A table "name" of the provider with the fields and rows given.
  TTestTable& Rows(const char* Name) { return Provider.Add(Name); }

  bool Run() { return Gen.Execute(&Doc, false); }
  // The report table at item Index of the document (null when that item is
  // not one).
  TZKReportTableItemInfo* TableAt(int Index) {
    if (Index < 0 || Index >= Data()->GetItemCount()) return nullptr;
    return ObjectAs<TZKReportTableItemInfo>(Data()->GetItem(Index));
  }
  std::vector<TZKReportGeneratorError> Codes() const {
    std::vector<TZKReportGeneratorError> r;
    for (const auto& e : Errors) r.push_back(e.Code);
    return r;
  }
  std::string ErrorList() const {
    std::string s;
    for (const auto& e : Errors) s += std::to_string(e.Code) + ":" + e.Text + "; ";
    return s;
  }
  UnicodeString Var(const char* Name) { return Gen.GetVariables()->GetValue(U(Name)); }

  TCustomScrivane Doc;
  TTestDataProvider Provider;
  TTableTestGenerator Gen;
  std::vector<TErrorRecord> Errors;
  std::vector<std::string> ErrorClasses;
  bool StopOnError = false;
};

}  // namespace zktest
