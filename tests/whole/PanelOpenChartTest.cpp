// The Open Chart bar in the running program: Escape puts the caret in the
// symbol box, a symbol typed with blanks around it opens its chart from the
// stand-in data server, and the symbol joins the recent symbols.
#include "tests/whole/DemoUserFixture.h"
#include "tests/whole/WholeProgram.h"

#include "foundation/PreferenceStore.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QThread>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// The settings file holds the text preference `name` with `value`.
bool HoldsString(const QString& ini, const char* name, const char* value)
{
    const QString line = QString::fromStdString(EncodePrefKey(name)) + "=" + value;
    for (const QString& candidate : ini.split('\n'))
        if (candidate.trimmed() == line)
            return true;
    return false;
}

class PanelOpenChartTest : public DemoUserFixture {};

TEST_F(PanelOpenChartTest, ASymbolTypedInTheOpenChartBarOpensItsChart)
{
    const QRect window = program.WindowGeometry(frame);
    const std::string settings = program.Home() + "/.local/share/QRN-KV/QRNKV.INI";
    const QImage before = program.SettledScreenshot();

    ASSERT_TRUE(program.Key("Escape"));
    ASSERT_TRUE(program.Type("  IBM  "));
    ASSERT_TRUE(program.Key("Return"));
    bool recent = false;
    for (int i = 0; i < 150 && !recent; ++i) {
        QThread::msleep(200);
        recent = HoldsString(ReadFileText(settings), "SYBOLDROP_0", "IBM");
    }
    EXPECT_TRUE(recent) << "IBM did not become a recent symbol";
    const QImage after = program.SettledScreenshot();
    // The grid takes a third chart: the chart window is laid out anew.
    const QRect charts(window.left() + window.width() / 2, window.top() + 80, window.width() / 2 - 10,
                       window.height() / 2);
    EXPECT_GT(CountChangedPixels(before, after, charts), 2000) << "no new chart in the chart window";
    EXPECT_TRUE(program.ProgramRunning());
    if (::testing::Test::HasFailure()) {
        before.save("whole-PanelOpenChart-before.png");
        after.save("whole-PanelOpenChart-after.png");
    }
}

} // namespace
