// The table driver and the row generation of report tables: the checks of
// the rules, the shift of a rule's first row by the rules above it, the
// record loop that repeats a rule's rows, the cells (plain, or with a data
// query of their own), the rows no rule covers, and the colour scales.
#include "generation/fmxZKReportTableGen.h"

#include <algorithm>
#include <limits>

#include "generation/fmxZKReportGenerator.h"
#include "generation/fmxZKReportGeneratorInternal.h"
#include "generation/fmxZKReportTable.h"
#include "rtl/Exceptions.h"
#include "rtl/Stream.h"
#include "scrivane/TableItem.h"
#include "scrivane/ZKData.h"
#include "scrivane/ZKF.h"

namespace zk {

namespace {

// A report table may not grow past the positions a table can have: the rows
// that would take it there are refused before any of them is made, and the
// run ends with this error (reported through OnError as the failure that
// ended it), keeping the rows generated so far.
void CheckTableGrowth(const TZKTableItemInfo* Table, int64_t ExtraRows) {
  const int64_t rows = int64_t(Table->GetRowCount()) + ExtraRows;
  if (ExtraRows > 0 && rows * Table->GetColCount() > TZKTableItemInfo::MaxPositions)
    throw EScrivaneError(u"The report table would grow to " + IntToStr(rows) + u" rows of " +
                         IntToStr(int64_t(Table->GetColCount())) + u" columns, past the " +
                         IntToStr(TZKTableItemInfo::MaxPositions) + u" positions a table can hold");
}

// A row count computed from template sizes and record counts; beyond the
// 32-bit range the table could not hold the rows anyway.
int32_t CheckedRowCount(int64_t Rows) {
  // Both ends are checked because the results may be negative: a rule whose rows are deleted
  // contributes minus its row count. Callers do the arithmetic in int64_t and narrow only here, so
  // a product such as rows times records cannot wrap before the test.
  if (Rows > std::numeric_limits<int32_t>::max() || Rows < std::numeric_limits<int32_t>::min())
    throw EIntOverflow(u"Too many table rows to generate");
  return static_cast<int32_t>(Rows);
}

TZKRowGenerationCustomRule* RuleAt(TCollection* Rules, int Index) {
  return ObjectAs<TZKRowGenerationCustomRule>(Rules->GetItem(Index));
}

// Pops the level it guards when it is still the session's top level on the
// way out (the normal paths pop it themselves and release the guard).
class TLevelGuard {
 public:
  TLevelGuard(TZKReportGenerationSession* ASession, TZKReportGenerationSessionItem* ALevel)
      : FSession(ASession), FLevel(ALevel) {}
  ~TLevelGuard() {
    // FLevel is null once Pop has run, so the destructor acts only on paths that left early.
    // Comparing with the top of the session keeps it from popping a level that someone else pushed
    // or from popping this one twice.
    if (!FLevel) return;
    const int n = FSession->GetCount();
    if (n > 0 && FSession->GetItem(n - 1) == FLevel) FSession->Pop(false);
  }
  TLevelGuard(const TLevelGuard&) = delete;
  TLevelGuard& operator=(const TLevelGuard&) = delete;
  void Pop(bool MarkAsFinished) {
    if (!FLevel) return;
    const int n = FSession->GetCount();
    if (n > 0 && FSession->GetItem(n - 1) == FLevel) FSession->Pop(MarkAsFinished);
    // Cleared even when the level was no longer on top, so the guard makes at most one attempt to
    // pop.
    FLevel = nullptr;
  }

 private:
  TZKReportGenerationSession* FSession;
  TZKReportGenerationSessionItem* FLevel;
};

// Keeps a rule application state in the driver's list while it lives.
class TStateRegistration {
 public:
  TStateRegistration(std::vector<TZKRuleApplicationInfo*>& AList, TZKRuleApplicationInfo* AInfo)
      : FList(AList), FInfo(AInfo) {
    // Only the raw pointer is stored, so the state must outlive the registration. Execute declares
    // its info before its registration for that reason: locals are destroyed in reverse order, and
    // the entry leaves the list before the state is freed.
    FList.push_back(FInfo);
  }
  ~TStateRegistration() {
    auto it = std::find(FList.begin(), FList.end(), FInfo);
    if (it != FList.end()) FList.erase(it);
  }
  TStateRegistration(const TStateRegistration&) = delete;
  TStateRegistration& operator=(const TStateRegistration&) = delete;

 private:
  std::vector<TZKRuleApplicationInfo*>& FList;
  TZKRuleApplicationInfo* FInfo;
};

}  // namespace

// ---- construction and entry points ---------------------------------------------------------

TZKReportTableGenerator::TZKReportTableGenerator(TCustomZKReportGenerator* AGenerator, TZKReportTableItemInfo* ATable,
                                                 TZKReportGenerationSession* ASession)
    : FGenerator(AGenerator), FTable(ATable), FSession(ASession) {}

TZKReportTableGenerator::~TZKReportTableGenerator() = default;

bool TZKReportTableGenerator::ProcessReportTable(TCustomZKReportGenerator* Generator, TCustomZKData* ZKData,
                                                 int& ItemNo, TZKReportGenerationSession* Session, bool& Descend,
                                                 bool& ItemDeleted) {
  auto* table = ObjectAs<TZKReportTableItemInfo>(ZKData->GetItem(ItemNo));
  if (!table) return true;  // another kind of item with the report table's number: walked as it is
  // The driver walks the cells itself through ProcessCell. If the outer walk descended as well,
  // the generated content would be processed a second time.
  Descend = false;
  TZKReportTableGenerator driver(Generator, table, Session);
  return driver.Execute(ZKData, ItemNo, ItemDeleted);
}

void TZKReportTableGenerator::EnumCellItems(TCustomZKReportGenerator* Generator, TCustomZKData* ZKData, int& ItemNo,
                                            void*& UserData, bool& Descend, bool& Continue, bool& ItemDeleted) {
  auto* session = static_cast<TZKReportGenerationSession*>(UserData);
  TZKReportTableCellData* cell =
      ItemNo == 0 && ZKData->GetFlags().Contains(zkdfTableCell)
          ? ObjectAs<TZKReportTableCellData>(ZKData->GetSourceZKData())
          : nullptr;
  if (!cell) {
    Generator->EnumItems(ZKData, ItemNo, UserData, Descend, Continue, ItemDeleted);
    return;
  }
  // The first item of a report cell: the cell's own step (its string
  // attribute, then its decoration values) comes before the item's.
  ItemDeleted = false;
  Continue = Generator->ProcessCellHint(cell, session);
  if (!Continue) return;
  Continue = ProcessCellValue(Generator, cell, session);
  if (!Continue) return;
  Continue = Generator->ProcessItemStrings(ZKData, ItemNo, session);
  if (!Continue) return;
  const int style = ZKData->GetActualStyle(ItemNo);
  if (style == ZKReportTableStyleNo) {
    Continue = Generator->ProcessReportTable(ZKData, ItemNo, session, Descend, ItemDeleted);
    return;
  }
  if (style >= 0) Continue = Generator->InsertFieldsInTextItem(ZKData, ItemNo, session, ItemDeleted);
}

bool TZKReportTableGenerator::WalkCellItems(TCustomZKReportGenerator* Generator, TCustomZKData* Data,
                                            TZKReportGenerationSession* Session, int StartItemNo) {
  return Data->EnumItemsEx(
      [Generator](TCustomZKData* D, int& ItemNo, void*& UserData, bool& Descend, bool& Continue, bool& ItemDeleted) {
        EnumCellItems(Generator, D, ItemNo, UserData, Descend, Continue, ItemDeleted);
      },
      Session, StartItemNo);
}

// ---- helpers -----------------------------------------------------------------------------------

int32_t TZKReportTableGenerator::CurrentLevel() const {
  // Levels popped with MarkAsFinished true stay on the session for later summary rows. Subtracting
  // them keeps the progress level at the real nesting depth: with 3 levels, 1 of them finished,
  // the result is 2.
  return FSession->GetCount() - FSession->GetFinishedItemsCount();
}

bool TZKReportTableGenerator::PrepareQuery(const UnicodeString& Query, UnicodeString& Prepared,
                                           std::unique_ptr<TZKReportQueryProcessor>& QP) {
  // There are three outcomes. False means stop the run; true with an empty QP means that no
  // processor exists or the query was refused; true with QP set means the query is ready to
  // execute. Callers must test QP before using it.
  QP.reset();
  Prepared = Query;  // the stored query keeps its text
  bool refused = false;
  if (!FGenerator->PrepareDataQuery(Prepared, FSession, refused)) return false;
  // A query into which an error text was written is not run.
  if (refused) return true;
  return FGenerator->CreateQueryProcessor(Prepared, FSession, QP);
}

bool TZKReportTableGenerator::ExecuteQuery(TZKReportQueryProcessor* QP) {
  return FGenerator->ExecuteQueryProcessor(QP);
}

void TZKReportTableGenerator::FireProcessRecord(TZKRowGenerationCustomRule* Rule, TZKReportTableCellData* Cell,
                                                int32_t RecNo, TZKReportQueryProcessor* QP) {
  if (!FGenerator->OnProcessRecord) return;
  // The handler is called through a copy: it may replace the event (or free
  // the generator) while it runs. The query name is this driver's own, which
  // lives on the run's stack and changes only between records.
  TZKProcessRecordEvent handler = FGenerator->OnProcessRecord;
  TCustomZKReportGenerator* gen = FGenerator;
  const UnicodeString& query = FDataQuery;
  TZKReportGenerationSession* session = FSession;
  FGenerator->CallHandler([&] { handler(gen, query, Rule, Cell, session, RecNo, QP); });
}

void TZKReportTableGenerator::FireRuleFinished(TZKRowGenerationCustomRule* Rule, int32_t FirstRow, int32_t RowCount,
                                               TZKReportQueryProcessor* QP) {
  if (!FGenerator->OnRuleFinished) return;
  TZKRuleFinishedEvent handler = FGenerator->OnRuleFinished;
  TCustomZKReportGenerator* gen = FGenerator;
  const UnicodeString query = FDataQuery;
  TZKReportGenerationSession* session = FSession;
  FGenerator->CallHandler([&] { handler(gen, query, Rule, session, FirstRow, RowCount, QP); });
}

bool TZKReportTableGenerator::RunScript(TZKRowGenerationCustomRule* Rule, TZKReportScript Kind) {
  auto* rule = ObjectAs<TZKRowGenerationRule>(Rule);
  // A rule of another class, such as a nested one, has no scripts. The answer is true so that
  // callers read it as permission to continue.
  if (!rule) return true;
  return FGenerator->ExecuteScript(rule->GetScriptNoCreate(Kind), FSession);
}

void TZKReportTableGenerator::RowsLoaded(int32_t FirstRow, int32_t RowCount) {
  if (FSession->IsNestedInTable()) return;
  FTable->AfterLoadingEx(zklfZKF, FirstRow, RowCount);
}

// ---- the table driver ----------------------------------------------------------------------------

bool TZKReportTableGenerator::Execute(TCustomZKData* ZKData, int ItemNo, bool& ItemDeleted) {
  TZKRowGenerationRules* rules = FTable->GetRowGenerationRules();
  const bool hasRules = rules && rules->GetCount() > 0;
  std::unique_ptr<TZKRuleApplicationInfo> info;
  std::unique_ptr<TStateRegistration> registration;
  if (hasRules) {
    info = std::make_unique<TZKRuleApplicationInfo>();
    info->InitialRowCount = FTable->GetRowCount();
    info->FirstRow = 0;
    info->FirstCol = 0;
    info->LastCol = FTable->GetColCount() - 1;
    registration = std::make_unique<TStateRegistration>(FRuleStates, info.get());
  }
  FKeptLevelCount = 0;
  // The column tree is freed on every way out.
  struct TTreeRelease {
    std::shared_ptr<TZKCrossTabColumn>& Root;
    ~TTreeRelease() { Root.reset(); }
  } treeRelease{FCrossTabRoot};

  if (hasRules && !ValidateRules(*info, rules, true)) return false;
  if (!PrepareCrossTab()) return false;

  const int ruleCount = hasRules ? rules->GetCount() : 0;
  for (int i = 0; i < ruleCount; ++i) {
    if (!info->ValidRules[static_cast<size_t>(i)]) continue;
    TZKRowGenerationRule* rule = rules->GetItems(i);
    UnicodeString query;
    std::unique_ptr<TZKReportQueryProcessor> qp;
    if (!PrepareQuery(rule->GetDataQuery(), query, qp)) return false;
    if (!qp) {
      info->ValidRules[static_cast<size_t>(i)] = false;
      if (!FGenerator->ShowError(zkrgeNoQueryProcessor, rule, query)) return false;
      continue;
    }
    const int32_t firstRow = GetRuleActualFirstRow(i, -1, rules, *info) + info->FirstRow;
    int32_t& inserted = info->InsertedRowCount[static_cast<size_t>(i)];
    if (FCrossTabAbandoned) {
      qp.reset();
      inserted = CheckedRowCount(int64_t(inserted) - rule->GetRowCount());
      FTable->DeleteRows(firstRow, rule->GetRowCount(), false, false);
      continue;
    }
    FGenerator->ShowDataQueryProgress(rule, nullptr, zkrpsExecutingQuery, FSession->GetCount() + 1, 0);
    if (!ExecuteQuery(qp.get())) {
      qp.reset();
      info->ValidRules[static_cast<size_t>(i)] = false;
      if (!FGenerator->ShowError(zkrgeQueryExecution, rule, query)) return false;
      continue;
    }
    if (!RunScript(rule, zkrsOnStart)) return false;
    if (i == 0) {
      if (!BuildCrossTabColumns(qp.get())) return false;
      if (FCrossTabRoot) {
        TZKCrossTab* crossTab = FTable->GetCrossTabulation();
        if (!InsertCrossTabColumns(crossTab->GetFirstRow(), crossTab->GetColumn(), FCrossTabRoot.get())) return false;
      }
    }
    TZKReportQueryProcessor* processor = qp.get();
    TLevelGuard level(FSession, FSession->Push(std::move(qp), FTable, nullptr, rule->GetName()));
    FQueryProcessor = processor;
    FDataQuery = query;
    bool proceed = true;
    if (zkgen::HasNoRecord(processor)) {
      FGenerator->ShowDataQueryProgress(rule, nullptr, zkrpsFinished, FSession->GetCount(), 100);
      if (FTable->GetRowCount() == rule->GetRowCount() || rule->GetEssential()) {
        // Nothing to show: the table goes.
        const bool endProceed = RunScript(rule, zkrsOnEnd);
        level.Pop(false);
        FQueryProcessor = nullptr;
        if (!endProceed) return false;
        ZKData->DeleteItems(ItemNo, 1);
        ItemDeleted = true;
        return true;
      }
      inserted = CheckedRowCount(int64_t(inserted) - rule->GetRowCount());
      FTable->DeleteRows(firstRow, rule->GetRowCount(), false, false);
    } else if (!FCrossTabRoot) {
      int32_t rows = rule->GetRowCount();
      proceed = GenerateRuleRows(rule, processor, firstRow, 0, FTable->GetColCount() - 1, FRecordCount, rows);
      inserted = CheckedRowCount(int64_t(inserted) + rows - rule->GetRowCount());
    } else {
      int32_t outRows = 1;
      proceed = GenerateCrossTabRows(rule, firstRow, outRows);
      inserted = CheckedRowCount(int64_t(inserted) + (int64_t(outRows) - 1) * rule->GetRowCount());
    }
    if (FCrossTabRoot && rule->GetAllowSummaryRows()) {
      ++FKeptLevelCount;
      level.Pop(true);
    } else {
      level.Pop(false);
    }
    FQueryProcessor = nullptr;
    if (!proceed) return false;
    if (!RunScript(rule, zkrsOnEnd)) return false;
  }

  if (info) info->LastCol = FTable->GetColCount() - 1;
  if (!ProcessRemainingCells(info.get(), rules)) return false;
  FCrossTabRoot.reset();
  for (; FKeptLevelCount > 0; --FKeptLevelCount) FSession->Pop(false);
  ApplyBackgroundColorChangers();
  FTable->SetProcessed(true);
  return true;
}

// ---- rules ---------------------------------------------------------------------------------------

bool TZKReportTableGenerator::ValidateRules(TZKRuleApplicationInfo& Info, TCollection* Rules, bool Validate) {
  const int count = Rules ? Rules->GetCount() : 0;
  Info.ValidRules.assign(static_cast<size_t>(count), false);
  Info.InsertedRowCount.assign(static_cast<size_t>(count), 0);
  if (!Validate) {
    // Without validation every rule counts as applied. Callers that pass false must already know
    // that the rules are valid.
    Info.ValidRules.assign(static_cast<size_t>(count), true);
    return true;
  }
  TZKCrossTab* crossTab = FTable->GetCrossTabulation();
  const bool hasLevels = crossTab->GetLevels()->GetCount() > 0;
  for (int i = 0; i < count; ++i) {
    TZKRowGenerationCustomRule* rule = RuleAt(Rules, i);
    bool valid = rule && rule->IsValid();
    if (valid) {
      // Nested rules and cross-tabulation do not combine.
      valid = hasLevels ? rule->GetSubRules()->GetCount() == 0 : rule->AreSubRulesValid();
    }
    Info.ValidRules[static_cast<size_t>(i)] = valid;
    if (!valid) {
      if (!FGenerator->ShowError(zkrgeRuleInvalidRange, rule, UnicodeString())) return false;
    } else {
      for (int j = 0; j < i; ++j) {
        // Only earlier rules still marked as valid can reject this one, so the first in collection
        // order wins. If B overlaps A, and C overlaps only B, then B is rejected and C is kept.
        if (!Info.ValidRules[static_cast<size_t>(j)]) continue;
        if (!rule->Overlaps(RuleAt(Rules, j))) continue;
        Info.ValidRules[static_cast<size_t>(i)] = false;
        if (!FGenerator->ShowError(zkrgeRuleOverlaps, rule, UnicodeString())) return false;
        break;  // one report per rule
      }
    }
    Info.InsertedRowCount[static_cast<size_t>(i)] = 0;
  }
  return true;
}

int32_t TZKReportTableGenerator::GetRuleActualFirstRow(int Index, int32_t DefaultRow, TCollection* Rules,
                                                       const TZKRuleApplicationInfo& Info) const {
  const int count = Rules ? Rules->GetCount() : 0;
  // An index outside the collection selects DefaultRow. ProcessRemainingCells passes the rule
  // count as the index, which makes every rule in the set count for the shift of an uncovered row.
  const int32_t row = Index >= 0 && Index < count ? RuleAt(Rules, Index)->GetFirstRow() : DefaultRow;
  int64_t result = row;
  // Rules from Index onwards are left out. Execute works in collection order, so those have not
  // run yet; if one of them lies higher in the table, its later insertions push the finished rows
  // down by themselves.
  const int last = std::min({Index, count, static_cast<int>(Info.ValidRules.size())});
  for (int j = 0; j < last; ++j) {
    if (!Info.ValidRules[static_cast<size_t>(j)]) continue;
    const TZKRowGenerationCustomRule* rule = RuleAt(Rules, j);
    // A rule shifts the row only if its template rows end at or above it. Example: a rule on rows
    // 1 and 2 with 3 records has 4 inserted rows; for a rule starting at template row 5, 1 + 2 <=
    // 5 holds and the result is 5 + 4 = 9.
    if (int64_t(rule->GetFirstRow()) + rule->GetRowCount() <= row)
      result += Info.InsertedRowCount[static_cast<size_t>(j)];
  }
  return CheckedRowCount(result);
}

bool TZKReportTableGenerator::GenerateRuleRows(TZKRowGenerationCustomRule* Rule, TZKReportQueryProcessor* QP,
                                               int32_t FirstRow, int32_t FirstCol, int32_t LastCol,
                                               int32_t& RecordCount, int32_t& RowCount) {
  RowCount = Rule->GetRowCount();
  RecordCount = QP->GetRecordCount();
  // Column copies belong to top-level rules. A copy count below two (the
  // settings do not fit the table, which the checks let through for
  // tables with cross-tabulation levels) means no copying.
  auto* copyRule = ObjectAs<TZKRowGenerationRule>(Rule);
  int32_t copyCount = copyRule && copyRule->GetCopyColCount() > 0 ? copyRule->GetCopyCount() : 0;
  const bool copies = copyCount >= 2;
  if (copies) {
    if (RecordCount == ZKReportUnknownRecordCount) {
      if (!QP->ForceRecordCount() || QP->GetRecordCount() == ZKReportUnknownRecordCount)
        return FGenerator->ShowError(zkrgeRecordCountIsRequired, QP, UnicodeString());
      RecordCount = QP->GetRecordCount();
    }
    RecordCount = static_cast<int32_t>((int64_t(std::max(RecordCount, 0)) + copyCount - 1) / copyCount);
    FRecordCount = RecordCount;
    if (RecordCount == 0) {
      // The exact count turned out to be 0: no block, like a rule without records.
      FTable->DeleteRows(FirstRow, Rule->GetRowCount(), false, false);
      RowCount = 0;
      return FGenerator->ShowDataQueryProgress(Rule, nullptr, zkrpsFinished, CurrentLevel(), 100);
    }
  }
  const int32_t level = CurrentLevel();
  const bool known = RecordCount != ZKReportUnknownRecordCount;
  // Blocks made without content that no record filled (the loop ended
  // early) get the empty paragraph of new cells, on every way out. They are
  // the last rows of the rule: Below rows of the table follow them.
  struct TUnfilledRows {
    TZKReportTableItemInfo* Table;
    int32_t Rows = 0, Below = 0;
    ~TUnfilledRows() {
      if (Rows <= 0) return;
      const int32_t first = std::max<int32_t>(0, Table->GetRowCount() - Below - Rows);
      const int32_t count = std::min<int32_t>(Rows, Table->GetRowCount() - first);
      try {
        Table->GiveEmptyParagraphs(first, count);
      } catch (...) {
        // Nothing may leave a destructor; rows left without content stay so.
      }
    }
  } unfilled{FTable};
  if (known) {
    if (!FGenerator->ShowDataQueryProgress(Rule, nullptr, zkrpsApplying, level, 0)) return false;
    const int64_t extra64 = int64_t(Rule->GetRowCount()) * (int64_t(RecordCount) - 1);
    CheckTableGrowth(FTable, extra64);
    const int32_t extra = CheckedRowCount(extra64);
    if (extra > 0) {
      if (copies) {
        FTable->InsertRows(FirstRow + Rule->GetRowCount(), extra, -1, false);
      } else {
        // Every record after the first pastes the template rows over its
        // block, so the blocks are made without content.
        FTable->InsertRowsWithoutContent(FirstRow + Rule->GetRowCount(), extra);
        unfilled.Rows = extra;
        unfilled.Below = FTable->GetRowCount() - (FirstRow + Rule->GetRowCount() + extra);
      }
    }
  }
  if (copies) LayOutCopySlots(copyRule, FirstRow);
  // The template rows are read once, as they are before the first record,
  // and pasted for every further record.
  std::unique_ptr<TZKTablePart> part;
  if (QP->GetRecordCount() > 1) {
    TMemoryStream stream;
    FTable->SaveRectangleToStream(stream, FirstRow, FirstCol, Rule->GetRowCount(), LastCol - FirstCol + 1, false,
                                  true);
    stream.SetPosition(0);
    part = FTable->ReadPartFromStream(stream);
  }
  TZKReportGenerationSessionItem* sessionItem = FSession->GetItem(FSession->GetCount() - 1);
  bool proceed;
  if (copies) {
    proceed = GenerateRowCopies(copyRule, FirstRow, level, RecordCount, part.get(), sessionItem);
    RowCount = CheckedRowCount(int64_t(RecordCount) * Rule->GetRowCount());
  } else {
    proceed = GenerateRowsVertically(Rule, QP, FirstRow, FirstCol, LastCol, level, part.get(), &unfilled.Rows,
                                     sessionItem, RowCount);
  }
  if (!proceed) return false;
  return FGenerator->ShowDataQueryProgress(Rule, nullptr, zkrpsFinished, level, 100);
}

bool TZKReportTableGenerator::GenerateRowsVertically(TZKRowGenerationCustomRule* Rule, TZKReportQueryProcessor* QP,
                                                     int32_t FirstRow, int32_t FirstCol, int32_t LastCol,
                                                     int32_t Level, const TZKTablePart* Part,
                                                     int32_t* UnfilledRows,
                                                     TZKReportGenerationSessionItem* SessionItem,
                                                     int32_t& RowCount) {
  RowCount = 0;
  int64_t curRow = FirstRow;
  int32_t recNo = 0;
  const int64_t total = QP->GetRecordCount();
  const bool known = total != ZKReportUnknownRecordCount;
  const bool topLevel = Rule->GetParentRule() == nullptr;
  int32_t lastPercent = 0;
  int32_t countdown = 0;
  // The loaded rows are announced to the table once for the whole rule, on
  // every way out.
  struct TAfterLoading {
    TZKReportTableGenerator* Self;
    int32_t FirstRow;
    int32_t& RowCount;
    ~TAfterLoading() {
      if (Self->FRecordCount > 1) Self->RowsLoaded(FirstRow, RowCount);
    }
  } afterLoading{this, FirstRow, RowCount};

  bool proceed = true;
  while (recNo < total) {
    SessionItem->RecNo = recNo;
    if (topLevel && !RunScript(Rule, zkrsBeforeRecord)) {
      proceed = false;
      break;
    }
    const int32_t row = CheckedRowCount(curRow);
    if (recNo > 0) {
      if (!known) {
        CheckTableGrowth(FTable, Rule->GetRowCount());
        FTable->InsertRows(row, Rule->GetRowCount(), -1, false);
      }
      if (Part) {
        FTable->PastePart(*Part, row, FirstCol, true);
        if (known) *UnfilledRows -= Rule->GetRowCount();
      }
    }
    FireProcessRecord(Rule, nullptr, recNo, QP);
    int32_t rows = Rule->GetRowCount();
    const bool ok = Rule->GetSubRules()->GetCount() == 0
                        ? ProcessCellRange(row, FirstCol, LastCol - FirstCol + 1, Rule->GetRowCount())
                        : ApplyNestedRules(row, FirstCol, LastCol, rows, Rule);
    if (!ok) return false;
    RowCount = CheckedRowCount(int64_t(RowCount) + rows);
    curRow += rows;
    if (topLevel && !RunScript(Rule, zkrsAfterRecord)) {
      proceed = false;
      break;
    }
    if (!FGenerator->StepIt(nullptr, nullptr, Level, lastPercent, countdown, recNo, total, known)) {
      proceed = false;
      break;
    }
    ++recNo;
    if (!QP->MoveToNextRecord()) break;
  }
  FRecordCount = recNo;
  // The closing progress report is sent after a stop as well; the stop stands.
  if (known && lastPercent < 100) {
    if (!FGenerator->ShowDataQueryProgress(Rule, nullptr, zkrpsApplying, Level, 100)) proceed = false;
  }
  FireRuleFinished(Rule, FirstRow, RowCount, QP);
  return proceed;
}

// ---- cells ---------------------------------------------------------------------------------------

bool TZKReportTableGenerator::ProcessCellRange(int32_t Row, int32_t Col, int32_t ColCount, int32_t RowCount) {
  // The 64-bit counters keep Row + RowCount from overflowing near the top of the 32-bit range.
  for (int64_t r = Row; r < int64_t(Row) + RowCount; ++r)
    for (int64_t c = Col; c < int64_t(Col) + ColCount; ++c)
      if (!ProcessCell(static_cast<int32_t>(r), static_cast<int32_t>(c))) return false;
  return true;
}

bool TZKReportTableGenerator::ProcessCell(int32_t Row, int32_t Col) {
  TZKTableCellData* cell = FTable->GetCells(Row, Col);
  // A position without a cell of its own is skipped and counts as success, so ranges may be passed
  // without looking for such gaps.
  if (!cell) return true;
  bool hasQuery = false;
  if (auto* reportCell = ObjectAs<TZKReportTableCellData>(cell)) {
    if (!ProcessCellDataQuery(reportCell, hasQuery)) return false;
  }
  // The cell's query has already generated and walked the content. Walking it again would process
  // the inserted data as if it were template text.
  if (hasQuery) return true;
  return WalkCellItems(FGenerator, cell, FSession, 0);
}

bool TZKReportTableGenerator::ProcessCellDataQuery(TZKReportTableCellData* Cell, bool& HasQuery) {
  HasQuery = !Cell->GetDataQuery().empty();
  if (!HasQuery) return true;
  UnicodeString query;
  std::unique_ptr<TZKReportQueryProcessor> qp;
  if (!PrepareQuery(Cell->GetDataQuery(), query, qp)) {
    HasQuery = false;
    return false;
  }
  if (!qp) {
    // Processed as a plain cell when the handler proceeds.
    HasQuery = false;
    return FGenerator->ShowError(zkrgeNoQueryProcessor, Cell, query);
  }
  if (!FGenerator->ShowDataQueryProgress(nullptr, Cell, zkrpsExecutingQuery, FSession->GetCount() + 1, 0)) {
    HasQuery = false;
    return false;
  }
  HasQuery = ExecuteQuery(qp.get());
  if (!HasQuery) {
    const bool proceed = FGenerator->ShowError(zkrgeQueryExecution, Cell, query);
    qp.reset();
    return proceed;
  }
  TZKReportQueryProcessor* processor = qp.get();
  TLevelGuard level(FSession, FSession->Push(std::move(qp), FTable, Cell, Cell->GetName()));
  // The cell's query is the current one while its content is repeated.
  const UnicodeString savedQuery = FDataQuery;
  FDataQuery = query;
  bool proceed;
  if (zkgen::HasNoRecord(processor)) {
    const int textStyle = Cell->GetFirstTextStyleNo(true);
    const int paraStyle = Cell->GetFirstParaStyleNo();
    Cell->Clear();
    Cell->AddNL(UnicodeString(), textStyle, paraStyle);
    proceed = FGenerator->ShowDataQueryProgress(nullptr, Cell, zkrpsFinished, FSession->GetCount(), 100);
  } else {
    proceed = RepeatCellContent(Cell, processor, query);
  }
  FDataQuery = savedQuery;
  level.Pop(false);
  return proceed;
}

bool TZKReportTableGenerator::RepeatCellContent(TZKReportTableCellData* Cell, TZKReportQueryProcessor* QP,
                                                const UnicodeString& DataQuery) {
  TCustomZKData* data = Cell;
  // The level pushed by ProcessCellDataQuery must be on top here, because its RecNo selects the
  // record the field codes are resolved against.
  TZKReportGenerationSessionItem* item = FSession->GetItem(FSession->GetCount() - 1);
  const int32_t level = CurrentLevel();
  int startItem = 0;
  const int64_t total = QP->GetRecordCount();
  const bool known = total != ZKReportUnknownRecordCount;
  if (known && !FGenerator->ShowDataQueryProgress(nullptr, Cell, zkrpsApplying, level, 0)) return false;
  std::unique_ptr<TMemoryStream> stream;
  if (total > 1) {
    stream = std::make_unique<TMemoryStream>();
    // Saved before the first walk, while the content still has its field codes; every further
    // record inserts a fresh copy of it.
    SaveZKFToStream(*data, *stream, false, false);
  }
  int32_t lastPercent = 0;
  int32_t countdown = 0;
  for (int32_t recNo = 0; recNo < total; ++recNo) {
    item->RecNo = recNo;
    if (recNo > 0 && stream) {
      stream->SetPosition(0);
      TAlphaColor color = 0;
      InsertZKFFromStream(*data, *stream, startItem, color);
    }
    TZKRowGenerationCustomRule* noRule = nullptr;
    if (FGenerator->OnProcessRecord) {
      TZKProcessRecordEvent handler = FGenerator->OnProcessRecord;
      TCustomZKReportGenerator* gen = FGenerator;
      TZKReportGenerationSession* session = FSession;
      FGenerator->CallHandler([&] { handler(gen, DataQuery, noRule, Cell, session, recNo, QP); });
    }
    // Each walk covers only the current record's copy, so data inserted for earlier records is not
    // scanned again. It also means that the cell's string attribute and decoration values, which
    // EnumCellItems handles at item 0, are evaluated for the first record and not again, unless
    // earlier records left no items.
    if (startItem < data->GetItemCount() && !WalkCellItems(FGenerator, data, FSession, startItem)) return false;
    // The end is read from the data instead of adding the template's item count, because replacing
    // fields may add or delete items. If 2 template items shrink to 1, the next copy goes in at
    // index 1.
    startItem = data->GetItemCount();
    if (!FGenerator->StepIt(nullptr, Cell, level, lastPercent, countdown, recNo, total, known)) return false;
    if (!QP->MoveToNextRecord()) break;
  }
  return FGenerator->ShowDataQueryProgress(nullptr, Cell, zkrpsFinished, level, lastPercent);
}

bool TZKReportTableGenerator::ProcessRemainingCells(TZKRuleApplicationInfo* Info, TCollection* Rules) {
  if (!Info) return ProcessCellRange(0, 0, FTable->GetColCount(), FTable->GetRowCount());
  // The template rows the rules of the set cover. Rules that are not applied
  // keep their template rows as they are, so their rows count as covered too.
  const int32_t initial = std::max(Info->InitialRowCount, 0);
  std::vector<bool> covered(static_cast<size_t>(initial), false);
  const int count = Rules ? Rules->GetCount() : 0;
  for (int i = 0; i < count; ++i) {
    const TZKRowGenerationCustomRule* rule = RuleAt(Rules, i);
    // Both ends are clamped to the template, so a rule reaching outside it cannot index beyond the
    // covered vector.
    const int64_t from = std::max<int64_t>(rule->GetFirstRow(), 0);
    const int64_t to = std::min<int64_t>(int64_t(rule->GetFirstRow()) + rule->GetRowCount(), initial);
    for (int64_t r = from; r < to; ++r) covered[static_cast<size_t>(r)] = true;
  }
  struct TRun {
    int32_t Start, Length;
  };
  std::vector<TRun> runs;
  for (int32_t r = 0; r < initial; ++r) {
    if (covered[static_cast<size_t>(r)]) continue;
    // Adjacent uncovered rows are joined. With 6 template rows and a rule on rows 2 and 3, the
    // runs are {0, 2} and {4, 2}.
    if (!runs.empty() && runs.back().Start + runs.back().Length == r)
      ++runs.back().Length;
    else
      runs.push_back({r, 1});
  }
  for (const TRun& run : runs) {
    // One shift serves the whole run, since no rule lies between its rows. If the rule on rows 2
    // and 3 added 4 rows, the run starting at template row 4 is found at row 8.
    const int64_t first = int64_t(GetRuleActualFirstRow(count, run.Start, Rules, *Info)) + Info->FirstRow;
    for (int32_t k = 0; k < run.Length; ++k) {
      const int32_t row = CheckedRowCount(first + k);
      if (row < 0 || row >= FTable->GetRowCount()) continue;
      if (FKeptLevelCount == 0) {
        for (int32_t c = Info->FirstCol; c <= Info->LastCol && c < FTable->GetColCount(); ++c) {
          if (c < 0 || !FTable->GetCells(row, c)) continue;
          // Header cells were resolved with their own column as the current one when the columns
          // were inserted; processing them here would lack that column.
          if (FCrossTabRoot && IsInCrossTabHeader(row, c)) continue;
          if (!ProcessCell(row, c)) return false;
        }
        continue;
      }
      // Rows below the cross-tabulation header show summaries over all
      // output rows; rows above it are processed without a summary range.
      if (row > FCrossTabLastRow) {
        // FillSummaryRowCells takes both counters by reference and advances them through the
        // column tree, so they start at the first cross-tabulation column and the first data
        // index.
        int32_t col = FCrossTabFirstCol;
        int32_t dataIndex = 0;
        if (!FillSummaryRowCells(FCrossTabRoot.get(), row, 0, col, dataIndex)) return false;
        // The cells to the left and right of the cross-tabulation columns summarise all data
        // columns. With 6 data columns the range is 0 to 5, both ends included.
        SetSummaryRange(0, GetCrossTabTotalDataCount() - 1);
        for (int32_t c = 0; c < FCrossTabFirstCol && c < FTable->GetColCount(); ++c)
          if (!ProcessCell(row, c)) return false;
        for (int32_t c = FCrossTabLastCol + 1; c < FTable->GetColCount(); ++c)
          if (!ProcessCell(row, c)) return false;
      } else {
        // An end below the start makes the range empty, so these rows do not pick up the range
        // left by a summary row handled before.
        SetSummaryRange(0, -1);
        for (int32_t c = 0; c < FTable->GetColCount(); ++c) {
          if (!FTable->GetCells(row, c)) continue;
          if (row >= FCrossTabFirstRow && c >= FCrossTabFirstCol && c <= FCrossTabLastCol) continue;
          if (!ProcessCell(row, c)) return false;
        }
      }
    }
  }
  return true;
}

void TZKReportTableGenerator::ApplyBackgroundColorChangers() {
  TZKReportColorChangers* scales = FTable->GetBackgroundColorChangers();
  if (!scales || scales->GetCount() == 0) return;
  for (int r = 0; r < FTable->GetRowCount(); ++r)
    for (int c = 0; c < FTable->GetColCount(); ++c) {
      TZKReportTableCellData* cell = FTable->GetReportCells(r, c);
      if (!cell) continue;
      const int index = scales->FindById(cell->GetColorChangerId());
      // A cell whose identifier matches no scale keeps its own colour, and so does one for which
      // GetColor answers false.
      if (index < 0) continue;
      TAlphaColor color = 0;
      TZKOpacity opacity = zkOpaque;
      if (scales->GetItems(index)->GetColor(cell->GetColorValue(), color, opacity)) {
        cell->SetColor(color);
        cell->SetOpacity(opacity);
      }
    }
}

}  // namespace zk
