// The values of cell decorations: the value strings of a report cell's
// visualizer and colour scale, evaluated with the records current while the
// cell is walked, into the cell's Value and ColorValue.
#include <cmath>

#include "data/fmxZKReportPlugins.h"
#include "data/fmxZKReportTypes.h"
#include "expressions/fmxZKReportExprCalculator.h"
#include "generation/fmxZKReportGenerator.h"
#include "generation/fmxZKReportGeneratorInternal.h"
#include "generation/fmxZKReportTable.h"
#include "generation/fmxZKReportTableGen.h"
#include "rtl/SysUtils.h"

namespace zk {

namespace {

// Filters the result type twice in CalculateValueString: once on the type a field object offers,
// once on the type left after AdjustFieldTypes.
bool IsNumericOrBoolean(TZKReportFieldType T) {
  return T == zkrftInteger || T == zkrftFloat || T == zkrftBoolean;
}

// True when the text has no character but blanks.
bool IsBlankText(const UnicodeString& S) {
  // Empty text counts as blank, since the loop then finds nothing to reject.
  for (Char c : S)
    if (!zkgen::IsBlank(c)) return false;
  return true;
}

// A number rounded to the nearest 64-bit integer (halves to even); false
// for values without one (NaN, infinities, out of range).
bool RoundToInt64(const Variant& V, int64_t& Res) {
  // Ordinals skip the double, which cannot hold every integer above 2^53 exactly.
  if (VarIsOrdinal(V)) {
    Res = V.AsInt64();
    return true;
  }
  const double d = V.AsDouble();
  // The bounds are asymmetric because 2^63 does not fit in an int64_t while -2^63 does. NaN needs
  // the isfinite test, as it would pass both comparisons. Further on, halves go to the even
  // neighbour: 2.5 gives 2 and 3.5 gives 4.
  if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18) return false;
  Res = Round(d);
  return true;
}

}  // namespace

// Evaluates the visualizer's value string first, then the colour scale's, and stores the results
// in the cell. The return value says whether generation goes on, not whether a value was found; a
// cell without decorations gets Null twice and returns true.
bool TZKReportTableGenerator::ProcessCellValue(TCustomZKReportGenerator* Generator, TZKReportTableCellData* Cell,
                                               TZKReportGenerationSession* Session) {
  TZKReportTableItemInfo* table = Cell->GetReportTable();
  if (!table) return true;
  TZKReportValueVisualizers* visualizers = table->GetBackgroundVisualizers();
  // Most tables have no decorations: their cells look none up.
  const int visIndex = visualizers->GetCount() > 0 ? visualizers->FindById(Cell->GetVisualizerId()) : -1;
  TZKReportCustomValueVisualizer* visualizer =
      visIndex >= 0 && visIndex < visualizers->GetCount() ? visualizers->GetItems(visIndex) : nullptr;
  Variant v = Variant::Null();
  bool ok = false;
  bool proceed = true;
  if (visualizer) {
    proceed = CalculateValueString(Generator, visualizer->GetValueString(), Session, v, ok);
    // Both flags are tested because CalculateValueString can return false with ok still true, for
    // example when a format error stops generation. An empty value string gives ok with Null, so
    // ProcessValue can receive Null.
    if (ok && proceed) visualizer->ProcessValue(v);
  }
  Cell->SetValue(v);
  // Stopping here leaves ColorValue unset, while Value has already been written.
  if (!proceed) return false;
  TZKReportColorChangers* scales = table->GetBackgroundColorChangers();
  const int scaleIndex = scales->GetCount() > 0 ? scales->FindById(Cell->GetColorChangerId()) : -1;
  if (scaleIndex >= 0) {
    TZKReportColorChangerItem* scale = scales->GetItems(scaleIndex);
    // A colour scale with the visualizer's value string shares its value.
    if (!visualizer || visualizer->GetValueString() != scale->GetValueString()) {
      v = Variant::Null();
      proceed = CalculateValueString(Generator, scale->GetValueString(), Session, v, ok);
    }
    // With a shared value string, v and ok still hold the visualizer's result, so the string is
    // not evaluated again and its errors are not reported twice.
    if (ok && proceed) scale->ProcessValue(v);
  }
  // Without a colour scale this stores the visualizer's value, or Null when there is no visualizer
  // either.
  Cell->SetColorValue(v);
  return proceed;
}

// Takes the source of the value from the first word of S and its type and format from the rest,
// then converts the value to an integer, float or Boolean. Ok tells whether V is usable; the
// result tells whether to continue, mostly as ShowError decides. The caller must check both.
bool TZKReportTableGenerator::CalculateValueString(TCustomZKReportGenerator* Generator, const UnicodeString& S,
                                                   TZKReportGenerationSession* Session, Variant& V, bool& Ok) {
  Ok = true;
  V = Variant::Null();
  if (S.empty()) return true;
  UnicodeString rest = S;
  const UnicodeString word = TCustomZKReportGenerator::ExtractFirstWord(rest);
  // Also guarantees that word[0] and word.back() below have a character to read. Blank text leaves
  // Ok true and V Null, like an empty string.
  if (word.empty() || IsBlankText(word)) return true;

  switch (word[0]) {
    case u'%': {
      UnicodeString text;
      TObject* obj = nullptr;
      const bool found = Session->GetVariableValue(word.substr(1), text, obj);
      // A variable that exists but has empty text is reported like an unknown one.
      if (found && !text.empty()) {
        V = Variant(text);
        Ok = VarToNumber(V, false);
      } else {
        Ok = false;
      }
      if (!Ok) return Generator->ShowError(zkrgeVariableInvalidValue, Session, S);
      break;
    }
    case u'=': {
      const UnicodeString expression = word.substr(1);
      TZKExpressionCalculator* calc = Generator->GetCalculator();
      if (!calc || !calc->Execute(expression, V)) {
        Ok = false;
        V = Variant::Null();
        return Generator->ShowError(Generator->ExpressionErrorCode(), calc, expression);
      }
      Ok = VarToNumber(V, false);
      if (!Ok) return Generator->ShowError(zkrgeInvalidTypeCast, Session, S);
      break;
    }
    case u'#': {
      if (!Session->GetCrossTab()) {
        Ok = false;
        return Generator->ShowError(zkrgeCrossTabWrongContext, Session, S);
      }
      // An empty name stands for the column level's own field, which the
      // session resolves for the current column.
      UnicodeString name = word.substr(1);
      if (IsBlankText(name)) name.clear();
      if (!Session->GetCrossTabField(name, V)) {
        Ok = false;
        return Generator->ShowError(zkrgeCrossTabUnknownField, Session, name);
      }
      break;
    }
    default:
      // A closing parenthesis at the end is all that tells a function call from a field name.
      if (word.back() == u')') {
        bool calculated = false;
        if (!Generator->DoCalculateFunction(word, Session, calculated, V)) {
          Ok = false;
          return false;
        }
        // The function was not calculated but generation may go on: the cell gets no value, and no
        // error is raised here.
        if (!calculated) {
          Ok = false;
          return true;
        }
      } else {
        TZKReportQueryProcessor* qp = nullptr;
        void* field = nullptr;
        UnicodeString queryName, fieldName;
        const bool proceed = Generator->ParseFieldName(word, Session, qp, field, queryName, fieldName, false);
        // ParseFieldName's own verdict is passed on, without a further ShowError.
        if (!qp || !field) {
          Ok = false;
          return proceed;
        }
        V = qp->GetAsVariant(field, true);
      }
      break;
  }

  // Common check for all sources: a Null from a field, function, expression or cross-tab ends
  // here, before any type is applied.
  if (VarIsClearOrNull(V)) {
    Ok = false;
    return Generator->ShowError(zkrgeFieldInvalidValue, Session, S);
  }
  const TZKReportFieldType F = TZKReportQueryProcessor::GetVariantType(V);
  UnicodeString typeWord, format;
  // When ShowError returns true, evaluation carries on with whatever type word and format were
  // extracted. The format matters only to a field object; the built-in types below ignore it.
  if (!Generator->DoExtractTypeAndFormat(rest, typeWord, format) &&
      !Generator->ShowError(zkrgeInvalidFormatString, Session, S))
    return false;
  TZKReportFieldType R = zkrftUnknown;
  TZKReportCustomFieldObject* fieldObject = nullptr;
  if (!typeWord.empty() &&
      !TCustomZKReportGenerator::GetFieldTypeByName(typeWord, Generator->GetTexts()->GetText(zkrgtiZKF), R,
                                                    fieldObject)) {
    R = zkrftUnknown;
    fieldObject = nullptr;
    if (!Generator->ShowError(zkrgeFieldUnknownType, Session, S)) return false;
  }
  if (fieldObject) {
    R = fieldObject->GetFieldType(typeWord, F, false);
    if (!IsNumericOrBoolean(R)) {
      if (!Generator->ShowError(zkrgeInvalidTypeCast, Session, S)) return false;
      fieldObject = nullptr;
      // Falls back to the value's own type and skips AdjustFieldTypes. If F is not numeric or
      // Boolean either, the switch below ends in its default branch with Ok false.
      R = F;
    }
  } else {
    TZKReportFieldType source = F;
    const bool adjusted = TCustomZKReportGenerator::AdjustFieldTypes(source, R, false);
    if (!adjusted || !IsNumericOrBoolean(R)) {
      // If generation continues, a refused R reaches the default branch below, while a numeric or
      // Boolean R still gets its conversion attempted.
      if (!Generator->ShowError(zkrgeInvalidTypeCast, Session, S)) {
        Ok = false;
        return false;
      }
    }
  }
  if (fieldObject) {
    std::unique_ptr<TStream> stream;
    int32_t styleNo = -1;
    void* customData = nullptr;
    bool got = false;
    try {
      got = fieldObject->GetValue(typeWord, format, V, stream, styleNo, customData, false);
    } catch (...) {
      // customData is not used for decorations but must be given back to the object that made it,
      // whether GetValue returns or throws.
      if (customData) fieldObject->FreeCustomData(customData);
      throw;
    }
    if (customData) fieldObject->FreeCustomData(customData);
    if (!got) {
      Ok = false;
      return Generator->ShowError(zkrgeCustomFieldTypeError, Session, S);
    }
  }
  switch (R) {
    case zkrftInteger: {
      Ok = VarToNumber(V, false);
      int64_t i = 0;
      // A number outside the 64-bit range clears Ok and is reported after the switch.
      if (Ok) Ok = RoundToInt64(V, i);
      if (Ok) V = Variant(i);
      break;
    }
    case zkrftFloat:
      Ok = VarToNumber(V, false);
      break;
    case zkrftBoolean: {
      bool b = false;
      // The value goes through its text form, so EvaluateString decides what counts as true or
      // false, and text it cannot evaluate becomes an invalid value.
      Ok = Generator->EvaluateString(VarToUStr(V), b);
      if (Ok) V = Variant(b);
      break;
    }
    default:
      // Only numbers and Booleans are values of decorations; the refused
      // type was reported above.
      Ok = false;
      return true;
  }
  if (!Ok) return Generator->ShowError(zkrgeFieldInvalidValue, Session, S);
  return true;
}

}  // namespace zk
