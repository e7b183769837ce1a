// The cross-tabulation steps of the table driver: the checks of the
// settings, the column tree built from level queries, from ranges or from
// the first rule's records, its insertion into the table with the header
// cells filled, the cross-tabulated rows of every rule (records grouped by
// key into output rows, placed by their level values, kept for aggregates),
// and the summary rows below the rules.
//
// Cells under a column group resolve "#" fields the way the group's header
// does: value cells see their leaf column's values, summary cells the value
// of the group they summarise.
#include <algorithm>
#include <cmath>
#include <limits>

#include "generation/fmxZKReportCrossTab.h"
#include "generation/fmxZKReportGenerator.h"
#include "generation/fmxZKReportGeneratorInternal.h"
#include "generation/fmxZKReportTable.h"
#include "generation/fmxZKReportTableGen.h"
#include "rtl/Exceptions.h"
#include "rtl/Stream.h"
#include "rtl/SysUtils.h"
#include "scrivane/TableItem.h"
#include "scrivane/ZKData.h"
#include "scrivane/ZKF.h"

namespace zk {

namespace {

// A column or row count computed from template widths and value counts;
// beyond the 32-bit range the table could not hold it anyway.
int32_t CheckedCount(int64_t Count) {
  // Callers do their arithmetic in 64 bits and narrow it here, so the products of widths and value
  // counts cannot wrap before the test. With 32-bit operands, 100000 values of 30000 columns would
  // already have overflowed by the time they were compared. A throw leaves the table as far as it
  // was changed.
  if (Count > std::numeric_limits<int32_t>::max() || Count < std::numeric_limits<int32_t>::min())
    throw EIntOverflow(u"Too many table columns to generate");
  return static_cast<int32_t>(Count);
}

// Sets the session's current cross-tabulation column for a scope and puts
// the previous one back on the way out.
class TCrossTabContext {
 public:
  // The saved pointer is read in the initialiser list, before the body replaces it, so scopes
  // nest: an inner one gives back the outer one's column. Column may be null, as it is when the
  // summary cells of the root are processed with the root's parent.
  TCrossTabContext(TZKReportGenerationSession* ASession, TZKCrossTabColumn* Column)
      : FSession(ASession), FSaved(ASession->GetCrossTab()) {
    FSession->SetCrossTab(Column);
  }
  ~TCrossTabContext() { FSession->SetCrossTab(FSaved); }
  // A copy would restore the saved column a second time, at a moment when another scope may have
  // set its own.
  TCrossTabContext(const TCrossTabContext&) = delete;
  TCrossTabContext& operator=(const TCrossTabContext&) = delete;

 private:
  TZKReportGenerationSession* FSession;
  TZKCrossTabColumn* FSaved;
};

// Level fields may be of the plain value types (text to time) in level
// queries, and of these and the duration types in the rules' queries.
bool IsLevelQueryFieldType(TZKReportFieldType T) { return T >= zkrftText && T <= zkrftTime; }
// These tests are ranges over the enumerators of TZKReportFieldType, so they depend on their
// declared order. Inserting or moving an enumerator between the bounds silently changes which
// fields are accepted as levels and keys.
bool IsKeyFieldType(TZKReportFieldType T) { return T >= zkrftText && T <= zkrftMilliseconds; }
bool IsDateTimeKind(TZKReportFieldType T) { return T >= zkrftDateTime && T <= zkrftMilliseconds; }

// The key names of a rule: split at every ";", empty parts kept; an empty
// text names no key.
std::vector<UnicodeString> SplitKeyNames(const UnicodeString& S) {
  // "A;;B" gives "A", "" and "B", and "A;" gives "A" and "". Keeping the empty parts lets
  // GetKeyFieldIndexes report them as unknown fields instead of dropping them unnoticed.
  std::vector<UnicodeString> names;
  if (S.empty()) return names;
  size_t start = 0;
  for (;;) {
    const size_t at = S.find(u';', start);
    if (at == UnicodeString::npos) {
      names.push_back(S.substr(start));
      break;
    }
    names.push_back(S.substr(start, at - start));
    start = at + 1;
  }
  return names;
}

}  // namespace

// ---- helpers ---------------------------------------------------------------------------------

int32_t TZKReportTableGenerator::GetCrossTabTotalDataCount() const {
  // The count is worked out by InsertCrossTabColumns from the leaf groups, so it describes the
  // table after the insertion rather than the freshly built tree.
  return FCrossTabRoot ? FCrossTabRoot->TotalDataCount : 0;
}

// The bounds are inclusive and move with the table: PrepareCrossTab sets them from the template
// block, and InsertCrossTabColumns widens them. Without a column tree nothing counts as header,
// even where a template block exists.
bool TZKReportTableGenerator::IsInCrossTabHeader(int32_t Row, int32_t Col) const {
  return FCrossTabRoot && Row >= FCrossTabFirstRow && Row <= FCrossTabLastRow && Col >= FCrossTabFirstCol &&
         Col <= FCrossTabLastCol;
}

// Counts the summary columns that follow the sub-columns of one group. They are read from the
// template: a header of this level spanning 3 columns over a next-level header spanning 2 leaves 1
// for the summary. The header cells must therefore still have their template spans when this is
// called.
int32_t TZKReportTableGenerator::LevelSummaryColCount(int32_t LevelIndex) const {
  TZKCrossTab* crossTab = FTable->GetCrossTabulation();
  const int64_t row = int64_t(crossTab->GetFirstRow()) + LevelIndex;
  // The level below is needed for the comparison, so a position where either row is off the table
  // gives no summary columns.
  if (row < 0 || row + 1 >= FTable->GetRowCount()) return 0;
  if (crossTab->GetColumn() < 0 || crossTab->GetColumn() >= FTable->GetColCount()) return 0;
  TZKTableCellData* upper = FTable->GetCells(static_cast<int>(row), crossTab->GetColumn());
  TZKTableCellData* lower = FTable->GetCells(static_cast<int>(row + 1), crossTab->GetColumn());
  if (!upper || !lower) return 0;
  return std::max(upper->GetColSpan() - lower->GetColSpan(), 0);
}

// Gives each value of Column a child node, while only the first child will own values and
// children; the others point at it through ChildrenSource. With values 2020, 2021 and 2022 three
// nodes are made and the caller fills one. LevelIndex must not be the last level, and the result
// is null if Column has no values.
TZKCrossTabColumn* TZKReportTableGenerator::AddSharedChildren(TZKCrossTabColumn* Column, int32_t LevelIndex) {
  TZKCrossTabLevels* levels = FTable->GetCrossTabulation()->GetLevels();
  TZKCrossTabLevel* childLevel = levels->GetItems(LevelIndex + 1);
  const int32_t summary = LevelSummaryColCount(LevelIndex);
  TZKCrossTabColumns* children = Column->GetChildren();
  TZKCrossTabColumn* first = nullptr;
  for (size_t k = 0; k < Column->FieldValues.size(); ++k) {
    auto child = std::make_unique<TZKCrossTabColumn>(childLevel, Column);
    child->SummaryColCount = summary;
    // The first child has no source set, as it is the one the others borrow from. Nodes are still
    // made per value because each takes its own column totals during the insertion.
    if (first) child->ChildrenSource = first;
    TZKCrossTabColumn* p = child.get();
    children->Add(std::move(child));
    if (!first) first = p;
  }
  return first;
}

// Fills one cell while the session points at Column, so that fields read through the session
// resolve for that column. Positions off the table and null cells count as success, which lets the
// callers run over whole blocks without testing for merged areas. False means that the generation
// has to stop.
bool TZKReportTableGenerator::ProcessCellInColumn(int32_t Row, int32_t Col, TZKCrossTabColumn* Column) {
  if (Row < 0 || Col < 0 || Row >= FTable->GetRowCount() || Col >= FTable->GetColCount()) return true;
  if (!FTable->GetCells(Row, Col)) return true;
  TCrossTabContext context(FSession, Column);
  return ProcessCell(Row, Col);
}

// ---- preparation -------------------------------------------------------------------------------

bool TZKReportTableGenerator::PrepareCrossTab() {
  // The state is cleared before the first early return, so a generator used again cannot carry a
  // tree or an abandoned flag over from its previous run.
  FCrossTabRoot.reset();
  FCrossTabAbandoned = false;
  FCrossTabInserted = false;
  FLeafGroupWidth = 0;
  TZKCrossTab* crossTab = FTable->GetCrossTabulation();
  TZKCrossTabLevels* levels = crossTab->GetLevels();
  if (levels->GetCount() == 0) return true;
  TZKRowGenerationRules* rules = FTable->GetRowGenerationRules();
  // The first rule is required because the automatic column types take their values from its
  // records. FRuleStates must have been filled before this method for the test to pass.
  const bool rule0Valid = rules && rules->GetCount() > 0 && !FRuleStates.empty() &&
                          !FRuleStates.front()->ValidRules.empty() && FRuleStates.front()->ValidRules[0];
  if (!rule0Valid) {
    // Two outcomes are kept apart: the flag gives up the cross-tabulation, while the returned
    // answer of ShowError decides whether the rest of the report goes on. The flag is set whatever
    // the answer is.
    FCrossTabAbandoned = true;
    return FGenerator->ShowError(zkrgeCrossTabNoRules, FTable, UnicodeString());
  }
  if (!crossTab->IsValid()) {
    FCrossTabAbandoned = true;
    return FGenerator->ShowError(zkrgeCrossTabInvalid, FTable, UnicodeString());
  }
  if (!crossTab->IsValidPosition()) {
    FCrossTabAbandoned = true;
    return FGenerator->ShowError(zkrgeCrossTabInvalidPosition, FTable, UnicodeString());
  }
  // The block as the template has it, until its columns are inserted.
  {
    TZKTableCellData* header = FTable->GetCells(crossTab->GetFirstRow(), crossTab->GetColumn());
    // One header row per level: a block starting in row 1 with 3 levels ends in row 3. The width
    // is the span of the top header, so a header in column 2 spanning 3 columns ends in column 4.
    FCrossTabFirstRow = crossTab->GetFirstRow();
    FCrossTabLastRow = CheckedCount(int64_t(FCrossTabFirstRow) + levels->GetCount() - 1);
    FCrossTabFirstCol = crossTab->GetColumn();
    FCrossTabLastCol = CheckedCount(int64_t(FCrossTabFirstCol) + (header ? header->GetColSpan() : 1) - 1);
  }
  const TZKColGenerationType type = crossTab->GetColumnGenerationType();
  // The automatic types have to wait for data. BuildCrossTabColumns makes their tree once a query
  // processor is available, and until then FCrossTabRoot stays null.
  if (type == zkcgtAutoSeparate || type == zkcgtAutoGroup) return true;

  // The tree is built in a local pointer and moved to the member at the end. Errors, a refused
  // limit or a dropped root thus leave FCrossTabRoot null, which the row methods take as having no
  // cross-tabulation.
  auto root = std::make_shared<TZKCrossTabColumn>(levels->GetItems(0), nullptr);
  bool proceed = true;
  switch (type) {
    case zkcgtDataQuerySeparate: proceed = BuildLevelColumnsSeparate(root.get(), 0); break;
    case zkcgtDataQueryCascade: {
      bool dropped = false;
      {
        // Passing the current column sets nothing new; the object is there to restore it, since
        // the recursion moves the session from node to node and can return early. Its scope closes
        // before root.reset(), so the session does not keep a pointer into a destroyed tree.
        TCrossTabContext context(FSession, FSession->GetCrossTab());
        proceed = BuildLevelColumnsCascade(root.get(), 0, dropped);
      }
      // A dropped root means that no path from the top level to the last one had values. The error
      // is shown only if the run has not already been stopped by an earlier answer.
      if (dropped) {
        root.reset();
        if (proceed) {
          FCrossTabAbandoned = true;
          proceed = FGenerator->ShowError(zkrgeCrossTabNoCrossTabColumns, FTable, UnicodeString());
        }
      }
      break;
    }
    case zkcgtRange: proceed = BuildRangeColumns(root.get(), 0); break;
    default: break;
  }
  // The settings' limit is on the leaf value columns of the whole tree.
  if (proceed && !FCrossTabAbandoned && root && root->GetLeafValueCount() > crossTab->GetMaxColCount()) {
    FCrossTabAbandoned = true;
    proceed = FGenerator->ShowError(zkrgeCrossTabTooManyTotalColumns, FTable, UnicodeString());
  }
  if (proceed && !FCrossTabAbandoned) FCrossTabRoot = std::move(root);
  return proceed;
}

// ---- columns from level queries and ranges ---------------------------------------------------------

bool TZKReportTableGenerator::LoadLevelValues(int32_t LevelIndex, TZKCrossTabColumn* Column, bool& Loaded) {
  // Loaded says that the query ran, not that it gave values. An unknown or unsupported field
  // leaves it true with an empty value list, and the callers test for both cases.
  Loaded = false;
  TZKCrossTabLevel* level = FTable->GetCrossTabulation()->GetLevels()->GetItems(LevelIndex);
  UnicodeString query;
  std::unique_ptr<TZKReportQueryProcessor> qp;
  if (!PrepareQuery(level->GetDataQuery(), query, qp)) return false;
  if (!qp) return FGenerator->ShowError(zkrgeNoQueryProcessor, level, query);
  Loaded = ExecuteQuery(qp.get());
  if (!Loaded) {
    // The processor is released before the error is shown, so the failed query is no longer held
    // while the handler runs.
    qp.reset();
    return FGenerator->ShowError(zkrgeQueryExecution, level, query);
  }
  // The level query may name its field differently from the rules' queries. The level's own field
  // name is used when no separate name is given.
  const UnicodeString name = level->GetDataQueryFieldName().empty() ? level->GetFieldName()
                                                                    : level->GetDataQueryFieldName();
  void* field = qp->GetField(name);
  if (!field) return FGenerator->ShowError(zkrgeCrossTabUnknownField, level, name);
  void* captionField = nullptr;
  if (!level->GetCaptionFieldName().empty()) {
    captionField = qp->GetField(level->GetCaptionFieldName());
    if (!captionField && !FGenerator->ShowError(zkrgeCrossTabUnknownField, level, level->GetCaptionFieldName()))
      return false;
  }
  const TZKReportFieldType type = qp->GetFieldType(field);
  if (!IsLevelQueryFieldType(type)) return FGenerator->ShowError(zkrgeFieldUnsupportedType, level, name);

  int64_t count = qp->GetRecordCount();
  bool known = count != ZKReportUnknownRecordCount;
  // A query of unknown size may have no record at all.
  if (!known && !zkgen::HasFirstRecord(qp.get(), count, known)) count = 0;
  if (!known) count = std::numeric_limits<int64_t>::max();
  // A negative limit is no limit at all: nothing may be read past it.
  const int64_t max = std::max(level->GetMaxColCount(), 0);
  TZKReportVariantArray& values = Column->FieldValues;
  TZKReportStringArray& captions = Column->FieldCaptions;
  values.clear();
  captions.clear();
  int64_t stored = 0;
  for (int64_t i = 0; i < count; ++i) {
    // The test counts the records read, duplicates included. With a maximum of 3 and the records
    // A, A, B, C, the error comes at i = 3 with A and B stored; if the run goes on, those two are
    // kept and C is not read.
    if (i == max) {
      if (!FGenerator->ShowError(zkrgeCrossTabTooManyColumns, level, UnicodeString())) return false;
      break;
    }
    // The value is compared with those stored so far, so the columns appear in the order in which
    // the query first returns their values. Case only matters as the level's setting says.
    const Variant v = qp->GetAsVariant(field, true);
    bool duplicate = false;
    for (int64_t j = 0; j < stored && !duplicate; ++j)
      duplicate = TZKReportQueryProcessor::AreEqualVariants(type, values[static_cast<size_t>(j)], v,
                                                            level->GetCaseSensitive());
    if (!duplicate) {
      values.push_back(v);
      // Captions are added together with their values, so the list is either empty or parallel to
      // the value list by index. A repeated value keeps the caption of its first record.
      if (captionField) captions.push_back(qp->GetAsString(captionField));
      ++stored;
    }
    // This also ends the loop for a query whose size is unknown, where the count is just the
    // largest possible number.
    if (!qp->MoveToNextRecord()) break;
  }
  return true;
}

bool TZKReportTableGenerator::BuildLevelColumnsSeparate(TZKCrossTabColumn* Column, int32_t LevelIndex) {
  bool loaded = false;
  const bool proceed = LoadLevelValues(LevelIndex, Column, loaded);
  // A failed query that the run survives returns true without abandoning: the node simply keeps no
  // values, and InsertCrossTabColumns handles that case.
  if (!proceed || !loaded) return proceed;
  TZKCrossTabLevels* levels = FTable->GetCrossTabulation()->GetLevels();
  if (Column->FieldValues.empty()) {
    FCrossTabAbandoned = true;
    return FGenerator->ShowError(zkrgeCrossTabNoCrossTabColumns, levels->GetItems(LevelIndex), UnicodeString());
  }
  if (LevelIndex == levels->GetCount() - 1) return true;
  // One level query per level: every value gets the same sub-columns.
  TZKCrossTabColumn* first = AddSharedChildren(Column, LevelIndex);
  // Filling the first child is enough, because its siblings reach the same values through
  // ChildrenSource. The query of each level therefore runs once, however many values the level
  // above has.
  return BuildLevelColumnsSeparate(first, LevelIndex + 1);
}

bool TZKReportTableGenerator::BuildLevelColumnsCascade(TZKCrossTabColumn* Column, int32_t LevelIndex,
                                                       bool& Dropped) {
  Dropped = false;
  // The session must point at this node before its query is prepared, since the query may refer to
  // the values chosen in the levels above. The caller puts its own node back after the recursion.
  FSession->SetCrossTab(Column);
  bool loaded = false;
  const bool proceed = LoadLevelValues(LevelIndex, Column, loaded);
  if (!proceed || !loaded || Column->FieldValues.empty()) {
    // A node without values cannot lead to a leaf column, so the caller removes the value that it
    // was built for.
    Dropped = true;
    return proceed;
  }
  TZKCrossTabLevels* levels = FTable->GetCrossTabulation()->GetLevels();
  if (LevelIndex == levels->GetCount() - 1) return true;
  TZKCrossTabLevel* childLevel = levels->GetItems(LevelIndex + 1);
  const int32_t summary = LevelSummaryColCount(LevelIndex);
  TZKCrossTabColumns* children = Column->GetChildren();
  // From the last value to the first: each child's level query sees the
  // value it is built for through the session's current column.
  for (int32_t k = static_cast<int32_t>(Column->FieldValues.size()) - 1; k >= 0; --k) {
    Column->CurrentValueIndex = k;
    auto child = std::make_unique<TZKCrossTabColumn>(childLevel, Column);
    child->SummaryColCount = summary;
    TZKCrossTabColumn* p = child.get();
    // Inserting at the front while counting down leaves the children in the order of the values,
    // which the later lookups by index rely on.
    children->Insert(0, std::move(child));
    bool childDropped = false;
    if (!BuildLevelColumnsCascade(p, LevelIndex + 1, childDropped)) return false;
    // The session still points into the child's subtree here. It has to come back to this node
    // before the child may be deleted below.
    FSession->SetCrossTab(Column);
    if (childDropped) {
      DeleteItemFromArray(Column->FieldValues, static_cast<uint32_t>(k));
      if (static_cast<size_t>(k) < Column->FieldCaptions.size())
        DeleteItemFromArray(Column->FieldCaptions, static_cast<uint32_t>(k));
      children->Delete(0);
    }
  }
  // The removal travels upwards: a node that lost its last value is itself reported as dropped, so
  // its parent removes it in turn.
  if (Column->FieldValues.empty()) Dropped = true;
  return true;
}

// Makes the values of one level by counting from the minimum to the maximum in steps, then shares
// them among the values of the level above as the separate queries do. The three branches cover
// one value, a boolean pair and a real range.
bool TZKReportTableGenerator::BuildRangeColumns(TZKCrossTabColumn* Column, int32_t LevelIndex) {
  TZKCrossTabLevels* levels = FTable->GetCrossTabulation()->GetLevels();
  TZKCrossTabLevel* level = levels->GetItems(LevelIndex);
  const Variant& minValue = level->GetMinValue();
  const Variant& maxValue = level->GetMaxValue();
  const Variant& step = level->GetStep();
  const TZKReportFieldType type = TZKReportQueryProcessor::GetVariantType(minValue);
  Column->FieldValues.clear();
  Column->FieldCaptions.clear();
  // Equal bounds give one value without touching the step, so no division takes place. Further
  // down, two different booleans are simply listed, as they have no meaningful step.
  if (TZKReportQueryProcessor::AreEqualVariants(type, minValue, maxValue, false)) {
    Column->FieldValues.push_back(minValue);
  } else if (minValue.Type() == varBoolean) {
    Column->FieldValues.push_back(minValue);
    Column->FieldValues.push_back(maxValue);
  } else {
    Variant q = (maxValue - minValue) / step;
    // The small addition absorbs rounding before the floor. For 0 to 0.3 in steps of 0.1 the
    // quotient is 2.9999999999999996 in double arithmetic; with the addition the floor gives 3,
    // and the 4 values include 0.3.
    q += Variant(1e-8);
    const double steps = std::floor(q.AsDouble());
    const int64_t limit = std::max(level->GetMaxColCount(), 0);
    int64_t n = 1;
    // The count is one more than the number of steps. A step pointing away from the maximum, or a
    // quotient that is not finite, leaves the minimum as the single value. Huge quotients take the
    // largest count instead of being cast, so the cast stays in range.
    if (std::isfinite(steps) && steps > 0) n = steps >= 9.0e15 ? std::numeric_limits<int64_t>::max() : int64_t(steps) + 1;
    if (n > limit) {
      if (!FGenerator->ShowError(zkrgeCrossTabTooManyColumns, level, UnicodeString())) return false;
      n = limit;
    }
    // More values than the settings allow leaf columns abandon the
    // cross-tabulation anyway: the rest is never made.
    const int64_t total = std::max(FTable->GetCrossTabulation()->GetMaxColCount(), 0);
    // One value over the total is enough to trigger the refusal in PrepareCrossTab: with a total
    // of 100 and 5000 values wanted, 101 are made, and 101 exceeds 100. This also bounds the
    // memory reserved below.
    n = std::min(n, total + 1);
    Column->FieldValues.reserve(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
      // Each value is computed from the minimum rather than from the one before it, so rounding
      // errors do not add up along the range.
      Variant v = minValue + step * Variant(i);
      if (IsDateTimeKind(type)) v = Variant::FromDate(v.AsDouble());
      Column->FieldValues.push_back(v);
    }
  }
  // An empty list occurs when the level's limit is 0 and the run goes on after the error.
  // AddSharedChildren would then return null, so the recursion has to stop here.
  if (LevelIndex == levels->GetCount() - 1 || Column->FieldValues.empty()) return true;
  TZKCrossTabColumn* first = AddSharedChildren(Column, LevelIndex);
  return BuildRangeColumns(first, LevelIndex + 1);
}

// ---- columns from the first rule's records --------------------------------------------------------

bool TZKReportTableGenerator::GetAutoLevelFields(TZKReportQueryProcessor* QP, std::vector<void*>& Fields,
                                                 std::vector<void*>& Captions, std::vector<TZKReportFieldType>& Types) {
  TZKCrossTabLevels* levels = FTable->GetCrossTabulation()->GetLevels();
  for (int l = 0; l < levels->GetCount(); ++l) {
    TZKCrossTabLevel* level = levels->GetItems(l);
    void* field = QP->GetField(level->GetFieldName());
    if (!field) {
      // The error can be answered with "go on", in which case this returns true although the lists
      // are incomplete. The callers therefore look at the abandoned flag as well as at the result.
      FCrossTabAbandoned = true;
      return FGenerator->ShowError(zkrgeCrossTabUnknownField, level, level->GetFieldName());
    }
    const TZKReportFieldType type = QP->GetFieldType(field);
    if (!IsKeyFieldType(type)) {
      FCrossTabAbandoned = true;
      return FGenerator->ShowError(zkrgeFieldUnsupportedType, level, level->GetFieldName());
    }
    // The three lists are parallel and indexed by level, so one entry must be added to each of
    // them per level, with a null caption where there is none.
    Fields.push_back(field);
    Types.push_back(type);
    // An unknown caption field just gives no captions.
    Captions.push_back(level->GetCaptionFieldName().empty() ? nullptr : QP->GetField(level->GetCaptionFieldName()));
  }
  return true;
}

// Builds the tree for the automatic types from the records in QP, and returns true without doing
// anything for the other types or a cross-tabulation already given up. QP is read through to its
// end and put back to its first record, because the row generation reads the same records again.
bool TZKReportTableGenerator::BuildCrossTabColumns(TZKReportQueryProcessor* QP) {
  TZKCrossTab* crossTab = FTable->GetCrossTabulation();
  if (crossTab->GetLevels()->GetCount() == 0) return true;
  TZKRowGenerationRules* rules = FTable->GetRowGenerationRules();
  if (!rules || rules->GetCount() == 0) return true;
  if (FRuleStates.empty() || FRuleStates.front()->ValidRules.empty() || !FRuleStates.front()->ValidRules[0])
    return true;
  if (FCrossTabAbandoned) return true;
  const TZKColGenerationType type = crossTab->GetColumnGenerationType();
  if (type != zkcgtAutoSeparate && type != zkcgtAutoGroup) return true;
  int64_t count = QP->GetRecordCount();
  bool known = count != ZKReportUnknownRecordCount;
  // Without records there are no values to make columns from, so the cross-tabulation is given up
  // without an error message.
  if (count == 0 || (!known && !zkgen::HasFirstRecord(QP, count, known))) {
    FCrossTabAbandoned = true;
    return true;
  }
  bool proceed = type == zkcgtAutoSeparate ? BuildColumnsFromDataSeparate(QP) : BuildColumnsFromDataGroup(QP);
  // Columns from the data are not held to the settings' total, but separate
  // levels multiply: a few levels of many values would make more columns
  // than a row of a table can hold (rows are copied through the native
  // format), after inserting them all. Such a tree is refused at once.
  if (proceed && !FCrossTabAbandoned && FCrossTabRoot &&
      FCrossTabRoot->GetLeafValueCount() + FTable->GetColCount() > ZKFMaxTablePositions) {
    FCrossTabAbandoned = true;
    proceed = FGenerator->ShowError(zkrgeCrossTabTooManyTotalColumns, FTable, UnicodeString());
  }
  // The template columns go when the tree could not be made, so the table does not show a header
  // block with unresolved fields. Their number is the span of the top header.
  if (FCrossTabAbandoned) {
    const int col = crossTab->GetColumn();
    TZKTableCellData* header = FTable->GetCells(crossTab->GetFirstRow(), col);
    FTable->DeleteCols(col, header ? header->GetColSpan() : 1, true, false);
  }
  // Both endings drop the tree, including one only partly filled when an error stopped the
  // reading.
  if (!proceed || FCrossTabAbandoned) FCrossTabRoot.reset();
  return proceed;
}

// Collects the values of each level independently of the others, so the columns are the full
// product of the levels, also for pairs that no record has. The records (2020, Q1) and (2021, Q2)
// give 2020 and 2021, each with Q1 and Q2.
bool TZKReportTableGenerator::BuildColumnsFromDataSeparate(TZKReportQueryProcessor* QP) {
  TZKCrossTabLevels* levels = FTable->GetCrossTabulation()->GetLevels();
  const int levelCount = levels->GetCount();
  std::vector<void*> fields, captions;
  std::vector<TZKReportFieldType> types;
  const bool fieldsProceed = GetAutoLevelFields(QP, fields, captions, types);
  if (FCrossTabAbandoned || !fieldsProceed) return fieldsProceed;
  // One node per level, each the only child of the one above.
  FCrossTabRoot = std::make_shared<TZKCrossTabColumn>(levels->GetItems(0), nullptr);
  std::vector<TZKCrossTabColumn*> chain{FCrossTabRoot.get()};
  for (int l = 1; l < levelCount; ++l) {
    auto child = std::make_unique<TZKCrossTabColumn>(levels->GetItems(l), chain.back());
    // The summary width comes from the level above, because the summary columns stand beside the
    // sub-columns within one group of that level.
    child->SummaryColCount = LevelSummaryColCount(l - 1);
    TZKCrossTabColumn* p = child.get();
    chain.back()->GetChildren()->Add(std::move(child));
    chain.push_back(p);
  }
  for (;;) {
    for (int l = 0; l < levelCount; ++l) {
      TZKCrossTabLevel* level = levels->GetItems(l);
      TZKCrossTabColumn* node = chain[static_cast<size_t>(l)];
      const Variant v = QP->GetAsVariant(fields[static_cast<size_t>(l)], true);
      bool insertion = false;
      const int32_t index = node->GetValueInsertionIndex(types[static_cast<size_t>(l)], v, level->GetSortType(),
                                                         level->GetCaseSensitive(), true, insertion);
      // A negative index means that this level has nothing to add for the record, and the levels
      // below still get their turn. In BuildColumnsFromDataGroup the same result ends the record
      // instead, as its lower levels depend on the upper value.
      if (index < 0) continue;
      // Here the limit is on distinct values, since values already present were passed over above.
      // Once it is reached and the run goes on, further new values of this level are ignored.
      if (static_cast<int64_t>(node->FieldValues.size()) >= level->GetMaxColCount()) {
        if (!FGenerator->ShowError(zkrgeCrossTabTooManyColumns, level, UnicodeString())) return false;
        continue;
      }
      void* caption = captions[static_cast<size_t>(l)];
      // The insertion makes room for a caption at the same index when the level has a caption
      // field, and the next line fills it. Value and caption must move together for the sorting to
      // be right.
      node->InsertValue(index, v, caption != nullptr);
      if (caption) node->FieldCaptions[static_cast<size_t>(index)] = QP->GetAsString(caption);
    }
    if (!QP->MoveToNextRecord()) break;
  }
  QP->MoveToFirstRecord();
  // The children are not sorted along: at this point a node has one child that stands for every
  // value, so child positions do not correspond to value positions. The siblings are added
  // afterwards.
  SortColumnsByCaptions(FCrossTabRoot.get(), false);
  TZKCrossTabColumn* node = FCrossTabRoot.get();
  for (int l = 0; l + 1 < levelCount; ++l) {
    if (node->FieldValues.empty()) {
      FCrossTabAbandoned = true;
      return FGenerator->ShowError(zkrgeCrossTabNoCrossTabColumns, levels->GetItems(l), UnicodeString());
    }
    TZKCrossTabColumns* children = node->GetChildren();
    TZKCrossTabColumn* first = children->GetItems(0);
    const int32_t summary = LevelSummaryColCount(l);
    first->SummaryColCount = summary;
    // Starts at 1 because the chain's node already serves the first value. The new siblings borrow
    // its values and children, just as those made by AddSharedChildren do.
    for (size_t k = 1; k < node->FieldValues.size(); ++k) {
      auto child = std::make_unique<TZKCrossTabColumn>(levels->GetItems(l + 1), node);
      child->ChildrenSource = first;
      child->SummaryColCount = summary;
      children->Add(std::move(child));
    }
    node = first;
  }
  return true;
}

// Collects only the combinations found in the records. Each record walks down from the root,
// adding missing values on its way: (2020, Q1), (2020, Q3) and (2021, Q2) give 2020 with Q1 and
// Q3, and 2021 with Q2 alone.
bool TZKReportTableGenerator::BuildColumnsFromDataGroup(TZKReportQueryProcessor* QP) {
  TZKCrossTabLevels* levels = FTable->GetCrossTabulation()->GetLevels();
  const int levelCount = levels->GetCount();
  std::vector<void*> fields, captions;
  std::vector<TZKReportFieldType> types;
  const bool fieldsProceed = GetAutoLevelFields(QP, fields, captions, types);
  if (FCrossTabAbandoned || !fieldsProceed) return fieldsProceed;
  FCrossTabRoot = std::make_shared<TZKCrossTabColumn>(levels->GetItems(0), nullptr);
  for (;;) {
    TZKCrossTabColumn* node = FCrossTabRoot.get();
    for (int l = 0; l < levelCount && node; ++l) {
      TZKCrossTabLevel* level = levels->GetItems(l);
      const bool last = l == levelCount - 1;
      const Variant v = QP->GetAsVariant(fields[static_cast<size_t>(l)], true);
      bool insertion = false;
      const int32_t index = node->GetValueInsertionIndex(types[static_cast<size_t>(l)], v, level->GetSortType(),
                                                         level->GetCaseSensitive(), false, insertion);
      if (index < 0) break;
      // Without an insertion the index is that of the value already present, and the walk just
      // descends into its child. The limit and the caption concern new values only.
      if (insertion) {
        if (static_cast<int64_t>(node->FieldValues.size()) >= level->GetMaxColCount()) {
          if (!FGenerator->ShowError(zkrgeCrossTabTooManyColumns, level, UnicodeString())) return false;
          break;  // the record adds nothing at this level or below
        }
        void* caption = captions[static_cast<size_t>(l)];
        node->InsertValue(index, v, caption != nullptr);
        if (caption) node->FieldCaptions[static_cast<size_t>(index)] = QP->GetAsString(caption);
        if (!last) {
          auto child = std::make_unique<TZKCrossTabColumn>(levels->GetItems(l + 1), node);
          child->SummaryColCount = LevelSummaryColCount(l);
          // The child goes in at the index of its value, which keeps both lists parallel. The
          // descent below and MatchRecordToColumn pick a child by the index of the value.
          node->GetChildren()->Insert(index, std::move(child));
        }
      }
      if (last) break;
      TZKCrossTabColumns* children = node->GetChildren();
      node = index < children->GetCount() ? children->GetItems(index) : nullptr;
    }
    if (!QP->MoveToNextRecord()) break;
  }
  // Here a child belongs to one particular value, so sorting the captions has to move the children
  // too. Otherwise the columns of one group would end up under the heading of another.
  SortColumnsByCaptions(FCrossTabRoot.get(), true);
  QP->MoveToFirstRecord();
  return true;
}

void TZKReportTableGenerator::SortColumnsByCaptions(TZKCrossTabColumn* Column, bool SortChildren) {
  if (!Column) return;
  const TZKReportSortType sort = Column->CrossTab ? Column->CrossTab->GetSortType() : zkrstNoSort;
  // Levels that sort by value, or not at all, already have their order from the insertion index.
  // Captions can only be sorted once the records have been read.
  if (sort == zkrstCaptionsAscending || sort == zkrstCaptionsDescending) Column->SortByCaptions(SortChildren);
  // Nodes that share another node's children own none: each owned subtree
  // is sorted once.
  if (!Column->FChildren) return;
  for (TZKCrossTabColumn* child : *Column->FChildren) SortColumnsByCaptions(child, SortChildren);
}

// ---- insertion into the table -----------------------------------------------------------------------

void TZKReportTableGenerator::ReplicateMergedCells(int32_t FromRow, int32_t Col, int32_t Width, int32_t Copies) {
  // Repeats the merges of the template group in its copies, from the header row to the bottom of
  // the table. With a group 2 columns wide at column 3 and 2 copies, a cell spanning columns 3 and
  // 4 is merged again at columns 5 and 7.
  if (Width <= 1 || Copies <= 0) return;
  for (int32_t row = std::max(FromRow, 0); row < FTable->GetRowCount(); ++row)
    for (int32_t i = 0; i < Width; ++i) {
      const int64_t col = int64_t(Col) + i;
      if (col < 0 || col >= FTable->GetColCount()) continue;
      TZKTableCellData* cell = FTable->GetCells(row, static_cast<int>(col));
      if (!cell || cell->GetColSpan() <= 1) continue;
      const int colSpan = cell->GetColSpan();
      const int rowSpan = cell->GetRowSpan();
      for (int32_t j = 1; j <= Copies; ++j) {
        const int64_t target = col + int64_t(Width) * j;
        if (target >= FTable->GetColCount()) break;
        FTable->MergeCells(row, static_cast<int>(target), colSpan, rowSpan, false);
      }
    }
}

// Turns the template group at Row, Col into one group per value, fills the headers, then expands
// the next level inside each group. On return TotalColCount and TotalDataCount of Column hold the
// width and the number of leaf columns of its subtree, which record matching and row filling use
// to find positions.
bool TZKReportTableGenerator::InsertCrossTabColumns(int32_t Row, int32_t Col, TZKCrossTabColumn* Column) {
  if (!Column) return true;
  TZKCrossTab* crossTab = FTable->GetCrossTabulation();
  if (Row < 0 || Col < 0 || Row >= FTable->GetRowCount() || Col >= FTable->GetColCount()) return true;
  TZKTableCellData* header = FTable->GetCells(Row, Col);
  // W is the width of one group of this level in the template, including the summary columns of
  // the levels below it.
  const int32_t W = header ? std::max(header->GetColSpan(), 1) : 1;
  if (!Column->Parent) {
    // The root: the block as the template has it, widened as groups are made.
    FCrossTabInserted = true;
    FCrossTabFirstRow = Row;
    FCrossTabLastRow = CheckedCount(int64_t(Row) + crossTab->GetLevels()->GetCount() - 1);
    FCrossTabFirstCol = Col;
    FCrossTabLastCol = Col + W - 1;
  }
  // Values, children and summary width come from the source, while the totals go into Column
  // itself. For nodes that own their children the two are the same.
  TZKCrossTabColumn* source = Column->GetChildrenSource();
  const int32_t N = static_cast<int32_t>(source->FieldValues.size());
  const int32_t summary = std::max(source->SummaryColCount, 0);
  // Each call overwrites this, and a call sets it before it expands its children. The last call
  // made is one for the deepest level reached, so the final value is the width of a leaf group.
  FLeafGroupWidth = W;
  if (N == 0) {
    // A level left without values (its query failed and the run went on):
    // the template group stays as it is and matches no record.
    Column->TotalColCount = CheckedCount(int64_t(W) + summary);
    Column->TotalDataCount = 0;
    return true;
  }
  // The template already holds one group, so N - 1 more are needed: 4 values of width 3 need 9 new
  // columns. The next line discards its result, as it is there to throw before the table is
  // touched.
  const int32_t extra = CheckedCount(int64_t(N - 1) * W);
  CheckedCount(int64_t(FTable->GetColCount()) + extra);
  std::unique_ptr<TMemoryStream> stream;
  if (N > 1) {
    stream = std::make_unique<TMemoryStream>();
    // The copy is taken before any header is filled, so the later groups start from unresolved
    // fields instead of the first value's text. It reaches down to the last row because the value
    // and summary rows below belong to the group.
    FTable->SaveRectangleToStream(*stream, Row, Col, FTable->GetRowCount() - Row, W, false, true);
  }
  // The calls for deeper levels add to the same bound, so it ends as the last column of the fully
  // expanded block, and the cells to the right of it can be found from it.
  FCrossTabLastCol = CheckedCount(int64_t(FCrossTabLastCol) + extra);
  if (extra > 0) FTable->InsertCols(Col + W, extra, Col, false);
  ReplicateMergedCells(Row, Col, W, N - 1);
  const int64_t groupsEnd = int64_t(Col) + int64_t(N) * W;
  // The headers of the levels above reach over all the groups.
  for (int32_t r = FCrossTabFirstRow; r < Row; ++r) {
    int mr = 0, mc = 0;
    TZKTableCellData* main = FTable->GetMainCell(r, Col, mr, mc);
    if (!main) continue;
    if (groupsEnd - mc > main->GetColSpan())
      FTable->MergeCells(mr, mc, CheckedCount(groupsEnd - mc), main->GetRowSpan(), true);
  }
  // The value headers: each resolves "#" fields to its own value.
  for (int32_t k = 0; k < N; ++k) {
    const int32_t C = CheckedCount(int64_t(Col) + int64_t(k) * W);
    if (k >= 1 && stream) {
      stream->SetPosition(0);
      FTable->LoadFromStreamEx(*stream, Row, C, false);
    }
    // Both nodes need the index. Column is the node the cell is processed with, but the children
    // of a shared subtree have the source as their parent, and look up the value of this level
    // there.
    Column->CurrentValueIndex = k;
    source->CurrentValueIndex = k;
    if (!ProcessCellInColumn(Row, C, Column)) return false;
  }
  // The summary headers see the value of the group they belong to.
  for (int32_t s = 0; s < summary; ++s)
    if (!ProcessCellInColumn(Row, CheckedCount(groupsEnd + s), Column->Parent)) return false;
  // A title over the block that ends where the block ends widens with it.
  if (Row == crossTab->GetFirstRow()) {
    for (int32_t r = 0; r < Row; ++r) {
      int mr = 0, mc = 0;
      TZKTableCellData* main = FTable->GetMainCell(r, Col, mr, mc);
      if (!main) continue;
      // Tells titles that belong to the block from those that end elsewhere. With the block in
      // columns 2 to 4, a title at column 0 spanning 5 columns ends at 4 as well and grows by the
      // added columns.
      if (int64_t(mc) + main->GetColSpan() - 1 == int64_t(Col) + W - 1)
        FTable->MergeCells(mr, mc, CheckedCount(int64_t(main->GetColSpan()) + extra), main->GetRowSpan(), false);
    }
  }
  if (!source->HasChildren()) {
    Column->TotalColCount = CheckedCount(int64_t(W) * N + summary);
    Column->TotalDataCount = N;
    return true;
  }
  // From the right, so that the groups still to be expanded keep their places.
  int64_t totalCols = summary, totalData = 0;
  TZKCrossTabColumns* children = source->GetChildren();
  const int32_t childCount = std::min(N, static_cast<int32_t>(children->GetCount()));
  // With groups of width 3 from column 2, the second group is expanded at column 5 and then the
  // first at column 2. The other way round, the first would push the second away from column 5
  // before it was reached.
  for (int32_t k = childCount - 1; k >= 0; --k) {
    Column->CurrentValueIndex = k;
    source->CurrentValueIndex = k;
    TZKCrossTabColumn* child = children->GetItems(k);
    if (!InsertCrossTabColumns(Row + 1, CheckedCount(int64_t(Col) + int64_t(k) * W), child)) return false;
    totalCols += child->TotalColCount;
    totalData += child->TotalDataCount;
  }
  Column->TotalColCount = CheckedCount(totalCols);
  Column->TotalDataCount = CheckedCount(totalData);
  return true;
}

// ---- rows ----------------------------------------------------------------------------------------

bool TZKReportTableGenerator::GetKeyFieldIndexes(TZKRowGenerationRule* Rule, TZKReportQueryProcessor* QP,
                                                 std::vector<int32_t>& KeyFieldIndexes) {
  // Finds the key fields in the query and returns their indexes in the order in which the rule
  // names them. Names that raise an error are left out if the run goes on, so the result may be
  // shorter than the rule's list.
  const std::vector<UnicodeString> names = SplitKeyNames(Rule->GetKeyFieldNames());
  KeyFieldIndexes.assign(names.size(), -1);
  TZKCrossTabLevels* levels = FTable->GetCrossTabulation()->GetLevels();
  const int32_t fieldCount = QP->GetFieldCount();
  for (size_t k = 0; k < names.size(); ++k) {
    const UnicodeString& name = names[k];
    bool isLevel = false;
    // A level field cannot be a key as well: its values choose the column, and as part of the key
    // they would put the records of one row into different rows.
    for (int l = 0; l < levels->GetCount() && !isLevel; ++l)
      isLevel = zkgen::SameName(levels->GetItems(l)->GetFieldName(), name);
    if (isLevel) {
      if (!FGenerator->ShowError(zkrgeCrossTabKeyFieldInCrossTabColumn, Rule, name)) return false;
      continue;
    }
    for (int32_t i = 0; i < fieldCount; ++i) {
      void* field = QP->GetField(i);
      if (!field || !zkgen::SameName(QP->GetFieldName(field), name)) continue;
      if (IsKeyFieldType(QP->GetFieldType(field)))
        KeyFieldIndexes[k] = i;
      else if (!FGenerator->ShowError(zkrgeFieldUnsupportedType, Rule, name))
        return false;
      break;
    }
    if (KeyFieldIndexes[k] < 0 && !FGenerator->ShowError(zkrgeFieldUnknown, Rule, name)) return false;
  }
  // The list was kept parallel to the names with -1 for those not usable. Removing these entries
  // last leaves only valid field indexes for the grouping of records.
  KeyFieldIndexes.erase(std::remove(KeyFieldIndexes.begin(), KeyFieldIndexes.end(), -1), KeyFieldIndexes.end());
  return true;
}

void TZKReportTableGenerator::GetValueFieldNamesAndIndexes(TZKRowGenerationRule* Rule, TZKReportQueryProcessor* QP,
                                                           const std::vector<int32_t>& KeyFieldIndexes,
                                                           TZKCrossTabValues* Values) {
  Values->FieldNames.clear();
  Values->FieldIndexes.clear();
  Values->FieldTypes.clear();
  TZKCrossTabLevels* levels = FTable->GetCrossTabulation()->GetLevels();
  const int32_t fieldCount = QP->GetFieldCount();
  // An upper bound on the value fields: 5 fields with 1 key and 2 levels leave at most 2. At 0
  // there is nothing to aggregate, and the lists stay empty, as they do when the rule allows
  // neither summary columns nor summary rows.
  int64_t limit = int64_t(fieldCount) - int64_t(KeyFieldIndexes.size()) - levels->GetCount();
  if (limit <= 0 || (!Rule->GetAllowSummaryCols() && !Rule->GetAllowSummaryRows())) return;
  for (int32_t i = 0; i < fieldCount && limit > 0; ++i) {
    void* field = QP->GetField(i);
    if (!field) continue;
    const TZKReportFieldType type = QP->GetFieldType(field);
    // Only integer and float fields are kept for aggregates. The three lists filled below are
    // parallel, and the field index gives access to the value in each record.
    if (type != zkrftInteger && type != zkrftFloat) continue;
    if (std::find(KeyFieldIndexes.begin(), KeyFieldIndexes.end(), i) != KeyFieldIndexes.end()) continue;
    const UnicodeString name = QP->GetFieldName(field);
    bool isLevel = false;
    for (int l = 0; l < levels->GetCount() && !isLevel; ++l)
      isLevel = zkgen::SameName(levels->GetItems(l)->GetFieldName(), name);
    if (isLevel) continue;
    Values->FieldNames.push_back(name);
    Values->FieldIndexes.push_back(i);
    Values->FieldTypes.push_back(type);
    --limit;
  }
}

bool TZKReportTableGenerator::MatchRecordToColumn(TZKReportQueryProcessor* QP, int32_t& Col, int32_t& DataIndex,
                                                  TZKCrossTabColumn*& Leaf) {
  // Follows the levels down to the leaf for the current record, adding up what it passes on the
  // way. Col becomes the table column where the leaf group starts and DataIndex the number of leaf
  // columns before it. Col = -1 with a true result means that the record fits no column.
  Col = FCrossTabFirstCol;
  DataIndex = 0;
  Leaf = nullptr;
  TZKCrossTabLevels* levels = FTable->GetCrossTabulation()->GetLevels();
  const int levelCount = levels->GetCount();
  TZKCrossTabColumn* node = FCrossTabRoot.get();
  int64_t col = Col, dataIndex = 0;
  for (int l = 0; l < levelCount && node; ++l) {
    TZKCrossTabLevel* level = levels->GetItems(l);
    void* field = QP->GetField(level->GetFieldName());
    if (!field) {
      Col = -1;
      return FGenerator->ShowError(zkrgeCrossTabUnknownField, level, level->GetFieldName());
    }
    TZKCrossTabColumn* source = node->GetChildrenSource();
    const bool hasChildren = source->HasChildren();
    TZKCrossTabColumns* children = hasChildren ? source->GetChildren() : nullptr;
    int32_t match = -1;
    for (size_t i = 0; i < source->FieldValues.size(); ++i) {
      if (QP->IsEqual(field, source->FieldValues[i], level->GetCaseSensitive())) {
        match = static_cast<int32_t>(i);
        break;
      }
      if (children) {
        if (static_cast<int>(i) >= children->GetCount()) break;
        // The passed groups can differ in width, so their totals are used. If the group before the
        // match has 2 leaf values of width 1 and 1 summary column, the column moves by 3 and the
        // data index by 2, since summary columns hold no records.
        col += children->GetItems(static_cast<int>(i))->TotalColCount;
        dataIndex += children->GetItems(static_cast<int>(i))->TotalDataCount;
      } else {
        col += FLeafGroupWidth;
        dataIndex += 1;
      }
    }
    const bool last = l == levelCount - 1;
    // The last level must have no children and the levels above it must have some; equal flags
    // mean that the tree ends too early or too late for this record. A value not found is treated
    // the same way.
    if (match < 0 || last == hasChildren || (children && match >= children->GetCount())) {
      Col = -1;
      return true;
    }
    // Marks the path taken, so that the cells processed afterwards for this leaf see the record's
    // values in the levels above as well.
    node->CurrentValueIndex = match;
    source->CurrentValueIndex = match;
    if (last) {
      Leaf = node;
      break;
    }
    node = children->GetItems(match);
  }
  if (!Leaf) {
    Col = -1;
    return true;
  }
  Col = CheckedCount(col);
  DataIndex = CheckedCount(dataIndex);
  return true;
}

void TZKReportTableGenerator::FillEmptyValueCell(int32_t Row, int32_t Col) {
  if (Row < 0 || Col < 0 || Row >= FTable->GetRowCount() || Col >= FTable->GetColCount()) return;
  TZKReportTableCellData* cell = FTable->GetReportCells(Row, Col);
  if (!cell) return;
  // The styles are read before Clear, which removes the items they are taken from. The replacement
  // text then looks like the template's content.
  const int textStyle = cell->GetFirstTextStyleNo(true);
  const int paraStyle = cell->GetFirstParaStyleNo();
  cell->Clear();
  cell->AddTextNLW(FTable->GetCrossTabulation()->GetTextForEmptyCells(), textStyle, paraStyle, paraStyle, false,
                   UnicodeString());
  TZKReportValueVisualizers* visualizers = FTable->GetBackgroundVisualizers();
  const int visIndex = cell->GetVisualizerIndex();
  // An empty cell takes part in the background display with the value 0, so the visualizer and the
  // colour scale are given that value just as they would be given a real one. An index or id
  // without a match skips this.
  if (visualizers && visIndex >= 0 && visIndex < visualizers->GetCount()) {
    cell->SetValue(Variant(int32_t{0}));
    visualizers->GetItems(visIndex)->ProcessValue(cell->GetValue());
  }
  TZKReportColorChangers* scales = FTable->GetBackgroundColorChangers();
  const int scaleIndex = scales ? scales->FindById(cell->GetColorChangerId()) : -1;
  if (scaleIndex >= 0) {
    cell->SetColorValue(Variant(int32_t{0}));
    scales->GetItems(scaleIndex)->ProcessValue(cell->GetColorValue());
  }
}

bool TZKReportTableGenerator::FillRowCells(TZKRowGenerationRule* Rule, TZKCrossTabRowInfo* RowInfo,
                                           TZKCrossTabColumn* Column, int32_t BlockRow, int32_t Level, int32_t& Col,
                                           int32_t& DataIndex, TZKCrossTabValues* Values) {
  // Goes through the columns of one output row from left to right, handling the leaves without a
  // record and the summary cells; the leaves that have one were filled during the first pass. Col
  // and DataIndex are advanced past the subtree, so the caller continues behind it.
  const int32_t start = DataIndex;
  TZKCrossTabColumn* source = Column->GetChildrenSource();
  const int32_t N = static_cast<int32_t>(source->FieldValues.size());
  const int32_t rowCount = Rule->GetRowCount();
  const TZKReportIntegerArray& map = RowInfo->CrossTabRecordMap;
  // The map gives the record number for each leaf column, negative where the row has none. Indexes
  // outside it count as having no record.
  auto hasRecord = [&map](int32_t Index) {
    return Index >= 0 && static_cast<size_t>(Index) < map.size() && map[static_cast<size_t>(Index)] >= 0;
  };
  if (N == 0) {
    // A template group left as it is: its cells match no record.
    Col = CheckedCount(int64_t(Col) + Column->TotalColCount - std::max(source->SummaryColCount, 0));
  } else if (source->HasChildren()) {
    TZKCrossTabColumns* children = source->GetChildren();
    for (int32_t i = 0; i < N && i < children->GetCount(); ++i) {
      Column->CurrentValueIndex = i;
      source->CurrentValueIndex = i;
      if (!FillRowCells(Rule, RowInfo, children->GetItems(i), BlockRow, Level + 1, Col, DataIndex, Values))
        return false;
    }
  } else {
    for (int32_t i = 0; i < N; ++i) {
      if (!hasRecord(DataIndex))
        for (int32_t r = 0; r < rowCount; ++r)
          for (int32_t c = 0; c < FLeafGroupWidth; ++c) FillEmptyValueCell(BlockRow + r, Col + c);
      Col = CheckedCount(int64_t(Col) + FLeafGroupWidth);
      ++DataIndex;
    }
  }
  const int32_t summary = source->SummaryColCount;
  if (summary > 0) {
    // Starts from the level's setting and turns false at the first leaf with a record. Without the
    // setting the summary is computed even for a group that has no record in this row.
    bool allEmpty = Column->CrossTab && Column->CrossTab->GetClearEmptySummaryCols();
    for (int32_t d = start; d < DataIndex && allEmpty; ++d) allEmpty = !hasRecord(d);
    // The range names the leaf columns this summary covers, both ends included: leaves 3, 4 and 5
    // give 3 and 5. It is set after the recursion, because summaries further down have set it to
    // their own groups.
    Values->RangeStart = start;
    Values->RangeEnd = DataIndex - 1;
    for (int32_t r = 0; r < rowCount; ++r)
      for (int32_t s = 0; s < summary; ++s) {
        const int32_t c = CheckedCount(int64_t(Col) + s);
        if (allEmpty)
          FillEmptyValueCell(BlockRow + r, c);
        else if (!ProcessCellInColumn(BlockRow + r, c, Column->Parent))
          return false;
      }
    Col = CheckedCount(int64_t(Col) + summary);
  }
  return true;
}

bool TZKReportTableGenerator::GenerateCrossTabRows(TZKRowGenerationRule* Rule, int32_t FirstRow,
                                                   int32_t& OutRowCount) {
  TZKReportQueryProcessor* QP = FQueryProcessor;
  if (!QP || !FCrossTabRoot) return true;
  // The columns are made when the first rule's query has run; when that
  // rule could not run they are made before the first rule that generates.
  if (!FCrossTabInserted) {
    TZKCrossTab* crossTab = FTable->GetCrossTabulation();
    if (!InsertCrossTabColumns(crossTab->GetFirstRow(), crossTab->GetColumn(), FCrossTabRoot.get())) return false;
  }
  if (!GetKeyFieldIndexes(Rule, QP, FKeyFieldIndexes)) return false;
  auto rows = std::make_shared<TZKCrossTabRowList>();
  auto values = std::make_shared<TZKCrossTabValues>();
  TMemoryStream stream;
  TZKReportGenerationSessionItem* levelItem = FSession->GetItem(FSession->GetCount() - 1);
  // The session item shares ownership of the values and the row list, so both outlive this method
  // as long as the item does. The summary rows below the rules reach the values through it.
  levelItem->CrossTabValuesIfc = values;
  levelItem->CrossTabValues = values.get();
  levelItem->CrossTabRows = rows;
  GetValueFieldNamesAndIndexes(Rule, QP, FKeyFieldIndexes, values.get());

  int32_t recordCount = QP->GetRecordCount();
  if (recordCount == ZKReportUnknownRecordCount) {
    if (!QP->ForceRecordCount() || QP->GetRecordCount() == ZKReportUnknownRecordCount) {
      // The rule's rows stay as they are and count as unchanged.
      OutRowCount = 1;
      return FGenerator->ShowError(zkrgeRecordCountIsRequired, QP, UnicodeString());
    }
    recordCount = QP->GetRecordCount();
  }
  recordCount = std::max(recordCount, 0);
  OutRowCount = 0;
  values->AllocateValuesArray(recordCount);
  int32_t lastPercent = 0;
  // The progress total starts with the records and grows by one for each output row, as the second
  // pass counts one step per row.
  int64_t total = recordCount;
  const int32_t level = CurrentLevel();
  if (!FGenerator->ShowDataQueryProgress(Rule, nullptr, zkrpsApplying, level, 0)) return false;
  const int32_t ruleRows = Rule->GetRowCount();
  // The template rows are saved before any of their cells is filled. The first output row uses the
  // template in place, and the later ones are loaded from this copy.
  FTable->SaveRowsToStream(stream, FirstRow, ruleRows, true);
  const int32_t totalData = FCrossTabRoot->TotalDataCount;
  auto progress = [&](int64_t Counter) {
    if (total <= 0) return true;
    const int32_t p = static_cast<int32_t>(Counter * 100 / total);
    if (p <= lastPercent) return true;
    const bool proceed = FGenerator->ShowDataQueryProgress(nullptr, nullptr, zkrpsApplying, level, lastPercent);
    lastPercent = p;
    return proceed;
  };

  // Pass 1: every record into its output row and leaf column.
  int64_t r = 0;
  while (r < recordCount) {
    const int32_t recNo = static_cast<int32_t>(r);
    levelItem->RecNo = recNo;
    int32_t rowIndex = rows->GetIndexOfRecord(FKeyFieldIndexes, QP, Rule->GetCaseSensitive());
    int32_t col = -1, dataIndex = 0;
    TZKCrossTabColumn* leaf = nullptr;
    if (!MatchRecordToColumn(QP, col, dataIndex, leaf)) {
      OutRowCount = rows->GetCount();
      return false;
    }
    bool skip = false;
    // A record that fits no column is left out before a row is made for it, so a key found only in
    // such records gives no output row.
    if (col < 0 || dataIndex >= totalData) {
      if (!FGenerator->ShowError(zkrgeCrossTabRecordDoesNotMatch, FSession, UnicodeString())) {
        OutRowCount = rows->GetCount();
        return false;
      }
      skip = true;
    }
    if (!skip && rowIndex < 0) {
      const int32_t n = rows->GetCount();
      if (n > 0) {
        // New blocks go behind those already made. With the first row 2, 2 rows per block and 3
        // blocks present, the next one starts at row 8. The formula for blockRow below relies on
        // this order.
        const int32_t at = CheckedCount(int64_t(FirstRow) + int64_t(ruleRows) * n);
        FTable->InsertRows(at, ruleRows, -1, false);
        stream.SetPosition(0);
        FTable->LoadFromStreamEx(stream, at, 0, true);
      }
      rowIndex = n;
      rows->AddItem(FKeyFieldIndexes, QP, totalData, recNo);
      ++total;
    }
    TZKCrossTabRowInfo* rowInfo = skip ? nullptr : rows->GetItems(rowIndex);
    // A cell holds one record, and the first one to arrive keeps it. A later record with the same
    // keys and level values is skipped if the run goes on after the error.
    if (rowInfo && rowInfo->CrossTabRecordMap[static_cast<size_t>(dataIndex)] >= 0) {
      if (!FGenerator->ShowError(zkrgeCrossTabDuplicateRecords, QP, UnicodeString())) {
        OutRowCount = rows->GetCount();
        return false;
      }
      skip = true;
    }
    if (!skip) {
      // The record number is entered and the values are stored before the cells are processed. The
      // second pass uses the map to see which cells are still empty.
      rowInfo->CrossTabRecordMap[static_cast<size_t>(dataIndex)] = recNo;
      values->FillRecord(QP, recNo);
      FireProcessRecord(Rule, nullptr, recNo, QP);
      const int32_t blockRow = CheckedCount(int64_t(FirstRow) + int64_t(ruleRows) * rowIndex);
      for (int32_t br = 0; br < ruleRows; ++br)
        for (int32_t c = 0; c < FLeafGroupWidth; ++c)
          if (!ProcessCellInColumn(blockRow + br, col + c, leaf)) {
            OutRowCount = rows->GetCount();
            return false;
          }
      if (!progress(r)) {
        OutRowCount = rows->GetCount();
        return false;
      }
    }
    // The processor may end before the announced count, and the loop then stops with the records
    // read so far.
    if (!QP->MoveToNextRecord()) break;
    ++r;
  }

  // Pass 2: per output row, the side cells, the empty cells and the summaries.
  QP->MoveToFirstRecord();
  values->Rows = rows.get();
  const int32_t outRows = rows->GetCount();
  // The record the processor stands on. Rows are made in the order of their
  // first records, but the first row's need not be record 0: records that
  // matched no column made no row.
  int64_t position = 0;
  for (int32_t j = 0; j < outRows; ++j) {
    TZKCrossTabRowInfo* rowInfo = rows->GetItems(j);
    // The side cells see the whole row, so an aggregate there covers all the data columns. The
    // range is reset per row because FillRowCells narrows it to single groups.
    values->RangeStart = 0;
    values->RangeEnd = totalData - 1;
    const int64_t distance = int64_t(rowInfo->FirstRecord) - position;
    // The processor only moves forward: for rows whose first records are 1, 4 and 9 it moves by 1,
    // 3 and 5. The cells beside the block are filled from that first record, which stands for its
    // group.
    if (distance > 0) QP->MoveBy(static_cast<uint32_t>(distance));
    position = rowInfo->FirstRecord;
    levelItem->RecNo = rowInfo->FirstRecord;
    FireProcessRecord(Rule, nullptr, rowInfo->FirstRecord, QP);
    values->RowIndex = j;
    const int32_t blockRow = CheckedCount(int64_t(FirstRow) + int64_t(ruleRows) * j);
    for (int32_t br = 0; br < ruleRows; ++br) {
      for (int32_t c = 0; c < FCrossTabFirstCol && c < FTable->GetColCount(); ++c)
        if (!ProcessCell(blockRow + br, c)) {
          OutRowCount = outRows;
          return false;
        }
      // The right side starts after the widened block, so this needs the bound as
      // InsertCrossTabColumns left it.
      for (int32_t c = FCrossTabLastCol + 1; c < FTable->GetColCount(); ++c)
        if (!ProcessCell(blockRow + br, c)) {
          OutRowCount = outRows;
          return false;
        }
    }
    int32_t col = FCrossTabFirstCol, dataIndex = 0;
    if (!FillRowCells(Rule, rowInfo, FCrossTabRoot.get(), blockRow, 0, col, dataIndex, values.get()) ||
        !progress(++r)) {
      OutRowCount = outRows;
      return false;
    }
  }
  if (lastPercent < 100) FGenerator->ShowDataQueryProgress(Rule, nullptr, zkrpsApplying, level, 100);
  // No output row is current any more and the range is empty. The summary rows set the ranges they
  // need through SetSummaryRange.
  values->RowIndex = -1;
  values->RangeStart = 0;
  values->RangeEnd = -1;
  if (outRows > 1) RowsLoaded(FirstRow + ruleRows, CheckedCount(int64_t(ruleRows) * (outRows - 1)));
  // With no output row the template rows still hold unresolved fields, so they are removed.
  // Otherwise the first of the output rows took their place.
  if (outRows == 0) FTable->DeleteRows(FirstRow, ruleRows, false, false);
  OutRowCount = outRows;
  const bool proceed = FGenerator->ShowDataQueryProgress(Rule, nullptr, zkrpsFinished, level, lastPercent);
  FireRuleFinished(Rule, FirstRow, CheckedCount(int64_t(ruleRows) * outRows), QP);
  return proceed;
}

// ---- summary rows ------------------------------------------------------------------------------------

void TZKReportTableGenerator::SetSummaryRange(int32_t RangeStart, int32_t RangeEnd) {
  // Sets the range in the session items that were kept after their rules finished, counting from
  // the end: with 5 items and 2 kept, items 4 and 3. Items without cross-tabulated values are
  // passed over. The range is in leaf column indexes with both ends included.
  const int count = FSession->GetCount();
  for (int i = count - 1; i >= 0 && i >= count - FKeptLevelCount; --i) {
    TZKReportGenerationSessionItem* item = FSession->GetItem(i);
    if (!item->CrossTabValues) continue;
    item->CrossTabValues->RangeStart = RangeStart;
    item->CrossTabValues->RangeEnd = RangeEnd;
  }
}

bool TZKReportTableGenerator::FillSummaryRowCells(TZKCrossTabColumn* Column, int32_t Row, int32_t Level, int32_t& Col,
                                                  int32_t& DataIndex) {
  // Without inserted columns (no rule could run) the block stays as it is.
  if (!Column || !FCrossTabInserted) return true;
  // Walks the tree in the same order as FillRowCells, so both agree on the column and the data
  // index. Here the leaf cells have to be filled as well, since no record fills them in a summary
  // row.
  const int32_t start = DataIndex;
  TZKCrossTabColumn* source = Column->GetChildrenSource();
  const int32_t N = static_cast<int32_t>(source->FieldValues.size());
  if (N == 0) {
    Col = CheckedCount(int64_t(Col) + Column->TotalColCount - std::max(source->SummaryColCount, 0));
  } else if (source->HasChildren()) {
    TZKCrossTabColumns* children = source->GetChildren();
    for (int32_t i = 0; i < N && i < children->GetCount(); ++i) {
      Column->CurrentValueIndex = i;
      source->CurrentValueIndex = i;
      if (!FillSummaryRowCells(children->GetItems(i), Row, Level + 1, Col, DataIndex)) return false;
    }
  } else {
    for (int32_t i = 0; i < N; ++i) {
      Column->CurrentValueIndex = i;
      source->CurrentValueIndex = i;
      // A leaf cell summarises its own data column, so the range starts and ends at the same
      // index. It must be set before the cell is processed.
      SetSummaryRange(DataIndex, DataIndex);
      for (int32_t c = 0; c < FLeafGroupWidth; ++c)
        if (!ProcessCellInColumn(Row, CheckedCount(int64_t(Col) + c), Column)) return false;
      Col = CheckedCount(int64_t(Col) + FLeafGroupWidth);
      ++DataIndex;
    }
  }
  const int32_t summary = source->SummaryColCount;
  if (summary > 0) {
    // By now DataIndex has passed the leaves of this group: after a first group of 3 leaves, a
    // second one with 2 gives the range 3 to 4. The loops above left narrower ranges behind, so it
    // is set anew.
    SetSummaryRange(start, DataIndex - 1);
    for (int32_t s = 0; s < summary; ++s)
      if (!ProcessCellInColumn(Row, CheckedCount(int64_t(Col) + s), Column->Parent)) return false;
    Col = CheckedCount(int64_t(Col) + summary);
  }
  return true;
}

}  // namespace zk
