/*
 * Emits absolutely positioned divs, sized in pixels through BoxStyle, for the frame around a tab
 * control's display area and for each tab, and gives the selected tab an extra class.
 */
#include "platform/vcl/comctrls/tab_html.h"

#include <string>

#include "platform/vcl/html_view.h"

namespace qv {

namespace {

std::string BoxStyle(int left, int top, int width, int height) {
  return "left:" + std::to_string(left) + "px;top:" + std::to_string(top) +
         "px;width:" + std::to_string(width) + "px;height:" + std::to_string(height) + "px";
}

}  // namespace

void HtmlTabFrame(THtmlView& view, const TRect& display) {
  view.OpenTag(
      "div", "qv-page-frame",
      BoxStyle(display.Left - 2, display.Top - 2, display.Width() + 4, display.Height() + 4));
  view.Close();
}

void HtmlTab(THtmlView& view, const TRect& rect, bool selected, std::string_view caption) {
  view.OpenTag("div", selected ? "qv-tab qv-selected" : "qv-tab",
               BoxStyle(rect.Left, rect.Top, rect.Width(), rect.Height()));
  view.Caption(caption);
  view.Close();
}

}  // namespace qv
