// A graphic interface for tests that records every call made to it.
//
// Drawing code takes its graphic interface from
// TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface (directly or
// through TZKStyle::GetGraphicInterface). A test installs a
// TRecordingGraphicInterfaceInstaller for the length of a scope; every
// interface made meanwhile is a TRecordingGraphicInterface writing into the
// installer's log, so the test can compare the exact calls:
//
//   TRecordingGraphicInterfaceInstaller Recording;
//   DrawSomething(Style);           // draws through Style.GetGraphicInterface()
//   EXPECT_EQ(Recording.Lines(), (std::vector<std::string>{
//       "SetBrush(0xFFFF0000,255)", "Rectangle(1,2,30,40)"}));
//
// Each call becomes one record: the operation's name and its arguments as
// texts, in the order of the call. The wrapper argument is left out (one
// interface usually serves one canvas). Arguments are written as follows:
// - coordinates and angles in their shortest exact decimal form ("1", "2.5",
//   "-0.125"; "nan" and "inf" for values that are not finite);
// - rectangles as their four edges Left,Top,Right,Bottom, points as X,Y, so
//   "Rectangle(1,2,30,40)", "Line(0,0,10,10)", "PathLine(1,2,3,4)";
// - lists of points in brackets: "Polygon([(0,0),(10,0),(5,8)])";
// - colours as eight upper-case hexadecimal digits: 0xAARRGGBB;
// - opacities, pen widths and styles as numbers; flags as true/false;
// - the canvas of CreateCanvasWrapper as "canvas" or "nil".
// Queries (GetPen, GetBrushColor, GetCanvas, SnapRect, ...) are recorded too;
// the overloads with four coordinates, and GetPen with three results, are
// recorded as the operation they call.
//
// By default the interface forwards every call to the built-in drawing
// interface, so the canvas really gets the pixels and a test can check both
// the calls and the picture. Without forwarding it still keeps the wrapper's
// state (pen, brush, saved brushes, path, antialiasing, snapping) so that
// queries answer what drawing code set, but it never touches the canvas: no
// scene is opened, nothing is drawn.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scrivane/GraphicInterface.h"

namespace zk {

// One recorded call. Each element of Args is one parameter, so a rectangle
// is the single argument "1,2,30,40".
struct TZKGraphicCall {
  std::string Name;
  std::vector<std::string> Args;

  // The call as "Name(arg,arg,...)".
  std::string ToString() const {
    std::string s = Name + "(";
    for (size_t i = 0; i < Args.size(); ++i) {
      if (i) s += ',';
      s += Args[i];
    }
    return s + ")";
  }
  bool operator==(const TZKGraphicCall& O) const { return Name == O.Name && Args == O.Args; }
};

// The calls recorded by one or more recording interfaces, in order.
class TZKGraphicCallLog {
 public:
  void Add(TZKGraphicCall Call) { FCalls.push_back(std::move(Call)); }
  const std::vector<TZKGraphicCall>& Calls() const { return FCalls; }
  size_t Count() const { return FCalls.size(); }
  void Clear() { FCalls.clear(); }

  // Every call as one line "Name(arg,...)".
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    lines.reserve(FCalls.size());
    for (const TZKGraphicCall& c : FCalls) lines.push_back(c.ToString());
    return lines;
  }
  // The calls whose names are among Names, as lines (to leave out queries or
  // the wrapper's life cycle when a test only cares about the figures).
  std::vector<std::string> Lines(std::initializer_list<const char*> Names) const {
    std::vector<std::string> lines;
    for (const TZKGraphicCall& c : FCalls)
      for (const char* n : Names)
        if (c.Name == n) {
          lines.push_back(c.ToString());
          break;
        }
    return lines;
  }
  // All lines joined, each ended by a line break (handy in failure messages).
  std::string Dump() const {
    std::string s;
    for (const TZKGraphicCall& c : FCalls) s += c.ToString() + "\n";
    return s;
  }

 private:
  std::vector<TZKGraphicCall> FCalls;
};

// How recorded arguments are written.
struct TZKGraphicCallFormat {
  static std::string Num(double V) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, V);
    return std::string(buf, r.ptr);
  }
  static std::string Num(float V) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, V);
    return std::string(buf, r.ptr);
  }
  static std::string Int(int64_t V) { return std::to_string(V); }
  static std::string Bool(bool V) { return V ? "true" : "false"; }
  static std::string Color(TAlphaColor C) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(C));
    return buf;
  }
  static std::string Point(const TPointF& P) { return Num(P.X) + "," + Num(P.Y); }
  static std::string Rect(const TRectF& R) {
    return Num(R.Left) + "," + Num(R.Top) + "," + Num(R.Right) + "," + Num(R.Bottom);
  }
  static std::string Points(const std::vector<TPointF>& Ps) {
    std::string s = "[";
    for (size_t i = 0; i < Ps.size(); ++i) {
      if (i) s += ',';
      s += "(" + Point(Ps[i]) + ")";
    }
    return s + "]";
  }
};

class TRecordingGraphicInterface : public TZKGraphicInterface {
  ZK_CLASS(TRecordingGraphicInterface, TZKGraphicInterface)

  // Records into Log (a log of its own when null); Forward tells whether the
  // calls also draw on the canvas.
  explicit TRecordingGraphicInterface(std::shared_ptr<TZKGraphicCallLog> Log = nullptr, bool Forward = true)
      : FLog(Log ? std::move(Log) : std::make_shared<TZKGraphicCallLog>()), FForward(Forward) {}

  TZKGraphicCallLog& GetLog() const { return *FLog; }
  const std::shared_ptr<TZKGraphicCallLog>& GetSharedLog() const { return FLog; }
  bool GetForward() const { return FForward; }
  std::vector<std::string> Lines() const { return FLog->Lines(); }
  std::vector<std::string> Lines(std::initializer_list<const char*> Names) const { return FLog->Lines(Names); }
  std::string Dump() const { return FLog->Dump(); }
  void Clear() { FLog->Clear(); }

  using TZKGraphicInterface::Arc;
  using TZKGraphicInterface::Ellipse;
  using TZKGraphicInterface::GetPen;
  using TZKGraphicInterface::Line;
  using TZKGraphicInterface::PathEllipse;
  using TZKGraphicInterface::PathLine;
  using TZKGraphicInterface::Pie;
  using TZKGraphicInterface::Rectangle;
  using TZKGraphicInterface::SetGradientBrush;

  std::unique_ptr<TZKFMXCanvas> CreateCanvasWrapper(TCanvas* Canvas, bool InPaintMethod) override {
    Rec("CreateCanvasWrapper", {Canvas ? "canvas" : "nil", F::Bool(InPaintMethod)});
    // Without forwarding the wrapper is never attached: the canvas keeps its
    // scene and state untouched.
    if (!FForward) return std::make_unique<TZKFMXCanvas>(Canvas);
    return TZKGraphicInterface::CreateCanvasWrapper(Canvas, InPaintMethod);
  }
  void FreeCanvasWrapper(std::unique_ptr<TZKFMXCanvas>& ZKCanvas, bool InPaintMethod) override {
    Rec("FreeCanvasWrapper", {F::Bool(InPaintMethod)});
    TZKGraphicInterface::FreeCanvasWrapper(ZKCanvas, InPaintMethod);
  }
  TCanvas* GetCanvas(TZKFMXCanvas* ZKCanvas) override {
    Rec("GetCanvas", {});
    return TZKGraphicInterface::GetCanvas(ZKCanvas);
  }

  void SetPen(TZKFMXCanvas* ZKCanvas, TAlphaColor Color, float Width, int32_t Style) override {
    Rec("SetPen", {F::Color(Color), F::Num(Width), F::Int(Style)});
    TZKGraphicInterface::SetPen(ZKCanvas, Color, Width, Style);
  }
  TZKPen GetPen(TZKFMXCanvas* ZKCanvas) override {
    Rec("GetPen", {});
    return TZKGraphicInterface::GetPen(ZKCanvas);
  }
  void SetPenColor(TZKFMXCanvas* ZKCanvas, TAlphaColor Color) override {
    Rec("SetPenColor", {F::Color(Color)});
    TZKGraphicInterface::SetPenColor(ZKCanvas, Color);
  }
  void SetBrush(TZKFMXCanvas* ZKCanvas, TAlphaColor Color, uint8_t Opacity) override {
    Rec("SetBrush", {F::Color(Color), F::Int(Opacity)});
    TZKGraphicInterface::SetBrush(ZKCanvas, Color, Opacity);
  }
  TAlphaColor GetBrushColor(TZKFMXCanvas* ZKCanvas) override {
    Rec("GetBrushColor", {});
    return TZKGraphicInterface::GetBrushColor(ZKCanvas);
  }
  uint8_t GetBrushOpacity(TZKFMXCanvas* ZKCanvas) override {
    Rec("GetBrushOpacity", {});
    return TZKGraphicInterface::GetBrushOpacity(ZKCanvas);
  }
  void SetGradientBrush(TZKFMXCanvas* ZKCanvas, TAlphaColor StartColor, const TRectF& R, TAlphaColor EndColor,
                        bool Vertical, uint8_t StartOpacity, uint8_t EndOpacity) override {
    Rec("SetGradientBrush", {F::Color(StartColor), F::Rect(R), F::Color(EndColor), F::Bool(Vertical),
                             F::Int(StartOpacity), F::Int(EndOpacity)});
    TZKGraphicInterface::SetGradientBrush(ZKCanvas, StartColor, R, EndColor, Vertical, StartOpacity, EndOpacity);
  }
  void SaveBrush(TZKFMXCanvas* ZKCanvas) override {
    Rec("SaveBrush", {});
    TZKGraphicInterface::SaveBrush(ZKCanvas);
  }
  void RestoreBrush(TZKFMXCanvas* ZKCanvas) override {
    Rec("RestoreBrush", {});
    TZKGraphicInterface::RestoreBrush(ZKCanvas);
  }
  void SetBrushFromPen(TZKFMXCanvas* ZKCanvas) override {
    Rec("SetBrushFromPen", {});
    TZKGraphicInterface::SetBrushFromPen(ZKCanvas);
  }

  void Rectangle(TZKFMXCanvas* ZKCanvas, const TRectF& R) override {
    Rec("Rectangle", {F::Rect(R)});
    if (FForward) TZKGraphicInterface::Rectangle(ZKCanvas, R);
  }
  void FillRectangle(TZKFMXCanvas* ZKCanvas, const TRectF& R, TAlphaColor Color, uint8_t Opacity) override {
    Rec("FillRectangle", {F::Rect(R), F::Color(Color), F::Int(Opacity)});
    if (FForward) TZKGraphicInterface::FillRectangle(ZKCanvas, R, Color, Opacity);
  }
  void GradientRectangle(TZKFMXCanvas* ZKCanvas, TAlphaColor Color1, const TRectF& R, TAlphaColor Color2,
                         bool Vertical) override {
    Rec("GradientRectangle", {F::Color(Color1), F::Rect(R), F::Color(Color2), F::Bool(Vertical)});
    if (FForward) TZKGraphicInterface::GradientRectangle(ZKCanvas, Color1, R, Color2, Vertical);
  }
  void Ellipse(TZKFMXCanvas* ZKCanvas, const TRectF& R) override {
    Rec("Ellipse", {F::Rect(R)});
    if (FForward) TZKGraphicInterface::Ellipse(ZKCanvas, R);
  }
  void Polygon(TZKFMXCanvas* ZKCanvas, const std::vector<TPointF>& Points) override {
    Rec("Polygon", {F::Points(Points)});
    if (FForward) TZKGraphicInterface::Polygon(ZKCanvas, Points);
  }
  void Pie(TZKFMXCanvas* ZKCanvas, const TRectF& R, double StartAngle, double SweepAngle) override {
    Rec("Pie", {F::Rect(R), F::Num(StartAngle), F::Num(SweepAngle)});
    if (FForward) TZKGraphicInterface::Pie(ZKCanvas, R, StartAngle, SweepAngle);
  }
  void Arc(TZKFMXCanvas* ZKCanvas, const TRectF& R, double StartAngle, double SweepAngle) override {
    Rec("Arc", {F::Rect(R), F::Num(StartAngle), F::Num(SweepAngle)});
    if (FForward) TZKGraphicInterface::Arc(ZKCanvas, R, StartAngle, SweepAngle);
  }
  void Line(TZKFMXCanvas* ZKCanvas, TZKCoord X1, TZKCoord Y1, TZKCoord X2, TZKCoord Y2) override {
    Rec("Line", {F::Num(X1), F::Num(Y1), F::Num(X2), F::Num(Y2)});
    if (FForward) TZKGraphicInterface::Line(ZKCanvas, X1, Y1, X2, Y2);
  }

  // Building a path only changes the wrapper, so it is always carried out.
  void BeginPath(TZKFMXCanvas* ZKCanvas) override {
    Rec("BeginPath", {});
    TZKGraphicInterface::BeginPath(ZKCanvas);
  }
  void PathEllipse(TZKFMXCanvas* ZKCanvas, const TRectF& R) override {
    Rec("PathEllipse", {F::Rect(R)});
    TZKGraphicInterface::PathEllipse(ZKCanvas, R);
  }
  void PathPolygon(TZKFMXCanvas* ZKCanvas, const std::vector<TPointF>& Points) override {
    Rec("PathPolygon", {F::Points(Points)});
    TZKGraphicInterface::PathPolygon(ZKCanvas, Points);
  }
  void PathLine(TZKFMXCanvas* ZKCanvas, const TPointF& P1, const TPointF& P2) override {
    Rec("PathLine", {F::Point(P1), F::Point(P2)});
    TZKGraphicInterface::PathLine(ZKCanvas, P1, P2);
  }
  void PathArc(TZKFMXCanvas* ZKCanvas, const TRectF& R, double StartAngle, double SweepAngle) override {
    Rec("PathArc", {F::Rect(R), F::Num(StartAngle), F::Num(SweepAngle)});
    TZKGraphicInterface::PathArc(ZKCanvas, R, StartAngle, SweepAngle);
  }
  void PathCloseFigure(TZKFMXCanvas* ZKCanvas) override {
    Rec("PathCloseFigure", {});
    TZKGraphicInterface::PathCloseFigure(ZKCanvas);
  }
  void EndPath(TZKFMXCanvas* ZKCanvas) override {
    Rec("EndPath", {});
    TZKGraphicInterface::EndPath(ZKCanvas);
  }
  void DrawPath(TZKFMXCanvas* ZKCanvas, bool Fill, bool Stroke) override {
    Rec("DrawPath", {F::Bool(Fill), F::Bool(Stroke)});
    if (FForward)
      TZKGraphicInterface::DrawPath(ZKCanvas, Fill, Stroke);
    else
      TZKGraphicInterface::BeginPath(ZKCanvas);  // drawing empties the path
  }

  void SetAntialiasing(TZKFMXCanvas* ZKCanvas, bool Value) override {
    Rec("SetAntialiasing", {F::Bool(Value)});
    TZKGraphicInterface::SetAntialiasing(ZKCanvas, Value);
  }
  void SetPixelSnapping(TZKFMXCanvas* ZKCanvas, bool Value) override {
    Rec("SetPixelSnapping", {F::Bool(Value)});
    TZKGraphicInterface::SetPixelSnapping(ZKCanvas, Value);
  }
  TRectF SnapRect(TZKFMXCanvas* ZKCanvas, const TRectF& R) override {
    Rec("SnapRect", {F::Rect(R)});
    return TZKGraphicInterface::SnapRect(ZKCanvas, R);
  }
  TPointF SnapPoint(TZKFMXCanvas* ZKCanvas, const TPointF& P) override {
    Rec("SnapPoint", {F::Point(P)});
    return TZKGraphicInterface::SnapPoint(ZKCanvas, P);
  }

 private:
  using F = TZKGraphicCallFormat;
  void Rec(const char* Name, std::vector<std::string> Args) { FLog->Add({Name, std::move(Args)}); }

  std::shared_ptr<TZKGraphicCallLog> FLog;
  bool FForward;
};

// Makes every drawing graphic interface a recording one while it exists, all
// writing into one log, and puts the creator that was installed before back
// when it ends (the built-in one when there was none). Installers nest: an
// inner one restores the outer one. Holders of an interface made meanwhile
// (TZKStyle::GetGraphicInterface) make a new one on their next use.
class TRecordingGraphicInterfaceInstaller {
 public:
  explicit TRecordingGraphicInterfaceInstaller(bool Forward = true)
      : FLog(std::make_shared<TZKGraphicCallLog>()), FForward(Forward) {
    std::shared_ptr<TZKGraphicCallLog> log = FLog;
    FPrevious = TZKGraphicInterfaceFactory::SetDrawingGraphicInterfaceCreator(
        [log, Forward]() -> std::unique_ptr<TZKGraphicInterface> {
          return std::make_unique<TRecordingGraphicInterface>(log, Forward);
        });
  }
  ~TRecordingGraphicInterfaceInstaller() {
    TZKGraphicInterfaceFactory::SetDrawingGraphicInterfaceCreator(std::move(FPrevious));
  }
  TRecordingGraphicInterfaceInstaller(const TRecordingGraphicInterfaceInstaller&) = delete;
  TRecordingGraphicInterfaceInstaller& operator=(const TRecordingGraphicInterfaceInstaller&) = delete;

  TZKGraphicCallLog& GetLog() const { return *FLog; }
  bool GetForward() const { return FForward; }
  std::vector<std::string> Lines() const { return FLog->Lines(); }
  std::vector<std::string> Lines(std::initializer_list<const char*> Names) const { return FLog->Lines(Names); }
  std::string Dump() const { return FLog->Dump(); }
  void Clear() { FLog->Clear(); }

 private:
  std::shared_ptr<TZKGraphicCallLog> FLog;
  bool FForward;
  TZKGraphicInterfaceFactory::TCreator FPrevious;
};

}  // namespace zk
