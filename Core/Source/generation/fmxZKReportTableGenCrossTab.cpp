// The cross-tabulation steps of the table driver. Columns are not built
// from data yet: no column tree is ever made, so the driver generates the
// rules of a table with cross-tabulation levels as plain rows, keeps no
// level for summary rows, and never reaches the row and summary steps.
#include "generation/fmxZKReportTableGen.h"

namespace zk {

bool TZKReportTableGenerator::PrepareCrossTab() {
  FCrossTabRoot.reset();
  return true;
}

bool TZKReportTableGenerator::BuildCrossTabColumns(TZKReportQueryProcessor* QP) {
  (void)QP;
  return true;
}

bool TZKReportTableGenerator::InsertCrossTabColumns(int32_t Row, int32_t Col, TZKCrossTabColumn* Column) {
  (void)Row;
  (void)Col;
  (void)Column;
  return true;
}

bool TZKReportTableGenerator::GenerateCrossTabRows(TZKRowGenerationRule* Rule, int32_t FirstRow,
                                                   int32_t& OutRowCount) {
  (void)Rule;
  (void)FirstRow;
  OutRowCount = 1;
  return true;
}

bool TZKReportTableGenerator::FillSummaryRowCells(TZKCrossTabColumn* Column, int32_t Row, int32_t Level,
                                                  int32_t& Col, int32_t& DataIndex) {
  (void)Column;
  (void)Row;
  (void)Level;
  (void)Col;
  (void)DataIndex;
  return true;
}

void TZKReportTableGenerator::SetSummaryRange(int32_t RangeStart, int32_t RangeEnd) {
  (void)RangeStart;
  (void)RangeEnd;
}

int32_t TZKReportTableGenerator::GetCrossTabTotalDataCount() const { return 0; }

bool TZKReportTableGenerator::IsInCrossTabHeader(int32_t Row, int32_t Col) const {
  return FCrossTabRoot && Row >= FCrossTabFirstRow && Row <= FCrossTabLastRow && Col >= FCrossTabFirstCol &&
         Col <= FCrossTabLastCol;
}

}  // namespace zk
