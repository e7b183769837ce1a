#include "rtl/EditMask.h"

#include <algorithm>
#include <vector>

namespace zk {

namespace {

// One place of a picture once its directives are read: a literal to show, or a
// position for one character of the value with the case conversion in force.
struct TMaskCell {
  bool Literal = false;
  Char Ch = 0;       // the literal shown (separators already mapped)
  Char Source = 0;   // the literal as written in the picture
  int CaseMode = 0;  // >0 upper, <0 lower, 0 as is
};

struct TMaskPicture {
  std::vector<TMaskCell> Cells;
  bool Reverse = false;
};

// Index of the first ';' that is not escaped, or the mask's length.
size_t PictureEnd(const UnicodeString& EditMask) {
  for (size_t i = 0; i < EditMask.size(); ++i) {
    if (EditMask[i] == u'\\') {
      ++i;
      continue;
    }
    if (EditMask[i] == MaskFieldSeparator) return i;
  }
  return EditMask.size();
}

bool IsPositionChar(Char C) {
  switch (C) {
    case u'L': case u'l': case u'A': case u'a': case u'C': case u'c': case u'0': case u'9': case u'#':
      return true;
    default:
      return false;
  }
}

TMaskPicture ReadPicture(const UnicodeString& EditMask, const TFormatSettings& FS) {
  TMaskPicture pic;
  const size_t end = PictureEnd(EditMask);
  int caseMode = 0;
  for (size_t i = 0; i < end; ++i) {
    const Char m = EditMask[i];
    if (m == u'!') {
      pic.Reverse = true;
      continue;
    }
    if (m == u'>') {
      caseMode = 1;
      continue;
    }
    if (m == u'<') {
      // "<>" ends case conversion.
      if (i + 1 < end && EditMask[i + 1] == u'>') {
        caseMode = 0;
        ++i;
      } else {
        caseMode = -1;
      }
      continue;
    }
    TMaskCell cell;
    cell.CaseMode = caseMode;
    if (IsPositionChar(m)) {
      pic.Cells.push_back(cell);
      continue;
    }
    cell.Literal = true;
    cell.Source = m;
    cell.Ch = m;
    if (m == u'\\') {
      if (i + 1 >= end) continue;  // a trailing escape stands for nothing
      cell.Ch = cell.Source = EditMask[++i];
    } else if (m == u':') {
      cell.Ch = FS.TimeSeparator;
    } else if (m == u'/') {
      cell.Ch = FS.DateSeparator;
    } else if (m == u'_') {
      cell.Ch = u' ';
    }
    pic.Cells.push_back(cell);
  }
  return pic;
}

bool IsSurrogate(Char C) { return C >= 0xD800 && C <= 0xDFFF; }

Char ConvertCase(Char C, int Mode) {
  if (Mode == 0) return C;
  if (Mode > 0 && C >= u'a' && C <= u'z') return static_cast<Char>(C - 32);
  if (Mode < 0 && C >= u'A' && C <= u'Z') return static_cast<Char>(C + 32);
  if (C >= 0x80 && !IsSurrogate(C)) {
    const UnicodeString s = Mode > 0 ? AnsiUpperCase(UnicodeString(1, C)) : AnsiLowerCase(UnicodeString(1, C));
    if (s.size() == 1) return s[0];  // a mapping that changes the length is left out
  }
  return C;
}

// Places the value in the picture, from the start or (with '!') from the end.
// With WithLiterals, a value character matching the literal at its place is
// consumed by that literal.
UnicodeString Layout(const UnicodeString& EditMask, const UnicodeString& Value, Char Blank, bool WithLiterals,
                     const TFormatSettings& FS) {
  const TMaskPicture pic = ReadPicture(EditMask, FS);
  const size_t n = pic.Cells.size();
  UnicodeString out(n, Blank);
  size_t v = 0;  // characters of the value used so far
  for (size_t k = 0; k < n; ++k) {
    const size_t c = pic.Reverse ? n - 1 - k : k;
    const TMaskCell& cell = pic.Cells[c];
    const bool haveValue = v < Value.size();
    const Char next = haveValue ? Value[pic.Reverse ? Value.size() - 1 - v : v] : Char(0);
    if (cell.Literal) {
      out[c] = cell.Ch;
      if (WithLiterals && haveValue && (next == cell.Ch || next == cell.Source)) ++v;
      continue;
    }
    if (haveValue) {
      out[c] = ConvertCase(next, cell.CaseMode);
      ++v;
    }
  }
  return out;
}

}  // namespace

UnicodeString MaskGetPicture(const UnicodeString& EditMask) { return EditMask.substr(0, PictureEnd(EditMask)); }

bool MaskGetMaskSave(const UnicodeString& EditMask) {
  const size_t end = PictureEnd(EditMask);
  if (end + 1 >= EditMask.size()) return true;
  return EditMask[end + 1] != MaskNoSave;
}

Char MaskGetMaskBlank(const UnicodeString& EditMask) {
  const size_t end = PictureEnd(EditMask);
  if (end >= EditMask.size()) return DefaultBlank;
  const size_t second = EditMask.find(MaskFieldSeparator, end + 1);
  if (second == UnicodeString::npos || second + 1 >= EditMask.size()) return DefaultBlank;
  return EditMask[second + 1];
}

UnicodeString MaskDoFormatText(const UnicodeString& EditMask, const UnicodeString& Value, Char Blank,
                               const TFormatSettings& FS) {
  return Layout(EditMask, Value, Blank, false, FS);
}

UnicodeString MaskDoFormatText(const UnicodeString& EditMask, const UnicodeString& Value, Char Blank) {
  return Layout(EditMask, Value, Blank, false, FormatSettings);
}

UnicodeString PadInputLiterals(const UnicodeString& EditMask, const UnicodeString& Value, Char Blank,
                               const TFormatSettings& FS) {
  return Layout(EditMask, Value, Blank, true, FS);
}

UnicodeString PadInputLiterals(const UnicodeString& EditMask, const UnicodeString& Value, Char Blank) {
  return Layout(EditMask, Value, Blank, true, FormatSettings);
}

UnicodeString FormatMaskText(const UnicodeString& EditMask, const UnicodeString& Value) {
  return MaskGetMaskSave(EditMask) ? PadInputLiterals(EditMask, Value, u' ')
                                   : MaskDoFormatText(EditMask, Value, u' ');
}

}  // namespace zk
