/*
 * Registers "Byelorussian" with English wording: the entries of KXAOlderEnglishTexts replace those
 * of the English table, and there are no texts of its own to maintain here.
 */
#include "localization/languages/Fmxkxalutf8_blr.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

TKXAMessages& Table() {
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

PKXAMessages Fmxkxalutf8_blr_Messages() { return &Table(); }

void Fmxkxalutf8_blr_Initialize() {
  KXA_FillMessageTableOverEnglish(Table(), KXAOlderEnglishTexts);
  KXA_RegisterLanguage(u"Byelorussian", &Table());
}

void Fmxkxalutf8_blr_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
