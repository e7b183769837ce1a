/*
 * Exercises the shape item of a report document: its saved text form, its properties by number,
 * its size arithmetic and its painting. Storage tests pass through memory streams: an item or a
 * whole document is turned into text and compared, or loaded into a fresh document and queried.
 * Painting tests draw on a 200 x 200 bitmap, in part through a recording interface whose call list
 * is compared with the expected one, in part by reading pixels back. Items made by AddShape belong
 * to their document, so the document has to outlive the returned pointer.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "core/visualizers/ShapeTestSupport.h"
#include "rtl/Exceptions.h"
#include "rtl/Stream.h"
#include "scrivane/GraphicHandler.h"
#include "scrivane/ItemRegistry.h"
#include "scrivane/RasterGraphic.h"
#include "scrivane/Scrivane.h"
#include "scrivane/Style.h"
#include "scrivane/ZKF.h"
#include "support/RecordingGraphicInterface.h"
#include "visualizers/fmxZKReportShapeItem.h"

namespace zk {
namespace {

// A stream without data may hand out a null pointer, from which std::string must not be built, so
// "" takes its place. The length comes from the stream size, so no terminating zero is relied on.
std::string StreamText(TMemoryStream& S) {
  const auto* p = static_cast<const char*>(S.GetMemory());
  return std::string(p ? p : "", static_cast<size_t>(S.GetSize()));
}

// Cuts at '\n' and drops the break. "a\n\nb\n" gives "a", "" and "b": blank lines inside are kept,
// yet a final break adds no empty entry, since the loop stops once start reaches the text size.
// The line counts compared below depend on that.
std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < Text.size()) {
    size_t end = Text.find('\n', start);
    // A last line without a break runs to the end of the text; start then becomes size + 1, which
    // ends the loop.
    if (end == std::string::npos) end = Text.size();
    lines.push_back(Text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The record lines of a lone item (its header and the lines after it).
std::vector<std::string> ItemRecord(const TZKShapeItemInfo& Item) {
  TMemoryStream s;
  Item.SaveZKF(s, nullptr, 0, 0, Item.GetItemText(), false);
  return SplitLines(StreamText(s));
}

// Ownership moves to the document with the unique_ptr. The returned pointer is only borrowed and
// must not be deleted; the static_cast is sound because the item passed in is a TZKShapeItemInfo.
TZKShapeItemInfo* AddShape(TCustomScrivane& Doc) {
  return static_cast<TZKShapeItemInfo*>(
      Doc.GetZKData()->AddItem(u"", std::make_unique<TZKShapeItemInfo>(Doc.GetZKData())));
}

std::string SaveDoc(TCustomScrivane& Doc) {
  TMemoryStream s;
  SaveZKFToStream(Doc, s);
  return StreamText(s);
}

void LoadDoc(TCustomScrivane& Doc, const std::string& Text) {
  TMemoryStream s;
  s.WriteBuffer(Text.data(), static_cast<int64_t>(Text.size()));
  // Writing leaves the position at the end of the stream, so without this rewind the loader would
  // find nothing to read.
  s.SetPosition(0);
  LoadZKFFromStream(Doc, s);
}

// A saved record names its item by the number that opens the header line, -211 here, so creating
// an item by that number has to give this class.
TEST(ShapeItem, IsRegisteredUnderItsItemType) {
  std::unique_ptr<TCustomZKItemInfo> item = CreateScrivaneItem(ZKShapeItemStyleNo, nullptr);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->Is<TZKShapeItemInfo>());
  EXPECT_EQ(item->GetStyleNo(), -211);
}

// The defaults double as the baseline for storage: a value equal to its default gets no line in
// the record and comes back from the constructor on loading. Changing one of them would therefore
// change what records without that line mean.
TEST(ShapeItem, NewItemHasTheDefaults) {
  TZKShapeItemInfo it(nullptr);
  EXPECT_EQ(it.GetStyleNo(), -211);
  EXPECT_EQ(it.GetColor(), 0xFF638EC6u);
  EXPECT_EQ(it.GetStartColor(), 0xFFFFFFFFu);
  EXPECT_EQ(it.GetLineColor(), 0xFF000000u);
  EXPECT_EQ(it.GetLineWidth(), 1);
  EXPECT_EQ(it.GetWidth(), 48);
  EXPECT_EQ(it.GetHeight(), 48);
  EXPECT_FALSE(it.GetLineUsesFillColor());
  EXPECT_TRUE(it.GetEqualSides());
  EXPECT_EQ(it.GetGradientType(), zkgtNone);
  // Opacities count in thousandths of a percent: 100000 is fully opaque, and 50000 reaches the
  // brush as 128 of 255 in the painting test below.
  EXPECT_EQ(it.GetBackgroundOpacity(), 100000);
  EXPECT_EQ(it.GetOpacity(), 100000);
  EXPECT_EQ(it.GetShapeProperties()->GetShape(), zkrshCircle);
  EXPECT_TRUE(it.GetAlt().empty());
}

TEST(ShapeItem, AnswersTheItemQueries) {
  TZKShapeItemInfo it(nullptr);
  EXPECT_TRUE(it.GetBoolValue(zkbqPrintsAsBitmap));
  EXPECT_TRUE(it.GetBoolValue(zkbqOwnExports));
  EXPECT_TRUE(it.GetBoolValue(zkbqResizable));
  EXPECT_FALSE(it.GetBoolValueEx(zkbqxTransparent, nullptr));
  EXPECT_TRUE(it.GetBoolValueEx(zkbqxActsAsPicture, nullptr));
  EXPECT_FALSE(it.GetBoolValueEx(zkbqxShowsSpecialChars, nullptr));
}

// The second number of the header is the count of lines that follow it, 0 for an item with nothing
// but defaults. GetZKFExtraPropertyCount has to agree with it, or a reader would take too many or
// too few lines for this item.
TEST(ShapeItem, DefaultItemWritesNoShapeLine) {
  TZKShapeItemInfo it(nullptr);
  EXPECT_EQ(ItemRecord(it), (std::vector<std::string>{"-211 0 0 0 0 \"\" 0"}));
  EXPECT_EQ(it.GetZKFExtraPropertyCount(), 0);
}

// One storage case: Change alters a fresh item and Lines lists the resulting record lines in their
// written order. Change is a plain function pointer, so the lambdas in the table must not capture
// anything.
struct LineCase {
  const char* Name;
  void (*Change)(TZKShapeItemInfo&);
  std::vector<std::string> Lines;  // the lines after the header
};

class ShapeItemLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ShapeItemLines, WritesChangedValuesAsNamedLines) {
  TZKShapeItemInfo it(nullptr);
  GetParam().Change(it);
  std::vector<std::string> rec = ItemRecord(it);
  ASSERT_FALSE(rec.empty());
  // begin() + 1 is valid only for a non-empty record, which the ASSERT above guarantees.
  const std::vector<std::string> body(rec.begin() + 1, rec.end());
  EXPECT_EQ(body, GetParam().Lines);
  // rfind with position 0 can match only at the start, so this is a prefix test. For two lines the
  // header has to begin with "-211 2 ".
  EXPECT_EQ(rec[0].rfind("-211 " + std::to_string(body.size()) + " ", 0), 0u) << rec[0];
  EXPECT_EQ(it.GetZKFExtraPropertyCount(), static_cast<int>(body.size()));
}

// A colour is split in two: the line with its name holds red in the lowest byte and blue in the
// third, and a separate opacity line follows only if alpha is not 255. 0x80FF0000 gives 255 and
// opacity 128. Colour 0, meaning no colour, is written as 536870911 without an opacity line.
// Angles are stored in hundredths of a degree: 45.5 becomes 4550, while 0.004 rounds to 0, the
// default, and is left out.
INSTANTIATE_TEST_SUITE_P(
    Storage, ShapeItemLines,
    ::testing::Values(
        LineCase{"translucent colour", [](TZKShapeItemInfo& I) { I.SetColor(0x80FF0000); },
                 {"c \"shapecolor\" 255", "c \"shapecoloropacity\" 128"}},
        LineCase{"no line colour", [](TZKShapeItemInfo& I) { I.SetLineColor(0); }, {"c \"linecolor\" 536870911"}},
        LineCase{"start angle rounding to 0", [](TZKShapeItemInfo& I) { I.GetShapeProperties()->SetStartAngle(0.004); },
                 {}},
        LineCase{"start angle in hundredths",
                 [](TZKShapeItemInfo& I) { I.GetShapeProperties()->SetStartAngle(45.5); }, {"c \"startangle\" 4550"}},
        LineCase{"every value",
                 [](TZKShapeItemInfo& I) {
                   I.SetColor(0x10203040);
                   I.SetStartColor(0xFF0000FF);
                   I.SetLineColor(0x7F00FF00);
                   I.SetLineWidth(3);
                   I.SetLineUsesFillColor(true);
                   I.SetEqualSides(false);
                   I.SetGradientType(zkgtHorizontal);
                   I.SetBackgroundOpacity(50000);
                   I.SetOpacity(25000);
                   I.GetShapeProperties()->SetShape(zkrshStar);
                   I.GetShapeProperties()->SetPointCount(7);
                   I.GetShapeProperties()->SetMiddlePercent(30);
                   // -12.25 degrees are stored as -1225, so the sign survives.
                   I.GetShapeProperties()->SetStartAngle(-12.25);
                   I.SetWidth(100);
                   I.SetHeight(40);
                   // The quotes inside the text are written with a backslash, as the expected
                   // first line shows, so that they don't end the quoted string early.
                   I.SetAlt(u"a \"star\"");
                 },
                 {"s 2 \"a \\\"star\\\"\"", "i 3 100", "i 4 40", "c \"shapecolor\" 4206624",
                  "c \"startshapecolor\" 16711680", "c \"linecolor\" 65280", "c \"linewidth\" 3",
                  "c \"lineusesfillcolor\" 1", "c \"equalsides\" 0", "c \"gradienttype\" 2",
                  "c \"backgroundopacity\" 50000", "c \"shapeopacity\" 25000", "c \"shape\" 2", "c \"pointcount\" 7",
                  "c \"middlepercent\" 30", "c \"startangle\" -1225", "c \"shapecoloropacity\" 16",
                  "c \"linecoloropacity\" 127"}}),
    [](const ::testing::TestParamInfo<LineCase>& I) {
      std::string n;
      // GoogleTest allows only letters, digits and underscores in such names, so "no line colour"
      // becomes no_line_colour. The cast to unsigned char is needed because isalnum is undefined
      // for negative char values. Case names must still differ after the replacement.
      for (const char* p = I.param.Name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

// Each value set here differs from its default, so a property missing from the writer or the
// reader shows up as a default in the loaded item. Several are deliberately odd: width -2, point
// count -3 and middle percent 170 have to come back unclamped.
TEST(ShapeItem, RoundTripsEveryStoredPropertyThroughADocument) {
  TCustomScrivane doc;
  TZKShapeItemInfo* it = AddShape(doc);
  it->SetColor(0x10203040);
  // Alpha 0xFE is one below opaque, so the colour survives only if its separate opacity line is
  // written and read.
  it->SetStartColor(0xFE0000FF);
  it->SetLineColor(0);
  it->SetLineWidth(-2);
  it->SetLineUsesFillColor(true);
  it->SetEqualSides(false);
  it->SetGradientType(zkgtVertical);
  it->SetBackgroundOpacity(1);
  it->SetOpacity(0);
  it->GetShapeProperties()->SetShape(zkrshWoman2);
  it->GetShapeProperties()->SetPointCount(-3);
  it->GetShapeProperties()->SetMiddlePercent(170);
  // Travels as 35999 hundredths and comes back as 359.99. An angle with more than two decimals
  // would not return unchanged.
  it->GetShapeProperties()->SetStartAngle(359.99);
  it->SetWidth(120);
  it->SetHeight(0);
  it->SetAlt(u"Ünïcode <alt> & \"quotes\"");
  it->SetBackgroundColor(0xFF112233);
  it->SetBorderColor(0xFF445566);
  it->SetBorderWidthValue(2);
  it->SetPadding(3);
  it->SetHSpacing(4);
  it->SetVSpacing(5);
  it->SetVAlign(zkvaAbsMiddle);
  it->SetHint(u"hint");
  it->SetTag(u"tag");

  TCustomScrivane back;
  LoadDoc(back, SaveDoc(doc));
  ASSERT_EQ(back.ItemCount(), 1);
  // ObjectAs yields null if the loaded item is of another class, which the next assertion turns
  // into a clean stop instead of a crash.
  auto* r = ObjectAs<TZKShapeItemInfo>(back.GetZKData()->GetItem(0));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetColor(), 0x10203040u);
  EXPECT_EQ(r->GetStartColor(), 0xFE0000FFu);
  EXPECT_EQ(r->GetLineColor(), 0u);
  EXPECT_EQ(r->GetLineWidth(), -2);
  EXPECT_TRUE(r->GetLineUsesFillColor());
  EXPECT_FALSE(r->GetEqualSides());
  EXPECT_EQ(r->GetGradientType(), zkgtVertical);
  EXPECT_EQ(r->GetBackgroundOpacity(), 1);
  EXPECT_EQ(r->GetOpacity(), 0);
  EXPECT_EQ(r->GetShapeProperties()->GetShape(), zkrshWoman2);
  EXPECT_EQ(r->GetShapeProperties()->GetPointCount(), -3);
  EXPECT_EQ(r->GetShapeProperties()->GetMiddlePercent(), 170);
  EXPECT_DOUBLE_EQ(r->GetShapeProperties()->GetStartAngle(), 359.99);
  EXPECT_EQ(r->GetWidth(), 120);
  EXPECT_EQ(r->GetHeight(), 0);
  EXPECT_EQ(r->GetAlt(), u"Ünïcode <alt> & \"quotes\"");
  EXPECT_EQ(r->GetBackgroundColor(), 0xFF112233u);
  EXPECT_EQ(r->GetBorderColor(), 0xFF445566u);
  EXPECT_EQ(r->GetBorderWidthValue(), 2);
  EXPECT_EQ(r->GetPadding(), 3);
  EXPECT_EQ(r->GetHSpacing(), 4);
  EXPECT_EQ(r->GetVSpacing(), 5);
  EXPECT_EQ(r->GetVAlign(), zkvaAbsMiddle);
  EXPECT_EQ(r->GetHint(), u"hint");
  EXPECT_EQ(r->GetTag(), u"tag");
  // Saving the loaded document again has to give the same text, which also covers stored values
  // that have no getter check above.
  EXPECT_EQ(SaveDoc(back), SaveDoc(doc));
}

// A document whose only item is a shape record with the given lines.
std::string ShapeDocument(const std::vector<std::string>& Lines) {
  std::string s = std::string(ZKFSignature) + "\n-211 " + std::to_string(Lines.size()) + " 0 0 0 \"\" 0\n";
  for (const std::string& l : Lines) s += l + "\n";
  return s;
}

// -16777201 is 0xFF00000F, a system colour with index 15, which is resolved to the opaque light
// grey 0xFFD3D3D3. 255 is red, and the opacity 64 read after it replaces only its alpha, giving
// 0x40FF0000. 536870911 reads back as 0, no colour.
TEST(ShapeItem, ReadsClassicSystemColoursAndOpacitiesAfterTheColours) {
  TCustomScrivane doc;
  LoadDoc(doc, ShapeDocument({"c \"shapecolor\" -16777201", "c \"linecolor\" 255", "c \"linecoloropacity\" 64",
                              "c \"startshapecolor\" 536870911"}));
  auto* r = ObjectAs<TZKShapeItemInfo>(doc.GetZKData()->GetItem(0));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetColor(), 0xFFD3D3D3u);
  EXPECT_EQ(r->GetLineColor(), 0x40FF0000u);
  EXPECT_EQ(r->GetStartColor(), 0u);
}

// "Shape" with a capital is not the property "shape", so the shape stays a circle. The unknown
// name is kept with its value as text, which is why the number 3 is saved again in quotes.
TEST(ShapeItem, NamesAreCaseSensitiveAndUnknownNamesAreKept) {
  TCustomScrivane doc;
  LoadDoc(doc, ShapeDocument({"c \"Shape\" 3", "c \"other\" \"text\""}));
  auto* r = ObjectAs<TZKShapeItemInfo>(doc.GetZKData()->GetItem(0));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetShapeProperties()->GetShape(), zkrshCircle);
  UnicodeString v;
  EXPECT_TRUE(r->GetExtraCustomProperty(u"Shape", v));
  EXPECT_EQ(v, u"3");
  EXPECT_TRUE(r->GetExtraCustomProperty(u"other", v));
  EXPECT_EQ(v, u"text");
  EXPECT_NE(SaveDoc(doc).find("c \"Shape\" \"3\""), std::string::npos);
}

TEST(ShapeItem, MalformedShapeRecordsRaiseTheReadErrorAndLoadNothing) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"c \"shape\" \"star\""}, "ZKF line 3: "},
      {{"c \"pointcount\" 99999999999"}, "ZKF line 3: "},
      {{"c \"shapecolor\" 1.5"}, "ZKF line 3: "},
      {{"c \"linewidth\" 2", "c \"middlepercent\""}, "ZKF line 4: "},
      {{"bogus 1 2"}, "ZKF line 3: "},
  };
  for (const auto& [lines, prefix] : cases) {
    TCustomScrivane doc;
    // An item placed beforehand shows that a failed load neither adds to the document nor clears
    // it.
    doc.GetZKData()->AddItem(u"", std::make_unique<TZKShapeItemInfo>(doc.GetZKData()));
    try {
      LoadDoc(doc, ShapeDocument(lines));
      // Reached only if no exception came; ADD_FAILURE records this and lets the other cases run.
      ADD_FAILURE() << "no error for " << lines.back();
    } catch (const EReadError& E) {
      EXPECT_EQ(UTF8Encode(E.Message()).substr(0, prefix.size()), prefix) << UTF8Encode(E.Message());
    }
    EXPECT_EQ(doc.ItemCount(), 1);  // the document is left as it was
  }
  // A record announcing more lines than there are.
  TCustomScrivane doc;
  // The header promises three lines but the text ends after one, so reading has to fail instead of
  // accepting a short record.
  EXPECT_THROW(LoadDoc(doc, std::string(ZKFSignature) + "\n-211 3 0 0 0 \"\" 0\nc \"shape\" 2\n"), EReadError);
  EXPECT_EQ(doc.ItemCount(), 0);
}

TEST(ShapeItem, IntegerPropertiesById) {
  TZKShapeItemInfo it(nullptr);
  struct Case {
    int Id;
    int32_t Set;
    int32_t Get;
  };
  // Get differs from Set where the property is narrower than an integer. 204 is a flag, so 5 reads
  // as 1. The enumerations 206 and 209 and the opacities 213 to 215 keep the low byte: 0x102 reads
  // as 2, and 300 as 300 - 256 = 44.
  const Case cases[] = {
      {200, static_cast<int32_t>(0x80112233), static_cast<int32_t>(0x80112233)},
      {201, 5, 5},
      {202, 0, 0},
      {203, 7, 7},
      {204, 5, 1},
      {205, 0, 0},
      {206, 0x102, 2},
      {207, 123, 123},
      {208, 456, 456},
      {209, 0x10D, 13},
      {210, 9, 9},
      {211, -4, -4},
      {212, 1234, 1234},
      {213, 0x1FF, 255},
      {214, 7, 7},
      {215, 300, 44},
  };
  // All cases run on the same item and each is read back at once, because later ones change
  // earlier results: 213 and 214 overwrite the alpha of the colours set by 200 and 201.
  for (const Case& c : cases) {
    EXPECT_TRUE(it.SetExtraIntPropertyEx(c.Id, c.Set)) << c.Id;
    int32_t v = 0;
    EXPECT_TRUE(it.GetExtraIntPropertyEx(c.Id, v)) << c.Id;
    EXPECT_EQ(v, c.Get) << c.Id;
  }
  EXPECT_EQ(it.GetColor(), 0xFF112233u);        // 213 replaced the alpha byte only
  EXPECT_EQ(it.GetStartColor(), 0x07000005u);   // 214
  // 212 takes the angle in hundredths of a degree, as in the saved record.
  EXPECT_DOUBLE_EQ(it.GetShapeProperties()->GetStartAngle(), 12.34);
  for (int id = 200; id <= 212; ++id) EXPECT_EQ(it.GetExtraIntPropertyReformat(id), zkrkFormat) << id;
  EXPECT_EQ(it.GetExtraIntPropertyReformat(213), zkrkNone);
  // Standard properties: width, height and the alternative text.
  EXPECT_TRUE(it.SetExtraIntProperty(zkeipImageWidth, 60));
  EXPECT_TRUE(it.SetExtraIntProperty(zkeipImageHeight, 30));
  EXPECT_EQ(it.GetWidth(), 60);
  EXPECT_EQ(it.GetHeight(), 30);
  EXPECT_TRUE(it.SetExtraStrProperty(zkespAlt, u"alt"));
  UnicodeString alt;
  EXPECT_TRUE(it.GetExtraStrProperty(zkespAlt, alt));
  EXPECT_EQ(alt, u"alt");
  // Other numbers are kept by the base item.
  EXPECT_TRUE(it.SetExtraIntPropertyEx(999, 5));
  int32_t v = 0;
  EXPECT_TRUE(it.GetExtraIntPropertyEx(999, v));
  EXPECT_EQ(v, 5);
}

TEST(ShapeItem, AssignAndCloneCopyEverySetting) {
  TZKShapeItemInfo src(nullptr);
  src.SetColor(1);
  src.SetStartColor(2);
  src.SetLineColor(3);
  src.SetLineWidth(4);
  src.SetLineUsesFillColor(true);
  src.SetEqualSides(false);
  src.SetGradientType(zkgtHorizontal);
  src.SetBackgroundOpacity(5);
  src.SetOpacity(6);
  src.GetShapeProperties()->SetShape(zkrshFlag);
  src.SetWidth(7);
  src.SetHeight(8);
  src.SetAlt(u"alt");
  src.SetPadding(9);
  std::unique_ptr<TCustomZKItemInfo> copy = src.Clone();
  auto* c = ObjectAs<TZKShapeItemInfo>(copy.get());
  ASSERT_NE(c, nullptr);
  // Compares the saved lines instead of single getters, so every stored shape setting is covered
  // in one step.
  EXPECT_EQ(ItemRecord(*c), ItemRecord(src));
  // The copy needs a shape properties object of its own; with a shared one, editing the clone
  // would change the source as well.
  EXPECT_NE(c->GetShapeProperties(), src.GetShapeProperties());
  EXPECT_EQ(c->GetPadding(), 9);
}

// At 96 pixels and 1440 twips per inch a pixel is 15 twips: line width 2 becomes 30 and the
// default size 48 becomes 720. The padding of the base item has to be converted too.
TEST(ShapeItem, ConvertsItsLengthsToOtherUnits) {
  TZKShapeItemInfo it(nullptr);
  it.SetLineWidth(2);
  it.SetPadding(1);
  it.ConvertToDifferentUnits(nullptr, zkstuPixels, zkstuTwips, true);
  EXPECT_EQ(it.GetLineWidth(), 30);
  EXPECT_EQ(it.GetWidth(), 720);
  EXPECT_EQ(it.GetHeight(), 720);
  EXPECT_EQ(it.GetPadding(), 15);
}

// Image sizes cover the shape alone, while GetWidth and GetHeight add border, padding and spacing
// on both sides: 47 + 2 * (1 + 2 + 3) = 59 and 20 + 2 * (1 + 2 + 0) = 26. Lengths in pixels are
// taken at 96 per inch, so 47 at 192 gives 94.
TEST(ShapeItem, SizesInPixels) {
  TZKStyle px;
  TZKStyle twips;
  twips.SetUnits(zkstuTwips);
  TZKShapeItemInfo it(nullptr);
  it.SetWidth(47);
  it.SetHeight(20);
  it.SetBorderWidthValue(1);
  it.SetPadding(2);
  it.SetHSpacing(3);
  it.SetVSpacing(0);
  EXPECT_EQ(it.GetImageWidth(&px, 96), 47);
  EXPECT_EQ(it.GetImageWidth(&px, 192), 94);
  EXPECT_EQ(it.GetImageHeight(&px, 144), 30);
  EXPECT_FLOAT_EQ(it.GetWidth(&px, 96), 47 + 2 * 6);
  EXPECT_FLOAT_EQ(it.GetHeight(&px, 96), 20 + 2 * 3);
  // 1440 twips are an inch.
  it.SetWidth(1440);
  it.SetHeight(1);
  EXPECT_EQ(it.GetImageWidth(&twips, 96), 96);
  // One twip is 1/15 of a pixel here and would round to 0, making the shape vanish; a length of
  // exactly 0 stays 0.
  EXPECT_EQ(it.GetImageHeight(&twips, 96), 1);  // a non-zero length is at least one pixel
  it.SetHeight(0);
  EXPECT_EQ(it.GetImageHeight(&twips, 96), 0);
  // With a device the horizontal and vertical resolutions apply.
  TZKScreenAndDevice sad{96, 96, 600, 300};
  it.SetWidth(96);
  it.SetHeight(96);
  EXPECT_EQ(it.GetImageWidthEx(&px, &sad, 96), 600);
  EXPECT_EQ(it.GetImageHeightEx(&px, &sad, 96), 300);
  EXPECT_EQ(it.GetImageWidthEx(&px, nullptr, 48), 48);
  // The frame of 6 pixels per side is scaled by 600 / 96 = 6.25 like the image, so the result is
  // 600 + 75 = 675.
  EXPECT_FLOAT_EQ(it.GetWidthEx(&px, &sad, 96), 600 + 2 * 6 * 6.25f);
}

// Without a device the side is the shorter one, centred along the longer: in 100 x 40 the side is
// 40, leaving 30 on the left and right. With 600 x 300 dots per inch a square has twice as many
// dots across as down, so 200 x 100 is already square, and a height of 50 allows a width of 100,
// centred in 400 as 150 to 250.
TEST(ShapeItem, EmbedSquareFindsTheLargestPhysicalSquare) {
  TRectF dst;
  TZKShapeItemInfo::EmbedSquare(TRectF(0, 0, 100, 40), dst, nullptr);
  EXPECT_EQ(dst, TRectF(30, 0, 70, 40));
  TZKShapeItemInfo::EmbedSquare(TRectF(10, 10, 50, 110), dst, nullptr);
  EXPECT_EQ(dst, TRectF(10, 40, 50, 80));
  const TZKScreenAndDevice sad{96, 96, 600, 300};
  TZKShapeItemInfo::EmbedSquare(TRectF(0, 0, 200, 100), dst, &sad);
  EXPECT_EQ(dst, TRectF(0, 0, 200, 100));
  TZKShapeItemInfo::EmbedSquare(TRectF(0, 0, 400, 50), dst, &sad);
  EXPECT_EQ(dst, TRectF(150, 0, 250, 50));
}

// ---- painting ----------------------------------------------------------------------------------

class ShapeItemPaint : public ::testing::Test {
 protected:
  ShapeItemPaint() : bmp(200, 200) {}
  // Paints the item of Doc at (10, 20) through a recording interface.
  std::vector<std::string> PaintLines(TZKShapeItemInfo& It, TZKItemDrawStates State = {}) {
    TRecordingGraphicInterfaceInstaller rec;
    auto gi = TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface();
    auto w = gi->CreateCanvasWrapper(&bmp.GetCanvas(), false);
    rec.Clear();
    It.Paint(10, 20, w.get(), State, doc.GetZKData());
    std::vector<std::string> lines = rec.Lines();
    gi->FreeCanvasWrapper(w, false);
    return lines;
  }
  TCustomScrivane doc;
  TBitmap bmp;
};

// The area runs from 10 to 110 and from 20 to 60, so the square has side 40 around x = 60, from 40
// to 80.
TEST_F(ShapeItemPaint, EqualSidesPaintsIntoACentredSquare) {
  TZKShapeItemInfo* it = AddShape(doc);
  it->SetWidth(100);
  it->SetHeight(40);
  EXPECT_TRUE(SameShapeCalls(
      PaintLines(*it), {"SetPen(0xFF000000,1,0)", "SetBrush(0xFF638EC6,255)", "SetPixelSnapping(false)",
                        "Ellipse(40,20,80,60)", "SetPixelSnapping(true)"}));
}

// The rectangles nest from the position (10, 20) inwards: spacing 1 and 3 puts the border at (11,
// 23), border width 2 the background at (13, 25), and padding 4 the shape at (17, 29) with its
// full 40 x 20. Opacity 50000 becomes 128 for the background, and 40000 becomes 102 for the fill
// and both gradient ends.
TEST_F(ShapeItemPaint, BorderBackgroundSpacingAndGradient) {
  TZKShapeItemInfo* it = AddShape(doc);
  it->SetWidth(40);
  it->SetHeight(20);
  it->SetEqualSides(false);
  it->SetBorderColor(0xFF0000FF);
  it->SetBorderWidthValue(2);
  it->SetHSpacing(1);
  it->SetVSpacing(3);
  it->SetPadding(4);
  it->SetBackgroundColor(0xFFFFFF00);
  it->SetBackgroundOpacity(50000);
  it->SetGradientType(zkgtVertical);
  it->SetOpacity(40000);
  it->SetLineWidth(2);
  EXPECT_TRUE(SameShapeCalls(
      PaintLines(*it),
      {"SetPen(0xFF0000FF,2,6)", "SetBrush(0x00000000,255)", "Rectangle(11,23,63,55)", "SetPen(0x00000000,1,5)",
       "SetBrush(0xFFFFFF00,128)", "SetAntialiasing(false)", "Rectangle(13,25,61,53)", "SetAntialiasing(true)",
       "SetPen(0xFF000000,2,0)", "SetBrush(0xFF638EC6,102)",
       "SetGradientBrush(0xFFFFFFFF,17,29,57,49,0xFF638EC6,true,102,102)", "SetPixelSnapping(false)",
       "Ellipse(17,29,57,49)", "SetPixelSnapping(true)"}));
}

TEST_F(ShapeItemPaint, NoOutlineWithoutLineColourOrWidth) {
  for (int variant = 0; variant < 2; ++variant) {
    TCustomScrivane d;
    TZKShapeItemInfo* it = AddShape(d);
    if (variant == 0) it->SetLineColor(0);
    else it->SetLineWidth(0);
    TRecordingGraphicInterfaceInstaller rec;
    auto gi = TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface();
    auto w = gi->CreateCanvasWrapper(&bmp.GetCanvas(), false);
    // A red pen of width 5 is set first, so the test fails if the item merely skips setting a pen
    // and leaves the old one in use.
    gi->SetPen(w.get(), 0xFFFF0000, 5, zkpsSolid);
    it->Paint(0, 0, w.get(), {}, d.GetZKData());
    EXPECT_EQ(w->GetPen().Style, zkpsClear) << variant;
    gi->FreeCanvasWrapper(w, false);
  }
}

TEST_F(ShapeItemPaint, LineUsesADarkerFillColourWithoutGradient) {
  TZKShapeItemInfo* it = AddShape(doc);
  it->SetLineUsesFillColor(true);
  it->SetLineColor(0);  // the derived colour is used all the same
  const std::vector<std::string> lines = PaintLines(*it);
  ASSERT_FALSE(lines.empty());
  const std::string expected =
      "SetPen(" + TZKGraphicCallFormat::Color(ZK_ChangeColorLuminance(0xFF638EC6, 0.5)) + ",1,0)";
  EXPECT_EQ(lines[0], expected);
}

// At full selection opacity the background is filled with the selection colour, or the inactive
// one; its brush is the second call, after the pen. At 40000 this fill is left out, so the first
// call is already the outline pen of the shape.
TEST_F(ShapeItemPaint, SelectionPaintsTheSelectionColourWhenOpaque) {
  TZKShapeItemInfo* it = AddShape(doc);
  doc.GetStyle()->SetSelOpacity(100000);
  doc.GetStyle()->SetSelColor(0xFF00FF00);
  doc.GetStyle()->SetInactiveSelColor(0xFF00FFFF);
  const std::vector<std::string> active = PaintLines(*it, {zkidsSelected});
  ASSERT_GE(active.size(), 2u);
  EXPECT_EQ(active[1], "SetBrush(0xFF00FF00,255)");
  const std::vector<std::string> inactive = PaintLines(*it, {zkidsSelected, zkidsInactive});
  EXPECT_EQ(inactive[1], "SetBrush(0xFF00FFFF,255)");
  doc.GetStyle()->SetSelOpacity(40000);
  EXPECT_EQ(PaintLines(*it, {zkidsSelected})[0], "SetPen(0xFF000000,1,0)");  // no background
}

TEST_F(ShapeItemPaint, PaintsPixelsOnTheCanvas) {
  TZKShapeItemInfo* it = AddShape(doc);
  it->SetLineColor(0);
  it->GetShapeProperties()->SetShape(zkrshSquare);
  auto gi = TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface();
  auto w = gi->CreateCanvasWrapper(&bmp.GetCanvas(), false);
  it->Paint(0, 0, w.get(), {}, doc.GetZKData());
  gi->FreeCanvasWrapper(w, false);
  EXPECT_EQ(bmp.GetPixel(1, 1), 0xFF638EC6u);
  EXPECT_EQ(bmp.GetPixel(47, 47), 0xFF638EC6u);
  // The default 48 x 48 square covers pixels 0 to 47, so (48, 48) has to remain untouched.
  EXPECT_EQ(bmp.GetPixel(48, 48), 0u);
}

// Both Print forms draw an ellipse that is wider in dots but round on paper. 200 x 100 dots at 600
// x 300 per inch is a third of an inch each way; the form without a size turns 48 pixels, half an
// inch, into 300 x 150.
TEST_F(ShapeItemPaint, PrintKeepsTheSquarePhysicalOnTheDevice) {
  TZKShapeItemInfo* it = AddShape(doc);
  TRecordingGraphicInterfaceInstaller rec;
  auto gi = TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface();
  auto w = gi->CreateCanvasWrapper(&bmp.GetCanvas(), false);
  const TZKScreenAndDevice sad{96, 96, 600, 300};
  rec.Clear();
  it->Print(w.get(), 0, 0, 200, 100, &sad, zkcmPrinterColor, doc.GetZKData());
  EXPECT_EQ(rec.Lines({"Ellipse"}), (std::vector<std::string>{"Ellipse(0,0,200,100)"}));
  rec.Clear();
  it->Print(w.get(), 0, 0, &sad, zkcmPrinterColor, doc.GetZKData());  // 48 px: 300 x 150 device pixels
  EXPECT_EQ(rec.Lines({"Ellipse"}), (std::vector<std::string>{"Ellipse(0,0,300,150)"}));
  gi->FreeCanvasWrapper(w, false);
}

TEST_F(ShapeItemPaint, PrintToBitmapFillsTheBitmap) {
  TZKShapeItemInfo* it = AddShape(doc);
  it->SetLineColor(0);
  it->GetShapeProperties()->SetShape(zkrshSquare);
  std::unique_ptr<TZKRasterGraphicFM> pic = TZKGraphicHandler::CreateBitmap(30, 20, true);
  EXPECT_TRUE(it->PrintToBitmap(pic.get(), false, doc.GetZKData(), zkcmColor, false));
  // The square spans x from 5 to 25 in the 30 x 20 bitmap, so x = 15 is filled and x = 2 stays
  // empty.
  EXPECT_EQ(pic->GetBitmap().GetPixel(15, 1), 0xFF638EC6u);  // a 20 x 20 square centred
  EXPECT_EQ(pic->GetBitmap().GetPixel(2, 10), 0u);
  TZKEncodedGraphicFM notRaster;
  // There are no pixels to draw on in a graphic that is not a raster, so the method reports false.
  EXPECT_FALSE(it->PrintToBitmap(&notRaster, false, doc.GetZKData(), zkcmColor, false));
}

TEST_F(ShapeItemPaint, PaintAtNeedsAWrapper) {
  TZKShapeItemInfo* it = AddShape(doc);
  EXPECT_NO_THROW(it->PaintAt(nullptr, TRectF(0, 0, 10, 10), 0, false, doc.GetStyle(), 96, nullptr, false));
}

}  // namespace
}  // namespace zk
