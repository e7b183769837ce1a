// Bitmaps: size limits, pixel access with premultiplied alpha, PNG pictures.
#include "fmx/Bitmap.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "rtl/Stream.h"

namespace zk {
namespace {

// Returns the largest difference of the four 8-bit channels, alpha included, not their sum, so a
// tolerance of 1 lets each channel be off by one step. 0x80FF8040 against 0x80FE8041 gives 1.
int ChannelDistance(TAlphaColor A, TAlphaColor B) {
  int d = 0;
  for (int shift = 0; shift < 32; shift += 8)
    d = std::max(d, std::abs(int((A >> shift) & 0xFF) - int((B >> shift) & 0xFF)));
  return d;
}

TBytes SavePNG(const TBitmap& B) {
  TBytesStream s;
  B.SaveToStream(s);
  return s.GetBytes();
}

TEST(Bitmap, NewBitmapHasItsSizeAndTransparentPixels) {
  TBitmap b(3, 2);
  EXPECT_EQ(b.GetWidth(), 3);
  EXPECT_EQ(b.GetHeight(), 2);
  EXPECT_FALSE(b.IsEmpty());
  for (TAlphaColor c : b.GetPixels()) EXPECT_EQ(c, 0u);
  EXPECT_TRUE(TBitmap().IsEmpty());
  // A negative side counts as 0 instead of raising, and one side of 0 is enough to make the bitmap
  // empty, whatever the height.
  TBitmap negative(-5, 4);
  EXPECT_EQ(negative.GetWidth(), 0);
  EXPECT_TRUE(negative.IsEmpty());
}

TEST(Bitmap, SizesBeyondTheLimitsAreRefusedAndTheBitmapIsKept) {
  TBitmap b(4, 4);
  b.SetPixel(1, 1, TAlphaColors::Red);
  struct Case { int32_t W, H; };
  // The first two go one past the limit on a single side. The last has an area of about 4.6e18,
  // which overflows 32-bit arithmetic and, at 4 bytes a pixel, signed 64-bit arithmetic as well.
  const Case cases[] = {{TBitmap::MaxSide + 1, 1}, {1, TBitmap::MaxSide + 1}, {20000, 20000}, {INT32_MAX, INT32_MAX}};
  for (const Case& c : cases) {
    // The same bitmap goes through all the cases, so SetSize has to refuse before it gives up the
    // old pixels: the size and the red pixel are read again after each refusal.
    EXPECT_THROW(b.SetSize(c.W, c.H), EInvalidGraphicOperation) << c.W << " x " << c.H;
    EXPECT_EQ(b.GetWidth(), 4);
    EXPECT_EQ(b.GetPixel(1, 1), TAlphaColors::Red);
  }
  try {
    b.SetSize(40000, 1);
    FAIL();
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_EQ(e.Message(), u"Bitmap size 40000 x 1 is out of range");
  }
}

TEST(Bitmap, PixelsReadBackAsTheyWereSetDespitePremultipliedStorage) {
  struct Case { TAlphaColor Set; TAlphaColor Expected; int Tolerance; };
  // Why one step can be lost: with alpha 128, green 128 is scaled to 128 * 128 / 255 = 64.25 and
  // kept as 64, and 64 * 255 / 128 = 127.5 on the way back. With alpha 1, white is kept as 1 and 1
  // * 255 / 1 is exactly 255 again.
  const Case cases[] = {
      {0xFFFF8040, 0xFFFF8040, 0},  // opaque: exact
      {0x80FF8040, 0x80FF8040, 1},  // half transparent: within one step
      {0x01FFFFFF, 0x01FFFFFF, 0},  // nearly transparent white keeps its colour
      {0x00FF0000, 0x00000000, 0},  // fully transparent has no colour
  };
  TBitmap b(2, 2);
  for (const Case& c : cases) {
    b.SetPixel(1, 0, c.Set);
    EXPECT_LE(ChannelDistance(b.GetPixel(1, 0), c.Expected), c.Tolerance) << std::hex << c.Set;
    // Scaling touches the colour channels but not alpha, so alpha has to match exactly even where
    // the colour has a tolerance.
    EXPECT_EQ(TAlphaColorRec::A(b.GetPixel(1, 0)), TAlphaColorRec::A(c.Expected));
  }
  // The stored form is premultiplied: half-transparent red is (128, 128, 0, 0).
  b.SetPixel(0, 0, 0x80FF0000);
  // Drawing that cairo still holds back has to reach the surface's memory before that memory is
  // read directly.
  b.Flush();
  // cairo keeps an ARGB pixel as one 32-bit word in the machine's own byte order, so reading whole
  // words gives the same constant on any platform. Word 0 is pixel (0, 0) whatever the row stride
  // is.
  const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(b.GetSurface()));
  EXPECT_EQ(data[0], 0x80800000u);
}

TEST(Bitmap, PixelAccessOutsideTheBitmapRaises) {
  TBitmap b(3, 3);
  // Coordinates run from 0 to size - 1, so 3 is the first bad value on either axis. The extreme
  // pair would overflow an index that was computed before the check.
  const std::pair<int, int> bad[] = {{-1, 0}, {0, -1}, {3, 0}, {0, 3}, {INT32_MIN, INT32_MAX}};
  for (auto [x, y] : bad) {
    EXPECT_THROW(b.GetPixel(x, y), EArgumentOutOfRangeException);
    EXPECT_THROW(b.SetPixel(x, y, 0), EArgumentOutOfRangeException);
  }
  try {
    b.GetPixel(3, 1);
  } catch (const EArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.Message(), u"Pixel (3, 1) is outside the bitmap");
  }
  EXPECT_THROW(TBitmap().GetPixel(0, 0), EArgumentOutOfRangeException);
}

TEST(Bitmap, ClearAndSetPixelsReplaceEveryPixel) {
  TBitmap b(3, 2);
  b.Clear(0x80336699);
  for (TAlphaColor c : b.GetPixels()) EXPECT_LE(ChannelDistance(c, 0x80336699), 1);
  std::vector<TAlphaColor> px = {1, 2, 3, 4, 5, 6};
  // Full alpha makes the values survive premultiplying unchanged, so the comparison below can be
  // exact. With alpha 0 the small numbers would all read back as 0.
  for (auto& c : px) c = 0xFF000000 | c;
  b.SetPixels(px);
  EXPECT_EQ(b.GetPixels(), px);
  // Pixels are listed row by row: (2, 1) is at index 1 * 3 + 2 = 5, the sixth value.
  EXPECT_EQ(b.GetPixel(2, 1), 0xFF000006u);
  try {
    b.SetPixels({1, 2});
    FAIL();
  } catch (const EArgumentException& e) {
    EXPECT_EQ(e.Message(), u"Pixel count does not match the bitmap size");
  }
}

TEST(Bitmap, PngRoundTripKeepsSizeAndPixels) {
  TBitmap b(5, 3);
  b.Clear(TAlphaColors::White);
  b.SetPixel(0, 0, TAlphaColors::Red);
  b.SetPixel(4, 2, 0x8000FF00);
  b.SetPixel(2, 1, 0);
  const TBytes png = SavePNG(b);
  // A PNG begins with an 8-byte signature whose second to fourth bytes spell PNG. The size check
  // has to stop the test before the bytes are indexed.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');

  TBitmap back;
  TBytesStream in(png);
  back.LoadFromStream(in);
  ASSERT_EQ(back.GetWidth(), 5);
  ASSERT_EQ(back.GetHeight(), 3);
  EXPECT_EQ(back.GetPixel(0, 0), TAlphaColors::Red);
  EXPECT_EQ(back.GetPixel(1, 0), TAlphaColors::White);
  EXPECT_LE(ChannelDistance(back.GetPixel(4, 2), 0x8000FF00), 1);
  EXPECT_EQ(back.GetPixel(2, 1), 0u);
  int32_t w = 0, h = 0;
  // The size comes from the encoded bytes alone, without decoding into a bitmap; w and h start at
  // 0, so 5 and 3 must have been set by the call.
  EXPECT_TRUE(TBitmap::ReadPNGSize(png.data(), png.size(), w, h));
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 3);
}

TEST(Bitmap, LoadingLeavesTheStreamJustBehindThePicture) {
  TBitmap a(2, 2), c(3, 1);
  a.Clear(TAlphaColors::Blue);
  c.Clear(TAlphaColors::Yellow);
  TMemoryStream s;
  a.SaveToStream(s);
  // The end of the first picture is where the second begins. A loader that reads ahead in blocks
  // and does not go back would miss this position, and the next load would start in the middle of
  // a picture.
  const int64_t first = s.GetPosition();
  c.SaveToStream(s);
  s.SetPosition(0);
  TBitmap r;
  r.LoadFromStream(s);
  EXPECT_EQ(s.GetPosition(), first);
  EXPECT_EQ(r.GetPixel(1, 1), TAlphaColors::Blue);
  r.LoadFromStream(s);
  EXPECT_EQ(r.GetWidth(), 3);
  EXPECT_EQ(r.GetPixel(2, 0), TAlphaColors::Yellow);
}

TEST(Bitmap, OpaquePngPicturesLoadAsOpaquePixels) {
  // An RGB picture without alpha, as other programs write them.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2, 1);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::vector<uint8_t> png;
  // cairo takes a plain function pointer, so the lambda may capture nothing and gets the vector
  // through the closure argument. It appends, because cairo can hand over the picture in several
  // pieces.
  cairo_surface_write_to_png_stream(
      s,
      [](void* c, const unsigned char* d, unsigned int n) {
        auto* v = static_cast<std::vector<uint8_t>*>(c);
        v->insert(v->end(), d, d + n);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(s);
  TBitmap b;
  TBytesStream in(png);
  b.LoadFromStream(in);
  // The expected blue has alpha 0xFF, which the picture does not contain, so loading has to supply
  // it.
  EXPECT_EQ(b.GetPixel(0, 0), TAlphaColors::Blue);
  EXPECT_EQ(b.GetPixel(1, 0), TAlphaColors::Blue);
}

TEST(Bitmap, MalformedPicturesRaiseAndKeepTheBitmap) {
  TBitmap good(1, 1);
  good.Clear(TAlphaColors::Red);
  TBytes png = SavePNG(good);
  TBytes truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  TBytes corrupt = png;
  // After the 8-byte signature come the header chunk's length (bytes 8 to 11), its type (12 to
  // 15), width (16 to 19), height (20 to 23), five single-byte fields and the checksum at 29 to
  // 32. Numbers are stored high byte first.
  corrupt[30] ^= 0xFF;  // the header's checksum
  TBytes huge = png;
  huge[16] = 0x7F;  // width 0x7F000001 in the header
  TBytes zero = png;
  // The picture is 1 x 1, so its width bytes are 0, 0, 0, 1 and clearing the last one gives 0.
  zero[19] = 0;  // width 0
  const std::pair<const char*, TBytes> cases[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!', '!', '!', '!', '!', '!',
                '!', '!', '!', '!', '!'}},
      {"signature only", TBytes(png.begin(), png.begin() + 8)},
      {"truncated", truncated},
      {"corrupt", corrupt},
      {"huge", huge},
      {"zero width", zero},
  };
  for (const auto& [name, bytes] : cases) {
    TBitmap b(2, 2);
    b.Clear(TAlphaColors::Lime);
    TBytesStream in(bytes);
    // Loading must not replace the old picture until the new one is known to be good; the lime 2 x
    // 2 bitmap is fresh for each case and has to be intact afterwards.
    EXPECT_THROW(b.LoadFromStream(in), EInvalidGraphic) << name;
    EXPECT_EQ(b.GetWidth(), 2) << name;
    EXPECT_EQ(b.GetPixel(1, 1), TAlphaColors::Lime) << name;
  }
  TBitmap b;
  // The changed width also makes the header's checksum wrong, yet the size message is expected, so
  // the size has to be judged before the checksum. The number is 0x7F000001 in decimal.
  TBytesStream in(huge);
  try {
    b.LoadFromStream(in);
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), u"Bitmap image size 2130706433 x 1 is out of range");
  }
  TBytesStream text(TBytes{'x'});
  try {
    b.LoadFromStream(text);
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), u"Bitmap image is not valid");
  }
}

TEST(Bitmap, DamagedPicturesEitherLoadOrRaiseButNeverCrash) {
  TBitmap good(6, 5);
  // Red is x * 40 and blue is y * 50, both at most 200, so neither spills into the next channel.
  // Pixel (5, 4) becomes 0x80C800C8.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) good.SetPixel(x, y, 0x80000000u | uint32_t(x * 40) << 16 | uint32_t(y * 50));
  const TBytes png = SavePNG(good);
  uint32_t seed = 12345;
  // The fixed seed makes each run damage the same bytes, so a failure can be repeated. Unsigned
  // arithmetic wraps without undefined behaviour, and the shift drops the low bits, which repeat
  // after short periods in such a generator.
  auto next = [&seed] { seed = seed * 1103515245u + 12345u; return seed >> 8; };
  int loaded = 0, refused = 0;
  for (int round = 0; round < 300; ++round) {
    TBytes bytes = png;
    const int changes = 1 + static_cast<int>(next() % 4);
    // The signature in the first 8 bytes is left whole; otherwise many rounds would be refused at
    // once and never reach the code behind it.
    for (int i = 0; i < changes; ++i) bytes[8 + next() % (bytes.size() - 8)] = static_cast<uint8_t>(next());
    // About one round in five is also cut short, to a length from 8 to one byte less than the
    // whole.
    if (next() % 5 == 0) bytes.resize(8 + next() % (bytes.size() - 8));
    TBitmap b;
    TBytesStream in(bytes);
    try {
      b.LoadFromStream(in);
      ++loaded;
      EXPECT_LE(b.GetWidth(), TBitmap::MaxSide);
    } catch (const EInvalidGraphic&) {
      // Other exception types are not caught here and so fail the test: damage may be reported as
      // EInvalidGraphic and in no other way.
      ++refused;
      EXPECT_TRUE(b.IsEmpty());
    }
  }
  EXPECT_EQ(loaded + refused, 300);
  EXPECT_GT(refused, 0);
}

TEST(Bitmap, AnEmptyBitmapCannotBeSaved) {
  TBitmap b;
  TMemoryStream s;
  try {
    b.SaveToStream(s);
    FAIL();
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_EQ(e.Message(), u"Cannot save an empty bitmap");
  }
  // The refusal has to come before the first byte is written, so that no partial picture is left
  // in the stream.
  EXPECT_EQ(s.GetSize(), 0);
}

TEST(Bitmap, FilesHoldPngPictures) {
  const std::string dir = ::testing::TempDir();
  const UnicodeString name = U(dir + "zk_bitmap_test.png");
  TBitmap b(2, 2);
  b.SetPixel(1, 0, TAlphaColors::Navy);
  b.SaveToFile(name);
  TBitmap r;
  r.LoadFromFile(name);
  EXPECT_EQ(r.GetPixel(1, 0), TAlphaColors::Navy);
  EXPECT_EQ(r.GetPixel(0, 0), 0u);
  std::remove((dir + "zk_bitmap_test.png").c_str());
}

TEST(Bitmap, AssignCopiesPixelsAndRefusesOtherClasses) {
  TBitmap a(3, 3);
  a.SetPixel(2, 2, TAlphaColors::Teal);
  TBitmap b;
  b.Assign(&a);
  EXPECT_EQ(b.GetWidth(), 3);
  EXPECT_EQ(b.GetPixel(2, 2), TAlphaColors::Teal);
  a.SetPixel(2, 2, 0);
  EXPECT_EQ(b.GetPixel(2, 2), TAlphaColors::Teal);  // a copy, not shared
  // Assigning a bitmap to itself must not drop the pixels before they are copied.
  b.Assign(&b);
  EXPECT_EQ(b.GetPixel(2, 2), TAlphaColors::Teal);
  EXPECT_EQ(b.Clone()->GetPixel(2, 2), TAlphaColors::Teal);
  TPersistent other;
  EXPECT_THROW(b.Assign(&other), EConvertError);
}

TEST(Bitmap, ResizingKeepsTheCanvasUsable) {
  TBitmap b(2, 2);
  TCanvas& c = b.GetCanvas();
  // The canvas reference was taken at 2 x 2 and has to stay valid while the surface behind it
  // changes. Pixel (5, 5) did not exist before, so a canvas still tied to the old surface could
  // not colour it.
  b.SetSize(6, 6);
  c.GetFill().SetColor(TAlphaColors::Red);
  c.FillRect({4, 4, 6, 6});
  EXPECT_EQ(b.GetPixel(5, 5), TAlphaColors::Red);
  EXPECT_EQ(&b.GetCanvas(), &c);
}

}  // namespace
}  // namespace zk
