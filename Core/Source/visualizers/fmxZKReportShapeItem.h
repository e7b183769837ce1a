// The shape item: a rectangle item of the document component (item type
// -211) that shows one library shape in the flow of a document, like a
// picture, with its own fill, gradient, outline and opacities.
//
// Box: the shape's area (Width x Height, style units) lies inside the base
// class's padding, border and outer spacing. Lengths become device pixels by
// the style's units; a non-zero length is never less than one pixel.
//
// Storage in ZKF: the item's header line and the generic property lines of
// its base classes (among them Width and Height as the standard integer
// properties 3 and 4 and the alternative text as standard string property
// 2, each when it differs from a new item's), then one named integer line
// for every shape value that differs from its default ("shapecolor",
// "startshapecolor", "linecolor" in the classic colour form, "linewidth",
// "lineusesfillcolor", "equalsides", "gradienttype", "backgroundopacity",
// "shapeopacity", "shape", "pointcount", "middlepercent", "startangle" in
// hundredths of a degree), and last the alpha bytes of the three colours
// ("shapecoloropacity", "startshapecoloropacity", "linecoloropacity") when a
// colour is set and not opaque. Reading applies the lines in order, so the
// alpha bytes land on the colours read before them; a value that is not a
// whole number makes the document unreadable (EReadError with the line).
//
// Exports: the item turns itself into a picture (GetBitmap) for HTML, RTF and
// DocX (fmxZKReportShapeItemExport.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/fmxZKReportTypes.h"
#include "fmx/Control.h"
#include "fmx/Types.h"
#include "scrivane/GraphicInterface.h"
#include "scrivane/OOXML.h"
#include "scrivane/RasterGraphic.h"
#include "scrivane/RectItem.h"
#include "scrivane/RtfWriter.h"
#include "scrivane/ScrivaneTypes.h"
#include "scrivane/Style.h"
#include "visualizers/fmxZKReportShapes.h"

namespace zk {

class TCustomZKData;
class TZKHTMLSavingData;

// The item type of shape items.
inline constexpr int ZKShapeItemStyleNo = -211;

// Drawing states of an item: selected, and selected in a control that does
// not have the focus.
enum TZKItemDrawState : uint8_t {
  zkidsSelected = 0,
  zkidsInactive = 7,
};
using TZKItemDrawStates = TZKSet<TZKItemDrawState>;

// Ids of the shape item's own integer properties (GetExtraIntPropertyEx and
// SetExtraIntPropertyEx); in files they are named (GetZKShapeItemPropertyName).
enum TZKShapeItemProperty : int32_t {
  zksipShapeColor = 200,
  zksipStartShapeColor = 201,
  zksipLineColor = 202,
  zksipLineWidth = 203,
  zksipLineUsesFillColor = 204,
  zksipEqualSides = 205,
  zksipGradientType = 206,
  zksipBackgroundOpacity = 207,
  zksipShapeOpacity = 208,
  zksipShape = 209,
  zksipPointCount = 210,
  zksipMiddlePercent = 211,
  zksipStartAngle = 212,
  zksipShapeColorOpacity = 213,
  zksipStartShapeColorOpacity = 214,
  zksipLineColorOpacity = 215,
};
// The file name of property Id (200..215); empty for other ids.
UnicodeString GetZKShapeItemPropertyName(int32_t Id);

// A style length in device pixels at PixelsPerInch, by the style's units
// (0 without a style). With Adjust a non-zero length becomes at least one
// pixel in magnitude.
TZKCoord ZKShapeLengthToPixels(TZKStyleLength Length, const TZKStyle* AZKStyle, double PixelsPerInch,
                               bool Adjust = true);

class TZKShapeItemInfo : public TZKRectItemInfo, public IZKRTFItemExport, public IZKOOXMLItemExport {
  ZK_CLASS(TZKShapeItemInfo, TZKRectItemInfo)

  static constexpr TAlphaColor DefaultColor = 0xFF638EC6;
  static constexpr TAlphaColor DefaultStartColor = 0xFFFFFFFF;
  static constexpr TAlphaColor DefaultLineColor = 0xFF000000;
  static constexpr TZKStyleLength DefaultLineWidth = 1;
  static constexpr TZKStyleLength DefaultSize = 48;

  // Item type -211, the defaults of Init, a new circle.
  explicit TZKShapeItemInfo(TCustomZKData* ZKData);
  ~TZKShapeItemInfo() override;

  // Back to the defaults (the alternative text and the shape stay).
  void Init();

  // ---- settings ------------------------------------------------------------------------
  TZKReportShapeProperties* GetShapeProperties() const { return FShapeProperties.get(); }
  // Copies Value into the owned object (null changes nothing).
  void SetShapeProperties(TZKReportShapeProperties* Value);
  const UnicodeString& GetAlt() const { return FAlt; }
  void SetAlt(const UnicodeString& V) { FAlt = V; }
  // Fill colour; the end colour of a gradient.
  TAlphaColor GetColor() const { return FColor; }
  void SetColor(TAlphaColor V) { FColor = V; }
  TAlphaColor GetStartColor() const { return FStartColor; }
  void SetStartColor(TAlphaColor V) { FStartColor = V; }
  // Outline colour; 0 = no outline.
  TAlphaColor GetLineColor() const { return FLineColor; }
  void SetLineColor(TAlphaColor V) { FLineColor = V; }
  // Outline width, style units; 0 or less = no outline.
  TZKStyleLength GetLineWidth() const { return FLineWidth; }
  void SetLineWidth(TZKStyleLength V) { FLineWidth = V; }
  // The shape's area, style units.
  TZKStyleLength GetWidth() const { return FWidth; }
  void SetWidth(TZKStyleLength V) { FWidth = V; }
  TZKStyleLength GetHeight() const { return FHeight; }
  void SetHeight(TZKStyleLength V) { FHeight = V; }
  // The outline in a colour derived from the fill colour.
  bool GetLineUsesFillColor() const { return FLineUsesFillColor; }
  void SetLineUsesFillColor(bool V) { FLineUsesFillColor = V; }
  // Draws into the largest physically square part of the area.
  bool GetEqualSides() const { return FEqualSides; }
  void SetEqualSides(bool V) { FEqualSides = V; }
  TZKGradientType GetGradientType() const { return FGradientType; }
  void SetGradientType(TZKGradientType V) { FGradientType = V; }
  // Opacity of the base class's background colour, 0..100000.
  TZKOpacity GetBackgroundOpacity() const { return FBackgroundOpacity; }
  void SetBackgroundOpacity(TZKOpacity V) { FBackgroundOpacity = V; }
  // Opacity of the fill and the gradient, 0..100000.
  TZKOpacity GetOpacity() const { return FOpacity; }
  void SetOpacity(TZKOpacity V) { FOpacity = V; }

  // ---- the document component's item operations ------------------------------------------
  // Copies the shape's settings from another shape item, then the base's.
  void Assign(TPersistent* Source) override;
  void ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits,
                               bool Recursive) override;
  // True for zkbqPrintsAsBitmap and zkbqOwnExports.
  bool GetBoolValue(int Prop) const override;
  // Acts as a picture; not transparent and shows no special characters.
  bool GetBoolValueEx(int Prop, const TZKStyle* AZKStyle) const override;
  // Standard integer properties 3 (Width) and 4 (Height).
  bool SetExtraIntProperty(int Prop, int32_t Value) override;
  bool GetExtraIntProperty(int Prop, int32_t& Value) const override;
  // Standard string property 2 (Alt).
  bool SetExtraStrProperty(int Prop, const UnicodeString& Value) override;
  bool GetExtraStrProperty(int Prop, UnicodeString& Value) const override;
  // Ids 200..215 (TZKShapeItemProperty); 213..215 are the alpha bytes of the
  // colours. Other ids go to the base item.
  bool SetExtraIntPropertyEx(int Prop, int32_t Value) override;
  bool GetExtraIntPropertyEx(int Prop, int32_t& Value) const override;
  // Full layout for 200..212.
  TZKReformatKind GetExtraIntPropertyReformat(int Prop) const override;
  // Named lines of stored documents; unknown names go to the base item.
  bool SetExtraCustomProperty(const UnicodeString& PropName, const UnicodeString& Value) override;

  void SaveZKF(TStream& Stream, const TCustomZKData* Data, int ItemNo, int ParaNo, const UnicodeString& Name,
               bool ForceSameAsPrev) const override;
  int GetZKFExtraPropertyCount() const override;
  void SaveZKFExtraProperties(TStream& Stream) const override;
  bool ReadZKFLine(const std::string& Line) override;

  // ---- sizes ----------------------------------------------------------------------------------
  // The shape's area in device pixels (rounded); the Ex forms use the device's
  // resolutions when PSaD is given.
  int32_t GetImageWidth(const TZKStyle* AZKStyle, double PixelsPerInch) const;
  int32_t GetImageHeight(const TZKStyle* AZKStyle, double PixelsPerInch) const;
  int32_t GetImageWidthEx(const TZKStyle* AZKStyle, PZKScreenAndDevice PSaD, double PixelsPerInch) const;
  int32_t GetImageHeightEx(const TZKStyle* AZKStyle, PZKScreenAndDevice PSaD, double PixelsPerInch) const;
  // The area plus twice the base class's border size (padding, border and
  // spacing) in pixels, not rounded. MinLineWidth is not used.
  float GetWidth(const TZKStyle* AZKStyle, double PixelsPerInch, float MinLineWidth = 0) const;
  float GetHeight(const TZKStyle* AZKStyle, double PixelsPerInch, float MinLineWidth = 0) const;
  float GetWidthEx(const TZKStyle* AZKStyle, PZKScreenAndDevice PSaD, double PixelsPerInch,
                   float MinLineWidth = 0) const;
  float GetHeightEx(const TZKStyle* AZKStyle, PZKScreenAndDevice PSaD, double PixelsPerInch,
                    float MinLineWidth = 0) const;

  // ---- painting ------------------------------------------------------------------------------
  // Paints the item with its top-left corner at (X, Y) on the screen
  // wrapper ZKCanvas: the border, then the shape at the document's
  // resolution, in the colour mode and dark mode the document is shown in.
  void Paint(float X, float Y, TZKFMXCanvas* ZKCanvas, TZKItemDrawStates State, TCustomZKData* ZKData);
  // Paints the item's content (no border) into R at PixelsPerInch. Nothing
  // without a wrapper. InPaintMethod is not used.
  void PaintAt(TZKFMXCanvas* ZKCanvas, const TRectF& R, int ColorMode, bool DarkMode, const TZKStyle* AZKStyle,
               double PixelsPerInch, TControl* AControl, bool InPaintMethod);
  // Prints the item at (X, Y) on a device. ItemWidth and ItemHeight are the
  // item's size in device pixels as laid out (border and spacing included);
  // the overload without them takes GetWidthEx and GetHeightEx.
  void Print(TZKFMXCanvas* ZKCanvas, float X, float Y, float ItemWidth, float ItemHeight, PZKScreenAndDevice PSaD,
             int ColorMode, TCustomZKData* ZKData);
  void Print(TZKFMXCanvas* ZKCanvas, float X, float Y, PZKScreenAndDevice PSaD, int ColorMode,
             TCustomZKData* ZKData);
  // Paints the item over the whole of the raster picture Bkgnd; false when
  // Bkgnd is not a picture that can be drawn on.
  bool PrintToBitmap(TZKGraphicFM* Bkgnd, bool Preview, TCustomZKData* ZKData, int ColorMode, bool DarkMode);
  // The drawing shared by all of the above: the background over R, then the
  // shape inside R less the spacing. Uses GraphicInterface, or a new one,
  // and ZKCanvas, or a wrapper of Canvas made for the call.
  void DoPaint(const TRectF& R, TCanvas* Canvas, TZKFMXCanvas* ZKCanvas, TZKGraphicInterface* GraphicInterface,
               TZKItemDrawStates State, int ColorMode, bool DarkMode, TZKCoord SpacingX, TZKCoord SpacingY,
               TZKCoord LineWidthPix, const TZKStyle* AZKStyle, TControl* AControl, bool InPaintMethod);
  // The largest area of Src that is square on the device (in pixels when
  // PSaD is null or its resolutions are equal), centred in Src.
  static void EmbedSquare(const TRectF& Src, TRectF& Dst, PZKScreenAndDevice PSaD);
  // A new drawing graphic interface; the caller owns it.
  static std::unique_ptr<TZKGraphicInterface> CreateGraphicInterface();

  // ---- exports --------------------------------------------------------------------------------
  // A new bitmap of the item's area and padding at PixelsPerInch with the
  // shape stretched over all of it (EqualSides is not applied), on BackColor
  // unless Transparent or BackColor is 0.
  std::unique_ptr<TZKRasterGraphicFM> GetBitmap(const TZKStyle* AZKStyle, TAlphaColor BackColor, bool Transparent,
                                                double PixelsPerInch, TControl* AControl) const;
  void SaveToHTML(TStream& Stream, TCustomZKData& AZKData, int ItemNo, const UnicodeString& AText,
                  TZKHTMLSavingData& SavingData) override;
  void FillRTFTables(TZKRTFTables* RTFTables, TZKIntegerList* ListOverrideCountList, TCustomZKData* ZKData) override;
  void SaveRTF(TStream& Stream, TCustomZKData* ZKData, int ItemNo, int Level, TZKRTFSavingData& SavingData,
               TZKRTFDocType DocType, bool HiddenParent) override;
  void SaveOOXML(TStream& Stream, TCustomZKData* ZKData, int ItemNo, TZKDocXSavingData& SavingData,
                 bool HiddenParent) override;
  std::string GetAdditionalOOXMLRunProperties(TCustomZKData* ZKData, int ItemNo,
                                              TZKDocXSavingData& SavingData) override;

 private:
  // The lines SaveZKFExtraProperties adds to the base's, in order.
  std::vector<std::string> OwnZKFLines() const;
  bool HasBorder() const { return GetBorderWidthValue() > 0 && GetBorderColor() != 0; }

  std::unique_ptr<TZKReportShapeProperties> FShapeProperties;
  UnicodeString FAlt;
  TAlphaColor FColor = DefaultColor;
  TAlphaColor FStartColor = DefaultStartColor;
  TAlphaColor FLineColor = DefaultLineColor;
  TZKStyleLength FLineWidth = DefaultLineWidth;
  TZKStyleLength FWidth = DefaultSize;
  TZKStyleLength FHeight = DefaultSize;
  bool FLineUsesFillColor = false;
  bool FEqualSides = true;
  TZKGradientType FGradientType = zkgtNone;
  TZKOpacity FBackgroundOpacity = zkOpaque;
  TZKOpacity FOpacity = zkOpaque;
};

// Start-up and shut-down of the module: the item class under item type -211.
void fmxZKReportShapeItem_Initialize();
void fmxZKReportShapeItem_Finalize();

}  // namespace zk
