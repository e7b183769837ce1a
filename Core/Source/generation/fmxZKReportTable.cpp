/*
 * Implements the report table item and its cells: what they store, how they are copied, and how
 * they are streamed and registered. A cell keeps only the ids of its visualizer and colour changer
 * and finds the objects in the collections of its table, so a copied table must keep those ids.
 * Cell values start as bits and move to a separately allocated part when that is needed. Changes
 * made through the table's cell setters go by property name, so they depend on the properties
 * published for the cell. The start-up function registers the item and collection classes, and the
 * matching finalizer removes them.
 */
#include "generation/fmxZKReportTable.h"

#include <string>
#include <utility>

#include "generation/fmxZKReportTableInternal.h"
#include "rtl/ClassRegistry.h"
#include "rtl/PropertyStream.h"
#include "rtl/Stream.h"
#include "scrivane/ItemRegistry.h"
#include "scrivane/ZKF.h"

namespace zk {

namespace {

[[noreturn]] void IndexError(int Index) {
  throw EListError(u"List index out of bounds (" + UTF8ToString(std::to_string(Index)) + u")");
}

}  // namespace

// ---- TZKReportTableCellData ------------------------------------------------------------------

TZKReportTableCellData::TZKReportTableCellData(TZKTableItemInfo* ATable) : TZKTableCellData(ATable) {}

// Answers null when the cell belongs to a table of another class; the lookups below test for that.
TZKReportTableItemInfo* TZKReportTableCellData::GetReportTable() const {
  return ObjectAs<TZKReportTableItemInfo>(GetTable());
}

// The result -1 covers both a cell outside a report table and an id that has no item in the
// collection.
int TZKReportTableCellData::GetVisualizerIndex() const {
  TZKReportTableItemInfo* t = GetReportTable();
  return t ? t->GetBackgroundVisualizers()->FindById(GetVisualizerId()) : -1;
}

// A negative Index asks for a lookup by the cell's own id, while a caller that already knows the
// index can pass it and save the search. Null means that there is no visualizer.
TZKReportCustomValueVisualizer* TZKReportTableCellData::GetVisualizer(int Index) const {
  if (Index < 0) Index = GetVisualizerIndex();
  if (Index < 0) return nullptr;
  TZKReportTableItemInfo* t = GetReportTable();
  if (!t) return nullptr;
  return t->GetBackgroundVisualizers()->GetItems(Index);
}

int TZKReportTableCellData::GetColorChangerIndex() const {
  TZKReportTableItemInfo* t = GetReportTable();
  return t ? t->GetBackgroundColorChangers()->FindById(GetColorChangerId()) : -1;
}

TZKReportColorChangerItem* TZKReportTableCellData::GetColorChanger() const {
  const int i = GetColorChangerIndex();
  // An index of 0 or more can only come from an existing report table, so the table needs no
  // second null test.
  return i < 0 ? nullptr : GetReportTable()->GetBackgroundColorChangers()->GetItems(i);
}

// All callers share this one default instance. It is constant, so changes have to go through
// Extras(), which gives the cell its own part.
const TZKReportTableCellData::TExtras& TZKReportTableCellData::NoExtras() {
  static const TExtras none;
  return none;
}

// Creates the part on first use and moves the values held as bits into it. SmallValue reads the
// bits, so they may be cleared only after both values are filled. For a cell whose value is null
// and whose colour value becomes 5, the new part starts with null and empty, and the caller then
// stores the 5.
TZKReportTableCellData::TExtras& TZKReportTableCellData::Extras() {
  if (TZKTableCellPart* p = GetDerivedPart()) return static_cast<TExtras&>(*p);
  auto e = std::make_unique<TExtras>();
  e->Value = SmallValue(sbValueNull);
  e->ColorValue = SmallValue(sbColorValueNull);
  TExtras& r = *e;
  SetDerivedPart(std::move(e));
  SetSubclassBits(GetSubclassBits() & ~(sbValueNull | sbColorValueNull));
  return r;
}

// While there is no part, one bit tells two states apart: clear is empty, set is null. The results
// are static, so the returned reference stays valid.
const Variant& TZKReportTableCellData::SmallValue(uint8_t Bit) const {
  static const Variant empty, null = Variant::Null();
  return GetSubclassBits() & Bit ? null : empty;
}

// Empty and null are kept as a bit and need no allocation; any other value creates the part. Once
// the part exists, all values go there, empty and null included, because the bits no longer count.
void TZKReportTableCellData::SetValueOf(const Variant& Value, uint8_t Bit, Variant TExtras::*Field) {
  if (HasExtras()) {
    Extras().*Field = Value;
  } else if (Value.IsEmpty()) {
    SetSubclassBits(GetSubclassBits() & ~Bit);
  } else if (Value.IsNull()) {
    SetSubclassBits(GetSubclassBits() | Bit);
  } else {
    Extras().*Field = Value;
  }
}

// Copies the report settings but not Value and ColorValue, which Assign adds. Ids are copied as
// numbers, so in another table they refer to whatever item has that id there.
void TZKReportTableCellData::AssignAttributesFrom(TZKTableCellData* Cell, bool IncludeSize, int DivColSpan,
                                                  int DivRowSpan) {
  TZKTableCellData::AssignAttributesFrom(Cell, IncludeSize, DivColSpan, DivRowSpan);
  if (auto* c = ObjectAs<TZKReportTableCellData>(Cell)) {
    if (c == this) return;
    SetDataQuery(c->GetDataQuery());
    SetName(c->GetName());
    SetVisualizerId(c->GetVisualizerId());
    SetColorChangerId(c->GetColorChangerId());
    SetHighlightAlphaColor(c->GetHighlightAlphaColor());
  }
}

// DataQuery, Name and the two values are not touched by this override; only the links to the
// visual settings and the highlight colour return to their defaults.
void TZKReportTableCellData::ResetProperties() {
  SetVisualizerId(ZKNoVisualizerId);
  SetColorChangerId(ZKNoVisualizerId);
  SetHighlightAlphaColor(DefaultHighlightColor);
  TZKTableCellData::ResetProperties();
}

void TZKReportTableCellData::Assign(TPersistent* Source) {
  TZKTableCellData::Assign(Source);
  if (auto* c = ObjectAs<TZKReportTableCellData>(Source)) {
    if (c == this) return;
    SetValue(c->GetValue());
    SetColorValue(c->GetColorValue());
  }
}

void TZKReportTableCellData::DefineProperties(TFiler& Filer) {
  TZKTableCellData::DefineProperties(Filer);
  // Only an empty value is left out; a null value is written, so the two stay distinct after
  // loading.
  Filer.DefineProperty(
      u"Value", [this](TReader& R) { SetValue(ReadReportVariant(R)); },
      [this](TWriter& W) { WriteReportVariant(W, GetValue()); }, !GetValue().IsEmpty());
  // The colour lives in the extras, made only when it is read as another
  // colour; so the two entries read and write it through a copy.
  const TAlphaColor highlight = GetHighlightAlphaColor();
  // Colour and opacity are separate entries of one field. Each reader starts from the current
  // colour and changes its own part, so reading the second entry keeps what the first one set.
  Filer.DefineProperty(
      u"HighlightColor",
      [this](TReader& R) {
        TAlphaColor c = GetHighlightAlphaColor();
        ReadZKColorAsColor(R, c);
        SetHighlightAlphaColor(c);
      },
      [highlight](TWriter& W) { WriteZKColorAsColor(W, highlight); }, highlight != DefaultHighlightColor);
  // Written only for a colour that is not 0 and not fully opaque: alpha 128 adds this entry, alpha
  // 255 does not.
  Filer.DefineProperty(
      u"HighlightColorOpacity",
      [this](TReader& R) {
        TAlphaColor c = GetHighlightAlphaColor();
        ReadZKColorOpacity(R, c);
        SetHighlightAlphaColor(c);
      },
      [highlight](TWriter& W) { WriteZKColorOpacity(W, highlight); },
      highlight != 0 && TAlphaColorRec::A(highlight) != 255);
}

ZK_PUBLISHED_PROPERTIES(TZKReportTableCellData, P) {
  using T = TZKReportTableCellData;
  // Published so that SetCellHighlightColor can reach it by name, but never stored under this
  // name, as the two entries in DefineProperties already save the colour.
  P.Color(u"HighlightAlphaColor", &T::GetHighlightAlphaColor, &T::SetHighlightAlphaColor).Stored([](T&) {
    return false;
  });
  P.String(u"DataQuery", &T::GetDataQuery, &T::SetDataQuery);
  P.String(u"Name", &T::GetName, &T::SetName);
  P.Integer(u"VisualizerId", &T::GetVisualizerId, &T::SetVisualizerId).Default(ZKNoVisualizerId);
  P.Integer(u"ColorChangerId", &T::GetColorChangerId, &T::SetColorChangerId).Default(ZKNoVisualizerId);
}

// ---- TZKReportTableItemFormattingInfo ----------------------------------------------------------

const TSizeF& TZKReportTableItemFormattingInfo::GetVizualizerSize(int Index) const {
  // IndexError throws and does not return, so the access below is reached only with an index from
  // 0 to the count less 1.
  if (Index < 0 || Index >= GetVizualizerSizeCount()) IndexError(Index);
  return VizualizerSizes[static_cast<size_t>(Index)];
}

void TZKReportTableItemFormattingInfo::SetVizualizerSize(int Index, const TSizeF& Value) {
  if (Index < 0 || Index >= GetVizualizerSizeCount()) IndexError(Index);
  VizualizerSizes[static_cast<size_t>(Index)] = Value;
}

// ---- TZKReportTableItemInfo: life -----------------------------------------------------------------

TZKReportTableItemInfo::TZKReportTableItemInfo(TCustomZKData* ZKData) : TZKTableItemInfo(ZKData) { Init(); }

// The cross-tabulation is not created here; GetCrossTabulation makes it on first use.
void TZKReportTableItemInfo::Init() {
  SetStyleNo(ZKReportTableStyleNo);
  FVariables = std::make_unique<TStringList>(true);
  FRowGenerationRules = std::make_unique<TZKRowGenerationRules>(this);
  FBackgroundVisualizers = std::make_unique<TZKReportValueVisualizers>(this);
  FBackgroundColorChangers = std::make_unique<TZKReportColorChangers>(this);
}

TZKReportTableItemInfo::~TZKReportTableItemInfo() {
  FSelectedRule = nullptr;
  ClearVariables();
  FVariables.reset();
  FRowGenerationRules.reset();
  FCrossTabulation.reset();
  FBackgroundVisualizers.reset();
  FBackgroundColorChangers.reset();
  // The cells are destroyed by the base table afterwards; they only look at
  // the settings on request, never while being destroyed.
}

// The cells are created after the constructor has finished. During the base constructor a virtual
// call such as GetCellClass would still reach the base's version and not the one for report cells.
std::unique_ptr<TZKReportTableItemInfo> TZKReportTableItemInfo::CreateEx(int nRows, int nCols,
                                                                         TCustomZKData* AMainZKData) {
  auto t = std::make_unique<TZKReportTableItemInfo>(AMainZKData);
  t->InitCells(nRows, nCols);
  return t;
}

// Does not answer null, but the call itself creates the settings object when there is none. Merely
// reading the property therefore changes the table's state.
TZKCrossTab* TZKReportTableItemInfo::GetCrossTabulation() {
  if (!FCrossTabulation) FCrossTabulation = std::make_unique<TZKCrossTab>(this);
  return FCrossTabulation.get();
}

void TZKReportTableItemInfo::ClearVariables() {
  if (FVariables) FVariables->Clear();
}

// ---- plain setters ----------------------------------------------------------------------------------

void TZKReportTableItemInfo::AssignRowGenerationRules(TZKRowGenerationRules* Value) {
  if (Value != FRowGenerationRules.get()) FRowGenerationRules->Assign(Value);
}

// Replaces the whole list; null leaves it empty. The test for the own list must come before
// clearing, or the lines would be lost before they are copied.
void TZKReportTableItemInfo::AssignVariables(TStrings* Value) {
  if (Value == FVariables.get()) return;
  ClearVariables();
  if (!Value) return;
  // Lines only: an object attached to a source line stays with its list.
  for (int i = 0; i < Value->GetCount(); ++i) FVariables->Add(Value->GetStrings(i));
}

// Null removes the settings object, and a later GetCrossTabulation starts with a new one.
void TZKReportTableItemInfo::AssignCrossTabulation(TZKCrossTab* Value) {
  if (Value && Value == FCrossTabulation.get()) return;
  if (!Value) {
    FCrossTabulation.reset();
    return;
  }
  GetCrossTabulation()->Assign(Value);
}

void TZKReportTableItemInfo::AssignBackgroundVisualizers(TZKReportValueVisualizers* Value) {
  if (Value != FBackgroundVisualizers.get()) FBackgroundVisualizers->Assign(Value);
}

void TZKReportTableItemInfo::AssignBackgroundColorChangers(TZKReportColorChangers* Value) {
  if (Value != FBackgroundColorChangers.get()) FBackgroundColorChangers->Assign(Value);
}

// ---- cells ----------------------------------------------------------------------------------------

TZKReportTableCellData* TZKReportTableItemInfo::GetReportCells(int Row, int Col) const {
  return ObjectAs<TZKReportTableCellData>(GetCells(Row, Col));
}

// The setters below name the property as text. Those names must match the ones published for
// TZKReportTableCellData, and renaming one there requires the same change here.
void TZKReportTableItemInfo::SetCellDataQuery(const UnicodeString& Value, int Row, int Col) {
  SetCellStrProperty(GetMyItemNo(), u"DataQuery", Value, Row, Col);
}

void TZKReportTableItemInfo::SetCellName(const UnicodeString& Value, int Row, int Col) {
  SetCellStrProperty(GetMyItemNo(), u"Name", Value, Row, Col);
}

void TZKReportTableItemInfo::SetCellHighlightColor(TAlphaColor Value, int Row, int Col) {
  SetCellIntProperty(GetMyItemNo(), u"HighlightAlphaColor", Value, Row, Col, false, false);
}

// Takes the item number from the caller, as DoAssignCellAttributes has one to pass on; the variant
// without the underscore passes -1.
void TZKReportTableItemInfo::SetCellVisualizer_(int ItemNo, TZKValueVisualizerId VisualizerId, int Row, int Col) {
  SetCellIntProperty(ItemNo, u"VisualizerId", VisualizerId, Row, Col, false, false);
}

void TZKReportTableItemInfo::SetCellColorChanger_(int ItemNo, TZKValueVisualizerId ColorChangerId, int Row,
                                                  int Col) {
  SetCellIntProperty(ItemNo, u"ColorChangerId", ColorChangerId, Row, Col, false, false);
}

void TZKReportTableItemInfo::SetCellVisualizer(TZKValueVisualizerId VisualizerId, int Row, int Col) {
  SetCellVisualizer_(-1, VisualizerId, Row, Col);
}

void TZKReportTableItemInfo::SetCellColorChanger(TZKValueVisualizerId ColorChangerId, int Row, int Col) {
  SetCellColorChanger_(-1, ColorChangerId, Row, Col);
}

// ---- table item overrides ----------------------------------------------------------------------------

TZKTableCellDataClass TZKReportTableItemInfo::GetCellClass() const {
  // Pairs the class with a function that creates it, so code that knows only the base table can
  // still make report cells.
  return {TZKReportTableCellData::StaticClass(), [](TZKTableItemInfo* T) -> std::unique_ptr<TZKTableCellData> {
            return std::make_unique<TZKReportTableCellData>(T);
          }};
}

TZKTableItemFormattingInfoClass TZKReportTableItemInfo::GetFormattingInfoClass() const {
  return {TZKReportTableItemFormattingInfo::StaticClass(), []() -> std::unique_ptr<TZKTableItemFormattingInfo> {
            return std::make_unique<TZKReportTableItemFormattingInfo>();
          }};
}

void TZKReportTableItemInfo::DoAssignCellAttributes(int ItemNo, int Row, int Col, TZKTableCellData* Source,
                                                    bool IncludeSize, int DivColSpan, int DivRowSpan) {
  // The component's attributes only (the base operation's copy, without the
  // report part of a report cell's own copy): the report settings follow
  // through the cell setters, which record them for undo, and the name stays.
  if (TZKTableCellData* cell = GetCells(Row, Col))
    cell->TZKTableCellData::AssignAttributesFrom(Source, IncludeSize, DivColSpan, DivRowSpan);
  // With a source cell of another class, or no report cell at the target position, the copy ends
  // after the base attributes.
  auto* src = ObjectAs<TZKReportTableCellData>(Source);
  if (!src || !GetReportCells(Row, Col)) return;
  SetCellDataQuery(src->GetDataQuery(), Row, Col);
  SetCellVisualizer_(ItemNo, src->GetVisualizerId(), Row, Col);
  SetCellColorChanger_(ItemNo, src->GetColorChangerId(), Row, Col);
  SetCellHighlightColor(src->GetHighlightAlphaColor(), Row, Col);
}

// Copies the settings that do not depend on ids. Visualizers and colour changers follow in Assign.
// Asking the source for its cross-tabulation creates one there if it had none, so the target has
// one afterwards too.
void TZKReportTableItemInfo::AssignProperties(TZKTableItemInfo* Source) {
  if (auto* s = ObjectAs<TZKReportTableItemInfo>(Source); s && s != this) {
    AssignVariables(s->GetVariables());
    AssignRowGenerationRules(s->GetRowGenerationRules());
    AssignCrossTabulation(s->GetCrossTabulation());
    FQueriesVisible = s->FQueriesVisible;
    FProcessed = s->FProcessed;
  }
  TZKTableItemInfo::AssignProperties(Source);
}

void TZKReportTableItemInfo::ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits,
                                                     TZKStyleUnits NewUnits, bool Recursive) {
  TZKTableItemInfo::ConvertToDifferentUnits(AZKStyle, OldUnits, NewUnits, Recursive);
  for (int i = 0; i < FBackgroundVisualizers->GetCount(); ++i)
    FBackgroundVisualizers->GetItems(i)->ConvertToDifferentUnits(AZKStyle, OldUnits, NewUnits);
}

// Visualizers and colour changers are copied with their ids because the cells refer to them by id.
// A cell with VisualizerId 7 needs an item with id 7 in the copy; with new numbers the lookup
// would give -1 or a different item.
void TZKReportTableItemInfo::Assign(TPersistent* Source) {
  auto* s = ObjectAs<TZKReportTableItemInfo>(Source);
  if (s == this) return;
  TZKTableItemInfo::Assign(Source);
  if (s) {
    FBackgroundVisualizers->AssignWithId(s->GetBackgroundVisualizers());
    FBackgroundColorChangers->AssignWithId(s->GetBackgroundColorChangers());
  }
}

// ---- storage -------------------------------------------------------------------------------------------

namespace {

// With this state set, the rules, variables, colour changers, cross-tabulation and visualizers are
// left out of the stream. QueriesVisible and Processed do not ask for it.
bool SettingsStored(const TZKReportTableItemInfo& T) { return !T.HasState(zktsNoStoreSettings); }

}  // namespace

void TZKReportTableItemInfo::DefineProperties(TFiler& Filer) {
  TZKTableItemInfo::DefineProperties(Filer);
  const bool hasData = SettingsStored(*this) && FBackgroundVisualizers->GetCount() > 0;
  Filer.DefineProperty(
      u"BackgroundVisualizersProp",
      [this](TReader& R) {
        // The type is checked before the present items are cleared, so a value of another kind
        // leaves the collection as it was. An error during the reading itself comes after the
        // clearing.
        if (R.NextValue() != vaCollection) throw EReadError(u"Invalid property value");
        FBackgroundVisualizers->Clear();
        try {
          // Failures of the other two kinds are passed on as EReadError, so the code that loads
          // the table has one type to handle. The clause for EReadError stands first, which lets
          // such an error through unchanged.
          R.ReadCollection(FBackgroundVisualizers.get());
        } catch (const EReadError&) {
          throw;
        } catch (const EStreamError& E) {  // a class that is not registered
          throw EReadError(E.Message());
        } catch (const EInvalidCast& E) {
          throw EReadError(E.Message());
        }
      },
      [this](TWriter& W) {
        // The collection as one value of its own stream, copied unchanged
        // into the outer one.
        TMemoryStream stream;
        {
          // The inner block destroys the writer before the size is read, because a buffered writer
          // may hand over its last bytes only then.
          TWriter inner(stream, 4096);
          inner.WriteCollection(FBackgroundVisualizers.get());
        }
        if (stream.GetSize() > 0) W.Write(stream.GetMemory(), stream.GetSize());
      },
      hasData);
}

ZK_PUBLISHED_PROPERTIES(TZKReportTableItemInfo, P) {
  using T = TZKReportTableItemInfo;
  P.Collection(u"RowGenerationRules", [](T& O) -> TPersistent* { return O.GetRowGenerationRules(); })
      .Stored([](T& O) { return SettingsStored(O) && O.GetRowGenerationRules()->GetCount() > 0; });
  P.Object(u"Variables", [](T& O) -> TPersistent* { return O.GetVariables(); })
      .Stored([](T& O) { return SettingsStored(O) && O.GetVariables()->GetCount() > 0; });
  P.Collection(u"BackgroundColorChangers", [](T& O) -> TPersistent* { return O.GetBackgroundColorChangers(); })
      .Stored([](T& O) { return SettingsStored(O) && O.GetBackgroundColorChangers()->GetCount() > 0; });
  // Has no test for content, unlike the entries above: the getter creates the object when it is
  // missing, so there is one to write and one to read into.
  P.Object(u"CrossTabulation", [](T& O) -> TPersistent* { return O.GetCrossTabulation(); })
      .Stored([](T& O) { return SettingsStored(O); });
  P.Boolean(u"QueriesVisible", &T::GetQueriesVisible, &T::SetQueriesVisible).Default(false);
  P.Boolean(u"Processed", &T::GetProcessed, &T::SetProcessed).Default(false);
}

// ---- start-up ---------------------------------------------------------------------------------------------

namespace {
bool TableModuleStarted = false;
}  // namespace

// Repeated calls do nothing. The flag is set last, so it stays false if a registration throws.
void fmxZKReportTable_Initialize() {
  if (TableModuleStarted) return;
  RegisterScrivaneItemClass<TZKReportTableItemInfo>(ZKReportTableStyleNo);
  RegisterClass<TZKRowGenerationRule>();
  RegisterClass<TZKRowGenerationNestedRule>();
  RegisterClass<TZKCrossTabLevel>();
  RegisterClass<TZKReportColorChangerItem>();
  TableModuleStarted = true;
}

// Does nothing unless start-up was completed. Classes are removed in the reverse order of
// registration, and the cleared flag allows a new start later.
void fmxZKReportTable_Finalize() {
  if (!TableModuleStarted) return;
  TableModuleStarted = false;
  UnregisterClass(TZKReportColorChangerItem::StaticClass());
  UnregisterClass(TZKCrossTabLevel::StaticClass());
  UnregisterClass(TZKRowGenerationNestedRule::StaticClass());
  UnregisterClass(TZKRowGenerationRule::StaticClass());
  UnregisterScrivaneItemClass(TZKReportTableItemInfo::StaticClass());
}

}  // namespace zk
