/*
 * Holds the settings that tie blocks of report table rows to data queries, and the
 * cross-tabulation settings, and decides whether they fit the table they belong to. Top-level
 * rules count rows from the table's start, nested rules from their parent's first row, so a nested
 * position is found by climbing the owner chain and adding up offsets. Validity is asked in two
 * parts, the settings themselves and their place in the table's current cells, and nothing is
 * cached, so each answer reflects the table at the time of the call. Column copying and
 * cross-tabulation meet in the rule check: copy settings are examined only while the
 * cross-tabulation has no levels. Copying between objects replaces nested collections last, and
 * streaming is split between published properties and hand-defined entries for colours and
 * variants.
 */
#include "generation/fmxZKReportTableRules.h"

#include <algorithm>
#include <climits>
#include <string>

#include "data/fmxZKReportDataProvider.h"
#include "generation/fmxZKReportTable.h"
#include "generation/fmxZKReportTableInternal.h"
#include "rtl/PropertyStream.h"

namespace zk {

namespace {

// Brings a sum computed in 64 bits back to int by saturating instead of wrapping: INT_MAX + 1
// becomes INT_MAX, so an oversized position stays large and still fails the range checks that
// follow.
int ClampToInt(int64_t V) {
  return V < INT_MIN ? INT_MIN : (V > INT_MAX ? INT_MAX : static_cast<int>(V));
}

// Runs a check that must answer instead of raising: any failure of the
// table's operations (an index out of range) makes the answer false.
template <class F>
bool SafeCheck(F&& Check) {
  try {
    return Check();
  } catch (const Exception&) {
    // Only the runtime library's Exception and its descendants become a false answer; anything
    // else thrown still passes through to the caller.
    return false;
  }
}

// Copies Source's rules into Dest through a scratch copy, so that a source
// living inside Dest's own rules survives Dest being cleared.
void AssignNestedRules(TZKRowGenerationNestedRules& Dest, TZKRowGenerationNestedRules* Source) {
  // Source and Dest being one object needs no work, and leaving here avoids two full copies of the
  // rule tree.
  if (Source == &Dest) return;
  if (!Source) {
    Dest.Assign(nullptr);  // the assignment error
    return;
  }
  // The scratch collection has no owner rule, so its rules find no table: destroying them at the
  // end of this function cannot touch the table's selected rule.
  TZKRowGenerationNestedRules scratch(nullptr);
  scratch.Assign(Source);
  Dest.Assign(&scratch);
}

}  // namespace

// ---- collections ------------------------------------------------------------------------

TZKRowGenerationRules::TZKRowGenerationRules(TZKReportTableItemInfo* AOwner)
    : TOwnedCollection(AOwner, TCollectionItemClass::Of<TZKRowGenerationRule>()), FTable(AOwner) {}

TZKRowGenerationRules::~TZKRowGenerationRules() {
  // Rules go while the collection is whole, so that each finds its table.
  Clear();
}

// The cast holds because the constructor registers TZKRowGenerationRule as the item class of this
// collection.
TZKRowGenerationRule* TZKRowGenerationRules::Add() { return static_cast<TZKRowGenerationRule*>(TCollection::Add()); }

TZKRowGenerationRule* TZKRowGenerationRules::GetItems(int Index) const {
  return static_cast<TZKRowGenerationRule*>(GetItem(Index));
}

// Starts from the table's row count and lowers it to the smallest first row of the rules. In a
// table of 10 rows with rules starting at 6 and 4 the answer is 4; with no rules it is 10, which
// means that no row is governed by a rule.
int TZKRowGenerationRules::GetFirstRow() const {
  int result = FTable ? FTable->GetRowCount() : 0;
  for (int i = 0; i < GetCount(); ++i) result = std::min(result, GetItems(i)->GetFirstRow());
  return result;
}

// AOwner may be null, as it is for the scratch copy used in assignments; GetTable then answers
// null as well.
TZKRowGenerationNestedRules::TZKRowGenerationNestedRules(TZKRowGenerationCustomRule* AOwner)
    : TOwnedCollection(AOwner, TCollectionItemClass::Of<TZKRowGenerationNestedRule>()), FOwnerRule(AOwner) {}

// Clearing here, as in the top-level collection, lets each nested rule still recognise its
// collection by type in FindTable. In the base destructor that type would already be gone.
TZKRowGenerationNestedRules::~TZKRowGenerationNestedRules() { Clear(); }

TZKRowGenerationNestedRule* TZKRowGenerationNestedRules::Add() {
  return static_cast<TZKRowGenerationNestedRule*>(TCollection::Add());
}

TZKRowGenerationNestedRule* TZKRowGenerationNestedRules::GetItems(int Index) const {
  return static_cast<TZKRowGenerationNestedRule*>(GetItem(Index));
}

TZKReportTableItemInfo* TZKRowGenerationNestedRules::GetTable() const {
  return FOwnerRule ? FOwnerRule->GetTable() : nullptr;
}

// ---- TZKRowGenerationCustomRule -------------------------------------------------------------

TZKRowGenerationCustomRule::TZKRowGenerationCustomRule(TCollection* Collection)
    : TCollectionItem(Collection), FSubRules(std::make_unique<TZKRowGenerationNestedRules>(this)) {}

TZKRowGenerationCustomRule::~TZKRowGenerationCustomRule() {
  // The derived parts are gone by now: the table is found without virtual calls.
  TZKReportTableItemInfo* table = FindTable();
  // The table holds a plain pointer to the selected rule, so it must be reset before this object
  // disappears.
  if (table && table->GetSelectedRule() == this) table->SetSelectedRule(nullptr);
  // Nested rules are destroyed while this rule still knows its collection, because their own
  // destructors climb through it to reach the table and drop the selection.
  FSubRules.reset();
}

// Climbs from item to collection to owner rule until it meets a top-level collection, which knows
// the table. A rule nested two levels deep passes two nested collections and then the top-level
// one. A rule without a collection, or in a collection of another kind, gives null.
TZKReportTableItemInfo* TZKRowGenerationCustomRule::FindTable() const {
  const TCollectionItem* item = this;
  // Nesting is bounded by the objects themselves; the walk goes up one
  // owner per step.
  while (item) {
    TCollection* c = item->GetCollection();
    if (!c) return nullptr;
    if (auto* rules = ObjectAs<TZKRowGenerationRules>(c)) return rules->GetTable();
    auto* nested = ObjectAs<TZKRowGenerationNestedRules>(c);
    if (!nested) return nullptr;
    item = nested->GetOwnerRule();
  }
  return nullptr;
}

// The rules are copied, so the caller keeps ownership of Value. Passing this rule's own collection
// changes nothing.
void TZKRowGenerationCustomRule::SetSubRules(TZKRowGenerationNestedRules* Value) {
  AssignNestedRules(*FSubRules, Value);
}

// Compares the half-open row ranges from first row to first row plus count, looking at rows only
// and not at columns. Rows 2 to 4 (first 2, count 3) overlap a rule starting at 4, since 4 < 5,
// but not one starting at 5. Both first rows must be counted from the same base, so the result is
// meaningful only for rules of one collection.
bool TZKRowGenerationCustomRule::Overlaps(const TZKRowGenerationCustomRule* Rule) const {
  if (!Rule) return false;
  // Widened to 64 bits so that a first row plus a row count near INT_MAX cannot overflow.
  const int64_t a = FFirstRow, b = Rule->FFirstRow;
  if (b <= a) return a < b + Rule->FRowCount;
  return b < a + FRowCount;
}

// Tests each direct sub-rule and each pair of them once. It does not descend further, and IsValid
// of a nested rule does not look at its own sub-rules, so checking a whole tree takes a call on
// each rule in it.
bool TZKRowGenerationCustomRule::AreSubRulesValid() {
  for (int i = 0; i < FSubRules->GetCount(); ++i) {
    TZKRowGenerationNestedRule* rule = FSubRules->GetItems(i);
    if (!rule->IsValid()) return false;
    for (int j = 0; j < i; ++j)
      if (rule->Overlaps(FSubRules->GetItems(j))) return false;
  }
  return true;
}

// Looks for another rule in the same collection whose rows meet this one's. A rule outside any
// collection has no siblings and gives false.
bool TZKRowGenerationCustomRule::OverlapSiblings() const {
  TCollection* c = GetCollection();
  if (!c) return false;
  for (int i = 0; i < c->GetCount(); ++i) {
    auto* other = ObjectAs<TZKRowGenerationCustomRule>(c->GetItem(i));
    if (other && other != this && Overlaps(other)) return true;
  }
  return false;
}

// Copies what both kinds of rule share, so a nested rule can be assigned to a top-level one and
// the reverse. A source that is no rule at all is left to the base class.
void TZKRowGenerationCustomRule::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKRowGenerationCustomRule>(Source)) {
    if (s == this) return;
    FDataQuery = s->FDataQuery;
    FName = s->FName;
    FFirstRow = s->FFirstRow;
    FRowCount = s->FRowCount;
    FHighlightColor = s->FHighlightColor;
    // This must stay the last use of s: when s is nested somewhere below this rule, replacing the
    // sub-rules destroys it.
    SetSubRules(s->GetSubRules());
    return;
  }
  TCollectionItem::Assign(Source);
}

// The colour is streamed through these two entries, colour first and opacity second; the published
// HighlightAlphaColor is marked as not stored, so the value is not written twice.
void TZKRowGenerationCustomRule::DefineProperties(TFiler& Filer) {
  TCollectionItem::DefineProperties(Filer);
  DefineReportColorEntries(Filer, u"HighlightColor", FHighlightColor, DefaultHighlightColor);
}

// ---- TZKRowGenerationRule -----------------------------------------------------------------------

TZKRowGenerationRule::TZKRowGenerationRule(TCollection* Collection) : TZKRowGenerationCustomRule(Collection) {}

TZKRowGenerationRule::~TZKRowGenerationRule() {
  for (auto& s : FScripts) s.reset();
}

// Recognises only a top-level collection; outside one the rule has no table, and the checks below
// treat that as an invalid position.
TZKReportTableItemInfo* TZKRowGenerationRule::GetTable() const {
  auto* rules = ObjectAs<TZKRowGenerationRules>(GetCollection());
  return rules ? rules->GetTable() : nullptr;
}

// Ends the recursion of the nested version: a top-level rule's row is already a table row, and it
// spans the full width, so nothing is skipped on either side.
void TZKRowGenerationRule::GetPositionInTable(int& AFirstRow, int& ASkipLeftColCount, int& ASkipRightColCount) const {
  AFirstRow = GetFirstRow();
  ASkipLeftColCount = 0;
  ASkipRightColCount = 0;
}

// The rows must lie inside the table, and the table must allow a split above the first and below
// the last of them, so that no cell crosses the block's edge. In a table of 10 rows, first row 8
// with count 2 ends at 10 and fits, while count 3 ends at 11 and fails.
bool TZKRowGenerationRule::IsValidPosition() {
  return SafeCheck([&] {
    TZKReportTableItemInfo* t = GetTable();
    if (GetFirstRow() < 0 || GetRowCount() < 1 || !t) return false;
    const int64_t end = int64_t(GetFirstRow()) + GetRowCount();
    if (end > t->GetRowCount()) return false;
    // end is the row after the block, so the block's bottom row is end - 1. The cast is sound
    // because end has just been checked against the row count.
    return t->CanSplitAboveRow(GetFirstRow(), 0, -1) && t->CanSplitBelowRow(static_cast<int>(end - 1), 0, -1);
  });
}

// Needs a data query and a valid position. Sub-rules and overlaps with siblings are not part of
// this answer; AreSubRulesValid and OverlapSiblings cover them.
bool TZKRowGenerationRule::IsValid() {
  if (GetDataQuery().empty() || !IsValidPosition()) return false;
  if (FCopyColCount >= 1) {
    TZKReportTableItemInfo* t = GetTable();
    // Once the cross-tabulation has levels, the copy settings are not examined and cannot make the
    // rule invalid.
    if (t && t->GetCrossTabulation()->GetLevels()->GetCount() == 0 && !IsValidColCopy()) return false;
  }
  return true;
}

// Turns a script kind into an array index and raises EListError for a value outside the array, so
// a bad cast cannot reach past FScripts.
size_t TZKRowGenerationRule::CheckScript(TZKReportScript Index) {
  const int i = static_cast<int>(Index);
  if (i < 0 || i >= ZKReportScriptCount)
    throw EListError(u"List index out of bounds (" + UTF8ToString(std::to_string(i)) + u")");
  return static_cast<size_t>(i);
}

// Creates the list on first request, so the result is never null and remains owned by the rule.
// Code that only wants to know whether a script exists should use GetScriptNoCreate, which leaves
// an empty slot empty.
TStringList* TZKRowGenerationRule::GetScript(TZKReportScript Index) {
  std::unique_ptr<TStringList>& slot = FScripts[CheckScript(Index)];
  if (!slot) slot = std::make_unique<TStringList>();
  return slot.get();
}

TStringList* TZKRowGenerationRule::GetScriptNoCreate(TZKReportScript Index) const {
  return FScripts[CheckScript(Index)].get();
}

void TZKRowGenerationRule::SetScript(TZKReportScript Index, TStrings* Value) {
  AssignOrFreeStrings(FScripts[CheckScript(Index)], Value);
}

// Counts how many blocks of copied columns fit, the original included, each taken with its
// spacing. With 10 columns, first column 1, 2 columns per block and 1 of spacing, the step is 3
// and the count is 9 / 3 = 3. A step below 1 gives 0.
int TZKRowGenerationRule::GetCopyCount() const {
  const int64_t step = int64_t(FCopyColCount) + FCopySpacingColCount;
  if (step < 1) return 0;
  TZKReportTableItemInfo* t = GetTable();
  const int64_t cols = t ? t->GetColCount() : 0;
  int64_t n = (cols - FCopyFirstCol) / step;  // C++ division truncates towards zero
  // A maximum of 0 or less sets no limit.
  if (FCopyMaxCount > 0 && FCopyMaxCount < n) n = FCopyMaxCount;
  // One block is just the original with nothing repeated, so it is reported as no copying.
  if (n == 1) return 0;
  return ClampToInt(n);
}

// Valid when copying is off (count 0), or when the first block lies inside the table, can be split
// off on both sides, and at least one further block has the same cell structure. Only spans are
// compared, not cell contents.
bool TZKRowGenerationRule::IsValidColCopy() const {
  if (FCopyColCount == 0) return true;
  return SafeCheck([&] {
    TZKReportTableItemInfo* t = GetTable();
    const int64_t cols = t ? t->GetColCount() : 0;
    if (FCopyColCount < 1 || FCopyFirstCol < 0 || int64_t(FCopyFirstCol) + FCopyColCount > cols ||
        FCopySpacingColCount < 0)
      return false;
    const int n = GetCopyCount();
    if (n < 2 || !t) return false;
    const int first = GetFirstRow();
    const int last = ClampToInt(int64_t(first) + GetRowCount() - 1);
    // Splits are asked for the first block only, and only over this rule's rows; the comparison
    // below then requires the other blocks to have matching cells.
    if (!t->CanSplitToTheLeftFromCol(FCopyFirstCol, first, last) ||
        !t->CanSplitToTheRightFromCol(FCopyFirstCol + FCopyColCount - 1, first, last))
      return false;
    const int64_t step = int64_t(FCopyColCount) + FCopySpacingColCount;
    for (int k = 1; k < n; ++k) {
      // Continuing the example of first column 1 and step 3, block k = 2 starts at 1 + 2 * 3 = 7,
      // so columns 7 and 8 are compared with 1 and 2. GetCopyCount keeps each such column below
      // the column count.
      const int64_t offset = FCopyFirstCol + k * step;
      for (int j = 0; j < FCopyColCount; ++j) {
        for (int r = first; r <= last; ++r) {
          TZKTableCellData* a = t->GetCells(r, FCopyFirstCol + j);
          TZKTableCellData* b = t->GetCells(r, ClampToInt(offset + j));
          // Slots without a cell of their own must match too: null in both is fine, null in only
          // one means that the merging differs.
          if (!a && !b) continue;
          if (!a || !b || a->GetColSpan() != b->GetColSpan() || a->GetRowSpan() != b->GetRowSpan()) return false;
        }
      }
    }
    return true;
  });
}

// A source that is not a top-level rule skips this part but still reaches the base class, which
// takes the shared settings from a nested rule and leaves the fields listed here unchanged.
void TZKRowGenerationRule::Assign(TPersistent* Source) {
  auto* s = ObjectAs<TZKRowGenerationRule>(Source);
  if (s == this) return;
  if (s) {
    FKeyFieldNames = s->FKeyFieldNames;
    FAllowSummaryCols = s->FAllowSummaryCols;
    FAllowSummaryRows = s->FAllowSummaryRows;
    FCaseSensitive = s->FCaseSensitive;
    FCopyFirstCol = s->FCopyFirstCol;
    FCopyColCount = s->FCopyColCount;
    FCopySpacingColCount = s->FCopySpacingColCount;
    FCopyMaxCount = s->FCopyMaxCount;
    for (int i = 0; i < ZKReportScriptCount; ++i) {
      const auto kind = static_cast<TZKReportScript>(i);
      // Reading without creating keeps the source unchanged: a script it never had arrives as null
      // instead of as a new empty list.
      SetScript(kind, s->GetScriptNoCreate(kind));
    }
    FEssential = s->FEssential;
  }
  TZKRowGenerationCustomRule::Assign(Source);
}

// ---- TZKRowGenerationNestedRule ----------------------------------------------------------------------

TZKRowGenerationNestedRule::TZKRowGenerationNestedRule(TCollection* Collection)
    : TZKRowGenerationCustomRule(Collection) {}

// The parent is the rule that owns the collection; it is null when the rule stands in no nested
// collection or in one without an owner.
TZKRowGenerationCustomRule* TZKRowGenerationNestedRule::GetParentRule() const {
  auto* nested = ObjectAs<TZKRowGenerationNestedRules>(GetCollection());
  return nested ? nested->GetOwnerRule() : nullptr;
}

TZKReportTableItemInfo* TZKRowGenerationNestedRule::GetTable() const {
  auto* nested = ObjectAs<TZKRowGenerationNestedRules>(GetCollection());
  return nested ? nested->GetTable() : nullptr;
}

// Adds this rule's offsets to the parent's position, which the parent finds in the same way. With
// a top-level rule at row 3, a sub-rule at row 1 skipping 1 left column, and a sub-rule of that
// one at row 2 skipping 2 more, the innermost starts at table row 3 + 1 + 2 = 6 and skips 3
// columns on the left.
void TZKRowGenerationNestedRule::GetPositionInTable(int& AFirstRow, int& ASkipLeftColCount,
                                                    int& ASkipRightColCount) const {
  int row = 0, left = 0, right = 0;
  if (TZKRowGenerationCustomRule* parent = GetParentRule()) parent->GetPositionInTable(row, left, right);
  AFirstRow = ClampToInt(int64_t(row) + GetFirstRow());
  ASkipLeftColCount = ClampToInt(int64_t(left) + FSkipLeftColCount);
  ASkipRightColCount = ClampToInt(int64_t(right) + FSkipRightColCount);
}

// A nested block is a rectangle, so unlike a top-level rule it must be separable on all four
// sides. Its rows must also fit within the parent's row count, which is checked in the parent's
// own numbering before table positions are worked out.
bool TZKRowGenerationNestedRule::IsValidPosition() {
  return SafeCheck([&] {
    TZKRowGenerationCustomRule* parent = GetParentRule();
    TZKReportTableItemInfo* t = GetTable();
    if (!parent || !t) return false;
    if (GetFirstRow() < 0 || GetRowCount() < 1 || int64_t(GetFirstRow()) + GetRowCount() > parent->GetRowCount())
      return false;
    int row, skipL, skipR;
    GetPositionInTable(row, skipL, skipR);
    const int64_t left = skipL;
    // Both right and last are inclusive. In a table of 6 columns with 1 skipped on the left and 2
    // on the right, the block covers columns 1 to 3.
    const int64_t right = int64_t(t->GetColCount()) - skipR - 1;
    const int64_t last = int64_t(row) + GetRowCount() - 1;
    // A negative skip would reach outside the table: never a valid position.
    if (right < left || left < 0 || right >= t->GetColCount() || row < 0 || last >= t->GetRowCount()) return false;
    const int l = static_cast<int>(left), r = static_cast<int>(right), lr = static_cast<int>(last);
    return t->CanSplitAboveRow(row, l, r) && t->CanSplitBelowRow(lr, l, r) &&
           t->CanSplitToTheLeftFromCol(l, row, lr) && t->CanSplitToTheRightFromCol(r, row, lr);
  });
}

bool TZKRowGenerationNestedRule::IsValid() { return !GetDataQuery().empty() && IsValidPosition(); }

void TZKRowGenerationNestedRule::Assign(TPersistent* Source) {
  auto* s = ObjectAs<TZKRowGenerationNestedRule>(Source);
  if (s == this) return;
  if (s) {
    FSkipLeftColCount = s->FSkipLeftColCount;
    FSkipRightColCount = s->FSkipRightColCount;
    FMergeWithPrevious = s->FMergeWithPrevious;
  }
  // Called after the fields above are copied, because replacing the sub-rules in the base class
  // may destroy a source nested below this rule.
  TZKRowGenerationCustomRule::Assign(Source);
}

// ---- cross-tabulation settings ------------------------------------------------------------------------

TZKCrossTabLevel::TZKCrossTabLevel(TCollection* Collection) : TCollectionItem(Collection) {}

void TZKCrossTabLevel::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKCrossTabLevel>(Source)) {
    if (s == this) return;
    FMinValue = s->FMinValue;
    FDataQuery = s->FDataQuery;
    FFieldName = s->FFieldName;
    FCaptionFieldName = s->FCaptionFieldName;
    FDataQueryFieldName = s->FDataQueryFieldName;
    FMaxValue = s->FMaxValue;
    FStep = s->FStep;
    FCaseSensitive = s->FCaseSensitive;
    FSortType = s->FSortType;
    FClearEmptySummaryCols = s->FClearEmptySummaryCols;
    FMaxColCount = s->FMaxColCount;
    return;
  }
  TCollectionItem::Assign(Source);
}

// The bounds and the step are variants, so they have no published property and are streamed here,
// each under its own name and only when not Empty.
void TZKCrossTabLevel::DefineProperties(TFiler& Filer) {
  TCollectionItem::DefineProperties(Filer);
  DefineReportVariant(Filer, u"MinValue", FMinValue);
  DefineReportVariant(Filer, u"MaxValue", FMaxValue);
  DefineReportVariant(Filer, u"Step", FStep);
}

TZKCrossTabLevels::TZKCrossTabLevels(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TCollectionItemClass::Of<TZKCrossTabLevel>()) {}

TZKCrossTabLevel* TZKCrossTabLevels::Add() { return static_cast<TZKCrossTabLevel*>(TCollection::Add()); }

TZKCrossTabLevel* TZKCrossTabLevels::GetItems(int Index) const {
  return static_cast<TZKCrossTabLevel*>(GetItem(Index));
}

TZKCrossTab::TZKCrossTab(TZKReportTableItemInfo* AOwner)
    : FTable(AOwner), FLevels(std::make_unique<TZKCrossTabLevels>(this)) {}

TZKCrossTab::~TZKCrossTab() = default;

// The levels are copied, and Value stays with the caller. Assigning the collection to itself is
// skipped so that it is not replaced while being read.
void TZKCrossTab::SetLevels(TZKCrossTabLevels* Value) {
  if (Value != FLevels.get()) FLevels->Assign(Value);
}

bool TZKCrossTab::AreAllFieldsDefined() const {
  for (int i = 0; i < FLevels->GetCount(); ++i)
    if (FLevels->GetItems(i)->GetFieldName().empty()) return false;
  return true;
}

// Only the two data query generation types use a query per level, so the other types pass without
// a look at the levels.
bool TZKCrossTab::AreAllDataQueriesDefined() const {
  if (FColumnGenerationType != zkcgtDataQuerySeparate && FColumnGenerationType != zkcgtDataQueryCascade) return true;
  for (int i = 0; i < FLevels->GetCount(); ++i)
    if (FLevels->GetItems(i)->GetDataQuery().empty()) return false;
  return true;
}

namespace {

// Decides whether a level's bounds and step can produce a finite run of columns. Bounds 1 and 10
// with step 3 pass, as do 10 and 1 with step -3, while 1 and 10 with step -3 fail because they
// move away from the maximum.
bool IsRangeLevelValid(const TZKCrossTabLevel& L) {
  const Variant& mn = L.GetMinValue();
  const Variant& mx = L.GetMaxValue();
  const Variant& step = L.GetStep();
  // The variant types must be identical, so an Integer minimum with a Double maximum is refused
  // even if the numbers would compare well.
  if (mn.Type() != mx.Type()) return false;
  const TZKReportFieldType ft = TZKReportQueryProcessor::GetVariantType(mn);
  switch (ft) {
    case zkrftInteger:
    case zkrftFloat:
    case zkrftBoolean:
    case zkrftDateTime:
    case zkrftTime:
    case zkrftMinutes:
    case zkrftSeconds:
    case zkrftMilliseconds: break;
    default: return false;
  }
  // Booleans have just two values, so no step is looked at.
  if (ft == zkrftBoolean) return true;
  // Equal bounds describe a single value, for which any step, even an Empty one, is accepted.
  if (TZKReportQueryProcessor::AreEqualVariants(ft, mn, mx, false)) return true;
  // This comparison relies on the date and time kinds standing together in the enumeration; a kind
  // inserted between them would also be held to a floating-point step. The other kinds need a step
  // of the same type as the bounds.
  if (ft >= zkrftDateTime && ft <= zkrftMilliseconds) {
    if (!VarIsFloat(step)) return false;
  } else if (step.Type() != mn.Type()) {
    return false;
  }
  if (TZKReportQueryProcessor::AreEqualVariants(ft, step, Variant(int32_t(0)), false)) return false;
  // Equal bounds and a zero step are ruled out above, so a false on either side means strictly
  // descending and strictly negative, and comparing the two answers compares directions.
  return (mn < mx) == (step > Variant(int32_t(0)));
}

}  // namespace

bool TZKCrossTab::AreAllRangesValid() const {
  if (FColumnGenerationType != zkcgtRange) return true;
  for (int i = 0; i < FLevels->GetCount(); ++i) {
    const TZKCrossTabLevel& level = *FLevels->GetItems(i);
    // Guarded level by level, since comparing variants can raise; such a level counts as invalid.
    if (!SafeCheck([&] { return IsRangeLevelValid(level); })) return false;
  }
  return true;
}

// Judges the settings alone; whether the block fits the table is answered by IsValidPosition. No
// levels means no cross-tabulation, which is valid, and each generation type needs a field name in
// each level.
bool TZKCrossTab::IsValid() const {
  if (FLevels->GetCount() == 0) return true;
  if (!AreAllFieldsDefined()) return false;
  switch (FColumnGenerationType) {
    case zkcgtDataQuerySeparate:
    case zkcgtDataQueryCascade: return AreAllDataQueriesDefined();
    case zkcgtRange: return AreAllRangesValid();
    default: return true;
  }
}

// The block has one row per level, starting at FFirstRow, and is as wide as the cell at its top
// left. The checks make sure these columns can be repeated without tearing cells above, inside or
// below the block.
bool TZKCrossTab::IsValidPosition() const {
  const int levels = FLevels->GetCount();
  if (levels == 0) return true;
  return SafeCheck([&] {
    TZKReportTableItemInfo* t = FTable;
    if (!t) return false;
    const int64_t blockEnd = int64_t(FFirstRow) + levels;  // the row after the block
    if (FColumn < 0 || FColumn >= t->GetColCount() || FFirstRow < 0 || blockEnd > t->GetRowCount()) return false;
    TZKRowGenerationRules* rules = t->GetRowGenerationRules();
    // Rows generated from data must start below the level rows: with first row 1 and 3 levels,
    // blockEnd is 4 and a rule at row 3 is refused.
    for (int i = 0; i < rules->GetCount(); ++i)
      if (rules->GetItems(i)->GetFirstRow() < blockEnd) return false;
    TZKTableCellData* c = t->GetCells(FFirstRow, FColumn);
    if (!c || c->GetRowSpan() != 1) return false;
    const int right = FColumn + c->GetColSpan();  // the block covers FColumn .. right - 1
    int mr, mc;
    // Rows above the block: cells reaching into it from the left must cover
    // it, cells at its right edge must end there.
    for (int r = 0; r < FFirstRow; ++r) {
      // With the block on columns 2 to 4, right is 5. A cell from column 1 with span 4 ends at 5
      // and covers the block, while span 3 ends at 4 and is refused. A cell that starts exactly at
      // FColumn passes this test whatever its width.
      TZKTableCellData* m = t->GetMainCell(r, FColumn, mr, mc);
      if (mc != FColumn && (!m || mc + m->GetColSpan() < right)) return false;
      m = t->GetMainCell(r, right - 1, mr, mc);
      if (mc > FColumn && (!m || mc + m->GetColSpan() != right)) return false;
    }
    // The other level rows: one cell per row at the block's column, each no
    // wider than the one above; the cells beside it stay inside the block.
    for (int r = FFirstRow + 1; r < blockEnd; ++r) {
      TZKTableCellData* cur = t->GetCells(r, FColumn);
      TZKTableCellData* above = t->GetCells(r - 1, FColumn);
      // Each row is compared with the one just above it, so widths can shrink from level to level
      // but not grow again: 3, 2, 2 passes and 3, 1, 2 fails.
      if (!cur || !above || cur->GetRowSpan() != 1 || cur->GetColSpan() > above->GetColSpan()) return false;
      for (int col = FColumn + 1; col < right; ++col) {
        TZKTableCellData* x = t->GetCells(r, col);
        // Slots without a cell of their own are passed over. A cell may span several level rows as
        // long as it does not run past the block's right edge or its last row.
        if (x && (col + x->GetColSpan() > right || r + x->GetRowSpan() > blockEnd)) return false;
      }
    }
    // Rows from the second below the block: the block's columns are cut off
    // on both sides.
    for (int64_t r = blockEnd + 1; r < t->GetRowCount(); ++r) {
      const int row = static_cast<int>(r);
      t->GetMainCell(row, FColumn, mr, mc);
      // The cell covering the block's first column must begin there; one that begins further left
      // would join the repeated columns to a fixed one.
      if (mc != FColumn) return false;
      TZKTableCellData* m = t->GetMainCell(row, right - 1, mr, mc);
      if (!m || mc + m->GetColSpan() != right) return false;
    }
    return true;
  });
}

// FTable is not copied: the settings move over, but the target stays with its own table.
void TZKCrossTab::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKCrossTab>(Source)) {
    if (s == this) return;
    FColumnGenerationType = s->FColumnGenerationType;
    FColumn = s->FColumn;
    FFirstRow = s->FFirstRow;
    FTextForEmptyCells = s->FTextForEmptyCells;
    FHighlightColor = s->FHighlightColor;
    FMaxColCount = s->FMaxColCount;
    SetLevels(s->GetLevels());
    return;
  }
  TPersistent::Assign(Source);
}

void TZKCrossTab::DefineProperties(TFiler& Filer) {
  TPersistent::DefineProperties(Filer);
  DefineReportColorEntries(Filer, u"HighlightColor", FHighlightColor, DefaultHighlightColor);
}

// ---- published properties --------------------------------------------------------------------------------

namespace {

// Storage test for properties that are published for access only; their value reaches the stream
// through DefineProperties.
template <class T>
bool NeverStored(T&) {
  return false;
}

// Makes a plain getter for one script kind, so that the four scripts can be published as separate
// properties. It goes through GetScript, so asking for the property creates an empty list where
// none existed.
template <TZKReportScript Kind>
TPersistent* RuleScript(TZKRowGenerationRule& R) {
  return R.GetScript(Kind);
}

}  // namespace

// Registers the settings common to both kinds of rule; the derived classes below register only
// their additions. A default given here has to agree with the field's initial value, since a value
// left out of the stream is not set again on reading.
ZK_PUBLISHED_PROPERTIES(TZKRowGenerationCustomRule, P) {
  using T = TZKRowGenerationCustomRule;
  P.Color(u"HighlightAlphaColor", &T::GetHighlightAlphaColor, &T::SetHighlightAlphaColor).Stored(&NeverStored<T>);
  P.Integer(u"FirstRow", &T::GetFirstRow, &T::SetFirstRow).Default(0);
  P.Integer(u"RowCount", &T::GetRowCount, &T::SetRowCount).Default(1);
  P.String(u"DataQuery", &T::GetDataQuery, &T::SetDataQuery);
  P.String(u"Name", &T::GetName, &T::SetName);
  P.Collection(u"SubRules", [](T& R) -> TPersistent* { return R.GetSubRules(); });
}

ZK_PUBLISHED_PROPERTIES(TZKRowGenerationRule, P) {
  using T = TZKRowGenerationRule;
  P.String(u"KeyFieldNames", &T::GetKeyFieldNames, &T::SetKeyFieldNames);
  P.Boolean(u"CaseSensitive", &T::GetCaseSensitive, &T::SetCaseSensitive).Default(false);
  P.Boolean(u"AllowSummaryCols", &T::GetAllowSummaryCols, &T::SetAllowSummaryCols).Default(true);
  P.Boolean(u"AllowSummaryRows", &T::GetAllowSummaryRows, &T::SetAllowSummaryRows).Default(true);
  P.Integer(u"CopyFirstCol", &T::GetCopyFirstCol, &T::SetCopyFirstCol).Default(0);
  P.Integer(u"CopyColCount", &T::GetCopyColCount, &T::SetCopyColCount).Default(0);
  P.Integer(u"CopySpacingColCount", &T::GetCopySpacingColCount, &T::SetCopySpacingColCount).Default(0);
  P.Integer(u"CopyMaxCount", &T::GetCopyMaxCount, &T::SetCopyMaxCount).Default(0);
  P.Object(u"Script_OnStart", &RuleScript<zkrsOnStart>);
  P.Object(u"Script_OnEnd", &RuleScript<zkrsOnEnd>);
  P.Object(u"Script_BeforeRecord", &RuleScript<zkrsBeforeRecord>);
  P.Object(u"Script_AfterRecord", &RuleScript<zkrsAfterRecord>);
  P.Boolean(u"Essential", &T::GetEssential, &T::SetEssential).Default(false);
}

ZK_PUBLISHED_PROPERTIES(TZKRowGenerationNestedRule, P) {
  using T = TZKRowGenerationNestedRule;
  P.Integer(u"SkipLeftColCount", &T::GetSkipLeftColCount, &T::SetSkipLeftColCount).Default(0);
  P.Integer(u"SkipRightColCount", &T::GetSkipRightColCount, &T::SetSkipRightColCount).Default(0);
  P.Boolean(u"MergeWithPrevious", &T::GetMergeWithPrevious, &T::SetMergeWithPrevious).Default(false);
}

ZK_PUBLISHED_PROPERTIES(TZKCrossTabLevel, P) {
  using T = TZKCrossTabLevel;
  P.String(u"FieldName", &T::GetFieldName, &T::SetFieldName);
  P.String(u"CaptionFieldName", &T::GetCaptionFieldName, &T::SetCaptionFieldName);
  P.String(u"DataQueryFieldName", &T::GetDataQueryFieldName, &T::SetDataQueryFieldName);
  P.String(u"DataQuery", &T::GetDataQuery, &T::SetDataQuery);
  P.Boolean(u"CaseSensitive", &T::GetCaseSensitive, &T::SetCaseSensitive).Default(false);
  // The names correspond to enumeration values by position, so a new sort type needs its name at
  // the matching place.
  P.Enumeration(u"SortType", &T::GetSortType, &T::SetSortType,
                {u"zkrstNoSort", u"zkrstAscending", u"zkrstDescending", u"zkrstCaptionsAscending",
                 u"zkrstCaptionsDescending"})
      .Default(zkrstAscending);
  P.Boolean(u"ClearEmptySummaryCols", &T::GetClearEmptySummaryCols, &T::SetClearEmptySummaryCols);
  P.Integer(u"MaxColCount", &T::GetMaxColCount, &T::SetMaxColCount).Default(100);
}

ZK_PUBLISHED_PROPERTIES(TZKCrossTab, P) {
  using T = TZKCrossTab;
  P.Color(u"HighlightAlphaColor", &T::GetHighlightAlphaColor, &T::SetHighlightAlphaColor).Stored(&NeverStored<T>);
  P.Enumeration(u"ColumnGenerationType", &T::GetColumnGenerationType, &T::SetColumnGenerationType,
                {u"zkcgtAutoSeparate", u"zkcgtAutoGroup", u"zkcgtDataQuerySeparate", u"zkcgtDataQueryCascade",
                 u"zkcgtRange"})
      .Default(zkcgtAutoSeparate);
  P.Integer(u"Column", &T::GetColumn, &T::SetColumn).Default(0);
  P.Integer(u"FirstRow", &T::GetFirstRow, &T::SetFirstRow).Default(0);
  P.String(u"TextForEmptyCells", &T::GetTextForEmptyCells, &T::SetTextForEmptyCells);
  P.Integer(u"MaxColCount", &T::GetMaxColCount, &T::SetMaxColCount).Default(1000);
  // The levels are published as the collection this object owns, so reading fills the existing
  // collection and does not replace it.
  P.Collection(u"Levels", [](T& C) -> TPersistent* { return C.GetLevels(); });
}

}  // namespace zk
