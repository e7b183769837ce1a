/*
 * Keeps a picture as a bitmap and turns it into bytes on request. GetEncodedBytes passes the
 * bitmap and the FTransparent flag to EncodeBMP, which picks one of two BMP layouts, while
 * GetPNGBytes lets the bitmap write itself to a memory stream. Assign goes the other way and
 * decodes PNG bytes back into the bitmap. The handler functions at the end reach the same bitmap
 * through a checked cast from the general picture class.
 */
#include "scrivane/RasterGraphic.h"

#include <cairo.h>

#include <cstring>

#include "rtl/Stream.h"

namespace zk {

namespace {

// BMP fields are little-endian, so the low byte goes first whatever the host's byte order: 0x1234
// is stored as 34 12. Bits above the low 16 are dropped.
void Put16(std::vector<uint8_t>& Out, uint32_t V) {
  Out.push_back(static_cast<uint8_t>(V));
  Out.push_back(static_cast<uint8_t>(V >> 8));
}

void Put32(std::vector<uint8_t>& Out, uint32_t V) {
  Put16(Out, V & 0xFFFF);
  Put16(Out, V >> 16);
}

// A BMP file of the bitmap: bottom-up rows; 32-bit pixels with an alpha mask
// (a version 4 header) when Transparent, else 24-bit pixels composited over
// black.
std::vector<uint8_t> EncodeBMP(const TBitmap& B, bool Transparent) {
  std::vector<uint8_t> out;
  if (B.IsEmpty()) return out;
  const uint32_t w = static_cast<uint32_t>(B.GetWidth());
  const uint32_t h = static_cast<uint32_t>(B.GetHeight());
  const uint32_t headerSize = Transparent ? 108 : 40;
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and give a row
  // of 16. Rows of 32-bit pixels are aligned already.
  const uint32_t rowBytes = Transparent ? w * 4 : (w * 3 + 3) / 4 * 4;
  const uint32_t imageSize = rowBytes * h;
  // The pixels start after the 14-byte file header and the info header, at byte 122 for the
  // transparent form and 54 for the opaque one.
  const uint32_t offset = 14 + headerSize;
  out.reserve(offset + imageSize);
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + imageSize);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, headerSize);
  Put32(out, w);
  Put32(out, h);  // positive: bottom-up
  Put16(out, 1);
  Put16(out, Transparent ? 32 : 24);
  Put32(out, Transparent ? 3 : 0);  // bit fields or plain RGB
  Put32(out, imageSize);
  Put32(out, 3780);  // 96 pixels per inch, in pixels per metre
  Put32(out, 3780);
  Put32(out, 0);
  Put32(out, 0);
  if (Transparent) {
    Put32(out, 0x00FF0000);
    Put32(out, 0x0000FF00);
    Put32(out, 0x000000FF);
    Put32(out, 0xFF000000);
    Put32(out, 0x73524742);  // 'sRGB'
    out.insert(out.end(), 36 + 12, 0);  // end points and gamma, unused with sRGB
  }
  // Cairo asks for a flush before the surface's memory is read directly; without it, pending
  // drawing could be missing from the bytes.
  B.Flush();
  const uint8_t* data = cairo_image_surface_get_data(B.GetSurface());
  const int stride = cairo_image_surface_get_stride(B.GetSurface());
  // The transparent form takes its pixels from this copy. The opaque form reads the surface
  // itself, so the copy stays empty.
  const std::vector<TAlphaColor> plain = Transparent ? B.GetPixels() : std::vector<TAlphaColor>();
  // The test comes before the decrement, so the unsigned counter runs from h - 1 down to 0 and
  // stops without wrapping into the body.
  for (uint32_t row = h; row-- > 0;) {
    if (Transparent) {
      for (uint32_t x = 0; x < w; ++x) Put32(out, plain[static_cast<size_t>(row) * w + x]);
    } else {
      const auto* src = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(row) * stride);
      for (uint32_t x = 0; x < w; ++x) {
        const uint32_t p = src[x];  // premultiplied: already composited over black
        out.push_back(static_cast<uint8_t>(p));
        out.push_back(static_cast<uint8_t>(p >> 8));
        out.push_back(static_cast<uint8_t>(p >> 16));
      }
      out.insert(out.end(), rowBytes - w * 3, 0);
    }
  }
  return out;
}

}  // namespace

TZKRasterGraphicFM::TZKRasterGraphicFM() : FBitmap(std::make_unique<TBitmap>()) {}

TZKRasterGraphicFM::TZKRasterGraphicFM(int32_t AWidth, int32_t AHeight, bool ATransparent)
    : FBitmap(std::make_unique<TBitmap>(AWidth, AHeight)), FTransparent(ATransparent) {}

TZKRasterGraphicFM::TZKRasterGraphicFM(std::unique_ptr<TBitmap> Bitmap, bool ATransparent)
    : FBitmap(Bitmap ? std::move(Bitmap) : std::make_unique<TBitmap>()), FTransparent(ATransparent) {}

TZKRasterGraphicFM::TZKRasterGraphicFM(const TBitmap& Bitmap, bool ATransparent)
    : FBitmap(Bitmap.Clone()), FTransparent(ATransparent) {}

std::vector<uint8_t> TZKRasterGraphicFM::GetEncodedBytes() const { return EncodeBMP(*FBitmap, FTransparent); }

std::vector<uint8_t> TZKRasterGraphicFM::GetPNGBytes() const {
  if (FBitmap->IsEmpty()) return {};
  TBytesStream s;
  FBitmap->SaveToStream(s);
  return s.GetBytes();
}

bool TZKRasterGraphicFM::GetEncodedBytesAs(TZKGraphicType Kind, std::vector<uint8_t>& Out) const {
  if (Kind == zkgkPNG) {
    Out = GetPNGBytes();
    return true;
  }
  return TZKGraphicFM::GetEncodedBytesAs(Kind, Out);
}

std::unique_ptr<TZKEncodedGraphicFM> TZKRasterGraphicFM::ToPNGGraphic() const {
  return std::make_unique<TZKEncodedGraphicFM>(zkgkPNG, GetPNGBytes(), GetWidth(), GetHeight());
}

std::unique_ptr<TZKGraphicFM> TZKRasterGraphicFM::Clone() const {
  return std::make_unique<TZKRasterGraphicFM>(*FBitmap, FTransparent);
}

void TZKRasterGraphicFM::Assign(TPersistent* Source) {
  if (auto* r = ObjectAs<TZKRasterGraphicFM>(Source)) {
    if (r == this) return;
    // The pixels are copied into the existing TBitmap, so references handed out by GetBitmap stay
    // valid.
    FBitmap->Assign(r->FBitmap.get());
    FTransparent = r->FTransparent;
    return;
  }
  if (auto* g = ObjectAs<TZKGraphicFM>(Source); g && g->GetGraphicType() == zkgkPNG) {
    // This path replaces the pixels and leaves FTransparent at its present value.
    const std::vector<uint8_t> bytes = g->GetEncodedBytes();
    TReadOnlyMemoryStream s(bytes);
    FBitmap->LoadFromStream(s);  // leaves the bitmap as it was when it fails
    return;
  }
  TZKGraphicFM::Assign(Source);
}

// ---- TZKGraphicHandler ---------------------------------------------------------

std::unique_ptr<TZKRasterGraphicFM> TZKGraphicHandler::CreateBitmap(int32_t Width, int32_t Height, bool Transparent,
                                                                    int32_t PixelFormat) {
  return std::make_unique<TZKRasterGraphicFM>(Width, Height, Transparent);
}

bool TZKGraphicHandler::FillBitmapGraphic(TZKGraphicFM* Graphic, TAlphaColor Color) {
  auto* r = ObjectAs<TZKRasterGraphicFM>(Graphic);
  if (!r) return false;
  r->GetBitmap().Clear(Color);
  return true;
}

TCanvas* TZKGraphicHandler::GetBitmapCanvas(TZKGraphicFM* Graphic) {
  auto* r = ObjectAs<TZKRasterGraphicFM>(Graphic);
  // The canvas belongs to the picture's bitmap, so the caller must not delete it or use it after
  // the picture is gone.
  return r ? &r->GetBitmap().GetCanvas() : nullptr;
}

}  // namespace zk
