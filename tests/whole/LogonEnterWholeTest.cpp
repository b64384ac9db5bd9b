// Enter in the logon dialog of the running program logs on in the mode the
// user chose last, or in the mode of a book given at start:
// - after a forex logon with "Remember my password" (ticked by default), the
//   next start shows the user and the password kept, and Enter alone, with
//   nothing typed, logs on to forex;
// - with a forex book on the command line (only "Forex Login" shown), the
//   credentials typed and Enter log on to forex.
// Which mode the program logged on in shows in its price caches: forex
// charts keep their bars in "Cache_FX", stock charts in "Cache_Stocks".
#include "tests/whole/ChartsInBook.h"
#include "tests/whole/ForexAccountFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kLogonTitle = "^Ostrel Kalvenor (Stocks|Forex)$";

// The price-cache files in a cache folder of the data folder.
int CacheFiles(const std::string& dataFolder, const char* cache)
{
    std::error_code ec;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder + "/" + cache, ec))
        files += entry.is_regular_file() ? 1 : 0;
    return files;
}

class LogonEnterWholeTest : public ForexAccountFixture {
protected:
    explicit LogonEnterWholeTest(WholeProgram::Options options = {}) : ForexAccountFixture(std::move(options)) {}

    // The main window of a program logged on to forex: its charts' bars come
    // into the forex price cache, and none into the stocks one.
    ::testing::AssertionResult LoggedOnToForex()
    {
        if (program.WaitForWindow("^QRN KV", 60s).isEmpty())
            return ::testing::AssertionFailure() << "no main window: " << program.ProgramErrors().toStdString();
        const std::string data = program.DataFolder();
        if (!WaitUntil([&] { return CacheFiles(data, "Cache_FX") > 0; }, 60s))
            return ::testing::AssertionFailure() << "no forex chart got its bars (Cache_Stocks holds "
                                                 << CacheFiles(data, "Cache_Stocks") << " files)";
        if (const int stocks = CacheFiles(data, "Cache_Stocks"); stocks > 0)
            return ::testing::AssertionFailure() << stocks << " stock charts got bars";
        return ::testing::AssertionSuccess();
    }

    void ForgetThePriceCaches()
    {
        std::error_code ec;
        std::filesystem::remove_all(program.DataFolder() + "/Cache_FX", ec);
        std::filesystem::remove_all(program.DataFolder() + "/Cache_Stocks", ec);
    }

    // Enter in the logon dialog, and the dialog gone.
    bool EnterLogsOn(const QString& dialog)
    {
        if (!program.Focus(dialog) || !program.Key("Return"))
            return false;
        if (WaitGone(kLogonTitle))
            return true;
        program.Display().Screenshot().save("whole-LogonEnter-stays.png");
        return false;
    }
};

TEST_F(LogonEnterWholeTest, AfterAForexLogonEnterAloneLogsOnToForexAtTheNextStart)
{
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(LogOnForForex()) << program.ProgramErrors().toStdString();
    ASSERT_TRUE(LoggedOnToForex());
    EXPECT_EQ(program.Stop(20s), 0) << program.ProgramErrors().toStdString();

    ForgetThePriceCaches();
    ASSERT_TRUE(program.StartAgain()) << program.Failure();
    const QString dialog = program.WaitForWindow(kLogonTitle);
    ASSERT_FALSE(dialog.isEmpty()) << program.ProgramErrors().toStdString();
    program.SettledScreenshot();
    // Nothing typed: the user and the password kept at the last logon.
    ASSERT_TRUE(EnterLogsOn(dialog)) << "Enter did not log on with what the last logon kept";
    EXPECT_TRUE(LoggedOnToForex());
    EXPECT_EQ(program.Stop(20s), 0) << program.ProgramErrors().toStdString();
}

// A forex book of one EURUSD chart, in a folder made before the program is.
struct ForexBookFolder {
    TempDir folder;
    std::string book = folder.File("forex.QRNKV");
};

class ForexBookLogonWholeTest : protected ForexBookFolder, public LogonEnterWholeTest {
protected:
    ForexBookLogonWholeTest() : LogonEnterWholeTest(OpeningTheBook(ForexBookFolder::book)) {}

    static WholeProgram::Options OpeningTheBook(const std::string& path)
    {
        WholeProgram::Options options;
        options.programArguments = {QString::fromStdString(path)};
        return options;
    }
};

TEST_F(ForexBookLogonWholeTest, WithAForexBookOnTheCommandLineEnterLogsOnToForex)
{
    ASSERT_TRUE(WriteBookOfCharts(book, {"EURUSD"}, folder.File("scratch"), 1));
    ASSERT_TRUE(program.Start()) << program.Failure();
    const QString dialog = program.AcceptLicenceForLogonDialog();
    ASSERT_FALSE(dialog.isEmpty()) << program.ProgramErrors().toStdString();
    program.SettledScreenshot();
    ASSERT_TRUE(program.Focus(dialog) && program.Key("ctrl+a") && program.Type("demo@qrnkv.example") &&
                program.Key("Tab") && program.Key("ctrl+a") && program.Type("qrnkv-demo"));
    ASSERT_TRUE(EnterLogsOn(dialog)) << "Enter did not log on";
    EXPECT_TRUE(LoggedOnToForex());
    EXPECT_EQ(program.Stop(20s), 0) << program.ProgramErrors().toStdString();
}

} // namespace
