/*
 * Offers the language name "Malay" without a text list of its own: its static table takes the
 * shared KXAOlderEnglishTexts over English, and is filled before it is registered.
 */
#include "localization/languages/Fmxkxalutf8_malay.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

TKXAMessages& Table() {
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

PKXAMessages Fmxkxalutf8_malay_Messages() { return &Table(); }

void Fmxkxalutf8_malay_Initialize() {
  KXA_FillMessageTableOverEnglish(Table(), KXAOlderEnglishTexts);
  KXA_RegisterLanguage(u"Malay", &Table());
}

void Fmxkxalutf8_malay_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
