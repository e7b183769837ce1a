// Document controls, document objects and the report helper.
#include "scrivane/Scrivane.h"

#include <gtest/gtest.h>

#include "ScrivaneTestSupport.h"
#include "rtl/ClassRegistry.h"
#include "scrivane/TableItem.h"

namespace zk {
namespace {

// Checks how a document control ties together its data, style, root properties and document
// objects, and how editors and the report helper build on it. The tests create controls on the
// stack and work through the objects that GetZKData, GetStyle and GetDocObjects return.
// TTestDocObject and TOtherDocObject are two sibling classes that give the search by class
// something to tell apart. Ownership matters throughout: items, document objects and the helper's
// style are handed over as unique_ptr, while SetStyle of a control only borrows.
class TTestDocObject : public TZKDocObject {
  ZK_CLASS(TTestDocObject, TZKDocObject)
  explicit TTestDocObject(TCollection* C) : TZKDocObject(C) {}
  int Value = 0;
};

class TOtherDocObject : public TZKDocObject {
  ZK_CLASS(TOtherDocObject, TZKDocObject)
  explicit TOtherDocObject(TCollection* C) : TZKDocObject(C) {}
};

TEST(Scrivane, MainDataIsTheRootOfTheControl) {
  TCustomScrivane doc;
  TScrivaneZKData* d = doc.GetZKData();
  EXPECT_EQ(d->GetParentControl(), &doc);
  EXPECT_TRUE(d->GetFlags().Contains(zkdfRootData));
  EXPECT_FALSE(d->GetFlags().Contains(zkdfEditable));
  EXPECT_EQ(d->GetZKStyle(), doc.GetStyle());
  EXPECT_NE(doc.GetStyle(), nullptr);
  EXPECT_EQ(doc.GetRootProperties(), d->GetRootProperties());
  auto t = TZKTableItemInfo::CreateEx(1, 1, d);
  // Taken before the table is moved into the data. The move passes on ownership but leaves the
  // table and its cells where they are, so the pointer stays valid.
  TZKTableCellData* cell = t->GetCells(0, 0);
  d->AddItem(u"", std::move(t));
  // Cell data reaches the control, root data and root properties through the table that holds it,
  // yet does not carry the root flag itself.
  EXPECT_EQ(cell->GetParentControl(), &doc);
  EXPECT_EQ(cell->GetRootData(), d);
  EXPECT_EQ(cell->GetRootProperties(), d->GetRootProperties());
  EXPECT_FALSE(cell->GetFlags().Contains(zkdfRootData));
}

TEST(Scrivane, AStyleSetFromOutsideIsForgottenWhenItGoes) {
  TCustomScrivane doc;
  TZKStyle* own = doc.GetStyle();
  {
    TZKStyle outer;
    // The control only refers to this style, which lives on the stack. Its own style is kept
    // meanwhile and takes over again when outer is destroyed at the end of the block, so no
    // dangling pointer remains.
    doc.SetStyle(&outer);
    EXPECT_EQ(doc.GetStyle(), &outer);
    EXPECT_EQ(doc.GetZKData()->GetZKStyle(), &outer);
  }
  EXPECT_EQ(doc.GetStyle(), own);
}

TEST(Scrivane, ChangeNotificationsReachOnChange) {
  TCustomScrivane doc;
  int changes = 0;
  doc.OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &doc);
    ++changes;
  };
  doc.GetZKData()->AddNLW(u"a", 0, 0);
  EXPECT_EQ(changes, 0);  // editing operations do not notify on their own
  // Changed is the explicit notification. It fires OnChange with the control as sender and marks
  // the data as modified.
  doc.GetZKData()->Changed();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(doc.GetZKData()->GetModified());
}

TEST(Scrivane, ClearAndAllText) {
  TCustomScrivane doc;
  // The line feed splits the text into two items. GetAllText joins them again with CR LF, whatever
  // separator was passed in.
  doc.GetZKData()->AddTextNLW(u"one\ntwo", 0, 0, 0);
  EXPECT_EQ(doc.GetAllText(), u"one\r\ntwo");
  EXPECT_EQ(doc.ItemCount(), 2);
  EXPECT_EQ(doc.GetItemTextW(1), u"two");
  doc.SetPageBreaksBeforeItems(1, 1, true);
  EXPECT_TRUE(doc.GetZKData()->GetPageBreakBefore(1));
  // The second argument is a count, so (0, 1) removes just the first item.
  doc.DeleteItems(0, 1);
  EXPECT_EQ(doc.GetAllText(), u"two");
  doc.Clear();
  EXPECT_EQ(doc.ItemCount(), 0);
}

TEST(Scrivane, DeleteUnusedStylesKeepsStyleZeroStandardAndUsedStyles) {
  TCustomScrivane doc;
  TZKStyle* s = doc.GetStyle();
  // With the initial style 0 this makes five text styles, of which number 2 is then marked
  // standard and so must survive without being used.
  for (int i = 1; i <= 4; ++i) s->GetTextStyles().Add()->SetStandard(false);  // 1..4, not standard
  s->GetTextStyles()[2]->SetStandard(true);
  s->GetParaStyles().Add()->SetStandard(false);  // 1
  s->GetParaStyles().Add()->SetStandard(false);  // 2
  s->GetListStyles().Add()->SetStandard(false);  // 0
  s->GetListStyles().Add()->SetStandard(false);  // 1
  TScrivaneZKData* d = doc.GetZKData();
  d->AddNLW(u"four", 4, 2);
  d->AddListMarker(1, 0, 0);
  auto t = TZKTableItemInfo::CreateEx(1, 1, d);
  // Use inside a table cell has to count too: style 3 is referred to from here alone.
  t->GetCells(0, 0)->AddNLW(u"three", 3, 0);
  d->AddItem(u"", std::move(t));
  doc.DeleteUnusedStyles(true, true, true);
  // Text styles: 0, 2 (standard), 3 and 4 (used) remain; 1 went.
  EXPECT_EQ(s->GetTextStyles().Count(), 4);
  // Removing style 1 moves the later ones down by one, so items must be renumbered: 4 becomes 3
  // here, and 3 becomes 2 in the cell.
  EXPECT_EQ(d->GetItemStyle(0), 3);
  auto* table = ObjectAs<TZKTableItemInfo>(d->GetItem(2));
  // A new cell already holds one item, so the text added above is item 1.
  EXPECT_EQ(table->GetCells(0, 0)->GetItemStyle(1), 2);
  // Paragraph styles: 0 and 2 remain.
  EXPECT_EQ(s->GetParaStyles().Count(), 2);
  // Paragraph style 1 was unused and went, which turns 2 into 1.
  EXPECT_EQ(d->GetItemPara(0), 1);
  // List styles: 0 (style 0 is always kept) and 1 (used).
  EXPECT_EQ(s->GetListStyles().Count(), 2);
  EXPECT_EQ(ObjectAs<TZKListMarkerItemInfo>(d->GetItem(1))->GetListNo(), 1);
}

TEST(Scrivane, DocumentObjectsAreFoundByClass) {
  TCustomScrivane doc;
  TZKDocObjectCollection& objs = doc.GetDocObjects();
  EXPECT_EQ(objs.GetFirstObject<TTestDocObject>(), nullptr);
  // Added first, so that the search for TTestDocObject has to pass over an object of another
  // class.
  objs.AddItem(std::make_unique<TOtherDocObject>(&objs));
  auto* mine = static_cast<TTestDocObject*>(objs.AddItem(std::make_unique<TTestDocObject>(&objs)));
  mine->Value = 5;
  EXPECT_EQ(objs.GetFirstObject<TTestDocObject>(), mine);
  // A search by the base class accepts derived objects and returns the first in the collection.
  EXPECT_EQ(objs.GetFirstObject(TZKDocObject::StaticClass()), objs.GetItems(0));
  EXPECT_EQ(mine->GetControl(), &doc);
  EXPECT_EQ(objs.GetControl(), &doc);
  doc.Clear();  // content only
  EXPECT_EQ(objs.Count(), 2);
}

TEST(Scrivane, EditorsHaveEditableDataAndAReadOnlyMode) {
  TCustomScrivaneEdit ed;
  TZKEditZKData* d = ed.GetEditZKData();
  EXPECT_TRUE(d->GetFlags().Contains(zkdfEditable));
  EXPECT_TRUE(d->GetFlags().Contains(zkdfRootData));
  EXPECT_EQ(d->GetEditZKData(), d);
  EXPECT_TRUE(ed.BeforeChange(false));
  ed.SetReadOnly(true);
  // Read-only mode makes BeforeChange refuse. It is also visible as a flag on the data, which
  // stays editable by its other flags.
  EXPECT_FALSE(ed.BeforeChange(false));
  EXPECT_TRUE(d->GetFlags().Contains(zkdfReadOnly));
  EXPECT_EQ(ed.GetUndoLimit(), 100);
}

TEST(Scrivane, ReportHelperHoldsAHiddenScratchControlWithItsOwnStyle) {
  TZKReportHelper helper;
  TCustomScrivane* scratch = helper.GetScrivane();
  ASSERT_NE(scratch, nullptr);
  EXPECT_FALSE(scratch->GetVisible());
  EXPECT_TRUE(scratch->GetZKData()->GetFlags().Contains(zkdfScratch));
  auto style = std::make_unique<TZKStyle>();
  style->SetUnits(zkstuTwips);
  // Kept for the comparison only, because the helper takes over the style. It must not be used
  // after the second SetStyle, which destroys that object.
  TZKStyle* raw = style.get();
  helper.SetStyle(std::move(style));
  EXPECT_EQ(helper.GetStyle(), raw);
  // Reads the units through the scratch data to show that it uses the helper's style and not one
  // of its own.
  EXPECT_EQ(scratch->GetZKData()->GetZKStyle()->GetUnits(), zkstuTwips);
  helper.SetStyle(std::make_unique<TZKStyle>());  // the old one goes; the control follows
  EXPECT_EQ(scratch->GetStyle()->GetUnits(), zkstuPixels);
}

TEST(Scrivane, RTFReadPropertiesAndRootPropertiesCopy) {
  TCustomScrivane a, b;
  a.GetRTFProperties().SetTextStyleMode(zkrsmIgnore);
  b.GetRTFProperties().Assign(&a.GetRTFProperties());
  EXPECT_EQ(b.GetRTFProperties().GetTextStyleMode(), zkrsmIgnore);
  // A setting that was not changed in a keeps its default after the copy.
  EXPECT_EQ(b.GetRTFProperties().GetParaStyleMode(), zkrsmAddIfNeeded);
  EXPECT_EQ(static_cast<int>(zkrsmAddIfNeeded), 2);
  // The mask takes out several options at once. As the checks below show, saving styles is among
  // them and loading styles is not.
  a.GetRootProperties()->SetZKFOptions(a.GetRootProperties()->GetZKFOptions() - TZKFOptions::FromBits(0x3A00));
  // Document properties are name=value strings; GetValue searches by the part before the equals
  // sign.
  a.GetRootProperties()->GetDocProperties().Add(u"title=Report");
  b.GetRootProperties()->Assign(a.GetRootProperties());
  EXPECT_FALSE(b.GetRootProperties()->GetZKFOptions().Contains(zkfoSaveStyles));
  EXPECT_TRUE(b.GetRootProperties()->GetZKFOptions().Contains(zkfoLoadStyles));
  EXPECT_EQ(b.GetRootProperties()->GetDocProperties().GetValue(u"title"), u"Report");
}

}  // namespace
}  // namespace zk
