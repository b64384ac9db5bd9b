// Every settings page in a pane shorter and narrower than the page: the page
// keeps its controls whole and apart and scrolls; it never squeezes them or
// lays them over each other.
#include "prefs/ControlTabPrefs.h"
#include "prefs/pages/chart/DataMode.h"
#include "prefs/pages/studies/StudyPageRows.h"
#include "studies/IndSettings.h"
#include "tests/prefs/PrefsTestSupport.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <string>
#include <vector>

namespace prefs {
namespace {

using namespace qrn::test;

// The controls a user reads or works on, shown on the page: each control once,
// not the parts a control is made of (a combo box's own edit).
std::vector<QWidget*> VisibleControls(QWidget* page)
{
    auto isControl = [](QWidget* w) {
        if (qobject_cast<QScrollBar*>(w))
            return false;
        return qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
               qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w);
    };
    std::vector<QWidget*> controls;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!isControl(w) || !w->isVisibleTo(page) || w->width() <= 0 || w->height() <= 0)
            continue;
        bool inControl = false;
        for (QWidget* up = w->parentWidget(); up && up != page; up = up->parentWidget())
            inControl = inControl || isControl(up);
        if (!inControl)
            controls.push_back(w);
    }
    return controls;
}

std::string Name(QWidget* w)
{
    std::string name = w->metaObject()->className();
    name += " '" + w->objectName().toStdString() + "'";
    if (auto* label = qobject_cast<QLabel*>(w))
        name += " \"" + label->text().toStdString() + "\"";
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        name += " \"" + button->text().toStdString() + "\"";
    return name;
}

// Controls squeezed below half the height they need (a control placed at its
// design size may be a few pixels short of what the face shown asks), and
// pairs of controls whose areas on the page cross (a shared edge is allowed).
std::vector<std::string> Overlaps(QWidget* page)
{
    QCoreApplication::processEvents(); // the layouts take the pane's size
    const std::vector<QWidget*> controls = VisibleControls(page);
    std::vector<std::string> found;
    for (QWidget* control : controls) {
        const QSize needed = control->minimumSizeHint();
        if (needed.isValid() && control->height() * 2 < needed.height())
            found.push_back(Name(control) + " squeezed to " + std::to_string(control->height()) + " of " +
                            std::to_string(needed.height()) + " pixels");
    }
    for (std::size_t a = 0; a < controls.size(); ++a) {
        const QRect ra(controls[a]->mapTo(page, QPoint(0, 0)), controls[a]->size());
        for (std::size_t b = a + 1; b < controls.size(); ++b) {
            const QRect rb(controls[b]->mapTo(page, QPoint(0, 0)), controls[b]->size());
            if (ra.adjusted(1, 1, -1, -1).intersects(rb.adjusted(1, 1, -1, -1)))
                found.push_back(Name(controls[a]) + " over " + Name(controls[b]));
        }
    }
    return found;
}

class PageFitTest : public PrefsFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(PageFitTest, EveryPageKeepsItsControlsApartInAShortPane)
{
    ScopedDataMode mode(GetParam());
    FakeBook book;
    book.AddChart(1);
    const BookSource source = book.Source();
    ControlTabPrefs host(source, [source](int index) { return MakePrefsPage(index, source); });
    ASSERT_EQ(host.Create(0, nullptr), 1);
    host.resize(440, 380); // the control panel's pane on a small screen
    host.show();
    for (int index = 0; index < PREFS_PAGE_COUNT; ++index) {
        QWidget* page = host.Page(index) ? host.Page(index)->Window() : nullptr;
        if (!page)
            continue;
        for (int other = 0; other < PREFS_PAGE_COUNT; ++other) {
            if (QWidget* w = host.Page(other) ? host.Page(other)->Window() : nullptr)
                w->setVisible(other == index);
        }
        host.Page(index)->LoadSettings(0);
        const std::vector<std::string> overlaps = Overlaps(page);
        EXPECT_TRUE(overlaps.empty()) << "page " << index << " " << page->objectName().toStdString() << ": "
                                      << overlaps.size() << " overlaps, first " << overlaps.front();
    }
}

class StudyPageFitTest : public PrefsFixture {};

// Each study's page, shown in the indicator page for the study's window.
TEST_F(StudyPageFitTest, EveryStudyPageKeepsItsControlsApartInAShortPane)
{
    FakeBook book;
    ControlTabPrefs host(book.Source());
    ASSERT_NE(host.Create(ControlTabPrefs::kTemplateId, nullptr), 0);
    host.resize(440, 380);
    host.show();
    int pages = 0;
    for (int kind = 0; kind < 64; ++kind) {
        if (!StudyPageOfKind(kind))
            continue;
        ++pages;
        book.charts.clear();
        std::shared_ptr<CChart> chart = book.AddChart(1);
        CP_IndSettings* study = CP_IndSettings::Create();
        study->m_studyId = kind;
        ASSERT_TRUE(chart->AddIndicatorWindow(study));
        OnPrefsSelectionChange(host, -27); // the first indicator window
        ASSERT_EQ(host.CurrentPage(), PREFS_INDICATORS);
        QWidget* page = host.Page(PREFS_INDICATORS)->Window();
        const std::vector<std::string> overlaps = Overlaps(page);
        EXPECT_TRUE(overlaps.empty()) << "study " << kind << ": " << overlaps.size() << " overlaps, first "
                                      << overlaps.front();
    }
    EXPECT_GT(pages, 20);
}

INSTANTIATE_TEST_SUITE_P(Modes, PageFitTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Forex" : "Stocks"; });

} // namespace
} // namespace prefs
