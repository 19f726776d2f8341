/*
 * Registers each cursor constant's name, from crDefault to crSizeAll, with its value under the
 * type name "TCursor", so a cursor can be written and read by name.
 */
#include "platform/vcl/cursors.h"

#include "platform/classes/type_info.h"

namespace qv {

namespace {

bool RegisterCursorIdents() {
  RegisterIntegerConsts(
      "TCursor",
      {{"crDefault", crDefault},     {"crNone", crNone},           {"crArrow", crArrow},
       {"crCross", crCross},         {"crIBeam", crIBeam},         {"crSizeNESW", crSizeNESW},
       {"crSizeNS", crSizeNS},       {"crSizeNWSE", crSizeNWSE},   {"crSizeWE", crSizeWE},
       {"crUpArrow", crUpArrow},     {"crHourGlass", crHourGlass}, {"crDrag", crDrag},
       {"crNoDrop", crNoDrop},       {"crHSplit", crHSplit},       {"crVSplit", crVSplit},
       {"crMultiDrag", crMultiDrag}, {"crSQLWait", crSQLWait},     {"crNo", crNo},
       {"crAppStart", crAppStart},   {"crHelp", crHelp},           {"crHandPoint", crHandPoint},
       {"crSizeAll", crSizeAll}});
  return true;
}

// Initializing this namespace-scope constant runs the registration once, during static
// initialization; the value itself is never read.
[[maybe_unused]] const bool kCursorsRegistered = RegisterCursorIdents();

}  // namespace

}  // namespace qv
