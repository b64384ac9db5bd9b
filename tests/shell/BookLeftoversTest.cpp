// A book saved outside the data folder: what a killed save left beside it goes
// when the book is next opened or saved.
#include "tests/shell/BookFileSupport.h"

#include "platform/core/FileUtil.h"

#include <filesystem>
#include <set>

using namespace qrn::test;

namespace {

using BookLeftovers = BookFixture;

// Directory iteration has no fixed order, so the names go into a set and compare equal whatever
// order the folder yields them in.
std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST_F(BookLeftovers, OpeningOrSavingABookRemovesTheLeftoversOfAKilledSave)
{
    TempDir books;
    const std::string path = books.File("Plan.QRNKV");
    const FakeBookAccount account;
    BookContents contents;
    contents.account = &account;
    std::string error;
    ASSERT_TRUE(SaveBookFile(path, contents, error)) << error;

    // A leftover is the book's whole file name followed by ".tmp" and six characters. The second
    // file ends the same way but starts with another book's name, so it has to outlive both
    // cleanups.
    WriteFileBytes(path + ".tmpAbC123", "half a book");
    WriteFileBytes(books.File("Other.QRNKV.tmpAbC123"), "another book's");
    ASSERT_TRUE(ReadBookFile(path, 0, FakeAccounts()).ok());
    EXPECT_EQ(Names(books.Path()), (std::set<std::string>{"Plan.QRNKV", "Other.QRNKV.tmpAbC123"}));

    // The read above already removed the first leftover, so the save needs one of its own.
    WriteFileBytes(path + ".tmpQwErTy", "half a book");
    ASSERT_TRUE(SaveBookFile(path, contents, error)) << error;
    EXPECT_EQ(Names(books.Path()), (std::set<std::string>{"Plan.QRNKV", "Other.QRNKV.tmpAbC123"}));
}

} // namespace
