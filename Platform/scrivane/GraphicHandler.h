// TZKGraphicHandler: what the document component knows about picture files.
//
// It recognises PNG, JPEG, GIF, BMP, TIFF and ICO data by their first bytes,
// reads the pixel size from their headers, and makes the picture objects that
// picture items hold (TZKGraphicFM). Every header reader checks each offset
// and length against the data it was given: damaged or truncated data gives
// "unknown" (kind zkgkNone, size 0 x 0), never a read outside the buffer.
//
// Picture objects are made per kind through a small table: by default every
// kind is a TZKEncodedGraphicFM (the encoded bytes with their size); the
// drawing layer registers its own class for the kinds it can decode
// (RegisterGraphicKind), so that documents read from files come back with
// pictures it can draw. Whatever the class, the encoded bytes are kept: they
// are what the native format stores and what exports write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rtl/Stream.h"
#include "rtl/UString.h"
#include "fmx/Types.h"
#include "scrivane/Graphic.h"

namespace zk {

class TCanvas;
class TZKRasterGraphicFM;

// Kind and size of a picture as its header gives them.
struct TZKGraphicInfo {
  TZKGraphicType Type = zkgkNone;
  int32_t Width = 0;   // pixels; 0 when the header does not give a valid size
  int32_t Height = 0;
  bool HasSize() const { return Width > 0 && Height > 0; }
};

// How pictures of one kind are made and filled from encoded bytes. Load
// receives bytes whose kind and size were checked (Info) and fills Graphic,
// which Create made; it raises on data it cannot use.
struct TZKGraphicKindHandler {
  std::function<std::unique_ptr<TZKGraphicFM>()> Create;
  std::function<void(TZKGraphicFM& Graphic, std::vector<uint8_t> Bytes, const TZKGraphicInfo& Info)> Load;
};

class TZKGraphicHandler {
 public:
  // Bytes the handler looks at to tell a picture's kind.
  static constexpr size_t SignatureSize = 32;

  // The kind of the picture whose bytes start at the stream's position, which
  // is left where it was; zkgkNone (11) when the bytes are no picture the
  // handler knows.
  static TZKGraphicType GetStreamGraphicType(TStream& Stream);
  // The same for bytes in memory.
  static TZKGraphicType GetGraphicType(const uint8_t* Data, size_t Size);
  static TZKGraphicType GetGraphicType(const std::vector<uint8_t>& Bytes) {
    return GetGraphicType(Bytes.data(), Bytes.size());
  }
  // Kind and size from the headers; false when the kind is unknown. A known
  // kind whose header is damaged or cut short answers true with size 0 x 0.
  static bool GetGraphicInfo(const uint8_t* Data, size_t Size, TZKGraphicInfo& Info);
  static bool GetGraphicInfo(const std::vector<uint8_t>& Bytes, TZKGraphicInfo& Info) {
    return GetGraphicInfo(Bytes.data(), Bytes.size(), Info);
  }

  // An empty picture of kind Type (0..6); null for zkgkNone and other numbers.
  static std::unique_ptr<TZKGraphicFM> CreateGraphicByType(int Type);
  // Fills Graphic with the picture in Stream (from its position to the end).
  // The data must be a picture of Graphic's own kind with a valid size;
  // otherwise EScrivaneError "Invalid <kind> picture data" and Graphic is
  // left as it was.
  static void LoadGraphicFromStream(TZKGraphicFM& Graphic, TStream& Stream);
  // A new picture of whatever kind the bytes are; null when they are no
  // picture the handler can use (unknown kind or damaged header).
  static std::unique_ptr<TZKGraphicFM> LoadFromStream(TStream& Stream);
  static std::unique_ptr<TZKGraphicFM> CreateFromBytes(std::vector<uint8_t> Bytes);
  // A picture of kind Type from bytes that were stored with it; the kind of
  // the bytes must be Type (EScrivaneError "Invalid <kind> picture data").
  // A stored size of 0 x 0 takes the header's.
  static std::unique_ptr<TZKGraphicFM> CreateFromStoredBytes(TZKGraphicType Type, std::vector<uint8_t> Bytes,
                                                             int32_t Width, int32_t Height);
  // A copy of Graphic that the caller owns.
  static std::unique_ptr<TZKGraphicFM> Clone(const TZKGraphicFM& Graphic);

  // File extension (without the dot) and MIME type of a kind: "png",
  // "image/png"; "bin" and "application/octet-stream" for unknown kinds.
  static UnicodeString GetGraphicExt(TZKGraphicType Type);
  static UnicodeString GetGraphicExt(const TZKGraphicFM& Graphic) { return GetGraphicExt(Graphic.GetGraphicType()); }
  static std::string GetMimeType(TZKGraphicType Type);
  // A short name of the kind for messages: "PNG", "JPEG", "GIF", "bitmap",
  // "TIFF", "icon", "metafile"; "unknown" otherwise.
  static UnicodeString GetKindName(TZKGraphicType Type);

  // Replaces how pictures of kind Type (0..6) are made and loaded; an empty
  // handler brings the default back. Not locked: register before documents
  // are read in other threads.
  static void RegisterGraphicKind(TZKGraphicType Type, TZKGraphicKindHandler Handler);

  // ---- bitmaps (implemented with the raster pictures, RasterGraphic.cpp) -----------------
  // A new raster picture of this size with every pixel transparent.
  static std::unique_ptr<TZKRasterGraphicFM> CreateBitmap(int32_t Width, int32_t Height, bool Transparent,
                                                          int32_t PixelFormat = 0);
  // Sets every pixel of a raster picture to Color; false for other pictures.
  static bool FillBitmapGraphic(TZKGraphicFM* Graphic, TAlphaColor Color);
  // The canvas of a raster picture; null for other pictures.
  static TCanvas* GetBitmapCanvas(TZKGraphicFM* Graphic);
};

}  // namespace zk
