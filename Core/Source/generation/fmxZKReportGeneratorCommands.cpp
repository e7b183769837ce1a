// Commands ("$" field codes: conditional blocks, list renumbering, variable
// assignment) and the scripts of documents and rules.
#include <cstring>

#include "data/fmxZKReportTypes.h"
#include "expressions/fmxZKReportExprCalculator.h"
#include "generation/fmxZKReportFieldInsert.h"
#include "generation/fmxZKReportGenerator.h"
#include "generation/fmxZKReportGeneratorInternal.h"
#include "generation/fmxZKReportGeneratorScripts.h"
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

// Calls Fn(span) for the command codes ("$" first) of S from the 1-based
// position From, in order, by the scan rules (doubled braces outside a code
// are one literal brace, inside a code a doubled closing brace is part of
// it), without changing S; stops when Fn returns false. Other codes are
// skipped without being copied.
template <class F>
void ForEachCommandCode(const UnicodeString& S, size_t From, F&& Fn) {
  size_t p = From < 1 ? 1 : From;
  size_t start = 0;
  bool doubled = false;  // the open code holds a doubled closing brace
  while (p <= S.size()) {
    const Char c = S[p - 1];
    const bool last = p == S.size();
    if (c == u'{' && !last && start == 0) {
      if (S[p] == u'{') {
        p += 2;
      } else {
        start = p;
        doubled = false;
        ++p;
      }
    } else if (start != 0 && c == u'}') {
      if (!last && S[p] == u'}') {
        doubled = true;
        p += 2;
        continue;
      }
      if (start < S.size() && S[start] == u'$') {
        TCodeSpan span{start, p + 1, S.substr(start, p - start - 1)};
        if (doubled) {
          UnicodeString code;
          for (size_t i = 0; i < span.Code.size(); ++i) {
            code += span.Code[i];
            if (span.Code[i] == u'}' && i + 1 < span.Code.size() && span.Code[i + 1] == u'}') ++i;
          }
          span.Code = std::move(code);
        }
        if (!Fn(span)) return;
      }
      start = 0;
      ++p;
    } else {
      ++p;
    }
  }
}

// The matching else and endif of the conditional commands of one paragraph
// text, found in one pass and kept while the text is generated, so that
// nested or many conditions do not rescan the paragraph each.
//
// The commands are kept in text order with their distance from the end of
// the text: the text in front of the walk changes freely (codes become
// values), and behind it only the deletions this cache is told of happen, so
// a command's distance from the end is its distance when found less the
// lengths deleted behind it. A command found is checked against the text
// before it is used; any doubt drops the cache, and the commands are then
// scanned for as before.
class TZKCommandMatches {
 public:
  struct TCommand {
    size_t Distance;  // from the end of the text to the "{", when found
    size_t Length;
    UnicodeString Code;
    TZKReportCommand Kind;
    int Else = -1, EndIf = -1;
    bool Dead = false;  // deleted with a branch
  };

  TCustomZKData* Data = nullptr;
  int Item = -1;

  bool IsFor(const TCustomZKData* D, int I) const { return D == Data && I == Item && !FCommands.empty(); }
  void Clear() {
    if (!Data && FCommands.empty() && FDeleted.empty() && Item == -1 && FCursor == 0) return;  // nothing kept
    FCommands.clear();
    FDeleted.clear();
    Data = nullptr;
    Item = -1;
    FCursor = 0;
  }
  // Builds the cache from the commands of one if (its own first) up to its
  // matching endif. False (cache left empty) when the structure is not plain.
  bool Build(TCustomZKData* D, int I, std::vector<TCommand> Commands) {
    Clear();
    std::vector<int> open;
    for (int i = 0; i < static_cast<int>(Commands.size()); ++i) {
      TCommand& c = Commands[static_cast<size_t>(i)];
      if (c.Kind == zkrcIf || c.Kind == zkrcIfDef || c.Kind == zkrcIfNDef) {
        open.push_back(i);
      } else if (c.Kind == zkrcElse) {
        if (open.empty() || Commands[static_cast<size_t>(open.back())].Else >= 0) return false;
        Commands[static_cast<size_t>(open.back())].Else = i;
      } else if (c.Kind == zkrcEndIf) {
        if (open.empty()) return false;
        Commands[static_cast<size_t>(open.back())].EndIf = i;
        open.pop_back();
      }
    }
    if (!open.empty()) return false;
    FCommands = std::move(Commands);
    FDeleted.assign(FCommands.size() + 1, 0);
    Data = D;
    Item = I;
    FCursor = 1;  // the first is the if being processed
    return true;
  }
  // The cached command of the conditional code just taken out of the text at
  // the 1-based Offs (TextLength is the text's length without it): -1 when
  // the cache does not know it.
  int Find(size_t TextLength, int Offs, const UnicodeString& Code) {
    while (FCursor < FCommands.size() &&
           (FCommands[FCursor].Dead || (FCommands[FCursor].Kind != zkrcIf && FCommands[FCursor].Kind != zkrcIfDef &&
                                        FCommands[FCursor].Kind != zkrcIfNDef)))
      ++FCursor;
    if (FCursor >= FCommands.size()) return -1;
    const TCommand& c = FCommands[FCursor];
    const size_t distance = TextLength + c.Length - static_cast<size_t>(Offs - 1);
    if (c.Code != Code || Current(FCursor) != distance) return -1;
    return static_cast<int>(FCursor++);
  }
  // The 1-based start of a cached command in a text of TextLength, when the
  // text there still reads as that command; 0 otherwise.
  size_t Position(int Index, const UnicodeString& Text) const {
    const TCommand& c = FCommands[static_cast<size_t>(Index)];
    const size_t distance = Current(static_cast<size_t>(Index));
    if (distance > Text.size() || distance < c.Length) return 0;
    const size_t start = Text.size() - distance;  // 0-based
    if (Text.compare(start, 1, u"{") != 0 || Text.compare(start + 1, c.Code.size(), c.Code) != 0) return 0;
    return start + 1;
  }
  const TCommand& Get(int Index) const { return FCommands[static_cast<size_t>(Index)]; }
  // Length characters were deleted from the start of command From to the end
  // of command To (To >= From): those commands are gone, and the ones in
  // front of them are that much nearer the end.
  void Deleted(int From, int To, size_t Length) {
    for (int i = From; i <= To; ++i) FCommands[static_cast<size_t>(i)].Dead = true;
    for (size_t i = static_cast<size_t>(From) + 1; i > 0; i -= i & (~i + 1)) FDeleted[i] += Length;
  }

 private:
  // The distance of command Index now: less what was deleted behind it.
  size_t Current(size_t Index) const {
    size_t behind = 0;
    // Sum of the deletions recorded at commands after Index (a Fenwick tree
    // over command numbers, summed from the back).
    for (size_t i = Index + 2; i < FDeleted.size(); i += i & (~i + 1)) behind += FDeleted[i];
    return FCommands[Index].Distance - behind;
  }

  std::vector<TCommand> FCommands;
  std::vector<size_t> FDeleted;  // 1-based
  size_t FCursor = 0;
};

// The matches of the paragraph this thread is generating.
TZKCommandMatches& CommandMatches() {
  thread_local TZKCommandMatches matches;
  return matches;
}

bool IsWord(const UnicodeString& W, const char16_t* A, const char16_t* B) { return W == A || W == B; }

}  // namespace

void zkgen::ForgetCommandMatches() { CommandMatches().Clear(); }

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

namespace {

// The variable, operator and expression of the parameters of a set command
// ("%name to|= expression"); false when they do not read well.
bool ReadSetParams(const UnicodeString& Params, UnicodeString& Name, bool& MayCreate, UnicodeString& Expression) {
  UnicodeString rest = Params;
  Name = TCustomZKReportGenerator::ExtractFirstWord(rest);
  if (Name.empty() || Name[0] != u'%') return false;
  Name.erase(0, 1);
  const UnicodeString op = zkgen::LowerName(Trim(TCustomZKReportGenerator::ExtractFirstWord(rest)));
  if (op != u"to" && op != u"=") return false;
  MayCreate = op == u"=";
  Expression = Trim(rest);
  return !Expression.empty();
}

}  // namespace

bool TCustomZKReportGenerator::ProcessSetVar(const UnicodeString& RelatedText, const UnicodeString& Params,
                                             TZKReportGenerationSession* Session, bool& Valid) {
  Valid = false;
  UnicodeString rest = Params;
  UnicodeString name = ExtractFirstWord(rest);
  if (name.empty()) return ShowError(zkrgeCommandNeedsParam, Session, RelatedText);
  if (name[0] != u'%') return ShowError(zkrgeVariableInvalidName, Session, name);
  name.erase(0, 1);
  const UnicodeString op = zkgen::LowerName(Trim(ExtractFirstWord(rest)));
  if (op != u"to" && op != u"=") return ShowError(zkrgeCommandSyntaxError, Session, RelatedText);
  const UnicodeString expression = Trim(rest);
  if (expression.empty()) return ShowError(zkrgeCommandNeedsParam, Session, RelatedText);
  TZKPreparedExpression prepared;
  FCalculator->Prepare(expression, prepared);
  return AssignVariable(name, op == u"=", prepared, expression, Session, Valid);
}

bool TCustomZKReportGenerator::AssignVariable(const UnicodeString& Name, bool MayCreate,
                                              const TZKPreparedExpression& Prepared, const UnicodeString& Expression,
                                              TZKReportGenerationSession* Session, bool& Valid) {
  Valid = false;
  Variant v;
  if (!FCalculator->Execute(Prepared, v)) return ShowError(ExpressionErrorCode(), FCalculator, Expression);
  // The line is made in a buffer kept between records; the list copies it
  // into the variable's own line, whose block fits it again most times.
  zkgen::TBorrowedText borrowed(zkgen::TBorrowedText::tsLine);
  UnicodeString& line = *borrowed;
  line.append(Name).append(1, u'=');
  AppendVarToUStr(line, v);
  TStringList* list = nullptr;
  int index = -1;
  if (Session->FindVariable(Name, list, index)) {
    list->SetStrings(index, line);  // the line keeps its object
    Valid = true;
    return true;
  }
  if (MayCreate) {
    FVariables->Add(line);
    Valid = true;
    return true;
  }
  return ShowError(zkrgeVariableUnknown, Session, Name);
}

// ---- scripts -----------------------------------------------------------------------------------

void zkgen::TScriptLines::Check(const TZKExpressionCalculator* Calculator) {
  if (FRunning == 0 && (Calculator != FCalculator || FLines.size() > 4096 || FScripts.size() > 64)) {
    FScripts.clear();
    FLines.clear();
    FCalculator = Calculator;
  }
}

zkgen::TScriptLines::TEntry& zkgen::TScriptLines::Get(const TStrings* Script, int Index, const UnicodeString& Text) {
  std::vector<TEntry*>* known = nullptr;
  for (auto& s : FScripts)
    if (s.first == Script) known = &s.second;
  if (!known) known = &FScripts.emplace_back(Script, std::vector<TEntry*>()).second;
  const size_t i = static_cast<size_t>(Index);
  if (i < known->size() && (*known)[i]) {
    const UnicodeString& seen = (*known)[i]->first;
    if (seen.size() == Text.size() && std::memcmp(seen.data(), Text.data(), Text.size() * sizeof(Char)) == 0)
      return *(*known)[i];
  }
  TEntry& entry = Get(Text);
  if (i >= known->size()) known->resize(i + 1, nullptr);
  (*known)[i] = &entry;
  return entry;
}

zkgen::TScriptLines::TEntry& zkgen::TScriptLines::Get(const UnicodeString& Text) {
  auto found = FLines.find(Text);
  if (found != FLines.end()) return *found;
  TEntry& entry = *FLines.emplace(Text, TScriptLine()).first;
  TScriptLine& line = entry.second;
  const UnicodeString trimmed = TrimLeft(Text);
  line.Skip = trimmed.empty() || trimmed.rfind(u"//", 0) == 0;
  line.Rest = Text;
  const UnicodeString word = LowerName(TCustomZKReportGenerator::ExtractFirstWord(line.Rest));
  if (IsWord(word, u"set", u"$set")) line.Word = TScriptWord::Set;
  else if (IsWord(word, u"if", u"$if")) line.Word = TScriptWord::If;
  else if (IsWord(word, u"else", u"$else")) line.Word = TScriptWord::Else;
  else if (IsWord(word, u"endif", u"$endif")) line.Word = TScriptWord::EndIf;
  if (line.Word == TScriptWord::Set) line.SetReady = ReadSetParams(line.Rest, line.Name, line.MayCreate, line.Expression);
  return entry;
}

bool TCustomZKReportGenerator::ExecuteScript(TStrings* Script, TZKReportGenerationSession* Session) {
  bool valid = false;
  return ExecuteScript(Script, Session, valid);
}

bool TCustomZKReportGenerator::ExecuteScript(TStrings* Script, TZKReportGenerationSession* Session, bool& Valid) {
  Valid = false;
  if (!Script) {
    Valid = true;
    return true;
  }
  TStrings* lines = Script;
  std::unique_ptr<TStringList> workingCopy;  // the stored script is never changed
  std::unique_ptr<zkgen::TScriptLines> local;  // for a script run outside a session
  if (!Session) local = std::make_unique<zkgen::TScriptLines>();
  zkgen::TScriptLines& read = Session ? Session->GetScriptLines() : *local;
  read.Check(FCalculator);
  // A script run from inside this one (through a handler) keeps this one's lines.
  struct TRunning {
    zkgen::TScriptLines& Lines;
    explicit TRunning(zkgen::TScriptLines& L) : Lines(L) { Lines.Enter(); }
    ~TRunning() { Lines.Leave(); }
  } running(read);
  auto prepared = [this](zkgen::TScriptLine& Line, const UnicodeString& Text) -> const TZKPreparedExpression& {
    if (!Line.Prepared) {
      FCalculator->Prepare(Text, Line.Expr);
      Line.Prepared = true;
    }
    return Line.Expr;
  };
  // The stored script's lines are read in place; the reading's own copy of a
  // line's text is what is used afterwards (a handler may change the script).
  const TStringList* stored = ObjectAs<TStringList>(Script);
  UnicodeString copy;
  auto readLine = [&](int Index) -> zkgen::TScriptLines::TEntry& {
    return lines == Script && stored ? read.Get(Script, Index, stored->GetStringRef(Index))
                                     : read.Get(copy = lines->GetStrings(Index));
  };
  for (int i = 0; i < lines->GetCount(); ++i) {
    zkgen::TScriptLines::TEntry& entry = readLine(i);
    const UnicodeString& line = entry.first;
    zkgen::TScriptLine& l = entry.second;
    if (l.Skip) continue;
    if (l.Word == zkgen::TScriptWord::Set) {
      const bool proceed = l.SetReady ? AssignVariable(l.Name, l.MayCreate, prepared(l, l.Expression), l.Expression,
                                                       Session, Valid)
                                      : ProcessSetVar(line, l.Rest, Session, Valid);
      if (!proceed || !Valid) return proceed;
    } else if (l.Word == zkgen::TScriptWord::If) {
      Variant v;
      if (!FCalculator->Execute(prepared(l, l.Rest), v)) return ShowError(ExpressionErrorCode(), FCalculator, line);
      bool condition = false;
      if (!EvaluateVariant(v, condition)) {
        Valid = false;
        return ShowError(zkrgeCommandWrongParamValue, Session, l.Rest);
      }
      // Find the else and endif lines of this if.
      int depth = 0, elseLine = -1, endLine = -1;
      for (int j = i + 1; j < lines->GetCount(); ++j) {
        const zkgen::TScriptWord w = readLine(j).second.Word;
        if (w == zkgen::TScriptWord::If) {
          ++depth;
        } else if (w == zkgen::TScriptWord::Else) {
          if (depth == 0 && elseLine < 0) elseLine = j;
        } else if (w == zkgen::TScriptWord::EndIf) {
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
    } else if (l.Word == zkgen::TScriptWord::Else || l.Word == zkgen::TScriptWord::EndIf) {
      Valid = false;
      return ShowError(zkrgeCommandUnmatched, Session, l.Rest);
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
  const bool isText = ZKData->GetActualStyle(ItemNo) >= 0;
  TCustomZKItemInfo* item = ZKData->GetItem(ItemNo);
  const int len = isText ? static_cast<int>(item->GetItemText().size()) : 0;
  int from = From < 1 ? 1 : From;
  int to = To > len + 1 ? len + 1 : To;
  // The text is cut in place: a long paragraph is not copied per command.
  if (isText && to > from) item->EraseItemText(static_cast<size_t>(from - 1), static_cast<size_t>(to - from));
  const bool empty = !isText || item->GetItemText().empty();
  if (empty && MayDeleteItem && isText) {
    const bool afterMarker = ItemNo > 0 && ZKData->GetActualStyle(ItemNo - 1) == zksListMarker;
    const bool isLast = ItemNo == ZKData->GetItemCount() - 1;
    const bool keepsList = afterMarker && (isLast || ZKData->IsParaStart(ItemNo + 1));
    if (!keepsList && ZKData->GetItemCount() > 1) {
      ZKData->DeleteItems(ItemNo, 1);
      return true;
    }
  }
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

bool TCustomZKReportGenerator::ProcessCommandField(TZKReportFieldSite& Site) {
  const UnicodeString& code = Site.Code;
  if (Site.InString()) {
    InsertIntoString(Site, u"{" + code + u"}", false);
    if (&Site.S == FQueryText) ++FQueryErrorCount;  // a query with a command in it does not run
    return ShowError(zkrgeCommandWrongContext, Site.Session, code);
  }
  UnicodeString command = code;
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
        // Find the matching else and endif in the rest of this document data:
        // from the matches found with an enclosing or earlier if of this
        // paragraph when they still hold, else by scanning.
        struct TMark {
          int Item = -1;
          int Start = 0, End = 0;
        } elseMark, endMark;
        TZKCommandMatches& matches = CommandMatches();
        const UnicodeString& openText = Site.ZKData->GetItem(Site.ItemNo)->GetItemText();
        int cached = -1;
        if (matches.IsFor(Site.ZKData, Site.ItemNo)) {
          cached = matches.Find(openText.size(), Site.Offs, code);
          if (cached < 0) matches.Clear();
        }
        bool found = false;
        if (cached >= 0) {
          const TZKCommandMatches::TCommand& c = matches.Get(cached);
          const size_t endPos = c.EndIf >= 0 ? matches.Position(c.EndIf, openText) : 0;
          const size_t elsePos = c.Else >= 0 ? matches.Position(c.Else, openText) : 0;
          if (endPos > 0 && (c.Else < 0 || elsePos > 0)) {
            endMark = {Site.ItemNo, static_cast<int>(endPos), static_cast<int>(endPos + matches.Get(c.EndIf).Length)};
            if (c.Else >= 0)
              elseMark = {Site.ItemNo, static_cast<int>(elsePos),
                          static_cast<int>(elsePos + matches.Get(c.Else).Length)};
            found = true;
          } else {
            matches.Clear();
            cached = -1;
          }
        }
        // The commands met in the if's own paragraph, for the matches of the
        // ifs inside it.
        std::vector<TZKCommandMatches::TCommand> met;
        if (!found) {
          met.push_back({openText.size() + code.size() + 2 - static_cast<size_t>(Site.Offs - 1), code.size() + 2, code,
                         cmd});
        }
        int depth = 0;
        for (int k = Site.ItemNo; k < Site.ZKData->GetItemCount() && !found && valid; ++k) {
          if (Site.ZKData->GetActualStyle(k) < 0) continue;
          const UnicodeString& text = Site.ZKData->GetItem(k)->GetItemText();
          const size_t from = k == Site.ItemNo ? static_cast<size_t>(Site.Offs < 1 ? 1 : Site.Offs) : 1;
          if (k != Site.ItemNo) met.clear();
          ForEachCommandCode(text, from, [&](const TCodeSpan& span) {
            UnicodeString rest = span.Code.substr(1);
            const TZKReportCommand c = GetCommandByName(ExtractFirstWord(rest));
            if (k == Site.ItemNo && c != zkrcUnknown && c != zkrcSet && c != zkrcListReset)
              met.push_back({text.size() - (span.Start - 1), span.End - span.Start, span.Code, c});
            if (c == zkrcIfDef || c == zkrcIfNDef || c == zkrcIf) {
              ++depth;
            } else if (c == zkrcElse && depth == 0) {
              if (elseMark.Item >= 0) {
                proceed = ShowError(zkrgeCommandUnmatched, Site.Session, u"{" + span.Code);
                valid = false;
                return false;
              }
              if (!Trim(rest).empty()) {
                proceed = ShowError(zkrgeCommandDoesNotNeedParam, Site.Session, u"{" + span.Code);
                valid = false;
                return false;
              }
              elseMark = {k, static_cast<int>(span.Start), static_cast<int>(span.End)};
            } else if (c == zkrcEndIf) {
              if (depth > 0) {
                --depth;
                return true;
              }
              if (!Trim(rest).empty()) {
                proceed = ShowError(zkrgeCommandDoesNotNeedParam, Site.Session, u"{" + span.Code);
                valid = false;
                return false;
              }
              endMark = {k, static_cast<int>(span.Start), static_cast<int>(span.End)};
              found = true;
              return false;
            }
            return true;
          });
        }
        if (found && valid && cached < 0 && endMark.Item == Site.ItemNo) {
          matches.Build(Site.ZKData, Site.ItemNo, std::move(met));
          if (matches.IsFor(Site.ZKData, Site.ItemNo)) cached = 0;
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
        // The matches of this paragraph learn of the deletions behind the walk.
        const bool tracked = cached >= 0 && matches.IsFor(data, openItem);
        const int elseNo = tracked ? matches.Get(cached).Else : -1;
        const int endNo = tracked ? matches.Get(cached).EndIf : -1;
        const int itemCount = data->GetItemCount();
        if (elseMark.Item >= 0) {
          if (condition) {
            DeleteItemRange(data, elseMark.Item, elseMark.Start, endMark.Item, endMark.End);
            if (tracked) matches.Deleted(elseNo, endNo, static_cast<size_t>(endMark.End - elseMark.Start));
            dropEmptyOpening();
          } else {
            DeleteItemRange(data, endMark.Item, endMark.Start, endMark.Item, endMark.End);
            if (tracked) matches.Deleted(endNo, endNo, static_cast<size_t>(endMark.End - endMark.Start));
            openDeleted = DeleteItemRange(data, openItem, openPos, elseMark.Item, elseMark.End);
            if (tracked) matches.Deleted(cached, elseNo, 0);
          }
        } else if (condition) {
          DeleteItemRange(data, endMark.Item, endMark.Start, endMark.Item, endMark.End);
          if (tracked) matches.Deleted(endNo, endNo, static_cast<size_t>(endMark.End - endMark.Start));
          dropEmptyOpening();
        } else {
          openDeleted = DeleteItemRange(data, openItem, openPos, endMark.Item, endMark.End);
          if (tracked) matches.Deleted(cached, endNo, 0);
        }
        if (openDeleted) Site.ItemDeleted = true;
        // Items deleted or joined: positions in the paragraph no longer hold.
        if (openDeleted || data->GetItemCount() != itemCount || endMark.Item != openItem ||
            (elseMark.Item >= 0 && elseMark.Item != openItem))
          matches.Clear();
        break;
      }
      case zkrcElse:
      case zkrcEndIf:
        proceed = ShowError(zkrgeCommandUnmatched, Site.Session, code);
        valid = false;
        break;
      case zkrcListReset: {
        bool first = false;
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
