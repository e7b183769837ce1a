// The letters template: one letter to every customer of the example database,
// built in code through the document API.
//
// It shows the template language at work:
//   * a root data query over the customers; the part between the "{$header}"
//     and "{$footer}" paragraphs is one letter, repeated per customer, with a
//     page break before every letter after the first;
//   * data fields with type words and formats: a date, a zero-padded number,
//     money with two decimals, a picture from a BLOB column;
//   * "{$if}" and "{$ifdef}" blocks with "{$else}";
//   * "{=...}" expressions: spellcurrency() spells the open balance, recno()
//     numbers the letters, query() lists a customer's orders and teas;
//   * the four document scripts: counters set on start and summed after each
//     record, and a status word chosen before each record;
//   * a head (before "{$header}") and a tail (after "{$footer}"), filled
//     after the last letter, so they can show the totals.
#pragma once

#include "rtl/UString.h"

namespace zk {
class TCustomScrivane;
}

namespace zkexample {

// The root data query of the letters: one record per customer, with the
// number of orders and the open balance (0 when everything is paid).
extern const char16_t* const LettersRootQuery;

// Replaces Doc's content, styles and report settings with the letters
// template.
void BuildLettersTemplate(zk::TCustomScrivane& Doc);

}  // namespace zkexample
