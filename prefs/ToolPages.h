// The drawing-tool pages: one row per tool kind 0 to 25 (class, kind, dialog,
// title, help context, host page index), the table frame every tool page
// starts from, and the page class that runs a tool page's table.
#pragma once

#include "prefs/PageTable.h"
#include "prefs/PrefsBook.h"
#include "prefs/TablePage.h"
#include "prefs/ToolPolicy.h"

#include <span>

namespace prefs {

struct ToolPageRow {
    const char* className;
    int kind;
    int templateId;
    const char* title;
    int helpContext;  // 102 plus the kind
    int prefsPage;    // the host's page index
};

std::span<const ToolPageRow> ToolPageRows();
// The row of a tool kind; null for kinds without a page (26 Zoom and beyond).
const ToolPageRow* ToolPageOfKind(int kind);

// The help button (1210) of a tool page.
ControlList ToolHelp(const ToolPageRow& row, int helpId = 1210);
// The "Line" row and "Snap" (1435) every tool page but Text and Flag carries.
ControlList ToolLineRow(int colorId = 1170, int styleId = 1171, int widthId = 1325);
ControlSpec ToolSnap(int id = 1435);

class ToolPrefsPage : public TablePage {
public:
    ToolPrefsPage(const ToolPageRow& row, ControlList controls, BookSource book, ToolPageExtras extras = {});

    const ToolPageRow& Row() const { return m_row; }

private:
    const ToolPageRow& m_row;
};

} // namespace prefs
