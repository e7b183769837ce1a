// Shared pieces of the native-format tests: derived item, table and cell
// classes as the report library makes them, documents built at random from a
// seed, and fixture files.
#pragma once

#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ScrivaneTestSupport.h"
#include "rtl/ClassRegistry.h"
#include "rtl/PropertyStream.h"
#include "scrivane/DocObject.h"
#include "scrivane/GraphicHandler.h"
#include "scrivane/HTMLExport.h"
#include "scrivane/ItemRegistry.h"
#include "scrivane/RectItem.h"
#include "scrivane/Scrivane.h"
#include "scrivane/TableItem.h"
#include "scrivane/ZKF.h"
#include "scrivane/ZKStrings.h"

namespace zk::test {

// Style numbers of the derived kinds registered by these tests.
constexpr int kTestTableStyle = -161;
constexpr int kTestShapeStyle = -311;

inline std::vector<uint8_t> ReadFixture(const std::string& Name) {
  std::ifstream f(std::string(ZK_FIXTURES) + "/" + Name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// A cell with settings of its own: published properties and colour entries.
class TTestReportCell : public TZKTableCellData {
  ZK_CLASS(TTestReportCell, TZKTableCellData)

  explicit TTestReportCell(TZKTableItemInfo* T) : TZKTableCellData(T) {}
  const UnicodeString& GetDataQuery() const { return FDataQuery; }
  void SetDataQuery(const UnicodeString& V) { FDataQuery = V; }
  int32_t GetVisualizerId() const { return FVisualizerId; }
  void SetVisualizerId(int32_t V) { FVisualizerId = V; }
  TAlphaColor GetHighlight() const { return FHighlight; }
  void SetHighlight(TAlphaColor V) { FHighlight = V; }
  void ResetProperties() override {
    FDataQuery.clear();
    FVisualizerId = -1;
    FHighlight = 0xFF89C541;
    TZKTableCellData::ResetProperties();
  }

 protected:
  void DefineProperties(TFiler& Filer) override {
    Filer.DefineProperty(
        u"HighlightColor", [this](TReader& R) { ReadZKColorAsColor(R, FHighlight); },
        [this](TWriter& W) { WriteZKColorAsColor(W, FHighlight); }, FHighlight != 0xFF89C541);
    Filer.DefineProperty(
        u"HighlightColorOpacity", [this](TReader& R) { ReadZKColorOpacity(R, FHighlight); },
        [this](TWriter& W) { WriteZKColorOpacity(W, FHighlight); },
        FHighlight != 0 && TAlphaColorRec::A(FHighlight) != 255);
  }

 private:
  UnicodeString FDataQuery;
  int32_t FVisualizerId = -1;
  TAlphaColor FHighlight = 0xFF89C541;
};

// A derived table whose cells are TTestReportCell.
class TTestReportTable : public TZKTableItemInfo {
  ZK_CLASS(TTestReportTable, TZKTableItemInfo)

  explicit TTestReportTable(TCustomZKData* D) : TZKTableItemInfo(D) { SetStyleNo(kTestTableStyle); }
  TZKTableCellDataClass GetCellClass() const override {
    return {TTestReportCell::StaticClass(),
            [](TZKTableItemInfo* T) -> std::unique_ptr<TZKTableCellData> { return std::make_unique<TTestReportCell>(T); }};
  }
  const UnicodeString& GetRules() const { return FRules; }
  void SetRules(const UnicodeString& V) { FRules = V; }
  bool GetProcessed() const { return FProcessed; }
  void SetProcessed(bool V) { FProcessed = V; }
  TTestReportCell* Cell(int R, int C) const { return static_cast<TTestReportCell*>(GetCells(R, C)); }

 private:
  UnicodeString FRules;
  bool FProcessed = false;
};

// A rectangle item with fields of its own, as shapes have: width, height and
// alternative text as standard properties, a colour as a named line.
class TTestShape : public TZKRectItemInfo {
  ZK_CLASS(TTestShape, TZKRectItemInfo)

  explicit TTestShape(TCustomZKData* D) : TZKRectItemInfo(D) { SetStyleNo(kTestShapeStyle); }
  int32_t Width = 48, Height = 48;
  UnicodeString Alt;
  TAlphaColor Color = 0xFF638EC6;

  bool SetExtraIntProperty(int Prop, int32_t Value) override {
    if (Prop == zkeipImageWidth) { Width = Value; return true; }
    if (Prop == zkeipImageHeight) { Height = Value; return true; }
    return TZKRectItemInfo::SetExtraIntProperty(Prop, Value);
  }
  bool GetExtraIntProperty(int Prop, int32_t& Value) const override {
    if (Prop == zkeipImageWidth) { Value = Width; return true; }
    if (Prop == zkeipImageHeight) { Value = Height; return true; }
    return TZKRectItemInfo::GetExtraIntProperty(Prop, Value);
  }
  bool SetExtraStrProperty(int Prop, const UnicodeString& Value) override {
    if (Prop == zkespAlt) { Alt = Value; return true; }
    return TZKRectItemInfo::SetExtraStrProperty(Prop, Value);
  }
  bool GetExtraStrProperty(int Prop, UnicodeString& Value) const override {
    if (Prop == zkespAlt) { Value = Alt; return true; }
    return TZKRectItemInfo::GetExtraStrProperty(Prop, Value);
  }
  bool SetExtraCustomProperty(const UnicodeString& Name, const UnicodeString& Value) override {
    if (Name == u"shapecolor") {
      Color = ZK_TColorToZKColor(static_cast<uint32_t>(ZKStrToIntW(Value)));
      return true;
    }
    if (Name == u"shapecoloropacity") {
      Color = TAlphaColorRec::WithAlpha(Color, static_cast<uint8_t>(ZKStrToIntW(Value) & 0xFF));
      return true;
    }
    return TZKRectItemInfo::SetExtraCustomProperty(Name, Value);
  }
  bool GetBoolValue(int Prop) const override {
    return Prop == zkbqOwnExports || TZKRectItemInfo::GetBoolValue(Prop);
  }
  void Assign(TPersistent* Source) override {
    if (auto* s = ObjectAs<TTestShape>(Source)) {
      Width = s->Width;
      Height = s->Height;
      Alt = s->Alt;
      Color = s->Color;
    }
    TZKRectItemInfo::Assign(Source);
  }

  // Its own named lines: the colour when not the default, its opacity when
  // not opaque. The record is written here, as shapes do, with the count
  // taken from GetZKFExtraPropertyCount.
  bool HasColorLine() const { return Color != 0xFF638EC6u; }
  bool HasOpacityLine() const { return Color != 0 && TAlphaColorRec::A(Color) < 255; }
  int GetZKFExtraPropertyCount() const override {
    return TZKRectItemInfo::GetZKFExtraPropertyCount() + (HasColorLine() ? 1 : 0) + (HasOpacityLine() ? 1 : 0);
  }
  void SaveZKFExtraProperties(TStream& Stream) const override {
    TZKRectItemInfo::SaveZKFExtraProperties(Stream);
    if (HasColorLine())
      WriteZKFExtraCustomPropertyInt(Stream, u"shapecolor", static_cast<int32_t>(ZK_ZKColorToTColor(Color)));
    if (HasOpacityLine()) WriteZKFExtraCustomPropertyInt(Stream, u"shapecoloropacity", TAlphaColorRec::A(Color));
  }
  void SaveZKF(TStream& Stream, const TCustomZKData* Data, int ItemNo, int ParaNo, const UnicodeString& Name,
               bool ForceSameAsPrev) const override {
    const bool hasName = !Name.empty();
    ZKFWriteLine(Stream, std::to_string(GetStyleNo()) + " " + std::to_string(GetZKFExtraPropertyCount() + hasName) +
                             " " + ZKFItemSavePara(ParaNo) + " " +
                             std::to_string(ZKItemOptionsToInt(GetItemOptions(), ForceSameAsPrev)) + " " +
                             (hasName ? "1 " : "0 ") + ZKFSaveTag(false, GetTag()) + " " +
                             ZKFRectItemHeaderTail(*this));
    if (hasName) ZKFWriteLine(Stream, ZKFQuote(Name));
    SaveZKFExtraProperties(Stream);
  }
  // A box of the shape's colour, with its alternative text as a title.
  void SaveToHTML(TStream& Stream, TCustomZKData& Data, int ItemNo, const UnicodeString& Text,
                  TZKHTMLSavingData& SavingData) override {
    ZKWrite(Stream, "<span class=\"shape\" data-item=\"" + std::to_string(ItemNo) + "\" title=\"" +
                        ZKHTMLEscape(Alt) + "\" style=\"background:" + ZKColorToCSS(Color) + "\"></span>");
  }
};

// Document settings kept in a document object.
class TTestDocObject : public TZKDocObject {
  ZK_CLASS(TTestDocObject, TZKDocObject)

  explicit TTestDocObject(TCollection* C) : TZKDocObject(C) {}
  const UnicodeString& GetQuery() const { return FQuery; }
  void SetQuery(const UnicodeString& V) { FQuery = V; }

 private:
  UnicodeString FQuery;
};

void RegisterTestClasses();

// Builds documents of every item kind at random from a seed.
class TRandomDocument {
 public:
  explicit TRandomDocument(unsigned Seed) : FRng(Seed) {}
  // Fills Data with Paras paragraphs; Depth counts the tables around it.
  void Fill(TCustomZKData& Data, int Paras, int Depth = 0);

 private:
  int R(int N) { return std::uniform_int_distribution<int>(0, N - 1)(FRng); }
  bool Chance(int Percent) { return R(100) < Percent; }
  UnicodeString Text();
  void Decorate(TCustomZKItemInfo& Item);
  void AddTable(TCustomZKData& Data, int Depth);
  std::mt19937 FRng;
};

// The ZKF text of Data.
inline std::string SaveText(TCustomZKData& Data) {
  TBytesStream s;
  SaveZKFToStream(Data, s);
  const TBytes b = s.GetBytes();
  return std::string(b.begin(), b.end());
}

// "" when A and B are equal, else the first line where they differ.
inline std::string FirstDifference(const std::string& A, const std::string& B) {
  if (A == B) return "";
  size_t line = 1, start = 0;
  for (size_t i = 0; i < A.size() && i < B.size() && A[i] == B[i]; ++i)
    if (A[i] == '\n') ++line, start = i + 1;
  auto lineAt = [&](const std::string& S) { return S.substr(start, S.find('\n', start) - start); };
  return "line " + std::to_string(line) + ":\n  " + lineAt(A) + "\n  " + lineAt(B);
}

// A stream over the bytes of a text, at position 0.
inline std::unique_ptr<TBytesStream> StreamOf(const std::string& Text) {
  auto s = std::make_unique<TBytesStream>(TBytes(Text.begin(), Text.end()));
  s->SetPosition(0);
  return s;
}

}  // namespace zk::test
