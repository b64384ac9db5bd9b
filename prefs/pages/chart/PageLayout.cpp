/*
 * Inserts a widget right after its anchor, searching the layouts of the anchor's parent first and
 * then those of the page.
 */
#include "prefs/pages/chart/PageLayout.h"

#include <QBoxLayout>
#include <QWidget>

namespace prefs {

namespace {

bool InsertAfter(QLayout* layout, QWidget* anchor, QWidget* extra)
{
    if (!layout)
        return false;
    if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        const int at = box->indexOf(anchor);
        if (at >= 0) {
            box->insertWidget(at + 1, extra);
            return true;
        }
    }
    // Widget and spacer items return a null layout, which the check at the top turns into false.
    for (int i = 0; i < layout->count(); ++i) {
        if (InsertAfter(layout->itemAt(i)->layout(), anchor, extra))
            return true;
    }
    return false;
}

} // namespace

void PlaceBeside(QWidget* page, QWidget* anchor, QWidget* extra)
{
    // The rows of a page of fixed design lie in a body inside the page.
    QWidget* holder = anchor && anchor->parentWidget() ? anchor->parentWidget() : page;
    if (extra->parentWidget() != holder)
        extra->setParent(holder);
    if (InsertAfter(holder->layout(), anchor, extra))
        return;
    if (InsertAfter(page->layout(), anchor, extra))
        return;
    // No box layout held the anchor, so extra loses its place beside it; with no page layout it is
    // only parented.
    if (page->layout())
        page->layout()->addWidget(extra);
}

} // namespace prefs
