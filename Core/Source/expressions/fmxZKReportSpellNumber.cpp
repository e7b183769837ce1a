/*
 * Turns integers and money amounts into words in English, Russian or Portuguese. SpellNumber and
 * SpellCurrency read the language, currency and option strings, then call one speller per
 * language. A floating-point amount first passes through SplitAmount, which yields signed whole
 * units and unsigned hundredths for the integer overload. Integers are cut into groups of three
 * digits and spelled from the lowest group up, each new group going in front of the words so far.
 * Input that cannot be spelled gives "?" instead of an exception. KXSpellNumber_UseComma is the
 * one mutable global, read by the English speller.
 */
#include "expressions/fmxZKReportSpellNumber.h"

#include <cmath>

#include "rtl/SysUtils.h"

namespace zk {

// Read at each join of two groups in SpellMagnitude_En, so it affects English money amounts as
// well as plain numbers.
bool KXSpellNumber_UseComma = false;

// ---- word tables ------------------------------------------------------------

const TZKGrammaticalGender Currency_Gender_Ru[5] = {zkggNeuter, zkggMale, zkggMale, zkggMale, zkggMale};
// The fourth entry is feminine where the whole unit is masculine: "два рубля" but "две копейки".
const TZKGrammaticalGender Currency_Small_Gender_Ru[5] = {zkggNeuter, zkggMale, zkggMale, zkggFemale, zkggMale};

const char16_t* const SpellNumber_Digits_En[9] = {u"one", u"two",   u"three", u"four", u"five",
                                                  u"six", u"seven", u"eight", u"nine"};
const char16_t* const SpellNumber_Teens_En[10] = {u"ten",     u"eleven",  u"twelve",    u"thirteen", u"fourteen",
                                                  u"fifteen", u"sixteen", u"seventeen", u"eighteen", u"nineteen"};
const char16_t* const SpellNumber_Tens_En[8] = {u"twenty", u"thirty",  u"forty",  u"fifty",
                                                u"sixty",  u"seventy", u"eighty", u"ninety"};
// Indexed directly by group number. Group 0 takes no scale word, so "hundred" just keeps
// "thousand" at index 1; SpellHundreds_En writes its own " hundred ".
const char16_t* const SpellNumber_Large_En[7] = {u"hundred",     u"thousand",    u"million",    u"billion",
                                                 u"trillion",    u"quadrillion", u"quintillion"};
const char16_t* const Currency_1_En[5] = {u"", u"dollar", u"euro", u"ruble", u"real"};
const char16_t* const Currency_Small_1_En[5] = {u"", u"cent", u"cent", u"kopek", u"centavo"};

const char16_t* const SpellNumber_Digits_Ru[9] = {u"один", u"два",  u"три",    u"четыре", u"пять",
                                                  u"шесть", u"семь", u"восемь", u"девять"};
// Feminine forms exist for 1 and 2 alone, so a lookup here needs Units <= 2.
const char16_t* const SpellNumber_Digits_Fem_Ru[2] = {u"одна", u"две"};
const char16_t* const SpellNumber_Digits_Neu_Ru[1] = {u"одно"};
const char16_t* const SpellNumber_Teens_Ru[10] = {u"десять",       u"одиннадцать", u"двенадцать",  u"тринадцать",
                                                  u"четырнадцать", u"пятнадцать",  u"шестнадцать", u"семнадцать",
                                                  u"восемнадцать", u"девятнадцать"};
const char16_t* const SpellNumber_Tens_Ru[8] = {u"двадцать",   u"тридцать",  u"сорок",      u"пятьдесят",
                                                u"шестьдесят", u"семьдесят", u"восемьдесят", u"девяносто"};
const char16_t* const SpellNumber_Hundreds_Ru[9] = {u"сто",     u"двести",  u"триста",    u"четыреста", u"пятьсот",
                                                    u"шестьсот", u"семьсот", u"восемьсот", u"девятьсот"};
// Starts at thousands, so group K sits at index K - 1. The three ending tables below share that
// index: "тысяч" plus "а", "и" or nothing gives the forms for 1, for 2..4 and for the rest.
const char16_t* const SpellNumber_Large_Root_Ru[6] = {u"тысяч",    u"миллион",     u"миллиард",
                                                      u"триллион", u"квадриллион", u"квинтиллион"};
const char16_t* const SpellNumber_Large_1_Ru[6] = {u"а", u"", u"", u"", u"", u""};
const char16_t* const SpellNumber_Large_234_Ru[6] = {u"и", u"а", u"а", u"а", u"а", u"а"};
const char16_t* const SpellNumber_Large_Ru[6] = {u"", u"ов", u"ов", u"ов", u"ов", u"ов"};
// Holds the unchanging part of each noun, completed from the ending tables: "рубл" + "ь", "я" or
// "ей". Slot 0 is empty in the root and the endings, so an unresolved zkcDefault gives an empty
// noun.
const char16_t* const Currency_Root_Ru[5] = {u"", u"доллар", u"евро", u"рубл", u"реал"};
const char16_t* const Currency_1_Ru[5] = {u"", u"", u"", u"ь", u""};
const char16_t* const Currency_234_Ru[5] = {u"", u"а", u"", u"я", u"а"};
const char16_t* const Currency_Ru[5] = {u"", u"ов", u"", u"ей", u"ов"};
const char16_t* const Currency_Small_Root_Ru[5] = {u"", u"цент", u"евроцент", u"копе", u"сентаво"};
const char16_t* const Currency_Small_1_Ru[5] = {u"", u"", u"", u"йка", u""};
const char16_t* const Currency_Small_234_Ru[5] = {u"", u"а", u"а", u"йки", u""};
const char16_t* const Currency_Small_Ru[5] = {u"", u"ов", u"ов", u"ек", u""};

const char16_t* const SpellNumber_Digits_Pt[9] = {u"um",   u"dois", u"três", u"quatro", u"cinco",
                                                  u"seis", u"sete", u"oito", u"nove"};
const char16_t* const SpellNumber_Digits_Fem_Pt[2] = {u"uma", u"duas"};
const char16_t* const SpellNumber_Teens_PtBr[10] = {u"dez",    u"onze",      u"doze",      u"treze",   u"catorze",
                                                    u"quinze", u"dezesseis", u"dezessete", u"dezoito", u"dezenove"};
const char16_t* const SpellNumber_Tens_Pt[8] = {u"vinte",    u"trinta",  u"quarenta", u"cinquenta",
                                                u"sessenta", u"setenta", u"oitenta",  u"noventa"};
// Indexed by H - 2; the code appends "os" or "as" for gender. 100 is irregular and handled in
// SpellHundreds_Pt.
const char16_t* const SpellNumber_Hundreds_Root_Pt[8] = {u"duzent",   u"trezent", u"quatrocent", u"quinhent",
                                                         u"seiscent", u"setecent", u"oitocent",  u"novecent"};
// Indexed by K - 2 and completed with "hão" or "hões": "mil" + "hão" is "milhão". The word for a
// thousand, also "mil", is written by SpellNumber_Pt itself.
const char16_t* const SpellNumber_Large_Root_Pt[5] = {u"mil", u"bil", u"tril", u"quatril", u"quintil"};
const char16_t* const Currency_1_Pt[5] = {u"", u"dólar", u"euro", u"rublo", u"real"};
const char16_t* const Currency_Pt[5] = {u"", u"dólares", u"euro", u"rublos", u"reais"};
const char16_t* const Currency_Small_1_Pt[5] = {u"", u"cent", u"cêntimo", u"copeque", u"centavo"};
const char16_t* const Currency_Small_Pt[5] = {u"", u"cents", u"cêntimos", u"copeques", u"centavos"};

namespace {

// The magnitude of a 64-bit value; the most negative value has no positive
// counterpart in 64 bits, its magnitude fits an unsigned one.
uint64_t Magnitude(int64_t V) { return V < 0 ? 0 - static_cast<uint64_t>(V) : static_cast<uint64_t>(V); }

// Groups of three digits from the right: Groups[0] units, [1] thousands, ...
struct TDigitGroups {
  // Seven groups hold 21 digits; the largest uint64_t has 20.
  int Values[7] = {};
  int Count = 0;  // number of groups up to the highest non-zero one
};

// 1002003 gives Values {3, 2, 1} and Count 3. Zero gives Count 0 and so no words, which is why the
// number spellers return their word for zero before splitting.
TDigitGroups SplitGroups(uint64_t V) {
  TDigitGroups G;
  while (V != 0 && G.Count < 7) {
    G.Values[G.Count++] = static_cast<int>(V % 1000);
    V /= 1000;
  }
  return G;
}

// 100 is accepted even though SplitAmount turns it into a carry: a direct caller of the integer
// overloads may pass it and gets "one hundred cents".
bool IsInCentsRange(int64_t Cents) { return Cents >= 0 && Cents <= 100; }

// Expects a non-negative N, which IsInCentsRange has ensured for the callers. 7 gives "07"; 100
// stays "100".
UnicodeString TwoDigits(int64_t N) {
  UnicodeString S = IntToStr(N);
  if (S.size() < 2) S.insert(S.begin(), u'0');
  return S;
}

// The index of a currency in the word tables; the default is resolved by each language.
int CurrencyIndex(TZKCurrency C) {
  // Values outside the tables fall back to slot 0, so the result can index any five-entry currency
  // table.
  int I = static_cast<int>(C);
  return I >= 0 && I < 5 ? I : 0;
}

// Splits an amount into whole units and hundredths. The units are truncated
// toward zero; the hundredths are the rounded fraction (halves to even), and a
// fraction that rounds to 100 hundredths carries into the units. False for an
// amount that is not finite or has no 64-bit whole part.
bool SplitAmount(double Value, int64_t& Units, int64_t& Cents) {
  Units = 0;
  Cents = 0;
  // Must precede the cast below, because converting an out-of-range double to int64_t is undefined
  // behaviour. The bounds are powers of two that a double holds exactly, whereas the largest
  // int64_t would round up to 2^63.
  if (!std::isfinite(Value) || Value <= -9223372036854775808.0 || Value >= 9223372036854775808.0) return false;
  double W = std::trunc(Value);
  Units = static_cast<int64_t>(W);
  // fabs leaves the sign to Units alone: -2.5 gives -2 and 50. When Units is 0 the sign is lost
  // here, and the double overloads restore it from Value. nearbyint follows the current rounding
  // mode, which is halves to even by default.
  double C = std::fabs(std::nearbyint((Value - W) * 100.0));
  Cents = static_cast<int64_t>(C);
  if (Cents >= 100) {
    Cents = 0;
    // The direction comes from Value because Units may be 0: -0.996 gives 0 and 100 hundredths,
    // which become -1 and 0.
    int64_t Step = Value < 0 ? -1 : 1;
    if (__builtin_add_overflow(Units, Step, &Units)) return false;
  }
  return true;
}

bool StartsWith(const UnicodeString& S, const UnicodeString& Prefix) {
  return S.size() >= Prefix.size() && S.compare(0, Prefix.size(), Prefix) == 0;
}

// The Russian ending group of a count: 0 for "1", 1 for "2..4", 2 for the rest.
// Counts ending in 11..19 take the rest's form.
int RussianCountForm(uint64_t A) {
  uint64_t T = A % 100;
  // The last two digits must be tested before the last one: 111 ends in 1 but gives 2, while 21
  // gives 0. A count of 0 also ends up at 2, as in "ноль рублей".
  if (T >= 11 && T <= 19) return 2;
  uint64_t D = A % 10;
  if (D == 1) return 0;
  if (D >= 2 && D <= 4) return 1;
  return 2;
}

}  // namespace

// ---- helpers ------------------------------------------------------------------

TNumLanguage StringToNumLanguage(const UnicodeString& Lang) {
  // Russian accepts any region after "ru-", Portuguese just the exact codes below, so "pt_BR" with
  // an underscore falls through to English.
  UnicodeString L = LowerCase(Lang);
  if (L == u"ru" || StartsWith(L, u"ru-")) return lRussian;
  if (L == u"pt" || L == u"pt-br") return lPortugueseBr;
  if (L == u"pt-pt") return lPortuguesePt;
  return lEnglish;
}

TZKGrammaticalGender StringToGrammaticalGender(const UnicodeString& Options) {
  UnicodeString O = LowerCase(Options);
  // The letter may stand anywhere in the string, other characters are ignored, and "f" wins when
  // both letters are present.
  if (O.find(u'f') != UnicodeString::npos) return zkggFemale;
  if (O.find(u'n') != UnicodeString::npos) return zkggNeuter;
  return zkggMale;
}

TZKCurrency StringToCurrency(const UnicodeString& Currency) {
  // An unknown code is not an error: it yields zkcDefault, which each SpellCurrency function
  // replaces with its own language's currency.
  UnicodeString C = LowerCase(Currency);
  if (C == u"usd" || C == u"$") return zkcUSD;
  if (C == u"sur" || C == u"rur" || C == u"rub" || C == u"\u20BD") return zkcRUB;
  if (C == u"eur" || C == u"euro" || C == u"\u20AC") return zkcEUR;
  if (C == u"brl" || C == u"r$") return zkcBRL;
  return zkcDefault;
}

// ---- English ----------------------------------------------------------------------

UnicodeString SpellHundreds_En(int N, bool Hyphen) {
  // Keeps the table indexes below in range. 0 passes and gives an empty string; the word for zero
  // belongs to the callers.
  if (N < 0 || N > 999) return u"?";
  UnicodeString Words;
  int R = N % 100;
  // 10..19 are single words. Taking them out here leaves Tens as 0 or 2..9 in the other branch, so
  // Tens - 2 cannot go negative.
  if (R >= 10 && R <= 19) {
    Words = SpellNumber_Teens_En[R - 10];
  } else {
    int Units = R % 10, Tens = R / 10;
    if (Units != 0) Words = SpellNumber_Digits_En[Units - 1];
    if (Tens != 0) {
      UnicodeString T = SpellNumber_Tens_En[Tens - 2];
      Words = Words.empty() ? T : T + (Hyphen ? u"-" : u" ") + Words;
    }
  }
  int H = N / 100;
  if (H != 0) {
    // Hyphen selects a whole style, not just the dash: 123 is "one hundred twenty-three" with it
    // and "one hundred and twenty three" without.
    if (!Words.empty() && !Hyphen) Words = u"and " + Words;
    Words = UnicodeString(SpellNumber_Digits_En[H - 1]) + u" hundred " + Words;
  }
  // An exact hundred leaves a trailing space after "hundred", removed here.
  return Trim(Words);
}

namespace {

UnicodeString SpellMagnitude_En(uint64_t V, bool Hyphen) {
  TDigitGroups G = SplitGroups(V);
  UnicodeString Words;
  for (int K = 0; K < G.Count; ++K) {
    // An empty group is dropped together with its scale word: 1000003 is "one million three".
    if (G.Values[K] == 0) continue;
    UnicodeString Group = SpellHundreds_En(G.Values[K], Hyphen);
    if (K > 0) Group += UnicodeString(u" ") + SpellNumber_Large_En[K];
    // Words holds the lower groups already spelled. 1002003 grows from "three" to "two thousand
    // three" to "one million two thousand three".
    if (!Words.empty()) Group += (KXSpellNumber_UseComma ? u", " : u" ") + Words;
    Words = std::move(Group);
  }
  return Words;
}

}  // namespace

UnicodeString SpellNumber_En(int64_t Value, bool Hyphen) {
  if (Value == 0) return u"zero";
  UnicodeString Words = SpellMagnitude_En(Magnitude(Value), Hyphen);
  return Value < 0 ? u"minus " + Words : Words;
}

// The sign of a negative amount has to be in Units, as negative Cents are refused. (5, 7) in
// dollars gives "five dollars and seven cents", or "five dollars and 07/100" with
// zkscoCentsAsNumbers, which drops the hundredth noun.
UnicodeString SpellCurrency_En(int64_t Units, int64_t Cents, TZKSpellCurrencyOptions Options, TZKCurrency Currency) {
  if (!IsInCentsRange(Cents)) return u"?";
  int C = CurrencyIndex(Currency == zkcDefault ? zkcUSD : Currency);
  UnicodeString Noun = Currency_1_En[C], Small = Currency_Small_1_En[C];
  if (Units == 0 && Cents == 0) {
    UnicodeString S = u"zero " + Noun + u"s";
    if (!Options.Contains(zkscoNoZeroCents)) {
      if (Options.Contains(zkscoCentsAsNumbers))
        S += u" and 00/100";
      else
        S += u" and zero " + Small + u"s";
    }
    return S;
  }
  UnicodeString UnitsPart;
  if (Units == 0)
    UnitsPart = u"only ";
  else
    UnitsPart = SpellNumber_En(Units, true) + u" " + Noun + (Magnitude(Units) == 1 ? u"" : u"s");
  // Units cannot be 0 here, since zero with zero returned above, so UnitsPart is a complete
  // phrase.
  if (Cents == 0 && Options.Contains(zkscoNoZeroCents)) return UnitsPart;
  UnicodeString CentsPart;
  if (Options.Contains(zkscoCentsAsNumbers))
    CentsPart = TwoDigits(Cents) + u"/100";
  else
    CentsPart = SpellNumber_En(Cents, true) + u" " + Small + (Cents == 1 ? u"" : u"s");
  // Without whole units the main currency is not named: (0, 50) gives "only fifty cents".
  return Units != 0 ? UnitsPart + u" and " + CentsPart : u"only " + CentsPart;
}

UnicodeString SpellCurrency_En(double Value, TZKSpellCurrencyOptions Options, TZKCurrency Currency) {
  int64_t Units, Cents;
  if (!SplitAmount(Value, Units, Cents)) return u"?";
  // Non-zero negative Units already bring "minus" from SpellNumber_En: -1.5 gives "minus one
  // dollar and fifty cents". The sign is therefore added below just for Units of 0.
  UnicodeString S = SpellCurrency_En(Units, Cents, Options, Currency);
  // Below one unit the sign would be lost: "only fifty cents" becomes "minus fifty cents".
  if (Value < 0 && Units == 0 && Cents != 0 && StartsWith(S, u"only ")) S = u"minus " + S.substr(5);
  return S;
}

// ---- Russian ----------------------------------------------------------------------

UnicodeString SpellHundreds_Ru(int N, TZKGrammaticalGender Gender) {
  if (N < 0 || N > 999) return u"?";
  UnicodeString Words;
  int R = N % 100;
  if (R >= 10 && R <= 19) {
    Words = SpellNumber_Teens_Ru[R - 10];
  } else {
    int Units = R % 10, Tens = R / 10;
    if (Units != 0) {
      // Gender changes the last digit only: 1 and 2 for feminine, 1 for neuter, so feminine 21 is
      // "двадцать одна". The words for 10..19 have no gender.
      if (Gender == zkggFemale && Units <= 2)
        Words = SpellNumber_Digits_Fem_Ru[Units - 1];
      else if (Gender == zkggNeuter && Units == 1)
        Words = SpellNumber_Digits_Neu_Ru[0];
      else
        Words = SpellNumber_Digits_Ru[Units - 1];
    }
    // Round tens or hundreds leave a trailing space, which the final Trim removes.
    if (Tens != 0) Words = UnicodeString(SpellNumber_Tens_Ru[Tens - 2]) + u" " + Words;
  }
  int H = N / 100;
  if (H != 0) Words = UnicodeString(SpellNumber_Hundreds_Ru[H - 1]) + u" " + Words;
  return Trim(Words);
}

UnicodeString SpellNumber_Ru(int64_t Value, TZKGrammaticalGender Gender) {
  if (Value == 0) return u"ноль";
  TDigitGroups G = SplitGroups(Magnitude(Value));
  UnicodeString Words;
  for (int K = 0; K < G.Count; ++K) {
    int V = G.Values[K];
    if (V == 0) continue;
    // The requested gender applies to the lowest group, which counts the caller's noun. Thousands
    // are feminine and higher scales masculine in Russian: 2002 with zkggMale is "две тысячи два".
    TZKGrammaticalGender GroupGender = K == 0 ? Gender : (K == 1 ? zkggFemale : zkggMale);
    UnicodeString Group = SpellHundreds_Ru(V, GroupGender);
    if (K > 0) {
      const char16_t* const* Endings[3] = {SpellNumber_Large_1_Ru, SpellNumber_Large_234_Ru, SpellNumber_Large_Ru};
      // The ending follows this group's value, not the whole number: 21000 has V = 21, form 0, and
      // gives "двадцать одна тысяча"; 5000 gives "пять тысяч".
      Group += UnicodeString(u" ") + SpellNumber_Large_Root_Ru[K - 1] + Endings[RussianCountForm(V)][K - 1];
    }
    if (!Words.empty()) Group += u" " + Words;
    Words = std::move(Group);
  }
  return Value < 0 ? u"минус " + Words : Words;
}

// Pass a resolved currency, as zkcDefault gives an empty name. The form depends on the magnitude,
// so -1 and 1 agree; 22 gives "рубля".
UnicodeString GetCurrencyName_Ru(int64_t Count, TZKCurrency Currency) {
  int C = CurrencyIndex(Currency);
  const char16_t* const* Endings[3] = {Currency_1_Ru, Currency_234_Ru, Currency_Ru};
  return UnicodeString(Currency_Root_Ru[C]) + Endings[RussianCountForm(Magnitude(Count))][C];
}

UnicodeString GetSmallCurrencyName_Ru(int64_t Count, TZKCurrency Currency) {
  int C = CurrencyIndex(Currency);
  const char16_t* const* Endings[3] = {Currency_Small_1_Ru, Currency_Small_234_Ru, Currency_Small_Ru};
  return UnicodeString(Currency_Small_Root_Ru[C]) + Endings[RussianCountForm(Magnitude(Count))][C];
}

UnicodeString SpellCurrency_Ru(int64_t Units, int64_t Cents, TZKSpellCurrencyOptions Options, TZKCurrency Currency) {
  if (!IsInCentsRange(Cents)) return u"?";
  // Names and genders must both be looked up with the resolved currency; the raw zkcDefault would
  // leave the nouns empty.
  TZKCurrency Cur = Currency == zkcDefault ? zkcRUB : Currency;
  int C = CurrencyIndex(Cur);
  if (Units == 0 && Cents == 0) {
    UnicodeString S = u"ноль " + GetCurrencyName_Ru(0, Cur);
    if (!Options.Contains(zkscoNoZeroCents)) S += u" 00 " + GetSmallCurrencyName_Ru(0, Cur);
    return S;
  }
  // Zero units are spelled out, unlike in English: (0, 50) gives "ноль рублей пятьдесят копеек".
  UnicodeString S = SpellNumber_Ru(Units, Currency_Gender_Ru[C]) + u" " + GetCurrencyName_Ru(Units, Cur);
  if (Cents == 0 && Options.Contains(zkscoNoZeroCents)) return S;
  // Zero hundredths are written as digits even without zkscoCentsAsNumbers: "пять рублей 00
  // копеек".
  UnicodeString CentsText = (Options.Contains(zkscoCentsAsNumbers) || Cents == 0)
                                ? TwoDigits(Cents)
                                : SpellNumber_Ru(Cents, Currency_Small_Gender_Ru[C]);
  return S + u" " + CentsText + u" " + GetSmallCurrencyName_Ru(Cents, Cur);
}

UnicodeString SpellCurrency_Ru(double Value, TZKSpellCurrencyOptions Options, TZKCurrency Currency) {
  int64_t Units, Cents;
  if (!SplitAmount(Value, Units, Cents)) return u"?";
  UnicodeString S = SpellCurrency_Ru(Units, Cents, Options, Currency);
  // SpellNumber_Ru writes the minus for non-zero Units, so adding it in other cases would double
  // it. -0.5 gives "минус ноль рублей пятьдесят копеек".
  if (Value < 0 && Units == 0 && Cents != 0) S = u"минус " + S;
  return S;
}

// ---- Portuguese -------------------------------------------------------------------

UnicodeString SpellHundreds_Pt(int N, TZKGrammaticalGender Gender, bool Brazil) {
  if (N < 0 || N > 999) return u"?";
  // "cem" is for exactly 100; 101..199 take "cento" below, as in "cento e um". Inside a larger
  // number the same rule gives "cem mil".
  if (N == 100) return u"cem";
  // Neuter is treated as masculine. Gender affects 1, 2 and the hundreds from 200 up: feminine 202
  // is "duzentas e duas".
  bool Fem = Gender == zkggFemale;
  UnicodeString Words;
  int R = N % 100;
  if (R >= 10 && R <= 19) {
    Words = SpellNumber_Teens_PtBr[R - 10];
    // Index 3 is the "e" right after "dez". 18 is left out because "dezoito" has no such letter.
    if (!Brazil && (R == 16 || R == 17 || R == 19)) Words[3] = u'a';  // dezasseis, dezassete, dezanove
  } else {
    int Units = R % 10, Tens = R / 10;
    if (Units != 0) Words = (Fem && Units <= 2) ? SpellNumber_Digits_Fem_Pt[Units - 1] : SpellNumber_Digits_Pt[Units - 1];
    if (Tens != 0) {
      UnicodeString T = SpellNumber_Tens_Pt[Tens - 2];
      Words = Words.empty() ? T : T + u" e " + Words;
    }
  }
  int H = N / 100;
  if (H != 0) {
    UnicodeString HW = H == 1 ? UnicodeString(u"cento") : UnicodeString(SpellNumber_Hundreds_Root_Pt[H - 2]) + (Fem ? u"as" : u"os");
    Words = Words.empty() ? HW : HW + u" e " + Words;
  }
  return Words;
}

UnicodeString SpellNumber_Pt(int64_t Value, TZKGrammaticalGender Gender, bool Brazil) {
  if (Value == 0) return u"zero";
  TDigitGroups G = SplitGroups(Magnitude(Value));
  UnicodeString Words;
  for (int K = 0; K < G.Count; ++K) {
    int V = G.Values[K];
    if (V == 0) continue;
    UnicodeString Group;
    // One thousand is plain "mil", without "um"; other counts are spelled, as in "dois mil".
    if (K == 1 && V == 1) {
      Group = u"mil";
    } else {
      // milhão, bilhão, ... are masculine nouns: their counts are masculine whatever the gender asked.
      Group = SpellHundreds_Pt(V, K >= 2 ? zkggMale : Gender, Brazil);
      if (K == 1)
        Group += u" mil";
      else if (K >= 2)
        Group += UnicodeString(u" ") + SpellNumber_Large_Root_Pt[K - 2] + (V == 1 ? u"hão" : u"hões");
    }
    if (!Words.empty()) {
      // Words is non-empty only after an earlier pass, so K is at least 1 and K - 1 is a valid
      // index.
      int Lower = G.Values[K - 1];
      // "e" goes before a lower group under 100 and, after thousands, before an exact hundred:
      // 2001 is "dois mil e um", 1200 "mil e duzentos", but 1234 "mil duzentos e trinta e quatro".
      bool And = Lower < 100 || (K == 1 && Lower % 100 == 0);
      Group += (And ? u" e " : u" ") + Words;
    }
    Words = std::move(Group);
  }
  return Value < 0 ? u"menos " + Words : Words;
}

UnicodeString SpellCurrency_Pt(int64_t Units, int64_t Cents, bool Brazil, TZKSpellCurrencyOptions Options,
                               TZKCurrency Currency) {
  if (!IsInCentsRange(Cents)) return u"?";
  // The default currency depends on the variant: real for Brazil, euro for Portugal.
  int C = CurrencyIndex(Currency == zkcDefault ? (Brazil ? zkcBRL : zkcEUR) : Currency);
  bool AsNumbers = Options.Contains(zkscoCentsAsNumbers);
  // Digits are not padded here, unlike in English and Russian: 5 hundredths give "5".
  auto CentsText = [&]() { return AsNumbers ? IntToStr(Cents) : SpellNumber_Pt(Cents, zkggMale, Brazil); };
  auto SmallNoun = [&]() { return UnicodeString(Cents == 1 ? Currency_Small_1_Pt[C] : Currency_Small_Pt[C]); };
  if (Units == 0 && Cents == 0) {
    UnicodeString S = u"zero " + UnicodeString(Currency_Pt[C]);
    if (!Options.Contains(zkscoNoZeroCents))
      S += (AsNumbers ? u" e 0 " : u" e zero ") + UnicodeString(Currency_Small_Pt[C]);
    return S;
  }
  // With no whole units the currency follows in the singular after "de": (0, 50) gives "cinquenta
  // centavos de real".
  if (Units == 0) return CentsText() + u" " + SmallNoun() + u" de " + Currency_1_Pt[C];
  // The magnitude lets negative amounts follow the same noun rules: -1 takes the singular and
  // -2000000 takes "de".
  uint64_t A = Magnitude(Units);
  UnicodeString S = SpellNumber_Pt(Units, zkggMale, Brazil) + u" ";
  // A whole number of millions takes "de": "dois milhões de reais".
  if (A >= 1000000 && A % 1000000 == 0) S += u"de ";
  S += A == 1 ? Currency_1_Pt[C] : Currency_Pt[C];
  if (Cents == 0 && Options.Contains(zkscoNoZeroCents)) return S;
  return S + u" e " + CentsText() + u" " + SmallNoun();
}

UnicodeString SpellCurrency_Pt(double Value, bool Brazil, TZKSpellCurrencyOptions Options, TZKCurrency Currency) {
  int64_t Units, Cents;
  if (!SplitAmount(Value, Units, Cents)) return u"?";
  UnicodeString S = SpellCurrency_Pt(Units, Cents, Brazil, Options, Currency);
  // -0.5 gives "menos cinquenta centavos de real"; for non-zero Units SpellNumber_Pt has already
  // written "menos".
  if (Value < 0 && Units == 0 && Cents != 0) S = u"menos " + S;
  return S;
}

// ---- entry points -------------------------------------------------------------------

UnicodeString SpellNumber(int64_t Value, const UnicodeString& Lang, const UnicodeString& Options) {
  // Options means different things by language: gender letters for Russian and Portuguese, "$" for
  // English. Characters of the other kind are ignored.
  switch (StringToNumLanguage(Lang)) {
    case lRussian:
      return SpellNumber_Ru(Value, StringToGrammaticalGender(Options));
    case lPortuguesePt:
      return SpellNumber_Pt(Value, StringToGrammaticalGender(Options), false);
    case lPortugueseBr:
      return SpellNumber_Pt(Value, StringToGrammaticalGender(Options), true);
    default:
      return SpellNumber_En(Value, Options.find(u'$') != UnicodeString::npos);
  }
}

UnicodeString SpellCurrency(double Value, const UnicodeString& Lang, const UnicodeString& Currency,
                            const UnicodeString& Options) {
  TZKSpellCurrencyOptions Opts;
  // Each option is looked for on its own, so order does not matter and both may be set.
  if (Options.find(u'#') != UnicodeString::npos) Opts.Include(zkscoCentsAsNumbers);
  if (Options.find(u'0') != UnicodeString::npos) Opts.Include(zkscoNoZeroCents);
  TZKCurrency Cur = StringToCurrency(Currency);
  switch (StringToNumLanguage(Lang)) {
    case lRussian:
      return SpellCurrency_Ru(Value, Opts, Cur);
    case lPortuguesePt:
      return SpellCurrency_Pt(Value, false, Opts, Cur);
    case lPortugueseBr:
      return SpellCurrency_Pt(Value, true, Opts, Cur);
    default:
      return SpellCurrency_En(Value, Opts, Cur);
  }
}

}  // namespace zk
