/*
 * Checks the message box that can remember its answer, from plain rules up to shown windows. The
 * parsing, button and layout rules are tested as functions with fixed numbers; the fixture's tests
 * then build boxes or call TemplateMessageBox against a settings folder and a recorded sound. A
 * call that shows a window returns only once it is answered, so the driver, scripted box or
 * answerer has to be in place beforehand. A ticked answer travels from the button through the
 * preference key to the next call, which then needs no window.
 */
#include "controls/TemplateMessageBox.h"

#include "ModalDriver.h"
#include "foundation/PreferenceStore.h"
#include "platform/framework/HelpService.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "platform/framework/SoundService.h"
#include "platform/framework/UrlOpener.h"
#include "tests/foundation/SettingsFolder.h"
#include "tests/support/NoBrowser.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using qrn::test::DriveNextModal;

constexpr UINT kYesNoAsk = MB_YESNO | MB_DONTASKAGAIN;

// Names the preference under which a ticked answer is stored and sets help context 101, which the
// help tests expect to get back.
MsgBoxParams KeyParams(const std::string& key)
{
    MsgBoxParams p;
    p.settingsKey = key;
    p.helpContextId = 101;
    return p;
}

// The result of the lookup is ignored: a key that was never written leaves the string empty, which
// is how the Escape test sees that nothing was stored.
std::string Stored(const std::string& key)
{
    std::string value;
    GetPrefString(key, value);
    return value;
}

// Members are destroyed in reverse order, so the sound's scope ends before the sound it refers to.
class TemplateMessageBoxTest : public ::testing::Test {
protected:
    qrn::test::SettingsFolder m_settings;
    RecordingSound m_sound;
    ScopedService<RecordingSound> m_soundScope{m_sound};
};

TEST(RememberedAnswer, ParsesOnlyHexadecimalAnswersWithTheRememberedBit)
{
    struct Case { const char* text; std::optional<UINT> answer; };
    // "6" is good hexadecimal but lacks the 0x01000000 bit, so it is no remembered answer. The
    // leading zero may be missing when reading, while formatting pads to eight digits.
    const Case cases[] = {{"01000006", 0x01000006u}, {"01000007", 0x01000007u}, {"0", std::nullopt},
                          {"", std::nullopt}, {"6", std::nullopt}, {"zz", std::nullopt}, {"1000001", 0x01000001u}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseRememberedAnswer(c.text), c.answer) << c.text;
    EXPECT_EQ(FormatRememberedAnswer(0x01000006), "01000006");
}

TEST(MsgBoxRules, ButtonsFlagsDefaultAndEscape)
{
    EXPECT_EQ(MsgBoxButtonIds(MB_YESNO | MB_HELP), (std::vector<int>{IDYES, IDNO, IDC_MSGBOX_HELP}));
    EXPECT_EQ(MsgBoxButtonIds(MB_YESNOCANCEL), (std::vector<int>{IDYES, IDNO, IDCANCEL}));
    EXPECT_EQ(MsgBoxButtonIds(MB_RETRYCANCEL), (std::vector<int>{IDOK}));
    // No value means that the box has no button Escape could stand for, so it has to be answered
    // by a button.
    EXPECT_EQ(MsgBoxCancelResult(MsgBoxButtonFlags(MB_YESNO)), std::nullopt);
    EXPECT_EQ(MsgBoxCancelResult(MsgBoxButtonFlags(MB_OK)), IDOK);
    EXPECT_EQ(MsgBoxCancelResult(MsgBoxButtonFlags(MB_YESNOCANCEL)), IDCANCEL);
    EXPECT_EQ(MsgBoxCancelResult(MsgBoxButtonFlags(MB_RETRYCANCEL)), std::nullopt); // OK alone, not answerable by Escape
    // Positions count from 1. A default beyond the last button, such as the third of two, falls
    // back to the first.
    EXPECT_EQ(MsgBoxDefaultPosition(MB_DEFBUTTON2, 2), 2);
    EXPECT_EQ(MsgBoxDefaultPosition(MB_DEFBUTTON3, 2), 1);
    EXPECT_EQ(MsgBoxDefaultPosition(0x500, 4), 1);
}

TEST(MsgBoxRules, LayoutFollowsThePixelRules)
{
    // The measures are given by hand, so the results do not depend on the fonts or screen of the
    // machine.
    MsgBoxMetrics m;
    m.screenWidth = 1024;
    m.dpiY = 96;
    m.icon = {32, 32};
    m.text = {200, 40};
    m.checkBoxTextWidth = 120;
    m.captionButtonHeight = 18;
    EXPECT_EQ(MsgBoxTextWidthLimit(1024, true, 32), 564);
    const MsgBoxLayout l = ComputeMsgBoxLayout(MB_YESNO | MB_HELP | MB_DONTASKAGAIN, 0, m);
    // text 16+40=56..268; icon 8..42; row of three buttons 282 wide.
    ASSERT_EQ(l.items.size(), 6u);
    // The 200 by 40 text gets 12 more pixels in width and 5 in height: 56 + 212 = 268 and 16 + 45
    // = 61. The button row starts 10 below that, at 71.
    EXPECT_EQ(l.items[1].rect, CRect(56, 16, 268, 61));
    EXPECT_EQ(l.buttonRowTop, 71);
    EXPECT_EQ(l.buttonHeight, 26);
    EXPECT_EQ(l.box.cx, 314); // at least the row + 32
    // The row is centred in the box, 16 from the left, and each next button starts 96 further on.
    // Three buttons 90 wide with gaps of 6 make the 282.
    EXPECT_EQ(l.items[2].rect.left, (314 - 282) / 2);
    EXPECT_EQ(l.items[3].rect.left, (314 - 282) / 2 + 96);
    // The check box starts 12 below the buttons, 71 + 26 + 12 = 109, and is its text's 120 plus 40
    // wide. Another 8 below its bottom edge give the box height of 135.
    EXPECT_EQ(l.items[5].rect, CRect(17, 109, 177, 127));
    EXPECT_EQ(l.box.cy, 135);
    EXPECT_EQ(l.defaultButtonId, IDYES);
    // MulDiv rounds to the nearest: 26 * 120 / 96 is 32.5 and becomes 33, where plain integer
    // division would give 32.
    EXPECT_EQ(MulDiv(26, 120, 96), 33);
    // Across, a unit is a quarter of the base width 8, and down, an eighth of the base height 16,
    // so both directions halve here: 24 becomes 12 and 32 becomes 16.
    EXPECT_EQ(PixelsToDialogUnits(CRect(8, 16, 24, 32), 8, 16), CRect(4, 8, 12, 16));
}

TEST_F(TemplateMessageBoxTest, TickedYesIsStoredAndReturnedWithoutAWindow)
{
    const MsgBoxParams p = KeyParams("WORK_OFFLINE");
    // Shows that the driver really ran; without it a call that returned early would skip the
    // checks inside unnoticed.
    bool shown = false;
    DriveNextModal([&](QWidget* w) {
        shown = true;
        auto* check = w->findChild<QCheckBox*>();
        ASSERT_NE(check, nullptr);
        QTest::mouseClick(check, Qt::LeftButton);
        auto* box = static_cast<MsgBoxDialog*>(w);
        QTest::mouseClick(box->Button(IDYES), Qt::LeftButton);
    });
    EXPECT_EQ(TemplateMessageBox(nullptr, "Go on line?", "Want to Connect?", kYesNoAsk | MB_ICONQUESTION, &p),
              0x01000006);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Stored("WORK_OFFLINE"), "01000006");

    // The next call answers at once; a window would fail the scripted fallback.
    EXPECT_EQ(TemplateMessageBox(nullptr, "Go on line?", "Want to Connect?", kYesNoAsk, &p), 0x01000006);

    // "0" brings the question back.
    SetPrefString("WORK_OFFLINE", "0");
    // Answered without the tick, No comes back as the bare button id and the stored "0" stays as
    // it is.
    DriveNextModal([](QWidget* w) { QTest::mouseClick(static_cast<MsgBoxDialog*>(w)->Button(IDNO), Qt::LeftButton); });
    EXPECT_EQ(TemplateMessageBox(nullptr, "Go on line?", "Want to Connect?", kYesNoAsk, &p), IDNO);
    EXPECT_EQ(Stored("WORK_OFFLINE"), "0");
}

TEST_F(TemplateMessageBoxTest, TickedNoIsRememberedAsARefusal)
{
    const MsgBoxParams p = KeyParams("ASK_NO");
    // Shown without a modal loop, so the test clicks the box itself and reads the outcome from
    // result().
    auto box = CXDialogTemplate(nullptr, "Delete?", "Delete", kYesNoAsk, &p).CreateDialog();
    box->show();
    QTest::mouseClick(box->CheckBox(), Qt::LeftButton);
    QTest::mouseClick(box->Button(IDNO), Qt::LeftButton);
    EXPECT_EQ(box->result(), 0x01000007);
    EXPECT_EQ(Stored("ASK_NO"), "01000007");
    // The remembered bit lies above the low word: 0x01000007 & 0xFFFF is 7, IDNO. A caller
    // comparing the whole value with IDNO would miss a remembered refusal.
    EXPECT_EQ(TemplateMessageBox(nullptr, "Delete?", "Delete", kYesNoAsk, &p) & 0xFFFF, IDNO);
}

TEST_F(TemplateMessageBoxTest, EscapeFollowsTheButtonsOfTheBox)
{
    const MsgBoxParams p = KeyParams("ESC_KEY");
    struct Case { UINT type; bool closes; int result; };
    const Case cases[] = {{kYesNoAsk, false, 0}, {MB_OK, true, IDOK}, {MB_YESNOCANCEL | MB_DONTASKAGAIN, true, IDCANCEL},
                          {MB_OKCANCEL, true, IDCANCEL}, {MB_RETRYCANCEL, false, 0}};
    for (const Case& c : cases) {
        CXDialogTemplate tpl(nullptr, "Text", "Caption", c.type, &p);
        auto box = tpl.CreateDialog();
        box->show();
        // Ticked wherever there is a check box, so that the empty preference at the end proves
        // Escape stores nothing even then.
        if (box->CheckBox())
            QTest::mouseClick(box->CheckBox(), Qt::LeftButton);
        QTest::keyClick(box.get(), Qt::Key_Escape);
        EXPECT_EQ(box->isVisible(), !c.closes) << c.type;
        if (c.closes) {
            EXPECT_EQ(box->result(), c.result) << c.type;
        }
        // Close follows the same rule.
        EXPECT_EQ(box->windowFlags().testFlag(Qt::WindowCloseButtonHint), c.closes) << c.type;
    }
    EXPECT_EQ(Stored("ESC_KEY"), ""); // Escape never stores
}

TEST_F(TemplateMessageBoxTest, QuestionWithHelpShowsItsControlsAndHelpKeepsItOpen)
{
    RecordingHelp help;
    ScopedService helpScope(help);
    MsgBoxParams p = KeyParams("HELPKEY");
    // The low word 0x4024 is made of the standard flags MB_HELP 0x4000, MB_ICONQUESTION 0x20 and
    // MB_YESNO 0x4. The empty caption is replaced by "Error".
    CXDialogTemplate tpl(nullptr, "You are working off-line.", "", 0x01004024, &p);
    auto box = tpl.CreateDialog();
    box->show();
    EXPECT_EQ(box->windowTitle(), "Error");
    ASSERT_NE(box->Button(IDYES), nullptr);
    ASSERT_NE(box->Button(IDNO), nullptr);
    ASSERT_NE(box->Button(IDC_MSGBOX_HELP), nullptr);
    EXPECT_EQ(box->Button(IDC_MSGBOX_HELP)->text(), "&Help");
    ASSERT_NE(box->CheckBox(), nullptr);
    EXPECT_EQ(box->CheckBox()->text(), "Don't ask me again");
    EXPECT_FALSE(box->CheckBox()->isChecked());
    // hasFocus is true only in an active window, which a test run may not get; focusWidget names
    // the button that would have the focus.
    EXPECT_TRUE(box->Button(IDYES)->hasFocus() || box->focusWidget() == box->Button(IDYES));
    EXPECT_NE(box->findChild<QLabel*>("icon"), nullptr);
    QTest::mouseClick(box->Button(IDC_MSGBOX_HELP), Qt::LeftButton);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(help.Contexts(), std::vector<DWORD>{101});
    QTest::keyClick(box->Button(IDYES), Qt::Key_Space);
    EXPECT_EQ(box->result(), IDYES);
}

TEST_F(TemplateMessageBoxTest, HelpWithoutABrowserSaysSoOverTheBoxAndShowsTheAddress)
{
    qrn::test::NoBrowser noBrowser;
    ScopedService<IUrlOpener> urls(noBrowser);
    TopicHelp help;
    // The resolver turns the context into an address, so the 101 from KeyParams can be found again
    // in the message.
    help.SetResolver([](DWORD context) -> std::optional<std::string> {
        return "https://help.test/node/" + std::to_string(context);
    });
    ScopedService<IHelp> helpScope(help);
    ScriptedMessageBox boxes;
    ScopedService<IMessageBox> boxScope(boxes);
    boxes.Answer(IDOK);
    MsgBoxParams p = KeyParams("HELPKEY");
    CXDialogTemplate tpl(nullptr, "Go on line?", "Question", MB_YESNO | MB_HELP, &p);
    auto box = tpl.CreateDialog();
    box->show();
    QTest::mouseClick(box->Button(IDC_MSGBOX_HELP), Qt::LeftButton);
    ASSERT_EQ(boxes.ShownCount(), 1u) << "the failure is told in a box";
    EXPECT_EQ(boxes.Shown()[0].caption, "Cannot Open Page");
    EXPECT_EQ(boxes.Shown()[0].text, UnopenedPageText("https://help.test/node/101"));
    EXPECT_NE(boxes.Shown()[0].text.find("https://help.test/node/101"), std::string::npos);
    EXPECT_TRUE(box->isVisible()) << "the question stays open";
    // Help left the question open, so the test ends it itself.
    box->done(IDNO);
}

TEST_F(TemplateMessageBoxTest, SoundUnlessSilencedAndEmptyCaptionIsError)
{
    DriveNextModal([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Error");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(TemplateMessageBox(nullptr, "x", "", MB_OK | MB_ICONEXCLAMATION), IDOK);
    ASSERT_EQ(m_sound.Sounds().size(), 1u);
    EXPECT_EQ(m_sound.Sounds()[0].id, MB_ICONEXCLAMATION);
    // Cleared so that the second, silenced call is judged without the sound of the first.
    m_sound.Clear();
    DriveNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(TemplateMessageBox(nullptr, "x", "c", MB_OK | MB_NOSOUND), IDOK);
    EXPECT_TRUE(m_sound.Sounds().empty());
}

TEST_F(TemplateMessageBoxTest, SystemModalErrorUsesThePlainBox)
{
    ScriptedMessageBox plain;
    ScopedService scope(plain);
    plain.Answer(IDOK);
    const MsgBoxParams p = KeyParams("PLAIN");
    // Had this stored answer been used, the call would return 0x01000001 without a box; IDOK alone
    // shows that it was passed over.
    SetPrefString("PLAIN", "01000001");
    EXPECT_EQ(TemplateMessageBox(nullptr, "Stop", "Cap", MB_ICONHAND | MB_SYSTEMMODAL | MB_DONTASKAGAIN, &p), IDOK);
    ASSERT_EQ(plain.ShownCount(), 1u); // no remembered answer on this road
    EXPECT_EQ(plain.Shown()[0].caption, "Cap");
}

TEST_F(TemplateMessageBoxTest, AnswererStandsInForTheWindowAndStillStoresTickedAnswers)
{
    std::string asked;
    // The answerer gets the box's template and its return value is taken as the window's. Because
    // the value carries the remembered bit, it is stored just as a ticked click would be.
    auto previous = SetTemplateMessageBoxAnswerer([&](const CXDialogTemplate& box) {
        asked = box.Caption();
        return static_cast<int>(IDYES | MB_ANSWER_REMEMBERED);
    });
    const MsgBoxParams p = KeyParams("HEDGE");
    EXPECT_EQ(TemplateMessageBox(nullptr, "t", "Hedge Warning", kYesNoAsk, &p), 0x01000006);
    // The lambda refers to a local string, so the earlier answerer is put back before that string
    // goes out of scope.
    SetTemplateMessageBoxAnswerer(previous);
    EXPECT_EQ(asked, "Hedge Warning");
    EXPECT_EQ(Stored("HEDGE"), "01000006");
}

} // namespace
