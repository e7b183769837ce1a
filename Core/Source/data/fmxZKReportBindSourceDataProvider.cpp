/*
 * Turns named entries of a collection into query processors that let a report read the items of a
 * data-binding adapter as records. CreateQueryProcessor looks up the entry, picks its adapter and
 * hands it with the entry's limit to a new processor; Execute must then run before the field names
 * are available. Reading works on the adapter's own current item, so the processor holds no
 * position itself and shares it with other users of that adapter. The entries don't own the
 * components they point to: they register the provider for free notifications, and Notification
 * clears their pointers when a component goes away.
 */
#include "data/fmxZKReportBindSourceDataProvider.h"

#include <algorithm>

#include "rtl/PropertyStream.h"
#include "rtl/SysUtils.h"

namespace zk {

ZK_PUBLISHED_PROPERTIES(TZKBindSourceItem, P) {
  P.String(u"Name", &TZKBindSourceItem::GetName, &TZKBindSourceItem::SetName);
  // The default repeats the initial value of FMaxRecordCount in the header; change both together.
  P.Integer(u"MaxRecordCount", &TZKBindSourceItem::GetMaxRecordCount, &TZKBindSourceItem::SetMaxRecordCount)
      .Default(1000);
}

ZK_PUBLISHED_PROPERTIES(TZKReportBindSourceDataProvider, P) {
  P.Collection(u"BindSources", [](TZKReportBindSourceDataProvider& D) -> TPersistent* { return D.GetBindSources(); });
}

// ---- processor -----------------------------------------------------------------

TZKReportBindSourceAdapterQueryProcessor::TZKReportBindSourceAdapterQueryProcessor(TBindSourceAdapter* ABindSourceAdapter,
                                                                                   int32_t AMaxRecordCount)
    : FMaxRecordCount(AMaxRecordCount), FBindSourceAdapter(ABindSourceAdapter) {}

bool TZKReportBindSourceAdapterQueryProcessor::Execute() {
  if (!FBindSourceAdapter) return false;
  FBindSourceAdapter->GetMemberNames(*FFieldNames);
  // The walk covers the counted items from the first one: starting at
  // whatever item happened to be current would drop the ones before it.
  FBindSourceAdapter->First();
  return FFieldNames->GetCount() > 0;
}

int32_t TZKReportBindSourceAdapterQueryProcessor::GetRecordCount() {
  // With 250 items a limit of 100 gives 100, a limit of 0 gives 0 and a limit of -1 gives 250. A
  // missing adapter counts as no items.
  int32_t n = FBindSourceAdapter ? FBindSourceAdapter->GetItemCount() : 0;
  if (FMaxRecordCount < 0) return std::max(n, 0);
  int32_t c = std::min(n, FMaxRecordCount);
  return c > 0 ? c : 0;
}

bool TZKReportBindSourceAdapterQueryProcessor::MoveToFirstRecord() {
  if (!FBindSourceAdapter) return false;
  FBindSourceAdapter->First();
  return true;
}

bool TZKReportBindSourceAdapterQueryProcessor::MoveBy(uint32_t Distance) {
  if (!FBindSourceAdapter) return false;
  // The sums are done in 64 bits so that a large Distance can't wrap. With 10 items, a limit of 5
  // and item 3 current, a Distance of 4 is cut from 7 to 4, the last counted index.
  int64_t cur = FBindSourceAdapter->GetItemIndex();
  int64_t last = static_cast<int64_t>(GetRecordCount()) - 1;
  int64_t target = std::min(cur + static_cast<int64_t>(Distance), last);
  // Never backwards: an item beyond the counted ones stays where it is.
  if (target <= cur) return false;
  FBindSourceAdapter->SetItemIndex(static_cast<int>(target));
  // The index is read back because the adapter decides whether the move took place.
  return FBindSourceAdapter->GetItemIndex() != cur;
}

TValue TZKReportBindSourceAdapterQueryProcessor::GetTValue(int32_t Index) {
  if (!FBindSourceAdapter || Index < 0 || Index >= FBindSourceAdapter->GetFieldCount())
    throw EArgumentOutOfRangeException(u"Argument out of range");
  return FBindSourceAdapter->GetFields(Index)->GetValue();
}

// ---- items -----------------------------------------------------------------------

TZKBindSourceItem::TZKBindSourceItem(TCollection* ACollection) : TCollectionItem(ACollection) {}

TZKBindSourceItem::~TZKBindSourceItem() {
  // An exception leaving a destructor would end the program, so failures while unlinking are
  // dropped.
  try {
    SetBindSourceAdapter(nullptr);
    SetBindSource(nullptr);
  } catch (...) {
  }
}

// Null when the item is in no owned collection or the collection belongs to something else; links
// then work without free notifications.
TZKReportBindSourceDataProvider* TZKBindSourceItem::OwningProvider() const {
  auto* c = ObjectAs<TOwnedCollection>(GetCollection());
  return c ? ObjectAs<TZKReportBindSourceDataProvider>(c->GetOwner()) : nullptr;
}

// Moves the provider's free notification from Old to New. It must run before the caller overwrites
// its field, and it takes the item's other link separately because the loop skips this item.
void TZKBindSourceItem::Relink(TComponent* Old, TComponent* New, TComponent* OtherLink) {
  TZKReportBindSourceDataProvider* provider = OwningProvider();
  if (Old && provider) {
    // This item's other link or another item may still need to hear of Old.
    bool shared = OtherLink == Old;
    if (auto* c = ObjectAs<TZKBindSourceCollection>(GetCollection()))
      for (int i = 0; i < c->GetCount() && !shared; ++i) {
        TZKBindSourceItem* it = c->GetItem(i);
        shared = it != this && (static_cast<TComponent*>(it->FBindSourceAdapter) == Old ||
                                static_cast<TComponent*>(it->FBindSource) == Old);
      }
    // The provider registers once per component, not per item, so removing the notification while
    // another link still holds Old would leave that link dangling after Old is destroyed.
    if (!shared) Old->RemoveFreeNotification(provider);
  }
  if (New && FName.empty()) FName = New->GetName();
  if (New && provider) New->FreeNotification(provider);
}

void TZKBindSourceItem::SetBindSourceAdapter(TBindSourceAdapter* Value) {
  if (Value == FBindSourceAdapter) return;
  Relink(FBindSourceAdapter, Value, FBindSource);
  FBindSourceAdapter = Value;
}

void TZKBindSourceItem::SetBindSource(TBaseObjectBindSource* Value) {
  if (Value == FBindSource) return;
  Relink(FBindSource, Value, FBindSourceAdapter);
  FBindSource = Value;
}

void TZKBindSourceItem::SetName(const UnicodeString& Value) {
  if (!Value.empty() && Value != FName)
    if (auto* c = ObjectAs<TZKBindSourceCollection>(GetCollection()))
      if (c->IndexOfName(Value) >= 0) throw EScrivaneError(Format(u"Duplicate bind source name %s", {Value}));
  FName = Value;
}

void TZKBindSourceItem::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKBindSourceItem>(Source)) {
    // The links are set before the name: Relink may fill an empty name from the component, and the
    // copied name must win. Writing FName directly skips the duplicate check, which would reject a
    // copy made within one collection.
    SetBindSourceAdapter(s->FBindSourceAdapter);
    SetBindSource(s->FBindSource);
    FName = s->FName;
    FMaxRecordCount = s->FMaxRecordCount;
    return;
  }
  TCollectionItem::Assign(Source);
}

UnicodeString TZKBindSourceItem::GetDisplayName() const {
  if (FBindSourceAdapter) return u"Adapter " + FBindSourceAdapter->GetName() + u" (" + FName + u")";
  if (FBindSource) return FBindSource->GetName() + u" (" + FName + u")";
  return u"(undefined)";
}

// ---- collection --------------------------------------------------------------------

TZKBindSourceCollection::TZKBindSourceCollection(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TCollectionItemClass::Of<TZKBindSourceItem>()) {}

int TZKBindSourceCollection::IndexOfName(const UnicodeString& Name) const {
  for (int i = 0; i < GetCount(); ++i)
    if (AnsiSameText(GetItem(i)->GetName(), Name)) return i;
  return -1;
}

void TZKBindSourceCollection::ClearBindSource(const TComponent* BindSource) {
  if (!BindSource) return;
  // The field is written directly because SetBindSource would call RemoveFreeNotification on a
  // component that is being destroyed.
  for (int i = 0; i < GetCount(); ++i)
    if (static_cast<const TComponent*>(GetItem(i)->FBindSource) == BindSource) GetItem(i)->FBindSource = nullptr;
}

void TZKBindSourceCollection::ClearBindSourceAdapter(const TComponent* Adapter) {
  if (!Adapter) return;
  for (int i = 0; i < GetCount(); ++i)
    if (static_cast<const TComponent*>(GetItem(i)->FBindSourceAdapter) == Adapter)
      GetItem(i)->FBindSourceAdapter = nullptr;
}

// ---- provider ----------------------------------------------------------------------

TZKReportBindSourceDataProvider::TZKReportBindSourceDataProvider(TComponent* AOwner)
    : TZKReportDataProvider(AOwner), FBindSources(std::make_unique<TZKBindSourceCollection>(this)) {}

// The items go while the provider is still whole, since their destructors look it up to withdraw
// free notifications.
TZKReportBindSourceDataProvider::~TZKReportBindSourceDataProvider() { FBindSources.reset(); }

void TZKReportBindSourceDataProvider::SetBindSources(TZKBindSourceCollection* Value) {
  if (Value) FBindSources->Assign(Value);
}

std::unique_ptr<TZKReportQueryProcessor> TZKReportBindSourceDataProvider::CreateQueryProcessor(
    const UnicodeString& DataQuery) {
  // Only the first match is considered: if it has no usable adapter the result is null, even if a
  // later entry has the same name.
  int i = FBindSources->IndexOfName(DataQuery);
  if (i < 0) return nullptr;
  TZKBindSourceItem* item = FBindSources->GetItem(i);
  TBindSourceAdapter* a = item->GetBindSourceAdapter();
  if (!a && item->GetBindSource()) a = item->GetBindSource()->GetInternalAdapter();
  if (!a) return nullptr;
  return std::make_unique<TZKReportBindSourceAdapterQueryProcessor>(a, item->GetMaxRecordCount());
}

void TZKReportBindSourceDataProvider::GetTableList(TStrings& List) {
  List.BeginUpdate();
  List.Clear();
  for (int i = 0; i < FBindSources->GetCount(); ++i) List.Add(FBindSources->GetItem(i)->GetName());
  List.EndUpdate();
}

void TZKReportBindSourceDataProvider::Notification(TComponent* AComponent, TOperation Operation) {
  TZKReportDataProvider::Notification(AComponent, Operation);
  // The collection is tested because notifications can arrive while it doesn't exist, such as
  // during destruction. Both link kinds are cleared, as AComponent may be held as either.
  if (Operation == opRemove && FBindSources) {
    FBindSources->ClearBindSource(AComponent);
    FBindSources->ClearBindSourceAdapter(AComponent);
  }
}

}  // namespace zk
