/*
 * Hosts the control panel's pages in a tab widget and passes the document's update hints on to
 * them. Pages are addressed by kind, and m_tabs, which is in tab order, translates between kind
 * and tab index. Create builds the pages and must succeed before OnUpdate acts on a hint;
 * SetDocument may come before or after it, because Create hands the stored document to the new
 * pages. A tab change by the user or by a hint ends in ShowTab, and m_showing keeps the resulting
 * currentChanged signal from entering it again.
 */
#include "shell_ui/panel/ControlFrm.h"

#include "chart/ChartHost.h"
#include "controls/ResourceIcons.h"
#include "foundation/Log.h"
#include "foundation/PreferenceStore.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/Services.h"
#include "platform/framework/TextCodec.h"
#include "prefs/ControlTabPrefs.h"
#include "prefs/QrnPrefsBook.h"
#include "shell/QRNDoc.h"
#include "shell_ui/panel/ControlTabBar.h"
#include "shell_ui/panel/ControlTabCharts.h"
#include "shell_ui/panel/ControlTabData.h"
#include "shell_ui/panel/ControlTabNotes.h"

#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>

#include <algorithm>

namespace {

// The defaults of one tab kind. The kind's value is the index into the table, so the rows must
// stay in the order of the kinds.
struct TabDefaults {
    int captionId;
    const char* caption;
    int image;
};

// By kind: Charts, Preferences, Data, Notes, Account.
constexpr TabDefaults kTabDefaults[] = {
    {1281, "Charts", 0}, {1285, "Preferences", 9}, {1286, "Data", 4}, {1287, "Notes", 5}, {1288, "Account", 1},
};

// Bounds the table lookup in ControlTabEntry, so it must equal the number of rows in kTabDefaults.
constexpr int kKinds = 5;

// The entry's picture from the panel's strip of tab pictures.
QIcon TabPicture(const ControlTabEntry& entry)
{
    return ResourceStripIcon(BITMAP_CONTROL_TABS, entry.image);
}

// A hint's argument is read as a pointer to int, so senders must pass that or null. Null reads as
// 0.
int ArgumentOf(void* arg)
{
    return arg ? *static_cast<int*>(arg) : 0;
}

} // namespace

// A negative caption or picture asks for the kind's default: kind 4 with -1 for both gets caption
// 1288 and picture 1. An unknown kind keeps the values it was given.
ControlTabEntry::ControlTabEntry(int k, int caption, int picture) : kind(k), captionId(caption), image(picture)
{
    if (kind >= 0 && kind < kKinds) {
        if (captionId < 0)
            captionId = kTabDefaults[kind].captionId;
        if (image < 0)
            image = kTabDefaults[kind].image;
    }
}

std::string ControlTabCaption(int captionId)
{
    for (const TabDefaults& row : kTabDefaults) {
        if (row.captionId == captionId)
            return row.caption;
    }
    return {};
}

ControlFrm::ControlFrm(QWidget* parent, PrefsFactory prefs) : QTabWidget(parent), m_prefsFactory(std::move(prefs))
{
    // This is the order on screen, not the order of the kinds: Account comes second here but last
    // in kTabDefaults.
    m_tabs = {ControlTabEntry(TAB_CHARTS), ControlTabEntry(TAB_ACCOUNT), ControlTabEntry(TAB_PREFERENCES),
              ControlTabEntry(TAB_DATA), ControlTabEntry(TAB_NOTES)};
    m_tabBar = new ControlTabBar(this);
    m_tabBar->m_selChanging = [this](const QPoint& pointer) { return OnSelChanging(pointer); };
    // Undoes HideCurrentTab when the selection ends up where it was. keyPressEvent uses the same
    // callback.
    m_tabBar->m_selKept = [this] {
        if (QWidget* page = PageOfKind(SelectedKind()))
            page->show();
    };
    // Must come before the first addTab, and before the scroll button setting below, which applies
    // to the bar in place at that time.
    setTabBar(m_tabBar);
    // The frame's splitter may make the panel narrower than its five tabs.
    setUsesScrollButtons(true);
    setMinimumSize(kMinimumSide, kMinimumSide);
}

// Adds the tab widths and the same edge on both sides, taking the larger of the frame width and
// the bar's own offset: tabs of 300, a frame of 2 and an offset of 4 give 308.
int ControlFrm::WidthForAllTabs() const
{
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    int tabs = 0;
    for (int i = 0; i < m_tabBar->count(); ++i)
        tabs += m_tabBar->tabRect(i).width();
    return tabs + 2 * std::max(frame, m_tabBar->x());
}

ControlFrm::~ControlFrm()
{
    // Takes this view off the document while the object is still whole.
    SetDocument(nullptr);
    // Tearing down the pages can still change the current tab. Without this, currentChanged could
    // reach OnCurrentChanged after m_tabs is gone.
    disconnect(this, nullptr, this, nullptr);
}

// A repeated call after success returns true and builds nothing. When the preferences page cannot
// be made, the user gets a message and m_created stays false, so update hints remain ignored.
bool ControlFrm::Create()
{
    if (m_created)
        return true;
    m_charts = new ControlTabCharts(this);
    connect(m_charts, &ControlTabCharts::WiderWanted, this, &ControlFrm::WiderWanted);
    // Holds the Account tab's place until SetAccountTab brings the real page, so that tab indexes
    // agree with m_tabs from the start.
    m_accountPage = new QWidget(this);
    m_accountPage->setObjectName(QStringLiteral("accountPlaceholder"));
    // Reads m_book at the time of the call, so the preferences page follows when SetDocument
    // replaces the book.
    auto book = [this]() -> prefs::PrefsBook* { return m_book.get(); };
    m_prefs = m_prefsFactory ? m_prefsFactory(book) : std::make_unique<prefs::ControlTabPrefs>(book);
    if (!m_prefs || m_prefs->Create(prefs::ControlTabPrefs::kTemplateId, this) == 0) {
        MessageBoxRequest box;
        box.text = "Preferences Dialog";
        box.caption = "Failure to create dialog";
        box.type = MB_OK;
        box.owner = this;
        Services::MessageBox().Show(box);
        m_prefs.reset();
        QRN_LOG_ERROR("ControlFrm::Create returning 0\n");
        return false;
    }
    m_notes = new ControlTabNotes(this);
    m_data = new ControlTabData(this);

    setIconSize(ResourceStripSize(BITMAP_CONTROL_TABS));
    // Adding in the order of m_tabs makes tab index i the entry m_tabs[i], which SelectedKind and
    // OnCurrentChanged rely on.
    for (const ControlTabEntry& entry : m_tabs)
        addTab(PageOfKind(entry.kind), TabPicture(entry), ToQString(ControlTabCaption(entry.captionId)));
    // Connected after the tabs are added, because the first addTab already selects a tab and would
    // run ShowTab halfway through the setup.
    connect(this, &QTabWidget::currentChanged, this, &ControlFrm::OnCurrentChanged);
    m_created = true;
    // Gives the new pages a document that was set earlier. The pointer is unchanged, so the view
    // is not registered twice.
    SetDocument(m_doc);
    ShowTab(TAB_CHARTS);
    QRN_LOG_DEBUG("ControlFrm::Create returning 1\n");
    return true;
}

// Null detaches the panel. Passing the same document again leaves the view registration alone but
// still rebuilds the book and tells the pages.
void ControlFrm::SetDocument(QRNDoc* doc)
{
    if (m_doc && m_doc != doc)
        m_doc->RemoveView(this);
    const bool changed = m_doc != doc;
    m_doc = doc;
    m_book = doc ? std::make_unique<prefs::QrnPrefsBook>(*doc) : nullptr;
    if (doc && changed)
        doc->AddView(this);
    if (m_charts)
        m_charts->SetDocument(doc);
    if (m_notes)
        m_notes->SetDocument(doc);
    if (m_data)
        m_data->SetDocument(doc);
}

void ControlFrm::OnInitialUpdate()
{
    if (m_charts)
        m_charts->UncheckSwitchAll();
}

// Gives null for an unknown kind and for pages not yet created; ShowTab takes that as nothing to
// show.
QWidget* ControlFrm::PageOfKind(int kind) const
{
    switch (kind) {
    case TAB_CHARTS: return m_charts;
    case TAB_PREFERENCES: return m_prefs.get();
    case TAB_DATA: return m_data;
    case TAB_NOTES: return m_notes;
    case TAB_ACCOUNT: return m_accountPage;
    default: return nullptr;
    }
}

int ControlFrm::IndexOfKind(int kind) const
{
    int index = -1;
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i].kind == kind)
            index = static_cast<int>(i);
    }
    return index;
}

int ControlFrm::SelectedKind() const
{
    const int index = currentIndex();
    return index >= 0 && index < static_cast<int>(m_tabs.size()) ? m_tabs[static_cast<std::size_t>(index)].kind : -1;
}

// Account forces the accounting pane open, and other tabs put it back to the stored state. Charts
// without an active view leaves the pane as it is.
void ControlFrm::FollowAccountingPane(int kind)
{
    if (!m_showAccountingPane)
        return;
    bool pulledOpen = false;
    GetPrefBool(pulledOpen, "ACCOUNTING_PULLED_OPEN");
    if (kind == TAB_ACCOUNT)
        m_showAccountingPane(true);
    else if (kind != TAB_CHARTS || (m_frameHasActiveView && m_frameHasActiveView()))
        m_showAccountingPane(pulledOpen);
}

// Returns the kind shown, or 0 both for Charts and when there is no such page.
int ControlFrm::ShowTab(int kind)
{
    QWidget* page = PageOfKind(kind);
    if (!page)
        return 0;
    // Data marked stale while its tab was hidden is read only now, before the page appears.
    if (kind == TAB_DATA && m_data->IsStale())
        m_data->RefreshData();
    const int index = IndexOfKind(kind);
    if (index >= 0 && index != currentIndex()) {
        // setCurrentIndex emits currentChanged at once; the flag makes OnCurrentChanged ignore it.
        m_showing = true;
        setCurrentIndex(index);
        m_showing = false;
    }
    // Needed even when the index did not change: a hint may ask for the tab already selected after
    // HideCurrentTab has hidden its page, and setCurrentIndex is then skipped.
    page->show();
    page->raise();
    FollowAccountingPane(kind);
    return kind == TAB_CHARTS ? 0 : kind;
}

void ControlFrm::HideCurrentTab()
{
    m_hiddenIndex = currentIndex();
    if (m_hiddenIndex >= 0 && m_hiddenIndex < static_cast<int>(m_tabs.size())) {
        if (QWidget* page = PageOfKind(m_tabs[static_cast<std::size_t>(m_hiddenIndex)].kind))
            page->hide();
    }
}

// Refuses the change when the pointer is not over a tab. On acceptance the old page is already
// hidden, so the caller must see that a page is shown again.
bool ControlFrm::OnSelChanging(const QPoint& pointer)
{
    if (m_tabBar->TabAtScreenPoint(pointer) < 0)
        return false;
    HideCurrentTab();
    return true;
}

// Ctrl+Tab and Ctrl+Page Up/Down change the tab as the bar's keys do.
void ControlFrm::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    const int key = event->key();
    const bool changesTab =
        control && (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_PageUp || key == Qt::Key_PageDown);
    if (!changesTab) {
        QTabWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    const int before = currentIndex();
    // The key obeys the same pointer test as the bar. It has been accepted already, so a refused
    // change still uses it up.
    if (!OnSelChanging(QCursor::pos()))
        return;
    QTabWidget::keyPressEvent(event);
    // With the index unchanged no currentChanged arrives to show a page, so the hidden one is
    // brought back here.
    if (currentIndex() == before && m_tabBar->m_selKept)
        m_tabBar->m_selKept();
}

void ControlFrm::OnCurrentChanged(int index)
{
    if (m_showing || index < 0 || index >= static_cast<int>(m_tabs.size()))
        return;
    ShowTab(m_tabs[static_cast<std::size_t>(index)].kind);
}

// Brackets the work with a hold and a release on the document. The work must return normally and
// leave m_doc alone, or the release would not match the hold.
void ControlFrm::WithRedrawHeld(const std::function<void()>& work)
{
    if (m_doc)
        m_doc->HoldRedraw(nullptr, true);
    work();
    if (m_doc)
        m_doc->HoldRedraw(nullptr, false);
}

// Swaps the page in the Account tab without moving the tab. A null tab, or one without a widget,
// is ignored and the present page stays.
void ControlFrm::SetAccountTab(std::unique_ptr<ControlPanelAccountTab> tab)
{
    QWidget* page = tab ? tab->Widget() : nullptr;
    if (!page)
        return;
    const int index = IndexOfKind(TAB_ACCOUNT);
    const bool current = index == currentIndex();
    // Removing and inserting tabs can move the selection, and those signals must not run ShowTab
    // in between.
    m_showing = true;
    if (index >= 0) {
        removeTab(index);
        const ControlTabEntry& entry = m_tabs[static_cast<std::size_t>(index)];
        insertTab(index, page, TabPicture(entry), ToQString(ControlTabCaption(entry.captionId)));
    }
    // removeTab does not delete the page, so that is done here. It comes before m_account is
    // replaced: an earlier AccountTab watches its widget through a QPointer, finds it null and
    // does not delete it again.
    delete m_accountPage;
    m_accountPage = page;
    m_account = std::move(tab);
    // The removal passed the selection to another tab, so it is put back on Account.
    if (current)
        setCurrentIndex(index);
    m_showing = false;
}

// After Create has succeeded, the charts, notes and data pages exist and are used without a test.
// The account tab is optional and is tested each time.
void ControlFrm::OnUpdate(QRNDocView*, long hint, void* arg)
{
    if (!m_created)
        return;
    const int argument = ArgumentOf(arg);
    switch (hint) {
    case HINT_TIMEFRAME:
    case HINT_CHART_DELETED:
        m_charts->RefreshList();
        if (m_account)
            m_account->RepaintPanels();
        break;
    case HINT_ORDER_ENTRY:
        if (m_account)
            m_account->RefreshOrderPanel();
        break;
    case HINT_SELECTION:
        if (m_prefs) {
            // One particular argument reloads the page already shown; other values name the object
            // whose page is to be shown.
            if (argument == kReloadShownPage)
                WithRedrawHeld([&] { m_prefs->LoadCurrentPage(-1); });
            else
                m_prefs->ShowPageForObject(argument);
        }
        WithRedrawHeld([&] { m_notes->LoadNotes(); });
        if (m_account)
            WithRedrawHeld([&] { m_account->RefreshAll(); });
        break;
    case HINT_SHOW_TOOL_PAGE:
        HideCurrentTab();
        ShowTab(TAB_PREFERENCES);
        if (m_prefs)
            m_prefs->ShowPageForObject(argument);
        break;
    case HINT_BARS_CHANGED:
        // The data is read at once only if its tab is selected; otherwise the mark waits for
        // ShowTab.
        m_data->MarkStale();
        if (SelectedKind() == TAB_DATA)
            m_data->RefreshData();
        break;
    case HINT_ACCOUNT_CHANGED:
        if (m_account)
            m_account->RepaintPanels();
        break;
    case HINT_CHART_LIST:
        m_charts->RefreshList();
        if (m_account)
            m_account->RepaintPanels();
        break;
    // Changes the page inside Preferences without bringing that tab forward, unlike the overlay
    // hint below.
    case HINT_SHOW_SETTINGS_PAGE:
        if (m_prefs)
            m_prefs->ShowChartOrOverlaysPage(argument);
        break;
    case HINT_SHOW_OVERLAY_PAGE:
        HideCurrentTab();
        ShowTab(TAB_PREFERENCES);
        if (m_prefs)
            m_prefs->ShowOverlaysPage(argument);
        break;
    case HINT_SELECT_CHART:
        // Any negative argument becomes -1. A null argument has already become 0 and so means
        // chart 0.
        m_charts->SelectChartRow(argument >= 0 ? argument : -1);
        if (m_account)
            m_account->OnChartSelected(argument >= 0 ? argument : -1);
        break;
    case HINT_ACTIVE_CHART:
        m_charts->FollowActiveChart();
        break;
    case HINT_SHOW_TAB:
        HideCurrentTab();
        ShowTab(argument);
        break;
    case HINT_FOCUS_ACCOUNT:
        if (m_account)
            m_account->FocusConfirmButton();
        break;
    default: break;
    }
}

void ControlFrm::paintEvent(QPaintEvent* event)
{
    {
        // The inner scope ends this painter before the base class paints, since a widget may have
        // only one active painter at a time.
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
    }
    QTabWidget::paintEvent(event);
}
