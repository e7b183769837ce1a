// The lines of scripts as a generation run reads them; not part of the
// library's interface.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "expressions/fmxZKReportExprCalculator.h"
#include "rtl/StringList.h"
#include "rtl/UString.h"

namespace zk {
namespace zkgen {

// What a script line says, read from its text once per run: the words of a
// line depend on nothing but its text, so a line read before is not read
// again (an edited script has other texts and is read anew). The expression
// of a set line or an if line is prepared with the run's calculator when the
// line first runs.
enum class TScriptWord : uint8_t { Other, Set, If, Else, EndIf };
struct TScriptLine {
  bool Skip = false;  // blank or a comment
  TScriptWord Word = TScriptWord::Other;
  UnicodeString Rest;  // the text behind the command word
  // A set line whose variable, operator and expression read well (any
  // other set line runs through the full reading, which reports its fault).
  bool SetReady = false;
  bool MayCreate = false;  // "=" rather than "to"
  UnicodeString Name;      // without the "%"
  UnicodeString Expression;
  bool Prepared = false;
  TZKPreparedExpression Expr;  // of the set line, or the condition of an if line
};

class TScriptLines {
 public:
  using TEntry = std::pair<const UnicodeString, TScriptLine>;  // a line's text and its reading

  // The lines read so far are forgotten when they are many (a script that
  // makes new texts all the time) or were prepared with another calculator,
  // unless a script is running.
  void Check(const TZKExpressionCalculator* Calculator);
  void Enter() { ++FRunning; }
  void Leave() { --FRunning; }
  // The text and reading of the line Text (references stay valid until Check).
  TEntry& Get(const UnicodeString& Text);
  // The same for line Index of the stored Script, whose text is Text: the
  // entry found there the last time when the text is still the same.
  TEntry& Get(const TStrings* Script, int Index, const UnicodeString& Text);

 private:
  std::unordered_map<UnicodeString, TScriptLine> FLines;
  // Per script, the entry last found for each of its lines.
  std::vector<std::pair<const TStrings*, std::vector<TEntry*>>> FScripts;
  const TZKExpressionCalculator* FCalculator = nullptr;
  int FRunning = 0;
};

}  // namespace zkgen
}  // namespace zk
