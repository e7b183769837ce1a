#include "db/MemDataSet.h"

#include "rtl/PropertyStream.h"

namespace zk {

ZK_PUBLISHED_PROPERTIES(TMemDataSet, P) {
  // A reference to another component: readable through the property list,
  // never stored as a nested object.
  P.Object(u"MasterSource", [](TMemDataSet& D) -> TPersistent* { return D.GetMasterSource(); })
      .Stored([](TMemDataSet&) { return false; });
}

namespace {

std::vector<UnicodeString> SplitFieldNames(const UnicodeString& S) {
  std::vector<UnicodeString> out;
  UnicodeString cur;
  for (Char c : S) {
    if (c == u';') {
      cur = Trim(cur);
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  cur = Trim(cur);
  if (!cur.empty()) out.push_back(cur);
  return out;
}

bool ValuesMatch(const Variant& A, const Variant& B) {
  if (A.IsNull() || B.IsNull() || A.IsEmpty() || B.IsEmpty()) return false;
  try {
    return VarCompareValue(A, B) == vrEqual;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

TMemDataSet::TMemDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TMemDataSet::~TMemDataSet() { CloseForDestroy(); }

TField* TMemDataSet::AddFieldDef(const UnicodeString& Name, TFieldType Type, int Size) {
  CheckInactive();
  if (Type == ftDataSet) return AddField(CreateField(Name, Type)), FindField(Name);
  return AddField(CreateField(Name, Type, Size));
}

TObjectField* TMemDataSet::AddObjectFieldDef(const UnicodeString& Name, TFieldType Type) {
  if (Type != ftADT && Type != ftArray) throw EDatabaseError(u"An object field is ftADT or ftArray");
  return static_cast<TObjectField*>(AddFieldDef(Name, Type));
}

TField* TMemDataSet::AddChildFieldDef(TObjectField* Parent, const UnicodeString& Name, TFieldType Type, int Size) {
  CheckInactive();
  if (!Parent || Parent->GetDataSet() != this) throw EDatabaseError(u"The parent field does not belong to this dataset");
  if (!FRecords.empty()) throw EDatabaseError(u"Fields cannot be added once records exist");
  TField* f = Parent->AddField(CreateField(Name, Type, Size));
  // Renumber the record slots: AddField of an empty list does that.
  ClearRecords();
  std::vector<std::unique_ptr<TField>> none;
  (void)none;
  TDataSet::AddField(nullptr == f ? nullptr : std::unique_ptr<TField>());
  return f;
}

}  // namespace zk
