// TCustomZKItemInfo: the base of every document item, and the anchor object
// that an item may carry.
//
// An item has a style number (text items: their text style, 0 or more; other
// kinds: a fixed negative number, see ScrivaneTypes.h), a paragraph style, the
// paragraph flags and options of TZKItemOptions, a tag, a text (the text of a
// text item; the name of any other item), two string attributes (the hint and
// the link target) and an optional anchor with two string attributes of its
// own (its name and its data). The report library replaces field codes inside
// all four attributes.
//
// Extra properties: standard ones by number (TZKExtraIntProperty,
// TZKExtraStrProperty), further numbers through the Ex forms, and named ones
// (SetExtraCustomProperty) for properties that stored documents carry by name.
// Numbers and names an item does not understand are kept as they are, so that
// a document read and written again loses nothing.
#pragma once

#include "scrivane/SmallBlocks.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rtl/Exceptions.h"
#include "rtl/Object.h"
#include "rtl/UString.h"
#include "scrivane/ScrivaneTypes.h"

namespace zk {

class TCustomZKData;
class TZKStyle;
class TCustomZKItemInfo;
class TStream;
class TZKHTMLSavingData;

// A named place attached to an item (bookmarks, link targets inside the
// document). Its two string attributes are its name (first) and free data
// (second).
class TZKItemAnchor {
 public:
  TZKItemAnchor() = default;
  TZKItemAnchor(UnicodeString AName, UnicodeString AData) : FName(std::move(AName)), FData(std::move(AData)) {}

  const UnicodeString& GetName() const { return FName; }
  void SetName(const UnicodeString& V) { FName = V; }
  const UnicodeString& GetData() const { return FData; }
  void SetData(const UnicodeString& V) { FData = V; }
  // Attribute 0 is the name, 1 the data; other indices raise EListError.
  const UnicodeString& GetStrAttribute(int Index) const;
  void SetStrAttribute(int Index, const UnicodeString& Value);

  bool operator==(const TZKItemAnchor& O) const { return FName == O.FName && FData == O.FData; }

 private:
  UnicodeString FName;
  UnicodeString FData;
};

// Style references of items, collected for DeleteUnusedStyles and remapped
// afterwards (old index -> new index, -1 for a deleted style).
struct TZKStyleReferences {
  std::vector<bool> TextStyles, ParaStyles, ListStyles;
  void UseText(int I) { Mark(TextStyles, I); }
  void UsePara(int I) { Mark(ParaStyles, I); }
  void UseList(int I) { Mark(ListStyles, I); }

 private:
  static void Mark(std::vector<bool>& V, int I) {
    if (I >= 0 && static_cast<size_t>(I) < V.size()) V[static_cast<size_t>(I)] = true;
  }
};
struct TZKStyleRemap {
  std::vector<int> TextStyles, ParaStyles, ListStyles;
  // The new index of Old; Old itself when it lies outside the map.
  static int Map(const std::vector<int>& M, int Old) {
    return Old >= 0 && static_cast<size_t>(Old) < M.size() ? M[static_cast<size_t>(Old)] : Old;
  }
};

class TCustomZKItemInfo : public TPersistent {
  ZK_CLASS(TCustomZKItemInfo, TPersistent)
  ZK_SMALL_BLOCKS

  // ZKData is the document data the item is made for (its style is used
  // until the item is inserted somewhere); it may be null.
  explicit TCustomZKItemInfo(TCustomZKData* ZKData);
  ~TCustomZKItemInfo() override;

  // ---- kind and paragraph --------------------------------------------------
  int GetStyleNo() const { return FStyleNo; }
  void SetStyleNo(int V) { FStyleNo = V; }
  // The paragraph style; all items of one paragraph share it.
  int GetParaNo() const { return FFlags & kBigParaNo ? FLink.X->ParaNo : FParaNo; }
  void SetParaNo(int V) {
    if (!(FFlags & kBigParaNo) && V == static_cast<int16_t>(V)) FParaNo = static_cast<int16_t>(V);
    else SetBigParaNo(V);
  }
  TZKItemOptions GetItemOptions() const {
    return TZKItemOptions::FromBits(FFlags & kBigOptions ? FLink.X->Options : FOptions);
  }
  void SetItemOptions(TZKItemOptions V);
  bool GetSameAsPrev() const { return GetItemOptions().Contains(zkioSameAsPrev); }
  // True continues the previous item's line (and clears the line-break flag).
  void SetSameAsPrev(bool V);
  bool GetBR() const { return GetItemOptions().Contains(zkioBR); }
  // True starts a new line in the previous item's paragraph (and clears SameAsPrev).
  void SetBR(bool V);
  bool GetPageBreakBefore() const { return GetItemOptions().Contains(zkioPageBreakBefore); }
  void SetPageBreakBefore(bool V) { SetItemOptions(GetItemOptions().Set(zkioPageBreakBefore, V)); }
  bool GetHidden() const { return GetItemOptions().Contains(zkioHidden); }
  void SetHidden(bool V) { SetItemOptions(GetItemOptions().Set(zkioHidden, V)); }
  // Neither SameAsPrev nor BR (the data also counts its item 0 as a start).
  bool StartsParagraph() const {
    return !GetItemOptions().Contains(zkioSameAsPrev) && !GetItemOptions().Contains(zkioBR);
  }

  // ---- text, tag and attributes ----------------------------------------------
  // The text of a text item; the name of any other item.
  const UnicodeString& GetItemText() const { return FText; }
  void SetItemText(const UnicodeString& V) { FText = V; }
  // The text is swapped in, so that V takes the old text's block with it: a
  // short new text moved into a longer one would otherwise be copied into
  // the old block and keep it (a generated value replacing its field code).
  void SetItemText(UnicodeString&& V) { FText.swap(V); }
  // Removes up to Count characters at the 0-based Pos, in place (an edit of a
  // long text costs the move of its tail, not a copy of the whole).
  void EraseItemText(size_t Pos, size_t Count) {
    if (Pos < FText.size()) FText.erase(Pos, Count);
  }
  // Inserts S before the 0-based Pos (at most the length), in place.
  void InsertItemText(size_t Pos, std::u16string_view S) { FText.insert(Pos < FText.size() ? Pos : FText.size(), S); }
  const UnicodeString& GetTag() const { return X().Tag; }
  void SetTag(const UnicodeString& V) {
    if (HasExtras() || !V.empty()) Extras().Tag = V;
  }
  // First string attribute: the hint shown for the item.
  const UnicodeString& GetHint() const { return X().Hint; }
  void SetHint(const UnicodeString& V) {
    if (HasExtras() || !V.empty()) Extras().Hint = V;
  }
  // Second string attribute: the link target (used by text of link styles and by pictures).
  const UnicodeString& GetTarget() const { return X().Target; }
  void SetTarget(const UnicodeString& V) {
    if (HasExtras() || !V.empty()) Extras().Target = V;
  }
  // Attribute 0 is the hint, 1 the target; other indices raise EListError.
  const UnicodeString& GetStrAttribute(int Index) const;
  void SetStrAttribute(int Index, const UnicodeString& Value);
  // The anchor, or null.
  TZKItemAnchor* GetAnchor() const { return X().Anchor.get(); }
  void SetAnchor(std::unique_ptr<TZKItemAnchor> V) {
    if (HasExtras() || V) Extras().Anchor = std::move(V);
  }
  TZKItemAnchor* CreateAnchor(const UnicodeString& Name = u"", const UnicodeString& Data = u"");
  void RemoveAnchor() {
    if (HasExtras()) FLink.X->Anchor.reset();
  }

  // ---- place ----------------------------------------------------------------
  // The data that holds the item; null while it is in none.
  TCustomZKData* GetOwnerData() const { return FFlags & kOwned ? GetMainZKData() : nullptr; }
  // The holding data; outside a data, the data that last held the item, or
  // the data it was made for.
  TCustomZKData* GetMainZKData() const { return HasExtras() ? FLink.X->Data : FLink.Data; }
  // The style of GetMainZKData (null when there is none).
  TZKStyle* GetZKStyle() const;
  // The item's index in its holding data; -1 when it is in none.
  int GetMyItemNo() const;
  // True when the holding document belongs to an editor control.
  bool IsInEditor() const;

  // ---- queries --------------------------------------------------------------
  // Boolean queries by number (TZKItemBoolQuery); unknown numbers answer false.
  virtual bool GetBoolValue(int Prop) const;
  // Style-dependent queries (TZKItemBoolQueryEx); unknown numbers answer false.
  virtual bool GetBoolValueEx(int Prop, const TZKStyle* AZKStyle) const;

  // ---- extra properties -------------------------------------------------------
  // Standard integer properties (TZKExtraIntProperty). The base knows
  // zkeipHidden; subclasses add their own. True when the number was known.
  virtual bool SetExtraIntProperty(int Prop, int32_t Value);
  virtual bool GetExtraIntProperty(int Prop, int32_t& Value) const;
  // Standard string properties (TZKExtraStrProperty): the base knows
  // zkespHint and zkespTarget.
  virtual bool SetExtraStrProperty(int Prop, const UnicodeString& Value);
  virtual bool GetExtraStrProperty(int Prop, UnicodeString& Value) const;
  // Integer properties by any number: the standard ones, then the numbers of
  // the item's own kind; any other number is kept in the item's list of
  // custom numbered values (so it reads back and is stored again). Always
  // true for the base; subclasses answer for their own numbers first.
  virtual bool SetExtraIntPropertyEx(int Prop, int32_t Value);
  // True when Prop is known or was set before.
  virtual bool GetExtraIntPropertyEx(int Prop, int32_t& Value) const;
  // How much layout a change of integer property Prop needs.
  virtual TZKReformatKind GetExtraIntPropertyReformat(int Prop) const;
  // Named properties read from a stored document. The base keeps every name
  // in the item's list of custom named values (replacing an equal name,
  // compared exactly) and answers true.
  virtual bool SetExtraCustomProperty(const UnicodeString& PropName, const UnicodeString& Value);
  virtual bool GetExtraCustomProperty(const UnicodeString& PropName, UnicodeString& Value) const;
  // The kept custom values, in the order they were first set.
  const std::vector<std::pair<int32_t, int32_t>>& GetCustomIntProperties() const { return X().CustomInts; }
  const std::vector<std::pair<UnicodeString, UnicodeString>>& GetCustomNamedProperties() const {
    return X().CustomNamed;
  }

  // ---- lifecycle --------------------------------------------------------------
  // Called before the item enters Data (Text is the text it will hold) and
  // after it has been inserted at ItemNo. The defaults do nothing.
  virtual void Inserting(TCustomZKData* Data, UnicodeString& Text, bool Safe) {}
  virtual void Inserted(TCustomZKData* Data, int ItemNo) {}
  // Converts the item's style lengths; Recursive includes sub-documents.
  virtual void ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits,
                                       bool Recursive) {}
  // Copies what this class defines from an item of the same class or a base
  // of it (subclasses copy their own fields, then call this). Any other source
  // raises the assignment error.
  void Assign(TPersistent* Source) override;
  // A deep copy, made through the item-class registry by class and Assign;
  // EScrivaneError "Cannot copy an item of class %s" when the class cannot be
  // created there. ForData is the data the copy is made for.
  virtual std::unique_ptr<TCustomZKItemInfo> Clone(TCustomZKData* ForData = nullptr) const;

  // Style references of the item (sub-documents included) and their renumbering.
  virtual void CollectStyleReferences(TZKStyleReferences& Refs) const;
  virtual void RemapStyles(const TZKStyleRemap& Map);
  // Appends the item's plain text (text items their text, tabs a tab character).
  virtual void AppendPlainText(UnicodeString& Out) const {}

  // ---- storage in ZKF (see ZKF.h for the record layout) ---------------------------
  // Writes the item's whole record: its header line (style number, the count
  // of the lines that follow, ParaNo, the options, whether a text line
  // follows, the tag and the fields of its kind), its text line when it has
  // one (Name: a text item's text, another item's name) and then the lines of
  // SaveZKFExtraProperties. The header announces exactly the lines written.
  // ForceSameAsPrev writes the item as continuing its line. Pictures and
  // tables are written by the document writer itself (picture bytes, cells).
  virtual void SaveZKF(TStream& Stream, const TCustomZKData* Data, int ItemNo, int ParaNo,
                       const UnicodeString& Name, bool ForceSameAsPrev) const;
  // The number of lines SaveZKFExtraProperties writes. A class that writes
  // lines of its own adds them to the base count, by the same conditions.
  virtual int GetZKFExtraPropertyCount() const;
  // The property lines after the text line: the default writes
  // ZKFBaseExtraPropertyLines (anchor, standard properties that differ from a
  // new item's, kept custom values); derived classes append their own named
  // lines (WriteZKFExtraCustomPropertyInt and friends).
  virtual void SaveZKFExtraProperties(TStream& Stream) const;
  // One line of the item's record after its text line. The default hands it
  // to SetExtraPropertyFromZKFStr. False when the line is not understood (the
  // reader then fails with the line number); a malformed line raises.
  virtual bool ReadZKFLine(const std::string& Line);
  // Applies a generic property line ("i", "s", "c", "anchor"): named lines
  // reach SetExtraCustomProperty, numbered ones SetExtraIntPropertyEx and
  // SetExtraStrProperty. False for any other line.
  virtual bool SetExtraPropertyFromZKFStr(const std::string& Line);

  // ---- HTML export ---------------------------------------------------------------------
  // Writes the item's HTML for the page exporter (Data holds the item at
  // ItemNo; Text is its text). Called for item kinds the exporter does not
  // write itself (those that answer zkbqOwnExports, and kinds it does not
  // know). The default writes nothing.
  virtual void SaveToHTML(TStream& Stream, TCustomZKData& Data, int ItemNo, const UnicodeString& Text,
                          TZKHTMLSavingData& SavingData) {}

 protected:
  friend class TCustomZKData;
  void SetOwnerData(TCustomZKData* Data) {
    if (Data) {
      FFlags |= kOwned;
      (HasExtras() ? FLink.X->Data : FLink.Data) = Data;
    } else {
      FFlags &= static_cast<uint8_t>(~kOwned);
    }
  }

 private:
  // The item is small because a generated report makes many of them: the
  // paragraph style and the options are kept in 16 and 8 bits, and a value
  // that does not fit goes to the extras (flagged in FFlags). The data
  // pointer moves into the extras while the item has them, so that one
  // pointer serves both.
  static constexpr uint8_t kOwned = 1;        // the data pointer holds the item (GetOwnerData)
  static constexpr uint8_t kExtras = 2;       // FLink.X is valid
  static constexpr uint8_t kBigParaNo = 4;    // the paragraph style is X->ParaNo
  static constexpr uint8_t kBigOptions = 8;   // the option bits are X->Options
  // What few items have is kept apart, made when first set.
  struct TExtras {
    TCustomZKData* Data = nullptr;
    int ParaNo = 0;
    uint32_t Options = 0;
    UnicodeString Tag;
    UnicodeString Hint;
    UnicodeString Target;
    std::unique_ptr<TZKItemAnchor> Anchor;
    std::vector<std::pair<int32_t, int32_t>> CustomInts;
    std::vector<std::pair<UnicodeString, UnicodeString>> CustomNamed;
  };
  bool HasExtras() const { return (FFlags & kExtras) != 0; }
  // The extras for reading (empty ones when there are none) and for writing.
  const TExtras& X() const { return HasExtras() ? *FLink.X : kNoExtras; }
  TExtras& Extras();
  static const TExtras kNoExtras;
  void SetBigParaNo(int V);
  // Copies the extras of S (the data pointer stays this item's).
  void CopyExtrasFrom(const TCustomZKItemInfo& S);

  int FStyleNo = 0;
  int16_t FParaNo = 0;
  uint8_t FOptions = 0;  // the option bits (while they fit in 8)
  uint8_t FFlags = 0;
  UnicodeString FText;
  union {
    TCustomZKData* Data;  // the holding data, the last one or the one made for
    TExtras* X;
  } FLink;
};

}  // namespace zk
