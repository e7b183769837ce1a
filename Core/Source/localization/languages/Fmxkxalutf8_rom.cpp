/*
 * Registers a "Romanian" table whose texts come from the shared KXAOlderEnglishTexts, as none are
 * defined here; filling comes before registration, and releasing the strings comes last.
 */
#include "localization/languages/Fmxkxalutf8_rom.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

TKXAMessages& Table() {
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

PKXAMessages Fmxkxalutf8_rom_Messages() { return &Table(); }

void Fmxkxalutf8_rom_Initialize() {
  KXA_FillMessageTableOverEnglish(Table(), KXAOlderEnglishTexts);
  KXA_RegisterLanguage(u"Romanian", &Table());
}

void Fmxkxalutf8_rom_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
