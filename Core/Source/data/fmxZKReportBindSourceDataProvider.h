// Reports over data-binding adapters: a query processor that walks a
// TBindSourceAdapter, and a provider whose data queries name entries of its
// BindSources collection.
//
// Each entry names an adapter or a bind source (whose internal adapter is
// used; an entry with both uses the adapter) and a record limit,
// MaxRecordCount: at most that many items are reported (1000 by default;
// 0 reports none; a negative limit reports every item).
//
// The walk starts at the adapter's first item, moves forward only, and stops
// at the last counted item: MoveToNextRecord there answers false and leaves
// that item current.
#pragma once

#include <cstdint>
#include <memory>

#include "bind/BindSource.h"
#include "data/fmxZKReportDataProvider.h"
#include "data/fmxZKReportTValue.h"
#include "rtl/Collection.h"

namespace zk {

class TZKReportBindSourceAdapterQueryProcessor : public TZKReportTValueQueryProcessor {
  ZK_CLASS(TZKReportBindSourceAdapterQueryProcessor, TZKReportTValueQueryProcessor)

  // The adapter is not owned and must outlive the processor.
  TZKReportBindSourceAdapterQueryProcessor(TBindSourceAdapter* ABindSourceAdapter, int32_t AMaxRecordCount);

  // Takes the adapter's member names as fields and moves to its first item;
  // false when there is no member.
  bool Execute() override;
  int32_t GetRecordCount() override;
  bool MoveToFirstRecord() override;
  bool MoveToNextRecord() override { return MoveBy(1); }
  // Moves forward by Distance items, never past the last counted one and
  // never backwards; true when the current item changed.
  bool MoveBy(uint32_t Distance) override;
  int32_t GetFieldCount() override { return FFieldNames->GetCount(); }

  TBindSourceAdapter* GetBindSourceAdapter() const { return FBindSourceAdapter; }
  int32_t GetMaxRecordCount() const { return FMaxRecordCount; }

 protected:
  // The current value of the adapter's Index-th field; EArgumentOutOfRangeException
  // beyond its field list.
  TValue GetTValue(int32_t Index) override;

 private:
  int32_t FMaxRecordCount;
  TBindSourceAdapter* FBindSourceAdapter;
};

class TZKReportBindSourceDataProvider;

class TZKBindSourceItem : public TCollectionItem {
  ZK_CLASS(TZKBindSourceItem, TCollectionItem)

  explicit TZKBindSourceItem(TCollection* ACollection);
  ~TZKBindSourceItem() override;

  void Assign(TPersistent* Source) override;
  // "Adapter <adapter> (<name>)", "<bind source> (<name>)" or "(undefined)".
  UnicodeString GetDisplayName() const override;

  TBindSourceAdapter* GetBindSourceAdapter() const { return FBindSourceAdapter; }
  void SetBindSourceAdapter(TBindSourceAdapter* Value);
  TBaseObjectBindSource* GetBindSource() const { return FBindSource; }
  void SetBindSource(TBaseObjectBindSource* Value);
  const UnicodeString& GetName() const { return FName; }
  // Raises EScrivaneError "Duplicate bind source name %s" when another item
  // (or this one, for a change of case only) already has the name.
  void SetName(const UnicodeString& Value);
  int32_t GetMaxRecordCount() const { return FMaxRecordCount; }
  void SetMaxRecordCount(int32_t Value) { FMaxRecordCount = Value; }

 private:
  friend class TZKBindSourceCollection;
  TZKReportBindSourceDataProvider* OwningProvider() const;
  void Relink(TComponent* Old, TComponent* New, TComponent* OtherLink);

  TBindSourceAdapter* FBindSourceAdapter = nullptr;
  TBaseObjectBindSource* FBindSource = nullptr;
  UnicodeString FName;
  int32_t FMaxRecordCount = 1000;
};

class TZKBindSourceCollection : public TOwnedCollection {
  ZK_CLASS(TZKBindSourceCollection, TOwnedCollection)

  explicit TZKBindSourceCollection(TPersistent* AOwner);

  TZKBindSourceItem* Add() { return static_cast<TZKBindSourceItem*>(TCollection::Add()); }
  TZKBindSourceItem* GetItem(int Index) const { return static_cast<TZKBindSourceItem*>(TCollection::GetItem(Index)); }
  TZKBindSourceItem* Items(int Index) const { return GetItem(Index); }
  // The first item with this name, ignoring case (locale-aware); -1.
  int IndexOfName(const UnicodeString& Name) const;
  // Every item holding the component loses it (only its address is compared).
  void ClearBindSource(const TComponent* BindSource);
  void ClearBindSourceAdapter(const TComponent* Adapter);
};

class TZKReportBindSourceDataProvider : public TZKReportDataProvider {
  ZK_CLASS(TZKReportBindSourceDataProvider, TZKReportDataProvider)

  explicit TZKReportBindSourceDataProvider(TComponent* AOwner = nullptr);
  ~TZKReportBindSourceDataProvider() override;

  TZKBindSourceCollection* GetBindSources() const { return FBindSources.get(); }
  // Copies the collection.
  void SetBindSources(TZKBindSourceCollection* Value);

  // A processor for the first item named DataQuery (ignoring case) that has
  // an adapter; null otherwise.
  std::unique_ptr<TZKReportQueryProcessor> CreateQueryProcessor(const UnicodeString& DataQuery) override;
  void GetTableList(TStrings& List) override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::unique_ptr<TZKBindSourceCollection> FBindSources;
};

}  // namespace zk
