#include "controls/ColumnSharing.h"
#include "controls/HeaderFit.h"
#include "controls/ReportList.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <numeric>

namespace {

int Sum(const std::vector<int>& widths)
{
    return std::accumulate(widths.begin(), widths.end(), 0);
}

TEST(SharedColumnWidths, TheWidestGiveWayFirstDownToTheirNeed)
{
    struct Case {
        const char* what;
        std::vector<int> wanted, least;
        int room;
        std::vector<int> shared;
    };
    const Case cases[] = {
        {"room for all: as wanted", {50, 100, 70}, {30, 40, 40}, 300, {50, 100, 70}},
        {"room to spare: not widened", {50, 100, 70}, {30, 40, 40}, 1000, {50, 100, 70}},
        {"the widest cut to one width", {50, 100, 70}, {30, 40, 40}, 190, {50, 70, 70}},
        {"pixels over the cap go to the cut columns from the left", {50, 100, 70}, {30, 40, 40}, 185, {50, 68, 67}},
        {"cut further: the narrow ones too", {50, 100, 70}, {30, 40, 40}, 135, {45, 45, 45}},
        {"none below its need", {50, 100, 70}, {48, 40, 40}, 130, {48, 41, 41}},
        {"needs alone do not fit: the needs", {50, 100, 70}, {48, 60, 60}, 100, {48, 60, 60}},
        {"a column wanting less than its need keeps its want", {20, 100, 70}, {30, 40, 40}, 120, {20, 50, 50}},
        {"no columns", {}, {}, 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> shared = SharedColumnWidths(c.wanted, c.least, c.room);
        EXPECT_EQ(shared, c.shared);
        if (Sum(c.wanted) > c.room && Sum(c.least) < c.room) {
            EXPECT_EQ(Sum(shared), c.room) << "the columns fill the list exactly";
        }
    }
}

// A list of long-captioned columns that want more than the list has.
struct SharedList {
    SharedList()
    {
        for (const char* caption : {"Symbol", "Name", "Price", "Change", "Exchange"})
            list.InsertColumn(list.ColumnCount(), caption, Qt::AlignLeft, 60);
        list.InsertItem(0, "GOOG");
        sharing = new ColumnSharing(&list);
        sharing->SetWantedWidths({70, 175, 80, 85, 90});
    }
    void ShowAt(int width)
    {
        list.resize(width, 200);
        list.show();
        QApplication::processEvents();
    }
    // The sections' right edge, in the viewport.
    int SectionsEnd() const
    {
        const QHeaderView* header = list.horizontalHeader();
        return header->sectionViewportPosition(header->count() - 1) + header->sectionSize(header->count() - 1);
    }
    int Width(int column) const { return list.horizontalHeader()->sectionSize(column); }

    ReportList list;
    ColumnSharing* sharing = nullptr;
};

TEST(ColumnSharing, ANarrowListShowsEveryCaptionWithoutScrollingSideways)
{
    SharedList shared;
    shared.ShowAt(380);
    QHeaderView* header = shared.list.horizontalHeader();
    EXPECT_LE(shared.SectionsEnd(), shared.list.viewport()->width());
    EXPECT_FALSE(shared.list.horizontalScrollBar()->isVisible());
    for (int i = 0; i < header->count(); ++i)
        EXPECT_GE(shared.Width(i), CaptionWidth(*header, i)) << "column " << i;
    EXPECT_LT(shared.Width(1), 175) << "the widest gave way";

    // Wider again, the columns take what they want.
    shared.list.resize(700, 200);
    QApplication::processEvents();
    EXPECT_EQ(shared.Width(1), 175);
    EXPECT_EQ(shared.Width(4), 90);
}

TEST(ColumnSharing, ADividerTheUserDragsSetsWhatTheColumnWants)
{
    SharedList shared;
    shared.ShowAt(700);
    QHeaderView* header = shared.list.horizontalHeader();
    const QPoint from(header->sectionViewportPosition(0) + header->sectionSize(0) - 1, header->height() / 2);
    const QPoint to = from + QPoint(25, 0);
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), header->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &move);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_EQ(shared.Width(0), 95);
    EXPECT_EQ(shared.sharing->WantedWidths()[0], 95);
    // Kept through a narrowing and a widening of the list.
    shared.list.resize(380, 200);
    QApplication::processEvents();
    shared.list.resize(700, 200);
    QApplication::processEvents();
    EXPECT_EQ(shared.Width(0), 95);
}

// The columns to keep hold the width their texts need while the others can
// give way to their captions; when not all fit, the list scrolls sideways, no
// kept text is cut, and the list tells how much room it lacks.
TEST(ColumnSharing, KeptColumnsHoldTheirTextsAndTheListScrollsWhenTheyDoNotFit)
{
    SharedList shared;
    shared.list.SetItemText(0, 0, "MMMMMMMMMM");
    shared.list.SetItemText(0, 2, "$888888.88");
    QHeaderView* header = shared.list.horizontalHeader();
    std::vector<int> captions;
    for (int i = 0; i < header->count(); ++i)
        captions.push_back(CaptionWidth(*header, i));
    const QAbstractItemView& view = shared.list;
    const int text0 = view.sizeHintForColumn(0);
    const int text2 = view.sizeHintForColumn(2);
    ASSERT_GT(text0, captions[0]);
    ASSERT_GT(text2, captions[2]);
    shared.sharing->SetWantedWidths({text0 + 30, 175, text2 + 30, 85, 90}, {0, 2});
    shared.ShowAt(900);
    const int frame = shared.list.width() - shared.list.viewport()->width();
    // Room for both texts and every other caption.
    const int both = Sum(captions) + (text0 - captions[0]) + (text2 - captions[2]);
    std::vector<int> lacks;
    QObject::connect(shared.sharing, &ColumnSharing::ShortOfRoom, [&](int pixels) { lacks.push_back(pixels); });
    shared.list.resize(both + frame, 200);
    QApplication::processEvents();
    EXPECT_EQ(shared.Width(0), text0);
    EXPECT_EQ(shared.Width(2), text2);
    EXPECT_EQ(shared.Width(1), captions[1]);
    EXPECT_TRUE(lacks.empty());
    // Not room for both: both kept, the others at their captions, and the
    // list scrolls sideways.
    shared.list.resize(both - 10 + frame, 200);
    QApplication::processEvents();
    ASSERT_FALSE(lacks.empty());
    EXPECT_EQ(lacks.back(), 10);
    EXPECT_EQ(shared.sharing->Lacking(), 10);
    EXPECT_EQ(shared.Width(0), text0);
    EXPECT_EQ(shared.Width(2), text2);
    EXPECT_EQ(shared.Width(1), captions[1]);
    EXPECT_GT(shared.SectionsEnd(), shared.list.viewport()->width());
    EXPECT_TRUE(shared.list.horizontalScrollBar()->isVisible());
    EXPECT_GT(shared.list.horizontalScrollBar()->maximum(), 0);
}

// A kept column that wants less than its texts (a width stored before a
// monthly chart's change came with its time frame) shows them whole, shown
// or not; what it wants, the width kept in the settings, stays as it was.
TEST(ColumnSharing, AKeptColumnWantingLessThanItsTextsShowsThemWhole)
{
    SharedList shared;
    shared.list.SetItemText(0, 3, "-10.28% (M)");
    const QAbstractItemView& view = shared.list;
    const int text = view.sizeHintForColumn(3);
    ASSERT_GT(text, CaptionWidth(*shared.list.horizontalHeader(), 3) + 10);
    shared.sharing->SetWantedWidths({70, 175, 80, text - 10, 90}, {0, 2, 3});
    EXPECT_EQ(shared.Width(3), text) << "hidden";
    shared.ShowAt(900);
    EXPECT_EQ(shared.Width(3), text) << "shown with room to spare";
    EXPECT_EQ(shared.sharing->WantedWidths()[3], text - 10);
}

TEST(ColumnSharing, AHiddenListTakesTheWidthsAsWanted)
{
    SharedList shared;
    EXPECT_EQ(shared.Width(1), 175);
    shared.ShowAt(380);
    EXPECT_LE(shared.SectionsEnd(), shared.list.viewport()->width()) << "shared once it shows";
}

} // namespace
