// The Account tab in the sizes the main window gives it: every caption and
// list item shows whole, no control lies over another or outside the tab,
// and the overview list keeps rows to read.
#include "tests/account_ui/panel/PanelFixture.h"
#include "tests/support/WidgetName.h"

#include "controls/CExtendedListCtrl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include <string>

using namespace qrn::test;

namespace {

// The controls shown on the page, those inside its group boxes included.
std::vector<QWidget*> ShownControls(QWidget* page)
{
    std::vector<QWidget*> controls;
    for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isVisibleTo(page))
            continue;
        if (qobject_cast<QGroupBox*>(w)) {
            for (QWidget* inside : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (inside->isVisibleTo(page))
                    controls.push_back(inside);
            continue;
        }
        controls.push_back(w);
    }
    return controls;
}

// Where a control lies on the page.
QRect OnPage(QWidget* page, QWidget* w)
{
    return QRect(w->mapTo(page, QPoint(0, 0)), w->size());
}

// What a control needs to show its text whole: its size hint's width (a
// combo box's hint holds its longest item).
bool ShowsTextWhole(QWidget* w)
{
    if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w))
        return w->width() >= w->sizeHint().width() && w->height() >= w->minimumSizeHint().height();
    return true;
}

std::vector<std::string> FitFaults(ControlTabAccount& tab)
{
    QCoreApplication::processEvents();
    std::vector<std::string> faults;
    const QRect inside(QPoint(0, 0), tab.size());
    const std::vector<QWidget*> controls = ShownControls(&tab);
    for (QWidget* w : controls) {
        if (!ShowsTextWhole(w))
            faults.push_back(WidgetName(w) + " cut: " + std::to_string(w->width()) + " of " +
                             std::to_string(w->sizeHint().width()));
        if (!inside.contains(OnPage(&tab, w)))
            faults.push_back(WidgetName(w) + " outside the tab");
    }
    for (std::size_t a = 0; a < controls.size(); ++a)
        for (std::size_t b = a + 1; b < controls.size(); ++b)
            if (OnPage(&tab, controls[a]).intersects(OnPage(&tab, controls[b])))
                faults.push_back(WidgetName(controls[a]) + " over " + WidgetName(controls[b]));
    // Every control of the order group lies inside its box.
    const QRect group = tab.OrderGroup()->geometry();
    for (QWidget* w : {static_cast<QWidget*>(tab.BuyButton()), static_cast<QWidget*>(tab.SellButton()),
                       static_cast<QWidget*>(tab.QuantityField()), static_cast<QWidget*>(tab.OrderTypeList()),
                       static_cast<QWidget*>(tab.RateField()), static_cast<QWidget*>(tab.TrailingStopBox()),
                       static_cast<QWidget*>(tab.TrailKindList()), static_cast<QWidget*>(tab.TrailAmountField()),
                       static_cast<QWidget*>(tab.ConfirmButton())})
        if (!group.contains(OnPage(&tab, w)))
            faults.push_back(WidgetName(w) + " outside the order group");
    // Every field name shows whole when the tab is wide enough for it.
    if (tab.width() >= 300) {
        const QFontMetrics metrics(tab.OverviewList()->font());
        for (int row = 0; row < tab.OverviewList()->model()->rowCount(); ++row) {
            const QString name = QString::fromStdString(tab.OverviewText(row, 0));
            if (metrics.horizontalAdvance(name) + 4 > tab.OverviewList()->columnWidth(0))
                faults.push_back("overview field \"" + name.toStdString() + "\" cut");
        }
    }
    // The overview list shows rows to read, not just its header.
    CExtendedListCtrl* list = tab.OverviewList();
    const int rows = list->viewport()->height() / std::max(1, list->verticalHeader()->defaultSectionSize());
    if (rows < 6)
        faults.push_back("overview list shows " + std::to_string(rows) + " rows (" +
                         std::to_string(list->viewport()->height()) + " pixels of " + std::to_string(list->height()) +
                         ", header " + std::to_string(list->horizontalHeader()->height()) + ")");
    return faults;
}

class AccountTabFit : public PanelFixture, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(AccountTabFit, EveryTextShowsWholeAndTheListKeepsItsRows)
{
    StartBook(GetParam());
    // A pane smaller than the tab's least size scrolls it (the panel holds
    // the tab in a scroll area); that size stays within a panel's reach.
    const QSize least = tab->minimumSizeHint();
    EXPECT_LE(least.width(), 300);
    EXPECT_LE(least.height(), 520);
    // The main window's panel at its default size (a short pane), the tab's
    // design size, and larger panes.
    const QSize sizes[] = {{450, 200}, {225, 424}, {300, 470}, {450, 430}, {450, 800}};
    for (const QSize& pane : sizes) {
        const QSize size = pane.expandedTo(least);
        tab->resize(size);
        for (const std::string& fault : FitFaults(*tab))
            ADD_FAILURE() << size.width() << "x" << size.height() << ": " << fault;
    }
    // A taller tab gives its room to the list.
    tab->resize(450, least.height() + 10);
    QCoreApplication::processEvents();
    // The quote panel grows back to its design height, the list takes the rest.
    const int shortList = tab->OverviewList()->height() + tab->QuotePanel()->height();
    tab->resize(450, least.height() + 380);
    QCoreApplication::processEvents();
    EXPECT_EQ(tab->OverviewList()->height() + tab->QuotePanel()->height(), shortList + 370);
    EXPECT_GT(tab->OverviewList()->height(), shortList - tab->QuotePanel()->height() + 300);
    EXPECT_EQ(tab->OverviewList()->geometry().bottom(), least.height() + 380 - 3);
}

INSTANTIATE_TEST_SUITE_P(StocksAndForex, AccountTabFit, ::testing::Values(0, 1));
