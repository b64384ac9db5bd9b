#include "controls/CColorStatic.h"
#include "controls/CNumSpinCtrl.h"
#include "controls/CScrollDialog.h"
#include "controls/ClockCtrl.h"
#include "controls/CustomSplitter.h"

#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/MessageTarget.h"
#include "platform/framework/RegisteredMessage.h"
#include "platform/framework/Services.h"
#include "tests/support/UserDecimals.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// ---- scrolling page -----------------------------------------------------------------

TEST(ScrollMath, ExcessAndRequestDeltas)
{
    EXPECT_EQ(ScrollExcess(400, 380, 8), 2);
    EXPECT_EQ(ScrollExcess(300, 297, 4), 0);
    EXPECT_EQ(ScrollExcess(300, 310, 4), -2);
    struct Case { int code; int thumb; int delta; };
    // position 3 of maximum 10, page 8
    for (const Case& c : {Case{SB_LINEUP, 0, -1}, Case{SB_LINEDOWN, 0, 1}, Case{SB_PAGEUP, 0, -8},
                          Case{SB_PAGEDOWN, 0, 8}, Case{SB_THUMBTRACK, 7, 4}, Case{SB_TOP, 0, -3},
                          Case{SB_BOTTOM, 0, 7}, Case{SB_THUMBPOSITION, 9, 0}, Case{SB_ENDSCROLL, 9, 0}})
        EXPECT_EQ(ScrollRequestDelta(c.code, c.thumb, 3, 10, 8), c.delta) << c.code;
    EXPECT_EQ(LimitScrollDelta(8, 3, 10), 7);
    EXPECT_EQ(LimitScrollDelta(-8, 3, 10), -3);
}

class Page : public CScrollDialog {
public:
    explicit Page(QWidget* parent) : CScrollDialog(parent)
    {
        resize(400, 300);
        m_button = new QPushButton("Apply", this);
        m_button->setGeometry(10, 200, 80, 24);
        OnInitDialog();
    }
    QPushButton* m_button;
};

TEST(CScrollDialog, RangesFollowTheShortfallAndScrollingMovesTheControls)
{
    QWidget host;
    Page page(&host);
    host.show();
    page.resize(400, 300);
    EXPECT_EQ(page.HorizontalMaximum(), 0);
    EXPECT_EQ(page.VerticalMaximum(), 0);
    EXPECT_FALSE(page.HorizontalBar()->isVisible());

    page.resize(380, 297);
    EXPECT_EQ(page.HorizontalMaximum(), 2);
    EXPECT_EQ(page.VerticalMaximum(), 0);
    EXPECT_TRUE(page.HorizontalBar()->isVisible());
    EXPECT_FALSE(page.VerticalBar()->isVisible());

    page.resize(400, 240); // 15 units short
    ASSERT_EQ(page.VerticalMaximum(), 15);
    QScrollBar* bar = page.VerticalBar();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(page.VerticalPosition(), 15); // one page reaches the bottom
    EXPECT_EQ(page.m_button->y(), 200 - 60);
    EXPECT_EQ(bar->value(), 15);

    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(page.VerticalPosition(), 14);
    EXPECT_EQ(page.m_button->y(), 200 - 56);

    page.OnVScroll(SB_THUMBPOSITION, 2, bar); // releasing the thumb changes nothing
    EXPECT_EQ(page.VerticalPosition(), 14);
    page.OnVScroll(SB_THUMBTRACK, 2, bar);
    EXPECT_EQ(page.VerticalPosition(), 2);
    EXPECT_EQ(page.m_button->y(), 200 - 8);

    page.resize(400, 250); // a resize returns to the origin first
    EXPECT_EQ(page.VerticalPosition(), 0);
    EXPECT_EQ(page.m_button->y(), 200);
    EXPECT_EQ(page.VerticalMaximum(), 12);
}

TEST(CScrollDialog, WheelAndKeysOnTheBarScrollThePage)
{
    QWidget host;
    Page page(&host);
    host.show();
    page.resize(400, 240);
    page.VerticalBar()->setFocus();
    QTest::keyClick(page.VerticalBar(), Qt::Key_Down);
    EXPECT_EQ(page.VerticalPosition(), 1);
    QTest::keyClick(page.VerticalBar(), Qt::Key_End);
    EXPECT_EQ(page.VerticalPosition(), 15);
    QTest::keyClick(page.VerticalBar(), Qt::Key_Home);
    EXPECT_EQ(page.VerticalPosition(), 0);
    EXPECT_EQ(page.m_button->y(), 200);
}

// A wheel turn as the window system delivers it: spontaneous, so that Qt
// passes it on to the parents of a control that ignores it.
bool TurnWheel(QWidget* over, int delta)
{
    QWheelEvent wheel(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(over, &wheel);
    return wheel.isAccepted();
}

// The pixels a notch of the wheel moves the contents of a Qt scroll area.
int ScrollAreaPixelsOfANotch()
{
    QScrollArea area;
    auto* tall = new QWidget;
    tall->resize(300, 3000);
    area.setWidget(tall);
    area.resize(320, 200);
    area.show();
    TurnWheel(area.viewport(), -120);
    return area.verticalScrollBar()->value();
}

// The page's units (4 pixels down) a notch of the wheel moves.
int UnitsOfANotch()
{
    return ScrollAreaPixelsOfANotch() / 4;
}

// A notch of the wheel over a page moves it as far as over a Qt scroll area
// (three lines of 20 pixels on a usual desktop), not three of the page's
// 4-pixel units; the bar's keys still go a unit at a time.
TEST(CScrollDialog, ANotchOfTheWheelScrollsAsFarAsInAQtScrollArea)
{
    QWidget host;
    auto* page = new Page(&host);
    page->resize(400, 300);
    page->OnInitDialog();
    page->m_button->setGeometry(10, 280, 80, 24);
    host.show();
    page->resize(400, 60); // 60 units short
    const int pixels = ScrollAreaPixelsOfANotch();
    ASSERT_GT(pixels, 12);
    ASSERT_LT(pixels, 4 * 60);
    EXPECT_TRUE(TurnWheel(page->m_button, -120));
    EXPECT_EQ(4 * page->VerticalPosition(), pixels);
    EXPECT_EQ(page->m_button->y(), 280 - pixels);
    page->VerticalBar()->setFocus();
    const int before = page->VerticalPosition();
    QTest::keyClick(page->VerticalBar(), Qt::Key_Down);
    EXPECT_EQ(page->VerticalPosition(), before + 1);
}

// A wheel turn over a control that does not take the wheel (a push button)
// reaches the page and scrolls it as over its bar; with nothing to scroll it
// is left to the page's parent.
TEST(CScrollDialog, TheWheelOverThePageScrollsIt)
{
    QWidget host;
    Page page(&host);
    host.show();
    // A turn as the window system delivers it: spontaneous, so that Qt passes
    // it on to the parents of a control that ignores it (sendEvent would make
    // it a synthesized one, which stays where it was sent).
    auto turn = [&](QWidget* over, int delta) {
        QWheelEvent wheel(QPointF(5, 5), over->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(over, &wheel);
        return wheel.isAccepted();
    };
    EXPECT_FALSE(turn(page.m_button, -120)); // nothing to scroll
    EXPECT_EQ(page.VerticalPosition(), 0);

    page.resize(400, 240); // 15 units short
    EXPECT_TRUE(turn(page.m_button, -120));
    EXPECT_EQ(page.VerticalPosition(), std::min(15, UnitsOfANotch()));
    EXPECT_EQ(page.m_button->y(), 200 - 4 * page.VerticalPosition());
    for (int i = 0; i < 10; ++i)
        turn(page.m_button, -120);
    EXPECT_EQ(page.VerticalPosition(), 15); // stops at the bottom
    EXPECT_FALSE(turn(page.m_button, -120)); // and leaves the turn to the parent
    for (int i = 0; i < 10; ++i)
        turn(page.m_button, 120);
    EXPECT_EQ(page.VerticalPosition(), 0);
    EXPECT_EQ(page.m_button->y(), 200);

    page.resize(380, 300); // only the width falls short: the wheel goes across
    EXPECT_TRUE(turn(page.m_button, -120));
    EXPECT_GT(page.HorizontalPosition(), 0);
}

// ---- spinner ------------------------------------------------------------------------

TEST(SpinFormat, PlacesAndTrimming)
{
    struct Case { double value; int places; bool trim; const char* text; };
    const Case cases[] = {{10, -1, true, "10"}, {1.5, 2, true, "1.5"}, {2, 2, true, "2"}, {2, 2, false, "2.00"},
                          {100, 0, true, "100"}, {0.0000001, 2, true, "1e-07"}, {0.00000015, 2, true, "1.5e-07"},
                          {9.9, 1, true, "9.9"}, {-3.25, 1, true, "-3.2"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatSpinValue(c.value, c.places, c.trim, '.'), c.text) << c.value;
}

TEST(SpinFormat, StepsClampOrWrapOnlyInTheDirectionOfTravel)
{
    EXPECT_DOUBLE_EQ(SpinStep(9.9, 1, 0.1, 0, 10, false), 9.9 + 0.1);
    EXPECT_DOUBLE_EQ(SpinStep(10, 1, 0.1, 0, 10, false), 10);
    EXPECT_DOUBLE_EQ(SpinStep(10, 1, 0.1, 0, 10, true), 0);
    EXPECT_DOUBLE_EQ(SpinStep(0, -1, 0.1, 0, 10, false), 0);
    EXPECT_DOUBLE_EQ(SpinStep(0, -1, 0.1, 0, 10, true), 10);
    EXPECT_DOUBLE_EQ(SpinStep(9.999999999, 0, 0.1, 0, 10, false), 9.999999999); // within tolerance
    EXPECT_DOUBLE_EQ(SpinStep(10.00000000001, 0, 0.1, 0, 10, false), 10.00000000001);
    EXPECT_EQ(SpinIntSteps(0, 1000000, 1), 32767);
    EXPECT_EQ(SpinIntSteps(0, 10, 0.1), 100);
    EXPECT_EQ(SpinIntPosition(5, 0, 10, 100), 50);
    EXPECT_EQ(SpinIntPosition(-1, 0, 10, 100), 0);
    EXPECT_EQ(SpinIntPosition(11, 0, 10, 100), 100);
    EXPECT_TRUE(IsSingleDoubleFormat("%.3f kg"));
    EXPECT_TRUE(IsSingleDoubleFormat("100%% %g"));
    EXPECT_FALSE(IsSingleDoubleFormat("%s"));
    EXPECT_FALSE(IsSingleDoubleFormat("%f %f"));
    EXPECT_FALSE(IsSingleDoubleFormat("plain"));
}

TEST(CNumSpinCtrl, UpFromNinePointNineGivesTenAndStaysThere)
{
    CNumSpinCtrl spin;
    EXPECT_EQ(spin.IntSteps(), 100);
    spin.SetRangeAndDelta(0, 10, 0.1);
    spin.SetDecimalPlaces(1);
    spin.show();
    spin.setFocus();
    spin.Buddy()->setText("9.9");
    QSignalSpy delta(&spin, &CNumSpinCtrl::DeltaPos);
    QTest::keyClick(&spin, Qt::Key_Up);
    EXPECT_EQ(spin.Buddy()->text(), "10");
    QTest::keyClick(&spin, Qt::Key_Up);
    EXPECT_EQ(spin.Buddy()->text(), "10");
    EXPECT_EQ(delta.count(), 2);

    spin.setWrapping(true);
    QTest::keyClick(&spin, Qt::Key_Up);
    EXPECT_EQ(spin.Buddy()->text(), "0");
    spin.setWrapping(false);
    QTest::keyClick(&spin, Qt::Key_Down);
    EXPECT_EQ(spin.Buddy()->text(), "0");
}

TEST(CNumSpinCtrl, FormatStringsAndAZeroStep)
{
    CNumSpinCtrl spin;
    spin.SetPos(42);
    EXPECT_EQ(spin.IntPosition(), 42);
    spin.SetRangeAndDelta(0, 1000000, 0); // a zero step keeps the mirrored range
    EXPECT_EQ(spin.IntSteps(), 100);
    spin.SetRangeAndDelta(0, 1000000, 1);
    EXPECT_EQ(spin.IntSteps(), 32767);
    spin.SetFormatString(std::string("%.3f kg"));
    spin.SetPos(1.5);
    EXPECT_EQ(spin.Buddy()->text(), qrn::test::UserText("1.500 kg"));
    EXPECT_DOUBLE_EQ(spin.GetPos(), 1.5);
    spin.SetFormatString(std::string("%s %n"));
    spin.SetPos(2.25);
    EXPECT_EQ(spin.Buddy()->text(), qrn::test::UserText("2.25"));
    spin.Buddy()->setText("abc");
    EXPECT_DOUBLE_EQ(spin.GetPos(), 0);
}

// ---- clock --------------------------------------------------------------------------

TEST(ClockMath, PositionsAroundTheDial)
{
    const CPoint c(100, 100);
    EXPECT_EQ(ClockPositionFromPoint(c, CPoint(100, 50)), 0);
    EXPECT_EQ(ClockPositionFromPoint(c, CPoint(150, 100)), 15);
    EXPECT_EQ(ClockPositionFromPoint(c, CPoint(100, 150)), 30);
    EXPECT_EQ(ClockPositionFromPoint(c, CPoint(50, 100)), 45);
    EXPECT_EQ(ClockPositionFromPoint(c, CPoint(102, 50)), 1); // a little clockwise of twelve
    EXPECT_EQ(ClockPointAt(c, 0, 50), CPoint(100, 50));
    EXPECT_EQ(ClockPointAt(c, 15, 50), CPoint(150, 100));
    EXPECT_EQ(ClockTickWidth(59), 2);
    EXPECT_EQ(ClockTickWidth(100), 5);
}

TEST(ClockCtrl, SetTimeWrapsAndDraggingTheHandsNotifies)
{
    ClockCtrl clock;
    clock.resize(200, 200);
    clock.SetTime(13, 75, 61);
    EXPECT_EQ(clock.GetHour(), 1);
    EXPECT_EQ(clock.GetMinute(), 15);
    EXPECT_EQ(clock.GetSecond(), 1);
    clock.show();
    clock.RecalcLayout();
    QSignalSpy changed(&clock, &ClockCtrl::TimeChanged);

    // The minute hand points right (15): grab it near its tip, drag it down.
    QTest::mousePress(&clock, Qt::LeftButton, {}, QPoint(170, 100));
    EXPECT_TRUE(clock.IsDraggingMinute());
    QTest::mouseMove(&clock, QPoint(100, 170));
    EXPECT_EQ(clock.GetMinute(), 30);
    EXPECT_EQ(changed.count(), 0); // posted, not sent
    QCoreApplication::processEvents();
    ASSERT_EQ(changed.count(), 1);
    const auto notify = changed.at(0).at(0).value<ClockNotify>();
    EXPECT_EQ(notify.code, 1);
    EXPECT_EQ(notify.minute, 30);
    EXPECT_EQ(notify.hour, 1);
    EXPECT_TRUE(notify.dragging);
    QTest::mouseRelease(&clock, Qt::LeftButton, {}, QPoint(100, 170));
    EXPECT_FALSE(clock.IsDraggingMinute());

    // Hour hand (1 o'clock plus 30/12 = position 7): drag it to 59.
    const auto hourHand = clock.GetHandPolygon(1, ClockCtrl::HOUR_HAND);
    const QPoint tip(hourHand[2].x, hourHand[2].y);
    const QPoint onHand((tip.x() * 3 + 100) / 4, (tip.y() * 3 + 100) / 4);
    QTest::mousePress(&clock, Qt::LeftButton, {}, onHand);
    EXPECT_TRUE(clock.IsDraggingHour());
    QTest::mouseMove(&clock, QPoint(89, 31));
    EXPECT_EQ(clock.GetHour(), 11);
    QTest::mouseRelease(&clock, Qt::LeftButton, {}, QPoint(89, 31));

    // Away from the hands only the unseen second changes, without a notice.
    QCoreApplication::processEvents();
    const int before = changed.count();
    QTest::mouseClick(&clock, Qt::LeftButton, {}, QPoint(100, 10));
    QCoreApplication::processEvents();
    EXPECT_EQ(clock.GetSecond(), 0);
    EXPECT_EQ(changed.count(), before);
    EXPECT_EQ(clock.GetMinute(), 30);
}

TEST(ClockCtrl, ReadOnlyClockIgnoresTheMouseAndPaintsItsFace)
{
    ClockCtrl clock;
    clock.resize(100, 100);
    clock.SetFaceColor(RGB(255, 255, 0));
    clock.SetEditable(false);
    clock.show();
    QTest::mousePress(&clock, Qt::LeftButton, {}, QPoint(85, 50));
    EXPECT_FALSE(clock.IsDraggingMinute());
    QTest::mouseClick(&clock, Qt::LeftButton, {}, QPoint(50, 5));
    EXPECT_EQ(clock.GetSecond(), 0);
    const QImage shot = clock.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(30, 70)), QColor(255, 255, 0)); // the face
    EXPECT_EQ(clock.TickWidth(), 2);                          // radius 50
}

// ---- coloured static and splitter ------------------------------------------------

TEST(CColorStatic, DefaultHeadingIsBoldTenPointArial)
{
    CColorStatic label("How-To Video Links:");
    label.show();
    EXPECT_EQ(label.font().pixelSize(), 13);
    EXPECT_EQ(label.font().weight(), QFont::Bold);
    // "Arial", drawn with the program's face for it.
    EXPECT_EQ(label.font().family(), "Liberation Sans");
    LOGFONT lf{};
    label.GetLogFont(&lf);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    lf.lfHeight = 140;
    label.SetLogFont(lf);
    EXPECT_EQ(label.font().pixelSize(), 19); // 14 points at 96 dpi
    EXPECT_EQ(ColorStaticFontHeight(140, 96), -19);

    label.SetBkColor(RGB(0, 0, 128));
    label.SetTextColor(RGB(255, 255, 255));
    const QImage shot = label.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(shot.width() - 1, 0)), QColor(0, 0, 128));
}

TEST(CustomSplitter, PostsToTheMainWindowOnEveryRelease)
{
    MessageTarget main;
    int heard = 0;
    WPARAM who = 0;
    main.SetHandler(SplitterMovedMessage(), [&](Message& m) {
        ++heard;
        who = m.wParam;
        return LRESULT{0};
    });
    CustomSplitter splitter(Qt::Horizontal);
    splitter.addWidget(new QLabel("panel"));
    splitter.addWidget(new QLabel("chart"));
    splitter.resize(400, 200);
    splitter.show();
    QSplitterHandle* handle = splitter.handle(1);
    ASSERT_NE(handle, nullptr);

    // Without a main window nothing is posted.
    QTest::mouseClick(handle, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, 0);

    CustomSplitter::SetMainWindowTarget(main.Handle());
    QTest::mouseClick(handle, Qt::LeftButton); // no movement
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(who, reinterpret_cast<WPARAM>(&splitter));
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(1, 50));
    QTest::mouseMove(handle, QPoint(40, 50));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(40, 50));
    QTest::mouseClick(handle, Qt::RightButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, 2);
    CustomSplitter::SetMainWindowTarget({});
    EXPECT_EQ(RegisterWindowMessage(kSplitterMovedMessageName), SplitterMovedMessage());
}

} // namespace
