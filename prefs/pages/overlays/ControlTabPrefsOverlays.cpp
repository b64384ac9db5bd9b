/*
 * Hosts the overlay pages inside one frame and shows one of them at a time. The constructor makes
 * the page objects, and Create builds the help button and frame and then the pages' windows.
 * LoadSettings picks the current page, loads it with the active chart and brings it to the front.
 * The defaults, apply and help calls act on that current page, so they depend on the index
 * LoadSettings last accepted.
 */
#include "prefs/pages/overlays/ControlTabPrefsOverlays.h"

#include "chart/Chart.h"
#include "foundation/Log.h"
#include "platform/framework/HelpService.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/Services.h"

#include <QGroupBox>
#include <QPushButton>

#include <algorithm>

namespace prefs {

namespace {

// The order in which the pages' windows are created.
constexpr int kOverlayCreationOrder[OVERLAY_COUNT] = {OVERLAY_BB,     OVERLAY_DON,       OVERLAY_MA,  OVERLAY_PSAR,
                                               OVERLAY_PVT,    OVERLAY_MAC,       OVERLAY_VOLBP, OVERLAY_ZIGZAG,
                                               OVERLAY_ALLIGATOR, OVERLAY_KLT,    OVERLAY_RLGL, OVERLAY_ADV,
                                               OVERLAY_RIB,    OVERLAY_PAT};
// Help topic used when the current index has no overlay row.
constexpr int kOtherHelpContext = 180;
constexpr int kFrameTop = 20;

} // namespace

ControlTabPrefsOverlays::ControlTabPrefsOverlays(BookSource book) : m_book(std::move(book))
{
    setObjectName(QStringLiteral("ControlTabPrefsOverlays"));
    // Stored by overlay index, whatever the order in which the windows are created later.
    for (int i = 0; i < OVERLAY_COUNT; ++i)
        m_pages[static_cast<std::size_t>(i)] = MakeOverlayPage(i, m_book);
}

ControlTabPrefsOverlays::~ControlTabPrefsOverlays() = default;

OverlayPage* ControlTabPrefsOverlays::Page(int index) const
{
    // Null for an index outside the table, which callers must test.
    return index >= 0 && index < OVERLAY_COUNT ? m_pages[static_cast<std::size_t>(index)].get() : nullptr;
}

bool ControlTabPrefsOverlays::Create(int, QWidget* parent)
{
    // The button and frame are built once, while the code after this block runs on each call.
    if (!m_created) {
        setParent(parent, Qt::Widget);
        resize(328, 414);
        m_help = new QPushButton(QStringLiteral("Help"), this);
        m_help->setObjectName(QStringLiteral("ctl_1536"));
        m_help->setAutoDefault(false);
        m_help->setGeometry(3, 2, 100, 22);
        connect(m_help, &QPushButton::clicked, this, [this] { OnHelp(); });
        m_frame = new QGroupBox(this);
        m_frame->setObjectName(QStringLiteral("ctl_1035"));
        // At the first size of 328 by 414 the frame starts at 3, 26 and measures 323 by 386.
        m_frame->setGeometry(3, kFrameTop + 6, width() - 5, height() - kFrameTop - 8);
        m_created = true;
    }
    hide();
    OnInitDialog();
    for (int index : kOverlayCreationOrder) {
        OverlayPage* page = Page(index);
        // The first page that fails ends the creation with its own message; pages created before
        // it are left as they are.
        if (!page->Create(page->Row().templateId, this)) {
            MessageBox(page->Row().failureText, "Failure to create dialog", MB_OK, this);
            return false;
        }
    }
    // Must follow the loop, because PlacePages passes over pages that have no window yet.
    PlacePages();
    QRN_LOG_DEBUG("ControlTabPrefsOverlays::Create returning %d\n", 1);
    return true;
}

bool ControlTabPrefsOverlays::OnInitDialog()
{
    CScrollDialog::OnInitDialog();
    // The size that OnSize compares with to decide whether the frame should grow.
    m_initialSize = size();
    return true;
}

void ControlTabPrefsOverlays::LoadSettings(int index)
{
    PrefsBook* book = m_book ? m_book() : nullptr;
    if (!book)
        return;
    // Without an active chart nothing changes, not even the current index.
    const std::shared_ptr<CChart> active = ActiveChartOf(*book);
    if (!active)
        return;
    // An index out of range, such as -1, keeps the current page and so reloads it.
    if (index >= 0 && index < OVERLAY_COUNT)
        m_current = index;
    if (OverlayPage* page = Page(m_current))
        page->LoadChart(active);
    ShowOverlayPage(m_current);
    book->RedrawChart(book->ActiveChartId());
}

// Goes through all the windows, so that the page shown before is hidden; an index that matches no
// page hides them all.
void ControlTabPrefsOverlays::ShowOverlayPage(int index)
{
    for (int i = 0; i < OVERLAY_COUNT; ++i) {
        if (QWidget* window = m_pages[static_cast<std::size_t>(i)]->Window())
            window->setVisible(i == index);
    }
    const OverlayRow* row = OverlayRowOf(index);
    if (m_frame)
        m_frame->setTitle(row ? QString::fromUtf8(row->caption) : QString());
    if (OverlayPage* page = Page(index))
        page->raise();
}

void ControlTabPrefsOverlays::LoadFactoryDefaults()
{
    if (OverlayPage* page = Page(m_current))
        page->LoadFactoryDefaults();
    // Loads the current page again from the active chart, so that its controls show the defaults
    // just taken.
    LoadSettings(-1);
}

void ControlTabPrefsOverlays::LoadMyDefaults()
{
    if (OverlayPage* page = Page(m_current))
        page->LoadMyDefaults();
    LoadSettings(-1);
}

void ControlTabPrefsOverlays::SaveAsMyDefaults()
{
    if (OverlayPage* page = Page(m_current))
        page->SaveAsMyDefaults();
}

void ControlTabPrefsOverlays::ApplyToAll()
{
    // The page's policy saves the section, loads it into every chart
    // (keeping each chart's switches) and drops and repaints the overlay.
    if (OverlayPage* page = Page(m_current))
        page->ApplyToAll();
}

void ControlTabPrefsOverlays::OnHelp()
{
    const OverlayRow* row = OverlayRowOf(m_current);
    ShowHelpTopic(static_cast<DWORD>(row ? row->helpContext : kOtherHelpContext), this);
}

void ControlTabPrefsOverlays::OnSize(int type, int width, int height)
{
    CScrollDialog::OnSize(type, width, height);
    // A resize can arrive before Create has built the frame.
    if (!m_frame)
        return;
    // With a first height of 414, a new height of 500 puts the bottom edge at 498, while 400
    // leaves that edge where it was. The width works the same way.
    QRect frame = m_frame->geometry();
    // The frame grows with the page beyond its first size, never below it.
    if (height > m_initialSize.height())
        frame.setBottom(height - 2);
    if (width > m_initialSize.width())
        frame.setRight(width - 2);
    m_frame->setGeometry(frame);
    // The pages are sized from the frame, so they are placed after it has its new geometry.
    PlacePages();
}

void ControlTabPrefsOverlays::PlacePages()
{
    if (!m_frame)
        return;
    // The inset is larger at the top to leave room for the frame's title. A frame at 3, 26 of 323
    // by 386 gives pages at 6, 39 of 317 by 370.
    const QRect inner = m_frame->geometry().adjusted(3, 13, -3, -3);
    for (const auto& page : m_pages) {
        if (QWidget* window = page->Window())
            window->setGeometry(inner);
    }
}

} // namespace prefs
