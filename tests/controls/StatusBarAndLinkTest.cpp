#include "controls/CHyperLink.h"
#include "controls/CStatusBarACT.h"

#include "foundation/SystemFunctions.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "platform/framework/SoundService.h"
#include "platform/framework/StringTable.h"
#include "platform/framework/UrlOpener.h"
#include "tests/support/NoBrowser.h"

#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(PaneFlags, DefaultsAndFiringRules)
{
    // Clickable alone names neither a button nor a kind of press, so the left button and the
    // double click are filled in. Flags such as 0x1202 come back unchanged.
    EXPECT_EQ(NormalizePaneFlags(SBACT_CLICKABLE), SBACT_CLICKABLE | SBACT_ON_DBLCLICK | SBACT_LEFT);
    EXPECT_EQ(NormalizePaneFlags(0x1202), 0x1202u);
    struct Case { UINT flags; UINT message; bool fires; };
    // The cases differ by single bits where they can: 0x1202 fires on a left press, but 0x1200,
    // without the 0x2 bit, does not. Adding 0x2000 to get 0x3202 makes the right press fire as
    // well.
    const Case cases[] = {{0x1202, WM_LBUTTONDOWN, true},   {0x1202, WM_LBUTTONDBLCLK, false},
                          {0x120A, WM_LBUTTONDOWN, true},   {NormalizePaneFlags(SBACT_CLICKABLE), WM_LBUTTONDBLCLK, true},
                          {NormalizePaneFlags(SBACT_CLICKABLE), WM_LBUTTONDOWN, false},
                          {0x1202, WM_RBUTTONDOWN, false},  {0x3202, WM_RBUTTONDOWN, true},
                          {0x4302, WM_MBUTTONDBLCLK, true}, {0x1200, WM_LBUTTONDOWN, false}};
    for (const Case& c : cases)
        EXPECT_EQ(PaneFires(c.flags, c.message), c.fires) << std::hex << c.flags << " " << c.message;
    // Only the first line feed splits the text; later ones stay in the second part as line breaks
    // of the tooltip.
    const auto split = SplitPaneText("1.2345\nOpen price\nof the bar");
    EXPECT_EQ(split.first, "1.2345");
    EXPECT_EQ(split.second, "Open price\nof the bar");
    // Text without a line feed gives no second part at all, which is different from an empty one:
    // SetPaneText keeps the old tooltip in that case.
    EXPECT_FALSE(SplitPaneText("plain").second.has_value());
}

// A shown window with a bar of three panes: 0 is the message pane without flags, 1 has a text, a
// tooltip and explicit flags, and 2 is clickable with a hand cursor but names no button or press.
struct Bar {
    Bar()
    {
        StringTable::Add(59137, "Ready");
        StringTable::Add(34100, "Open");
        StringTable::Add(34101, "Online");
        StringTable::Add(34200, "Open price");
        bar = new CStatusBarACT(&frame);
        frame.setStatusBar(bar);
        // The first number is both the command a pane sends and the string id of its text, the
        // second the string id of its tooltip, and the third its flags.
        const SBACTPANEINFO panes[] = {{0, 0, 0, 0}, {34100, 34200, 0x1203, 0}, {34101, 0, SBACT_CLICKABLE | SBACT_HAND_CURSOR, 0}};
        EXPECT_TRUE(bar->SetPanes(panes, 3));
        frame.resize(600, 200);
        frame.show();
        // The pane rectangles come from the layout, so the pending show and resize events have to
        // run before a test asks for a centre to press.
        QCoreApplication::processEvents();
    }
    QPoint Centre(int pane) const { return bar->PaneRect(pane).center(); }

    QMainWindow frame;
    // Owned by the frame as its child, so it is not deleted here and must not be used after the
    // frame is gone.
    CStatusBarACT* bar;
};

TEST(CStatusBarACT, PanesFireTheirCommandOnTheirOwnKindOfPress)
{
    Bar b;
    QSignalSpy commands(b.bar, &CStatusBarACT::Command);
    EXPECT_EQ(b.bar->GetPaneFlags(1), 0x1203u);
    EXPECT_EQ(b.bar->GetPaneText(1), "Open");
    EXPECT_EQ(b.bar->GetPaneTooltip(1), "Open price");

    QTest::mousePress(b.bar, Qt::LeftButton, {}, b.Centre(1));
    ASSERT_EQ(commands.count(), 1);
    // The low word is the pane's command and the high word the mouse message: 34100 is 0x8534, so
    // with WM_LBUTTONDOWN, 0x0201, the value is 0x02018534.
    EXPECT_EQ(commands.at(0).at(0).value<WPARAM>(), MAKEWPARAM(34100, 0x0201));
    EXPECT_EQ(commands.at(0).at(1).value<LPARAM>(), 0);
    QTest::mouseRelease(b.bar, Qt::LeftButton, {}, b.Centre(1));
    QTest::mouseDClick(b.bar, Qt::LeftButton, {}, b.Centre(1));
    EXPECT_EQ(commands.count(), 2); // the press of the double click, not the double click itself

    commands.clear();
    QTest::mouseDClick(b.bar, Qt::LeftButton, {}, b.Centre(2)); // clickable alone: double clicks only
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).value<WPARAM>(), MAKEWPARAM(34101, 0x0203));

    // Cleared so that the count below covers the following four presses alone. Pane 1 has no right
    // button bit, and the last press lands one pixel left of its rectangle.
    commands.clear();
    QTest::mouseClick(b.bar, Qt::RightButton, {}, b.Centre(1));
    QTest::mouseClick(b.bar, Qt::LeftButton, {}, b.Centre(0));                       // message pane: no flags fire
    QTest::mouseClick(b.bar, Qt::LeftButton, {}, QPoint(b.bar->width() - 2, 5));      // size grip
    QTest::mouseClick(b.bar, Qt::LeftButton, {}, QPoint(b.bar->PaneRect(1).left() - 1, b.Centre(1).y()));
    EXPECT_EQ(commands.count(), 0);
}

TEST(CStatusBarACT, TextCarriesTheTooltipAndFittingPanesFollowTheirText)
{
    Bar b;
    // Replaces the flags pane 1 was made with; from here its width follows its text, with no call
    // to SetPaneWidth.
    b.bar->SetPaneFlags(1, SBACT_FIT_TEXT | SBACT_CLICKABLE);
    b.bar->SetPaneText(1, "1.2345\nOpen price");
    EXPECT_EQ(b.bar->GetPaneText(1), "1.2345");
    EXPECT_EQ(b.bar->PaneLabel(1)->text(), "1.2345");
    EXPECT_EQ(b.bar->GetPaneTooltip(1), "Open price");
    UINT id = 0, style = 0;
    int narrow = 0;
    b.bar->GetPaneInfo(1, id, style, narrow);
    b.bar->SetPaneText(1, "1.23456789012");
    EXPECT_EQ(b.bar->GetPaneTooltip(1), "Open price"); // no line feed: tooltip kept
    int wide = 0;
    b.bar->GetPaneInfo(1, id, style, wide);
    EXPECT_GT(wide, narrow);
    EXPECT_EQ(id, 34100u);

    // An empty tooltip is accepted and removes the present one, so the call succeeds and the pane
    // then has none.
    EXPECT_TRUE(b.bar->SetPaneTooltip(1, std::string()));
    EXPECT_FALSE(b.bar->HasPaneTooltip(1));
    // With three panes the valid indices are 0 to 2. Setters refuse others by returning false, and
    // the flag getter returns 0.
    EXPECT_FALSE(b.bar->SetPaneTooltip(3, std::string("x")));
    EXPECT_FALSE(b.bar->SetPaneFlags(-1, 0));
    EXPECT_EQ(b.bar->GetPaneFlags(9), 0u);
    EXPECT_FALSE(b.bar->SetPanes(nullptr, 2));
}

TEST(CStatusBarACT, HandAndOwnCursorsOverPanes)
{
    Bar b;
    // Pane 1 has neither the hand flag nor a cursor of its own, so there is no answer and no shape
    // may be read from it yet.
    EXPECT_FALSE(b.bar->CursorAt(b.Centre(1)).has_value());
    ASSERT_TRUE(b.bar->CursorAt(b.Centre(2)).has_value());
    EXPECT_EQ(b.bar->CursorAt(b.Centre(2))->shape(), Qt::PointingHandCursor);
    b.bar->SetPaneCursor(1, QCursor(Qt::CrossCursor));
    EXPECT_EQ(b.bar->CursorAt(b.Centre(1))->shape(), Qt::CrossCursor);
    // CursorAt only answers a question; a real mouse move is needed to show that the bar puts the
    // pane's cursor on itself.
    QTest::mouseMove(b.bar, b.Centre(1));
    EXPECT_EQ(b.bar->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(b.bar->GetPaneCursorByID(34100)->shape(), Qt::CrossCursor);
}

// Counts the paint events a widget gets.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        // Returning false lets the event go on to the widget, so the counted label still paints as
        // usual.
        return false;
    }
};

// The status panes' update gives every pane its text and width each time: a
// pane whose text and width stay is not drawn again.
TEST(CStatusBarACT, APaneKeepingItsTextAndWidthIsNotDrawnAgain)
{
    Bar b;
    UINT id = 0, style = 0;
    int width = 0;
    b.bar->GetPaneInfo(1, id, style, width);
    // Paints left over from showing the window must be done before the counter is attached, or
    // they would be counted as redraws caused by the calls below.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    PaintCount paints(b.bar->PaneLabel(1));
    b.bar->SetPaneWidth(1, width);
    b.bar->SetPaneText(1, b.bar->GetPaneText(1));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, 0);
    // The opposite case proves that the counter sees paints at all; without it a count of 0 would
    // say little.
    b.bar->SetPaneWidth(1, width + 20);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_GT(paints.count, 0) << "a new width is drawn";
}

// A window narrower than the bar's panes: the panes named to give way are
// left out, the first named first, as far as the window needs, and show
// again as it widens; the bar asks for no more width than the panes that
// never give way, and a pane left out takes no press.
TEST(CStatusBarACT, PanesGiveWayInTheirOrderAsTheWindowNarrows)
{
    StringTable::Add(34110, "First to give way 888888");
    StringTable::Add(34111, "Second to give way 888888");
    StringTable::Add(34112, "Always shown 888888");
    QMainWindow frame;
    auto* bar = new CStatusBarACT(&frame);
    frame.setStatusBar(bar);
    // The order of giving way is told by command id, not by position: 34110 goes first although it
    // stands to the right of 34111.
    const SBACTPANEINFO panes[] = {{0, 0, 0, 0}, {34111, 0, 0x1202, 0}, {34110, 0, 0x1202, 0}, {34112, 0, 0, 0}};
    ASSERT_TRUE(bar->SetPanes(panes, 4));
    // Measured before any pane is named to give way, so it is the width that all four panes need
    // together.
    const int full = bar->minimumSizeHint().width();
    bar->SetPanesGivingWay({34110, 34111});
    const int second = bar->PaneLabel(1)->maximumWidth();
    const int first = bar->PaneLabel(2)->maximumWidth();
    // The least width has to drop with the two panes, because a main window cannot be made
    // narrower than its contents' least width and the cases below need that.
    EXPECT_LE(bar->minimumSizeHint().width(), full - first - second) << "the bar's least width";
    frame.resize(full + 40, 200);
    frame.show();
    QCoreApplication::processEvents();
    // With widths of, say, 400 in full, 120 for the first and 130 for the second, "short of one"
    // is 340: 60 are lacking and dropping the first is enough. "Short of both" is 400 - 120 - 65 =
    // 215: 185 are lacking, more than the first frees, so both go.
    const struct {
        const char* what;
        int width;
        bool firstShown;
        bool secondShown;
    } cases[] = {
        {"room for all", full + 40, true, true},
        {"short of one", full - first / 2, false, true},
        {"short of both", full - first - second / 2, false, false},
        {"room again", full + 40, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frame.resize(c.width, 200);
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->PaneShown(2), c.firstShown);
        EXPECT_EQ(bar->PaneShown(1), c.secondShown);
        EXPECT_EQ(bar->PaneLabel(2)->isVisible(), c.firstShown);
        EXPECT_EQ(bar->PaneLabel(1)->isVisible(), c.secondShown);
        EXPECT_TRUE(bar->PaneShown(3)) << "a pane that never gives way";
        // A hidden label keeps its last geometry, so this point may still lie in its old
        // rectangle; the lookup must not find the pane there while it is left out.
        EXPECT_EQ(bar->PaneFromPoint(bar->PaneLabel(2)->geometry().center()) == 2, c.firstShown);
    }
}

// ---- hyperlink ------------------------------------------------------------------------

TEST(HyperLink, ErrorTexts)
{
    EXPECT_EQ(HyperLinkErrorText(31),
              "Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename extension.");
    EXPECT_EQ(HyperLinkErrorText(26), "Unable to open hyperlink:\n\nA sharing violation occurred. ");
    // A code without a text of its own falls back to a message that carries the number.
    EXPECT_EQ(HyperLinkErrorText(4), "Unable to open hyperlink:\n\nUnknown Error (4) occurred.");
}

// With no separate address given, the link's text serves as its target. A successful open marks
// the link visited, which changes its colour, and the click is not passed on as a signal.
TEST(HyperLink, TextBecomesTargetAndAClickOpensIt)
{
    RecordingUrlOpener opener;
    ScopedService scope(opener);
    QWidget dialog;
    CHyperLink link("https://example.com/setup", &dialog);
    link.move(10, 10);
    dialog.show();
    EXPECT_EQ(link.GetURL(), "https://example.com/setup");
    EXPECT_EQ(link.CurrentColour(), RGB(0, 0, 238));
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    QSignalSpy clicked(&link, &CHyperLink::Clicked);
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(opener.Urls(), std::vector<std::string>{"https://example.com/setup"});
    EXPECT_TRUE(link.GetVisited());
    EXPECT_EQ(link.CurrentColour(), RGB(85, 26, 139));
    EXPECT_EQ(clicked.count(), 0); // consumed
}

TEST(HyperLink, AFailedOpenSaysWhyAndShowsTheLinkColour)
{
    qrn::test::NoBrowser opener;
    ScopedService scope(opener);
    ScriptedMessageBox boxes;
    ScopedService boxScope(boxes);
    RecordingSound sound;
    ScopedService soundScope(sound);
    // The answer is queued before the click, because the box is shown and answered while the click
    // is still being handled.
    boxes.Answer(IDOK);
    CHyperLink link("https://example.com");
    // Starting from visited makes the reset visible: a failed open must turn the flag and the
    // colour back, not merely leave them alone.
    link.SetVisited(true);
    link.show();
    QTest::mouseClick(&link, Qt::LeftButton);
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, HyperLinkErrorText(31) + "\n\nhttps://example.com") << "the reason, then the address";
    EXPECT_EQ(boxes.Shown()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_FALSE(link.GetVisited());
    EXPECT_EQ(link.CurrentColour(), RGB(0, 0, 238));
    ASSERT_FALSE(sound.Sounds().empty());
}

TEST(HyperLink, EmptyLinkIsAClickableLabel)
{
    RecordingUrlOpener opener;
    ScopedService scope(opener);
    CHyperLink link;
    link.resize(40, 20);
    link.show();
    QSignalSpy clicked(&link, &CHyperLink::Clicked);
    // Called directly instead of through the mouse. With no address nothing is opened, yet the
    // link still becomes visited and passes the click on as a signal.
    link.OnClicked();
    EXPECT_TRUE(opener.Urls().empty());
    EXPECT_TRUE(link.GetVisited());
    EXPECT_EQ(clicked.count(), 1);
}

TEST(HyperLink, HoverUnderlinesAndLeavingRestoresWithinATimerTick)
{
    CHyperLink link("Click Here");
    link.show();
    EXPECT_FALSE(link.IsUnderlined());
    QTest::mouseMove(&link, QPoint(3, 3));
    EXPECT_TRUE(link.IsOverControl());
    EXPECT_TRUE(link.IsUnderlined());
    EXPECT_EQ(link.CurrentColour(), RGB(255, 0, 0));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&link, &leave);
    // The end of hovering is noticed by a poll, so the test waits one full interval and 60 ms more
    // before it looks.
    QTest::qWait(CHyperLink::kHoverPollMs + 60);
    EXPECT_FALSE(link.IsOverControl());
    EXPECT_FALSE(link.IsUnderlined());
    EXPECT_EQ(link.CurrentColour(), RGB(0, 0, 238));

    link.SetUnderlineMode(CHyperLink::UNDERLINE_ALWAYS);
    EXPECT_TRUE(link.IsUnderlined());
}

TEST(HyperLink, RightAlignedLinkKeepsItsRightEdgeWhenFitted)
{
    QWidget dialog;
    CHyperLink link("Go", &dialog);
    link.setAlignment(Qt::AlignRight | Qt::AlignTop);
    link.setGeometry(50, 10, 200, 30);
    link.FitToText();
    // Qt's right edge is the last pixel inside: 50 + 200 - 1 = 249. Fitting makes the link
    // narrower, so its left edge has to move right to keep this.
    EXPECT_EQ(link.geometry().right(), 249);
    EXPECT_LT(link.width(), 200);
    EXPECT_EQ(link.height(), QFontMetrics(link.font()).height());
}

} // namespace
