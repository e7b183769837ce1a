// The level that a report-table rule opens is gone once the table is done,
// whichever way the rule ended: a field code after the table finds no query.
#include <gtest/gtest.h>

#include "TableGenTestUtil.h"

using namespace zk;
using namespace zktest;

namespace {

class TableRuleLevels : public TableFixture {};

TEST_F(TableRuleLevels, AreClosedOnEveryPathOut) {
  struct TCase {
    const char* Name;
    const char* Query;
    const char* OnEnd;      // the rule's on-end script
    const char* CellCode;   // the text of the rule's cell
  } cases[] = {
      {"records", "items", "", "{n}"},
      {"no records", "none", "", "{n}"},
      {"failing on-end script", "items", "endif", "{n}"},
      {"failing cell code", "items", "", "{nosuchfield}"},
      {"query that cannot run", "broken", "", "{n}"},
  };
  for (const auto& c : cases) {
    Provider.Tables.clear();
    Rows("items").Field("n", zkrftText).Row({Variant(u"a")}).Row({Variant(u"b")});
    Rows("none").Field("n", zkrftText);
    Rows("broken").Field("n", zkrftText).FailExecute = true;
    Data()->Clear();
    Errors.clear();
    TZKReportTableItemInfo* t = AddTable(3, 1, {{"head"}, {c.CellCode}, {"foot"}});
    TZKRowGenerationRule* rule = AddRule(t, 1, 1, c.Query);
    SetScript(rule, zkrsOnEnd, c.OnEnd);
    Para("after [{n}]");
    ASSERT_TRUE(Run()) << c.Name << ": " << ErrorList();
    ASSERT_FALSE(Errors.empty()) << c.Name;
    EXPECT_EQ(Errors.back().Code, zkrgeFieldUnknownRule) << c.Name << ": " << ErrorList();
    EXPECT_EQ(Errors.back().Text, "n") << c.Name;
    EXPECT_EQ(ToUtf8(Data()->GetItemTextW(Data()->GetItemCount() - 1)), "]") << c.Name;
    EXPECT_EQ(Provider.LiveProcessors, 0) << c.Name;
  }
}

}  // namespace
