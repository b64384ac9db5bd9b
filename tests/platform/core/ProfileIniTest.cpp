/*
 * Exercises a reader and writer for settings files made of [section] headers and key=value lines:
 * lookup rules, edits that keep the other lines, caching, batches, watching, and writers in other
 * threads and processes. Expected results are often exact file bytes, read back past the profile
 * functions. The cache, the choice between disk and memory files and the watch switch are shared
 * by the whole process, so a test that changes one of the last two has to put it back, and a test
 * that must see what is really on disk clears the cache first.
 */
#include "platform/core/ProfileIni.h"

#include "platform/core/MemoryProfileFiles.h"

#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <csignal>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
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

// Files kept in memory go through the same reading, editing and caching as
// files on disk, and the disk is not touched.
TEST(ProfileIni, FilesInMemoryReadAndWriteAsOnDisk)
{
    TempDir dir;
    const std::string ini = dir.File("settings.ini");
    MemoryProfileFiles files;
    // From here the profile functions use `files`, until nullptr selects the disk again below. The
    // object is a local, so the switch back has to happen before it goes out of scope; the checks
    // in between are EXPECTs, which let a failing test still get there.
    UseProfileFiles(&files);
    files.Put(ini, "\xEF\xBB\xBF[S]\r\nk = 1\r\n; kept\r\n");
    EXPECT_EQ(ReadProfileString(ini, "s", "K", std::string("none")), "1");
    {
        ProfileWriteBatch batch;
        EXPECT_TRUE(WriteProfileString(ini, "S", "k", "2"));
        EXPECT_TRUE(WriteProfileString(ini, "T", "j", "3"));
        EXPECT_EQ(ReadProfileString(ini, "T", "j", std::string("none")), "3");
    }
    // The rewritten pair loses the blanks around its equals sign, the comment stays, and the new
    // section takes over the line endings the file already uses.
    EXPECT_EQ(files.Get(ini), "\xEF\xBB\xBF[S]\r\nk=2\r\n; kept\r\n[T]\r\nj=3\r\n");
    files.Put(ini, "[S]\nk=4\n");  // another writer
    EXPECT_EQ(ReadProfileString(ini, "S", "k", std::string("none")), "4");
    EXPECT_TRUE(DeleteProfileKey(ini, "S", "k"));
    EXPECT_EQ(files.Get(ini), "[S]\n");
    UseProfileFiles(nullptr);
    EXPECT_FALSE(std::filesystem::exists(ini));
    EXPECT_EQ(ReadProfileString(ini, "S", "k", std::string("none")), "none");
}

TEST(ProfileIni, AbsentFileSectionOrKeyGivesDefault)
{
    TempDir dir;
    const std::string ini = dir.File("settings.ini");
    std::string value = "untouched";
    // This form reports whether the key exists and leaves the caller's string alone when it does
    // not; the other form returns the given default.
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
    // Three kinds of edit: replacing a pair in B, adding one to A after its last pair and so
    // before the blank line, and adding a new section at the end. The last line, y=3, had no
    // newline and has to gain one, or [C] would be glued to it.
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
    // A bracket that is not closed makes no header, so y=3 still belongs to B; a line without an
    // equals sign is no pair.
    EXPECT_FALSE(ReadProfileString(ini, "unterminated", "y", value));
    EXPECT_EQ(ReadProfileSectionKeys(ini, "a"), (std::vector<std::string>{"one", "two", "three"}));
}

// Edits change only the lines they name, wherever in the file they are.
TEST(ProfileIni, EditsTouchOnlyTheirLine)
{
    // One edit: `remove` picks deletion, where `value` is null and not used, and `before` and
    // `after` are the whole file.
    struct Case {
        const char* before;
        bool remove;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    const Case cases[] = {
        // A rewritten pair is its name, "=" and the value, its '\r' kept.
        {"[S]\r\n  k =  1 \r\nz=0\r\n", false, "s", "K", "22", "[S]\r\nk=22\r\nz=0\r\n"},
        // A last line without '\n' gains one.
        {"[S]\nk=1", false, "S", "k", "2", "[S]\nk=2\n"},
        {"[S]\nk=1", false, "S", "m", "2", "[S]\nk=1\nm=2\n"},
        // A key only in a later section of the same name is set there.
        {"[S]\na=1\n[T]\nk=1\n[s]\nk=2\n", false, "S", "k", "3", "[S]\na=1\n[T]\nk=1\n[s]\nk=3\n"},
        // A new key goes after the last pair of the first such section.
        {"[S]\na=1\n; note\n\n[S]\nb=2\n", false, "S", "c", "3", "[S]\na=1\nc=3\n; note\n\n[S]\nb=2\n"},
        {"[S]\n\n[T]\n", false, "S", "c", "3", "[S]\nc=3\n\n[T]\n"},
        // A pair before every section belongs to none.
        {"k=1\n[S]\n", false, "S", "k", "2", "k=1\n[S]\nk=2\n"},
        {"\xEF\xBB\xBF", false, "S", "k", "2", "\xEF\xBB\xBF[S]\nk=2\n"},
        {"\r\n", false, "S", "k", "2", "\r\n[S]\r\nk=2\r\n"},
        // Removal takes every line of the key in every section of the name.
        {"[S]\nk=1\nK=2\nm=0\n[T]\nk=5\n[s]\n k = 3\n", true, "S", "k", nullptr, "[S]\nm=0\n[T]\nk=5\n[s]\n"},
        {"[S]\nk=1", true, "S", "k", nullptr, "[S]\n"},
    };
    MemoryProfileFiles files;
    UseProfileFiles(&files);
    const std::string ini = "/settings/edit.ini";
    for (const Case& c : cases) {
        // The same path is reused for all cases, so the edit has to start from the text just put
        // there and not from a cached copy of the last case.
        files.Put(ini, c.before);
        const bool ok = c.remove ? DeleteProfileKey(ini, c.section, c.key)
                                 : WriteProfileString(ini, c.section, c.key, c.value);
        EXPECT_TRUE(ok) << c.before;
        EXPECT_EQ(files.Get(ini), c.after) << c.before;
        if (!c.remove) {
            EXPECT_EQ(ReadProfileString(ini, c.section, c.key, std::string("none")), c.value) << c.before;
        }
    }
    UseProfileFiles(nullptr);
}

// Section keys come in file order, each name once as first written, over
// every section of the name.
TEST(ProfileIni, SectionKeysInFileOrderOverRepeatedSections)
{
    MemoryProfileFiles files;
    UseProfileFiles(&files);
    const std::string ini = "/settings/keys.ini";
    // Both S sections count as one: beta is listed because the second has it, and ALPHA and ZETA
    // add nothing new. The name asked for is trimmed and compared without case.
    files.Put(ini, "[S]\nzeta=1\nAlpha=2\n[T]\nbeta=0\n[s]\nALPHA=3\nbeta=4\nZETA=5\ngamma=6\n");
    EXPECT_EQ(ReadProfileSectionKeys(ini, " s "), (std::vector<std::string>{"zeta", "Alpha", "beta", "gamma"}));
    EXPECT_EQ(ReadProfileString(ini, "S", "beta", std::string()), "4");
    EXPECT_EQ(ReadProfileString(ini, "t", "BETA", std::string()), "0");
    EXPECT_TRUE(ReadProfileSectionKeys(ini, "U").empty());
    UseProfileFiles(nullptr);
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
    // A write changes the pair that a read would find, the first one, and leaves the repeats.
    ASSERT_TRUE(WriteProfileString(ini, "S", "K", "9"));
    EXPECT_EQ(ReadFileBytes(ini), "[S]\nk=9\nK=2\n[s]\nk=3\nm=4\n");
    // Deletion has to take all three lines: removing just the first would uncover K=2 and the key
    // would seem to come back.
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
    // None of these could be relied on to read back as the same pair: a blank name has nothing to
    // match, a=b would split at its first equals sign, a line break would start another line, S]
    // would close the header early, and a key starting with [ or ; could be taken for a header or
    // a comment.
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
    // A missing folder is not created for the file, and a directory standing in the file's place,
    // tried next, is not replaced: both writes report false.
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
    // The file itself is writable, but its folder is not, so the temporary file that replaces it
    // cannot be created. The old contents must survive.
    EXPECT_FALSE(WriteProfileString(ini, "S", "k", "w"));
    // Permission to change the folder comes back before it has to be cleaned up; the EXPECT above,
    // unlike an ASSERT, lets a failing test reach this line.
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
    // The counter runs for the whole process, so the difference is what counts: one parse for a
    // hundred reads.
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
    // The whole seconds stay as they were and just the nanosecond field moves, so a cache
    // comparing sizes and seconds would keep the old 1. The remainder keeps the field below one
    // billion, as utimensat requires.
    times[1].tv_nsec = (times[1].tv_nsec + 7) % 1000000000;
    ASSERT_EQ(utimensat(AT_FDCWD, ini.c_str(), times, 0), 0);
    EXPECT_EQ(ReadProfileString(ini, "S", "k", std::string()), "2");
    WriteFileBytes(ini, "[S]\nk=345\n");
    EXPECT_EQ(ReadProfileString(ini, "S", "k", std::string()), "345");
    unlink(ini.c_str());
    // Removal has to be noticed as well, or the cached 345 would still be returned.
    EXPECT_EQ(ReadProfileString(ini, "S", "k", std::string("gone")), "gone");
}

TEST(ProfileIni, ValueTextRules)
{
    TempDir dir;
    const std::string ini = dir.File("settings.ini");
    WriteFileBytes(ini, "\xEF\xBB\xBF[S]\na=b=c\n  spaced  =  x y  \t\nempty=\n");
    // The first equals sign splits the line, later ones belong to the value; blanks are trimmed at
    // both ends but kept between words.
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
    // With one mark the header is still found. With two, one is skipped and the other makes the
    // first line plain text, so k=old lies before every section, reads as absent, and the write
    // appends a new [S] at the end.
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

// A write finds its section behind any blanks before the bracket, and a line
// that only begins like a header or a pair elsewhere is left as it is.
TEST(ProfileIni, WritesFindHeadersBehindBlanksAndTouchNoOtherSection)
{
    // The fourth case is a header although an equals sign follows the bracket, so k belongs to S.
    // In the last, x stands before the bracket: the line is text, both k lines are T's, and S is
    // appended.
    const struct {
        std::string before, after; // the file before and after S.k=new, then T.gone deleted
    } cases[] = {
        {" \t[S]\nk=old\n", " \t[S]\nk=new\n"},
        {"\v\f[S] \r\nk=old\r\n", "\v\f[S] \r\nk=new\r\n"},
        {"[T]\ngone=1\nk=t\n  [S]  \nk=old\n", "[T]\nk=t\n  [S]  \nk=new\n"},
        {"[T]\ngone=1\n [S]=x\nk=old\n", "[T]\n [S]=x\nk=new\n"},
        {"[T]\nk=t\ngone=1\n x[S]\nk=t2\n", "[T]\nk=t\n x[S]\nk=t2\n[S]\nk=new\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string ini = dir.File("settings.ini");
        WriteFileBytes(ini, c.before);
        ASSERT_TRUE(WriteProfileString(ini, "S", "k", "new")) << c.before;
        DeleteProfileKey(ini, "T", "gone");
        EXPECT_EQ(ReadFileBytes(ini), c.after) << c.before;
        EXPECT_EQ(ReadProfileString(ini, "S", "k", std::string("none")), "new") << c.before;
    }
}

TEST(ProfileIni, ThreadsWritingDifferentKeysLoseNone)
{
    TempDir dir;
    const std::string ini = dir.File("settings.ini");
    std::vector<std::thread> threads;
    // A write reads the file, edits the text and replaces the file. If two threads overlapped in
    // that cycle, the later save would drop the other's key, and fewer than 4 * 50 = 200 keys
    // would remain.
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
    // The read blocks until the parent writes, and takes one byte so that the other child gets its
    // own. _exit ends the forked child without running the test program's exit handlers; its code
    // tells the parent what failed: 3 for the pipe, 2 for a write.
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
    // The two bytes stay in the pipe for the children, which hold their own descriptors from fork,
    // so the parent can close both ends at once.
    close(pipeFds[0]);
    close(pipeFds[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    const auto keys = ReadProfileSectionKeys(ini, "Keys");
    // Distinct prefixes make 1000 different keys; a lost update between the processes would lower
    // the count, and the values i * 7 below show that none was mixed up.
    EXPECT_EQ(keys.size(), 2u * kKeys);
    for (const char* prefix : prefixes)
        for (int i = 0; i < kKeys; ++i)
            EXPECT_EQ(ReadProfileString(ini, "Keys", prefix + std::to_string(i), std::string()),
                      std::to_string(i * 7))
                << prefix << i;
}

// Counts the replacements of the files of a folder, by name, from the
// watch's start: each replacement writes a temporary file of its own
// ("<name>.tmp" and six letters), so every one is seen.
class Replacements {
public:
    explicit Replacements(const std::string& folder)
    {
        // Non-blocking, so that the read in Count returns with an error when the queue is empty
        // instead of waiting for the next event.
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            inotify_add_watch(m_fd, folder.c_str(), IN_CREATE);
    }
    ~Replacements()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool Watching() const { return m_fd >= 0; }
    // Reads the queued events and adds them to the running totals, so the result covers the time
    // since construction and not since the last call. For first.ini.tmpAbC123 the mark is at 9 and
    // 9 + 10 is the length 19, which counts one for first.ini; new files whose names do not fit
    // this pattern are passed over.
    std::map<std::string, int> Count()
    {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string name = e->len > 0 ? std::string(e->name) : std::string();
                const std::size_t mark = name.rfind(".tmp");
                if (mark != std::string::npos && mark + 10 == name.size())
                    ++m_counts[name.substr(0, mark)];
                // Events vary in size: `len` bytes of name, padded with zeros, follow the fixed
                // part, so a fixed step would land inside a record.
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return m_counts;
    }

private:
    int m_fd = -1;
    std::map<std::string, int> m_counts;
};

// Reads the file directly from disk, past the cache and any open batch of the calling thread. A
// file that cannot be opened gives an empty text, which is what the batch test expects of
// second.ini before the batch is saved.
std::string FileText(const std::string& path)
{
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

TEST(ProfileIni, ABatchReplacesEachFileOnceWithEveryEditInOrder)
{
    TempDir dir;
    const std::string first = dir.File("first.ini"), second = dir.File("second.ini");
    ASSERT_TRUE(WriteProfileString(first, "Window", "Old", "1"));
    ASSERT_TRUE(WriteProfileString(first, "Window", "Gone", "x"));
    Replacements replaced(dir.Path());
    ASSERT_TRUE(replaced.Watching());
    const std::string before = FileText(first);
    {
        ProfileWriteBatch batch;
        for (int i = 0; i < 15; ++i)
            ASSERT_TRUE(WriteProfileString(first, "Window", "Key" + std::to_string(i), std::to_string(i)));
        ASSERT_TRUE(WriteProfileString(first, "Window", "Key3", "three"));  // a later write of a key wins
        ASSERT_TRUE(DeleteProfileKey(first, "Window", "Gone"));
        ASSERT_TRUE(WriteProfileString(second, "Bars", "Layout", "a,b"));
        // This thread reads what it wrote; the files are not touched yet.
        EXPECT_EQ(ReadProfileString(first, "Window", "Key3", std::string()), "three");
        EXPECT_EQ(ReadProfileString(first, "Window", "Gone", std::string("none")), "none");
        EXPECT_EQ(ReadProfileString(second, "Bars", "Layout", std::string()), "a,b");
        // Old and Key0 to Key14 make 16: the second write of Key3 adds no key and Gone is hidden.
        EXPECT_EQ(ReadProfileSectionKeys(first, "Window").size(), 16u);
        EXPECT_EQ(FileText(first), before);
        EXPECT_EQ(FileText(second), "");
        // Another writer meanwhile: its key stays.
        std::thread other([&] { EXPECT_TRUE(WriteProfileString(first, "Other", "Kept", "yes")); });
        other.join();
        EXPECT_TRUE(batch.Commit());
    }
    const std::map<std::string, int> counts = replaced.Count();
    // The batch's seventeen edits of first.ini add up to one replacement, and the destructor after
    // Commit must not add another.
    EXPECT_EQ(counts.at("first.ini"), 2) << "the other writer's and the batch's";
    EXPECT_EQ(counts.at("second.ini"), 1);
    ClearProfileCache();
    EXPECT_EQ(ReadProfileString(first, "Window", "Old", std::string()), "1");
    EXPECT_EQ(ReadProfileString(first, "Window", "Key0", std::string()), "0");
    EXPECT_EQ(ReadProfileString(first, "Window", "Key3", std::string()), "three");
    EXPECT_EQ(ReadProfileString(first, "Window", "Key14", std::string()), "14");
    EXPECT_EQ(ReadProfileString(first, "Window", "Gone", std::string("none")), "none");
    EXPECT_EQ(ReadProfileString(first, "Other", "Kept", std::string()), "yes");
    EXPECT_EQ(ReadProfileString(second, "Bars", "Layout", std::string()), "a,b");
}

TEST(ProfileIni, ABatchInsideABatchIsSavedWithTheOuterOneAndNothingNewWritesNothing)
{
    TempDir dir;
    const std::string ini = dir.File("settings.ini");
    ASSERT_TRUE(WriteProfileString(ini, "S", "A", "1"));
    Replacements replaced(dir.Path());
    ASSERT_TRUE(replaced.Watching());
    {
        ProfileWriteBatch outer;
        {
            ProfileWriteBatch inner;
            ASSERT_TRUE(WriteProfileString(ini, "S", "B", "2"));
            // The inner Commit succeeds but writes nothing: its edits pass to the outer batch,
            // whose destructor saves B and C together.
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_EQ(replaced.Count().count("settings.ini"), 0u);
        ASSERT_TRUE(WriteProfileString(ini, "S", "C", "3"));
    }
    EXPECT_EQ(replaced.Count().at("settings.ini"), 1);
    {
        ProfileWriteBatch same;
        ASSERT_TRUE(WriteProfileString(ini, "S", "A", "1"));
        ASSERT_TRUE(WriteProfileString(ini, "S", "B", "2"));
    }
    EXPECT_EQ(replaced.Count().at("settings.ini"), 1) << "values as they were: no rewrite";
    ClearProfileCache();
    EXPECT_EQ(ReadProfileString(ini, "S", "B", std::string()), "2");
    EXPECT_EQ(ReadProfileString(ini, "S", "C", std::string()), "3");
    // After the batch, writes go straight to the file again.
    ASSERT_TRUE(WriteProfileString(ini, "S", "D", "4"));
    EXPECT_EQ(replaced.Count().at("settings.ini"), 2);
}

// Writes batches of fifteen keys, all with the round's value, for ever;
// one byte down the pipe after each batch is saved.
[[noreturn]] void BatchWriterProcess(const std::string& ini, int doneFd)
{
    for (int round = 1;; ++round) {
        {
            ProfileWriteBatch batch;
            for (int k = 0; k < 15; ++k)
                if (!WriteProfileString(ini, "Exit", "Key" + std::to_string(k), std::to_string(round)))
                    _exit(2);
            if (!batch.Commit())
                _exit(3);
        }
        // Sent after Commit has returned, so a byte read by the parent stands for a batch already
        // saved.
        if (write(doneFd, "s", 1) != 1)
            _exit(4);
    }
}

// A process killed at any moment of saving its batches leaves the file whole,
// with every key of one batch: the old batch's or the new one's.
TEST(ProfileIni, AKilledWriterLeavesOneWholeBatch)
{
    TempDir dir;
    const std::string ini = dir.File("settings.ini");
    // Waiting for one to four batches varies where the kill lands; the child runs on in the
    // meantime. The same file is used in all twelve rounds, so a later writer starts from what a
    // killed one left.
    for (int kill = 0; kill < 12; ++kill) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            BatchWriterProcess(ini, pipeFds[1]);
        }
        // With its own write end closed, the parent's read returns 0 if the child dies early, and
        // the test fails instead of hanging.
        close(pipeFds[1]);
        // Let it save a few batches (more each time), then kill it wherever it is.
        char byte = 0;
        for (int saved = 0; saved < 1 + kill % 4; ++saved)
            ASSERT_EQ(read(pipeFds[0], &byte, 1), 1);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        // Once the child is reaped it can no longer change the file, and the cleared cache makes
        // the next read go to the disk.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(pipeFds[0]);
        ClearProfileCache();
        const std::string value = ReadProfileString(ini, "Exit", "Key0", std::string());
        ASSERT_FALSE(value.empty());
        for (int k = 1; k < 15; ++k)
            EXPECT_EQ(ReadProfileString(ini, "Exit", "Key" + std::to_string(k), std::string()), value)
                << "kill " << kill << " key " << k;
    }
}

} // namespace

// ---- killed writes' leftovers ---------------------------------------------------

TEST(ProfileIni, AWriteRemovesTheTemporaryFilesKilledWritesOfTheFileLeft)
{
    TempDir dir;
    const std::string ini = dir.File("settings.ini");
    WriteFileBytes(ini, "[S]\nk=1\n");
    // Two left by killed writes of this file; the rest are not its own.
    const std::vector<std::string> leftovers = {"settings.ini.tmpAbC123", "settings.ini.tmp000zzz"};
    // Near misses: another infix, seven characters after .tmp where six are used, another file,
    // and the temporary file of settings.ini.lock, which merely shares the start of the name.
    const std::vector<std::string> others = {"settings.ini.part-AbC123", "settings.ini.tmpAbC1234",
                                             "other.ini.tmpAbC123", "settings.ini.lock.tmpAbC123"};
    for (const auto* names : {&leftovers, &others})
        for (const std::string& name : *names)
            WriteFileBytes(dir.File(name), "[S]\nk=partial");

    ASSERT_TRUE(WriteProfileString(ini, "S", "k", "2"));
    for (const std::string& name : leftovers)
        EXPECT_NE(access(dir.File(name).c_str(), F_OK), 0) << name << " is still there";
    for (const std::string& name : others)
        EXPECT_EQ(access(dir.File(name).c_str(), F_OK), 0) << name << " was removed";
    EXPECT_EQ(ReadFileBytes(ini), "[S]\nk=2\n");

    // A batch's save removes them too.
    WriteFileBytes(dir.File(leftovers.front()), "[S]\nk=partial");
    {
        ProfileWriteBatch batch;
        ASSERT_TRUE(WriteProfileString(ini, "S", "k", "3"));
    }
    EXPECT_NE(access(dir.File(leftovers.front()).c_str(), F_OK), 0);
    EXPECT_EQ(ReadFileBytes(ini), "[S]\nk=3\n");
}

// ---- watched files ----------------------------------------------------------------

// Watching on for the test's length, from an empty cache.
class WatchedProfiles : public ::testing::Test {
protected:
    WatchedProfiles()
    {
        ClearProfileCache();
        WatchProfileFilesForChanges(true);
    }
    ~WatchedProfiles() override
    {
        // This body runs before the members are destroyed, so watching has been switched off
        // before `dir` goes. The switch and the cache are process-wide and would otherwise reach
        // the tests that follow.
        WatchProfileFilesForChanges(false);
        ClearProfileCache();
    }

    // The value read, once it is `expected` or after ten seconds.
    static std::string ReadOnceItIs(const std::string& ini, const std::string& expected)
    {
        std::string value;
        // Notice of a change arrives at its own pace, so the read is repeated a millisecond apart,
        // up to 10000 times. The last value is returned in any case, which lets a failed
        // comparison show it.
        for (int i = 0; i < 10000; ++i) {
            value = ReadProfileString(ini, "S", "k", std::string("<absent>"));
            if (value == expected)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return value;
    }

    TempDir dir;
    // Built from `dir`, so it has to stay declared after it: members are initialized in order of
    // declaration.
    const std::string ini = dir.File("settings.ini");
};

TEST_F(WatchedProfiles, AnUnchangedFileIsReadFromMemoryWithoutAskingTheDisk)
{
    WriteFileBytes(ini, "[S]\nk=1\n");
    const std::string absent = dir.File("absent.ini");
    ASSERT_EQ(ReadOnceItIs(ini, "1"), "1");
    ASSERT_EQ(ReadProfileString(absent, "S", "k", std::string("none")), "none");
    // The first reads may ask the disk, so the count is taken after them. The 300 reads that
    // follow must not raise it, including those of a file that is known to be absent.
    const unsigned long checks = ProfileFileChecks();
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(ReadProfileString(ini, "S", "k", std::string()), "1");
        ASSERT_EQ(ReadProfileString(absent, "S", "k", std::string("none")), "none");
        ASSERT_EQ(ReadProfileSectionKeys(ini, "S"), std::vector<std::string>{"k"});
    }
    EXPECT_EQ(ProfileFileChecks(), checks);
}

// Each way another writer changes the file is seen by the reads that follow.
TEST_F(WatchedProfiles, ChangesByOtherWritersAreSeen)
{
    const auto replaceFromAnotherProcess = [this](const std::string& value) {
        // The child writes and leaves by _exit; the parent reports success just when the child
        // ended with 0. Testing child > 0 first matters because waitpid with -1, after a failed
        // fork, would wait for any child.
        const pid_t child = fork();
        if (child == 0)
            _exit(WriteProfileString(ini, "S", "k", value) ? 0 : 1);
        int status = 0;
        return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    struct Change {
        const char* what;
        std::function<bool()> make;
        const char* seen;
    };
    // The order counts: each change starts from the state the one before left. Removing and
    // remaking the folder checks that watching survives the loss of the folder itself.
    const std::vector<Change> changes = {
        {"made", [&] { return WriteFileBytes(ini, "[S]\nk=1\n"), true; }, "1"},
        // Same size, rewritten in place: only the watcher tells.
        {"rewritten in place", [&] { return WriteFileBytes(ini, "[S]\nk=2\n"), true; }, "2"},
        {"replaced by another process", [&] { return replaceFromAnotherProcess("345"); }, "345"},
        {"removed", [&] { return unlink(ini.c_str()) == 0; }, "<absent>"},
        {"made again", [&] { return WriteFileBytes(ini, "[S]\nk=6\n"), true; }, "6"},
        {"its folder removed",
         [&] { return std::filesystem::remove_all(dir.Path()) > 0; },
         "<absent>"},
        {"its folder made again",
         [&] { return mkdir(dir.Path().c_str(), 0700) == 0 && (WriteFileBytes(ini, "[S]\nk=7\n"), true); },
         "7"},
        {"written by this process", [&] { return WriteProfileString(ini, "S", "k", "8"); }, "8"},
    };
    // The absence is read first, so that making the file has to overturn a remembered miss.
    ASSERT_EQ(ReadProfileString(ini, "S", "k", std::string("<absent>")), "<absent>");
    for (const Change& change : changes) {
        ASSERT_TRUE(change.make()) << change.what;
        EXPECT_EQ(ReadOnceItIs(ini, change.seen), change.seen) << "the file " << change.what;
    }
}

TEST_F(WatchedProfiles, ThisProcesssOwnWritesAreSeenAtOnce)
{
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(WriteProfileString(ini, "S", "k", std::to_string(i)));
        // A plain read without polling: a value remembered from before the write would fail here
        // at once.
        ASSERT_EQ(ReadProfileString(ini, "S", "k", std::string()), std::to_string(i));
    }
}
