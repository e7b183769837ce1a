/*
 * Registers a "Slovenian" table filled from the shared KXAOlderEnglishTexts, without texts of its
 * own here; fill it before reading, and release its strings after the last use.
 */
#include "localization/languages/Fmxkxalutf8_slovene.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

TKXAMessages& Table() {
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

PKXAMessages Fmxkxalutf8_slovene_Messages() { return &Table(); }

void Fmxkxalutf8_slovene_Initialize() {
  KXA_FillMessageTableOverEnglish(Table(), KXAOlderEnglishTexts);
  KXA_RegisterLanguage(u"Slovenian", &Table());
}

void Fmxkxalutf8_slovene_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
