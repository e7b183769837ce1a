// Data queries: the choice of a query processor for a data query, the
// resolution of field references against the active queries, the
// preparation of data query texts (field codes replaced, values kept inside
// literals), and the document's root data query that repeats the body once
// per record.
#include <algorithm>

#include "data/fmxZKReportPlugins.h"
#include "generation/fmxZKReportDocObject.h"
#include "generation/fmxZKReportGenerator.h"
#include "generation/fmxZKReportGeneratorInternal.h"
#include "rtl/ClassRegistry.h"
#include "scrivane/Scrivane.h"
#include "scrivane/ZKData.h"

namespace zk {

namespace {

bool IsPrefixChar(Char C) { return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || C == u'_' || C == u'-'; }

// A number as a query language reads it: an optional sign, digits, at most
// one decimal point and an optional exponent.
bool IsPlainNumber(const UnicodeString& S) {
  size_t i = 0;
  if (i < S.size() && (S[i] == u'-' || S[i] == u'+')) ++i;
  size_t digits = 0;
  while (i < S.size() && S[i] >= u'0' && S[i] <= u'9') ++i, ++digits;
  if (i < S.size() && S[i] == u'.') {
    ++i;
    while (i < S.size() && S[i] >= u'0' && S[i] <= u'9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < S.size() && (S[i] == u'e' || S[i] == u'E')) {
    ++i;
    if (i < S.size() && (S[i] == u'-' || S[i] == u'+')) ++i;
    size_t exp = 0;
    while (i < S.size() && S[i] >= u'0' && S[i] <= u'9') ++i, ++exp;
    if (exp == 0) return false;
  }
  return i == S.size();
}

// S with every Quote doubled, as a literal quoted with it spells it.
UnicodeString DoubleQuoteChar(const UnicodeString& S, Char Quote) {
  UnicodeString r;
  r.reserve(S.size() + 2);
  for (Char c : S) {
    r += c;
    if (c == Quote) r += c;
  }
  return r;
}

// Where a position of a query text lies, as a query language reads it.
enum class TQueryPlace { Plain, Quoted, Bracketed, LineComment, BlockComment };

// The place of the position End of a query text, and for a quoted place its
// quote. Literals and quoted names open with an apostrophe, a double quote or
// a backtick and close with the same character (a doubled quote closes and
// reopens, which leaves the state as it was); a name in square brackets ends
// at the first "]"; "--" starts a comment to the end of the line and "/*" one
// to the next "*/", both outside literals only.
TQueryPlace PlaceInQuery(const UnicodeString& S, size_t End, Char& Quote) {
  TQueryPlace place = TQueryPlace::Plain;
  Quote = 0;
  const size_t end = std::min(End, S.size());
  for (size_t i = 0; i < end; ++i) {
    const Char c = S[i];
    const Char next = i + 1 < end ? S[i + 1] : Char(0);
    switch (place) {
      case TQueryPlace::Plain:
        if (c == u'\'' || c == u'"' || c == u'`') {
          place = TQueryPlace::Quoted;
          Quote = c;
        } else if (c == u'[') {
          place = TQueryPlace::Bracketed;
        } else if (c == u'-' && next == u'-') {
          place = TQueryPlace::LineComment;
          ++i;
        } else if (c == u'/' && next == u'*') {
          place = TQueryPlace::BlockComment;
          ++i;
        }
        break;
      case TQueryPlace::Quoted:
        if (c == Quote) {
          place = TQueryPlace::Plain;
          Quote = 0;
        }
        break;
      case TQueryPlace::Bracketed:
        if (c == u']') place = TQueryPlace::Plain;
        break;
      case TQueryPlace::LineComment:
        if (c == u'\n') place = TQueryPlace::Plain;
        break;
      case TQueryPlace::BlockComment:
        if (c == u'*' && next == u'/') {
          place = TQueryPlace::Plain;
          ++i;
        }
        break;
    }
  }
  return place;
}

// True for a character that the sign of a number written right behind it
// could join: an operator character makes one operator with it ("-" and "-"
// a comment), a name an expression. Blanks, "(", "," and "=" join nothing.
bool JoinsWithSign(Char C) {
  if (C == u' ' || C == u'\t' || C == u'\r' || C == u'\n' || C == u'(' || C == u',' || C == u'=') return false;
  return true;
}

// A copy of a range of document items that can be inserted again and again:
// the repeated part of the document and its head and tail.
class TZKDocumentPart {
 public:
  void Save(TCustomZKData* Data, int First, int Last) {
    FItems.clear();
    for (int i = First; i <= Last; ++i) FItems.push_back(Data->GetItem(i)->Clone(Data));
  }
  bool IsEmpty() const { return FItems.empty(); }
  // Inserts a copy before Index; the first item starts a paragraph. Answers
  // the number of items inserted.
  int InsertInto(TCustomZKData* Data, int Index) {
    int k = 0;
    for (const auto& item : FItems) {
      std::unique_ptr<TCustomZKItemInfo> copy = item->Clone(Data);
      if (k == 0) {
        copy->SetSameAsPrev(false);
        copy->SetBR(false);
      }
      Data->InsertItem(Index + k, std::move(copy));
      ++k;
    }
    return k;
  }

 private:
  std::vector<std::unique_ptr<TCustomZKItemInfo>> FItems;
};

// True for a text item that forms a paragraph of its own and whose text
// begins with Marker (compared without regard to case).
bool IsMarkerParagraph(TCustomZKData* Data, int ItemNo, const UnicodeString& Marker) {
  if (Data->GetActualStyle(ItemNo) < 0) return false;
  if (!Data->IsParaStart(ItemNo)) return false;
  if (ItemNo + 1 < Data->GetItemCount() && !Data->IsParaStart(ItemNo + 1)) return false;
  const UnicodeString text = Data->GetItemTextW(ItemNo);
  if (text.size() < Marker.size()) return false;
  return zkgen::LowerName(text.substr(0, Marker.size())) == Marker;
}

}  // namespace

bool zkgen::HasFirstRecord(TZKReportQueryProcessor* QP, int64_t& Count, bool& CountKnown) {
  try {
    const int32_t fields = QP->GetFieldCount();
    for (int32_t i = 0; i < fields; ++i) {
      void* f = QP->GetField(i);
      if (f && !QP->IsFieldEmpty(f)) return true;
    }
  } catch (const Exception&) {
  } catch (const std::exception&) {
  }
  try {
    if (!QP->ForceRecordCount()) return true;
    const int32_t n = QP->GetRecordCount();
    if (n == ZKReportUnknownRecordCount) return true;
    Count = n;
    CountKnown = true;
    if (n > 0) QP->MoveToFirstRecord();
    return n > 0;
  } catch (const Exception&) {
  } catch (const std::exception&) {
  }
  return true;
}

// ---- query texts ------------------------------------------------------------------------------

bool TCustomZKReportGenerator::InsertIntoString(TZKReportFieldSite& Site, const UnicodeString& Text, bool IsValue) {
  UnicodeString& s = Site.S;
  int& offs = Site.Offs;
  if (offs < 1) offs = 1;
  if (static_cast<size_t>(offs) > s.size() + 1) offs = static_cast<int>(s.size()) + 1;
  UnicodeString text = Text;
  if (IsValue && &s == FQueryText) {
    // A value in a data query text must not change what the query does,
    // wherever it lands. Inside a literal or a quoted name its quotes of that
    // kind are doubled. Inside a comment it is written so that it cannot end
    // the comment: line breaks become blanks in a line comment, and a blank
    // parts every "*" from a "/" it would close a block comment with. Outside
    // all of these, a plain number stays a number whose sign cannot join what
    // precedes it (a signed number goes in parentheses unless a blank, "(",
    // "," or "=" precedes it, so that "100-{n}" with -1 gives "100-(-1)"; the
    // digits of an unsigned one may still end a name, as in "orders{id}");
    // anything else becomes an apostrophe literal of its own. A name in square brackets cannot quote
    // a "]", so a value holding one is refused there.
    const size_t at = static_cast<size_t>(offs - 1);
    Char quote = 0;
    switch (PlaceInQuery(s, at, quote)) {
      case TQueryPlace::Quoted:
        text = DoubleQuoteChar(Text, quote);
        break;
      case TQueryPlace::Bracketed:
        if (Text.find(u']') != UnicodeString::npos) return false;
        break;
      case TQueryPlace::LineComment:
        for (Char& c : text)
          if (c == u'\n' || c == u'\r') c = u' ';
        break;
      case TQueryPlace::BlockComment: {
        UnicodeString safe;
        safe.reserve(text.size() + 2);
        if (!text.empty() && text.front() == u'/' && at > 0 && s[at - 1] == u'*') safe += u' ';
        for (size_t i = 0; i < text.size(); ++i) {
          safe += text[i];
          if (text[i] == u'*' && i + 1 < text.size() && text[i + 1] == u'/') safe += u' ';
        }
        if (!safe.empty() && safe.back() == u'*' && at < s.size() && s[at] == u'/') safe += u' ';
        text = std::move(safe);
        break;
      }
      case TQueryPlace::Plain: {
        const bool joins = at > 0 && JoinsWithSign(s[at - 1]);
        if (!IsPlainNumber(Text)) {
          text = u"'" + DoubleQuoteChar(Text, u'\'') + u"'";
        } else if (joins && (Text[0] == u'-' || Text[0] == u'+')) {
          text = u"(" + Text + u")";
        }
        break;
      }
    }
  }
  s.insert(static_cast<size_t>(offs - 1), text);
  offs += static_cast<int>(text.size());
  return true;
}

bool TCustomZKReportGenerator::PrepareDataQuery(UnicodeString& DataQuery, TZKReportGenerationSession* Session,
                                                bool& Refused) {
  UnicodeString* savedText = FQueryText;
  const int savedErrors = FQueryErrorCount;
  FQueryText = &DataQuery;
  FQueryErrorCount = 0;
  struct TRestore {
    TCustomZKReportGenerator* Gen;
    UnicodeString* Text;
    int Errors;
    std::shared_ptr<std::atomic<bool>> Alive;
    ~TRestore() {
      if (Alive->load()) {
        Gen->FQueryText = Text;
        Gen->FQueryErrorCount = Errors;
      }
    }
  } restore{this, savedText, savedErrors, FAlive};
  const bool proceed = ProcessString(DataQuery, Session);
  Refused = FQueryErrorCount > 0;
  return proceed;
}

// ---- processors ----------------------------------------------------------------------------------

bool TCustomZKReportGenerator::ExecuteQueryProcessor(TZKReportQueryProcessor* QueryProcessor) {
  FQueryErrorReason.clear();
  bool executed = false;
  try {
    executed = QueryProcessor->Execute();
  } catch (const Exception& E) {
    FQueryErrorReason = E.Message();
  } catch (const std::exception& E) {
    FQueryErrorReason = UTF8ToString(E.what());
  }
  if (!executed && FQueryErrorReason.empty()) FQueryErrorReason = QueryProcessor->GetExecuteError();
  return executed;
}

bool TCustomZKReportGenerator::CreateQueryProcessor(const UnicodeString& DataQuery, TZKReportGenerationSession* Session,
                                                    std::unique_ptr<TZKReportQueryProcessor>& QueryProcessor) {
  QueryProcessor.reset();
  if (OnCreateQueryProcessor) {
    TZKCreateQueryProcessorEvent handler = OnCreateQueryProcessor;
    CallHandler([&] { handler(this, DataQuery, QueryProcessor); });
    if (QueryProcessor) return true;
  }
  size_t i = 0;
  while (i < DataQuery.size() && IsPrefixChar(DataQuery[i])) ++i;
  const bool hasPrefix = i < DataQuery.size() && DataQuery[i] == u':';
  const UnicodeString prefix = hasPrefix ? DataQuery.substr(0, i) : UnicodeString();
  const UnicodeString rest = hasPrefix ? DataQuery.substr(i + 1) : DataQuery;
  try {
    if (!prefix.empty()) {
      const UnicodeString lower = zkgen::LowerName(prefix);
      if (lower == u"field") {
        TZKReportQueryProcessor* parent = nullptr;
        void* field = nullptr;
        UnicodeString queryName, fieldName;
        const bool proceed = ParseFieldName(rest, Session, parent, field, queryName, fieldName, false);
        // The nested processor is a new object that this run owns.
        if (parent && field) QueryProcessor = parent->GetAsQueryProcessor(field);
        return proceed;
      }
      const UnicodeString className = ZKReportPluginManager()->GetQueryProcessorClassName(lower);
      if (className.empty()) return true;
      TClass cls = GetClass(className);
      // Only a standard query processor may be made from a query text.
      if (!cls || !cls->InheritsFrom(TZKReportStandardQueryProcessor::StaticClass())) return true;
      TZKReportStandardQueryProcessorClass ref = GetStandardQueryProcessorClass(cls);
      if (!ref) return true;
      QueryProcessor = ref.Create(rest);
      return true;
    }
    if (FDataProvider) QueryProcessor = FDataProvider->CreateQueryProcessor(rest);
  } catch (const Exception&) {
    // A processor that cannot be made is no processor: the caller reports it.
    QueryProcessor.reset();
  } catch (const std::exception&) {
    QueryProcessor.reset();
  }
  return true;
}

bool TCustomZKReportGenerator::ParseFieldName(const UnicodeString& S, TZKReportGenerationSession* Session,
                                              TZKReportQueryProcessor*& QueryProcessor, void*& Field,
                                              UnicodeString& QueryName, UnicodeString& FieldName, bool Silent) {
  const size_t colon = S.find(u':');
  if (colon == UnicodeString::npos) {
    QueryName.clear();
    FieldName = S;
  } else {
    QueryName = S.substr(0, colon);
    FieldName = S.substr(colon + 1);
  }
  return ResolveFieldName(S, colon == 0, QueryName, FieldName, Session, QueryProcessor, Field, Silent);
}

bool TCustomZKReportGenerator::ResolveFieldName(const UnicodeString& S, bool DocumentQuery,
                                                const UnicodeString& QueryName, const UnicodeString& FieldName,
                                                TZKReportGenerationSession* Session,
                                                TZKReportQueryProcessor*& QueryProcessor, void*& Field,
                                                bool Silent) {
  QueryProcessor = nullptr;
  Field = nullptr;
  if (DocumentQuery) {
    // The document query: the bottom level, when it belongs to no table or cell.
    if (Session->GetCount() > 0) {
      TZKReportGenerationSessionItem* bottom = Session->GetItem(0);
      if (!bottom->Table && !bottom->Cell) QueryProcessor = bottom->QueryProcessor.get();
    }
  } else {
    QueryProcessor = Session->GetQueryProcessor(QueryName);
  }
  if (QueryProcessor) {
    Field = QueryProcessor->GetField(FieldName);
    if (Field) return true;
    return Silent ? false : ShowError(zkrgeFieldUnknown, Session, FieldName);
  }
  return Silent ? false : ShowError(zkrgeFieldUnknownRule, Session, S);
}

// ---- the document data query -------------------------------------------------------------------

void TCustomZKReportGenerator::GetRepeatedPart(TCustomZKData* ZKData, int& First, int& Last) {
  First = 0;
  for (int i = 0; i < ZKData->GetItemCount(); ++i)
    if (IsMarkerParagraph(ZKData, i, u"{$header}")) {
      ZKData->DeleteItems(i, 1);
      First = i;
      break;
    }
  Last = ZKData->GetItemCount() - 1;
  if (First < Last)
    for (int i = Last; i >= First; --i)
      if (IsMarkerParagraph(ZKData, i, u"{$footer}")) {
        ZKData->DeleteItems(i, 1);
        Last = i - 1;
        break;
      }
}

bool TCustomZKReportGenerator::ProcessMainDataQuery(TCustomScrivane* Control, TZKReportGenerationSession* Session) {
  TCustomZKData* data = Control->GetZKData();
  UnicodeString query = ZKReportGetRootDataQuery(Control);
  const bool pageBreaks = ZKReportGetPageBreaksBetweenCopies(Control);

  bool refused = false;
  if (!PrepareDataQuery(query, Session, refused)) return false;
  std::unique_ptr<TZKReportQueryProcessor> processor;
  if (!refused && !CreateQueryProcessor(query, Session, processor)) return false;
  if (!processor) return ShowError(zkrgeNoQueryProcessor, Control, query);
  if (!ShowDataQueryProgress(nullptr, nullptr, zkrpsExecutingQuery, Session->GetCount() + 1, 0)) return false;
  if (!ExecuteQueryProcessor(processor.get())) {
    processor.reset();
    return ShowError(zkrgeQueryExecution, Control, query);
  }
  if (!ExecuteScript(ZKReportGetScript(Control, zkrsOnStart), Session)) return false;

  TZKReportQueryProcessor* qp = processor.get();
  TZKReportGenerationSessionItem* level = Session->Push(std::move(processor), nullptr, nullptr, UnicodeString());
  // The level is popped on every way out.
  struct TPopLevel {
    TZKReportGenerationSession* Session;
    TZKReportGenerationSessionItem* Level;
    bool Done = false;
    void Pop() {
      if (Done) return;
      Done = true;
      if (Session->GetCount() > 0 && Session->GetItem(Session->GetCount() - 1) == Level) Session->Pop(false);
    }
    ~TPopLevel() {
      try {
        Pop();
      } catch (...) {
      }
    }
  } popLevel{Session, level};

  int first = 0, last = 0;
  GetRepeatedPart(data, first, last);
  int64_t count = qp->GetRecordCount();
  bool countKnown = count != ZKReportUnknownRecordCount;
  // An unknown count may hide an empty result: that gives no copy at all.
  if (!countKnown && !zkgen::HasFirstRecord(qp, count, countKnown)) count = 0;

  bool proceed = true;
  if (count == 0) {
    if (first <= last) data->DeleteItems(first, last - first + 1);
    if (data->GetItemCount() > 0) proceed = WalkItems(data, Session, 0);
    popLevel.Pop();
    if (!proceed) return false;
    return ExecuteScript(ZKReportGetScript(Control, zkrsOnEnd), Session);
  }

  TZKDocumentPart head, tail, body;
  if (first >= 1) head.Save(data, 0, first - 1);
  if (last + 1 <= data->GetItemCount() - 1) tail.Save(data, last + 1, data->GetItemCount() - 1);
  if (!tail.IsEmpty()) data->DeleteItems(last + 1, data->GetItemCount() - last - 1);
  if (!head.IsEmpty()) data->DeleteItems(0, first);

  int32_t lastPercent = 0, countdown = 0;
  if (countKnown && !ShowDataQueryProgress(nullptr, nullptr, zkrpsApplying, 1, 0)) return false;
  body.Save(data, 0, data->GetItemCount() - 1);

  bool stopped = false;
  int insertAt = 0;
  for (int64_t n = 0; !countKnown || n < count; ++n) {
    level->RecNo = static_cast<int32_t>(n);
    if (!ExecuteScript(ZKReportGetScript(Control, zkrsBeforeRecord), Session)) return false;
    if (n >= 1) {
      body.InsertInto(data, insertAt);
      if (pageBreaks && insertAt < data->GetItemCount()) data->SetPageBreaksBeforeItems(insertAt, insertAt, true);
    }
    if (OnProcessRecord) {
      TZKProcessRecordEvent handler = OnProcessRecord;
      CallHandler([&] { handler(this, query, nullptr, nullptr, Session, static_cast<int32_t>(n), qp); });
    }
    if (data->GetItemCount() > insertAt && !WalkItems(data, Session, insertAt)) return false;
    insertAt = data->GetItemCount();
    if (!ExecuteScript(ZKReportGetScript(Control, zkrsAfterRecord), Session)) return false;
    if (!StepIt(nullptr, nullptr, 1, lastPercent, countdown, n, count, countKnown)) {
      stopped = true;
      break;
    }
    bool more = false;
    try {
      more = qp->MoveToNextRecord();
    } catch (const Exception&) {
    } catch (const std::exception&) {
    }
    if (!more) break;
  }
  const bool finished = ShowDataQueryProgress(nullptr, nullptr, zkrpsFinished, 1, lastPercent);
  // A stop request during the loop stands; the closing event cannot undo it.
  proceed = !stopped && finished;
  if (!proceed) return false;

  // The head and the tail are processed after all records, with the last
  // record still current; the head ends up in front of the copies.
  if (!tail.IsEmpty()) {
    const int at = data->GetItemCount();
    tail.InsertInto(data, at);
    WalkItems(data, Session, at);
  }
  if (!head.IsEmpty()) {
    const int at = data->GetItemCount();
    head.InsertInto(data, at);
    WalkItems(data, Session, at);
    const int appended = data->GetItemCount() - at;
    if (appended > 0) {
      TZKDocumentPart processedHead;
      processedHead.Save(data, at, data->GetItemCount() - 1);
      data->DeleteItems(at, appended);
      processedHead.InsertInto(data, 0);
      if (data->GetItemCount() > appended) {
        // The first copy no longer opens the document.
        TCustomZKItemInfo* firstCopyItem = data->GetItem(appended);
        if (!firstCopyItem->StartsParagraph()) firstCopyItem->SetSameAsPrev(false);
      }
    }
  }
  popLevel.Pop();
  return ExecuteScript(ZKReportGetScript(Control, zkrsOnEnd), Session);
}

}  // namespace zk
