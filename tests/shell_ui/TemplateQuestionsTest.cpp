// The book's remembered-answer questions asked with the template message box
// (as the program installs it): the real box, with its Help button where the
// question has one and "Don't ask me again"; Escape answers nothing; a ticked
// Yes is kept as "01000006" and answers the next time; Reset Questions brings
// the box back.
#include "tests/shell_ui/ViewFixture.h"

#include "controls/TemplateMessageBox.h"
#include "foundation/PreferenceStore.h"
#include "shell_ui/TemplateBookQuestions.h"
#include "shell_ui/frame/FrameCommandRules.h"
#include "tests/controls/ModalDriver.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace qrn::test {
namespace {

struct SeenBox {
    bool expired = false;  // the question is over: a late driver leaves boxes alone
    bool shown = false;
    std::string caption;
    bool help = false;
    bool checkBox = false;
    bool openAfterEscape = false;
};

// Answers the next box: Escape first, then Yes, ticked or not.
std::shared_ptr<SeenBox> AnswerNextBox(bool tick)
{
    auto seenBox = std::make_shared<SeenBox>();
    DriveNextModal([seenBox, tick](QWidget* modal) {
        SeenBox& seen = *seenBox;
        if (seen.expired)
            return;
        auto* box = qobject_cast<MsgBoxDialog*>(modal);
        if (!box) {
            modal->close();
            return;
        }
        seen.shown = true;
        seen.caption = box->windowTitle().toStdString();
        seen.help = box->Button(IDC_MSGBOX_HELP) != nullptr;
        seen.checkBox = box->CheckBox() != nullptr;
        QTest::keyClick(box, Qt::Key_Escape);
        seen.openAfterEscape = box->isVisible();
        if (tick && box->CheckBox())
            QTest::mouseClick(box->CheckBox(), Qt::LeftButton, {}, QPoint(6, box->CheckBox()->height() / 2));
        if (QPushButton* yes = box->Button(IDYES))
            QTest::mouseClick(yes, Qt::LeftButton);
    });
    return seenBox;
}

class TemplateQuestionsTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        InstallBookQuestions(&questions);
    }
    void TearDown() override
    {
        InstallBookQuestions(nullptr);
        ViewFixture::TearDown();
    }
    std::string Stored(const char* key)
    {
        std::string value;
        GetPrefString(key, value);
        return value;
    }

    TemplateBookQuestions questions;
};

TEST_F(TemplateQuestionsTest, RememberedQuestionsAreTheTemplateBoxUntilReset)
{
    struct Case {
        const char* caption;
        const char* key;
        bool help;
        std::function<int()> ask;  // the question's answer, low 16 bits
    } cases[] = {
        {"Delete Chart", "DELETE_CHART", false,
         [this] { return doc->DeleteChart(AddChart()->GetChartId(), 0) ? IDYES : IDNO; }},
        {"Moving Trailing Stop", "MOVE_TRAIL_STOP", true,
         [this] {
             return doc->AskUser("Moving this stop will disable the auto-trailing function.\n\nDo you want to continue?",
                                 "Moving Trailing Stop", MB_YESNO | MB_ICONQUESTION | MB_HELP | MB_DONTASKAGAIN,
                                 "MOVE_TRAIL_STOP") &
                    0xFFFF;
         }},
    };
    for (const Case& c : cases) {
        const auto asked = AnswerNextBox(true);
        EXPECT_EQ(c.ask(), IDYES) << c.caption;
        asked->expired = true;
        const SeenBox& first = *asked;
        ASSERT_TRUE(first.shown) << c.caption;
        EXPECT_EQ(first.caption, c.caption);
        EXPECT_EQ(first.help, c.help) << c.caption;
        EXPECT_TRUE(first.checkBox) << c.caption << ": \"Don't ask me again\"";
        EXPECT_TRUE(first.openAfterEscape) << c.caption << ": Escape answered a box without Cancel";
        EXPECT_EQ(Stored(c.key), "01000006") << c.caption;

        const auto again = AnswerNextBox(false);
        EXPECT_EQ(c.ask(), IDYES) << c.caption;
        again->expired = true;
        EXPECT_FALSE(again->shown) << c.caption << ": asked although remembered";
    }

    framecmd::ResetQuestions();
    for (const Case& c : cases) {
        const auto afterReset = AnswerNextBox(false);
        EXPECT_EQ(c.ask(), IDYES) << c.caption;
        afterReset->expired = true;
        EXPECT_TRUE(afterReset->shown) << c.caption << ": not asked after Reset Questions";
    }
}

} // namespace
} // namespace qrn::test
