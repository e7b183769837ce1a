// The graphic interface: how the document component and everything drawn in
// documents (cell visualizers, shapes, overlays) draw on a canvas.
//
// Drawing goes through two objects. A canvas wrapper (TZKFMXCanvas) holds one
// canvas of the drawing layer together with the drawing state: the pen, the
// brush (solid or gradient) with a stack of saved brushes, the path being
// built, antialiasing and pixel snapping. A graphic interface
// (TZKGraphicInterface) holds no state of its own: every operation takes the
// wrapper it works on, so one interface serves any number of canvases.
//
//   auto GI = TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface();
//   auto W = GI->CreateCanvasWrapper(&Bitmap.GetCanvas(), false);
//   GI->SetPen(W.get(), TAlphaColors::Black, 1.0f, zkpsInsideFrame);
//   GI->SetBrush(W.get(), TAlphaColors::Red, 255);
//   GI->Rectangle(W.get(), 0, 0, 32, 32);
//   GI->FreeCanvasWrapper(W, false);
//
// Conventions:
// - Coordinates are pixels of the canvas. Figures are given by the rectangle
//   that bounds them (edges in any order). Angles are degrees, 0 at three
//   o'clock, positive values clockwise on the screen; a sweep of 360 or more
//   is the whole ellipse.
// - Figures (rectangles, ellipses, polygons, pies, paths) are filled with the
//   brush and outlined with the pen; arcs and lines only use the pen. Every
//   fill uses the even-odd rule.
// - Pen styles by number: 0 solid, 1 dashed (axis lines), 2 dotted, 3 dash-dot,
//   4 dash-dot-dot, 5 no pen, 6 solid kept inside the figure (the outline lies
//   within the figure's area instead of being centred on its edge; for lines
//   and arcs it is plain solid). Other numbers draw solid. A pen of colour 0 or
//   of width 0 or less draws nothing.
// - Brush colour 0 means no fill; the brush opacity 0..255 multiplies the
//   colour's own alpha. A gradient brush fills from its start colour at the
//   left (or top, when vertical) edge of its rectangle to its end colour at the
//   right (or bottom) edge, each with its own opacity, until SetBrush (or
//   SetBrushFromPen, RestoreBrush) replaces it.
// - Pixel snapping (on by default) rounds the rectangles of Rectangle,
//   FillRectangle and GradientRectangle to whole pixels and moves their
//   outlines, and horizontal and vertical lines, onto whole pixels, so that a
//   one-pixel outline covers one row or column of pixels exactly. Curves,
//   polygons and paths are never snapped. SnapRect and SnapPoint round
//   whatever the setting.
// - A new wrapper has the default pen (opaque black, 1 pixel, solid), the
//   default brush (colour 0: no fill, opacity 255), antialiasing on and pixel
//   snapping on.
// - A null wrapper, or a wrapper without a canvas, draws nothing; getters then
//   answer the defaults. Coordinates that are not finite draw nothing.
//
// The operations are virtual so that a test can record the calls of drawing
// code; the overloads with four coordinates call the rectangle forms. A class
// that overrides one of an overloaded pair brings the others into scope with
// a using-declaration.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fmx/Canvas.h"
#include "fmx/Control.h"
#include "fmx/Types.h"
#include "rtl/Object.h"
#include "scrivane/ScrivaneTypes.h"

namespace zk {

// A drawing coordinate in pixels.
using TZKCoord = float;

// The resolutions of the screen a document is laid out for and of the device
// it is printed on, horizontally and vertically, in pixels per inch. Printing
// code passes a pointer to it; null means drawing on the screen (or into a
// bitmap) without a device.
struct TZKScreenAndDevice {
  int32_t ppixScreen = 96;
  int32_t ppiyScreen = 96;
  int32_t ppixDevice = 96;
  int32_t ppiyDevice = 96;
};
using PZKScreenAndDevice = const TZKScreenAndDevice*;

// ---- coordinates ------------------------------------------------------------

// A floating value as a drawing coordinate: NaN gives 0, magnitudes beyond
// 1e9 are limited to 1e9 (so that later conversions to whole pixels fit).
TZKCoord FloatToCoord(double Value);
// A * B / C as a coordinate (0 when C is 0), computed in double precision.
TZKCoord MulDivCoords(double A, double B, double C);
// Device pixels as screen pixels and back, horizontally (X) and vertically
// (Y). Without a record, or with a resolution that is not positive, the value
// is unchanged.
TZKCoord ZK_XToScreen(TZKCoord X, PZKScreenAndDevice PSaD);
TZKCoord ZK_YToScreen(TZKCoord Y, PZKScreenAndDevice PSaD);
TZKCoord ZK_XToDevice(TZKCoord X, PZKScreenAndDevice PSaD);
TZKCoord ZK_YToDevice(TZKCoord Y, PZKScreenAndDevice PSaD);

// ---- colours --------------------------------------------------------------

// The colour with its lightness (in the hue-saturation-lightness model)
// multiplied by Factor and limited to 0..1; hue, saturation and alpha stay.
// 0.5 gives the colour at half its lightness, 2.0 a lighter one. A negative
// factor gives black (with the colour's alpha); NaN leaves the colour as it is.
TAlphaColor ZK_ChangeColorLuminance(TAlphaColor Color, double Factor);
// An opacity of 0..100000 as 0..255, rounded; 100000 gives 255. Values
// outside the range are limited to it.
uint8_t GetPhysicalOpacity(TZKOpacity Opacity);

// How colours are shown: as they are (0), in shades of grey of equal
// luminance (1), or as they are on paper and in exported files (2), where
// the dark mode of the screen does not apply. Other numbers count as 0.
enum TZKColorMode : uint8_t {
  zkcmColor = 0,
  zkcmGrayScale = 1,
  zkcmPrinterColor = 2,
};
// The colour to draw a foreground colour (text, lines) with under a colour
// mode. In dark mode (modes 0 and 1) a dark colour (lightness below one half)
// gets the mirrored lightness, so that it stays readable on a dark background.
// Colour 0 stays 0. AControl is the control that shows the document (may be
// null); it is not used for the conversion.
TAlphaColor ZK_GetColor(TControl* AControl, TAlphaColor Color, int ColorMode, bool DarkMode);
// The same for a background colour; in dark mode a light colour (lightness
// above one half) gets the mirrored lightness.
TAlphaColor ZK_GetBackColor(TControl* AControl, TAlphaColor Color, int ColorMode, bool DarkMode);

// ---- pens and brushes -------------------------------------------------------

enum TZKPenStyle : int32_t {
  zkpsSolid = 0,
  zkpsDash = 1,  // the style of axis lines
  zkpsDot = 2,
  zkpsDashDot = 3,
  zkpsDashDotDot = 4,
  zkpsClear = 5,  // no pen
  zkpsInsideFrame = 6,
};

struct TZKPen {
  TAlphaColor Color = TAlphaColors::Black;
  float Width = 1;
  int32_t Style = zkpsSolid;
  bool operator==(const TZKPen& O) const { return Color == O.Color && Width == O.Width && Style == O.Style; }
};

struct TZKBrush {
  TAlphaColor Color = 0;  // 0: no fill
  uint8_t Opacity = 255;
  // A gradient from StartColor to EndColor across GradientRect.
  bool Gradient = false;
  TAlphaColor StartColor = 0;
  TAlphaColor EndColor = 0;
  TRectF GradientRect;
  bool Vertical = false;
  uint8_t StartOpacity = 255;
  uint8_t EndOpacity = 255;
};

// ---- the canvas wrapper ------------------------------------------------------

// A canvas with its drawing state. Made by TZKGraphicInterface::
// CreateCanvasWrapper and released by FreeCanvasWrapper (or its destructor);
// the canvas must outlive it. While the wrapper exists the canvas's own fill,
// stroke and antialiasing belong to it; they are restored when it is released.
class TZKFMXCanvas : public TObject {
  ZK_CLASS(TZKFMXCanvas, TObject)

  explicit TZKFMXCanvas(TCanvas* ACanvas);
  ~TZKFMXCanvas() override;

  TCanvas* GetCanvas() const { return FCanvas; }
  const TZKPen& GetPen() const { return FPen; }
  const TZKBrush& GetBrush() const { return FBrush; }
  bool GetAntialiasing() const { return FAntialiasing; }
  bool GetPixelSnapping() const { return FPixelSnapping; }
  // The path built since BeginPath (or the last DrawPath).
  const TPathData& GetPath() const { return FPath; }
  int GetSavedBrushCount() const { return static_cast<int>(FSavedBrushes.size()); }

 private:
  friend class TZKGraphicInterface;
  // Prepares the canvas: a scene of its own when the canvas is not already
  // being painted (InPaintMethod false), and a saved canvas state.
  void Attach(bool InPaintMethod);
  // Undoes Attach; a second call does nothing.
  void Release();

  TCanvas* FCanvas;
  bool FStartedScene = false;
  bool FSavedState = false;
  TZKPen FPen;
  TZKBrush FBrush;
  std::vector<TZKBrush> FSavedBrushes;
  TPathData FPath;
  bool FAntialiasing = true;
  bool FPixelSnapping = true;
};

// ---- the graphic interface -----------------------------------------------------

class TZKGraphicInterface : public TObject {
  ZK_CLASS(TZKGraphicInterface, TObject)

  TZKGraphicInterface() = default;

  // A wrapper for Canvas (may be null: the wrapper then draws nothing).
  // InPaintMethod tells that the canvas is already being painted (inside a
  // scene); otherwise the wrapper opens a scene of its own, which
  // FreeCanvasWrapper closes.
  virtual std::unique_ptr<TZKFMXCanvas> CreateCanvasWrapper(TCanvas* Canvas, bool InPaintMethod);
  // Finishes the canvas (restores its state, closes the wrapper's scene) and
  // frees the wrapper; ZKCanvas is null afterwards. InPaintMethod is the value
  // the wrapper was made with; the wrapper remembers what it opened, so a
  // different value changes nothing.
  virtual void FreeCanvasWrapper(std::unique_ptr<TZKFMXCanvas>& ZKCanvas, bool InPaintMethod);
  // The canvas of the wrapper (null for a null wrapper).
  virtual TCanvas* GetCanvas(TZKFMXCanvas* ZKCanvas);

  virtual void SetPen(TZKFMXCanvas* ZKCanvas, TAlphaColor Color, float Width, int32_t Style);
  virtual TZKPen GetPen(TZKFMXCanvas* ZKCanvas);
  void GetPen(TZKFMXCanvas* ZKCanvas, TAlphaColor& Color, float& Width, int32_t& Style);
  virtual void SetPenColor(TZKFMXCanvas* ZKCanvas, TAlphaColor Color);

  // A solid brush (ends a gradient).
  virtual void SetBrush(TZKFMXCanvas* ZKCanvas, TAlphaColor Color, uint8_t Opacity);
  // The colour and opacity of the last solid brush (a gradient keeps them).
  virtual TAlphaColor GetBrushColor(TZKFMXCanvas* ZKCanvas);
  virtual uint8_t GetBrushOpacity(TZKFMXCanvas* ZKCanvas);
  virtual void SetGradientBrush(TZKFMXCanvas* ZKCanvas, TAlphaColor StartColor, const TRectF& R, TAlphaColor EndColor,
                                bool Vertical, uint8_t StartOpacity, uint8_t EndOpacity);
  void SetGradientBrush(TZKFMXCanvas* ZKCanvas, TAlphaColor StartColor, TZKCoord Left, TZKCoord Top, TZKCoord Right,
                        TZKCoord Bottom, TAlphaColor EndColor, bool Vertical, uint8_t StartOpacity,
                        uint8_t EndOpacity) {
    SetGradientBrush(ZKCanvas, StartColor, TRectF(Left, Top, Right, Bottom), EndColor, Vertical, StartOpacity,
                     EndOpacity);
  }
  // Saves the whole brush (gradient included) on the wrapper's stack;
  // RestoreBrush takes the last one back (nothing when the stack is empty).
  virtual void SaveBrush(TZKFMXCanvas* ZKCanvas);
  virtual void RestoreBrush(TZKFMXCanvas* ZKCanvas);
  // A solid opaque brush in the pen's colour; without a pen (style 5) no fill.
  virtual void SetBrushFromPen(TZKFMXCanvas* ZKCanvas);

  virtual void Rectangle(TZKFMXCanvas* ZKCanvas, const TRectF& R);
  void Rectangle(TZKFMXCanvas* ZKCanvas, TZKCoord Left, TZKCoord Top, TZKCoord Right, TZKCoord Bottom) {
    Rectangle(ZKCanvas, TRectF(Left, Top, Right, Bottom));
  }
  // Fills R with Color at Opacity; the pen and the brush are not used.
  virtual void FillRectangle(TZKFMXCanvas* ZKCanvas, const TRectF& R, TAlphaColor Color, uint8_t Opacity);
  // Fills R with a gradient from Color1 (left or top edge) to Color2 (right or
  // bottom edge), without an outline; the brush is not changed.
  virtual void GradientRectangle(TZKFMXCanvas* ZKCanvas, TAlphaColor Color1, const TRectF& R, TAlphaColor Color2,
                                 bool Vertical);
  virtual void Ellipse(TZKFMXCanvas* ZKCanvas, const TRectF& R);
  void Ellipse(TZKFMXCanvas* ZKCanvas, TZKCoord Left, TZKCoord Top, TZKCoord Right, TZKCoord Bottom) {
    Ellipse(ZKCanvas, TRectF(Left, Top, Right, Bottom));
  }
  // A closed polygon; fewer than two points draw nothing.
  virtual void Polygon(TZKFMXCanvas* ZKCanvas, const std::vector<TPointF>& Points);
  // The sector of the ellipse bounded by R from StartAngle through SweepAngle
  // (its two radii and the arc); a sweep of 0 draws nothing.
  virtual void Pie(TZKFMXCanvas* ZKCanvas, const TRectF& R, double StartAngle, double SweepAngle);
  void Pie(TZKFMXCanvas* ZKCanvas, TZKCoord Left, TZKCoord Top, TZKCoord Right, TZKCoord Bottom, double StartAngle,
           double SweepAngle) {
    Pie(ZKCanvas, TRectF(Left, Top, Right, Bottom), StartAngle, SweepAngle);
  }
  // The arc of that sector, with the pen only.
  virtual void Arc(TZKFMXCanvas* ZKCanvas, const TRectF& R, double StartAngle, double SweepAngle);
  void Arc(TZKFMXCanvas* ZKCanvas, TZKCoord Left, TZKCoord Top, TZKCoord Right, TZKCoord Bottom, double StartAngle,
           double SweepAngle) {
    Arc(ZKCanvas, TRectF(Left, Top, Right, Bottom), StartAngle, SweepAngle);
  }
  virtual void Line(TZKFMXCanvas* ZKCanvas, TZKCoord X1, TZKCoord Y1, TZKCoord X2, TZKCoord Y2);
  void Line(TZKFMXCanvas* ZKCanvas, const TPointF& P1, const TPointF& P2) { Line(ZKCanvas, P1.X, P1.Y, P2.X, P2.Y); }

  // Paths. BeginPath starts an empty path; the Path operations add figures to
  // it; EndPath ends the building; DrawPath fills (even-odd) and outlines it
  // and empties it. PathEllipse and PathPolygon add closed figures of their
  // own. PathLine and PathArc continue the open figure (joined to its current
  // point by a straight line) or start one; PathCloseFigure closes it.
  virtual void BeginPath(TZKFMXCanvas* ZKCanvas);
  virtual void PathEllipse(TZKFMXCanvas* ZKCanvas, const TRectF& R);
  void PathEllipse(TZKFMXCanvas* ZKCanvas, TZKCoord Left, TZKCoord Top, TZKCoord Right, TZKCoord Bottom) {
    PathEllipse(ZKCanvas, TRectF(Left, Top, Right, Bottom));
  }
  virtual void PathPolygon(TZKFMXCanvas* ZKCanvas, const std::vector<TPointF>& Points);
  virtual void PathLine(TZKFMXCanvas* ZKCanvas, const TPointF& P1, const TPointF& P2);
  void PathLine(TZKFMXCanvas* ZKCanvas, TZKCoord X1, TZKCoord Y1, TZKCoord X2, TZKCoord Y2) {
    PathLine(ZKCanvas, TPointF(X1, Y1), TPointF(X2, Y2));
  }
  virtual void PathArc(TZKFMXCanvas* ZKCanvas, const TRectF& R, double StartAngle, double SweepAngle);
  virtual void PathCloseFigure(TZKFMXCanvas* ZKCanvas);
  virtual void EndPath(TZKFMXCanvas* ZKCanvas);
  virtual void DrawPath(TZKFMXCanvas* ZKCanvas, bool Fill, bool Stroke);

  virtual void SetAntialiasing(TZKFMXCanvas* ZKCanvas, bool Value);
  virtual void SetPixelSnapping(TZKFMXCanvas* ZKCanvas, bool Value);
  // R with every edge rounded to a whole pixel (halves away from zero).
  virtual TRectF SnapRect(TZKFMXCanvas* ZKCanvas, const TRectF& R);
  virtual TPointF SnapPoint(TZKFMXCanvas* ZKCanvas, const TPointF& P);

 protected:
  // Drawing helpers of the built-in interface.
  static bool PenDraws(const TZKPen& Pen);
  static bool ApplyPen(TZKFMXCanvas& W, float Width);
  static bool ApplyBrush(TZKFMXCanvas& W, float& Opacity);
  // Fills (with the brush) and outlines (with the pen) a figure; Closed tells
  // whether the pen may keep inside it.
  static void DrawFigure(TZKFMXCanvas& W, const TPathData& Figure, bool Fill, bool Closed);
};

// Makes the graphic interfaces that drawing code uses.
class TZKGraphicInterfaceFactory {
 public:
  using TCreator = std::function<std::unique_ptr<TZKGraphicInterface>()>;

  // A new drawing graphic interface; the caller owns it.
  static std::unique_ptr<TZKGraphicInterface> CreateDrawingGraphicInterface();
  // Replaces the way drawing graphic interfaces are made (a test installs a
  // recording interface this way); an empty creator restores the built-in
  // one, and a creator that answers null gets the built-in one too. Answers
  // the creator that was installed before (empty for the built-in one). Not
  // synchronised: hosts and tests set it before drawing starts.
  static TCreator SetDrawingGraphicInterfaceCreator(TCreator Creator);
  // A number that changes whenever the creator is replaced, so that holders
  // of a made interface (TZKStyle::GetGraphicInterface) know to make a new one.
  static uint64_t GetCreatorGeneration();
};

}  // namespace zk
