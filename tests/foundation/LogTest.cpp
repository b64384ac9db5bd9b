/*
 * Checks the process-wide log: how one line is formatted, which command-line switches turn on
 * which file, and how the files behave with earlier content, links and concurrent writers.
 * Formatting is tested through FormatLine alone, without files. The file tests share a fixture
 * that opens the LogStreams singleton in a temporary folder; they log through the macros and read
 * the files back as text. Since the singleton outlives each test, the fixture closes its streams
 * on teardown. The last test runs in a child process because it needs a process in which no log
 * was opened before.
 */
#include "foundation/Log.h"

#include "tests/support/TestData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using qrn::test::ReadFileBytes;
using qrn::test::TempDir;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class LogFiles : public ::testing::Test {
protected:
    // This body runs before m_dir is destroyed, so the streams are closed while their folder still
    // exists and do not stay open for the next test.
    ~LogFiles() override { LogStreams::Instance().CloseAll(); }

    void Open(std::vector<std::string> switches)
    {
        // The program name takes the first place, as in argv, so the switches under test follow
        // it.
        switches.insert(switches.begin(), "qrnkv");
        LogStreams::Instance().OpenFromCommandLine(switches, m_dir.Path());
    }
    std::string Debug() const { return ReadFileBytes(m_dir.File("logdebug.txt")); }
    std::string Error() const { return ReadFileBytes(m_dir.File("logerror.txt")); }
    std::string Trade() const { return ReadFileBytes(m_dir.File("logtrade.txt")); }

    TempDir m_dir;
};

TEST(LogLine, HasLevelTimeBaseNameLineAndMessage)
{
    EXPECT_EQ(LogStreams::FormatLine(LogLevel::Error, 1700000000, "/src/chart/Chart.cpp", 1556, "broken\n"),
              "ERROR 1700000000 Chart.cpp 1556: broken\n");
    // Both kinds of slash end the folder part, and a message without a line break gets one, so the
    // result is a complete line either way.
    EXPECT_EQ(LogStreams::FormatLine(LogLevel::Trade, 5, "C:\\src\\Globels.cpp", 7, "no line break"),
              "TRADE 5 Globels.cpp 7: no line break\n");
    EXPECT_EQ(LogStreams::FormatLine(LogLevel::Debug, -1, "x.cpp", 1, ""), "DEBUG -1 x.cpp 1: \n");
}

TEST(LogLine, ControlCharactersFromTextsCannotStartALine)
{
    // One line break at the very end counts as the line's own ending; any other is escaped. Thus
    // "two ends" with two breaks keeps the first as a written \n and loses the second. Tabs and
    // UTF-8 bytes pass unchanged, while the bell, escape and delete bytes become \x and two hex
    // digits.
    const struct {
        const char* message;
        const char* written;
    } cases[] = {
        {"Symbol [ IBM\nERROR 1 Forged.cpp 1: fake ]\n", "Symbol [ IBM\\nERROR 1 Forged.cpp 1: fake ]"},
        {"a\r\nb\n", "a\\r\\nb"},
        {"two ends\n\n", "two ends\\n"},
        {"\tkept tab\t[ x ]", "\tkept tab\t[ x ]"},
        {"bell\a esc\x1B[31m del\x7F nul", "bell\\x07 esc\\x1B[31m del\\x7F nul"},
        {"Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9 \xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogStreams::FormatLine(LogLevel::Debug, 1, "x.cpp", 2, c.message),
                  std::string("DEBUG 1 x.cpp 2: ") + c.written + "\n")
            << c.message;
    }
    // The explicit length of 4 keeps the zero byte inside the string; built from the plain
    // literal, the text would end after "a".
    const std::string nul("a\0b\n", 4);
    EXPECT_EQ(LogStreams::FormatLine(LogLevel::Debug, 1, "x.cpp", 2, nul), "DEBUG 1 x.cpp 2: a\\x00b\n");
}

TEST_F(LogFiles, ErrorSwitchAloneWritesTheErrorLogOnly)
{
    Open({"/logerror"});
    EXPECT_FALSE(LogStreams::Instance().IsEnabled(LogLevel::Debug));
    QRN_LOG_ERROR("Cache Error! [ %s ]\n", "AAPL.tch");
    QRN_LOG_DEBUG("not written\n");
    const auto lines = Lines(Error());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], ::testing::MatchesRegex("ERROR [0-9]+ Log\\.cpp [0-9]+: =+ ERROR =+"));
    EXPECT_THAT(lines[1], ::testing::MatchesRegex("ERROR [0-9]+ LogTest\\.cpp [0-9]+: Cache Error! \\[ AAPL\\.tch \\]"));
    // The first ": " ends the prefix, so what follows it is the message itself.
    EXPECT_EQ(lines[0].substr(lines[0].find(": ") + 2), "================== ERROR ==================");
    EXPECT_FALSE(::access(m_dir.File("logdebug.txt").c_str(), F_OK) == 0);
}

TEST_F(LogFiles, ErrorLinesAreCopiedToTheDebugLog)
{
    Open({"/logdebug", "/logerror"});
    QRN_LOG_ERROR("both\n");
    QRN_LOG_DEBUG("debug only\n");
    const auto debug = Lines(Debug());
    ASSERT_EQ(debug.size(), 3u);
    EXPECT_EQ(debug[0].substr(debug[0].find(": ") + 2), "================== DEBUG ==================");
    EXPECT_THAT(debug[1], ::testing::MatchesRegex("ERROR [0-9]+ LogTest\\.cpp [0-9]+: both"));
    EXPECT_THAT(debug[2], ::testing::MatchesRegex("DEBUG [0-9]+ LogTest\\.cpp [0-9]+: debug only"));
    const auto error = Lines(Error());
    // Copying goes one way: the error log holds its banner and the error, but not the debug line.
    ASSERT_EQ(error.size(), 2u);
    EXPECT_THAT(error[1], ::testing::EndsWith(": both"));
}

TEST_F(LogFiles, TradeAndCopyUpdateSwitches)
{
    Open({"/logtrade", "/copyupdate"});
    EXPECT_TRUE(LogStreams::Instance().IsEnabled(LogLevel::Debug));
    EXPECT_TRUE(LogStreams::Instance().IsEnabled(LogLevel::Error));
    EXPECT_TRUE(LogStreams::Instance().IsEnabled(LogLevel::Trade));
    QRN_LOG_TRADE("filled %d at %.2f\n", 100, 12.5);
    EXPECT_THAT(Lines(Trade()).back(), ::testing::MatchesRegex("TRADE [0-9]+ LogTest\\.cpp [0-9]+: filled 100 at 12\\.50"));
    // Just the banner: a trade line is not copied to the debug log, unlike an error line.
    EXPECT_EQ(Lines(Debug()).size(), 1u);
}

TEST_F(LogFiles, SwitchesCountOnlyAsWholeArguments)
{
    // Each argument contains the text of a switch, but inside a path, after a prefix or before a
    // suffix, so a substring search would enable a level by mistake.
    Open({"/home/me/copyupdate/book.QRNKV", "x/logerror", "/logdebugX"});
    EXPECT_FALSE(LogStreams::Instance().IsEnabled(LogLevel::Debug));
    EXPECT_FALSE(LogStreams::Instance().IsEnabled(LogLevel::Error));
    EXPECT_FALSE(LogStreams::Instance().IsEnabled(LogLevel::Trade));
    EXPECT_TRUE(Debug().empty());
    EXPECT_TRUE(Error().empty());
}

TEST_F(LogFiles, AppendsToAnExistingLog)
{
    qrn::test::WriteFileBytes(m_dir.File("logerror.txt"), "earlier line\n");
    Open({"/logerror"});
    QRN_LOG_ERROR("later\n");
    const auto lines = Lines(Error());
    // Earlier line, banner, new line: opening adds its banner at the end and does not truncate the
    // file.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "earlier line");
}

TEST_F(LogFiles, RefusesALinkPlantedUnderTheLogName)
{
    const std::string target = m_dir.File("elsewhere.txt");
    qrn::test::WriteFileBytes(target, "");
    ASSERT_EQ(::symlink(target.c_str(), m_dir.File("logerror.txt").c_str()), 0);
    Open({"/logerror"});
    EXPECT_FALSE(LogStreams::Instance().IsEnabled(LogLevel::Error));
    EXPECT_TRUE(ReadFileBytes(target).empty());
}

TEST_F(LogFiles, ConcurrentWritersLeaveEveryLineWhole)
{
    Open({"/logdebug", "/logerror"});
    constexpr int kThreads = 8;
    constexpr int kLines = 1000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                QRN_LOG_ERROR("thread %d line %d %s\n", t, i, "payload-payload-payload-payload");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // A single digit matches the thread number, so kThreads must not exceed 10.
    const std::regex line("ERROR [0-9]+ LogTest\\.cpp [0-9]+: thread ([0-9]) line ([0-9]+) payload-payload-payload-payload");
    for (const std::string& text : {Error(), Debug()}) {
        const auto lines = Lines(text);
        // The banner plus 8 times 1000 messages makes 8001 lines in each file. Together with the
        // counters in next, which expect 0, 1, 2 and so on for each thread, this shows that no
        // line was lost, repeated or split.
        ASSERT_EQ(lines.size(), 1u + kThreads * kLines);
        std::vector<int> next(kThreads, 0);
        for (size_t i = 1; i < lines.size(); ++i) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(lines[i], m, line)) << lines[i];
            const int t = std::stoi(m[1]);
            // Each thread's lines appear in the order it wrote them.
            EXPECT_EQ(std::stoi(m[2]), next[t]++);
        }
    }
}

TEST(LogLock, IsOneObjectForTheWholeProcess)
{
    CCriticalSection* lock = GetLogLock();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(GetLogLock(), lock);
    EXPECT_TRUE(IsLogLockCreated());
    // Re-entrant for the thread that holds it.
    CSingleLock outer(lock, TRUE);
    // A lock that is not re-entrant would block here, since this thread already holds it through
    // outer.
    CSingleLock inner(lock, TRUE);
    EXPECT_TRUE(inner.IsLocked());
}

TEST(LogLockDeathTest, NoSwitchMeansNoLockAndNothingWritten)
{
    // The "threadsafe" style starts the test program afresh for the child instead of just forking,
    // so a lock created by an earlier test does not exist there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child answers through its exit code because the parent cannot see its memory. The empty
    // pattern accepts any error output.
    EXPECT_EXIT(
        {
            QRN_LOG_ERROR("nobody listens\n");
            QRN_LOG_DEBUG("nobody listens\n");
            LogStreams::Instance().Write(LogLevel::Trade, __FILE__, __LINE__, "nobody\n");
            std::exit(IsLogLockCreated() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
