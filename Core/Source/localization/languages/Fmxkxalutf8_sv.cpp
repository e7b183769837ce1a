/*
 * Registers a "Swedish" table without a text list of its own: KXAOlderEnglishTexts is laid over
 * the English table, in a static object that all three functions share.
 */
#include "localization/languages/Fmxkxalutf8_sv.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

TKXAMessages& Table() {
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

PKXAMessages Fmxkxalutf8_sv_Messages() { return &Table(); }

void Fmxkxalutf8_sv_Initialize() {
  KXA_FillMessageTableOverEnglish(Table(), KXAOlderEnglishTexts);
  KXA_RegisterLanguage(u"Swedish", &Table());
}

void Fmxkxalutf8_sv_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
