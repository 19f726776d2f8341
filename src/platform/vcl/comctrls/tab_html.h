// The HTML pieces that page controls and tab controls draw alike: the frame
// around the display area and one tab, each at the place the control computed.
#pragma once

#include <string_view>

#include "platform/classes/geometry.h"

namespace qv {

class THtmlView;

// The raised frame just outside `display`.
void HtmlTabFrame(THtmlView& view, const TRect& display);
// One tab at `rect`; the selected one is marked.
void HtmlTab(THtmlView& view, const TRect& rect, bool selected, std::string_view caption);

}  // namespace qv
