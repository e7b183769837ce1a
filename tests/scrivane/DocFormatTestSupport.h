// Shared pieces of the tests of the document readers and writers: a small
// picture, a sample document with most of what the formats carry, a compact
// view of tables, a comparison of two documents, and zip archives in memory.
#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <string>
#include <utility>
#include <vector>

#include "ScrivaneTestSupport.h"
#include "scrivane/GraphicHandler.h"
#include "scrivane/RectItem.h"
#include "scrivane/TableItem.h"
#include "scrivane/TextItem.h"

namespace zk::test {

inline std::vector<uint8_t> FromHex(const std::string& Hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < Hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(Hex.substr(i, 2), nullptr, 16)));
  return out;
}

// A 2 x 3 red PNG, as hexadecimal text, as bytes and as base64.
inline const char* PngHex() {
  return "89504e470d0a1a0a0000000d4948445200000002000000030806000000b9eade810000001149444154789c63f8cfc0f01f841930"
         "1800a1790bf54dc49a070000000049454e44ae426082";
}
inline std::vector<uint8_t> Png() { return FromHex(PngHex()); }
inline const char* PngBase64() {
  return "iVBORw0KGgoAAAANSUhEUgAAAAIAAAADCAYAAAC56t6BAAAAEUlEQVR4nGP4z8DwH4QZMBgAoXkL9U3EmgcAAAAASUVORK5CYII=";
}

// Rows separated by " | ": each position's text ("RxC" added for merged
// cells), "." where a merged cell covers it, "_" for an empty cell.
inline std::string Grid(const TZKTableItemInfo& T) {
  std::string out;
  for (int r = 0; r < T.GetRowCount(); ++r) {
    if (r) out += " | ";
    for (int c = 0; c < T.GetColCount(); ++c) {
      if (c) out += " ";
      const TZKTableCellData* cell = T.GetCells(r, c);
      if (!cell) {
        out += ".";
        continue;
      }
      std::string text = UTF8Encode(cell->GetAllText());
      out += text.empty() ? "_" : text;
      if (cell->GetRowSpan() > 1 || cell->GetColSpan() > 1)
        out += std::to_string(cell->GetRowSpan()) + "x" + std::to_string(cell->GetColSpan());
    }
  }
  return out;
}

// A document with text styles, paragraph styles, a tab, a line break, a
// numbered list with a restart, a horizontal line, a table with merges and a
// cell colour, a page break, a picture and a hidden item. S is D's style
// (MakeStyle's).
inline void BuildSample(TCustomZKData& D, TZKStyle& S) {
  TZKTextStyle* courier = S.GetTextStyles().Add();
  courier->SetFontName(u"Courier New");
  courier->SetSize(16);
  courier->SetStyle({zkfsItalic, zkfsUnderline});
  courier->SetBackColor(TAlphaColors::Yellow);
  TZKParaStyle* indented = S.GetParaStyles().Add();
  indented->SetLeftIndent(48);
  indented->SetFirstIndent(-24);
  indented->SetSpaceAfter(8);
  indented->SetAlignment(zkaJustify);
  D.AddNLW(u"Title \u00e9\u20ac", 1, 1);
  D.AddNLW(u" red", 2, -1);
  D.AddTab(0, -1);
  D.AddNLW(u"after tab", 3, -1);
  D.AddNLW(u"second line", 0, -1)->SetBR(true);
  D.AddNLW(u"indented", 0, 2);
  D.AddListMarker(0, 0, 0);
  D.AddNLW(u"one", 0, -1);
  D.AddListMarker(0, 1, 0);
  D.AddNLW(u"one.a", 0, -1);
  D.AddListMarker(0, 0, 0, 7, true);
  D.AddNLW(u"seven", 0, -1);
  D.AddBreak(0, 2, TAlphaColors::Blue);
  auto t = TZKTableItemInfo::CreateEx(3, 3, &D);
  const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t->GetCells(r, c)->SetItemTextW(0, U(names[r * 3 + c]));
  t->MergeCells(0, 0, 2, 1, false);
  t->MergeCells(1, 2, 1, 2, false);
  t->GetCells(2, 0)->SetColor(TAlphaColors::Green);
  t->GetCells(2, 0)->AddNLW(u"g2", 1, 0);
  t->SetColWidth(0, 100);
  D.AddItem(u"", std::move(t));
  D.AddNLW(u"after page break", 0, 0)->SetPageBreakBefore(true);
  D.AddPicture(u"", TZKGraphicHandler::CreateFromBytes(Png()), -1, zkvaBaseline, u"", 20, 30);
  D.AddNLW(u"hidden", 0, -1)->SetHidden(true);
}

// Text, styles and kinds of the items of two documents are the same
// (with CompareMarkers, the texts list markers show as well).
inline void ExpectSameDocument(const TCustomZKData& A, const TCustomZKData& B, bool CompareMarkers = true) {
  ASSERT_EQ(Layout(A), Layout(B));
  const TZKStyle* sa = A.GetZKStyle();
  const TZKStyle* sb = B.GetZKStyle();
  for (int i = 0; i < A.GetItemCount(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    const TCustomZKItemInfo* ia = A.GetItem(i);
    const TCustomZKItemInfo* ib = B.GetItem(i);
    EXPECT_EQ(ia->GetHidden(), ib->GetHidden());
    EXPECT_EQ(ia->GetPageBreakBefore(), ib->GetPageBreakBefore());
    const TZKParaStyle* pa = sa->GetParaStyles().GetItem(ia->GetParaNo());
    const TZKParaStyle* pb = sb->GetParaStyles().GetItem(ib->GetParaNo());
    EXPECT_EQ(pa->GetAlignment(), pb->GetAlignment());
    EXPECT_EQ(pa->GetLeftIndent(), pb->GetLeftIndent());
    EXPECT_EQ(pa->GetFirstIndent(), pb->GetFirstIndent());
    EXPECT_EQ(pa->GetSpaceAfter(), pb->GetSpaceAfter());
    if (ia->GetStyleNo() >= 0) {
      const TZKTextStyle* ta = sa->GetTextStyles().GetItem(ia->GetStyleNo());
      const TZKTextStyle* tb = sb->GetTextStyles().GetItem(ib->GetStyleNo());
      EXPECT_TRUE(ta->IsEqual(*tb, {zktpStandard, zktpStyleName}))
          << UTF8Encode(ta->GetFontName()) << " / " << UTF8Encode(tb->GetFontName());
    }
    if (auto* ma = ObjectAs<TZKListMarkerItemInfo>(ia)) {
      auto* mb = ObjectAs<TZKListMarkerItemInfo>(ib);
      if (CompareMarkers) {
        EXPECT_EQ(const_cast<TCustomZKData&>(A).GetMarkerText(i), const_cast<TCustomZKData&>(B).GetMarkerText(i));
      }
      EXPECT_EQ(ma->GetLevel(), mb->GetLevel());
    }
    if (auto* ta = ObjectAs<TZKTableItemInfo>(ia)) {
      auto* tb = ObjectAs<TZKTableItemInfo>(ib);
      EXPECT_EQ(Grid(*ta), Grid(*tb));
      EXPECT_EQ(ta->GetActualColWidth(0), tb->GetActualColWidth(0));
      EXPECT_EQ(ta->GetCells(2, 0)->GetColor(), tb->GetCells(2, 0)->GetColor());
    }
    if (auto* ga = ObjectAs<TZKGraphicItemInfo>(ia)) {
      auto* gb = ObjectAs<TZKGraphicItemInfo>(ib);
      ASSERT_NE(gb->GetGraphic(), nullptr);
      EXPECT_EQ(ga->GetGraphic()->GetEncodedBytes(), gb->GetGraphic()->GetEncodedBytes());
      EXPECT_EQ(ga->GetImageWidth(), gb->GetImageWidth());
      EXPECT_EQ(ga->GetImageHeight(), gb->GetImageHeight());
    }
    if (auto* ba = ObjectAs<TZKBreakItemInfo>(ia)) {
      auto* bb = ObjectAs<TZKBreakItemInfo>(ib);
      EXPECT_EQ(ba->GetColor(), bb->GetColor());
      EXPECT_EQ(ba->GetLineWidth(), bb->GetLineWidth());
    }
  }
}

// A zip archive in memory with the given entries (name, content).
inline std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& Entries) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &err);
  zip_source_keep(src);
  for (const auto& [name, data] : Entries) {
    zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
    zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE);
  }
  zip_close(z);
  std::string out;
  zip_source_open(src);
  char buf[65536];
  zip_int64_t n;
  while ((n = zip_source_read(src, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  zip_source_close(src);
  zip_source_free(src);
  zip_error_fini(&err);
  return out;
}

// The entries of a zip archive in memory (name, content), in archive order.
inline std::vector<std::pair<std::string, std::string>> ReadZip(const std::string& Bytes) {
  std::vector<std::pair<std::string, std::string>> out;
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(Bytes.data(), Bytes.size(), 0, &err);
  zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &err);
  if (!z) {
    zip_source_free(src);
    return out;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    std::string data;
    char buf[65536];
    zip_int64_t n;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0) data.append(buf, static_cast<size_t>(n));
    zip_fclose(f);
    out.emplace_back(zip_get_name(z, static_cast<zip_uint64_t>(i), 0), std::move(data));
  }
  zip_discard(z);
  zip_error_fini(&err);
  return out;
}

}  // namespace zk::test
