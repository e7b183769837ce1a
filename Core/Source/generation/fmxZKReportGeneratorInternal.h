// Pieces shared by the implementation files of the report generator; not
// part of the library's interface.
#pragma once

#include <atomic>
#include <memory>
#include <utility>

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

// The message and class name of the exception being handled (inside a catch).
void DescribeCurrentException(UnicodeString& ClassName, UnicodeString& Message);
// Forgets the matches of conditional commands kept for the paragraph being
// generated in this thread (called when the walk starts on a text item).
void ForgetCommandMatches();

}  // namespace zkgen
}  // namespace zk
