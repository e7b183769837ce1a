// Edit masks: pictures that lay a value out in a fixed shape ("(000) 000-0000").
//
// An edit mask has up to three fields separated by ';':
//   picture[;save-literals[;blank]]
// The save-literals field is '0' when values are stored without the
// picture's literal characters (any other character, or no field, means
// they are stored with them); the blank field gives the character shown for
// a position the value does not fill ('_' by default).
//
// In the picture:
//   L l  a letter (required / optional)      A a  a letter or digit
//   C c  any character                       0 9  a digit
//   #    a digit or sign (optional)
//   >    upper-case what follows     <  lower-case what follows
//   <>   stop converting case        !  fill from the end (optional
//                                       positions become leading blanks)
//   \x   the character x as a literal
//   :    the time separator          /  the date separator
//   _    a space
//   any other character stands for itself.
// Formatting places characters; it does not check them against the picture.
#pragma once

#include "rtl/SysUtils.h"
#include "rtl/UString.h"

namespace zk {

constexpr Char MaskFieldSeparator = u';';
constexpr Char MaskNoSave = u'0';
constexpr Char DefaultBlank = u'_';

// The picture field of a mask (up to its first unescaped ';').
UnicodeString MaskGetPicture(const UnicodeString& EditMask);
// Whether values of this mask are stored with the picture's literals.
bool MaskGetMaskSave(const UnicodeString& EditMask);
// The blank character of this mask.
Char MaskGetMaskBlank(const UnicodeString& EditMask);

// Lays out Value, a value without literals, in the mask's picture; positions
// the value does not fill show Blank. Characters beyond the picture are dropped.
UnicodeString MaskDoFormatText(const UnicodeString& EditMask, const UnicodeString& Value, Char Blank);
UnicodeString MaskDoFormatText(const UnicodeString& EditMask, const UnicodeString& Value, Char Blank,
                               const TFormatSettings& FS);
// Lays out Value, a value that may already hold the picture's literals: a
// value character equal to the literal at its place is taken as that literal,
// missing literals are put in, unfilled positions show Blank.
UnicodeString PadInputLiterals(const UnicodeString& EditMask, const UnicodeString& Value, Char Blank);
UnicodeString PadInputLiterals(const UnicodeString& EditMask, const UnicodeString& Value, Char Blank,
                               const TFormatSettings& FS);
// Formats a stored value for display: PadInputLiterals when the mask saves
// literals, MaskDoFormatText otherwise, with a space for unfilled positions.
UnicodeString FormatMaskText(const UnicodeString& EditMask, const UnicodeString& Value);

}  // namespace zk
