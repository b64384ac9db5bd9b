// What the whole-program tests of the account view share: the places of the
// Account tab's controls once the main window fills the 1280 by 800 screen
// with the accounting pane open under the charts, a count of the rows its
// list shows, and a fixture that logs on for forex and drives the keyboard
// and pointer.
#pragma once

#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QString>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

namespace qrn::test {

inline constexpr QPoint kAccountTab(100, 67);
inline constexpr QPoint kChartsTab(40, 67);
inline constexpr QPoint kPlaceButton(383, 293);
inline constexpr QPoint kActivityButton(28, 626);
inline constexpr QPoint kOpenOrdersButton(28, 558);
inline constexpr QPoint kClosedOrdersButton(28, 592);
inline constexpr QPoint kChartPricePane(1100, 230);  // the third chart of the grid
inline constexpr QPoint kOrderTypeBox(160, 217);
inline constexpr QPoint kRateField(300, 217);
inline constexpr QPoint kWorkingButton(28, 525);
inline constexpr QPoint kOrderRow(600, 557);  // the first row of the account view's list
inline constexpr int kFirstActivityRow = 557;
inline constexpr int kActivityRowStep = 30;

// Rows of the account view's list that hold text (dark pixels).
// A row is filled when it holds text: pixels standing out from the row's own
// background (dark text on the list's base, light text on the highlight of
// the selected order's row; grid lines stand out too little).
inline int FilledActivityRows(const QImage& shot)
{
    int rows = 0;
    for (int row = 0; row < 6; ++row) {
        const int y0 = kFirstActivityRow - 8 + row * kActivityRowStep;
        std::map<QRgb, int> colours;
        for (int y = y0; y < y0 + 16; ++y)
            for (int x = 70; x < 1230; ++x)
                ++colours[shot.pixel(x, y)];
        const auto background = std::max_element(colours.begin(), colours.end(),
                                                 [](const auto& a, const auto& b) { return a.second < b.second; });
        const int base = qGray(background->first);
        int text = 0;
        for (int y = y0; y < y0 + 16; ++y)
            for (int x = 70; x < 1230; ++x)
                if (std::abs(qGray(shot.pixel(x, y)) - base) > 100)
                    ++text;
        rows += text > 20 ? 1 : 0;
    }
    return rows;
}

class ForexAccountFixture : public ::testing::Test {
protected:
    explicit ForexAccountFixture(WholeProgram::Options options = {}) : program(std::move(options)) {}

    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }

    // A click that also works where the pointer already is.
    bool ClickAt(QPoint at, int button = 1)
    {
        const bool done = program.Display()
                              .XDoTool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                                        QString::number(button)})
                              .has_value();
        QThread::msleep(200);
        return done;
    }

    bool Keys(std::initializer_list<const char*> keys)
    {
        for (const char* key : keys) {
            if (!program.Key(key))
                return false;
            QThread::msleep(150);
        }
        return true;
    }

    bool WaitGone(const QString& title)
    {
        using namespace std::chrono_literals;
        for (int i = 0; i < 100; ++i) {
            const auto ids = program.Display().XDoTool({"search", "--onlyvisible", "--name", title}, 5s);
            if (!ids || ids->trimmed().isEmpty())
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // Logs on with the Forex button (the third control after the password).
    bool LogOnForForex()
    {
        using namespace std::chrono_literals;
        if (program.WaitForWindow("^EULA$|^Ostrel Kalvenor (Stocks|Forex)$").isEmpty())
            return false;
        const auto licence = program.Display().XDoTool({"search", "--onlyvisible", "--name", "^EULA$"}, 5s);
        if (licence && !licence->trimmed().isEmpty() && !program.AcceptLicenceAgreement())
            return false;
        const QString dialog = program.WaitForWindow("^Ostrel Kalvenor (Stocks|Forex)$");
        return !dialog.isEmpty() && program.Focus(dialog) && program.Key("ctrl+a") &&
               program.Type("demo@qrnkv.example") && program.Key("Tab") && program.Key("ctrl+a") &&
               program.Type("qrnkv-demo") && Keys({"Tab", "Tab", "Tab", "space"}) &&
               WaitGone("^Ostrel Kalvenor (Stocks|Forex)$");
    }

    // Starts the program as the demo user with its window filling the 1280
    // by 800 screen and waits for the history of the active chart's symbol;
    // frame: the main window.
    ::testing::AssertionResult StartWithTheHistoryOf(const char* symbol, QString& frame)
    {
        using namespace std::chrono_literals;
        frame = program.StartAsDemoUser();
        if (frame.isEmpty())
            return ::testing::AssertionFailure() << program.Failure();
        if (!program.Display().XDoTool({"windowsize", "--sync", frame, "1280", "800"}))
            return ::testing::AssertionFailure() << "the main window could not be sized";
        const QString adopted = QString(symbol) + " has daily data\n";
        if (!WaitUntil([&] { return Log().contains(adopted); }, 60s))
            return ::testing::AssertionFailure() << "the active chart's history did not come";
        program.SettledScreenshot();
        return ::testing::AssertionSuccess();
    }

    // The program's debug log.
    QString Log() { return ReadFileText(program.DataFolder() + "/logdebug.txt"); }

    // A new book (the sample's stock charts have no place in forex mode) with
    // EURUSD from the Open Chart bar, and the Account tab open.
    bool NewEurUsdBookOnTheAccountTab(const QString& frame)
    {
        if (!program.Focus(frame) || !program.Key("ctrl+n"))
            return false;
        program.SettledScreenshot();
        if (!program.Focus(frame) || !program.Key("Escape") || !program.Type("EURUSD") || !program.Key("Return"))
            return false;
        program.SettledScreenshot();
        if (!ClickAt(kAccountTab))
            return false;
        program.SettledScreenshot();
        return true;
    }

    // The screen once the account view's list shows `rows` rows. What a
    // test reads is waited for, not a settled screen: a loaded machine may
    // hold the program still before it draws a row, and the screen is as
    // settled then as once it has. The screen as it is when the rows do not
    // come within `timeout` (the caller's count then says what it shows).
    QImage ScreenWithRows(int rows, std::chrono::milliseconds timeout = std::chrono::seconds(30))
    {
        const QImage shown =
            program.ScreenshotWhen([rows](const QImage& shot) { return FilledActivityRows(shot) == rows; }, timeout);
        return shown.isNull() ? program.Display().Screenshot() : shown;
    }

    // One bar back or forward with the chart window holding the keyboard.
    bool Step(const char* key) { return ClickAt(kChartPricePane) && Keys({key}); }

    // A buy limit at the rate (below the market, so that it stays a working
    // order) placed with the Account tab's Place button.
    bool PlaceBuyLimitAt(const char* rate)
    {
        return ClickAt(kOrderTypeBox) && Keys({"Home", "Down", "Down", "Down", "Down", "Return"}) &&  // MIT, MOO, MOC, Market, Limit
               ClickAt(kRateField) && program.Key("ctrl+a") && program.Type(rate) && ClickAt(kPlaceButton);
    }

    // Types a file's path into the file dialog with this title.
    bool AnswerFileDialog(const QString& title, const std::string& path)
    {
        using namespace std::chrono_literals;
        const QString dialog = program.WaitForWindow(title, 20s);
        if (dialog.isEmpty())
            program.Display().Screenshot().save("whole-Account-no-file-dialog.png");
        return !dialog.isEmpty() && program.Focus(dialog) && program.Key("ctrl+a") &&
               program.Type(QString::fromStdString(path)) && program.Key("Return") && WaitGone(title);
    }

    static bool WaitForFile(const std::string& path)
    {
        for (int i = 0; i < 100 && !std::filesystem::exists(path); ++i)
            QThread::msleep(100);
        return std::filesystem::exists(path);
    }

    WholeProgram program;
};

} // namespace qrn::test
