// ravlet-host --web over HTTP: the page's events reach the window model
// through the driver's input source, the drawings follow, and bad requests
// change nothing. The browser itself is in web_browser_test.cpp.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/driver_replies.h"
#include "e2e/host_process.h"
#include "outside/standin_env.h"

namespace ravlet::host::test {
namespace {

// A browser as the server sees it: its cookies and an HTTP client.
class Browser {
 public:
  // The 30-second read timeout covers replies that wait on the host, such as the server-sent event
  // stream opened through this class's client.
  explicit Browser(int port) : client_("127.0.0.1", port) { client_.set_read_timeout(30, 0); }
  httplib::Result Get(const std::string& path) {
    auto result = client_.Get(path.c_str(), Headers());
    Keep(result);
    return result;
  }
  httplib::Result Post(const std::string& body) {
    // Every command goes to the one "/input" endpoint as a JSON body; the cookies the reply sets
    // are kept for later requests.
    auto result = client_.Post("/input", Headers(), body, "application/json");
    Keep(result);
    return result;
  }
  // The driver's reply to one command of the page.
  JsonValue Input(const JsonValue& command) {
    auto result = Post(WriteJson(command));
    // When the connection fails there is no reply to parse, so a default JsonValue comes back
    // instead.
    if (!result) return JsonValue();
    return ParseJson(result->body);
  }
  JsonValue State() {
    auto result = Get("/state");
    // A failed request or any status other than 200 gives a default JsonValue, which Html then
    // turns into an empty string because it is not an object.
    if (!result || result->status != 200) return JsonValue();
    return ParseJson(result->body);
  }
  std::string Html() {
    const JsonValue state = State();
    return state.IsObject() ? Member(state, "html").AsString() : std::string();
  }
  httplib::Client& Client() { return client_; }
  httplib::Headers Headers() const {
    // All kept cookies go out as one Cookie header; before any reply has set one, no header is
    // sent at all.
    return cookies_.empty() ? httplib::Headers{} : httplib::Headers{{"Cookie", cookies_}};
  }

 private:
  void Keep(const httplib::Result& result) {
    if (!result) return;
    // For each Set-Cookie header only the name=value part before the first ';' is kept, so "a=1;
    // Path=/" adds "a=1" and a later "b=2" makes "a=1; b=2". Cookies are only appended, never
    // replaced.
    for (auto [it, end] = result->headers.equal_range("Set-Cookie"); it != end; ++it) {
      const std::string pair = it->second.substr(0, it->second.find(';'));
      cookies_ += (cookies_.empty() ? "" : "; ") + pair;
    }
  }
  httplib::Client client_;
  std::string cookies_;
};

// The element with that data-path, its opening tag and what follows it.
std::string Element(const std::string& html, const std::string& path) {
  // Only the first element with that data-path counts. Searching back to the '<' before the
  // attribute gives the start of its tag, and the 600 characters from there take in its classes
  // and text. substr stops early at the end of the html, and a path that is not found gives an
  // empty string.
  const size_t at = html.find("data-path=\"" + path + "\"");
  if (at == std::string::npos) return {};
  return html.substr(html.rfind('<', at), 600);
}

class WebEndToEnd : public ::testing::Test {
 protected:
  WebEndToEnd() : client_(env.Root() + "/client/") {
    std::filesystem::create_directories(client_);
    env.AppendRegistry("[HKEY_LOCAL_MACHINE\\Software\\QVR\\Skeldor]\n\"ClientPath\"=\"" + client_ +
                       "\"\n\"ServerPath\"=\"" + client_ + "\"");
  }

  // The module's window served on a free port; the address as printed.
  std::unique_ptr<HostProcess> Start(std::vector<std::string> extra = {}) {
    // Port 0 lets the host choose a free port; the real one is read from the address it prints.
    std::vector<std::string> args{"--web",      "0",
                                  "--registry", env.RegistryFile(),
                                  "--data-dir", env.DataDir(),
                                  "--user",     "DS",
                                  "--company",  "DEMO",
                                  "--database", "DEMO",
                                  "--extra",    "x"};
    args.insert(args.end(), extra.begin(), extra.end());
    auto host = std::make_unique<HostProcess>(args);
    url_ = Member(host->Read(), "web").AsString();
    std::smatch port;
    EXPECT_TRUE(std::regex_search(url_, port, std::regex(":([0-9]+)/")));
    port_ = std::stoi(port[1]);
    return host;
  }
  // A browser that opened the page and saw the first drawing.
  std::unique_ptr<Browser> Open() {
    auto browser = std::make_unique<Browser>(port_);
    auto page = browser->Get("/");
    EXPECT_TRUE(page && page->status == 200);
    // The page may be drawn after the GET returns, so the state is polled up to 300 times at 50
    // ms, about 15 seconds, until the first drawing holds the edit.
    for (int i = 0; i < 300 && browser->Html().find("frmRavlet.sp01.edBegin") == std::string::npos;
         ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return browser;
  }
  static void Quit(HostProcess& host, Browser& browser) {
    // Quitting goes through the page's own input, and the host must then exit with status 0.
    EXPECT_TRUE(Ok(browser.Input(Command("quit"))));
    EXPECT_EQ(host.Finish(), 0) << host.Errors();
  }

  standin_test::StandinEnvironment env;
  std::string client_;
  std::string url_;
  int port_ = 0;
};

TEST_F(WebEndToEnd, ThePageShowsTheWindowAndItsInputReachesTheModel) {
  auto host = Start();
  // Without --web-address the host prints a loopback address and no token.
  EXPECT_EQ(url_.rfind("http://127.0.0.1:", 0), 0u) << url_;
  auto browser = Open();
  std::string html = browser->Html();
  ASSERT_NE(html.find("frmRavlet.btnOk"), std::string::npos) << html.substr(0, 2000);
  EXPECT_NE(html.find("qv-form"), std::string::npos);

  const JsonValue clicked = browser->Input(Command("click", {{"path", "frmRavlet.sp01.edBegin"}}));
  EXPECT_TRUE(Ok(clicked)) << WriteJson(clicked);
  for (const char* c : {"D", "0", "0", "1"})
    EXPECT_TRUE(Ok(browser->Input(Command("press", {{"char", c}}))));
  html = browser->Html();
  EXPECT_NE(Element(html, "frmRavlet.sp01.edBegin").find("D001"), std::string::npos)
      << Element(html, "frmRavlet.sp01.edBegin");
  // The edit that was clicked carries the focus class in the drawing.
  EXPECT_NE(Element(html, "frmRavlet.sp01.edBegin").find("qv-focus"), std::string::npos);

  // The page follows the change as a server-sent event with a newer drawing.
  const int64_t before = Member(browser->State(), "version").AsInteger();
  std::atomic<int64_t> seen{0};
  // The callback returns true while no newer version has been seen, which keeps the stream open.
  // It stops once a drawing newer than "before" arrives, or when the 10-second read timeout ends
  // it.
  std::thread events([&] {
    httplib::Client stream("127.0.0.1", port_);
    stream.set_read_timeout(10, 0);
    stream.Get("/events", browser->Headers(), [&](const char* data, size_t size) {
      std::smatch version;
      const std::string chunk(data, size);
      if (std::regex_search(chunk, version, std::regex("\"version\":([0-9]+)")))
        seen = std::stoll(version[1]);
      return seen <= before;
    });
  });
  // The pause gives the event stream time to connect before the Backspace, so the change it causes
  // is not missed.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(Ok(browser->Input(Command("key", {{"key", "Backspace"}}))));
  events.join();
  EXPECT_GT(seen.load(), before);
  // "D00<" means the text now ends with "D00" directly before the next tag, so Backspace removed
  // the last character.
  EXPECT_NE(Element(browser->Html(), "frmRavlet.sp01.edBegin").find("D00<"), std::string::npos);
  Quit(*host, *browser);
}

TEST_F(WebEndToEnd, BadRequestsGetAClearErrorAndTheHostKeepsItsState) {
  auto host = Start();
  auto browser = Open();
  ASSERT_TRUE(
      Ok(browser->Input(Command("type", {{"path", "frmRavlet.sp01.edBegin"}, {"text", "A01"}}))));
  const std::string before = browser->Html();

  // Malformed or refused commands get status 400 and a body over the limit gets 413, while
  // commands that reach the driver but fail there still get 200. In every case the body carries
  // "ok":false and the named error.
  struct Case {
    const char* name;
    std::string body;
    int status;
    const char* error;
  } const cases[] = {
      {"no JSON", "{\"cmd\":", 400, "no JSON"},
      {"no object", "[1,2]", 400, "JSON object"},
      {"a controller command", R"({"cmd":"open"})", 400, "cannot send"},
      {"a server query", R"({"cmd":"jobs"})", 400, "cannot send"},
      {"a control that is not there", R"({"cmd":"click","path":"frmRavlet.btnGone"})", 200,
       "btnGone"},
      {"a point outside the control", R"({"cmd":"click","path":"frmRavlet.btnOk","x":5000,"y":1})",
       200, "outside"},
      {"a bad key", R"({"cmd":"key","key":"NoSuchKey"})", 200, "NoSuchKey"},
      {"two characters as one", R"({"cmd":"press","char":"ab"})", 200, "one character"},
      {"too large", "{\"cmd\":\"type\",\"text\":\"" + std::string(70000, 'x') + "\"}", 413,
       "too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = browser->Post(c.body);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status) << result->body;
    EXPECT_NE(result->body.find("\"ok\":false"), std::string::npos) << result->body;
    EXPECT_NE(result->body.find(c.error), std::string::npos) << result->body;
  }
  auto unknown = browser->Get("/no/such/page");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  EXPECT_NE(unknown->body.find("No such page"), std::string::npos);

  // None of the bad requests, nor the unknown page, changed the drawing.
  EXPECT_EQ(browser->Html(), before);
  EXPECT_TRUE(Ok(browser->Input(Command("key", {{"key", "Backspace"}}))));
  // The host still takes input afterwards: Backspace turns "A01" into "A0".
  EXPECT_NE(Element(browser->Html(), "frmRavlet.sp01.edBegin").find("A0<"), std::string::npos);

  // On the second page the date button shows on a disabled panel: it takes
  // no click.
  ASSERT_TRUE(Ok(browser->Input(Command("key", {{"key", "Tab"}, {"shift", "Ctrl"}}))));
  const std::string second = browser->Html();
  EXPECT_NE(Element(second, "frmRavlet.pnlTime").find("qv-disabled"), std::string::npos)
      << Element(second, "frmRavlet.pnlTime");
  ASSERT_FALSE(Element(second, "frmRavlet.btnDate").empty());
  // The click is refused and the drawing is left exactly as it was.
  const JsonValue refused = browser->Input(Command("click", {{"path", "frmRavlet.btnDate"}}));
  EXPECT_FALSE(Ok(refused));
  EXPECT_NE(WriteJson(refused).find("cannot be reached"), std::string::npos) << WriteJson(refused);
  EXPECT_EQ(browser->Html(), second);
  Quit(*host, *browser);
}

TEST_F(WebEndToEnd, AFloodOfEventsIsHandledOrRefusedAndTheModelStaysWhole) {
  auto host = Start();
  auto browser = Open();
  ASSERT_TRUE(Ok(browser->Input(Command("click", {{"path", "frmRavlet.sp01.edBegin"}}))));
  std::atomic<int> handled{0}, refused{0}, other{0};
  std::vector<std::thread> senders;
  // Eight threads each post 40 presses, 320 in all. Every thread uses its own client but sends the
  // first browser's cookies, so all of them count as the same page.
  for (int t = 0; t < 8; ++t) {
    senders.emplace_back([&] {
      Browser same(port_);
      for (int i = 0; i < 40; ++i) {
        auto result = same.Client().Post("/input", browser->Headers(),
                                         R"({"cmd":"press","char":"x"})", "application/json");
        // Status 200 is counted as handled and 429 as refused. Anything else, a failed connection
        // included, is counted as other, and the test expects none of those.
        if (result && result->status == 200)
          ++handled;
        else if (result && result->status == 429)
          ++refused;
        else
          ++other;
      }
    });
  }
  for (std::thread& t : senders) t.join();
  EXPECT_EQ(other.load(), 0);
  EXPECT_EQ(handled + refused, 320);
  // The edit holds what was handled, up to its length limit; the host answers.
  const JsonValue reply = browser->Input(Command("key", {{"key", "End"}}));
  EXPECT_TRUE(Ok(reply)) << WriteJson(reply);
  std::string edit = Element(browser->Html(), "frmRavlet.sp01.edBegin");
  // The drawing is lower-cased before the search, so "xx" is found in whatever case the edit shows
  // it.
  for (char& c : edit) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(edit.find("xx"), std::string::npos) << edit;
  Quit(*host, *browser);
}

TEST_F(WebEndToEnd, OnePersonAtATimeAndAClosedPageLeavesTheModalWindowWaiting) {
  auto host = Start();
  auto first = Open();
  // A second browser has none of the first one's cookies, so both its page and its event stream
  // are refused with 409 while the first page holds the host.
  Browser second(port_);
  auto refused = second.Get("/");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 409);
  EXPECT_NE(refused->body.find("in use"), std::string::npos);
  auto events = second.Get("/events");
  ASSERT_TRUE(events);
  EXPECT_EQ(events->status, 409);

  // OK on the empty range opens a message box from inside the handler; the
  // page goes away in the middle of it.
  const JsonValue ok = first->Input(Command("click", {{"path", "frmRavlet.btnOk"}}));
  EXPECT_TRUE(Ok(ok)) << WriteJson(ok);
  EXPECT_NE(first->Html().find("qv-modal"), std::string::npos);
  // The first browser goes away while the message box is open. The test relies on the host letting
  // another browser in after the 3.5-second pause.
  first.reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(3500));

  // Another browser takes over and finds the message box still waiting.
  Browser third(port_);
  auto page = third.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(third.Html().find("qv-modal"), std::string::npos);
  const JsonValue answered = third.Input(Command("answer", {{"button", "OK"}}));
  EXPECT_TRUE(Ok(answered)) << WriteJson(answered);
  // Answering the box from the new page closes it, so the modal class leaves the drawing.
  EXPECT_EQ(third.Html().find("qv-modal"), std::string::npos);
  Quit(*host, third);
}

TEST_F(WebEndToEnd, AnotherAddressThanLoopbackNeedsTheToken) {
  auto host = Start({"--web-address", "0.0.0.0"});
  std::smatch token;
  ASSERT_TRUE(std::regex_search(url_, token, std::regex("token=([0-9a-f]{32})"))) << url_;
  Browser stranger(port_);
  // Requests without the token, or with a token that does not match it, are all answered with 403.
  for (const char* path : {"/", "/state", "/events", "/?token=0123456789abcdef0123456789abcdef"}) {
    SCOPED_TRACE(path);
    auto result = stranger.Get(path);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 403);
  }
  Browser owner(port_);
  auto page = owner.Get("/?token=" + token[1].str());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  // The token is kept in a cookie for the page's own requests.
  EXPECT_TRUE(owner.State().IsObject());
  Quit(*host, owner);
}

}  // namespace
}  // namespace ravlet::host::test
