#include "generation/fmxZKReportFieldInsert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "data/fmxZKReportPlugins.h"
#include "rtl/StringList.h"
#include "rtl/SysUtils.h"
#include "scrivane/DocumentLoader.h"
#include "scrivane/GraphicHandler.h"
#include "scrivane/RectItem.h"
#include "scrivane/Scrivane.h"
#include "scrivane/Style.h"
#include "scrivane/TextInsertion.h"
#include "scrivane/TextItem.h"
#include "scrivane/ZKF.h"
#include "scrivane/ZKData.h"

namespace zk {

namespace {

// ---- styles of the field ----------------------------------------------------------------

// The text style a field at item ItemNo is written in: a text item's own
// style, a tab's associated style, 0 for other items.
int FieldTextStyleNo(const TCustomZKData* ZKData, int ItemNo) {
  TCustomZKItemInfo* item = ZKData->GetItem(ItemNo);
  // Text items have style numbers from 0 up; other item kinds use negative numbers, which must not
  // be taken for a text style.
  if (item->GetStyleNo() >= 0) return item->GetStyleNo();
  if (auto* tab = ObjectAs<TZKTabItemInfo>(item)) return tab->GetTextStyleNo();
  return 0;
}

// Text style StyleNo of the data's style; null when there is no style or no such text style.
TZKTextStyle* TextStyleOf(const TCustomZKData* ZKData, int StyleNo) {
  TZKStyle* style = ZKData->GetZKStyle();
  if (!style || !style->GetTextStyles().IsValidIndex(StyleNo)) return nullptr;
  return style->GetTextStyles().GetItem(StyleNo);
}

// Inserts S into the text of text item ItemNo before Offs (clamped into the
// text) and moves Offs behind it.
void InsertIntoItemText(TCustomZKData* ZKData, int ItemNo, int& Offs, std::u16string_view S) {
  TCustomZKItemInfo* item = ZKData->GetItem(ItemNo);
  const int len = static_cast<int>(item->GetItemText().size());
  const int at = std::clamp(Offs, 1, len + 1);
  // An item that held nothing but the code gets a text of the value's own
  // size, not the code's block. (A long value could go into the code's block
  // where the two are blocks of one size, saving an allocation and a release;
  // measured over million-row runs that left the heap laid out so that about
  // 200 MB more stayed with the process once the document was freed.)
  if (len == 0) item->SetItemText(UnicodeString(S));
  else item->InsertItemText(static_cast<size_t>(at - 1), S);
  Offs = at + static_cast<int>(S.size());
}

// Inserts S as a new text item of style StyleNo at the field position and
// leaves the position behind it.
void InsertAsNewTextItem(TCustomZKData* ZKData, int& ItemNo, int& Offs, const UnicodeString& S, int StyleNo) {
  TZKInsertInTextItemState state;
  // The Before and After calls form a pair around the insertion and share state. The new item's
  // number is known only from state afterwards, because splitting the old item can shift the
  // numbering.
  ZKBeforeInsertInTextItem(ZKData, ItemNo, Offs, state, true);
  ZKInsertStringW(ZKData, state, S, StyleNo);
  ZKAfterInsertInTextItem(ZKData, state);
  ItemNo = state.ItemNo;
  Offs = static_cast<int>(S.size()) + 1;
}

// Makes sure the field position is inside a text item: a field standing on
// another item kind gets an empty text item in its text style there.
void EnsureTextItemAtField(TCustomZKData* ZKData, int& ItemNo, int& Offs) {
  if (ZKData->IsTextItem(ItemNo)) return;
  // The style must be read before the insertion, while ItemNo still names the item the field
  // stands on.
  const int styleNo = FieldTextStyleNo(ZKData, ItemNo);
  TZKInsertInTextItemState state;
  ZKBeforeInsertInTextItem(ZKData, ItemNo, Offs, state, true);
  ZKInsertStringW(ZKData, state, UnicodeString(), styleNo);
  ZKAfterInsertInTextItem(ZKData, state);
  ItemNo = state.ItemNo;
  Offs = 1;
}

// A style length of the data's style from standard pixels.
TZKStyleLength ToStyleUnits(const TCustomZKData* ZKData, double Pixels) {
  // The limit comes before the cast because converting a double that an integer type cannot hold
  // is undefined. Without a style the pixel value is returned unconverted.
  const double limited = std::clamp(Pixels, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                    static_cast<double>(std::numeric_limits<int32_t>::max()));
  const auto px = static_cast<TZKPixelLength>(limited);
  TZKStyle* style = ZKData->GetZKStyle();
  return style ? style->StandardPixelsToStyleUnits(px) : px;
}

// A size product rounded half away from zero, limited to the 32-bit range.
int32_t RoundAway(double V) {
  // 2.5 becomes 3 and -2.5 becomes -3. Infinity and NaN give 0, as they have no integer value to
  // round to. Used for a side that follows from the other, fixed side.
  if (!std::isfinite(V)) return 0;
  return static_cast<int32_t>(std::clamp(std::round(V), -2147483648.0, 2147483647.0));
}

// A size product rounded half to even, limited to the 32-bit range.
int32_t RoundEven(double V) {
  // 2.5 becomes 2 and 3.5 becomes 4. Used where both sides are scaled by one factor.
  if (!std::isfinite(V)) return 0;
  const double r = std::nearbyint(V);  // the default rounding mode: to nearest, ties to even
  return static_cast<int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
}

// ---- multi-line text -------------------------------------------------------------------

void ExpandTabs(const TCustomZKData* ZKData, std::vector<UnicodeString>& Lines) {
  TZKStyle* style = ZKData->GetZKStyle();
  const int spaces = style ? style->GetSpacesInTab() : 0;
  // With no blanks per tab the tabs stay in the lines, and InsertTextLine later turns them into
  // tab items. Otherwise each tab becomes a fixed number of blanks, whatever its column: with 4,
  // "a\tb" gets four blanks between the letters.
  if (spaces <= 0) return;
  const UnicodeString blanks(static_cast<size_t>(spaces), u' ');
  for (UnicodeString& line : Lines) {
    if (line.find(u'\t') == UnicodeString::npos) continue;
    UnicodeString expanded;
    for (Char c : line) {
      if (c == u'\t') expanded += blanks;
      else expanded += c;
    }
    line = std::move(expanded);
  }
}

// Inserts Item with text S before Index.
void InsertItemObject(TCustomZKData* ZKData, std::unique_ptr<TCustomZKItemInfo> Item, const UnicodeString& S,
                      int Index) {
  ZKData->InsertItem(Index, S, std::move(Item));
}

// One line of a multi-line value as text and tab items at ItemNo, each in the
// field's text style and paragraph style; the first item starts a paragraph
// when NewPara, every other one continues it.
void InsertTextLine(TCustomZKData* ZKData, int& ItemNo, const UnicodeString& S, bool NewPara, int TextStyleNo,
                    int ParaNo) {
  bool first = true;
  // Inserts one item at ItemNo and steps past it, so that the pieces of a line keep their order
  // and ItemNo ends one behind the last of them.
  auto place = [&](std::unique_ptr<TCustomZKItemInfo> Item, const UnicodeString& Text) {
    Item->SetParaNo(ParaNo);
    if (first && NewPara) {
      TZKItemOptions o = Item->GetItemOptions();
      // An item without zkioSameAsPrev starts a paragraph. zkioBR would make it a mere line break
      // inside the paragraph, and the page-break flag must not come along with a text line.
      o.Exclude(zkioSameAsPrev);
      o.Exclude(zkioBR);
      o.Exclude(zkioPageBreakBefore);
      Item->SetItemOptions(o);
    } else {
      Item->SetSameAsPrev(true);
    }
    first = false;
    InsertItemObject(ZKData, std::move(Item), Text, ItemNo);
    ++ItemNo;
  };
  auto textItem = [&](const UnicodeString& Text) {
    auto item = std::make_unique<TZKTextItemInfo>(ZKData);
    item->SetStyleNo(TextStyleNo);
    place(std::move(item), Text);
  };
  const bool hadTab = S.find(u'\t') != UnicodeString::npos;
  size_t start = 0;
  // The search resumes at start, which the body has moved behind the tab. "a\tb" gives text, tab,
  // text; two tabs in a row give two tab items with no empty text between them.
  for (size_t tab = S.find(u'\t'); tab != UnicodeString::npos; tab = S.find(u'\t', start)) {
    if (tab > start) textItem(S.substr(start, tab - start));
    auto item = std::make_unique<TZKTabItemInfo>(ZKData);
    item->SetTextStyleNo(TextStyleNo);
    place(std::move(item), UnicodeString());
    start = tab + 1;
  }
  const UnicodeString rest = S.substr(start);
  // An empty line that starts a paragraph still needs an item, or the paragraph would not exist. A
  // line that had a tab already has one, and an empty continuation adds nothing.
  if (!rest.empty() || (NewPara && !hadTab)) textItem(rest);
}

// ---- pictures ------------------------------------------------------------------------------

TZKGraphicType GraphicTypeOfField(TZKReportFieldType FieldType) {
  // Field types without a picture kind of their own give zkgkNone, which DefaultLoadGraphic reads
  // as "accept whatever the stream holds".
  switch (FieldType) {
    case zkrftBitmap: return zkgkBitmap;
    case zkrftGif: return zkgkGIF;
    case zkrftPng: return zkgkPNG;
    case zkrftJpeg: return zkgkJPEG;
    case zkrftTiff: return zkgkTIFF;
    case zkrftIcon: return zkgkIcon;
    case zkrftMetafile: return zkgkMetafile;
    default: return zkgkNone;
  }
}

// The built-in picture reader: the document component's graphic handler, which
// tells the kind from the first bytes and reads the size from the header. A
// bitmap field takes BMP data or what the drawing layer's bitmaps save, PNG.
std::unique_ptr<TZKGraphicFM> DefaultLoadGraphic(TStream& Stream, TZKGraphicType Kind) {
  const TZKGraphicType found = TZKGraphicHandler::GetStreamGraphicType(Stream);
  // A JPEG field holding PNG data is refused with null, while a bitmap field holding PNG passes.
  // The check precedes loading, so a mismatch costs no decoding.
  if (Kind != zkgkNone && found != Kind && !(Kind == zkgkBitmap && found == zkgkPNG)) return nullptr;
  return TZKGraphicHandler::LoadFromStream(Stream);
}

// ---- documents -------------------------------------------------------------------------------

// The built-in services: the component's document loaders (ZKF and text, and
// every reader that registered itself) and its native-format reader and writer.
TZKFieldInsertServices DefaultServices() {
  TZKFieldInsertServices s;
  s.LoadFromStreamEx = [](TCustomScrivane& Scratch, TStream& Stream, TZKYesNoAuto UnicodeMode,
                          TZKLoadFormats Formats, TZKLoadFormat& Loaded) {
    // The loader needs somewhere to put a background colour. It is a local variable here, so that
    // colour is not handed to the caller.
    TAlphaColor background = 0;
    return zk::LoadFromStreamEx(Scratch, Stream, UnicodeMode, Formats, background, Loaded);
  };
  s.InsertZKFFromStream = [](TCustomZKData& Data, TStream& Stream, int Index) {
    TAlphaColor background = 0;
    return zk::InsertZKFFromStream(Data, Stream, Index, background);
  };
  s.SaveZKFToStream = [](TCustomScrivane& Scratch, TStream& Stream) { zk::SaveZKFToStream(Scratch, Stream); };
  s.LoadGraphic = &DefaultLoadGraphic;
  return s;
}

// How a document field of each type is loaded.
struct TDocumentLoad {
  TZKYesNoAuto Unicode;
  TZKLoadFormats Formats;
};

// The general field types let the loader choose among several formats, whereas a field of a named
// format allows just that one. Markdown is not among the choices of the general types, so it needs
// its own field type. False means the type is not a document field, and InsertDocument then
// inserts nothing.
bool DocumentLoadOfField(TZKReportFieldType FieldType, TDocumentLoad& L) {
  switch (FieldType) {
    case zkrftBlob:
    case zkrftDocument: L = {zkynaAuto, {zklfText, zklfHTML, zklfRTF, zklfZKF, zklfDocX}}; return true;
    case zkrftAnsiMemo: L = {zkynaNo, {zklfText, zklfHTML, zklfRTF}}; return true;
    case zkrftUnicodeMemo: L = {zkynaYes, {zklfText, zklfHTML, zklfRTF}}; return true;
    case zkrftRTF: L = {zkynaNo, {zklfRTF}}; return true;
    case zkrftDocX: L = {zkynaNo, {zklfDocX}}; return true;
    case zkrftHTML: L = {zkynaNo, {zklfHTML}}; return true;
    case zkrftMarkdown: L = {zkynaNo, {zklfMarkdown}}; return true;
    case zkrftZKF: L = {zkynaAuto, {zklfZKF}}; return true;
    default: return false;
  }
}

}  // namespace

// ---- services -----------------------------------------------------------------------------

TZKFieldInsertServices& ZKFieldInsertServices() {
  // Built on the first call and shared from then on. A function replaced through the returned
  // reference stays in force for later insertions until ResetZKFieldInsertServices.
  static TZKFieldInsertServices services = DefaultServices();
  return services;
}

// Assigns into the existing table, so references to it obtained earlier remain valid and see the
// defaults.
void ResetZKFieldInsertServices() { ZKFieldInsertServices() = DefaultServices(); }

// ---- text --------------------------------------------------------------------------------

void InsertSingleLineTextEx(TCustomZKData* ZKData, int& ItemNo, int& Offs, const UnicodeString& S, int StyleNo) {
  if (S.empty()) return;
  // Text in the item's own style can join the item without a split. A different style needs an
  // item of its own, since an item has one style.
  if (ZKData->IsTextItem(ItemNo) && ZKData->GetActualStyle(ItemNo) == StyleNo) {
    InsertIntoItemText(ZKData, ItemNo, Offs, S);
    return;
  }
  InsertAsNewTextItem(ZKData, ItemNo, Offs, S, StyleNo);
}

// Finds or creates a text style that differs from the field's only in colours. Colour 0 means "as
// the field", so passing 0 for both inserts in the field's own style.
void InsertSingleLineText(TCustomZKData* ZKData, int& ItemNo, int& Offs, const UnicodeString& S,
                          TAlphaColor TextColor, TAlphaColor BackColor) {
  if (S.empty()) return;
  const int fieldStyleNo = FieldTextStyleNo(ZKData, ItemNo);
  TZKTextStyle* fieldStyle = TextStyleOf(ZKData, fieldStyleNo);
  if (!fieldStyle) {
    // No style to derive a coloured one from: the value goes in the field's own style.
    InsertSingleLineTextEx(ZKData, ItemNo, Offs, S, fieldStyleNo);
    return;
  }
  if (TextColor == 0) TextColor = fieldStyle->GetColor();
  if (BackColor == 0) BackColor = fieldStyle->GetBackColor();
  if (TextColor == fieldStyle->GetColor() && BackColor == fieldStyle->GetBackColor()) {
    InsertSingleLineTextEx(ZKData, ItemNo, Offs, S, fieldStyleNo);
    return;
  }
  TZKStyle* style = ZKData->GetZKStyle();
  // An existing style with these colours is reused, so repeated values in the same colours share
  // one style instead of adding one for each insertion.
  int styleNo = style->FindStyleWithColor(fieldStyleNo, TextColor, BackColor);
  if (styleNo < 0) {
    TZKTextStyle* copy = style->GetTextStyles().Add();
    copy->Assign(fieldStyle);
    copy->SetColor(TextColor);
    copy->SetBackColor(BackColor);
    copy->SetStandard(false);
    // Add appends, so the new style has the last index.
    styleNo = style->GetTextStyles().Count() - 1;
  }
  InsertAsNewTextItem(ZKData, ItemNo, Offs, S, styleNo);
}

void InsertMultilineText(TCustomZKData* ZKData, int& ItemNo, int& Offs, const UnicodeString& S) {
  if (S.empty()) return;
  std::u16string_view value(S);
  if (value[0] == u'\uFEFF') value.remove_prefix(1);
  if (value.empty()) return;

  EnsureTextItemAtField(ZKData, ItemNo, Offs);
  const auto breaksLine = [](Char c) { return c < 0x20 && (c == u'\r' || c == u'\n' || c == u'\t'); };
  if (std::none_of(value.begin(), value.end(), breaksLine)) {
    // One line without tabs (most values): it goes into the item's text, in place.
    InsertIntoItemText(ZKData, ItemNo, Offs, value);
    return;
  }
  const UnicodeString t(value);
  const UnicodeString text = ZKData->GetItemTextW(ItemNo);
  const int at = std::clamp(Offs, 1, static_cast<int>(text.size()) + 1);
  const UnicodeString before = text.substr(0, static_cast<size_t>(at - 1));
  const UnicodeString after = text.substr(static_cast<size_t>(at - 1));

  TStringList list;
  list.SetText(t);
  std::vector<UnicodeString> lines = list.ToStringArray();
  if (t.size() > 1 && t.compare(t.size() - 2, 2, u"\r\n") == 0) lines.emplace_back();
  if (lines.empty()) return;
  ExpandTabs(ZKData, lines);

  if (lines.size() == 1 && lines[0].find(u'\t') == UnicodeString::npos) {
    ZKData->SetItemTextW(ItemNo, before + lines[0] + after);
    Offs = at + static_cast<int>(lines[0].size());
    return;
  }

  UnicodeString first = lines[0], rest;
  const size_t tab = first.find(u'\t');
  if (tab != UnicodeString::npos) {
    rest = first.substr(tab);
    first.resize(tab);
  }
  ZKData->SetItemTextW(ItemNo, before + first);
  const int textStyleNo = ZKData->GetActualStyle(ItemNo);
  const int paraNo = ZKData->GetItemPara(ItemNo);
  ++ItemNo;
  if (lines.size() == 1) rest += after;
  if (!rest.empty()) InsertTextLine(ZKData, ItemNo, rest, false, textStyleNo, paraNo);
  for (size_t k = 1; k < lines.size(); ++k) {
    const UnicodeString line = k + 1 == lines.size() ? lines[k] + after : lines[k];
    InsertTextLine(ZKData, ItemNo, line, true, textStyleNo, paraNo);
  }
  --ItemNo;
  Offs = ZKData->GetOffsAfterItem(ItemNo) - static_cast<int>(after.size());
  if (Offs < ZKData->GetOffsBeforeItem(ItemNo)) Offs = ZKData->GetOffsBeforeItem(ItemNo);
}

// ---- documents ----------------------------------------------------------------------------

void ApplyFieldFont(const TZKTextStyle& FieldFont, TZKTextStyles& TextStyles, TZKListStyles& ListStyles,
                    TZKReportFontProperties Props) {
  // The Keep options shield a style's font name and text colour only; back colour and size are set
  // regardless.
  for (int i = 0; i < TextStyles.Count(); ++i) {
    TZKTextStyle* s = TextStyles[i];
    if (Props.Contains(zkrfpFontName) && !s->GetOptions().Contains(zktsoKeepFontName))
      s->SetFontName(FieldFont.GetFontName());
    if (Props.Contains(zkrfpTextColor) && !s->GetOptions().Contains(zktsoKeepColor)) s->SetColor(FieldFont.GetColor());
    if (Props.Contains(zkrfpBackColor)) s->SetBackColor(FieldFont.GetBackColor());
    if (Props.Contains(zkrfpFontSize)) s->SetSize(FieldFont.GetSize());
  }
  for (int i = 0; i < ListStyles.Count(); ++i) {
    TZKListStyle* list = ListStyles[i];
    for (int l = 0; l < list->GetLevelCount(); ++l) {
      TZKListLevel* level = list->GetLevel(l);
      // Levels that use no font are skipped. In the others only text colour and size change, so a
      // list keeps its own font name.
      if (!level->UsesFont()) continue;
      if (Props.Contains(zkrfpTextColor)) level->GetFont().SetColor(FieldFont.GetColor());
      if (Props.Contains(zkrfpFontSize)) level->GetFont().SetSize(FieldFont.GetSize());
    }
  }
}

bool InsertZKFStream(TCustomZKData* ZKData, int& ItemNo, int& Offs, TStream* Stream) {
  // An empty value counts as success and leaves the position alone.
  if (!Stream || Stream->GetSize() == 0) return true;
  TZKInsertInTextItemState state;
  ZKBeforeInsertInTextItem(ZKData, ItemNo, Offs, state, false);
  int index = state.ItemNo;
  Stream->SetPosition(0);
  // Counted after the split, so that items the split itself may add are not mistaken for inserted
  // ones.
  const int countBefore = ZKData->GetItemCount();
  bool result = false;
  try {
    result = ZKFieldInsertServices().InsertZKFFromStream(*ZKData, *Stream, index);
  } catch (...) {
    // The reader leaves the document as it was; undo the split of the field's item.
    ZKAfterInsertInTextItem(ZKData, state);
    throw;
  }
  const int inserted = ZKData->GetItemCount() - countBefore;
  // Nothing arrived, so the split is undone; the result is still whatever the reader reported.
  if (inserted <= 0) {
    ZKAfterInsertInTextItem(ZKData, state);
    return result;
  }

  TCustomZKItemInfo* first = ZKData->GetItem(index);
  const bool firstIsMarker = first->GetBoolValue(zkbqListMarker) || first->GetStyleNo() == zksListMarker;
  if (firstIsMarker && index > 0 && ZKData->GetItemStyle(index - 1) == zksListMarker) {
    // The inserted document brings its own list marker: it replaces the
    // marker of the paragraph the field stood in.
    ZKData->DeleteItems(index - 1, 1);
    // Deleting the old marker moves the inserted items down by one: a first item at 5 is now at 4.
    --index;
  } else {
    // A negative ParaNo means the field did not begin a paragraph, so the first inserted item
    // continues the line or keeps the line break. Otherwise it takes over the paragraph start and
    // the page-break setting of the field's item.
    if (state.ParaNo < 0) {
      if (state.BR) first->SetBR(true);
      else first->SetSameAsPrev(true);
    } else {
      TZKItemOptions o = first->GetItemOptions();
      o.Exclude(zkioSameAsPrev);
      o.Exclude(zkioBR);
      first->SetItemOptions(o);
      first->SetPageBreakBefore(state.PageBreakBefore);
    }
    const int paraNo = state.ParaNo >= 0 ? state.ParaNo : state.FollowingParaNo;
    ZKData->SetParagraphStyle(index, paraNo);
  }

  // With the first item at 4 and three inserted, the last one is 6.
  ItemNo = index + inserted - 1;
  Offs = ZKData->GetOffsAfterItem(ItemNo);
  const int lastParaNo = ZKData->GetItemPara(ItemNo);
  // The split can leave an empty text item behind the insertion. It is deleted only when it
  // continues the paragraph, as an empty item that starts one is a paragraph in its own right.
  if (state.DeleteEmptyItem && ItemNo + 1 < ZKData->GetItemCount() && ZKData->IsTextItem(ItemNo + 1) &&
      ZKData->GetItemTextW(ItemNo + 1).empty() && !ZKData->IsParaStart(ItemNo + 1))
    ZKData->DeleteItems(ItemNo + 1, 1);
  // The rest of the paragraph that held the field takes the style of the
  // paragraph the inserted document ends with.
  ZKData->SetParagraphStyle(ItemNo, lastParaNo);
  return result;
}

bool InsertDocument(TCustomZKData* ZKData, TCustomScrivane* Scratch, int& ItemNo, int& Offs, TStream* Stream,
                    TZKReportFieldType FieldType, const UnicodeString& Format, bool& FormatOK) {
  FormatOK = true;
  if (!Stream || Stream->GetSize() == 0) return true;
  TZKReportFontProperties fontProps;
  // A format that fails to parse is reported through FormatOK alone; the insertion goes on with
  // the font properties collected in fontProps.
  if (!Trim(Format).empty()) FormatOK = ProcessDocFormatString(Format, fontProps);

  if (Scratch) {
    // The scratch control is reused, so content and styles of an earlier value must go before the
    // next load, or they would be saved along with the new document.
    Scratch->Clear();
    Scratch->DeleteUnusedStyles(true, true, true);
  }
  TDocumentLoad load;
  if (!DocumentLoadOfField(FieldType, load)) return false;
  // With no font to change, the ZKF data can be read straight into the document and no scratch
  // control is needed. Every other route below requires one.
  if (FieldType == zkrftZKF && fontProps.IsEmpty()) return InsertZKFStream(ZKData, ItemNo, Offs, Stream);
  if (!Scratch) return false;
  Stream->SetPosition(0);
  TZKLoadFormat loaded = zklfText;
  if (!ZKFieldInsertServices().LoadFromStreamEx(*Scratch, *Stream, load.Unicode, load.Formats, loaded)) return false;

  if (loaded == zklfText) {
    // Plain text has no styles of its own and takes those of the field, so font properties play no
    // part.
    InsertMultilineText(ZKData, ItemNo, Offs, Scratch->GetAllText());
    return true;
  }
  // Covers general field types whose data turned out to be ZKF. The loader has already read the
  // stream, and InsertZKFStream rewinds it.
  if (loaded == zklfZKF && fontProps.IsEmpty()) return InsertZKFStream(ZKData, ItemNo, Offs, Stream);
  if (!fontProps.IsEmpty()) {
    // The font comes from the target document at the field, and is applied to the scratch styles
    // before saving so that the copy carries it.
    if (const TZKTextStyle* fieldFont = TextStyleOf(ZKData, FieldTextStyleNo(ZKData, ItemNo)))
      ApplyFieldFont(*fieldFont, Scratch->GetStyle()->GetTextStyles(), Scratch->GetStyle()->GetListStyles(),
                     fontProps);
  }
  TMemoryStream copy;
  ZKFieldInsertServices().SaveZKFToStream(*Scratch, copy);
  copy.SetPosition(0);
  return InsertZKFStream(ZKData, ItemNo, Offs, &copy);
}

// ---- pictures ------------------------------------------------------------------------------

std::unique_ptr<TZKGraphicFM> LoadFieldGraphic(TStream* Stream, TZKReportFieldType FieldType) {
  if (!Stream) return nullptr;
  const TZKGraphicType kind = GraphicTypeOfField(FieldType);
  // The services can be replaced and can throw. Callers then see the same null as for data of the
  // wrong kind and need just one test.
  try {
    return ZKFieldInsertServices().LoadGraphic(*Stream, kind);
  } catch (...) {
    // A picture that cannot be read is no picture.
    return nullptr;
  }
}

void InsertPictureItem(TCustomZKData* ZKData, int& ItemNo, int& Offs, std::unique_ptr<TZKGraphicFM> Picture,
                       const TZKReportRectItemProperties& Props, TZKReportCustomFieldObject* FieldObject,
                       void* FieldObjectData) {
  // The field's style must be looked up before the split, since ItemNo may name another item
  // afterwards.
  const TZKTextStyle* fieldStyle = TextStyleOf(ZKData, FieldTextStyleNo(ZKData, ItemNo));
  const TAlphaColor background = fieldStyle ? fieldStyle->GetBackColor() : 0;
  // The size is taken now because Picture is moved into the item below and is null from then on.
  const int32_t gw = Picture ? Picture->GetWidth() : 0;
  const int32_t gh = Picture ? Picture->GetHeight() : 0;

  TZKInsertInTextItemState state;
  ZKBeforeInsertInTextItem(ZKData, ItemNo, Offs, state, true);
  TZKGraphicItemInfo* item = ZKInsertGraphic(ZKData, state, std::move(Picture), Props.VAlign);
  item->SetBackgroundColor(background);

  // A field object sets up the item itself, so of Props only VAlign has an effect in that case.
  if (FieldObject) {
    FieldObject->ApplyToImageItem(item, ZKData, FieldObjectData);
  } else {
    item->SetPadding(ToStyleUnits(ZKData, Props.Padding));
    item->SetBorderWidthValue(ToStyleUnits(ZKData, Props.BorderWidth));
    item->SetHSpacing(ToStyleUnits(ZKData, Props.HSpacing));
    item->SetVSpacing(ToStyleUnits(ZKData, Props.VSpacing));
    // Both sides serve as divisors below, so a picture without a size skips the scaling.
    if (gw > 0 && gh > 0) {
      int32_t w = gw, h = gh;
      if (Props.Width > 0) {
        w = Props.Width;
        if (Props.Height > 0) {
          h = Props.Height;
        } else {
          // A fixed width lets the height follow the picture's proportions: 200 by 100 with Width
          // 50 gives 25. A height limit then changes the height alone, so MinHeight 40 gives 50 by
          // 40. The minimum is applied last and wins over a smaller maximum.
          h = RoundAway(static_cast<double>(w) * gh / gw);
          if (Props.MaxHeight > 0 && Props.MaxHeight < h) h = Props.MaxHeight;
          if (Props.MinHeight > h) h = Props.MinHeight;
        }
      } else if (Props.Height > 0) {
        h = Props.Height;
        w = RoundAway(static_cast<double>(h) * gw / gh);
        if (Props.MaxWidth > 0 && Props.MaxWidth < w) w = Props.MaxWidth;
        if (Props.MinWidth > w) w = Props.MinWidth;
      } else if (Props.MaxWidth > 0 || Props.MaxHeight > 0 || Props.MinWidth > 0 || Props.MinHeight > 0) {
        // With no fixed side, one factor scales both sides and keeps the proportions. For maxima
        // the smaller factor counts, as both limits must hold: 400 by 200 with maxima of 100 gives
        // factors 0.25 and 0.5, hence 100 by 50. For minima the larger factor counts.
        double kMax = 1, kMin = 1;
        if (Props.MaxWidth > 0) kMax = static_cast<double>(Props.MaxWidth) / gw;
        if (Props.MaxHeight > 0) {
          const double k = static_cast<double>(Props.MaxHeight) / gh;
          kMax = Props.MaxWidth > 0 ? std::min(kMax, k) : k;
        }
        if (Props.MinWidth > 0) kMin = static_cast<double>(Props.MinWidth) / gw;
        if (Props.MinHeight > 0) {
          const double k = static_cast<double>(Props.MinHeight) / gh;
          kMin = Props.MinWidth > 0 ? std::max(kMin, k) : k;
        }
        // A minimum beats a conflicting maximum: a picture 100 wide with MaxWidth 50 and MinWidth
        // 80 is scaled by 0.8. This applies only if a minimum was given; otherwise the starting
        // value 1 of kMin would cancel every reduction.
        if ((Props.MinWidth > 0 || Props.MinHeight > 0) && kMin > kMax) kMax = kMin;
        // Enlarges only when a minimum demands it and reduces only when a maximum does; a picture
        // within its limits keeps its size.
        if (kMin > 1) {
          w = RoundEven(gw * kMin);
          h = RoundEven(gh * kMin);
        } else if (kMax < 1) {
          w = RoundEven(gw * kMax);
          h = RoundEven(gh * kMax);
        }
      }
      // At natural size the item's image width and height are left unset.
      if (w != gw || h != gh) {
        item->SetImageWidth(ToStyleUnits(ZKData, w));
        item->SetImageHeight(ToStyleUnits(ZKData, h));
      }
    }
  }

  ZKAfterInsertInTextItem(ZKData, state);
  ItemNo = state.ItemNo;
  // A picture is not a text item, so offset 1 is the position behind it.
  Offs = 1;
}

bool InsertGraphic(TCustomZKData* ZKData, int& ItemNo, int& Offs, TStream* Stream, TZKVAlign VAlign,
                   TZKReportFieldType FieldType, const UnicodeString& Format, TZKReportCustomFieldObject* FieldObject,
                   void* FieldObjectData, bool& FormatOK) {
  FormatOK = true;
  if (!Stream) return false;
  Stream->SetPosition(0);
  std::unique_ptr<TZKGraphicFM> picture = LoadFieldGraphic(Stream, FieldType);
  // Loading comes before any change to the document, so an unreadable picture leaves both document
  // and position as they were.
  if (!picture) return false;
  TZKReportRectItemProperties props;
  // A faulty format is reported through FormatOK, but the picture is inserted all the same.
  FormatOK = ProcessRectItemString(Format, props);
  InsertPictureItem(ZKData, ItemNo, Offs, std::move(picture), props, FieldObject, FieldObjectData);
  return true;
}

bool InsertObject(TCustomZKData* ZKData, int& ItemNo, int& Offs, TObject* Obj, const UnicodeString& Format,
                  bool& FormatOK) {
  FormatOK = true;
  auto* graphic = ObjectAs<TZKGraphicFM>(Obj);
  if (!graphic) return false;
  // The item takes ownership of its picture while Obj stays with the caller, so a clone is
  // inserted.
  std::unique_ptr<TZKGraphicFM> copy = graphic->Clone();
  if (!copy) return false;
  TZKReportRectItemProperties props;
  FormatOK = ProcessRectItemString(Format, props);
  InsertPictureItem(ZKData, ItemNo, Offs, std::move(copy), props, nullptr, nullptr);
  return true;
}

}  // namespace zk
