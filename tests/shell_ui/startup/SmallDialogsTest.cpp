#include "controls/ClockCtrl.h"
#include "foundation/DataFolder.h"
#include "foundation/ExchangeCalendar.h"
#include "foundation/PreferenceStore.h"
#include "platform/framework/Clock.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "platform/framework/UrlOpener.h"
#include "shell_ui/frame/FrameCommandRules.h"
#include "shell_ui/startup/CAboutDlg.h"
#include "shell_ui/startup/DLG_DateTimePicker.h"
#include "shell_ui/startup/DLG_EULA.h"
#include "shell_ui/startup/DLG_HowTo.h"
#include "shell_ui/startup/DLG_TechSupport.h"
#include "shell_ui/startup/RSS_AddNewDlg.h"
#include "shell_ui/startup/WebSites.h"
#include "tests/support/NoBrowser.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimeEdit>
#include <QTimer>

namespace {

// Until its caller sets a time the picker stands at the market's now, in New
// York time: on a computer in Sydney, a New York afternoon is already the
// next day's morning by the computer's clock.
TEST(DLG_DateTimePicker, StandsAtTheMarketsNowUntilSet)
{
    // New York is four hours behind UTC on this date and Sydney eleven ahead, so 15:00 on 19 March
    // in New York is 06:00 on 20 March here.
    const qrn::test::ScopedTimeZone sydney("Australia/Sydney");
    const COleDateTime newYork(2024, 3, 19, 15, 0, 0);
    ManualClock clock(std::chrono::system_clock::from_time_t(ExchangeCalendar().SecondsAt(newYork)));
    // The clock has to be in place before the dialog is constructed, since m_dateTime is checked
    // before OnInitDialog runs.
    ScopedService<IClock> installed(clock);
    DLG_DateTimePicker dialog;
    EXPECT_EQ(dialog.m_dateTime.Format("%Y-%m-%d %H:%M:%S"), "2024-03-19 15:00:00");
    dialog.OnInitDialog();
    // A picker that used the computer's own date would select 20 March.
    EXPECT_EQ(dialog.Calendar()->selectedDate(), QDate(2024, 3, 19));
}

TEST(DLG_DateTimePicker, ADayChosenThenATimeChangeKeepsTheDay)
{
    DLG_DateTimePicker dialog;
    // The caller's time goes in before OnInitDialog, which loads the calendar, the time field and
    // the dial from it.
    dialog.m_dateTime = COleDateTime(2020, 5, 14, 9, 30, 15);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.Calendar()->selectedDate(), QDate(2020, 5, 14));
    EXPECT_EQ(dialog.TimeEdit()->time(), QTime(9, 30, 15));
    EXPECT_EQ(dialog.Clock()->GetMinute(), 30);

    dialog.Calendar()->setSelectedDate(QDate(2020, 6, 2)); // the user picks a day
    EXPECT_EQ(dialog.m_dateTime, COleDateTime(2020, 6, 2, 9, 30, 15));
    // The time is replaced as a whole, so the 15 seconds become 0, while 2 June stays from the
    // step before.
    dialog.TimeEdit()->setTime(QTime(17, 45, 0));
    EXPECT_EQ(dialog.m_dateTime, COleDateTime(2020, 6, 2, 17, 45, 0));
    // 17 % 12 is 5, so the check holds whether the dial reports its hour as 5 or as 17.
    EXPECT_EQ(dialog.Clock()->GetHour() % 12, 5) << "the dial shows twelve hours";
    EXPECT_EQ(dialog.Clock()->GetMinute(), 45);
    EXPECT_EQ(dialog.Calendar()->selectedDate(), QDate(2020, 6, 2));
}

TEST(DLG_DateTimePicker, ADraggedClockHandSetsTheTimeFieldAndKeepsTheDay)
{
    DLG_DateTimePicker dialog;
    dialog.m_dateTime = COleDateTime(2021, 1, 4, 10, 0, 0);
    dialog.OnInitDialog();
    ClockNotify notify;
    notify.hour = 11;
    notify.minute = 25;
    notify.second = 0;
    // Emitting the signal by hand takes the place of a mouse drag, so only the dialog's answer to
    // it is tested.
    emit dialog.Clock()->TimeChanged(notify);
    EXPECT_EQ(dialog.m_dateTime, COleDateTime(2021, 1, 4, 11, 25, 0));
    EXPECT_EQ(dialog.TimeEdit()->time(), QTime(11, 25, 0));
    EXPECT_EQ(dialog.Calendar()->selectedDate(), QDate(2021, 1, 4));

    // A hand dragged in the afternoon keeps the afternoon.
    dialog.m_dateTime = COleDateTime(2021, 1, 4, 15, 0, 0);
    // A second call reloads the widgets from the new afternoon time. The dial then reports 4:10,
    // which cannot tell morning from afternoon, and the dialog has to add twelve hours to reach
    // 16:10.
    dialog.OnInitDialog();
    notify.hour = 4;
    notify.minute = 10;
    emit dialog.Clock()->TimeChanged(notify);
    EXPECT_EQ(dialog.m_dateTime, COleDateTime(2021, 1, 4, 16, 10, 0));
}

// Runs the dialog and acts on it once it is shown.
template <class Dialog, class Action>
int RunWith(Dialog& dialog, Action action)
{
    // The zero timer fires only once exec has started its event loop. The action has to end the
    // dialog, or exec does not return; capturing it by reference is enough because it outlives
    // that call.
    QTimer::singleShot(0, &dialog, [&] { action(); });
    return dialog.exec();
}

TEST(DLG_EULA, OkWithoutTouchingTheChoicesAccepts)
{
    DLG_EULA dialog(false);
    EXPECT_TRUE(dialog.AcceptChoice()->isChecked());
    EXPECT_NE(dialog.TextBox()->toPlainText().indexOf("Licence Agreement"), -1) << "the built-in agreement";
    EXPECT_NE(dialog.TextBox()->toPlainText().indexOf("signature; an update that does not is deleted."), -1)
        << "a semicolon stays inside its paragraph";
    // "&#59" begins the HTML character reference for a semicolon; leaving out its end finds it in
    // either spelling.
    EXPECT_EQ(LicenceAgreementHtml().find("&#59"), std::string::npos);
    EXPECT_EQ(RunWith(dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Return); }), QDialog::Accepted);
    EXPECT_TRUE(dialog.m_accepted);
}

TEST(DLG_EULA, EscapeOrTheDeclineChoiceDeclines)
{
    DLG_EULA escaped(false);
    EXPECT_EQ(RunWith(escaped, [&] { QTest::keyClick(&escaped, Qt::Key_Escape); }), QDialog::Rejected);
    EXPECT_FALSE(escaped.m_accepted);
    DLG_EULA declined(false);
    // The exit code is ignored here because the decision is read from m_accepted: pressing OK does
    // not accept when the decline choice is set.
    RunWith(declined, [&] {
        declined.DeclineChoice()->setChecked(true);
        declined.OkButton()->click();
    });
    EXPECT_FALSE(declined.m_accepted);
}

TEST(DLG_EULA, ViewOnlyHidesTheChoicesAndAMissingTextEndsAsAccepted)
{
    DLG_EULA view(true);
    // A child of a hidden window is never visible, so without this the two checks below would pass
    // whatever the dialog did.
    view.show();
    EXPECT_FALSE(view.AcceptChoice()->isVisible());
    EXPECT_FALSE(view.DeclineChoice()->isVisible());
    DLG_EULA missing(false);
    missing.SetAgreementText("");
    // Nothing is queued to close this dialog, so exec returns only because an empty agreement ends
    // it by itself.
    EXPECT_EQ(missing.exec(), QDialog::Accepted);
    EXPECT_TRUE(missing.m_accepted);
}

TEST(DLG_TechSupport, TheMeetingIdIsEncodedIntoTheJoinAddress)
{
    RecordingUrlOpener urls;
    ScopedService<IUrlOpener> installed(urls);
    DLG_TechSupport dialog;
    dialog.MeetingIdEdit()->setText("12 34\"&x");
    dialog.accept();
    ASSERT_EQ(urls.Urls().size(), 1u);
    // The space becomes %20, the quote %22 and the ampersand %26, while m_meetingId keeps the text
    // as typed.
    EXPECT_EQ(urls.Urls()[0], GetWebSites().remoteSupportJoin + "12%2034%22%26x");
    EXPECT_EQ(dialog.m_meetingId, "12 34\"&x");
}

TEST(CAboutDlg, TheLinesFollowTheModeTheServerAndTheVersion)
{
    WebSites sites;
    sites.productSite = "product.test";
    sites.dataHostMarker = "kds.maker";
    // Three cases: no server gives the product site with the port range, a host without the marker
    // is shown as it is, and a host containing "kds.maker" is replaced by the product site but
    // keeps its port.
    EXPECT_EQ(AboutServerLine(std::nullopt, sites), "product.test:60185-60188");
    EXPECT_EQ(AboutServerLine(AboutServer{"127.0.0.1", 60187}, sites), "127.0.0.1:60187");
    EXPECT_EQ(AboutServerLine(AboutServer{"eu.kds.maker.test", 60186}, sites), "product.test:60186");
    EXPECT_EQ(AboutEditionLine(0), "Stocks Charting and Historical Simulation");
    EXPECT_EQ(AboutEditionLine(1), "Forex Charting and Historical Simulation");
    EXPECT_EQ(AboutVersionLine("1.0.0.0"), "Version: 1.0.0.0");
}

// Members are built before the constructor's body and destroyed after the destructor's, so the
// override is set once m_dir exists and cleared while it still does. m_urls stands before
// m_installed, which refers to it.
class HowToFixture : public ::testing::Test {
protected:
    HowToFixture() { SetDataFolderOverride(m_dir.Path()); }
    ~HowToFixture() override { SetDataFolderOverride(""); }
    qrn::test::TempDir m_dir;
    RecordingUrlOpener m_urls;
    ScopedService<IUrlOpener> m_installed{m_urls};
};

TEST_F(HowToFixture, TheCheckBoxIsRememberedOnCloseAndOnEscape)
{
    for (const bool escape : {false, true}) {
        // Set again on each pass, because the pass before has turned it off.
        SetPrefBool(true, "SHOW_HOWTO_VIDEO");
        int closed = 0;
        // Allocated with new because the window deletes itself on closing; the QPointer turns null
        // when that happens.
        QPointer<DLG_HowTo> dialog = new DLG_HowTo(nullptr, [&] { ++closed; });
        dialog->show();
        EXPECT_FALSE(dialog->DontShowAgain()->isChecked());
        dialog->DontShowAgain()->setChecked(true);
        if (escape)
            QTest::keyClick(dialog.data(), Qt::Key_Escape);
        else
            dialog->OnClose();
        // Deferred deletion waits for an event loop, and none runs here, so the pending delete is
        // delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull()) << "the window deletes itself";
        EXPECT_EQ(closed, 1) << "the owner is told once";
        // Starts as true, so the check passes only if the stored false was really read.
        bool show = true;
        GetPrefBool(show, "SHOW_HOWTO_VIDEO");
        EXPECT_FALSE(show);
    }
}

TEST_F(HowToFixture, TheLinksOpenTheVideoAndManualPages)
{
    DLG_HowTo dialog;
    dialog.VideoLink()->click();
    dialog.ManualLink()->click();
    ASSERT_EQ(m_urls.Urls().size(), 2u);
    EXPECT_NE(m_urls.Urls()[0].find("/support/videos/stocks-kv/"), std::string::npos);
    EXPECT_NE(m_urls.Urls()[1].find("/node/1620"), std::string::npos);
    // This is the visited-link purple, which the link takes on after its page has opened.
    EXPECT_EQ(dialog.VideoLink()->palette().color(QPalette::ButtonText), QColor(85, 26, 139));
}

// "Click Here" with no browser tells the user, with the address, as Help >
// Online Manual does; the link does not turn visited, and Enter then
// presses Close, not the link again.
TEST_F(HowToFixture, ALinkNoBrowserCanOpenIsToldWithItsAddressAndEnterCloses)
{
    qrn::test::NoBrowser none;
    // Takes the place of the fixture's recording opener for this test.
    ScopedService<IUrlOpener> noBrowser(none);
    ScriptedMessageBox boxes;
    ScopedService<IMessageBox> installedBoxes(boxes);
    boxes.Answer(IDOK).Answer(IDOK);
    int closed = 0;
    QPointer<DLG_HowTo> dialog = new DLG_HowTo(nullptr, [&] { ++closed; });
    dialog->show();
    dialog->activateWindow();
    const QColor unvisited = dialog->VideoLink()->palette().color(QPalette::ButtonText);
    const std::pair<QPushButton*, std::string> links[] = {{dialog->VideoLink(), GetWebSites().VideoPage()},
                                                          {dialog->ManualLink(), GetWebSites().ManualPage()}};
    std::size_t shown = 0;
    for (const auto& [link, address] : links) {
        QTest::mouseClick(link, Qt::LeftButton);
        // One more box per click: 1 after the video link, 2 after the manual link. The assertion
        // also keeps back() from being called on an empty list.
        ASSERT_EQ(boxes.ShownCount(), ++shown) << address;
        EXPECT_EQ(boxes.Shown().back().text, framecmd::UnopenedPageText(address));
        EXPECT_EQ(boxes.Shown().back().caption, "Cannot Open Page");
        EXPECT_EQ(link->palette().color(QPalette::ButtonText), unvisited) << "not visited";
        EXPECT_EQ(dialog->focusWidget(), dialog->CloseButton());
    }
    // The key goes to whichever widget holds the focus, not to Close by name, so a focus left on
    // the link would show up as a third box.
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "Enter closed the window";
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(boxes.ShownCount(), shown) << "Enter opened no link again";
}

TEST(DLG_TechSupport, AJoinPageNoBrowserCanOpenIsToldWithItsAddress)
{
    qrn::test::NoBrowser none;
    ScopedService<IUrlOpener> noBrowser(none);
    ScriptedMessageBox boxes;
    ScopedService<IMessageBox> installedBoxes(boxes);
    boxes.Answer(IDOK);
    DLG_TechSupport dialog;
    dialog.MeetingIdEdit()->setText("1234");
    dialog.accept();
    ASSERT_EQ(boxes.ShownCount(), 1u);
    // Digits need no encoding, so the ID appears unchanged at the end of the address.
    EXPECT_EQ(boxes.Shown()[0].text, framecmd::UnopenedPageText(GetWebSites().remoteSupportJoin + "1234"));
}

TEST(RSS_AddNewDlg, OkTakesTheAddress)
{
    RSS_AddNewDlg dialog;
    dialog.UrlEdit()->setText("https://feeds.test/rss");
    dialog.accept();
    EXPECT_EQ(dialog.m_url, "https://feeds.test/rss");
    // accept is called without exec, so the outcome is read from result().
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
