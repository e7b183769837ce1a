// Bitmaps: pixels in memory with a canvas to draw on, stored as PNG.
//
// A TBitmap owns a Cairo image surface of 32-bit ARGB pixels with
// premultiplied alpha. Its public surface speaks plain (not premultiplied)
// TAlphaColor values: GetPixel and SetPixel convert, so a pixel set with alpha
// 128 reads back with alpha 128 and colour channels within one step of what
// was set (a fully transparent pixel always reads back as 0).
//
// Sizes are limited to MaxSide pixels per side and MaxPixels pixels in all;
// a larger size raises EInvalidGraphicOperation and leaves the bitmap as it
// was. PNG pictures are read and written through streams; a picture that is
// not a valid PNG, or one whose size is beyond the limits, raises
// EInvalidGraphic and leaves the bitmap as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fmx/Canvas.h"
#include "fmx/Types.h"
#include "rtl/Exceptions.h"
#include "rtl/Object.h"
#include "rtl/Stream.h"

typedef struct _cairo_surface cairo_surface_t;

namespace zk {

// Picture data that cannot be read.
ZK_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
// A picture operation that cannot be done (a size beyond the limits, saving
// an empty bitmap).
ZK_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)

class TBitmap : public TPersistent {
  ZK_CLASS(TBitmap, TPersistent)

  static constexpr int32_t MaxSide = 32767;
  static constexpr int64_t MaxPixels = int64_t(64) * 1024 * 1024;
  // PNG data longer than this is refused before it is decoded.
  static constexpr int64_t MaxStreamBytes = int64_t(256) * 1024 * 1024;

  // An empty bitmap (0 x 0).
  TBitmap();
  // A bitmap of this size with every pixel transparent (0). Negative sizes
  // count as 0.
  TBitmap(int32_t AWidth, int32_t AHeight);
  ~TBitmap() override;

  int32_t GetWidth() const { return FWidth; }
  int32_t GetHeight() const { return FHeight; }
  bool IsEmpty() const { return FWidth <= 0 || FHeight <= 0; }
  // Changes the size; every pixel becomes transparent (0). Negative sizes
  // count as 0. The canvas stays usable (its scenes and states are dropped).
  void SetSize(int32_t AWidth, int32_t AHeight);
  void SetWidth(int32_t V) { SetSize(V, FHeight); }
  void SetHeight(int32_t V) { SetSize(FWidth, V); }

  // The canvas of this bitmap, made on first use.
  TCanvas& GetCanvas();

  // Sets every pixel to Color exactly.
  void Clear(TAlphaColor Color);
  // The colour of one pixel; EArgumentOutOfRangeException
  // "Pixel (%d, %d) is outside the bitmap" for a position outside it.
  TAlphaColor GetPixel(int32_t X, int32_t Y) const;
  void SetPixel(int32_t X, int32_t Y, TAlphaColor Color);
  // Every pixel, row by row from the top-left one.
  std::vector<TAlphaColor> GetPixels() const;
  // Replaces every pixel; EArgumentException "Pixel count does not match the
  // bitmap size" when the count is not Width x Height.
  void SetPixels(const std::vector<TAlphaColor>& Pixels);

  // Writes the bitmap as a PNG picture at the stream's position;
  // EInvalidGraphicOperation "Cannot save an empty bitmap" for an empty one.
  void SaveToStream(TStream& Stream) const;
  // Reads a PNG picture from the stream's position to its end.
  void LoadFromStream(TStream& Stream);
  // The PNG picture into a file, whole or not at all (SaveToFileAtomically).
  void SaveToFile(const UnicodeString& FileName) const;
  void LoadFromFile(const UnicodeString& FileName);
  // The size of a PNG picture from its header, without decoding it; false
  // when the bytes do not start like a PNG picture.
  static bool ReadPNGSize(const uint8_t* Data, size_t Size, int32_t& AWidth, int32_t& AHeight);

  // Copies the pixels of another bitmap; other sources raise the assignment
  // error.
  void Assign(TPersistent* Source) override;
  std::unique_ptr<TBitmap> Clone() const;

  // The Cairo surface (for the drawing code of this layer). Pixels written
  // directly must be followed by MarkDirty.
  cairo_surface_t* GetSurface() const { return FSurface; }
  void Flush() const;
  void MarkDirty();

 private:
  // Takes over NewSurface (an ARGB32 image surface of this size).
  void ReplaceSurface(cairo_surface_t* NewSurface, int32_t AWidth, int32_t AHeight);
  void CheckPosition(int32_t X, int32_t Y) const;

  cairo_surface_t* FSurface = nullptr;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::unique_ptr<TCanvas> FCanvas;
};

}  // namespace zk
