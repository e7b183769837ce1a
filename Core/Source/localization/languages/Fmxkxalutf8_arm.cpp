/*
 * Provides the language registered as "Armenian", whose wording is English throughout: a few own
 * entries laid over the English table. Choosing it still changes behaviour, because
 * ZKA_GetListSeparator recognises the name and returns U+055D instead of a comma.
 */
#include "localization/languages/Fmxkxalutf8_arm.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

// The texts that differ from the English table; every other entry is the
// English text.
const TKXAMessageText OwnTexts[] = {
    {kxm_gen_UnknownVariable, u"Unknown variable \"%s\""},
    {kxm_gen_InvalidVariableValue, u"Invalid value in variable \"%s\""},
    {kxm_gen_UnknownTableGenerationRule, u"Unknown rule \"%s\""},
    {kxm_gen_UnknownField, u"Unknown field \"%s\""},
    {kxm_gen_InvalidFieldValue, u"Invalid or unsupported value in field \"%s\""},
    {kxm_gen_UnsupportedFieldType, u"Type of field \"%s\" is not supported"},
    {kxm_ri_Field_, u"Field \"%s\""},
    {kxm_ri_AndCaptionField_, u" and caption field \"%s\""},
    {kxm_ri_OQ, u"\""},
    {kxm_ri_CQ, u"\""},
    {kxm_ri_FieldMatch, u"The field above is matched with the field \"%s\" from row generation rules"},
    {kxm_ri_ValuesFromRange, u"Values from %s to %s with the step %s are matched with the field \"%s\" from row generation rules"},
    {kxm_ri_EmptyResults, u"This editor is used to display a resulting report. Its content is filled automatically, when you click \"Make Report\". You can make some changes in a generated report before saving or exporting."},
    {kxm_vv_GNB, u"Good - Normal - Bad"},
    {kxm_vv_BNG, u"Bad - Normal - Good"},
};

TKXAMessages& Table() {
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

PKXAMessages Fmxkxalutf8_arm_Messages() { return &Table(); }

void Fmxkxalutf8_arm_Initialize() {
  // Filling comes before registering, so that the language has its texts as soon as the registry
  // can hand it out.
  KXA_FillMessageTableOverEnglish(Table(), OwnTexts);
  KXA_RegisterLanguage(u"Armenian", &Table());
}

// The registry keeps its pointer to the table until its own list is freed, so no lookups in this
// language should follow.
void Fmxkxalutf8_arm_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
