/*
 * Publishes the stored properties of the test table, cell and document object, registers the test
 * classes once, and builds documents at random from a seeded generator. Fill works paragraph by
 * paragraph and hands some of them to AddTable, which calls Fill again for the contents of each
 * cell, so the two recurse until Depth stops them. Both pass finished items through Decorate, and
 * Text supplies the strings. All draws come from the one generator FRng, so adding, removing or
 * reordering a draw changes everything built after it from the same seed.
 */
#include "ZKFTestSupport.h"

#include "scrivane/TextItem.h"

namespace zk {

using test::TTestDocObject;
using test::TTestReportCell;
using test::TTestReportTable;

ZK_PUBLISHED_PROPERTIES(TTestReportCell, P) {
  P.String(u"DataQuery", &TTestReportCell::GetDataQuery, &TTestReportCell::SetDataQuery);
  // The default of -1 has to agree with the field's initial value and with ResetProperties.
  P.Integer(u"VisualizerId", &TTestReportCell::GetVisualizerId, &TTestReportCell::SetVisualizerId).Default(-1);
}

ZK_PUBLISHED_PROPERTIES(TTestReportTable, P) {
  P.String(u"Rules", &TTestReportTable::GetRules, &TTestReportTable::SetRules);
  P.Boolean(u"Processed", &TTestReportTable::GetProcessed, &TTestReportTable::SetProcessed).Default(false);
}

ZK_PUBLISHED_PROPERTIES(TTestDocObject, P) {
  P.String(u"Query", &TTestDocObject::GetQuery, &TTestDocObject::SetQuery);
}

namespace test {

// The work sits in the initializer of a static local, so it runs on the first call only and tests
// may call this repeatedly.
void RegisterTestClasses() {
  static const bool done = [] {
    RegisterScrivaneItemClass<TTestReportTable>(kTestTableStyle);
    RegisterScrivaneItemClass<TTestShape>(kTestShapeStyle);
    RegisterClass<TTestDocObject>();
    return true;
  }();
  (void)done;
}

UnicodeString TRandomDocument::Text() {
  static const UnicodeString pool[] = {
      u"plain words",
      u"with \"quotes\" and a \\ backslash",
      u"tab\tinside, line\nbreak and \rreturn",
      u"\u00FCn\u00EFc\u00F6d\u00E9 \u4E2D\u6587",
      u"\U0001F600 outside the basic plane",
      UnicodeString(1, Char(0xD800)) + u" unpaired " + UnicodeString(1, Char(0xDC01)),
      u"",
      u"  leading and trailing  ",
      u"control \u0001\u001F\u007F chars",
      u"%ZKF 1",
      u"-60 3 0 0 1 \"\" 1 1",
  };
  return pool[R(static_cast<int>(std::size(pool)))];
}

void TRandomDocument::Decorate(TCustomZKItemInfo& Item) {
  if (Chance(30)) Item.SetTag(Text());
  if (Chance(20)) Item.SetHint(Text());
  if (Chance(15)) Item.SetTarget(u"https://example.invalid/" + Text());
  if (Chance(10)) Item.CreateAnchor(Text(), Text());
  if (Chance(10)) Item.SetExtraIntPropertyEx(1000 + R(50), R(200000) - 100000);
  if (Chance(10)) Item.SetExtraCustomProperty(u"named" + Text(), Text());
  if (Chance(5)) Item.SetHidden(true);
}

void TRandomDocument::AddTable(TCustomZKData& Data, int Depth) {
  const int rows = 1 + R(4), cols = 1 + R(4);
  std::unique_ptr<TZKTableItemInfo> t;
  if (Chance(50)) {
    t = std::make_unique<TTestReportTable>(&Data);
    static_cast<TTestReportTable*>(t.get())->SetRules(Chance(50) ? Text() : u"");
    static_cast<TTestReportTable*>(t.get())->SetProcessed(Chance(50));
  } else {
    t = std::make_unique<TZKTableItemInfo>(&Data);
  }
  t->InitCells(rows, cols);
  t->SetBorderWidth(R(4));
  // Either 0 or an opaque colour: the alpha byte is forced to FF over a random RGB part.
  t->SetColor(Chance(50) ? 0 : 0xFF000000u | static_cast<uint32_t>(R(0xFFFFFF)));
  t->SetCellHPadding(R(6));
  t->SetHeadingRowCount(R(2));
  t->SetHAlign(static_cast<TZKTableHAlign>(R(3)));
  for (int c = 0; c < cols; ++c) t->SetColWidth(c, Chance(50) ? 0 : 20 + R(200));
  for (int r = 0; r < rows; ++r) t->SetRowHeight(r, Chance(70) ? 0 : 10 + R(40));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      TZKTableCellData* cell = t->GetCells(r, c);
      cell->Clear();
      // Depth + 1 bounds the recursion: starting from 0, a table may hold tables in its cells, but
      // cells at depth 2 get none.
      Fill(*cell, 1 + R(2), Depth + 1);
      // R takes an int, so doubling and adding 1 stretches the draw over 32 bits, alpha included.
      // For example, 0x7FFFFFFE gives 0xFFFFFFFD; the result is odd and so never 0.
      if (Chance(30)) cell->SetColor(static_cast<uint32_t>(R(0x7FFFFFFF)) * 2u + 1u);
      if (Chance(20)) cell->SetOpacity(R(100001));
      if (Chance(20)) cell->SetVAlign(static_cast<TZKCellVAlign>(R(4)));
      if (Chance(20)) cell->SetBestWidth(R(300));
      if (Chance(20)) cell->SetHint(Text());
      if (Chance(20)) cell->SetVisibleBorder(zkbsdTop, false);
      // The cast succeeds only for cells of the derived table; plain cells skip these settings.
      if (auto* rc = ObjectAs<TTestReportCell>(cell)) {
        if (Chance(40)) rc->SetDataQuery(Text());
        if (Chance(30)) rc->SetVisualizerId(R(1000));
        if (Chance(30)) rc->SetHighlight(static_cast<uint32_t>(R(256)) << 24 | 0x00336699u);
      }
    }
  // A few merges (some fail because they would cut others: that is fine).
  for (int k = 0; k < 2; ++k) {
    const int r = R(rows), c = R(cols);
    // The spans stay inside the table: with 4 columns and c = 3, the column span is 1 + R(1) = 1.
    t->MergeCells(r, c, 1 + R(cols - c), 1 + R(rows - r), Chance(50));
  }
  // Decorating must come before the move, which leaves t empty.
  Decorate(*t);
  Data.AddItem(u"", std::move(t));
}

void TRandomDocument::Fill(TCustomZKData& Data, int Paras, int Depth) {
  for (int p = 0; p < Paras; ++p) {
    const int para = R(2);
    const int kind = R(100);
    // At depth 2 or more a kind below 8 falls through to the next test and becomes a break, so
    // breaks rise from 4 to 12 percent there.
    if (kind < 8 && Depth < 2) {
      AddTable(Data, Depth);
      continue;
    }
    if (kind < 12) {
      TZKBreakItemInfo* b = Data.AddBreak(para, 1 + R(4), Chance(50) ? 0 : 0xFF112233);
      b->SetBreakStyle(static_cast<TZKBreakStyle>(R(4)));
      continue;
    }
    // Stays true until something has opened the paragraph. A list marker does so, and the runs
    // after it then pass -1 to continue it.
    bool first = true;
    if (kind < 30) {
      TZKListMarkerItemInfo* m = Data.AddListMarker(R(2), R(2), para, 1 + R(5), Chance(30));
      Decorate(*m);
      first = false;
    }
    const int runs = 1 + R(4);
    for (int k = 0; k < runs; ++k) {
      TCustomZKItemInfo* item = nullptr;
      const int what = R(100);
      const int paraNo = first ? para : -1;
      if (what < 60) {
        item = Data.AddNLW(Text(), R(3), paraNo);
      } else if (what < 72) {
        // The tab is added with -1, so an empty text run opens the paragraph when nothing else
        // has.
        if (first) Data.AddNLW(u"", R(3), para);
        item = Data.AddTab(R(3), -1);
      } else if (what < 86) {
        static const char* files[] = {"pic_3x2.png", "pic_5x4.jpg", "pic_7x3.gif", "pic_4x6.bmp", "pic_2x9.tif",
                                      "pic_16_32.ico"};
        // About one picture in ten has no graphic, which exercises the null case.
        std::unique_ptr<TZKGraphicFM> g =
            Chance(10) ? nullptr : TZKGraphicHandler::CreateFromBytes(ReadFixture(files[R(6)]));
        TZKGraphicItemInfo* pic = Data.AddPicture(Chance(50) ? Text() : u"", std::move(g), paraNo,
                                                  static_cast<TZKVAlign>(R(7)), u"", R(3) * 10, R(3) * 10);
        if (Chance(40)) pic->SetBorderWidthValue(1 + R(3));
        if (Chance(40)) pic->SetBorderColor(0xFF000000u | static_cast<uint32_t>(R(0xFFFFFF)));
        if (Chance(40)) pic->SetBackgroundColor(0x80FFFFFFu);
        if (Chance(30)) pic->SetPadding(R(5));
        if (Chance(30)) pic->SetHSpacing(R(5));
        if (Chance(20)) pic->SetVShift(R(9) - 4);
        if (Chance(30)) pic->SetAlt(Text());
        if (Chance(20)) pic->SetFileName(u"/tmp/" + Text());
        item = pic;
      } else {
        auto shape = std::make_unique<TTestShape>(&Data);
        shape->Width = R(100);
        shape->Height = 48;
        shape->Alt = Chance(50) ? Text() : u"";
        shape->SetVAlign(static_cast<TZKVAlign>(R(7)));
        shape->SetBorderWidthValue(R(3));
        if (Chance(40)) shape->Color = (Chance(50) ? 0xFF000000u : 0x40000000u) | static_cast<uint32_t>(R(0xFFFFFF));
        // The shape is added ready-made, so its place in the paragraph is set on the item and not
        // passed as paraNo.
        if (first) shape->SetParaNo(para);
        else shape->SetSameAsPrev(true);
        item = Data.AddItem(Chance(30) ? Text() : u"", std::move(shape));
      }
      if (!first && Chance(15)) item->SetBR(true);
      if (first && Chance(15)) item->SetPageBreakBefore(true);
      Decorate(*item);
      first = false;
    }
  }
}

}  // namespace test
}  // namespace zk
