// Items: attributes, anchors, extra properties, copies and the item-class registry.
#include <gtest/gtest.h>

#include "scrivane/ItemRegistry.h"
#include "scrivane/RectItem.h"
#include "scrivane/TableItem.h"
#include "scrivane/TextItem.h"
#include "scrivane/ZKData.h"

namespace zk {
namespace {

// Checks item state by writing it through one route and reading it back through another: setters,
// numbered and named properties, Assign, Clone and the class registry. Most items stand alone on
// the stack with null data. Where ownership matters, an item is added to a TCustomZKData, which
// takes it over and gives it an owner and an item number. The registry outlives a single test, so
// tests that register TCustomTestItem unregister it again before they end.
TEST(Item, ParagraphFlagsExcludeEachOther) {
  TZKTextItemInfo item(nullptr);
  EXPECT_TRUE(item.StartsParagraph());
  item.SetSameAsPrev(true);
  EXPECT_FALSE(item.StartsParagraph());
  item.SetBR(true);
  EXPECT_TRUE(item.GetBR());
  EXPECT_FALSE(item.GetSameAsPrev());
  // With both paragraph flags in one set, same-as-previous wins and the line break is dropped. The
  // page break bit lies outside that exclusion and stays.
  item.SetItemOptions({zkioSameAsPrev, zkioBR, zkioPageBreakBefore});
  EXPECT_TRUE(item.GetSameAsPrev());
  EXPECT_FALSE(item.GetBR());
  EXPECT_TRUE(item.GetPageBreakBefore());
}

// Paragraph styles and option bits of any size read back, also once the item
// has extras and through copies; the item keeps its data throughout.
TEST(Item, AnyParagraphStyleAndOptionBitsReadBack) {
  TCustomZKData data;
  // The data owns the item from here on. The raw pointer stays good because the item leaves only
  // through ExtractItem at the end.
  auto* item = static_cast<TZKTextItemInfo*>(data.AddItem(u"x", std::make_unique<TZKTextItemInfo>(&data)));
  // 0x10000 is bit 16, the first one that does not fit in 16 bits, so a narrow store would lose
  // it. The hidden flag beside it shows that ordinary bits survive in the same set.
  const TZKItemOptions wide = TZKItemOptions::FromBits(0x10000u) + TZKItemOptions{zkioHidden};
  // The values straddle the signed 16-bit limits: 32767 and -32768 still fit, 32768 and -32769 do
  // not. The final 5 checks the way back from a large value to a small one, and the owner and item
  // number must hold at every step.
  for (int para : {0, 1, 32767, -32768, 32768, -32769, 1 << 30, -1, 5}) {
    SCOPED_TRACE(para);
    item->SetParaNo(para);
    EXPECT_EQ(item->GetParaNo(), para);
    EXPECT_EQ(item->GetOwnerData(), &data);
    EXPECT_EQ(item->GetMyItemNo(), 0);
  }
  item->SetParaNo(70000);
  item->SetItemOptions(wide);
  EXPECT_EQ(item->GetItemOptions(), wide);
  EXPECT_TRUE(item->GetHidden());
  item->SetSameAsPrev(true);
  // Same-as-previous is the bit with value 1. Setting it adds that bit and must leave the wide
  // ones alone.
  EXPECT_EQ(item->GetItemOptions().Bits(), wide.Bits() | 1u);
  // Setting a hint gives the item extras while it already holds wide values, so the paragraph
  // number and main data are read again afterwards.
  item->SetHint(u"hint");
  EXPECT_EQ(item->GetParaNo(), 70000);
  EXPECT_EQ(item->GetMainZKData(), &data);
  std::unique_ptr<TCustomZKItemInfo> copy = item->Clone();
  EXPECT_EQ(copy->GetParaNo(), 70000);
  EXPECT_EQ(copy->GetItemOptions(), item->GetItemOptions());
  EXPECT_EQ(copy->GetHint(), u"hint");
  // A copy is in no item list, so it has no owner, yet it still refers to the main data of the
  // item it came from.
  EXPECT_EQ(copy->GetOwnerData(), nullptr);
  EXPECT_EQ(copy->GetMainZKData(), &data);
  // Copying a plain item back drops the extras and the wide values.
  TZKTextItemInfo plain(nullptr);
  plain.SetParaNo(3);
  plain.SetBR(true);
  // Assign copies content but not place: the paragraph goes from 70000 to 3 and the hint is
  // emptied, while the owner and item number 0 remain the target's own.
  item->Assign(&plain);
  EXPECT_EQ(item->GetParaNo(), 3);
  EXPECT_EQ(item->GetItemOptions(), TZKItemOptions{zkioBR});
  EXPECT_EQ(item->GetHint(), u"");
  EXPECT_EQ(item->GetOwnerData(), &data);
  EXPECT_EQ(item->GetMyItemNo(), 0);
  // Extraction hands ownership to the caller. As with a clone, the owner becomes null and the main
  // data stays known.
  std::unique_ptr<TCustomZKItemInfo> taken = data.ExtractItem(0);
  EXPECT_EQ(taken->GetOwnerData(), nullptr);
  EXPECT_EQ(taken->GetMainZKData(), &data);
}

// A text item's copy holds everything the item holds, with or without
// extras, and belongs to the data it is made for.
TEST(Item, ACopyOfATextItemHoldsTheSameState) {
  TCustomZKData data, other;
  auto* item = static_cast<TZKTextItemInfo*>(data.AddItem(u"some text", std::make_unique<TZKTextItemInfo>(&data)));
  item->SetStyleNo(0);
  item->SetParaNo(0);
  item->SetItemOptions({zkioBR, zkioKeepWithNext});
  // The pass without extras has to come first, because the extras are added to the same item and
  // are not taken off again.
  for (bool extras : {false, true}) {
    SCOPED_TRACE(extras);
    if (extras) {
      item->SetTag(u"tag");
      item->CreateAnchor(u"a", u"b");
      item->SetExtraIntPropertyEx(1000, 7);
    }
    // The cast gives both list elements one pointer type, without which the loop's list type could
    // not be deduced. Null means the copy keeps the source's data; a pointer means it takes that
    // data instead.
    for (TCustomZKData* forData : {static_cast<TCustomZKData*>(nullptr), &other}) {
      std::unique_ptr<TCustomZKItemInfo> copy = item->Clone(forData);
      ASSERT_EQ(copy->ClassType(), TZKTextItemInfo::StaticClass());
      EXPECT_EQ(copy->GetStyleNo(), item->GetStyleNo());
      EXPECT_EQ(copy->GetParaNo(), item->GetParaNo());
      EXPECT_EQ(copy->GetItemOptions(), item->GetItemOptions());
      EXPECT_EQ(copy->GetItemText(), u"some text");
      EXPECT_EQ(copy->GetTag(), extras ? u"tag" : u"");
      EXPECT_EQ(copy->GetAnchor() != nullptr, extras);
      if (extras) EXPECT_NE(copy->GetAnchor(), item->GetAnchor());
      int32_t v = 0;
      // The return value tells whether number 1000 is kept at all, so it must equal the extras
      // flag in both passes.
      EXPECT_EQ(copy->GetExtraIntPropertyEx(1000, v), extras);
      EXPECT_EQ(copy->GetOwnerData(), nullptr);
      EXPECT_EQ(copy->GetMainZKData(), forData ? forData : &data);
    }
  }
}

// A text moved in replaces the old one with its own storage: a short value
// replacing a long field code does not keep the code's block.
TEST(Item, AMovedInTextDoesNotKeepTheOldBlock) {
  TCustomZKData data;
  data.AddNLW(u"{=qty*price float \"0.00\"}", 0, 0);
  TCustomZKItemInfo* item = data.GetItem(0);
  // An empty string's capacity is what the library stores without a separate block. It differs
  // between libraries, so it is measured here instead of written as a number.
  const size_t shortCapacity = UnicodeString().capacity();
  // The field code has 25 characters and must exceed the short form, or the test would prove
  // nothing about a block being released.
  ASSERT_GT(item->GetItemText().capacity(), shortCapacity);
  // Moving a short standard string into one with a large block may just copy the characters and
  // leave that block in place. The five characters of "12.50" must end up in the short form.
  item->SetItemText(UnicodeString(u"12.50"));
  EXPECT_EQ(item->GetItemText(), u"12.50");
  EXPECT_EQ(item->GetItemText().capacity(), shortCapacity);
  const UnicodeString longer(u"a value longer than the short form");
  // The temporary is a copy of longer, so the original remains intact for the comparison.
  item->SetItemText(UnicodeString(longer));
  EXPECT_EQ(item->GetItemText(), longer);
}

TEST(Item, TwoStringAttributesAndTheAnchorsTwo) {
  TZKTextItemInfo item(nullptr);
  // Index 0 is the hint and index 1 the target. They are written by number and read by name to
  // prove that both routes reach the same value. Index 2 is past the end and throws.
  item.SetStrAttribute(0, u"hint {A}");
  item.SetStrAttribute(1, u"http://x/{B}");
  EXPECT_EQ(item.GetHint(), u"hint {A}");
  EXPECT_EQ(item.GetTarget(), u"http://x/{B}");
  EXPECT_THROW(item.GetStrAttribute(2), EListError);
  EXPECT_EQ(item.GetAnchor(), nullptr);
  // The item keeps the anchor and returns a plain pointer to it. The anchor has its own two
  // attributes, 0 for the name and 1 for the data.
  TZKItemAnchor* a = item.CreateAnchor(u"name", u"data");
  EXPECT_EQ(a->GetStrAttribute(0), u"name");
  a->SetStrAttribute(1, u"data2");
  EXPECT_EQ(a->GetData(), u"data2");
  EXPECT_THROW(a->SetStrAttribute(-1, u""), EListError);
}

TEST(Item, StandardExtraPropertiesOfPictures) {
  TZKGraphicItemInfo pic(nullptr);
  struct Case { int Prop; int32_t Value; };
  // The colour has its top bit set, so as an int32_t it is the negative number -16711936 and must
  // come back with the same bits.
  const Case cases[] = {{zkeipImageWidth, 40},  {zkeipImageHeight, 30}, {zkeipVAlign, zkvaAbsMiddle},
                        {zkeipBorderWidth, 2},  {zkeipPadding, 3},      {zkeipOuterHSpacing, 4},
                        {zkeipOuterVSpacing, 5}, {zkeipBackgroundColor, int32_t(0xFF00FF00)}, {zkeipHidden, 1}};
  for (const Case& c : cases) {
    EXPECT_TRUE(pic.SetExtraIntProperty(c.Prop, c.Value)) << c.Prop;
    int32_t v = 0;
    EXPECT_TRUE(pic.GetExtraIntProperty(c.Prop, v)) << c.Prop;
    EXPECT_EQ(v, c.Value) << c.Prop;
  }
  EXPECT_EQ(pic.GetImageWidth(), 40);
  // The border sizes add up values stored by the loop above: 2 border, 3 padding and 4 horizontal
  // spacing give 9, and with 5 vertical spacing the height gives 10.
  EXPECT_EQ(pic.GetBorderWidth(), 2 + 3 + 4);
  EXPECT_EQ(pic.GetBorderHeight(), 2 + 3 + 5);
  // A value outside the known alignments is refused with false, not stored.
  EXPECT_FALSE(pic.SetExtraIntProperty(zkeipVAlign, 99));
  EXPECT_TRUE(pic.SetExtraStrProperty(zkespAlt, u"logo"));
  UnicodeString s;
  EXPECT_TRUE(pic.GetExtraStrProperty(zkespAlt, s));
  EXPECT_EQ(s, u"logo");
  // No hint was set, yet the answer is true: the result says that the item has such a property,
  // not that it holds text.
  EXPECT_TRUE(pic.GetExtraStrProperty(zkespHint, s));
  // A new width moves the layout and needs formatting again, while a border colour needs only a
  // redraw.
  EXPECT_EQ(pic.GetExtraIntPropertyReformat(zkeipImageWidth), zkrkFormat);
  EXPECT_EQ(pic.GetExtraIntPropertyReformat(zkeipBorderColor), zkrkRedraw);
}

TEST(Item, UnknownNumberedAndNamedPropertiesAreKept) {
  TZKTextItemInfo item(nullptr);
  int32_t v = 0;
  EXPECT_FALSE(item.GetExtraIntPropertyEx(300, v));
  EXPECT_TRUE(item.SetExtraIntPropertyEx(300, 7));
  // Setting the same number again overwrites its entry, so one entry with the value 8 remains, not
  // two.
  EXPECT_TRUE(item.SetExtraIntPropertyEx(300, 8));
  EXPECT_TRUE(item.GetExtraIntPropertyEx(300, v));
  EXPECT_EQ(v, 8);
  EXPECT_EQ(item.GetCustomIntProperties().size(), 1u);
  EXPECT_TRUE(item.SetExtraCustomProperty(u"shapecolor", u"255"));
  EXPECT_TRUE(item.SetExtraCustomProperty(u"Shapecolor", u"1"));  // names compare exactly
  UnicodeString s;
  EXPECT_TRUE(item.GetExtraCustomProperty(u"shapecolor", s));
  EXPECT_EQ(s, u"255");
  EXPECT_EQ(item.GetCustomNamedProperties().size(), 2u);
}

TEST(Item, BooleanQueries) {
  TZKListMarkerItemInfo marker(nullptr);
  TZKBreakItemInfo brk(nullptr);
  TZKTextItemInfo text(nullptr);
  TZKTableItemInfo table(nullptr);
  EXPECT_TRUE(marker.GetBoolValue(zkbqListMarker));
  EXPECT_FALSE(text.GetBoolValue(zkbqListMarker));
  EXPECT_TRUE(brk.GetBoolValue(zkbqFullLine));
  EXPECT_TRUE(table.GetBoolValue(zkbqHasSubDocuments));
  EXPECT_TRUE(text.GetBoolValue(zkbqHasText));
  // A query number that the item does not know is answered with false and no exception.
  EXPECT_FALSE(text.GetBoolValue(1000));
  EXPECT_FALSE(text.GetBoolValueEx(zkbqxActsAsPicture, nullptr));
}

TEST(Item, CloneMakesADeepCopyOfTheSameClass) {
  TZKGraphicItemInfo pic(nullptr);
  // Three bytes make no real PNG, so the width of 20 expected from the copy can come only from the
  // size given here.
  pic.SetGraphic(std::make_unique<TZKEncodedGraphicFM>(zkgkPNG, std::vector<uint8_t>{1, 2, 3}, 20, 10));
  pic.SetItemText(u"name");
  pic.SetTag(u"t");
  pic.SetAlt(u"alt");
  pic.SetBorderColor(TAlphaColors::Red);
  pic.CreateAnchor(u"a", u"b");
  pic.SetExtraCustomProperty(u"x", u"y");
  std::unique_ptr<TCustomZKItemInfo> copy = pic.Clone();
  auto* c = ObjectAs<TZKGraphicItemInfo>(copy.get());
  // The cast gives null for another class. Stopping here keeps the lines below from using a null
  // pointer.
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetStyleNo(), zksPicture);
  EXPECT_EQ(c->GetItemText(), u"name");
  EXPECT_EQ(c->GetTag(), u"t");
  EXPECT_EQ(c->GetAlt(), u"alt");
  EXPECT_EQ(c->GetBorderColor(), TAlphaColors::Red);
  ASSERT_NE(c->GetAnchor(), nullptr);
  EXPECT_NE(c->GetAnchor(), pic.GetAnchor());
  EXPECT_EQ(c->GetAnchor()->GetData(), u"b");
  ASSERT_NE(c->GetGraphic(), nullptr);
  // Different pointers with equal bytes show that the copy has a graphic of its own and does not
  // share the source's.
  EXPECT_NE(c->GetGraphic(), pic.GetGraphic());
  EXPECT_EQ(c->GetGraphic()->GetEncodedBytes(), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(c->GetGraphic()->GetWidth(), 20);
}

TEST(Item, AssignReplacesTagAttributesAnchorAndKeptValues) {
  TZKTextItemInfo plain(nullptr);
  plain.SetItemText(u"plain");
  TZKTextItemInfo rich(nullptr);
  rich.SetTag(u"t");
  rich.SetHint(u"h");
  rich.SetTarget(u"https://example.org/");
  rich.CreateAnchor(u"a", u"b");
  rich.SetExtraIntPropertyEx(1000, 7);
  rich.SetExtraCustomProperty(u"x", u"y");
  // A plain item copied over a rich one leaves nothing of it behind ...
  TZKTextItemInfo target(nullptr);
  // The rich item goes in first so that the target has a tag, attributes, an anchor and kept
  // values to lose in the next Assign.
  target.Assign(&rich);
  target.Assign(&plain);
  EXPECT_EQ(target.GetItemText(), u"plain");
  EXPECT_TRUE(target.GetTag().empty());
  EXPECT_TRUE(target.GetHint().empty());
  EXPECT_TRUE(target.GetTarget().empty());
  EXPECT_EQ(target.GetAnchor(), nullptr);
  EXPECT_TRUE(target.GetCustomIntProperties().empty());
  EXPECT_TRUE(target.GetCustomNamedProperties().empty());
  // ... and a rich one copied over it brings all of it, the anchor as a copy.
  target.Assign(&rich);
  EXPECT_EQ(target.GetTag(), u"t");
  EXPECT_EQ(target.GetStrAttribute(0), u"h");
  EXPECT_EQ(target.GetStrAttribute(1), u"https://example.org/");
  ASSERT_NE(target.GetAnchor(), nullptr);
  EXPECT_NE(target.GetAnchor(), rich.GetAnchor());
  int32_t v = 0;
  EXPECT_TRUE(target.GetExtraIntPropertyEx(1000, v));
  EXPECT_EQ(v, 7);
  UnicodeString named;
  EXPECT_TRUE(target.GetExtraCustomProperty(u"x", named));
  EXPECT_EQ(named, u"y");
  // Clearing what was set reads back empty.
  target.SetTag(u"");
  target.RemoveAnchor();
  EXPECT_TRUE(target.GetTag().empty());
  EXPECT_EQ(target.GetAnchor(), nullptr);
}

TEST(Item, AssignBetweenUnrelatedKindsFails) {
  TZKGraphicItemInfo pic(nullptr);
  TZKTabItemInfo tab(nullptr);
  // A picture and a tab have no common content to copy, so Assign throws. Two text items, below,
  // carry over style number and text.
  EXPECT_THROW(pic.Assign(&tab), EConvertError);
  TZKTextItemInfo a(nullptr), b(nullptr);
  b.SetStyleNo(3);
  b.SetItemText(u"abc");
  a.Assign(&b);
  EXPECT_EQ(a.GetStyleNo(), 3);
  EXPECT_EQ(a.GetItemText(), u"abc");
}

// A rectangle item that gives itself style number -300, the number under which the next test
// registers it.
class TCustomTestItem : public TZKRectItemInfo {
  ZK_CLASS(TCustomTestItem, TZKRectItemInfo)
  explicit TCustomTestItem(TCustomZKData* D) : TZKRectItemInfo(D) { SetStyleNo(-300); }
};

TEST(ItemRegistry, BuiltInKindsAndRegisteredClasses) {
  EXPECT_EQ(GetScrivaneItemClass(0), TZKTextItemInfo::StaticClass());
  EXPECT_EQ(GetScrivaneItemClass(zksTab), TZKTabItemInfo::StaticClass());
  EXPECT_EQ(GetScrivaneItemClass(zksTable), TZKTableItemInfo::StaticClass());
  EXPECT_EQ(GetScrivaneItemClass(-300), nullptr);
  EXPECT_EQ(CreateScrivaneItem(-300, nullptr), nullptr);
  RegisterScrivaneItemClass<TCustomTestItem>(-300);
  std::unique_ptr<TCustomZKItemInfo> item = CreateScrivaneItem(-300, nullptr);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->Is<TCustomTestItem>());
  EXPECT_EQ(item->GetStyleNo(), -300);
  // Clone needs the class to be registered. The same call on the same item throws further down,
  // once the class has been unregistered, although the item itself lives on.
  EXPECT_NE(item->Clone(), nullptr);
  UnregisterScrivaneItemClass(TCustomTestItem::StaticClass());
  EXPECT_EQ(CreateScrivaneItem(-300, nullptr), nullptr);
  EXPECT_THROW(item->Clone(), EScrivaneError);
  // Numbers from 0 up are text styles: 5 has no registration of its own and yields a text item
  // with style number 5.
  auto text = CreateScrivaneItem(5, nullptr);
  EXPECT_TRUE(text->Is<TZKTextItemInfo>());
  EXPECT_EQ(text->GetStyleNo(), 5);
}

TEST(ItemRegistry, ReplacingABuiltInKindAndUnregisteringBringsItBack) {
  // The number given here decides the lookup, not the -300 that the class sets itself. The
  // registration covers the built-in picture class, and removing it by class uncovers that class
  // again.
  RegisterScrivaneItemClass<TCustomTestItem>(zksPicture);
  EXPECT_EQ(GetScrivaneItemClass(zksPicture), TCustomTestItem::StaticClass());
  UnregisterScrivaneItemClass(TCustomTestItem::StaticClass());
  EXPECT_EQ(GetScrivaneItemClass(zksPicture), TZKGraphicItemInfo::StaticClass());
}

TEST(ItemRegistry, RefusesTextNumbersAndEmptyCreators) {
  // 0 belongs to the text items and cannot be taken over. The other two calls use a free number
  // but lack the creator or the class, which is a different error.
  EXPECT_THROW(RegisterScrivaneItemClass<TCustomTestItem>(0), EScrivaneError);
  EXPECT_THROW(RegisterScrivaneItemClass(-5, TCustomTestItem::StaticClass(), nullptr), EArgumentException);
  EXPECT_THROW(RegisterScrivaneItemClass(-5, nullptr, [](TCustomZKData*) { return nullptr; }), EArgumentException);
}

}  // namespace
}  // namespace zk
