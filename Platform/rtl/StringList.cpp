/*
 * Keeps ordered lists of text lines, each with an object pointer, and converts them to and from
 * plain text, delimited text, name/value pairs and streamed properties. The TStrings half works
 * through Get, Insert, Delete and their relatives, which TStringList supplies over the vector
 * FList. Edits in TStringList are bracketed by Changing and Changed, and BeginUpdate/EndUpdate
 * merge nested edits into one pair of events. While FSorted is set, AddObject asks Find for the
 * place of a new line, and calls that choose a place or replace a line raise EStringListError.
 */
#include "rtl/StringList.h"

#include <numeric>

#include "rtl/Lists.h"
#include "rtl/PropertyStream.h"
#include "rtl/SysUtils.h"

namespace zk {

namespace {

// Keeps BeginUpdate/EndUpdate paired when an operation throws half-way.
class TUpdateScope {
 public:
  explicit TUpdateScope(TStrings& S) : FStrings(S) { FStrings.BeginUpdate(); }
  ~TUpdateScope() { FStrings.EndUpdate(); }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;

 private:
  TStrings& FStrings;
};

// Counts every code unit up to the space as blank, so tabs, line breaks and NUL qualify too.
bool IsBlank(Char C) { return C <= u' '; }

}  // namespace

// ---- TStrings ----------------------------------------------------------------

void TStrings::RaiseIndexError(int Index) {
  throw EStringListError(u"List index out of bounds (" + IntToStr(Index) + u")");
}

void TStrings::CheckIndex(int Index) const {
  if (Index < 0 || Index >= GetCount()) RaiseIndexError(Index);
}

int TStrings::Add(const UnicodeString& S) { return AddObject(S, nullptr); }

int TStrings::AddObject(const UnicodeString& S, TObject* AObject) {
  int index = GetCount();
  InsertObject(index, S, AObject);
  return index;
}

int TStrings::AddPair(const UnicodeString& Name, const UnicodeString& Value, TObject* AObject) {
  return AddObject(Name + FNameValueSeparator + Value, AObject);
}

void TStrings::InsertObject(int Index, const UnicodeString& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::Put(int Index, const UnicodeString& S) {
  // The object is read before Delete so that it can be attached to the new line.
  TObject* obj = GetObject(Index);
  TUpdateScope update(*this);
  Delete(Index);
  InsertObject(Index, S, obj);
}

void TStrings::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  TUpdateScope update(*this);
  UnicodeString s1 = Get(Index1), s2 = Get(Index2);
  TObject* o1 = GetObject(Index1);
  TObject* o2 = GetObject(Index2);
  Put(Index1, s2);
  PutObject(Index1, o2);
  Put(Index2, s1);
  PutObject(Index2, o1);
}

void TStrings::Move(int CurIndex, int NewIndex) {
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  if (CurIndex == NewIndex) return;
  TUpdateScope update(*this);
  UnicodeString s = Get(CurIndex);
  TObject* obj = GetObject(CurIndex);
  // NewIndex is the final place, counted after the removal: moving 0 to 2 in A, B, C first leaves
  // B, C, and inserting at 2 gives B, C, A.
  Delete(CurIndex);
  InsertObject(NewIndex, s, obj);
}

void TStrings::AddStrings(const TStrings* Strings) {
  if (!Strings) return;
  TUpdateScope update(*this);
  const int n = Strings->GetCount();  // fixed first: Strings may be this list
  for (int i = 0; i < n; ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
}

void TStrings::Assign(TPersistent* Source) {
  if (auto* src = ObjectAs<TStrings>(Source)) {
    if (src == this) return;
    TUpdateScope update(*this);
    Clear();
    FNameValueSeparator = src->FNameValueSeparator;
    FDelimiter = src->FDelimiter;
    FQuoteChar = src->FQuoteChar;
    FStrictDelimiter = src->FStrictDelimiter;
    AddStrings(src);
    return;
  }
  TPersistent::Assign(Source);
}

void TStrings::DefineProperties(TFiler& Filer) {
  // Only the lines are stored, not their objects. Reading replaces the present content within one
  // update.
  Filer.DefineProperty(
      u"Strings",
      [this](TReader& Reader) {
        TUpdateScope update(*this);
        Clear();
        Reader.ReadListBegin();
        while (!Reader.EndOfList()) Add(Reader.ReadString());
        Reader.ReadListEnd();
      },
      [this](TWriter& Writer) {
        Writer.WriteListBegin();
        const int n = GetCount();
        for (int i = 0; i < n; ++i) Writer.WriteString(Get(i));
        Writer.WriteListEnd();
      },
      GetCount() > 0);
}

bool TStrings::Equals(const TStrings* Strings) const {
  if (!Strings) return false;
  const int n = GetCount();
  if (n != Strings->GetCount()) return false;
  for (int i = 0; i < n; ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

int TStrings::CompareStrings(const UnicodeString& S1, const UnicodeString& S2) const {
  return AnsiCompareText(S1, S2);
}

int TStrings::IndexOf(const UnicodeString& S) const {
  const int n = GetCount();
  for (int i = 0; i < n; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(const UnicodeString& Name) const {
  const int n = GetCount();
  for (int i = 0; i < n; ++i) {
    UnicodeString s = Get(i);
    // Lines without the separator have no name and are passed over. Only the first separator
    // counts: with = as separator, a=b=c has the name a and the value b=c.
    size_t p = s.find(FNameValueSeparator);
    if (p != UnicodeString::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(const TObject* AObject) const {
  const int n = GetCount();
  for (int i = 0; i < n; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

UnicodeString TStrings::GetNames(int Index) const {
  UnicodeString s = Get(Index);
  size_t p = s.find(FNameValueSeparator);
  return p == UnicodeString::npos ? UnicodeString() : s.substr(0, p);
}

UnicodeString TStrings::GetValueFromIndex(int Index) const {
  UnicodeString s = Get(Index);
  size_t p = s.find(FNameValueSeparator);
  return p == UnicodeString::npos ? UnicodeString() : s.substr(p + 1);
}

void TStrings::SetValueFromIndex(int Index, const UnicodeString& Value) {
  // An empty value removes the line. With a value, a negative Index first appends an empty line,
  // and since that has no name the result starts with the separator.
  if (!Value.empty()) {
    if (Index < 0) Index = Add(UnicodeString());
    Put(Index, GetNames(Index) + FNameValueSeparator + Value);
  } else if (Index >= 0) {
    Delete(Index);
  }
}

UnicodeString TStrings::GetValue(const UnicodeString& Name) const {
  int i = IndexOfName(Name);
  return i >= 0 ? GetValueFromIndex(i) : UnicodeString();
}

void TStrings::SetValue(const UnicodeString& Name, const UnicodeString& Value) {
  int i = IndexOfName(Name);
  if (!Value.empty()) {
    UnicodeString line = Name + FNameValueSeparator + Value;
    if (i < 0) Add(line);
    else Put(i, line);
  } else if (i >= 0) {
    Delete(i);
  }
}

UnicodeString TStrings::GetText() const {
  UnicodeString result;
  const int n = GetCount();
  for (int i = 0; i < n; ++i) {
    result += Get(i);
    // The last line gets a break too, which SetText does not turn into an extra empty line: a CR
    // LF b CR LF reads back as two lines.
    result += u"\r\n";
  }
  return result;
}

void TStrings::SetText(const UnicodeString& Value) {
  TUpdateScope update(*this);
  Clear();
  size_t start = 0;
  const size_t n = Value.size();
  while (start < n) {
    size_t end = start;
    while (end < n && Value[end] != u'\r' && Value[end] != u'\n') ++end;
    Add(Value.substr(start, end - start));
    // One line break: CR LF, LF or CR.
    if (end < n) {
      // Without this step the LF of a CR LF pair would count as a second break and add an empty
      // line.
      if (Value[end] == u'\r' && end + 1 < n && Value[end + 1] == u'\n') ++end;
      ++end;
    }
    start = end;
  }
}

std::vector<UnicodeString> TStrings::ToStringArray() const {
  std::vector<UnicodeString> result;
  const int n = GetCount();
  result.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) result.push_back(Get(i));
  return result;
}

UnicodeString TStrings::GetDelimitedTextWith(Char Delimiter, Char Quote) const {
  const int n = GetCount();
  // A single empty line is written as two quotes, since empty text would read back as no lines at
  // all.
  if (n == 1 && Get(0).empty()) return UnicodeString(2, Quote);
  UnicodeString result;
  for (int i = 0; i < n; ++i) {
    if (i > 0) result += Delimiter;
    UnicodeString s = Get(i);
    bool quote = false;
    // Quotes are needed where SetDelimitedTextWith would otherwise split or misread the item.
    // Without FStrictDelimiter that includes blanks, because an unquoted item ends at one.
    for (Char c : s)
      if (c == Delimiter || c == Quote || c == 0 || (!FStrictDelimiter && IsBlank(c))) quote = true;
    if (!quote) {
      result += s;
      continue;
    }
    result += Quote;
    for (Char c : s) {
      result += c;
      // A quote inside the item is doubled, so a"b is written as "a""b".
      if (c == Quote) result += Quote;
    }
    result += Quote;
  }
  return result;
}

void TStrings::SetDelimitedTextWith(const UnicodeString& Value, Char Delimiter, Char Quote) {
  TUpdateScope update(*this);
  Clear();
  const size_t n = Value.size();
  size_t p = 0;
  auto skipBlanks = [&] {
    if (!FStrictDelimiter)
      while (p < n && IsBlank(Value[p])) ++p;
  };
  skipBlanks();
  while (p < n) {
    UnicodeString item;
    if (Value[p] == Quote) {
      ++p;
      while (p < n) {
        if (Value[p] == Quote) {
          // A doubled quote stands for one quote character, and a single one ends the item. Text
          // that stops before the closing quote yields what was collected so far.
          if (p + 1 < n && Value[p + 1] == Quote) {
            item += Quote;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += Value[p++];
      }
    } else {
      // Outside strict mode a blank also ends the item, so a b,c gives three lines.
      size_t start = p;
      while (p < n && Value[p] != Delimiter && (FStrictDelimiter || !IsBlank(Value[p]))) ++p;
      item = Value.substr(start, p - start);
    }
    Add(item);
    skipBlanks();
    // Items separated only by blanks have no delimiter to skip, and the outer loop just starts the
    // next one. The text a,, gives a and two empty lines: one between the delimiters, one for the
    // final delimiter.
    if (p < n && Value[p] == Delimiter) {
      ++p;
      if (p == n) Add(UnicodeString());  // a final delimiter ends with an empty line
      skipBlanks();
    }
  }
}

UnicodeString TStrings::GetDelimitedText() const { return GetDelimitedTextWith(FDelimiter, FQuoteChar); }
void TStrings::SetDelimitedText(const UnicodeString& Value) { SetDelimitedTextWith(Value, FDelimiter, FQuoteChar); }
UnicodeString TStrings::GetCommaText() const { return GetDelimitedTextWith(u',', u'"'); }
void TStrings::SetCommaText(const UnicodeString& Value) { SetDelimitedTextWith(Value, u',', u'"'); }

void TStrings::BeginUpdate() {
  // The state change is announced while the count is still 0, because TStringList::Changing stays
  // silent once it is higher. EndUpdate mirrors this by decrementing before it announces.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) SetUpdateState(false);
}

// ---- TStringList ---------------------------------------------------------------

TStringList::~TStringList() {
  // The handlers are dropped first so that none runs during destruction. FList is emptied before
  // the objects are freed, so an object's destructor that looks at the list finds no dying items.
  OnChange = nullptr;
  OnChanging = nullptr;
  std::vector<TItem> items = std::move(FList);
  FList.clear();
  for (TItem& item : items) FreeObject(item.Obj);
}

void TStringList::FreeObject(TObject* Obj) const {
  if (FOwnsObjects) delete Obj;  // the owning mode's one act of ownership
}

void TStringList::CheckNotSorted() const {
  if (FSorted) throw EStringListError(u"Operation not allowed on sorted list");
}

void TStringList::Changed() {
  if (GetUpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (GetUpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating) Changing();
  else Changed();
}

int TStringList::CompareStrings(const UnicodeString& S1, const UnicodeString& S2) const {
  return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

UnicodeString TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FList[static_cast<size_t>(Index)].S;
}

void TStringList::Put(int Index, const UnicodeString& S) {
  CheckNotSorted();
  CheckIndex(Index);
  Changing();
  FList[static_cast<size_t>(Index)].S = S;
  Changed();
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return FList[static_cast<size_t>(Index)].Obj;
}

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  TObject*& slot = FList[static_cast<size_t>(Index)].Obj;
  // Storing the same object again must stop here: in the owning mode it would be deleted below
  // while still attached.
  if (slot == AObject) return;
  Changing();
  TObject* old = slot;
  slot = AObject;
  FreeObject(old);
  Changed();
}

int TStringList::AddObject(const UnicodeString& S, TObject* AObject) {
  int index = GetCount();
  // Find sets index to the insertion place even when it returns false. A permitted duplicate goes
  // in before its equals, since Find gives the first of them. An unsorted list appends without
  // looking for duplicates.
  if (FSorted && Find(S, index)) {
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) throw EStringListError(u"String list does not allow duplicates");
  }
  InsertItem(index, S, AObject);
  return index;
}

// Both Insert and InsertObject are defined at this level, because the TStrings version of
// InsertObject calls Insert and the two would otherwise call each other without end.
void TStringList::Insert(int Index, const UnicodeString& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const UnicodeString& S, TObject* AObject) {
  CheckNotSorted();
  if (Index < 0 || Index > GetCount()) RaiseIndexError(Index);
  InsertItem(Index, S, AObject);
}

void TStringList::InsertItem(int Index, const UnicodeString& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, TItem{S, AObject});
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  // The item leaves FList before its object is freed, so the object's destructor cannot meet
  // itself in the list.
  TObject* obj = FList[static_cast<size_t>(Index)].Obj;
  FList.erase(FList.begin() + Index);
  FreeObject(obj);
  Changed();
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  std::vector<TItem> items = std::move(FList);
  FList.clear();
  for (TItem& item : items) FreeObject(item.Obj);
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckNotSorted();
  CheckIndex(Index1);
  CheckIndex(Index2);
  if (Index1 == Index2) return;
  Changing();
  std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
  Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  CheckNotSorted();
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  if (CurIndex == NewIndex) return;
  Changing();
  TItem item = std::move(FList[static_cast<size_t>(CurIndex)]);
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, std::move(item));
  Changed();
}

void TStringList::Assign(TPersistent* Source) {
  auto* src = ObjectAs<TStringList>(Source);
  if (!src || src == this) {
    TStrings::Assign(Source);
    return;
  }
  // Copy the lines in the source's order (already sorted when the source is)
  // and take over its modes.
  TUpdateScope update(*this);
  // With FSorted off, AddObject appends without searching or testing for duplicates. The flag
  // returns only after the copy, together with the case mode that the order depends on; a copy
  // that throws leaves the list unsorted.
  FSorted = false;
  TStrings::Assign(Source);
  FCaseSensitive = src->FCaseSensitive;
  FDuplicates = src->FDuplicates;
  FSorted = src->FSorted;
}

bool TStringList::Find(const UnicodeString& S, int& Index) const {
  const int n = GetCount();
  if (!FSorted) {
    for (int i = 0; i < n; ++i)
      if (CompareStrings(FList[static_cast<size_t>(i)].S, S) == 0) {
        Index = i;
        return true;
      }
    Index = n;
    return false;
  }
  // Lower bound: the first line not before S.
  int lo = 0, hi = n;
  while (lo < hi) {
    // Looking for d in a, c, e: mid 1 is c, so lo becomes 2; mid 2 is e, so hi becomes 2. Index is
    // 2, where d belongs, and the result is false. Among equal lines the first is found.
    int mid = lo + (hi - lo) / 2;
    if (CompareStrings(FList[static_cast<size_t>(mid)].S, S) < 0) lo = mid + 1;
    else hi = mid;
  }
  Index = lo;
  return lo < n && CompareStrings(FList[static_cast<size_t>(lo)].S, S) == 0;
}

int TStringList::IndexOf(const UnicodeString& S) const {
  if (!FSorted) return TStrings::IndexOf(S);
  int index = 0;
  return Find(S, index) ? index : -1;
}

void TStringList::SortByCompareStrings() {
  // The comparison follows the current case mode, so SetCaseSensitive must change the flag before
  // it calls this. Equal lines keep their relative order.
  StableMergeSort(FList, [this](const TItem& a, const TItem& b) { return CompareStrings(a.S, b.S) < 0; });
}

void TStringList::Sort() {
  if (FSorted || FList.size() < 2) return;
  Changing();
  SortByCompareStrings();
  Changed();
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  if (FSorted || FList.size() < 2 || !Compare) return;
  // Sort positions, not lines, so that the comparer always sees the list as
  // it was; apply the order only when the comparer left the list alone.
  const size_t n = FList.size();
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  // For the lines c, a, b in ascending order, the positions become 1, 2, 0, and the loop below
  // moves the items out in that sequence.
  StableMergeSort(order, [&](int a, int b) { return Compare(this, a, b) < 0; });
  if (FList.size() != n) throw EStringListError(u"The list changed while it was being sorted");
  // Events start only once the comparer has finished, so a comparer that throws leaves the lines
  // where they were and fires nothing from here.
  Changing();
  std::vector<TItem> sorted;
  sorted.reserve(n);
  for (int i : order) sorted.push_back(std::move(FList[static_cast<size_t>(i)]));
  FList = std::move(sorted);
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Turning sorting off keeps the order and fires no events. Turning it on keeps duplicates
  // already present, since FDuplicates is consulted only in AddObject. The flag is set after the
  // sort, so handlers run while the list still counts as unsorted.
  if (Value) {
    Changing();
    SortByCompareStrings();
    Changed();
  }
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  // A sorted list must be put in the order of the new comparison at once, because the binary
  // search in Find depends on it.
  if (FSorted && FList.size() > 1) {
    Changing();
    SortByCompareStrings();
    Changed();
  }
}

}  // namespace zk
