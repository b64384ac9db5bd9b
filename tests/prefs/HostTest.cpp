// The preferences host: which page a selection shows, creation, layout and
// the buttons.
#include "prefs/ControlTabPrefs.h"
#include "tests/prefs/PrefsTestSupport.h"

#include <QApplication>
#include <QPushButton>

namespace prefs {
namespace {

using namespace qrn::test;

// A page that records what the host asks of it.
struct PageCalls {
    // The arguments of LoadSettings in call order, so a repeated load shows up as a second entry.
    std::vector<int> loads;
    std::vector<std::string> buttons;
    int flagRefreshes = 0;
    bool waitCursorSeen = false;
};

// Writes its calls into a record owned by the fixture, so a test can read them without access to
// the page itself.
class StubPage : public HostedPage {
public:
    StubPage(PageCalls& calls, bool failCreate) : m_calls(calls), m_fail(failCreate) {}

    // On failure no window is made and Window() stays null, which is how the tests tell a created
    // page from one that was not.
    bool Create(int templateId, QWidget* parent) override
    {
        if (m_fail)
            return false;
        m_window = std::make_unique<QWidget>(parent);
        m_window->setObjectName(QStringLiteral("page_%1").arg(templateId));
        // Starts hidden, so that a page counted as visible later is one the host has shown.
        m_window->hide();
        return true;
    }
    QWidget* Window() override { return m_window.get(); }
    void LoadSettings(int arg) override { m_calls.loads.push_back(arg); }
    void LoadFactoryDefaults() override { Button("factory"); }
    void LoadMyDefaults() override { Button("mine"); }
    void SaveAsMyDefaults() override { Button("save"); }
    void ApplyToAll() override { Button("all"); }
    void RefreshFlagFiles() override { ++m_calls.flagRefreshes; }

private:
    // The cursor is sampled during the call, because the host has restored it by the time the
    // click returns.
    void Button(const char* name)
    {
        m_calls.buttons.push_back(name);
        m_calls.waitCursorSeen = QApplication::overrideCursor() &&
                                 QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }

    PageCalls& m_calls;
    bool m_fail;
    std::unique_ptr<QWidget> m_window;
};

class HostTest : public PrefsFixture {
protected:
    // The host receives a factory that notes the order in which pages are asked for. No page has
    // the index -1, so by default none fails. The windows come later, with the host's Create.
    std::unique_ptr<ControlTabPrefs> MakeHost(int failingIndex = -1)
    {
        auto host = std::make_unique<ControlTabPrefs>(book.Source(), [this, failingIndex](int index) {
            constructed.push_back(index);
            return std::make_unique<StubPage>(calls[static_cast<std::size_t>(index)], index == failingIndex);
        });
        return host;
    }

    // Asks isHidden() rather than isVisible(), because a child of a host that is not on screen is
    // never visible, even after the host has shown it.
    std::vector<int> VisiblePages(const ControlTabPrefs& host) const
    {
        std::vector<int> visible;
        for (int i = 0; i < PREFS_PAGE_COUNT; ++i) {
            QWidget* window = host.Page(i)->Window();
            if (window && !window->isHidden())
                visible.push_back(i);
        }
        return visible;
    }

    FakeBook book;
    std::array<PageCalls, PREFS_PAGE_COUNT> calls;
    std::vector<int> constructed;
};

TEST_F(HostTest, PagesAreConstructedInTheirOrder)
{
    auto host = MakeHost();
    // This is not index order: page 2 comes after 28, and 30 before 29.
    const std::vector<int> expected = {0,  1,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                       17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 2,  30, 29};
    EXPECT_EQ(constructed, expected);
    EXPECT_EQ(host->CurrentPage(), PREFS_CHART);
}

struct SelectionCase {
    int code;
    int page;
    int loadArg;  // what the page's LoadSettings receives
};

TEST_F(HostTest, SelectionCodesShowTheirPageAlone)
{
    auto host = MakeHost();
    ASSERT_NE(host->Create(1132, nullptr), 0);
    // The codes -29 to -27 share page 1 and differ in the argument, which is -27 minus the code:
    // -29 loads 2 and -27 loads 0. Codes such as 29 and 31 end at page 0.
    const SelectionCase cases[] = {{21, 23, 0}, {17, 9, 0},  {26, 0, 0},  {-1, 0, 0},  {-26, 0, 0}, {30, 30, 0},
                                   {-29, 1, 2}, {-27, 1, 0}, {18, 8, 0},  {0, 3, 0},   {25, 27, 0}, {29, 0, 0},
                                   {31, 0, 0},  {20, 28, 0}, {12, 15, 0}};
    for (const SelectionCase& c : cases) {
        // Clears the records in place, so the pages' references stay valid and the loads below
        // belong to this case alone.
        calls = {};
        host->ShowPageForObject(c.code);
        EXPECT_EQ(host->CurrentPage(), c.page) << c.code;
        EXPECT_EQ(VisiblePages(*host), std::vector<int>{c.page}) << c.code;
        EXPECT_EQ(calls[static_cast<std::size_t>(c.page)].loads, std::vector<int>{c.loadArg}) << c.code;
    }
}

// The code -2 leads to page 29 by either call, but -1 depends on the call: ShowOverlaysPage passes
// it to page 2, while ShowChartOrOverlaysPage goes to page 0.
TEST_F(HostTest, ChartOrOverlaysAndOverlaysPages)
{
    auto host = MakeHost();
    ASSERT_NE(host->Create(1132, nullptr), 0);
    host->ShowChartOrOverlaysPage(-2);
    EXPECT_EQ(VisiblePages(*host), std::vector<int>{29});
    host->ShowOverlaysPage(-2);
    EXPECT_EQ(VisiblePages(*host), std::vector<int>{29});
    host->ShowChartOrOverlaysPage(13);
    EXPECT_EQ(VisiblePages(*host), std::vector<int>{2});
    EXPECT_EQ(calls[2].loads, std::vector<int>{13});
    host->ShowOverlaysPage(-1);
    EXPECT_EQ(calls[2].loads, (std::vector<int>{13, -1}));
    host->ShowChartOrOverlaysPage(-1);
    EXPECT_EQ(VisiblePages(*host), std::vector<int>{0});
}

TEST_F(HostTest, TheFlagPageRefreshesItsFilesOnEveryShow)
{
    auto host = MakeHost();
    ASSERT_NE(host->Create(1132, nullptr), 0);
    host->ShowPageForObject(20);
    // The page is already showing, yet selecting it again has to refresh the files again.
    host->ShowPageForObject(20);
    EXPECT_EQ(calls[28].flagRefreshes, 2);
}

TEST_F(HostTest, APageFailingCreationIsNamedAndStopsCreation)
{
    auto host = MakeHost(8);
    // The answer is set up beforehand because the message box comes up inside Create.
    boxes.AnswerCaption("Failure to create dialog", IDOK);
    EXPECT_EQ(host->Create(1132, nullptr), 0);
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Arc Dialog");
    EXPECT_EQ(boxes.Shown()[0].caption, "Failure to create dialog");
    EXPECT_EQ(boxes.Shown()[0].type & MB_TYPEMASK, MB_OK);
    // Pages 0 to 7 have windows and those from 8 on have none, so windows are created in index
    // order, unlike the construction order, in which page 2 comes late.
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(host->Page(i)->Window(), nullptr) << i;
    for (int i = 8; i < PREFS_PAGE_COUNT; ++i)
        EXPECT_EQ(host->Page(i)->Window(), nullptr) << i;
}

TEST_F(HostTest, PagesFillTheAreaBelowApplyToAll)
{
    auto host = MakeHost();
    ASSERT_NE(host->Create(1132, nullptr), 0);
    host->resize(300, 420);
    host->show();
    QPushButton* apply = host->Button(1013);
    ASSERT_NE(apply, nullptr);
    // QRect::bottom() is the last row inside the button, so 1 leads to the first row below it and
    // 5 more are the gap. A bottom of 24 puts the pages at 30.
    const int top = apply->geometry().bottom() + 1 + 5;
    for (int i = 0; i < PREFS_PAGE_COUNT; ++i)
        EXPECT_EQ(host->Page(i)->Window()->geometry(), QRect(0, top, 300, 420 - top)) << i;
    EXPECT_EQ(apply->toolTip(), "Apply these settings to all instances of this indicator, overlay, tool or chart.");
}

TEST_F(HostTest, ButtonsGoToTheCurrentPageThreeUnderTheWaitCursor)
{
    auto host = MakeHost();
    ASSERT_NE(host->Create(1132, nullptr), 0);
    host->ShowPageForObject(18);  // the Arc page
    struct ButtonCase {
        int id;
        const char* call;
        bool wait;
    };
    const ButtonCase cases[] = {{1009, "factory", true}, {1010, "mine", true}, {1012, "save", true}, {1013, "all", false}};
    for (const ButtonCase& c : cases) {
        // Resets the cursor flag too; otherwise the last button would inherit true from the ones
        // before it.
        calls[8] = {};
        host->Button(c.id)->click();
        EXPECT_EQ(calls[8].buttons, std::vector<std::string>{c.call}) << c.id;
        EXPECT_EQ(calls[8].waitCursorSeen, c.wait) << c.id;
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(HostTest, ReloadSelectionHoldsTheBooksRedraw)
{
    auto host = MakeHost();
    ASSERT_NE(host->Create(1132, nullptr), 0);
    host->ShowPageForObject(18);
    calls[8] = {};
    // The code -999 reloads the present selection: page 8 stays and loads 0 again. The book's
    // redraw is held once and released once around it.
    OnPrefsSelectionChange(*host, -999);
    EXPECT_EQ(host->CurrentPage(), 8);
    EXPECT_EQ(calls[8].loads, std::vector<int>{0});
    EXPECT_EQ(book.holds, (std::vector<bool>{true, false}));
    OnPrefsSelectionChange(*host, -28);
    EXPECT_EQ(calls[1].loads, std::vector<int>{1});
}

TEST_F(HostTest, ChartApplyToAllShowsTheChartPageFirst)
{
    auto host = MakeHost();
    ASSERT_NE(host->Create(1132, nullptr), 0);
    host->ShowPageForObject(18);
    // The command goes to the current page, so page 0 has to be shown first; otherwise page 8
    // would receive it.
    ApplyChartSettingsToAll(*host);
    EXPECT_EQ(host->CurrentPage(), 0);
    EXPECT_EQ(calls[0].buttons, std::vector<std::string>{"all"});
    EXPECT_TRUE(calls[8].buttons.empty());
}

TEST_F(HostTest, TheProgramsHostCreatesEveryPage)
{
    // No factory is passed, so the host builds its own pages. Their object names must match the
    // rows of HostPageRows() at the same index, which ties the two orders together.
    ControlTabPrefs host(book.Source());
    ASSERT_NE(host.Create(1132, nullptr), 0);
    for (int i = 0; i < PREFS_PAGE_COUNT; ++i) {
        ASSERT_NE(host.Page(i)->Window(), nullptr) << i;
        EXPECT_EQ(host.Page(i)->Window()->objectName().toStdString(), HostPageRows()[static_cast<std::size_t>(i)].className);
    }
    host.ShowPageForObject(18);
    EXPECT_EQ(host.Page(8)->Window()->isHidden(), false);
}

} // namespace
} // namespace prefs
