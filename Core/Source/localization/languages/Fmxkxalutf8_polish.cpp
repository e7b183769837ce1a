/*
 * Registers a "Polish" table filled from the shared KXAOlderEnglishTexts, with no texts defined
 * here; it is filled before it is registered, and its strings are released last.
 */
#include "localization/languages/Fmxkxalutf8_polish.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

TKXAMessages& Table() {
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

PKXAMessages Fmxkxalutf8_polish_Messages() { return &Table(); }

void Fmxkxalutf8_polish_Initialize() {
  KXA_FillMessageTableOverEnglish(Table(), KXAOlderEnglishTexts);
  KXA_RegisterLanguage(u"Polish", &Table());
}

void Fmxkxalutf8_polish_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
