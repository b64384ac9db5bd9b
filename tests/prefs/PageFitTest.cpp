// Every settings page the host can show, in the control panel's pane at its
// design size and in a tall pane, in both data modes, with the program's face
// and with the face it falls back to where its own is missing (Liberation
// Sans, the narrower face a system may give as its default): the page keeps
// its controls whole, inside what holds them and apart, fits the pane's width
// and scrolls when it is taller than the pane; it never squeezes its controls
// or lays them over each other, whatever the face's widths.
//
// QRN_PAGE_SHOTS=<folder> writes a picture of every page checked there.
#include "platform/gdi/ProgramFaces.h"
#include "prefs/ControlTabPrefs.h"
#include "prefs/pages/chart/DataMode.h"
#include "prefs/pages/overlays/ControlTabPrefsOverlays.h"
#include "prefs/pages/studies/StudyPageRows.h"
#include "studies/IndSettings.h"
#include "tests/prefs/PrefsTestSupport.h"
#include "tests/support/CountedList.h"
#include "tests/support/FaceCheck.h"
#include "tests/support/WidgetName.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace prefs {
namespace {

using qrn::test::WidgetName;

using namespace qrn::test;

bool IsControl(QWidget* w)
{
    if (qobject_cast<QScrollBar*>(w))
        return false;
    return qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w);
}

// The controls a user reads or works on, shown on the page: each control once,
// not the parts a control is made of (a combo box's own edit).
std::vector<QWidget*> VisibleControls(QWidget* page)
{
    std::vector<QWidget*> controls;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!IsControl(w) || !w->isVisibleTo(page) || w->width() <= 0 || w->height() <= 0)
            continue;
        bool inControl = false;
        for (QWidget* up = w->parentWidget(); up && up != page; up = up->parentWidget())
            inControl = inControl || IsControl(up);
        if (!inControl)
            controls.push_back(w);
    }
    return controls;
}

// The height a control needs: what its face asks, or the size the page fixed
// for it.
int NeededHeight(QWidget* control)
{
    if (control->minimumHeight() > 0 && control->minimumHeight() == control->maximumHeight())
        return control->minimumHeight();
    const QSize needed = control->minimumSizeHint();
    return needed.isValid() ? needed.height() : 0;
}

// Controls squeezed below the height they need, controls that reach out of
// the widget holding them, and pairs of controls whose areas on the page cross
// (a shared edge is allowed).
std::vector<std::string> Problems(QWidget* page)
{
    QCoreApplication::processEvents(); // the layouts take the pane's size
    const std::vector<QWidget*> controls = VisibleControls(page);
    std::vector<std::string> found;
    for (QWidget* control : controls) {
        if (control->height() < NeededHeight(control))
            found.push_back(WidgetName(control) + " squeezed to " + std::to_string(control->height()) + " of " +
                            std::to_string(NeededHeight(control)) + " pixels");
        QWidget* holder = control->parentWidget();
        if (holder && holder != page && !holder->rect().contains(control->geometry()))
            found.push_back(WidgetName(control) + " reaches out of " + holder->metaObject()->className());
    }
    for (std::size_t a = 0; a < controls.size(); ++a) {
        const QRect ra(controls[a]->mapTo(page, QPoint(0, 0)), controls[a]->size());
        for (std::size_t b = a + 1; b < controls.size(); ++b) {
            const QRect rb(controls[b]->mapTo(page, QPoint(0, 0)), controls[b]->size());
            if (ra.adjusted(1, 1, -1, -1).intersects(rb.adjusted(1, 1, -1, -1)))
                found.push_back(WidgetName(controls[a]) + " over " + WidgetName(controls[b]));
        }
    }
    // A scrolling page: as wide as its pane, and every control within reach
    // of the vertical scroll bar.
    if (auto* scrolling = qobject_cast<CScrollDialog*>(page)) {
        if (scrolling->HorizontalMaximum() > 0) {
            found.push_back("the page is " + std::to_string(scrolling->HorizontalMaximum() * 8) +
                            " pixels wider than its pane");
            for (QWidget* control : controls) {
                if (control->mapTo(page, QPoint(control->width(), 0)).x() > page->width())
                    found.push_back(WidgetName(control) + " reaches past the pane's right edge");
            }
        }
        const int reach = page->height() + scrolling->VerticalMaximum() * 4 + 4;
        for (QWidget* control : controls) {
            // A page inside this one scrolls its own controls.
            bool nested = false;
            for (QWidget* up = control->parentWidget(); up && up != page; up = up->parentWidget())
                nested = nested || qobject_cast<CScrollDialog*>(up) != nullptr;
            if (nested)
                continue;
            const int bottom = control->mapTo(page, QPoint(0, control->height())).y();
            if (bottom > reach)
                found.push_back(WidgetName(control) + " lies beyond the scroll range");
        }
    }
    return found;
}

std::string Describe(const std::vector<std::string>& problems)
{
    return CountedList(problems, "problems", 5);
}

void Shoot(QWidget* page, const std::string& name)
{
    const char* folder = std::getenv("QRN_PAGE_SHOTS");
    if (folder && *folder)
        page->grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

// A pane size: the control panel's pane at its design size, and a tall one.
struct Pane {
    int width;
    int height;
};
constexpr Pane kPanes[] = {{440, 380}, {440, 760}};

// The face of the windows: the program's own, or the one it falls back to
// where its own is not installed.
enum class Face { Program, Fallback };

class PageFitTest : public PrefsFixture, public ::testing::WithParamInterface<std::tuple<bool, int, Face>> {
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        m_font = QApplication::font();
        if (Fallback()) {
            // As the program chooses when its own face is not installed.
            QFont font(gdi::UiFamily([](const QString& face) {
                return face != QLatin1String(gdi::kUiFace) && QFontDatabase::hasFamily(face);
            }));
            font.setPointSize(gdi::kUiPointSize);
            QApplication::setFont(font);
        }
        // Made with these faces: where this machine gives others, one line says so.
        const std::string faces = Fallback() ? FaceMismatch(gdi::kUiFallbackFace) : ProgramFacesMismatch();
        if (!faces.empty())
            GTEST_FAIL() << faces;
    }
    void TearDown() override
    {
        QApplication::setFont(m_font);
        PrefsFixture::TearDown();
    }

    bool Forex() const { return std::get<0>(GetParam()); }
    Pane PaneSize() const { return kPanes[std::get<1>(GetParam())]; }
    bool Fallback() const { return std::get<2>(GetParam()) == Face::Fallback; }
    std::string Tag() const
    {
        return std::string(Forex() ? "forex" : "stocks") + "_" + std::to_string(PaneSize().height) +
               (Fallback() ? "_fallback" : "");
    }

private:
    QFont m_font;
};

TEST_P(PageFitTest, EveryHostPageFitsItsPane)
{
    ScopedDataMode mode(Forex());
    FakeBook book;
    book.AddChart(1);
    const BookSource source = book.Source();
    ControlTabPrefs host(source, [source](int index) { return MakePrefsPage(index, source); });
    ASSERT_EQ(host.Create(0, nullptr), 1);
    host.resize(PaneSize().width, PaneSize().height);
    host.show();
    int pages = 0;
    for (int index = 0; index < PREFS_PAGE_COUNT; ++index) {
        QWidget* page = host.Page(index) ? host.Page(index)->Window() : nullptr;
        if (!page)
            continue;
        ++pages;
        for (int other = 0; other < PREFS_PAGE_COUNT; ++other) {
            if (QWidget* w = host.Page(other) ? host.Page(other)->Window() : nullptr)
                w->setVisible(other == index);
        }
        host.Page(index)->LoadSettings(0);
        const std::vector<std::string> problems = Problems(page);
        EXPECT_TRUE(problems.empty()) << "page " << index << " " << page->objectName().toStdString() << ": "
                                      << Describe(problems);
        Shoot(page, "page" + std::to_string(index) + "_" + Tag());
    }
    EXPECT_EQ(pages, PREFS_PAGE_COUNT);
}

// Each overlay's page, shown in the overlay list.
TEST_P(PageFitTest, EveryOverlayPageFitsItsPane)
{
    ScopedDataMode mode(Forex());
    FakeBook book;
    book.AddChart(1);
    const BookSource source = book.Source();
    ControlTabPrefs host(source, [source](int index) { return MakePrefsPage(index, source); });
    ASSERT_EQ(host.Create(0, nullptr), 1);
    host.resize(PaneSize().width, PaneSize().height);
    host.show();
    auto* list = dynamic_cast<ControlTabPrefsOverlays*>(host.Page(PREFS_OVERLAYS));
    ASSERT_NE(list, nullptr);
    for (int index = 0; index < OVERLAY_COUNT; ++index) {
        host.ShowOverlaysPage(index);
        ASSERT_EQ(list->CurrentOverlay(), index);
        OverlayPage* page = list->Page(index);
        ASSERT_TRUE(page && page->isVisible()) << index;
        const std::vector<std::string> problems = Problems(page);
        EXPECT_TRUE(problems.empty()) << "overlay " << index << " " << page->objectName().toStdString() << ": "
                                      << Describe(problems);
        const std::vector<std::string> listProblems = Problems(list);
        EXPECT_TRUE(listProblems.empty()) << "overlay list with overlay " << index << ": " << Describe(listProblems);
        Shoot(page, "overlay" + std::to_string(index) + "_" + Tag());
    }
}

// Each study's page, shown in the indicator page for the study's window.
TEST_P(PageFitTest, EveryStudyPageFitsItsPane)
{
    ScopedDataMode mode(Forex());
    FakeBook book;
    ControlTabPrefs host(book.Source());
    ASSERT_NE(host.Create(ControlTabPrefs::kTemplateId, nullptr), 0);
    host.resize(PaneSize().width, PaneSize().height);
    host.show();
    int pages = 0;
    for (int kind = 0; kind < 64; ++kind) {
        if (!StudyPageOfKind(kind))
            continue;
        ++pages;
        book.charts.clear();
        book.activeId = -1;
        std::shared_ptr<CChart> chart = book.AddChart(1);
        CP_IndSettings* study = CP_IndSettings::Create();
        study->m_studyId = kind;
        ASSERT_TRUE(chart->AddIndicatorWindow(study));
        OnPrefsSelectionChange(host, -27); // the first indicator window
        ASSERT_EQ(host.CurrentPage(), PREFS_INDICATORS);
        QWidget* page = host.Page(PREFS_INDICATORS)->Window();
        const std::vector<std::string> problems = Problems(page);
        EXPECT_TRUE(problems.empty()) << "study " << kind << ": " << Describe(problems);
        for (QWidget* child : page->findChildren<CScrollDialog*>()) {
            if (!child->isVisibleTo(page))
                continue;
            const std::vector<std::string> inner = Problems(child);
            EXPECT_TRUE(inner.empty()) << "study " << kind << " " << child->objectName().toStdString() << ": "
                                       << Describe(inner);
        }
        Shoot(page, "study" + std::to_string(kind) + "_" + Tag());
    }
    EXPECT_GT(pages, 20);
}

INSTANTIATE_TEST_SUITE_P(ModesPanesAndFaces, PageFitTest,
                         ::testing::Combine(::testing::Values(false, true), ::testing::Values(0, 1),
                                            ::testing::Values(Face::Program, Face::Fallback)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "Forex" : "Stocks") +
                                    (std::get<1>(info.param) == 0 ? "DesignPane" : "TallPane") +
                                    (std::get<2>(info.param) == Face::Program ? "ProgramFace" : "FallbackFace");
                         });

} // namespace
} // namespace prefs
