/*
 * Builds the table registered as "Dutch (NL)" from the English texts with six entries in an older
 * English wording; it is filled before it is registered and released at the end.
 */
#include "localization/languages/Fmxkxalutf8_dutch.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

TKXAMessages& Table() {
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

PKXAMessages Fmxkxalutf8_dutch_Messages() { return &Table(); }

void Fmxkxalutf8_dutch_Initialize() {
  KXA_FillMessageTableOverEnglish(Table(), KXAOlderEnglishTexts);
  KXA_RegisterLanguage(u"Dutch (NL)", &Table());
}

void Fmxkxalutf8_dutch_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
