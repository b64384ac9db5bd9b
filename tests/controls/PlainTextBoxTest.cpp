// The plain-text box pastes only text: from a clipboard holding text, one
// holding only a picture, one holding nothing (as an X clipboard no program
// owns hands out) and a cleared one, by every way a paste comes.
#include "controls/PlainTextBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Nothing and Cleared differ in how they come about: Nothing sets a data object without any
// format, Cleared calls the clipboard's own clear().
enum class Held { Text, PictureOnly, Nothing, Cleared };

void FillClipboard(Held held)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    switch (held) {
    case Held::Text: clipboard->setText(QStringLiteral("xy")); break;
    case Held::PictureOnly: {
        // The clipboard takes ownership in setMimeData(), so this is not deleted here.
        auto* data = new QMimeData;
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        data->setImageData(picture);
        clipboard->setMimeData(data);
        break;
    }
    case Held::Nothing: clipboard->setMimeData(new QMimeData); break;
    case Held::Cleared: clipboard->clear(); break;
    }
}

// "ab" with the caret between the letters.
void Prepare(PlainTextBox& box)
{
    box.setPlainText(QStringLiteral("ab"));
    // textCursor() returns a copy; moving it has no effect on the box until it is set back.
    QTextCursor cursor = box.textCursor();
    cursor.setPosition(1);
    box.setTextCursor(cursor);
}

// One way a paste can reach the box, with the name that a failure message shows.
struct Road {
    const char* name;
    std::function<void(PlainTextBox&)> paste;
};

const Road kRoads[] = {
    {"Ctrl+V", [](PlainTextBox& box) { QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier); }},
    {"paste()", [](PlainTextBox& box) { box.paste(); }},
    {"PasteText()", [](PlainTextBox& box) { box.PasteText(); }},
};

class PlainTextBoxTest : public ::testing::Test {
protected:
    // The clipboard belongs to the whole application, so what one test leaves there would reach
    // the next.
    void TearDown() override { QGuiApplication::clipboard()->clear(); }
};

TEST_F(PlainTextBoxTest, OnlyTextIsPastedByEveryRoad)
{
    struct Case {
        Held held;
        const char* name;
        const char* expected;
    };
    // With the caret behind "a", "xy" gives "axyb"; text put at either end would show as a
    // different string.
    const Case cases[] = {{Held::Text, "text", "axyb"},
                          {Held::PictureOnly, "a picture only", "ab"},
                          {Held::Nothing, "nothing", "ab"},
                          {Held::Cleared, "cleared", "ab"}};
    for (const Case& c : cases) {
        for (const Road& road : kRoads) {
            SCOPED_TRACE(std::string(road.name) + " with " + c.name);
            // A fresh box for each pair, as text from an earlier paste would otherwise add up.
            PlainTextBox box;
            Prepare(box);
            FillClipboard(c.held);
            road.paste(box);
            EXPECT_EQ(box.toPlainText().toStdString(), c.expected);
        }
    }
}

TEST_F(PlainTextBoxTest, PasteTextSaysWhetherTextCameAndLeavesAReadOnlyBoxAlone)
{
    PlainTextBox box;
    Prepare(box);
    FillClipboard(Held::Nothing);
    EXPECT_FALSE(box.PasteText());
    FillClipboard(Held::Text);
    EXPECT_TRUE(box.PasteText());
    EXPECT_EQ(box.toPlainText().toStdString(), "axyb");
    box.setReadOnly(true);
    // "xy" is still on the clipboard, so the false answer comes from the read-only state alone.
    EXPECT_FALSE(box.PasteText());
    EXPECT_EQ(box.toPlainText().toStdString(), "axyb");
}

} // namespace
