#include "localization/fmxZKReportLocalize.h"

#include <memory>

#include "generation/fmxZKReportGenerator.h"
#include "rtl/Component.h"
#include "rtl/Exceptions.h"
#include "scrivane/ZKStrUtils.h"

namespace zk {

namespace {

// The registry: created by the first registration, freed when the module
// stops. A function-local holder is valid whenever it is first used, also
// while the library starts during static initialisation, and outlives the
// shut-down that runs when the library is unloaded.
std::unique_ptr<TZKList<TKXLanguageInfo>>& LanguageList() {
  static std::unique_ptr<TZKList<TKXLanguageInfo>> List;
  return List;
}
// Constant-initialised, so valid before any start-up code runs.
int32_t ZKADefaultLanguageIndex = -1;

const Char EmptyText[1] = {0};

// The generator behind a component: null stays null; anything that is not a
// report generator is refused.
TCustomZKReportGenerator* AsGenerator(TComponent* Component) {
  if (!Component) return nullptr;
  auto* Generator = ObjectAs<TCustomZKReportGenerator>(Component);
  if (!Generator) throw EInvalidCast(u"Invalid class typecast");
  return Generator;
}

int32_t IndexOf(TCustomZKReportGenerator* Generator) {
  return Generator ? Generator->GetLanguageIndex() : ZKADefaultLanguageIndex;
}

// The registered language at Index; the list's index error for an index at
// or beyond its end (also when nothing is registered).
TKXLanguageInfo* LanguageAt(int32_t Index) {
  if (!LanguageList()) RaiseListIndexError(Index);
  return LanguageList()->GetItem(Index);
}

const UnicodeString* StoredText(TKXMessageID Msg, TCustomZKReportGenerator* Component) {
  const int32_t Index = IndexOf(Component);
  if (Index < 0) return nullptr;
  PKXAMessages Table = LanguageAt(Index)->Messages;
  if (!Table || static_cast<size_t>(Msg) >= Table->size()) return nullptr;
  return &(*Table)[static_cast<size_t>(Msg)];
}

}  // namespace

void KXA_RegisterLanguage(const UnicodeString& LanguageNameEnglish, PKXAMessages Messages) {
  if (!LanguageList()) LanguageList() = std::make_unique<TZKList<TKXLanguageInfo>>(true);
  auto Info = std::make_unique<TKXLanguageInfo>();
  Info->LanguageNameEnglish = LanguageNameEnglish;
  Info->Messages = Messages;
  const int32_t Index = LanguageList()->Add(std::move(Info));
  if (ZKADefaultLanguageIndex < 0 || LanguageNameEnglish == ZKADefaultLanguageName)
    ZKADefaultLanguageIndex = Index;
}

int32_t ZKA_GetLanguageCount() { return LanguageList() ? LanguageList()->GetCount() : 0; }

int32_t ZKA_GetDefaultLanguageIndex() { return ZKADefaultLanguageIndex; }

TKXLanguageInfo* ZKA_GetLanguageInfo(int32_t Index) { return LanguageAt(Index); }

int32_t ZKA_GetLanguageIndex(TComponent* Component) { return IndexOf(AsGenerator(Component)); }

UnicodeString ZKA_GetLanguageName(TComponent* Component) {
  const int32_t Index = IndexOf(AsGenerator(Component));
  if (Index < 0) return UnicodeString();
  return LanguageAt(Index)->LanguageNameEnglish;
}

void ZKA_SwitchLanguage(const UnicodeString& LanguageName, TComponent* Component) {
  TCustomZKReportGenerator* Generator = AsGenerator(Component);
  const int32_t Count = ZKA_GetLanguageCount();
  for (int32_t I = 0; I < Count; ++I) {
    if (LanguageList()->GetItem(I)->LanguageNameEnglish != LanguageName) continue;
    if (Generator)
      Generator->SetLanguageIndex(I);
    else
      ZKADefaultLanguageIndex = I;
    return;
  }
  throw Exception(u"Invalid language: " + LanguageName);
}

void ZKA_EnumLanguages(const TZKAEnumLanguagesProc& Proc) {
  if (!Proc) return;
  // A handler that registers languages does not see them in this walk.
  const int32_t Count = ZKA_GetLanguageCount();
  for (int32_t I = 0; I < Count && I < ZKA_GetLanguageCount(); ++I) {
    const UnicodeString Name = LanguageList()->GetItem(I)->LanguageNameEnglish;
    Proc(Name);
  }
}

void ZKA_FreeLanguageList() {
  LanguageList().reset();
  ZKADefaultLanguageIndex = -1;
}

PKXAMessages KXA_GetMessageTable(TCustomZKReportGenerator* Component) {
  const int32_t Index = IndexOf(Component);
  if (Index < 0) return nullptr;
  return LanguageAt(Index)->Messages;
}

UnicodeString KXA_GetS(TKXMessageID Msg, TCustomZKReportGenerator* Component) {
  const UnicodeString* S = StoredText(Msg, Component);
  return S ? *S : UnicodeString();
}

UnicodeString KXA_ConvertText(const UnicodeString& S) { return S; }

UnicodeString KXA_GetUS(TKXMessageID Msg, TCustomZKReportGenerator* Component) {
  return KXA_ConvertText(KXA_GetS(Msg, Component));
}

UnicodeString KXA_GetSAsIs(TKXMessageID Msg, TCustomZKReportGenerator* Component) {
  return KXA_GetS(Msg, Component);
}

UnicodeString KXA_GetSHAsIs(TKXMessageID Msg, TCustomZKReportGenerator* Component) {
  return u" " + KXA_GetSAsIs(Msg, Component) + u" ";
}

UnicodeString KXA_GetUSH(TKXMessageID Msg, TCustomZKReportGenerator* Component) {
  return u" " + KXA_GetUS(Msg, Component) + u" ";
}

const Char* KXA_GetPC(TKXMessageID Msg, TCustomZKReportGenerator* Component) {
  const UnicodeString* S = StoredText(Msg, Component);
  return S ? S->c_str() : EmptyText;
}

void ZKA_GetListSeparator(TComponent* Component, UnicodeString& Separator) {
  const UnicodeString Name = ZKA_GetLanguageName(Component);
  if (Name == u"Chinese (Simplified)" || Name == u"Chinese (Big5)")
    Separator = u"\uFF0C";
  else if (Name == u"Farsi")
    Separator = u"\u060C";
  else if (Name == u"Armenian")
    Separator = u"\u055D";
  else
    Separator = u",";
}

void ZKA_GetListSeparatorForDesigner(TComponent* Component, UnicodeString& Separator) {
  ZKA_GetListSeparator(Component, Separator);
}

void ZKA_GetListSeparatorForReport(TComponent* Component, UnicodeString& Separator) {
  ZKA_GetListSeparator(Component, Separator);
}

void fmxZKReportLocalize_Initialize() {}

void fmxZKReportLocalize_Finalize() { ZKA_FreeLanguageList(); }

}  // namespace zk
