// Geometry and colour types of the drawing layer: 32-bit ARGB colours with a
// table of named colours, points, sizes and rectangles in floating-point
// drawing coordinates (TPointF, TSizeF, TRectF) and in whole pixels (TPoint,
// TSize, TRect).
//
// Rectangles are given by their edges. Left/Top belong to the rectangle and
// Right/Bottom lie just outside it, so Width = Right - Left. A rectangle is
// empty when it has no area (Right <= Left or Bottom <= Top). Operations never
// normalise on their own; call Normalize for rectangles built from two
// arbitrary corners.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zk {

// A colour as 0xAARRGGBB: alpha in the top byte, then red, green and blue.
// Alpha 255 is opaque, 0 fully transparent. The value 0 (transparent black)
// is used throughout the library to mean "no colour".
using TAlphaColor = uint32_t;

// Access to the four channels of a TAlphaColor.
struct TAlphaColorRec {
  static constexpr uint8_t A(TAlphaColor C) noexcept { return static_cast<uint8_t>(C >> 24); }
  static constexpr uint8_t R(TAlphaColor C) noexcept { return static_cast<uint8_t>(C >> 16); }
  static constexpr uint8_t G(TAlphaColor C) noexcept { return static_cast<uint8_t>(C >> 8); }
  static constexpr uint8_t B(TAlphaColor C) noexcept { return static_cast<uint8_t>(C); }
  static constexpr TAlphaColor Make(uint8_t A, uint8_t R, uint8_t G, uint8_t B) noexcept {
    return (TAlphaColor(A) << 24) | (TAlphaColor(R) << 16) | (TAlphaColor(G) << 8) | TAlphaColor(B);
  }
  // C with its alpha byte replaced.
  static constexpr TAlphaColor WithAlpha(TAlphaColor C, uint8_t A) noexcept {
    return (C & 0x00FFFFFFu) | (TAlphaColor(A) << 24);
  }
};

// Named opaque colours (the usual web colour values) and Null, the "no colour".
struct TAlphaColors {
  static constexpr TAlphaColor Null = 0x00000000;
  static constexpr TAlphaColor Alpha = 0xFF000000;  // opaque, no colour channels: same as Black
  static constexpr TAlphaColor Black = 0xFF000000;
  static constexpr TAlphaColor White = 0xFFFFFFFF;
  static constexpr TAlphaColor Red = 0xFFFF0000;
  static constexpr TAlphaColor Lime = 0xFF00FF00;
  static constexpr TAlphaColor Green = 0xFF008000;
  static constexpr TAlphaColor Blue = 0xFF0000FF;
  static constexpr TAlphaColor Yellow = 0xFFFFFF00;
  static constexpr TAlphaColor Cyan = 0xFF00FFFF;
  static constexpr TAlphaColor Aqua = 0xFF00FFFF;
  static constexpr TAlphaColor Magenta = 0xFFFF00FF;
  static constexpr TAlphaColor Fuchsia = 0xFFFF00FF;
  static constexpr TAlphaColor Maroon = 0xFF800000;
  static constexpr TAlphaColor Navy = 0xFF000080;
  static constexpr TAlphaColor Olive = 0xFF808000;
  static constexpr TAlphaColor Purple = 0xFF800080;
  static constexpr TAlphaColor Teal = 0xFF008080;
  static constexpr TAlphaColor Gray = 0xFF808080;
  static constexpr TAlphaColor Silver = 0xFFC0C0C0;
  static constexpr TAlphaColor Orange = 0xFFFFA500;
  static constexpr TAlphaColor DarkGray = 0xFFA9A9A9;
  static constexpr TAlphaColor DimGray = 0xFF696969;
  static constexpr TAlphaColor LightGray = 0xFFD3D3D3;
  static constexpr TAlphaColor Gainsboro = 0xFFDCDCDC;
  static constexpr TAlphaColor WhiteSmoke = 0xFFF5F5F5;
  static constexpr TAlphaColor SkyBlue = 0xFF87CEEB;
  static constexpr TAlphaColor LightSteelBlue = 0xFFB0C4DE;
  static constexpr TAlphaColor LightBlue = 0xFFADD8E6;
  static constexpr TAlphaColor PowderBlue = 0xFFB0E0E6;
  static constexpr TAlphaColor DodgerBlue = 0xFF1E90FF;
  static constexpr TAlphaColor LightYellow = 0xFFFFFFE0;
  static constexpr TAlphaColor Ivory = 0xFFFFFFF0;
  static constexpr TAlphaColor Pink = 0xFFFFC0CB;
  static constexpr TAlphaColor Brown = 0xFFA52A2A;
  static constexpr TAlphaColor Gold = 0xFFFFD700;
};

struct TPointF {
  float X = 0;
  float Y = 0;

  constexpr TPointF() = default;
  constexpr TPointF(float AX, float AY) : X(AX), Y(AY) {}

  constexpr TPointF operator+(const TPointF& P) const { return {X + P.X, Y + P.Y}; }
  constexpr TPointF operator-(const TPointF& P) const { return {X - P.X, Y - P.Y}; }
  constexpr TPointF operator*(float K) const { return {X * K, Y * K}; }
  constexpr bool operator==(const TPointF& P) const { return X == P.X && Y == P.Y; }
  constexpr bool operator!=(const TPointF& P) const { return !(*this == P); }
  void Offset(float DX, float DY) { X += DX; Y += DY; }
  // Euclidean distance to P.
  float Distance(const TPointF& P) const { return std::hypot(X - P.X, Y - P.Y); }
};

// A size; cx is the width, cy the height.
struct TSizeF {
  float cx = 0;
  float cy = 0;

  constexpr TSizeF() = default;
  constexpr TSizeF(float W, float H) : cx(W), cy(H) {}
  constexpr float Width() const { return cx; }
  constexpr float Height() const { return cy; }
  constexpr bool operator==(const TSizeF& S) const { return cx == S.cx && cy == S.cy; }
  constexpr bool operator!=(const TSizeF& S) const { return !(*this == S); }
};

struct TRectF {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;

  constexpr TRectF() = default;
  constexpr TRectF(float L, float T, float R, float B) : Left(L), Top(T), Right(R), Bottom(B) {}
  // The rectangle at P with the given size.
  constexpr TRectF(const TPointF& P, float W, float H) : Left(P.X), Top(P.Y), Right(P.X + W), Bottom(P.Y + H) {}

  constexpr float Width() const { return Right - Left; }
  constexpr float Height() const { return Bottom - Top; }
  constexpr TSizeF Size() const { return {Width(), Height()}; }
  constexpr TPointF TopLeft() const { return {Left, Top}; }
  constexpr TPointF BottomRight() const { return {Right, Bottom}; }
  constexpr TPointF CenterPoint() const { return {(Left + Right) / 2, (Top + Bottom) / 2}; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  // True for points on the left and top edges, false on the right and bottom edges.
  constexpr bool Contains(const TPointF& P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }
  // True when the two rectangles share some area.
  constexpr bool IntersectsWith(const TRectF& R) const {
    return Left < R.Right && R.Left < Right && Top < R.Bottom && R.Top < Bottom;
  }
  void Offset(float DX, float DY) { Left += DX; Right += DX; Top += DY; Bottom += DY; }
  // Grows the rectangle by DX on the left and right and DY at the top and
  // bottom (negative values shrink it).
  void Inflate(float DX, float DY) { Left -= DX; Right += DX; Top -= DY; Bottom += DY; }
  // Swaps edges so that Left <= Right and Top <= Bottom.
  void Normalize() {
    if (Left > Right) std::swap(Left, Right);
    if (Top > Bottom) std::swap(Top, Bottom);
  }
  void SetWidth(float W) { Right = Left + W; }
  void SetHeight(float H) { Bottom = Top + H; }

  // The common area of A and B; an empty rectangle at (0, 0) when they do not meet.
  static TRectF Intersect(const TRectF& A, const TRectF& B) {
    TRectF r(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom));
    if (r.IsEmpty()) return {};
    return r;
  }
  // The smallest rectangle holding A and B; an empty one does not count.
  static TRectF Union(const TRectF& A, const TRectF& B) {
    if (A.IsEmpty()) return B;
    if (B.IsEmpty()) return A;
    return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom)};
  }

  constexpr bool operator==(const TRectF& R) const {
    return Left == R.Left && Top == R.Top && Right == R.Right && Bottom == R.Bottom;
  }
  constexpr bool operator!=(const TRectF& R) const { return !(*this == R); }
};

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;

  constexpr TPoint() = default;
  constexpr TPoint(int32_t AX, int32_t AY) : X(AX), Y(AY) {}
  constexpr bool operator==(const TPoint& P) const { return X == P.X && Y == P.Y; }
  constexpr bool operator!=(const TPoint& P) const { return !(*this == P); }
  constexpr TPointF ToPointF() const { return {static_cast<float>(X), static_cast<float>(Y)}; }
};

struct TSize {
  int32_t cx = 0;
  int32_t cy = 0;

  constexpr TSize() = default;
  constexpr TSize(int32_t W, int32_t H) : cx(W), cy(H) {}
  constexpr bool operator==(const TSize& S) const { return cx == S.cx && cy == S.cy; }
  constexpr bool operator!=(const TSize& S) const { return !(*this == S); }
};

// A rectangle in whole pixels. Arithmetic is done in 64 bits and saturated to
// the 32-bit range, so extreme coordinates never overflow.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  constexpr TRect() = default;
  constexpr TRect(int32_t L, int32_t T, int32_t R, int32_t B) : Left(L), Top(T), Right(R), Bottom(B) {}

  constexpr int32_t Width() const { return Sat(int64_t(Right) - Left); }
  constexpr int32_t Height() const { return Sat(int64_t(Bottom) - Top); }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool Contains(const TPoint& P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }
  constexpr bool IntersectsWith(const TRect& R) const {
    return Left < R.Right && R.Left < Right && Top < R.Bottom && R.Top < Bottom;
  }
  void Offset(int32_t DX, int32_t DY) {
    Left = Sat(int64_t(Left) + DX); Right = Sat(int64_t(Right) + DX);
    Top = Sat(int64_t(Top) + DY); Bottom = Sat(int64_t(Bottom) + DY);
  }
  void Inflate(int32_t DX, int32_t DY) {
    Left = Sat(int64_t(Left) - DX); Right = Sat(int64_t(Right) + DX);
    Top = Sat(int64_t(Top) - DY); Bottom = Sat(int64_t(Bottom) + DY);
  }
  void Normalize() {
    if (Left > Right) std::swap(Left, Right);
    if (Top > Bottom) std::swap(Top, Bottom);
  }
  constexpr TRectF ToRectF() const {
    return {static_cast<float>(Left), static_cast<float>(Top), static_cast<float>(Right), static_cast<float>(Bottom)};
  }
  constexpr bool operator==(const TRect& R) const {
    return Left == R.Left && Top == R.Top && Right == R.Right && Bottom == R.Bottom;
  }
  constexpr bool operator!=(const TRect& R) const { return !(*this == R); }

 private:
  static constexpr int32_t Sat(int64_t V) {
    return V > INT32_MAX ? INT32_MAX : (V < INT32_MIN ? INT32_MIN : static_cast<int32_t>(V));
  }
};

}  // namespace zk
