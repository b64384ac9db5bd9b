// The charts a new user meets after logging on: both charts of the sample
// book in the grid, filled with history from the program's own stand-in even
// when another program holds the stand-in's usual port.
#include "tests/whole/ActiveChart.h"
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <iostream>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// Another program's listener: on the port asked for, or, where something
// else already holds that one, on a free port the system picks. Port() is
// the port it holds (0 when it holds none).
class ForeignListener {
public:
    explicit ForeignListener(std::uint16_t port)
    {
        for (const std::uint16_t wanted : {port, std::uint16_t(0)}) {
            m_fd = Listen(wanted);
            if (m_fd >= 0)
                break;
        }
    }
    ~ForeignListener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    std::uint16_t Port() const
    {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        if (m_fd < 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return 0;
        return ntohs(address.sin_port);
    }
    // Someone knocked on our listener.
    bool Called() const
    {
        pollfd p{m_fd, POLLIN, 0};
        return m_fd >= 0 && ::poll(&p, 1, 0) == 1;
    }

private:
    static int Listen(std::uint16_t port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    int m_fd = -1;
};

class SampleChartsWholeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh --tests installs them)";
    }

    // Logs on in stocks mode; the first screenshot of the chart view with
    // history in `charts` and two charts in view, or a null picture.
    static QImage BothChartsFilled(WholeProgram& program, std::string& why)
    {
        if (!program.Start()) {
            why = program.Failure();
            return {};
        }
        if (!program.LogOnAsDemoUser()) {
            why = "no logon: " + program.ProgramErrors().toStdString();
            return {};
        }
        const QString frame = program.WaitForWindow("^QRN KV");
        if (frame.isEmpty()) {
            why = "no main window: " + program.ProgramErrors().toStdString();
            return {};
        }
        const QRect window = program.WindowGeometry(frame);
        // The chart view: right of the control panel, between toolbars and status bar.
        const QRect charts(window.left() + window.width() * 2 / 5, window.top() + 60, window.width() * 3 / 5 - 10,
                           window.height() - 100);
        QImage last;
        for (auto waited = 0ms; waited <= 60s; waited += 250ms) {
            last = program.Display().Screenshot();
            if (!last.isNull() && CountColours(last, charts) > 12 && ChartsInView(last, charts) == 2)
                return last;
            QThread::msleep(250);
        }
        why = "the chart view does not show two charts with history";
        if (!last.isNull()) {
            why += " (" + std::to_string(ChartsInView(last, charts)) + " in view)";
            last.save(QString::fromStdString("whole-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png"));
        }
        return {};
    }
};

TEST_F(SampleChartsWholeTest, TheSampleBooksTwoChartsAreBothInTheGrid)
{
    WholeProgram program;
    std::string why;
    EXPECT_FALSE(BothChartsFilled(program, why).isNull()) << why;
    EXPECT_TRUE(program.ProgramRunning());
}

TEST_F(SampleChartsWholeTest, AForeignListenerOnTheUsualPortLeavesTheChartsToTheProgramsOwnStandin)
{
    constexpr std::uint16_t kUsualPort = 60185;
    const ForeignListener foreign(kUsualPort);
    const std::uint16_t held = foreign.Port();
    ASSERT_NE(held, 0) << "no port could be held for the foreign listener";
    WholeProgram::Options options;
    options.standinOnUsualPorts = true;
    if (held != kUsualPort) {
        // Another program already holds the usual port: ours holds the port
        // the stand-in is told to try first instead, which it must leave
        // just the same.
        std::cout << "port " << kUsualPort << " is busy (another program listens there); the foreign listener holds "
                  << held << ", the stand-in's first stocks port for this run\n";
        options.standinArguments = {"--stocks-ports", QString("%1,60187,60188").arg(held)};
    }
    WholeProgram program(options);
    std::string why;
    EXPECT_FALSE(BothChartsFilled(program, why).isNull()) << why;
    const QStringList stocks = program.StandinSetting("QRN_KDS_STOCKS_PORTS").split(',');
    EXPECT_EQ(stocks.size(), 3);
    EXPECT_FALSE(stocks.contains(QString::number(held)));
    EXPECT_FALSE(foreign.Called()) << "the program called on the foreign listener";
    EXPECT_TRUE(program.ProgramRunning());
}

} // namespace
