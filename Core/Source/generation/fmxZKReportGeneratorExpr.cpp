// Expressions in templates: the callbacks through which the calculator asks
// the generator for identifiers and functions, the generator's own
// functions (defined, recno, spellnumber, spellcurrency, query, aggregates),
// the truth of values, and the fields that compute a value: variable ("%"),
// cross-tabulation ("#"), expression ("=") and aggregate function fields.
#include <cmath>
#include <optional>

#include "data/fmxZKReportPlugins.h"
#include "data/fmxZKReportTypes.h"
#include "expressions/fmxZKReportExprCalculator.h"
#include "expressions/fmxZKReportFunctions.h"
#include "expressions/fmxZKReportSpellNumber.h"
#include "generation/fmxZKReportFieldInsert.h"
#include "generation/fmxZKReportGenerator.h"
#include "generation/fmxZKReportGeneratorInternal.h"
#include "scrivane/ZKData.h"

namespace zk {

namespace {

// EvaluateString lower-cases its input before comparing, so every entry here must be lower case; a
// word with a capital letter would never match. Entries at the same index are tested in the same
// pass, so both tables must keep the length that loop uses.
const char16_t* const TrueWords[6] = {u"t", u"y", u"true", u"yes", u"on", u"1"};
const char16_t* const FalseWords[6] = {u"f", u"n", u"false", u"no", u"off", u"0"};

// A function field's first word: name "(" value field ")" (the value field
// may be in double quotes, which are removed).
bool SplitFunctionCall(const UnicodeString& Word, UnicodeString& Name, UnicodeString& Field) {
  // The closing parenthesis is tested first, so a "(" found later stands before it and the length
  // below can't wrap around. For sum("Amount"), 13 characters with open = 3, the middle part has
  // 13 - 3 - 2 = 8 characters, and without its quotes it gives Amount. The first "(" ends the
  // name, so f(a(b)) yields the field a(b).
  if (Word.empty() || Word.back() != u')') return false;
  const size_t open = Word.find(u'(');
  if (open == UnicodeString::npos) return false;
  Name = Word.substr(0, open);
  Field = Trim(Word.substr(open + 1, Word.size() - open - 2));
  if (Field.size() >= 2 && Field.front() == u'"' && Field.back() == u'"') Field = Field.substr(1, Field.size() - 2);
  return true;
}

}  // namespace

// ---- truth ------------------------------------------------------------------------------------

bool TCustomZKReportGenerator::EvaluateString(const UnicodeString& S, bool& Res) const {
  // The result tells whether the text is a truth word at all; the truth itself goes to Res, which
  // stays untouched when nothing matches. The fixed English words are tried before the words from
  // FTexts, so a translation that equals a fixed word can't change that word's meaning.
  const UnicodeString s = zkgen::LowerName(S);
  for (int i = 0; i < 6; ++i) {
    if (s == TrueWords[i]) {
      Res = true;
      return true;
    }
    if (s == FalseWords[i]) {
      Res = false;
      return true;
    }
  }
  if (s == zkgen::LowerName(FTexts->GetText(zkrgtiTrue))) {
    Res = true;
    return true;
  }
  if (s == zkgen::LowerName(FTexts->GetText(zkrgtiFalse))) {
    Res = false;
    return true;
  }
  return false;
}

// Returns false only when the value has no truth, which callers must keep apart from a value that
// is false. Empty and null values count as a valid false. Strings are true or false only through
// the word lists, so the text "2" has no truth while the integer 2 is true.
bool TCustomZKReportGenerator::EvaluateVariant(const Variant& Val, bool& Res) const {
  if (VarIsClearOrNull(Val)) {
    Res = false;
    return true;
  }
  if (VarIsOrdinal(Val)) {
    Res = Val.RawInt() != 0;
    return true;
  }
  if (VarIsFloat(Val)) {
    // A currency value is read as its raw integer, which counts ten-thousandths: raw 5 becomes
    // 0.0005. The smallest nonzero amount, 0.0001, is thus far above the 1e-8 limit and counts as
    // true. For other floats the limit makes rounding residue such as 1e-12 false.
    const double d = Val.Type() == varCurrency ? static_cast<double>(Val.RawInt()) / 10000.0 : Val.RawFloat();
    Res = std::fabs(d) >= 1e-8;
    return true;
  }
  if (VarIsStr(Val)) return EvaluateString(Val.RawString(), Res);
  return false;
}

// ---- callbacks ----------------------------------------------------------------------------------

Variant TCustomZKReportGenerator::GetAsVariantFromQueryProcessor(TZKReportGenerationSession* Session,
                                                                 TZKReportQueryProcessor* QP, void* Field,
                                                                 const UnicodeString& QueryName,
                                                                 const UnicodeString& FieldName) {
  // The handler runs before the field is read, so the value returned reflects the state of the
  // query processor after the event.
  if (OnGetField) {
    TZKReportGeneratorGetFieldEvent handler = OnGetField;
    CallHandler([&] { handler(this, QueryName, FieldName, Session); });
  }
  return QP->GetAsVariant(Field, true);
}

// The first character chooses the source: "%" a report variable, "#" a cross-tabulation field,
// anything else a data field. This method only sets Error and returns false; it does not raise
// OnError for a failed lookup. Reporting is left to the code that runs the expression, as
// InsertExpressionField does through ExpressionErrorCode.
bool TCustomZKReportGenerator::GetIdentifierValue(const UnicodeString& S, TObject* SessionObj, Variant& V,
                                                  int32_t& Error) {
  V.Clear();
  auto* session = ObjectAs<TZKReportGenerationSession>(SessionObj);
  if (S.empty() || !session) {
    Error = zkrgeInternalError;
    return false;
  }
  if (S[0] == u'%') {
    UnicodeString value;
    TObject* obj = nullptr;
    if (!session->GetVariableValue(S.substr(1), value, obj)) {
      Error = zkrgeVariableUnknown;
      return false;
    }
    V = Variant(std::move(value));
    return true;
  }
  if (S[0] == u'#') {
    // The context is checked apart from the name so that a "#" name used outside a
    // cross-tabulation gets a different error code from a misspelled name inside one.
    if (!session->GetCrossTab()) {
      Error = zkrgeCrossTabWrongContext;
      return false;
    }
    if (!session->GetCrossTabField(S.substr(1), V)) {
      Error = zkrgeCrossTabUnknownField;
      return false;
    }
    return true;
  }
  TZKReportQueryProcessor* qp = nullptr;
  void* field = nullptr;
  // The name read as ParseFieldName reads it; a name without a colon (the
  // usual one) is its own field name and is not copied.
  static const UnicodeString kNoQuery;
  UnicodeString queryPart, fieldPart;
  const UnicodeString* queryName = &kNoQuery;
  const UnicodeString* fieldName = &S;
  // Orders:Total splits into the query name Orders and the field name Total. With :Total the query
  // name is empty just as for plain Total, so the position of the colon is passed on as a flag to
  // keep the two forms distinct.
  const size_t colon = S.find(u':');
  if (colon != UnicodeString::npos) {
    queryPart = S.substr(0, colon);
    fieldPart = S.substr(colon + 1);
    queryName = &queryPart;
    fieldName = &fieldPart;
  }
  ResolveFieldName(S, colon == 0, *queryName, *fieldName, session, qp, field, true);
  if (!qp || !field) {
    // The rule is blamed only when the name spelled out a query and no processor was found for it.
    // In the other cases, such as a name with no query part, the field is reported as unknown.
    Error = (!qp && !queryName->empty()) ? zkrgeFieldUnknownRule : zkrgeFieldUnknown;
    return false;
  }
  try {
    V = GetAsVariantFromQueryProcessor(session, qp, field, *queryName, *fieldName);
  } catch (const Exception&) {
    Error = zkrgeFieldInvalidValue;
    return false;
  } catch (const std::exception&) {
    Error = zkrgeFieldInvalidValue;
    return false;
  }
  return true;
}

// Tells the calculator whether a function exists and how many arguments it takes. The counts for
// the built-in names must agree with the argc tests in CalculateFunctionForExpr, or a call
// accepted here would be refused there. Built-in names are matched first, so neither an aggregate
// nor a plugin function can replace them.
bool TCustomZKReportGenerator::FunctionInfoForExpr(const UnicodeString& Name, int32_t& ArgCount) {
  const UnicodeString n = zkgen::LowerName(Name);
  if (n == u"spellnumber" || n == u"query") {
    ArgCount = 3;
    return true;
  }
  if (n == u"spellcurrency") {
    ArgCount = 4;
    return true;
  }
  if (n == u"recno" || n == u"defined") {
    ArgCount = 1;
    return true;
  }
  TZKReportFunction func = zkrfMin;
  TZKReportCustomAggregateFunctionCalculator* calc = nullptr;
  if (GetAggregateFunction(n, func, calc)) {
    ArgCount = 1;
    return true;
  }
  const int32_t count = ZKReportPluginManager()->GetExpressionFunctionArgCount(n);
  // A negative count means that the plugin manager has no such function; zero is a valid count for
  // a function without arguments.
  if (count < 0) return false;
  ArgCount = count;
  return true;
}

// Computes one call after its arguments have been evaluated. A false result comes with a code in
// Error, set here, by CalcQuery or by the plugin's calculator. Functions that read report data
// need a session and fail with a bad parameter error without one; defined and the spelling
// functions work without it.
bool TCustomZKReportGenerator::CalculateFunctionForExpr(const UnicodeString& FunName, const TZKFunctionArguments& Args,
                                                        Variant& Res, TObject* SessionObj, int32_t& Error) {
  Res.Clear();
  auto* session = ObjectAs<TZKReportGenerationSession>(SessionObj);
  const UnicodeString n = zkgen::LowerName(FunName);
  const size_t argc = Args.size();
  auto badParam = [&]() {
    Error = zkrgeFuncBadParam;
    return false;
  };
  if (n == u"defined") {
    if (argc != 1) return badParam();
    Res = Variant(!VarIsClearOrNull(Args[0]));
    return true;
  }
  if (n == u"recno") {
    if (argc != 1 || !session) return badParam();
    Variant v = Args[0];
    if (!VarToNumber(v, true)) return badParam();
    int64_t depth = 0;
    try {
      depth = v.AsInt64();
    } catch (const Exception&) {
      return badParam();
    }
    int recNo = 0;
    // The range test comes before the cast, so a huge 64-bit depth can't wrap into a valid int.
    // GetRecNo yields a number counted from zero and the template sees it counted from one: an
    // inner 0 is returned as 1.
    if (depth < 0 || depth > 1000000 || !session->GetRecNo(static_cast<int>(depth), recNo)) return badParam();
    Res = Variant(static_cast<int32_t>(recNo + 1));
    return true;
  }
  if (n == u"spellnumber" || n == u"spellcurrency") {
    const bool money = n == u"spellcurrency";
    // Money needs one argument more than a plain number. The argument count is checked before Args
    // is indexed, so the reads of Args[1] to Args[3] below stay in range.
    if (argc != (money ? 4u : 3u)) return badParam();
    Variant v = Args[0];
    bool ok = VarToNumber(v, false);
    try {
      if (ok && money) {
        const double d = v.AsDouble();
        // An infinite or NaN amount has no spelling, so it is turned into a bad parameter error
        // before SpellCurrency is reached.
        if (!std::isfinite(d)) ok = false;
        else Res = Variant(SpellCurrency(d, VarToUStr(Args[1]), VarToUStr(Args[2]), VarToUStr(Args[3])));
      } else if (ok) {
        Res = Variant(SpellNumber(v.AsInt64(), VarToUStr(Args[1]), VarToUStr(Args[2])));
      }
    } catch (const Exception&) {
      ok = false;
    }
    if (!ok) {
      // Res receives a visible "?" in addition to the error code, unlike the other bad parameter
      // cases, which leave it cleared.
      Res = Variant(u"?");
      return badParam();
    }
    return true;
  }
  if (n == u"query") {
    if (argc != 3 || !session) return badParam();
    UnicodeString text;
    TZKReportGeneratorError err = zkrgeFuncCannotBeCalculated;
    if (!CalcQuery(session, VarToUStr(Args[0]), VarToUStr(Args[1]), VarToUStr(Args[2]), text, err)) {
      Error = err;
      return false;
    }
    Res = Variant(text);
    return true;
  }
  if (TZKReportCustomExpressionFunctionCalculator* calc = ZKReportPluginManager()->GetExpressionFunctionCalculator(n))
    return calc->CalculateFunction(n, Args, Res, session, Error);
  TZKReportFunction func = zkrfMin;
  TZKReportCustomAggregateFunctionCalculator* aggregate = nullptr;
  if (GetAggregateFunction(n, func, aggregate)) {
    if (argc != 1 || !session) return badParam();
    std::shared_ptr<IZKReportValueMatrix> matrix;
    int index = -1;
    // The argument of an aggregate is text that names the cross-tabulation values, not a number to
    // aggregate. The lookup turns it into a matrix and the index of the values within it, and both
    // calculators take that pair.
    if (!session->GetCrossTabValues(VarToUStr(Args[0]), matrix, index)) return badParam();
    const bool computed = aggregate ? aggregate->CalculateFunction(n, matrix.get(), index, Res)
                                    : CalculateAggregateFunction(func, matrix.get(), index, Res);
    if (!computed) {
      Error = zkrgeFuncCannotBeCalculated;
      return false;
    }
    return true;
  }
  Error = zkrgeFuncUnknown;
  return false;
}

// Runs a query inside an expression: the template is processed once per record and the parts are
// joined with the separator. An empty query text and a query without records both succeed with an
// empty result. When it returns false, Res may already hold the parts made so far, so it must not
// be used as a result.
bool TCustomZKReportGenerator::CalcQuery(TZKReportGenerationSession* Session, const UnicodeString& DataQuery,
                                         const UnicodeString& Template, const UnicodeString& Separator,
                                         UnicodeString& Res, TZKReportGeneratorError& Error) {
  Res.clear();
  if (DataQuery.empty()) return true;
  UnicodeString query = DataQuery;
  bool refused = false;
  std::unique_ptr<TZKReportQueryProcessor> processor;
  if (!PrepareDataQuery(query, Session, refused) || refused || !CreateQueryProcessor(query, Session, processor) ||
      !processor) {
    Error = zkrgeNoQueryProcessor;
    return false;
  }
  if (!ShowDataQueryProgress(nullptr, nullptr, zkrpsExecutingQuery, Session->GetCount() + 1, 0)) {
    Error = zkrgeFuncCannotBeCalculated;
    return false;
  }
  if (!ExecuteQueryProcessor(processor.get())) {
    Error = zkrgeQueryExecution;
    return false;
  }
  // Set once for every failure return that follows, from the record loop to the closing progress
  // event. Failures before this point set their own code.
  Error = zkrgeFuncCannotBeCalculated;
  // The pointer has to be taken before the move, which leaves the unique_ptr empty; the session
  // level holds the processor from then on. It is valid only while that level exists.
  TZKReportQueryProcessor* qp = processor.get();
  TZKReportGenerationSessionItem* level = Session->Push(std::move(processor), nullptr, nullptr, UnicodeString());
  // The added level is removed on every way out, including an exception from a handler or from the
  // template. It is popped only if it is still the topmost one, so a level belonging to someone
  // else is never removed in its place.
  struct TPopLevel {
    TZKReportGenerationSession* Session;
    TZKReportGenerationSessionItem* Level;
    ~TPopLevel() {
      if (Session->GetCount() > 0 && Session->GetItem(Session->GetCount() - 1) == Level) Session->Pop(false);
    }
  } popLevel{Session, level};

  int64_t count = qp->GetRecordCount();
  bool countKnown = count != ZKReportUnknownRecordCount;
  if (!countKnown && !zkgen::HasFirstRecord(qp, count, countKnown)) count = 0;
  if (count == 0) return true;
  if (countKnown && !ShowDataQueryProgress(nullptr, nullptr, zkrpsApplying, 1, 0)) return false;
  int32_t lastPercent = 0, countdown = 0;
  for (int64_t n = 0; !countKnown || n < count; ++n) {
    // The level must carry the current record number before the template is processed, because
    // fields and functions in the template read their data through the session.
    level->RecNo = static_cast<int32_t>(n);
    // ProcessString replaces the fields within the string it is given, so each record starts from
    // a fresh copy of the template.
    UnicodeString part = Template;
    if (!ProcessString(part, Session)) return false;
    // The test is on the record number and not on an empty Res, so an empty first part still
    // counts. With the separator "; " the parts "" and "b" give "; b", while "a" and "b" give "a;
    // b".
    if (n == 0) Res = part;
    else Res += Separator + part;
    if (OnProcessRecord) {
      TZKProcessRecordEvent handler = OnProcessRecord;
      CallHandler([&] { handler(this, query, nullptr, nullptr, Session, static_cast<int32_t>(n), qp); });
    }
    // With 4 known records StepIt sees 0, 25, 50 and 75 percent and reports the value before each
    // rise: nothing for the first record, then 0, 25 and 50. The closing event below sends the
    // remaining 75. With an unknown count the first record reports -1, the next 1000 only count
    // down, and the record with n = 1001 reports again.
    if (!StepIt(nullptr, nullptr, 1, lastPercent, countdown, n, count, countKnown)) return false;
    bool more = false;
    try {
      more = qp->MoveToNextRecord();
    } catch (const Exception&) {
    } catch (const std::exception&) {
    }
    // A failed move is treated like the end of the data: the loop ends and the text gathered so
    // far is kept as the result.
    if (!more) break;
  }
  return ShowDataQueryProgress(nullptr, nullptr, zkrpsFinished, 1, lastPercent);
}

// ---- aggregate functions -----------------------------------------------------------------------------

bool TCustomZKReportGenerator::DoCalculateFunction(const UnicodeString& S, TZKReportGenerationSession* Session,
                                                   bool& Calculated, Variant& V) {
  // Two answers are kept apart: the return value says whether the run goes on, and Calculated says
  // whether V holds a result. After an error that the OnError handler lets pass, or with no
  // handler in a run that isn't stopped, the method returns true with Calculated still false, so
  // callers must test both.
  Calculated = false;
  V.Clear();
  UnicodeString rest = S;
  const UnicodeString word = ExtractFirstWord(rest);
  UnicodeString name, field;
  if (!SplitFunctionCall(word, name, field)) return ShowError(zkrgeFuncParenthesisExpected, Session, S);
  TZKReportFunction func = zkrfMin;
  TZKReportCustomAggregateFunctionCalculator* calc = nullptr;
  if (!GetAggregateFunction(name, func, calc)) return ShowError(zkrgeFuncUnknown, Session, S);
  std::shared_ptr<IZKReportValueMatrix> matrix;
  int index = -1;
  if (!Session->GetCrossTabValues(field, matrix, index)) return ShowError(zkrgeFuncBadParam, Session, S);
  Calculated = calc ? calc->CalculateFunction(name, matrix.get(), index, V)
                    : CalculateAggregateFunction(func, matrix.get(), index, V);
  return true;
}

bool TCustomZKReportGenerator::InsertFunctionField(TZKReportFieldSite& Site) {
  UnicodeString rest = Site.Code;
  const UnicodeString word = ExtractFirstWord(rest);
  const UnicodeString invalid = FTexts->GetText(zkrgtiInvalidFunctionResult);
  // Used for failures found before there is a matrix to compute from. The error is raised and the
  // invalid result text still takes the field's place, even if the handler asked to stop; its
  // answer is returned afterwards.
  auto failBeforeComputing = [&](TZKReportGeneratorError Code) {
    const bool proceed = ShowError(Code, Site.Session, Site.Code);
    InsertResultText(Site, invalid, true, 0);
    return proceed;
  };
  UnicodeString name, field;
  if (!SplitFunctionCall(word, name, field)) return failBeforeComputing(zkrgeFuncParenthesisExpected);
  TZKReportFunction func = zkrfMin;
  TZKReportCustomAggregateFunctionCalculator* calc = nullptr;
  if (!GetAggregateFunction(name, func, calc)) return failBeforeComputing(zkrgeFuncUnknown);
  std::shared_ptr<IZKReportValueMatrix> matrix;
  int index = -1;
  if (!Site.Session->GetCrossTabValues(field, matrix, index)) return failBeforeComputing(zkrgeFuncBadParam);

  // The type of the result follows from the function and the type of the values, so it is known
  // before anything is computed. This lets ReadInsertType refuse or skip the field first and spare
  // the calculation.
  const TZKReportFieldType valueType = matrix->GetFieldType(index);
  TZKReportFieldType F = calc ? calc->GetFunctionFieldType(name, valueType) : GetFunctionFieldType(func, valueType);
  UnicodeString typeWord, format;
  TZKReportFieldType R = zkrftUnknown;
  TZKReportCustomFieldObject* fieldObject = nullptr;
  switch (ReadInsertType(Site, rest, F, false, word, typeWord, format, R, fieldObject)) {
    case TInsertTypeStep::Stop: return false;
    case TInsertTypeStep::Skip: return true;
    case TInsertTypeStep::Proceed: break;
  }
  Variant v;
  const bool computed = calc ? calc->CalculateFunction(name, matrix.get(), index, v)
                             : CalculateAggregateFunction(func, matrix.get(), index, v);
  // A function that yields nothing puts the invalid result text in the report without raising
  // OnError, unlike a bad name or parameter. The type and format given in the field are not
  // applied to that text.
  if (!computed || VarIsClearOrNull(v)) return InsertTextAs(Site, zkrftText, invalid, UnicodeString());
  try {
    if (fieldObject) return InsertFieldObjectValue(Site, fieldObject, typeWord, format, R, v, nullptr, word);
    // F is passed by reference to ReadInsertType, so the choice here uses the type as it stands
    // after that call, not the one first derived from the function.
    if (F == zkrftInteger) return InsertIntegerAs(Site, R, v.AsInt64(), format);
    if (F == zkrftFloat) return InsertFloatAs(Site, R, v.AsDouble(), format);
    return true;
  } catch (const Exception&) {
  } catch (const std::exception&) {
  }
  return ShowError(zkrgeFieldInvalidValue, Site.Session, Site.Code);
}

// Reads the type word and format that follow a computed value of type F and
// works out the type to insert it as (R) and the field object that produces
// it, if any. Stop: the run stops here (the error is reported); Skip: nothing
// to insert (a binary result inside a string).
TCustomZKReportGenerator::TInsertTypeStep TCustomZKReportGenerator::ReadInsertType(
    TZKReportFieldSite& Site, const UnicodeString& Rest, TZKReportFieldType& F, bool ValueIsEmpty,
    const UnicodeString& RelatedText, UnicodeString& typeWord, UnicodeString& format, TZKReportFieldType& R,
    TZKReportCustomFieldObject*& fieldObject) {
  // Backing storage for the tail: the reference below may point to it, so it must live as long as
  // tail is used. The type word and format are copied to the caller's strings because they are
  // needed after this method returns.
  zkgen::TFieldCodeTail ownTail;
  const zkgen::TFieldCodeTail& tail = ReadTail(Rest, ownTail);
  typeWord = tail.TypeWord;
  format = tail.Format;
  if (!ReadTypeAndFormat(Site, tail)) return TInsertTypeStep::Stop;
  // Without a type word R keeps the unknown type set by the caller, and AdjustFieldTypes below
  // settles it from F.
  if (!typeWord.empty() && !GetFieldTypeByName(typeWord, FTexts->GetText(zkrgtiZKF), R, fieldObject)) {
    if (!ShowError(zkrgeFieldUnknownType, Site.Session, Site.Code)) {
      InsertErrorMsg(Site, GetErrorText(zkrgtiTypeOrFormatError, typeWord));
      return TInsertTypeStep::Stop;
    }
    // The handler chose to go on after an unknown type word, so the value is treated as if no type
    // had been given. The error text is put in the report only when the run stops.
    R = zkrftUnknown;
  }
  if (fieldObject) {
    R = fieldObject->GetFieldType(typeWord, F, !Site.InString());
    if (R == zkrftUnknown) {
      if (!ShowError(zkrgeInvalidTypeCast, Site.Session, Site.Code)) {
        InsertErrorMsg(Site, GetErrorText(zkrgtiTypeOrFormatError, RelatedText));
        return TInsertTypeStep::Stop;
      }
      // Dropping the object sends the value on to AdjustFieldTypes with R unknown, so it is
      // inserted in the ordinary way instead of being lost.
      fieldObject = nullptr;
    } else if (Site.InString() && zkgen::IsStreamType(R)) {
      return TInsertTypeStep::Skip;
    }
  }
  if (!fieldObject && !AdjustFieldTypes(F, R, ValueIsEmpty)) {
    if (!ShowError(zkrgeInvalidTypeCast, Site.Session, Site.Code)) {
      InsertErrorMsg(Site, GetErrorText(zkrgtiTypeOrFormatError, RelatedText));
      return TInsertTypeStep::Stop;
    }
  }
  return TInsertTypeStep::Proceed;
}

// ---- computed fields ----------------------------------------------------------------------------------

bool TCustomZKReportGenerator::InsertVariantValue(TZKReportFieldSite& Site, TZKReportFieldType SourceType,
                                                  TZKReportFieldType R, const UnicodeString& RelatedText,
                                                  bool& Supported, const Variant& V, UnicodeString& Format) {
  (void)RelatedText;
  // Supported separates a type that can't be inserted from an insertion that asks to stop, since
  // the return value carries only the latter. An empty value counts as supported and inserts
  // nothing, so InsertComputedValue puts no error text in its place.
  Supported = true;
  if (VarIsClearOrNull(V)) return true;
  switch (SourceType) {
    case zkrftText:
      return InsertTextAs(Site, R, VarToUStr(V), Format);
    case zkrftInteger:
      return InsertIntegerAs(Site, R, V.AsInt64(), Format);
    case zkrftFloat:
      return InsertFloatAs(Site, R, V.AsDouble(), Format);
    case zkrftBoolean:
      return InsertBooleanAs(Site, R, V.AsBoolean(), Format);
    case zkrftDateTime:
    case zkrftDate:
    case zkrftTime:
    case zkrftMinutes:
    case zkrftSeconds:
    case zkrftMilliseconds:
      return InsertDateTimeAs(Site, R, V.AsDateTime(), Format);
    default:
      Supported = false;
      return true;
  }
}

// Shared last step of expression and cross-tabulation fields: the type is taken from the value
// itself, adjusted by the field's type word, and the value is inserted. The result says only
// whether the run goes on, so a value that could not be inserted may still return true, with an
// error text in its place.
bool TCustomZKReportGenerator::InsertComputedValue(TZKReportFieldSite& Site, const Variant& V, const UnicodeString& Rest,
                                                   const UnicodeString& RelatedText) {
  TZKReportFieldType F = TZKReportQueryProcessor::GetVariantType(V);
  UnicodeString typeWord, format;
  TZKReportFieldType R = zkrftUnknown;
  TZKReportCustomFieldObject* fieldObject = nullptr;
  switch (ReadInsertType(Site, Rest, F, VarIsClearOrNull(V), RelatedText, typeWord, format, R, fieldObject)) {
    case TInsertTypeStep::Stop: return false;
    case TInsertTypeStep::Skip: return true;
    case TInsertTypeStep::Proceed: break;
  }
  try {
    if (fieldObject) return InsertFieldObjectValue(Site, fieldObject, typeWord, format, R, V, nullptr, RelatedText);
    bool supported = true;
    const bool proceed = InsertVariantValue(Site, F, R, RelatedText, supported, V, format);
    if (supported) return proceed;
  } catch (const Exception&) {
    // The error text goes in before the event is raised, so the report shows it even when the
    // handler stops the run.
    InsertErrorMsg(Site, GetErrorText(zkrgtiInvalidFieldValue, RelatedText));
    return ShowError(zkrgeFieldInvalidValue, Site.Session, RelatedText);
  } catch (const std::exception&) {
    InsertErrorMsg(Site, GetErrorText(zkrgtiInvalidFieldValue, RelatedText));
    return ShowError(zkrgeFieldInvalidValue, Site.Session, RelatedText);
  }
  InsertErrorMsg(Site, GetErrorText(zkrgtiUnsupportedFieldType, RelatedText));
  return ShowError(zkrgeFieldUnsupportedType, Site.Session, RelatedText);
}

bool TCustomZKReportGenerator::InsertExpressionField(TZKReportFieldSite& Site) {
  // The expression and the rest of the code are read once per distinct code text.
  std::optional<zkgen::TFieldCodeCache::TCode> ownCode;  // made only when the cache cannot keep the code
  zkgen::TFieldCodeCache::TCode* code = FieldCodes().Find(Site.Code);
  // A fresh cache entry has Kind 0 and is filled in below. An entry already read as another kind
  // of field is left alone and a local one is used, because overwriting its parts would break the
  // fields that rely on it.
  if (!code || (code->Kind != 0 && code->Kind != u'=')) code = &ownCode.emplace();
  if (code->Kind == 0) {
    code->Rest = Site.Code;
    const UnicodeString word = ExtractFirstWord(code->Rest);
    code->Reference = word.empty() ? UnicodeString() : word.substr(1);
    code->Kind = u'=';
  }
  const UnicodeString& rest = code->Rest;
  const UnicodeString& expression = code->Reference;
  // The parse is kept with the code for the run's calculator, so that the
  // text is not looked up in the calculator's cache for every record.
  const uint64_t serial = FCalculator->GetSerial();
  // The prepared expression belongs to one calculator. A serial that differs from the current
  // calculator's means that the stored parse can't be used, so it is made anew; otherwise later
  // records skip this step.
  if (code->ExprSerial != serial) {
    FCalculator->Prepare(expression, code->Expr);
    code->ExprSerial = serial;
  }
  // A copy of the parse: a handler called while it is computed may start a
  // scan that clears the code cache.
  const TZKPreparedExpression prepared = code->Expr;
  Variant v;
  if (!FCalculator->Execute(prepared, v)) {
    // A stop requested inside the expression (by the progress handler of a
    // query() run) is no error of the expression.
    if (FStopRequested.load()) return false;
    InsertErrorMsg(Site, GetErrorText(zkrgtiErrorInExpression, UnicodeString()));
    return ShowError(ExpressionErrorCode(), FCalculator, expression);
  }
  return InsertComputedValue(Site, v, rest, expression);
}

bool TCustomZKReportGenerator::InsertCrossTabField(TZKReportFieldSite& Site) {
  UnicodeString rest = Site.Code;
  UnicodeString word = ExtractFirstWord(rest);
  const UnicodeString name = word.empty() ? UnicodeString() : word.substr(1);
  // Checked before the name is looked up, so that a "#" field placed outside a cross-tabulation is
  // reported as misplaced and not as unknown.
  if (!Site.Session->GetCrossTab()) {
    const bool proceed = ShowError(zkrgeCrossTabWrongContext, Site.Session, Site.Code);
    InsertErrorMsg(Site, GetErrorText(zkrgtiUnknownField, u"#" + name));
    return proceed;
  }
  Variant v;
  if (!Site.Session->GetCrossTabField(name, v)) {
    InsertErrorMsg(Site, GetErrorText(zkrgtiUnknownField, u"#" + name));
    return ShowError(zkrgeCrossTabUnknownField, Site.Session, u"#" + name);
  }
  return InsertComputedValue(Site, v, rest, u"#" + name);
}

bool TCustomZKReportGenerator::InsertVariableField(TZKReportFieldSite& Site) {
  UnicodeString rest = Site.Code;
  const UnicodeString word = ExtractFirstWord(rest);
  // The leading "%" is dropped and blanks are trimmed, so a field with nothing but the sign ends
  // up with an empty name. That case has its own error code, apart from a proper name that isn't
  // defined.
  const UnicodeString name = Trim(word.empty() ? UnicodeString() : word.substr(1));
  if (name.empty()) {
    InsertErrorMsg(Site, GetErrorText(zkrgtiUnknownVariable, UnicodeString()));
    return ShowError(zkrgeVariableInvalidName, Site.Session, UnicodeString());
  }
  UnicodeString value;
  TObject* obj = nullptr;
  if (!Site.Session->GetVariableValue(name, value, obj)) {
    InsertErrorMsg(Site, GetErrorText(zkrgtiUnknownVariable, name));
    return ShowError(zkrgeVariableUnknown, Site.Session, name);
  }
  UnicodeString typeWord, format;
  if (!ReadTypeAndFormat(Site, rest, typeWord, format)) return false;
  // Only this type word selects the object stored with the variable; otherwise the variable's text
  // is inserted. Objects can go only into a document, so within a string, as with a failed
  // insertion, the field ends in the unsupported object error.
  if (zkgen::LowerName(typeWord) == u"object") {
    bool formatOK = true;
    bool inserted = false;
    if (!Site.InString()) {
      try {
        inserted = InsertObject(Site.ZKData, Site.ItemNo, Site.Offs, obj, format, formatOK);
      } catch (const Exception&) {
        inserted = false;
      }
    }
    if (!inserted) {
      InsertErrorMsg(Site, GetErrorText(zkrgtiInvalidVariableValue, name));
      return ShowError(zkrgeVariableUnsupportedObject, Site.Session, name);
    }
    // Here the object is already in the document and only its format was not understood, so the
    // error is raised without placing an error text.
    if (!formatOK) return ShowError(zkrgeInvalidFormatString, Site.Session, Site.Code);
    return true;
  }
  return InsertTextAs(Site, zkrftText, value, format);
}

}  // namespace zk
