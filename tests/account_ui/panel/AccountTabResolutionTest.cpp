// The Account tab's parts that are drawn through an image (the overview's
// cells and the quote panel) at the screen's device-pixel ratio: each shows
// on the screen as sharp as a drawing made straight at the screen's
// resolution, no column of a glyph doubled, no line smeared over two device
// pixels. A ctest entry of its own runs this at QT_SCALE_FACTOR=1.25.
#include "tests/account_ui/panel/PanelFixture.h"
#include "tests/support/DevicePixels.h"

#include "controls/CExtendedListCtrl.h"

#include <QCoreApplication>
#include <QPixmap>

#include <functional>
#include <string>
#include <vector>

using namespace qrn::test;

namespace {

// A part of a widget the tab draws through an image, and that drawing made
// straight into a context.
struct DrawnPart {
    QWidget* widget = nullptr;
    QRect area;          // in the widget, logical pixels
    QColor background;   // what the widget shows behind the drawing
    std::function<void(CDC&)> draw;
};

struct PartCase {
    const char* name;
    std::function<DrawnPart(ControlTabAccount&)> find;
};

DrawnPart OverviewCell(ControlTabAccount& tab, int row, int column)
{
    CExtendedListCtrl* list = tab.OverviewList();
    const QRect cell = list->GetCellRect(row, column).value_or(QRect());
    const std::string text = tab.OverviewText(row, column);
    const CellAlign align = list->ColumnCellAlign(column);
    const COLORREF back = list->BackgroundColor();
    return {list->viewport(), cell, QColor(GetRValue(back), GetGValue(back), GetBValue(back)),
            [list, text, align, cell](CDC& dc) {
                list->DrawCell(dc, CRect(0, 0, cell.width(), cell.height()), text, align);
            }};
}

const std::vector<PartCase>& PartCases()
{
    static const std::vector<PartCase> cases = {
        {"an overview field's name", [](ControlTabAccount& tab) { return OverviewCell(tab, 0, 0); }},
        {"an overview value", [](ControlTabAccount& tab) { return OverviewCell(tab, 1, 1); }},
        {"the quote panel",
         [](ControlTabAccount& tab) {
             ControlTabAccount* owner = &tab;
             QWidget* panel = tab.QuotePanel();
             const QRect area(QPoint(0, 0), panel->size());
             return DrawnPart{panel, area, Qt::black, [owner, area](CDC& dc) {
                                  owner->DrawQuotePanel(dc, CRect(0, 0, area.width(), area.height()));
                              }};
         }},
    };
    return cases;
}

class AccountTabResolution : public PanelFixture {};

} // namespace

TEST_F(AccountTabResolution, PartsDrawnThroughAnImageShowAtTheScreensResolution)
{
    StartBook(0);
    AddChart("IBM", DailyBars({101.25, 102.5, 99.75, 103.125}, 1.5), 2);
    tab->resize(450, 600);
    QCoreApplication::processEvents();
    for (const PartCase& part : PartCases()) {
        SCOPED_TRACE(part.name);
        const DrawnPart drawn = part.find(*tab);
        ASSERT_FALSE(drawn.area.isEmpty());
        ExpectShownAtTheScreensResolution(*drawn.widget, drawn.area, drawn.background, drawn.draw,
                                          "account-resolution-" + std::to_string(&part - PartCases().data()));
    }
}
