// The language registry and the lookup of texts.
//
// Every text that the package or its designer tools show comes from a table
// of 488 texts per language (TKXAMessages, indexed by TKXMessageID). The
// registry keeps the registered languages, each an English language name with
// a pointer to its table, in registration order; a process-wide default
// language; and, through a generator's LanguageIndex, one language per
// generator.
//
// Every routine that takes a component reads its language index: null means
// the default language; any other component must be a report generator
// (EInvalidCast "Invalid class typecast" otherwise). A negative index gives
// empty texts; an index at or beyond the number of registered languages (only
// possible through the raw LanguageIndex) raises the list's EListError.
//
// The registry is not locked: hosts register languages and switch the default
// language before they start generations.
#pragma once

#include <cstdint>
#include <functional>

#include "localization/fmxZKReportMessageIDs.h"
#include "rtl/Object.h"
#include "rtl/UString.h"

namespace zk {

class TComponent;
class TCustomZKReportGenerator;

// The English name of the language that becomes the default whenever it registers.
inline constexpr const Char* ZKADefaultLanguageName = u"English (US)";

// One registered language. The table belongs to its language module.
class TKXLanguageInfo : public TObject {
  ZK_CLASS(TKXLanguageInfo, TObject)

  UnicodeString LanguageNameEnglish;
  PKXAMessages Messages = nullptr;
};

// The generator name type of the Language property.
using TZKALanguageName = UnicodeString;

// Called once per registered language with its English name.
using TZKAEnumLanguagesProc = std::function<void(const UnicodeString& LanguageNameEnglish)>;

// ---- the registry ----------------------------------------------------------------

// Appends a language (names are not checked for duplicates). The first
// registered language is the default until a language named exactly
// "English (US)" registers; each such registration takes the default.
void KXA_RegisterLanguage(const UnicodeString& LanguageNameEnglish, PKXAMessages Messages);
// The number of registered languages (0 before the first registration).
int32_t ZKA_GetLanguageCount();
// The registry index of the default language; -1 while none is registered.
int32_t ZKA_GetDefaultLanguageIndex();
// The registered language at Index (EListError for an index out of range).
TKXLanguageInfo* ZKA_GetLanguageInfo(int32_t Index);
// The language index of the component (the default index for null).
int32_t ZKA_GetLanguageIndex(TComponent* Component);
// The English name of the component's language; empty when the index is negative.
UnicodeString ZKA_GetLanguageName(TComponent* Component);
// Makes the language named exactly LanguageName the component's, or the
// default language for null. An unknown name raises Exception
// "Invalid language: " + name and changes nothing. Texts already copied into
// a generator or into error arrays stay as they are.
void ZKA_SwitchLanguage(const UnicodeString& LanguageName, TComponent* Component);
// Calls Proc once per registered language, in registration order.
void ZKA_EnumLanguages(const TZKAEnumLanguagesProc& Proc);
// Frees the registry and its entries; the default index becomes -1. The
// tables themselves stay with their modules.
void ZKA_FreeLanguageList();

// ---- lookups ---------------------------------------------------------------------

// The component's table; null when its index is negative.
PKXAMessages KXA_GetMessageTable(TCustomZKReportGenerator* Component);
// The stored text of Msg, accelerator marks ("&") included.
UnicodeString KXA_GetS(TKXMessageID Msg, TCustomZKReportGenerator* Component = nullptr);
// The text unchanged: the conversion step of KXA_GetUS.
UnicodeString KXA_ConvertText(const UnicodeString& S);
// KXA_ConvertText of KXA_GetS.
UnicodeString KXA_GetUS(TKXMessageID Msg, TCustomZKReportGenerator* Component = nullptr);
// The same as KXA_GetS.
UnicodeString KXA_GetSAsIs(TKXMessageID Msg, TCustomZKReportGenerator* Component = nullptr);
// " " + KXA_GetSAsIs + " ".
UnicodeString KXA_GetSHAsIs(TKXMessageID Msg, TCustomZKReportGenerator* Component = nullptr);
// " " + KXA_GetUS + " ".
UnicodeString KXA_GetUSH(TKXMessageID Msg, TCustomZKReportGenerator* Component = nullptr);
// The first character of the stored text, without a copy; valid while the
// table's module is started. An empty text for a negative index.
const Char* KXA_GetPC(TKXMessageID Msg, TCustomZKReportGenerator* Component = nullptr);

// The list separator of the component's language: U+FF0C for
// "Chinese (Simplified)" and "Chinese (Big5)", U+060C for "Farsi", U+055D for
// "Armenian", "," for any other language and for none.
void ZKA_GetListSeparator(TComponent* Component, UnicodeString& Separator);
// The same as ZKA_GetListSeparator.
void ZKA_GetListSeparatorForDesigner(TComponent* Component, UnicodeString& Separator);
void ZKA_GetListSeparatorForReport(TComponent* Component, UnicodeString& Separator);

// Module start-up (nothing to do: the first registration creates the list)
// and shut-down (frees the list).
void fmxZKReportLocalize_Initialize();
void fmxZKReportLocalize_Finalize();

}  // namespace zk
