// The information table of a template: a new table item that lists every
// data query of the template and where it is used (the document's root data
// query, the cross-tabulation settings and their levels, every row
// generation rule with its nested rules indented by level, and every table
// cell with a data query). Each row has a small picture in the colour with
// which templates highlight that part, a caption, the query text with its
// field references in the field style, and optionally whether the rule or
// the cross-tabulation is valid. Every text comes from the message table in
// the language of a given generator (null: the default language).
#pragma once

#include <initializer_list>
#include <memory>

#include "localization/fmxZKReportLocalize.h"
#include "rtl/Object.h"
#include "rtl/UString.h"
#include "rtl/Variant.h"
#include "scrivane/TableItem.h"

namespace zk {

class TCustomScrivane;
class TCustomZKData;
class TCustomZKReportGenerator;
class TZKRowGenerationCustomRule;
class TZKRasterGraphicFM;
class TZKReportTableItemInfo;

// The state of one MakeInfoTable call.
class TZKMakeInfoTableData : public TObject {
  ZK_CLASS(TZKMakeInfoTableData, TObject)

  TZKTableItemInfo* Table = nullptr;
  int NormalStyleNo = 0;
  int StrongStyleNo = 0;
  int TitleStyleNo = 0;
  int FieldStyleNo = 0;
  int ParaNo = 0;
  int CenterParaNo = 0;
  TCustomZKReportGenerator* ControlPanel = nullptr;
  // The document the table is made for (its style draws the pictures).
  TCustomScrivane* Target = nullptr;

  // The item-enumeration callback: adds the rows for the visited item.
  void Enum(TCustomZKData* ZKData, int& ItemNo, void*& UserData, bool& Descend, bool& Continue, bool& ItemDeleted);

  // ---- rows -------------------------------------------------------------------------------
  // Appends an empty row and answers its index.
  int AddInfoRow();
  // A colour swatch in cell (Row, 0).
  void AddSwatchCell(int Row, TAlphaColor Color);
  // The nested frames of a rule and its parents in cell (Row, 0).
  void AddRuleIconCell(int Row, TZKRowGenerationCustomRule* Rule, int Level);
  // "yes" or "no" in cell (Row, 2).
  void AddValidCell(int Row, bool Valid);
  // The rows of Rule and of its nested rules.
  void AddRuleRows(TZKRowGenerationCustomRule* Rule, int Level);

  // ---- pictures ---------------------------------------------------------------------------
  // A 32 x 32 swatch: empty for colour 0, else a tinted square with a darker frame.
  std::unique_ptr<TZKRasterGraphicFM> MakeColorSwatch(TAlphaColor Color);
  // A 32 x 32 picture of nested frames, the top-level rule's outermost.
  std::unique_ptr<TZKRasterGraphicFM> MakeRuleIcon(TZKRowGenerationCustomRule* Rule, int Level);

 private:
  UnicodeString Msg(TKXMessageID Id) const;
  void AddPictureCell(int Row, std::unique_ptr<TZKRasterGraphicFM> Picture);
  void AddDocumentQueryRow(TCustomZKData* ZKData, int ItemNo);
  void AddCrossTabRow(TZKReportTableItemInfo* Table);
  void AddCellRows(TZKReportTableItemInfo* Table);
};

// The first non-empty string; empty when all are empty.
UnicodeString FirstNonEmpty(std::initializer_list<UnicodeString> Strings);
// "?" for an empty or null value, else the value as text.
UnicodeString VariantToInfoText(const Variant& V);
// Adds Text to Cell as text pieces: field references ("{...}", braces
// included) in FieldStyleNo, the rest in NormalStyleNo. Outside a reference
// "{{" stands for one brace; inside one "}}" stands for one. An unclosed
// reference is plain text. The first piece starts a paragraph in FirstParaNo
// (-1 continues the cell's last paragraph); the others continue it.
void AddTextWithFields(const UnicodeString& Text, TCustomZKData* Cell, int NormalStyleNo, int FieldStyleNo,
                       int FirstParaNo, int ParaNo);

// The information table of the template data ZKData, made for Target's
// document data; the caller owns it. The first row holds the title (and
// "Valid" above a third column with ShowValidity).
std::unique_ptr<TZKTableItemInfo> MakeInfoTable(TCustomZKData* ZKData, TCustomScrivane* Target, int NormalStyleNo,
                                                int StrongStyleNo, int TitleStyleNo, int FieldStyleNo, int ParaNo,
                                                int CenterParaNo, bool ShowValidity,
                                                TCustomZKReportGenerator* ControlPanel);
// The same for Source's document data.
std::unique_ptr<TZKTableItemInfo> MakeInfoTable(TCustomScrivane* Source, TCustomScrivane* Target, int NormalStyleNo,
                                                int StrongStyleNo, int TitleStyleNo, int FieldStyleNo, int ParaNo,
                                                int CenterParaNo, bool ShowValidity,
                                                TCustomZKReportGenerator* ControlPanel);

}  // namespace zk
