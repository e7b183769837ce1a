// The walk over a template: the per-item callback, the scan of text items and
// of strings for field codes (with the doubled-brace rules), the item string
// attributes, and the dispatch of one code to its handler.
#include "generation/fmxZKReportTableGen.h"
#include "generation/fmxZKReportGenerator.h"
#include "generation/fmxZKReportGeneratorInternal.h"
#include "scrivane/ItemInfo.h"
#include "scrivane/TableItem.h"
#include "scrivane/ZKData.h"

namespace zk {

namespace {

// The style number of report table items.
constexpr int ReportTableStyleNo = -61;

}  // namespace

// ---- words -----------------------------------------------------------------------------

UnicodeString TCustomZKReportGenerator::ExtractFirstWord(UnicodeString& S) {
  // Cuts the first word off S and returns it without its quotes, so repeated calls read a code
  // word by word. With 'it''s' text the result is it's, and S becomes text. Blank input gives an
  // empty word and empties S.
  size_t i = 0;
  while (i < S.size() && zkgen::IsBlank(S[i])) ++i;
  UnicodeString word;
  if (i < S.size() && S[i] == u'\'') {
    ++i;
    // Blanks are part of a quoted word. If the closing quote is missing, the word extends to the
    // end of S.
    while (i < S.size()) {
      if (S[i] == u'\'') {
        if (i + 1 < S.size() && S[i + 1] == u'\'') {
          word += u'\'';
          i += 2;
          continue;
        }
        ++i;  // the closing quote
        break;
      }
      word += S[i++];
    }
    // Takes one separating blank and no more, so that further leading spaces remain in S for
    // whoever reads the rest.
    if (i < S.size() && zkgen::IsBlank(S[i])) ++i;
  } else {
    size_t start = i;
    while (i < S.size() && !zkgen::IsBlank(S[i])) ++i;
    word = S.substr(start, i - start);
    if (i < S.size()) ++i;  // the blank that ends the word
  }
  S.erase(0, i);
  return word;
}

UnicodeString TCustomZKReportGenerator::EscapeDataQuery(const UnicodeString& S) {
  UnicodeString r = S;
  // Going from the end to the start keeps the inserted braces out of the positions still to be
  // visited. a{b becomes a{{b, which ProcessString turns back into a{b.
  for (size_t i = r.size(); i > 0; --i)
    if (r[i - 1] == u'{') r.insert(i - 1, 1, u'{');
  return r;
}

UnicodeString TCustomZKReportGenerator::EscapeDataQueryForQueryFunction(const UnicodeString& S) {
  UnicodeString r = S;
  // Doubles both characters, so a"} becomes a""}}. The brace needs it because inside a field code
  // a single "}" would end the code. The walk runs backwards so that no inserted character is
  // doubled again.
  for (size_t i = r.size(); i > 0; --i)
    if (r[i - 1] == u'}' || r[i - 1] == u'"') r.insert(i - 1, 1, r[i - 1]);
  return r;
}

// ---- scanning ---------------------------------------------------------------------------

zkgen::TFieldCodeCache& TCustomZKReportGenerator::FieldCodes() {
  if (!FFieldCodes) FFieldCodes = std::make_unique<zkgen::TFieldCodeCache>();
  return *FFieldCodes;
}

bool TCustomZKReportGenerator::ProcessString(UnicodeString& S, TZKReportGenerationSession* Session) {
  zkgen::TFieldCodeScan scan(FieldCodes());
  size_t p = 1;
  size_t start = 0;  // 1-based position of the open code's "{", 0 for none
  while (p <= S.size()) {
    const Char c = S[p - 1];
    const bool last = p == S.size();
    if (c == u'{' && !last && start == 0) {
      if (S[p] == u'{') S.erase(p, 1);  // a doubled brace is one literal "{"
      else start = p;
      ++p;
    } else if (c == u'}' && start != 0) {
      if (!last && S[p] == u'}') {
        S.erase(p, 1);  // a literal "}" inside the code
        ++p;
        continue;
      }
      UnicodeString code = S.substr(start, p - start - 1);
      S.erase(start - 1, p - start + 1);
      int pos = static_cast<int>(start);
      if (!InsertFieldInString(S, pos, code, Session)) return false;
      p = pos < 1 ? 1 : static_cast<size_t>(pos);
      start = 0;
    } else {
      ++p;
    }
  }
  return true;
}

bool TCustomZKReportGenerator::InsertFieldsInTextItem(TCustomZKData* ZKData, int& ItemNo,
                                                      TZKReportGenerationSession* Session, bool& ItemDeleted) {
  // The item's own text is read and edited in place: a paragraph of many
  // codes costs the moves of its tail, never a copy of the whole per code.
  static const UnicodeString kNoText;
  zkgen::TFieldCodeCache& codes = FieldCodes();
  zkgen::TFieldCodeScan scan(codes);
  zkgen::ForgetCommandMatches();
  const UnicodeString* s = &ZKData->GetItem(ItemNo)->GetItemText();
  size_t p = 1;
  size_t start = 0;
  while (p <= s->size()) {
    {
      // Characters other than braces are passed over at once.
      const Char* text = s->data();
      const size_t size = s->size();
      while (p <= size && text[p - 1] != u'{' && text[p - 1] != u'}') ++p;
      if (p > size) break;
    }
    const Char c = (*s)[p - 1];
    const bool last = p == s->size();
    if (c == u'{' && !last && start == 0) {
      if ((*s)[p] == u'{') ZKData->GetItem(ItemNo)->EraseItemText(p, 1);
      else start = p;
      ++p;
    } else if (c == u'}' && start != 0) {
      if (!last && (*s)[p] == u'}') {
        ZKData->GetItem(ItemNo)->EraseItemText(p, 1);
        ++p;
        continue;
      }
      // The code is read from the cache's copy of its text, which outlives
      // the edits of the item (a copy of its own when the cache is full).
      const std::u16string_view codeText = std::u16string_view(*s).substr(start, p - start - 1);
      UnicodeString ownCode;
      const UnicodeString* code = codes.Intern(codeText);
      if (!code) {
        ownCode = UnicodeString(codeText);
        code = &ownCode;
      }
      ZKData->GetItem(ItemNo)->EraseItemText(start - 1, p - start + 1);
      int offs = static_cast<int>(start);
      if (!InsertField(ZKData, ItemNo, offs, *code, Session, ItemDeleted)) return false;
      if (ItemDeleted) return true;
      if (ItemNo < 0 || ItemNo >= ZKData->GetItemCount()) return true;
      // Go on in the item that holds the insertion point, behind the value.
      s = ZKData->GetActualStyle(ItemNo) >= 0 ? &ZKData->GetItem(ItemNo)->GetItemText() : &kNoText;
      p = offs < 1 ? 1 : static_cast<size_t>(offs);
      start = 0;
    } else {
      ++p;
    }
  }
  return true;
}

bool TCustomZKReportGenerator::ProcessItemStrings(TCustomZKData* ZKData, int ItemNo,
                                                  TZKReportGenerationSession* Session) {
  TCustomZKItemInfo* item = ZKData->GetItem(ItemNo);
  // Each string is processed in a copy and stored after success, so a stopped run leaves that
  // attribute as it was. The anchor's strings below are handled the same way.
  for (int attr = 1; attr >= 0; --attr) {
    if (item->GetStrAttribute(attr).empty()) continue;
    UnicodeString s = item->GetStrAttribute(attr);
    if (!ProcessString(s, Session)) return false;
    item->SetStrAttribute(attr, s);
  }
  if (TZKItemAnchor* anchor = item->GetAnchor()) {
    for (int attr = 1; attr >= 0; --attr) {
      if (anchor->GetStrAttribute(attr).empty()) continue;
      UnicodeString s = anchor->GetStrAttribute(attr);
      if (!ProcessString(s, Session)) return false;
      anchor->SetStrAttribute(attr, s);
    }
  }
  return true;
}

bool TCustomZKReportGenerator::ProcessCellValue(TCustomZKData* ZKData, TZKReportGenerationSession* Session) {
  auto* cell = ObjectAs<TZKTableCellData>(ZKData->GetSourceZKData());
  return !cell || ProcessCellHint(cell, Session);
}

bool TCustomZKReportGenerator::ProcessCellHint(TZKTableCellData* cell, TZKReportGenerationSession* Session) {
  if (!cell->GetHint().empty()) {
    UnicodeString s = cell->GetHint();
    if (!ProcessString(s, Session)) return false;
    cell->SetHint(s);
  }
  // The values of a report cell's decorations (its visualizer and colour
  // scale) are computed by the report table module, which the cells of
  // report tables belong to.
  return true;
}

bool TCustomZKReportGenerator::ProcessReportTable(TCustomZKData* ZKData, int& ItemNo,
                                                  TZKReportGenerationSession* Session, bool& Descend,
                                                  bool& ItemDeleted) {
  // The table driver (rules, copies of rows, cross-tabulation) lives in the
  // report table generation module.
  return TZKReportTableGenerator::ProcessReportTable(this, ZKData, ItemNo, Session, Descend, ItemDeleted);
}

void TCustomZKReportGenerator::EnumItems(TCustomZKData* ZKData, int& ItemNo, void*& UserData, bool& Descend,
                                         bool& Continue, bool& ItemDeleted) {
  ItemDeleted = false;
  if (FStopRequested.load()) {
    Continue = false;  // a handler stopped the run, or the generator is being destroyed
    return;
  }
  auto* session = static_cast<TZKReportGenerationSession*>(UserData);
  if (ItemNo == 0 && ZKData->GetFlags().Contains(zkdfTableCell)) {
    Continue = ProcessCellValue(ZKData, session);
    if (!Continue) return;
  }
  Continue = ProcessItemStrings(ZKData, ItemNo, session);
  if (!Continue) return;
  const int style = ZKData->GetActualStyle(ItemNo);
  if (style == ReportTableStyleNo) {
    Continue = ProcessReportTable(ZKData, ItemNo, session, Descend, ItemDeleted);
    return;
  }
  if (style >= 0) Continue = InsertFieldsInTextItem(ZKData, ItemNo, session, ItemDeleted);
}

// ---- one code ----------------------------------------------------------------------------

bool TCustomZKReportGenerator::InsertField(TCustomZKData* ZKData, int& ItemNo, int& Offs, const UnicodeString& Code,
                                           TZKReportGenerationSession* Session, bool& ItemDeleted) {
  // Fills the string slot of the site, which is not the target when inserting into a document.
  UnicodeString none;
  TZKReportFieldSite site{ZKData, ItemNo, Offs, none, Session, Code, ItemDeleted};
  return DoInsertField(site);
}

bool TCustomZKReportGenerator::InsertFieldInString(UnicodeString& S, int& Pos, const UnicodeString& Code,
                                                   TZKReportGenerationSession* Session) {
  // There is no document or item here, so the site gets a null pointer and item number -1; the
  // result goes into S at Pos. The locals have to live until DoInsertField returns.
  int itemNo = -1;
  bool itemDeleted = false;
  TZKReportFieldSite site{nullptr, itemNo, Pos, S, Session, Code, itemDeleted};
  return DoInsertField(site);
}

bool TCustomZKReportGenerator::DoInsertField(TZKReportFieldSite& Site) {
  zkgen::TFieldCodeScan scan(FieldCodes());
  Site.ItemDeleted = false;
  const UnicodeString& code = Site.Code;
  Char selector = code.empty() ? Char(0) : code[0];
  if (selector == u'\'' && code.size() > 1) selector = code[1];
  switch (selector) {
    case u'#':
      return InsertCrossTabField(Site);
    case u'$':
      return ProcessCommandField(Site);
    case u'%':
      return InsertVariableField(Site);
    case u'=':
      return InsertExpressionField(Site);
    default:
      return InsertDataField(Site);
  }
}

}  // namespace zk
