// The Markdown reader: blocks, emphasis, code, lists, links, images.
#include "scrivane/MarkdownReader.h"

#include <gtest/gtest.h>

#include <string>

#include "ScrivaneTestSupport.h"
#include "scrivane/RectItem.h"
#include "scrivane/TextItem.h"

namespace zk {
namespace {

// Loads Markdown into the fixture's document and looks up the styles the items ended up with.
class MarkdownReaderTest : public ::testing::Test, public test::TDocFixture {
 protected:
  // Passes the length explicitly, so the text needs no terminating zero. The reader appends to
  // what the document already holds; a test that loads twice has to clear in between if it wants
  // only the second text.
  void Load(const std::string& Md) {
    LoadMarkdownBytesIntoZKData(reinterpret_cast<const uint8_t*>(Md.data()), Md.size(), Data);
  }
  // Goes from the item's style number to the style itself. The tests can then check the look
  // without relying on the numbers the reader assigns.
  const TZKTextStyle& TextOf(int ItemNo) { return *Style->GetTextStyles().GetItem(Data.GetItemStyle(ItemNo)); }
  const TZKParaStyle& ParaOf(int ItemNo) { return *Style->GetParaStyles().GetItem(Data.GetItemPara(ItemNo)); }
};

// In the layout string "|" starts a paragraph and "/" is a line break inside one. A plain newline
// in the source becomes a space, while two spaces before it force the break.
TEST_F(MarkdownReaderTest, ParagraphsHeadingsAndBreaks) {
  Load("# Title\n\nFirst line\nsame paragraph  \nnew line\n\n---\n\nLast\n");
  EXPECT_EQ(test::Layout(Data), "|Title|First line same paragraph/new line|<break>|Last");
  EXPECT_TRUE(TextOf(0).IsBold());
  EXPECT_EQ(TextOf(0).GetSize(), 20);
  EXPECT_TRUE(ParaOf(0).GetOptions().Contains(zkpoHeading));
  EXPECT_FALSE(ParaOf(1).GetOptions().Contains(zkpoHeading));
}

// The spaces between the words are items of their own, which is why the styled pieces sit at 0, 2,
// 4 and 6. A picture that cannot be loaded leaves its alternative text.
TEST_F(MarkdownReaderTest, EmphasisStrongCodeAndLinks) {
  Load("*it* **bold** ***both*** `code` [link](http://example.invalid) ![alt text](missing.png)\n");
  EXPECT_EQ(test::Layout(Data), "|it bold both code link alt text");
  EXPECT_TRUE(TextOf(0).IsItalic());
  EXPECT_TRUE(TextOf(2).IsBold());
  EXPECT_EQ(TextOf(4).GetStyle(), (TZKFontStyles{zkfsBold, zkfsItalic}));
  EXPECT_EQ(TextOf(6).GetFontName(), u"monospace");
}

// A code block is one paragraph with line breaks, and the two leading spaces of the second line
// survive.
TEST_F(MarkdownReaderTest, CodeBlocksKeepTheirLines) {
  Load("```\nint a;\n  int b;\n```\n");
  EXPECT_EQ(test::Layout(Data), "|int a;/  int b;");
  EXPECT_EQ(TextOf(0).GetFontName(), u"monospace");
}

TEST_F(MarkdownReaderTest, BlockQuotesAreIndented) {
  Load("> quoted\n\nplain\n");
  EXPECT_EQ(ParaOf(0).GetLeftIndent(), 40);
  EXPECT_EQ(ParaOf(1).GetLeftIndent(), 0);
}

// Every entry takes two items, so the markers have even indexes. The nested list counts from 1 on
// its own level, and the later list keeps the number 3 written in the source.
TEST_F(MarkdownReaderTest, ListsBecomeMarkers) {
  Load("- a\n- b\n  1. x\n  2. y\n\n3. three\n4. four\n");
  EXPECT_EQ(test::Layout(Data), "|<marker>a|<marker>b|<marker>x|<marker>y|<marker>three|<marker>four");
  EXPECT_EQ(Data.GetMarkerText(0), u"\u2022");
  EXPECT_EQ(Data.GetMarkerText(4), u"1.");
  EXPECT_EQ(Data.GetMarkerText(6), u"2.");
  EXPECT_EQ(Data.GetMarkerText(8), u"3.");
  EXPECT_EQ(Data.GetMarkerText(10), u"4.");
  EXPECT_EQ(static_cast<TZKListMarkerItemInfo*>(Data.GetItem(4))->GetLevel(), 1);
}

TEST_F(MarkdownReaderTest, DataUriImagesArePictures) {
  Load("![dot](data:image/png;base64,"
       "iVBORw0KGgoAAAANSUhEUgAAAAIAAAADCAYAAAC56t6BAAAAEUlEQVR4nGP4z8DwH4QZMBgAoXkL9U3EmgcAAAAASUVORK5CYII=)\n");
  // Must hold before the cast below, which does not check the class of the item.
  ASSERT_EQ(test::Layout(Data), "|<pic>");
  auto* pic = static_cast<TZKGraphicItemInfo*>(Data.GetItem(0));
  ASSERT_NE(pic->GetGraphic(), nullptr);
  EXPECT_EQ(pic->GetGraphic()->GetWidth(), 2);
  EXPECT_EQ(pic->GetAlt(), u"dot");
}

// A raw HTML block disappears with its content. Inline only the tags go, so the x between them
// stays.
TEST_F(MarkdownReaderTest, RawHtmlIsLeftOutAndEmptyInputIsOneParagraph) {
  Load("<div>raw</div>\n\ntext <span>x</span>\n");
  EXPECT_EQ(test::Layout(Data), "|text x");
  Data.Clear();
  // Even empty input leaves one empty paragraph, not a document without items.
  Load("");
  EXPECT_EQ(test::Layout(Data), "|");
}

TEST_F(MarkdownReaderTest, DeepNestingIsRefusedAndLeavesTheTarget) {
  Data.AddNLW(u"kept", 0, 0);
  // The first input is one quote level over the bound of 100; the second mixes lists and quotes,
  // so the bound holds for nesting of different kinds together.
  for (const std::string& deep : {std::string(101, '>') + " deep\n", std::string("- > 1. ") + std::string(200, '>')}) {
    try {
      Load(deep);
      FAIL() << "no error";
    } catch (const EScrivaneError& e) {
      EXPECT_EQ(e.Message(), u"Markdown nested too deeply");
    }
  }
  // The refusal must come before anything reaches the document: no part of the deep text may
  // follow the old paragraph.
  EXPECT_EQ(test::Layout(Data), "|kept");
  // Nesting within the bound, and long runs of emphasis, are read.
  Load(std::string(100, '>') + " deep\n" + std::string(20000, '*') + "x" + std::string(20000, '*') + "\n");
  EXPECT_EQ(test::Layout(Data).substr(0, 5), "|kept");
}

}  // namespace
}  // namespace zk
