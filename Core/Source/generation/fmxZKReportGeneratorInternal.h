// Pieces shared by the implementation files of the report generator; not
// part of the library's interface.
#pragma once

#include <atomic>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "expressions/fmxZKReportExprCalculator.h"
#include "generation/fmxZKReportGenerator.h"
#include "rtl/SysUtils.h"
#include "rtl/UString.h"

namespace zk {

// Thrown when an event handler has destroyed the generator that called it:
// the run unwinds to its entry point without touching the generator again.
// Deliberately not an exception class of the library, so that no handler
// of the run's own code catches it on the way.
struct TZKGeneratorFreedSignal {};

template <class F>
void TCustomZKReportGenerator::CallHandler(F&& Fn) {
  std::shared_ptr<std::atomic<bool>> alive = FAlive;
  std::forward<F>(Fn)();
  if (!alive->load()) throw TZKGeneratorFreedSignal{};
}

namespace zkgen {

// Names of templates, queries and variables compare without regard to case.
UnicodeString LowerName(const UnicodeString& S);
bool SameName(const UnicodeString& A, const UnicodeString& B);

// True for the characters that separate words in field codes.
inline bool IsBlank(Char C) { return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n'; }

// Kinds of field types.
inline bool IsStreamType(TZKReportFieldType T) { return T >= zkrftBlob && T <= zkrftMetafile; }
inline bool IsDocumentType(TZKReportFieldType T) { return T >= zkrftAnsiMemo && T <= zkrftMarkdown; }
inline bool IsPictureType(TZKReportFieldType T) { return T >= zkrftGraphic && T <= zkrftMetafile; }

// S with every "%s" replaced by Param; every other character stays as it is.
UnicodeString ReplacePercentS(const UnicodeString& S, const UnicodeString& Param);

// For a processor whose record count is not known: whether it has a first
// record at all. A first record with a value in some field exists; when every
// field is empty the processor is asked for its exact count (which it may
// refuse, and then the record counts as existing). Count and CountKnown
// take an exact count when one was obtained.
bool HasFirstRecord(TZKReportQueryProcessor* QP, int64_t& Count, bool& CountKnown);

// Whether an executed processor gives no record: its count is 0, or its
// count is not known and it turns out to have no first record.
inline bool HasNoRecord(TZKReportQueryProcessor* QP) {
  int64_t count = QP->GetRecordCount();
  if (count == 0) return true;
  bool known = count != ZKReportUnknownRecordCount;
  return !known && !HasFirstRecord(QP, count, known);
}

// A text buffer of this thread lent to one value while it is read, formatted
// and inserted: its block serves the next value instead of being freed and
// allocated again for every record. A use nested inside another (a handler
// that makes the generator insert a value) finds its slot empty and works
// with a buffer of its own; a block that grew large is not kept. The blocks
// are released when a run ends (ReleaseIdle): a block that grew late in a
// long run would otherwise hold the top of the heap after the document is
// freed, and keep that memory with the process.
class TBorrowedText {
 public:
  enum TSlot { tsValue, tsNumber, tsLine, tsCount };
  explicit TBorrowedText(TSlot Slot) : FSlot(Slots()[Slot]), FText(std::move(FSlot)) {
    FSlot.clear();
    FText.clear();
  }
  ~TBorrowedText() {
    if (FText.capacity() <= kKeep) FSlot = std::move(FText);
  }
  TBorrowedText(const TBorrowedText&) = delete;
  TBorrowedText& operator=(const TBorrowedText&) = delete;
  UnicodeString& operator*() { return FText; }
  UnicodeString* operator->() { return &FText; }
  // Frees the buffers of this thread that are not lent out.
  static void ReleaseIdle() {
    UnicodeString* slots = Slots();
    for (int k = 0; k < tsCount; ++k) UnicodeString().swap(slots[k]);
  }

 private:
  static constexpr size_t kKeep = 512;
  static UnicodeString* Slots() {
    thread_local UnicodeString slots[tsCount];
    return slots;
  }
  UnicodeString& FSlot;
  UnicodeString FText;
};

// The parses of field-code texts a generator has met: each distinct text is
// split into its words once and the parse is reused for every record. A parse
// depends on nothing but its text (names are resolved, types of plug-ins and
// of the ZKF word looked up, values read for each use), so a template edited
// between runs or a dataset reopened with other columns meets a parse of its
// own text. The entries stay where they are until the cache is cleared, which
// happens only between two scans, when it has grown past its limit.
struct TFieldCodeTail {
  // The type word and format read from the rest of a code (see
  // DoExtractTypeAndFormat): Valid is false for a format that is not in
  // double quotes (Format is then empty, RawFormat has it as written), and
  // Remainder is what the reading leaves of the rest.
  bool Valid = true;
  UnicodeString TypeWord, Format, RawFormat, Remainder;
  // The field type TypeWord names when it is one of the library's own type
  // words (which mean their type whatever the ZKF word and the plug-ins),
  // -1 when it is another word, NotLookedUp before a data field used it.
  static constexpr int NotLookedUp = -2;
  mutable int BuiltInType = NotLookedUp;
};

struct TFieldCodeCache {
  struct THash {
    using is_transparent = void;
    size_t operator()(std::u16string_view S) const { return std::hash<std::u16string_view>{}(S); }
  };
  struct TEqual {
    using is_transparent = void;
    bool operator()(std::u16string_view A, std::u16string_view B) const { return A == B; }
  };
  template <class T>
  using TMap = std::unordered_map<UnicodeString, T, THash, TEqual>;

  // A code of a data or expression field: its first word (the field
  // reference, or the expression without its "="), the rest, and the parse
  // of the rest once it has been read. Kind tells which reading made it.
  struct TCode {
    Char Kind = 0;
    UnicodeString Reference;
    UnicodeString Rest;
    // A data field's reference split at its colon (see ParseFieldName).
    bool DocumentQuery = false;
    UnicodeString QueryName, FieldName;
    const TFieldCodeTail* Tail = nullptr;
    // An expression field's expression as the calculator of serial
    // ExprSerial prepared it (0: not prepared). A parse may depend on the
    // functions a run knows, so a later run's calculator prepares it anew.
    uint64_t ExprSerial = 0;
    TZKPreparedExpression Expr;
    // The entry of the code that followed this one last time: the codes of
    // a repeated part come in the same order for every record.
    std::pair<const UnicodeString, TCode>* Next = nullptr;
  };
  using TTail = TFieldCodeTail;
  // A float format with its colours and separators taken out, for the
  // separators it was read with.
  struct TFloatFormat {
    Char InThousand = 0, InDecimal = 0;
    bool Valid = true;
    UnicodeString Format;
    TAlphaColor Color = 0, NegColor = 0, ZeroColor = 0;
    Char Thousand = 0, Decimal = 0;
  };

  static constexpr size_t MaxEntries = 4096;

  TMap<TCode> Codes;
  TMap<TTail> Tails;
  TMap<TFloatFormat> FloatFormats;
  // The tail read last, looked at before the table.
  std::pair<const UnicodeString, TFieldCodeTail>* LastTail = nullptr;
  // The float format used last, looked at before the table.
  std::pair<const UnicodeString, TFloatFormat>* LastFloat = nullptr;
  // The entry of the code text last handed out, found again by its address.
  const UnicodeString* LastKey = nullptr;
  TCode* LastCode = nullptr;
  std::pair<const UnicodeString, TCode>* LastEntry = nullptr;
  // Scans in progress (a handler may start a scan inside a scan).
  int Depth = 0;
  // Set when the generator was freed by a handler while scans were in
  // progress: the outermost scan frees the cache as it unwinds.
  bool Orphaned = false;

  // The stored copy of Code (the key of its entry), null when the cache is full.
  const UnicodeString* Intern(std::u16string_view Code) {
    std::pair<const UnicodeString, TCode>* entry = LastEntry ? LastEntry->second.Next : nullptr;
    if (!entry || std::u16string_view(entry->first) != Code) {
      auto it = Codes.find(Code);
      if (it == Codes.end()) {
        if (Codes.size() >= MaxEntries) return nullptr;
        it = Codes.emplace(UnicodeString(Code), TCode()).first;
      }
      entry = &*it;
      if (LastEntry) LastEntry->second.Next = entry;
    }
    LastEntry = entry;
    LastKey = &entry->first;
    LastCode = &entry->second;
    return &entry->first;
  }
  // The entry of Code; null when the cache is full.
  TCode* Find(const UnicodeString& Code) {
    if (&Code == LastKey) return LastCode;
    const UnicodeString* key = Intern(Code);
    return key ? LastCode : nullptr;
  }
  void ClearIfFull() {
    if (Depth != 0) return;
    // Codes point into Tails: the two go together.
    if (Codes.size() >= MaxEntries || Tails.size() >= MaxEntries) {
      Codes.clear();
      Tails.clear();
      LastTail = nullptr;
      LastKey = nullptr;
      LastCode = nullptr;
      LastEntry = nullptr;
    }
    if (FloatFormats.size() >= MaxEntries) {
      FloatFormats.clear();
      LastFloat = nullptr;
    }
  }
};

// Counts a scan in progress on the cache for its lifetime.
class TFieldCodeScan {
 public:
  explicit TFieldCodeScan(TFieldCodeCache& C) : FCache(C) {
    FCache.ClearIfFull();
    ++FCache.Depth;
  }
  ~TFieldCodeScan() {
    if (--FCache.Depth == 0 && FCache.Orphaned) delete &FCache;
  }
  TFieldCodeScan(const TFieldCodeScan&) = delete;
  TFieldCodeScan& operator=(const TFieldCodeScan&) = delete;

 private:
  TFieldCodeCache& FCache;
};

// The message and class name of the exception being handled (inside a catch).
void DescribeCurrentException(UnicodeString& ClassName, UnicodeString& Message);
// Forgets the matches of conditional commands kept for the paragraph being
// generated in this thread (called when the walk starts on a text item).
void ForgetCommandMatches();

}  // namespace zkgen
}  // namespace zk
