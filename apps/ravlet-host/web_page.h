#pragma once
// The page the host's web server serves: plain HTML, CSS and a little
// JavaScript, with no other dependency. The page draws what the server
// streams and sends the person's keys and clicks back as driver commands.

#include <string>
#include <string_view>

namespace ravlet::host {

const std::string& WebPageHtml();
const std::string& WebPageCss();
const std::string& WebPageScript();
// A short page that only says something (e.g. that the windows are in use).
std::string WebMessagePage(std::string_view title, std::string_view text);

}  // namespace ravlet::host
