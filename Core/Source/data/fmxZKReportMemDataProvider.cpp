/*
 * Builds query processors for data queries that carry filter conditions after the dataset name.
 * CreateQueryProcessor splits the text at the first comma, obtains the dataset, has
 * ParseConditions fill a list and hands both to a new processor. ParseConditions walks the text
 * one character at a time through the TParseState states, and AddCondition converts each finished
 * value. Any refusal on the way ends in a null processor.
 */
#include "data/fmxZKReportMemDataProvider.h"

#include "rtl/SysUtils.h"
#include "scrivane/ZKStrings.h"

namespace zk {

// A null list is replaced by an empty one because GetConditions dereferences FConditions without a
// check.
TZKReportDBQueryProcessorWithConditions::TZKReportDBQueryProcessorWithConditions(
    TDataSet* ADataSet, bool ADestroyAfterUse, TZKReportRecordCountMode AUseRecordCount,
    std::unique_ptr<TZKReportConditionList> AConditions)
    : TZKReportDBQueryProcessor(ADataSet, ADestroyAfterUse, AUseRecordCount),
      FConditions(AConditions ? std::move(AConditions) : std::make_unique<TZKReportConditionList>()) {}

TZKReportDBQueryProcessorWithConditions::~TZKReportDBQueryProcessorWithConditions() = default;

// A descendant that applies conditions returns Of<T>() for its own processor class; T must derive
// from this one and take the same four constructor arguments.
TZKReportCondDBQueryProcessorClass TZKReportDBMemDataProvider::GetCondQueryProcessorClass() {
  return TZKReportCondDBQueryProcessorClass::Of<TZKReportDBQueryProcessorWithConditions>();
}

std::unique_ptr<TZKReportQueryProcessor> TZKReportDBMemDataProvider::CreateQueryProcessor(const UnicodeString& DataQuery) {
  size_t comma = DataQuery.find(u',');
  if (comma == UnicodeString::npos) return TZKReportDBDataProvider::CreateQueryProcessor(DataQuery);
  UnicodeString name = DataQuery.substr(0, comma);
  UnicodeString conditions = DataQuery.substr(comma + 1);
  bool destroy = true;
  TZKReportRecordCountMode mode = GetUseRecordCount();
  TDataSet* ds = CreateDataSet(name, destroy, mode);
  if (!ds) return nullptr;
  // Frees a dataset the provider owns on every path that refuses the query.
  std::unique_ptr<TDataSet> owned(destroy ? ds : nullptr);
  if (!DoesDataSetSupportConditions(ds)) return nullptr;
  auto list = std::make_unique<TZKReportConditionList>();
  // A failed parse may leave some conditions in the list, but the list is local and is dropped
  // with the query.
  if (!ParseConditions(conditions, *list)) return nullptr;
  std::unique_ptr<TZKReportDBQueryProcessorWithConditions> p =
      GetCondQueryProcessorClass().Create(ds, destroy, mode, std::move(list));
  if (!p) return nullptr;
  owned.release();  // the processor owns it now
  p->SetSupportsRecordCountByDefault(SupportsRecordCountByDefault());
  return p;
}

namespace {

// Turns a pending value into a condition; false when the value cannot be
// converted.
bool AddCondition(TZKReportConditionList& List, const UnicodeString& FieldName, const UnicodeString& Text, bool Quoted) {
  Variant v;
  // Quotes settle the type: '12' and 'true' stay strings, while 12 and true without quotes become
  // an integer and a Boolean.
  if (Quoted) {
    v = Variant(Text);
  } else if (SameText(Text, u"true")) {
    v = Variant(true);
  } else if (SameText(Text, u"false")) {
    v = Variant(false);
  } else {
    // The sign is skipped for the digit test only; the conversion gets the whole text. A lone "-"
    // therefore counts as digits and fails in ZKStrToIntW.
    size_t start = !Text.empty() && (Text[0] == u'+' || Text[0] == u'-') ? 1 : 0;
    bool digits = true;
    for (size_t i = start; i < Text.size() && digits; ++i) digits = Text[i] >= u'0' && Text[i] <= u'9';
    try {
      if (digits) {
        v = Variant(ZKStrToIntW(Text));
      } else {
        UnicodeString t = Text;
        Char sep = FormatSettings.DecimalSeparator;
        size_t dot = t.find(u'.');
        // ZKStrToFloatW gets the separator of FormatSettings: with a comma there, "1.5" becomes
        // "1,5". The query itself can't use a decimal comma, as a comma ends the value.
        if (sep != u'.' && dot != UnicodeString::npos) t[dot] = sep;
        v = Variant(ZKStrToFloatW(t));
      }
    } catch (const std::exception&) {
      // A lone sign, an integer beyond 32 bits or text that is no number.
      return false;
    }
  }
  List.Add(std::make_unique<TZKReportCondition>(FieldName, v));
  return true;
}

}  // namespace

// For A='x''y',N=5 the second apostrophe leads to psQuote, the third adds one apostrophe and
// returns to psString, and the comma after the closing one stores x'y. N=5 is still pending when
// the text ends, so the switch after the loop stores it.
bool TZKReportDBMemDataProvider::ParseConditions(const UnicodeString& Conditions, TZKReportConditionList& List) {
  if (Trim(Conditions).empty()) return false;
  TParseState state = psBeforeField;
  UnicodeString field, value;
  for (Char c : Conditions) {
    switch (state) {
      case psBeforeField:
        if (c != u' ') {
          field.assign(1, c);
          state = psField;
        }
        break;
      case psField:
        // A space ends the name, so "a b=1" is refused at the b.
        if (c == u' ') state = psBeforeOperation;
        else if (c == u',') return false;
        else if (c == u'=') state = psBeforeValue;
        else field += c;
        break;
      case psBeforeOperation:
      case psOperation:
        if (c == u'=') state = psBeforeValue;
        else if (c != u' ') return false;
        break;
      case psBeforeValue:
        if (c == u'\'') {
          // value still holds the previous condition's text. With '' it stays empty, which is a
          // valid string value.
          value.clear();
          state = psString;
        } else if (c != u' ') {
          value.assign(1, c);
          state = psValue;
        }
        break;
      case psString:
        if (c == u'\'') state = psQuote;
        else value += c;
        break;
      // The apostrophe just read either closed the text or is the first of a doubled pair; this
      // character decides.
      case psQuote:
        if (c == u' ') {
          if (!AddCondition(List, field, value, true)) return false;
          state = psBeforeDelim;
        } else if (c == u'\'') {
          value += c;
          state = psString;
        } else if (c == u',') {
          if (!AddCondition(List, field, value, true)) return false;
          state = psBeforeField;
        } else {
          return false;
        }
        break;
      case psValue:
        // A space ends an unquoted value, so "A=1 2" is refused in psBeforeDelim.
        if (c == u' ') {
          if (!AddCondition(List, field, value, false)) return false;
          state = psBeforeDelim;
        } else if (c == u',') {
          if (!AddCondition(List, field, value, false)) return false;
          state = psBeforeField;
        } else {
          value += c;
        }
        break;
      case psBeforeDelim:
        if (c == u',') state = psBeforeField;
        else if (c != u' ') return false;
        break;
    }
  }
  // A missing value, an unclosed quote or a trailing comma, as in "A=1,", ends in the default
  // branch.
  switch (state) {
    case psValue:
      return AddCondition(List, field, value, false);
    case psQuote:
      return AddCondition(List, field, value, true);
    case psBeforeDelim:
      return true;
    default:
      return false;
  }
}

}  // namespace zk
