#include "platform/core/ProfileIni.h"

#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using qrn::test::ReadFileBytes;
using qrn::test::TempDir;
using qrn::test::WriteFileBytes;

TEST(ProfileIni, SectionsAndKeysIgnoreCase)
{
    TempDir dir;
    const std::string ini = dir.File("settings.ini");
    ASSERT_TRUE(WriteProfileString(ini, "Ints", "K", "1"));
    ASSERT_TRUE(WriteProfileString(ini, "ints", "k", "2"));
    EXPECT_EQ(ReadFileBytes(ini), "[Ints]\nK=2\n");
    EXPECT_EQ(ReadProfileString(ini, "INTS", "k", std::string("none")), "2");
    std::string value;
    EXPECT_TRUE(ReadProfileString(ini, "iNtS", "K", value));
    EXPECT_EQ(value, "2");
}

TEST(ProfileIni, AbsentFileSectionOrKeyGivesDefault)
{
    TempDir dir;
    const std::string ini = dir.File("settings.ini");
    std::string value = "untouched";
    EXPECT_FALSE(ReadProfileString(ini, "S", "K", value));
    EXPECT_EQ(value, "untouched");
    EXPECT_EQ(ReadProfileString(ini, "S", "K", std::string("def")), "def");
    ASSERT_TRUE(WriteProfileString(ini, "S", "K", "v"));
    EXPECT_FALSE(ReadProfileString(ini, "T", "K", value));
    EXPECT_FALSE(ReadProfileString(ini, "S", "L", value));
    EXPECT_EQ(ReadProfileString(ini, "S", "K", std::string("def")), "v");
    // An empty value is present, not absent.
    ASSERT_TRUE(WriteProfileString(ini, "S", "E", ""));
    EXPECT_TRUE(ReadProfileString(ini, "S", "E", value));
    EXPECT_EQ(value, "");
}

TEST(ProfileIni, LongValuesReadBackWhole)
{
    TempDir dir;
    const std::string ini = dir.File("settings.ini");
    std::string big;
    for (int i = 0; i < 1000; ++i)
        big += static_cast<char>('a' + i % 26);
    std::string huge(100000, 'x');
    ASSERT_TRUE(WriteProfileString(ini, "Strings", "Big", big));
    ASSERT_TRUE(WriteProfileString(ini, "Strings", "Huge", huge));
    EXPECT_EQ(ReadProfileString(ini, "Strings", "Big", std::string()), big);
    EXPECT_EQ(ReadProfileString(ini, "Strings", "Huge", std::string()), huge);
}

TEST(ProfileIni, WriteInPlaceKeepsEveryOtherLine)
{
    TempDir dir;
    const std::string ini = dir.File("settings.ini");
    WriteFileBytes(ini, "; my settings\n"
                        "stray=before any section\n"
                        "[A]\n"
                        "one = 1\n"
                        "garbage line\n"
                        "two=2\n"
                        "\n"
                        "# comment of B\n"
                        "[B]\n"
                        "x=old\n"
                        "[unterminated\n"
                        "y=3");
    ASSERT_TRUE(WriteProfileString(ini, "b", "X", "new"));
    ASSERT_TRUE(WriteProfileString(ini, "A", "three", "3"));
    ASSERT_TRUE(WriteProfileString(ini, "C", "z", "9"));
    EXPECT_EQ(ReadFileBytes(ini), "; my settings\n"
                                  "stray=before any section\n"
                                  "[A]\n"
                                  "one = 1\n"
                                  "garbage line\n"
                                  "two=2\n"
                                  "three=3\n"
                                  "\n"
                                  "# comment of B\n"
                                  "[B]\n"
                                  "x=new\n"
                                  "[unterminated\n"
                                  "y=3\n"
                                  "[C]\n"
                                  "z=9\n");
    // Malformed lines are skipped; blanks around names and values are not kept.
    EXPECT_EQ(ReadProfileString(ini, "A", "one", std::string()), "1");
    EXPECT_EQ(ReadProfileString(ini, "B", "y", std::string()), "3");
    std::string value;
    EXPECT_FALSE(ReadProfileString(ini, "A", "garbage line", value));
    EXPECT_FALSE(ReadProfileString(ini, "unterminated", "y", value));
    EXPECT_EQ(ReadProfileSectionKeys(ini, "a"), (std::vector<std::string>{"one", "two", "three"}));
}

TEST(ProfileIni, KeepsWindowsLineEndings)
{
    TempDir dir;
    const std::string ini = dir.File("settings.ini");
    WriteFileBytes(ini, "[S]\r\nk=1\r\n");
    ASSERT_TRUE(WriteProfileString(ini, "S", "k", "2"));
    ASSERT_TRUE(WriteProfileString(ini, "S", "m", "3"));
    EXPECT_EQ(ReadFileBytes(ini), "[S]\r\nk=2\r\nm=3\r\n");
    EXPECT_EQ(ReadProfileString(ini, "S", "k", std::string()), "2");
}

TEST(ProfileIni, FirstOccurrenceWins)
{
    TempDir dir;
    const std::string ini = dir.File("settings.ini");
    WriteFileBytes(ini, "[S]\nk=1\nK=2\n[s]\nk=3\nm=4\n");
    EXPECT_EQ(ReadProfileString(ini, "S", "k", std::string()), "1");
    EXPECT_EQ(ReadProfileString(ini, "S", "m", std::string()), "4");
    EXPECT_EQ(ReadProfileSectionKeys(ini, "S"), (std::vector<std::string>{"k", "m"}));
    ASSERT_TRUE(WriteProfileString(ini, "S", "K", "9"));
    EXPECT_EQ(ReadFileBytes(ini), "[S]\nk=9\nK=2\n[s]\nk=3\nm=4\n");
    ASSERT_TRUE(DeleteProfileKey(ini, "s", "K"));
    EXPECT_EQ(ReadFileBytes(ini), "[S]\n[s]\nm=4\n");
    std::string value;
    EXPECT_FALSE(ReadProfileString(ini, "S", "k", value));
}

TEST(ProfileIni, RejectsNamesAndValuesThatCannotBeStored)
{
    TempDir dir;
    const std::string ini = dir.File("settings.ini");
    struct Case {
        const char *section, *key, *value;
    };
    const Case cases[] = {
        {"", "k", "v"},     {"S", "", "v"},       {"  ", "k", "v"},   {"S", "a=b", "v"}, {"S]", "k", "v"},
        {"S\n", "k", "v"},  {"S", "k\nx", "v"},   {"S", "k", "a\nb"}, {"S", "k", "a\rb"}, {"S", "[k", "v"},
        {"S", ";k", "v"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(WriteProfileString(ini, c.section, c.key, c.value)) << c.section << "|" << c.key;
    EXPECT_EQ(access(ini.c_str(), F_OK), -1); // nothing was written
}

TEST(ProfileIni, FailedWriteReportsAndKeepsFile)
{
    TempDir dir;
    EXPECT_FALSE(WriteProfileString(dir.File("missing/folder/settings.ini"), "S", "k", "v"));
    const std::string folder = dir.File("folder.ini");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    EXPECT_FALSE(WriteProfileString(folder, "S", "k", "v"));
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    const std::string sub = dir.File("ro");
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    const std::string ini = sub + "/settings.ini";
    ASSERT_TRUE(WriteProfileString(ini, "S", "k", "v"));
    ASSERT_EQ(chmod(sub.c_str(), 0500), 0);
    EXPECT_FALSE(WriteProfileString(ini, "S", "k", "w"));
    chmod(sub.c_str(), 0700);
    EXPECT_EQ(ReadFileBytes(ini), "[S]\nk=v\n");
}

TEST(ProfileIni, DeleteKey)
{
    TempDir dir;
    const std::string ini = dir.File("settings.ini");
    EXPECT_TRUE(DeleteProfileKey(ini, "S", "k")); // no file: nothing to do
    EXPECT_EQ(access(ini.c_str(), F_OK), -1);
    ASSERT_TRUE(WriteProfileString(ini, "S", "k", "1"));
    ASSERT_TRUE(WriteProfileString(ini, "S", "m", "2"));
    EXPECT_TRUE(DeleteProfileKey(ini, "s", "K"));
    EXPECT_TRUE(DeleteProfileKey(ini, "S", "absent"));
    EXPECT_EQ(ReadFileBytes(ini), "[S]\nm=2\n");
    EXPECT_EQ(ReadProfileSectionKeys(ini, "S"), std::vector<std::string>{"m"});
}

TEST(ProfileIni, UnchangedFileIsParsedOnce)
{
    TempDir dir;
    const std::string ini = dir.File("settings.ini");
    WriteFileBytes(ini, "[S]\nk=1\n");
    ClearProfileCache();
    const unsigned long before = ProfileParseCount();
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(ReadProfileString(ini, "S", "k", std::string()), "1");
    EXPECT_EQ(ProfileParseCount() - before, 1u);
}

TEST(ProfileIni, OutsideChangesAreSeen)
{
    TempDir dir;
    const std::string ini = dir.File("settings.ini");
    WriteFileBytes(ini, "[S]\nk=1\n");
    EXPECT_EQ(ReadProfileString(ini, "S", "k", std::string()), "1");
    // Same size, rewritten in place, modification time moved by a few nanoseconds.
    struct stat st{};
    ASSERT_EQ(stat(ini.c_str(), &st), 0);
    WriteFileBytes(ini, "[S]\nk=2\n");
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_nsec = (times[1].tv_nsec + 7) % 1000000000;
    ASSERT_EQ(utimensat(AT_FDCWD, ini.c_str(), times, 0), 0);
    EXPECT_EQ(ReadProfileString(ini, "S", "k", std::string()), "2");
    WriteFileBytes(ini, "[S]\nk=345\n");
    EXPECT_EQ(ReadProfileString(ini, "S", "k", std::string()), "345");
    unlink(ini.c_str());
    EXPECT_EQ(ReadProfileString(ini, "S", "k", std::string("gone")), "gone");
}

TEST(ProfileIni, ValueTextRules)
{
    TempDir dir;
    const std::string ini = dir.File("settings.ini");
    WriteFileBytes(ini, "\xEF\xBB\xBF[S]\na=b=c\n  spaced  =  x y  \t\nempty=\n");
    EXPECT_EQ(ReadProfileString(ini, "S", "a", std::string()), "b=c");
    EXPECT_EQ(ReadProfileString(ini, "S", "spaced", std::string()), "x y");
    EXPECT_EQ(ReadProfileString(ini, "S", "empty", std::string("def")), "");
    ASSERT_TRUE(WriteProfileString(ini, "S", "font", "-13,0,0,0,400,0,0,0,0,3,2,1,34,Times New Roman"));
    EXPECT_EQ(ReadProfileString(ini, "S", "font", std::string()), "-13,0,0,0,400,0,0,0,0,3,2,1,34,Times New Roman");
    ASSERT_TRUE(WriteProfileString(ini, "S", "a", "x=y"));
    EXPECT_EQ(ReadProfileString(ini, "S", "a", std::string()), "x=y");
}

// A leading byte-order mark is kept by every write; a second one makes the
// first line text, never a section header; a value written reads back.
TEST(ProfileIni, ByteOrderMarksAreKeptAndAreNeverPartOfASectionName)
{
    const std::string mark = "\xEF\xBB\xBF";
    const struct {
        int marks;
        const char* oldValue; // what "k" of [S] reads before the write
        std::string after;    // the file after k=new
    } cases[] = {
        {0, "old", "[S]\nk=new\n"},
        {1, "old", mark + "[S]\nk=new\n"},
        {2, "none", mark + mark + "[S]\nk=old\n[S]\nk=new\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string ini = dir.File("settings.ini");
        std::string marks;
        for (int i = 0; i < c.marks; ++i)
            marks += mark;
        WriteFileBytes(ini, marks + "[S]\nk=old\n");
        EXPECT_EQ(ReadProfileString(ini, "S", "k", std::string("none")), c.oldValue) << c.marks;
        EXPECT_EQ(ReadProfileString(ini, mark + "[S]", "k", std::string("none")), "none") << c.marks;
        EXPECT_TRUE(ReadProfileSectionKeys(ini, mark + "S").empty()) << c.marks;
        ASSERT_TRUE(WriteProfileString(ini, "S", "k", "new")) << c.marks;
        EXPECT_EQ(ReadFileBytes(ini), c.after) << c.marks;
        EXPECT_EQ(ReadProfileString(ini, "S", "k", std::string("none")), "new") << c.marks;
        ASSERT_TRUE(WriteProfileString(ini, "T", "j", "1")) << c.marks;
        EXPECT_EQ(ReadFileBytes(ini).substr(0, marks.size()), marks) << "kept by a second write, " << c.marks;
        EXPECT_EQ(ReadProfileString(ini, "S", "k", std::string("none")), "new") << c.marks;
        ASSERT_TRUE(DeleteProfileKey(ini, "T", "j")) << c.marks;
        EXPECT_EQ(ReadFileBytes(ini), c.after + "[T]\n") << "and by a deletion, " << c.marks;
    }
}

TEST(ProfileIni, ThreadsWritingDifferentKeysLoseNone)
{
    TempDir dir;
    const std::string ini = dir.File("settings.ini");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&ini, t] {
            for (int i = 0; i < 50; ++i)
                WriteProfileString(ini, "T", 'k' + std::to_string(t) + '_' + std::to_string(i), std::to_string(i));
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(ReadProfileSectionKeys(ini, "T").size(), 200u);
}

// Writes `count` keys "<prefix><i>" once `go` has a byte to read.
[[noreturn]] void WriterProcess(const std::string& ini, const std::string& prefix, int count, int go)
{
    char byte;
    if (read(go, &byte, 1) != 1)
        _exit(3);
    for (int i = 0; i < count; ++i)
        if (!WriteProfileString(ini, "Keys", prefix + std::to_string(i), std::to_string(i * 7)))
            _exit(2);
    _exit(0);
}

TEST(ProfileIni, TwoProcessesWritingDifferentKeysLoseNone)
{
    TempDir dir;
    const std::string ini = dir.File("settings.ini");
    constexpr int kKeys = 500;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t children[2];
    const char* prefixes[2] = {"first", "second"};
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0)
            WriterProcess(ini, prefixes[c], kKeys, pipeFds[0]);
    }
    ASSERT_EQ(write(pipeFds[1], "gg", 2), 2); // start both at once
    close(pipeFds[0]);
    close(pipeFds[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    const auto keys = ReadProfileSectionKeys(ini, "Keys");
    EXPECT_EQ(keys.size(), 2u * kKeys);
    for (const char* prefix : prefixes)
        for (int i = 0; i < kKeys; ++i)
            EXPECT_EQ(ReadProfileString(ini, "Keys", prefix + std::to_string(i), std::string()),
                      std::to_string(i * 7))
                << prefix << i;
}

} // namespace
