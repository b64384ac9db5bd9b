// How the drawing-tool pages lay out their rows: the title with its line
// beside it, the controls that share a row, the font styles as pictures, and
// a page in a pane shorter than its rows scrolled, never squeezed.
#include "controls/CScrollDialog.h"
#include "prefs/ControlTabPrefs.h"
#include "prefs/TablePage.h"
#include "prefs/ToolPages.h"
#include "prefs/pages/tools/ToolPageFactory.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tools/ToolType.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>

#include <vector>

namespace prefs {
namespace {

using namespace qrn::test;

class ToolPageLayout : public PrefsFixture {
protected:
    std::unique_ptr<TablePage> Make(int kind, QSize size = {320, 900})
    {
        std::unique_ptr<HostedPage> hosted = MakeToolPrefsPage(ToolPageOfKind(kind)->prefsPage, book.Source());
        auto* table = dynamic_cast<TablePage*>(hosted.get());
        if (!table)
            return nullptr;
        hosted.release();
        std::unique_ptr<TablePage> page(table);
        EXPECT_TRUE(page->Create(0, nullptr));
        page->resize(size);
        page->show();
        page->Column()->activate();
        return page;
    }
    static int Middle(const QWidget* w) { return w->geometry().center().y(); }

    FakeBook book;
};

// Every tool page built from a table: Help at the top left, then the title
// with a sunken line beside it.
TEST_F(ToolPageLayout, TheTitleHasItsSeparatorBesideIt)
{
    for (const ToolPageRow& row : ToolPageRows()) {
        std::unique_ptr<TablePage> page = Make(row.kind);
        if (!page)
            continue;  // the flag page is laid out by hand
        SCOPED_TRACE(row.className);
        const QLabel* title = nullptr;
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            if (label->text() == QString::fromLatin1(row.title))
                title = label;
        }
        ASSERT_NE(title, nullptr);
        const QWidget* help = page->Control(row.kind == TOOL_FLAG ? 1212 : 1210);
        ASSERT_NE(help, nullptr);
        EXPECT_LT(Middle(help), Middle(title));
        bool lineBeside = false;
        for (const QFrame* frame : page->findChildren<QFrame*>()) {
            if (frame->frameShape() == QFrame::HLine && std::abs(Middle(frame) - Middle(title)) <= 2 &&
                frame->geometry().left() > title->geometry().right())
                lineBeside = true;
        }
        EXPECT_TRUE(lineBeside);
    }
}

struct SharedRow {
    int kind;
    std::vector<int> ids;  // left to right on one row
};

const SharedRow kRows[] = {
    {TOOL_CROSSHAIR, {1162, 1160, 1434, 1087}},
    {TOOL_CHANNEL, {1162, 1160, 1434, 1085}},
    {TOOL_PERCENTRULER, {1163, 1160, 1434, 1085}},
    {TOOL_MULTIFAN, {1160, 1008, 1434, 1085}},
    {TOOL_MULTILINE, {1160, 1008, 1434, 1085}},
    {TOOL_ELLIOTWAVE, {1160, 1008, 1434, 1085}},
    {TOOL_ONETWOTHREE, {1160, 1008, 1434, 1085}},
    {TOOL_ONETWOTHREE, {1658, 1660}},
    {TOOL_ONETWOTHREE, {1668, 1667}},
    {TOOL_HEADSHOULDER, {1160, 1434, 1085}},
    {TOOL_FIBRULER, {1160, 1434, 1482}},
    {TOOL_FIBARC, {1160, 1434, 1085}},
    {TOOL_FIBTIMEZONE, {1160, 1434, 1085}},
    {TOOL_DAYCALC, {1160, 1434, 1085}},
    {TOOL_GANNFAN, {1160, 1434, 1085}},
    {TOOL_PITCHFORK, {1424, 1425}},
    {TOOL_PITCHFORK, {1430, 1431}},
    {TOOL_PITCHFORK, {1432, 1434, 1085}},
    {TOOL_DOLLARCALC, {1160, 1434, 1085}},
    {TOOL_DOLLARCALC, {1506, 1507}},  // "Pips" beside them is hidden in stocks mode
    {TOOL_RISKREWARD, {1160, 1434, 1085}},
    {TOOL_LINE, {1162, 1163, 1176}},
};

TEST_F(ToolPageLayout, ControlsThatShareARowStandSideBySide)
{
    for (const SharedRow& row : kRows) {
        std::unique_ptr<TablePage> page = Make(row.kind);
        ASSERT_NE(page, nullptr);
        SCOPED_TRACE(ToolPageOfKind(row.kind)->className);
        const QWidget* first = page->Control(row.ids.front());
        ASSERT_NE(first, nullptr);
        int right = first->geometry().right();
        for (std::size_t i = 1; i < row.ids.size(); ++i) {
            const QWidget* next = page->Control(row.ids[i]);
            ASSERT_NE(next, nullptr) << row.ids[i];
            EXPECT_TRUE(next->geometry().top() <= Middle(first) && Middle(first) <= next->geometry().bottom())
                << row.ids[i];
            EXPECT_GT(next->geometry().left(), right) << row.ids[i];
            right = next->geometry().right();
        }
    }
}

// A pane 360 pixels wide holds every row of every tool page: the three pen
// boxes of the Line row share it, and no page scrolls sideways.
TEST_F(ToolPageLayout, EveryPageFitsANarrowPaneWithoutScrollingSideways)
{
    for (const ToolPageRow& row : ToolPageRows()) {
        std::unique_ptr<TablePage> page = Make(row.kind, {360, 900});
        if (!page)
            continue;
        SCOPED_TRACE(row.className);
        EXPECT_FALSE(page->HorizontalBar()->isVisible());
        EXPECT_EQ(page->HorizontalMaximum(), 0);
        for (const QWidget* control : page->findChildren<QWidget*>(QRegularExpression("^ctl_"))) {
            if (control->isVisible()) {
                EXPECT_LE(control->mapTo(page.get(), control->rect().bottomRight()).x(), 360)
                    << control->objectName().toStdString();
            }
        }
    }
}

// A label in front of a value: on the value's row, to its left.
TEST_F(ToolPageLayout, ALabelStandsInFrontOfItsValue)
{
    const std::pair<int, std::pair<const char*, int>> cases[] = {
        {TOOL_DOLLARCALC, {"Quantity", 1203}},     {TOOL_DOLLARCALC, {"Point 2 Price", 1444}},
        {TOOL_RISKREWARD, {"Reward Color", 1209}}, {TOOL_RISKREWARD, {"Point 4 Price", 1446}},
        {TOOL_ARROW, {"Arrow Point", 1008}},       {TOOL_LINE, {"Parallel Extensions", 1008}},
    };
    for (const auto& [kind, labelAndId] : cases) {
        std::unique_ptr<TablePage> page = Make(kind);
        const QWidget* value = page->Control(labelAndId.second);
        ASSERT_NE(value, nullptr);
        const QLabel* label = nullptr;
        for (const QLabel* l : page->findChildren<QLabel*>()) {
            if (l->text() == QString::fromLatin1(labelAndId.first))
                label = l;
        }
        ASSERT_NE(label, nullptr) << labelAndId.first;
        EXPECT_LE(std::abs(Middle(label) - Middle(value)), 3) << labelAndId.first;
        EXPECT_LT(label->geometry().right(), value->geometry().left()) << labelAndId.first;
    }
}

// Bold, Italic, Underline, Strikeout and the three justifications are
// pictures on push buttons; the caption stays as the tool tip.
TEST_F(ToolPageLayout, FontStylesAndJustificationsShowPictures)
{
    const std::pair<int, std::vector<std::pair<int, const char*>>> cases[] = {
        {TOOL_TEXT,
         {{1434, "Bold"}, {1085, "Italic"}, {1087, "Underline"}, {1086, "Strikeout"}, {1467, "LJustify"},
          {1468, "CJustify"}, {1469, "RJustify"}}},
        {TOOL_CROSSHAIR, {{1434, "Bold"}, {1087, "Italic"}}},
        {TOOL_FIBRULER, {{1434, "Bold"}, {1482, "Italic"}}},
    };
    for (const auto& [kind, buttons] : cases) {
        std::unique_ptr<TablePage> page = Make(kind);
        for (const auto& [id, caption] : buttons) {
            auto* button = page->Ctl<QAbstractButton>(id);
            ASSERT_NE(button, nullptr) << id;
            EXPECT_FALSE(button->icon().isNull()) << id;
            EXPECT_TRUE(button->text().isEmpty()) << id;
            EXPECT_EQ(button->toolTip().toStdString(), caption);
            EXPECT_TRUE(button->isCheckable()) << id;
        }
    }
}

// A pane shorter than the page's rows: the page scrolls and every control
// keeps the height it has on a tall pane.
TEST_F(ToolPageLayout, AShortPaneScrollsThePageInsteadOfSqueezingIt)
{
    std::unique_ptr<TablePage> tall = Make(TOOL_ONETWOTHREE);
    std::unique_ptr<TablePage> page = Make(TOOL_ONETWOTHREE, {320, 150});
    EXPECT_TRUE(page->VerticalBar()->isVisible());
    EXPECT_GT(page->VerticalMaximum(), 0);
    for (const int id : {1174, 1158, 1160, 1661, 1668, 1682}) {
        EXPECT_EQ(page->Control(id)->height(), tall->Control(id)->height()) << id;
        EXPECT_GE(page->Control(id)->height(), page->Control(id)->minimumSizeHint().height()) << id;
    }
    const int before = page->Control(1682)->mapTo(page.get(), QPoint(0, 0)).y();
    page->OnVScroll(SB_BOTTOM, 0, page->VerticalBar());
    EXPECT_LT(page->Control(1682)->mapTo(page.get(), QPoint(0, 0)).y(), before);
}

} // namespace
} // namespace prefs
