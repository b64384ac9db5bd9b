// The account's dialogs within a user's reach in the running program: the
// Account tab at the main window's default size, its settings button opening
// "Simulated Account Settings" (a change taken into the account shows when
// the dialog opens again), and an order row of the account view opening the
// order ticket, whose new price moves the order on the chart.
#include "tests/whole/ForexAccountFixture.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

const char kSettingsTitle[] = "^Simulated Account Settings$";
const char kTicketTitle[] = "^Place an Order$";

// Places once the main window fills the 1280 by 800 screen (see also
// ForexAccountFixture.h).
constexpr QPoint kSettingsButton(370, 323);

// In the settings dialog, from its top left corner.
constexpr QPoint kAccountTypeBox(177, 50);
constexpr QPoint kSettingsOk(316, 91);
// The Rate cell of the first Working Orders row (the cell the rect took
// before, at 486, lay in the Type column: it changed only while the row
// stayed highlighted after the ticket).
constexpr QRect kOrderRowRate(660, 549, 115, 16);
// The order's label, left of its marker at the newest bar (the pane has no
// room for it on the marker's right), at 1.0200 and at 1.0150.
constexpr QRect kOrderLabelBefore(890, 331, 185, 16);
constexpr QRect kOrderLabelAfter(890, 353, 185, 16);
// In the order ticket, from its top left corner; its OK button from the
// bottom right corner (the order's history list shows, making the ticket
// taller, once the book's clock has passed the order's placement).
constexpr QPoint kTicketBuy(30, 90);
constexpr QPoint kTicketPrice(477, 90);
constexpr QPoint kTicketOkFromBottomRight(138, 23);
constexpr QRect kChartArea(300, 90, 970, 380);

class AccountDialogsWholeTest : public ForexAccountFixture {
protected:
    // The names of the windows on the screen, for a failure's message.
    QString VisibleWindowNames()
    {
        QStringList names;
        const auto ids = program.Display().XDoTool({"search", "--onlyvisible", "--name", "."});
        for (const QString& id : ids ? ids->split('\n', Qt::SkipEmptyParts) : QStringList{})
            if (const auto name = program.Display().XDoTool({"getwindowname", id.trimmed()}))
                names << "\"" + name->trimmed() + "\"";
        return names.join(", ");
    }
};

TEST_F(AccountDialogsWholeTest, SettingsFromTheAccountTabAndTheTicketFromAnOrderRow)
{
    ASSERT_TRUE(program.Start()) << program.Failure();
    ASSERT_TRUE(LogOnForForex()) << program.ProgramErrors().toStdString();
    const QString frame = program.WaitForWindow("^QRN KV");
    ASSERT_FALSE(frame.isEmpty()) << program.ProgramErrors().toStdString();
    ASSERT_TRUE(program.Focus(frame));
    program.SettledScreenshot();
    // The Account tab at the main window's default size (it opens the
    // accounting pane; a second click closes it again).
    ASSERT_TRUE(ClickAt(kAccountTab));
    const QImage shownDefault = program.SettledScreenshot();
    ASSERT_TRUE(ClickAt(kChartsTab));

    ASSERT_TRUE(program.Display().XDoTool({"windowsize", "--sync", frame, "1280", "800"}).has_value());
    ASSERT_TRUE(NewEurUsdBookOnTheAccountTab(frame));

    ASSERT_TRUE(ClickAt(kSettingsButton));
    const QString settings = program.WaitForWindow(kSettingsTitle, 20s);
    ASSERT_FALSE(settings.isEmpty()) << "the settings button opened no dialog";
    // Settled first: the dialog's place is read once it is laid out.
    const QImage before = program.SettledScreenshot();
    const QRect dialog = program.WindowGeometry(settings);
    // The account type sets the account's size: a Mini Account instead of
    // the Standard one.
    ASSERT_TRUE(ClickAt(dialog.topLeft() + kAccountTypeBox));
    ASSERT_TRUE(Keys({"Up", "Return"}));
    program.SettledScreenshot();
    ASSERT_TRUE(ClickAt(dialog.topLeft() + kSettingsOk));
    ASSERT_TRUE(WaitGone(kSettingsTitle));
    // Opened again, the dialog shows what the account took.
    ASSERT_TRUE(ClickAt(kSettingsButton));
    const QString again = program.WaitForWindow(kSettingsTitle, 20s);
    ASSERT_FALSE(again.isEmpty());
    const QImage after = program.SettledScreenshot();
    EXPECT_GT(CountChangedPixels(before, after, QRect(dialog.topLeft() + QPoint(360, 38), QSize(80, 26))), 10)
        << "the account did not keep the settings";
    ASSERT_TRUE(program.Key("Escape"));
    ASSERT_TRUE(WaitGone(kSettingsTitle));

    // A buy limit below the market, placed in the Account tab.
    ASSERT_TRUE(PlaceBuyLimitAt("1.0200"));
    program.SettledScreenshot();
    ASSERT_TRUE(program.WaitForWindow("^Incorrect Order$", 1s).isEmpty()) << "the limit was refused";
    // The accounting pane lists it among the working orders.
    ASSERT_TRUE(ClickAt(kWorkingButton));
    const QImage working = ScreenWithRows(1);
    ASSERT_EQ(FilledActivityRows(working), 1) << "the limit is not listed";

    // A double click on its row opens the order ticket over the chart.
    ASSERT_TRUE(program.Display()
                    .XDoTool({"mousemove", QString::number(kOrderRow.x()), QString::number(kOrderRow.y()), "click",
                              "--repeat", "2", "--delay", "80", "1"})
                    .has_value());
    const QString ticket = program.WaitForWindow(kTicketTitle, 20s);
    ASSERT_FALSE(ticket.isEmpty()) << "the order row opened no ticket";
    program.SettledScreenshot();
    const QRect form = program.WindowGeometry(ticket);
    // A new price, and the order stays a buy.
    ASSERT_TRUE(ClickAt(form.topLeft() + kTicketBuy));
    ASSERT_TRUE(ClickAt(form.topLeft() + kTicketPrice));
    ASSERT_TRUE(program.Key("ctrl+a"));
    ASSERT_TRUE(program.Type("1.0150"));
    ASSERT_TRUE(ClickAt(QPoint(form.x() + form.width(), form.y() + form.height()) - kTicketOkFromBottomRight));
    if (!WaitGone(kTicketTitle)) {
        program.Display().Screenshot().save("whole-AccountDialogs-ticket-stays.png");
        FAIL() << "the ticket did not take the new price; windows shown: " << VisibleWindowNames().toStdString()
               << "; the ticket at " << form.x() << "," << form.y() << " " << form.width() << "x" << form.height()
               << " (screen in whole-AccountDialogs-ticket-stays.png)";
    }
    const QImage moved = program.SettledScreenshot();
    // The order's label leaves its place on the chart for one lower down,
    // and the account view shows the new rate.
    EXPECT_GT(CountChangedPixels(working, moved, kOrderLabelBefore), 40) << "the order did not leave its place";
    EXPECT_GT(CountChangedPixels(working, moved, kOrderLabelAfter), 40) << "the order did not arrive lower down";
    EXPECT_GT(CountChangedPixels(working, moved, kOrderRowRate), 10) << "the account view shows the old rate";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure() || !qEnvironmentVariableIsEmpty("QRN_KEEP_SCREENSHOTS")) {
        shownDefault.save("whole-AccountDialogs-default-size.png");
        before.save("whole-AccountDialogs-settings.png");
        after.save("whole-AccountDialogs-settings-again.png");
        working.save("whole-AccountDialogs-working.png");
        moved.save("whole-AccountDialogs-moved.png");
    }
}

} // namespace
