// Document fields end to end: values stored in the native format or as text
// are read by the document component's own loaders during a generation and
// land in the report as items, with the report surviving a round trip.
#include <gtest/gtest.h>

#include "GeneratorTestUtil.h"
#include "generation/fmxZKReportFieldInsert.h"
#include "scrivane/DocumentLoader.h"
#include "scrivane/ZKF.h"

using namespace zk;
using namespace zktest;

namespace {

// A small document in the native format: a bold heading paragraph and a
// plain paragraph.
TBytes StoredDocument() {
  // The document starts with one text style at index 0, so the added bold style gets index 1, the
  // number passed with "Heading". "Body text" uses style 0.
  TCustomScrivane doc;
  TZKTextStyle* bold = doc.GetStyle()->GetTextStyles().Add();
  bold->SetStyle({zkfsBold});
  doc.GetZKData()->AddNLW(u"Heading", 1, 0);
  doc.GetZKData()->AddNLW(u"Body text", 0, 0);
  TBytesStream out;
  SaveZKFToStream(doc, out);
  return out.GetBytes();
}

// Copies the bytes as they stand, without the closing zero, so the literal must already be UTF-8.
TBytes Utf8(const char* S) { return TBytes(S, S + std::char_traits<char>::length(S)); }

// Runs the generator over one table, "rows", with a single row, so a template is filled once.
// Blobs holds the contents under {row, column}: {0, 0} is native, {0, 1} is doc and {0, 2} is
// memo. A test replaces an entry before Run to change what a field contains.
class DocumentFields : public GeneratorFixture {
 protected:
  void SetUp() override {
    GeneratorFixture::SetUp();
    ResetZKFieldInsertServices();
    SetRootQuery("rows");
    Table = &Provider.Add("rows");
    Table->Field("native", zkrftZKF).Field("doc", zkrftDocument).Field("memo", zkrftAnsiMemo);
    // The dashes only fill the row; the texts the tests expect come from the blobs below.
    Table->Row({Variant(u"-"), Variant(u"-"), Variant(u"-")});
    Table->Blobs[{0, 0}] = StoredDocument();
    Table->Blobs[{0, 1}] = Utf8("first line\r\nsecond line");
    Table->Blobs[{0, 2}] = Utf8("caf\xC3\xA9");
  }

  // The index of the first item whose text is S, or -1.
  int FindItem(const char* S) {
    for (int i = 0; i < Data()->GetItemCount(); ++i)
      if (Item(i) == S) return i;
    return -1;
  }

  TTestTable* Table = nullptr;
};

}  // namespace

TEST_F(DocumentFields, ANativeFormatFieldInsertsItsParagraphsAndStyles) {
  Para("Before {native} after");
  ASSERT_TRUE(Run());
  EXPECT_TRUE(Errors.empty()) << Errors.size();
  // The first inserted paragraph continues the line before the field and the last one is continued
  // by the text after it, so two stored paragraphs give two lines in all, not four.
  EXPECT_EQ(Text(), "Before Heading\r\nBody text after");
  const int heading = FindItem("Heading");
  ASSERT_GE(heading, 0);
  // The heading keeps the bold look it was stored with.
  const int styleNo = Data()->GetItemStyle(heading);
  // The style is looked up through the item, because an inserted style need not keep the number it
  // had in its own document.
  EXPECT_TRUE(Doc.GetStyle()->GetTextStyles()[styleNo]->GetStyle().Contains(zkfsBold));
  EXPECT_FALSE(Doc.GetStyle()->GetTextStyles()[Data()->GetItemStyle(FindItem("Body text"))]->GetStyle().Contains(
      zkfsBold));
}

TEST_F(DocumentFields, ATextDocumentFieldBecomesParagraphs) {
  Para("[{doc}] [{memo}]");
  ASSERT_TRUE(Run());
  EXPECT_TRUE(Errors.empty()) << Errors.size();
  EXPECT_EQ(Text(), "[first line\r\nsecond line] [caf\xC3\xA9]");
}

TEST_F(DocumentFields, ANativeFormatDocumentReadAsADocumentFieldIsDetected) {
  // The field is declared as a general document, yet its blob now holds the native format. The
  // format must be recognised from the content.
  Table->Blobs[{0, 1}] = StoredDocument();
  Para("{doc}");
  ASSERT_TRUE(Run());
  EXPECT_TRUE(Errors.empty()) << Errors.size();
  EXPECT_EQ(Text(), "Heading\r\nBody text");
}

TEST_F(DocumentFields, AFieldFontIsAppliedToTheInsertedDocument) {
  TZKTextStyle* red = Doc.GetStyle()->GetTextStyles().Add();
  red->SetColor(0xFFFF0000);
  // The new red style has index 1, which the template paragraph uses. The "color" option carries
  // that colour over to the inserted items, whatever colour they were stored with.
  Para("{native \"color\"}", 1);
  ASSERT_TRUE(Run());
  EXPECT_TRUE(Errors.empty()) << Errors.size();
  EXPECT_EQ(Text(), "Heading\r\nBody text");
  for (const char* s : {"Heading", "Body text"}) {
    const int i = FindItem(s);
    ASSERT_GE(i, 0) << s;
    EXPECT_EQ(Doc.GetStyle()->GetTextStyles()[Data()->GetItemStyle(i)]->GetColor(), 0xFFFF0000u) << s;
  }
}

TEST_F(DocumentFields, ABrokenNativeDocumentGivesTheInvalidValueTextAndTheRestStays) {
  // A real document cut to half its size, kept for the second run. The first run uses a text whose
  // second line is not a valid header, so damage is tried both at the start and further on.
  TBytes broken = StoredDocument();
  broken.resize(broken.size() / 2);
  Table->Blobs[{0, 0}] = Utf8("%ZKF 1\nnot a header line\n");
  Para("[{native}] {memo}");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Text(), "[{Invalid or unsupported value in field \"native\"}] caf\xC3\xA9");
  EXPECT_EQ(Codes(), std::vector<TZKReportGeneratorError>{zkrgeFieldInvalidValue});

  // The first run has turned the template into a report, so the second needs an empty document, a
  // new template and an empty error list.
  Data()->Clear();
  Errors.clear();
  Table->Blobs[{0, 0}] = broken;
  Para("[{native}]");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Text(), "[{Invalid or unsupported value in field \"native\"}]");
  EXPECT_EQ(Codes(), std::vector<TZKReportGeneratorError>{zkrgeFieldInvalidValue});
}

TEST_F(DocumentFields, TheReportWithInsertedDocumentsSurvivesANativeFormatRoundTrip) {
  Para("{native}");
  Para("{doc}");
  ASSERT_TRUE(Run());
  const std::string report = Text();
  TBytesStream stream;
  SaveZKFToStream(Doc, stream);
  stream.SetPosition(0);
  TCustomScrivane copy;
  ASSERT_TRUE(LoadZKFFromStream(copy, stream));
  EXPECT_EQ(ToUtf8(copy.GetAllText()), report);
  // Comparing with a literal as well keeps the test from passing when report and copy are equal
  // but both wrong.
  EXPECT_EQ(report, "Heading\r\nBody text\r\nfirst line\r\nsecond line");
}

// Rich formats load through the readers that registered with the document
// component; a format without a registered reader is no document.
TEST_F(DocumentFields, RichFormatsLoadThroughTheRegisteredReaders) {
  struct TCase {
    TZKLoadFormat Format;
    TZKReportFieldType Type;
    const char* Stored;
    const char* Expected;
  } cases[] = {
      {zklfHTML, zkrftHTML, "<html><body><p>Hello <b>world</b></p></body></html>", "Hello world"},
      {zklfRTF, zkrftRTF, "{\\rtf1\\ansi Hello \\b world\\b0\\par}", "Hello world"},
      {zklfMarkdown, zkrftMarkdown, "Hello **world**\n", "Hello world"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expected);
    Data()->Clear();
    Errors.clear();
    // Adds a fourth column, index 3, so the row needs a fourth value as well. Both are removed at
    // the end of the pass; otherwise the next format's column would land at index 4 while its blob
    // is stored at 3.
    Table->Fields.push_back({u"rich", c.Type});
    Table->Rows[0].push_back(Variant(u"-"));
    Table->Blobs[{0, 3}] = Utf8(c.Stored);
    Para("[{rich}]");
    ASSERT_TRUE(Run());
    // Which readers are registered depends on what is linked into the test program, so both
    // outcomes are accepted, each with its own text and error list.
    if (IsZKDocumentLoaderRegistered(c.Format)) {
      EXPECT_TRUE(Errors.empty()) << Errors.size();
      EXPECT_EQ(Text(), std::string("[") + c.Expected + "]");
    } else {
      EXPECT_EQ(Text(), "[{Invalid or unsupported value in field \"rich\"}]");
      EXPECT_EQ(Codes(), std::vector<TZKReportGeneratorError>{zkrgeFieldInvalidValue});
    }
    Table->Fields.pop_back();
    Table->Rows[0].pop_back();
    Table->Blobs.erase({0, 3});
  }
}
