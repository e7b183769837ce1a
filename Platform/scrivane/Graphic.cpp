#include "scrivane/Graphic.h"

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

std::unique_ptr<TZKGraphicFM> TZKEncodedGraphicFM::Clone() const {
  return std::make_unique<TZKEncodedGraphicFM>(FType, FBytes, FWidth, FHeight);
}

void TZKEncodedGraphicFM::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKGraphicFM>(Source)) {
    if (s == this) return;
    SetData(s->GetGraphicType(), s->GetEncodedBytes(), s->GetWidth(), s->GetHeight());
    return;
  }
  TZKGraphicFM::Assign(Source);
}

}  // namespace zk
