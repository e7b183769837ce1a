// The shape item as a picture: its bitmap, and its HTML, RTF and DocX forms.
#include <cmath>
#include <limits>

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"
#include "scrivane/DocExport.h"
#include "scrivane/GraphicHandler.h"
#include "scrivane/HTMLExport.h"
#include "scrivane/RootProperties.h"
#include "scrivane/ZKData.h"
#include "scrivane/ZKStrings.h"
#include "visualizers/fmxZKReportShapeItem.h"

namespace zk {

namespace {

// A bitmap side from a pixel size: rounded half to even, NaN and negative
// sizes give 0, and sizes beyond what a bitmap can hold are passed on as one
// more than that, so that making the bitmap fails with its own error.
int32_t BitmapSide(double V) {
  if (!(V > 0)) return 0;
  const double r = std::nearbyint(V);
  return r > TBitmap::MaxSide ? TBitmap::MaxSide + 1 : static_cast<int32_t>(r);
}

// The picture to export: Bitmap converted to PNG (graphic kind 4) or, when
// TryJPEG, to JPEG (kind 3) when PNG is not available; a conversion that
// fails leaves the bitmap itself. Keep owns a converted picture.
const TZKGraphicFM* ConvertedPicture(const TZKRasterGraphicFM& Bitmap, bool TryJPEG,
                                     std::unique_ptr<TZKGraphicFM>& Keep) {
  for (int type : {static_cast<int>(zkgkPNG), static_cast<int>(zkgkJPEG)}) {
    if (type == zkgkJPEG && !TryJPEG) break;
    std::unique_ptr<TZKGraphicFM> pic = TZKGraphicHandler::CreateGraphicByType(type);
    if (!pic) continue;
    try {
      pic->Assign(const_cast<TZKRasterGraphicFM*>(&Bitmap));
    } catch (const Exception&) {
      return &Bitmap;  // the half-made picture is dropped, the bitmap is used
    }
    Keep = std::move(pic);
    return Keep.get();
  }
  return &Bitmap;
}

// The colour a document is shown on: its pages' background, else its style's.
TAlphaColor DocumentColor(TCustomZKData* ZKData) {
  if (!ZKData) return TAlphaColors::White;
  if (TZKDataRootProperties* root = ZKData->GetRootProperties(); root && root->GetBackgroundColor() != 0)
    return root->GetBackgroundColor();
  if (TZKStyle* s = ZKData->GetZKStyle()) return s->GetColor();
  return TAlphaColors::White;
}

int64_t StyleUnitsToEMU(TZKStyleLength V, TZKStyleUnits Units) { return TZKStyle::GetAsEMUEx(V, Units); }

}  // namespace

std::unique_ptr<TZKRasterGraphicFM> TZKShapeItemInfo::GetBitmap(const TZKStyle* AZKStyle, TAlphaColor BackColor,
                                                                 bool Transparent, double PixelsPerInch,
                                                                 TControl* AControl) const {
  const double w = ZKShapeLengthToPixels(FWidth, AZKStyle, PixelsPerInch);
  const double h = ZKShapeLengthToPixels(FHeight, AZKStyle, PixelsPerInch);
  const double pad = ZKShapeLengthToPixels(GetPadding(), AZKStyle, PixelsPerInch);
  std::unique_ptr<TZKRasterGraphicFM> bmp =
      TZKGraphicHandler::CreateBitmap(BitmapSide(w + 2 * pad), BitmapSide(h + 2 * pad), Transparent, 0);
  TZKGraphicHandler::FillBitmapGraphic(bmp.get(), 0);
  if (BackColor != 0 && !Transparent) TZKGraphicHandler::FillBitmapGraphic(bmp.get(), BackColor);
  if (bmp->IsEmpty()) return bmp;
  const TRectF r(0, 0, static_cast<float>(bmp->GetWidth()), static_cast<float>(bmp->GetHeight()));
  // The exported picture has the shape over the whole item area: no squaring.
  const_cast<TZKShapeItemInfo*>(this)->DoPaint(r, TZKGraphicHandler::GetBitmapCanvas(bmp.get()), nullptr, nullptr,
                                               {}, zkcmColor, false, static_cast<TZKCoord>(pad),
                                               static_cast<TZKCoord>(pad),
                                               ZKShapeLengthToPixels(FLineWidth, AZKStyle, PixelsPerInch), AZKStyle,
                                               AControl, false);
  return bmp;
}

void TZKShapeItemInfo::SaveToHTML(TStream& Stream, TCustomZKData& AZKData, int ItemNo, const UnicodeString&,
                                  TZKHTMLSavingData& SavingData) {
  std::unique_ptr<TZKRasterGraphicFM> bmp = GetBitmap(AZKData.GetZKStyle(), SavingData.BackgroundColor, false, 96, nullptr);
  std::unique_ptr<TZKGraphicFM> converted;
  const TZKGraphicFM* pic = ConvertedPicture(*bmp, true, converted);
  const std::string location = ZKSaveImageForHTML(AZKData, *pic, SavingData, ItemNo);
  if (location.empty()) return;
  // The picture already holds the padding and the background, so the box
  // around it only adds the border, the spacing and the alignment.
  TZKRectItemInfo box(nullptr);
  box.Assign(this);
  box.SetPadding(0);
  box.SetBackgroundColor(0);
  ZKWrite(Stream, ZKGetImageHTMLString(location, FAlt, pic->GetWidth(), pic->GetHeight(), &box, &AZKData));
}

void TZKShapeItemInfo::FillRTFTables(TZKRTFTables* RTFTables, TZKIntegerList*, TCustomZKData*) {
  if (RTFTables && HasBorder()) RTFTables->AddColor(GetBorderColor());
}

void TZKShapeItemInfo::SaveRTF(TStream& Stream, TCustomZKData* ZKData, int ItemNo, int, TZKRTFSavingData& SavingData,
                               TZKRTFDocType, bool HiddenParent) {
  auto put = [&](const std::string& S) {
    if (!S.empty()) Stream.WriteBuffer(S.data(), static_cast<int64_t>(S.size()));
  };
  const TZKStyle* style = SavingData.GetStyle() ? SavingData.GetStyle() : (ZKData ? ZKData->GetZKStyle() : nullptr);
  const bool hidden = GetHidden() || HiddenParent;
  if (hidden) put("{\\v");
  put("{");
  if (HasBorder()) {
    const TZKStyleUnits units = style ? style->GetUnits() : zkstuPixels;
    put("\\chbrdr\\brdrs\\brdrw" + std::to_string(TZKStyle::GetAsTwipsEx(GetBorderWidthValue(), units)) + "\\brdrcf" +
        std::to_string(SavingData.GetColorIndex(GetBorderColor())));
  }
  std::unique_ptr<TZKRasterGraphicFM> bmp =
      GetBitmap(style, ZK_GetColor(nullptr, DocumentColor(ZKData), zkcmPrinterColor, false), false,
                TZKStyle::GetUnitsPixelsPerInch(), nullptr);
  // RTF carries PNG pictures as they are: the bitmap is written as PNG when
  // it converts, as a device-independent bitmap otherwise.
  std::unique_ptr<TZKGraphicFM> converted;
  const TZKGraphicFM* pic = ConvertedPicture(*bmp, false, converted);
  int id = 0;
  const bool hasId = ZKData && ZKGetRTFObjectId(*ZKData, ItemNo, id);
  ZKSaveImageToRTF(Stream, style, pic, 0, 0, SavingData.GetOptions(), nullptr, 0xFFFFFFFF, id, hasId);
  put("}");
  if (hidden) put("}");
}

void TZKShapeItemInfo::SaveOOXML(TStream& Stream, TCustomZKData* ZKData, int ItemNo, TZKDocXSavingData& SavingData,
                                 bool) {
  const TZKStyle* style = SavingData.GetStyle() ? SavingData.GetStyle() : (ZKData ? ZKData->GetZKStyle() : nullptr);
  const TZKStyleUnits units = style ? style->GetUnits() : zkstuPixels;
  std::unique_ptr<TZKRasterGraphicFM> bmp =
      GetBitmap(style, ZK_GetColor(nullptr, DocumentColor(ZKData), zkcmPrinterColor, false), false,
                TZKStyle::GetUnitsPixelsPerInch(), nullptr);
  std::unique_ptr<TZKGraphicFM> converted;
  const TZKGraphicFM* pic = ConvertedPicture(*bmp, false, converted);
  const int64_t w = StyleUnitsToEMU(TZKStyle::StandardPixelsToUnits(pic->GetWidth(), units), units);
  const int64_t h = StyleUnitsToEMU(TZKStyle::StandardPixelsToUnits(pic->GetHeight(), units), units);

  SavingData.SetPictureCounter(SavingData.GetPictureCounter() + 1);
  const std::string name = "img" + std::to_string(SavingData.GetPictureCounter()) + "." +
                           UTF8Encode(TZKGraphicHandler::GetGraphicExt(*pic));
  SavingData.GetCurCatalog()->GetImages().push_back(name);
  SavingData.AddGraphic(name, *pic);

  // The item's identifier is its drawing object number and its description
  // the alternative text, unless the host's hook says otherwise; an
  // identifier that is not a positive whole number, or that another drawing
  // has already, gives way to the next free number.
  TZKObjectExportProperties props;
  props.Identifier = IntToStr(SavingData.GetObjectCounter() + 1);
  props.Description = FAlt;
  if (ZKData) ZKGetObjectPropertiesForSaving(*ZKData, ItemNo, zksfDocX, props);
  const int objectId = SavingData.ClaimObjectId(props.Identifier);

  const std::string rel = TZKDocXRelationCatalog::ImageRelId(SavingData.GetCurCatalog()->GetImages().size());
  const bool border = HasBorder();
  ZK_SaveDocXImage(Stream, ZK_MakeOOXMLStrW(UTF8ToString(name)), rel, u"", props.Description, w, h, GetVAlign(),
                   StyleUnitsToEMU(GetVSpacing(), units), StyleUnitsToEMU(GetHSpacing(), units),
                   objectId, border ? StyleUnitsToEMU(GetBorderWidthValue(), units) : 0,
                   border ? GetBorderColor() : 0, 0, 0);
}

std::string TZKShapeItemInfo::GetAdditionalOOXMLRunProperties(TCustomZKData* ZKData, int, TZKDocXSavingData& SavingData) {
  if (!HasBorder()) return std::string();
  const TZKStyle* style = SavingData.GetStyle() ? SavingData.GetStyle() : (ZKData ? ZKData->GetZKStyle() : nullptr);
  const TZKStyleUnits units = style ? style->GetUnits() : zkstuPixels;
  const double twips = TZKStyle::GetAsTwipsEx(GetBorderWidthValue(), units);
  const auto eighths = static_cast<int64_t>(std::nearbyint(twips * 8 / 20));
  return "<w:bdr w:val=\"single\" w:sz=\"" + std::to_string(eighths) + "\" w:space=\"0\" w:color=\"" +
         ZK_GetColorHex(GetBorderColor(), true) + "\"/>";
}

}  // namespace zk
