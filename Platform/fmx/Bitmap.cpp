/*
 * Holds a picture as premultiplied ARGB32 pixels in a Cairo image surface and converts to and from
 * plain colours at each pixel read or write. Functions that build a new picture (resizing,
 * loading, assigning) finish and check the new surface first, then hand it to ReplaceSurface, so
 * an exception before that point leaves the old picture in place. Code touching pixel memory
 * directly calls Flush before it and, after writing, marks the surface dirty, because Cairo may
 * hold pending drawing or cached copies. PNG data passes through memory in both directions, with
 * small callbacks linking Cairo to byte buffers.
 */
#include "fmx/Bitmap.h"

#include <cairo.h>

#include <cstring>

#include "rtl/SysUtils.h"

namespace zk {

namespace {

const uint8_t kPNGSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t ReadBE32(const uint8_t* P) {
  return (uint32_t(P[0]) << 24) | (uint32_t(P[1]) << 16) | (uint32_t(P[2]) << 8) | uint32_t(P[3]);
}

// Premultiplied native pixels (as Cairo keeps them) from plain colours and back.
uint32_t Premultiply(TAlphaColor C) {
  // Rounds to the nearest step. Channel 200 at alpha 128 gives (25600 + 127) / 255 = 100, which
  // Unpremultiply turns into (25500 + 64) / 128 = 199. This is the one-step loss a round trip can
  // show.
  const uint32_t a = TAlphaColorRec::A(C);
  if (a == 255) return C;
  if (a == 0) return 0;
  auto mul = [a](uint32_t v) { return (v * a + 127) / 255; };
  return (a << 24) | (mul(TAlphaColorRec::R(C)) << 16) | (mul(TAlphaColorRec::G(C)) << 8) | mul(TAlphaColorRec::B(C));
}

TAlphaColor Unpremultiply(uint32_t P) {
  const uint32_t a = P >> 24;
  if (a == 255) return P;
  if (a == 0) return 0;
  auto div = [a](uint32_t v) {
    const uint32_t r = (v * 255 + a / 2) / a;
    // A channel larger than its alpha would exceed 255 and spill into the neighbouring channel's
    // bits: value 20 at alpha 10 gives 510, held to 255.
    return r > 255 ? 255u : r;
  };
  return (a << 24) | (div((P >> 16) & 0xFF) << 16) | (div((P >> 8) & 0xFF) << 8) | div(P & 0xFF);
}

void CheckSize(int64_t W, int64_t H) {
  // The side tests come first, so the product is formed only from sides within MaxSide. 8192 x
  // 8192 is exactly MaxPixels and passes; 32767 x 2049 passes both side tests but fails on the
  // product.
  if (W > TBitmap::MaxSide || H > TBitmap::MaxSide || W * H > TBitmap::MaxPixels)
    throw EInvalidGraphicOperation(u"Bitmap size " + IntToStr(W) + u" x " + IntToStr(H) + u" is out of range");
}

cairo_surface_t* NewSurface(int32_t W, int32_t H) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  // Cairo reports failure through an error surface, not a null pointer, so the status must be
  // checked. A new image surface starts zeroed, which is transparent here.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    throw EOutOfMemory(u"Out of memory while creating a bitmap of " + IntToStr(W) + u" x " + IntToStr(H));
  }
  return s;
}

// Cairo's stream callbacks run inside C code: they never throw.
struct TPNGReader {
  const uint8_t* Data;
  size_t Size;
  size_t Pos;
};

cairo_status_t ReadPNGChunk(void* Closure, unsigned char* Buffer, unsigned int Length) {
  auto* r = static_cast<TPNGReader*>(Closure);
  // Pos never passes Size, so the subtraction cannot wrap. A request beyond the remaining bytes
  // fails whole, without a partial copy.
  if (Length > r->Size - r->Pos) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(Buffer, r->Data + r->Pos, Length);
  r->Pos += Length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t WritePNGChunk(void* Closure, const unsigned char* Data, unsigned int Length) {
  try {
    auto* out = static_cast<std::vector<uint8_t>*>(Closure);
    out->insert(out->end(), Data, Data + Length);
    return CAIRO_STATUS_SUCCESS;
  } catch (...) {
    return CAIRO_STATUS_WRITE_ERROR;
  }
}

// The length of the PNG picture at the start of Data (through its IEND
// chunk), or Size when the chunks do not end inside Data.
size_t PNGLength(const uint8_t* Data, size_t Size) {
  // Needs at least the 8 signature bytes, which ReadPNGSize has already checked for the caller.
  // Each chunk takes 12 bytes besides its data: length, type and checksum. An IHDR with 13 data
  // bytes moves pos from 8 to 33.
  size_t pos = 8;
  while (Size - pos >= 12) {
    const uint64_t len = ReadBE32(Data + pos);
    // Comparing against what is left, before adding, keeps pos within Size and the loop's unsigned
    // subtraction from wrapping.
    if (len > Size - pos - 12) return Size;
    const bool end = std::memcmp(Data + pos + 4, "IEND", 4) == 0;
    pos += static_cast<size_t>(len) + 12;
    if (end) return pos;
  }
  return Size;
}

}  // namespace

// Even an empty bitmap owns a real surface, so Flush and MarkDirty can use FSurface without a null
// test.
TBitmap::TBitmap() { ReplaceSurface(NewSurface(0, 0), 0, 0); }

// Once the delegated constructor has finished, the destructor runs if SetSize throws, so the first
// surface is released.
TBitmap::TBitmap(int32_t AWidth, int32_t AHeight) : TBitmap() { SetSize(AWidth, AHeight); }

TBitmap::~TBitmap() {
  // The canvas goes first, while the surface it draws on is still held; as a member it would
  // otherwise outlive this body.
  FCanvas.reset();
  if (FSurface) cairo_surface_destroy(FSurface);
}

void TBitmap::ReplaceSurface(cairo_surface_t* NewSurface, int32_t AWidth, int32_t AHeight) {
  if (FSurface) cairo_surface_destroy(FSurface);
  FSurface = NewSurface;
  FWidth = AWidth;
  FHeight = AHeight;
  // Called last, so the canvas sees the new surface and size when it renews its context.
  if (FCanvas) FCanvas->SurfaceChanged();
}

void TBitmap::SetSize(int32_t AWidth, int32_t AHeight) {
  const int32_t w = AWidth < 0 ? 0 : AWidth;
  const int32_t h = AHeight < 0 ? 0 : AHeight;
  CheckSize(w, h);
  ReplaceSurface(NewSurface(w, h), w, h);
}

// The canvas object survives ReplaceSurface, so a returned reference stays valid through resizing
// and loading.
TCanvas& TBitmap::GetCanvas() {
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>(*this);
  return *FCanvas;
}

void TBitmap::Flush() const { cairo_surface_flush(FSurface); }

void TBitmap::MarkDirty() { cairo_surface_mark_dirty(FSurface); }

void TBitmap::CheckPosition(int32_t X, int32_t Y) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight)
    throw EArgumentOutOfRangeException(u"Pixel (" + IntToStr(X) + u", " + IntToStr(Y) +
                                       u") is outside the bitmap");
}

void TBitmap::Clear(TAlphaColor Color) {
  if (IsEmpty()) return;
  Flush();
  uint8_t* data = cairo_image_surface_get_data(FSurface);
  const int stride = cairo_image_surface_get_stride(FSurface);
  const uint32_t p = Premultiply(Color);
  for (int32_t y = 0; y < FHeight; ++y) {
    // Rows are located by the stride Cairo reports, in bytes, not by the width.
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    std::fill(row, row + FWidth, p);
  }
  MarkDirty();
}

TAlphaColor TBitmap::GetPixel(int32_t X, int32_t Y) const {
  CheckPosition(X, Y);
  Flush();
  const uint8_t* data = cairo_image_surface_get_data(FSurface);
  const int stride = cairo_image_surface_get_stride(FSurface);
  uint32_t p;
  std::memcpy(&p, data + static_cast<size_t>(Y) * stride + static_cast<size_t>(X) * 4, 4);
  return Unpremultiply(p);
}

void TBitmap::SetPixel(int32_t X, int32_t Y, TAlphaColor Color) {
  CheckPosition(X, Y);
  Flush();
  uint8_t* data = cairo_image_surface_get_data(FSurface);
  const int stride = cairo_image_surface_get_stride(FSurface);
  const uint32_t p = Premultiply(Color);
  std::memcpy(data + static_cast<size_t>(Y) * stride + static_cast<size_t>(X) * 4, &p, 4);
  MarkDirty();
}

std::vector<TAlphaColor> TBitmap::GetPixels() const {
  std::vector<TAlphaColor> out;
  if (IsEmpty()) return out;
  Flush();
  out.resize(static_cast<size_t>(FWidth) * FHeight);
  const uint8_t* data = cairo_image_surface_get_data(FSurface);
  const int stride = cairo_image_surface_get_stride(FSurface);
  for (int32_t y = 0; y < FHeight; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int32_t x = 0; x < FWidth; ++x) out[static_cast<size_t>(y) * FWidth + x] = Unpremultiply(row[x]);
  }
  return out;
}

void TBitmap::SetPixels(const std::vector<TAlphaColor>& Pixels) {
  // Checked before the empty case, so an empty bitmap accepts only an empty vector.
  if (Pixels.size() != static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight))
    throw EArgumentException(u"Pixel count does not match the bitmap size");
  if (IsEmpty()) return;
  Flush();
  uint8_t* data = cairo_image_surface_get_data(FSurface);
  const int stride = cairo_image_surface_get_stride(FSurface);
  for (int32_t y = 0; y < FHeight; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int32_t x = 0; x < FWidth; ++x) row[x] = Premultiply(Pixels[static_cast<size_t>(y) * FWidth + x]);
  }
  MarkDirty();
}

bool TBitmap::ReadPNGSize(const uint8_t* Data, size_t Size, int32_t& AWidth, int32_t& AHeight) {
  AWidth = 0;
  AHeight = 0;
  // Signature (8 bytes), chunk length (4), IHDR (4), width (4) and height (4) make up the 24 bytes
  // needed. Both outputs stay 0 on failure.
  if (!Data || Size < 24 || std::memcmp(Data, kPNGSignature, 8) != 0 || std::memcmp(Data + 12, "IHDR", 4) != 0)
    return false;
  const uint32_t w = ReadBE32(Data + 16);
  const uint32_t h = ReadBE32(Data + 20);
  // Capping avoids a negative result from the cast; LoadFromStream then rejects the value as
  // beyond MaxSide.
  AWidth = w > uint32_t(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(w);
  AHeight = h > uint32_t(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(h);
  return true;
}

void TBitmap::SaveToStream(TStream& Stream) const {
  if (IsEmpty()) throw EInvalidGraphicOperation(u"Cannot save an empty bitmap");
  Flush();
  std::vector<uint8_t> png;
  // Encoding into memory first means a failed encode writes nothing to Stream.
  const cairo_status_t st = cairo_surface_write_to_png_stream(FSurface, WritePNGChunk, &png);
  if (st != CAIRO_STATUS_SUCCESS)
    throw EInvalidGraphicOperation(u"Cannot encode the bitmap as PNG: " + U(cairo_status_to_string(st)));
  Stream.WriteBuffer(png.data(), static_cast<int64_t>(png.size()));
}

void TBitmap::LoadFromStream(TStream& Stream) {
  const int64_t start = Stream.GetPosition();
  const int64_t remaining = Stream.GetRemaining();
  if (remaining > MaxStreamBytes) throw EInvalidGraphic(u"Bitmap image is too large");
  std::vector<uint8_t> bytes(static_cast<size_t>(remaining));
  size_t got = 0;
  // Read may return fewer bytes than asked, so reading repeats until the buffer is full or nothing
  // more comes; the buffer is then cut to what arrived.
  while (got < bytes.size()) {
    const int64_t n = Stream.Read(bytes.data() + got, static_cast<int64_t>(bytes.size() - got));
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);

  int32_t w = 0, h = 0;
  if (!ReadPNGSize(bytes.data(), bytes.size(), w, h)) throw EInvalidGraphic(u"Bitmap image is not valid");
  // The header's size is tested before decoding, so an oversized picture is refused before Cairo
  // allocates its pixels.
  if (w <= 0 || h <= 0 || w > MaxSide || h > MaxSide || int64_t(w) * h > MaxPixels)
    throw EInvalidGraphic(u"Bitmap image size " + IntToStr(w) + u" x " + IntToStr(h) + u" is out of range");

  const size_t len = PNGLength(bytes.data(), bytes.size());
  // The reader ends at the picture's last chunk, so data following it in the stream is not offered
  // to the decoder.
  TPNGReader reader{bytes.data(), len, 0};
  cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(ReadPNGChunk, &reader);
  if (cairo_surface_status(decoded) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(decoded) != w ||
      cairo_image_surface_get_height(decoded) != h) {
    cairo_surface_destroy(decoded);
    throw EInvalidGraphic(u"Bitmap image is not valid");
  }
  cairo_surface_t* result = decoded;
  if (cairo_image_surface_get_format(decoded) != CAIRO_FORMAT_ARGB32) {
    // Opaque and grey pictures decode to other formats; the bitmap keeps ARGB32.
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(argb);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, decoded, 0, 0);
    cairo_paint(cr);
    // Both statuses are read before the context is destroyed, since cr cannot be queried
    // afterwards.
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS && cairo_surface_status(argb) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_destroy(decoded);
    if (!ok) {
      cairo_surface_destroy(argb);
      throw EOutOfMemory(u"Out of memory while reading a bitmap");
    }
    cairo_surface_flush(argb);
    result = argb;
  }
  // Ownership of result passes to the bitmap here, after every check on the picture has succeeded.
  ReplaceSurface(result, w, h);
  // The stream is left just behind the picture.
  Stream.SetPosition(start + static_cast<int64_t>(len));
}

void TBitmap::SaveToFile(const UnicodeString& FileName) const {
  SaveToFileAtomically(FileName, [this](TStream& File) { SaveToStream(File); });
}

void TBitmap::LoadFromFile(const UnicodeString& FileName) {
  TFileStream f(FileName, fmOpenRead);
  LoadFromStream(f);
}

void TBitmap::Assign(TPersistent* Source) {
  if (auto* src = ObjectAs<TBitmap>(Source)) {
    if (src == this) return;
    cairo_surface_t* s = NewSurface(src->FWidth, src->FHeight);
    if (!src->IsEmpty()) {
      src->Flush();
      const int stride = cairo_image_surface_get_stride(s);
      // Both surfaces are ARGB32 of equal width, so their strides match and one copy covers all
      // rows.
      std::memcpy(cairo_image_surface_get_data(s), cairo_image_surface_get_data(src->FSurface),
                  static_cast<size_t>(stride) * src->FHeight);
      cairo_surface_mark_dirty(s);
    }
    ReplaceSurface(s, src->FWidth, src->FHeight);
    return;
  }
  TPersistent::Assign(Source);
}

std::unique_ptr<TBitmap> TBitmap::Clone() const {
  auto b = std::make_unique<TBitmap>();
  // Assign takes a non-const source but only reads it, which makes the cast harmless. The copy
  // gets pixels, not the canvas or its settings.
  b->Assign(const_cast<TBitmap*>(this));
  return b;
}

}  // namespace zk
