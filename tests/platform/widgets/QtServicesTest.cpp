#include "platform/framework/Services.h"
#include "platform/framework/UserRegistry.h"
#include "platform/widgets/QtDisplayMetrics.h"
#include "platform/widgets/QtFileDialog.h"
#include "platform/widgets/QtKeyboardState.h"
#include "platform/widgets/QtSound.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

TEST(QtFileDialog, FiltersAndOptionsComeFromTheRequest)
{
    EXPECT_EQ(QtFileDialog::NameFilters("Books (*.qrn)|*.qrn|Pictures|*.png;*.jpg||"),
              (QStringList{"Books (*.qrn)", "Pictures (*.png *.jpg)"}));
    qrn::test::TempDir dir;
    FileDialogRequest request;
    request.save = true;
    request.title = "Save Screenshot";
    request.filter = "PNG (*.png)|*.png||";
    request.defaultExtension = "png";
    request.initialPath = dir.Path();
    request.promptOverwrite = false;
    auto dialog = QtFileDialog::Build(request);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->windowTitle(), "Save Screenshot");
    EXPECT_EQ(dialog->defaultSuffix(), "png");
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog->directory().absolutePath().toStdString(), dir.Path());
    EXPECT_EQ(dialog->nameFilters(), QStringList{"PNG (*.png)"});
}

TEST(QtDisplayMetrics, TestsRunAt96DotsPerInch)
{
    QtDisplayMetrics display;
    EXPECT_EQ(display.LogPixelsX(), 96);
    EXPECT_EQ(display.LogPixelsY(), 96);
    EXPECT_GT(display.SystemMetric(SM_CXSCREEN), 0);
    EXPECT_GT(display.SystemMetric(SM_CXVSCROLL), 0);
    EXPECT_EQ(display.SystemMetric(SM_CXEDGE), 2);
}

TEST(QtKeyboardState, NothingIsHeldInAHeadlessRun)
{
    QtKeyboardState keys;
    EXPECT_FALSE(keys.IsDown(VK_SHIFT));
    EXPECT_FALSE(keys.IsDown(VK_LBUTTON));
    EXPECT_FALSE(keys.IsToggled(VK_INSERT));
}

TEST(QtSound, EventPlaysTheChosenFileAndIsSilentWithoutOne)
{
    qrn::test::TempDir dir;
    UserRegistry registry(dir.Path());
    registry.WriteString("AppEvents\\Schemes\\Apps\\QRNKV\\QRNKV_OrderFilled\\.current", "", "/s/fill.wav");
    ScopedService installed(registry);
    QtSound sound("QRNKV");
    std::vector<std::string> played;
    sound.SetPlayer([&](const std::string& path) {
        played.push_back(path);
        return true;
    });
    sound.PlayEvent("QRNKV_OrderFilled");
    sound.PlayEvent("QRNKV_MarketUpdated"); // nothing chosen: silent
    sound.PlayResource(1440);               // no such resource in the tests
    EXPECT_EQ(played, std::vector<std::string>{"/s/fill.wav"});
}
