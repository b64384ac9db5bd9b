// Pastes take text alone: the text a paste reads from the clipboard or a
// drop, and the paste key in the one-line edits (alone, in a spin box, in an
// editable combo box) with a clipboard holding text, only a picture, or
// nothing (as an X clipboard no program owns hands out).
#include "platform/widgets/EmptyPasteFilter.h"
#include "platform/widgets/PastedText.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Nothing stands for data without a single format, which is not the same as a cleared clipboard;
// the tests use both.
enum class Held { Text, PictureOnly, Nothing };

void FillClipboard(Held held)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (held == Held::Text) {
        clipboard->setText(QStringLiteral("42"));
        return;
    }
    // The clipboard takes ownership of the data in setMimeData, so it is not deleted here. Without
    // a picture it is handed over with no format in it.
    auto* data = new QMimeData;
    if (held == Held::PictureOnly) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::green);
        data->setImageData(picture);
    }
    clipboard->setMimeData(data);
}

class PasteTest : public ::testing::Test {
protected:
    // Runs before every test of the fixture, so installing the filter has to bear being repeated
    // in one process.
    void SetUp() override { InstallEmptyPasteFilter(); }
    // The clipboard outlives the test, so it is emptied to keep the contents from reaching the
    // next one.
    void TearDown() override { QGuiApplication::clipboard()->clear(); }
};

TEST_F(PasteTest, PastedTextIsTheTextFormatAlone)
{
    // Null is a valid argument and counts as no text.
    EXPECT_TRUE(PastedText(nullptr).isEmpty());
    QMimeData empty;
    EXPECT_TRUE(PastedText(&empty).isEmpty());
    QMimeData html;
    html.setHtml(QStringLiteral("<b>x</b>"));
    // Markup without a plain text format gives nothing; no text is worked out from the tags.
    EXPECT_TRUE(PastedText(&html).isEmpty());
    QMimeData text;
    text.setText(QStringLiteral("x\ny"));
    // The line break is kept: fitting the text into a single line is not done at this stage.
    EXPECT_EQ(PastedText(&text), QStringLiteral("x\ny"));
    FillClipboard(Held::Text);
    EXPECT_EQ(ClipboardText(), QStringLiteral("42"));
    FillClipboard(Held::Nothing);
    EXPECT_TRUE(ClipboardText().isEmpty());
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(ClipboardText().isEmpty());
}

// Each edit holds "1" and "7" around a selected "5"; Ctrl+V pastes "42"
// over the selection, or leaves the text as it was.
TEST_F(PasteTest, ThePasteKeyInAnEditTakesOnlyText)
{
    // The three widgets share no way to read their text, so each case brings a function to build
    // its widget and one to read it.
    struct Edit {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        std::function<QString(QWidget&)> text;
    };
    const auto select5 = [](QLineEdit& line) {
        line.setText(QStringLiteral("157"));
        // Start 1 and length 1 select the middle digit of "157".
        line.setSelection(1, 1);
    };
    const Edit edits[] = {
        {"line edit",
         [&] {
             auto line = std::make_unique<QLineEdit>();
             select5(*line);
             return std::unique_ptr<QWidget>(std::move(line));
         },
         [](QWidget& w) { return static_cast<QLineEdit&>(w).text(); }},
        {"spin box",
         [&] {
             auto spin = std::make_unique<QSpinBox>();
             // The default maximum of a spin box is 99, too low for the starting 157 and for the
             // 1427 that the paste gives.
             spin->setRange(0, 100000);
             spin->setValue(157);
             // QSpinBox does not offer its line edit publicly, so the filter's own lookup is used
             // to reach it.
             select5(*EmptyPasteFilter::EditTakingKeys(spin.get()));
             return std::unique_ptr<QWidget>(std::move(spin));
         },
         [](QWidget& w) { return static_cast<QSpinBox&>(w).text(); }},
        {"editable combo box",
         [&] {
             auto combo = std::make_unique<QComboBox>();
             combo->setEditable(true);
             select5(*combo->lineEdit());
             return std::unique_ptr<QWidget>(std::move(combo));
         },
         [](QWidget& w) { return static_cast<QComboBox&>(w).lineEdit()->text(); }},
    };
    struct Case {
        Held held;
        const char* name;
        const char* expected;
    };
    // Pasting replaces the selected digit: "1" + "42" + "7" is "1427". In the other two cases the
    // selection must survive, not be replaced by an empty text.
    const Case cases[] = {{Held::Text, "text", "1427"}, {Held::PictureOnly, "a picture only", "157"},
                          {Held::Nothing, "nothing", "157"}};
    for (const Edit& edit : edits) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(edit.name) + " with " + c.name);
            // A new widget for each case, so an earlier paste cannot affect the next.
            const std::unique_ptr<QWidget> widget = edit.make();
            FillClipboard(c.held);
            // The key goes to the outer widget, so for the spin box and the combo box it has to
            // find its way to the edit inside.
            QTest::keyClick(widget.get(), Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(edit.text(*widget).toStdString(), c.expected);
        }
    }
}

TEST_F(PasteTest, OnlyEditableEditsTakeKeys)
{
    QLineEdit line;
    EXPECT_EQ(EmptyPasteFilter::EditTakingKeys(&line), &line);
    line.setReadOnly(true);
    EXPECT_EQ(EmptyPasteFilter::EditTakingKeys(&line), nullptr);
    QComboBox fixed;
    // A combo box is not editable unless told to be, and then has no line edit to give.
    EXPECT_EQ(EmptyPasteFilter::EditTakingKeys(&fixed), nullptr);
    QSpinBox spin;
    // The inner edit can't be named from here, so the test asks just whether there is one.
    EXPECT_NE(EmptyPasteFilter::EditTakingKeys(&spin), nullptr);
    spin.setReadOnly(true);
    EXPECT_EQ(EmptyPasteFilter::EditTakingKeys(&spin), nullptr);
    EXPECT_EQ(EmptyPasteFilter::EditTakingKeys(nullptr), nullptr);
}

} // namespace
