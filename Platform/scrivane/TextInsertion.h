// Inserting new items at a position inside text.
//
// The protocol has three steps:
//   TZKInsertInTextItemState st;
//   ZKBeforeInsertInTextItem(Data, ItemNo, Offs, st, true);
//   ZKInsertStringW(Data, st, U"value", StyleNo);        // or ZKInsertGraphic, or any items
//   ZKAfterInsertInTextItem(Data, st);
//
// Before prepares the position (ItemNo, Offs) (offsets as in ZKData.h):
//  - inside a text item, the item is split there: the left part stays at
//    ItemNo, the right part follows it, continuing its line; new items go
//    between them (st.ItemNo = ItemNo + 1) and continue the line;
//  - at the start of an item (offset 1 of a text item, 0 of another one, and
//    any offset of an empty text item), new items go before it
//    (st.ItemNo = ItemNo) and the first of them takes the item's place in the
//    paragraph: st.NewPara / st.ParaNo, st.BR and st.PageBreakBefore are the
//    item's, and the item itself now continues the line of what is inserted;
//  - at the end of an item, new items go after it and continue its line.
// st.ParaNo is the style of the paragraph the first new item starts, or -1
// when it continues a line; st.FollowingParaNo is the style of the paragraph
// at the position either way; st.Tag is the item's tag. When the item behind
// the insertion is an empty text item (a field code that was the whole text),
// st.DeleteEmptyItem says that it should go once something is inserted.
//
// After tidies up: when nothing was inserted, a split item is joined again
// and an item that gave away its paragraph start gets it back; otherwise,
// with AutoDeleteEmpty, the empty item behind the insertion is deleted (and
// st.DeleteEmptyItem cleared). Without AutoDeleteEmpty that deletion is left
// to the caller. The inserted items keep the indices st.ItemNo onwards.
#pragma once

#include <memory>

#include "scrivane/Graphic.h"
#include "scrivane/RectItem.h"
#include "scrivane/TextItem.h"
#include "scrivane/ZKData.h"

namespace zk {

struct TZKInsertInTextItemState {
  int ItemNo = 0;              // where new items go
  int ParaNo = -1;             // paragraph style the first new item starts; -1: it continues a line
  int FollowingParaNo = 0;     // style of the paragraph at the position
  UnicodeString Tag;           // tag of the item at the position
  bool NewPara = false;        // the first new item starts a paragraph (ParaNo >= 0)
  bool BR = false;             // the first new item starts a new line of the paragraph
  bool PageBreakBefore = false;
  bool DeleteEmptyItem = false;  // the item behind the insertion is an emptied text item

  // Bookkeeping for ZKAfterInsertInTextItem.
  TCustomZKItemInfo* FollowingItem = nullptr;
  TCustomZKItemInfo* SplitLeft = nullptr;
  TZKItemOptions FollowingOldOptions;
  bool TookParaStart = false;
  bool AutoDeleteEmpty = false;
};

void ZKBeforeInsertInTextItem(TCustomZKData* Data, int ItemNo, int Offs, TZKInsertInTextItemState& State,
                              bool AutoDeleteEmpty);
void ZKAfterInsertInTextItem(TCustomZKData* Data, TZKInsertInTextItemState& State);

// A text item of style StyleNo with text S at State.ItemNo, with the state's
// paragraph flags and tag.
TZKTextItemInfo* ZKInsertStringW(TCustomZKData* Data, const TZKInsertInTextItemState& State, const UnicodeString& S,
                                 int StyleNo);
// The same at any index: ParaNo 0 or more starts a paragraph in that style
// (with PageBreakBefore); -1 continues the previous item's line, or starts a
// new line of its paragraph with BR.
TZKTextItemInfo* ZKInsertStringW(TCustomZKData* Data, int Index, const UnicodeString& S, int StyleNo, int ParaNo,
                                 const UnicodeString& Tag, bool BR = false, bool PageBreakBefore = false);
// A picture item owning Graphic, at State.ItemNo with the state's flags and tag.
TZKGraphicItemInfo* ZKInsertGraphic(TCustomZKData* Data, const TZKInsertInTextItemState& State,
                                    std::unique_ptr<TZKGraphicFM> Graphic, TZKVAlign VAlign,
                                    const UnicodeString& Name = u"");
TZKGraphicItemInfo* ZKInsertGraphic(TCustomZKData* Data, int Index, std::unique_ptr<TZKGraphicFM> Graphic, int ParaNo,
                                    TZKVAlign VAlign, const UnicodeString& Tag, bool BR = false,
                                    bool PageBreakBefore = false, const UnicodeString& Name = u"");

}  // namespace zk
