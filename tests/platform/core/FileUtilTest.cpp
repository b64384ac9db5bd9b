/*
 * Checks the atomic replacement of files, the cleanup of temporary files that interrupted writes
 * leave behind, and whole-file reads with a size cap. Each test works in its own temporary folder
 * and compares the folder's complete list of names, so a file too many shows as clearly as one
 * missing. The cleanup recognises files by name, which is why many cases cover near misses that
 * must survive. One test ties both halves together by killing writes and then cleaning up.
 */
#include "platform/core/FileUtil.h"
#include "tests/support/KillDuringWrites.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qrn::test;

namespace {

// Lists a single level, with subfolders and links as plain names. A folder that cannot be opened
// gives an empty set.
std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        ::closedir(dir);
    }
    return names;
}

// Keeps the permission bits and drops the file type. A failed stat gives 0, which matches none of
// the modes expected here.
mode_t ModeOf(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

TEST(FileUtil, NewFilesAreTheOwnersOnlyAndExistingFilesKeepTheirMode)
{
    TempDir dir;
    std::string error;
    const std::string fresh = dir.File("settings.ini");
    ASSERT_TRUE(qrn::WriteFileAtomically(fresh, "a=1\n", 4, error)) << error;
    EXPECT_EQ(ModeOf(fresh), 0600u);
    EXPECT_EQ(ReadFileBytes(fresh), "a=1\n");

    const std::string shared = dir.File("export.csv");
    WriteFileBytes(shared, "old");
    // Set explicitly, since the mode of a newly created file depends on the process's umask.
    ASSERT_EQ(::chmod(shared.c_str(), 0644), 0);
    ASSERT_TRUE(qrn::WriteFileAtomically(shared, "new", 3, error)) << error;
    EXPECT_EQ(ModeOf(shared), 0644u);
    EXPECT_EQ(ReadFileBytes(shared), "new");
    // Only the two targets remain, so a successful write leaves no temporary file beside them.
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"settings.ini", "export.csv"}));

    EXPECT_FALSE(qrn::WriteFileAtomically(dir.File("missing/x.ini"), "x", 1, error));
    EXPECT_FALSE(error.empty());
}

// A leftover name is a non-empty file name, then ".tmp" or ".part-", then exactly six letters or
// digits. Five or seven characters, a dot among them or nothing in front make it an ordinary file,
// which the cleanup must not delete.
TEST(FileUtil, LeftoverTemporaryNames)
{
    const struct {
        const char* name;
        bool leftover;
    } cases[] = {
        {"book.QRNKV.tmpA1b2C3", true},   {"IBM.dat.tmpzzzzzz", true},  {"intra.bin.part-X9y8Z7", true},
        {"book.QRNKV", false},            {"book.tmp", false},          {"a.tmpABCDE", false},
        {"a.tmpABCDEFG", false},          {"a.tmpABC.EF", false},       {".tmpABCDEF", false},
        {"a.part-ABCDE", false},          {"notes.tmpfile", false},     {"QRNKV.INI", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qrn::IsLeftoverTemporaryName(c.name), c.leftover) << c.name;
}

TEST(FileUtil, LeftoversAreRemovedFromTheFolderAndItsSubfoldersOnly)
{
    TempDir dir;
    TempDir outside;
    ASSERT_EQ(::mkdir(dir.File("cache").c_str(), 0700), 0);
    WriteFileBytes(dir.File("QRNKV.INI"), "keep");
    WriteFileBytes(dir.File("QRNKV.INI.tmpAbC123"), "half");
    WriteFileBytes(dir.File("cache/IBM.dat"), "keep");
    WriteFileBytes(dir.File("cache/IBM.dat.tmpQwErTy"), "half");
    WriteFileBytes(dir.File("cache/intra.bin.part-000000"), "half");
    WriteFileBytes(outside.File("far.tmpAAAAAA"), "not ours");
    // The link leads to a folder that holds a file with a matching name. Following it would delete
    // something outside the folder being cleaned.
    ASSERT_EQ(::symlink(outside.Path().c_str(), dir.File("linked").c_str()), 0);

    // One file in the folder itself and two in cache. A folder that does not exist counts as 0 and
    // is no error.
    EXPECT_EQ(qrn::RemoveLeftoverTemporaryFiles(dir.Path()), 3);
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"QRNKV.INI", "cache", "linked"}));
    EXPECT_EQ(Names(dir.File("cache")), (std::set<std::string>{"IBM.dat"}));
    EXPECT_EQ(Names(outside.Path()), (std::set<std::string>{"far.tmpAAAAAA"}));
    EXPECT_EQ(qrn::RemoveLeftoverTemporaryFiles(dir.File("none")), 0);
}

TEST(FileUtil, LeftoversOfOneFileAreRemovedBesideIt)
{
    TempDir dir;
    TempDir outside;
    for (const char* name : {"book.QRNKV", "book.QRNKV.tmpAbC123", "book.QRNKV.part-000000", "book.QRNKV.tmpAbC1234",
                             "book.QRNKV.tmp", "other.QRNKV.tmpAAAAAA", "xbook.QRNKV.tmpAAAAAA"})
        WriteFileBytes(dir.File(name), "x");
    // FOLDER and LINKED are six letters long, so both names match the pattern. These entries
    // survive because one is a folder and the other a link, not a regular file.
    ASSERT_EQ(::mkdir(dir.File("book.QRNKV.tmpFOLDER").c_str(), 0700), 0);
    WriteFileBytes(outside.File("target"), "not ours");
    ASSERT_EQ(::symlink(outside.File("target").c_str(), dir.File("book.QRNKV.tmpLINKED").c_str()), 0);

    // A save's leftovers alone, then a download's as well.
    EXPECT_EQ(qrn::RemoveLeftoversOf(dir.File("book.QRNKV"), qrn::LeftoverKind::Saves), 1);
    EXPECT_EQ(Names(dir.Path()).count("book.QRNKV.part-000000"), 1u);
    EXPECT_EQ(qrn::RemoveLeftoversOf(dir.File("book.QRNKV")), 1);
    // What stays is the file itself, suffixes of the wrong length, leftovers of other files, the
    // folder and the link. The name xbook shows that the whole file name has to match, not just
    // its end.
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"book.QRNKV", "book.QRNKV.tmpAbC1234", "book.QRNKV.tmp",
                                                        "other.QRNKV.tmpAAAAAA", "xbook.QRNKV.tmpAAAAAA",
                                                        "book.QRNKV.tmpFOLDER", "book.QRNKV.tmpLINKED"}));
    EXPECT_EQ(ReadFileBytes(outside.File("target")), "not ours");
    EXPECT_EQ(qrn::RemoveLeftoversOf(dir.File("none/book.QRNKV")), 0);
}

TEST(FileUtil, KilledWritesLeaveTheOldOrTheNewFileWholeAndLeftoversGoAtTheNextStart)
{
    TempDir dir;
    const std::string path = dir.File("book.QRNKV");
    // The contents differ in both length and letter, so a cut-off or mixed file equals neither of
    // them.
    const std::string oldBytes(300000, 'o');
    const std::string newBytes(200000, 'n');
    std::string error;
    ASSERT_TRUE(qrn::WriteFileAtomically(path, oldBytes.data(), oldBytes.size(), error)) << error;
    qrn::test::KillDuringWrites(
        40, 45, 100, 2000,
        [&](int i) {
            // Alternates the contents so that successive writes really change the file: odd
            // numbers write the old bytes, even ones the new.
            const std::string& bytes = i % 2 ? oldBytes : newBytes;
            std::string ignored;
            qrn::WriteFileAtomically(path, bytes.data(), bytes.size(), ignored);
        },
        [&](int round) {
            const std::string now = ReadFileBytes(path);
            EXPECT_TRUE(now == oldBytes || now == newBytes) << "round " << round << ": " << now.size() << " bytes";
            // Cleaning up in every round also means that the next one starts with the book alone.
            qrn::RemoveLeftoverTemporaryFiles(dir.Path());
            EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"book.QRNKV"}) << "round " << round;
        });
}

TEST(FileUtil, WholeFileReadsStopAtTheirCap)
{
    TempDir dir;
    const std::string path = dir.File("intra.bin");
    WriteFileBytes(path, std::string(1000, 'x'));
    std::vector<std::uint8_t> bytes;
    std::string error;
    // The cap is inclusive: 1000 bytes pass a cap of 1000 and fail one of 999.
    EXPECT_TRUE(qrn::ReadWholeFile(path, bytes, error, 1000)) << error;
    EXPECT_EQ(bytes.size(), 1000u);
    // Emptied first, so that the last check shows the refused read delivered no partial content.
    bytes.clear();
    EXPECT_FALSE(qrn::ReadWholeFile(path, bytes, error, 999));
    EXPECT_NE(error.find("larger than 999 bytes"), std::string::npos) << error;
    EXPECT_TRUE(bytes.empty());
}
