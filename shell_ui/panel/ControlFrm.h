// The control panel: a view of the book that is a row of tabs (Charts,
// Account, Preferences, Data, Notes), showing one tab's page at a time and
// passing the book's update hints on to the pages that care.
#pragma once

#include "shell/QRNDocView.h"

#include <QTabWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ControlTabBar;
class ControlTabCharts;
class ControlTabData;
class ControlTabNotes;
class QRNDoc;
namespace prefs {
class ControlTabPrefs;
class PrefsBook;
class QrnPrefsBook;
}

// What the panel asks of its Account tab; the account's windows provide it
// (SetAccountTab). Until then the tab shows an empty page.
class ControlPanelAccountTab {
public:
    virtual ~ControlPanelAccountTab() = default;
    // The tab's page; the panel takes it as a child.
    virtual QWidget* Widget() = 0;
    virtual void OnChartSelected(int chartId) { (void)chartId; }
    virtual void RepaintPanels() {}
    virtual void RefreshAll() {}
    virtual void RefreshOrderPanel() {}
    virtual void FocusConfirmButton() {}
};

// Tab kinds.
enum ControlTabKind : int {
    TAB_CHARTS = 0,
    TAB_PREFERENCES = 1,
    TAB_DATA = 2,
    TAB_NOTES = 3,
    TAB_ACCOUNT = 4,
};

// One tab of the panel: its kind, the string id of its caption and its icon.
struct ControlTabEntry {
    ControlTabEntry(int kind, int captionId = -1, int image = -1);
    int kind;
    int captionId;
    int image;
};

// The caption of a string id of the tabs; empty for another id.
std::string ControlTabCaption(int captionId);

class ControlFrm : public QTabWidget, public QRNDocView {
    Q_OBJECT
public:
    // The preferences host the panel shows (the program's pages unless a
    // test gives its own).
    static constexpr int kMinimumSide = 60;

    using PrefsFactory = std::function<std::unique_ptr<prefs::ControlTabPrefs>(std::function<prefs::PrefsBook*()> book)>;

    explicit ControlFrm(QWidget* parent = nullptr, PrefsFactory prefs = {});
    ~ControlFrm() override;

signals:
    // The Charts tab's list wants `pixels` more width to show its columns
    // without scrolling sideways.
    void WiderWanted(int pixels);

public:
    ControlFrm(const ControlFrm&) = delete;
    ControlFrm& operator=(const ControlFrm&) = delete;

    // Creates the five pages and the tabs; false (after a box naming the
    // first page that failed) when a page could not be made.
    bool Create();
    // Attaches the panel and its pages to a book (null detaches).
    void SetDocument(QRNDoc* doc);
    QRNDoc* GetDocument() const { return m_doc; }
    void OnInitialUpdate();

    void OnUpdate(QRNDocView* sender, long hint, void* arg) override;
    void DrawChart(int) override {}

    // Shows the page of a tab kind and selects its tab; returns the kind
    // shown, 0 when the kind has no page.
    int ShowTab(int kind);
    void HideCurrentTab();
    int SelectedKind() const;
    // A user's change of the selected tab, asked before it happens with the
    // mouse pointer's place on the screen: refused (false) when the pointer
    // is over no tab (a key or the wheel away from the tabs); otherwise the
    // page shown is hidden and the change goes ahead.
    bool OnSelChanging(const QPoint& pointer);
    ControlTabBar* TabBar() const { return m_tabBar; }
    // The width at which the five tabs show whole, with no scroll arrows.
    int WidthForAllTabs() const;

    const std::vector<ControlTabEntry>& Tabs() const { return m_tabs; }
    ControlTabCharts* ChartsTab() const { return m_charts; }
    ControlTabData* DataTab() const { return m_data; }
    ControlTabNotes* NotesTab() const { return m_notes; }
    prefs::ControlTabPrefs* PrefsTab() const { return m_prefs.get(); }
    QWidget* AccountPage() const { return m_accountPage; }

    // The account's windows hand their tab over; it replaces the empty page.
    void SetAccountTab(std::unique_ptr<ControlPanelAccountTab> tab);
    ControlPanelAccountTab* AccountTab() const { return m_account.get(); }

    // The main frame's accounting pane (opened or closed as the tab shown
    // asks), and whether the frame has its active view yet.
    std::function<void(bool open)> m_showAccountingPane;
    std::function<bool()> m_frameHasActiveView;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int IndexOfKind(int kind) const;
    QWidget* PageOfKind(int kind) const;
    void OnCurrentChanged(int index);
    void FollowAccountingPane(int kind);
    void WithRedrawHeld(const std::function<void()>& work);

    QRNDoc* m_doc = nullptr;
    ControlTabBar* m_tabBar = nullptr;
    PrefsFactory m_prefsFactory;
    std::vector<ControlTabEntry> m_tabs;
    std::unique_ptr<prefs::QrnPrefsBook> m_book;
    std::unique_ptr<ControlPanelAccountTab> m_account;
    QWidget* m_accountPage = nullptr;
    ControlTabCharts* m_charts = nullptr;
    std::unique_ptr<prefs::ControlTabPrefs> m_prefs;
    ControlTabNotes* m_notes = nullptr;
    ControlTabData* m_data = nullptr;
    bool m_created = false;
    bool m_showing = false;
    int m_hiddenIndex = -1;
};
