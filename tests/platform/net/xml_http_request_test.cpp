// The XMLHTTP request object, created by ProgID from the shipped registry,
// against a server in this process; the HTTP client's address checks; the
// shell's open with a recording opener.

#include "platform/net/xml_http_request.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/automation/ole_object.h"
#include "platform/net/http_client.h"
#include "platform/system/shell.h"
#include "support/temp_install.h"

namespace {

using qv::Variant;

// The registry text maps the ProgID to a library and a factory export, and SetUp writes it into
// the temporary install before any test creates the object by that name.
constexpr const char* kRegistry = R"(Windows Registry Editor Version 5.00

[HKEY_CLASSES_ROOT\Microsoft.XMLHTTP]
"Library"="qvplatform.dll"
"Factory"="QvCreateXmlHttpRequest"
)";

// Each test gets a fresh install and an HTTP server on loopback with three routes: /page copies
// the X-Asked request header into an X-Seen response header and greets the who parameter, /missing
// answers 404 with a body, and /echo returns the posted body.
class XmlHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_.WriteRegistry(kRegistry);
    server_.Get("/page", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Seen", req.get_header_value("X-Asked"));
      res.set_content("hello " + req.get_param_value("who"), "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, "text/plain");
    });
    // Binding to any port lets the kernel choose a free one, so no test depends on a fixed port;
    // Url builds every address from the port returned here.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks, so it runs on its own thread until TearDown calls stop.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop before the loop runs would be lost.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    // stop ends the listen loop, which is what lets join return; joining first would wait forever.
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // A loopback port that nothing listens on.
  static std::string ClosedUrl() {
    // The zeroed sin_port asks bind for a port of the kernel's choosing, getsockname reads which
    // one it was, and close releases it, so the returned address names a loopback port with no
    // listener.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
  }

  ravlet::testing::TempInstall install_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

TEST_F(XmlHttpTest, OpenAndSendFetchThePageThroughTheRegisteredObject) {
  Variant request = qv::CreateOleObject("Microsoft.XMLHTTP");
  // readyState reads 0 before any open.
  EXPECT_EQ(request.Get("readyState").AsInteger(), 0);
  // The method is given in mixed case, and the third argument false asks for a synchronous
  // request, so send has finished when it returns and readyState reads 4.
  request.Call("open", {Variant("Get"), Variant(Url("/page?who=you")), Variant(false)});
  request.Call("setRequestHeader", {Variant("X-Asked"), Variant("yes")});
  request.Call("send");
  EXPECT_EQ(request.Get("readyState").AsInteger(), 4);
  EXPECT_EQ(request.Get("status").AsInteger(), 200);
  EXPECT_EQ(request.Get("responseText").AsString(), "hello you");
  // The header name is asked for in lower case and still found, and its value "yes" can only come
  // from the X-Asked header set above, since the server copies it.
  EXPECT_EQ(request.Call("getResponseHeader", {Variant("x-seen")}).AsString(), "yes");

  // An error status is an answer: send does not raise.
  request.Call("open", {Variant("GET"), Variant(Url("/missing"))});
  request.Call("send");
  EXPECT_EQ(request.Get("status").AsInteger(), 404);
  EXPECT_EQ(request.Get("responseText").AsString(), "no such page");

  request.Call("open", {Variant("POST"), Variant(Url("/echo")), Variant(false)});
  // send with an argument posts it as the request body, which /echo returns unchanged.
  request.Call("send", {Variant("body text")});
  EXPECT_EQ(request.Get("responseText").AsString(), "body text");
}

TEST_F(XmlHttpTest, FailuresRaiseWhereTheCallerLooks) {
  // Only "nothing listens" gets past open; its failure comes when send tries to connect.
  struct Case {
    const char* name;
    std::string method, url;
    bool async;
    bool raises_in_open;
  } cases[] = {
      {"nothing listens", "GET", ClosedUrl(), false, false},
      {"no server name", "GET", "http:///x", false, true},
      {"not plain HTTP", "GET", "https://127.0.0.1/", false, true},
      {"a relative address", "GET", "/Server/ReportView.aspx?x=1", false, true},
      {"a blank in the address", "GET", Url("/page?who=a b"), false, true},
      {"a port that is no number", "GET", "http://127.0.0.1:80x/", false, true},
      {"asynchronous", "GET", Url("/page"), true, true},
      {"unknown method", "BREW", Url("/page"), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case creates its own object, so a failure in one case leaves no state behind for the
    // next.
    Variant request = qv::CreateOleObject("Microsoft.XMLHTTP");
    auto open = [&] {
      request.Call("open", {Variant(c.method), Variant(c.url), Variant(c.async)});
    };
    if (c.raises_in_open) {
      EXPECT_THROW(open(), qv::EOleError);
      // After a rejected open, send raises as well.
      EXPECT_THROW(request.Call("send"), qv::EOleError);
    } else {
      open();
      EXPECT_THROW(request.Call("send"), qv::EOleError);
      // A failed send leaves readyState at 0.
      EXPECT_EQ(request.Get("readyState").AsInteger(), 0);
    }
    // In both paths status cannot be read, as no response was received.
    EXPECT_THROW(request.Get("status"), qv::EOleError);
  }
}

TEST_F(XmlHttpTest, AHeaderValueCannotAddHeadersOfItsOwn) {
  Variant request = qv::CreateOleObject("Microsoft.XMLHTTP");
  // setRequestHeader before open raises.
  EXPECT_THROW(request.Call("setRequestHeader", {Variant("X-A"), Variant("1")}), qv::EOleError);
  request.Call("open", {Variant("GET"), Variant(Url("/page"))});
  // A CR LF in the value would begin a second header line, so the value is refused; a colon in the
  // name is refused below.
  EXPECT_THROW(request.Call("setRequestHeader", {Variant("X-A"), Variant("1\r\nX-B: 2")}),
               qv::EOleError);
  EXPECT_THROW(request.Call("setRequestHeader", {Variant("X-A: 1"), Variant("2")}), qv::EOleError);
}

TEST(HttpUrl, SplitsTheAddress) {
  // The scheme matches in any case while the host keeps its case; the fragment is dropped and the
  // query stays in the target.
  const qv::THttpUrl url = qv::ParseHttpUrl("HTTP://Example.test:8095/Server/R.aspx?a=1#frag");
  EXPECT_EQ(url.host, "Example.test");
  EXPECT_EQ(url.port, 8095);
  EXPECT_EQ(url.target, "/Server/R.aspx?a=1");
  // An address with no path gets "/" as its target, and a bare query is placed after that "/".
  EXPECT_EQ(qv::ParseHttpUrl("http://h").target, "/");
  EXPECT_EQ(qv::ParseHttpUrl("http://h?q").target, "/?q");
  // A user part before the host and a port above 65535 both raise EHttpError.
  EXPECT_THROW(qv::ParseHttpUrl("http://user@h/"), qv::EHttpError);
  EXPECT_THROW(qv::ParseHttpUrl("http://h:70000/"), qv::EHttpError);
}

class ShellOpenTest : public ::testing::Test {
 protected:
  // An opener that writes its arguments into a file and ends with the code.
  std::string Opener(int exit_code) {
    const std::string name = "opener" + std::to_string(exit_code) + ".sh";
    const std::string path = (install_.Root() / name).string();
    // The script prints each argument followed by "|" into opened.txt, so one argument "x" yields
    // "x|" while two arguments "a" and "b" would yield "a|b|"; it then exits with the given code.
    install_.WriteFile(name, "#!/bin/sh\nprintf '%s|' \"$@\" > \"" +
                                 (install_.Root() / "opened.txt").string() + "\"\nexit " +
                                 std::to_string(exit_code) + "\n");
    // Without execute permission the opener could not be run.
    chmod(path.c_str(), 0755);
    return path;
  }
  // "<nothing>" marks that the opener never wrote the file.
  std::string Opened() { return install_.ReadFile("opened.txt").value_or("<nothing>"); }

  ravlet::testing::TempInstall install_;
};

TEST_F(ShellOpenTest, OpenHandsTheTargetToTheOpenerAsOneArgument) {
  // ScopedEnv points QVR_SHELL_OPEN at the recording script for this test only.
  ravlet::testing::ScopedEnv opener("QVR_SHELL_OPEN", Opener(0));
  // The address carries quotes, a blank, a $( ) command, a semicolon and backticks, any of which a
  // shell would split on or run.
  const std::string address = "http://127.0.0.1:8095/a?x=1&y='N' $(touch z);`id`";
  const qv::TShellResult result = qv::ShellExecute("open", address);
  EXPECT_TRUE(result.started) << result.reason;
  // A single trailing "|" means the whole address arrived as one argument, and the missing z shows
  // the $(touch z) part never ran.
  EXPECT_EQ(Opened(), address + "|");
  EXPECT_FALSE(std::filesystem::exists(install_.Root() / "z"));
}

TEST_F(ShellOpenTest, RefusalsAndFailuresSayWhy) {
  // Each case pairs an opener, verb and target that cannot succeed with text that result.reason
  // must contain; "none" is a path where no file was written.
  struct Case {
    const char* name;
    std::string opener, verb, target, reason_part;
  } cases[] = {
      {"the opener fails", Opener(3), "open", "http://h/", "exit code 3"},
      {"no opener at all", (install_.Root() / "none").string(), "open", "http://h/", "no program"},
      {"another verb", Opener(0), "properties", "http://h/", "not supported"},
      {"an option, not a target", Opener(0), "open", "--help", "Nothing to open"},
      {"nothing", Opener(0), "open", "", "Nothing to open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ravlet::testing::ScopedEnv opener("QVR_SHELL_OPEN", c.opener);
    // In every case started is false and the reason names the cause.
    const qv::TShellResult result = qv::ShellExecute(c.verb, c.target);
    EXPECT_FALSE(result.started);
    EXPECT_NE(result.reason.find(c.reason_part), std::string::npos) << result.reason;
  }
}

}  // namespace
