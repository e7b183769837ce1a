// Shared pieces of the ZKF writer and reader (ZKFWriter.cpp, ZKFReader.cpp,
// ZKFTable.cpp); not part of the component's interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/Exceptions.h"
#include "rtl/UString.h"
#include "scrivane/ItemInfo.h"
#include "scrivane/RootProperties.h"
#include "scrivane/ScrivaneTypes.h"
#include "scrivane/Style.h"

namespace zk {

class TCustomZKData;
class TZKTableItemInfo;
class TPersistent;

// ---- text pieces ------------------------------------------------------------------------

std::string ZKFNum(int64_t V);
std::string ZKFHex(const uint8_t* Data, size_t Size);
// False for odd lengths and characters that are no hexadecimal digits.
bool ZKFUnhex(std::string_view Hex, std::vector<uint8_t>& Out);
// "props <hex>": the object's property block (published and defined properties).
std::string ZKFPropsLine(TPersistent& Obj);
// Reads a property block (the bytes of a "props" line) into Obj; raises
// EReadError when bytes are left over.
void ZKFReadProps(const std::vector<uint8_t>& Bytes, TPersistent& Obj);

// Lines collected for a record, counted.
struct TZKFLines {
  std::string Text;
  int64_t Count = 0;
  void Add(std::string_view Line) {
    Text.append(Line);
    Text.push_back('\n');
    ++Count;
  }
  void Append(const TZKFLines& O) {
    Text += O.Text;
    Count += O.Count;
  }
};

// ---- writing -----------------------------------------------------------------------------

class TZKFItemWriter {
 public:
  explicit TZKFItemWriter(TZKFOptions Options) : FOptions(Options) {}
  // The records of items First..Last of Data.
  void WriteItems(const TCustomZKData& Data, int First, int Last, TZKFLines& Out) const;
  // One item record. Items other than pictures and tables write themselves
  // (TCustomZKItemInfo::SaveZKF); the record is checked to announce exactly
  // the lines it holds (EScrivaneError otherwise). ItemNo is the item's index
  // in Data (-1 when unknown).
  void WriteItem(const TCustomZKItemInfo& Item, TZKFLines& Out, const TCustomZKData* Data = nullptr,
                 int ItemNo = -1) const;
  // The cell records of the rectangle (positions relative to its corner).
  // Without Merges every position is a single cell; a merged cell reaching
  // out of the rectangle keeps its content in its clipped part with its
  // top-left position, the other positions become empty default cells.
  void WriteCells(const TZKTableItemInfo& Table, int Top, int Left, int Rows, int Cols, bool Merges,
                  TZKFLines& Out) const;
  void WriteTableBody(const TZKTableItemInfo& Table, TZKFLines& Body) const;

 private:
  TZKFOptions FOptions;
};

// The kind-specific fields of an item header after the tag (table: rows
// and columns; rectangle items: ZKFRectItemHeaderTail; tab: text style; list
// marker: list, level, start value, start flag; break: colour, width, style).
std::string ZKFItemHeaderTail(const TCustomZKItemInfo& Item);

// The signature and units lines.
void ZKFWriteStart(TZKFLines& Out, TZKStyleUnits Units);

// ---- reading -----------------------------------------------------------------------------

// One field of a line: a bare word or number (Raw), or a quoted string (Str).
struct TZKFField {
  bool Quoted = false;
  std::string_view Raw;
  UnicodeString Str;
};
using TZKFFields = std::vector<TZKFField>;

// Splits a line into fields; raises EReadError (without a line number) on
// a malformed string.
TZKFFields ZKFSplitFields(std::string_view Line);
// Field readers: EReadError with the message the reader prefixes with the line.
int64_t ZKFFieldInt64(const TZKFField& F);
int32_t ZKFFieldInt(const TZKFField& F);
int32_t ZKFFieldRange(const TZKFField& F, int32_t Min, int32_t Max);
uint32_t ZKFFieldColor(const TZKFField& F);
double ZKFFieldFloat(const TZKFField& F);
const UnicodeString& ZKFFieldString(const TZKFField& F);
// Applies a split property line to an item; false when the line is none of
// "i", "s", "c", "anchor".
bool ZKFApplyPropertyFields(TCustomZKItemInfo& Item, const TZKFFields& F);

// The lines of a ZKF text and the record reader over them.
class TZKFReader {
 public:
  // Splits Text into lines and checks the signature (line 1).
  explicit TZKFReader(std::string Text);

  int GetLineCount() const { return static_cast<int>(FLines.size()); }
  std::string_view Line(int Index) const;
  // The fields of line Index (0-based); errors name the line.
  TZKFFields Fields(int Index) const;
  [[noreturn]] void Fail(int Index, const UnicodeString& Msg) const;
  [[noreturn]] void FailScrivane(int Index, const UnicodeString& Msg) const;
  // The end (exclusive) of the record whose header is Index and announces
  // Field lines, checked against ScopeEnd.
  int RecordEnd(int Index, const TZKFField& Field, int ScopeEnd) const;
  // Runs Fn, turning exceptions of the objects being filled into errors of line Index.
  template <class F>
  void Guard(int Index, F&& Fn) const;

  // Settings for items.
  TZKFOptions Options;
  // The style the read style numbers are checked against (may be null).
  TZKStyle* CheckStyle = nullptr;

  // Item records from Line up to End into Data; Depth counts the tables
  // around them.
  void ReadItems(int Line, int End, TCustomZKData& Data, int Depth) const;
  // One item record; returns the line after it.
  int ReadItem(int Line, int End, TCustomZKData& Data, int Depth) const;
  // The body of a table (from Line to End) into Table: optional property
  // lines of the item (AllowItemLines), the settings ("props", required when
  // WithSettings), widths, heights and the cells of a grid of Rows x Cols.
  void ReadTableBody(int HeaderLine, int Line, int End, TZKTableItemInfo& Table, int Rows, int Cols, int Depth,
                     bool AllowItemLines, bool WithSettings) const;
  // Reads the property block in a "props <hex>" line into Obj.
  void ReadPropsLine(int Line, TPersistent& Obj) const;
  void ReadPropsBytes(int Line, const std::vector<uint8_t>& Bytes, TPersistent& Obj) const;
  std::vector<uint8_t> PropsBytes(int Line) const;

 private:
  void ReadItemLine(int Line, TCustomZKItemInfo& Item) const;
  void CheckTextStyle(int Line, int& StyleNo) const;
  void CheckParaStyle(int Line, int& ParaNo) const;
  std::string FText;
  std::vector<std::string_view> FLines;
};

template <class F>
void TZKFReader::Guard(int Index, F&& Fn) const {
  try {
    Fn();
  } catch (const EScrivaneError& E) {
    FailScrivane(Index, E.Message());
  } catch (const Exception& E) {
    Fail(Index, E.Message());
  }
}

// Reads the whole rest of a stream as text; an empty result means no bytes.
std::string ZKFReadRest(TStream& Stream);

}  // namespace zk
