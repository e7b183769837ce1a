// A cross-tabulated report over an in-memory dataset served by the dataset
// provider: grouped columns with captions, dates as a level, and a median
// in the summary row.
#include <gtest/gtest.h>

#include "CrossTabTestUtil.h"
#include "data/fmxZKReportMemDataProvider.h"
#include "db/MemDataSet.h"
#include "rtl/SysUtils.h"

using namespace zk;
using namespace zktest;

namespace {

// Runs a whole report from an in-memory dataset to the finished table, without the shared fixture.
// The dataset is filled first, registered with the provider under the name that the rule uses as
// its query, and then read by the generator, which rewrites the template in the document. The
// dataset is declared before the provider that points to it, so it is destroyed after it.
TEST(CrossTabDataSet, MonthsAcrossTeamsDownWithAMedianBelow) {
  TMemDataSet work;
  work.AddFieldDef(u"team", ftWideString, 20);
  work.AddFieldDef(u"month", ftDate);
  work.AddFieldDef(u"label", ftWideString, 20);
  work.AddFieldDef(u"hours", ftInteger);
  work.Open();
  // The first record is from February and the label Feb also sorts before Jan, so only ordering by
  // the date itself puts January first.
  const TDateTime jan = EncodeDate(2024, 1, 1), feb = EncodeDate(2024, 2, 1);
  work.AppendRecord({Variant(u"red"), Variant::FromDate(feb), Variant(u"Feb"), Variant(4)});
  work.AppendRecord({Variant(u"red"), Variant::FromDate(jan), Variant(u"Jan"), Variant(2)});
  work.AppendRecord({Variant(u"blue"), Variant::FromDate(jan), Variant(u"Jan"), Variant(9)});
  work.AppendRecord({Variant(u"green"), Variant::FromDate(feb), Variant(u"Feb"), Variant(1)});
  TZKReportDBMemDataProvider provider;
  TZKDataSetItem* item = provider.GetDataSets()->Add();
  item->SetName(u"work");
  item->SetDataSet(&work);
  TTableTestGenerator gen;
  gen.SetDataProvider(&provider);
  std::vector<std::string> errors;
  gen.OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text, TObject*,
                    bool&) { errors.push_back(ToUtf8(Text) + " (" + std::to_string(Code) + ")"); };

  TCustomScrivane doc;
  auto tbl = TZKReportTableItemInfo::CreateEx(3, 2, doc.GetZKData());
  TZKReportTableItemInfo* t = tbl.get();
  doc.GetZKData()->AddItem(u"", std::move(tbl));
  const char* texts[3][2] = {{"team", "{#label}"}, {"{team}", "{hours}"}, {"median", "{median(hours)}"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) t->GetCells(r, c)->SetItemTextW(0, U(texts[r][c]));
  TZKCrossTab* ct = t->GetCrossTabulation();
  ct->SetColumn(1);
  ct->SetColumnGenerationType(zkcgtAutoGroup);
  // This is a text for display and not a value, which matters for the median below.
  ct->SetTextForEmptyCells(u"0");
  TZKCrossTabLevel* month = ct->GetLevels()->Add();
  month->SetFieldName(u"month");
  month->SetCaptionFieldName(u"label");
  TZKRowGenerationRule* rule = t->GetRowGenerationRules()->Add();
  // The header stays in row 0 above the rule, and the median row lies below it, outside the rule.
  rule->SetFirstRow(1);
  rule->SetDataQuery(u"work");
  rule->SetKeyFieldNames(u"team");

  ASSERT_TRUE(gen.Execute(&doc, false));
  EXPECT_TRUE(errors.empty()) << errors.front();
  // Months in date order, named by their captions; teams in order of appearance.
  EXPECT_EQ(Grid(t), (TGrid{{"team", "Jan", "Feb"},
                            {"red", "2", "4"},
                            {"blue", "9", "0"},
                            {"green", "0", "1"},
                            {"median", "5.5", "2.5"}}));
}

}  // namespace
