// Commands ("$" field codes: conditional blocks, list renumbering, variable
// assignment) and the scripts of documents and rules.
#include "data/fmxZKReportTypes.h"
#include "expressions/fmxZKReportExprCalculator.h"
#include "generation/fmxZKReportFieldInsert.h"
#include "generation/fmxZKReportGenerator.h"
#include "generation/fmxZKReportGeneratorInternal.h"
#include "scrivane/ZKData.h"

namespace zk {

namespace {

// One field code found in a text item. Start and End form a half-open range that takes in both
// braces, so erasing Start..End-1 removes the whole code. Code is the text between the braces,
// with a doubled closing brace already reduced to one.
struct TCodeSpan {
  size_t Start;  // 1-based position of "{"
  size_t End;    // 1-based position just behind "}"
  UnicodeString Code;
};

// The field codes of S from the 1-based position From, by the scan rules
// (doubled braces outside a code are one literal brace, inside a code a
// doubled closing brace is part of it), without changing S.
std::vector<TCodeSpan> ScanCodes(const UnicodeString& S, size_t From) {
  std::vector<TCodeSpan> spans;
  size_t p = From < 1 ? 1 : From;
  size_t start = 0;
  UnicodeString code;
  while (p <= S.size()) {
    const Char c = S[p - 1];
    const bool last = p == S.size();
    // A "{" that is the last character cannot open a code, and the last test also keeps S[p]
    // within the string. Inside a code, "{" falls through to the last branch and becomes part of
    // the code.
    if (c == u'{' && !last && start == 0) {
      if (S[p] == u'{') {
        p += 2;
      } else {
        start = p;
        code.clear();
        ++p;
      }
    } else if (start != 0 && c == u'}') {
      // Since p is 1-based, S[p] is the character after the current one. "{a}}b}" therefore gives
      // the single code "a}b" instead of ending at the first closing brace.
      if (!last && S[p] == u'}') {
        code += u'}';
        p += 2;
        continue;
      }
      spans.push_back({start, p + 1, code});
      start = 0;
      ++p;
    } else {
      if (start != 0) code += c;
      ++p;
    }
  }
  return spans;
}

bool IsWord(const UnicodeString& W, const char16_t* A, const char16_t* B) { return W == A || W == B; }

}  // namespace

// Word is lowercased before the comparison, so commands match in any case. It must come without
// its "$"; a word outside this list gives zkrcUnknown, which ParseCommand reports as an error.
TZKReportCommand TCustomZKReportGenerator::GetCommandByName(const UnicodeString& Word) {
  const UnicodeString w = zkgen::LowerName(Word);
  if (w == u"ifdef") return zkrcIfDef;
  if (w == u"ifndef") return zkrcIfNDef;
  if (w == u"if") return zkrcIf;
  if (w == u"else") return zkrcElse;
  if (w == u"endif") return zkrcEndIf;
  if (w == u"listreset") return zkrcListReset;
  if (w == u"set") return zkrcSet;
  return zkrcUnknown;
}

// Tells why the last Execute of the calculator failed. A parser code other than zkpecOK means the
// expression text was malformed; otherwise the failure counts as one of evaluation. Call it
// straight after the failed Execute, since it reads the calculator's current state.
TZKReportGeneratorError TCustomZKReportGenerator::ExpressionErrorCode() const {
  return FCalculator && FCalculator->GetParserErrorCode() != zkpecOK ? zkrExpressionParserError
                                                                      : zkrExpressionEvaluationError;
}

// ---- parsing ------------------------------------------------------------------------------

bool TCustomZKReportGenerator::ParseCommand(const UnicodeString& S, TZKReportGenerationSession* Session,
                                            TZKReportCommand& Command, int& Param, bool& Valid) {
  bool proceed = true;
  Valid = true;
  UnicodeString rest = S;
  const UnicodeString word = ExtractFirstWord(rest);
  Command = GetCommandByName(word);
  switch (Command) {
    case zkrcUnknown:
      proceed = ShowError(zkrgeCommandUnknown, Session, word);
      Valid = false;
      break;
    case zkrcIfDef:
    case zkrcIfNDef: {
      const UnicodeString ref = ExtractFirstWord(rest);
      if (ref.empty()) {
        proceed = ShowError(zkrgeCommandNeedsParam, Session, word);
        Valid = false;
        break;
      }
      bool hasValue = false;
      // The first character of the reference selects the source: "%" a variable, "#" a cross-tab
      // field, anything else a query field. An undefined variable just has no value, whereas an
      // unknown cross-tab field is an error.
      if (ref[0] == u'%') {
        UnicodeString value;
        TObject* obj = nullptr;
        hasValue = Session->GetVariableValue(ref.substr(1), value, obj) && !value.empty();
      } else if (ref[0] == u'#') {
        Variant v;
        const UnicodeString name = ref.substr(1);
        if (!Session->GetCrossTabField(name, v)) {
          proceed = ShowError(zkrgeCrossTabUnknownField, Session, name);
          Valid = false;
          break;
        }
        hasValue = !VarIsClearOrNull(v);
      } else {
        TZKReportQueryProcessor* qp = nullptr;
        void* field = nullptr;
        UnicodeString queryName, fieldName;
        proceed = ParseFieldName(ref, Session, qp, field, queryName, fieldName, false);
        // ParseFieldName's answer about going on is already in proceed, so an unresolved field
        // only has to mark the command invalid here.
        if (!qp || !field) {
          Valid = false;
          break;
        }
        // A text field holding an empty string counts as having no value, just like an empty
        // field. For other types IsFieldEmpty alone decides, so a number 0 is not tested away
        // here.
        hasValue = !qp->IsFieldEmpty(field) &&
                   (qp->GetFieldType(field) != zkrftText || !qp->GetAsString(field).empty());
      }
      // One comparison serves both commands. With a value, ifdef compares true with true and gives
      // 1, and ifndef compares false with true and gives 0; without a value the two results swap.
      Param = ((Command == zkrcIfDef) == hasValue) ? 1 : 0;
      break;
    }
    case zkrcIf: {
      // The expression is everything left after the command word, so it may contain spaces.
      const UnicodeString expression = rest;
      Variant v;
      if (!FCalculator->Execute(expression, v)) {
        proceed = ShowError(ExpressionErrorCode(), FCalculator, expression);
        Valid = false;
        break;
      }
      bool b = false;
      if (!EvaluateVariant(v, b)) {
        proceed = ShowError(zkrgeCommandWrongParamValue, Session, expression);
        Valid = false;
        break;
      }
      Param = b ? 1 : 0;
      break;
    }
    case zkrcListReset: {
      const UnicodeString depth = ExtractFirstWord(rest);
      // A listreset without a parameter means depth 0. The number is only parsed here; whether
      // such a depth exists is checked by IsFirstRecord in ProcessCommandField.
      Param = 0;
      if (!depth.empty()) {
        int32_t v = 0;
        if (!TryStrToInt(depth, v)) {
          proceed = ShowError(zkrgeCommandSyntaxError, Session, S);
          Valid = false;
          break;
        }
        Param = v;
      }
      break;
    }
    case zkrcSet:
      proceed = ProcessSetVar(S, rest, Session, Valid);
      break;
    case zkrcElse:
    case zkrcEndIf:
      break;
  }
  return proceed;
}

// Handles the part after "set", in the form "%name to expression" or "%name = expression", for
// both document commands and script lines. Valid stays false until the value has been stored, so
// each early return through ShowError leaves it false and passes on the handler's decision.
bool TCustomZKReportGenerator::ProcessSetVar(const UnicodeString& RelatedText, const UnicodeString& Params,
                                             TZKReportGenerationSession* Session, bool& Valid) {
  Valid = false;
  UnicodeString rest = Params;
  UnicodeString name = ExtractFirstWord(rest);
  if (name.empty()) return ShowError(zkrgeCommandNeedsParam, Session, RelatedText);
  if (name[0] != u'%') return ShowError(zkrgeVariableInvalidName, Session, name);
  name.erase(0, 1);
  const UnicodeString op = zkgen::LowerName(Trim(ExtractFirstWord(rest)));
  // The operator is cut off as a word of its own, so blanks are needed around it: "%n = 1" is
  // split into name, operator and expression.
  if (op != u"to" && op != u"=") return ShowError(zkrgeCommandSyntaxError, Session, RelatedText);
  const UnicodeString expression = Trim(rest);
  if (expression.empty()) return ShowError(zkrgeCommandNeedsParam, Session, RelatedText);
  Variant v;
  if (!FCalculator->Execute(expression, v)) return ShowError(ExpressionErrorCode(), FCalculator, expression);
  const UnicodeString value = VarToUStr(v);
  TStringList* list = nullptr;
  int index = -1;
  // An existing variable is overwritten in the list where the session finds it, whichever operator
  // was used. The operators differ only for a name that is not found: "=" adds it to FVariables,
  // while "to" reports it as unknown.
  if (Session->FindVariable(name, list, index)) {
    list->SetStrings(index, name + u"=" + value);  // the line keeps its object
    Valid = true;
    return true;
  }
  if (op == u"=") {
    FVariables->Add(name + u"=" + value);
    Valid = true;
    return true;
  }
  return ShowError(zkrgeVariableUnknown, Session, name);
}

// ---- scripts -----------------------------------------------------------------------------------

bool TCustomZKReportGenerator::ExecuteScript(TStrings* Script, TZKReportGenerationSession* Session) {
  bool valid = false;
  return ExecuteScript(Script, Session, valid);
}

// Runs the lines from top to bottom and stops at the first error, even one the handler tolerates;
// Valid then tells the caller that the script did not finish. A missing script counts as a valid
// empty one. Lines whose first word is not a known command are passed over without an error.
bool TCustomZKReportGenerator::ExecuteScript(TStrings* Script, TZKReportGenerationSession* Session, bool& Valid) {
  Valid = false;
  if (!Script) {
    Valid = true;
    return true;
  }
  TStrings* lines = Script;
  std::unique_ptr<TStringList> workingCopy;  // the stored script is never changed
  auto firstWord = [](const UnicodeString& Line, UnicodeString& Rest) {
    Rest = Line;
    return zkgen::LowerName(ExtractFirstWord(Rest));
  };
  // GetCount is read again on each pass because an if removes lines from the working copy while
  // the loop runs.
  for (int i = 0; i < lines->GetCount(); ++i) {
    const UnicodeString line = lines->GetStrings(i);
    const UnicodeString trimmed = TrimLeft(line);
    if (trimmed.empty() || trimmed.rfind(u"//", 0) == 0) continue;
    UnicodeString rest;
    const UnicodeString word = firstWord(line, rest);
    if (IsWord(word, u"set", u"$set")) {
      const bool proceed = ProcessSetVar(line, rest, Session, Valid);
      if (!proceed || !Valid) return proceed;
    } else if (IsWord(word, u"if", u"$if")) {
      Variant v;
      if (!FCalculator->Execute(rest, v)) return ShowError(ExpressionErrorCode(), FCalculator, line);
      bool condition = false;
      if (!EvaluateVariant(v, condition)) {
        Valid = false;
        return ShowError(zkrgeCommandWrongParamValue, Session, rest);
      }
      // Find the else and endif lines of this if.
      int depth = 0, elseLine = -1, endLine = -1;
      for (int j = i + 1; j < lines->GetCount(); ++j) {
        UnicodeString r;
        const UnicodeString w = firstWord(lines->GetStrings(j), r);
        if (IsWord(w, u"if", u"$if")) {
          ++depth;
        } else if (IsWord(w, u"else", u"$else")) {
          if (depth == 0 && elseLine < 0) elseLine = j;
        } else if (IsWord(w, u"endif", u"$endif")) {
          if (depth == 0) {
            endLine = j;
            break;
          }
          --depth;
        }
      }
      if (endLine < 0) {
        Valid = false;
        return ShowError(zkrgeCommandUnmatched, Session, Trim(line));
      }
      // The copy is made once, at the first if, and later ifs edit the same copy. It has the same
      // lines as the script, so i, elseLine and endLine remain correct after the switch.
      if (!workingCopy) {
        workingCopy = std::make_unique<TStringList>();
        workingCopy->Assign(lines);
        lines = workingCopy.get();
      }
      if (condition) {
        const int from = elseLine >= 0 ? elseLine : endLine;
        for (int j = endLine; j >= from; --j) lines->Delete(j);
      } else {
        lines->Delete(endLine);
        const int to = elseLine >= 0 ? elseLine : endLine - 1;
        for (int j = to; j > i; --j) lines->Delete(j);
      }
    } else if (IsWord(word, u"else", u"$else") || IsWord(word, u"endif", u"$endif")) {
      Valid = false;
      return ShowError(zkrgeCommandUnmatched, Session, rest);
    }
  }
  Valid = true;
  return true;
}

// ---- commands in documents ------------------------------------------------------------------------

namespace {

// Deletes the characters From..To-1 of a text item; an item left empty is
// deleted, unless it keeps a list paragraph (right after a list marker, and
// last or followed by a paragraph start) or is the only item of its data.
// True when the item was deleted.
bool DeleteTextRange(TCustomZKData* ZKData, int ItemNo, int From, int To, bool MayDeleteItem) {
  if (From == To && !MayDeleteItem) return false;
  if (ItemNo < 0 || ItemNo >= ZKData->GetItemCount()) return false;
  UnicodeString text = ZKData->GetActualStyle(ItemNo) >= 0 ? ZKData->GetItemTextW(ItemNo) : UnicodeString();
  const int len = static_cast<int>(text.size());
  int from = From < 1 ? 1 : From;
  int to = To > len + 1 ? len + 1 : To;
  if (to > from) text.erase(static_cast<size_t>(from - 1), static_cast<size_t>(to - from));
  if (text.empty() && MayDeleteItem && ZKData->GetActualStyle(ItemNo) >= 0) {
    const bool afterMarker = ItemNo > 0 && ZKData->GetActualStyle(ItemNo - 1) == zksListMarker;
    const bool isLast = ItemNo == ZKData->GetItemCount() - 1;
    const bool keepsList = afterMarker && (isLast || ZKData->IsParaStart(ItemNo + 1));
    if (!keepsList && ZKData->GetItemCount() > 1) {
      ZKData->DeleteItems(ItemNo, 1);
      return true;
    }
  }
  if (ZKData->GetActualStyle(ItemNo) >= 0) ZKData->SetItemTextW(ItemNo, text);
  return false;
}

// Deletes from (Item1, Pos1) up to (Item2, Pos2), the end excluded. True when
// Item1 itself was deleted.
bool DeleteItemRange(TCustomZKData* ZKData, int Item1, int Pos1, int Item2, int Pos2) {
  if (Item1 == Item2) return DeleteTextRange(ZKData, Item1, Pos1, Pos2, true);
  DeleteTextRange(ZKData, Item2, 1, Pos2, true);
  if (Item2 - Item1 - 1 > 0) ZKData->DeleteItems(Item1 + 1, Item2 - Item1 - 1);
  // What is left of Item2 now follows Item1, so the items up to the next paragraph start take over
  // Item1's paragraph number and the joined line has a single one.
  const int para = ZKData->GetItemPara(Item1);
  for (int j = Item1 + 1; j < ZKData->GetItemCount() && !ZKData->IsParaStart(j); ++j)
    ZKData->GetItem(j)->SetParaNo(para);
  const int len = ZKData->GetActualStyle(Item1) >= 0 ? static_cast<int>(ZKData->GetItemTextW(Item1).size()) : 0;
  return DeleteTextRange(ZKData, Item1, Pos1, len + 1, true);
}

}  // namespace

// Carries out one "$" code at the place given by Site. The code itself must already be out of the
// text, with Site.Offs where it stood: the search below starts there at depth 0 and would
// otherwise count the opening command as a nested one.
bool TCustomZKReportGenerator::ProcessCommandField(TZKReportFieldSite& Site) {
  const UnicodeString& code = Site.Code;
  // Conditions and listreset work on document items, which a plain string does not have, so the
  // code is put back literally and reported.
  if (Site.InString()) {
    InsertIntoString(Site, u"{" + code + u"}", false);
    if (&Site.S == FQueryText) ++FQueryErrorCount;  // a query with a command in it does not run
    return ShowError(zkrgeCommandWrongContext, Site.Session, code);
  }
  UnicodeString command = code;
  // With a leading apostrophe the "$" is the second character, so "'$if a" becomes "'if a", while
  // "$if a" becomes "if a".
  command.erase(command.size() > 1 && command[0] == u'\'' ? 1 : 0, 1);  // the "$"
  TZKReportCommand cmd = zkrcUnknown;
  int param = 0;
  bool valid = true;
  bool proceed = ParseCommand(command, Site.Session, cmd, param, valid);
  if (valid && proceed) {
    switch (cmd) {
      case zkrcIfDef:
      case zkrcIfNDef:
      case zkrcIf: {
        // Find the matching else and endif in the rest of this document data.
        struct TMark {
          int Item = -1;
          int Start = 0, End = 0;
        } elseMark, endMark;
        int depth = 0;
        bool found = false;
        // Matching stays within this document data and looks at text items only; codes held inside
        // other kinds of item are not seen. A break in the inner loop leaves just the current
        // item, and the found and valid tests then end the outer loop.
        for (int k = Site.ItemNo; k < Site.ZKData->GetItemCount() && !found && valid; ++k) {
          if (Site.ZKData->GetActualStyle(k) < 0) continue;
          const UnicodeString text = Site.ZKData->GetItemTextW(k);
          const size_t from = k == Site.ItemNo ? static_cast<size_t>(Site.Offs < 1 ? 1 : Site.Offs) : 1;
          for (const TCodeSpan& span : ScanCodes(text, from)) {
            if (span.Code.empty() || span.Code[0] != u'$') continue;
            UnicodeString rest = span.Code.substr(1);
            const TZKReportCommand c = GetCommandByName(ExtractFirstWord(rest));
            if (c == zkrcIfDef || c == zkrcIfNDef || c == zkrcIf) {
              // An else met while depth is above 0 matches none of the branches below and is
              // ignored, as it belongs to a nested command.
              ++depth;
            } else if (c == zkrcElse && depth == 0) {
              if (elseMark.Item >= 0) {
                proceed = ShowError(zkrgeCommandUnmatched, Site.Session, u"{" + span.Code);
                valid = false;
                break;
              }
              if (!Trim(rest).empty()) {
                proceed = ShowError(zkrgeCommandDoesNotNeedParam, Site.Session, u"{" + span.Code);
                valid = false;
                break;
              }
              elseMark = {k, static_cast<int>(span.Start), static_cast<int>(span.End)};
            } else if (c == zkrcEndIf) {
              if (depth > 0) {
                --depth;
                continue;
              }
              if (!Trim(rest).empty()) {
                proceed = ShowError(zkrgeCommandDoesNotNeedParam, Site.Session, u"{" + span.Code);
                valid = false;
                break;
              }
              endMark = {k, static_cast<int>(span.Start), static_cast<int>(span.End)};
              found = true;
              break;
            }
          }
        }
        if (valid && !found) {
          proceed = ShowError(zkrgeCommandUnmatched, Site.Session, code);
          valid = false;
        }
        if (!valid) break;
        // Keep or remove, from the end towards the start so that earlier
        // positions stay valid.
        TCustomZKData* data = Site.ZKData;
        const bool condition = param != 0;
        const int openItem = Site.ItemNo, openPos = Site.Offs;
        bool openDeleted = false;
        auto dropEmptyOpening = [&]() {
          const int len = data->GetActualStyle(openItem) >= 0 ? static_cast<int>(data->GetItemTextW(openItem).size()) : 1;
          if (len == 0) openDeleted = DeleteTextRange(data, openItem, 1, 1, true);
        };
        // Take "A{$else}B{$endif}" left behind an opening at position 1: else spans 2 to 9 and
        // endif 10 to 18, ends excluded. When true, 2 to 17 go and "A" remains. When false, endif
        // goes first, then 1 to 8, and "B" remains. Codes inside the kept branch stay in the text.
        if (elseMark.Item >= 0) {
          if (condition) {
            DeleteItemRange(data, elseMark.Item, elseMark.Start, endMark.Item, endMark.End);
            // The deletion began behind the opening item's kept text, so that item may be empty
            // now if the command was all it held. Non-text items report length 1 and are never
            // dropped.
            dropEmptyOpening();
          } else {
            DeleteItemRange(data, endMark.Item, endMark.Start, endMark.Item, endMark.End);
            openDeleted = DeleteItemRange(data, openItem, openPos, elseMark.Item, elseMark.End);
          }
        } else if (condition) {
          DeleteItemRange(data, endMark.Item, endMark.Start, endMark.Item, endMark.End);
          dropEmptyOpening();
        } else {
          openDeleted = DeleteItemRange(data, openItem, openPos, endMark.Item, endMark.End);
        }
        // Tells the caller that Site.ItemNo no longer refers to the item it was working in.
        if (openDeleted) Site.ItemDeleted = true;
        break;
      }
      case zkrcElse:
      case zkrcEndIf:
        proceed = ShowError(zkrgeCommandUnmatched, Site.Session, code);
        valid = false;
        break;
      case zkrcListReset: {
        bool first = false;
        // IsFirstRecord fails when the depth does not fit the running queries. The loop then picks
        // the message: a wrong parameter if some query is still unfinished, otherwise a command
        // used outside a query.
        if (!Site.Session->IsFirstRecord(param, first)) {
          bool anyQuery = false;
          for (int i = 0; i < Site.Session->GetCount(); ++i)
            if (!Site.Session->GetItem(i)->IsFinished) anyQuery = true;
          proceed = ShowError(anyQuery ? zkrgeCommandWrongParamValue : zkrgeCommandMustBeInQuery, Site.Session, code);
          valid = false;
          break;
        }
        const int markerItem = Site.ZKData->GetFirstParaItem(Site.ItemNo);
        if (Site.ZKData->GetActualStyle(markerItem) != zksListMarker) {
          proceed = ShowError(zkrgeCommandWrongContext, Site.Session, code);
          valid = false;
          break;
        }
        int listNo = 0, level = 0, startFrom = 1;
        bool useStart = false;
        // The marker keeps its list and level. Its start value is set to 1, but first decides
        // whether that value is applied, so numbering restarts at the first record and continues
        // for the later ones.
        if (Site.ZKData->GetListMarkerInfo(markerItem, listNo, level, startFrom, useStart) >= 0)
          Site.ZKData->SetListMarkerInfo(markerItem, listNo, level, 1, Site.ZKData->GetItemPara(markerItem), first);
        break;
      }
      default:
        break;
    }
  }
  // An invalid command never disappears silently: its text goes back where it stood.
  if (!valid && !Site.ItemDeleted) InsertResultText(Site, u"{" + code + u"}", false, 0);
  return proceed;
}

}  // namespace zk
