/*
 * Checks the environment helpers. User and computer names come first from QVR_ variables, then
 * USER or LOGNAME, then the process account or host name. The temp folder comes from TMPDIR when
 * it names an existing folder, ending in "/", and otherwise is "/tmp/". Module file names are
 * found from addresses, and the OS version text comes from an override, a variable or the system.
 * ScopedEnv sets a variable, or removes it for nullopt, until the end of its scope.
 */
#include "platform/system/environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/system/testing_support.h"

namespace qv {
namespace {

using test_support::ScopedEnv;
using test_support::TempFolder;

TEST(EnvironmentTest, NamesComeFromTheSettingsFirst) {
  {
    ScopedEnv user("QVR_USER_NAME", "wang.li");
    ScopedEnv computer("QVR_COMPUTER_NAME", "WS-017");
    EXPECT_EQ(GetWindowsUserName(), "wang.li");
    EXPECT_EQ(GetComputerName(), "WS-017");
  }
  // These removals last to the end of the test, so each later fallback is reached in order: USER,
  // then LOGNAME, then the account.
  ScopedEnv noUser("QVR_USER_NAME", std::nullopt);
  ScopedEnv noComputer("QVR_COMPUTER_NAME", std::nullopt);
  {
    ScopedEnv user("USER", "from-user");
    EXPECT_EQ(GetWindowsUserName(), "from-user");
  }
  ScopedEnv noUserVar("USER", std::nullopt);
  {
    ScopedEnv logname("LOGNAME", "from-logname");
    EXPECT_EQ(GetWindowsUserName(), "from-logname");
  }
  ScopedEnv noLogname("LOGNAME", std::nullopt);
  EXPECT_FALSE(GetWindowsUserName().empty());  // the account of the process

  char host[256] = {};
  // The buffer is zeroed and gethostname gets one byte less than its size, so the name always ends
  // in a null.
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  EXPECT_EQ(GetComputerName(), host);
}

TEST(EnvironmentTest, TempFolderIsAnExistingFolderWithATrailingSlash) {
  TempFolder folder;
  {
    ScopedEnv tmp("TMPDIR", folder.Path());
    EXPECT_EQ(GetTempFolder(), folder.Path() + "/");
  }
  {
    ScopedEnv tmp("TMPDIR", folder.Path() + "/");
    EXPECT_EQ(GetTempFolder(), folder.Path() + "/");
  }
  // A missing folder and an empty value both fall back to "/tmp/".
  for (const char* unusable : {"/no/such/folder", ""}) {
    ScopedEnv tmp("TMPDIR", unusable);
    EXPECT_EQ(GetTempFolder(), "/tmp/");
  }
}

TEST(EnvironmentTest, FindsTheFilesOfTheProgramAndItsLibraries) {
  // /proc/self/exe links to the running program; the folder expected keeps its trailing "/".
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(GetHostProgramFolder(), program.substr(0, program.rfind('/') + 1));

  // A static variable lies in the program's own image, so its module is the program. Null and
  // stack addresses lie in no module and give "".
  static const int inProgram = 0;
  EXPECT_EQ(GetModuleFileNameOf(&inProgram), program);

  // An address inside the platform library gives that library's file.
  const std::string platform =
      GetModuleFileNameOf(reinterpret_cast<const void*>(&GetModuleFileNameOf));
  EXPECT_EQ(std::filesystem::path(platform).filename(), "libqvplatform.so");
  EXPECT_TRUE(std::filesystem::path(platform).is_absolute());

  EXPECT_EQ(GetModuleFileNameOf(nullptr), "");
  int onTheStack = 0;
  EXPECT_EQ(GetModuleFileNameOf(&onTheStack), "");
}

TEST(EnvironmentTest, TheSystemVersionCanBeConfiguredOrSetForTests) {
  ScopedEnv none("QVR_OS_VERSION", std::nullopt);
  // Without the variable the text comes from the system: three dot-separated numbers.
  const std::string own = GetOSVersionText();
  // Three numbers joined by ".".
  ASSERT_EQ(std::count(own.begin(), own.end(), '.'), 2) << own;
  EXPECT_EQ(own.find_first_not_of("0123456789."), std::string::npos) << own;

  ScopedEnv configured("QVR_OS_VERSION", "5.1.2600");
  EXPECT_EQ(GetOSVersionText(), "5.1.2600");
  // SetOSVersionText takes precedence over the variable; setting it to "" returns to the
  // variable's value.
  SetOSVersionText("4.90.73010104");
  EXPECT_EQ(GetOSVersionText(), "4.90.73010104");
  SetOSVersionText("");
  EXPECT_EQ(GetOSVersionText(), "5.1.2600");
}

}  // namespace
}  // namespace qv
