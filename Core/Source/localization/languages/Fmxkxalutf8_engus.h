// The "English (US)" language table.
#pragma once

#include <span>

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_engus_Messages();
// Fills the table and registers it as "English (US)".
void Fmxkxalutf8_engus_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_engus_Finalize();

// Fills the table of another language: the English texts, with that
// language's own texts put over them. A language table lacking a
// translation holds the English text.
void KXA_FillMessageTableOverEnglish(TKXAMessages& Table, std::span<const TKXAMessageText> Own);

// The older English wording of six texts that several English-text tables keep.
extern const TKXAMessageText KXAOlderEnglishTexts[6];

}  // namespace zk
