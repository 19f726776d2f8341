/*
 * Converts between TColor values, their names and plain RGB. A table of names is registered under
 * "TColor" during static initialisation. ColorToString and IdentToColor look names up through that
 * registration, and StringToColor tries a name before a number. ColorToRGB maps negative values,
 * which select system colours, to a fixed grey scheme and passes all other values through
 * unchanged.
 */
#include "platform/graphics/colors.h"

#include <vector>

#include "platform/core/exception.h"
#include "platform/text/string_utils.h"
#include "platform/classes/type_info.h"

namespace qv {

namespace {

const std::vector<TIntegerIdent>& ColorIdents() {
  // Built once on first call, and static storage keeps the returned reference valid for the
  // registration.
  static const std::vector<TIntegerIdent> idents = {
      {"clBlack", clBlack},
      {"clMaroon", clMaroon},
      {"clGreen", clGreen},
      {"clOlive", clOlive},
      {"clNavy", clNavy},
      {"clPurple", clPurple},
      {"clTeal", clTeal},
      {"clGray", clGray},
      {"clSilver", clSilver},
      {"clRed", clRed},
      {"clLime", clLime},
      {"clYellow", clYellow},
      {"clBlue", clBlue},
      {"clFuchsia", clFuchsia},
      {"clAqua", clAqua},
      {"clWhite", clWhite},
      {"clMoneyGreen", clMoneyGreen},
      {"clSkyBlue", clSkyBlue},
      {"clCream", clCream},
      {"clMedGray", clMedGray},
      {"clLtGray", clLtGray},
      {"clDkGray", clDkGray},
      {"clActiveBorder", clActiveBorder},
      {"clActiveCaption", clActiveCaption},
      {"clAppWorkSpace", clAppWorkSpace},
      {"clBackground", clBackground},
      {"clBtnFace", clBtnFace},
      {"clBtnHighlight", clBtnHighlight},
      {"clBtnShadow", clBtnShadow},
      {"clBtnText", clBtnText},
      {"clCaptionText", clCaptionText},
      {"clGrayText", clGrayText},
      {"clHighlight", clHighlight},
      {"clHighlightText", clHighlightText},
      {"clInactiveBorder", clInactiveBorder},
      {"clInactiveCaption", clInactiveCaption},
      {"clInactiveCaptionText", clInactiveCaptionText},
      {"clInfoBk", clInfoBk},
      {"clInfoText", clInfoText},
      {"clMenu", clMenu},
      {"clMenuText", clMenuText},
      {"clScrollBar", clScrollBar},
      {"cl3DDkShadow", cl3DDkShadow},
      {"cl3DLight", cl3DLight},
      {"clWindow", clWindow},
      {"clWindowFrame", clWindowFrame},
      {"clWindowText", clWindowText},
      {"clNone", clNone},
      {"clDefault", clDefault},
  };
  return idents;
}

// The comma expression runs the registration at static initialisation and stores a flag that
// nothing reads.
[[maybe_unused]] const bool kColorsRegistered =
    (RegisterIntegerConsts("TColor", ColorIdents()), true);

// The classic grey scheme, indexed by system colour number.
constexpr TColor kSystemColors[] = {
    RGB(212, 208, 200),  // scroll bar
    RGB(58, 110, 165),   // background
    RGB(10, 36, 106),    // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(212, 208, 200),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(212, 208, 200),  // active border
    RGB(212, 208, 200),  // inactive border
    RGB(128, 128, 128),  // application work space
    RGB(10, 36, 106),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(212, 208, 200),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(212, 208, 200),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(64, 64, 64),     // 3-D dark shadow
    RGB(212, 208, 200),  // 3-D light
    RGB(0, 0, 0),        // info text
    RGB(255, 255, 225),  // info background
};

}  // namespace

TColor ColorToRGB(TColor color) {
  if (color < 0) {
    // Only the low byte picks the entry; the other bits of a negative value are not checked.
    const int index = color & 0xFF;
    constexpr int kCount = sizeof(kSystemColors) / sizeof(kSystemColors[0]);
    // The scheme has 25 entries, so indexes 25 to 255 give clBlack.
    return index < kCount ? kSystemColors[index] : clBlack;
  }
  return color;
}

std::string ColorToString(TColor color) {
  std::string ident;
  // A registered name is preferred to the hex form.
  if (IntToIdent("TColor", color, ident)) return ident;
  // Otherwise the value's 32 bits are written as unsigned hex after "$", so negative system
  // colours print by their bits.
  return "$" + IntToHex(static_cast<uint32_t>(color), 8);
}

bool IdentToColor(std::string_view ident, TColor& color) {
  int64_t value = 0;
  if (!IdentToInt("TColor", ident, value)) return false;
  color = static_cast<TColor>(value);
  return true;
}

TColor StringToColor(std::string_view text) {
  TColor color = 0;
  const std::string trimmed = Trim(text);
  // Names are tried first, on the trimmed text.
  if (IdentToColor(trimmed, color)) return color;
  int64_t value = 0;
  // Both the signed and the unsigned 32-bit ranges are accepted. Anything else, including text
  // that is not a number, raises EConvertError quoting the untrimmed input.
  if (!TryStrToInt64(trimmed, value) || value < INT32_MIN || value > UINT32_MAX)
    throw EConvertError("'" + std::string(text) + "' is not a valid colour");
  // Passing through uint32_t keeps the low 32 bits, so 4294967295 and -1 give the same colour.
  return static_cast<TColor>(static_cast<uint32_t>(value));
}

}  // namespace qv
