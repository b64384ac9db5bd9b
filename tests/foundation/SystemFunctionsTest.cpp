/*
 * Exercises small system helpers: version numbers, opening addresses, registry defaults, the
 * superuser check and the text stream callback. Fixtures redirect logs and the registry to
 * temporary folders, and services installed for a scope take the place of the desktop's. Opening
 * an address goes to the installed service first and falls back to the browser command in the
 * registry. Results above 32 mean success, as with ShellExecute.
 */
#include "foundation/SystemFunctions.h"

#include "foundation/Log.h"
#include "foundation/ProgramVersion.h"
#include "platform/framework/Services.h"
#include "platform/framework/UrlOpener.h"
#include "platform/framework/UserRegistry.h"
#include "tests/support/NoBrowser.h"
#include "tests/support/TestData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using qrn::test::ReadFileBytes;
using qrn::test::TempDir;
using qrn::test::WriteFileBytes;

// The parts are added after shifting, not masked, so a part above 255 carries into the next one:
// 300 is 0x12C, and 0x01020300 + 0x12C gives 0x0102042C.
TEST(Version, PacksPartsByAddingThem)
{
    EXPECT_EQ(PackVersionParts(1, 2, 3, 4), 0x01020304u);
    EXPECT_EQ(PackVersionParts(1, 2, 3, 300), 0x0102042Cu);
}

// The highest byte is the major part and comes first. All-ones must print as 255 four times, which
// shows that the bytes are treated as unsigned.
TEST(Version, SplitsAndFormatsMostSignificantFirst)
{
    BYTE a = 0, b = 0, c = 0, d = 0;
    SplitDwordBytes(0x01020304u, a, b, c, d);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(d, 4);
    EXPECT_EQ(FormatVersionNumber(0x01020304u), "1.2.3.4");
    EXPECT_EQ(FormatVersionNumber(0), "0.0.0.0");
    EXPECT_EQ(FormatVersionNumber(0xFFFFFFFFu), "255.255.255.255");
}

// The number from the program's constants must agree with the one found by scanning the
// executable's own bytes, so both the compiled value and the embedded text are covered.
TEST(Version, TheProgramKnowsItsOwnVersion)
{
    const DWORD expected = PackVersionParts(kProgramVersionMajor, kProgramVersionMinor, kProgramVersionBuild,
                                            kProgramVersionRevision);
    EXPECT_NE(expected, 0u);
    EXPECT_EQ(GetMyVersionInfo(), expected);
    EXPECT_EQ(GetMyVersionString(), FormatVersionNumber(expected));
    // The running executable carries the same version in its bytes.
    EXPECT_EQ(GetVersionInfoOfFile("/proc/self/exe"), expected);
}

// Sends the error log to a temporary file so tests can read the message left by a failed lookup.
// The streams are closed in the destructor body, before the member m_dir is destroyed, so the file
// is no longer open when its folder goes.
class VersionOfFile : public ::testing::Test {
protected:
    VersionOfFile() { LogStreams::Instance().Open(LogLevel::Error, m_dir.File("logerror.txt")); }
    ~VersionOfFile() override { LogStreams::Instance().CloseAll(); }
    std::string Log() const { return ReadFileBytes(m_dir.File("logerror.txt")); }
    TempDir m_dir;
};

TEST_F(VersionOfFile, FindsTheEmbeddedVersionAfterFalseStarts)
{
    std::string bytes(3 << 20, '\x7f');
    const std::string tag = QRN_PRODUCT_VERSION_TAG;
    // The tag alone is not enough: what follows must parse as four numbers, otherwise the search
    // has to go on to the next tag.
    bytes.replace(100, tag.size() + 4, tag + "x.1;");             // not a version
    // Across the border of the reader's first megabyte.
    bytes.replace((1 << 20) - 10, tag.size() + 11, tag + "2.3.4.300;");
    WriteFileBytes(m_dir.File("update.bin"), bytes);
    // The tag starts ten bytes before the one-megabyte mark, so the match is split between two
    // reads. The last part, 300, carries as in the packing test: 0x0203052C.
    EXPECT_EQ(GetVersionInfoOfFile(m_dir.File("update.bin")), PackVersionParts(2, 3, 4, 300));
}

// Zero stands for no version, and the log line names the file; an unreadable file also gives zero,
// but with a different message.
TEST_F(VersionOfFile, FileWithoutAVersionGivesZeroAndOneLine)
{
    WriteFileBytes(m_dir.File("plain.bin"), "no version here");
    EXPECT_EQ(GetVersionInfoOfFile(m_dir.File("plain.bin")), 0u);
    EXPECT_THAT(Log(), HasSubstr(": GetMyVersionInfo():  No Version Information available for " +
                                 m_dir.File("plain.bin") + "\n"));
}

TEST_F(VersionOfFile, UnreadableFileGivesZeroAndOneLine)
{
    EXPECT_EQ(GetVersionInfoOfFile(m_dir.File("missing.bin")), 0u);
    EXPECT_THAT(Log(), HasSubstr(": ERROR when querying Version Information for " + m_dir.File("missing.bin")));
}

// Everything from the quoted placeholder on is dropped, so --tail does not appear, and the address
// is added as the last argument. Quotes around the program path keep its blank inside one
// argument.
TEST(BrowserCommand, QuotedPlaceholderIsCutBeforeTheQuote)
{
    EXPECT_THAT(BrowserCommandArguments("\"/opt/web browser/run\" -new \"%1\" --tail", "http://x.test/a b"),
                ElementsAre("/opt/web browser/run", "-new", "http://x.test/a b"));
}

// With a bare placeholder the address takes its place; without one it is appended. Quotes and
// ampersands in the address are passed on as they are.
TEST(BrowserCommand, BarePlaceholderOrNoneAtAll)
{
    EXPECT_THAT(BrowserCommandArguments("firefox %1", "http://x.test/?q=\"1\"&r=2"),
                ElementsAre("firefox", "http://x.test/?q=\"1\"&r=2"));
    EXPECT_THAT(BrowserCommandArguments("firefox -private", "http://x.test/"),
                ElementsAre("firefox", "-private", "http://x.test/"));
}

// The address holds a blank, quotes and a semicolon to show that nothing is escaped or split on
// the way. An absolute path goes to the recorder's file list instead, and an empty string fails.
TEST(UrlOpening, WebAddressesGoToTheServiceUnchangedAndDocumentsAsFiles)
{
    RecordingUrlOpener recorder;
    ScopedService scoped(recorder);
    const std::string url = "https://example.test/help page?x=\"1\";rm -rf";
    EXPECT_GT(OpenUrlInBrowser(url, SW_SHOWNORMAL), 32);
    EXPECT_GT(OpenUrlInBrowser("/home/me/manual.pdf", SW_SHOWNORMAL), 32);
    EXPECT_THAT(recorder.Urls(), ElementsAre(url));
    EXPECT_THAT(recorder.Files(), ElementsAre("/home/me/manual.pdf"));
    EXPECT_LE(OpenUrlInBrowser("", SW_SHOWNORMAL), 32);
}

// Member order matters: the folder comes first because the registry lives in it, and each scope
// follows the service it installs. Destruction runs backwards, so a scope ends before its service
// and the folder goes last. With this opener installed, web addresses reach the registered browser
// command.
class RegistryFixture : public ::testing::Test {
protected:
    RegistryFixture() : m_registry(m_dir.Path()), m_scopedRegistry(m_registry), m_scopedUrls(m_refuser) {}
    TempDir m_dir;
    UserRegistry m_registry;
    ScopedService<UserRegistry> m_scopedRegistry;
    qrn::test::NoBrowser m_refuser;
    ScopedService<IUrlOpener> m_scopedUrls;
};

// The command is found in two steps: the default value of .htm names the class PageFile, whose
// shell\open\command holds the command line.
TEST_F(RegistryFixture, FallsBackToTheRegisteredBrowserWithTheUrlAsOneArgument)
{
    const std::string script = m_dir.File("browser.sh");
    const std::string out = m_dir.File("args.txt");
    // The browser writes its arguments to a side file and renames it, so the
    // test never reads a half-written list.
    WriteFileBytes(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + out +
                               ".part\"\nmv \"" + out + ".part\" \"" + out + "\"\n");
    ASSERT_EQ(::chmod(script.c_str(), 0700), 0);
    ASSERT_TRUE(m_registry.WriteString("Software\\Classes\\.htm", UserRegistry::kDefaultValue, "PageFile"));
    ASSERT_TRUE(m_registry.WriteString("Software\\Classes\\PageFile\\shell\\open\\command",
                                       UserRegistry::kDefaultValue, "\"" + script + "\" --first \"%1\""));
    // If a shell ever interpreted this address, the part after the semicolon would create a file;
    // the last check looks for it.
    const std::string url = "http://x.test/a b;touch " + m_dir.File("pwned");
    EXPECT_GT(OpenUrlInBrowser(url, SW_SHOWNORMAL), 31);
    // The script runs in a process of its own, so the result is polled every 10 ms, for up to
    // about 20 seconds.
    for (int i = 0; i < 2000 && ReadFileBytes(out).empty(); ++i) {
        ::usleep(10000);
    }
    EXPECT_EQ(ReadFileBytes(out), "--first\n" + url + "\n");
    EXPECT_NE(::access(m_dir.File("pwned").c_str(), F_OK), 0);
}

// Refused are option-like strings, other schemes, relative paths, a path with a line break and one
// with a leading blank. None may reach either list of the recorder.
TEST(UrlOpening, OnlyWebAddressesAndTheProgramsOwnFilesAreOpened)
{
    RecordingUrlOpener recorder;
    ScopedService scoped(recorder);
    for (const char* refused : {"-incognito", "--remote-debugging-port=9222", "javascript:alert(1)",
                                "smb://server/share", "relative/manual.pdf", "/home/me/a\nb.pdf", " /x"}) {
        EXPECT_LE(OpenUrlInBrowser(refused, SW_SHOWNORMAL), 32) << refused;
    }
    EXPECT_TRUE(recorder.Urls().empty());
    EXPECT_TRUE(recorder.Files().empty());
}

// The browser fallback is narrower than the service: an absolute document path, accepted as a file
// elsewhere, is refused here. The script would leave a marker file if it were started.
TEST_F(RegistryFixture, OnlyWebAddressesReachTheRegisteredBrowser)
{
    const std::string marker = m_dir.File("started");
    const std::string script = m_dir.File("browser.sh");
    WriteFileBytes(script, "#!/bin/sh\ntouch \"" + marker + "\"\n");
    ASSERT_EQ(::chmod(script.c_str(), 0700), 0);
    ASSERT_TRUE(m_registry.WriteString("Software\\Classes\\.htm", UserRegistry::kDefaultValue, "PageFile"));
    ASSERT_TRUE(m_registry.WriteString("Software\\Classes\\PageFile\\shell\\open\\command",
                                       UserRegistry::kDefaultValue, "\"" + script + "\" \"%1\""));
    for (const char* refused : {"-headless", "mailto:a@example.invalid", "file:///etc/passwd", "/home/me/x.pdf",
                                "ftp://x.test/"}) {
        EXPECT_LE(OpenUrlInBrowser(refused, SW_SHOWNORMAL), 32) << refused;
    }
    ::usleep(200000);
    // Nothing signals that a process was not started, so the check follows a fixed wait of 200 ms.
    EXPECT_NE(::access(marker.c_str(), F_OK), 0);
}

TEST_F(RegistryFixture, NoServiceAndNoRegisteredBrowserFails)
{
    EXPECT_LE(OpenUrlInBrowser("http://x.test/", SW_SHOWNORMAL), 32);
}

// A missing key leaves the buffer untouched, and a value under the current user is not found under
// the local machine. The six-byte buffer receives five characters and the terminator, and the cut
// copy still counts as success.
TEST_F(RegistryFixture, DefaultValueIsCopiedBounded)
{
    ASSERT_TRUE(m_registry.WriteString("Software\\Test", UserRegistry::kDefaultValue, "0123456789"));
    char out[6] = "zzzzz";
    EXPECT_EQ(ReadRegistryDefaultValue(HKEY_CURRENT_USER, "Software\\Missing", out, sizeof out),
              ERROR_FILE_NOT_FOUND);
    EXPECT_STREQ(out, "zzzzz");
    EXPECT_EQ(ReadRegistryDefaultValue(HKEY_LOCAL_MACHINE, "Software\\Test", out, sizeof out),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ReadRegistryDefaultValue(HKEY_CURRENT_USER, "Software\\Test", out, sizeof out), ERROR_SUCCESS);
    EXPECT_STREQ(out, "01234");
}

// Reading .htm under HKEY_CLASSES_ROOT must find what was written under Software\Classes of the
// user.
TEST_F(RegistryFixture, ClassesRootIsTheUsersClassesKey)
{
    ASSERT_TRUE(m_registry.WriteString("Software\\Classes\\.htm", UserRegistry::kDefaultValue, "PageFile"));
    char out[64] = {};
    EXPECT_EQ(ReadRegistryDefaultValue(HKEY_CLASSES_ROOT, ".htm", out, sizeof out), ERROR_SUCCESS);
    EXPECT_STREQ(out, "PageFile");
}

TEST(Admin, MeansRunningAsTheSuperuser)
{
    EXPECT_EQ(IsRunningAsAdmin(), ::geteuid() == 0 ? TRUE : FALSE);
}

// The cookie is the address of the string, which must therefore outlive all calls. Ten characters
// arrive as 4, then 6, then 0; the zero count with a zero return is how the stream ends.
TEST(StreamTextCallback, DeliversTheRestThenNothing)
{
    std::string text = "0123456789";
    BYTE buffer[4096];
    LONG delivered = -1;
    const auto cookie = reinterpret_cast<std::uintptr_t>(&text);
    EXPECT_EQ(StreamTextCallback(cookie, buffer, 4, &delivered), 0u);
    EXPECT_EQ(delivered, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "0123");
    EXPECT_EQ(StreamTextCallback(cookie, buffer, 4096, &delivered), 0u);
    EXPECT_EQ(delivered, 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 6), "456789");
    EXPECT_EQ(StreamTextCallback(cookie, buffer, 4096, &delivered), 0u);
    EXPECT_EQ(delivered, 0);
}

} // namespace
