// The cache manager's listing, texts and deletion, in a private data folder.
#include "foundation/DataFolder.h"
#include "foundation/PreferenceStore.h"
#include "marketdata/CacheFiles.h"
#include "marketdata_ui/DLG_CacheManage.h"
#include "controls/TemplateMessageBox.h"
#include "tests/support/TestData.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using qrn::test::TempDir;
using qrn::test::WriteFileBytes;

// Answers the delete question as scripted and keeps what each box asked.
class ScriptedQuestions {
public:
    ScriptedQuestions()
    {
        // The callback captures this, so the object has to stay alive and in place for as long as
        // it is installed. The answerer it displaces is kept for the destructor to put back.
        m_previous = SetTemplateMessageBoxAnswerer([this](const CXDialogTemplate& box) {
            asked.push_back(box.Caption());
            keys.push_back(box.Params().settingsKey);
            // Once one box comes without the check box this stays false. It is also true when no
            // box was shown, so a test should check the number of boxes or their keys beside it.
            withCheckBox = withCheckBox && (box.Type() & MB_DONTASKAGAIN) != 0;
            return answer;
        });
    }
    ~ScriptedQuestions() { SetTemplateMessageBoxAnswerer(m_previous); }

    // Read anew at each box, so a test can change it between two deletes. It starts as No, and a
    // box nobody scripted declines.
    int answer = IDNO;
    std::vector<std::string> asked;
    std::vector<std::string> keys;
    bool withCheckBox = true;

private:
    TemplateMessageBoxAnswerer m_previous;
};

// Gives each test its own data folder: mode 0 holds two cache files, a text file and a subfolder,
// and mode 1 holds one cache file, which work on mode 0 must leave alone.
class CacheManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the first CacheFolderOf call, so that the files written below land in the
        // temporary folder.
        SetDataFolderOverride(folder.Path());
        // create_directories makes the missing parents too, so this one call yields both the
        // folder of mode 0 and its subfolder.
        std::filesystem::create_directories(CacheFolderOf(0) + "/sub");
        std::filesystem::create_directories(CacheFolderOf(1));
        // 999 bytes are 0.999 K, which two decimals round up to the "1.00 K" that the delete test
        // reads in the list.
        WriteFileBytes(CacheFolderOf(0) + "/MSFT.tch", std::string(999, 'x'));
        WriteFileBytes(CacheFolderOf(0) + "/BRK.B.tch", std::string(10, 'x'));
        WriteFileBytes(CacheFolderOf(0) + "/notes.txt", "keep");
        WriteFileBytes(CacheFolderOf(1) + "/EURUSD.tch", "fx");
    }
    // Runs before the fixture's members are destroyed, so the override is cleared while the folder
    // still exists.
    void TearDown() override { SetDataFolderOverride({}); }

    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    TempDir folder;
};

TEST(CacheTextTest, SymbolsSizesAndDates)
{
    EXPECT_EQ(CacheSymbolOf("MSFT.tch"), "MSFT");
    // Only the last extension goes; the dot inside the symbol stays.
    EXPECT_EQ(CacheSymbolOf("BRK.B.tch"), "BRK.B");
    // Twelve letters are cut to the first nine.
    EXPECT_EQ(CacheSymbolOf("ABCDEFGHIJKL.tch"), "ABCDEFGHI");
    EXPECT_EQ(CacheSymbolOf("NODOT"), "");
    EXPECT_EQ(FormatCacheSize(999), "1.00 K");
    EXPECT_EQ(FormatCacheSize(1'500'000), "1.50 M");
    // Exactly one million is still written in K, as 1000000 / 1000 = 1000.00; the change to M
    // comes above it.
    EXPECT_EQ(FormatCacheSize(1'000'000), "1000.00 K");
    // This size is past the range of a signed 32-bit integer.
    EXPECT_EQ(FormatCacheSize(2'500'000'000ULL), "2.50 G");
    // The moment tested is midnight UTC, so in a zone west of Greenwich the same number would read
    // as March 9. tzset makes the C library take up the changed variable.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(FormatCacheDate(1583798400), "Tue, Mar 10, 2020");
    unsetenv("TZ");
    tzset();
}

TEST_F(CacheManagerTest, ListsOnlyTheModesCacheFiles)
{
    const auto items = ListCacheFiles(CacheFolderOf(0));
    // An assertion, not an expectation: with another count the names checked below would mean
    // little. The order of the two files is left open.
    ASSERT_EQ(items.size(), 2u) << "neither the text file nor the subfolder";
    for (const auto& item : items)
        EXPECT_TRUE(item.symbol == "MSFT" || item.symbol == "BRK.B") << item.symbol;
}

// As the dialog opens, each column shows its heading and its texts whole:
// none is cut by the list's edge or by a narrower column.
TEST_F(CacheManagerTest, EveryColumnIsShownWholeWhenTheDialogOpens)
{
    // A nine-letter symbol, the longest that CacheSymbolOf keeps, and a size in M put wide texts
    // in the columns.
    WriteFileBytes(CacheFolderOf(0) + "/ABCDEFGHI.tch", std::string(1'500'000, 'x'));
    DLG_CacheManage dialog(0);
    dialog.show();
    QTableWidget* list = dialog.List();
    ASSERT_EQ(list->rowCount(), 3);
    // The heading may use another font than the cells, so each is measured with its own.
    const QFontMetrics heading(list->horizontalHeader()->font());
    for (int column = 0; column < list->columnCount(); ++column) {
        const QString title = list->horizontalHeaderItem(column)->text();
        SCOPED_TRACE(title.toStdString());
        // A column's position plus its width is its right edge; it must not pass the visible
        // width, or the user would have to scroll to read it.
        EXPECT_LE(list->columnViewportPosition(column) + list->columnWidth(column), list->viewport()->width())
            << "cut by the list's edge";
        EXPECT_GE(list->columnWidth(column), heading.horizontalAdvance(title)) << "the heading is cut";
        for (int row = 0; row < list->rowCount(); ++row)
            EXPECT_GE(list->columnWidth(column), list->fontMetrics().horizontalAdvance(list->item(row, column)->text()))
                << list->item(row, column)->text().toStdString();
    }
}

TEST_F(CacheManagerTest, DeleteRemovesOnlyTheSelectedRowsAfterTheQuestion)
{
    ScriptedQuestions boxes;
    DLG_CacheManage dialog(0);
    ASSERT_EQ(dialog.List()->rowCount(), 2);
    // The listing order is not fixed, so the row is looked up. With two rows, 1 - brk is the other
    // one: 0 gives 1 and 1 gives 0. This relies on Items() and the table rows sharing one index.
    const int brk = dialog.Items()[0].symbol == "BRK.B" ? 0 : 1;
    EXPECT_EQ(dialog.List()->item(1 - brk, 2)->text(), "1.00 K");
    dialog.List()->selectRow(brk);
    boxes.answer = IDNO;
    EXPECT_FALSE(dialog.OnDelete());
    EXPECT_TRUE(Exists(CacheFolderOf(0) + "/BRK.B.tch"));
    // Selected again, so the second attempt does not depend on what the declined one did to the
    // selection.
    dialog.List()->selectRow(brk);
    boxes.answer = IDYES;
    EXPECT_TRUE(dialog.OnDelete());
    // Two captions show that a plain No is not remembered: the second delete asks again.
    EXPECT_EQ(boxes.asked, (std::vector<std::string>{"Confirm Delete", "Confirm Delete"}));
    EXPECT_FALSE(Exists(CacheFolderOf(0) + "/BRK.B.tch"));
    EXPECT_TRUE(Exists(CacheFolderOf(0) + "/MSFT.tch")) << "the first delete takes only the selection";
    EXPECT_TRUE(Exists(CacheFolderOf(0) + "/notes.txt"));
    EXPECT_TRUE(Exists(CacheFolderOf(1) + "/EURUSD.tch"));
    EXPECT_EQ(dialog.List()->rowCount(), 1);
}

TEST_F(CacheManagerTest, ARememberedAnswerIsUsedUntilTheQuestionsAreReset)
{
    ScriptedQuestions boxes;
    DLG_CacheManage dialog(0);
    // Selects the row with this symbol and runs the delete. An unknown symbol would leave the
    // current selection as it is, so the symbol must be in the list.
    auto deleteRow = [&](const std::string& symbol) {
        for (int row = 0; row < dialog.List()->rowCount(); ++row)
            if (dialog.Items()[static_cast<std::size_t>(row)].symbol == symbol)
                dialog.List()->selectRow(row);
        return dialog.OnDelete();
    };
    boxes.answer = IDYES | MB_ANSWER_REMEMBERED;  // "Don't ask me again" ticked
    EXPECT_TRUE(deleteRow("BRK.B"));
    EXPECT_TRUE(boxes.withCheckBox);
    EXPECT_EQ(boxes.keys, std::vector<std::string>{"CACHE_DELETE_OK"});
    std::string stored;
    GetPrefString("CACHE_DELETE_OK", stored);
    // The answer is stored as text, ending in 6, the value of IDYES.
    EXPECT_EQ(stored, "01000006");

    EXPECT_TRUE(deleteRow("MSFT")) << "the remembered Yes";
    EXPECT_EQ(boxes.asked.size(), 1u) << "not asked again";
    EXPECT_FALSE(Exists(CacheFolderOf(0) + "/MSFT.tch"));

    SetPrefString("CACHE_DELETE_OK", "0");  // what Reset Questions writes
    WriteFileBytes(CacheFolderOf(0) + "/IBM.tch", "x");
    // The file was written behind the dialog's back; without a refill there is no row for IBM to
    // select.
    dialog.FillList();
    boxes.answer = IDNO;
    EXPECT_FALSE(deleteRow("IBM"));
    EXPECT_EQ(boxes.asked.size(), 2u) << "asked again after the reset";
    EXPECT_TRUE(Exists(CacheFolderOf(0) + "/IBM.tch"));
}

TEST_F(CacheManagerTest, TheOneTimeWipeRunsOncePerSettingsFile)
{
    EXPECT_TRUE(RunOneTimeCacheWipe(0));
    EXPECT_FALSE(Exists(CacheFolderOf(0) + "/MSFT.tch"));
    EXPECT_TRUE(Exists(CacheFolderOf(0) + "/notes.txt")) << "only cache files";
    EXPECT_TRUE(Exists(CacheFolderOf(1) + "/EURUSD.tch"));
    // A cache file made after the wipe shows that the second call, which returns false, deletes
    // nothing.
    WriteFileBytes(CacheFolderOf(0) + "/IBM.tch", "new");
    EXPECT_FALSE(RunOneTimeCacheWipe(0));
    EXPECT_TRUE(Exists(CacheFolderOf(0) + "/IBM.tch"));
}

// The dialog's keys pressed in the real dialog, on whichever control has the
// focus: Delete asks once and deletes the selected rows' files once; Ctrl+A
// selects every row, puts the focus mark on the first and the focus in the list.
TEST_F(CacheManagerTest, TheDeleteKeyAndCtrlAWhereverTheFocusIs)
{
    WriteFileBytes(CacheFolderOf(0) + "/IBM.tch", "ibm");
    enum class Focus { List, Button };
    struct Case {
        const char* name;
        Focus focus;
        const char* selected;  // symbol of the row selected before the key; empty: none
        int key;
        Qt::KeyboardModifiers modifiers;
        std::size_t questions;                // delete questions asked
        std::vector<std::string> deleted;     // cache files gone afterwards
        bool everyRowSelected;
    };
    const Case cases[] = {
        {"DeleteInTheList", Focus::List, "BRK.B", Qt::Key_Delete, Qt::NoModifier, 1, {"BRK.B"}, false},
        {"DeleteOnTheButton", Focus::Button, "MSFT", Qt::Key_Delete, Qt::NoModifier, 1, {"MSFT"}, false},
        {"CtrlAInTheList", Focus::List, "IBM", Qt::Key_A, Qt::ControlModifier, 0, {}, true},
        {"CtrlAOnTheButton", Focus::Button, "", Qt::Key_A, Qt::ControlModifier, 0, {}, true},
        {"AWithoutCtrlSelectsNothingMore", Focus::Button, "IBM", Qt::Key_A, Qt::NoModifier, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with the question open, whatever an earlier one left in the
        // preferences.
        SetPrefString(kCacheDeleteOkKey, "0");
        // Made anew for each case, so its counts start at zero, and declared before the dialog, so
        // it outlives it.
        ScriptedQuestions boxes;
        boxes.answer = IDYES;
        DLG_CacheManage dialog(0);
        dialog.show();
        // Keyboard focus belongs to the active window; without this the hasFocus check below could
        // fail.
        QApplication::setActiveWindow(&dialog);
        QTableWidget* list = dialog.List();
        ASSERT_EQ(list->rowCount(), 3);
        int selectedRow = -1;
        for (int row = 0; row < list->rowCount(); ++row)
            if (dialog.Items()[static_cast<std::size_t>(row)].symbol == c.selected)
                selectedRow = row;
        if (selectedRow >= 0) {
            // Moves the focus mark as well as the selection, so Ctrl+A has to bring the mark back
            // to row 0 when IBM stands lower.
            list->setCurrentCell(selectedRow, 0);
            list->selectRow(selectedRow);
        }
        QWidget* focus = c.focus == Focus::List ? static_cast<QWidget*>(list) : dialog.DeleteButton();
        focus->setFocus();
        ASSERT_TRUE(focus->hasFocus());

        QTest::keyClick(focus, static_cast<Qt::Key>(c.key), c.modifiers);

        EXPECT_EQ(boxes.asked.size(), c.questions);
        for (const char* symbol : {"BRK.B", "MSFT", "IBM"}) {
            const bool gone = std::find(c.deleted.begin(), c.deleted.end(), symbol) != c.deleted.end();
            EXPECT_EQ(Exists(CacheFolderOf(0) + "/" + symbol + ".tch"), !gone) << symbol;
        }
        // One deleted file leaves 3 - 1 = 2 rows; none leaves all 3.
        EXPECT_EQ(list->rowCount(), static_cast<int>(3 - c.deleted.size()));
        if (c.everyRowSelected) {
            EXPECT_EQ(list->selectionModel()->selectedRows().size(), list->rowCount());
            EXPECT_EQ(list->currentRow(), 0) << "the focus mark on the first row";
            EXPECT_TRUE(list->hasFocus());
        } else {
            EXPECT_LT(list->selectionModel()->selectedRows().size(), list->rowCount());
        }
        // Puts the deleted files back, because the next case counts on three rows again.
        for (const std::string& symbol : c.deleted)
            WriteFileBytes(CacheFolderOf(0) + "/" + symbol + ".tch", "again");
    }
}

} // namespace
