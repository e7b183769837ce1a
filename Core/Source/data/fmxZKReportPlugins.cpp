/*
 * Keeps the process-wide registry through which report extensions are found by name. Field
 * objects, aggregate functions and expression functions each have a sorted name list, and all
 * three go through the same helpers. Query processors are kept apart as pairs of prefix and class
 * name. Each container is created by its first registration and dropped with its last entry, so a
 * null container means an empty one throughout. One manager, created on first use and deleted at
 * shut-down, holds them all.
 */
#include "data/fmxZKReportPlugins.h"

#include <cstdlib>

#include "rtl/SysUtils.h"

namespace zk {

namespace {

// Read it through ZKReportPluginManager, which creates the manager when this is null.
TZKReportPluginManager* PluginManager = nullptr;

// The three object registries share one behaviour: a sorted, case-insensitive
// string list with the object attached to its name.
bool RegisterObject(std::unique_ptr<TStringList>& List, const UnicodeString& Name, TObject* Obj) {
  if (!Obj) return false;  // a null entry would later be called
  if (!List) {
    List = std::make_unique<TStringList>();
    // Find does a binary search and needs a sorted list, so the order and the case rule are set
    // before the first name goes in.
    List->SetSorted(true);
    List->SetCaseSensitive(false);
    List->SetDuplicates(dupIgnore);
  }
  int index = 0;
  // Registering the same object again under its name succeeds and changes nothing. A different
  // object under a taken name is refused, and the first one stays.
  if (List->Find(Name, index)) return List->GetObjects(index) == Obj;
  List->AddObject(Name, Obj);
  return true;
}

// The object must match as well as the name, so a plug-in whose registration was refused can't
// remove the one that holds the name.
bool UnRegisterObject(std::unique_ptr<TStringList>& List, const UnicodeString& Name, const TObject* Obj) {
  if (!List) return false;
  int index = 0;
  if (!List->Find(Name, index) || List->GetObjects(index) != Obj) return false;
  List->Delete(index);
  // Back to null, the state from which RegisterObject sets up a new list.
  if (List->GetCount() == 0) List.reset();
  return true;
}

TObject* FindObject(const std::unique_ptr<TStringList>& List, const UnicodeString& Name) {
  if (!List) return nullptr;
  int index = 0;
  return List->Find(Name, index) ? List->GetObjects(index) : nullptr;
}

int32_t CountOf(const std::unique_ptr<TStringList>& List) { return List ? List->GetCount() : 0; }

}  // namespace

// ---- TZKReportCustomFieldObject ---------------------------------------------------

void TZKReportCustomFieldObject::FreeCustomData(void* CustomData) { std::free(CustomData); }

// ---- TZKReportPluginManager ---------------------------------------------------------

TZKReportPluginManager::~TZKReportPluginManager() = default;

bool TZKReportPluginManager::RegisterFieldObject(const UnicodeString& FieldTypeStr,
                                                 TZKReportCustomFieldObject* FieldObject) {
  return RegisterObject(FFieldObjects, FieldTypeStr, FieldObject);
}

bool TZKReportPluginManager::UnRegisterFieldObject(const UnicodeString& FieldTypeStr,
                                                   TZKReportCustomFieldObject* FieldObject) {
  return UnRegisterObject(FFieldObjects, FieldTypeStr, FieldObject);
}

// The cast holds because RegisterFieldObject, the one way into FFieldObjects, accepts only this
// type. The two calculator getters rely on the same rule for their lists.
TZKReportCustomFieldObject* TZKReportPluginManager::GetFieldObject(const UnicodeString& FieldTypeStr) const {
  return static_cast<TZKReportCustomFieldObject*>(FindObject(FFieldObjects, FieldTypeStr));
}

bool TZKReportPluginManager::RegisterAggregateFunctionCalculator(
    const UnicodeString& FunctionName, TZKReportCustomAggregateFunctionCalculator* Calculator) {
  return RegisterObject(FAggregateFunctionCalculators, FunctionName, Calculator);
}

bool TZKReportPluginManager::UnRegisterAggregateFunctionCalculator(
    const UnicodeString& FunctionName, TZKReportCustomAggregateFunctionCalculator* Calculator) {
  return UnRegisterObject(FAggregateFunctionCalculators, FunctionName, Calculator);
}

TZKReportCustomAggregateFunctionCalculator* TZKReportPluginManager::GetAggregateFunctionCalculator(
    const UnicodeString& FunctionName) const {
  return static_cast<TZKReportCustomAggregateFunctionCalculator*>(
      FindObject(FAggregateFunctionCalculators, FunctionName));
}

bool TZKReportPluginManager::RegisterExpressionFunctionCalculator(
    const UnicodeString& FunctionName, TZKReportCustomExpressionFunctionCalculator* Calculator) {
  return RegisterObject(FExpressionFunctionCalculators, FunctionName, Calculator);
}

bool TZKReportPluginManager::UnRegisterExpressionFunctionCalculator(
    const UnicodeString& FunctionName, TZKReportCustomExpressionFunctionCalculator* Calculator) {
  return UnRegisterObject(FExpressionFunctionCalculators, FunctionName, Calculator);
}

TZKReportCustomExpressionFunctionCalculator* TZKReportPluginManager::GetExpressionFunctionCalculator(
    const UnicodeString& FunctionName) const {
  return static_cast<TZKReportCustomExpressionFunctionCalculator*>(
      FindObject(FExpressionFunctionCalculators, FunctionName));
}

// Answers -1 for an unknown name, which keeps it apart from a function with 0 arguments. The
// calculator is given the name, so one object can serve several functions.
int32_t TZKReportPluginManager::GetExpressionFunctionArgCount(const UnicodeString& FunctionName) const {
  TZKReportCustomExpressionFunctionCalculator* calc = GetExpressionFunctionCalculator(FunctionName);
  return calc ? calc->GetFunctionArgCount(FunctionName) : -1;
}

// Index is a position in the sorted names, from 0 to GetExpressionFunctionCount() - 1. Registering
// or removing a function can shift the positions, so don't keep an index across such calls.
bool TZKReportPluginManager::GetExpressionFunctionInfo(int32_t Index, UnicodeString& Caption,
                                                       TZKExpressionFunctionCategory& Category) const {
  // Reset first, so that a bad index gives an empty caption and a default category instead of the
  // caller's old values.
  Caption.clear();
  Category = TZKExpressionFunctionCategory{};
  if (!FExpressionFunctionCalculators || Index < 0 || Index >= FExpressionFunctionCalculators->GetCount())
    return false;
  UnicodeString name = FExpressionFunctionCalculators->GetStrings(Index);
  auto* calc = static_cast<TZKReportCustomExpressionFunctionCalculator*>(
      FExpressionFunctionCalculators->GetObjects(Index));
  return calc->GetFunctionInfo(name, Category, Caption);
}

bool TZKReportPluginManager::RegisterQueryProcessor(const UnicodeString& Prefix,
                                                    const UnicodeString& QueryProcessorClassName) {
  if (!FQueryProcessors) FQueryProcessors = std::make_unique<std::vector<TPrefixEntry>>();
  // A prefix occurs once, compared without case. Repeating a registration with the same class name
  // gives true; another class name for a taken prefix gives false and leaves the entry alone.
  for (const TPrefixEntry& e : *FQueryProcessors)
    if (AnsiSameText(e.Prefix, Prefix)) return AnsiSameText(e.ClassName, QueryProcessorClassName);
  FQueryProcessors->push_back({Prefix, QueryProcessorClassName});
  return true;
}

bool TZKReportPluginManager::UnRegisterQueryProcessor(const UnicodeString& Prefix,
                                                      const UnicodeString& QueryProcessorClassName) {
  if (!FQueryProcessors) return false;
  auto& list = *FQueryProcessors;
  for (auto it = list.begin(); it != list.end(); ++it) {
    // Prefixes are unique, so the first match settles the answer and the loop ends there. That
    // also means the iterator is not used again after erase has invalidated it.
    if (!AnsiSameText(it->Prefix, Prefix)) continue;
    bool removed = false;
    if (AnsiSameText(it->ClassName, QueryProcessorClassName)) {
      list.erase(it);
      removed = true;
    }
    // Destroys the vector that list refers to, so list must not be touched after this line.
    if (list.empty()) FQueryProcessors.reset();
    return removed;
  }
  return false;
}

// An empty result means that the prefix is not registered. Turning the class name into a class is
// left to the caller.
UnicodeString TZKReportPluginManager::GetQueryProcessorClassName(const UnicodeString& Prefix) const {
  if (!FQueryProcessors) return UnicodeString();
  for (const TPrefixEntry& e : *FQueryProcessors)
    if (AnsiSameText(e.Prefix, Prefix)) return e.ClassName;
  return UnicodeString();
}

// The counts go through the null check too, so they give 0 before the first registration and after
// the last removal.
int32_t TZKReportPluginManager::GetFieldObjectCount() const { return CountOf(FFieldObjects); }
int32_t TZKReportPluginManager::GetAggregateFunctionCount() const { return CountOf(FAggregateFunctionCalculators); }
int32_t TZKReportPluginManager::GetExpressionFunctionCount() const {
  return CountOf(FExpressionFunctionCalculators);
}
int32_t TZKReportPluginManager::GetQueryProcessorCount() const {
  return FQueryProcessors ? static_cast<int32_t>(FQueryProcessors->size()) : 0;
}

// ---- the one manager ---------------------------------------------------------------

TZKReportPluginManager* ZKReportPluginManager() {
  if (!PluginManager) PluginManager = new TZKReportPluginManager;  // freed by the module's shut-down
  return PluginManager;
}

// The call is made for its side effect: it creates the manager at start-up.
void fmxZKReportPlugins_Initialize() { ZKReportPluginManager(); }

// Pointers to the manager obtained earlier dangle after this. Clearing the variable makes a later
// ZKReportPluginManager call create a new, empty manager instead of returning the deleted one; a
// second call here does nothing.
void fmxZKReportPlugins_Finalize() {
  delete PluginManager;
  PluginManager = nullptr;
}

}  // namespace zk
