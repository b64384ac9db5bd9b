/*
 * Hosts the preference pages in one dialog, stacked in the same area below two rows of buttons,
 * with one page visible at a time. A selection code or hint is turned into a page index kept in
 * m_current; ShowPage then switches the windows and loads the settings. The four buttons and the
 * show and hide events act on whichever page m_current names. Pages are constructed with the
 * dialog, but their windows and the buttons exist only after Create, which has to run before a
 * page can be shown.
 */
#include "prefs/ControlTabPrefs.h"

#include "chart/ChartHost.h"
#include "foundation/Log.h"
#include "platform/framework/MessageBoxService.h"
#include "prefs/PlaceholderPage.h"
#include "prefs/ToolPages.h"
#include "prefs/adapt/WaitCursor.h"
#include "prefs/pages/chart/ControlTabPrefsChart.h"
#include "prefs/pages/orders/ControlTabPrefsOrders.h"
#include "prefs/pages/overlays/ControlTabPrefsOverlays.h"
#include "prefs/pages/session/ControlTabPrefsTZone.h"
#include "prefs/pages/studies/ControlTabPrefsIndicator.h"
#include "prefs/pages/tools/ToolPageFactory.h"
#include "tools/ToolType.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

namespace prefs {

namespace {

// Rows must stand in page-index order, because Create and MakePrefsPage subscript the table
// directly instead of searching the first column.
constexpr HostPageRow kHostRows[PREFS_PAGE_COUNT] = {
    {0, "ControlTabPrefsChart", 1133, "Charts Dialog"},
    {1, "ControlTabPrefsIndicator", 1134, "Indicators Dialog"},
    {2, "ControlTabPrefsOverlays", 1208, "Overlays Dialog"},
    {3, "ControlTabPrefsCrosshair", 1173, "Crosshair Dialog"},
    {4, "ControlTabPrefsLine", 1174, "Line Dialog"},
    {5, "ControlTabPrefsArrow", 1175, "Arrow Dialog"},
    {6, "ControlTabPrefsMultiLine", 1177, "Multi Line Dialog"},
    {7, "ControlTabPrefsElliot", 1178, "Elliott Wave Dialog"},
    {8, "ControlTabPrefsArc", 1179, "Arc Dialog"},
    {9, "ControlTabPrefsDayCalc", 1180, "Day Calc Dialog"},
    {10, "ControlTabPrefs123", 1181, "123 Dialog"},
    {11, "ControlTabPrefsHnS", 1182, "Head and Shoulders Dialog"},
    {12, "ControlTabPrefsDart", 1183, "Dart Dialog"},
    {13, "ControlTabPrefsWedge", 1184, "Wedge Dialog"},
    {14, "ControlTabPrefsFan", 1185, "Fan Dialog"},
    {15, "ControlTabPrefsGannFan", 1186, "Gann Fan Dialog"},
    {16, "ControlTabPrefsFork", 1187, "Andrews Pitchfork Dialog"},
    {17, "ControlTabPrefsTChannel", 1188, "Trend Channel Dialog"},
    {18, "ControlTabPrefsChannel", 1189, "Channel Dialog"},
    {19, "ControlTabPrefsNPerc", 1190, "Percent Dialog"},
    {20, "ControlTabPrefsFibRuler", 1191, "Fib Ruler Dialog"},
    {21, "ControlTabPrefsFibArc", 1192, "Fib Arc Dialog"},
    {22, "ControlTabPrefsTimeZone", 1193, "Fib Time Zone Dialog"},
    {23, "ControlTabPrefsText", 1194, "Text Dialog"},
    {24, "ControlTabPrefsRect", 1195, "Rectangle Dialog"},
    {25, "ControlTabPrefsCircle", 1196, "Circle Dialog"},
    {26, "ControlTabPrefsDollar", 1197, "Dollar Calculator Dialog"},
    {27, "ControlTabPrefsRisk", 1198, "Risk Reward Dialog"},
    {28, "ControlTabPrefsFlag", 1199, "Flag Dialog"},
    {29, "ControlTabPrefsTZone", 1515, "Time Zone Dialog"},
    {30, "ControlTabPrefsOrders", 1237, "Orders Dialog"},
};

// Pages are constructed in this order (and destroyed in the reverse one).
constexpr int kConstructionOrder[PREFS_PAGE_COUNT] = {0,  1,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                      12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                                      23, 24, 25, 26, 27, 28, 2,  30, 29};
// Their windows are created in this order.
constexpr int kCreationOrder[PREFS_PAGE_COUNT] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                  11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                                  22, 23, 24, 25, 26, 27, 28, 30, 29};

constexpr const char* kApplyToAllTip = "Apply these settings to all instances of this indicator, overlay, tool or chart.";
constexpr int kIndicatorCodeBase = -27;  // -27 - n selects indicator window n

bool IsPageIndex(int index) { return index >= 0 && index < PREFS_PAGE_COUNT; }

QPushButton* MakeButton(QWidget* parent, int id, const char* caption)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QStringLiteral("ctl_%1").arg(id));
    // Push buttons in a QDialog are auto-default, so Enter pressed in a field could otherwise set
    // off a restore.
    button->setAutoDefault(false);
    return button;
}

} // namespace

std::span<const HostPageRow> HostPageRows() { return kHostRows; }

// Maps a selection code to a page index. The tests run in order: codes of -27 and below are
// indicator windows, 30 is the orders page, then the tool table is asked, and a code nobody claims
// falls to the chart page.
int PageForSelection(int code)
{
    if (code <= kIndicatorCodeBase)
        return PREFS_INDICATORS;
    if (code == 30)
        return PREFS_ORDERS;
    if (const ToolPageRow* row = ToolPageOfKind(code))
        return row->prefsPage;
    return PREFS_CHART;
}

ControlTabPrefs::ControlTabPrefs(BookSource book)
    : ControlTabPrefs(book, [book](int index) { return MakePrefsPage(index, book); })
{
}

// Each page is stored under its own index whatever its turn in the construction order. A null from
// the factory is accepted here and makes Create fail later.
ControlTabPrefs::ControlTabPrefs(BookSource book, PageFactory factory) : m_book(std::move(book))
{
    setObjectName(QStringLiteral("ControlTabPrefs"));
    for (int index : kConstructionOrder)
        m_pages[static_cast<std::size_t>(index)] = factory(index);
}

ControlTabPrefs::~ControlTabPrefs()
{
    // Reading the construction table backwards releases page 29 first, then 30, 2, 28 and so on
    // down to 0, while the dialog that parents their windows still stands.
    for (int i = PREFS_PAGE_COUNT - 1; i >= 0; --i)
        m_pages[static_cast<std::size_t>(kConstructionOrder[i])].reset();
}

HostedPage* ControlTabPrefs::Page(int index) const
{
    // An index out of range gives null, which the button handlers and the show and hide events
    // take as nothing to do.
    return IsPageIndex(index) ? m_pages[static_cast<std::size_t>(index)].get() : nullptr;
}

QPushButton* ControlTabPrefs::Button(int id) const
{
    switch (id) {
    case 1009: return m_factory;
    case 1010: return m_mine;
    case 1012: return m_save;
    case 1013: return m_applyAll;
    default: return nullptr;
    }
}

HostedPage* ControlTabPrefs::CurrentHostedPage() const { return Page(m_current); }

void ControlTabPrefs::BuildButtons()
{
    // m_applyAll stands for the whole set, so a second Create adds no second row. LayOutPages uses
    // the same test.
    if (m_applyAll)
        return;
    auto* label = new QLabel(QStringLiteral("Restore Settings:"), this);
    m_factory = MakeButton(this, 1009, "QRN Default");
    m_mine = MakeButton(this, 1010, "My Default");
    m_applyAll = MakeButton(this, 1013, "Apply To All");
    m_save = MakeButton(this, 1012, "Save As My Default");
    m_applyAll->setToolTip(QString::fromUtf8(kApplyToAllTip));

    // Two rows: the label and the two restore buttons; Apply To All and Save.
    // The label is as wide as its text needs in the face shown, at least its
    // place in the design; the restore buttons follow it.
    const int rowHeight = 23;
    const int labelWidth = std::max(92, label->sizeHint().width());
    label->setGeometry(6, 4, labelWidth, rowHeight);
    // At the least label width of 92 the restore buttons start at 100 and 184, 4 apart; a wider
    // label shifts both equally.
    m_factory->setGeometry(8 + labelWidth, 4, 80, rowHeight);
    m_mine->setGeometry(12 + labelWidth + 80, 4, 80, rowHeight);
    // This row runs from 4 + 23 + 4 = 31 to 54, and LayOutPages measures the page area from this
    // button, so moving it moves the pages.
    m_applyAll->setGeometry(6, 4 + rowHeight + 4, 120, rowHeight);
    m_save->setGeometry(130, 4 + rowHeight + 4, 134, rowHeight);

    connect(m_factory, &QPushButton::clicked, this, [this] { OnFactoryDefault(); });
    connect(m_mine, &QPushButton::clicked, this, [this] { OnMyDefault(); });
    connect(m_save, &QPushButton::clicked, this, [this] { OnSaveAsMyDefault(); });
    connect(m_applyAll, &QPushButton::clicked, this, [this] { OnApplyToAll(); });
}

// Embeds the dialog in the parent, then creates the buttons and the page windows. Returns 1, or 0
// at the first page that fails; the windows made up to then remain and the later ones are not
// tried.
int ControlTabPrefs::Create(int, QWidget* parent)
{
    // Qt::Widget turns the dialog from a window of its own into a child of the parent. Qt hides a
    // widget when its parent is set, so it has to be shown afterwards.
    setParent(parent, Qt::Widget);
    BuildButtons();
    QRN_LOG_DEBUG("ControlTabPrefs::OnInitDialog() returning TRUE\n");
    const int result = 1;
    for (int index : kCreationOrder) {
        HostedPage* page = Page(index);
        const HostPageRow& row = kHostRows[index];
        if (!page || !page->Create(row.templateId, this)) {
            MessageBox(row.failureText, "Failure to create dialog", MB_OK, this);
            return 0;
        }
        // An explicit hide stops Qt from showing every page along with the dialog; ShowPage or
        // showEvent brings out the current one.
        if (QWidget* window = page->Window())
            window->hide();
    }
    LayOutPages();
    QRN_LOG_DEBUG("ControlTabPrefs::Create returning %d\n", result);
    return result;
}

void ControlTabPrefs::ShowPageForObject(int code)
{
    m_current = PageForSelection(code);
    // Code -29 gives -27 + 29 = 2, the indicator window's number. For pages that take no argument
    // the result means nothing, and LoadCurrentPage replaces it with 0.
    ShowPage(m_current, kIndicatorCodeBase - code);
}

void ControlTabPrefs::ShowChartOrOverlaysPage(int code)
{
    // Code -1 is the chart page, -2 the time zones, and anything else an overlay. Only the
    // overlays page receives the code itself.
    m_current = code == -1 ? PREFS_CHART : code == -2 ? PREFS_TIME_ZONES : PREFS_OVERLAYS;
    ShowPage(m_current, code);
}

void ControlTabPrefs::ShowOverlaysPage(int code)
{
    // Unlike ShowChartOrOverlaysPage, -1 has no special meaning here and leads to the overlays
    // page.
    m_current = code == -2 ? PREFS_TIME_ZONES : PREFS_OVERLAYS;
    ShowPage(m_current, code);
}

void ControlTabPrefs::ShowPage(int index, int arg)
{
    for (int i = 0; i < PREFS_PAGE_COUNT; ++i) {
        if (QWidget* window = m_pages[static_cast<std::size_t>(i)] ? m_pages[static_cast<std::size_t>(i)]->Window() : nullptr)
            window->setVisible(i == index);
    }
    if (HostedPage* page = Page(index)) {
        if (QWidget* window = page->Window())
            window->raise();
        // The flag files are refreshed before the settings load below.
        if (index == PREFS_FLAG)
            page->RefreshFlagFiles();
    }
    // This loads the page of m_current, not of index, so callers set m_current to the same page
    // first.
    LoadCurrentPage(arg);
}

void ControlTabPrefs::LoadCurrentPage(int arg)
{
    HostedPage* page = CurrentHostedPage();
    if (!page)
        return;
    const bool takesArgument = m_current == PREFS_INDICATORS || m_current == PREFS_OVERLAYS;
    page->LoadSettings(takesArgument ? arg : 0);
}

void ControlTabPrefs::OnFactoryDefault()
{
    if (HostedPage* page = CurrentHostedPage()) {
        WaitCursor wait;
        page->LoadFactoryDefaults();
        MarkBookModified();
    }
}

void ControlTabPrefs::OnMyDefault()
{
    if (HostedPage* page = CurrentHostedPage()) {
        WaitCursor wait;
        page->LoadMyDefaults();
        MarkBookModified();
    }
}

void ControlTabPrefs::OnSaveAsMyDefault()
{
    if (HostedPage* page = CurrentHostedPage()) {
        WaitCursor wait;
        // The book is not marked modified: saving stores the user's defaults, while the other
        // three buttons change the charts.
        page->SaveAsMyDefaults();
    }
}

void ControlTabPrefs::OnApplyToAll()
{
    if (HostedPage* page = CurrentHostedPage()) {
        page->ApplyToAll();
        MarkBookModified();
    }
}

void ControlTabPrefs::MarkBookModified()
{
    // The defaults and Apply To All change what the book keeps of its charts.
    if (PrefsBook* book = m_book ? m_book() : nullptr)
        book->SetModified();
}

void ControlTabPrefs::LayOutPages()
{
    // A resize can arrive before Create has built the buttons, when there is nothing to measure
    // from.
    if (!m_applyAll)
        return;
    const QRect button = m_applyAll->geometry();
    const int top = button.y() + button.height() + kPageGap;
    // A dialog shorter than the button rows gives the pages height 0 rather than a negative one:
    // at height 40 the top is already past 54. Hidden pages are sized too, so switching needs no
    // new layout.
    const QRect area(0, top, width(), std::max(0, height() - top));
    for (const auto& page : m_pages) {
        if (QWidget* window = page ? page->Window() : nullptr)
            window->setGeometry(area);
    }
}

void ControlTabPrefs::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayOutPages();
}

void ControlTabPrefs::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (HostedPage* page = CurrentHostedPage()) {
        if (QWidget* window = page->Window()) {
            window->raise();
            window->show();
        }
    }
}

void ControlTabPrefs::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (HostedPage* page = CurrentHostedPage()) {
        if (QWidget* window = page->Window())
            window->hide();
    }
}

// Tries the tool pages first, then the five pages built here by name, and gives any other index a
// placeholder, so the result is not null. The index must be valid, as it subscripts the table
// unchecked.
std::unique_ptr<HostedPage> MakePrefsPage(int index, const BookSource& book)
{
    if (auto page = MakeToolPrefsPage(index, book))
        return page;
    if (index == PREFS_CHART)
        return std::make_unique<ControlTabPrefsChart>(book);
    if (index == PREFS_OVERLAYS)
        return std::make_unique<ControlTabPrefsOverlays>(book);
    if (index == PREFS_INDICATORS)
        return std::make_unique<ControlTabPrefsIndicator>(book);
    if (index == PREFS_ORDERS)
        return std::make_unique<ControlTabPrefsOrders>(book);
    if (index == PREFS_TIME_ZONES)
        return std::make_unique<ControlTabPrefsTZone>(book);
    const HostPageRow& row = kHostRows[index];
    return std::make_unique<PlaceholderPage>(row.className, row.failureText);
}

void OnPrefsSelectionChange(ControlTabPrefs& host, int code)
{
    if (code != kReloadShownPage) {
        host.ShowPageForObject(code);
        return;
    }
    // The book is fetched once, so the object whose redraw is held is the one released after the
    // load. Without a book the page still reloads.
    PrefsBook* book = host.Book() ? host.Book()() : nullptr;
    if (book)
        book->HoldRedraw(true);
    host.LoadCurrentPage(-1);
    if (book)
        book->HoldRedraw(false);
}

void ApplyChartSettingsToAll(ControlTabPrefs& host)
{
    // OnApplyToAll acts on the current page, so the chart page has to be selected first; it stays
    // shown afterwards.
    host.ShowPageForObject(-1);
    host.OnApplyToAll();
}

// Routes a hint to the matching page switch. False means the hint is not one of these four and
// nothing was done.
bool OnPrefsHint(ControlTabPrefs& host, long hint, int code)
{
    switch (hint) {
    case HINT_SELECTION:
        OnPrefsSelectionChange(host, code);
        return true;
    case HINT_SHOW_TOOL_PAGE:
        host.ShowPageForObject(code);
        return true;
    case HINT_SHOW_SETTINGS_PAGE:
        host.ShowChartOrOverlaysPage(code);
        return true;
    case HINT_SHOW_OVERLAY_PAGE:
        host.ShowOverlaysPage(code);
        return true;
    default:
        return false;
    }
}

} // namespace prefs
