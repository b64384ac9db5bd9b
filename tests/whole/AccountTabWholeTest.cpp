// The Account tab in the running program, forex mode, against the stand-in
// data server: a new book with EURUSD, a deposit, a buy stop placed a little
// above the buy price fills as the book plays forward, the account view
// lists the fill and the Open Orders tab the position, a sell at the market
// closes the position, and the saved book, opened again and saved under a
// second name, gives the same bytes.
#include "tests/whole/ForexAccountFixture.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// Places in the main window once it fills the 1280 by 800 screen, with the
// accounting pane open under the charts.
constexpr QPoint kSellRadio(18, 221);
constexpr QPoint kDepositButton(28, 656);
constexpr int kStepsBack = 6;
constexpr int kAmountFromRight = 78;  // the deposit dialog's amount box
constexpr int kAmountFromTop = 88;

QByteArray ReadBytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class AccountTabWholeTest : public ForexAccountFixture {};

TEST_F(AccountTabWholeTest, BuyStopFillsInPlaybackASellClosesItAndTheBookKeepsItsBytes)
{
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(LogOnForForex()) << program.ProgramErrors().toStdString();
    const QString frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    ASSERT_TRUE(program.Display().XDoTool({"windowsize", "--sync", frame, "1280", "800"}).has_value());
    ASSERT_EQ(program.WindowGeometry(frame), QRect(0, 0, 1280, 800));
    ASSERT_TRUE(NewEurUsdBookOnTheAccountTab(frame));

    // Back a few bars, and money first: a deposit of 50,000 typed into the
    // dialog's amount box.
    for (int i = 0; i < kStepsBack; ++i)
        ASSERT_TRUE(Step("Left"));
    ASSERT_TRUE(ClickAt(kDepositButton));
    const QString deposit = program.WaitForWindow("^Deposit$", 20s);
    ASSERT_FALSE(deposit.isEmpty());
    // A slow machine maps the dialog before it is laid out and drawn: a click
    // then would miss the amount box, and the digits would go to the calendar.
    program.SettledScreenshot();
    const QRect box = program.WindowGeometry(deposit);
    ASSERT_TRUE(ClickAt(QPoint(box.right() - kAmountFromRight, box.top() + kAmountFromTop)));
    ASSERT_TRUE(program.Key("ctrl+a"));
    ASSERT_TRUE(program.Type("50000"));
    ASSERT_TRUE(program.Key("Return"));
    if (!WaitGone("^Deposit$"))
        program.Display().Screenshot().save("whole-Account-deposit.png");
    ASSERT_TRUE(WaitGone("^Deposit$"));
    // The new book's opening deposit and this one. Each count is waited for:
    // a settled screen may be one the program has not drawn yet.
    ASSERT_TRUE(ClickAt(kActivityButton));
    const int records = 2;
    const QImage funded = ScreenWithRows(records);
    ASSERT_EQ(FilledActivityRows(funded), records) << "the deposit is not listed";

    // A buy stop a little above the buy price: the rate box offers the buy
    // price for a market order, and a 9 put after its fourth decimal raises
    // it by less than a pip.
    ASSERT_TRUE(ClickAt(kOrderTypeBox));
    ASSERT_TRUE(Keys({"Home", "Down", "Down", "Down", "Return"}));  // MIT, MOO, MOC, Market
    ASSERT_TRUE(ClickAt(kOrderTypeBox));
    ASSERT_TRUE(Keys({"Down", "Down", "Return"}));  // Limit, Stop
    ASSERT_TRUE(ClickAt(kRateField));
    ASSERT_TRUE(Keys({"Home", "Right", "Right", "Right", "Right", "Right", "Right"}));
    ASSERT_TRUE(program.Type("9"));
    ASSERT_TRUE(ClickAt(kPlaceButton));
    const QImage placed = program.SettledScreenshot();
    ASSERT_TRUE(program.WaitForWindow("^Incorrect Order$", 1s).isEmpty()) << "the stop was refused";
    EXPECT_EQ(FilledActivityRows(placed), records) << "filled before the book moved on";

    // The next bars reach the stop: the fill shows in the account view.
    int steps = 0;
    QImage filled = placed;
    while (steps < 3 && FilledActivityRows(filled) == records) {
        ASSERT_TRUE(Step("Right"));
        ++steps;
        filled = ScreenWithRows(records + 1, steps < 3 ? 10s : 30s);
    }
    EXPECT_EQ(FilledActivityRows(filled), records + 1) << "the buy stop did not fill in " << steps << " bars";
    // While it is open the position is the one row of the Open Orders tab.
    ASSERT_TRUE(ClickAt(kOpenOrdersButton));
    const QImage open = ScreenWithRows(1);
    EXPECT_EQ(FilledActivityRows(open), 1) << "the open position is not listed";
    ASSERT_TRUE(ClickAt(kActivityButton));
    ScreenWithRows(records + 1);

    // A sell at the market closes the position on the next bar.
    ASSERT_TRUE(ClickAt(kSellRadio));
    ASSERT_TRUE(ClickAt(kOrderTypeBox));
    ASSERT_TRUE(Keys({"Up", "Up", "Return"}));  // Limit, Market
    ASSERT_TRUE(ClickAt(kPlaceButton));
    program.SettledScreenshot();
    ASSERT_TRUE(Step("Right"));
    const QImage closed = ScreenWithRows(records + 2);
    EXPECT_EQ(FilledActivityRows(closed), records + 2) << "the sell did not close the position";
    ASSERT_TRUE(ClickAt(kOpenOrdersButton));
    const QImage noneOpen = ScreenWithRows(0);
    EXPECT_EQ(FilledActivityRows(noneOpen), 0) << "the closed position is still listed as open";

    // Saved, opened again and saved under another name: the same bytes.
    const std::string first = program.Home() + "/played.QRNKV";
    const std::string second = program.Home() + "/again.QRNKV";
    ASSERT_TRUE(program.Focus(frame));
    ASSERT_TRUE(program.Key("ctrl+s"));
    ASSERT_TRUE(AnswerFileDialog("^Save As$", first));
    ASSERT_TRUE(WaitForFile(first));
    program.SettledScreenshot();
    ASSERT_TRUE(program.Focus(frame));  // no window manager gives it back after a dialog
    ASSERT_TRUE(program.Key("ctrl+o"));
    ASSERT_TRUE(AnswerFileDialog("^Open$", first));
    // The book is read and the account view rebuilt after the dialog has
    // gone; on a loaded machine a click may land before the rebuild, which
    // shows the view's first tab again, so the tab is chosen until it shows.
    QImage reopened;
    for (int attempt = 0; attempt < 5; ++attempt) {
        program.SettledScreenshot();
        ASSERT_TRUE(ClickAt(kActivityButton));
        reopened = ScreenWithRows(records + 2, 10s);
        if (FilledActivityRows(reopened) == records + 2)
            break;
    }
    EXPECT_EQ(FilledActivityRows(reopened), records + 2) << "the reopened book lost account records";
    ASSERT_TRUE(program.Focus(frame));
    ASSERT_TRUE(Keys({"alt+f", "a"}));
    ASSERT_TRUE(AnswerFileDialog("^Save As$", second));
    ASSERT_TRUE(WaitForFile(second));  // written in full, then renamed into place
    const QByteArray bytes = ReadBytes(first);
    EXPECT_GT(bytes.size(), 0);
    EXPECT_EQ(bytes, ReadBytes(second)) << "the reopened book saves other bytes";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure()) {
        funded.save("whole-Account-funded.png");
        placed.save("whole-Account-placed.png");
        filled.save("whole-Account-filled.png");
        closed.save("whole-Account-closed.png");
        open.save("whole-Account-open-orders.png");
        noneOpen.save("whole-Account-none-open.png");
        reopened.save("whole-Account-reopened.png");
        QFile::copy(QString::fromStdString(first), "whole-Account-played.QRNKV");
        QFile::copy(QString::fromStdString(second), "whole-Account-again.QRNKV");
        program.Display().Screenshot().save("whole-Account-end.png");
    }
}

} // namespace
