// The language registry, text lookups, and the routines that copy texts into
// a generator and into the error arrays.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/generation/GeneratorTestUtil.h"
#include "expressions/fmxZKReportErrors.h"
#include "localization/fmxZKReportLanguages.h"
#include "localization/fmxZKReportLocalize.h"
#include "localization/fmxZKReportLocalizeGenerator.h"
#include "rtl/Component.h"
#include "rtl/Exceptions.h"
#include "rtl/PropertyStream.h"
#include "rtl/Stream.h"
#include "rtl/SysUtils.h"

using namespace zk;
using namespace zktest;

namespace {

// Taking a UnicodeString lets char16_t literals and Char pointers convert on the way in, and the
// std::string result is what gtest compares and prints legibly.
std::string Utf8(const UnicodeString& S) { return ToUtf8(S); }

int IndexOfLanguage(const char16_t* Name) {
  for (int I = 0; I < ZKA_GetLanguageCount(); ++I)
    if (ZKA_GetLanguageInfo(I)->LanguageNameEnglish == Name) return I;
  return -1;
}

// A generator in the named built-in language.
std::unique_ptr<TZKReportGenerator> GeneratorIn(const char16_t* Language) {
  // SetLanguage raises for a name that is not registered, so a misspelt language stops the test
  // here instead of silently testing the default one.
  auto Gen = std::make_unique<TZKReportGenerator>();
  Gen->SetLanguage(Language);
  return Gen;
}

// Empties the registry for one test and registers the 34 built-in tables
// again afterwards, in their order.
class EmptyRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    // Dropping the list only forgets the registrations; the Finalize call after it also empties
    // the texts of the built-in tables, which stay in memory.
    ZKA_FreeLanguageList();
    fmxZKReportLanguages_Finalize();
  }
  void TearDown() override {
    // The list must be emptied before the built-in tables return. It holds pointers to tables
    // local to the test body, which are gone by now, and leftovers would shift the fixed indexes:
    // after four of them German would sit at 33 instead of 29.
    ZKA_FreeLanguageList();
    fmxZKReportLanguages_Initialize();
  }
};

// Keeps the built-in error arrays of the error module as they were.
class KeepErrorArrays : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ended the test early, so localized texts do not leak into later tests
  // that read the same global arrays.
  void TearDown() override {
    ZKReportGeneratorErrorTypeStr = Types;
    ZKReportGeneratorErrorStr = Errors;
    ZKReportParserErrorStr = Parser;
    ZKReportExprEvalErrorStr = Eval;
  }
  // The member initializers take the copies while the fixture is constructed, before the test body
  // can change anything. Tests also use these members as the "before" state to compare with.
  TZKReportGeneratorErrorTypeStr Types = ZKReportGeneratorErrorTypeStr;
  TZKReportGeneratorErrorStr Errors = ZKReportGeneratorErrorStr;
  TZKReportParserErrorStr Parser = ZKReportParserErrorStr;
  TZKReportExprEvalErrorStr Eval = ZKReportExprEvalErrorStr;
};

// ---- the registry after start-up -------------------------------------------------------

TEST(LanguageRegistry, StartUpRegistersTheTablesInOrderWithEnglishAsDefault) {
  // The position in this list is the language index that other tests use as a bare number, such as
  // Farsi 20, German 29 and English (US) 33. Adding or moving a table means updating those numbers
  // too.
  const char16_t* Expected[] = {
      u"Japanese", u"Korean", u"Danish", u"Malay", u"Catalan", u"Thai", u"Armenian", u"Hindi", u"Bulgarian",
      u"Finnish", u"Romanian", u"Chinese (Big5)", u"Polish", u"Hungarian", u"Chinese (Simplified)",
      u"Byelorussian", u"Turkish", u"Ukrainian", u"Spanish", u"Lithuanian", u"Farsi", u"Slovenian", u"Slovak",
      u"Dutch (NL)", u"Czech", u"Portuguese (Portuguese)", u"Portuguese (Brazilian)", u"French", u"Italian",
      u"German", u"Norwegian", u"Swedish", u"Russian", u"English (US)"};
  std::vector<std::string> Seen;
  ZKA_EnumLanguages([&](const UnicodeString& Name) { Seen.push_back(Utf8(Name)); });
  ASSERT_EQ(Seen.size(), 34u);
  for (size_t I = 0; I < Seen.size(); ++I) EXPECT_EQ(Seen[I], Utf8(Expected[I])) << I;
  EXPECT_EQ(ZKA_GetLanguageCount(), 34);
  EXPECT_EQ(ZKA_GetDefaultLanguageIndex(), 33);
  EXPECT_EQ(Utf8(ZKA_GetLanguageName(nullptr)), "English (US)");
  EXPECT_EQ(ZKA_GetLanguageIndex(nullptr), 33);

  // A new generator takes over the default index that is current when it is created.
  TZKReportGenerator Gen;
  EXPECT_EQ(Gen.GetLanguageIndex(), 33);
  EXPECT_EQ(Utf8(Gen.GetLanguage()), "English (US)");
  EXPECT_EQ(ZKA_GetLanguageIndex(&Gen), 33);
}

TEST(LanguageRegistry, EveryTableHas488TextsAndAnEmptyFirstEntry) {
  TZKReportGenerator Gen;
  for (int I = 0; I < ZKA_GetLanguageCount(); ++I) {
    Gen.SetLanguageIndex(I);
    PKXAMessages Table = KXA_GetMessageTable(&Gen);
    // An assertion rather than an expectation, because the following lines dereference the
    // pointer.
    ASSERT_NE(Table, nullptr) << I;
    EXPECT_EQ(Table->size(), 488u);
    EXPECT_TRUE((*Table)[kxm_Empty].empty()) << I;
    EXPECT_TRUE(KXA_GetS(kxm_Empty, &Gen).empty()) << I;
    // Starts at 1 to pass over the empty first entry, so 487 texts per table must be filled.
    for (size_t M = 1; M < Table->size(); ++M) EXPECT_FALSE((*Table)[M].empty()) << I << " " << M;
  }
}

TEST_F(EmptyRegistry, TheFirstLanguageIsDefaultUntilEnglishRegistersWithItsExactName) {
  // The braces leave every text empty, so a text set below identifies the table a lookup came
  // from. The registry keeps the address, not a copy, so these tables have to outlive their
  // registration.
  TKXAMessages A{}, B{}, C{}, D{};
  A[kxm_gen_True] = u"a";
  C[kxm_gen_True] = u"c";
  EXPECT_EQ(ZKA_GetDefaultLanguageIndex(), -1);
  KXA_RegisterLanguage(u"First", &A);
  EXPECT_EQ(ZKA_GetDefaultLanguageIndex(), 0);
  // Differs from the English name only in case, which is enough for it not to become the default.
  KXA_RegisterLanguage(u"english (us)", &B);
  EXPECT_EQ(ZKA_GetDefaultLanguageIndex(), 0);
  KXA_RegisterLanguage(u"English (US)", &C);
  EXPECT_EQ(ZKA_GetDefaultLanguageIndex(), 2);
  // A lookup without a component reads the default table: "c" comes from index 2, where index 0
  // would give "a".
  EXPECT_EQ(Utf8(KXA_GetS(kxm_gen_True)), "c");
  // A later registration under the same name takes the default again; names
  // are not checked for duplicates.
  KXA_RegisterLanguage(u"English (US)", &D);
  EXPECT_EQ(ZKA_GetDefaultLanguageIndex(), 3);
  EXPECT_EQ(ZKA_GetLanguageCount(), 4);
  // Compares addresses, which shows that the lookup hands out the registered table itself.
  EXPECT_EQ(KXA_GetMessageTable(nullptr), &D);
}

TEST_F(EmptyRegistry, WithNothingRegisteredLookupsAreEmptyAndSwitchingFails) {
  int Calls = 0;
  ZKA_EnumLanguages([&](const UnicodeString&) { ++Calls; });
  EXPECT_EQ(Calls, 0);
  EXPECT_EQ(Utf8(ZKA_GetLanguageName(nullptr)), "");
  EXPECT_EQ(KXA_GetMessageTable(nullptr), nullptr);
  EXPECT_EQ(Utf8(KXA_GetS(kxm_gen_True)), "");
  // The pointer form gives a pointer to a terminator instead of null when there is no table, so
  // callers can dereference the result.
  EXPECT_EQ(*KXA_GetPC(kxm_gen_True), u'\0');
  UnicodeString Sep;
  ZKA_GetListSeparator(nullptr, Sep);
  EXPECT_EQ(Utf8(Sep), ",");
  // Written as try and catch because the message text is checked as well as the exception. FAIL
  // returns from the test, so it is not caught below.
  try {
    ZKA_SwitchLanguage(u"German", nullptr);
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(Utf8(E.Message()), "Invalid language: German");
  }
  // A generator created now has no language.
  TZKReportGenerator Gen;
  EXPECT_EQ(Gen.GetLanguageIndex(), -1);
  EXPECT_EQ(Utf8(Gen.GetLanguage()), "");
}

// ---- switching ------------------------------------------------------------------------------

TEST(LanguageSwitch, ByExactNameForTheDefaultOrForOneGenerator) {
  // Created before the default changes, to show later that an existing generator keeps its own
  // index while the default moves from 33 to 29.
  TZKReportGenerator Earlier;
  try {
    ZKA_SwitchLanguage(u"german", nullptr);
    FAIL() << "no exception";
  } catch (const Exception& E) {
    EXPECT_EQ(Utf8(E.Message()), "Invalid language: german");
  }
  // A refused switch must leave the previous default in place.
  EXPECT_EQ(ZKA_GetDefaultLanguageIndex(), 33);

  ZKA_SwitchLanguage(u"German", nullptr);
  EXPECT_EQ(ZKA_GetDefaultLanguageIndex(), 29);
  EXPECT_EQ(Earlier.GetLanguageIndex(), 33);
  TZKReportGenerator Later;
  EXPECT_EQ(Later.GetLanguageIndex(), 29);
  // The default is global to the test program, so it goes back to English here; other tests count
  // on index 33.
  ZKA_SwitchLanguage(u"English (US)", nullptr);
  EXPECT_EQ(ZKA_GetDefaultLanguageIndex(), 33);

  // With a generator given, the switch changes that generator and leaves the default alone.
  ZKA_SwitchLanguage(u"Farsi", &Earlier);
  EXPECT_EQ(Earlier.GetLanguageIndex(), 20);
  EXPECT_EQ(Utf8(Earlier.GetLanguage()), "Farsi");
  EXPECT_EQ(ZKA_GetDefaultLanguageIndex(), 33);
  EXPECT_THROW(Earlier.SetLanguage(u"Klingon"), Exception);
  EXPECT_EQ(Earlier.GetLanguageIndex(), 20);
}

TEST(LanguageSwitch, AComponentThatIsNotAGeneratorIsRefused) {
  TComponent Other;
  UnicodeString Sep;
  // Null stands for the default language, but a component of another class is an error and does
  // not fall back to the default.
  EXPECT_THROW(ZKA_GetLanguageName(&Other), EInvalidCast);
  EXPECT_THROW(ZKA_GetLanguageIndex(&Other), EInvalidCast);
  EXPECT_THROW(ZKA_SwitchLanguage(u"German", &Other), EInvalidCast);
  EXPECT_THROW(ZKA_GetListSeparator(&Other, Sep), EInvalidCast);
  EXPECT_EQ(ZKA_GetDefaultLanguageIndex(), 33);
}

TEST(LanguageSwitch, TheLanguagePropertyRoundTripsThroughPropertyStreaming) {
  auto Gen = GeneratorIn(u"German");
  TMemoryStream Ms;
  {
    // The inner block destroys the writer before the stream is rewound and read, so nothing it may
    // still hold back can be missing from the stream.
    TWriter W(Ms);
    W.WriteProperties(Gen.get());
  }
  Ms.SetPosition(0);
  // Starts in English, index 33, so the 29 expected below can only have come from the stream.
  TZKReportGenerator Back;
  TReader R(Ms);
  R.ReadProperties(&Back);
  EXPECT_EQ(Back.GetLanguageIndex(), 29);
  EXPECT_EQ(Utf8(Back.GetLanguage()), "German");
}

// ---- lookups ----------------------------------------------------------------------------------

TEST(TextLookup, TheFormsOfALookup) {
  TZKReportGenerator Gen;
  EXPECT_EQ(Utf8(KXA_GetS(kxm_menu_Report, &Gen)), "&Report");
  EXPECT_EQ(Utf8(KXA_GetUS(kxm_menu_Report, &Gen)), "&Report");
  EXPECT_EQ(Utf8(KXA_GetSAsIs(kxm_menu_Report, &Gen)), "&Report");
  // The forms with an H put one space on either side of the text, so "Valid" becomes " Valid ".
  EXPECT_EQ(Utf8(KXA_GetSHAsIs(kxm_ri_Valid, &Gen)), " Valid ");
  EXPECT_EQ(Utf8(KXA_GetUSH(kxm_ri_Valid, &Gen)), " Valid ");
  EXPECT_EQ(Utf8(KXA_ConvertText(u"a&b")), "a&b");
  const Char* P = KXA_GetPC(kxm_ri_Valid, &Gen);
  // The pointer leads into the table and is no copy, so it is good only while the table keeps that
  // text.
  EXPECT_EQ(P, (*KXA_GetMessageTable(&Gen))[kxm_ri_Valid].c_str());
  EXPECT_EQ(Utf8(P), "Valid");
  // The spaces are added to an empty text too, which leaves two spaces rather than an empty
  // string.
  EXPECT_EQ(Utf8(KXA_GetUSH(kxm_Empty, &Gen)), "  ");
}

TEST(TextLookup, ANegativeIndexGivesEmptyTextsAndAnIndexPastTheEndRaises) {
  TZKReportGenerator Gen;
  // A negative index means "no language": lookups then give empty results instead of raising.
  Gen.SetLanguageIndex(-1);
  EXPECT_EQ(Utf8(Gen.GetLanguage()), "");
  EXPECT_EQ(KXA_GetMessageTable(&Gen), nullptr);
  EXPECT_EQ(Utf8(KXA_GetS(kxm_gen_True, &Gen)), "");
  EXPECT_EQ(Utf8(KXA_GetUSH(kxm_gen_True, &Gen)), "  ");
  EXPECT_EQ(*KXA_GetPC(kxm_gen_True, &Gen), u'\0');
  // 34 is one past the last index, 33. The setter accepts it without a check, and the error is
  // raised by the first lookup that uses it.
  Gen.SetLanguageIndex(34);
  EXPECT_THROW(KXA_GetS(kxm_gen_True, &Gen), EListError);
  EXPECT_THROW(KXA_GetPC(kxm_gen_True, &Gen), EListError);
  EXPECT_THROW(KXA_GetMessageTable(&Gen), EListError);
  EXPECT_THROW(Gen.GetLanguage(), EListError);
}

TEST(TextLookup, ListSeparatorsByLanguage) {
  const std::pair<const char16_t*, const char16_t*> Cases[] = {
      {u"Chinese (Simplified)", u"\uFF0C"}, {u"Chinese (Big5)", u"\uFF0C"}, {u"Farsi", u"\u060C"},
      {u"Armenian", u"\u055D"},             {u"German", u","},              {u"English (US)", u","}};
  for (const auto& [Language, Separator] : Cases) {
    auto Gen = GeneratorIn(Language);
    // A starts with a text of its own to show that the separator replaces the old content and is
    // not appended to it.
    UnicodeString A = u"x", B, C;
    ZKA_GetListSeparator(Gen.get(), A);
    ZKA_GetListSeparatorForDesigner(Gen.get(), B);
    ZKA_GetListSeparatorForReport(Gen.get(), C);
    EXPECT_EQ(Utf8(A), Utf8(Separator)) << Utf8(Language);
    EXPECT_EQ(B, A);
    EXPECT_EQ(C, A);
  }
  UnicodeString None;
  auto Gen = GeneratorIn(u"Farsi");
  // Without a language the separator is a plain comma, even though the generator was set to Farsi
  // just before.
  Gen->SetLanguageIndex(-1);
  ZKA_GetListSeparator(Gen.get(), None);
  EXPECT_EQ(Utf8(None), ",");
}

// ---- localizing a generator ---------------------------------------------------------------

TEST(LocalizeGenerator, CopiesTenTextsAndLeavesTheKeywordAndTheInvalidResultText) {
  auto Gen = GeneratorIn(u"German");
  TZKReportGeneratorTexts* Texts = Gen->GetTexts();
  // Marker texts go into the two items that localizing must not touch, so an unwanted overwrite
  // shows up in the checks at the end.
  Texts->SetText(zkrgtiZKF, u"mine");
  Texts->SetText(zkrgtiInvalidFunctionResult, u"??");
  // The first argument receives the texts and the second one decides the language, which is why
  // the generator is passed twice.
  KXA_LocalizeReportGenerator(Gen.get(), Gen.get());
  const std::pair<TZKReportGeneratorTextItem, TKXMessageID> Copied[] = {
      {zkrgtiUnknownVariable, kxm_gen_UnknownVariable},
      {zkrgtiInvalidVariableValue, kxm_gen_InvalidVariableValue},
      {zkrgtiUnknownTableGenerationRule, kxm_gen_UnknownTableGenerationRule},
      {zkrgtiUnknownField, kxm_gen_UnknownField},
      {zkrgtiInvalidFieldValue, kxm_gen_InvalidFieldValue},
      {zkrgtiUnsupportedFieldType, kxm_gen_UnsupportedFieldType},
      {zkrgtiTypeOrFormatError, kxm_gen_TypeOrFormatError},
      {zkrgtiErrorInExpression, kxm_gen_ErrorInExpression},
      {zkrgtiTrue, kxm_gen_True},
      {zkrgtiFalse, kxm_gen_False}};
  for (const auto& [Item, Msg] : Copied) EXPECT_EQ(Texts->GetText(Item), KXA_GetS(Msg, Gen.get())) << int(Item);
  // A literal beside the table comparison: the loop above would also pass if the table held a
  // wrong text.
  EXPECT_EQ(Utf8(Texts->GetText(zkrgtiTrue)), "wahr");
  EXPECT_EQ(Utf8(Texts->GetText(zkrgtiZKF)), "mine");
  EXPECT_EQ(Utf8(Texts->GetText(zkrgtiInvalidFunctionResult)), "??");

  // A null component means the default language.
  KXA_LocalizeReportGenerator(Gen.get(), nullptr);
  // The generator itself is still set to German, so the English text shows that the second
  // argument, not the target, chose the language.
  EXPECT_EQ(Utf8(Texts->GetText(zkrgtiUnknownField)), "Unknown field \u201c%s\u201d");
}

TEST(LocalizeGenerator, FrenchKeepsTheEnglishTrue) {
  auto Gen = GeneratorIn(u"French");
  EXPECT_EQ(Utf8(KXA_GetS(kxm_gen_True, Gen.get())), "true");
  KXA_LocalizeReportGenerator(Gen.get(), Gen.get());
  EXPECT_EQ(Utf8(Gen->GetTexts()->GetText(zkrgtiTrue)), "true");
}

class LocalizedGeneration : public GeneratorFixture {};

TEST_F(LocalizedGeneration, AGermanGeneratorWritesItsErrorsInGerman) {
  // The language has to be set before localizing, because the texts are copied at the time of the
  // call.
  Gen.SetLanguage(u"German");
  KXA_LocalizeReportGenerator(&Gen, &Gen);
  SetRootQuery("rows");
  Provider.Add("rows").Field("n", zkrftInteger).Row({Variant(1)});
  // The query has a field "n" but none called "missing". The error text takes the place of the
  // name inside the braces, and the run goes on to write 1 for {n}.
  Para("a {missing} {n} b");
  Run();
  EXPECT_EQ(Text(), "a {Unbekanntes Feld \u201emissing\u201c} 1 b");
  ASSERT_EQ(Errors.size(), 1u);
}

// ---- localizing the error arrays -----------------------------------------------------------

TEST_F(KeepErrorArrays, NullArraysRewriteTheBuiltInOnesExceptCaptionNineAndParserTextZero) {
  // Markers for the two entries that no message is copied into.
  ZKReportGeneratorErrorTypeStr[9] = u"other";
  ZKReportParserErrorStr[0] = u"zero";
  auto Gen = GeneratorIn(u"German");
  KXA_LocalizeErrorMessages(Gen.get());
  for (int I = 0; I <= 8; ++I)
    EXPECT_EQ(ZKReportGeneratorErrorTypeStr[I], KXA_GetS(TKXMessageID(kxm_et_RuleError + I), Gen.get())) << I;
  for (int I = 0; I < ZKReportGeneratorErrorCount; ++I)
    EXPECT_EQ(ZKReportGeneratorErrorStr[I], KXA_GetS(TKXMessageID(kxm_err_RuleInvalidRange + I), Gen.get())) << I;
  // Parser texts are shifted by one because entry 0 has no message: entry 1 takes
  // kxm_perr_NoExponent and entry 13 the message twelve places after it.
  for (int I = 1; I <= 13; ++I)
    EXPECT_EQ(ZKReportParserErrorStr[I], KXA_GetS(TKXMessageID(kxm_perr_NoExponent + I - 1), Gen.get())) << I;
  for (int I = 0; I <= 5; ++I)
    EXPECT_EQ(ZKReportExprEvalErrorStr[I], KXA_GetS(TKXMessageID(kxm_eerr_WrongOperandType + I), Gen.get())) << I;
  EXPECT_EQ(Utf8(ZKReportGeneratorErrorTypeStr[9]), "other");
  EXPECT_EQ(Utf8(ZKReportParserErrorStr[0]), "zero");
  EXPECT_NE(ZKReportGeneratorErrorStr[kxm_err_FieldUnknown - kxm_err_RuleInvalidRange], Errors[9]);

  // The generator's error strings now come out in German.
  UnicodeString Caption, Message;
  // Called without arrays, the lookup reads the built-in ones that were just rewritten.
  ZKReportGetErrorString(zkrgeFieldUnknown, Caption, Message, nullptr);
  EXPECT_EQ(Caption, KXA_GetS(kxm_et_DataFieldError, Gen.get()));
  EXPECT_EQ(Message, KXA_GetS(kxm_err_FieldUnknown, Gen.get()));
}

// Lookups in one thread while another switches the built-in texts between
// two languages: every lookup gives the caption and the message of one
// language, each whole.
TEST_F(KeepErrorArrays, LookupsInOtherThreadsNeverSeeAHalfLocalizedTable) {
  auto German = GeneratorIn(u"German");
  auto English = GeneratorIn(u"English (US)");
  // The expected texts are fetched before the thread starts, and index 0 is German and 1 English
  // in both arrays, so a matching pair has equal indexes.
  const UnicodeString captions[2] = {KXA_GetS(kxm_et_DataFieldError, German.get()),
                                     KXA_GetS(kxm_et_DataFieldError, English.get())};
  const UnicodeString messages[2] = {KXA_GetS(kxm_err_FieldUnknown, German.get()),
                                     KXA_GetS(kxm_err_FieldUnknown, English.get())};
  // If the captions were equal, a mixed pair could not be told from a whole one. The check also
  // stands before the thread starts, since returning with an unjoined std::thread would end the
  // program.
  ASSERT_NE(captions[0], captions[1]);
  std::atomic<bool> done{false};
  std::atomic<int> mixed{0}, lookups{0};
  std::thread reader([&] {
    while (!done) {
      UnicodeString caption, message;
      ZKReportGetErrorString(zkrgeFieldUnknown, caption, message, nullptr);
      // Unknown texts give -1 for a caption and -2 for a message, so two torn texts still count as
      // mixed. A German caption with an English message gives 0 and 1 and is counted as well.
      const int c = caption == captions[0] ? 0 : caption == captions[1] ? 1 : -1;
      const int m = message == messages[0] ? 0 : message == messages[1] ? 1 : -2;
      if (c != m) ++mixed;
      ++lookups;
    }
  });
  // Makes at least 200 switches, German on even and English on odd rounds, and carries on until
  // the reader has done 100 lookups, so a slowly starting thread cannot make the test pass without
  // testing anything.
  for (int I = 0; I < 200 || lookups < 100; ++I) KXA_LocalizeErrorMessages(I % 2 ? English.get() : German.get());
  done = true;
  // Joining comes before the count is read and before the fixture restores the arrays. The thread
  // also refers to local variables of this test, so it must end before they do.
  reader.join();
  EXPECT_EQ(mixed, 0);
}

TEST_F(KeepErrorArrays, GivenArraysAreFilledAndTheBuiltInOnesStay) {
  // This local array hides the fixture's member of the same name, which is why the last check has
  // to write this->Types.
  TZKReportGeneratorErrorTypeStr Types{};
  TZKReportGeneratorErrorStr Errs{};
  TZKReportParserErrorStr Parser{};
  TZKReportExprEvalErrorStr Eval{};
  Types[9] = u"nine";
  // A null component selects the default language, so the arrays are filled with the English
  // texts.
  KXA_LocalizeErrorMessages(nullptr, &Types, &Errs, &Parser, &Eval);
  EXPECT_EQ(Utf8(Types[0]), "Row generation rule error");
  EXPECT_EQ(Utf8(Types[8]), "Expression error");
  EXPECT_EQ(Utf8(Types[9]), "nine");
  EXPECT_EQ(Utf8(Errs[0]), "invalid row or column range");
  EXPECT_EQ(Utf8(Errs[43]), "internal error");
  EXPECT_EQ(Utf8(Parser[0]), "");
  EXPECT_EQ(Utf8(Parser[6]), "Function call requires \"(\"");
  EXPECT_EQ(Utf8(Parser[13]), "Expected expression");
  EXPECT_EQ(Utf8(Eval[5]), "Function argument is out of range");
  // Errors is the fixture's copy from before the call, so equality shows that the built-in array
  // was not written.
  EXPECT_EQ(ZKReportGeneratorErrorStr, Errors);
  EXPECT_EQ(ZKReportGeneratorErrorTypeStr, this->Types);
}

}  // namespace

namespace {

TEST(LanguageSwitch, AGeneratorWithoutALanguageStoresNoName) {
  TZKReportGenerator Gen;
  Gen.SetLanguageIndex(-1);
  TMemoryStream Ms;
  {
    TWriter W(Ms);
    W.WriteProperties(&Gen);
  }
  Ms.SetPosition(0);
  TZKReportGenerator Back;
  // Set to German first because a fresh generator would be at 33: keeping 29 proves that the
  // stream carried no language at all, not even the default.
  Back.SetLanguage(u"German");
  TReader R(Ms);
  R.ReadProperties(&Back);
  EXPECT_EQ(Back.GetLanguageIndex(), 29);
}

TEST(LanguageRegistry, StoppingFreesTheRegistryAndReleasesTheTables) {
  // The address is kept across stop and restart to show that the table is emptied and filled again
  // in place, not allocated anew.
  PKXAMessages English = KXA_GetMessageTable(nullptr);
  fmxZKReportLocalize_Finalize();
  EXPECT_EQ(ZKA_GetLanguageCount(), 0);
  EXPECT_EQ(ZKA_GetDefaultLanguageIndex(), -1);
  fmxZKReportLanguages_Finalize();
  EXPECT_TRUE((*English)[kxm_gen_True].empty());
  // The rest of the test program needs the registry, so both modules are started again here, in
  // the reverse of the order in which they were stopped.
  fmxZKReportLanguages_Initialize();
  fmxZKReportLocalize_Initialize();
  EXPECT_EQ(ZKA_GetLanguageCount(), 34);
  EXPECT_EQ(ZKA_GetDefaultLanguageIndex(), 33);
  EXPECT_EQ(KXA_GetMessageTable(nullptr), English);
  EXPECT_EQ(Utf8(KXA_GetS(kxm_gen_True)), "true");
}

}  // namespace

namespace {

class LocalizedErrorEvents : public GeneratorFixture {};

// A host that localizes the error arrays formats the messages of a run in
// the generator's language; the Hindi expression message puts the
// expression first and the parser's message last.
TEST_F(LocalizedErrorEvents, ExpressionErrorsReadInTheGeneratorsLanguage) {
  // For each language, the caption and the beginning of the message. The message is cut before the
  // position number, so the test does not depend on its value.
  const std::pair<const char16_t*, std::pair<const char*, const char*>> Cases[] = {
      {u"German", {"Ausdrucksfehler", "Operand erwartet in \u201e1 +\u201c an Position "}},
      {u"Hindi", {"\u0935\u094d\u092f\u0902\u091c\u0915 \u0924\u094d\u0930\u0941\u091f\u093f",
                  "\u201c1 +\u201d \u092e\u0947\u0902 \u0938\u094d\u0925\u093f\u0924\u093f "}}};
  for (const auto& [Language, Expected] : Cases) {
    Gen.SetLanguage(Language);
    // Local arrays keep the localized texts out of the built-in ones, which this fixture does not
    // restore.
    TZKReportGeneratorErrorTypeStr Types{};
    TZKReportGeneratorErrorStr Errs{};
    TZKReportParserErrorStr Parser{};
    TZKReportExprEvalErrorStr Eval{};
    KXA_LocalizeErrorMessages(&Gen, &Types, &Errs, &Parser, &Eval);
    std::vector<std::pair<std::string, std::string>> Seen;
    // Assigned anew in each round because the handler refers to the arrays and the list of that
    // round.
    Gen.OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text,
                      TObject* Related, bool&) {
      UnicodeString Caption, Message;
      ZKReportGetErrorString(Code, Caption, Message, Related, &Types, &Errs, &Parser, &Eval);
      Seen.push_back({Utf8(Caption), Utf8(Format(Message, {Text}))});
    };
    // Removes the paragraph of the previous language; otherwise the second round would report its
    // errors too.
    Data()->Clear();
    Para("<{$if 1 +}x{$endif}>");
    Run();
    // The parse error, then the endif left without its if.
    ASSERT_EQ(Seen.size(), 2u) << Utf8(Language);
    EXPECT_EQ(Seen[1].second, Utf8(Format(KXA_GetS(kxm_err_CommandUnmatched, &Gen), {UnicodeString(u"$endif")})));
    EXPECT_EQ(Seen[0].first, Expected.first);
    // Searching backwards from position 0 can only match at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(Seen[0].second.rfind(Expected.second, 0), 0u) << Seen[0].second;
    if (UnicodeString(Language) == u"Hindi") {
      const std::string Tail = Utf8(KXA_GetS(kxm_perr_OperandExpected, &Gen));
      // Guards the subtraction below: the sizes are unsigned, so a message shorter than the tail
      // would wrap round to a huge position and make substr throw.
      ASSERT_GE(Seen[0].second.size(), Tail.size());
      EXPECT_EQ(Seen[0].second.substr(Seen[0].second.size() - Tail.size()), Tail);
    }
  }
}

}  // namespace
