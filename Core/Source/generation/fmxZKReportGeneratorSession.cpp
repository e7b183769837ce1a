// The generation session: the stack of active data queries of one run, the
// lookups made against it, and the hidden scratch document.
#include "generation/fmxZKReportCrossTab.h"
#include "generation/fmxZKReportGenerator.h"
#include "generation/fmxZKReportGeneratorInternal.h"
#include "generation/fmxZKReportGeneratorScripts.h"
#include "generation/fmxZKReportTable.h"
#include "scrivane/Scrivane.h"
#include "scrivane/Style.h"
#include "scrivane/ZKData.h"
#include "scrivane/ZKStrUtils.h"

namespace zk {

namespace {

// The variables of the report table that opened a level, if any.
TStringList* TableVariables(TZKReportTableItemInfo* Table) {
  // Levels opened without a table, such as the one ProcessMainDataQuery pushes, give null here,
  // which FindVariableLine answers with -1.
  return Table ? Table->GetVariables() : nullptr;
}

// Whether the name of Line (its text before Separator; empty without one)
// is LowerName when both are lowered as zkgen::LowerName does. A name of
// ASCII letters is compared in place; any other goes through LowerName.
bool LineHasName(const UnicodeString& Line, Char Separator, const UnicodeString& LowerName) {
  const size_t p = Line.find(Separator);
  // With "=" as separator, "Total=5" gives n = 5. A line without a separator counts as having an
  // empty name, so only an empty LowerName matches it.
  const size_t n = p == UnicodeString::npos ? 0 : p;
  for (size_t k = 0; k < n; ++k)
    if (Line[k] >= 0x80) return zkgen::LowerName(ZKU_UIStringToUnicode(Line.substr(0, n))) == LowerName;
  // Comparing lengths first is enough here because lowering ASCII letters keeps the length; it
  // also keeps the index into LowerName below within bounds.
  if (n != LowerName.size()) return false;
  for (size_t k = 0; k < n; ++k) {
    const Char c = Line[k];
    // Capitals lie 32 below their small letters, so "T" (84) becomes "t" (116). LowerName must
    // already be lowered, as its side is compared unchanged.
    if ((c >= u'A' && c <= u'Z' ? static_cast<Char>(c + 32) : c) != LowerName[k]) return false;
  }
  return true;
}

// The line of Name in SL (names compared without regard to case); -1 when absent.
int FindVariableLine(const TStringList* SL, const UnicodeString& LowerName) {
  if (!SL) return -1;
  const Char separator = SL->GetNameValueSeparator();
  // The first matching line wins when a name occurs twice.
  for (int i = 0; i < SL->GetCount(); ++i)
    if (LineHasName(SL->GetStringRef(i), separator, LowerName)) return i;
  return -1;
}

}  // namespace

// ---- levels ---------------------------------------------------------------------------

TZKReportGenerationSessionItem::TZKReportGenerationSessionItem(std::unique_ptr<TZKReportQueryProcessor> AQueryProcessor,
                                                               TZKReportTableItemInfo* ATable,
                                                               TZKReportTableCellData* ACell,
                                                               const UnicodeString& AName)
    : QueryProcessor(std::move(AQueryProcessor)), Table(ATable), Cell(ACell), Name(AName) {}

TZKReportGenerationSessionItem::~TZKReportGenerationSessionItem() = default;

// ---- the session -------------------------------------------------------------------------

TZKReportGenerationSession::TZKReportGenerationSession(TCustomZKReportGenerator* AOwner, TCustomZKData* AZKData)
    : FReportGenerator(AOwner), FZKData(AZKData) {
  // The scratch document takes its settings from the document the session works on. Each source
  // may be null, and then the matching step is left out and the scratch document keeps its own
  // setting.
  FReportHelper = std::make_unique<TZKReportHelper>();
  TCustomScrivane* scratch = FReportHelper->GetScrivane();
  TCustomScrivane* target = AZKData ? AZKData->GetParentControl() : nullptr;
  TZKDataRootProperties* targetProps = AZKData ? AZKData->GetRootProperties() : nullptr;
  if (scratch) {
    TZKDataRootProperties* props = scratch->GetRootProperties();
    if (target) scratch->GetRTFProperties().Assign(&target->GetRTFProperties());
    if (targetProps) {
      props->SetRTFOptions(targetProps->GetRTFOptions());
      TZKFOptions options = targetProps->GetZKFOptions();
      // Both layout options are added to a local copy, so the target's own options stay as they
      // are.
      options.Include(zkfoSaveLayout).Include(zkfoLoadLayout);
      props->SetZKFOptions(options);
      props->SetUseStyleTemplates(targetProps->GetUseStyleTemplates());
    }
    // These two modes are set after Assign, so they hold whatever modes the target uses.
    scratch->GetRTFProperties().SetTextStyleMode(zkrsmAddIfNeeded);
    scratch->GetRTFProperties().SetParaStyleMode(zkrsmAddIfNeeded);
    auto style = std::make_unique<TZKStyle>();
    if (TZKStyle* targetStyle = AZKData ? AZKData->GetZKStyle() : nullptr) style->SetUnits(targetStyle->GetUnits());
    FReportHelper->SetStyle(std::move(style));
  }
  // Must come after SetStyle, since it fills the style object that the helper holds at this
  // moment.
  ResetTempStyles();
}

// The script lines are made on the first call and then kept for the session's life, so that lines
// read once are found again by later scripts of the same run.
zkgen::TScriptLines& TZKReportGenerationSession::GetScriptLines() {
  if (!FScriptLines) FScriptLines = std::make_unique<zkgen::TScriptLines>();
  return *FScriptLines;
}

TZKReportGenerationSession::~TZKReportGenerationSession() {
  // The explicit order makes the scratch document go while the levels still exist, however the
  // members are declared.
  FReportHelper.reset();
  FItems.Clear();
}

TCustomScrivane* TZKReportGenerationSession::GetScratchControl() const {
  return FReportHelper ? FReportHelper->GetScrivane() : nullptr;
}

// Brings the scratch document's text, paragraph and list styles back to those of the session's
// document. Does nothing when either style object is absent, or when both are the same object,
// which would otherwise be assigned to itself.
void TZKReportGenerationSession::ResetTempStyles() {
  if (!FReportHelper || !FZKData) return;
  TZKStyle* source = FZKData->GetZKStyle();
  TZKStyle* scratch = FReportHelper->GetStyle();
  if (!source || !scratch || source == scratch) return;
  scratch->SetTextStyles(source->GetTextStyles());
  scratch->SetParaStyles(source->GetParaStyles());
  scratch->SetListStyles(source->GetListStyles());
}

void TZKReportGenerationSession::SetItem(int Index, std::unique_ptr<TZKReportGenerationSessionItem> Item) {
  TZKReportGenerationSessionItem* old = FItems.GetItem(Index);
  // FFinishedItemsCount equals the number of levels on the stack marked finished, so each change
  // of the stack adjusts it. The old level's flag is read before SetItem replaces that level.
  if (old->IsFinished) --FFinishedItemsCount;
  if (Item && Item->IsFinished) ++FFinishedItemsCount;
  FItems.SetItem(Index, std::move(Item));
}

TZKReportGenerationSessionItem* TZKReportGenerationSession::Push(std::unique_ptr<TZKReportQueryProcessor> AQueryProcessor,
                                                                 TZKReportTableItemInfo* ATable,
                                                                 TZKReportTableCellData* ACell,
                                                                 const UnicodeString& AName) {
  auto item = std::make_unique<TZKReportGenerationSessionItem>(std::move(AQueryProcessor), ATable, ACell, AName);
  // The plain pointer is taken before ownership moves to the stack. It is valid until the level is
  // removed; ProcessMainDataQuery uses it to write RecNo for each record.
  TZKReportGenerationSessionItem* p = item.get();
  FItems.Add(std::move(item));
  return p;
}

// With MarkAsFinished the level stays on the stack and keeps its processor, but name, variable and
// record lookups pass over it. Otherwise the level is deleted. Marking looks at the top level
// only, so a second marking call changes nothing and does not reach the level below.
void TZKReportGenerationSession::Pop(bool MarkAsFinished) {
  if (FItems.GetCount() == 0) return;
  TZKReportGenerationSessionItem* top = FItems.Last();
  if (MarkAsFinished) {
    if (!top->IsFinished) {
      ++FFinishedItemsCount;
      top->IsFinished = true;
    }
    return;
  }
  // The flag has to be read before Delete, after which top no longer points to a level.
  if (top->IsFinished) --FFinishedItemsCount;
  FItems.Delete(FItems.GetCount() - 1);
}

// Takes the top level off without destroying it: the caller becomes its owner, and gets null from
// an empty stack.
std::unique_ptr<TZKReportGenerationSessionItem> TZKReportGenerationSession::PopTemporary() {
  if (FItems.GetCount() == 0) return nullptr;
  std::unique_ptr<TZKReportGenerationSessionItem> top = FItems.Extract(FItems.Last());
  if (top && top->IsFinished) --FFinishedItemsCount;
  return top;
}

// Finds a processor by the text before the colon of a field reference; null when no unfinished
// level fits. With levels A, B (finished) and C, innermost last, "" gives C, "^" gives A and "^^"
// gives null. A reference that begins with a colon does not come here: ResolveFieldName takes the
// bottom level itself.
TZKReportQueryProcessor* TZKReportGenerationSession::GetQueryProcessor(const UnicodeString& Name) const {
  if (Name.empty()) {
    // The usual name: the innermost unfinished level.
    for (int i = FItems.GetCount() - 1; i >= 0; --i) {
      TZKReportGenerationSessionItem* level = FItems.GetItem(i);
      if (!level->IsFinished) return level->QueryProcessor.get();
    }
    return nullptr;
  }
  bool carets = !Name.empty();
  for (Char c : Name)
    if (c != u'^') {
      // One other character makes the whole text a level name, so "^a" is looked up as a name and
      // not as a step outwards.
      carets = false;
      break;
    }
  if (carets) {
    int skip = static_cast<int>(Name.size());
    for (int i = FItems.GetCount() - 1; i >= 0; --i) {
      TZKReportGenerationSessionItem* level = FItems.GetItem(i);
      if (level->IsFinished) continue;
      if (skip == 0) return level->QueryProcessor.get();
      --skip;
    }
    return nullptr;
  }
  const UnicodeString lower = Name.empty() ? UnicodeString() : zkgen::LowerName(Name);
  // Going from the top down lets an inner level hide an outer one of the same name.
  for (int i = FItems.GetCount() - 1; i >= 0; --i) {
    TZKReportGenerationSessionItem* level = FItems.GetItem(i);
    if (level->IsFinished) continue;
    if (Name.empty() || zkgen::LowerName(level->Name) == lower) return level->QueryProcessor.get();
  }
  return nullptr;
}

// Looks through the variables of the unfinished table levels, innermost first, then those of the
// generator, so a table's variable hides a general one of the same name. SL may be set even when
// the answer is false; callers must go by the result.
bool TZKReportGenerationSession::FindVariable(const UnicodeString& Name, TStringList*& SL, int& Index) const {
  // A name of ASCII characters without capitals is its own lowered form.
  bool lowered = true;
  for (const Char c : Name)
    if (c >= 0x80 || (c >= u'A' && c <= u'Z')) {
      lowered = false;
      break;
    }
  UnicodeString lowerCopy;
  // Spares a copy for names already lowered. The reference may point to lowerCopy, which is
  // therefore declared outside the expression.
  const UnicodeString& lower = lowered ? Name : (lowerCopy = zkgen::LowerName(Name));
  for (int i = FItems.GetCount() - 1; i >= 0; --i) {
    TZKReportGenerationSessionItem* level = FItems.GetItem(i);
    if (level->IsFinished || !level->Table) continue;
    TStringList* list = TableVariables(level->Table);
    int line = FindVariableLine(list, lower);
    if (line >= 0) {
      SL = list;
      Index = line;
      return true;
    }
  }
  SL = FReportGenerator->GetVariables();
  int line = FindVariableLine(SL, lower);
  if (line < 0) return false;
  Index = line;
  return true;
}

bool TZKReportGenerationSession::GetVariableValue(const UnicodeString& Name, UnicodeString& Value,
                                                  TObject*& Obj) const {
  // Value is emptied before Name is looked up, so the two must not be the same string. Obj is left
  // untouched when the variable is not found.
  Value.clear();
  TStringList* sl = nullptr;
  int index = -1;
  if (!FindVariable(Name, sl, index)) return false;
  const UnicodeString& line = sl->GetStringRef(index);
  const size_t p = line.find(sl->GetNameValueSeparator());
  // Only the first separator splits the line: "Path=a=b" gives the value "a=b".
  if (p != UnicodeString::npos) Value.assign(line, p + 1, UnicodeString::npos);
  Obj = sl->GetObjects(index);
  return true;
}

bool TZKReportGenerationSession::IsFirstRecord(int Depth, bool& Res) const {
  int recNo = 0;
  if (!GetRecNo(Depth, recNo)) return false;
  // Record numbers start at 0, as ProcessMainDataQuery counts them. Res stays unchanged when Depth
  // reaches no level.
  Res = recNo == 0;
  return true;
}

// Depth counts unfinished levels outwards from the innermost, which is 0; it matches the number of
// carets in GetQueryProcessor. A negative or too large Depth gives false and leaves Res alone.
bool TZKReportGenerationSession::GetRecNo(int Depth, int& Res) const {
  if (Depth < 0) return false;
  int remaining = Depth;
  for (int i = FItems.GetCount() - 1; i >= 0; --i) {
    TZKReportGenerationSessionItem* level = FItems.GetItem(i);
    if (level->IsFinished) continue;
    if (remaining == 0) {
      Res = level->RecNo;
      return true;
    }
    --remaining;
  }
  return false;
}

bool TZKReportGenerationSession::IsNestedInTable() const {
  // The top level is left out, as the question is what encloses it; with fewer than two levels the
  // answer is false. Finished levels count here, unlike in the lookups above.
  for (int i = 0; i <= FItems.GetCount() - 2; ++i) {
    TZKReportGenerationSessionItem* level = FItems.GetItem(i);
    if (level->Table || level->Cell) return true;
  }
  return false;
}

bool TZKReportGenerationSession::GetCrossTabField(const UnicodeString& FieldName, Variant& Res) const {
  Res.Clear();
  if (!FCrossTab) return false;
  // An empty or blank name stands for the current column's own level field.
  UnicodeString name = FieldName;
  if (Trim(name).empty()) name = FCrossTab->CrossTab ? FCrossTab->CrossTab->GetFieldName() : UnicodeString();
  // The current column and its parents, innermost first: a level's field
  // gives the column's current value, its caption field the caption.
  for (TZKCrossTabColumn* column = FCrossTab; column; column = column->Parent) {
    const TZKCrossTabLevel* level = column->CrossTab;
    if (!level) continue;
    // The values may be held by another column, the children source, while the index into them is
    // this column's own.
    TZKCrossTabColumn* source = column->GetChildrenSource();
    const int32_t index = column->CurrentValueIndex;
    if (zkgen::SameName(level->GetFieldName(), name)) {
      // A matching name ends the search even when no current value exists; the parents are not
      // tried then.
      if (index < 0 || static_cast<size_t>(index) >= source->FieldValues.size()) return false;
      Res = source->FieldValues[static_cast<size_t>(index)];
      return true;
    }
    // The name may still be empty at this point, so a level without a caption field must be ruled
    // out before the comparison.
    if (!level->GetCaptionFieldName().empty() && zkgen::SameName(level->GetCaptionFieldName(), name)) {
      if (index < 0 || static_cast<size_t>(index) >= source->FieldCaptions.size()) return false;
      Res = Variant(source->FieldCaptions[static_cast<size_t>(index)]);
      return true;
    }
  }
  return false;
}

// The innermost level that has a value matrix decides, finished or not: if it is not ready or
// lacks the field, outer levels are not asked. For an unknown field the matrix is still handed
// out, with a negative ValuesIndex, so callers must go by the result.
bool TZKReportGenerationSession::GetCrossTabValues(const UnicodeString& FieldName,
                                                   std::shared_ptr<IZKReportValueMatrix>& CrossTabValuesIfc,
                                                   int& ValuesIndex) const {
  CrossTabValuesIfc.reset();
  for (int i = FItems.GetCount() - 1; i >= 0; --i) {
    TZKReportGenerationSessionItem* level = FItems.GetItem(i);
    if (!level->CrossTabValuesIfc) continue;
    if (!level->CrossTabValuesIfc->IsReady()) return false;
    CrossTabValuesIfc = level->CrossTabValuesIfc;
    ValuesIndex = CrossTabValuesIfc->GetValueID(FieldName);
    return ValuesIndex >= 0;
  }
  return false;
}

}  // namespace zk
