// Query processors over datasets, and the data providers that find datasets
// for data queries.
//
// TZKReportDBQueryProcessor walks one dataset; its field handles are the
// dataset's TField objects, and every reader checks that a handle is a field
// of its dataset (EScrivaneError "Invalid field handle" otherwise).
//
// Record counts. The processor's mode decides what GetRecordCount answers:
//   zkrrcmDoNotUse       the dataset is never asked: 0 when it is empty, else
//                        "not known" (ZKReportUnknownRecordCount);
//   zkrrcmUseIfAvailable the dataset's own count; the dataset first moves to
//                        its last record so that lazily fetching datasets know
//                        it (unless the provider says its datasets know their
//                        count anyway); a dataset whose Last raises makes the
//                        processor fall back to zkrrcmDoNotUse. A dataset that
//                        answers -1 ("not known") gives "not known", or 0 when
//                        it is empty;
//   zkrrcmUseAlways      the records are counted by walking (ForceRecordCount).
//
// SQL text. GetSQLString and GetSQLIdentifier build SQL for designer tools and
// detail queries. A value always stays inside one literal: the string quote is
// doubled inside it, the standard SQL form every SQL database reads (other
// characters are kept as they are). A plain identifier (letters, digits, "_",
// "$", parts joined by ".") is written as it is; any other name is enclosed in
// the identifier quotes with the closing quote doubled inside.
#pragma once

#include <vector>

#include <cstdint>
#include <functional>
#include <memory>

#include "data/fmxZKReportDataProvider.h"
#include "db/DB.h"
#include "rtl/Collection.h"
#include "rtl/Component.h"

namespace zk {

enum TZKReportRecordCountMode : uint8_t { zkrrcmDoNotUse, zkrrcmUseIfAvailable, zkrrcmUseAlways };

// The field type that a dataset field type reports.
TZKReportFieldType DataTypeToZKFieldType(TFieldType T) noexcept;

class TZKReportDBQueryProcessor : public TZKReportQueryProcessor {
  ZK_CLASS(TZKReportDBQueryProcessor, TZKReportQueryProcessor)

  // With ADestroyAfterUse the processor owns ADataSet and frees it.
  TZKReportDBQueryProcessor(TDataSet* ADataSet, bool ADestroyAfterUse, TZKReportRecordCountMode AUseRecordCount);
  ~TZKReportDBQueryProcessor() override;

  using TZKReportQueryProcessor::GetField;
  bool Execute() override;
  int32_t GetRecordCount() override { return FRecordCount; }
  bool ForceRecordCount() override;
  bool MoveToFirstRecord() override;
  bool MoveToNextRecord() override;
  bool MoveBy(uint32_t Distance) override;
  void* GetField(const UnicodeString& FieldName) override;
  void* GetField(int32_t Index) override;
  TZKReportFieldType GetFieldType(void* Field) override;
  UnicodeString GetFieldName(void* Field) override;
  UnicodeString GetAsString(void* Field) override;
  void GetAsStringTo(void* Field, UnicodeString& Text) override;
  int64_t GetAsInteger(void* Field) override;
  double GetAsFloat(void* Field) override;
  TDateTime GetAsDateTime(void* Field) override;
  std::unique_ptr<TStream> GetAsStream(void* Field) override;
  bool GetAsBoolean(void* Field) override;
  bool IsFieldEmpty(void* Field) override;
  int32_t GetFieldCount() override;
  // A processor over a nested-dataset field's dataset (not owned by it), with
  // this processor's record-count mode; null for other fields.
  std::unique_ptr<TZKReportQueryProcessor> GetAsQueryProcessor(void* Field) override;

  TDataSet* GetDataSet() const { return FDataSet; }
  bool GetDestroyAfterUse() const { return FDestroyAfterUse; }
  TZKReportRecordCountMode GetUseRecordCount() const { return FUseRecordCount; }
  // Set by the creating provider: its datasets know their count without
  // being moved to their end first.
  bool GetSupportsRecordCountByDefault() const { return FSupportsRecordCountByDefault; }
  void SetSupportsRecordCountByDefault(bool Value) { FSupportsRecordCountByDefault = Value; }

 protected:
  // The handle as a field of this processor's dataset; raises EScrivaneError
  // "Invalid field handle" for anything else.
  TField* CheckField(void* Field) const;
  // The rest of CheckField: the children of object fields, or the error.
  TField* CheckChildField(void* Field) const;

  TDataSet* FDataSet;
  // Fields found by name, with their position among the dataset's fields:
  // a name is looked up once per query, not for every value. An entry
  // counts only while the dataset still holds that field, with that name,
  // at that position.
  struct TFoundField {
    UnicodeString Name, FieldName;
    int32_t Index;
    TField* Field;
    uint64_t FieldsChange;  // the dataset's fields change number when it was found
  };
  std::vector<TFoundField> FFoundFields;
  size_t FNextFound = 0;  // the entry behind the one found last
  // The top-level field CheckField accepted last, and the dataset's fields
  // change number then: the same handle asked about again is accepted at once.
  mutable const void* FCheckedField = nullptr;
  mutable uint64_t FCheckedChange = 0;
  bool FDestroyAfterUse;
  int32_t FRecordCount = ZKReportUnknownRecordCount;
  TZKReportRecordCountMode FUseRecordCount;
  bool FSupportsRecordCountByDefault = false;

 private:
  // A counting walk failed and the dataset could not go back to its first record.
  bool FLostFirstRecord = false;
};

// OnCreateDataSet may supply the dataset for a data query; DataSet starts
// null, DestroyAfterUse true and AUseRecordCount as the provider's mode.
using TZKCreateDataSetEvent = std::function<void(TObject* Sender, const UnicodeString& DataQuery, TDataSet*& DataSet,
                                                 bool& DestroyAfterUse, TZKReportRecordCountMode& AUseRecordCount)>;
using TZKDataSetCreatedEvent = std::function<void(TObject* Sender, TDataSet* DataSet)>;

class TZKReportCustomDBDataProvider : public TZKReportDataProvider {
  ZK_CLASS(TZKReportCustomDBDataProvider, TZKReportDataProvider)

  explicit TZKReportCustomDBDataProvider(TComponent* AOwner = nullptr);
  ~TZKReportCustomDBDataProvider() override;

  std::unique_ptr<TZKReportQueryProcessor> CreateQueryProcessor(const UnicodeString& DataQuery) override;
  // Field names of the table's query; object fields add their children as
  // "Parent.Child" (not for nested-dataset fields).
  void GetFieldList(const UnicodeString& TableName, TStrings& List) override;
  // BuildDataQueryForDetail over the lines of Conditions.
  UnicodeString GetDataQueryForDetail(const UnicodeString& TableName, TZKStringList& Conditions) override;
  // The detail query for Conditions, lines "detail-field=master-value":
  // "SELECT * FROM <table> WHERE <field>=<value> AND ...". A value of a text or
  // memo field of the table is written as a string literal in SQLStringQuote,
  // its own quotes doubled and its field codes left readable; other values as
  // they are. No conditions: GetDataQueryForTableName.
  UnicodeString BuildDataQueryForDetail(const UnicodeString& TableName, const TStrings& Conditions);

  // False: datasets are moved to their end before their count is read.
  virtual bool SupportsRecordCountByDefault() { return false; }

  TZKReportRecordCountMode GetUseRecordCount() const { return FUseRecordCount; }
  void SetUseRecordCount(TZKReportRecordCountMode Value) { FUseRecordCount = Value; }
  Char GetSQLIdentifierOpenQuote() const { return FSQLIdentifierOpenQuote; }
  void SetSQLIdentifierOpenQuote(Char Value) { FSQLIdentifierOpenQuote = Value; }
  Char GetSQLIdentifierCloseQuote() const { return FSQLIdentifierCloseQuote; }
  void SetSQLIdentifierCloseQuote(Char Value) { FSQLIdentifierCloseQuote = Value; }
  Char GetSQLStringQuote() const { return FSQLStringQuote; }
  void SetSQLStringQuote(Char Value) { FSQLStringQuote = Value; }

  // See the header comment.
  UnicodeString GetSQLIdentifier(const UnicodeString& Name) const;
  UnicodeString GetSQLString(const UnicodeString& S) const;
  // A braced field reference with a blank or a leading apostrophe, "{a b}",
  // becomes "{'a b'}" (the inner text quoted with apostrophes), so that it
  // stays readable as a field code; anything else is returned unchanged.
  static UnicodeString QuoteKXDataField(const UnicodeString& S);

  TZKCreateDataSetEvent OnCreateDataSet;

 protected:
  // A dataset for DataQuery, or null. With DestroyAfterUse the caller owns it.
  virtual TDataSet* DoCreateDataSet(const UnicodeString& DataQuery, bool& DestroyAfterUse,
                                    TZKReportRecordCountMode& AUseRecordCount) = 0;
  // OnCreateDataSet, then DoCreateDataSet; hands the dataset events to the
  // datasets it owns and calls OnDataSetCreated. Null on any failure (an owned
  // dataset is freed).
  TDataSet* CreateDataSet(const UnicodeString& DataQuery, bool& DestroyAfterUse,
                          TZKReportRecordCountMode& AUseRecordCount);

  // Settings kept for descendants that create datasets; FieldOptions copies
  // what is assigned to it.
  TFieldOptions* GetFieldOptions() const { return FFieldOptions.get(); }
  void SetFieldOptions(TFieldOptions* Value);
  bool GetObjectView() const { return FObjectView; }
  void SetObjectView(bool Value) { FObjectView = Value; }

  TZKDataSetCreatedEvent OnDataSetCreated;
  TDataSetNotifyEvent BeforeQueryOpen;
  TDataSetNotifyEvent BeforeQueryClose;
  TDataSetNotifyEvent AfterQueryOpen;
  TDataSetNotifyEvent AfterQueryClose;
  TDataSetNotifyEvent AfterQueryScroll;
  TDataSetNotifyEvent BeforeQueryScroll;

 private:
  std::unique_ptr<TFieldOptions> FFieldOptions;
  bool FObjectView = false;
  TZKReportRecordCountMode FUseRecordCount = zkrrcmUseIfAvailable;
  Char FSQLIdentifierCloseQuote = u'"';
  Char FSQLStringQuote = u'\'';
  Char FSQLIdentifierOpenQuote = u'"';
};

class TZKReportDBDataProvider;

// One named dataset of a TZKReportDBDataProvider.
class TZKDataSetItem : public TCollectionItem {
  ZK_CLASS(TZKDataSetItem, TCollectionItem)

  explicit TZKDataSetItem(TCollection* ACollection);
  ~TZKDataSetItem() override;

  void Assign(TPersistent* Source) override;
  // "<dataset name> (<item name>)", or "(undefined)" without a dataset.
  UnicodeString GetDisplayName() const override;

  TDataSet* GetDataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  const UnicodeString& GetName() const { return FName; }
  // Raises EScrivaneError "Duplicate dataset name %s" when another item (or
  // this one, for a change of case only) already has the name.
  void SetName(const UnicodeString& Value);
  TZKReportRecordCountMode GetUseRecordCount() const { return FUseRecordCount; }
  void SetUseRecordCount(TZKReportRecordCountMode Value) { FUseRecordCount = Value; }

  // The dataset's published "MasterSource" when it has one that is a
  // TDataSource; null otherwise.
  virtual TDataSource* GetMasterSource() const;

 protected:
  friend class TZKDataSetCollection;
  // Called around every change of the dataset; nothing here.
  virtual void BeforeChangeDataSet() {}
  virtual void AfterChangeDataSet() {}

 private:
  TZKReportCustomDBDataProvider* OwningProvider() const;

  TDataSet* FDataSet = nullptr;
  UnicodeString FName;
  TZKReportRecordCountMode FUseRecordCount = zkrrcmUseIfAvailable;
};

class TZKDataSetCollection : public TOwnedCollection {
  ZK_CLASS(TZKDataSetCollection, TOwnedCollection)

  explicit TZKDataSetCollection(TZKReportDBDataProvider* AOwner);

  TZKDataSetItem* Add() { return static_cast<TZKDataSetItem*>(TCollection::Add()); }
  TZKDataSetItem* GetItem(int Index) const { return static_cast<TZKDataSetItem*>(TCollection::GetItem(Index)); }
  TZKDataSetItem* Items(int Index) const { return GetItem(Index); }
  void SetItem(int Index, TZKDataSetItem* Value) { TCollection::SetItem(Index, Value); }
  // The first item with this name, ignoring case (locale-aware); -1.
  int IndexOfName(const UnicodeString& Name) const;
  // The first item holding DataSet; -1.
  int IndexOfDataSet(const TDataSet* DataSet) const;
  // Every item holding the component loses it (the component is going away:
  // only its address is compared).
  void ClearDataSet(const TComponent* DataSet);

 protected:
  std::unique_ptr<TCollectionItem> CreateItem() override;

 private:
  TZKReportDBDataProvider* FProvider;
};

// A provider whose data queries are the names of the datasets in DataSets.
class TZKReportDBDataProvider : public TZKReportCustomDBDataProvider {
  ZK_CLASS(TZKReportDBDataProvider, TZKReportCustomDBDataProvider)

  explicit TZKReportDBDataProvider(TComponent* AOwner = nullptr);
  ~TZKReportDBDataProvider() override;

  TZKDataSetCollection* GetDataSets() const { return FDataSets.get(); }
  // Copies the collection.
  void SetDataSets(TZKDataSetCollection* Value);

  // The item class of DataSets.
  virtual TCollectionItemClass GetDataSetItemClass() const;

  void GetTableList(TStrings& List) override;
  bool IsMasterDetailPredefined() override { return true; }
  bool IsDetailTableName(const UnicodeString& TableName) override;
  bool IsMasterTableName(const UnicodeString& TableName) override;
  // GetDetailTables into List.
  void GetDetailTableList(const UnicodeString& TableName, TZKStringList& List) override;
  // The names of the other items whose master source has the named item's
  // dataset, in collection order.
  void GetDetailTables(const UnicodeString& TableName, TStrings& List);

 protected:
  TDataSet* DoCreateDataSet(const UnicodeString& DataQuery, bool& DestroyAfterUse,
                            TZKReportRecordCountMode& AUseRecordCount) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::unique_ptr<TZKDataSetCollection> FDataSets;
};

}  // namespace zk
