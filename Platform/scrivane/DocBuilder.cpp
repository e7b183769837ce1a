/*
 * Turns the output of a document loader into items, styles and tables, and hands the result to a
 * target document in one step. Loaders map their formats to style numbers through the builder,
 * which works on a private copy of the target's styles and a private root document. A flow writer
 * appends text, pictures, markers and tables to a document, while a table grid collects cells with
 * spans and builds the finished table item for it. Commit then copies the added styles and moves
 * the root items into the target, so a loader that throws before Commit leaves the target as it
 * was. The free functions at the end decode code pages, base64 and data URIs.
 */
#include "scrivane/DocBuilder.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "rtl/SysUtils.h"
#include "scrivane/RectItem.h"
#include "scrivane/TableItem.h"
#include "scrivane/TextItem.h"

namespace zk {

// ---- options, errors, input -----------------------------------------------------------

TZKReaderOptions TZKReaderOptions::FromRTFProperties(const TZKRTFReadProperties& P) {
  // Four settings come from the RTF properties; the remaining options, such as Replace, which
  // Commit reads, keep the defaults of TZKReaderOptions.
  TZKReaderOptions o;
  o.TextStyleMode = P.GetTextStyleMode();
  o.ParaStyleMode = P.GetParaStyleMode();
  o.DefaultCodePage = P.GetDefaultCodePage();
  o.IgnorePictures = P.GetIgnorePictures();
  return o;
}

// Always throws, so the checks that call it need no return or else branch after them.
void ZKReaderError(const UnicodeString& Text) { throw EScrivaneError(Text); }

// Reads from the current position to the end with one Read call. A short read shrinks the result
// to the bytes received, and a negative remaining count or read result gives an empty vector.
std::vector<uint8_t> ZKReadAllInput(TStream& Stream) {
  const int64_t remaining = Stream.GetRemaining();
  // The size is checked before the buffer is allocated, so an oversized stream costs no memory.
  if (remaining > TZKReaderLimits::MaxInputSize) ZKReaderError(u"Document too large");
  std::vector<uint8_t> bytes(static_cast<size_t>(remaining < 0 ? 0 : remaining));
  if (!bytes.empty()) {
    const int64_t got = Stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
    bytes.resize(static_cast<size_t>(got < 0 ? 0 : got));
  }
  return bytes;
}

// ---- the builder ------------------------------------------------------------------------

TZKDocBuilder::TZKDocBuilder(TCustomZKData& Target, const TZKReaderOptions& Options)
    : FTarget(Target), FOptions(Options), FStyle(std::make_unique<TZKStyle>()),
      FRoot(std::make_unique<TCustomZKData>()) {
  // The copy keeps the target's style numbers, so a number found here means the same style in the
  // target later on.
  if (TZKStyle* s = Target.GetZKStyle()) FStyle->Assign(s);
  // A style always has text style 0 and paragraph style 0 for the loaders to start from.
  if (FStyle->GetTextStyles().GetCount() == 0) FStyle->GetTextStyles().Add();
  // The padding goes into the copy alone. The counts below come from the target, so for a target
  // with no paragraph styles FParaCount0 is 0 and Commit carries the padded style over too.
  if (FStyle->GetParaStyles().GetCount() == 0) FStyle->GetParaStyles().Add();
  if (TZKStyle* s = Target.GetZKStyle()) {
    FTextCount0 = s->GetTextStyles().GetCount();
    FParaCount0 = s->GetParaStyles().GetCount();
    FListCount0 = s->GetListStyles().GetCount();
  }
  FRoot->SetZKStyle(FStyle.get());
  // The base formats start from style 0, so text for which the input gives no formatting looks
  // like the target's default text.
  const TZKTextStyle* t = FStyle->GetTextStyles().GetItem(0);
  FBaseRun.FontName = t->GetFontName();
  FBaseRun.Size = t->GetSize();
  FBaseRun.Style = t->GetStyle();
  FBaseRun.Color = t->GetColor();
  FBaseRun.BackColor = t->GetBackColor();
  FBaseRun.VShift = t->GetVShift();
  const TZKParaStyle* p = FStyle->GetParaStyles().GetItem(0);
  FBasePara.Alignment = p->GetAlignment();
  FBasePara.SpaceBefore = p->GetSpaceBefore();
  FBasePara.SpaceAfter = p->GetSpaceAfter();
  FBasePara.LeftIndent = p->GetLeftIndent();
  FBasePara.RightIndent = p->GetRightIndent();
  FBasePara.FirstIndent = p->GetFirstIndent();
  FBasePara.LineSpacing = p->GetLineSpacing();
  FBasePara.BackgroundColor = p->GetBackgroundColor();
  FBasePara.Border = p->GetBorder();
}

TZKDocBuilder::~TZKDocBuilder() {
  // Items go before the style they refer to.
  FRoot.reset();
}

// The caller owns the new document, but it points to the builder's style without owning it, so its
// items must be moved elsewhere or destroyed before the builder goes.
std::unique_ptr<TCustomZKData> TZKDocBuilder::NewCellContent() {
  auto d = std::make_unique<TCustomZKData>();
  d->SetZKStyle(FStyle.get());
  return d;
}

namespace {

// How far two text styles are apart: the more visible the difference, the more it counts.
int TextDistance(const TZKTextStyle& A, const TZKTextStyle& B) {
  // The weights decide which existing style stands in for a wanted one. Sizes 10 and 12.5 cost 2 +
  // 2 = 4, as much as another font name, while a missing bold costs 8. The size part stops at 22,
  // and the text options are not compared.
  int d = 0;
  if (A.GetFontName() != B.GetFontName()) d += 4;
  if (A.GetSize() != B.GetSize()) d += 2 + static_cast<int>(std::min(20.0, std::fabs(A.GetSize() - B.GetSize())));
  for (TZKFontStyle fs : {zkfsBold, zkfsItalic, zkfsUnderline, zkfsStrikeOut})
    if (A.GetStyle().Contains(fs) != B.GetStyle().Contains(fs)) d += 8;
  if (A.GetColor() != B.GetColor()) d += 6;
  if (A.GetBackColor() != B.GetBackColor()) d += 6;
  if (A.GetVShift() != B.GetVShift()) d += 3;
  if (A.GetJump() != B.GetJump()) d += 1;
  return d;
}

int ParaDistance(const TZKParaStyle& A, const TZKParaStyle& B) {
  // Alignment outweighs the rest: a wrong alignment (8) costs more than wrong left, right and
  // first indents together (3 + 2 + 2 = 7). Style names are not compared.
  int d = 0;
  if (A.GetAlignment() != B.GetAlignment()) d += 8;
  if (A.GetLeftIndent() != B.GetLeftIndent()) d += 3;
  if (A.GetRightIndent() != B.GetRightIndent()) d += 2;
  if (A.GetFirstIndent() != B.GetFirstIndent()) d += 2;
  if (A.GetSpaceBefore() != B.GetSpaceBefore()) d += 1;
  if (A.GetSpaceAfter() != B.GetSpaceAfter()) d += 1;
  if (A.GetLineSpacing() != B.GetLineSpacing()) d += 1;
  if (A.GetBackgroundColor() != B.GetBackgroundColor()) d += 2;
  if (A.GetBorder() != B.GetBorder()) d += 2;
  if (A.GetOptions() != B.GetOptions()) d += 1;
  return d;
}

}  // namespace

// Maps a run format to a text style number. Depending on the mode, that is style 0, the closest
// existing style, or an equal style that is added when none is found.
int TZKDocBuilder::TextStyle(const TZKRunFormat& F) {
  TZKTextStyles& list = FStyle->GetTextStyles();
  TZKTextStyle S;
  // Starting from style 0 gives a value to the properties that the run format does not carry.
  S.Assign(list.GetItem(0));
  S.SetStyleName(u"");
  S.SetFontName(F.FontName.empty() ? FBaseRun.FontName : F.FontName);
  // A zero, negative or non-finite size keeps the size of style 0; larger values are capped at
  // 1638.
  if (std::isfinite(F.Size) && F.Size > 0) S.SetSize(std::min(F.Size, 1638.0));
  S.SetStyle(F.Style);
  S.SetColor(F.Color);
  S.SetBackColor(F.BackColor);
  S.SetVShift(F.VShift);
  S.SetJump(F.Jump);
  S.SetOptions(F.Options);
  switch (FOptions.TextStyleMode) {
    case zkrsmIgnore: return 0;
    case zkrsmUseExisting: {
      int best = 0, bestD = std::numeric_limits<int>::max();
      // The strict comparison below lets the lowest index win a tie. The list has at least style
      // 0, so a style is always found and nothing is added in this mode.
      for (int i = 0; i < list.GetCount(); ++i) {
        int d = TextDistance(*list.GetItem(i), S);
        if (d < bestD) { bestD = d; best = i; }
      }
      return best;
    }
    case zkrsmAddIfNeeded: break;
  }
  int i = list.FindEqual(S, {zktpStandard, zktpStyleName});
  if (i >= 0) return i;
  // Added styles are marked as non-standard and lie past FTextCount0, which is how Commit
  // recognises them.
  S.SetStandard(false);
  return list.AddCopy(S);
}

// Works like TextStyle for paragraphs, with the same three modes, but the style name from the
// input is kept and passed on to an added style.
int TZKDocBuilder::ParaStyle(const TZKParaFormat& F) {
  TZKParaStyles& list = FStyle->GetParaStyles();
  TZKParaStyle S;
  S.Assign(list.GetItem(0));
  S.SetStyleName(F.StyleName);
  S.SetAlignment(F.Alignment);
  S.SetSpaceBefore(F.SpaceBefore);
  S.SetSpaceAfter(F.SpaceAfter);
  S.SetLeftIndent(F.LeftIndent);
  S.SetRightIndent(F.RightIndent);
  S.SetFirstIndent(F.FirstIndent);
  S.SetLineSpacing(F.LineSpacing);
  S.SetBackgroundColor(F.BackgroundColor);
  S.SetBorder(F.Border);
  S.SetOptions(F.Options);
  switch (FOptions.ParaStyleMode) {
    case zkrsmIgnore: return 0;
    case zkrsmUseExisting: {
      int best = 0, bestD = std::numeric_limits<int>::max();
      for (int i = 0; i < list.GetCount(); ++i) {
        int d = ParaDistance(*list.GetItem(i), S);
        if (d < bestD) { bestD = d; best = i; }
      }
      return best;
    }
    case zkrsmAddIfNeeded: break;
  }
  // The probe is tried with the standard flag set and then cleared, so an equal standard style is
  // preferred to an equal non-standard one.
  for (bool standard : {true, false}) {
    S.SetStandard(standard);
    int i = list.FindEqual(S, F.StyleName.empty());
    if (i >= 0) return i;
  }
  S.SetStandard(false);
  return list.AddCopy(S);
}

// Finds or adds a list style. The reader options are not consulted here, so list styles are added
// even when text or paragraph styles are ignored.
int TZKDocBuilder::ListStyle(const TZKListStyle& S) {
  TZKListStyles& list = FStyle->GetListStyles();
  TZKListStyle probe;
  // The work is done on a copy because the standard flag changes during the search, and the
  // caller's style must stay as it is.
  probe.Assign(const_cast<TZKListStyle*>(&S));
  for (bool standard : {true, false}) {
    probe.SetStandard(standard);
    int i = list.FindEqual(probe, true);
    if (i >= 0) return i;
  }
  probe.SetStandard(false);
  return list.AddCopy(probe);
}

TZKStyleLength TZKDocBuilder::FromTwips(int64_t Twips) const {
  // The value is limited to the 32-bit range before the narrowing cast, so an absurd length in the
  // input becomes a very large one instead of wrapping to another sign.
  Twips = std::clamp<int64_t>(Twips, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  return TZKStyle::GetAsDifferentUnitsEx(static_cast<TZKStyleLength>(Twips), zkstuTwips, FStyle->GetUnits());
}

TZKStyleLength TZKDocBuilder::FromPixels(double Pixels) const {
  // NaN and infinities become 0 first, because clamping does not remove a NaN and rounding one to
  // an integer has no defined result. Halves round away from zero: 1.5 gives 2 and -1.5 gives -2.
  if (!std::isfinite(Pixels)) return 0;
  Pixels = std::clamp(Pixels, -1.0e8, 1.0e8);
  return TZKStyle::GetAsDifferentUnitsEx(static_cast<TZKStyleLength>(std::lround(Pixels)), zkstuPixels,
                                         FStyle->GetUnits());
}

TZKStyleLength TZKDocBuilder::FromEMU(int64_t EMU) const {
  // An inch is 914400 EMU, so the 32-bit limit lies at about 2348 inches.
  EMU = std::clamp<int64_t>(EMU, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  return TZKStyle::GetAsDifferentUnitsEx(static_cast<TZKStyleLength>(EMU), zkstuEMU, FStyle->GetUnits());
}

// Limits the table positions of one call and the running total over the builder's life. The total
// is shared by the grids that use this builder, so many small or nested tables are limited as well
// as a single large one.
void TZKDocBuilder::CountPositions(int64_t Positions) {
  FPositions += Positions;
  if (Positions > TZKReaderLimits::MaxTablePositions || FPositions > 4 * TZKReaderLimits::MaxTablePositions)
    ZKReaderError(u"Table too large");
}

// Works once. The flag is set before any change is made, so a second call raises even if the first
// one failed halfway.
void TZKDocBuilder::Commit() {
  if (FCommitted) throw EInvalidOperation(u"The document was already committed");
  FCommitted = true;
  if (TZKStyle* target = FTarget.GetZKStyle()) {
    // Styles are added in their order in the copy, so each gets the number that the items already
    // use. This holds as long as the target's style lists have not changed since the builder was
    // constructed.
    for (int i = FTextCount0; i < FStyle->GetTextStyles().GetCount(); ++i)
      target->GetTextStyles().AddCopy(*FStyle->GetTextStyles().GetItem(i));
    for (int i = FParaCount0; i < FStyle->GetParaStyles().GetCount(); ++i)
      target->GetParaStyles().AddCopy(*FStyle->GetParaStyles().GetItem(i));
    for (int i = FListCount0; i < FStyle->GetListStyles().GetCount(); ++i)
      target->GetListStyles().AddCopy(*FStyle->GetListStyles().GetItem(i));
  }
  // Clearing waits until the styles have been copied and the root is complete; without Replace the
  // new items join the existing ones.
  if (FOptions.Replace) FTarget.Clear();
  FTarget.MoveItemsFrom(*FRoot);
  FTarget.MarkMarkersDirty();
}

// ---- the flow writer ----------------------------------------------------------------------

void TZKFlowWriter::NewParagraph(int ParaNo, TZKItemOptions Options) {
  // Pending text belongs to the paragraph before, so it is placed first. The new paragraph is only
  // noted here: it comes into being with the next item, and a second call before that replaces the
  // first.
  Flush();
  FNext = TNext::Paragraph;
  FNextParaNo = ParaNo < 0 ? 0 : ParaNo;
  FNextOptions = Options;
}

void TZKFlowWriter::NewLine() {
  Flush();
  // Directly after NewParagraph the request is dropped, since the next item starts a line anyway.
  if (FNext != TNext::Paragraph) FNext = TNext::Line;
}

// Changes the style of the current paragraph. If the paragraph has no item yet, the number is kept
// for its first item; otherwise the placed paragraph is restyled through the index of its first
// item. A negative number changes nothing.
void TZKFlowWriter::SetParaNo(int ParaNo) {
  if (ParaNo < 0) return;
  Flush();
  if (FNext == TNext::Paragraph) {
    FNextParaNo = ParaNo;
    return;
  }
  if (FParaStart >= 0 && FParaStart < FData.GetItemCount()) FData.SetParagraphStyle(FParaStart, ParaNo);
}

void TZKFlowWriter::FinishParagraph(int StyleNo) {
  Flush();
  // A paragraph that received no item gets an empty text item, without which it would vanish when
  // the next one begins.
  if (FNext == TNext::Paragraph) PlaceText(u"", StyleNo, false);
}

// Every item passes through here. FNext decides how it joins the document (new paragraph, new line
// or same line) and is then set to Continue. Callers flush pending text first, or the item would
// land before it.
void TZKFlowWriter::Place(std::unique_ptr<TCustomZKItemInfo> Item, const UnicodeString& Text) {
  switch (FNext) {
    case TNext::Paragraph: {
      TZKItemOptions o = Item->GetItemOptions();
      // The item may arrive with flags of its own; either of these two would tie it to the item
      // before instead of opening a paragraph.
      o.Exclude(zkioSameAsPrev);
      o.Exclude(zkioBR);
      for (TZKItemOption k : {zkioPageBreakBefore, zkioKeepLinesTogether, zkioKeepWithNext})
        o.Set(k, FNextOptions.Contains(k));
      // A requested page break is used up by the first paragraph that follows and does not affect
      // later ones.
      if (FPageBreak) o.Include(zkioPageBreakBefore);
      Item->SetItemOptions(o);
      Item->SetParaNo(FNextParaNo);
      FPageBreak = false;
      // The item is added after the switch, so the count at this moment is its index, which
      // SetParaNo uses later.
      FParaStart = FData.GetItemCount();
      break;
    }
    case TNext::Line: Item->SetBR(true); break;
    case TNext::Continue: Item->SetSameAsPrev(true); break;
  }
  FData.AddItem(Text, std::move(Item));
  FNext = TNext::Continue;
}

void TZKFlowWriter::PlaceText(const UnicodeString& Text, int StyleNo, bool Hidden) {
  auto item = std::make_unique<TZKTextItemInfo>(&FData);
  item->SetStyleNo(StyleNo);
  item->SetHidden(Hidden);
  Place(std::move(item), Text);
}

void TZKFlowWriter::Flush() {
  if (!FHasPending) return;
  // The flag is cleared and the text taken out before the item is placed, so the writer already
  // stands empty when the document receives it. A moved-from string has no specified content,
  // hence the clear.
  FHasPending = false;
  UnicodeString text = std::move(FPending);
  FPending.clear();
  PlaceText(text, FPendingStyle, FPendingHidden);
}

void TZKFlowWriter::AddText(const UnicodeString& S, int StyleNo, bool Hidden) {
  // Joins neighbouring pieces into one item as long as style and visibility stay the same; a
  // change of either places what was gathered so far.
  auto gather = [&](UnicodeStringView Part) {
    if (FHasPending && (FPendingStyle != StyleNo || FPendingHidden != Hidden)) Flush();
    if (!FHasPending) {
      FHasPending = true;
      FPendingStyle = StyleNo;
      FPendingHidden = Hidden;
    }
    FPending.append(Part);
  };
  // An empty string still leaves a pending run, so an empty item with this style is placed at the
  // next flush unless more text of the same style joins it.
  if (S.empty()) {
    gather(UnicodeStringView());
    return;
  }
  size_t from = 0;
  auto take = [&](size_t To) {
    if (To > from) gather(UnicodeStringView(S).substr(from, To - from));
  };
  for (size_t i = 0; i < S.size(); ++i) {
    const Char c = S[i];
    // Characters that pass this test stay in the current stretch. Tabs and line feeds become
    // structure below, and other control characters are dropped, so CR LF gives a single break and
    // text on both sides of a dropped character joins again.
    if (c >= 0x20 && c != 0x7F && c != 0xFFFE && c != 0xFFFF) continue;
    take(i);
    from = i + 1;
    if (c == u'\t') {
      AddTab(StyleNo, Hidden);
    } else if (c == u'\n') {
      // A line that starts with a break still shows an empty line first.
      if (FNext == TNext::Paragraph && !FHasPending) gather(UnicodeStringView());
      NewLine();
    }
  }
  take(S.size());
}

void TZKFlowWriter::AddTab(int StyleNo, bool Hidden) {
  Flush();
  auto item = std::make_unique<TZKTabItemInfo>(&FData);
  item->SetTextStyleNo(StyleNo);
  item->SetHidden(Hidden);
  Place(std::move(item), u"");
}

// The document owns the item. The returned pointer lets the caller set more properties and is
// valid for as long as the document keeps the item.
TZKGraphicItemInfo* TZKFlowWriter::AddPicture(std::unique_ptr<TZKGraphicFM> Graphic, TZKStyleLength Width,
                                              TZKStyleLength Height, const UnicodeString& Alt) {
  Flush();
  auto item = std::make_unique<TZKGraphicItemInfo>(&FData);
  item->SetGraphic(std::move(Graphic));
  item->SetImageWidth(Width);
  item->SetImageHeight(Height);
  item->SetAlt(Alt);
  TZKGraphicItemInfo* raw = item.get();
  Place(std::move(item), u"");
  return raw;
}

void TZKFlowWriter::AddListMarker(int ListNo, int Level, int ParaNo, int StartFrom, bool UseStartFrom) {
  Flush();
  auto item = std::make_unique<TZKListMarkerItemInfo>(&FData);
  item->SetListNo(ListNo);
  item->SetLevel(Level);
  item->SetStartFrom(StartFrom);
  item->SetUseStartFrom(UseStartFrom);
  // A marker must open its paragraph, so one is started when the writer stands inside a line. When
  // a paragraph is already waiting, its options are kept and its style number is replaced below.
  if (FNext != TNext::Paragraph) NewParagraph(ParaNo);
  FNextParaNo = ParaNo < 0 ? 0 : ParaNo;
  Place(std::move(item), u"");
}

void TZKFlowWriter::AddBreak(TZKStyleLength LineWidth, TAlphaColor Color) {
  Flush();
  auto item = std::make_unique<TZKBreakItemInfo>(&FData);
  item->SetLineWidth(LineWidth);
  item->SetColor(Color);
  // The waiting paragraph's style and options are read before NewParagraph overwrites them. In the
  // middle of a paragraph the break uses paragraph style 0 and no options.
  const int para = FNext == TNext::Paragraph ? FNextParaNo : 0;
  const TZKItemOptions opts = FNext == TNext::Paragraph ? FNextOptions : TZKItemOptions{};
  NewParagraph(para, opts);
  Place(std::move(item), u"");
  // What follows starts a paragraph of its own. The options are not passed on, so a page break
  // before the line is not repeated after it.
  NewParagraph(para);
}

void TZKFlowWriter::AddTable(std::unique_ptr<TZKTableItemInfo> Table) {
  // Build returns null for a grid without cells, and such a table leaves no trace in the flow.
  if (!Table) return;
  Flush();
  const int para = FNext == TNext::Paragraph ? FNextParaNo : 0;
  const TZKItemOptions opts = FNext == TNext::Paragraph ? FNextOptions : TZKItemOptions{};
  NewParagraph(para, opts);
  Place(std::move(Table), u"");
  // The paragraph after the table is only requested, so a table at the end of a document or cell
  // adds no empty paragraph behind it.
  NewParagraph(para);
}

void TZKFlowWriter::Finish(int StyleNo) {
  Flush();
  // A document must not end up without items, so an empty one gets a single empty text item. A
  // paragraph still waiting in a document with items is dropped.
  if (FData.GetItemCount() == 0) {
    FNext = TNext::Paragraph;
    PlaceText(u"", StyleNo, false);
  }
}

// ---- the table grid -------------------------------------------------------------------------

void TZKTableGrid::NewRow() {
  if (static_cast<int64_t>(FRows.size()) + 1 > TZKReaderLimits::MaxTablePositions) ZKReaderError(u"Table too large");
  FRows.emplace_back();
  const int row = GetRowCount() - 1;
  // Cells of the rows above whose row span reaches this row cover it.
  std::vector<int> still;
  // A cell's Rows counts the rows it covers so far and RowSpan those it asked for. With RowSpan 3,
  // the next two calls raise Rows to 2 and then 3, after which the cell leaves the list.
  for (int index : FSpanning) {
    TCell& cell = FCells[static_cast<size_t>(index)];
    Reserve(row, cell.Col, cell.ColSpan, index);
    ++cell.Rows;
    if (cell.Rows < cell.RowSpan) still.push_back(index);
  }
  FSpanning = std::move(still);
}

bool TZKTableGrid::Occupied(int Row, int Col) const {
  if (Row < 0 || Row >= GetRowCount()) return false;
  // Rows may differ in length; a column past the end of a row counts as free.
  const std::vector<int>& r = FRows[static_cast<size_t>(Row)];
  return Col >= 0 && static_cast<size_t>(Col) < r.size() && r[static_cast<size_t>(Col)] >= 0;
}

// Enters a cell's index in FCells at each position it covers in one row; -1 marks a free position.
// A cell over several rows is reserved row by row, so the builder's limit counts its whole area.
void TZKTableGrid::Reserve(int Row, int Col, int ColSpan, int Index) {
  std::vector<int>& r = FRows[static_cast<size_t>(Row)];
  const size_t right = static_cast<size_t>(Col) + static_cast<size_t>(ColSpan);
  if (r.size() < right) r.resize(right, -1);
  for (size_t c = static_cast<size_t>(Col); c < right; ++c) r[c] = Index;
  FBuilder.CountPositions(ColSpan);
}

// Places a cell in the last row at the first free column from AtCol on and returns the column it
// got. If a cell above covers columns 0 and 1 of this row, a cell asked for at 0 lands at 2. With
// ColSpan 3 and column 4 taken, its span becomes 2.
int TZKTableGrid::AddCell(std::unique_ptr<TCustomZKData> Content, int ColSpan, int RowSpan, const TCellAttrs& Attrs,
                          int AtCol) {
  if (FRows.empty()) NewRow();
  const int row = GetRowCount() - 1;
  ColSpan = std::clamp(ColSpan, 1, TZKReaderLimits::MaxSpan);
  RowSpan = std::clamp(RowSpan, 1, TZKReaderLimits::MaxSpan);
  int col = std::clamp(AtCol, 0, static_cast<int>(TZKReaderLimits::MaxTablePositions));
  while (Occupied(row, col)) ++col;
  // The span stops before the next occupied position of the row.
  int span = 1;
  while (span < ColSpan && !Occupied(row, col + span)) ++span;
  if (int64_t(col) + span > TZKReaderLimits::MaxTablePositions) ZKReaderError(u"Table too large");
  TCell cell;
  cell.Content = std::move(Content);
  cell.Row = row;
  cell.Col = col;
  cell.ColSpan = span;
  cell.RowSpan = RowSpan;
  cell.Rows = 1;
  cell.Attrs = Attrs;
  const int index = static_cast<int>(FCells.size());
  FCells.push_back(std::move(cell));
  Reserve(row, col, span, index);
  if (RowSpan > 1) FSpanning.push_back(index);
  return col;
}

// Continues the cell above into the current row, for formats that mark vertical merging row by
// row. Col must be the cell's first column and its whole width must be free here; otherwise the
// result is false and the grid is unchanged.
bool TZKTableGrid::ExtendFromAbove(int Col) {
  const int cur = GetRowCount() - 1;
  if (cur < 1) return false;
  const std::vector<int>& r = FRows[static_cast<size_t>(cur - 1)];
  if (Col < 0 || static_cast<size_t>(Col) >= r.size() || r[static_cast<size_t>(Col)] < 0) return false;
  const int index = r[static_cast<size_t>(Col)];
  TCell& cell = FCells[static_cast<size_t>(index)];
  // The cell must end in the row just above: one at row 2 with Rows 1 can grow into row 3. A cell
  // that NewRow already carried into this row fails the test and is not counted twice.
  if (cell.Col != Col || cell.Row + cell.Rows != cur) return false;
  for (int c = cell.Col; c < cell.Col + cell.ColSpan; ++c)
    if (Occupied(cur, c)) return false;
  Reserve(cur, cell.Col, cell.ColSpan, index);
  ++cell.Rows;
  cell.RowSpan = std::max(cell.RowSpan, cell.Rows);
  return true;
}

// Gives the first column of the cell covering a position, or -1 when the position is free or
// outside the grid. For a cell at column 2 with span 3, column 4 gives 2.
int TZKTableGrid::FindCellStart(int Row, int Col) const {
  if (!Occupied(Row, Col)) return -1;
  return FCells[static_cast<size_t>(FRows[static_cast<size_t>(Row)][static_cast<size_t>(Col)])].Col;
}

// Creates the table as wide as the longest row and fills it. The cell contents are moved out, so a
// grid can be built once.
std::unique_ptr<TZKTableItemInfo> TZKTableGrid::Build() {
  const int rows = GetRowCount();
  size_t cols = 0;
  for (const auto& r : FRows) cols = std::max(cols, r.size());
  if (rows == 0 || cols == 0) return nullptr;
  // Short rows are filled up to the full width here, and those positions were not counted by
  // Reserve, so the whole rectangle is checked again.
  if (int64_t(rows) * int64_t(cols) > TZKReaderLimits::MaxTablePositions) ZKReaderError(u"Table too large");
  auto table = TZKTableItemInfo::CreateEx(rows, static_cast<int>(cols), &FBuilder.GetRoot());
  for (TCell& cell : FCells) {
    // A row span is what was reserved: spans are cut at the last row.
    if (cell.ColSpan > 1 || cell.Rows > 1) table->MergeCells(cell.Row, cell.Col, cell.ColSpan, cell.Rows, false);
    TZKTableCellData* target = table->GetCells(cell.Row, cell.Col);
    if (!target) continue;
    target->SetColor(cell.Attrs.Color);
    target->SetVAlign(cell.Attrs.VAlign);
    target->SetBestWidth(cell.Attrs.BestWidth);
    if (!cell.Attrs.HasBorders) target->SetVisibleBorders({});
    // A cell without content keeps what the new table put there; clearing it would leave the cell
    // without items.
    if (cell.Content && cell.Content->GetItemCount() > 0) {
      target->Clear();
      target->MoveItemsFrom(*cell.Content);
    }
  }
  // Widths for columns beyond the table are ignored, and a zero or negative width leaves the
  // column's own setting.
  for (size_t c = 0; c < FColWidths.size() && c < cols; ++c)
    if (FColWidths[c] > 0) table->SetColWidth(static_cast<int>(c), FColWidths[c]);
  return table;
}

// ---- lists ------------------------------------------------------------------------------------

std::unique_ptr<TZKListStyle> ZKMakeListStyle(TZKDocBuilder& Builder, const std::vector<TZKListType>& LevelTypes) {
  static const char16_t* const kBullets[] = {u"\u2022", u"\u25E6", u"\u25AA"};
  auto style = std::make_unique<TZKListStyle>();
  const TZKRunFormat& base = Builder.BaseRunFormat();
  const size_t n = std::min<size_t>(LevelTypes.size(), TZKReaderLimits::MaxListLevels);
  for (size_t k = 0; k < n; ++k) {
    TZKListLevel* level = style->AddLevel();
    level->SetListType(LevelTypes[k]);
    // The three bullets repeat, so level 3 looks like level 0. A numbered level k refers to
    // argument k, for example "%1:s." for level 1, and so shows its own number followed by a dot.
    if (LevelTypes[k] == zkltBullet) level->SetFormatString(kBullets[k % 3]);
    else level->SetFormatString(u"%" + IntToStr(static_cast<int32_t>(k)) + u":s.");
    // Markers stand 24 pixels left of the text: level 1 has its marker at 24 and its text at 48.
    level->SetLeftIndent(Builder.FromPixels(24.0 * static_cast<double>(k + 1)));
    level->SetMarkerIndent(Builder.FromPixels(24.0 * static_cast<double>(k)));
    level->GetFont().SetName(base.FontName);
    level->GetFont().SetSize(base.Size);
    level->GetFont().SetColor(base.Color);
  }
  return style;
}

// ---- text helpers ---------------------------------------------------------------------------

void ZKAppendCodePoint(UnicodeString& S, uint32_t CP) {
  // Surrogate values and numbers past the Unicode range are not characters; each becomes one
  // replacement character.
  if (CP > 0x10FFFF || (CP >= 0xD800 && CP <= 0xDFFF)) {
    S += u'\uFFFD';
  } else if (CP >= 0x10000) {
    // The 20 bits left after the subtraction are split between two surrogates. U+1F600 leaves
    // 0xF600, giving 0xD83D and 0xDE00.
    CP -= 0x10000;
    S += static_cast<Char>(0xD800 + (CP >> 10));
    S += static_cast<Char>(0xDC00 + (CP & 0x3FF));
  } else {
    S += static_cast<Char>(CP);
  }
}

namespace {

// Windows 1252 for the bytes 0x80..0x9F (0 where the code page has no character).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

UnicodeString Decode1252(const std::string& Bytes) {
  UnicodeString out;
  out.reserve(Bytes.size());
  // Reading the bytes as unsigned keeps values from 0x80 up positive for the range test and the
  // table index. Outside 0x80..0x9F a byte equals its character: 0xE9 is U+00E9.
  for (unsigned char b : Bytes) {
    if (b >= 0x80 && b < 0xA0) out += kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : u'\uFFFD';
    else out += static_cast<Char>(b);
  }
  return out;
}

// Gives the ICU converter name for a Windows code page number. An empty name tells the caller to
// decode as Windows 1252.
std::string ConverterName(int CodePage) {
  switch (CodePage) {
    case 10000: return "macintosh";
    case 437: case 850: case 852: case 855: case 857: case 860: case 861: case 862: case 863: case 865:
    case 866: case 869:
      return "ibm-" + std::to_string(CodePage);
    case 20866: return "KOI8-R";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28595: return "ISO-8859-5";
    case 28605: return "ISO-8859-15";
    default: break;
  }
  if (CodePage == 874 || CodePage == 932 || CodePage == 936 || CodePage == 949 || CodePage == 950 ||
      (CodePage >= 1250 && CodePage <= 1258))
    return "windows-" + std::to_string(CodePage);
  return std::string();
}

}  // namespace

UnicodeString ZKDecodeCodePage(const std::string& Bytes, int CodePage) {
  if (Bytes.empty()) return UnicodeString();
  if (CodePage == 65001) return UTF8ToString(Bytes);
  // Code page 0 means that none was given and is read as 1252. The same decoder is the fallback
  // for unknown pages and for ICU failures below, so those cases still give text and not an error.
  if (CodePage == 1252 || CodePage == 0) return Decode1252(Bytes);
  const std::string name = ConverterName(CodePage);
  if (name.empty()) return Decode1252(Bytes);
  UErrorCode err = U_ZERO_ERROR;
  UConverter* conv = ucnv_open(name.c_str(), &err);
  if (U_FAILURE(err) || !conv) return Decode1252(Bytes);
  if (Bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2)) {
    // ZKReaderError throws, so the converter has to be closed by hand before the call.
    ucnv_close(conv);
    ZKReaderError(u"Text too large");
  }
  // Room for two UTF-16 units per byte; the string is cut to the length ICU reports.
  std::u16string out(Bytes.size() * 2 + 2, u'\0');
  err = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(conv, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), Bytes.data(),
                            static_cast<int32_t>(Bytes.size()), &err);
  ucnv_close(conv);
  if (U_FAILURE(err) || n < 0) return Decode1252(Bytes);
  out.resize(static_cast<size_t>(n));
  return out;
}

// Accepts the standard and the URL alphabet, skips white space and does not require padding. On
// failure Out may hold the bytes decoded so far, so the caller must discard them.
bool ZKDecodeBase64(const std::string& Text, std::vector<uint8_t>& Out) {
  auto value = [](unsigned char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
  };
  Out.clear();
  Out.reserve(Text.size() / 4 * 3);
  uint32_t acc = 0;
  int bits = 0;
  bool padding = false;
  for (unsigned char c : Text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '=') { padding = true; continue; }
    int v = value(c);
    if (v < 0 || padding) return false;
    // Older bits run out at the top of the accumulator, which is harmless because fewer than 8
    // unread bits remain after each step.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      Out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
    }
  }
  // One leftover character carries 6 bits and cannot form a byte, so it fails. "TWE=" gives 18
  // bits: two bytes, "Ma", and 2 spare bits.
  return bits < 6;
}

// Returns the bytes of a base64 data URI. Any other address, an encoding other than base64, bad
// data or too large a picture gives an empty vector, and nothing is raised for them.
std::vector<uint8_t> ZKDecodeDataUri(const std::string& Uri) {
  std::vector<uint8_t> bytes;
  size_t start = 0;
  while (start < Uri.size() && (Uri[start] == ' ' || Uri[start] == '\t' || Uri[start] == '\n' || Uri[start] == '\r')) ++start;
  if (Uri.size() - start < 5) return bytes;
  std::string head = Uri.substr(start, 5);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (head != "data:") return bytes;
  const size_t comma = Uri.find(',', start);
  if (comma == std::string::npos) return bytes;
  // The lower-casing is done on copies of the header parts; the payload is taken from the original
  // because base64 distinguishes case.
  std::string meta = Uri.substr(start + 5, comma - start - 5);
  for (char& c : meta) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (meta.size() < 7 || meta.compare(meta.size() - 7, 7, ";base64") != 0) return bytes;
  // The decoded size is estimated from the text length, so an oversized picture is refused before
  // it is copied and decoded.
  if ((Uri.size() - comma) / 4 * 3 > static_cast<size_t>(TZKReaderLimits::MaxPictureSize)) return bytes;
  if (!ZKDecodeBase64(Uri.substr(comma + 1), bytes)) bytes.clear();
  return bytes;
}

}  // namespace zk
