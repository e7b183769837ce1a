/*
 * Checks the wording of numbers and money amounts in English, Russian and Portuguese. Each table
 * row gives a value, a language code and option characters, with a currency for amounts, and the
 * result is compared as UTF-8 text. One test turns on a global comma switch and has to turn it off
 * again, since the tables expect it off. The last tests go below that string interface: they pass
 * units and hundredths separately to the speller of each language, and check how text codes map to
 * languages, genders and currencies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ExprTestUtil.h"
#include "expressions/fmxZKReportSpellNumber.h"

namespace zk {
namespace {

using test::Utf8;

// Options is a set of characters: "$" changes the English style, and "f" or "n" in either case
// picks a gender. An empty Lang gives English, as does a code that isn't known, such as "de".
struct NumberCase {
  int64_t Value;
  const char* Lang;
  const char* Options;
  const char* Words;
};

class SpelledNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SpelledNumbers, MatchTheLanguage) {
  const NumberCase& C = GetParam();
  EXPECT_EQ(Utf8(SpellNumber(C.Value, U(C.Lang), U(C.Options))), C.Words) << C.Value << " " << C.Lang;
}

// "$" does two things: it joins tens and units with a hyphen and drops the "and" after "hundred",
// so 121 becomes "one hundred twenty-one". There is no "and" between groups (1005 is "one thousand
// five"), and groups of zero are left out. The smallest int64 has no positive counterpart in its
// own type, so negating it there would overflow; its words must end in "eight", one more than the
// largest value.
INSTANTIATE_TEST_SUITE_P(
    English, SpelledNumbers,
    ::testing::Values(
        NumberCase{0, "", "", "zero"}, NumberCase{-15, "en", "", "minus fifteen"},
        NumberCase{1000000, "en", "", "one million"}, NumberCase{21, "en", "$", "twenty-one"},
        NumberCase{21, "en", "", "twenty one"}, NumberCase{105, "", "", "one hundred and five"},
        NumberCase{121, "", "", "one hundred and twenty one"}, NumberCase{105, "", "$", "one hundred five"},
        NumberCase{121, "", "$", "one hundred twenty-one"}, NumberCase{1005, "", "", "one thousand five"},
        NumberCase{40, "de", "", "forty"}, NumberCase{1000001000, "", "", "one billion one thousand"},
        NumberCase{std::numeric_limits<int64_t>::max(), "", "",
                   "nine quintillion two hundred and twenty three quadrillion three hundred and seventy two trillion "
                   "thirty six billion eight hundred and fifty four million seven hundred and seventy five thousand "
                   "eight hundred and seven"},
        NumberCase{std::numeric_limits<int64_t>::min(), "", "$",
                   "minus nine quintillion two hundred twenty-three quadrillion three hundred seventy-two trillion "
                   "thirty-six billion eight hundred fifty-four million seven hundred seventy-five thousand "
                   "eight hundred eight"}));

// The word for thousand is feminine, so its group ends in "одна" or "две" without any option,
// while millions take "один" and "два". The noun's form depends on the last two digits, not just
// the last: 121000 takes "тысяча", but 111000 and 112000 take "тысяч", because 11 and 12 are
// exceptions.
INSTANTIATE_TEST_SUITE_P(
    Russian, SpelledNumbers,
    ::testing::Values(
        NumberCase{0, "ru", "", "ноль"}, NumberCase{-3, "ru", "", "минус три"},
        NumberCase{1000, "ru", "", "одна тысяча"}, NumberCase{2000, "RU", "", "две тысячи"},
        NumberCase{5000, "ru-RU", "", "пять тысяч"}, NumberCase{2000000, "RU-RU", "", "два миллиона"},
        NumberCase{5000000, "ru", "", "пять миллионов"}, NumberCase{21000000, "ru", "", "двадцать один миллион"},
        NumberCase{21, "ru", "f", "двадцать одна"}, NumberCase{21, "ru", "N", "двадцать одно"},
        NumberCase{22, "ru", "F", "двадцать две"}, NumberCase{22, "ru", "", "двадцать два"},
        NumberCase{1001, "ru", "", "одна тысяча один"}, NumberCase{111000, "ru", "", "сто одиннадцать тысяч"},
        NumberCase{112000, "ru", "", "сто двенадцать тысяч"}, NumberCase{121000, "ru", "", "сто двадцать одна тысяча"},
        NumberCase{514, "ru", "", "пятьсот четырнадцать"}, NumberCase{3000000000, "ru", "", "три миллиарда"},
        NumberCase{std::numeric_limits<int64_t>::min(), "ru", "",
                   "минус девять квинтиллионов двести двадцать три квадриллиона триста семьдесят два триллиона "
                   "тридцать шесть миллиардов восемьсот пятьдесят четыре миллиона семьсот семьдесят пять тысяч "
                   "восемьсот восемь"}));

// The last group is joined by "e" when it is a round hundred or below 100: 1200 gives "mil e
// duzentos", but 1250 gives "mil duzentos e cinquenta". One thousand is plain "mil", while one
// million keeps its "um". Exactly 100 is "cem", and 101 starts with "cento". The feminine option
// reaches the thousands ("duas mil") but not the millions ("dois milhões"). European Portuguese
// differs in 16, 17 and 19, not in 18.
INSTANTIATE_TEST_SUITE_P(
    Portuguese, SpelledNumbers,
    ::testing::Values(
        NumberCase{0, "pt", "", "zero"}, NumberCase{-7, "pt", "", "menos sete"}, NumberCase{1000, "pt", "", "mil"},
        NumberCase{1200, "pt", "", "mil e duzentos"}, NumberCase{1250, "pt", "", "mil duzentos e cinquenta"},
        NumberCase{200000, "pt", "", "duzentos mil"}, NumberCase{2000005, "pt-BR", "", "dois milhões e cinco"},
        NumberCase{16, "pt-PT", "", "dezasseis"}, NumberCase{17, "pt-pt", "", "dezassete"},
        NumberCase{19, "pt-pt", "", "dezanove"}, NumberCase{18, "pt-pt", "", "dezoito"},
        NumberCase{16, "pt", "", "dezesseis"}, NumberCase{1500, "pt", "", "mil e quinhentos"},
        NumberCase{300000, "pt", "", "trezentos mil"}, NumberCase{1001000, "pt", "", "um milhão e mil"},
        NumberCase{100, "pt", "", "cem"}, NumberCase{101, "pt", "", "cento e um"},
        NumberCase{100000, "pt", "", "cem mil"}, NumberCase{21, "pt", "", "vinte e um"},
        NumberCase{345, "pt", "", "trezentos e quarenta e cinco"}, NumberCase{2, "pt", "f", "duas"},
        NumberCase{201, "pt", "f", "duzentas e uma"}, NumberCase{2000, "pt", "f", "duas mil"},
        NumberCase{2000000, "pt", "f", "dois milhões"}, NumberCase{1000000, "pt", "", "um milhão"},
        NumberCase{1000000000, "pt", "", "um bilhão"}, NumberCase{3000000000000, "pt", "", "três trilhões"}));

TEST(SpellNumber, CommaBetweenEnglishGroups) {
  // The switch is global and outlives this test. The EXPECT checks don't return on failure, so the
  // reset below is reached even when one of them fails.
  KXSpellNumber_UseComma = true;
  EXPECT_EQ(Utf8(SpellNumber(2100, u"en", u"")), "two thousand, one hundred");
  EXPECT_EQ(Utf8(SpellNumber(1002003, u"en", u"")), "one million, two thousand, three");
  KXSpellNumber_UseComma = false;
  EXPECT_EQ(Utf8(SpellNumber(2100, u"en", u"")), "two thousand one hundred");
}

// An empty Currency means the default of the language: dollars for English, rubles for Russian,
// reais for "pt" and "pt-br", euros for "pt-pt". In Options, "#" asks for hundredths in digits,
// and "0" leaves them out of the whole amounts used here.
struct CurrencyCase {
  double Value;
  const char* Lang;
  const char* Currency;
  const char* Options;
  const char* Words;
};

class SpelledAmounts : public ::testing::TestWithParam<CurrencyCase> {};

TEST_P(SpelledAmounts, MatchTheLanguage) {
  const CurrencyCase& C = GetParam();
  EXPECT_EQ(Utf8(SpellCurrency(C.Value, U(C.Lang), U(C.Currency), U(C.Options))), C.Words)
      << C.Value << " " << C.Lang << " " << C.Currency << " " << C.Options;
}

// Halves go to the even hundredth: 0.125 gives twelve cents and 0.135 fourteen. Rounding carries
// into the units, so 1.996 is two dollars and zero cents, not one dollar and a hundred cents.
// "only" is for positive amounts below one unit; zero names both parts, and -0.5 has "minus"
// instead. NaN, infinity and 1e30, which is far beyond an int64, give "?".
INSTANTIATE_TEST_SUITE_P(
    English, SpelledAmounts,
    ::testing::Values(
        CurrencyCase{1.5, "en", "", "", "one dollar and fifty cents"}, CurrencyCase{1.0, "en", "", "0", "one dollar"},
        CurrencyCase{1.5, "en", "", "#", "one dollar and 50/100"},
        CurrencyCase{21.05, "en", "USD", "", "twenty-one dollars and five cents"},
        CurrencyCase{0.5, "", "$", "", "only fifty cents"}, CurrencyCase{3, "", "", "#", "three dollars and 00/100"},
        CurrencyCase{0, "", "", "", "zero dollars and zero cents"}, CurrencyCase{0, "", "", "#", "zero dollars and 00/100"},
        CurrencyCase{0, "", "", "0", "zero dollars"}, CurrencyCase{0.01, "", "", "", "only one cent"},
        CurrencyCase{2, "", "eur", "", "two euros and zero cents"}, CurrencyCase{1.01, "", "\xe2\x82\xac", "", "one euro and one cent"},
        CurrencyCase{5, "", "rub", "0", "five rubles"}, CurrencyCase{2.02, "", "R$", "", "two reals and two centavos"},
        CurrencyCase{0.125, "", "", "", "only twelve cents"}, CurrencyCase{0.135, "", "", "", "only fourteen cents"},
        CurrencyCase{1.996, "", "", "", "two dollars and zero cents"},
        CurrencyCase{-1.996, "", "", "", "minus two dollars and zero cents"},
        CurrencyCase{-0.5, "", "", "", "minus fifty cents"},
        CurrencyCase{-2.25, "", "", "", "minus two dollars and twenty-five cents"},
        CurrencyCase{1e30, "", "", "", "?"}, CurrencyCase{std::numeric_limits<double>::quiet_NaN(), "", "", "", "?"},
        CurrencyCase{std::numeric_limits<double>::infinity(), "ru", "", "", "?"}));

INSTANTIATE_TEST_SUITE_P(
    Russian, SpelledAmounts,
    ::testing::Values(
        CurrencyCase{5, "ru", "usd", "", "пять долларов 00 центов"},
        CurrencyCase{2.03, "ru", "rub", "", "два рубля три копейки"},
        CurrencyCase{2.03, "ru", "\xe2\x82\xbd", "#", "два рубля 03 копейки"},
        CurrencyCase{111, "ru", "", "", "сто одиннадцать рублей 00 копеек"},
        CurrencyCase{112.12, "ru", "", "", "сто двенадцать рублей двенадцать копеек"},
        CurrencyCase{1, "ru", "", "0", "один рубль"}, CurrencyCase{21.01, "ru", "rur", "", "двадцать один рубль одна копейка"},
        CurrencyCase{22.22, "ru", "sur", "", "двадцать два рубля двадцать две копейки"},
        CurrencyCase{0, "ru", "", "", "ноль рублей 00 копеек"}, CurrencyCase{0, "ru", "", "0", "ноль рублей"},
        CurrencyCase{0.05, "ru", "", "", "ноль рублей пять копеек"},
        CurrencyCase{2, "ru", "euro", "", "два евро 00 евроцентов"}, CurrencyCase{1.02, "ru", "eur", "", "один евро два евроцента"},
        CurrencyCase{5, "ru", "brl", "", "пять реалов 00 сентаво"}, CurrencyCase{1.01, "ru", "$", "", "один доллар один цент"},
        CurrencyCase{1000, "ru", "", "0", "одна тысяча рублей"}, CurrencyCase{-0.5, "ru", "", "", "минус ноль рублей пятьдесят копеек"},
        CurrencyCase{-3, "ru", "", "0", "минус три рубля"}));

// Below one unit the units are dropped and the currency follows the hundredths: "cinquenta
// centavos de real". After a round million "de" comes before the currency, but not after 2000001,
// where the number ends in "um". "#" doesn't pad here: 5.05 gives "5 centavos".
INSTANTIATE_TEST_SUITE_P(
    Portuguese, SpelledAmounts,
    ::testing::Values(
        CurrencyCase{1.01, "pt", "brl", "", "um real e um centavo"},
        CurrencyCase{0.5, "pt-br", "", "", "cinquenta centavos de real"},
        CurrencyCase{0.01, "pt", "", "", "um centavo de real"}, CurrencyCase{0, "pt", "", "", "zero reais e zero centavos"},
        CurrencyCase{0, "pt", "", "#", "zero reais e 0 centavos"}, CurrencyCase{0, "pt", "", "0", "zero reais"},
        CurrencyCase{2, "pt-pt", "", "", "dois euro e zero cêntimos"}, CurrencyCase{1.01, "pt-pt", "", "", "um euro e um cêntimo"},
        CurrencyCase{5.05, "pt", "", "#", "cinco reais e 5 centavos"}, CurrencyCase{1, "pt", "", "0", "um real"},
        CurrencyCase{3, "pt", "usd", "0", "três dólares"}, CurrencyCase{0.02, "pt", "usd", "", "dois cents de dólar"},
        CurrencyCase{2000000, "pt", "", "0", "dois milhões de reais"},
        CurrencyCase{2000001, "pt", "", "0", "dois milhões e um reais"},
        CurrencyCase{1000000, "pt", "", "0", "um milhão de reais"},
        CurrencyCase{-0.5, "pt", "", "", "menos cinquenta centavos de real"}));

// These functions get units and hundredths already split, so no rounding has brought the
// hundredths into range and they must check it themselves. The upper limit is 100, not 99, and 100
// isn't carried into the units.
TEST(SpellCurrency, HundredthsOutsideTheirRangeGiveQuestionMark) {
  EXPECT_EQ(SpellCurrency_En(1, 101, {}, zkcUSD), u"?");
  EXPECT_EQ(SpellCurrency_En(1, -1, {}, zkcUSD), u"?");
  EXPECT_EQ(SpellCurrency_Ru(1, 101, {}, zkcRUB), u"?");
  EXPECT_EQ(SpellCurrency_Pt(1, 101, true, {}, zkcBRL), u"?");
  // 100 hundredths are accepted by the spellers of (units, cents).
  EXPECT_EQ(Utf8(SpellCurrency_En(1, 100, {}, zkcUSD)), "one dollar and one hundred cents");
}

// Language codes are compared whole and without regard to case. "rus" and "pt-AO" only begin like
// known codes, so they fall back to English.
TEST(SpellNumber, CodesOfLanguagesGendersAndCurrencies) {
  EXPECT_EQ(StringToNumLanguage(u"RU"), lRussian);
  EXPECT_EQ(StringToNumLanguage(u"ru-RU"), lRussian);
  EXPECT_EQ(StringToNumLanguage(u"rus"), lEnglish);
  EXPECT_EQ(StringToNumLanguage(u"pt-PT"), lPortuguesePt);
  EXPECT_EQ(StringToNumLanguage(u"PT-br"), lPortugueseBr);
  EXPECT_EQ(StringToNumLanguage(u"pt-AO"), lEnglish);
  EXPECT_EQ(StringToNumLanguage(u"de"), lEnglish);
  // The letter is found behind an unknown character, and here F wins over the n after it. Without
  // a known letter the gender is male.
  EXPECT_EQ(StringToGrammaticalGender(u"xFn"), zkggFemale);
  EXPECT_EQ(StringToGrammaticalGender(u"N"), zkggNeuter);
  EXPECT_EQ(StringToGrammaticalGender(u"$"), zkggMale);
  EXPECT_EQ(StringToCurrency(u"USD"), zkcUSD);
  EXPECT_EQ(StringToCurrency(u"\u20BD"), zkcRUB);
  EXPECT_EQ(StringToCurrency(u"Euro"), zkcEUR);
  EXPECT_EQ(StringToCurrency(u"r$"), zkcBRL);
  // An unknown currency isn't an error; it gives the same value that stands for the language's
  // default.
  EXPECT_EQ(StringToCurrency(u"gbp"), zkcDefault);
  // 14 ends in 4 but takes the form used for 11 to 14, "рублей", whereas 3 takes "копейки". The
  // sign doesn't count: -1 is named like 1.
  EXPECT_EQ(Utf8(GetCurrencyName_Ru(14, zkcRUB)), "рублей");
  EXPECT_EQ(Utf8(GetCurrencyName_Ru(-1, zkcRUB)), "рубль");
  EXPECT_EQ(Utf8(GetSmallCurrencyName_Ru(3, zkcRUB)), "копейки");
}

}  // namespace
}  // namespace zk
