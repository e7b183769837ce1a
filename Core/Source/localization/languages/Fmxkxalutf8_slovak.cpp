/*
 * Registers a "Slovak" table that takes its texts from the shared KXAOlderEnglishTexts and defines
 * none here; the fill precedes registration, and the strings are released at the end.
 */
#include "localization/languages/Fmxkxalutf8_slovak.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

TKXAMessages& Table() {
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

PKXAMessages Fmxkxalutf8_slovak_Messages() { return &Table(); }

void Fmxkxalutf8_slovak_Initialize() {
  KXA_FillMessageTableOverEnglish(Table(), KXAOlderEnglishTexts);
  KXA_RegisterLanguage(u"Slovak", &Table());
}

void Fmxkxalutf8_slovak_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
