// The account's questions through the book: one that may be remembered goes
// to the book's question box with its key and the questions' help topic, and
// an answer remembered as "%08X" text comes back without a box.
#include "account/AccountHost.h"
#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "shell/BookQuestions.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

namespace {

using namespace qrn::test;

// Both tests put the same question to a QRNDoc through AskUser and check where the answer comes
// from: an installed BookQuestions, a message box, or the preference stored under the question's
// key. The first installs a recorder and expects no box; the second installs none, so a question
// without a remembered answer reaches the scripted box.
constexpr UINT kTrailingStopType = kMbYesNo | kMbIconQuestion | kMbHelp | kMbDontAskAgain;
constexpr const char* kTrailingStopText = "Moving this stop will disable the auto-trailing function.\n\nDo you want to continue?";

struct Asked {
    std::string caption;
    UINT type = 0;
    int helpContext = 0;
    std::string key;
};

class RecordingQuestions : public BookQuestions {
public:
    // The question text is not recorded. The answer goes back unchanged, including any remembered
    // bit the test put in it.
    int Ask(const std::string&, const std::string& caption, UINT type, int helpContext, const std::string& key) override
    {
        asked.push_back({caption, type, helpContext, key});
        return answer;
    }
    std::vector<Asked> asked;
    int answer = IDNO;
};

class AccountQuestions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the application and document are built, so preferences they touch stay in the
        // temporary folder.
        SetDataFolderOverride(dir.Path());
        app = std::make_unique<QRNApp>();
        doc = std::make_unique<QRNDoc>();
    }
    void TearDown() override
    {
        // The recorder is a local of the test body and is already gone here, so its pointer is
        // dropped before the document is torn down.
        InstallBookQuestions(nullptr);
        doc.reset();
        app.reset();
        SetDataFolderOverride("");
    }

    TempDir dir;
    std::unique_ptr<QRNApp> app;
    std::unique_ptr<QRNDoc> doc;
    ScriptedMessageBox boxes{[](const std::string& failure) { ADD_FAILURE() << failure; }};
    ScopedService<IMessageBox> boxService{boxes};
};

TEST_F(AccountQuestions, MovingATrailingStopIsAskedWithTheBooksQuestionBox)
{
    RecordingQuestions questions;
    InstallBookQuestions(&questions);
    questions.answer = IDYES | kRememberedAnswerBit;
    // The mask removes the remembered bit, which lies above the low 16 bits, and leaves the
    // button.
    EXPECT_EQ(doc->AskUser(kTrailingStopText, "Moving Trailing Stop", kTrailingStopType, "MOVE_TRAIL_STOP") & 0xFFFF,
              IDYES);
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0].caption, "Moving Trailing Stop");
    EXPECT_EQ(questions.asked[0].type, kTrailingStopType) << "with its Help button and \"Don't ask me again\"";
    EXPECT_EQ(questions.asked[0].helpContext, 101);
    EXPECT_EQ(questions.asked[0].key, "MOVE_TRAIL_STOP");
    EXPECT_EQ(boxes.ShownCount(), 0u);
}

TEST_F(AccountQuestions, AnAnswerRememberedAsTemplateTextComesBackWithoutABoxUntilReset)
{
    struct Case {
        const char* stored;
        bool remembered;
    } cases[] = {{"01000006", true}, {"01000007", true}, {"0", false}, {"", false}, {"00000006", false}};
    // Running total of boxes: 0, 0, 1, 2, 3 over the five cases.
    std::size_t shown = 0;
    for (const Case& c : cases) {
        SetPrefString("MOVE_TRAIL_STOP", c.stored);
        // An answer is scripted only where a box is expected.
        if (!c.remembered)
            boxes.Answer(IDNO);
        const int answer = doc->AskUser(kTrailingStopText, "Moving Trailing Stop", kTrailingStopType, "MOVE_TRAIL_STOP");
        // "01000006" read as hex is IDYES (6) plus the remembered bit, and comes back whole.
        // "00000006" names the same button without the bit, so the question is asked again.
        const int expected = c.remembered ? static_cast<int>(std::stoul(c.stored, nullptr, 16)) : IDNO;
        EXPECT_EQ(answer, expected) << c.stored;
        shown += c.remembered ? 0 : 1;
        EXPECT_EQ(boxes.ShownCount(), shown) << c.stored;
    }
}

} // namespace
