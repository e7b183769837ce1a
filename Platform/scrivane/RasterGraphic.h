// Pictures drawn in memory: TZKRasterGraphicFM, a picture over a bitmap of
// the drawing layer. The graphic handler's bitmap services
// (TZKGraphicHandler::CreateBitmap, FillBitmapGraphic, GetBitmapCanvas,
// declared in GraphicHandler.h) are implemented here, with these pictures:
// CreateBitmap makes a raster picture of the size asked for, every pixel
// transparent (negative sizes count as 0, sizes beyond the bitmap limits raise
// EInvalidGraphicOperation; PixelFormat 0 or 32 asks for the only pixel kind
// there is, 32-bit ARGB, and other values give the same); FillBitmapGraphic
// sets every pixel exactly; GetBitmapCanvas gives the bitmap's canvas. The
// last two do nothing (false, null) for pictures of other classes.
//
// A raster picture is of the bitmap kind (zkgkBitmap). Its encoded form, what
// documents store and exporters write, is a BMP file: 32 bits per pixel with
// alpha for a transparent picture, 24 bits per pixel (colours only) for an
// opaque one. GetPNGBytes and ToPNGGraphic give the same picture as PNG, the
// form that exporters prefer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fmx/Bitmap.h"
#include "fmx/Canvas.h"
#include "fmx/Types.h"
#include "scrivane/Graphic.h"
#include "scrivane/GraphicHandler.h"

namespace zk {

class TZKRasterGraphicFM : public TZKGraphicFM {
  ZK_CLASS(TZKRasterGraphicFM, TZKGraphicFM)

  // An empty (0 x 0) transparent picture.
  TZKRasterGraphicFM();
  // A picture of this size with every pixel transparent (0); sizes beyond the
  // bitmap limits raise EInvalidGraphicOperation.
  TZKRasterGraphicFM(int32_t AWidth, int32_t AHeight, bool ATransparent = true);
  // A picture that takes over Bitmap (a null bitmap gives an empty picture).
  explicit TZKRasterGraphicFM(std::unique_ptr<TBitmap> Bitmap, bool ATransparent = true);
  // A picture with a copy of Bitmap.
  explicit TZKRasterGraphicFM(const TBitmap& Bitmap, bool ATransparent = true);

  TZKGraphicType GetGraphicType() const override { return zkgkBitmap; }
  int32_t GetWidth() const override { return FBitmap->GetWidth(); }
  int32_t GetHeight() const override { return FBitmap->GetHeight(); }
  // The BMP file of the picture; empty for an empty picture.
  std::vector<uint8_t> GetEncodedBytes() const override;
  std::unique_ptr<TZKGraphicFM> Clone() const override;
  // From another raster picture: a copy of its pixels and transparency. From
  // a PNG picture (of any picture class): its pixels, decoded (EInvalidGraphic
  // when they cannot be). Anything else raises the assignment error.
  void Assign(TPersistent* Source) override;

  TBitmap& GetBitmap() { return *FBitmap; }
  const TBitmap& GetBitmap() const { return *FBitmap; }
  // Whether the alpha of the pixels belongs to the picture. An opaque
  // picture is encoded without alpha (transparent pixels become black).
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool V) { FTransparent = V; }

  // Its BMP bytes as a bitmap, its PNG bytes as PNG.
  bool GetEncodedBytesAs(TZKGraphicType Kind, std::vector<uint8_t>& Out) const override;

  // The picture as a PNG file; empty for an empty picture.
  std::vector<uint8_t> GetPNGBytes() const;
  // The picture as a PNG picture that the caller owns.
  std::unique_ptr<TZKEncodedGraphicFM> ToPNGGraphic() const;

 private:
  std::unique_ptr<TBitmap> FBitmap;
  bool FTransparent = true;
};

}  // namespace zk
