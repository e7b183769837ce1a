// Raster pictures over bitmaps and the bitmap services of the graphic handler.
#include "scrivane/RasterGraphic.h"

#include <gtest/gtest.h>

#include "rtl/Stream.h"

namespace zk {
namespace {

// Puts four bytes together with the lowest first, as BMP stores numbers: 6C 00 00 00 gives 108.
// Each byte is widened to unsigned before the shift, because a top byte of 0x80 or more would not
// fit a signed int. At + 3 must lie inside the vector.
uint32_t Le32(const std::vector<uint8_t>& B, size_t At) {
  return uint32_t(B[At]) | (uint32_t(B[At + 1]) << 8) | (uint32_t(B[At + 2]) << 16) | (uint32_t(B[At + 3]) << 24);
}
// The sum is at most 0xFFFF, so plain int arithmetic is enough before narrowing.
uint16_t Le16(const std::vector<uint8_t>& B, size_t At) { return uint16_t(B[At] | (B[At + 1] << 8)); }

// A new picture has a size and is therefore not empty, although its pixels are all zero.
TEST(GraphicHandler, CreateBitmapMakesATransparentRasterPictureOfThatSize) {
  auto pic = TZKGraphicHandler::CreateBitmap(7, 3, true, 0);
  EXPECT_EQ(pic->GetGraphicType(), zkgkBitmap);
  EXPECT_EQ(pic->GetWidth(), 7);
  EXPECT_EQ(pic->GetHeight(), 3);
  EXPECT_FALSE(pic->IsEmpty());
  EXPECT_TRUE(pic->GetTransparent());
  for (TAlphaColor c : pic->GetBitmap().GetPixels()) EXPECT_EQ(c, 0u);
  EXPECT_FALSE(TZKGraphicHandler::CreateBitmap(5, 5, false, 32)->GetTransparent());
  // A negative size gives an empty picture, while one that is too large throws; callers have to
  // expect both outcomes.
  EXPECT_TRUE(TZKGraphicHandler::CreateBitmap(-4, 5, true)->IsEmpty());
  EXPECT_THROW(TZKGraphicHandler::CreateBitmap(100000, 5, true), EInvalidGraphicOperation);
}

// Both services need a picture with a bitmap behind it. For encoded pictures and null they answer
// false or null, so callers can try without checking the kind first.
TEST(GraphicHandler, FillAndCanvasWorkOnRasterPicturesOnly) {
  auto pic = TZKGraphicHandler::CreateBitmap(4, 4, true);
  EXPECT_TRUE(TZKGraphicHandler::FillBitmapGraphic(pic.get(), 0x80FF0000));
  EXPECT_EQ(TAlphaColorRec::A(pic->GetBitmap().GetPixel(3, 3)), 0x80);
  TCanvas* c = TZKGraphicHandler::GetBitmapCanvas(pic.get());
  ASSERT_NE(c, nullptr);
  // It is the bitmap's own canvas, not a copy, so what is drawn on it shows up in GetPixel at
  // once.
  EXPECT_EQ(c, &pic->GetBitmap().GetCanvas());
  c->GetFill().SetColor(TAlphaColors::Blue);
  c->FillRect({0, 0, 2, 2});
  EXPECT_EQ(pic->GetBitmap().GetPixel(1, 1), TAlphaColors::Blue);

  TZKEncodedGraphicFM encoded(zkgkPNG, {1, 2, 3}, 1, 1);
  EXPECT_FALSE(TZKGraphicHandler::FillBitmapGraphic(&encoded, TAlphaColors::Red));
  // The refused fill must leave the encoded bytes as they were.
  EXPECT_EQ(encoded.GetBytes(), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(TZKGraphicHandler::GetBitmapCanvas(&encoded), nullptr);
  EXPECT_FALSE(TZKGraphicHandler::FillBitmapGraphic(nullptr, 0));
  EXPECT_EQ(TZKGraphicHandler::GetBitmapCanvas(nullptr), nullptr);
}

// Checks the file field by field. Two corners get different colours, so a flipped row order or
// swapped channels would show.
TEST(RasterGraphic, TransparentPicturesAreEncodedAsBmpWithAlpha) {
  TZKRasterGraphicFM pic(3, 2, true);
  pic.GetBitmap().SetPixel(0, 0, 0x80FF0000);  // top-left: the last row of the file
  pic.GetBitmap().SetPixel(2, 1, 0xFF00FF00);  // bottom-right: the first row
  const std::vector<uint8_t> bmp = pic.GetEncodedBytes();
  // A file header of 14, an information header of 108 and 24 bytes of pixels make 146. A row of
  // three 4-byte pixels is 12 bytes long and needs no padding.
  ASSERT_EQ(bmp.size(), 14u + 108u + 3 * 2 * 4);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(Le32(bmp, 2), bmp.size());
  EXPECT_EQ(Le32(bmp, 10), 122u);  // pixel data offset
  EXPECT_EQ(Le32(bmp, 14), 108u);
  EXPECT_EQ(Le32(bmp, 18), 3u);
  EXPECT_EQ(Le32(bmp, 22), 2u);
  EXPECT_EQ(Le16(bmp, 28), 32);
  EXPECT_EQ(Le32(bmp, 30), 3u);  // bit fields
  EXPECT_EQ(Le32(bmp, 66), 0xFF000000u);  // alpha mask
  // Rows are stored from the bottom up. Pixel (2,1) is the third of the first stored row, at 122 +
  // 8 = 130; pixel (0,0) opens the second row, at 122 + 12 = 134.
  EXPECT_EQ(Le32(bmp, 122 + 2 * 4), 0xFF00FF00u);
  const uint32_t topLeft = Le32(bmp, 122 + 3 * 4);
  EXPECT_EQ(topLeft >> 24, 0x80u);
  // The alpha must match exactly, but a half-transparent colour channel may be off by one from
  // rounding.
  EXPECT_NEAR(int((topLeft >> 16) & 0xFF), 0xFF, 1);
}

// Without transparency the short 40-byte header and 24 bits per pixel are used, so the pixels
// begin at 14 + 40 = 54.
TEST(RasterGraphic, OpaquePicturesAreEncodedAsBmpWithoutAlpha) {
  TZKRasterGraphicFM pic(3, 1, false);
  pic.GetBitmap().SetPixel(0, 0, 0xFF102030);
  pic.GetBitmap().SetPixel(1, 0, 0x00FFFFFF);  // transparent: black
  const std::vector<uint8_t> bmp = pic.GetEncodedBytes();
  ASSERT_EQ(bmp.size(), 14u + 40u + 12u);  // 9 bytes of pixels padded to 12
  EXPECT_EQ(Le16(bmp, 28), 24);
  EXPECT_EQ(Le32(bmp, 30), 0u);
  EXPECT_EQ(bmp[54], 0x30);  // blue, green, red
  EXPECT_EQ(bmp[55], 0x20);
  EXPECT_EQ(bmp[56], 0x10);
  EXPECT_EQ(bmp[57], 0);
  // A picture without a size gives no bytes at all, not a file with headers only.
  EXPECT_TRUE(TZKRasterGraphicFM().GetEncodedBytes().empty());
}

// Encodes to PNG and decodes again. PNG loses nothing, so the colour can be compared exactly at
// the end.
TEST(RasterGraphic, PngFormRoundTripsThroughAnEncodedPicture) {
  TZKRasterGraphicFM pic(4, 4);
  pic.GetBitmap().Clear(TAlphaColors::Olive);
  auto png = pic.ToPNGGraphic();
  EXPECT_EQ(png->GetGraphicType(), zkgkPNG);
  EXPECT_EQ(png->GetWidth(), 4);
  EXPECT_EQ(png->GetBytes(), pic.GetPNGBytes());
  TZKRasterGraphicFM back;
  back.Assign(png.get());
  EXPECT_EQ(back.GetWidth(), 4);
  EXPECT_EQ(back.GetBitmap().GetPixel(3, 3), TAlphaColors::Olive);
  EXPECT_TRUE(TZKRasterGraphicFM().GetPNGBytes().empty());
}

TEST(RasterGraphic, AssignCopiesRasterPicturesAndRefusesWhatItCannotRead) {
  TZKRasterGraphicFM a(2, 2, false);
  a.GetBitmap().SetPixel(1, 1, TAlphaColors::Maroon);
  TZKRasterGraphicFM b;
  b.Assign(&a);
  EXPECT_FALSE(b.GetTransparent());
  EXPECT_EQ(b.GetBitmap().GetPixel(1, 1), TAlphaColors::Maroon);
  // The clone is taken before the source pixel is cleared. Finding the old colour in it afterwards
  // proves that it has a bitmap of its own.
  auto clone = a.Clone();
  a.GetBitmap().SetPixel(1, 1, 0);
  EXPECT_EQ(static_cast<TZKRasterGraphicFM*>(clone.get())->GetBitmap().GetPixel(1, 1), TAlphaColors::Maroon);

  // The kind says PNG, so decoding is tried and fails on the content with EInvalidGraphic. The
  // JPEG below is refused for its kind, with EConvertError.
  TZKEncodedGraphicFM brokenPng(zkgkPNG, {0x89, 'P', 'N', 'G', 1, 2, 3}, 5, 5);
  EXPECT_THROW(b.Assign(&brokenPng), EInvalidGraphic);
  EXPECT_EQ(b.GetWidth(), 2);  // unchanged
  TZKEncodedGraphicFM jpeg(zkgkJPEG, {0xFF, 0xD8}, 1, 1);
  EXPECT_THROW(b.Assign(&jpeg), EConvertError);
}

// Three ways to build from a bitmap: a unique_ptr is taken over, a reference is copied, and a null
// pointer gives an empty picture.
TEST(RasterGraphic, TakesOverOrCopiesABitmap) {
  auto bmp = std::make_unique<TBitmap>(3, 3);
  // Kept for comparing after the move. It stays valid because the picture now owns the very same
  // object.
  TBitmap* raw = bmp.get();
  TZKRasterGraphicFM owner(std::move(bmp));
  EXPECT_EQ(&owner.GetBitmap(), raw);
  TZKRasterGraphicFM copy(*raw);
  EXPECT_NE(&copy.GetBitmap(), raw);
  EXPECT_EQ(copy.GetWidth(), 3);
  TZKRasterGraphicFM fromNull(std::unique_ptr<TBitmap>{});
  EXPECT_TRUE(fromNull.IsEmpty());
  // Encoded pictures take raster pictures as bitmap-kind BMP files.
  TZKEncodedGraphicFM stored;
  stored.Assign(&owner);
  EXPECT_EQ(stored.GetGraphicType(), zkgkBitmap);
  EXPECT_EQ(stored.GetWidth(), 3);
  EXPECT_EQ(stored.GetBytes(), owner.GetEncodedBytes());
}

// A picture created for a kind keeps that kind on assignment, so the raster source is converted to
// PNG. One without a kind would take it as BMP.
TEST(GraphicHandler, APictureMadeForPNGTakesARasterPictureAsPNGBytes) {
  auto raster = TZKGraphicHandler::CreateBitmap(6, 4, true);
  TZKGraphicHandler::FillBitmapGraphic(raster.get(), 0xFF336699);
  std::unique_ptr<TZKGraphicFM> png = TZKGraphicHandler::CreateGraphicByType(zkgkPNG);
  png->Assign(raster.get());
  EXPECT_EQ(png->GetGraphicType(), zkgkPNG);
  EXPECT_EQ(png->GetWidth(), 6);
  EXPECT_EQ(png->GetHeight(), 4);
  const std::vector<uint8_t> bytes = png->GetEncodedBytes();
  EXPECT_EQ(bytes, raster->GetPNGBytes());
  TZKGraphicInfo info;
  // Reads kind and width from the bytes themselves, so they are proved to be PNG and not merely
  // labelled so.
  ASSERT_TRUE(TZKGraphicHandler::GetGraphicInfo(bytes, info));
  EXPECT_EQ(info.Type, zkgkPNG);
  EXPECT_EQ(info.Width, 6);
  // And back: the pixels come through.
  TZKRasterGraphicFM again;
  again.Assign(png.get());
  EXPECT_EQ(again.GetBitmap().GetPixels(), raster->GetBitmap().GetPixels());
}

// The kind fixed at creation decides: JPEG cannot be made from a bitmap and is refused, while BMP
// can.
TEST(GraphicHandler, PicturesMadeForAKindRefuseWhatCannotBecomeThatKind) {
  auto raster = TZKGraphicHandler::CreateBitmap(2, 2, true);
  std::unique_ptr<TZKGraphicFM> jpeg = TZKGraphicHandler::CreateGraphicByType(zkgkJPEG);
  // Caught by hand because the message is checked as well; EXPECT_THROW would only look at the
  // type. FAIL covers the case that nothing is thrown.
  try {
    jpeg->Assign(raster.get());
    FAIL() << "no error";
  } catch (const EScrivaneError& E) {
    EXPECT_EQ(E.Message(), u"Cannot convert a bitmap picture to JPEG");
  }
  EXPECT_TRUE(jpeg->IsEmpty());  // unchanged
  // A picture without a kind takes the source's; one of the same kind copies.
  TZKEncodedGraphicFM any;
  any.Assign(raster.get());
  EXPECT_EQ(any.GetGraphicType(), zkgkBitmap);
  EXPECT_EQ(any.GetEncodedBytes(), raster->GetEncodedBytes());
  std::unique_ptr<TZKGraphicFM> bmp = TZKGraphicHandler::CreateGraphicByType(zkgkBitmap);
  bmp->Assign(raster.get());
  EXPECT_EQ(bmp->GetEncodedBytes(), raster->GetEncodedBytes());
}

}  // namespace
}  // namespace zk
