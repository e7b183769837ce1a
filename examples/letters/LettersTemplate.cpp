/*
 * Fills a document with styles, paragraphs of template codes, a root query and three scripts, from
 * which a generator makes one letter per customer. SetUpStyles creates the styles that the
 * paragraphs then pick by index. Field codes and scripts use the column names and aliases of the
 * root query, so renaming a column there means changing them too. The variables %letters, %due and
 * %status carry values from the scripts into the text.
 */
#include "letters/LettersTemplate.h"

#include "common/ExampleStyles.h"
#include "generation/fmxZKReportDocObject.h"
#include "scrivane/Scrivane.h"
#include "scrivane/Style.h"
#include "scrivane/ZKData.h"

namespace zkexample {

using namespace zk;

// Subqueries instead of a join keep one row per customer, also for a customer without orders,
// whose order_count is 0. SUM over no rows is NULL, so COALESCE turns a missing debt into 0.0 and
// the tests and sums on balance get a number. Unpaid orders of 2 × 3.50 and 1 × 4.00 give 11.0.
const char16_t* const LettersRootQuery =
    u"SELECT c.id, c.name, c.city, c.email, c.customer_since, c.photo, "
    u"(SELECT COUNT(*) FROM orders o WHERE o.customer_id = c.id) AS order_count, "
    u"COALESCE((SELECT SUM(o.qty * o.price) FROM orders o WHERE o.customer_id = c.id AND NOT o.paid), 0.0) "
    u"AS balance "
    u"FROM customers c ORDER BY c.id";

namespace {

// Text styles of the template.
enum { tsBody, tsTitle, tsBold, tsSmall, tsItalic };
// Paragraph styles.
enum { psBody, psCentered, psClosing, psRight };

// The order of the Add calls must match the enums above, because paragraphs name a style by its
// position: Title is added second, so it is index 1, tsTitle. Clearing the list first makes Body
// index 0.
void SetUpStyles(TZKStyle& Style) {
  TZKTextStyles& text = Style.GetTextStyles();
  text.Clear();
  TZKTextStyle* body = AddTextStyle(text, u"Body");
  body->SetFontName(u"serif");
  body->SetSize(11);

  // Body must have its font and size by now, since the new style starts as a copy of it and sets
  // only what differs.
  TZKTextStyle* title = AddTextStyle(text, u"Title", body);
  title->SetSize(20);
  title->SetStyle({zkfsBold});
  title->SetColor(0xFF2E7D32);

  TZKTextStyle* bold = AddTextStyle(text, u"Bold", body);
  bold->SetStyle({zkfsBold});

  // No base is given here, so the font has to be set again.
  TZKTextStyle* small = AddTextStyle(text, u"Small");
  small->SetFontName(u"sans-serif");
  small->SetSize(9);
  small->SetColor(0xFF666666);

  TZKTextStyle* italic = AddTextStyle(text, u"Italic", body);
  italic->SetStyle({zkfsItalic});

  // Paragraph styles are counted separately from text styles, again from 0.
  TZKParaStyles& para = Style.GetParaStyles();
  para.Clear();
  AddParaStyle(para, u"Body")->SetSpaceAfter(8);
  TZKParaStyle* centered = AddParaStyle(para, u"Centered");
  centered->SetAlignment(zkaCenter);
  centered->SetSpaceAfter(4);
  AddParaStyle(para, u"Closing")->SetSpaceBefore(16);
  TZKParaStyle* right = AddParaStyle(para, u"Right");
  right->SetAlignment(zkaRight);
  right->SetSpaceAfter(12);
}

}  // namespace

void BuildLettersTemplate(TCustomScrivane& Doc) {
  Doc.Clear();
  SetUpStyles(*Doc.GetStyle());
  TCustomZKData* d = Doc.GetZKData();
  auto para = [d](const char16_t* Text, int TextStyle = tsBody, int ParaStyle = psBody) {
    d->AddNLW(Text, TextStyle, ParaStyle);
  };

  // The head: filled after the last letter, when the counters are final.
  para(u"Lindenhof Tea Company", tsTitle, psCentered);
  para(u"{%letters} letters to our customers", tsSmall, psCentered);

  para(u"{$header}");
  // The first paragraph of a letter is always there: the page break between
  // letters sits on it.
  para(u"Customer no. {id int \"decimal5\"}, {city}", tsSmall, psRight);
  // A picture from the BLOB column, for customers who have one.
  para(u"{$ifdef photo}{photo image \"width=48 height=48\"}{$endif}");
  para(u"Dear {name},", tsBold);
  para(u"thank you for being our customer since {customer_since date \"d mmmm yyyy\"}. "
       u"We are writing to let you know where your account stands.");
  // Two sub-lists made by query(): the data query and the template are
  // strings inside the expression, so their closing braces are doubled, and
  // the whole expression is quoted because it holds blanks.
  para(u"{$if order_count > 0}Your orders: "
       u"{'=query(\"SELECT id, order_date, qty, price FROM orders WHERE customer_id = {id}} "
       u"ORDER BY order_date, id\", \"no. {id}} of {order_date date \"\"d mmm yyyy\"\"}}, "
       u"{qty}} × {price float \"\"0.00\"\"}} EUR\", \"; \")'}. "
       u"Teas: {'=query(\"SELECT l.product, SUM(l.qty) AS tins FROM order_lines l "
       u"JOIN orders o ON o.id = l.order_id WHERE o.customer_id = {id}} GROUP BY l.product "
       u"ORDER BY l.product\", \"{tins}} × {product}}\", \", \")'}."
       u"{$else}You have not ordered from us yet: our spring catalogue is enclosed.{$endif}");
  // Relies on balance being 0.0, not NULL, for a customer who owes nothing.
  para(u"{$if balance > 0}Your open balance is {balance float \"#,##0.00\"} EUR "
       u"({=spellcurrency(balance,\"en\",\"eur\",\"0\")}). Please pay it within 30 days."
       u"{$else}Your account is fully paid. Thank you!{$endif}");
  para(u"{$ifdef email}We will send your invoices to {email}."
       u"{$else}We have no e-mail address for you yet; please reply with one.{$endif}");
  // The before-record script has set %status for this customer by the time the letter is filled.
  para(u"Account status: {%status}.", tsSmall);
  para(u"Kind regards,", tsBody, psClosing);
  para(u"Lindenhof Tea Company", tsItalic);
  para(u"Letter {=recno(0)}", tsSmall);
  para(u"{$footer}");

  // The tail: the totals summed by the after-record script.
  para(u"{%letters} letters, {=tonumber(%due) float \"#,##0.00\"} EUR open in total.", tsSmall, psCentered);

  ZKReportSetRootDataQuery(&Doc, LettersRootQuery, false);
  ZKReportSetPageBreaksBetweenCopies(&Doc, true, false);
  // Both counters need a starting value, because the after-record script reads them before it
  // writes them.
  ZKReportSetScriptAsString(&Doc, zkrsOnStart, u"set %letters = 0\r\nset %due = 0", false);
  // Both branches set %status, so the word of the previous customer can't carry over into the next
  // letter.
  ZKReportSetScriptAsString(&Doc, zkrsBeforeRecord,
                            u"// the status word of the letter\r\n"
                            u"if balance > 0\r\n"
                            u"set %status = \"open balance\"\r\n"
                            u"else\r\n"
                            u"set %status = \"paid\"\r\n"
                            u"endif",
                            false);
  // Balances of 11.0, 0.0 and 4.5 leave %letters at 3 and %due at 15.5, the figures the head and
  // tail print.
  ZKReportSetScriptAsString(&Doc, zkrsAfterRecord,
                            u"set %letters = tonumber(%letters) + 1\r\nset %due = tonumber(%due) + balance", false);
}

}  // namespace zkexample
