/*
 * Recognises picture data by its first bytes, reads the pixel size from the header without
 * decoding the image, and makes picture objects through a table with one Create and Load pair per
 * kind. Data passes through Detect, then the size reader of the detected kind, then the table's
 * functions, so Load gets bytes of a checked kind with a positive size. The table is shared by the
 * whole process and is filled with default handlers on first use.
 */
#include "scrivane/GraphicHandler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "rtl/Exceptions.h"

namespace zk {

namespace {

// ---- bounds-checked reading ------------------------------------------------------

class TBytesView {
 public:
  // A null pointer counts as zero bytes, so Has refuses every read of one byte or more.
  TBytesView(const uint8_t* Data, size_t Size) : FData(Data), FSize(Data ? Size : 0) {}
  size_t Size() const { return FSize; }
  // Offset is compared first so that the subtraction cannot wrap, as Offset + Count could. With 10
  // bytes, offset 8 and count 2 pass, while offset 8 and count 3 fail.
  bool Has(size_t Offset, size_t Count) const { return Offset <= FSize && Count <= FSize - Offset; }
  // U8 and the BE and LE readers do no checking of their own. The caller must first have covered
  // the range with Has, Starts or Matches.
  uint8_t U8(size_t At) const { return FData[At]; }
  uint32_t BE16(size_t At) const { return uint32_t(FData[At]) << 8 | FData[At + 1]; }
  uint32_t LE16(size_t At) const { return uint32_t(FData[At + 1]) << 8 | FData[At]; }
  uint32_t BE32(size_t At) const { return BE16(At) << 16 | BE16(At + 2); }
  uint32_t LE32(size_t At) const { return LE16(At + 2) << 16 | LE16(At); }
  bool Starts(const char* Sig, size_t Len) const { return Has(0, Len) && std::memcmp(FData, Sig, Len) == 0; }
  bool Matches(size_t At, const char* Sig, size_t Len) const {
    return Has(At, Len) && std::memcmp(FData + At, Sig, Len) == 0;
  }

 private:
  const uint8_t* FData;
  size_t FSize;
};

// Sizes are stored as int32_t, so a larger side cannot be represented.
constexpr uint32_t kMaxSide = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());

// Takes both sides or neither: one bad side leaves Info at the 0 x 0 it was reset to, which
// HasSize reports as no size.
void SetSize(TZKGraphicInfo& Info, uint64_t W, uint64_t H) {
  if (W == 0 || H == 0 || W > kMaxSide || H > kMaxSide) return;
  Info.Width = static_cast<int32_t>(W);
  Info.Height = static_cast<int32_t>(H);
}

// ---- kinds by signature ------------------------------------------------------------

TZKGraphicType Detect(const TBytesView& B) {
  if (B.Starts("\x89PNG\r\n\x1A\n", 8)) return zkgkPNG;
  if (B.Has(0, 3) && B.U8(0) == 0xFF && B.U8(1) == 0xD8 && B.U8(2) == 0xFF) return zkgkJPEG;
  if (B.Starts("GIF87a", 6) || B.Starts("GIF89a", 6)) return zkgkGIF;
  // "BM" and a plausible file header: the DIB header size at 14 is one of the known ones.
  if (B.Starts("BM", 2) && B.Has(14, 4)) {
    // The furthest bytes any test here needs are 14 to 17, well within the SignatureSize bytes
    // that GetStreamGraphicType reads.
    const uint32_t dib = B.LE32(14);
    if (dib == 12 || dib == 16 || dib == 40 || dib == 52 || dib == 56 || dib == 64 || dib == 108 || dib == 124)
      return zkgkBitmap;
  }
  // The zero byte is part of the signature; it is compared because the length is passed
  // explicitly.
  if (B.Starts("II*\0", 4) || B.Starts("MM\0*", 4)) return zkgkTIFF;
  // Icon directory: reserved 0, type 1, at least one image.
  if (B.Has(0, 6) && B.LE16(0) == 0 && B.LE16(2) == 1 && B.LE16(4) >= 1) return zkgkIcon;
  return zkgkNone;
}

// ---- sizes -----------------------------------------------------------------------------

void PngSize(const TBytesView& B, TZKGraphicInfo& Info) {
  // The first chunk must be IHDR of 13 bytes: width and height, big-endian.
  if (!B.Has(8, 16) || B.BE32(8) != 13 || !B.Matches(12, "IHDR", 4)) return;
  SetSize(Info, B.BE32(16), B.BE32(20));
}

void GifSize(const TBytesView& B, TZKGraphicInfo& Info) {
  if (!B.Has(6, 4)) return;
  // This is the logical screen size from the file header, not the size of a single frame.
  SetSize(Info, B.LE16(6), B.LE16(8));
}

void BmpSize(const TBytesView& B, TZKGraphicInfo& Info) {
  // Needs no check, because Detect answers bitmap only after proving that bytes 14 to 17 exist.
  const uint32_t dib = B.LE32(14);
  // The 12-byte header stores its sides as 16-bit numbers; the larger headers use 32 bits.
  if (dib == 12) {
    if (!B.Has(18, 4)) return;
    SetSize(Info, B.LE16(18), B.LE16(20));
    return;
  }
  if (!B.Has(18, 8)) return;
  const int32_t w = static_cast<int32_t>(B.LE32(18));
  const int32_t h = static_cast<int32_t>(B.LE32(22));  // negative: rows stored top-down
  if (w <= 0 || h == std::numeric_limits<int32_t>::min()) return;
  // The sign only tells the row order, so a stored height of -200 gives 200. Widening to 64 bits
  // comes before the negation.
  SetSize(Info, static_cast<uint64_t>(w), static_cast<uint64_t>(h < 0 ? -int64_t(h) : int64_t(h)));
}

// Walks the segments from just after the two-byte start marker until a frame header gives the
// size. For FF E0 00 10 at offset 2, p moves to 4, the length is 16, and the next marker is
// expected at 20.
void JpegSize(const TBytesView& B, TZKGraphicInfo& Info) {
  size_t p = 2;
  while (B.Has(p, 2)) {
    if (B.U8(p) != 0xFF) return;  // lost sync: damaged data
    uint8_t marker = B.U8(p + 1);
    if (marker == 0xFF) {  // fill byte
      // Moves one byte only, since the second FF may itself begin the marker.
      ++p;
      continue;
    }
    p += 2;
    // Markers without a length: TEM, RST0..7, SOI.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
    if (marker == 0xD9 || marker == 0xDA) return;  // end of image or start of scan before any frame header
    if (!B.Has(p, 2)) return;
    const uint32_t len = B.BE16(p);
    // The length counts its own two bytes, so it cannot be below 2. The whole segment must be
    // present before it is read or skipped.
    if (len < 2 || !B.Has(p, len)) return;
    // C4, C8 and CC lie inside the frame range but are not frame headers: they are Huffman tables,
    // a reserved code and arithmetic coding conditions.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Seven bytes cover the length (2), the precision (1), the height (2) and the width (2).
      // Height comes first, hence p + 3 for it and p + 5 for the width.
      if (len < 7) return;
      SetSize(Info, B.BE16(p + 5), B.BE16(p + 3));
      return;
    }
    p += len;
  }
}

void TiffSize(const TBytesView& B, TZKGraphicInfo& Info) {
  // The first letter of the signature sets the byte order for every later number.
  const bool le = B.U8(0) == 'I';
  auto u16 = [&](size_t at) { return le ? B.LE16(at) : B.BE16(at); };
  auto u32 = [&](size_t at) { return le ? B.LE32(at) : B.BE32(at); };
  if (!B.Has(4, 4)) return;
  const size_t ifd = u32(4);
  if (!B.Has(ifd, 2)) return;
  const size_t count = u16(ifd);
  // One check covers all the 12-byte entries read below. The count is a 16-bit number, so the
  // product is at most 786420 and cannot overflow.
  if (!B.Has(ifd + 2, count * 12)) return;
  // A tag that is never found stays 0, and SetSize then refuses the pair.
  uint64_t w = 0, h = 0;
  for (size_t i = 0; i < count; ++i) {
    const size_t e = ifd + 2 + i * 12;
    const uint32_t tag = u16(e), type = u16(e + 2), n = u32(e + 4);
    // Tag 256 is the width and 257 the height. Each must hold exactly one value, because only then
    // is it read straight from the entry.
    if ((tag != 256 && tag != 257) || n != 1) continue;
    uint64_t v;
    if (type == 3) v = u16(e + 8);        // SHORT, left-justified in the value field
    else if (type == 4) v = u32(e + 8);   // LONG
    else continue;
    (tag == 256 ? w : h) = v;
  }
  SetSize(Info, w, h);
}

void IconSize(const TBytesView& B, TZKGraphicInfo& Info) {
  // The largest image of the directory; a size byte of 0 means 256.
  const size_t count = B.LE16(4);
  uint32_t bw = 0, bh = 0;
  for (size_t i = 0; i < count; ++i) {
    const size_t e = 6 + i * 16;
    // A directory that is cut short gives no size at all, even if earlier entries were readable.
    if (!B.Has(e, 16)) return;
    uint32_t w = B.U8(e) ? B.U8(e) : 256, h = B.U8(e + 1) ? B.U8(e + 1) : 256;
    // Compares areas: 16 x 16 (256) gives way to a later 256 x 256 (65536). Among equal areas the
    // first entry stays.
    if (uint64_t(w) * h > uint64_t(bw) * bh) {
      bw = w;
      bh = h;
    }
  }
  SetSize(Info, bw, bh);
}

// ---- the kind table ------------------------------------------------------------------

TZKGraphicKindHandler DefaultHandler(TZKGraphicType Type) {
  TZKGraphicKindHandler h;
  // Type is captured by value because the handler outlives this call.
  h.Create = [Type]() -> std::unique_ptr<TZKGraphicFM> {
    return std::make_unique<TZKEncodedGraphicFM>(Type, std::vector<uint8_t>{}, 0, 0);
  };
  h.Load = [Type](TZKGraphicFM& G, std::vector<uint8_t> Bytes, const TZKGraphicInfo& Info) {
    // This loader can fill only encoded pictures, so a picture of another class is refused before
    // the bytes are moved.
    auto* e = ObjectAs<TZKEncodedGraphicFM>(&G);
    if (!e) throw EScrivaneError(u"Invalid " + TZKGraphicHandler::GetKindName(Type) + u" picture data");
    e->SetData(Type, std::move(Bytes), Info.Width, Info.Height);
  };
  return h;
}

// The index is the numeric value of the kind, so callers must pass IsKind first; zkgkNone (11)
// would run past the seven entries. Being a local static, the table is built at the first call,
// even if that is a registration during program start.
std::array<TZKGraphicKindHandler, 7>& Kinds() {
  static std::array<TZKGraphicKindHandler, 7> k = [] {
    std::array<TZKGraphicKindHandler, 7> a;
    for (int i = 0; i < 7; ++i) a[static_cast<size_t>(i)] = DefaultHandler(static_cast<TZKGraphicType>(i));
    return a;
  }();
  return k;
}

// Takes an int so that plain numbers can be tested before they are used as a kind. The range must
// match the size of the array in Kinds.
bool IsKind(int Type) { return Type >= 0 && Type <= 6; }

[[noreturn]] void InvalidData(TZKGraphicType Type) {
  throw EScrivaneError(u"Invalid " + TZKGraphicHandler::GetKindName(Type) + u" picture data");
}

std::vector<uint8_t> ReadRest(TStream& Stream) {
  const int64_t rest = Stream.GetRemaining();
  // Nothing left to read gives an empty vector, which Detect then reports as zkgkNone.
  if (rest <= 0) return {};
  // Matters where size_t is narrower than the 64-bit stream length: the cast below would otherwise
  // cut the size down.
  if (static_cast<uint64_t>(rest) > std::numeric_limits<size_t>::max() / 2)
    throw EOutOfMemory(u"Out of memory");
  std::vector<uint8_t> bytes(static_cast<size_t>(rest));
  Stream.ReadBuffer(bytes.data(), rest);
  return bytes;
}

std::unique_ptr<TZKGraphicFM> MakeLoaded(TZKGraphicType Type, std::vector<uint8_t> Bytes, const TZKGraphicInfo& Info) {
  const TZKGraphicKindHandler& h = Kinds()[Type];
  std::unique_ptr<TZKGraphicFM> g = h.Create();
  // A registered Create may return null, which is reported like bad data.
  if (!g) InvalidData(Type);
  // If Load raises, the unique_ptr frees the half-made picture.
  h.Load(*g, std::move(Bytes), Info);
  return g;
}

}  // namespace

TZKGraphicType TZKGraphicHandler::GetGraphicType(const uint8_t* Data, size_t Size) {
  return Detect(TBytesView(Data, Size));
}

TZKGraphicType TZKGraphicHandler::GetStreamGraphicType(TStream& Stream) {
  const int64_t pos = Stream.GetPosition();
  uint8_t head[SignatureSize] = {};
  const int64_t n = Stream.Read(head, sizeof head);
  Stream.SetPosition(pos);
  // Only the n bytes read are examined, so the zero padding of a short stream is never taken for
  // data.
  return GetGraphicType(head, static_cast<size_t>(n));
}

bool TZKGraphicHandler::GetGraphicInfo(const uint8_t* Data, size_t Size, TZKGraphicInfo& Info) {
  // Cleared first because the size readers simply return on damaged data, and an old size from the
  // caller must not survive.
  Info = TZKGraphicInfo();
  const TBytesView b(Data, Size);
  Info.Type = Detect(b);
  switch (Info.Type) {
    case zkgkPNG: PngSize(b, Info); break;
    case zkgkJPEG: JpegSize(b, Info); break;
    case zkgkGIF: GifSize(b, Info); break;
    case zkgkBitmap: BmpSize(b, Info); break;
    case zkgkTIFF: TiffSize(b, Info); break;
    case zkgkIcon: IconSize(b, Info); break;
    default: return false;
  }
  return true;
}

std::unique_ptr<TZKGraphicFM> TZKGraphicHandler::CreateGraphicByType(int Type) {
  if (!IsKind(Type)) return nullptr;
  return Kinds()[static_cast<size_t>(Type)].Create();
}

void TZKGraphicHandler::LoadGraphicFromStream(TZKGraphicFM& Graphic, TStream& Stream) {
  const TZKGraphicType kind = Graphic.GetGraphicType();
  if (!IsKind(kind)) InvalidData(kind);
  std::vector<uint8_t> bytes = ReadRest(Stream);
  TZKGraphicInfo info;
  // Every check comes before Load touches Graphic. The message names the kind that was wanted, so
  // JPEG data for a PNG picture gives "Invalid PNG picture data".
  if (!GetGraphicInfo(bytes, info) || info.Type != kind || !info.HasSize()) InvalidData(kind);
  Kinds()[kind].Load(Graphic, std::move(bytes), info);
}

std::unique_ptr<TZKGraphicFM> TZKGraphicHandler::LoadFromStream(TStream& Stream) {
  return CreateFromBytes(ReadRest(Stream));
}

std::unique_ptr<TZKGraphicFM> TZKGraphicHandler::CreateFromBytes(std::vector<uint8_t> Bytes) {
  TZKGraphicInfo info;
  if (!GetGraphicInfo(Bytes, info) || !info.HasSize()) return nullptr;
  // A loader that raises is treated like unusable data, so the caller gets null. Only types
  // derived from Exception are caught; others pass through.
  try {
    return MakeLoaded(info.Type, std::move(Bytes), info);
  } catch (const Exception&) {
    return nullptr;
  }
}

std::unique_ptr<TZKGraphicFM> TZKGraphicHandler::CreateFromStoredBytes(TZKGraphicType Type, std::vector<uint8_t> Bytes,
                                                                       int32_t Width, int32_t Height) {
  if (!IsKind(Type)) InvalidData(Type);
  TZKGraphicInfo info;
  if (!GetGraphicInfo(Bytes, info) || info.Type != Type) InvalidData(Type);
  // The stored size wins only when both sides are positive: 300 x 0 over a header of 640 x 480
  // gives 640 x 480.
  if (Width > 0 && Height > 0) {
    info.Width = Width;
    info.Height = Height;
  }
  // Tested after the stored size is applied, so a picture whose header gives no size still loads
  // if a valid size was stored with it.
  if (!info.HasSize()) InvalidData(Type);
  return MakeLoaded(Type, std::move(Bytes), info);
}

std::unique_ptr<TZKGraphicFM> TZKGraphicHandler::Clone(const TZKGraphicFM& Graphic) { return Graphic.Clone(); }

UnicodeString TZKGraphicHandler::GetGraphicExt(TZKGraphicType Type) {
  switch (Type) {
    case zkgkBitmap: return u"bmp";
    case zkgkIcon: return u"ico";
    case zkgkMetafile: return u"emf";
    case zkgkJPEG: return u"jpg";
    case zkgkPNG: return u"png";
    case zkgkGIF: return u"gif";
    case zkgkTIFF: return u"tif";
    default: return u"bin";
  }
}

std::string TZKGraphicHandler::GetMimeType(TZKGraphicType Type) {
  switch (Type) {
    case zkgkBitmap: return "image/bmp";
    case zkgkIcon: return "image/x-icon";
    case zkgkMetafile: return "image/emf";
    case zkgkJPEG: return "image/jpeg";
    case zkgkPNG: return "image/png";
    case zkgkGIF: return "image/gif";
    case zkgkTIFF: return "image/tiff";
    default: return "application/octet-stream";
  }
}

// The default case is needed for error messages, since InvalidData can also be called with a
// number outside 0 to 6.
UnicodeString TZKGraphicHandler::GetKindName(TZKGraphicType Type) {
  switch (Type) {
    case zkgkBitmap: return u"bitmap";
    case zkgkIcon: return u"icon";
    case zkgkMetafile: return u"metafile";
    case zkgkJPEG: return u"JPEG";
    case zkgkPNG: return u"PNG";
    case zkgkGIF: return u"GIF";
    case zkgkTIFF: return u"TIFF";
    default: return u"unknown";
  }
}

void TZKGraphicHandler::RegisterGraphicKind(TZKGraphicType Type, TZKGraphicKindHandler Handler) {
  if (!IsKind(Type)) throw EArgumentException(u"Invalid picture kind");
  // A handler with only one of its two functions counts as empty. Pictures that already exist keep
  // their class, but LoadGraphicFromStream passes them to the new Load, which must cope with
  // objects its own Create did not make.
  Kinds()[Type] = (Handler.Create && Handler.Load) ? std::move(Handler) : DefaultHandler(Type);
}

}  // namespace zk
