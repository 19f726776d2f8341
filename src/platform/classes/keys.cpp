/*
 * Turns a virtual key and shift state into the character it types; Alt always types nothing, and
 * only letters, unshifted digits and five named keys type anything.
 */
#include "platform/classes/keys.h"

namespace qv {

char32_t KeyToChar(Word key, TShiftState shift) {
  if (shift.Contains(ssAlt)) return 0;
  if (key >= 'A' && key <= 'Z') {
    // Ctrl with a letter gives its control code: Ctrl+C is 'C' - 'A' + 1 = 3.
    if (shift.Contains(ssCtrl)) return key - 'A' + 1;
    return shift.Contains(ssShift) ? key : key - 'A' + 'a';
  }
  if (shift.Contains(ssCtrl)) return 0;
  if (key >= '0' && key <= '9' && !shift.Contains(ssShift)) return key;
  switch (key) {
    case VK_SPACE:
      return U' ';
    case VK_RETURN:
      return U'\r';
    case VK_ESCAPE:
      return 27;
    case VK_BACK:
      return 8;
    case VK_TAB:
      return U'\t';
    default:
      return 0;
  }
}

}  // namespace qv
