// The document controls: TCustomScrivane (a document with its style and
// document objects), TCustomScrivaneEdit (the same, editable, with undo) and
// TZKReportHelper (a hidden control for scratch documents).
//
// A control owns its main data and its document objects. Its style is one set
// with SetStyle (not owned; the control forgets it when the style is
// destroyed) or, without one, a default style of its own.
//
// Loading and saving in the native format and in the other formats are done
// by the format modules on the control's main data.
#pragma once

#include <memory>

#include "rtl/Component.h"
#include "rtl/Object.h"
#include "scrivane/DocObject.h"
#include "scrivane/Style.h"
#include "scrivane/ZKData.h"

namespace zk {

// How a reader maps the styles it reads onto the document's.
enum TZKReaderStyleMode : uint8_t {
  zkrsmIgnore = 0,       // everything in style 0
  zkrsmUseExisting = 1,  // the closest existing style
  zkrsmAddIfNeeded = 2,  // equal styles are reused, missing ones added
};

// Settings of the RTF reader of a control.
class TZKRTFReadProperties : public TPersistent {
  ZK_CLASS(TZKRTFReadProperties, TPersistent)

  TZKRTFReadProperties() = default;
  TZKReaderStyleMode GetTextStyleMode() const { return FTextStyleMode; }
  void SetTextStyleMode(TZKReaderStyleMode V) { FTextStyleMode = V; }
  TZKReaderStyleMode GetParaStyleMode() const { return FParaStyleMode; }
  void SetParaStyleMode(TZKReaderStyleMode V) { FParaStyleMode = V; }
  // Code page of 8-bit text without a declared one.
  int GetDefaultCodePage() const { return FDefaultCodePage; }
  void SetDefaultCodePage(int V) { FDefaultCodePage = V; }
  bool GetIgnorePictures() const { return FIgnorePictures; }
  void SetIgnorePictures(bool V) { FIgnorePictures = V; }
  void Assign(TPersistent* Source) override;

 private:
  TZKReaderStyleMode FTextStyleMode = zkrsmAddIfNeeded;
  TZKReaderStyleMode FParaStyleMode = zkrsmAddIfNeeded;
  int FDefaultCodePage = 1252;
  bool FIgnorePictures = false;
};

class TCustomScrivane : public TComponent {
  ZK_CLASS(TCustomScrivane, TComponent)

  explicit TCustomScrivane(TComponent* AOwner = nullptr);
  ~TCustomScrivane() override;

  // The main data of the document.
  TScrivaneZKData* GetZKData() const { return FZKData.get(); }
  // The style in use: the one set with SetStyle, else the control's own.
  TZKStyle* GetStyle() const { return FStyle ? FStyle : FOwnStyle.get(); }
  // Uses AStyle (not owned); null goes back to the control's own style.
  void SetStyle(TZKStyle* AStyle);
  TZKDocObjectCollection& GetDocObjects() { return *FDocObjects; }
  const TZKDocObjectCollection& GetDocObjects() const { return *FDocObjects; }
  TZKDataRootProperties* GetRootProperties() { return FZKData->GetRootProperties(); }
  TZKRTFReadProperties& GetRTFProperties() { return FRTFProperties; }

  // Deletes the whole content (document objects stay).
  virtual void Clear();
  // Deletes the text, paragraph and list styles (as asked) that no item
  // refers to, except style 0 and standard styles, and renumbers the items'
  // references.
  void DeleteUnusedStyles(bool TextStyles, bool ParaStyles, bool ListStyles);
  // The plain text of the document (TCustomZKData::GetAllText).
  UnicodeString GetAllText() const { return FZKData->GetAllText(); }

  int ItemCount() const { return FZKData->GetItemCount(); }
  UnicodeString GetItemTextW(int ItemNo) const { return FZKData->GetItemTextW(ItemNo); }
  void DeleteItems(int First, int Count) { FZKData->DeleteItems(First, Count); }
  void SetPageBreaksBeforeItems(int First, int Last, bool Value) { FZKData->SetPageBreaksBeforeItems(First, Last, Value); }

  bool GetVisible() const { return FVisible; }
  void SetVisible(bool V) { FVisible = V; }
  // A hidden control that holds scratch documents (report helpers mark theirs).
  bool GetScratch() const { return FScratch; }
  void SetScratch(bool V) { FScratch = V; }

  // Fired by Change, which the main data calls when it is told of a change.
  TNotifyEvent OnChange;
  virtual void Change();

 protected:
  // For editors: the control with an editor's main data.
  TCustomScrivane(TComponent* AOwner, bool Editable);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::unique_ptr<TScrivaneZKData> FZKData;
  std::unique_ptr<TZKStyle> FOwnStyle;
  TZKStyle* FStyle = nullptr;
  std::unique_ptr<TZKDocObjectCollection> FDocObjects;
  TZKRTFReadProperties FRTFProperties;
  bool FVisible = true;
  bool FScratch = false;
};

class TCustomScrivaneEdit : public TCustomScrivane {
  ZK_CLASS(TCustomScrivaneEdit, TCustomScrivane)

  explicit TCustomScrivaneEdit(TComponent* AOwner = nullptr);

  TZKEditZKData* GetEditZKData() const { return static_cast<TZKEditZKData*>(GetZKData()); }
  // Undo steps kept; 0 or less turns undo off (TZKEditZKData::SetUndoLimit).
  int GetUndoLimit() const { return GetEditZKData()->GetUndoLimit(); }
  void SetUndoLimit(int V) { GetEditZKData()->SetUndoLimit(V); }
  void ClearUndo() { GetEditZKData()->ClearUndo(); }
  bool CanUndo() const { return GetEditZKData()->CanUndo(); }
  bool CanRedo() const { return GetEditZKData()->CanRedo(); }
  // Undo and redo the newest step; each calls Change when it did something.
  bool Undo();
  bool Redo();
  void BeginUndoSequence(TZKUndoType UndoType, bool AllowFinalize) {
    GetEditZKData()->DoBeginUndoSequence(UndoType, AllowFinalize);
  }
  bool GetReadOnly() const { return GetEditZKData()->GetReadOnly(); }
  void SetReadOnly(bool V) { GetEditZKData()->SetReadOnly(V); }
  // Asked before a change is made; false refuses it. The default refuses in
  // read-only mode. FromOutside is true for changes that do not come from the
  // user's typing.
  virtual bool BeforeChange(bool FromOutside);
  void Clear() override;
};

// A hidden document control for scratch documents (values loaded before they
// are copied into a report). The helper owns the control and, when given
// one, the style it uses.
class TZKReportHelper : public TComponent {
  ZK_CLASS(TZKReportHelper, TComponent)

  explicit TZKReportHelper(TComponent* AOwner = nullptr);
  ~TZKReportHelper() override;
  TCustomScrivane* GetScrivane() const { return FScrivane.get(); }
  // The helper takes AStyle over and its control uses it.
  void SetStyle(std::unique_ptr<TZKStyle> AStyle);
  TZKStyle* GetStyle() const { return FScrivane->GetStyle(); }

 private:
  std::unique_ptr<TZKStyle> FStyle;           // declared first: destroyed after the control
  std::unique_ptr<TCustomScrivane> FScrivane;
};

}  // namespace zk
