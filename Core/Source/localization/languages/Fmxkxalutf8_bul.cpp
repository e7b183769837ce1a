/*
 * Registers "Bulgarian" with English wording, built from the same KXAOlderEnglishTexts overlay as
 * "Byelorussian", so an edit to that shared list changes both languages.
 */
#include "localization/languages/Fmxkxalutf8_bul.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

TKXAMessages& Table() {
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

PKXAMessages Fmxkxalutf8_bul_Messages() { return &Table(); }

void Fmxkxalutf8_bul_Initialize() {
  KXA_FillMessageTableOverEnglish(Table(), KXAOlderEnglishTexts);
  KXA_RegisterLanguage(u"Bulgarian", &Table());
}

void Fmxkxalutf8_bul_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
