/*
 * Keeps a current position over a list of items and answers named member values for the item at
 * that position. A getter field asks its list adapter for the current object on each read, so
 * moving the index changes what the field answers without touching the field. Replacing or
 * extending the list clamps the index again, and a bind source drops its adapter pointer through
 * free notification.
 */
#include "bind/BindSource.h"

#include "rtl/Lists.h"
#include "rtl/SysUtils.h"

namespace zk {

namespace {

class TGetterField : public TBindSourceAdapterField {
  ZK_CLASS(TGetterField, TBindSourceAdapterField)

  TGetterField(TListBindSourceAdapter* AOwner, const UnicodeString& Name, TListBindSourceAdapter::TGetter G)
      : TBindSourceAdapterField(AOwner, Name), FList(AOwner), FGetter(std::move(G)) {}
  TValue GetValue() const override {
    TObject* item = FList->GetCurrent();
    // Calling an empty std::function would throw, so a member without a getter reads as the empty
    // value, like a missing item.
    if (!item || !FGetter) return TValue();
    return FGetter(item);
  }

 private:
  TListBindSourceAdapter* FList;
  TListBindSourceAdapter::TGetter FGetter;
};

}  // namespace

TBindSourceAdapter::~TBindSourceAdapter() = default;

void TBindSourceAdapter::SetItemIndex(int Value) {
  int n = GetItemCount();
  if (n <= 0) {
    FItemIndex = -1;
    return;
  }
  // With 3 items, -5 becomes 0 and 7 becomes 2.
  if (Value < 0) Value = 0;
  if (Value >= n) Value = n - 1;
  FItemIndex = Value;
}

bool TBindSourceAdapter::Next() {
  // The test for a negative index keeps Next from stepping from -1 to 0 when nothing is current.
  if (FItemIndex < 0 || FItemIndex + 1 >= GetItemCount()) return false;
  ++FItemIndex;
  return true;
}

bool TBindSourceAdapter::Prior() {
  if (FItemIndex <= 0) return false;
  --FItemIndex;
  return true;
}

// An index of -1 becomes 0, so the first item added to an empty adapter becomes current.
void TBindSourceAdapter::ItemsChanged() { SetItemIndex(FItemIndex < 0 ? 0 : FItemIndex); }

TBindSourceAdapterField* TBindSourceAdapter::GetFields(int Index) const {
  if (Index < 0 || Index >= GetFieldCount()) RaiseListIndexError(Index);
  return FFields[static_cast<size_t>(Index)].get();
}

TBindSourceAdapterField* TBindSourceAdapter::FindField(const UnicodeString& MemberName) const {
  for (const auto& f : FFields)
    if (AnsiSameText(f->GetMemberName(), MemberName)) return f.get();
  return nullptr;
}

void TBindSourceAdapter::GetMemberNames(TStrings& List) const {
  List.BeginUpdate();
  List.Clear();
  for (const auto& f : FFields) List.Add(f->GetMemberName());
  List.EndUpdate();
}

TBindSourceAdapterField* TBindSourceAdapter::AddField(std::unique_ptr<TBindSourceAdapterField> Field) {
  if (!Field) throw EArgumentException(u"A field is required");
  FFields.push_back(std::move(Field));
  // The vector holds unique_ptrs, so this pointer stays valid while later fields are added.
  return FFields.back().get();
}

TListBindSourceAdapter::~TListBindSourceAdapter() { FreeItems(); }

void TListBindSourceAdapter::FreeItems() {
  if (FOwnsObjects)
    for (TObject* o : FItems) delete o;
  FItems.clear();
}

void TListBindSourceAdapter::SetList(std::vector<TObject*> Items, bool OwnsObjects) {
  // Must run before FOwnsObjects changes, since the old flag decides whether the old items are
  // deleted.
  FreeItems();
  FItems = std::move(Items);
  FOwnsObjects = OwnsObjects;
  SetItemIndex(0);
}

void TListBindSourceAdapter::Add(TObject* Item) {
  FItems.push_back(Item);
  ItemsChanged();
}

TObject* TListBindSourceAdapter::GetItem(int Index) const {
  if (Index < 0 || Index >= GetItemCount()) RaiseListIndexError(Index);
  return FItems[static_cast<size_t>(Index)];
}

TObject* TListBindSourceAdapter::GetCurrent() const {
  int i = GetItemIndex();
  // FreeItems empties the list without touching the index, hence the range test here.
  return i >= 0 && i < GetItemCount() ? FItems[static_cast<size_t>(i)] : nullptr;
}

TBindSourceAdapterField* TListBindSourceAdapter::AddMember(const UnicodeString& Name, TGetter Getter) {
  return AddField(std::make_unique<TGetterField>(this, Name, std::move(Getter)));
}

void TAdapterBindSource::SetAdapter(TBindSourceAdapter* Value) {
  if (Value == FAdapter) return;
  if (FAdapter) RemoveFreeNotification(FAdapter);
  FAdapter = Value;
  if (FAdapter) FreeNotification(FAdapter);
}

void TAdapterBindSource::Notification(TComponent* AComponent, TOperation Operation) {
  TBaseObjectBindSource::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FAdapter) FAdapter = nullptr;
}

}  // namespace zk
