/*
 * Registers a table under the name "Italian" that has no text list of its own: the shared
 * KXAOlderEnglishTexts is laid over English, then released again by Finalize.
 */
#include "localization/languages/Fmxkxalutf8_ita.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

TKXAMessages& Table() {
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

PKXAMessages Fmxkxalutf8_ita_Messages() { return &Table(); }

void Fmxkxalutf8_ita_Initialize() {
  KXA_FillMessageTableOverEnglish(Table(), KXAOlderEnglishTexts);
  KXA_RegisterLanguage(u"Italian", &Table());
}

void Fmxkxalutf8_ita_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
