// A book opened in the running program at a served moment, as a user meets
// it: the stand-ins' clock and the computer's (libfaketime) both at a New
// York moment, the program in a given zone, quotes polled every two seconds,
// the web stand-in's requests logged; and what the tests of such a book read
// from the screen and the saved book.
#pragma once

#include "tests/whole/ChartsInBook.h"
#include "tests/whole/ForexAccountFixture.h"
#include "tests/whole/ServedDays.h"
#include "tests/whole/WebRequestLog.h"

#include <QDate>
#include <QDateTime>
#include <QThread>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qrn::test {

// The Charts list's second row on the Charts tab, once the main window fills
// the 1280 by 800 screen.
inline constexpr QPoint kSecondChartRow(40, 199);
// The box of an order the account refused.
inline constexpr const char* kRefusal = "^Incorrect Order$";
// Quotes of a stock asked after its history, at one poll every two seconds:
// the book has taken its quote by then.
inline constexpr int kQuotesTaken = 3;
// A fill's price as a served price: the book stores prices as doubles.
inline constexpr double kSamePrice = 1e-6;
// Entries of the Account tab's order types: MIT, MOO, MOC, Market, Limit, Stop.
inline constexpr int kMarketEntry = 3;
inline constexpr int kLimitEntry = 4;
inline constexpr int kStopEntry = 5;

inline std::string OleText(const COleDateTime& time)
{
    return time.Format("%m/%d/%Y %H:%M:%S");
}

class ServedMomentProgram {
public:
    // The program opening `book` at the New York moment in the zone (null:
    // the computer's own), the stand-ins given `standinExtra` besides; its
    // main window, filling the screen, or empty when it does not come.
    QString StartAt(const QDate& day, const QTime& time, const std::string& book, const char* zone,
                    const QStringList& standinExtra = {})
    {
        using namespace std::chrono_literals;
        WholeProgram::Options options;
        options.programArguments = {"/logdebug", QString::fromStdString(book)};
        options.standinArguments = {"--start-at", day.toString("yyyy-MM-dd") + " " + time.toString("HH:mm"),
                                    "--web-request-log", QString::fromStdString(requestLog)};
        options.standinArguments << standinExtra;
        options.environment = ComputerClockAt(NewYork(day, time));
        options.environment.push_back({"QRN_YQ_QUOTE_POLL_MS", "2000"});
        if (zone)
            options.environment.push_back({"TZ", zone});
        program = std::make_unique<WholeProgram>(options);
        if (!program->Start() || !program->LogOnAsDemoUser())
            return {};
        const QString frame = program->WaitForWindow("^QRN KV");
        if (frame.isEmpty() || !program->Display().XDoTool({"windowsize", "--sync", frame, "1280", "800"}))
            return {};
        return frame;
    }

    QString Log() const { return ReadFileText(program->DataFolder() + "/logdebug.txt"); }
    // The chart's history came: its own line, not the "Set ... has daily data
    // to false" of a book's opening.
    bool HasDailyData(const char* symbol) const { return Log().contains(QString(symbol) + " has daily data\n"); }

    // Whether the charts' histories came, and then quotes of `quoted` flow.
    ::testing::AssertionResult HistoriesAndQuotesCame(std::initializer_list<const char*> symbols, const char* quoted)
    {
        using namespace std::chrono_literals;
        const auto histories = [&] {
            return std::all_of(symbols.begin(), symbols.end(), [&](const char* s) { return HasDailyData(s); });
        };
        if (!WaitUntil(histories, 90s))
            return ::testing::AssertionFailure() << "the charts' histories did not come";
        if (!WaitUntil([&] { return QuotesAfterHistory(ReadRequestLog(requestLog), quoted) >= kQuotesTaken; }, 60s))
            return ::testing::AssertionFailure() << quoted << "'s quotes did not flow in its session";
        return ::testing::AssertionSuccess();
    }

    bool ClickAt(QPoint at)
    {
        const bool done = program->Display()
                              .XDoTool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"})
                              .has_value();
        QThread::msleep(200);
        return done;
    }
    bool DoubleClickAt(QPoint at)
    {
        const bool done = program->Display()
                              .XDoTool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                                        "--repeat", "2", "--delay", "80", "1"})
                              .has_value();
        QThread::msleep(200);
        return done;
    }
    bool Keys(std::initializer_list<const char*> keys)
    {
        for (const char* key : keys) {
            if (!program->Key(key))
                return false;
            QThread::msleep(150);
        }
        return true;
    }

    // An order of the type (the place of its entry in the Account tab's
    // list: kMitEntry .. kStopEntry) at the rate, placed from the Account
    // tab for the active chart; false when a step fails or it is refused.
    bool Place(int typeEntry, const char* rate)
    {
        using namespace std::chrono_literals;
        if (!ClickAt(kOrderTypeBox) || !Keys({"Home"}))
            return false;
        for (int i = 0; i < typeEntry; ++i)
            if (!Keys({"Down"}))
                return false;
        if (!Keys({"Return"}))
            return false;
        if (rate && (!ClickAt(kRateField) || !program->Key("ctrl+a") || !program->Type(rate)))
            return false;
        if (!ClickAt(kPlaceButton))
            return false;
        program->SettledScreenshot();
        return program->WaitForWindow(kRefusal, 1s).isEmpty();
    }

    // Rows of the account view's list on the tab of `button`, once it shows
    // `expected` of them or `wait` has passed.
    int Rows(QPoint button, int expected, std::chrono::milliseconds wait = std::chrono::seconds(10))
    {
        ClickAt(button);
        const QImage shown = program->ScreenshotWhen(
            [expected](const QImage& shot) { return FilledActivityRows(shot) == expected; }, wait);
        return FilledActivityRows(shown.isNull() ? program->Display().Screenshot() : shown);
    }

    // The orders of `symbol` in the book saved as `name` now.
    std::optional<std::vector<AccountOrder>> SavedOrders(const QString& frame, const char* name, const char* symbol)
    {
        const std::string saved = dir.File(name);
        if (!std::filesystem::exists(saved) && (!program->Focus(frame) || !program->SaveBookAs(saved)))
            return std::nullopt;
        for (int i = 0; i < 100 && !std::filesystem::exists(saved); ++i)
            QThread::msleep(100);
        return OrdersInBook(saved, dir.File("scratch"), symbol);
    }

    // The web service's bar of the New York stock's day, as it serves it now.
    std::optional<PriceBar> ServedBar(const char* symbol, const QDate& day) const
    {
        const std::vector<PriceBar> served =
            ServedNewYorkDays(program->StandinSetting("QRN_YQ_HOST").toStdString(), symbol);
        const COleDateTime date(day.year(), day.month(), day.day(), 0, 0, 0);
        const auto found =
            std::find_if(served.begin(), served.end(), [&](const PriceBar& bar) { return bar.GetDate() == date; });
        return found == served.end() ? std::nullopt : std::optional<PriceBar>(*found);
    }

    // The screen saved beside the test's output when it has failed.
    void SaveScreenOnFailure(const QString& name)
    {
        if (::testing::Test::HasFailure() && program)
            program->Display().Screenshot().save(QString("whole-%1.png").arg(name));
    }

    TempDir dir;
    std::string requestLog = dir.File("web-requests.tsv");
    std::unique_ptr<WholeProgram> program;
};

} // namespace qrn::test
