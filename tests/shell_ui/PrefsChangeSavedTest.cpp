// A change made on a chart's settings page is a change of the book: the book
// asks to save it, and the saved book opens with it.
#include "chart/Chart.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "prefs/ControlTabPrefs.h"
#include "prefs/QrnPrefsBook.h"
#include "shell/QRNDoc.h"
#include "tests/shell_ui/ViewFixture.h"

#include <QComboBox>

namespace prefs {
namespace {

using namespace qrn::test;

constexpr int kPriceBarType = 1215;
constexpr int kOhlc = 0;

class PrefsChangeSavedTest : public ViewFixture {
protected:
    int BarTypeOf(const CChart& chart) const
    {
        return chart.Prefs().VAL_CHART_TIC_TYPE[chart.GetTimeFrame()];
    }

    ScriptedMessageBox boxes;
    ScopedService<IMessageBox> boxService{boxes};
};

TEST_F(PrefsChangeSavedTest, PriceBarTypeChangedOnThePageIsSavedAtTheExitQuestionAndReopened)
{
    std::shared_ptr<CChart> chart = AddChart();
    const std::string path = m_dir.File("bar type.qrn");
    ASSERT_TRUE(doc->SaveBook(path));
    ASSERT_FALSE(doc->IsModified());
    ASSERT_NE(BarTypeOf(*chart), kOhlc);

    ControlTabPrefs host(ActiveDocumentBook());
    ASSERT_NE(host.Create(ControlTabPrefs::kTemplateId, nullptr), 0);
    host.ShowPageForObject(-1); // the chart page
    auto* barType = host.Page(PREFS_CHART)->Window()->findChild<QComboBox*>(QStringLiteral("ctl_%1").arg(kPriceBarType));
    ASSERT_NE(barType, nullptr);
    barType->setCurrentIndex(kOhlc);
    emit barType->activated(kOhlc);
    ASSERT_EQ(BarTypeOf(*chart), kOhlc);
    EXPECT_TRUE(doc->IsModified());

    // The exit question: "Yes" saves the book.
    boxes.Answer(IDYES);
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_FALSE(doc->IsModified());

    // Reopened off-line: the program offers to connect and says that the
    // first-run chart it adds has no data here; the book's chart reads back.
    boxes.AnswerCaption("Want to Connect?", IDNO);
    boxes.AnswerCaption("Cannot Open Symbol", IDOK);
    boxes.AnswerCaption("Want to Connect?", IDNO);
    QRNDoc reopened;
    QRNDoc::SetActiveDocument(&reopened);
    const bool opened = reopened.OpenBook(path);
    const std::shared_ptr<CChart> again = reopened.FindChartBySymbol("GOOG");
    QRNDoc::SetActiveDocument(doc.get());
    ASSERT_TRUE(opened);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(BarTypeOf(*again), kOhlc);
}

// Showing a chart's page and its overlay pages changes nothing: the book
// stays as saved.
TEST_F(PrefsChangeSavedTest, LoadingThePagesLeavesTheBookUnchanged)
{
    AddChart();
    ASSERT_TRUE(doc->SaveBook(m_dir.File("unchanged.qrn")));
    ControlTabPrefs host(ActiveDocumentBook());
    ASSERT_NE(host.Create(ControlTabPrefs::kTemplateId, nullptr), 0);
    host.ShowPageForObject(-1);
    for (int overlay = 0; overlay < 14; ++overlay)
        host.ShowOverlaysPage(overlay);
    EXPECT_FALSE(doc->IsModified());
}

} // namespace
} // namespace prefs
