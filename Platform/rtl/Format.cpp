// Format: the class library's template formatting, written as a small parser
// over the template. The template is never handed to printf; numbers go
// through our own conversions.
#include <cmath>
#include <cstdint>
#include <optional>

#include "rtl/SysUtils.h"

namespace zk {

namespace {

// Widths and precisions above this are refused: they come from templates and
// would otherwise let a template ask for gigabytes of padding.
constexpr int64_t kMaxWidth = 65535;

// Holds references to the caller's template, arguments and settings, so it must not outlive the
// call that made it. Next is the only state that changes while the template is parsed.
class TFormatter {
 public:
  TFormatter(const UnicodeString& fmt, const std::vector<TVarRec>& args, const TFormatSettings& fs)
      : F(fmt), A(args), FS(fs) {}

  // Copies the text between directives unchanged and turns "%%" into one percent sign. Directive
  // returns the index just past the type letter, where the search for the next '%' goes on.
  UnicodeString Run() {
    UnicodeString out;
    size_t i = 0;
    while (i < F.size()) {
      size_t pct = F.find(u'%', i);
      if (pct == UnicodeString::npos) {
        out.append(F, i, UnicodeString::npos);
        break;
      }
      out.append(F, i, pct - i);
      i = pct + 1;
      if (i < F.size() && F[i] == u'%') {
        out += u'%';
        ++i;
        continue;
      }
      i = Directive(i, out);
    }
    return out;
  }

 private:
  const UnicodeString& F;
  const std::vector<TVarRec>& A;
  const TFormatSettings& FS;
  size_t Next = 0;  // the argument taken by a directive without an index

  [[noreturn]] void Fail() const {
    throw EConvertError(u"Format '" + F + u"' invalid or incompatible with argument");
  }

  const TVarRec& TakeArg() {
    if (Next >= A.size()) Fail();
    return A[Next++];
  }

  // An integer argument for '*'.
  int64_t StarArg() {
    // Takes its value from the same sequence as the directives, so "%*.*f" uses three arguments in
    // the order width, precision, number.
    const TVarRec& a = TakeArg();
    if (a.GetKind() != TVarRec::Kind::Integer && a.GetKind() != TVarRec::Kind::Int64) Fail();
    return a.AsInt();
  }

  bool IsDigit(size_t i) const { return i < F.size() && F[i] >= u'0' && F[i] <= u'9'; }

  // Digits or '*' at i; nullopt when there is neither.
  std::optional<int64_t> Number(size_t& i) {
    if (i < F.size() && F[i] == u'*') {
      ++i;
      return StarArg();
    }
    if (!IsDigit(i)) return std::nullopt;
    int64_t v = 0;
    while (IsDigit(i)) {
      // Stops growing once v passes kMaxWidth, so v peaks at 65535 * 10 + 9 = 655359 and cannot
      // overflow, yet stays large enough for Directive to refuse it as a width.
      if (v <= kMaxWidth) v = v * 10 + (F[i] - u'0');
      ++i;
    }
    return v;
  }

  size_t Directive(size_t i, UnicodeString& out) {
    bool left = false;
    std::optional<int64_t> width, prec;
    // A leading number is an index or a width, and only the ':' after it tells which: in "%2:8d"
    // the 2 selects the argument and the 8 is the width, while in "%8d" the 8 is the width.
    std::optional<int64_t> first = Number(i);
    if (first && i < F.size() && F[i] == u':') {
      if (*first < 0 || static_cast<uint64_t>(*first) >= A.size()) Fail();
      // Later directives go on from here: "%1:s %s" takes arguments 1 and 2, counted from 0.
      Next = static_cast<size_t>(*first);
      ++i;
      first.reset();
    }
    if (first) {
      width = first;
    } else {
      if (i < F.size() && F[i] == u'-') {
        left = true;
        ++i;
      }
      width = Number(i);
    }
    if (i < F.size() && F[i] == u'.') {
      ++i;
      prec = Number(i);
      // A dot with no number after it means precision 0, which differs from having no precision.
      if (!prec) prec = 0;
    }
    // A template that ends inside a directive, such as "100%", is refused.
    if (i >= F.size()) Fail();
    Char type = F[i++];
    if (type >= u'A' && type <= u'Z') type = static_cast<Char>(type + 32);

    if (width && *width < 0) {  // a negative '*' width justifies to the left
      left = true;
      width = -*width;
    }
    // A negative precision from '*' counts as none given, so the default of the type applies.
    if (prec && *prec < 0) prec.reset();
    if ((width && *width > kMaxWidth) || (prec && *prec > kMaxWidth)) Fail();

    UnicodeString text = Convert(type, TakeArg(), prec);
    const size_t w = width ? static_cast<size_t>(*width) : 0;
    // The width is a minimum: longer text is never cut. "%5d" with 42 gets three spaces in front,
    // "%-5d" three behind.
    if (text.size() < w) {
      if (left) text.append(w - text.size(), u' ');
      else text.insert(0, w - text.size(), u' ');
    }
    out += text;
    return i;
  }

  static UnicodeString Hex(uint64_t v) { return IntToHex(static_cast<int64_t>(v), 1); }

  // For integers the precision is the least number of digits: "%.5d" with 42 gives "00042".
  static UnicodeString ZeroPad(UnicodeString digits, const std::optional<int64_t>& prec) {
    if (prec && static_cast<int64_t>(digits.size()) < *prec)
      digits.insert(0, static_cast<size_t>(*prec) - digits.size(), u'0');
    return digits;
  }

  bool IsInt(const TVarRec& a) const {
    auto k = a.GetKind();
    return k == TVarRec::Kind::Integer || k == TVarRec::Kind::Int64 || k == TVarRec::Kind::UInt64;
  }

  bool IsFloat(const TVarRec& a) const {
    return a.GetKind() == TVarRec::Kind::Extended || a.GetKind() == TVarRec::Kind::Currency;
  }

  // A Currency argument holds its amount times 10000 as an integer, so 12345 stands for 1.2345.
  static double FloatOf(const TVarRec& a) {
    return a.GetKind() == TVarRec::Kind::Currency ? static_cast<double>(a.AsInt()) / 10000.0 : a.AsFloat();
  }

  // The magnitude of an integer argument in the pattern of its width.
  static uint64_t UnsignedPattern(const TVarRec& a) {
    // Cut to 32 bits first, so that an Integer of -1 gives 4294967295 and not the 64-bit pattern.
    if (a.GetKind() == TVarRec::Kind::Integer) return static_cast<uint32_t>(static_cast<int32_t>(a.AsInt()));
    return static_cast<uint64_t>(a.AsInt());
  }

  UnicodeString Convert(Char type, const TVarRec& a, const std::optional<int64_t>& prec) {
    const bool currency = a.GetKind() == TVarRec::Kind::Currency;
    switch (type) {
      case u'd': {
        if (!IsInt(a)) Fail();
        if (a.GetKind() == TVarRec::Kind::UInt64) return ZeroPad(UIntToStr(static_cast<uint64_t>(a.AsInt())), prec);
        int64_t v = a.AsInt();
        // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude has
        // no signed form.
        UnicodeString digits = UIntToStr(v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
        // Padding comes before the sign, so the sign is not counted as a digit: -42 with "%.5d"
        // gives "-00042".
        digits = ZeroPad(digits, prec);
        return v < 0 ? u"-" + digits : digits;
      }
      case u'u':
        if (!IsInt(a)) Fail();
        return ZeroPad(UIntToStr(UnsignedPattern(a)), prec);
      case u'x':
        if (!IsInt(a)) Fail();
        return ZeroPad(Hex(UnsignedPattern(a)), prec);
      case u'e':
        if (!IsFloat(a)) Fail();
        return FloatToStrF(FloatOf(a), TFloatFormat::ffExponent, prec ? static_cast<int>(*prec) : 15, 3, FS);
      case u'g':
        if (!IsFloat(a)) Fail();
        return FloatToStrF(FloatOf(a), TFloatFormat::ffGeneral, prec ? static_cast<int>(*prec) : 15, 0, FS);
      case u'f':
      case u'n':
      case u'm': {
        if (!IsFloat(a)) Fail();
        TFloatFormat ff = type == u'f' ? TFloatFormat::ffFixed
                                       : (type == u'n' ? TFloatFormat::ffNumber : TFloatFormat::ffCurrency);
        int digits = prec ? static_cast<int>(*prec) : (type == u'm' ? FS.CurrencyDecimals : 2);
        // The scaled integer is passed on as it is, without a detour through double that could
        // lose digits of large amounts.
        if (currency) return CurrToStrF(a.AsInt(), ff, digits, FS);
        return FloatToStrF(a.AsFloat(), ff, 15, digits, FS);
      }
      case u's': {
        if (a.GetKind() != TVarRec::Kind::String && a.GetKind() != TVarRec::Kind::Char) Fail();
        const UnicodeString& s = a.AsString();
        // For strings the precision is a maximum: "%.3s" with "abcdef" gives "abc".
        if (prec && static_cast<size_t>(*prec) < s.size()) return s.substr(0, static_cast<size_t>(*prec));
        return s;
      }
      case u'p': {
        if (a.GetKind() != TVarRec::Kind::Pointer) Fail();
        return IntToHex(static_cast<int64_t>(reinterpret_cast<uintptr_t>(a.AsPointer())), 16);
      }
      default:
        Fail();
    }
  }
};

}  // namespace

UnicodeString Format(const UnicodeString& Fmt, const std::vector<TVarRec>& Args, const TFormatSettings& FS) {
  return TFormatter(Fmt, Args, FS).Run();
}

UnicodeString Format(const UnicodeString& Fmt, const std::vector<TVarRec>& Args) {
  return Format(Fmt, Args, FormatSettings);
}

}  // namespace zk
