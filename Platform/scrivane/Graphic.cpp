/*
 * Keeps a picture as its encoded bytes plus a size, and copies or converts pictures without
 * decoding any pixels itself. The constructor and Assign store through SetData, and Clone goes
 * through the constructor, so negative sizes are clamped in one place.
 */
#include "scrivane/Graphic.h"

#include "rtl/Exceptions.h"
#include "scrivane/GraphicHandler.h"

namespace zk {

TZKEncodedGraphicFM::TZKEncodedGraphicFM(TZKGraphicType AType, std::vector<uint8_t> Bytes, int32_t AWidth,
                                         int32_t AHeight) {
  SetData(AType, std::move(Bytes), AWidth, AHeight);
}

void TZKEncodedGraphicFM::SetData(TZKGraphicType AType, std::vector<uint8_t> Bytes, int32_t AWidth, int32_t AHeight) {
  FType = AType;
  FBytes = std::move(Bytes);
  FWidth = AWidth < 0 ? 0 : AWidth;
  FHeight = AHeight < 0 ? 0 : AHeight;
}

bool TZKGraphicFM::GetEncodedBytesAs(TZKGraphicType Kind, std::vector<uint8_t>& Out) const {
  if (Kind != GetGraphicType()) return false;
  Out = GetEncodedBytes();
  return true;
}

std::unique_ptr<TZKGraphicFM> TZKEncodedGraphicFM::Clone() const {
  return std::make_unique<TZKEncodedGraphicFM>(FType, FBytes, FWidth, FHeight);
}

void TZKEncodedGraphicFM::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKGraphicFM>(Source)) {
    // Self-assignment needs no work.
    if (s == this) return;
    if (FType == zkgkNone || FType == s->GetGraphicType()) {
      SetData(s->GetGraphicType(), s->GetEncodedBytes(), s->GetWidth(), s->GetHeight());
      return;
    }
    // The conversion goes into a local vector, so a refusal throws before any field of this
    // picture has changed.
    std::vector<uint8_t> bytes;
    if (!s->GetEncodedBytesAs(FType, bytes))
      throw EScrivaneError(u"Cannot convert a " + TZKGraphicHandler::GetKindName(s->GetGraphicType()) +
                           u" picture to " + TZKGraphicHandler::GetKindName(FType));
    SetData(FType, std::move(bytes), s->GetWidth(), s->GetHeight());
    return;
  }
  // Sources that are not pictures are left to the base class.
  TZKGraphicFM::Assign(Source);
}

}  // namespace zk
