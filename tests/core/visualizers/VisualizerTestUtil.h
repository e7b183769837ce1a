// Shared pieces of the visualizer tests: drawing one value through a
// recording graphic interface, and storing a visualizer inside a report
// table of a document and reading it back.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "generation/fmxZKReportTable.h"
#include "rtl/Stream.h"
#include "scrivane/Scrivane.h"
#include "scrivane/Style.h"
#include "scrivane/ZKF.h"
#include "support/RecordingGraphicInterface.h"
#include "visualizers/fmxZKReportValueVisualizer.h"

namespace zk::vztest {

// The calls that change pens and brushes or draw.
inline const std::initializer_list<const char*> DrawingCalls = {
    "SetPen", "SetBrush", "SetGradientBrush", "SetAntialiasing", "Rectangle", "GradientRectangle",
    "Ellipse", "Pie", "Arc", "Line", "FillRectangle"};
// Only the figures.
inline const std::initializer_list<const char*> FigureCalls = {"Rectangle", "GradientRectangle", "Ellipse",
                                                               "Pie",       "Arc",               "Line",
                                                               "FillRectangle"};

// One drawing request.
struct TDrawRequest {
  TRectF R{0, 0, 100, 20};
  TSizeF MinCellSize{100, 20};
  Variant Value = Variant(50);
  TZKReportDrawingMode Mode = zkrdmValue;
  PZKScreenAndDevice PSaD = nullptr;
  float PixelsPerInch = 96;
};

// Draws the request without touching a canvas and answers every call made.
inline std::vector<std::string> RecordDraw(TZKReportCustomValueVisualizer& V, const TDrawRequest& Q,
                                           TZKStyle* Style) {
  TRecordingGraphicInterfaceInstaller rec(false);
  V.DisplayValue(nullptr, Q.R, Q.MinCellSize, Q.Value, Style, false, false, Q.PSaD, Q.PixelsPerInch, Q.Mode, true);
  return rec.Lines();
}

inline std::vector<std::string> RecordDraw(TZKReportCustomValueVisualizer& V, const TDrawRequest& Q, TZKStyle* Style,
                                           std::initializer_list<const char*> Names) {
  TRecordingGraphicInterfaceInstaller rec(false);
  V.DisplayValue(nullptr, Q.R, Q.MinCellSize, Q.Value, Style, false, false, Q.PSaD, Q.PixelsPerInch, Q.Mode, true);
  return rec.Lines(Names);
}

inline std::string Hex(TAlphaColor C) { return TZKGraphicCallFormat::Color(C); }

// Every call as one text, for failure messages.
inline std::string Joined(const std::vector<std::string>& Lines) {
  std::string s;
  for (const std::string& l : Lines) s += l + "\n";
  return s;
}

// A document holding one report table with the visualizer, saved in the
// native format and loaded into a new document: answers the visualizer read
// back (owned by Loaded).
template <class T>
T* StoreAndLoad(T& Source, TCustomScrivane& Loaded) {
  TCustomScrivane doc;
  auto table = TZKReportTableItemInfo::CreateEx(1, 1, doc.GetZKData());
  auto* copy = table->GetBackgroundVisualizers()->template Add<T>();
  copy->Assign(&Source);
  copy->AssignIdFrom(&Source);
  table->GetReportCells(0, 0)->SetVisualizerId(copy->GetId());
  doc.GetZKData()->AddItem(u"", std::move(table));
  TBytesStream out;
  SaveZKFToStream(*doc.GetZKData(), out);
  out.SetPosition(0);
  if (!LoadZKFFromStream(*Loaded.GetZKData(), out)) return nullptr;
  if (Loaded.GetZKData()->GetItemCount() != 1) return nullptr;
  auto* back = ObjectAs<TZKReportTableItemInfo>(Loaded.GetZKData()->GetItem(0));
  if (!back || back->GetBackgroundVisualizers()->GetCount() != 1) return nullptr;
  return ObjectAs<T>(back->GetReportCells(0, 0)->GetVisualizer(-1));
}

// The document text of a saved table holding Source.
template <class T>
std::string SavedText(T& Source) {
  TCustomScrivane doc;
  auto table = TZKReportTableItemInfo::CreateEx(1, 1, doc.GetZKData());
  table->GetBackgroundVisualizers()->template Add<T>()->Assign(&Source);
  doc.GetZKData()->AddItem(u"", std::move(table));
  TBytesStream out;
  SaveZKFToStream(*doc.GetZKData(), out);
  const auto* p = static_cast<const char*>(out.GetMemory());
  return std::string(p, p + out.GetSize());
}

// Loads a document text into Target; answers the error message, empty when
// it loaded.
inline std::string LoadText(const std::string& Text, TCustomScrivane& Target) {
  TBytesStream in;
  in.WriteBuffer(Text.data(), static_cast<int64_t>(Text.size()));
  in.SetPosition(0);
  try {
    LoadZKFFromStream(*Target.GetZKData(), in);
  } catch (const EReadError& E) {
    return UTF8Encode(E.Message());
  }
  return {};
}

// Text as the hexadecimal digits of its UTF-8 bytes (upper or lower case),
// as property streams appear in the native format.
inline std::string HexText(const std::string& Text, bool Upper) {
  std::string h;
  char buf[3];
  for (unsigned char ch : Text) {
    std::snprintf(buf, sizeof buf, Upper ? "%02X" : "%02x", ch);
    h += buf;
  }
  return h;
}

// Replaces, in a saved document text, the hexadecimal form of From by the
// one of To (same length); false when From does not occur.
inline bool ReplaceStored(std::string& Text, const std::string& From, const std::string& To) {
  bool changed = false;
  for (bool upper : {true, false}) {
    const std::string f = HexText(From, upper), t = HexText(To, upper);
    for (size_t at = Text.find(f); at != std::string::npos; at = Text.find(f, at + t.size())) {
      Text.replace(at, f.size(), t);
      changed = true;
    }
  }
  return changed;
}

// A recorded call split into its name and its numbers (colours read as
// hexadecimal numbers, flags as 1 and 0).
struct TNumericCall {
  std::string Name;
  std::vector<double> Args;
};
inline TNumericCall ParseCall(const std::string& Line) {
  TNumericCall c;
  const size_t open = Line.find('(');
  c.Name = Line.substr(0, open);
  if (open == std::string::npos) return c;
  std::string args = Line.substr(open + 1, Line.size() - open - 2);
  size_t at = 0;
  while (at < args.size()) {
    size_t end = args.find(',', at);
    if (end == std::string::npos) end = args.size();
    const std::string a = args.substr(at, end - at);
    if (a == "true" || a == "false")
      c.Args.push_back(a == "true" ? 1 : 0);
    else if (a.rfind("0x", 0) == 0)
      c.Args.push_back(static_cast<double>(std::stoull(a, nullptr, 16)));
    else
      c.Args.push_back(std::stod(a));
    at = end + 1;
  }
  return c;
}

// Expects Lines to be the calls Expected, numbers equal within 1e-6.
inline void ExpectCalls(const std::vector<std::string>& Lines, const std::vector<TNumericCall>& Expected) {
  ASSERT_EQ(Lines.size(), Expected.size()) << Joined(Lines);
  for (size_t i = 0; i < Lines.size(); ++i) {
    const TNumericCall got = ParseCall(Lines[i]);
    EXPECT_EQ(got.Name, Expected[i].Name) << "call " << i << ": " << Lines[i];
    ASSERT_EQ(got.Args.size(), Expected[i].Args.size()) << "call " << i << ": " << Lines[i];
    for (size_t k = 0; k < got.Args.size(); ++k)
      EXPECT_NEAR(got.Args[k], Expected[i].Args[k], 1e-6) << "call " << i << ": " << Lines[i];
  }
}

// Of recorded drawing calls holding the parts and the one "GetPen()" that
// switches to the empty parts' colours: the parts drawn before the switch
// (all of them when there is none), and the parts drawn in all.
inline std::pair<int, int> CountBeforeSwitch(const std::vector<std::string>& Lines) {
  int before = 0, total = 0;
  bool switched = false;
  for (const std::string& l : Lines) {
    if (l == "GetPen()") {
      switched = true;
      continue;
    }
    ++total;
    if (!switched) ++before;
  }
  return {before, total};
}

// Cells and values at the edges of what numbers can hold.
inline std::vector<TDrawRequest> ExtremeRequests() {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<TDrawRequest> list;
  for (TSizeF size : {TSizeF(0, 0), TSizeF(-50, 20), TSizeF(nan, nan), TSizeF(inf, inf), TSizeF(1e30f, 1e30f),
                      TSizeF(3, 1e30f)}) {
    for (Variant value : {Variant(1e308), Variant(-1e308), Variant(std::numeric_limits<double>::quiet_NaN()),
                          Variant(u"x")}) {
      TDrawRequest q;
      q.MinCellSize = size;
      q.R = TRectF(0, 0, size.cx, size.cy);
      q.Value = value;
      list.push_back(q);
    }
  }
  return list;
}

}  // namespace zk::vztest
