// The editable lists of the study pages, typed into as a user types: the
// text goes into the list's own field key by key, and the edit is finished by
// Enter or by the focus leaving the field. A text naming an item (in any
// letter case, or its beginning completed) chooses that item and stores it;
// any other text is refused with the beep, and the list shows the chosen item
// again.
#include "tests/prefs/pages/studies/StudyPageCases.h"

#include <QApplication>
#include <QTest>

namespace prefs::studytest {
namespace {

enum class Finish { Enter, Leave };

struct ListCase {
    int kind;
    int id;
    const char* key;
    const char* typed;
    int stored;          // the setting after the edit
    const char* shown;   // the item the list shows
};

// Every editable list of the %B, bandwidth, MACD, PPO, KST and gator pages.
const ListCase kListCases[] = {
    {23, 1395, "VAL_INDICATOR_PRCB_TYPE", "Exponential", 2, "Exponential"},
    {23, 1396, "VAL_INDICATOR_PRCB_DATA", "low", 2, "Low"},
    {24, 1395, "VAL_INDICATOR_BW_TYPE", "lin", 1, "Linear Weight"},
    {24, 1396, "VAL_INDICATOR_BW_DATA", "HIGH", 1, "High"},
    {8, 1008, "VAL_INDICATOR_CALC_MACD", "Extra Smoothing", 1, "Extra Smoothing"},
    {11, 1135, "VAL_INDICATOR_COMP_PPO", "Open", 0, "Open"},
    {7, 1363, "VAL_INDICATOR_KST_DRAWN_TYPE", "Line", 1, "Line"},
    {7, 1362, "VAL_INDICATOR_KST_TYPE", "simple", 0, "Simple"},
    {5, 1337, "VAL_INDICATOR_GTR_TYPE", "Linear Weight", 1, "Linear Weight"},
    {5, 1338, "VAL_INDICATOR_GTR_DATA", "Med", 5, "Median"},
};

class EditableListTest : public StudyPagesTest {
protected:
    // The page's list shown in an active window, the setting at `seed`.
    QComboBox* Show(const ListCase& c, int seed)
    {
        Open(c.kind);
        WriteInteger(SlotOf(c.key, 0), seed);
        list->LoadSettings(0);
        list->show();
        list->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(list.get()));
        auto* combo = qobject_cast<QComboBox*>(page->Control(c.id));
        EXPECT_TRUE(combo && combo->isEditable() && combo->lineEdit());
        return combo;
    }
    int Setting(const ListCase& c) { return static_cast<int>(ReadInteger(SlotOf(c.key, 0))); }
    // Types the text into the list's field in place of what it shows, and
    // finishes the edit.
    void TypeAndFinish(QComboBox* combo, const QString& text, Finish finish)
    {
        QLineEdit* field = combo->lineEdit();
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, text);
        if (finish == Finish::Enter) {
            QTest::keyClick(field, Qt::Key_Return);
            return;
        }
        // The focus goes to a number edit of the page.
        for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
            if (!qobject_cast<QComboBox*>(edit->parentWidget()) && edit->isVisible()) {
                edit->setFocus();
                break;
            }
        }
        ASSERT_FALSE(field->hasFocus());
    }
};

TEST_F(EditableListTest, ATypedChoiceIsStoredAndShownAndAnyOtherTextIsRefused)
{
    for (const ListCase& c : kListCases) {
        for (const Finish finish : {Finish::Enter, Finish::Leave}) {
            SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.id) + " \"" + c.typed +
                         (finish == Finish::Enter ? "\" Enter" : "\" focus left"));
            const int seed = c.stored == 0 ? 1 : 0;
            QComboBox* combo = Show(c, seed);
            ASSERT_NE(combo, nullptr);
            ASSERT_NE(combo->currentText(), QString::fromLatin1(c.shown));
            const int items = combo->count();
            const std::size_t beeps = Beeps();
            book.redraws.clear();

            TypeAndFinish(combo, QString::fromLatin1(c.typed), finish);
            EXPECT_EQ(Setting(c), c.stored);
            EXPECT_EQ(combo->currentText(), QString::fromLatin1(c.shown));
            EXPECT_EQ(combo->lineEdit()->text(), QString::fromLatin1(c.shown));
            EXPECT_EQ(combo->count(), items) << "typing adds no item";
            EXPECT_EQ(book.redraws, std::vector<int>{kChartId});
            EXPECT_EQ(Beeps(), beeps);

            // A text that names no item: nothing is stored, the list shows
            // the chosen item again, with the beep.
            book.redraws.clear();
            TypeAndFinish(combo, QStringLiteral("zz"), finish);
            EXPECT_EQ(Setting(c), c.stored);
            EXPECT_EQ(combo->currentText(), QString::fromLatin1(c.shown));
            EXPECT_TRUE(book.redraws.empty());
            EXPECT_EQ(Beeps(), beeps + 1);
        }
    }
}

} // namespace
} // namespace prefs::studytest
