// Data binding: adapters that present a list of items as records with named
// fields whose current values are TValue, and bind sources that expose an
// adapter.
//
// An adapter has a current item (ItemIndex, -1 when it has none) and a field
// list; each field answers the value of its member for the current item.
// TListBindSourceAdapter is the adapter over objects that the host supplies,
// with members the host defines by a getter.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "rtl/Component.h"
#include "rtl/Exceptions.h"
#include "rtl/Object.h"
#include "rtl/StringList.h"
#include "rtl/UString.h"
#include "rtl/Value.h"

namespace zk {

class TBindSourceAdapter;

// One member of an adapter's items.
class TBindSourceAdapterField : public TObject {
  ZK_CLASS(TBindSourceAdapterField, TObject)

  TBindSourceAdapterField(TBindSourceAdapter* AOwner, const UnicodeString& AMemberName)
      : FOwner(AOwner), FMemberName(AMemberName) {}

  TBindSourceAdapter* GetOwner() const { return FOwner; }
  const UnicodeString& GetMemberName() const { return FMemberName; }
  // The member's value for the adapter's current item; the empty value when
  // there is no current item.
  virtual TValue GetValue() const = 0;

 private:
  TBindSourceAdapter* FOwner;
  UnicodeString FMemberName;
};

class TBindSourceAdapter : public TComponent {
  ZK_CLASS(TBindSourceAdapter, TComponent)

  explicit TBindSourceAdapter(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TBindSourceAdapter() override;

  virtual int GetItemCount() const = 0;
  // -1 when there is no current item.
  int GetItemIndex() const { return FItemIndex; }
  // Clamped to the items: below 0 gives the first item, beyond the end the
  // last; -1 when there are none.
  void SetItemIndex(int Value);
  void First() { SetItemIndex(0); }
  void Last() { SetItemIndex(GetItemCount() - 1); }
  // Moves one item; false (the index stays) at the end / the start.
  bool Next();
  bool Prior();
  bool GetBOF() const { return FItemIndex <= 0; }
  bool GetEOF() const { return FItemIndex < 0 || FItemIndex >= GetItemCount() - 1; }

  int GetFieldCount() const { return static_cast<int>(FFields.size()); }
  // The Index-th field; EListError "List index out of bounds (%d)".
  TBindSourceAdapterField* GetFields(int Index) const;
  // By member name ignoring case; null when there is none.
  TBindSourceAdapterField* FindField(const UnicodeString& MemberName) const;
  // Clears List and adds the member names in field order.
  void GetMemberNames(TStrings& List) const;

 protected:
  TBindSourceAdapterField* AddField(std::unique_ptr<TBindSourceAdapterField> Field);
  void ClearFields() { FFields.clear(); }
  // Descendants call this when their items change: the index is clamped.
  void ItemsChanged();

 private:
  std::vector<std::unique_ptr<TBindSourceAdapterField>> FFields;
  int FItemIndex = -1;
};

// An adapter over a list of objects supplied by the host. The adapter owns
// them only when told so.
class TListBindSourceAdapter : public TBindSourceAdapter {
  ZK_CLASS(TListBindSourceAdapter, TBindSourceAdapter)

  using TGetter = std::function<TValue(TObject* Item)>;

  explicit TListBindSourceAdapter(TComponent* AOwner = nullptr) : TBindSourceAdapter(AOwner) {}
  ~TListBindSourceAdapter() override;

  // Replaces the items; the first one becomes current.
  void SetList(std::vector<TObject*> Items, bool OwnsObjects = false);
  // Appends one item (owned when the list owns its objects).
  void Add(TObject* Item);
  int GetItemCount() const override { return static_cast<int>(FItems.size()); }
  // The item at Index (EListError on a bad index) and the current item (null
  // when there is none).
  TObject* GetItem(int Index) const;
  TObject* GetCurrent() const;

  // Defines a member: Getter answers its value for an item.
  TBindSourceAdapterField* AddMember(const UnicodeString& Name, TGetter Getter);

 private:
  void FreeItems();
  std::vector<TObject*> FItems;
  bool FOwnsObjects = false;
};

// A bind source whose adapter is made and kept inside it.
class TBaseObjectBindSource : public TComponent {
  ZK_CLASS(TBaseObjectBindSource, TComponent)

  explicit TBaseObjectBindSource(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  // The adapter the source works through; null when it has none.
  virtual TBindSourceAdapter* GetInternalAdapter() const = 0;
};

// A bind source over an adapter given to it (not owned; cleared when the
// adapter is destroyed).
class TAdapterBindSource : public TBaseObjectBindSource {
  ZK_CLASS(TAdapterBindSource, TBaseObjectBindSource)

  explicit TAdapterBindSource(TComponent* AOwner = nullptr) : TBaseObjectBindSource(AOwner) {}
  TBindSourceAdapter* GetAdapter() const { return FAdapter; }
  void SetAdapter(TBindSourceAdapter* Value);
  TBindSourceAdapter* GetInternalAdapter() const override { return FAdapter; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TBindSourceAdapter* FAdapter = nullptr;
};

}  // namespace zk
