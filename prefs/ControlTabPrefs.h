// The Preferences tab of the control panel: a block of four buttons and, below
// it, one settings page at a time out of 31 (chart page, indicator list,
// overlay list, 26 drawing-tool pages, session time zones, orders). It shows
// the page for what the control panel reports selected, routes its buttons to
// the page shown and keeps the pages laid out under the buttons.
#pragma once

#include "prefs/HostedPage.h"
#include "prefs/PrefsBook.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <span>

class QPushButton;

namespace prefs {

// The host's page indexes.
enum PrefsPage : int {
    PREFS_CHART = 0,
    PREFS_INDICATORS = 1,
    PREFS_OVERLAYS = 2,
    PREFS_FIRST_TOOL = 3,
    PREFS_FLAG = 28,
    PREFS_TIME_ZONES = 29,
    PREFS_ORDERS = 30,
    PREFS_PAGE_COUNT = 31,
};

struct HostPageRow {
    int index;
    const char* className;
    int templateId;
    const char* failureText;  // the creation-failure box's text
};

// The 31 rows by page index.
std::span<const HostPageRow> HostPageRows();

// The page a selection code shows: tool kinds 0 to 25 their tool page, 30 the
// orders, -27 and below the indicator list, anything else the chart page.
int PageForSelection(int code);

class ControlTabPrefs : public QDialog {
public:
    static constexpr int kTemplateId = 1132;
    static constexpr int kPageGap = 5;  // pixels between "Apply To All" and the pages

    // Makes the page of an index (the host owns it).
    using PageFactory = std::function<std::unique_ptr<HostedPage>(int index)>;

    // The program's pages for the book source.
    explicit ControlTabPrefs(BookSource book);
    ControlTabPrefs(BookSource book, PageFactory factory);
    ~ControlTabPrefs() override;

    // Creates the host's window and every page's; 0 when a page could not be
    // created (a box names it), nonzero otherwise.
    int Create(int templateId, QWidget* parent);

    void ShowPageForObject(int code);
    void LoadCurrentPage(int arg);
    void ShowChartOrOverlaysPage(int code);
    void ShowOverlaysPage(int code);
    void ShowPage(int index, int arg);

    void OnFactoryDefault();
    void OnMyDefault();
    void OnSaveAsMyDefault();
    void OnApplyToAll();

    int CurrentPage() const { return m_current; }
    HostedPage* Page(int index) const;
    QPushButton* Button(int id) const;
    const BookSource& Book() const { return m_book; }

    // Enter and Escape close nothing.
    void accept() override {}
    void reject() override {}

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildButtons();
    void LayOutPages();
    HostedPage* CurrentHostedPage() const;

    void MarkBookModified();
    BookSource m_book;
    std::array<std::unique_ptr<HostedPage>, PREFS_PAGE_COUNT> m_pages;
    int m_current = PREFS_CHART;
    QPushButton* m_factory = nullptr;
    QPushButton* m_mine = nullptr;
    QPushButton* m_applyAll = nullptr;
    QPushButton* m_save = nullptr;
};

// The program's page of an index: the pages built so far, a placeholder page
// for the others.
std::unique_ptr<HostedPage> MakePrefsPage(int index, const BookSource& book);

// What the control panel does with the host.
// A selection change: kReloadShownPage reloads the page shown with the book's redraw
// held; any other code shows the page of the selection.
void OnPrefsSelectionChange(ControlTabPrefs& host, int code);
// Carrying the chart settings to every chart.
void ApplyChartSettingsToAll(ControlTabPrefs& host);
// One of the book's update hints with the number it carries: the selection
// (HINT_SELECTION), an object's page (HINT_SHOW_TOOL_PAGE), the chart,
// session or overlay page (HINT_SHOW_SETTINGS_PAGE: -1 chart, -2 sessions,
// else an overlay) and the overlay or session page (HINT_SHOW_OVERLAY_PAGE).
// True when the hint was one of these; the control panel then shows its
// Preferences tab for the three requests to show a page.
bool OnPrefsHint(ControlTabPrefs& host, long hint, int code);

} // namespace prefs
