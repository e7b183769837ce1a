/*
 * Supplies the language table registered as "French": it has no text list of its own, but takes
 * KXAOlderEnglishTexts over the English table and is registered once filled.
 */
#include "localization/languages/Fmxkxalutf8_fr.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

TKXAMessages& Table() {
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

PKXAMessages Fmxkxalutf8_fr_Messages() { return &Table(); }

void Fmxkxalutf8_fr_Initialize() {
  KXA_FillMessageTableOverEnglish(Table(), KXAOlderEnglishTexts);
  KXA_RegisterLanguage(u"French", &Table());
}

void Fmxkxalutf8_fr_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
