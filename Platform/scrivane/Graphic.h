// The picture objects that picture items hold.
//
// TZKGraphicFM is the small interface the document model needs from a
// picture: its kind, its natural size in pixels, its encoded bytes (what is
// stored and exported) and a copy. TZKEncodedGraphicFM is a picture kept as
// its encoded bytes with a size given by whoever made it; the graphic
// handler, which recognises picture formats and reads their sizes, and the
// raster pictures drawn on a bitmap build on this interface.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "rtl/Object.h"
#include "rtl/UString.h"

namespace zk {

// Picture kinds. The numbers are fixed: bitmap 0, icon 1, metafile 2, JPEG 3,
// PNG 4, GIF 5, TIFF 6; 11 stands for "no picture".
enum TZKGraphicType : uint8_t {
  zkgkBitmap = 0,
  zkgkIcon = 1,
  zkgkMetafile = 2,
  zkgkJPEG = 3,
  zkgkPNG = 4,
  zkgkGIF = 5,
  zkgkTIFF = 6,
  zkgkNone = 11,
};

class TZKGraphicFM : public TPersistent {
  ZK_CLASS(TZKGraphicFM, TPersistent)

  TZKGraphicFM() = default;
  virtual TZKGraphicType GetGraphicType() const = 0;
  // Natural size in pixels; 0 when unknown or empty.
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual bool IsEmpty() const { return GetWidth() <= 0 || GetHeight() <= 0; }
  // The picture in its file format, as it is stored and exported.
  virtual std::vector<uint8_t> GetEncodedBytes() const = 0;
  // A copy that the caller owns.
  virtual std::unique_ptr<TZKGraphicFM> Clone() const = 0;
  // The picture encoded as a file of kind Kind into Out; false when this
  // picture cannot give that kind. The default gives its own bytes for its
  // own kind only; pictures drawn in memory also give PNG.
  virtual bool GetEncodedBytesAs(TZKGraphicType Kind, std::vector<uint8_t>& Out) const;
};

// A picture kept as its encoded bytes.
class TZKEncodedGraphicFM : public TZKGraphicFM {
  ZK_CLASS(TZKEncodedGraphicFM, TZKGraphicFM)

  TZKEncodedGraphicFM() = default;
  // Negative sizes are taken as 0.
  TZKEncodedGraphicFM(TZKGraphicType AType, std::vector<uint8_t> Bytes, int32_t AWidth, int32_t AHeight);

  TZKGraphicType GetGraphicType() const override { return FType; }
  int32_t GetWidth() const override { return FWidth; }
  int32_t GetHeight() const override { return FHeight; }
  std::vector<uint8_t> GetEncodedBytes() const override { return FBytes; }
  const std::vector<uint8_t>& GetBytes() const { return FBytes; }
  std::unique_ptr<TZKGraphicFM> Clone() const override;
  // Copies another picture. A picture that has no kind yet takes the
  // source's kind and bytes; one made for a kind (CreateGraphicByType)
  // keeps its kind and takes the source encoded as that kind
  // (GetEncodedBytesAs: a bitmap drawn in memory becomes PNG bytes), or
  // raises EScrivaneError "Cannot convert a <kind> picture to <kind>" and
  // stays as it was.
  void Assign(TPersistent* Source) override;

  void SetData(TZKGraphicType AType, std::vector<uint8_t> Bytes, int32_t AWidth, int32_t AHeight);

 private:
  TZKGraphicType FType = zkgkNone;
  std::vector<uint8_t> FBytes;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
};

}  // namespace zk
