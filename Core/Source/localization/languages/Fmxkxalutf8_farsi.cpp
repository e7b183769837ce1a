/*
 * Supplies the language table registered as "Farsi": it holds no wording of its own, but is filled
 * from KXAOlderEnglishTexts over the English table before it is registered.
 */
#include "localization/languages/Fmxkxalutf8_farsi.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

TKXAMessages& Table() {
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

PKXAMessages Fmxkxalutf8_farsi_Messages() { return &Table(); }

void Fmxkxalutf8_farsi_Initialize() {
  KXA_FillMessageTableOverEnglish(Table(), KXAOlderEnglishTexts);
  KXA_RegisterLanguage(u"Farsi", &Table());
}

void Fmxkxalutf8_farsi_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
