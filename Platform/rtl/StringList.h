// TStrings, the interface of a list of strings each with an attached object,
// and TStringList, its implementation.
//
// Lines of the form Name=Value (the separator is NameValueSeparator, '=' by
// default) are reachable by name through Names, Values, ValueFromIndex and
// IndexOfName. A line without the separator has an empty name and value.
//
// Comparison. TStringList compares with the collation of the current locale:
// AnsiCompareText when CaseSensitive is false (the default), AnsiCompareStr
// when it is true. This one comparison serves Sort, Find, IndexOf, IndexOfName
// and Duplicates, so letters beyond ASCII ("é" and "É") match without regard
// to case as the locale says.
//
// Every index is checked: a bad one raises EStringListError
// "List index out of bounds (%d)".
//
// Streaming. A list stores its lines as the defined property "Strings": one
// vaList of string values, written only when the list has lines. Reading it
// replaces the lines (a sorted list sorts them as they arrive); objects are
// never stored. So a list published as a nested object of another class is
// written as "Prop.Strings" and read back in place.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "rtl/Component.h"
#include "rtl/Exceptions.h"
#include "rtl/Object.h"
#include "rtl/UString.h"

namespace zk {

enum TDuplicates : uint8_t { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
  ZK_CLASS(TStrings, TPersistent)

  TStrings() = default;

  virtual int GetCount() const = 0;
  int Count() const { return GetCount(); }

  // Strings[i] and Objects[i], checked.
  UnicodeString GetStrings(int Index) const { return Get(Index); }
  void SetStrings(int Index, const UnicodeString& S) { Put(Index, S); }
  UnicodeString operator[](int Index) const { return Get(Index); }
  TObject* GetObjects(int Index) const { return GetObject(Index); }
  void SetObjects(int Index, TObject* AObject) { PutObject(Index, AObject); }

  // Appends (or, in a sorted list, inserts in order); returns the index.
  virtual int Add(const UnicodeString& S);
  virtual int AddObject(const UnicodeString& S, TObject* AObject);
  // Adds Name + NameValueSeparator + Value.
  int AddPair(const UnicodeString& Name, const UnicodeString& Value, TObject* AObject = nullptr);
  // Inserts before Index (0..Count).
  virtual void Insert(int Index, const UnicodeString& S) = 0;
  virtual void InsertObject(int Index, const UnicodeString& S, TObject* AObject);
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;
  virtual void Exchange(int Index1, int Index2);
  // Moves the line (with its object) at CurIndex so that it ends up at NewIndex.
  virtual void Move(int CurIndex, int NewIndex);
  // Adds every line of Strings with its object (object references are
  // copied, never the objects).
  void AddStrings(const TStrings* Strings);
  // Replaces the contents by Source's lines and object references and takes
  // over its separator, delimiter and quote settings.
  void Assign(TPersistent* Source) override;
  // True when both hold the same lines in the same order (exact comparison).
  bool Equals(const TStrings* Strings) const;

  virtual int IndexOf(const UnicodeString& S) const;
  virtual int IndexOfName(const UnicodeString& Name) const;
  int IndexOfObject(const TObject* AObject) const;

  // Name=Value access. SetValue with an empty Value deletes the line; with a
  // name that is absent it appends a line.
  UnicodeString GetNames(int Index) const;
  UnicodeString GetValue(const UnicodeString& Name) const;
  void SetValue(const UnicodeString& Name, const UnicodeString& Value);
  UnicodeString GetValueFromIndex(int Index) const;
  void SetValueFromIndex(int Index, const UnicodeString& Value);
  Char GetNameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(Char Value) { FNameValueSeparator = Value; }

  // Every line followed by CR LF. Setting splits on CR LF, LF or CR; a final
  // line break does not start another line.
  UnicodeString GetText() const;
  virtual void SetText(const UnicodeString& Value);

  // Delimited form: lines joined by Delimiter; a line that contains the
  // delimiter, the quote character or (unless StrictDelimiter) a blank or
  // control character is quoted, the quote doubled inside; a list of one
  // empty line gives two quotes. Reading splits at delimiters and, unless
  // StrictDelimiter, at blanks, and unquotes quoted parts. CommaText is the
  // same with ',' and '"' whatever Delimiter and QuoteChar are.
  UnicodeString GetDelimitedText() const;
  void SetDelimitedText(const UnicodeString& Value);
  UnicodeString GetCommaText() const;
  void SetCommaText(const UnicodeString& Value);
  Char GetDelimiter() const { return FDelimiter; }
  void SetDelimiter(Char Value) { FDelimiter = Value; }
  Char GetQuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(Char Value) { FQuoteChar = Value; }
  bool GetStrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool Value) { FStrictDelimiter = Value; }

  // Nested updates: change events fire only outside the outermost pair.
  void BeginUpdate();
  void EndUpdate();
  int GetUpdateCount() const { return FUpdateCount; }

  std::vector<UnicodeString> ToStringArray() const;

 protected:
  virtual UnicodeString Get(int Index) const = 0;
  virtual void Put(int Index, const UnicodeString& S);
  virtual TObject* GetObject(int Index) const { CheckIndex(Index); return nullptr; }
  virtual void PutObject(int Index, TObject* AObject) { CheckIndex(Index); }
  // The lines as the defined property "Strings" (see the header comment).
  void DefineProperties(TFiler& Filer) override;
  // Called with true when the outermost BeginUpdate starts and false when the
  // matching EndUpdate ends it.
  virtual void SetUpdateState(bool Updating) {}
  // The comparison of IndexOf and IndexOfName: AnsiCompareText by default.
  virtual int CompareStrings(const UnicodeString& S1, const UnicodeString& S2) const;
  void CheckIndex(int Index) const;
  [[noreturn]] static void RaiseIndexError(int Index);

 private:
  UnicodeString GetDelimitedTextWith(Char Delimiter, Char Quote) const;
  void SetDelimitedTextWith(const UnicodeString& Value, Char Delimiter, Char Quote);

  int FUpdateCount = 0;
  Char FNameValueSeparator = u'=';
  Char FDelimiter = u',';
  Char FQuoteChar = u'"';
  bool FStrictDelimiter = false;
};

class TStringList;
// Comparer of CustomSort: negative when the line at Index1 comes before the
// one at Index2. During one sort the lines stay where they were, so the
// indices always refer to the list as it was when the sort began.
using TStringListSortCompare = std::function<int(TStringList* List, int Index1, int Index2)>;

class TStringList : public TStrings {
  ZK_CLASS(TStringList, TStrings)

  // With OwnsObjects the list frees an attached object when its line is
  // deleted, when the object is replaced by another one, when the list is
  // cleared and when the list is destroyed. An owning list must hold each
  // object once.
  explicit TStringList(bool OwnsObjects = false) : FOwnsObjects(OwnsObjects) {}
  ~TStringList() override;

  int GetCount() const override { return static_cast<int>(FList.size()); }
  // Strings[Index] without a copy (checked); valid until the line changes.
  const UnicodeString& GetStringRef(int Index) const {
    CheckIndex(Index);
    return FList[static_cast<size_t>(Index)].S;
  }

  // In a sorted list Add finds the place of S; an equal line already there
  // follows Duplicates: dupIgnore returns its index and adds nothing,
  // dupError raises EStringListError "String list does not allow duplicates",
  // dupAccept adds S before the equal lines. Unsorted lists accept anything.
  int AddObject(const UnicodeString& S, TObject* AObject) override;
  // Insert, InsertObject, Put, Exchange and Move raise EStringListError
  // "Operation not allowed on sorted list" on a sorted list.
  void Insert(int Index, const UnicodeString& S) override;
  void InsertObject(int Index, const UnicodeString& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  void Exchange(int Index1, int Index2) override;
  void Move(int CurIndex, int NewIndex) override;
  void Assign(TPersistent* Source) override;

  // Binary search of a sorted list: true when S is present, Index its first
  // position; otherwise Index is where S would be inserted. An unsorted list
  // is searched line by line (Index is Count when S is absent).
  bool Find(const UnicodeString& S, int& Index) const;
  int IndexOf(const UnicodeString& S) const override;

  // Stable sort by CompareStrings; a sorted list is already in order.
  void Sort();
  // Stable sort by Compare; does nothing to a sorted list (whose order Find
  // relies on).
  void CustomSort(const TStringListSortCompare& Compare);

  bool GetSorted() const { return FSorted; }
  void SetSorted(bool Value);
  bool GetCaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  TDuplicates GetDuplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool GetOwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

  // Fired after and before every change, outside BeginUpdate/EndUpdate.
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  UnicodeString Get(int Index) const override;
  void Put(int Index, const UnicodeString& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  void SetUpdateState(bool Updating) override;
  int CompareStrings(const UnicodeString& S1, const UnicodeString& S2) const override;
  virtual void Changed();
  virtual void Changing();

 private:
  struct TItem {
    UnicodeString S;
    TObject* Obj = nullptr;  // freed by FreeObject when the list owns its objects
  };
  void CheckNotSorted() const;
  void InsertItem(int Index, const UnicodeString& S, TObject* AObject);
  void FreeObject(TObject* Obj) const;
  void SortByCompareStrings();

  std::vector<TItem> FList;
  bool FOwnsObjects;
  bool FSorted = false;
  bool FCaseSensitive = false;
  TDuplicates FDuplicates = dupIgnore;
};

}  // namespace zk
