/*
 * Hosts the study pages in one caption frame and routes the host's calls to the page of the
 * selected study. The constructor builds a page object for each kind; its window is created the
 * first time a study of that kind is loaded. A load goes from the active chart to its selected
 * window and slot, stores the study's id as the current kind, fills that page, fits the pages into
 * the frame and shows one of them. The default buttons and the help button then work from that
 * stored kind, so a load has to come first for them to reach a page.
 */
#include "prefs/pages/studies/ControlTabPrefsIndicator.h"

#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "foundation/Log.h"
#include "platform/framework/HelpService.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/Services.h"
#include "platform/gdi/ProgramFaces.h"
#include "studies/IndSettings.h"

#include <QGroupBox>
#include <QPushButton>

#include <algorithm>

namespace prefs {

namespace {

// Help topics follow the page kinds: kind 0 opens 140 and kind 25 opens 165. A current study
// without a page, as before the first load, opens 139.
constexpr int kNoHelpContext = 139;
constexpr int kHelpContextBase = 140;
constexpr const char* kReservedKind = "Reserved for future expansion.";
// One past the last page kind: ShowStudyPage given 26 hides every page and shows only the reserved
// caption.
constexpr int kReservedKindId = 26;

// The caption frame's inside, where the study pages lie.
constexpr int kInsetLeft = 3;
// Larger than the other insets, because the group box draws its title along the top edge.
constexpr int kInsetTop = 13;
constexpr int kInsetRight = 3;
constexpr int kInsetBottom = 3;
constexpr int kBottomGap = 2;

// Guards each index into m_pages; study ids come from the chart and may lie outside the table.
bool IsPageKind(int kind) { return kind >= 0 && kind < kStudyPageKinds; }

} // namespace

ControlTabPrefsIndicator::ControlTabPrefsIndicator(BookSource book, PageFactory ribbonFactory) : m_book(std::move(book))
{
    setObjectName(QStringLiteral("ControlTabPrefsIndicator"));
    for (int kind = 0; kind < kStudyPageKinds; ++kind) {
        // An empty factory tests false, so the ribbon kind then falls back to MakeStudyPage like
        // the rest.
        const bool ribbon = kind == kRibbonKind && ribbonFactory;
        m_pages[static_cast<std::size_t>(kind)] = ribbon ? ribbonFactory(kind) : MakeStudyPage(kind, m_book);
    }
}

ControlTabPrefsIndicator::~ControlTabPrefsIndicator() = default;

// The child widgets are built on the first call only. A later call keeps them and its parent
// argument is not used; it just hides the page and runs OnInitDialog again.
bool ControlTabPrefsIndicator::Create(int, QWidget* parent)
{
    if (!m_created) {
        setParent(parent, Qt::Widget);
        resize(DluX(206), DluY(176));
        // RepositionPage compares against this starting size, so it has to be taken right after
        // the resize.
        m_initialHeight = height();
        m_initialWidth = width();
        m_help = new QPushButton(QStringLiteral("Help"), this);
        m_help->setObjectName(QStringLiteral("ctl_%1").arg(kHelpId));
        // Keeps Enter in another control of a dialog from pressing Help.
        m_help->setAutoDefault(false);
        // At least as high as the button's face needs, up to the frame below.
        m_help->setGeometry(DluX(5), DluY(0), DluX(50), std::max(DluY(12), m_help->minimumSizeHint().height()));
        connect(m_help, &QPushButton::clicked, this, [this] { OnHelp(); });
        m_caption = new QGroupBox(this);
        m_caption->setObjectName(QStringLiteral("ctl_%1").arg(kCaptionId));
        // The frame starts below the help button even where the font makes the button taller than
        // planned. Its height gives up the same amount, so the bottom edge stays at 176 dialog
        // units.
        const int frameTop = std::max(DluY(13), m_help->geometry().bottom());
        m_caption->setGeometry(DluX(3), frameTop, DluX(199), DluY(176) - frameTop);
        QFont font(gdi::ProgramFamily(QStringLiteral("MS Shell Dlg 2")));
        font.setPointSize(9);
        font.setBold(true);
        m_caption->setFont(font);
        m_created = true;
    }
    hide();
    OnInitDialog();
    QRN_LOG_DEBUG("ControlTabPrefsIndicator::Create returning %d\n", 1);
    return true;
}

HostedPage* ControlTabPrefsIndicator::StudyPage(int kind) const
{
    return IsPageKind(kind) ? m_pages[static_cast<std::size_t>(kind)].page.get() : nullptr;
}

HostedPage* ControlTabPrefsIndicator::CurrentStudyPage() const { return StudyPage(m_current); }

std::string ControlTabPrefsIndicator::CaptionText() const
{
    return m_caption ? m_caption->title().toStdString() : std::string();
}

// A negative index reloads and clears the page when there is no active chart. An index of 0 or
// more that names no window changes nothing.
void ControlTabPrefsIndicator::LoadSettings(int index)
{
    PrefsBook* book = m_book ? m_book() : nullptr;
    if (!book)
        return;
    const std::shared_ptr<CChart> chart = ActiveChartOf(*book);
    if (index < 0) {
        // A reload: the study shown may have gone with its chart or window,
        // so the active chart's selected study is loaded again.
        if (chart)
            LoadSelectedStudy(chart);
        else
            ShowStudyPage(-1);
        return;
    }
    // The index only has to name an existing window; which study is loaded depends on the chart's
    // own selected window and slot.
    if (chart && chart->GetIndicatorWindow(index))
        LoadSelectedStudy(chart);
}

// Returns true only when the page has a window. After a failure the user sees the row's message,
// and the next load of that kind tries again.
bool ControlTabPrefsIndicator::EnsurePageWindow(int kind)
{
    HostedPage* page = StudyPage(kind);
    if (!page)
        return false;
    if (page->Window())
        return true;
    // Dereferenced without a check, so every kind that has a page also needs a row in the study
    // table.
    const StudyPageRow& row = *StudyPageOfKind(kind);
    if (!page->Create(row.templateId, this) || !page->Window()) {
        MessageBox(row.failureText, "Failure to create dialog", MB_OK, this);
        return false;
    }
    return true;
}

void ControlTabPrefsIndicator::LoadSelectedStudy(const std::shared_ptr<CChart>& chart)
{
    const IndicatorWindow* window = chart ? chart->GetIndicatorWindow(chart->GetSelectedWindow()) : nullptr;
    const CP_IndSettings* study = window ? window->GetIndicator(window->GetSelectedSlot()) : nullptr;
    if (!study) {
        ShowStudyPage(-1);
        return;
    }
    PrefsBook* book = m_book ? m_book() : nullptr;
    if (!book)
        return;
    // Redraw is held while the page is created and filled. No return may be added before the
    // matching release below.
    book->HoldRedraw(true);
    // Set even when the kind has no page: loaded then stays false, all pages are hidden, and the
    // default buttons find no page to call.
    m_current = study->m_studyId;
    bool loaded = false;
    if (IsPageKind(m_current) && EnsurePageWindow(m_current)) {
        const StudyPageEntry& entry = m_pages[static_cast<std::size_t>(m_current)];
        // The loader is optional; a page without one still counts as loaded and is shown.
        if (entry.load)
            entry.load(chart, study);
        loaded = true;
    }
    book->HoldRedraw(false);
    // Comes after the creation above, so that a new window gets the frame's inside as its geometry
    // before it is shown.
    RepositionPage();
    ShowStudyPage(loaded ? m_current : -1);
}

// Windows not yet created are skipped, not created. With -1 no kind matches, so all pages are
// hidden and the caption becomes empty.
void ControlTabPrefsIndicator::ShowStudyPage(int kind)
{
    for (int k = 0; k < kStudyPageKinds; ++k) {
        if (QWidget* window = StudyPage(k) ? StudyPage(k)->Window() : nullptr)
            window->setVisible(k == kind);
    }
    std::string caption;
    if (const StudyPageRow* row = StudyPageOfKind(kind))
        caption = row->longName;
    else if (kind == kReservedKindId)
        caption = kReservedKind;
    if (m_caption)
        m_caption->setTitle(QString::fromStdString(caption));
    if (QWidget* window = StudyPage(kind) ? StudyPage(kind)->Window() : nullptr)
        window->raise();
}

void ControlTabPrefsIndicator::RepositionPage()
{
    if (!m_caption)
        return;
    QRect frame = m_caption->geometry();
    if (height() > m_initialHeight) {
        // QRect's bottom is inclusive: a height of 400 puts it at 397, which leaves rows 398 and
        // 399 free as the gap.
        frame.setBottom(height() - kBottomGap - 1);
        m_caption->setGeometry(frame);
    }
    // A wider pane widens the frame too, with the margin it keeps on the left,
    // so that the study page fits the pane's width.
    if (width() > m_initialWidth) {
        // With a width of 500 and a left margin of 5 the right edge is 494, leaving columns 495 to
        // 499 free.
        frame.setRight(width() - frame.left() - 1);
        m_caption->setGeometry(frame);
    }
    const QRect inside = frame.adjusted(kInsetLeft, kInsetTop, -kInsetRight, -kInsetBottom);
    // Hidden pages are fitted too, so switching between them needs no further layout.
    for (int kind = 0; kind < kStudyPageKinds; ++kind) {
        if (QWidget* window = StudyPage(kind) ? StudyPage(kind)->Window() : nullptr)
            window->setGeometry(inside);
    }
}

void ControlTabPrefsIndicator::OnSize(int type, int width, int height)
{
    CScrollDialog::OnSize(type, width, height);
    RepositionPage();
}

// Does nothing while the current kind has no page, as with the starting value 27; the next two
// methods behave alike.
void ControlTabPrefsIndicator::LoadFactoryDefaults()
{
    if (HostedPage* page = CurrentStudyPage())
        page->LoadFactoryDefaults();
}

void ControlTabPrefsIndicator::LoadMyDefaults()
{
    if (HostedPage* page = CurrentStudyPage())
        page->LoadMyDefaults();
}

void ControlTabPrefsIndicator::SaveAsMyDefaults()
{
    if (HostedPage* page = CurrentStudyPage())
        page->SaveAsMyDefaults();
}

// Settings travel through the store: the selected study saves its own, then each study of the same
// kind in every chart, the selected one included, loads them back.
void ControlTabPrefsIndicator::ApplyToAll()
{
    PrefsBook* book = m_book ? m_book() : nullptr;
    const std::shared_ptr<CChart> active = book ? ActiveChartOf(*book) : nullptr;
    if (!active)
        return;
    const IndicatorWindow* window = active->GetIndicatorWindow(active->GetSelectedWindow());
    CP_IndSettings* selected = window ? window->GetIndicator(window->GetSelectedSlot()) : nullptr;
    if (!selected)
        return;
    const int kind = selected->m_studyId;
    const bool loads = IsPageKind(m_current);
    // The save must come before the loop, or the studies would load the settings stored earlier.
    selected->SaveSettings(m_current);
    ForEachChart(*book, [&](int id, CChart& chart) {
        ForEachStudy(chart, [&](CP_IndSettings& study) {
            if (study.m_studyId != kind)
                return;
            study.LoadSettings(m_current);
            // The new settings make the study's computed series stale.
            if (loads)
                study.InvalidateSeries(kind, true);
        });
        // Runs once for each chart after its studies are done, even when none of them matched.
        book->RedrawChart(id);
    });
}

void ControlTabPrefsIndicator::OnHelp()
{
    const int context = IsPageKind(m_current) ? kHelpContextBase + m_current : kNoHelpContext;
    ShowHelpTopic(static_cast<DWORD>(context), this);
}

} // namespace prefs
