/*
 * Loads the client and server profiles into TSkeldorIniC and TSkeldorIniS from the installation
 * key and an INI file, and provides small helpers for code-page text and path resolution. Each
 * LoadProfile first resets its fields, then binds the shared ones into a CommonFields view.
 * Through that view, LocateProfile applies defaults, reads the registry and picks the INI file.
 * Each class then reads its own sections, recomputes the convert modes from the final code pages
 * and resolves the module folders. The constructors call LoadProfile immediately. Any
 * std::exception raised while loading is logged under the kind's location and turns into false.
 */
#include "runtime/skeldor_ini.h"

#include <string_view>
#include <vector>

#include "platform/system/environment.h"
#include "platform/system/ini_file.h"
#include "platform/system/paths.h"
#include "platform/text/code_page.h"
#include "platform/text/string_utils.h"
#include "runtime/alert_log.h"
#include "runtime/install_key.h"
#include "runtime/message_code.h"
#include "runtime/password_codec.h"

namespace ravlet {
namespace {

// A time-out in whole seconds; zero, negative or beyond a day gives the
// default, so that no profile can make a call wait for ever.
int TimeoutSeconds(int value, int fallback) {
  // For example, 30 stays 30, while 0 or 90000 gives the fallback; 86400 is the largest value
  // kept.
  return value > 0 && value <= 24 * 3600 ? value : fallback;
}

// Windows hands the user name over in a 32-byte buffer.
constexpr std::size_t kMaxUserNameBytes = 31;

// What differs between the client and the server profile.
struct ProfileKind {
  const char* file_name;
  // Relative to the installation path; used only when the profile lists no module folders.
  const char* default_module_folder;
  // The location text written to the generator log when loading throws.
  const char* location;
};
constexpr ProfileKind kClient{"SkeldorC.ini", "C_PKG\\", "TSkeldorIniC.LoadProfile"};
constexpr ProfileKind kServer{"SkeldorS.ini", "S_PKG\\", "TSkeldorIniS.LoadProfile"};

// The fields both profiles share, by reference.
struct CommonFields {
  // References let LocateProfile and DeriveConvertModes fill the members of either profile class
  // without knowing which class it is.
  std::string& install_path;
  std::string& profile_path;
  std::string& profile_type;
  std::string& user_name;
  std::string& ui_code_page;
  std::string& db_code_page;
  std::string& sys_code_page;
  std::uint8_t& ui_convert_mode;
  std::uint8_t& db_convert_mode;
  bool& support_call_back;
  std::string& ini_file_name;
  std::string& error_code;
};

std::string SystemCodePage() {
  int cp = qv::GetAnsiCodePage();
  // Any ANSI code page other than CP_GB or CP_BIG5 is reported as CP_US, so sys_code_page only
  // ever holds one of three values.
  return CodePageText(cp == qv::CP_GB || cp == qv::CP_BIG5 ? cp : qv::CP_US);
}

void DeriveConvertModes(CommonFields& f) {
  const std::string gb = CodePageText(qv::CP_GB);
  const std::string big5 = CodePageText(qv::CP_BIG5);
  // The UI mode is 2 when the UI uses CP_BIG5 and 4 when the UI uses CP_GB on a CP_BIG5 system;
  // otherwise it is 0, so a CP_GB UI on a CP_GB system gives 0.
  if (f.ui_code_page == big5)
    f.ui_convert_mode = 2;
  else if (f.ui_code_page == gb && f.sys_code_page == big5)
    f.ui_convert_mode = 4;
  else
    f.ui_convert_mode = 0;

  // The database mode compares the UI page with the database page: 2 for a CP_BIG5 UI over a CP_GB
  // database, 1 for the reverse, and 0 when they match or either page is another one.
  if (f.ui_code_page == big5 && f.db_code_page == gb)
    f.db_convert_mode = 2;
  else if (f.ui_code_page == gb && f.db_code_page == big5)
    f.db_convert_mode = 1;
  else
    f.db_convert_mode = 0;
}

bool ReadAsBoolean(const std::string& value) {
  std::string upper = qv::UpperCase(value);
  // UpperCase makes the test case-insensitive, so "yes" and "True" count; anything else, including
  // "2" or an empty value, is false.
  return upper == "1" || upper == "Y" || upper == "YES" || upper == "TRUE";
}

// The Windows user name, or empty when it would not fit the 32-byte buffer.
// A name that could lead out of the Profile folder is not taken either.
std::string ProfileUserName() {
  std::string name = qv::GetWindowsUserName();
  std::size_t bytes = name.size();
  try {
    // The byte length in the ANSI page decides, since a multi-byte name can pass 31 bytes with
    // fewer characters. If that conversion throws, the size already taken from the UTF-8 text is
    // used instead.
    bytes = qv::ByteLengthInCodePage(name, qv::GetAnsiCodePage());
  } catch (const qv::Exception&) {
  }
  if (bytes > kMaxUserNameBytes) return "";
  if (name.find_first_of("\\/:") != std::string::npos) return "";
  // Rejects names made only of dots, as well as the empty name, so the user folder cannot resolve
  // to the Profile folder itself or to its parent.
  if (name.find_first_not_of('.') == std::string::npos) return "";
  return name;
}

// Steps shared by both profiles up to choosing the file: defaults, the
// registry and the profile folder. False when there is nothing to read.
bool LocateProfile(CommonFields f, const ProfileKind& kind, bool client) {
  // f is taken by value but holds references, so every assignment here lands in the caller's
  // members.
  f.error_code.clear();
  f.profile_type = "0";
  f.user_name = "Default";
  f.ui_code_page = CodePageText(qv::CP_GB);
  f.db_code_page = CodePageText(qv::CP_GB);
  f.install_path.clear();
  f.profile_path.clear();
  f.sys_code_page = SystemCodePage();
  // The UI page first defaults to CP_GB and is then overridden by the system page; the value later
  // read from the INI replaces it once more.
  f.ui_code_page = f.sys_code_page;
  f.support_call_back = false;
  f.ini_file_name.clear();
  // The modes are derived here so that they match the defaults even when the function returns
  // false below.
  DeriveConvertModes(f);

  InstallValues install = ReadInstallValues();
  if (!install.KeyOpened) {
    f.error_code = kMsgRegistryKeyMissing;
    return false;
  }
  // The client takes ClientPath and the server takes ServerPath. ProfileType is stored even when
  // that path turns out to be empty.
  f.install_path = client ? install.ClientPath : install.ServerPath;
  f.profile_type = install.ProfileType;
  if (f.install_path.empty()) return false;
  f.install_path = qv::IncludeTrailingBackslash(f.install_path);

  // An empty type or "0" keeps the profile in the installation folder. Any other type uses a
  // per-user folder, whose name part is empty when ProfileUserName refused the name.
  if (f.profile_type.empty() || f.profile_type == "0") {
    f.profile_path = f.install_path;
  } else {
    f.user_name = ProfileUserName();
    f.profile_path = f.install_path + "Profile\\" + f.user_name + "\\";
  }
  f.ini_file_name = f.profile_path + kind.file_name;
  // A missing per-user file falls back to the file of the same name in the installation folder.
  if (!qv::FileExists(f.ini_file_name)) {
    f.profile_path = f.install_path;
    f.ini_file_name = f.profile_path + kind.file_name;
  }
  return true;
}

// Each "key=value" line becomes its value as an absolute folder; without
// lines the installation's default module folder is used.
void ResolveModuleFolders(qv::TStringList& list, const std::vector<std::string>& lines,
                          const std::string& install_path, const ProfileKind& kind) {
  list.Clear();
  if (lines.empty()) {
    // With the installation path "D:\App\", the client gets "D:\App\C_PKG\".
    list.Add(install_path + kind.default_module_folder);
    return;
  }
  for (const auto& line : lines) {
    std::size_t equals = line.find('=');
    // A line without "=" is used whole. "P1=Mods" becomes "Mods\" and is resolved against the
    // installation path, giving "D:\App\Mods\".
    std::string value = equals == std::string::npos ? line : line.substr(equals + 1);
    list.Add(ResolvePath(qv::IncludeTrailingBackslash(value), install_path));
  }
}

}  // namespace

std::string CodePageText(int code_page) {
  return qv::IntToStr(code_page);
}

TCodePageProfile ReadCodePageProfile(bool server) {
  // A generic lambda lets one body serve both profile classes, which use the same field names.
  auto take = [](const auto& profile, const std::string& install_path) {
    return TCodePageProfile{install_path,       profile.SysCodePage,   profile.UICodePage,
                            profile.DBCodePage, profile.UIConvertMode, profile.DBConvertMode};
  };
  if (server) {
    TSkeldorIniS profile;
    // Constructing the profile reads the registry and the INI file on every call; nothing is
    // cached between calls.
    return take(profile, profile.ServerPath);
  }
  TSkeldorIniC profile;
  return take(profile, profile.ClientPath);
}

std::string ResolvePath(const std::string& path, const std::string& base) {
  // Drive-prefixed paths and paths starting with "/" are kept as they are. A single leading
  // backslash is dropped before joining, because base ends in a backslash: "\X" with base "D:\A\"
  // gives "D:\A\X".
  if (qv::HasDrivePrefix(path)) return path;
  if (!path.empty() && path.front() == '/') return path;
  if (!path.empty() && path.front() == '\\') return base + path.substr(1);
  return base + path;
}

TSkeldorIniC::TSkeldorIniC() : WorkDLLPaths(std::make_unique<qv::TStringList>()) {
  LoadProfile();
}

TSkeldorIniC::~TSkeldorIniC() = default;

bool TSkeldorIniC::LoadProfile() {
  ServerList = qv::Variant();
  WorkDLLPaths->Clear();
  LangType.clear();
  Version.clear();
  CreateGifBeforeSendEF.clear();
  AutoCheckNewMsg.clear();
  CheckInterval.clear();
  PopupMsg.clear();
  LoginCheck.clear();
  // The timeouts are reset before LocateProfile, so a failed load still leaves valid values.
  ConnectTimeout = kDefaultConnectTimeout;
  CallTimeout = kDefaultCallTimeout;
  // The members must follow CommonFields' field order, because aggregate initialisation binds by
  // position.
  CommonFields f{ClientPath,    ProfilePath,     ProfileType, UserName,
                 UICodePage,    DBCodePage,      SysCodePage, UIConvertMode,
                 DBConvertMode, SupportCallBack, IniFileName, ErrorCode};
  try {
    if (!LocateProfile(f, kClient, true)) return false;

    qv::TIniFile ini(IniFileName);
    LangType = ini.ReadString("Client Components", "LangType", "ENG");
    Version = ini.ReadString("ProductVersion", "Version", "");
    CreateGifBeforeSendEF = ini.ReadString("UserDefine", "CreateGifBeforeSendEF", "Y");
    // Defaults to the system page, so an INI without this key keeps the value that LocateProfile
    // set.
    UICodePage = ini.ReadString("CodePage", "UICodePage", SysCodePage);
    DBCodePage = ini.ReadString("CodePage", "DBCodePage", CodePageText(qv::CP_GB));
    std::string call_back = ini.ReadString("Server Information", "SupportCallBack", "0");
    std::string hosts = qv::Trim(ini.ReadString("Server Information", "ComputerName", "127.0.0.1"));
    int port = ini.ReadInteger("Server Information", "ServerPort", 211);
    ConnectTimeout = TimeoutSeconds(
        ini.ReadInteger("Server Information", "ConnectTimeout", kDefaultConnectTimeout),
        kDefaultConnectTimeout);
    CallTimeout =
        TimeoutSeconds(ini.ReadInteger("Server Information", "CallTimeout", kDefaultCallTimeout),
                       kDefaultCallTimeout);
    std::vector<std::string> module_lines = ini.ReadSectionValues("WorkDLLPath");
    AutoCheckNewMsg = ini.ReadString("TaskMessageCenter Setting", "AutoCheckNewMsg", "1");
    CheckInterval = ini.ReadString("TaskMessageCenter Setting", "CheckInterval", "1");
    PopupMsg = ini.ReadString("TaskMessageCenter Setting", "PopupMsg", "1");
    LoginCheck = ini.ReadString("TaskMessageCenter Setting", "LoginCheck", "0");

    SupportCallBack = ReadAsBoolean(call_back);
    // Rerun because UICodePage and DBCodePage have just been replaced from the INI.
    DeriveConvertModes(f);
    // The module folders are resolved even when the host list fails below,
    // so the list never holds raw "key=value" lines.
    ResolveModuleFolders(*WorkDLLPaths, module_lines, ClientPath, kClient);

    // One trailing ";" is dropped, so "a;b;" does not produce an empty last host.
    if (!hosts.empty() && hosts.back() == ';') hosts.pop_back();
    if (hosts.empty()) {
      ErrorCode = kMsgNoApplicationServer;
      return false;
    }
    std::vector<std::string> names = qv::SplitString(hosts, ';');
    // Two rows by N columns: row 0 holds the host name and row 1 the shared port. The array starts
    // with one column and is grown for each further host, so "a;b" with port 211 gives the columns
    // (a, 211) and (b, 211).
    qv::Variant servers = qv::VarArrayCreate({0, 1, 0, 0});
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
      if (i > 0) qv::VarArrayRedim(servers, i);
      servers.At(0, i) = names[i];
      servers.At(1, i) = port;
    }
    // ServerList is set only on success; on the empty-host path it stays the empty Variant from
    // the reset.
    ServerList = std::move(servers);
    return true;
  } catch (const std::exception& e) {
    LogException(&e, kClient.location, "");
    return false;
  }
}

TSkeldorIniS::TSkeldorIniS() : WorkDLLPaths(std::make_unique<qv::TStringList>()) {
  LoadProfile();
}

TSkeldorIniS::~TSkeldorIniS() = default;

void TSkeldorIniS::GetWorkDLLPaths(qv::TStringList& list) const {
  // Copies the strings, so callers cannot change the profile's own list.
  list.Assign(*WorkDLLPaths);
}

bool TSkeldorIniS::LoadProfile() {
  DBSettings = qv::Variant();
  WorkDLLPaths->Clear();
  Version.clear();
  DBKind = 0;
  SystemControlAddress.clear();
  OtherSystemControlAddress.clear();
  CommonFields f{ServerPath,    ProfilePath,     ProfileType, UserName,
                 UICodePage,    DBCodePage,      SysCodePage, UIConvertMode,
                 DBConvertMode, SupportCallBack, IniFileName, ErrorCode};
  try {
    if (!LocateProfile(f, kServer, false)) return false;

    // Four rows by eight columns: row 0 holds the main database, row 1 the temporary database, row
    // 2 the DBPasswordCtrl host and ports plus the code order, and row 3 the Ect connection.
    qv::Variant db = qv::VarArrayCreate({0, 3, 0, 7});
    qv::TIniFile ini(IniFileName);
    const std::string dbe = "DBE Setting";
    const std::string ctrl = "DBPasswordCtrl";
    Version = ini.ReadString("ProductVersion", "Version", "");
    UICodePage = ini.ReadString("CodePage", "UICodePage", SysCodePage);
    DBCodePage = ini.ReadString("CodePage", "DBCodePage", CodePageText(qv::CP_GB));
    db.At(0, 1) = ini.ReadString(dbe, "MainUserName", "sa");
    // The stored value passes through DecodePassword before it is kept.
    db.At(0, 2) = DecodePassword(ini.ReadString(dbe, "XXXXXX", ""));
    db.At(0, 0) = ini.ReadString(dbe, "MainAlias", "Pellam");
    std::string main_db_type = ini.ReadString(dbe, "MainDBType", "MSSQL");
    db.At(0, 3) = main_db_type;
    db.At(0, 4) = ini.ReadString(dbe, "MainDBName", "");
    std::string main_server_name = ini.ReadString(dbe, "MainServerName", "");
    db.At(0, 5) = main_server_name;
    SystemControlAddress = ini.ReadString(dbe, "SystemControlAddress", "");
    OtherSystemControlAddress = ini.ReadString(dbe, "OtherSystemControlAddress", "");
    db.At(0, 6) = ini.ReadInteger(dbe, "MainConnectionTimeOut", 300);
    db.At(0, 7) = ini.ReadInteger(dbe, "MainCommandTimeOut", 3000);
    db.At(1, 0) = ini.ReadString(dbe, "TempAlias", "PellamTemp");
    db.At(1, 1) = ini.ReadString(dbe, "TempUserName", "sa");
    db.At(1, 2) = DecodePassword(ini.ReadString(dbe, "TempPassword", ""));
    db.At(1, 3) = ini.ReadString(dbe, "TempDBType", "PARADOX");
    db.At(1, 4) = ini.ReadString(dbe, "TempDBName", "");
    db.At(1, 5) = ini.ReadString(dbe, "TempDriverName", "PostgreSQL");
    db.At(1, 6) = ini.ReadInteger(dbe, "TempConnectionTimeOut", 300);
    db.At(1, 7) = ini.ReadInteger(dbe, "TempCommandTimeOut", 3000);
    db.At(2, 0) = qv::Trim(ini.ReadString(ctrl, "ComputerName", ""));
    db.At(2, 1) = ini.ReadInteger(ctrl, "ServerPort", 211);
    db.At(2, 2) = ini.ReadInteger(ctrl, "ClientSocketPort", 1024);
    std::string call_back = ini.ReadString(ctrl, "SupportCallBack", "0");
    db.At(2, 3) = ini.ReadString(dbe, "DataBaseCodeOrder", "Chinese_Taiwan_Stroke_BIN");
    db.At(3, 0) = ini.ReadString(dbe, "EctAlias", "EDIDATA");
    db.At(3, 1) = ini.ReadString(dbe, "EctUserName", "sa");
    db.At(3, 2) = ini.ReadString(dbe, "EctPassword", "");
    std::vector<std::string> module_lines = ini.ReadSectionValues("WorkDLLPath");
    // Moved into the member only after every read has succeeded; a throw above leaves DBSettings
    // as the empty Variant.
    DBSettings = std::move(db);

    SupportCallBack = ReadAsBoolean(call_back);
    DeriveConvertModes(f);
    // Both control addresses fall back to the main server name when they are blank or hold only
    // spaces.
    if (qv::Trim(SystemControlAddress).empty()) SystemControlAddress = main_server_name;
    if (qv::Trim(OtherSystemControlAddress).empty()) OtherSystemControlAddress = main_server_name;
    // The comparison ignores case, and DBKind stays 0 for any other MainDBType.
    if (qv::SameText(main_db_type, "ORACLE"))
      DBKind = 1;
    else if (qv::SameText(main_db_type, "DB2"))
      DBKind = 2;
    ResolveModuleFolders(*WorkDLLPaths, module_lines, ServerPath, kServer);
    return true;
  } catch (const std::exception& e) {
    LogException(&e, kServer.location, "");
    return false;
  }
}

}  // namespace ravlet
