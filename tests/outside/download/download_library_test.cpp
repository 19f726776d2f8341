// The download library through its exports, loaded by file name the way the
// module loads it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "vozazivoza_api.h"
#include "platform/system/dynamic_library.h"
#include "platform/text/code_page.h"
#include "support/temp_install.h"
#include "support/zip_writer.h"

namespace {

namespace fs = std::filesystem;
using ravlet::testing::TempInstall;
using ravlet::testing::WriteZip;
using ravlet::testing::ZipEntry;

// Builds a time_t from local wall-clock fields through mktime. tm_isdst = -1 lets mktime decide
// whether daylight saving applies on that date. For example, (2024, 3, 1, 10, 30, 15) fills
// tm_year 124 and tm_mon 2.
std::time_t LocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// Sets both the access and the modification time to `when`. If utime fails, the fatal assertion
// returns only from this helper, not from the calling test.
void SetModified(const fs::path& file, std::time_t when) {
  struct utimbuf times {
    when, when
  };
  ASSERT_EQ(::utime(file.c_str(), &times), 0) << std::strerror(errno);
}

// Each test loads the library by bare file name and resolves its three exports. The tests expect
// paths under "D:\" to land in install_'s folder tree: for example, "D:\Erp\S_PKG\abcS.DLL" names
// install_.Path("Erp/S_PKG/abcS.DLL").
class DownloadLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal assertion in SetUp skips the test body, so no test runs against a library that
    // failed to load. LastError supplies the reason.
    library_ = qv::TDynamicLibrary::Load("VOZaziVoza.dll");
    ASSERT_NE(library_, nullptr) << qv::TDynamicLibrary::LastError();
    compare_ = library_->GetProc<int(const char*, const char*)>("CompareFileToDown");
    fetch_ = library_->GetProc<std::remove_pointer_t<VOZaziVozaFileExProc>>("VOZaziVozaFileEx");
    unzip_ = library_->GetProc<std::remove_pointer_t<UnZipFilesOrDirProc>>("UnZipFilesOrDir");
    // All three exports must resolve. A null pointer would crash the first call instead of failing
    // the test.
    ASSERT_TRUE(compare_ && fetch_ && unzip_);
  }

  // Collects the return value and the out-parameters of one call.
  struct Outcome {
    int result;
    std::string message;
    int value;  // size copied or entries written
    // The tests expect ENOENT for a published archive that is missing and 0 for every other
    // failure.
    int error;
  };

  // Texts go in and come back in the ANSI code page, as the module passes them.
  Outcome Fetch(const std::string& remote, const std::string& local,
                const std::string& limit = "60") {
    // Value-initialising zeroes value and error, so any out-parameter the call leaves alone reads
    // as 0.
    Outcome o{};
    char message[VOZAZIVOZA_MESSAGE_SIZE];
    // Filling the buffer with 'x' rather than zeros means an expected empty message passes only if
    // the library writes the terminating zero itself.
    std::memset(message, 'x', sizeof message);
    // Only limit, remote and local vary; the other arguments are the same for every fetch in these
    // tests.
    o.result =
        fetch_(0, "", "Hoskin", qv::Utf8ToAnsi(limit).c_str(), qv::Utf8ToAnsi(remote).c_str(),
               qv::Utf8ToAnsi(local).c_str(), &o.value, message, &o.error, 0);
    // Converts back to UTF-8, so the expectations can be written as UTF-8 literals.
    o.message = qv::AnsiToUtf8(message);
    return o;
  }

  Outcome Unzip(const std::string& archive, const std::string& target) {
    Outcome o{};
    char message[VOZAZIVOZA_MESSAGE_SIZE];
    std::memset(message, 'x', sizeof message);
    o.result =
        unzip_(qv::Utf8ToAnsi(archive).c_str(), qv::Utf8ToAnsi(target).c_str(), message, &o.value);
    o.message = qv::AnsiToUtf8(message);
    return o;
  }

  TempInstall install_;
  // Members are destroyed in reverse order, so library_ is released before install_.
  std::unique_ptr<qv::TDynamicLibrary> library_;
  int (*compare_)(const char*, const char*) = nullptr;
  VOZaziVozaFileExProc fetch_ = nullptr;
  UnZipFilesOrDirProc unzip_ = nullptr;
};

// The local file is stamped 2024-03-01 10:30:15. A stamp fetches only when it is strictly later at
// its own precision: "20240301" and "202403011030" equal the file and give 0, while "20240302",
// "202403011031" and "…103016" give 1. Dashes, slashes, dots, a 'T' and surrounding blanks are
// accepted as separators. An impossible date, hour 25, mixed separators or a seven-digit stamp are
// unreadable and keep the file.
TEST_F(DownloadLibraryTest, CompareFetchesWhenTheStampIsLaterThanTheLocalFile) {
  install_.WriteFile("Erp/S_PKG/abcS.DLL", "old");
  SetModified(install_.Path("Erp/S_PKG/abcS.DLL"), LocalTime(2024, 3, 1, 10, 30, 15));
  struct Case {
    const char* stamp;
    int fetch;
  };
  const Case cases[] = {
      {"20240301", 0},
      {"20240302", 1},
      {"202403011030", 0},
      {"202403011031", 1},
      {"20240301103015", 0},
      {"20240301103016", 1},
      {"2024-03-01 10:30:15", 0},
      {"2024-03-01 10:30:16", 1},
      {"2024/03/01 10:30:16", 1},
      {"2024.03.01T10:31", 1},
      {" 20240302 ", 1},
      {"2023-12-31", 0},
      // Nothing can be learnt from these: an existing file is kept.
      {"", 0},
      {"next week", 0},
      {"20240230", 0},
      {"2024-03-01 25:00", 0},
      {"2024-03/02", 0},
      {"2024030", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    EXPECT_EQ(compare_(c.stamp, "D:\\Erp\\S_PKG\\abcS.DLL"), c.fetch);
  }
  // Paths are found without regard to case, and native paths work too.
  EXPECT_EQ(compare_("20240302", "d:\\erp\\s_pkg\\ABCS.dll"), 1);
  // With an equal stamp the lower-case path returns 0. Since a missing file always returns 1, this
  // shows the file was found despite the different case.
  EXPECT_EQ(compare_("20240301", "d:\\erp\\s_pkg\\ABCS.dll"), 0);
  EXPECT_EQ(compare_("20240301", install_.Path("Erp/S_PKG/abcS.DLL").c_str()), 0);
}

TEST_F(DownloadLibraryTest, CompareFetchesAMissingFileWhateverTheStamp) {
  // A folder under the file's name counts as missing, like an absent file.
  std::filesystem::create_directories(install_.Path("Erp/S_PKG/folder.DLL"));
  for (const char* stamp : {"20240301", "", "garbage", "19000101"}) {
    SCOPED_TRACE(stamp);
    EXPECT_EQ(compare_(stamp, "D:\\Erp\\S_PKG\\missing.DLL"), 1);
    EXPECT_EQ(compare_(stamp, "D:\\Erp\\S_PKG\\folder.DLL"), 1);
    EXPECT_EQ(compare_(stamp, ""), 1);
  }
  // Null stamp and null path are answered 1, not followed.
  EXPECT_EQ(compare_(nullptr, nullptr), 1);
}

TEST_F(DownloadLibraryTest, FetchCopiesThePublishedArchive) {
  install_.WriteFile("pub/Mods/ABCS.DLL.zip", "archive bytes");
  // The older download at the local name must be overwritten, not kept beside the new copy.
  install_.WriteFile("tmp/abcS.DLL.zip", "an older download");
  // The module lower-cases the published name; the drive map finds the file.
  Outcome o = Fetch("d:\\pub\\mods\\abcs.dll.zip", install_.TempFolder() / "abcS.DLL.zip");
  EXPECT_EQ(o.result, 1) << o.message;
  EXPECT_EQ(o.message, "");
  // 13 is the byte length of "archive bytes": 7 + 1 + 5.
  EXPECT_EQ(o.value, 13);
  EXPECT_EQ(o.error, 0);
  EXPECT_EQ(install_.ReadFile("tmp/abcS.DLL.zip"), "archive bytes");
  // Only the one name is left in tmp, so no temporary copy survives a successful fetch.
  EXPECT_EQ(install_.FileNames("tmp"), std::vector<std::string>{"abcS.DLL.zip"});

  // A native published folder, and a local folder that does not exist yet.
  o = Fetch(install_.Path("pub/Mods/ABCS.DLL.zip").string(), "D:\\new\\place\\a.zip", "");
  EXPECT_EQ(o.result, 1) << o.message;
  EXPECT_EQ(install_.ReadFile("new/place/a.zip"), "archive bytes");
}

TEST_F(DownloadLibraryTest, FetchFailuresLeaveNoPartialArchive) {
  install_.WriteFile("pub/real.zip", "bytes");
  std::filesystem::create_directories(install_.Path("pub/folder.zip"));
  struct Case {
    const char* remote;
    const char* limit;
    const char* message;
    int error;
  };
  // Each case fails for a different reason. A missing archive carries the system text and ENOENT.
  // A folder, a relative or empty name, or a limit that is not a number all carry error 0. The
  // last case fails on the limit even though the archive exists.
  const Case cases[] = {
      {"D:\\pub\\missing.zip", "60",
       "Published archive [D:\\pub\\missing.zip] cannot be opened: No such file or directory",
       ENOENT},
      {"D:\\pub\\folder.zip", "60", "Published archive [D:\\pub\\folder.zip] is not a file", 0},
      // A relative name would be looked for wherever the program happens to run.
      {"real.zip", "60", "Published archive [real.zip] is not in an absolute folder", 0},
      {"", "60", "Published archive [] is not in an absolute folder", 0},
      {"D:\\pub\\real.zip", "sixty", "Time limit [sixty] is no number of seconds", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remote);
    Outcome o = Fetch(c.remote, "D:\\tmp\\local.zip", c.limit);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.message, c.message);
    EXPECT_EQ(o.error, c.error);
    // tmp must stay empty after every failure, so a failed fetch leaves no partial local file.
    EXPECT_EQ(install_.FileNames("tmp"), std::vector<std::string>{});
  }
}

TEST_F(DownloadLibraryTest, UnpackReplacesFilesAndCreatesFolders) {
  install_.WriteFile("Erp/S_PKG/abcS.DLL", "old module");
  install_.WriteFile("Erp/S_PKG/other.txt", "untouched");
  // The entries cover the main cases. abcS.DLL replaces an existing file, "res/" is an explicit
  // folder entry, and "./docs//readme.txt" is written as docs/readme.txt. "current" links to a
  // file, and "res/zh/up" links back up two levels to the folder's abcS.DLL.
  const std::vector<ZipEntry> entries = {
      {"abcS.DLL", "new module"},
      {"res/", "", ZipEntry::kFolder},
      {"res/zh/abc.lng", "<lng/>"},
      {"./docs//readme.txt", "read me"},
      {"current", "res/zh/abc.lng", ZipEntry::kLink},
      {"res/zh/up", "../../abcS.DLL", ZipEntry::kLink},
  };
  WriteZip(install_.Path("tmp/abcS.DLL.zip"), entries);

  // The target is written with a trailing backslash; the next test passes one without.
  Outcome o = Unzip(install_.Path("tmp/abcS.DLL.zip").string(), "D:\\Erp\\S_PKG\\");
  EXPECT_EQ(o.result, 1) << o.message;
  EXPECT_EQ(o.message, "");
  // Six counts every entry: files, the folder entry and both links.
  EXPECT_EQ(o.value, 6);
  EXPECT_EQ(install_.ReadFile("Erp/S_PKG/abcS.DLL"), "new module");
  EXPECT_EQ(install_.ReadFile("Erp/S_PKG/other.txt"), "untouched");
  EXPECT_EQ(install_.ReadFile("Erp/S_PKG/res/zh/abc.lng"), "<lng/>");
  EXPECT_EQ(install_.ReadFile("Erp/S_PKG/docs/readme.txt"), "read me");
  EXPECT_EQ(install_.ReadFile("Erp/S_PKG/current"), "<lng/>");
  // Reading through the link yields the replaced module, so links are followed against the
  // unpacked contents.
  EXPECT_EQ(install_.ReadFile("Erp/S_PKG/res/zh/up"), "new module");
  EXPECT_EQ(install_.FileNames("Erp/S_PKG"),
            (std::vector<std::string>{"abcS.DLL", "current", "docs", "other.txt", "res"}));
}

TEST_F(DownloadLibraryTest, UnpackReplacesALinkNotWhatItPointsTo) {
  // A file of the archive whose name is taken by a link in the folder: the
  // link is replaced, the file it pointed to keeps its contents.
  install_.WriteFile("elsewhere/victim.txt", "keep me");
  // Writing .keep creates Erp/S_PKG, since create_symlink makes no parent folders.
  install_.WriteFile("Erp/S_PKG/.keep", "");
  fs::create_symlink(install_.Path("elsewhere/victim.txt"), install_.Path("Erp/S_PKG/abcS.DLL"));
  WriteZip(install_.Path("tmp/a.zip"), {{"abcS.DLL", "new module"}});

  Outcome o = Unzip(install_.Path("tmp/a.zip").string(), "D:\\Erp\\S_PKG");
  EXPECT_EQ(o.result, 1) << o.message;
  EXPECT_FALSE(fs::is_symlink(install_.Path("Erp/S_PKG/abcS.DLL")));
  EXPECT_EQ(install_.ReadFile("Erp/S_PKG/abcS.DLL"), "new module");
  EXPECT_EQ(install_.ReadFile("elsewhere/victim.txt"), "keep me");
}

TEST_F(DownloadLibraryTest, UnpackRefusesEntriesLeadingOutOfTheFolder) {
  struct Case {
    std::vector<ZipEntry> entries;
    const char* refusal;
  };
  // Every case is refused as a whole. The first and fourth cases put a good entry before the bad
  // one, and the test expects the good one not to be written either. The last two cases order a
  // link and an entry below it both ways, and both are refused, so entry order does not matter.
  const Case cases[] = {
      {{{"good.txt", "x"}, {"../evil.txt", "x"}},
       "Entry [../evil.txt] refused: its path holds \"..\""},
      {{{"sub/../../evil.txt", "x"}}, "Entry [sub/../../evil.txt] refused: its path holds \"..\""},
      {{{"sub\\..\\..\\evil.txt", "x"}},
       "Entry [sub\\..\\..\\evil.txt] refused: its path holds \"..\""},
      {{{"good.txt", "x"}, {"/tmp/evil.txt", "x"}},
       "Entry [/tmp/evil.txt] refused: its path is absolute"},
      {{{"\\evil.txt", "x"}}, "Entry [\\evil.txt] refused: its path is absolute"},
      {{{"C:\\evil.txt", "x"}}, "Entry [C:\\evil.txt] refused: its path starts with a drive"},
      {{{"d:evil.txt", "x"}}, "Entry [d:evil.txt] refused: its path starts with a drive"},
      {{{"sub/x:y", "x"}}, "Entry [sub/x:y] refused: its path holds \":\""},
      {{{"out", "../elsewhere", ZipEntry::kLink}},
       "Entry [out] refused: its link [../elsewhere] leads outside the folder"},
      {{{"sub/out", "../../elsewhere", ZipEntry::kLink}},
       "Entry [sub/out] refused: its link [../../elsewhere] leads outside the folder"},
      {{{"out", "/etc", ZipEntry::kLink}},
       "Entry [out] refused: its link [/etc] leads outside the folder"},
      {{{"out", "D:\\elsewhere", ZipEntry::kLink}},
       "Entry [out] refused: its link [D:\\elsewhere] leads outside the folder"},
      // "here" is the folder itself, but ".." after it is taken from there.
      {{{"here", ".", ZipEntry::kLink}, {"out", "here/../elsewhere", ZipEntry::kLink}},
       "Entry [out] refused: its link [here/../elsewhere] leads outside the folder"},
      {{{"link", "sub", ZipEntry::kLink}, {"link/evil.txt", "x"}},
       "Entry [link/evil.txt] refused: it lies below a link of the archive"},
      {{{"link/evil.txt", "x"}, {"link", "sub", ZipEntry::kLink}},
       "Entry [link/evil.txt] refused: it lies below a link of the archive"},
  };
  install_.WriteFile("elsewhere/keep.txt", "keep");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    // Each case gets its own archive name (bad1.zip, bad2.zip, …), so no earlier archive is
    // reused.
    const std::string archive = "tmp/bad" + std::to_string(++n) + ".zip";
    WriteZip(install_.Path(archive), c.entries);
    fs::create_directories(install_.Path("target"));

    Outcome o = Unzip(install_.Path(archive).string(), "D:\\target");
    EXPECT_EQ(o.result, 0);
    // Refusals are prefixed with the archive's native path as given.
    EXPECT_EQ(o.message, "Archive [" + install_.Path(archive).string() + "]: " + c.refusal);
    EXPECT_EQ(o.value, 0);
    // Nothing at all is written, in the folder or beside it.
    EXPECT_EQ(install_.FileNames("target"), std::vector<std::string>{});
    // The install root must still hold only these three names, so nothing is created beside the
    // target either.
    EXPECT_EQ(install_.FileNames(""), (std::vector<std::string>{"elsewhere", "target", "tmp"}));
    EXPECT_EQ(install_.FileNames("elsewhere"), std::vector<std::string>{"keep.txt"});
  }
}

TEST_F(DownloadLibraryTest, UnpackNeverWritesThroughALinkFoundInTheFolder) {
  fs::create_directories(install_.Path("target"));
  fs::create_directories(install_.Path("elsewhere"));
  // The folder already contains a directory link leading out of it, unlike the archive-made links
  // above.
  fs::create_directory_symlink(install_.Path("elsewhere"), install_.Path("target/escape"));
  WriteZip(install_.Path("tmp/a.zip"), {{"escape/evil.txt", "x"}, {"escape/deeper/x.txt", "x"}});

  Outcome o = Unzip(install_.Path("tmp/a.zip").string(), "D:\\target");
  // The whole unpack fails on the first entry under the link, and elsewhere stays empty.
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(
      o.message,
      "Entry [escape/evil.txt] cannot be written: [escape] is a link or a file, not a folder");
  EXPECT_EQ(install_.FileNames("elsewhere"), std::vector<std::string>{});
}

TEST_F(DownloadLibraryTest, UnpackReportsUnreadableArchives) {
  install_.WriteFile("tmp/not.zip", "this is no archive");
  // libzip writes no file for an archive without entries: the bare
  // end-of-directory record is one.
  install_.WriteFile("tmp/empty.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  // A plain file sits where clash.zip needs a folder.
  install_.WriteFile("target/abcS.DLL", "a file where a folder is wanted");
  WriteZip(install_.Path("tmp/clash.zip"), {{"abcS.DLL/inner.txt", "x"}});
  struct Case {
    std::string archive;
    std::string target;
    std::string message;
  };
  const std::string tmp = install_.TempFolder().string();
  const Case cases[] = {
      {tmp + "/missing.zip", "D:\\target",
       "Archive [" + tmp + "/missing.zip] cannot be opened: No such file"},
      {tmp + "/not.zip", "D:\\target",
       "Archive [" + tmp + "/not.zip] cannot be opened: Not a zip archive"},
      {tmp + "/empty.zip", "D:\\target",
       "Archive [" + tmp + "/empty.zip]: the archive holds no entries"},
      {tmp + "/clash.zip", "D:\\target",
       "Entry [abcS.DLL/inner.txt] cannot be written: [abcS.DLL] is a link or a file, not a "
       "folder"},
      {tmp + "/clash.zip", "", "No target folder named"},
      {"", "D:\\target", "No archive named"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    Outcome o = Unzip(c.archive, c.target);
    EXPECT_EQ(o.result, 0);
    // Only the start of each message is compared, since the text for a missing or unreadable
    // archive may continue after it.
    EXPECT_EQ(o.message.substr(0, c.message.size()), c.message) << o.message;
  }
  // The failed clash leaves the existing file as it was.
  EXPECT_EQ(install_.ReadFile("target/abcS.DLL"), "a file where a folder is wanted");
}

TEST_F(DownloadLibraryTest, NamesAndMessagesTravelInTheAnsiCodePage) {
  // A Chinese file name is passed in code page 936 and found on disk in UTF-8.
  install_.WriteFile("pub/报表s.dll.zip", "bytes");
  // The local name differs in case from the published one ("报表S" against "报表s"), and the copy
  // lands under the local spelling.
  Outcome o = Fetch("D:\\pub\\报表s.dll.zip", "D:\\tmp\\报表S.DLL.zip");
  EXPECT_EQ(o.result, 1) << o.message;
  EXPECT_EQ(install_.ReadFile("tmp/报表S.DLL.zip"), "bytes");

  // A long message is cut at a character boundary and always ends in a zero
  // byte inside the buffer; nothing beyond the buffer is touched.
  const std::string folder = "D:\\" + std::string(300, 'a') + "\\缺少的文件夹";
  // The array is 16 bytes longer than the size passed in, and pre-filled with '#', so any write
  // past that size shows as a changed byte.
  char message[VOZAZIVOZA_MESSAGE_SIZE + 16];
  std::memset(message, '#', sizeof message);
  int value = -1, error = -1;
  EXPECT_EQ(fetch_(0, "", "Hoskin", "60", qv::Utf8ToAnsi(folder + "\\x.zip").c_str(),
                   "D:\\tmp\\x.zip", &value, message, &error, 0),
            0);
  const size_t length = ::strnlen(message, VOZAZIVOZA_MESSAGE_SIZE);
  ASSERT_LT(length, static_cast<size_t>(VOZAZIVOZA_MESSAGE_SIZE));
  // The text fills the buffer but may stop one byte short, when a two-byte character would not fit
  // before the closing zero.
  EXPECT_GE(length, static_cast<size_t>(VOZAZIVOZA_MESSAGE_SIZE) - 2);
  // Every byte past the declared size must still be '#'.
  for (size_t i = VOZAZIVOZA_MESSAGE_SIZE; i < sizeof message; ++i) EXPECT_EQ(message[i], '#');
  // The cut text still reads back without a broken character.
  EXPECT_EQ(qv::AnsiToUtf8(message).find("\xEF\xBF\xBD"), std::string::npos);

  // Each "报" is two bytes in code page 936, so the path ends in 200 bytes of double-byte
  // characters, and the cut falls among them.
  std::string chinese = "D:\\pub\\" + std::string(60, 'b');
  for (int i = 0; i < 100; ++i) chinese += "报";
  std::memset(message, '#', sizeof message);
  EXPECT_EQ(fetch_(0, "", "Hoskin", "60", qv::Utf8ToAnsi(chinese).c_str(), "D:\\tmp\\x.zip", &value,
                   message, &error, 0),
            0);
  EXPECT_LT(::strnlen(message, VOZAZIVOZA_MESSAGE_SIZE),
            static_cast<size_t>(VOZAZIVOZA_MESSAGE_SIZE));
  EXPECT_EQ(qv::AnsiToUtf8(message).find("\xEF\xBF\xBD"), std::string::npos);
  // Only the first byte past the declared size is checked here.
  EXPECT_EQ(message[VOZAZIVOZA_MESSAGE_SIZE], '#');
}

// Every pointer is null, and both calls must return 0 rather than dereference them.
TEST_F(DownloadLibraryTest, NullArgumentsAreRefusedNotFollowed) {
  EXPECT_EQ(fetch_(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0),
            0);
  EXPECT_EQ(unzip_(nullptr, nullptr, nullptr, nullptr), 0);
}

}  // namespace
