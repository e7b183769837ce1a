// Text, paragraph and list styles; units and their conversions.
#include "scrivane/Style.h"

#include "rtl/PropertyStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace zk {
namespace {

// Checks the unit arithmetic first, then the style lists, equality, assignment and streaming. The
// conversions rest on 96 pixels, 1440 twips or 914400 EMU to the inch, that is 15 twips or 9525
// EMU to a pixel and 635 EMU to a twip. TZKStyle holds the text, paragraph and list styles
// together with the units their lengths are in, so a change of units has to convert the lengths as
// well. Finding styles and reusing them depends on equality, which is why attributes left out of a
// comparison are tested separately.
TEST(StyleUnits, ConversionsBetweenPixelsTwipsAndEMU) {
  // Results are whole numbers, rounded to the nearest and not cut off. The sign is kept, and 10
  // EMU, a small part of a twip, comes out as 0.
  struct Case { TZKStyleLength Value; TZKStyleUnits From, To; TZKStyleLength Expected; };
  const Case cases[] = {
      {96, zkstuPixels, zkstuTwips, 1440},     {96, zkstuPixels, zkstuEMU, 914400},
      {1440, zkstuTwips, zkstuPixels, 96},     {1, zkstuTwips, zkstuEMU, 635},
      {914400, zkstuEMU, zkstuTwips, 1440},    {7, zkstuPixels, zkstuPixels, 7},
      {1, zkstuTwips, zkstuPixels, 0},         // 0.0667 px rounds to 0
      {8, zkstuTwips, zkstuPixels, 1},         // 0.533 px rounds to 1
      {-96, zkstuPixels, zkstuTwips, -1440},   {10, zkstuEMU, zkstuTwips, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TZKStyle::GetAsDifferentUnitsEx(c.Value, c.From, c.To), c.Expected)
        << c.Value << " from " << int(c.From) << " to " << int(c.To);
  EXPECT_EQ(TZKStyle::GetAsTwipsEx(2, zkstuPixels), 30);
  EXPECT_EQ(TZKStyle::GetAsEMUEx(2, zkstuPixels), 19050);
  EXPECT_EQ(TZKStyle::GetUnitsPixelsPerInch(), 96);
}

TEST(StyleUnits, ConversionsSaturateInsteadOfOverflowing) {
  // INT32_MAX times 9525 does not fit into 32 bits. The result is held at the limit on the same
  // side, so a huge length never turns into one of the opposite sign.
  EXPECT_EQ(TZKStyle::GetAsDifferentUnitsEx(INT32_MAX, zkstuPixels, zkstuEMU), INT32_MAX);
  EXPECT_EQ(TZKStyle::GetAsDifferentUnitsEx(INT32_MIN, zkstuTwips, zkstuEMU), INT32_MIN);
  EXPECT_EQ(TZKStyle::StandardPixelsToEMU(INT32_MAX), INT32_MAX);
  EXPECT_EQ(TZKStyle::StandardPixelsToTwips(INT32_MIN), INT32_MIN);
}

TEST(StyleUnits, StandardPixels) {
  EXPECT_EQ(TZKStyle::StandardPixelsToTwips(4), 60);
  EXPECT_EQ(TZKStyle::StandardPixelsToEMU(4), 38100);
  EXPECT_EQ(TZKStyle::StandardPixelsToUnits(4, zkstuPixels), 4);
  EXPECT_EQ(TZKStyle::StandardPixelsToUnits(4, zkstuTwips), 60);
  // One standard pixel is 1/96 inch, which is two device pixels at 192 per inch.
  EXPECT_FLOAT_EQ(TZKStyle::StandardPixelsToPixels(1, 192), 2.0f);
  TZKStyle s;
  s.SetUnits(zkstuEMU);
  // StandardPixelsToStyleUnits follows the units set on the object, unlike the static functions
  // above, which are told the units.
  EXPECT_EQ(s.StandardPixelsToStyleUnits(1), 9525);
  EXPECT_EQ(s.GetAsTwips(635), 1);
}

TEST(Style, NewStyleHasOneTextAndOneParagraphStyle) {
  TZKStyle s;
  ASSERT_EQ(s.GetTextStyles().Count(), 1);
  ASSERT_EQ(s.GetParaStyles().Count(), 1);
  // List styles start empty, whereas text and paragraph styles start with one entry, so that style
  // number 0 is valid in a new document.
  EXPECT_EQ(s.GetListStyles().Count(), 0);
  EXPECT_EQ(s.GetTextStyles()[0]->GetColor(), TAlphaColors::Black);
  EXPECT_EQ(s.GetTextStyles()[0]->GetSize(), 10);
  EXPECT_EQ(s.GetParaStyles()[0]->GetAlignment(), zkaLeft);
  EXPECT_EQ(s.GetUnits(), zkstuPixels);
  EXPECT_EQ(s.GetSpacesInTab(), 0);
  // An index outside the list raises; it does not give a null pointer.
  EXPECT_THROW(s.GetTextStyles()[1], EListError);
}

TEST(Style, FindOrAddReusesEqualStyles) {
  TZKStyle s;
  TZKTextStyle red;
  // Starting from a copy of style 0 leaves the colour as the only difference, so the search may
  // not settle for style 0.
  red.Assign(s.GetTextStyles()[0]);
  red.SetColor(TAlphaColors::Red);
  int i = s.FindOrAddTextStyle(red);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(s.FindOrAddTextStyle(red), 1);
  EXPECT_EQ(s.GetTextStyles().Count(), 2);
  TZKParaStyle centred;
  centred.SetAlignment(zkaCenter);
  EXPECT_EQ(s.FindOrAddParaStyle(centred), 1);
  // The plain search returns the same index as the call that added the style.
  EXPECT_EQ(s.FindParaStyle(centred), 1);
  TZKListStyle list;
  list.AddLevel()->SetListType(zkltDecimal);
  // The first list style gets index 0 because the list was empty. The second call finds it there
  // and adds nothing.
  EXPECT_EQ(s.FindOrAddListStyle(list), 0);
  EXPECT_EQ(s.FindOrAddListStyle(list), 0);
}

TEST(Style, FindStyleWithColorIgnoresColoursAndStandardFlag) {
  TZKStyle s;
  TZKTextStyle* base = s.GetTextStyles()[0];
  base->SetStyle({zkfsBold});
  // Looks for a style that equals style 0 except for colours, and that has the given text and
  // background colours. There is only style 0, which is black, so the answer is -1.
  EXPECT_EQ(s.FindStyleWithColor(0, TAlphaColors::Red, 0), -1);
  int copy = s.GetTextStyles().AddCopy(*base);
  s.GetTextStyles()[copy]->SetColor(TAlphaColors::Red);
  // The copy now differs in the standard flag as well, and it must still be found.
  s.GetTextStyles()[copy]->SetStandard(false);
  EXPECT_EQ(s.FindStyleWithColor(0, TAlphaColors::Red, 0), copy);
  EXPECT_EQ(s.FindStyleWithColor(0, TAlphaColors::Black, 0), 0);
  // The background colour has to match too; the copy has none in yellow.
  EXPECT_EQ(s.FindStyleWithColor(0, TAlphaColors::Red, TAlphaColors::Yellow), -1);
  s.GetTextStyles()[copy]->SetStyle({});  // no longer bold: not a copy of style 0
  EXPECT_EQ(s.FindStyleWithColor(0, TAlphaColors::Red, 0), -1);
  // The base style must exist: a number outside the list raises and does not return -1.
  EXPECT_THROW(s.FindStyleWithColor(9, 0, 0), EListError);
}

TEST(Style, TextStyleEqualityFollowsEveryAttribute) {
  TZKTextStyle a, b;
  EXPECT_TRUE(a.IsEqual(b));
  b.SetFontName(u"serif");
  EXPECT_FALSE(a.IsEqual(b));
  // The second argument names attributes to leave out of the comparison, so the differing font
  // name no longer counts.
  EXPECT_TRUE(a.IsEqual(b, {zktpFontName}));
  b.SetFontName(a.GetFontName());
  b.SetOptions({zktsoKeepFontName});
  EXPECT_FALSE(a.IsEqual(b));
  EXPECT_EQ(b.GetOptions().Bits(), 2u);  // the option tested with 2
}

TEST(Style, FontSizeMustBePositiveAndFinite) {
  TZKTextStyle t;
  // NaN needs its own place in the list: any comparison with it is false, so a plain test for size
  // <= 0 would let it through.
  for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_THROW(t.SetSize(bad), EScrivaneError) << bad;
  t.SetSize(11.5);
  EXPECT_EQ(t.GetSize(), 11.5);
  TZKFontInfo f;
  EXPECT_THROW(f.SetSize(0), EScrivaneError);
}

TEST(Style, ConvertToDifferentUnitsConvertsStyleLengths) {
  TZKStyle s;
  s.GetParaStyles()[0]->SetLeftIndent(96);
  s.GetParaStyles()[0]->SetSpaceAfter(48);
  TZKListStyle* list = s.GetListStyles().Add();
  list->AddLevel()->SetLeftIndent(24);
  // Converts paragraph styles and list levels together with the units: 96, 48 and 24 pixels times
  // 15 give 1440, 720 and 360 twips.
  s.ConvertToDifferentUnits(zkstuTwips);
  EXPECT_EQ(s.GetUnits(), zkstuTwips);
  EXPECT_EQ(s.GetParaStyles()[0]->GetLeftIndent(), 1440);
  EXPECT_EQ(s.GetParaStyles()[0]->GetSpaceAfter(), 720);
  EXPECT_EQ(list->GetLevel(0)->GetLeftIndent(), 360);
  s.ConvertToDifferentUnits(zkstuTwips);  // same units: nothing changes
  EXPECT_EQ(s.GetParaStyles()[0]->GetLeftIndent(), 1440);
}

TEST(Style, AssignCopiesListsAndSettings) {
  TZKStyle a, b;
  a.GetTextStyles().Add()->SetColor(TAlphaColors::Blue);
  a.GetListStyles().Add()->AddLevel()->SetFormatString(u"%0:s)");
  a.SetSpacesInTab(4);
  a.SetUnits(zkstuTwips);
  b.Assign(&a);
  ASSERT_EQ(b.GetTextStyles().Count(), 2);
  EXPECT_EQ(b.GetTextStyles()[1]->GetColor(), TAlphaColors::Blue);
  EXPECT_NE(b.GetTextStyles()[1], a.GetTextStyles()[1]);  // copies, not shared
  EXPECT_EQ(b.GetListStyles()[0]->GetLevel(0)->GetFormatString(), u"%0:s)");
  EXPECT_EQ(b.GetSpacesInTab(), 4);
  EXPECT_EQ(b.GetUnits(), zkstuTwips);
  TZKTextStyles copy;
  copy.Assign(&a.GetTextStyles());
  EXPECT_EQ(copy.Count(), 2);
  // An assignment that cleared the target before copying would empty the list here, because source
  // and target are the same object.
  copy.AssignList(copy);  // assigning a list to itself changes nothing
  EXPECT_EQ(copy.Count(), 2);
  TZKParaStyle p;
  // Classes that cannot be assigned to each other raise EConvertError.
  EXPECT_THROW(p.Assign(a.GetTextStyles()[0]), EConvertError);
}

TEST(Style, ListLevelsUseTheirFontExceptImages) {
  TZKListLevel level;
  // A new level is a bullet, which is drawn with a font but does not count.
  EXPECT_TRUE(level.UsesFont());
  EXPECT_FALSE(level.HasNumbering());
  level.SetListType(zkltUpperRoman);
  EXPECT_TRUE(level.HasNumbering());
  level.SetListType(zkltImage);
  EXPECT_FALSE(level.UsesFont());
  // The font object exists for image levels too and keeps what is set, although UsesFont is false.
  level.GetFont().SetColor(TAlphaColors::Red);
  level.GetFont().SetSize(14);
  EXPECT_EQ(level.GetFont().GetSize(), 14);
}

TEST(Style, StylesAreStoredThroughPropertyStreaming) {
  TZKTextStyle t;
  t.SetFontName(u"serif");
  t.SetSize(12.5);
  t.SetStyle({zkfsItalic, zkfsUnderline});
  // The alpha byte 80 shows that the full 32-bit colour is stored and not just its RGB part.
  t.SetBackColor(0x80FFFF00);
  t.SetStandard(false);
  t.SetOptions({zktsoKeepColor});
  TZKParaStyle p;
  p.SetAlignment(zkaJustify);
  p.GetBorder().Style = zkbsDotted;
  p.GetBorder().VisibleSides = {zkbsdBottom};
  p.SetBackgroundColor(TAlphaColors::Ivory);
  TZKListLevel l;
  l.SetListType(zkltUpperRoman);
  l.SetFormatString(u"%0:s)");
  l.GetFont().SetColor(TAlphaColors::Red);
  l.GetFont().SetSize(8);
  TMemoryStream ms;
  {
    // The block ends the writer's life before the stream is rewound, so nothing it may still hold
    // back is missing when reading starts.
    TWriter w(ms);
    w.WriteProperties(&t);
    w.WriteProperties(&p);
    w.WriteProperties(&l);
  }
  ms.SetPosition(0);
  // The targets are new objects because defaults are not written: a property missing from the
  // stream keeps the value the target already has.
  TZKTextStyle t2;
  TZKParaStyle p2;
  TZKListLevel l2;
  TReader r(ms);
  // The three objects lie one after another in the stream, so they have to be read in the order in
  // which they were written.
  r.ReadProperties(&t2);
  r.ReadProperties(&p2);
  r.ReadProperties(&l2);
  EXPECT_TRUE(t2.IsEqual(t));
  EXPECT_TRUE(p2.IsEqual(p));
  EXPECT_TRUE(l2.IsEqual(l));
  // Defaults are not written.
  TMemoryStream d;
  {
    TWriter w(d);
    TZKTextStyle def;
    w.WriteProperties(&def);
  }
  // With each property at its default, all that is written is the single byte that ends the
  // property list.
  EXPECT_EQ(d.GetSize(), 1);
}

}  // namespace
}  // namespace zk
