// A data server that answers the logon and the keep-alive but holds every
// history request: the sample book's charts do not wait for ever. Within the
// answer time limit (shortened through the environment, QRN_KDS_ANSWER_MS)
// each chart leaves "Retrieving requested data" and its history is asked for
// again, and the user is told that the service cannot be reached; once the
// server answers, the charts fill. Stocks come from the data server
// (Control held at the logon).
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QThread>

#include <filesystem>
#include <fstream>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr const char* kNotInTime = "^Service Unreachable$";

class HistoryTimeLimitWholeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }

    // The chart view: right of the control panel, between toolbars and status bar.
    static QRect Charts(const QRect& window)
    {
        return QRect(window.left() + window.width() * 2 / 5, window.top() + 60, window.width() * 3 / 5 - 10,
                     window.height() - 100);
    }
    QStringList VisibleWindows(const QString& title)
    {
        const auto ids = program->Display().XDoTool({"search", "--onlyvisible", "--name", title}, 5s);
        return ids ? ids->trimmed().split('\n', Qt::SkipEmptyParts) : QStringList();
    }
    QString Log() const { return ReadFileText(program->DataFolder() + "/logdebug.txt"); }
    QString ErrorLog() const { return ReadFileText(program->DataFolder() + "/logerror.txt"); }

    TempDir dir;
    std::string hold = dir.File("hold");
    std::unique_ptr<WholeProgram> program;
};

TEST_F(HistoryTimeLimitWholeTest, AHeldHistoryIsToldWithinTheLimitAndFillsTheChartOnceAnswered)
{
    std::ofstream(hold) << "hold\n";
    WholeProgram::Options options;
    options.programArguments = {"/logdebug", "/logerror"};
    options.standinArguments = {"--history-hold-file", QString::fromStdString(hold)};
    options.environment = {{"QRN_KDS_ANSWER_MS", "4000"}};
    program = std::make_unique<WholeProgram>(options);
    ASSERT_TRUE(program->Start()) << program->Failure();
    const QString frame = program->LogOnAsDemoUserHoldingControl();
    ASSERT_FALSE(frame.isEmpty()) << program->ProgramErrors().toStdString();
    const QRect charts = Charts(program->WindowGeometry(frame));

    // The user is told within the limit, and each history is asked again.
    ASSERT_FALSE(program->WaitForWindow(kNotInTime, 60s).isEmpty())
        << "no word that the history has not come\n"
        << Log().right(3000).toStdString();
    EXPECT_TRUE(WaitUntil([&] { return ErrorLog().count("it is asked again") >= 2; }, 30s))
        << ErrorLog().right(3000).toStdString();
    const QImage waiting = program->SettledScreenshot();
    EXPECT_TRUE(program->ProgramRunning());

    // The server answers: the charts fill. (Until then a server that sends
    // nothing at all is connected to again and asked again.)
    std::filesystem::remove(hold);
    for (int closed = 0; closed < 20 && !VisibleWindows(kNotInTime).isEmpty(); ++closed) {
        program->Focus(VisibleWindows(kNotInTime).front());
        program->Key("Return");
        QThread::msleep(300);
    }
    const QImage filled =
        program->ScreenshotWhen([&](const QImage& shot) { return CountColours(shot, charts) > 12; }, 60s);
    EXPECT_FALSE(filled.isNull()) << "no chart filled once the server answered\n" << Log().right(3000).toStdString();
    EXPECT_TRUE(Log().contains("Worker Procssing KDSRequest::DAILYHISTORY response"));
    EXPECT_TRUE(program->ProgramRunning());
    if (::testing::Test::HasFailure())
        waiting.save("whole-HistoryTimeLimit-waiting.png");
    EXPECT_TRUE(program->Stop(20s).has_value()) << program->ProgramErrors().toStdString();
}

} // namespace
