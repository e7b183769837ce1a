// Runs every example of the template guide (docs/templates.md) and checks
// its output, so that the guide cannot drift from the code.
//
// The guide's fenced blocks, by their info string:
//   sql        statements run, in the guide's order, on one in-memory SQLite
//              database that serves every example's data queries;
//   template   a template: one paragraph per line; lines beginning with "|"
//              are the rows of a report table ("<" merges a cell into its
//              left neighbour, "^" into the cell above); a line beginning
//              with "#." is a paragraph of a numbered list (one list style,
//              numbers "1.", "2.", ...); lines beginning with "@" set what a
//              template designer sets outside the text (data queries, rules,
//              scripts, cross-tabulation, colour scales, bars) or what the
//              host sets (variables, the language);
//   output     the generated document as text, in the same notation (a list
//              paragraph shows its number after the "#": "#1. text";
//              "output colors" adds cells' background colours as [#rrggbb],
//              "output values" adds the values cells keep for their
//              visualizers as <value>);
//   errors     the errors the run reported, one per line, as the guide's
//              error example builds them: "group: message";
//   cpp NAME   host code; it must be the code between the lines
//              "// guide:NAME" and "// end guide:NAME" of this file, which
//              the test of that name runs.
// Every template block is followed by its output block.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/fmxZKReportDBDataProvider.h"
#include "db/SQLiteDataSet.h"
#include "expressions/fmxZKReportErrors.h"
#include "generation/fmxZKReportDocObject.h"
#include "generation/fmxZKReportGenerator.h"
#include "generation/fmxZKReportTable.h"
#include "localization/fmxZKReportLocalizeGenerator.h"
#include "rtl/StringList.h"
#include "rtl/SysUtils.h"
#include "rtl/Thread.h"
#include "rtl/UString.h"
#include "scrivane/RectItem.h"
#include "scrivane/Scrivane.h"
#include "scrivane/TableItem.h"
#include "scrivane/TextItem.h"
#include "scrivane/ZKData.h"
#include "support/SQLiteQueries.h"
#include "visualizers/fmxZKReportValueVisualizer.h"

using namespace zk;

namespace {

std::string ReadFile(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string GuidePath() { return std::string(ZK_SOURCE_DIR) + "/docs/templates.md"; }
std::string ThisFilePath() { return std::string(ZK_SOURCE_DIR) + "/tests/docs/TemplateGuideTest.cpp"; }

std::string Trim(const std::string& S) {
  size_t b = 0, e = S.size();
  while (b < e && std::isspace(static_cast<unsigned char>(S[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(S[e - 1]))) --e;
  return S.substr(b, e - b);
}

bool StartsWith(const std::string& S, const std::string& P) { return S.compare(0, P.size(), P) == 0; }

// ---- the guide's blocks ------------------------------------------------------------------

struct TBlock {
  std::string Info;     // the info string, e.g. "template", "cpp threads"
  std::string Text;     // the lines, each ending in "\n"
  std::string Heading;  // the nearest heading above
  int Line = 0;         // the line of the opening fence
};

std::vector<TBlock> ReadBlocks() {
  std::vector<TBlock> blocks;
  std::istringstream in(ReadFile(GuidePath()));
  std::string line, heading;
  int n = 0;
  TBlock* open = nullptr;
  while (std::getline(in, line)) {
    ++n;
    if (open) {
      if (StartsWith(line, "```")) open = nullptr;
      else open->Text += line + "\n";
      continue;
    }
    if (StartsWith(line, "#")) heading = Trim(line.substr(line.find_first_not_of('#')));
    if (StartsWith(line, "```")) {
      blocks.push_back({Trim(line.substr(3)), "", heading, n});
      open = &blocks.back();
    }
  }
  return blocks;
}

struct TExample {
  std::string Name;  // a test name made from the heading
  int Line = 0;
  std::string Template, Output, Errors;
  bool Colors = false, Values = false;
};

// Test messages name an example by its place in the guide.
void PrintTo(const TExample& E, std::ostream* Os) { *Os << "the template at line " << E.Line; }

std::vector<TExample> ReadExamples() {
  std::vector<TExample> examples;
  std::map<std::string, int> used;
  for (const TBlock& b : ReadBlocks()) {
    if (b.Info == "template") {
      TExample e;
      for (char c : b.Heading)
        if (std::isalnum(static_cast<unsigned char>(c))) e.Name += c;
      if (e.Name.empty()) e.Name = "Example";
      if (int k = ++used[e.Name]; k > 1) e.Name += std::to_string(k);
      e.Line = b.Line;
      e.Template = b.Text;
      examples.push_back(e);
    } else if (StartsWith(b.Info, "output") && !examples.empty()) {
      examples.back().Output = b.Text;
      examples.back().Colors = b.Info.find("colors") != std::string::npos;
      examples.back().Values = b.Info.find("values") != std::string::npos;
    } else if (b.Info == "errors" && !examples.empty()) {
      examples.back().Errors = b.Text;
    }
  }
  return examples;
}

std::string GuideSQL() {
  std::string sql;
  for (const TBlock& b : ReadBlocks())
    if (b.Info == "sql") sql += b.Text;
  return sql;
}

// ---- errors and languages as the guide shows them ------------------------------------------

// guide:error-text
// The texts error messages are made of: the group captions and message
// templates of the generator's errors and those of expression errors. They
// start as the built-in English ones.
struct TErrorTexts {
  TZKReportGeneratorErrorTypeStr Groups = ZKReportGeneratorErrorTypeStr;
  TZKReportGeneratorErrorStr Messages = ZKReportGeneratorErrorStr;
  TZKReportParserErrorStr ParserMessages = ZKReportParserErrorStr;
  TZKReportExprEvalErrorStr EvaluationMessages = ZKReportExprEvalErrorStr;
};

// One error as a line of text: its group, a colon and its message, whose
// template holds "%s" for the related text (and "%%" for a per-cent sign).
// For expression errors RelatedObject is the calculator that failed, which
// tells where and why.
std::string ErrorLine(TZKReportGeneratorError Code, const UnicodeString& RelatedText, TObject* RelatedObject,
                      const TErrorTexts& Texts) {
  UnicodeString group, message;
  ZKReportGetErrorString(Code, group, message, RelatedObject, &Texts.Groups, &Texts.Messages, &Texts.ParserMessages,
                         &Texts.EvaluationMessages);
  UnicodeString out;
  for (size_t i = 0; i < message.size(); ++i) {
    if (message[i] == u'%' && i + 1 < message.size() && message[i + 1] == u's') {
      out += RelatedText;
      ++i;
    } else if (message[i] == u'%' && i + 1 < message.size() && message[i + 1] == u'%') {
      out += u'%';
      ++i;
    } else {
      out += message[i];
    }
  }
  return UTF8Encode(group + u": " + out);
}
// end guide:error-text

// guide:language
// Gen runs in the language Name (its English name, "German"): the texts it
// writes into reports, its TrueText and FalseText, and the error texts.
void UseLanguage(TZKReportGenerator& Gen, const UnicodeString& Name, TErrorTexts& Texts) {
  Gen.SetLanguage(Name);
  KXA_LocalizeReportGenerator(&Gen, &Gen);
  KXA_LocalizeErrorMessages(&Gen, &Texts.Groups, &Texts.Messages, &Texts.ParserMessages, &Texts.EvaluationMessages);
}
// end guide:language

// ---- building a template ---------------------------------------------------------------

// "Key=value" words of a settings line; the keys Query and DataQuery take the
// rest of the line.
std::map<std::string, std::string> Settings(const std::string& S) {
  std::map<std::string, std::string> r;
  size_t p = 0;
  while (p < S.size()) {
    while (p < S.size() && S[p] == ' ') ++p;
    if (p >= S.size()) break;
    const size_t eq = S.find('=', p);
    if (eq == std::string::npos) throw std::runtime_error("setting without '=': " + S.substr(p));
    const std::string key = S.substr(p, eq - p);
    if (key == "Query" || key == "DataQuery" || key == "ValueString") {
      r[key] = Trim(S.substr(eq + 1));
      break;
    }
    size_t end = S.find(' ', eq);
    if (end == std::string::npos) end = S.size();
    r[key] = S.substr(eq + 1, end - eq - 1);
    p = end;
  }
  return r;
}

int Int(const std::map<std::string, std::string>& S, const char* Key, int Default) {
  auto it = S.find(Key);
  return it == S.end() ? Default : std::stoi(it->second);
}

TAlphaColor Color(const std::string& Hex) { return 0xFF000000u | static_cast<TAlphaColor>(std::stoul(Hex.substr(1), nullptr, 16)); }

TZKReportScript ScriptKind(const std::string& Word) {
  static const std::map<std::string, TZKReportScript> kinds = {
      {"OnStart", zkrsOnStart}, {"BeforeRecord", zkrsBeforeRecord}, {"AfterRecord", zkrsAfterRecord}, {"OnEnd", zkrsOnEnd}};
  auto it = kinds.find(Word);
  if (it == kinds.end()) throw std::runtime_error("unknown script " + Word);
  return it->second;
}

// The cells of a table row: the texts between the bars, trimmed; a bar inside
// a field code (the "or" operator) does not part cells.
std::vector<std::string> SplitCells(const std::string& Row) {
  std::vector<std::string> cells;
  std::string s = Trim(Row);
  if (!s.empty() && s.front() == '|') s.erase(0, 1);
  if (!s.empty() && s.back() == '|') s.pop_back();
  std::string cell;
  int depth = 0;
  for (char c : s) {
    if (c == '{') ++depth;
    if (c == '}' && depth > 0) --depth;
    if (c == '|' && depth == 0) {
      cells.push_back(Trim(cell));
      cell.clear();
    } else {
      cell += c;
    }
  }
  cells.push_back(Trim(cell));
  return cells;
}

class TTemplateBuilder {
 public:
  TTemplateBuilder(TCustomScrivane& Doc, TZKReportGenerator& Gen, TErrorTexts& Texts)
      : FDoc(Doc), FGen(Gen), FTexts(Texts) {}

  void Build(const std::string& Text) {
    std::istringstream in(Text);
    std::string line;
    while (std::getline(in, line)) {
      if (StartsWith(line, "|")) {
        FRows.push_back(SplitCells(line));
        continue;
      }
      if (StartsWith(line, "@")) {
        Setting(line.substr(1));
        continue;
      }
      // A paragraph ends the table and the settings that follow it.
      FlushTable();
      FTable = nullptr;
      FRule = nullptr;
      if (StartsWith(line, "#.")) {
        FDoc.GetZKData()->AddListMarker(NumberedList(), 0, 0);
        FDoc.GetZKData()->AddNLW(UTF8ToString(Trim(line.substr(2))), 0, -1);
        continue;
      }
      FDoc.GetZKData()->AddNLW(UTF8ToString(line), 0, 0);
    }
    FlushTable();
    for (auto& [kind, lines] : FDocScripts) ZKReportSetScriptAsString(&FDoc, kind, UTF8ToString(lines), false);
  }

 private:
  // The list style of "#." paragraphs, made when the first one comes:
  // decimal numbers followed by a full stop.
  int NumberedList() {
    if (FListNo < 0) {
      TZKListStyles& lists = FDoc.GetStyle()->GetListStyles();
      TZKListLevel* level = lists.Add()->AddLevel();
      level->SetListType(zkltDecimal);
      level->SetFormatString(u"%0:s.");
      FListNo = lists.GetCount() - 1;
    }
    return FListNo;
  }

  void FlushTable() {
    if (FRows.empty()) return;
    size_t cols = 0;
    for (auto& r : FRows) cols = std::max(cols, r.size());
    auto t = TZKReportTableItemInfo::CreateEx(static_cast<int>(FRows.size()), static_cast<int>(cols), FDoc.GetZKData());
    FTable = t.get();
    FDoc.GetZKData()->AddItem(u"", std::move(t));
    for (size_t r = 0; r < FRows.size(); ++r)
      for (size_t c = 0; c < FRows[r].size(); ++c)
        if (FRows[r][c] != "<" && FRows[r][c] != "^")
          FTable->GetCells(static_cast<int>(r), static_cast<int>(c))->SetItemTextW(0, UTF8ToString(FRows[r][c]));
    // Merges: a run of "<" widens the cell to its left, a run of "^" deepens the cell above.
    for (size_t r = 0; r < FRows.size(); ++r)
      for (size_t c = 0; c < FRows[r].size(); ++c) {
        if (FRows[r][c] == "<" || FRows[r][c] == "^") continue;
        int span = 1, depth = 1;
        while (c + span < FRows[r].size() && FRows[r][c + span] == "<") ++span;
        while (r + depth < FRows.size() && c < FRows[r + depth].size() && FRows[r + depth][c] == "^") ++depth;
        if (span > 1 || depth > 1) FTable->MergeCells(static_cast<int>(r), static_cast<int>(c), span, depth, false);
      }
    FRows.clear();
    FRule = nullptr;
    FNested.clear();
  }

  void Setting(const std::string& Line) {
    const size_t sp = Line.find(' ');
    const std::string word = Line.substr(0, sp);
    const std::string rest = sp == std::string::npos ? "" : Line.substr(sp + 1);
    if (word == "query") {
      ZKReportSetRootDataQuery(&FDoc, UTF8ToString(Trim(rest)), false);
    } else if (word == "script") {
      const size_t colon = rest.find(':');
      const TZKReportScript kind = ScriptKind(Trim(rest.substr(0, colon)));
      const std::string text = Trim(rest.substr(colon + 1)) + "\n";
      if (FRule) {
        TStringList* lines = FRule->GetScript(kind);
        lines->Add(UTF8ToString(Trim(text)));
      } else {
        FDocScripts[kind] += text;
      }
    } else if (word == "variable") {
      FGen.GetVariables()->Add(UTF8ToString(Trim(rest)));
    } else if (word == "language") {
      UseLanguage(FGen, UTF8ToString(Trim(rest)), FTexts);
    } else {
      FlushPendingRowsFor(word);
      TableSetting(word, Settings(rest));
    }
  }

  // Settings of a table come after its rows, which make the table.
  void FlushPendingRowsFor(const std::string& Word) {
    FlushTable();
    if (!FTable) throw std::runtime_error("@" + Word + " before any table");
  }

  void TableSetting(const std::string& Word, const std::map<std::string, std::string>& S) {
    if (Word == "rule") {
      FRule = FTable->GetRowGenerationRules()->Add();
      FNested.clear();
      FRule->SetFirstRow(Int(S, "FirstRow", 0));
      FRule->SetRowCount(Int(S, "RowCount", 1));
      if (S.count("Name")) FRule->SetName(UTF8ToString(S.at("Name")));
      if (S.count("KeyFieldNames")) FRule->SetKeyFieldNames(UTF8ToString(S.at("KeyFieldNames")));
      FRule->SetCopyColCount(Int(S, "CopyColCount", 0));
      FRule->SetCopyFirstCol(Int(S, "CopyFirstCol", 0));
      FRule->SetCopySpacingColCount(Int(S, "CopySpacingColCount", 0));
      FRule->SetCopyMaxCount(Int(S, "CopyMaxCount", 0));
      FRule->SetDataQuery(UTF8ToString(S.at("Query")));
    } else if (Word == "nested") {
      if (!FRule) throw std::runtime_error("@nested before @rule");
      TZKRowGenerationCustomRule* parent = FRule;
      if (S.count("Parent")) parent = FNested.at(S.at("Parent"));
      TZKRowGenerationNestedRule* n = parent->GetSubRules()->Add();
      n->SetFirstRow(Int(S, "FirstRow", 0));
      n->SetRowCount(Int(S, "RowCount", 1));
      n->SetSkipLeftColCount(Int(S, "SkipLeftColCount", 0));
      n->SetSkipRightColCount(Int(S, "SkipRightColCount", 0));
      if (S.count("Name")) {
        n->SetName(UTF8ToString(S.at("Name")));
        FNested[S.at("Name")] = n;
      }
      n->SetDataQuery(UTF8ToString(S.at("Query")));
    } else if (Word == "crosstab") {
      TZKCrossTab* ct = FTable->GetCrossTabulation();
      ct->SetFirstRow(Int(S, "FirstRow", 0));
      ct->SetColumn(Int(S, "Column", 0));
      static const std::map<std::string, TZKColGenerationType> types = {
          {"AutoSeparate", zkcgtAutoSeparate},
          {"AutoGroup", zkcgtAutoGroup},
          {"DataQuerySeparate", zkcgtDataQuerySeparate},
          {"DataQueryCascade", zkcgtDataQueryCascade},
          {"Range", zkcgtRange}};
      if (S.count("Type")) ct->SetColumnGenerationType(types.at(S.at("Type")));
      if (S.count("TextForEmptyCells")) ct->SetTextForEmptyCells(UTF8ToString(S.at("TextForEmptyCells")));
    } else if (Word == "level") {
      TZKCrossTabLevel* l = FTable->GetCrossTabulation()->GetLevels()->Add();
      l->SetFieldName(UTF8ToString(S.at("FieldName")));
      if (S.count("CaptionFieldName")) l->SetCaptionFieldName(UTF8ToString(S.at("CaptionFieldName")));
      if (S.count("MinValue")) l->SetMinValue(Variant(std::stoi(S.at("MinValue"))));
      if (S.count("MaxValue")) l->SetMaxValue(Variant(std::stoi(S.at("MaxValue"))));
      if (S.count("Step")) l->SetStep(Variant(std::stoi(S.at("Step"))));
      if (S.count("DataQuery")) l->SetDataQuery(UTF8ToString(S.at("DataQuery")));
    } else if (Word == "colorscale") {
      TZKReportColorChangerItem* scale = FTable->GetBackgroundColorChangers()->Add();
      if (S.count("Begin")) scale->SetAlphaColorBegin(Color(S.at("Begin")));
      if (S.count("Middle")) scale->SetAlphaColorMiddle(Color(S.at("Middle")));
      if (S.count("End")) scale->SetAlphaColorEnd(Color(S.at("End")));
      if (S.count("Min")) scale->SetMinValue(Variant(std::stod(S.at("Min"))));
      if (S.count("Max")) scale->SetMaxValue(Variant(std::stod(S.at("Max"))));
      scale->SetValueString(UTF8ToString(S.at("ValueString")));
      FTable->GetReportCells(Int(S, "Row", 0), Int(S, "Col", 0))->SetColorChangerId(scale->GetId());
    } else if (Word == "bar") {
      auto* bar = FTable->GetBackgroundVisualizers()->Add<TZKReportBarVisualizer>();
      if (S.count("Min")) bar->SetMinValue(Variant(std::stod(S.at("Min"))));
      if (S.count("Max")) bar->SetMaxValue(Variant(std::stod(S.at("Max"))));
      bar->SetValueString(UTF8ToString(S.at("ValueString")));
      FTable->GetReportCells(Int(S, "Row", 0), Int(S, "Col", 0))->SetVisualizerId(bar->GetId());
    } else {
      throw std::runtime_error("unknown setting @" + Word);
    }
  }

  TCustomScrivane& FDoc;
  TZKReportGenerator& FGen;
  TErrorTexts& FTexts;
  std::vector<std::vector<std::string>> FRows;
  TZKReportTableItemInfo* FTable = nullptr;
  TZKRowGenerationRule* FRule = nullptr;
  std::map<std::string, TZKRowGenerationNestedRule*> FNested;
  std::map<TZKReportScript, std::string> FDocScripts;
  int FListNo = -1;
};

// ---- the document as text ------------------------------------------------------------------

std::string Hex(TAlphaColor C) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(C & 0xFFFFFF));
  return buf;
}

struct TRender {
  bool Colors = false, Values = false;

  std::string Data(const TCustomZKData& D, bool InCell) const {
    std::string out;
    for (int i = 0; i < D.GetItemCount(); ++i) {
      const TCustomZKItemInfo* item = D.GetItem(i);
      if (i > 0 && !item->GetSameAsPrev()) out += InCell ? " / " : "\n";
      if (auto* t = ObjectAs<TZKTableItemInfo>(const_cast<TCustomZKItemInfo*>(item))) {
        if (!out.empty() && out.back() != '\n') out += "\n";
        out += Table(*t);
      } else if (ObjectAs<TZKListMarkerItemInfo>(const_cast<TCustomZKItemInfo*>(item))) {
        // The number the marker shows, as the document counts it.
        out += "#" + UTF8Encode(const_cast<TCustomZKData&>(D).GetMarkerText(i)) + " ";
      } else if (auto* g = ObjectAs<TZKGraphicItemInfo>(const_cast<TCustomZKItemInfo*>(item))) {
        int w = g->GetImageWidth(), h = g->GetImageHeight();
        if (w <= 0 && g->GetGraphic()) w = g->GetGraphic()->GetWidth();
        if (h <= 0 && g->GetGraphic()) h = g->GetGraphic()->GetHeight();
        out += "[picture " + std::to_string(w) + "x" + std::to_string(h) + "]";
      } else {
        UnicodeString s;
        item->AppendPlainText(s);
        out += UTF8Encode(s);
      }
    }
    return out;
  }

  std::string Table(TZKTableItemInfo& T) const {
    std::string out;
    for (int r = 0; r < T.GetRowCount(); ++r) {
      out += "|";
      for (int c = 0; c < T.GetColCount(); ++c) {
        TZKTableCellData* cell = T.GetCells(r, c);
        std::string text;
        if (!cell) {
          // A covered position: "<" when the cell covering it lies to its left in this row.
          text = CoveredFromLeft(T, r, c) ? "<" : "^";
        } else {
          text = Data(*cell, true);
          if (Colors && cell->GetColor() != 0 && (cell->GetColor() >> 24) != 0) text += " [" + Hex(cell->GetColor()) + "]";
          if (Values) {
            if (auto* rc = ObjectAs<TZKReportTableCellData>(cell); rc && !VarIsClearOrNull(rc->GetValue()))
              text += " <" + UTF8Encode(VarToUStr(rc->GetValue())) + ">";
          }
        }
        out += " " + text + " |";
      }
      out += "\n";
    }
    if (!out.empty()) out.pop_back();
    return out;
  }

  static bool CoveredFromLeft(TZKTableItemInfo& T, int R, int C) {
    for (int c = C - 1; c >= 0; --c) {
      TZKTableCellData* cell = T.GetCells(R, c);
      if (cell) return c + cell->GetColSpan() > C;
    }
    return false;
  }
};

// Blanks at line ends and trailing empty lines do not count.
std::string Normalize(const std::string& S) {
  std::istringstream in(S);
  std::string line, out;
  while (std::getline(in, line)) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  while (out.size() >= 2 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n') out.pop_back();
  return out;
}

// ---- the examples ------------------------------------------------------------------------

class TGuideDatabase {
 public:
  TGuideDatabase() {
    Connection.SetDatabaseName(u":memory:");
    Connection.Open();
    char* err = nullptr;
    if (sqlite3_exec(Connection.GetHandle(), GuideSQL().c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      Error = err ? err : "unknown error";
      sqlite3_free(err);
    }
  }
  TSQLiteConnection Connection;
  std::string Error;
};

class TemplateGuide : public ::testing::TestWithParam<TExample> {};

TEST_P(TemplateGuide, ExampleGivesItsOutput) {
  const TExample& e = GetParam();
  SCOPED_TRACE("docs/templates.md, the template at line " + std::to_string(e.Line));
  TGuideDatabase db;
  ASSERT_EQ(db.Error, "");
  TZKReportDBDataProvider provider;
  zktest::ServeQueriesFromSQLite(provider, db.Connection);
  TCustomScrivane doc;
  TZKReportGenerator gen;
  gen.SetDataProvider(&provider);
  std::string errors;
  TErrorTexts texts;
  gen.OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text, TObject* Obj,
                    bool&) { errors += ErrorLine(Code, Text, Obj, texts) + "\n"; };
  TTemplateBuilder(doc, gen, texts).Build(e.Template);
  gen.Execute(&doc, false);
  TRender render{e.Colors, e.Values};
  EXPECT_EQ(Normalize(render.Data(*doc.GetZKData(), false)), Normalize(e.Output));
  EXPECT_EQ(Normalize(errors), Normalize(e.Errors));
}

INSTANTIATE_TEST_SUITE_P(Examples, TemplateGuide, ::testing::ValuesIn(ReadExamples()),
                         [](const ::testing::TestParamInfo<TExample>& I) { return I.param.Name; });

// ---- the host code the guide shows --------------------------------------------------------

class TemplateGuideCode : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMainThread();
    connection.SetDatabaseName(u":memory:");
    connection.Open();
    connection.ExecSQL(u"CREATE TABLE customers (id INTEGER, name TEXT)");
    for (int i = 1; i <= 40; ++i)
      connection.ExecSQL(u"INSERT INTO customers VALUES (?, ?)", {Variant(i), Variant(u"C" + IntToStr(i))});
  }
  TSQLiteConnection connection;
};

TEST_F(TemplateGuideCode, AHostRunsATemplateInAWorkerThreadWithProgress) {
  // guide:provider
  // Every data query of the template is an SQL text run on one SQLite
  // connection, each in a dataset of its own that the generator frees.
  TZKReportDBDataProvider provider;
  provider.OnCreateDataSet = [&connection = connection](TObject*, const UnicodeString& DataQuery, TDataSet*& DataSet,
                                                        bool& DestroyAfterUse, TZKReportRecordCountMode&) {
    auto query = std::make_unique<TSQLiteQuery>();
    query->SetConnection(&connection);
    query->SetSQLText(DataQuery);
    DataSet = query.release();
    DestroyAfterUse = true;
  };
  // end guide:provider
  TCustomScrivane doc;
  doc.GetZKData()->AddNLW(u"{name}", 0, 0);
  ZKReportSetRootDataQuery(&doc, u"SELECT name FROM customers ORDER BY id", false);

  // guide:threaded-run
  TZKReportGenerator gen;
  gen.SetDataProvider(&provider);
  std::vector<int> percents;
  gen.OnDataQueryProgress = [&](TCustomZKReportGenerator*, TZKRowGenerationCustomRule*, TZKReportTableCellData*,
                                TZKReportProgressStep Step, int32_t Level, int32_t Percent, bool& Proceed) {
    // Runs in the main thread: a progress bar goes here; clearing Proceed
    // stops the run.
    if (Step == zkrpsApplying && Level == 1) percents.push_back(Percent);
  };
  bool done = false, result = false;
  gen.OnGenerated = [&](TObject*, bool Res) {
    result = Res;
    done = true;
  };
  gen.Execute(&doc, true);             // returns at once; a worker thread generates
  while (!done) CheckSynchronize(50);  // the host's main loop runs the events it hands over
  // end guide:threaded-run

  EXPECT_TRUE(result);
  EXPECT_EQ(doc.GetZKData()->GetItemCount(), 40);
  EXPECT_EQ(UTF8Encode(doc.GetZKData()->GetItemTextW(39)), "C40");
  ASSERT_FALSE(percents.empty());
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_GT(percents.back(), 90);
}

TEST_F(TemplateGuideCode, AnErrorHandlerLogsTheMessagesAndStopsTheRun) {
  TCustomScrivane doc;
  for (int i = 0; i < 12; ++i) doc.GetZKData()->AddNLW(u"{%missing" + IntToStr(i) + u"}", 0, 0);
  TZKReportGenerator gen;
  TErrorTexts texts;
  // guide:on-error
  std::vector<std::string> log;
  gen.OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& RelatedText,
                    TObject* RelatedObject, bool& Proceed) {
    log.push_back(ErrorLine(Code, RelatedText, RelatedObject, texts));
    if (log.size() == 10) Proceed = false;  // enough: stop the run
  };
  // end guide:on-error
  EXPECT_FALSE(gen.Execute(&doc, false));
  ASSERT_EQ(log.size(), 10u);
  EXPECT_EQ(log[9], "Variable error: unknown variable missing9");
}

TEST(TemplateGuideBlocks, EveryTemplateHasAnOutputAndEveryCodeBlockIsTested) {
  const std::vector<TBlock> blocks = ReadBlocks();
  ASSERT_FALSE(blocks.empty()) << GuidePath();
  const std::string self = ReadFile(ThisFilePath());
  for (size_t i = 0; i < blocks.size(); ++i) {
    const TBlock& b = blocks[i];
    SCOPED_TRACE("docs/templates.md line " + std::to_string(b.Line));
    if (b.Info == "template") {
      ASSERT_LT(i + 1, blocks.size());
      EXPECT_TRUE(StartsWith(blocks[i + 1].Info, "output")) << "a template block must be followed by its output";
    } else if (StartsWith(b.Info, "cpp")) {
      const std::string name = Trim(b.Info.substr(3));
      ASSERT_FALSE(name.empty()) << "a cpp block names the test code it shows";
      const std::string open = "// guide:" + name + "\n", close = "// end guide:" + name + "\n";
      const size_t from = self.find(open), to = self.find(close);
      ASSERT_NE(from, std::string::npos) << open;
      ASSERT_NE(to, std::string::npos) << close;
      // The region, without its common indentation.
      std::istringstream in(self.substr(from + open.size(), to - from - open.size()));
      std::vector<std::string> lines;
      std::string line;
      size_t indent = std::string::npos;
      while (std::getline(in, line)) {
        lines.push_back(line);
        const size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos) indent = std::min(indent, first);
      }
      while (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();
      std::string code;
      for (const std::string& l : lines) code += (l.size() >= indent ? l.substr(indent) : Trim(l)) + "\n";
      EXPECT_EQ(b.Text, code) << "the guide's block differs from the code in tests/docs/TemplateGuideTest.cpp";
    } else if (b.Info != "sql" && !StartsWith(b.Info, "output") && b.Info != "errors" && b.Info != "text") {
      ADD_FAILURE() << "a block of unknown kind \"" << b.Info << "\"";
    }
  }
}

}  // namespace
