// Data field values: the data field handler, type words and formats, the
// allowed conversions, and the routines that format and insert a value of
// each kind (also used by the variable, expression and cross-tabulation
// fields).
#include <cmath>
#include <memory>

#include "data/fmxZKReportPlugins.h"
#include "data/fmxZKReportTypes.h"
#include "expressions/fmxZKReportValueFormat.h"
#include "generation/fmxZKReportFieldInsert.h"
#include "generation/fmxZKReportGenerator.h"
#include "generation/fmxZKReportGeneratorInternal.h"
#include "rtl/EditMask.h"
#include "rtl/SysUtils.h"
#include "scrivane/GraphicHandler.h"
#include "scrivane/Scrivane.h"
#include "scrivane/ZKData.h"

namespace zk {

namespace {

// The position of a word is cast straight to TZKReportFieldType, so the words must stand in the
// order of the enumeration. The assertion below catches a missing or extra word but not two that
// have changed places. The empty word at position 0 makes an empty type word a match with value 0.
constexpr std::u16string_view FieldTypeWords[] = {
    u"",         u"text",     u"int",         u"float",    u"bool", u"datetime", u"date",
    u"time",     u"minutes",  u"seconds",     u"mseconds", u"blob", u"ansimemo", u"unicodememo",
    u"document", u"rtf",      u"docx",        u"zkf",      u"html", u"markdown", u"image",
    u"bitmap",   u"gif",      u"png",         u"jpeg",     u"tiff", u"icon",     u"metafile",
};
constexpr int FieldTypeWordCount = sizeof(FieldTypeWords) / sizeof(FieldTypeWords[0]);
static_assert(FieldTypeWordCount == zkrftMetafile + 1, "one word per field type");

// The generator's edit masks: the mask's own blank character shows the
// positions the value leaves unfilled, with or without saved literals.
UnicodeString FormatMaskedText(const UnicodeString& Mask, const UnicodeString& Value) {
  // With saved literals the value is padded to the mask by PadInputLiterals; without them
  // MaskDoFormatText applies the mask.
  const Char blank = MaskGetMaskBlank(Mask);
  return MaskGetMaskSave(Mask) ? PadInputLiterals(Mask, Value, blank) : MaskDoFormatText(Mask, Value, blank);
}

// The limit of 9.2e18 lies just below 2^63 (about 9.223e18), so Round gets only values that an
// int64_t can hold. NaN, the infinities and larger numbers give Ok = false and 0; callers must
// test Ok, because 0 is also a valid result.
int64_t RoundToInt64(double V, bool& Ok) {
  Ok = std::isfinite(V) && std::fabs(V) < 9.2e18;
  return Ok ? Round(V) : 0;
}

}  // namespace

// ---- type words and conversions -----------------------------------------------------------

namespace {

// The field type a type word of the library's own names (without regard to
// case), -1 for any other word.
int BuiltInFieldType(const UnicodeString& TypeWord) {
  // A short word of ASCII letters is lowered in place and compared with the
  // keywords without building a string.
  constexpr size_t kShortWord = 16;
  // Longer words do not fit the buffer and go to the general path below. The size test must come
  // before the loop, which writes one character per position without a check of its own.
  if (TypeWord.size() <= kShortWord) {
    Char lowered[kShortWord];
    bool ascii = true;
    for (size_t i = 0; i < TypeWord.size() && ascii; ++i) {
      const Char c = TypeWord[i];
      ascii = c < 0x80;
      lowered[i] = c >= u'A' && c <= u'Z' ? static_cast<Char>(c + (u'a' - u'A')) : c;
    }
    // The loop stops at the first non-ASCII character and leaves the rest of the buffer unset, so
    // the buffer is read only when the whole word passed.
    if (ascii) {
      const std::u16string_view word(lowered, TypeWord.size());
      for (int i = 0; i < FieldTypeWordCount; ++i)
        if (word == FieldTypeWords[i]) return i;
      // The comparison was complete, so a short ASCII word that is not in the table needs no
      // second search.
      return -1;
    }
  }
  const UnicodeString word = zkgen::LowerName(TypeWord);
  for (int i = 0; i < FieldTypeWordCount; ++i)
    if (word == FieldTypeWords[i]) return i;
  return -1;
}

}  // namespace

// Three sources are tried in a fixed order: the built-in words, the ZKF word in ZKFText, then the
// plug-ins; a plug-in therefore cannot take over a built-in word. When a plug-in matches, the
// result is true but FieldType stays zkrftUnknown, and the caller has to ask FieldObject for the
// type. False means that nobody knows the word.
bool TCustomZKReportGenerator::GetFieldTypeByName(const UnicodeString& TypeWord, const UnicodeString& ZKFText,
                                                  TZKReportFieldType& FieldType,
                                                  TZKReportCustomFieldObject*& FieldObject) {
  FieldObject = nullptr;
  FieldType = zkrftUnknown;
  const int builtIn = BuiltInFieldType(TypeWord);
  if (builtIn >= 0) {
    FieldType = static_cast<TZKReportFieldType>(builtIn);
    return true;
  }
  if (!ZKFText.empty() && zkgen::LowerName(TypeWord) == zkgen::LowerName(ZKFText)) {
    FieldType = zkrftZKF;
    return true;
  }
  FieldObject = ZKReportPluginManager()->GetFieldObject(TypeWord);
  return FieldObject != nullptr;
}

// Splits the text after the field reference and removes the type word from S. For example, float
// "0.00" gives the type word float and the format 0.00, while "0.00" alone gives an empty type
// word and the same format. A missing format is valid. A format without quotes gives false and an
// empty Format, and its text goes to RawFormat for the error message.
bool TCustomZKReportGenerator::DoExtractTypeAndFormat(UnicodeString& S, UnicodeString& TypeWord,
                                                      UnicodeString& Format, UnicodeString* RawFormat) const {
  TypeWord = ExtractFirstWord(S);
  // A first word that opens with a quote is the start of the format and not a type, so it is
  // joined to the rest again with one space.
  if (!TypeWord.empty() && TypeWord[0] == u'"') {
    Format = S.empty() ? TypeWord : TypeWord + u" " + S;
    TypeWord.clear();
  } else {
    Format = S;
  }
  Format = Trim(Format);
  if (Format.empty()) return true;
  // The length test keeps a lone quote from counting as both the opening and the closing one; it
  // is reported as invalid. A pair of quotes with nothing between them is a valid empty format.
  if (Format.size() > 1 && Format.front() == u'"' && Format.back() == u'"') {
    Format = Format.substr(1, Format.size() - 2);
    return true;
  }
  if (RawFormat) *RawFormat = Format;
  Format.clear();
  return false;
}

// Returns the parsed form of Rest, parsing each distinct text once while the cache has room. The
// result refers either to a cache entry or, when the cache is full, to Own, so the caller must
// keep Own alive as long as it uses the result. Invalid tails are cached too, with Valid = false.
const zkgen::TFieldCodeTail& TCustomZKReportGenerator::ReadTail(const UnicodeString& Rest,
                                                                         zkgen::TFieldCodeTail& Own) {
  zkgen::TFieldCodeCache& codes = FieldCodes();
  // Consecutive uses of the same tail are answered by one string comparison, without a search in
  // the map.
  if (codes.LastTail && codes.LastTail->first == Rest) return codes.LastTail->second;
  auto it = codes.Tails.find(Rest);
  if (it == codes.Tails.end()) {
    Own.Remainder = Rest;
    Own.Valid = DoExtractTypeAndFormat(Own.Remainder, Own.TypeWord, Own.Format, &Own.RawFormat);
    if (codes.Tails.size() >= zkgen::TFieldCodeCache::MaxEntries) return Own;
    // Own is moved into the cache here and must not be read afterwards; the returned reference is
    // to the cached entry.
    it = codes.Tails.emplace(Rest, std::move(Own)).first;
  }
  // The address of the entry is kept, here and in TCode::Tail, so the container must not move its
  // elements when others are added.
  codes.LastTail = &*it;
  return it->second;
}

// Reports an invalid format each time the field is used, even though the tail was parsed only
// once. When ShowError returns true the work goes on with the empty format that the parser left;
// otherwise the message is put in place of the value and false stops the caller.
bool TCustomZKReportGenerator::ReadTypeAndFormat(TZKReportFieldSite& Site, const zkgen::TFieldCodeTail& Tail) {
  if (Tail.Valid) return true;
  if (ShowError(zkrgeInvalidFormatString, Site.Session, Site.Code)) return true;
  InsertErrorMsg(Site, GetErrorText(zkrgtiTypeOrFormatError, Tail.RawFormat));
  return false;
}

// This form is for callers that want their own copies. The strings are copied while own still
// exists, since tail may refer to it. Rest is left without its type word.
bool TCustomZKReportGenerator::ReadTypeAndFormat(TZKReportFieldSite& Site, UnicodeString& Rest,
                                                 UnicodeString& TypeWord, UnicodeString& Format) {
  zkgen::TFieldCodeTail own;
  const zkgen::TFieldCodeTail& tail = ReadTail(Rest, own);
  TypeWord = tail.TypeWord;
  Format = tail.Format;
  Rest = tail.Remainder;
  return ReadTypeAndFormat(Site, tail);
}

bool TCustomZKReportGenerator::AdjustFieldTypes(TZKReportFieldType& FieldType, TZKReportFieldType& RequestedType,
                                                bool FieldIsEmpty) {
  (void)FieldIsEmpty;
  TZKReportFieldType& F = FieldType;
  TZKReportFieldType& R = RequestedType;
  // No type was asked for, so the value is written as its own kind.
  if (R == zkrftUnknown) {
    R = F;
    return true;
  }
  // Any field may be asked for as text, and it is then also read as text. An integer field with
  // the word text thus arrives in InsertTextAs as a string and not in InsertIntegerAs as a number.
  if (R == zkrftText) {
    F = zkrftText;
    return true;
  }
  if (R == F) return true;
  bool allowed = false;
  switch (F) {
    case zkrftUnknown:
    case zkrftBoolean:
    case zkrftMinutes:
    case zkrftSeconds:
    case zkrftMilliseconds:
      allowed = true;
      break;
    case zkrftText:
      // The range test depends on the enumeration order, in which the number, Boolean, date and
      // time types stand together from zkrftInteger to zkrftMilliseconds.
      allowed = R >= zkrftInteger && R <= zkrftMilliseconds;
      break;
    case zkrftInteger:
      // An integer may stand for a count of minutes, seconds or milliseconds, which
      // InsertIntegerAs turns into a time of day.
      allowed = R == zkrftFloat || R == zkrftBoolean || (R >= zkrftMinutes && R <= zkrftMilliseconds);
      break;
    case zkrftFloat:
      allowed = R == zkrftInteger || R == zkrftBoolean;
      break;
    case zkrftDateTime:
    case zkrftDate:
    case zkrftTime:
      allowed = R == zkrftDateTime || R == zkrftDate || R == zkrftTime;
      if (allowed) F = R;
      break;
    default:
      // The requested type replaces the field's own, so the stream is loaded as what the code asks
      // for: a stream field with the word docx is loaded as docx.
      allowed = zkgen::IsStreamType(F) && zkgen::IsStreamType(R);
      if (allowed) F = R;
      break;
  }
  // After a refusal both types are the field's own, so a caller that carries on after the error
  // writes the natural value. A float field asked for as date returns false with both types set to
  // float.
  if (!allowed) R = F;
  return allowed;
}

// Decides by content for a blob and by type for the rest. A blob counts as text unless its stream
// is recognised as a picture, and a blob without a stream counts as text too.
bool TCustomZKReportGenerator::CanBeConvertedToText(TZKReportQueryProcessor* QueryProcessor, void* Field) {
  const TZKReportFieldType type = QueryProcessor->GetFieldType(Field);
  if (type == zkrftBlob) {
    std::unique_ptr<TStream> stream = QueryProcessor->GetAsStream(Field);
    if (!stream) return true;
    // The graphic type is recognised from the data itself, so reading has to start at the
    // beginning.
    stream->SetPosition(0);
    return TZKGraphicHandler::GetStreamGraphicType(*stream) == zkgkNone;
  }
  // Depends on the picture types from zkrftBitmap to zkrftMetafile being neighbours in the
  // enumeration.
  return !(type >= zkrftBitmap && type <= zkrftMetafile);
}

// ---- the data field handler -----------------------------------------------------------------

bool TCustomZKReportGenerator::InsertDataField(TZKReportFieldSite& Site) {
  // The words of the code are read once per distinct code text.
  // A code of its own is made only when the cache cannot keep the code (on
  // the heap: an empty one on the stack would cost its clearing on every use).
  std::unique_ptr<zkgen::TFieldCodeCache::TCode> ownCode;
  zkgen::TFieldCodeCache::TCode* code = FieldCodes().Find(Site.Code);
  // Find may give no entry, or one that another kind of field has already filled in. In both cases
  // a private entry is used, so the cached one keeps its own kind and contents.
  if (!code || (code->Kind != 0 && code->Kind != u'd')) {
    ownCode = std::make_unique<zkgen::TFieldCodeCache::TCode>();
    code = ownCode.get();
  }
  // Kind 0 marks an entry whose text has not been read yet.
  if (code->Kind == 0) {
    code->Rest = Site.Code;
    code->Reference = ExtractFirstWord(code->Rest);
    // Orders:Price gives the query Orders and the field Price. Price alone leaves the query name
    // empty. A colon in front, as in :Price, also leaves it empty but sets DocumentQuery, which
    // tells the two cases apart for ResolveFieldName.
    const size_t colon = code->Reference.find(u':');
    code->DocumentQuery = colon == 0;
    if (colon == UnicodeString::npos) {
      code->FieldName = code->Reference;
    } else {
      code->QueryName = code->Reference.substr(0, colon);
      code->FieldName = code->Reference.substr(colon + 1);
    }
    // Set last, so that an entry counts as read only when all its parts are in place.
    code->Kind = u'd';
  }
  const UnicodeString& reference = code->Reference;
  // A closing bracket at the end of the reference marks a function call, which has a handler of
  // its own.
  if (!reference.empty() && reference.back() == u')') return InsertFunctionField(Site);

  TZKReportQueryProcessor* qp = nullptr;
  void* field = nullptr;
  const UnicodeString& queryName = code->QueryName;
  const UnicodeString& fieldName = code->FieldName;
  const bool resolved =
      ResolveFieldName(reference, code->DocumentQuery, queryName, fieldName, Site.Session, qp, field, false);
  // For an unknown query or field the message goes into the document, and the result of
  // ResolveFieldName decides whether generation continues. The query is tested first, because the
  // field belongs to it.
  if (!qp) {
    InsertErrorMsg(Site, GetErrorText(zkrgtiUnknownTableGenerationRule, queryName));
    return resolved;
  }
  if (!field) {
    InsertErrorMsg(Site, GetErrorText(zkrgtiUnknownField, fieldName));
    return resolved;
  }
  if (OnGetField) {
    // The handler is called through a local copy, so it may assign another handler to OnGetField
    // while it runs.
    TZKReportGeneratorGetFieldEvent handler = OnGetField;
    CallHandler([&] { handler(this, queryName, fieldName, Site.Session); });
  }

  std::unique_ptr<zkgen::TFieldCodeTail> ownTail;
  const zkgen::TFieldCodeTail* tailp = code->Tail;
  if (!tailp) {
    ownTail = std::make_unique<zkgen::TFieldCodeTail>();
    tailp = &ReadTail(code->Rest, *ownTail);
    // The pointer is remembered only if both the tail and the code live in the cache. A pointer to
    // ownTail would dangle once this method returns, and one stored in ownCode would be lost with
    // it.
    if (tailp != ownTail.get() && !ownCode) code->Tail = tailp;
  }
  const zkgen::TFieldCodeTail& tail = *tailp;
  if (!ReadTypeAndFormat(Site, tail)) return false;
  const UnicodeString& typeWord = tail.TypeWord;
  const UnicodeString& format = tail.Format;  // empty for an invalid format

  TZKReportFieldType R = zkrftUnknown;
  TZKReportCustomFieldObject* fieldObject = nullptr;
  if (!typeWord.empty()) {
    // BuiltInType remembers the table search from an earlier use of the same tail.
    if (tail.BuiltInType >= 0) {
      // A type word of the library's own means that type whatever the ZKF word and the plug-ins are.
      R = static_cast<TZKReportFieldType>(tail.BuiltInType);
    } else if (!GetFieldTypeByName(typeWord, FTexts->GetText(zkrgtiZKF), R, fieldObject)) {
      if (!ShowError(zkrgeFieldUnknownType, Site.Session, Site.Code)) {
        InsertErrorMsg(Site, GetErrorText(zkrgtiTypeOrFormatError, typeWord));
        return false;
      }
      // The user chose to go on, so the unknown word is ignored and the field is written as its
      // natural type.
      R = zkrftUnknown;
    } else if (tailp != ownTail.get() && !fieldObject && tail.BuiltInType == zkgen::TFieldCodeTail::NotLookedUp) {
      // Only a result without a plug-in is recorded. For the ZKF word the stored value is -1, so
      // such a tail goes through GetFieldTypeByName again on each use and is compared with the
      // text in force at that time.
      tail.BuiltInType = BuiltInFieldType(typeWord);
    }
  }

  // An exception from the query processor or from insertion ends in the common report at the
  // bottom of the method, so one unreadable value need not end the whole generation.
  try {
    TZKReportFieldType F = qp->GetFieldType(field);
    // F is changed by the conversion rules below; this keeps the type the query processor
    // reported.
    const TZKReportFieldType fieldType = F;
    if (fieldObject) {
      // The plug-in names the type it will produce from the field's natural type. It is also told
      // whether the value goes into the document or into a string, where documents and pictures
      // are not possible.
      R = fieldObject->GetFieldType(typeWord, F, !Site.InString());
      if (R == zkrftUnknown) {
        if (!ShowError(zkrgeInvalidTypeCast, Site.Session, Site.Code)) {
          InsertErrorMsg(Site, GetErrorText(zkrgtiTypeOrFormatError, reference));
          return false;
        }
        fieldObject = nullptr;  // the natural type is used
      } else if (Site.InString() && zkgen::IsStreamType(R)) {
        return true;
      }
    }
    if (!fieldObject) {
      // A string cannot take a document or a picture, so a stream field is read as text there.
      if (Site.InString() && zkgen::IsStreamType(F)) F = zkrftText;
      // If the user ignores the refusal, R already equals F and the natural value is inserted.
      if (!AdjustFieldTypes(F, R, false)) {  // the emptiness of the field plays no part
        if (!ShowError(zkrgeInvalidTypeCast, Site.Session, Site.Code)) {
          InsertErrorMsg(Site, GetErrorText(zkrgtiTypeOrFormatError, reference));
          return false;
        }
      }
    }

    // This comes before the test for an empty field, so a plug-in also gets to see empty values. F
    // is still the natural type, because AdjustFieldTypes was not called for it.
    if (fieldObject) {
      std::unique_ptr<TStream> stream;
      Variant value;
      if (zkgen::IsStreamType(F)) {
        stream = qp->GetAsStream(field);
        if (!stream) return true;
        value = Variant::Null();
      } else {
        value = qp->GetAsVariant(field, true);
      }
      return InsertFieldObjectValue(Site, fieldObject, typeWord, format, R, value, std::move(stream), fieldName);
    }

    // An empty field inserts nothing and is no error, whatever type or format the code has.
    if (qp->IsFieldEmpty(field)) return true;
    switch (F) {
      case zkrftText: {
        // A text field is text; other kinds read as text may be pictures.
        zkgen::TBorrowedText text(zkgen::TBorrowedText::tsValue);
        // The original type is tested, since F is zkrftText here for every kind of field read as
        // text. True text fields skip the content check, which may have to open the blob's stream.
        if (fieldType == zkrftText || CanBeConvertedToText(qp, field)) qp->GetAsStringTo(field, *text);
        return InsertTextAs(Site, R, *text, format);
      }
      case zkrftInteger:
        return InsertIntegerAs(Site, R, qp->GetAsInteger(field), format);
      case zkrftFloat:
        return InsertFloatAs(Site, R, qp->GetAsFloat(field), format);
      case zkrftBoolean:
        return InsertBooleanAs(Site, R, qp->GetAsBoolean(field), format);
      case zkrftDateTime:
      case zkrftDate:
      case zkrftTime:
      case zkrftMinutes:
      case zkrftSeconds:
      case zkrftMilliseconds:
        return InsertDateTimeAs(Site, R, qp->GetAsDateTime(field), format);
      case zkrftUnknown:
        InsertErrorMsg(Site, GetErrorText(zkrgtiUnsupportedFieldType, fieldName));
        return ShowError(zkrgeFieldUnsupportedType, Site.Session, fieldName);
      default: {
        std::unique_ptr<TStream> stream = qp->GetAsStream(field);
        if (!stream) return true;
        return InsertStreamValue(Site, F, stream.get(), format, fieldName, nullptr, nullptr);
      }
    }
  } catch (const Exception&) {
  } catch (const std::exception&) {
  }
  // Reading or inserting the value failed.
  InsertErrorMsg(Site, GetErrorText(zkrgtiInvalidFieldValue, fieldName));
  return ShowError(zkrgeFieldInvalidValue, Site.Session, fieldName);
}

// Loads a document or picture at the place of the field. Stream stays the property of the caller.
// The result tells whether generation goes on, not whether something was inserted.
bool TCustomZKReportGenerator::InsertStreamValue(TZKReportFieldSite& Site, TZKReportFieldType F, TStream* Stream,
                                                 const UnicodeString& Format, const UnicodeString& FieldName,
                                                 TZKReportCustomFieldObject* FieldObject, void* FieldObjectData) {
  if (Site.InString() || !Stream) return true;  // documents and pictures have no place in a string
  bool formatOK = true;
  bool inserted = false;
  TCustomScrivane* scratch = Site.Session->GetScratchControl();
  // A plain blob does not say what it holds, so it is tried as a picture first and then as a
  // document.
  if (F == zkrftBlob) {
    Site.Session->ResetTempStyles();
    inserted = InsertGraphic(Site.ZKData, Site.ItemNo, Site.Offs, Stream, zkvaBaseline, F, Format, FieldObject,
                             FieldObjectData, formatOK);
    if (!inserted) {
      // The picture attempt may have read part of the stream and may have rejected a format meant
      // for documents; both traces are removed before the second attempt.
      Stream->SetPosition(0);
      formatOK = true;
      inserted = InsertDocument(Site.ZKData, scratch, Site.ItemNo, Site.Offs, Stream, F, Format, formatOK);
    }
  } else if (zkgen::IsDocumentType(F)) {
    Site.Session->ResetTempStyles();
    inserted = InsertDocument(Site.ZKData, scratch, Site.ItemNo, Site.Offs, Stream, F, Format, formatOK);
  } else if (zkgen::IsPictureType(F)) {
    inserted = InsertGraphic(Site.ZKData, Site.ItemNo, Site.Offs, Stream, zkvaBaseline, F, Format, FieldObject,
                             FieldObjectData, formatOK);
  }
  bool proceed = true;
  if (!inserted) {
    InsertErrorMsg(Site, GetErrorText(zkrgtiInvalidFieldValue, FieldName));
    proceed = ShowError(zkrgeFieldInvalidValue, Site.Session, FieldName);
  }
  // The format is reported only if the failed insertion, if there was one, did not already stop
  // the generation.
  if (proceed && !formatOK) proceed = ShowError(zkrgeInvalidFormatString, Site.Session, Site.Code);
  return proceed;
}

// Lets the plug-in compute the value and then inserts it by the type R that it announced earlier.
// The method owns Stream, and GetValue may fill or replace it; a field that was no stream can
// therefore still become a document or picture.
bool TCustomZKReportGenerator::InsertFieldObjectValue(TZKReportFieldSite& Site, TZKReportCustomFieldObject* FieldObject,
                                                      const UnicodeString& TypeWord, UnicodeString Format,
                                                      TZKReportFieldType R, Variant Value,
                                                      std::unique_ptr<TStream> Stream,
                                                      const UnicodeString& FieldName) {
  int32_t styleNo = -1;
  void* customData = nullptr;
  // Frees the plug-in's data on every way out, exceptions included, and only after
  // InsertStreamValue has finished with it. Data is a reference, so the destructor sees what
  // GetValue stored later. Exceptions are swallowed because one leaving a destructor would end the
  // program.
  struct TFreeData {
    TZKReportCustomFieldObject* Obj;
    void*& Data;
    ~TFreeData() {
      if (Data) {
        try {
          Obj->FreeCustomData(Data);
        } catch (...) {
        }
      }
    }
  } freeData{FieldObject, customData};
  const bool ok =
      FieldObject->GetValue(TypeWord, Format, Value, Stream, styleNo, customData, !Site.InString());
  // A plug-in that announced a stream type must also deliver a stream, otherwise this counts as a
  // failure of the plug-in.
  if (!ok || (zkgen::IsStreamType(R) && !Stream)) {
    InsertErrorMsg(Site, GetErrorText(zkrgtiTypeOrFormatError, TypeWord));
    return ShowError(zkrgeCustomFieldTypeError, Site.Session, Site.Code);
  }
  if (zkgen::IsStreamType(R))
    return InsertStreamValue(Site, R, Stream.get(), Format, FieldName, FieldObject, customData);
  bool supported = true;
  const bool inserted = InsertVariantValue(Site, R, R, FieldName, supported, Value, Format);
  // The result of InsertVariantValue counts only when the kind of value is supported; otherwise
  // the error below replaces it.
  if (supported) return inserted;
  InsertErrorMsg(Site, GetErrorText(zkrgtiUnsupportedFieldType, FieldName));
  return ShowError(zkrgeFieldUnsupportedType, Site.Session, FieldName);
}

// ---- formatting and insertion ------------------------------------------------------------------

bool TCustomZKReportGenerator::InsertResultText(TZKReportFieldSite& Site, const UnicodeString& Text, bool Multiline,
                                                TAlphaColor Color) {
  // The common end of the formatting routines. Inside a string the text goes in without colour,
  // and Multiline plays no part. In the document only the single-line form takes the colour.
  if (Site.InString()) {
    if (InsertIntoString(Site, Text, true)) return true;
    InsertErrorMsg(Site, GetErrorText(zkrgtiInvalidFieldValue, Site.Code));
    return ShowError(zkrgeFieldInvalidValue, Site.Session, Site.Code);
  }
  if (Multiline) InsertMultilineText(Site.ZKData, Site.ItemNo, Site.Offs, Text);
  else InsertSingleLineText(Site.ZKData, Site.ItemNo, Site.Offs, Text, Color, 0);
  return true;
}

bool TCustomZKReportGenerator::InsertMaskedText(TZKReportFieldSite& Site, const UnicodeString& Format,
                                                const UnicodeString& Text, bool SingleLine) {
  if (Format.empty()) return InsertResultText(Site, Text, !SingleLine, 0);
  return InsertResultText(Site, FormatMaskedText(Format, Text), !SingleLine, 0);
}

// Formats a number in three steps: get the parsed format from the cache or parse it, choose the
// colour by sign, and build the text with the format's separators.
bool TCustomZKReportGenerator::InsertFloatValue(TZKReportFieldSite& Site, const UnicodeString& Format, double Value) {
  // The format may choose its own separators; the settings are copied only
  // then. A format is taken apart once for the separators it is read with.
  const Char inThousand = FormatSettings.ThousandSeparator, inDecimal = FormatSettings.DecimalSeparator;
  zkgen::TFieldCodeCache& codes = FieldCodes();
  std::unique_ptr<zkgen::TFieldCodeCache::TFloatFormat> ownp;  // only when the cache is full
  const zkgen::TFieldCodeCache::TFloatFormat* ff = nullptr;
  auto* entry = codes.LastFloat;
  if (!entry || entry->first != Format) {
    auto it = codes.FloatFormats.find(Format);
    entry = it == codes.FloatFormats.end() ? nullptr : &*it;
  }
  // The parsed form depends on the separators in force when it was read, so an entry read with
  // others does not count. It is parsed again and overwritten, which keeps one entry per format
  // text.
  if (entry && entry->second.InThousand == inThousand && entry->second.InDecimal == inDecimal) {
    ff = &entry->second;
    codes.LastFloat = entry;
  } else {
    // Parsing is done aside and moved into the cache when complete, so an exception leaves no
    // half-read entry there. With a full cache, ownp holds the result until the end of the method.
    ownp = std::make_unique<zkgen::TFieldCodeCache::TFloatFormat>();
    zkgen::TFieldCodeCache::TFloatFormat& own = *ownp;
    ff = &own;
    own.InThousand = own.Thousand = inThousand;
    own.InDecimal = own.Decimal = inDecimal;
    own.Format = Format;
    own.Valid = ProcessFloatFormatString(own.Format, own.Color, own.NegColor, own.ZeroColor, own.Thousand,
                                         own.Decimal);
    if (!entry && codes.FloatFormats.size() < zkgen::TFieldCodeCache::MaxEntries)
      entry = &*codes.FloatFormats.emplace(Format, zkgen::TFieldCodeCache::TFloatFormat()).first;
    if (entry) {
      entry->second = std::move(own);
      // own has just been moved from, so ff has to point to the entry now.
      ff = &entry->second;
      codes.LastFloat = entry;
    }
  }
  const UnicodeString* fmtp = &ff->Format;
  TAlphaColor color = ff->Color, negColor = ff->NegColor, zeroColor = ff->ZeroColor;
  Char thousand = ff->Thousand, decimal = ff->Decimal;
  static const UnicodeString kNoFormat;
  // The cache entry stays as it is; only the local values are set back, to the general number
  // format without colours.
  if (!ff->Valid) {
    if (!ShowError(zkrgeInvalidFormatString, Site.Session, Site.Code)) return false;
    fmtp = &kNoFormat;
    color = negColor = zeroColor = 0;
    thousand = FormatSettings.ThousandSeparator;
    decimal = FormatSettings.DecimalSeparator;
  }
  const UnicodeString& fmt = *fmtp;
  // Values within 1e-8 of zero take the colour for zero: -0.5 takes negColor, while 0.000000001
  // takes zeroColor.
  const TAlphaColor c = Value < -1e-8 ? negColor : (Value > 1e-8 ? color : zeroColor);
  zkgen::TBorrowedText text(zkgen::TBorrowedText::tsNumber);
  // A text made elsewhere is copied into the buffer, which keeps its block.
  auto general = [&] {
    const UnicodeString s = FloatToStr(Value);
    *text = s;
  };
  if (fmt.empty()) {
    general();
  } else {
    try {
      // The separators are equal for most formats that choose none of their own, and the settings
      // are then used without a copy.
      if (thousand == FormatSettings.ThousandSeparator && decimal == FormatSettings.DecimalSeparator) {
        FormatFloat(fmt, Value, FormatSettings, *text);
      } else {
        TFormatSettings fs = FormatSettings;
        fs.ThousandSeparator = thousand;
        fs.DecimalSeparator = decimal;
        FormatFloat(fmt, Value, fs, *text);
      }
    } catch (const Exception&) {
      // A format may pass the parser and still fail in FormatFloat; it is then treated like an
      // invalid one, except that the colour already chosen stays.
      if (!ShowError(zkrgeInvalidFormatString, Site.Session, Site.Code)) return false;
      general();
    }
  }
  return InsertResultText(Site, *text, false, c);
}

bool TCustomZKReportGenerator::InsertIntValue(TZKReportFieldSite& Site, const UnicodeString& Format, int64_t Value) {
  if (Format.empty()) return InsertResultText(Site, IntToStr(Value), false, 0);  // no colours, decimal digits
  TAlphaColor color = 0, negColor = 0, zeroColor = 0;
  TZKReportIntValueFormat style = zkrivfDecimal;
  int32_t minDigits = 1;
  UnicodeString fmt = Format;
  // The parser works on a copy, and colours it may have set before failing are cleared below, so
  // the fallback is the plain decimal number.
  if (!ProcessIntFormatString(fmt, color, negColor, zeroColor, style, minDigits)) {
    if (!ShowError(zkrgeInvalidFormatString, Site.Session, Site.Code)) return false;
    fmt.clear();
    color = negColor = zeroColor = 0;
  }
  const TAlphaColor c = Value < 0 ? negColor : (Value > 0 ? color : zeroColor);
  const UnicodeString text = fmt.empty() ? IntToStr(Value) : GetIntString(style, minDigits, Value);
  return InsertResultText(Site, text, false, c);
}

// The words for true and false from FTexts are passed to the parser as the defaults for the
// format.
bool TCustomZKReportGenerator::InsertBoolValue(TZKReportFieldSite& Site, const UnicodeString& Format, bool Value) {
  TAlphaColor trueColor = 0, falseColor = 0;
  UnicodeString trueText, falseText;
  if (!ProcessBooleanFormatString(Format, FTexts->GetText(zkrgtiTrue), FTexts->GetText(zkrgtiFalse), trueColor,
                                  falseColor, trueText, falseText)) {
    if (!ShowError(zkrgeInvalidFormatString, Site.Session, Site.Code)) return false;
  }
  return InsertResultText(Site, Value ? trueText : falseText, false, Value ? trueColor : falseColor);
}

bool TCustomZKReportGenerator::InsertDateTimeValue(TZKReportFieldSite& Site, const UnicodeString& Format,
                                                   TZKReportFieldType FieldType, TDateTime Value) {
  // Covers zkrftTime and the three counting types, which stand next to each other in the
  // enumeration; all of them show a time of day.
  const bool isTime = FieldType >= zkrftTime && FieldType <= zkrftMilliseconds;
  UnicodeString text;
  if (!Format.empty()) {
    TDateTime v = Value;
    // Going through the date or time text removes the other half of the value before formatting. A
    // date field holding 14:30 therefore shows midnight if its format asks for hours.
    if (FieldType == zkrftDate) v = StrToDate(DateToStr(v));
    else if (isTime) v = StrToTime(TimeToStr(v));
    text = FormatDateTime(Format, v);
  } else if (FieldType == zkrftDate) {
    text = DateToStr(Value);
  } else if (isTime) {
    text = TimeToStr(Value);
  } else {
    text = DateTimeToStr(Value);
  }
  return InsertResultText(Site, text, true, 0);
}

// ---- conversions by source ------------------------------------------------------------------------

bool TCustomZKReportGenerator::InsertTextAs(TZKReportFieldSite& Site, TZKReportFieldType R, const UnicodeString& Text,
                                            const UnicodeString& Format) {
  // The text is inserted unchanged, so the reader sees the value that failed, and the error names
  // both: for the code Price int and the value abc it reads {Price int}:abc.
  auto notConvertible = [&]() {
    InsertResultText(Site, Text, true, 0);
    return ShowError(zkrgeFieldInvalidValue, Site.Session, u"{" + Site.Code + u"}:" + Text);
  };
  switch (R) {
    case zkrftText:
      return InsertMaskedText(Site, Format, Text, false);
    case zkrftInteger: {
      int32_t v = 0;
      // The result is 32 bits wide, unlike in InsertIntegerAs, so a text such as 3000000000 has no
      // valid value here and is inserted as it stands.
      if (!TryStrToInt(Text, v)) return notConvertible();
      return InsertIntValue(Site, Format, v);
    }
    case zkrftFloat: {
      Variant v(Text);
      // VarToNumber turns the variant itself into a number, which is then read from v.
      if (!VarToNumber(v, false)) return notConvertible();
      return InsertFloatValue(Site, Format, v.AsDouble());
    }
    case zkrftBoolean: {
      bool b = false;
      if (!EvaluateString(Text, b)) return notConvertible();
      return InsertBoolValue(Site, Format, b);
    }
    // AdjustFieldTypes lets text through to the date and time types as well; they end here with an
    // error and nothing inserted.
    default:
      return ShowError(zkrgeInvalidTypeCast, Site.Session, Site.Code);
  }
}

bool TCustomZKReportGenerator::InsertIntegerAs(TZKReportFieldSite& Site, TZKReportFieldType R, int64_t Value,
                                               const UnicodeString& Format) {
  switch (R) {
    case zkrftText:
      return InsertMaskedText(Site, Format, IntToStr(Value), true);
    case zkrftInteger:
      return InsertIntValue(Site, Format, Value);
    case zkrftFloat:
      return InsertFloatValue(Site, Format, static_cast<double>(Value));
    case zkrftBoolean:
      return InsertBoolValue(Site, Format, Value != 0);
    case zkrftMinutes:
    case zkrftSeconds:
    case zkrftMilliseconds: {
      // A count of minutes, seconds or milliseconds as a time of day.
      if (Value < 0) return ShowError(zkrgeFieldInvalidValue, Site.Session, Site.Code);
      int64_t ms = 0, sec = 0, min = 0, hours = 0;
      int64_t v = Value;
      // Each step takes off the smallest unit and hands the rest on, so milliseconds pass through
      // all steps and minutes enter at the last. 3725 seconds give 5 seconds and 62 minutes, then
      // 2 minutes and 1 hour: 01:02:05.
      if (R == zkrftMilliseconds) {
        ms = v % 1000;
        v /= 1000;
      }
      if (R != zkrftMinutes) {
        sec = v % 60;
        v /= 60;
      }
      min = v % 60;
      v /= 60;
      hours = v % 24;
      const int64_t days = v / 24;
      // A time of day ends before 24 hours. 1500 minutes give 25 hours, thus 1 hour and 1 day, and
      // are refused; 1439 minutes, or 23:59, is the largest count of minutes accepted.
      if (days != 0) return ShowError(zkrgeFieldInvalidValue, Site.Session, Site.Code);
      const TDateTime t = EncodeTime(static_cast<uint16_t>(hours), static_cast<uint16_t>(min),
                                     static_cast<uint16_t>(sec), static_cast<uint16_t>(ms));
      return InsertDateTimeValue(Site, Format, R, t);
    }
    default:
      return ShowError(zkrgeInvalidTypeCast, Site.Session, Site.Code);
  }
}

bool TCustomZKReportGenerator::InsertFloatAs(TZKReportFieldSite& Site, TZKReportFieldType R, double Value,
                                             const UnicodeString& Format) {
  switch (R) {
    case zkrftText:
      return InsertMaskedText(Site, Format, FloatToStr(Value), true);
    case zkrftInteger: {
      bool ok = false;
      const int64_t v = RoundToInt64(Value, ok);
      // NaN, infinite or too large values are reported, and nothing is inserted.
      if (!ok) return ShowError(zkrgeFieldInvalidValue, Site.Session, Site.Code);
      return InsertIntValue(Site, Format, v);
    }
    case zkrftFloat:
      return InsertFloatValue(Site, Format, Value);
    case zkrftBoolean:
      // Uses the same tolerance as the colour for zero in InsertFloatValue, so a tiny rounding
      // remainder counts as false.
      return InsertBoolValue(Site, Format, std::fabs(Value) > 1e-8);
    default:
      return ShowError(zkrgeInvalidTypeCast, Site.Session, Site.Code);
  }
}

bool TCustomZKReportGenerator::InsertBooleanAs(TZKReportFieldSite& Site, TZKReportFieldType R, bool Value,
                                               const UnicodeString& Format) {
  switch (R) {
    case zkrftText:
      return InsertMaskedText(Site, Format, FTexts->GetText(Value ? zkrgtiTrue : zkrgtiFalse), true);
    case zkrftInteger:
      return InsertIntValue(Site, Format, Value ? 1 : 0);
    case zkrftFloat:
      return InsertFloatValue(Site, Format, Value ? 1.0 : 0.0);
    case zkrftBoolean:
      return InsertBoolValue(Site, Format, Value);
    // AdjustFieldTypes lets a Boolean go to any type, so dates, times and streams are refused only
    // here.
    default:
      return ShowError(zkrgeInvalidTypeCast, Site.Session, Site.Code);
  }
}

bool TCustomZKReportGenerator::InsertDateTimeAs(TZKReportFieldSite& Site, TZKReportFieldType R, TDateTime Value,
                                                const UnicodeString& Format) {
  // The requested type decides which part of the value is shown; the source type no longer
  // matters, since all date and time kinds are read as one TDateTime.
  return InsertDateTimeValue(Site, Format, R, Value);
}

}  // namespace zk
