/*
 * Checks that MessageBox calls reach the installed service and that a scripted one answers,
 * records or rejects them. A test fills a ScriptedMessageBox with answers, installs it through
 * ScopedService and then calls MessageBox as ordinary code would. Boxes outside the script go to
 * the failure handler, or throw when there is none. The last test covers the helpers for the
 * escape result and the caption.
 */
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(ScriptedMessageBox, AnswersFromTheScriptAndRecordsEachBox)
{
    ScriptedMessageBox boxes;
    boxes.AnswerCaption("Lost Connection", IDYES).Answer(IDOK);
    // Declared after boxes, so it is destroyed first and the previous service is back before the
    // script object goes away.
    ScopedService installed(boxes);
    EXPECT_EQ(MessageBox("You are currently not logged in.\n\nWould you like to reconnect now?", "Lost Connection",
                         MB_YESNO | MB_ICONINFORMATION),
              IDYES);
    EXPECT_EQ(MessageBox("Your username or password seems to be invalid.", "Bad Credentials",
                         MB_OK | MB_ICONINFORMATION),
              IDOK);
    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Lost Connection");
    EXPECT_EQ(shown[0].text, "You are currently not logged in.\n\nWould you like to reconnect now?");
    EXPECT_EQ(shown[0].type, MB_YESNO | MB_ICONINFORMATION);
    EXPECT_EQ(shown[1].caption, "Bad Credentials");
    EXPECT_EQ(boxes.AnswersLeft(), 0u);
}

TEST(ScriptedMessageBox, UnscriptedBoxFailsTheTest)
{
    // The handler reports a nonfatal failure, which EXPECT_NONFATAL_FAILURE catches and matches by
    // text; the call itself still returns, so its result can be checked.
    ScriptedMessageBox boxes([](const std::string& why) { ADD_FAILURE() << why; });
    ScopedService installed(boxes);
    int result = 0;
    EXPECT_NONFATAL_FAILURE(result = MessageBox("Surprise", "Request Failed", MB_YESNO), "unscripted message box");
    EXPECT_EQ(result, IDNO); // the box's escape answer
    EXPECT_EQ(boxes.ShownCount(), 1u);
}

TEST(ScriptedMessageBox, BoxWithAnotherCaptionThanScriptedFails)
{
    ScriptedMessageBox boxes([](const std::string& why) { ADD_FAILURE() << why; });
    boxes.AnswerCaption("Invalid Symbol", IDYES);
    ScopedService installed(boxes);
    EXPECT_NONFATAL_FAILURE(MessageBox("text", "Request Failed", MB_OK), "wrong caption");
}

TEST(ScriptedMessageBox, WithoutAHandlerAnUnscriptedBoxThrows)
{
    ScriptedMessageBox boxes;
    ScopedService installed(boxes);
    EXPECT_THROW(MessageBox("text", "caption"), UnscriptedMessageBox);
}

TEST(ScriptedMessageBox, TheDefaultServiceRefusesEveryBox)
{
    // Nothing installed: a box shown by code under test cannot pass unnoticed.
    EXPECT_THROW(MessageBox("text", "caption", MB_OK), UnscriptedMessageBox);
}

TEST(ScriptedMessageBox, ScopedServicePutsThePreviousOneBack)
{
    ScriptedMessageBox outer, inner;
    ScopedService a(outer);
    {
        ScopedService b(inner);
        // Comparing addresses shows that the installed object itself is handed out, not a copy.
        EXPECT_EQ(&Services::MessageBox(), &inner);
    }
    EXPECT_EQ(&Services::MessageBox(), &outer);
}

TEST(MessageBoxTypes, EscapeResultAndCaption)
{
    struct Case {
        UINT type;
        int expected;
    };
    // Icon and default-button bits are mixed in to show that the button set alone decides:
    // MB_YESNO with MB_DEFBUTTON2 still gives IDNO.
    const Case cases[] = {{MB_OK, IDOK},
                          {MB_OKCANCEL, IDCANCEL},
                          {MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL},
                          {MB_YESNO | MB_DEFBUTTON2, IDNO},
                          {MB_RETRYCANCEL, IDCANCEL},
                          {MB_ABORTRETRYIGNORE, IDIGNORE}};
    for (const auto& c : cases)
        EXPECT_EQ(MessageBoxEscapeResult(c.type), c.expected) << std::hex << c.type;
    EXPECT_EQ(MessageBoxCaption(""), "Error");
    EXPECT_EQ(MessageBoxCaption("Hedge Warning"), "Hedge Warning");
}
