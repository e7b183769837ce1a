// Whole numbers and money amounts in words, in English, Russian and Portuguese
// (Portugal and Brazil).
//
// Entry points take the language as a code ("en", "ru", "ru-RU", "pt", "pt-BR",
// "pt-PT"; anything else is English), the currency as a code or sign ("usd",
// "$", "rub", "eur", "€", "brl", "r$", ...) and options as letters:
//   SpellNumber:   "f" feminine, "n" neuter (Russian, Portuguese); "$" hyphenated English style
//   SpellCurrency: "#" hundredths as digits, "0" no zero hundredths
//
// Choices made here where plain rules would spell wrongly:
// - Russian scale words and currency nouns agree with the last two digits of
//   their count: 11..14 take the plural ("сто одиннадцать тысяч", "двенадцать рублей").
// - Portuguese groups of millions and above are always masculine ("duas mil",
//   but "dois milhões"); a whole number of millions takes "de" before the
//   currency noun ("dois milhões de reais").
// - A fraction that rounds to a whole hundred hundredths carries into the units
//   (1.996 is "two dollars and zero cents").
// - A negative amount below one unit keeps its sign ("minus fifty cents").
// - An amount that is not a finite number within the 64-bit integer range gives "?".
// - The most negative 64-bit integer is spelled with its full magnitude.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "data/fmxZKReportTypes.h"
#include "rtl/UString.h"

namespace zk {

enum TNumLanguage : uint8_t { lEnglish, lRussian, lPortuguesePt, lPortugueseBr };

enum TZKSpellCurrencyOption : uint8_t { zkscoCentsAsNumbers, zkscoNoZeroCents };

// A set of TZKSpellCurrencyOption.
class TZKSpellCurrencyOptions {
 public:
  constexpr TZKSpellCurrencyOptions() = default;
  constexpr TZKSpellCurrencyOptions(std::initializer_list<TZKSpellCurrencyOption> L) {
    for (auto o : L) FBits |= Bit(o);
  }
  constexpr bool Contains(TZKSpellCurrencyOption O) const { return (FBits & Bit(O)) != 0; }
  constexpr void Include(TZKSpellCurrencyOption O) { FBits |= Bit(O); }
  constexpr void Exclude(TZKSpellCurrencyOption O) { FBits &= static_cast<uint8_t>(~Bit(O)); }
  constexpr bool operator==(const TZKSpellCurrencyOptions&) const = default;

 private:
  static constexpr uint8_t Bit(TZKSpellCurrencyOption O) { return static_cast<uint8_t>(1u << O); }
  uint8_t FBits = 0;
};

// When true, the English speller separates groups of thousands with ", "
// instead of " ". False at start-up.
extern bool KXSpellNumber_UseComma;

// ---- word tables ------------------------------------------------------------
// Gender of the Russian currency nouns by TZKCurrency: whole unit, hundredth.
extern const TZKGrammaticalGender Currency_Gender_Ru[5];
extern const TZKGrammaticalGender Currency_Small_Gender_Ru[5];

extern const char16_t* const SpellNumber_Digits_En[9];   // 1..9
extern const char16_t* const SpellNumber_Teens_En[10];   // 10..19
extern const char16_t* const SpellNumber_Tens_En[8];     // 20..90
extern const char16_t* const SpellNumber_Large_En[7];    // hundred .. quintillion
extern const char16_t* const Currency_1_En[5];
extern const char16_t* const Currency_Small_1_En[5];

extern const char16_t* const SpellNumber_Digits_Ru[9];
extern const char16_t* const SpellNumber_Digits_Fem_Ru[2];
extern const char16_t* const SpellNumber_Digits_Neu_Ru[1];
extern const char16_t* const SpellNumber_Teens_Ru[10];
extern const char16_t* const SpellNumber_Tens_Ru[8];
extern const char16_t* const SpellNumber_Hundreds_Ru[9];
extern const char16_t* const SpellNumber_Large_Root_Ru[6];  // 10^3 .. 10^18
extern const char16_t* const SpellNumber_Large_1_Ru[6];
extern const char16_t* const SpellNumber_Large_234_Ru[6];
extern const char16_t* const SpellNumber_Large_Ru[6];
extern const char16_t* const Currency_Root_Ru[5];
extern const char16_t* const Currency_1_Ru[5];
extern const char16_t* const Currency_234_Ru[5];
extern const char16_t* const Currency_Ru[5];
extern const char16_t* const Currency_Small_Root_Ru[5];
extern const char16_t* const Currency_Small_1_Ru[5];
extern const char16_t* const Currency_Small_234_Ru[5];
extern const char16_t* const Currency_Small_Ru[5];

extern const char16_t* const SpellNumber_Digits_Pt[9];
extern const char16_t* const SpellNumber_Digits_Fem_Pt[2];
extern const char16_t* const SpellNumber_Teens_PtBr[10];
extern const char16_t* const SpellNumber_Tens_Pt[8];
extern const char16_t* const SpellNumber_Hundreds_Root_Pt[8];  // 200..900
extern const char16_t* const SpellNumber_Large_Root_Pt[5];     // 10^6 .. 10^18
extern const char16_t* const Currency_1_Pt[5];
extern const char16_t* const Currency_Pt[5];
extern const char16_t* const Currency_Small_1_Pt[5];
extern const char16_t* const Currency_Small_Pt[5];

// ---- entry points -------------------------------------------------------------
UnicodeString SpellNumber(int64_t Value, const UnicodeString& Lang, const UnicodeString& Options);
UnicodeString SpellCurrency(double Value, const UnicodeString& Lang, const UnicodeString& Currency,
                            const UnicodeString& Options);

// ---- per language ---------------------------------------------------------------
// The spellers of (Units, Cents) give "?" when Cents is outside 0..100.
UnicodeString SpellNumber_En(int64_t Value, bool Hyphen);
UnicodeString SpellCurrency_En(int64_t Units, int64_t Cents, TZKSpellCurrencyOptions Options, TZKCurrency Currency);
UnicodeString SpellCurrency_En(double Value, TZKSpellCurrencyOptions Options, TZKCurrency Currency);

UnicodeString SpellNumber_Ru(int64_t Value, TZKGrammaticalGender Gender);
UnicodeString SpellCurrency_Ru(int64_t Units, int64_t Cents, TZKSpellCurrencyOptions Options, TZKCurrency Currency);
UnicodeString SpellCurrency_Ru(double Value, TZKSpellCurrencyOptions Options, TZKCurrency Currency);

UnicodeString SpellNumber_Pt(int64_t Value, TZKGrammaticalGender Gender, bool Brazil);
UnicodeString SpellCurrency_Pt(int64_t Units, int64_t Cents, bool Brazil, TZKSpellCurrencyOptions Options,
                               TZKCurrency Currency);
UnicodeString SpellCurrency_Pt(double Value, bool Brazil, TZKSpellCurrencyOptions Options, TZKCurrency Currency);

// ---- helpers (exported for tests and hosts) -------------------------------------
UnicodeString SpellHundreds_En(int N, bool Hyphen);
UnicodeString SpellHundreds_Ru(int N, TZKGrammaticalGender Gender);
UnicodeString SpellHundreds_Pt(int N, TZKGrammaticalGender Gender, bool Brazil);
UnicodeString GetCurrencyName_Ru(int64_t Count, TZKCurrency Currency);
UnicodeString GetSmallCurrencyName_Ru(int64_t Count, TZKCurrency Currency);
TNumLanguage StringToNumLanguage(const UnicodeString& Lang);
TZKGrammaticalGender StringToGrammaticalGender(const UnicodeString& Options);
TZKCurrency StringToCurrency(const UnicodeString& Currency);

}  // namespace zk
