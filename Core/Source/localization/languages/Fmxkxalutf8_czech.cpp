/*
 * Registers a language named "Czech" that has no texts of its own: its static table is the English
 * one overlaid with the shared KXAOlderEnglishTexts.
 */
#include "localization/languages/Fmxkxalutf8_czech.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

TKXAMessages& Table() {
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

PKXAMessages Fmxkxalutf8_czech_Messages() { return &Table(); }

void Fmxkxalutf8_czech_Initialize() {
  KXA_FillMessageTableOverEnglish(Table(), KXAOlderEnglishTexts);
  KXA_RegisterLanguage(u"Czech", &Table());
}

void Fmxkxalutf8_czech_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
