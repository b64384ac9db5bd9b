// The order display page: the words of the selected order's label, its font
// and colours, the colours of filled and not-filled orders and the outline.
#pragma once

#include "prefs/PrefsBook.h"
#include "prefs/TablePage.h"

namespace prefs {

class ControlTabPrefsOrders : public TablePage {
public:
    static constexpr int kTemplateId = 1237;

    explicit ControlTabPrefsOrders(BookSource book);

    static PageSpec Spec();
};

} // namespace prefs
