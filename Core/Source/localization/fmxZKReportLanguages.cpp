/*
 * Starts and shuts down all the language modules of the report component and holds their display
 * names. A single table pairs each module's Initialize and Finalize functions.
 * fmxZKReportLanguages_Initialize walks it from top to bottom and fmxZKReportLanguages_Finalize
 * from bottom to top, so the module started last is shut down first. The names stand in a separate
 * array in the same language order, and the two lists have to be kept in step by hand.
 */
#include "localization/fmxZKReportLanguages.h"

#include <cstddef>

#include "localization/languages/Fmxkxalutf8_japanese.h"
#include "localization/languages/Fmxkxalutf8_kr.h"
#include "localization/languages/Fmxkxalutf8_danish.h"
#include "localization/languages/Fmxkxalutf8_malay.h"
#include "localization/languages/Fmxkxalutf8_cat.h"
#include "localization/languages/Fmxkxalutf8_thai.h"
#include "localization/languages/Fmxkxalutf8_arm.h"
#include "localization/languages/Fmxkxalutf8_hindi.h"
#include "localization/languages/Fmxkxalutf8_bul.h"
#include "localization/languages/Fmxkxalutf8_fin.h"
#include "localization/languages/Fmxkxalutf8_rom.h"
#include "localization/languages/Fmxkxalutf8_chinesebig5.h"
#include "localization/languages/Fmxkxalutf8_polish.h"
#include "localization/languages/Fmxkxalutf8_hun.h"
#include "localization/languages/Fmxkxalutf8_chszh.h"
#include "localization/languages/Fmxkxalutf8_blr.h"
#include "localization/languages/Fmxkxalutf8_turkish.h"
#include "localization/languages/Fmxkxalutf8_ukr.h"
#include "localization/languages/Fmxkxalutf8_esp.h"
#include "localization/languages/Fmxkxalutf8_lith.h"
#include "localization/languages/Fmxkxalutf8_farsi.h"
#include "localization/languages/Fmxkxalutf8_slovene.h"
#include "localization/languages/Fmxkxalutf8_slovak.h"
#include "localization/languages/Fmxkxalutf8_dutch.h"
#include "localization/languages/Fmxkxalutf8_czech.h"
#include "localization/languages/Fmxkxalutf8_ptpt.h"
#include "localization/languages/Fmxkxalutf8_ptbr.h"
#include "localization/languages/Fmxkxalutf8_fr.h"
#include "localization/languages/Fmxkxalutf8_ita.h"
#include "localization/languages/Fmxkxalutf8_de.h"
#include "localization/languages/Fmxkxalutf8_norbok.h"
#include "localization/languages/Fmxkxalutf8_sv.h"
#include "localization/languages/Fmxkxalutf8_rus.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

// Both pointers are called without a null check, so every row of the table must supply two real
// functions.
struct TLanguageModule {
  void (*Initialize)();
  void (*Finalize)();
};

// The order of rows is the order of start-up: Japanese comes first and English (US) last. The
// position also matches ZKALanguageTableNames, where index 0 is Japanese and index 33 is English
// (US). A new language needs its header included above, a row here and a name at the same position
// there.
constexpr TLanguageModule LanguageModules[] = {
    {Fmxkxalutf8_japanese_Initialize, Fmxkxalutf8_japanese_Finalize},
    {Fmxkxalutf8_kr_Initialize, Fmxkxalutf8_kr_Finalize},
    {Fmxkxalutf8_danish_Initialize, Fmxkxalutf8_danish_Finalize},
    {Fmxkxalutf8_malay_Initialize, Fmxkxalutf8_malay_Finalize},
    {Fmxkxalutf8_cat_Initialize, Fmxkxalutf8_cat_Finalize},
    {Fmxkxalutf8_thai_Initialize, Fmxkxalutf8_thai_Finalize},
    {Fmxkxalutf8_arm_Initialize, Fmxkxalutf8_arm_Finalize},
    {Fmxkxalutf8_hindi_Initialize, Fmxkxalutf8_hindi_Finalize},
    {Fmxkxalutf8_bul_Initialize, Fmxkxalutf8_bul_Finalize},
    {Fmxkxalutf8_fin_Initialize, Fmxkxalutf8_fin_Finalize},
    {Fmxkxalutf8_rom_Initialize, Fmxkxalutf8_rom_Finalize},
    {Fmxkxalutf8_chinesebig5_Initialize, Fmxkxalutf8_chinesebig5_Finalize},
    {Fmxkxalutf8_polish_Initialize, Fmxkxalutf8_polish_Finalize},
    {Fmxkxalutf8_hun_Initialize, Fmxkxalutf8_hun_Finalize},
    {Fmxkxalutf8_chszh_Initialize, Fmxkxalutf8_chszh_Finalize},
    {Fmxkxalutf8_blr_Initialize, Fmxkxalutf8_blr_Finalize},
    {Fmxkxalutf8_turkish_Initialize, Fmxkxalutf8_turkish_Finalize},
    {Fmxkxalutf8_ukr_Initialize, Fmxkxalutf8_ukr_Finalize},
    {Fmxkxalutf8_esp_Initialize, Fmxkxalutf8_esp_Finalize},
    {Fmxkxalutf8_lith_Initialize, Fmxkxalutf8_lith_Finalize},
    {Fmxkxalutf8_farsi_Initialize, Fmxkxalutf8_farsi_Finalize},
    {Fmxkxalutf8_slovene_Initialize, Fmxkxalutf8_slovene_Finalize},
    {Fmxkxalutf8_slovak_Initialize, Fmxkxalutf8_slovak_Finalize},
    {Fmxkxalutf8_dutch_Initialize, Fmxkxalutf8_dutch_Finalize},
    {Fmxkxalutf8_czech_Initialize, Fmxkxalutf8_czech_Finalize},
    {Fmxkxalutf8_ptpt_Initialize, Fmxkxalutf8_ptpt_Finalize},
    {Fmxkxalutf8_ptbr_Initialize, Fmxkxalutf8_ptbr_Finalize},
    {Fmxkxalutf8_fr_Initialize, Fmxkxalutf8_fr_Finalize},
    {Fmxkxalutf8_ita_Initialize, Fmxkxalutf8_ita_Finalize},
    {Fmxkxalutf8_de_Initialize, Fmxkxalutf8_de_Finalize},
    {Fmxkxalutf8_norbok_Initialize, Fmxkxalutf8_norbok_Finalize},
    {Fmxkxalutf8_sv_Initialize, Fmxkxalutf8_sv_Finalize},
    {Fmxkxalutf8_rus_Initialize, Fmxkxalutf8_rus_Finalize},
    {Fmxkxalutf8_engus_Initialize, Fmxkxalutf8_engus_Finalize},
};

// Worked out from the table, 34 at present, so adding or removing a row needs no change here or in
// the two loops.
constexpr size_t LanguageModuleCount = sizeof(LanguageModules) / sizeof(LanguageModules[0]);

}  // namespace

// The size is written out, unlike that of the module table. A 35th name without a new size does
// not compile, while a missing name compiles and leaves a null pointer at the end of the array, so
// count the entries after an edit.
const char16_t* const ZKALanguageTableNames[34] = {
    u"Japanese",
    u"Korean",
    u"Danish",
    u"Malay",
    u"Catalan",
    u"Thai",
    u"Armenian",
    u"Hindi",
    u"Bulgarian",
    u"Finnish",
    u"Romanian",
    u"Chinese (Big5)",
    u"Polish",
    u"Hungarian",
    u"Chinese (Simplified)",
    u"Byelorussian",
    u"Turkish",
    u"Ukrainian",
    u"Spanish",
    u"Lithuanian",
    u"Farsi",
    u"Slovenian",
    u"Slovak",
    u"Dutch (NL)",
    u"Czech",
    u"Portuguese (Portuguese)",
    u"Portuguese (Brazilian)",
    u"French",
    u"Italian",
    u"German",
    u"Norwegian",
    u"Swedish",
    u"Russian",
    u"English (US)",
};

// Modules run one after another in table order. An exception from one of them would leave the
// loop, and the modules below it would not be started.
void fmxZKReportLanguages_Initialize() {
  for (const TLanguageModule& Module : LanguageModules) Module.Initialize();
}

void fmxZKReportLanguages_Finalize() {
  for (size_t I = LanguageModuleCount; I > 0; --I) LanguageModules[I - 1].Finalize();
}

}  // namespace zk
