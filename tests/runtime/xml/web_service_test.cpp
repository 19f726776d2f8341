/*
 * Tests CallWebService, whose library is chosen by name through ScopedWebServiceLibrary. The
 * fixture's TempInstall supplies the temporary folder, and its fixed clock makes the answer file's
 * name predictable. With the line-echoing test library, the tests check how the answer file is
 * named, that an existing name is never reused, and that the file is gone after the call. Other
 * tests cover failures that raise, a missing library that answers nothing, and a real post to a
 * local PortalService.
 */
#include "runtime/web_service.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/clock.h"
#include "platform/system/date_time.h"
#include "portal/portal_service.h"
#include "support/temp_install.h"

namespace ravlet {
namespace {

namespace fs = std::filesystem;

// Loads the named library for the test's calls and restores the default.
class ScopedWebServiceLibrary {
 public:
  // The name is set on construction and restored on destruction, so a failing test cannot leave
  // its library in place for later tests.
  explicit ScopedWebServiceLibrary(const std::string& name) { SetWebServiceLibraryName(name); }
  ~ScopedWebServiceLibrary() { SetWebServiceLibraryName(kWebServiceLibrary); }
};

class WebServiceTest : public ::testing::Test {
 protected:
  // Files left in the temporary folder.
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> names;
    // Only names are collected, which is enough to prove that a call left no answer file behind.
    for (const auto& entry : fs::directory_iterator(install_.TempFolder()))
      names.push_back(entry.path().filename().string());
    return names;
  }
  std::string ReadFile(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    // Reads the whole file in binary mode, so line breaks stay as they were written.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  testing::TempInstall install_;
  // 2024-03-05 14:07:08.009
  qv::ScopedClock clock_{qv::EncodeDate(2024, 3, 5) + qv::EncodeTime(14, 7, 8, 9)};
};

TEST_F(WebServiceTest, TheAnswerFileIsNamedByTheTimeAndGoneAfterTheCall) {
  ScopedWebServiceLibrary library("CallWebServiceLines.dll");
  const std::string expected_file =
      (install_.TempFolder() / "~Orvane_20240305140708009.tmp").string();
  EXPECT_EQ(WebServiceAnswerFileName(qv::Now()), expected_file);

  const std::string answer = CallWebService("http://127.0.0.1:1/ws", "PORTAL.getAllUser", "<R/>");
  // This library answers with the URL, the operation, the request and the answer file's path, each
  // followed by CRLF, which shows which file the call used.
  EXPECT_EQ(answer,
            "http://127.0.0.1:1/ws\r\nPORTAL.getAllUser\r\n<R/>\r\n" + expected_file + "\r\n");
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(WebServiceTest, ANameAlreadyTakenIsNeverFollowed) {
  ScopedWebServiceLibrary library("CallWebServiceLines.dll");
  const fs::path taken = install_.TempFolder() / "~Orvane_20240305140708009.tmp";
  const fs::path victim = install_.Path("victim.txt");
  install_.WriteFile("victim.txt", "keep me");
  // The time-derived name already exists, as a link to another file.
  fs::create_symlink(victim, taken);

  const std::string answer = CallWebService("http://a/", "op", "req");
  // The call picks the name with the suffix "_1" instead of writing through the link.
  EXPECT_NE(answer.find("~Orvane_20240305140708009_1.tmp"), std::string::npos) << answer;
  EXPECT_EQ(ReadFile(victim), "keep me");
  EXPECT_TRUE(fs::is_symlink(taken)) << "the link that was there stays";
  // Only the link that was there before remains; the call's own file has been removed.
  EXPECT_EQ(TempFiles(), std::vector<std::string>{taken.filename().string()});
}

TEST_F(WebServiceTest, FailuresRaiseAndLeaveNoFileBehind) {
  {
    ScopedWebServiceLibrary library("CallWebServiceGone.dll");
    // With this library, the call raises EFOpenError.
    EXPECT_THROW(CallWebService("http://a/", "op", "req"), qv::EFOpenError);
  }
  {
    // The real library: nobody listens on that port.
    ScopedWebServiceLibrary library(kWebServiceLibrary);
    try {
      CallWebService("http://127.0.0.1:9/ws", "PORTAL.getAllUser", "<R/>");
      ADD_FAILURE() << "no error";
    } catch (const EWebServiceError& e) {
      EXPECT_NE(e.Message().find("did not answer"), std::string::npos) << e.Message();
    }
    // A URL that is not http also raises EWebServiceError.
    EXPECT_THROW(CallWebService("ftp://127.0.0.1/ws", "op", "<R/>"), EWebServiceError);
  }
  // None of the failures above left a file in the temporary folder.
  EXPECT_TRUE(TempFiles().empty());
  {
    ScopedWebServiceLibrary library("NoSuchWebServiceLibrary.dll");
    // A library that cannot be found gives an empty answer instead of an exception.
    EXPECT_EQ(CallWebService("http://a/", "op", "req"), "") << "a missing library answers nothing";
  }
}

TEST_F(WebServiceTest, TheRealLibraryPostsToThePortal) {
  standin::PortalService portal([] {
    // One user contains an ampersand and quotes, so the escaping in the answer can be checked.
    return std::vector<standin::PortalUser>{{"DS", "系统管理员"}, {"A&B", "\"quoted\""}};
  });
  portal.Start(0);
  ScopedWebServiceLibrary library(kWebServiceLibrary);

  const std::string answer = CallWebService(portal.Address(), "PORTAL.getAllUser", "<Request/>");
  // The request body reaches the portal unchanged.
  EXPECT_EQ(portal.LastRequest(), "<Request/>");
  EXPECT_NE(answer.find("<Status code=\"0\""), std::string::npos) << answer;
  // The ampersand in the user's Id arrives escaped in the attribute.
  EXPECT_NE(answer.find("value=\"A&amp;B\""), std::string::npos) << answer;
  EXPECT_EQ(answer.substr(answer.size() - 2), "\r\n");

  portal.SetMode(standin::TPortalMode::Empty);
  // In Empty mode the call answers with an empty string and still removes its file.
  EXPECT_EQ(CallWebService(portal.Address(), "PORTAL.getAllUser", "<Request/>"), "");
  EXPECT_TRUE(TempFiles().empty());
}

}  // namespace
}  // namespace ravlet
