// The book's questions in the running program are the template message box:
// "Want to Connect?" keeps its box on Escape (it has no Cancel), remembers a
// Yes given with "Don't ask me again" as "01000006" and asks nothing the next
// time, and asks again after Help > Reset Questions.
#include "foundation/Ini.h"
#include "foundation/PreferenceStore.h"
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// The text the program stored under a key of its settings file's STRINGS
// section (read as the program reads it).
std::string StoredString(const std::string& iniPath, const char* key)
{
    CIni ini(iniPath, "STRINGS");
    return ini.GetString(EncodePrefKey(key), "");
}

TEST(RememberedQuestionsWholeTest, WantToConnectIsTheTemplateBoxWithARememberedAnswerUntilReset)
{
    if (!WholeProgramToolsPresent())
        GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    WholeProgram program(WholeProgram::Options{{"/logdebug"}});
    const QString frame = program.StartAsDemoUser();
    ASSERT_FALSE(frame.isEmpty()) << program.Failure();
    const std::string ini = program.Home() + "/.local/share/QRN-KV/QRNKV.INI";
    auto stored = [&] { return StoredString(ini, "WORK_OFFLINE"); };
    const std::string logFile = program.DataFolder() + "/logdebug.txt";
    auto log = [&] { return ReadFileBytes(logFile); };
    auto after = [&](std::size_t from, const std::string& line) {
        return WaitUntil([&] { return log().find(line, from) != std::string::npos; }, 60s);
    };
    const std::string loggedOn = "Setting online status [ LOGGED ON ]";
    const std::string loggedOff = "QRNWorkerThreads::LogoffKDS disconnecting.";
    ASSERT_TRUE(after(0, loggedOn)) << log();
    auto workOffline = [&] {
        const std::size_t from = log().size();
        // Work Offline: File menu, second item from the end.
        return program.Focus(frame) && program.Key("alt+f") && program.Key("Up") && program.Key("Up") &&
               program.Key("Return") && after(from, loggedOff);
    };
    auto openChart = [&](const char* symbol) {
        return program.Focus(frame) && program.Key("Escape") && program.Type(symbol) && program.Key("Return");
    };
    const QString question = "^Want to Connect\\?$";

    // Off line, a chart asks.
    ASSERT_TRUE(workOffline()) << log();
    ASSERT_TRUE(openChart("QRNX"));
    QString box = program.WaitForWindow(question, 20s);
    ASSERT_FALSE(box.isEmpty()) << "off line by choice, the user is asked";
    // Escape answers nothing: the box has Yes and No, no Cancel.
    ASSERT_TRUE(program.Focus(box) && program.Key("Escape"));
    QThread::msleep(1500);
    box = program.WaitForWindow(question, 5s);
    ASSERT_FALSE(box.isEmpty()) << "Escape closed a box without a Cancel button";
    // Yes (the default button) with "Don't ask me again" ticked: the check
    // box comes after Yes, No and Help.
    std::size_t from = log().size();
    ASSERT_TRUE(program.Focus(box) && program.Key("Tab") && program.Key("Tab") && program.Key("Tab") &&
                program.Key("space") && program.Key("Return"));
    EXPECT_TRUE(WaitUntil([&] { return stored() == "01000006"; }, 20s))
        << "the ticked Yes is not remembered: \"" << stored() << "\"";
    EXPECT_TRUE(after(from, loggedOn)) << "Yes did not connect\n" << log().substr(from);

    // Remembered: off line again, a chart connects without asking.
    ASSERT_TRUE(workOffline()) << log();
    from = log().size();
    ASSERT_TRUE(openChart("IBM"));
    EXPECT_TRUE(after(from, loggedOn)) << "the remembered Yes did not connect\n" << log().substr(from);
    EXPECT_TRUE(after(from, ": IBM has daily data")) << log().substr(from);
    EXPECT_TRUE(program.WaitForWindow(question, 3s).isEmpty()) << "asked again after \"Don't ask me again\"";

    // Help > Reset Questions: asked again.
    ASSERT_TRUE(program.Focus(frame) && program.Key("alt+h"));
    QThread::msleep(400);
    ASSERT_TRUE(program.Key("r"));
    EXPECT_TRUE(WaitUntil([&] { return stored() == "0"; }, 20s)) << stored();
    ASSERT_TRUE(workOffline()) << log();
    ASSERT_TRUE(openChart("QRNZ"));
    box = program.WaitForWindow(question, 20s);
    EXPECT_FALSE(box.isEmpty()) << "not asked again after Reset Questions";
    if (!box.isEmpty()) {
        EXPECT_TRUE(program.Focus(box) && program.Key("Tab") && program.Key("Return")) << "No";
    }
    EXPECT_TRUE(program.ProgramRunning());
}

} // namespace
