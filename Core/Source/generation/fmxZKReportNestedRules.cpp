// Nested rules and column copies of report tables.
//
// Nested rules repeat their rows inside the block of every record of their
// parent rule, between columns kept aside at the left and right; those side
// cells are merged down over the generated rows (or joined to the side cells
// of the nested rule just above). Column copies place the records of a
// top-level rule side by side in slots of a row block and repeat the block
// downwards; a last block with fewer records keeps the template's content in
// its empty slots.
#include <algorithm>
#include <limits>

#include "generation/fmxZKReportGenerator.h"
#include "generation/fmxZKReportGeneratorInternal.h"
#include "generation/fmxZKReportTable.h"
#include "generation/fmxZKReportTableGen.h"
#include "rtl/Exceptions.h"
#include "rtl/Stream.h"
#include "scrivane/TableItem.h"
#include "scrivane/ZKF.h"

namespace zk {

namespace {

// Row arithmetic in this code runs in 64 bits and is narrowed here, so a result that does not fit
// throws instead of wrapping. With 1,500,000,000 blocks of 2 rows, the 3,000,000,000 rows exceed
// 2,147,483,647 and raise EIntOverflow.
int32_t CheckedRows(int64_t Rows) {
  if (Rows > std::numeric_limits<int32_t>::max() || Rows < std::numeric_limits<int32_t>::min())
    throw EIntOverflow(u"Too many table rows to generate");
  return static_cast<int32_t>(Rows);
}

}  // namespace

// ---- nested rules --------------------------------------------------------------------------------

bool TZKReportTableGenerator::ApplyNestedRules(int32_t Row, int32_t FirstCol, int32_t LastCol, int32_t& Rows,
                                               TZKRowGenerationCustomRule* Rule) {
  // Rows is read and written: each nested rule that finishes adds the rows it gained or lost. A
  // false result tells the caller to stop, and Rows then covers just the rules finished before.
  // Without nested rules the block is left as it is.
  TZKRowGenerationNestedRules* subRules = Rule->GetSubRules();
  if (!subRules || subRules->GetCount() == 0) return true;
  auto info = std::make_unique<TZKRuleApplicationInfo>();
  info->InitialRowCount = Rule->GetRowCount();
  info->FirstRow = Row;
  info->FirstCol = FirstCol;
  info->LastCol = LastCol;
  // The list holds a plain pointer to this state. The guard declared after info is destroyed
  // before it, so the pointer leaves the list while the state still exists, also on an early
  // return or an exception.
  FRuleStates.push_back(info.get());
  struct TUnregister {
    std::vector<TZKRuleApplicationInfo*>& List;
    TZKRuleApplicationInfo* Info;
    ~TUnregister() {
      auto it = std::find(List.begin(), List.end(), Info);
      if (it != List.end()) List.erase(it);
    }
  } unregister{FRuleStates, info.get()};
  // The parent rule's processor and query are current again afterwards.
  struct TRestoreCurrent {
    TZKReportTableGenerator* Self;
    TZKReportQueryProcessor* QP;
    UnicodeString Query;
    ~TRestoreCurrent() {
      Self->FQueryProcessor = QP;
      Self->FDataQuery = Query;
    }
  } restoreCurrent{this, FQueryProcessor, FDataQuery};

  ValidateRules(*info, subRules, false);
  int32_t prevFirst = -1;
  // The nested rule whose rows were generated just before (its index), so
  // that a rule with MergeWithPrevious joins only rows that exist.
  int prevGenerated = -1;
  for (int j = 0; j < subRules->GetCount(); ++j) {
    if (!info->ValidRules[static_cast<size_t>(j)]) continue;
    TZKRowGenerationNestedRule* rule = subRules->GetItems(j);
    UnicodeString query;
    std::unique_ptr<TZKReportQueryProcessor> qp;
    if (!PrepareQuery(rule->GetDataQuery(), query, qp)) return false;
    if (!qp) {
      // Clearing the flag records in the state handed to ProcessRemainingCells that this rule was
      // not applied. The answer of ShowError decides whether the remaining rules still run.
      info->ValidRules[static_cast<size_t>(j)] = false;
      if (!FGenerator->ShowError(zkrgeNoQueryProcessor, rule, query)) return false;
      continue;
    }
    // The offset is counted from Row, the first row of the parent's block. It is asked for again
    // for each rule because the state's InsertedRowCount changes as earlier rules grow or shrink
    // the block.
    const int32_t subFirst = GetRuleActualFirstRow(j, -1, subRules, *info);
    FGenerator->ShowDataQueryProgress(rule, nullptr, zkrpsExecutingQuery, FSession->GetCount() + 1, 0);
    if (!ExecuteQuery(qp.get())) {
      info->ValidRules[static_cast<size_t>(j)] = false;
      qp.reset();
      if (!FGenerator->ShowError(zkrgeQueryExecution, rule, query)) return false;
      continue;
    }
    TZKReportQueryProcessor* processor = qp.get();
    // The session takes over the query processor here and qp becomes null, which is why the plain
    // pointer was taken one line earlier.
    TZKReportGenerationSessionItem* level = FSession->Push(std::move(qp), FTable, nullptr, rule->GetName());
    struct TPopLevel {
      TZKReportGenerationSession* Session;
      TZKReportGenerationSessionItem* Level;
      // The pop happens only while this level is still the innermost one. After the regular Pop at
      // the end of the loop body the guard therefore does nothing, and on an early exit it removes
      // the level.
      ~TPopLevel() {
        const int n = Session->GetCount();
        if (n > 0 && Session->GetItem(n - 1) == Level) Session->Pop(false);
      }
    } popLevel{FSession, level};
    FQueryProcessor = processor;
    FDataQuery = query;
    int32_t& inserted = info->InsertedRowCount[static_cast<size_t>(j)];
    const int32_t blockRow = CheckedRows(int64_t(Row) + subFirst);
    bool generated = false;
    if (zkgen::HasNoRecord(processor)) {
      FGenerator->ShowDataQueryProgress(rule, nullptr, zkrpsFinished, FSession->GetCount(), 100);
      // With no record the template rows themselves go, side cells included. Starting from 0, a
      // rule of 2 rows ends with -2 inserted rows, and the parent's block becomes 2 rows shorter.
      inserted = CheckedRows(int64_t(inserted) - rule->GetRowCount());
      FTable->DeleteRows(blockRow, rule->GetRowCount(), false, false);
    } else {
      // Negative counts act as 0. For columns 0 to 5 with 1 kept aside at the left and 2 at the
      // right, the nested rule fills columns 1 to 3, and the side cells are column 0 and columns 4
      // to 5.
      const int32_t skipLeft = std::max(rule->GetSkipLeftColCount(), 0);
      const int32_t skipRight = std::max(rule->GetSkipRightColCount(), 0);
      int32_t recordCount = 0;
      int32_t subRows = rule->GetRowCount();
      if (!GenerateRuleRows(rule, processor, blockRow, FirstCol + skipLeft, LastCol - skipRight, recordCount,
                            subRows))
        return false;
      {
        // The side cells belong to the parent record: its level is the
        // innermost one while they are merged and processed.
        std::unique_ptr<TZKReportGenerationSessionItem> held = FSession->PopTemporary();
        // Putting the level back takes two steps: an empty level is pushed, then replaced by the
        // held one. This also runs when processing the side cells fails, so popLevel finds its own
        // level innermost again.
        struct TPutBack {
          TZKReportGenerationSession* Session;
          std::unique_ptr<TZKReportGenerationSessionItem>& Held;
          ~TPutBack() {
            if (!Held) return;
            Session->Push(nullptr, nullptr, nullptr, UnicodeString());
            Session->SetItem(Session->GetCount() - 1, std::move(Held));
          }
        } putBack{FSession, held};

        TZKRowGenerationNestedRule* prev = j > 0 ? subRules->GetItems(j - 1) : nullptr;
        // Joining needs the rule directly before to have produced rows and to touch this one in
        // the template: first row 1 with 2 rows joins a rule starting at 3, not at 4. For the
        // first rule prevGenerated equals j - 1 as well, so the null test of prev is what excludes
        // it.
        const bool joinsPrevious = prev && rule->GetMergeWithPrevious() && prevGenerated == j - 1 &&
                                   prevFirst >= 0 && subFirst > prevFirst &&
                                   int64_t(prev->GetFirstRow()) + prev->GetRowCount() == rule->GetFirstRow();
        // Without an earlier rule this is Row - 1, but the value is used only when joinsPrevious
        // holds.
        const int32_t prevRow = CheckedRows(int64_t(Row) + prevFirst);
        if (skipLeft > 0) {
          if (joinsPrevious && prev->GetSkipLeftColCount() == rule->GetSkipLeftColCount())
            MergeWithPreviousRows(prevRow, blockRow, FirstCol, skipLeft, subRows);
          else
            MergeColumnsVertically(blockRow, FirstCol, skipLeft, subRows);
        }
        if (skipRight > 0) {
          if (joinsPrevious && prev->GetSkipRightColCount() == rule->GetSkipRightColCount())
            MergeWithPreviousRows(prevRow, blockRow, LastCol - skipRight + 1, skipRight, subRows);
          else
            MergeColumnsVertically(blockRow, LastCol - skipRight + 1, skipRight, subRows);
        }
        // The side cells are processed after merging, when the repeated copies below the first row
        // have already been emptied.
        if (skipLeft > 0 && !ProcessCellRange(blockRow, FirstCol, skipLeft, subRows)) return false;
        if (skipRight > 0 && !ProcessCellRange(blockRow, LastCol - skipRight + 1, skipRight, subRows)) return false;
      }
      // Only the growth counts, since the template rows were part of the block before. A rule of 2
      // rows that produced 10 gives 8.
      inserted = CheckedRows(int64_t(inserted) + subRows - rule->GetRowCount());
      generated = true;
    }
    FSession->Pop(false);
    Rows = CheckedRows(int64_t(Rows) + inserted);
    prevFirst = subFirst;
    // An empty rule resets this to -1 because its rows are gone and the next rule has nothing to
    // join.
    prevGenerated = generated ? j : -1;
  }
  // The rows of the parent's block that no nested rule covers.
  return ProcessRemainingCells(info.get(), subRules);
}

// Turns the repeated side cells into one tall cell per column. The copies below the first row are
// cleared first, so their repeated content does not go into the merge. With Row 4 and RowCount 3,
// rows 5 and 6 are emptied and the cell in row 4 then spans 3 rows. Ranges are cut at the table's
// edge, and positions without a cell are skipped.
bool TZKReportTableGenerator::MergeColumnsVertically(int32_t Row, int32_t Col, int32_t ColCount, int32_t RowCount) {
  const int32_t rowEnd = std::min<int64_t>(int64_t(Row) + RowCount, FTable->GetRowCount());
  const int32_t colEnd = std::min<int64_t>(int64_t(Col) + ColCount, FTable->GetColCount());
  if (Row < 0 || Col < 0 || Row >= FTable->GetRowCount()) return true;
  for (int32_t r = Row + 1; r < rowEnd; ++r)
    for (int32_t c = Col; c < colEnd; ++c)
      if (TZKTableCellData* cell = FTable->GetCells(r, c)) cell->Clear();
  for (int32_t c = Col; c < colEnd; ++c)
    if (TZKTableCellData* cell = FTable->GetCells(Row, c))
      FTable->MergeCells(Row, c, cell->GetColSpan(), rowEnd - Row, true);
  return true;
}

// Extends the side cell of the preceding rule over the rows of this one. With PrevRow 2, Row 5 and
// RowCount 4, the upper cell must span exactly 3 rows and ends up spanning 7, rows 2 to 8. The
// cell in Row itself is not cleared before the merge, only those below it.
bool TZKReportTableGenerator::MergeWithPreviousRows(int32_t PrevRow, int32_t Row, int32_t Col, int32_t ColCount,
                                                    int32_t RowCount) {
  const int32_t rowEnd = std::min<int64_t>(int64_t(Row) + RowCount, FTable->GetRowCount());
  const int32_t colEnd = std::min<int64_t>(int64_t(Col) + ColCount, FTable->GetColCount());
  if (PrevRow < 0 || Col < 0 || Row >= FTable->GetRowCount() || PrevRow >= Row) return true;
  for (int32_t r = Row + 1; r < rowEnd; ++r)
    for (int32_t c = Col; c < colEnd; ++c)
      if (TZKTableCellData* cell = FTable->GetCells(r, c)) cell->Clear();
  for (int32_t c = Col; c < colEnd; ++c) {
    TZKTableCellData* above = FTable->GetCells(PrevRow, c);
    TZKTableCellData* cell = FTable->GetCells(Row, c);
    // A span that does not end exactly above Row means the two cells do not touch, so that column
    // is left unmerged.
    if (!above || !cell || above->GetRowSpan() != Row - PrevRow) continue;
    FTable->MergeCells(PrevRow, c, cell->GetColSpan(), rowEnd - PrevRow, true);
  }
  return true;
}

// ---- column copies ---------------------------------------------------------------------------------

void TZKReportTableGenerator::LayOutCopySlots(TZKRowGenerationRule* Rule, int32_t FirstRow) {
  if (Rule->GetCopyColCount() <= 0 || !FQueryProcessor) return;
  const int32_t k = Rule->GetCopyCount();
  if (k < 2) return;
  const int32_t n = FQueryProcessor->GetRecordCount();
  // The number of records in the last block, from 1 to k. For 7 records in 3 slots it is 1; for 6
  // it is 3, a full block.
  const int32_t r = n % k == 0 ? k : n % k;
  const int32_t step = Rule->GetCopyColCount() + Rule->GetCopySpacingColCount();
  const int32_t blocks = FRecordCount;
  TMemoryStream slot;
  FTable->SaveRectangleToStream(slot, FirstRow, Rule->GetCopyFirstCol(), Rule->GetRowCount(), Rule->GetCopyColCount(),
                                false, true);
  // With a single block, slots beyond its records are not laid out and keep the template's
  // content.
  const int32_t lastSlot = blocks > 1 ? k - 1 : r - 1;
  for (int32_t s = 1; s <= lastSlot; ++s) {
    // For 7 records in 3 slots, r is 1: the copy for the last block is taken before slot 1 is
    // filled, so it holds slot 0 alone. A full last block has r equal to k, which s does not
    // reach.
    if (s == r && blocks > 1) {
      // The last block gets the first block as it is now: slots before s
      // laid out, the others as in the template.
      TMemoryStream rows;
      FTable->SaveRowsToStream(rows, FirstRow, Rule->GetRowCount(), true);
      rows.SetPosition(0);
      FTable->LoadFromStreamEx(rows, CheckedRows(int64_t(FirstRow) + int64_t(blocks - 1) * Rule->GetRowCount()), 0,
                               true);
    }
    // Loading moves the stream position, so the same stored slot must be rewound before each use.
    slot.SetPosition(0);
    FTable->LoadFromStreamEx(slot, FirstRow, CheckedRows(Rule->GetCopyFirstCol() + int64_t(s) * step), false);
  }
}

bool TZKReportTableGenerator::GenerateRowCopies(TZKRowGenerationRule* Rule, int32_t FirstRow, int32_t Level,
                                                int32_t BlockCount, const TZKTablePart* Part,
                                                TZKReportGenerationSessionItem* SessionItem) {
  TZKReportQueryProcessor* qp = FQueryProcessor;
  const int32_t rowCount = Rule->GetRowCount();
  const int32_t totalRows = CheckedRows(int64_t(BlockCount) * rowCount);
  // Reports the loaded rows on every way out, including the early return below and a failed cell.
  // On a normal end this comes after FireRuleFinished.
  struct TAfterLoading {
    TZKReportTableGenerator* Self;
    int32_t FirstRow, BlockCount, Rows;
    ~TAfterLoading() {
      if (BlockCount > 0) Self->RowsLoaded(FirstRow, Rows);
    }
  } afterLoading{this, FirstRow, BlockCount, totalRows};
  const int32_t k = Rule->GetCopyCount();
  if (!qp || k < 2) return true;
  const int64_t n = qp->GetRecordCount();
  const int32_t remainder = static_cast<int32_t>(n % k);
  // The value -1 matches no row, so with a full last block all blocks after the first are pasted.
  // With 7 records, 3 slots, 3 blocks of 2 rows and FirstRow 4, the partial block starts at row 8.
  const int64_t lastBlockRow = remainder == 0 ? -1 : int64_t(FirstRow) + int64_t(BlockCount - 1) * rowCount;
  const int32_t step = Rule->GetCopyColCount() + Rule->GetCopySpacingColCount();
  int64_t curRow = FirstRow;
  int32_t slot = 0;
  int32_t lastPercent = 0;
  int32_t countdown = 0;
  bool proceed = true;
  for (int32_t recNo = 0; recNo < n; ++recNo) {
    SessionItem->RecNo = recNo;
    if (!RunScript(Rule, zkrsBeforeRecord)) {
      proceed = false;
      break;
    }
    if (recNo > 0 && slot == 0) {
      curRow += rowCount;
      // The partial last block keeps what the slot layout put there.
      if (curRow != lastBlockRow && Part) FTable->PastePart(*Part, CheckedRows(curRow), 0, true);
    }
    FireProcessRecord(Rule, nullptr, recNo, qp);
    // Slot 0 takes the columns left of the copies; the last slot of a block
    // reaches to the last column.
    int64_t first = slot == 0 ? 0 : Rule->GetCopyFirstCol() + int64_t(slot) * step;
    int64_t width = slot == 0 ? int64_t(Rule->GetCopyFirstCol()) + step : step;
    // In a partial block the last record's slot counts as the last one, so the columns of the
    // empty slots are processed with that record too.
    const bool lastOfBlock = slot == k - 1 || (curRow == lastBlockRow && slot == remainder - 1);
    if (lastOfBlock) width = FTable->GetColCount() - first;
    for (int64_t r = curRow; r < curRow + rowCount; ++r)
      for (int64_t c = first; c < first + width && c < FTable->GetColCount(); ++c)
        if (!ProcessCell(CheckedRows(r), static_cast<int32_t>(c))) return false;
    if (!RunScript(Rule, zkrsAfterRecord)) {
      proceed = false;
      break;
    }
    if (!FGenerator->StepIt(nullptr, nullptr, Level, lastPercent, countdown, recNo, n, true)) {
      proceed = false;
      break;
    }
    if (!qp->MoveToNextRecord()) break;
    if (++slot == k) slot = 0;
  }
  if (lastPercent < 100) {
    if (!FGenerator->ShowDataQueryProgress(Rule, nullptr, zkrpsApplying, Level, 100)) proceed = false;
  }
  FireRuleFinished(Rule, FirstRow, totalRows, qp);
  return proceed;
}

}  // namespace zk
