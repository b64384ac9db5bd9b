/*
 * Drives the editable report list, its two in-place editors and the tagged cells with simulated
 * clicks and keys. A click on a cell of the focused row makes the list ask its begin handler,
 * whose reply and param decide whether an editor opens and which; the end of the edit either
 * writes the cell or is reported by EndLabelEdit. EditableList supplies that handler and records
 * the questions. Editors may go only after control returns to the event loop, so tests let events
 * run before they check the outcome. Drawing is checked by recorded calls and by pixels.
 */
#include "controls/CExtendedListCtrl.h"
#include "controls/CInEdit.h"
#include "controls/CInList.h"
#include "controls/CListCtrlEX.h"

#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/KeyboardState.h"
#include "platform/gdi/RecordingDC.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// Lets editors that closed themselves go.
void Settle()
{
    QCoreApplication::processEvents();
    // processEvents() does not deliver deleteLater() requests made at this level, so they are sent
    // by hand. Without this a closed editor could still be found among the viewport's children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A list of three rows and three columns, shown, that asks `answer` before editing.
struct EditableList {
    // The handler set here captures this, so the object must stay where it was built: no copying
    // or moving. Columns are 100 wide, and the Qty cell of row r holds (r + 1) * 100, which gives
    // "200" in row 1.
    EditableList()
    {
        list.resize(400, 200);
        list.InsertColumn(0, "Symbol", Qt::AlignLeft, 100);
        list.InsertColumn(1, "Qty", Qt::AlignRight, 100);
        list.InsertColumn(2, "Kind", Qt::AlignHCenter, 100);
        for (int r = 0; r < 3; ++r) {
            list.InsertItem(r, "SYM" + std::to_string(r));
            list.SetItemText(r, 1, std::to_string((r + 1) * 100));
            list.SetItemText(r, 2, "Buy");
        }
        list.SetEditLabels(true);
        list.SetBeginLabelEditHandler([this](ListBeginEdit& request) -> LRESULT {
            asked.push_back({request.item, request.subItem});
            request.param = param;
            // Each choice ends in a zero and an extra zero ends the list: 5 + 4 + 6 + 1 = 16
            // bytes.
            if (param == CELL_EDIT_LIST)
                std::memcpy(request.text.data(), "Sell\0Buy\0Short\0\0", 16);
            return reply;
        });
        list.show();
        // Key and focus tests need the list in the active window; otherwise a focus change might
        // not reach the editor.
        QApplication::setActiveWindow(&list);
        list.setFocus();
    }
    // In viewport coordinates, which the simulated clicks use as well.
    QPoint CellCentre(int row, int column) const
    {
        return list.visualRect(list.model()->index(row, column)).center();
    }
    void Click(int row, int column) { QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(row, column)); }
    // Editors are children of the viewport, so null means that none is open.
    CInEdit* Editor() const { return list.viewport()->findChild<CInEdit*>(); }

    CListCtrlEX list;
    // Item and subitem of each question, in the order asked.
    std::vector<std::pair<int, int>> asked;
    // Zero refuses the edit.
    LRESULT reply = 1;
    // Chooses the editor: a text box or a drop-down list; another value opens neither.
    LPARAM param = CELL_EDIT_TEXT;
};

TEST(CListCtrlEX, FirstClickSelectsSecondClickOnTheFocusedRowEdits)
{
    EditableList t;
    // Without a current row the first click on row 1 can only select it, and the second one edits.
    t.list.setCurrentIndex(QModelIndex());
    t.Click(1, 1);
    EXPECT_EQ(t.list.FocusedItem(), 1);
    EXPECT_TRUE(t.asked.empty());
    EXPECT_EQ(t.Editor(), nullptr);

    t.Click(1, 1);
    ASSERT_EQ(t.asked.size(), 1u);
    EXPECT_EQ(t.asked[0], std::make_pair(1, 1));
    CInEdit* editor = t.Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "200");
    // The editor takes over the alignment of its column.
    EXPECT_EQ(editor->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // Column 1 begins at x = 100, and the editor sits 4 pixels inside its cell.
    EXPECT_EQ(editor->x(), 100 + 4);
    EXPECT_EQ(editor->objectName(), "1243");
    // An editor opened by the mouse keeps the arrow keys for its caret; one opened by a typed
    // character leaves on them.
    EXPECT_FALSE(editor->ExitsOnArrows());
}

TEST(CListCtrlEX, AZeroReplyOrAClickBelowTheRowsOpensNothing)
{
    EditableList t;
    t.list.setCurrentIndex(QModelIndex());
    t.reply = 0;
    t.Click(0, 0);
    t.Click(0, 0);
    // The first click only focused the row, so two clicks make one question.
    EXPECT_EQ(t.asked.size(), 1u);
    EXPECT_EQ(t.Editor(), nullptr);
    t.reply = 1;
    t.param = 7; // neither editor
    t.Click(0, 0);
    EXPECT_EQ(t.Editor(), nullptr);

    QTest::mouseClick(t.list.viewport(), Qt::LeftButton, {}, QPoint(50, 190)); // below the last row
    EXPECT_EQ(t.list.FocusedItem(), 0);
    // The refused edit and the one with param 7 make 2; the last click added no question.
    EXPECT_EQ(t.asked.size(), 2u);
}

TEST(CListCtrlEX, EditBoxKeysReportTheirTextAndLastKey)
{
    struct Case { const char* name; std::function<void(CInEdit*, QWidget*)> act; std::string text; UINT key; };
    // Escape gives back the original text, so the typed "77" is lost. Typing appends, "100" and
    // "5" making "1005". Losing the focus also keeps the text, with 0 as the key because none
    // ended the edit. Ctrl+Left leaves the editor where a plain Left would move the caret.
    const std::vector<Case> cases{
        {"escape", [](CInEdit* e, QWidget*) { QTest::keyClicks(e, "77"); QTest::keyClick(e, Qt::Key_Escape); }, "100", VK_ESCAPE},
        {"enter", [](CInEdit* e, QWidget*) { QTest::keyClicks(e, "5"); QTest::keyClick(e, Qt::Key_Return); }, "1005", VK_RETURN},
        {"tab", [](CInEdit* e, QWidget*) { QTest::keyClick(e, Qt::Key_Tab); }, "100", VK_TAB},
        {"focus", [](CInEdit* e, QWidget* other) { QTest::keyClicks(e, "9"); other->setFocus(); }, "1009", 0},
        {"ctrl-left", [](CInEdit* e, QWidget*) { QTest::keyClick(e, Qt::Key_Left, Qt::ControlModifier); }, "100", VK_LEFT},
    };
    for (const Case& c : cases) {
        EditableList t;
        QLineEdit other(&t.list);
        other.setGeometry(0, 180, 10, 10);
        other.show();
        t.list.SetOwnerDataModel(nullptr);
        QStandardItemModel owned(3, 2);
        owned.setData(owned.index(0, 1), "100");
        // With a model of the owner's the list does not store the text itself but reports it
        // through EndLabelEdit.
        t.list.SetOwnerDataModel(&owned);
        QSignalSpy ended(&t.list, &CListCtrlEX::EndLabelEdit);
        // Makes the row focused beforehand, so the single click that follows already edits.
        t.list.setCurrentIndex(owned.index(0, 1));
        t.Click(0, 1);
        CInEdit* editor = t.Editor();
        ASSERT_NE(editor, nullptr) << c.name;
        c.act(editor, &other);
        Settle();
        // Exactly one report for each edit, whichever way it ended.
        ASSERT_EQ(ended.count(), 1) << c.name;
        const auto end = ended.at(0).at(0).value<ListEndEdit>();
        EXPECT_EQ(end.text, c.text) << c.name;
        EXPECT_EQ(end.lastKey, c.key) << c.name;
        EXPECT_EQ(end.item, 0);
        EXPECT_EQ(end.subItem, 1);
        EXPECT_EQ(t.Editor(), nullptr) << c.name; // closed itself
    }
}

TEST(CListCtrlEX, PlainLeftMovesTheCaretAndAPlainListTakesTheText)
{
    EditableList t;
    QSignalSpy ended(&t.list, &CListCtrlEX::EndLabelEdit);
    t.list.setCurrentIndex(t.list.model()->index(2, 0));
    t.Click(2, 0);
    CInEdit* editor = t.Editor();
    ASSERT_NE(editor, nullptr);
    // The caret starts at the end of "SYM2"; one step left puts it before the 2, so "X" makes
    // "SYMX2".
    EXPECT_EQ(editor->cursorPosition(), 4);
    QTest::keyClick(editor, Qt::Key_Left);
    EXPECT_EQ(editor->cursorPosition(), 3);
    EXPECT_EQ(t.Editor(), editor);
    QTest::keyClicks(editor, "X");
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    EXPECT_EQ(t.list.GetItemText(2, 0), "SYMX2");
    EXPECT_EQ(ended.count(), 0); // consumed by the list
}

TEST(CInEdit, FirstKeyDecidesSelectionAndExitOnArrows)
{
    QWidget host;
    host.resize(300, 100);
    host.show();
    // The last argument is the key that opened the editor. A character replaces the text, VK_BACK
    // removes its last letter, and VK_HOME selects it whole.
    CInEdit typed(&host, QRect(0, 0, 100, 20), Qt::AlignLeft, IDC_INPLACE_EDITOR, 0, 0, "abc", 'Q');
    EXPECT_EQ(typed.text(), "Q");
    EXPECT_TRUE(typed.ExitsOnArrows());
    CInEdit back(&host, QRect(0, 30, 100, 20), Qt::AlignLeft, IDC_INPLACE_EDITOR, 0, 0, "abc", VK_BACK);
    EXPECT_EQ(back.text(), "ab");
    CInEdit home(&host, QRect(0, 60, 100, 20), Qt::AlignLeft, IDC_INPLACE_EDITOR, 0, 0, "abc", VK_HOME);
    EXPECT_EQ(home.selectedText(), "abc");
    QSignalSpy ended(&home, &CInEdit::EndLabelEdit);
    QTest::keyClick(&home, Qt::Key_Down);
    QCoreApplication::processEvents();
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended.at(0).at(3).toUInt(), static_cast<unsigned>(VK_DOWN));
}

TEST(CInEdit, GrowsWithItsTextUpToTheListEdge)
{
    QWidget host;
    host.resize(200, 100);
    host.show();
    auto* editor = new CInEdit(&host, QRect(120, 0, 30, 20), Qt::AlignLeft, IDC_INPLACE_EDITOR, 0, 0, "", 1);
    QTest::keyClicks(editor, "a much longer text than fits");
    // The host is 200 wide, and right() names the last column inside, hence 199. The left edge
    // stays at 120, so the width grows from 30 to 80 at most.
    EXPECT_EQ(editor->geometry().right(), 199);
    EXPECT_EQ(editor->x(), 120);
}

TEST(CInList, ChoicesParseSafelyAndThePrefixSearchWraps)
{
    const char block[] = "Sell\0Buy\0Short\0\0";
    // sizeof also counts the zero the compiler adds, 17 bytes in all; parsing stops at the empty
    // entry before it.
    EXPECT_EQ(ParseChoiceList(block, sizeof block), (std::vector<std::string>{"Sell", "Buy", "Short"}));
    const char unterminated[] = {'A', 'b', '\0', 'C', 'd'};
    // The last entry has no closing zero, so the given size must end it.
    EXPECT_EQ(ParseChoiceList(unterminated, sizeof unterminated), (std::vector<std::string>{"Ab", "Cd"}));
    EXPECT_TRUE(ParseChoiceList(nullptr, 10).empty());
    const std::vector<std::string> sorted{"Buy", "Sell", "Short"};
    // Case is ignored and the earlier match wins: "s" finds "Sell" before "Short".
    EXPECT_EQ(FindChoicePrefix(sorted, "s"), 1);
    EXPECT_EQ(FindChoicePrefix(sorted, "b"), 0); // wraps back to the first
    EXPECT_EQ(FindChoicePrefix(sorted, "x"), -1);
}

TEST(CListCtrlEX, DropDownEditorPicksOrCancels)
{
    EditableList t;
    t.param = CELL_EDIT_LIST;
    t.list.setCurrentIndex(t.list.model()->index(0, 2));
    t.Click(0, 2);
    auto* combo = t.list.viewport()->findChild<CInList*>();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), "Buy"); // sorted
    EXPECT_EQ(combo->currentText(), "Buy");
    // Sorted, the choices are Buy, Sell, Short, so one step down from "Buy" reaches "Sell", which
    // Enter stores. The second round steps on to "Short", and Escape drops it.
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(t.list.GetItemText(0, 2), "Sell");

    t.Click(0, 2);
    combo = t.list.viewport()->findChild<CInList*>();
    ASSERT_NE(combo, nullptr);
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(t.list.GetItemText(0, 2), "Sell"); // cancelled: unchanged
}

TEST(CListCtrlEX, ScrolledOutCellComesToTheLeftEdgeAndStripsFollow)
{
    EditableList t;
    // The fourth column makes room to scroll. Column 2 begins at x = 200, and three columns of 100
    // in a list 150 wide could not scroll that far.
    t.list.InsertColumn(3, "Note", Qt::AlignLeft, 200);
    t.list.resize(150, 200);
    QHeaderView above(Qt::Horizontal), below(Qt::Horizontal);
    QStandardItemModel stripModel(0, 3);
    above.setModel(&stripModel);
    below.setModel(&stripModel);
    t.list.SetHeaderStrips(&above, &below);
    QCoreApplication::processEvents();
    auto place = t.list.PlaceEditor(0, 2, false);
    ASSERT_TRUE(place.has_value());
    // The cell now starts at the left edge, and the editor keeps its 4 pixels inside it.
    EXPECT_EQ(place->left(), 4);
    EXPECT_EQ(above.offset(), t.list.horizontalScrollBar()->value());
    EXPECT_GT(above.offset(), 0);
    EXPECT_EQ(below.offset(), above.offset());
    // Columns run from 0 to 3 and rows from 0 to 2; a cell outside them gets no place.
    EXPECT_FALSE(t.list.PlaceEditor(0, 4, false).has_value());
    EXPECT_FALSE(t.list.PlaceEditor(5, 0, false).has_value());
}

TEST(CListCtrlEX, OwnerMayPreventAColumnResize)
{
    EditableList t;
    // -1 tells "never asked" apart from a question about column 0.
    int asked = -1;
    t.list.SetBeginTrackHandler([&](int column) { asked = column; return LRESULT{1}; });
    QHeaderView* header = t.list.horizontalHeader();
    const int edge = header->sectionViewportPosition(0) + header->sectionSize(0);
    // One pixel inside the right edge of column 0, where a drag resizes the column. Pulled by 40
    // it would become wider, but the handler's 1 keeps it at 100.
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge - 1, 5));
    QTest::mouseMove(header->viewport(), QPoint(edge + 40, 5));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, 5));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(header->sectionSize(0), 100);
}

// QRgb and COLORREF order their channels differently, so a pixel is converted before it is
// compared with a system colour.
COLORREF Pixel(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

TEST(CListCtrlEX, BackgroundBandNeedsTwoRows)
{
    EditableList t;
    t.list.resize(400, 200);
    QImage shot = t.list.viewport()->grab().toImage();
    const int bottom = shot.height() - 2;
    // Makes sure that x = 350, right of the three columns, is still inside the picture.
    ASSERT_GT(shot.width(), 350);
    // Below the rows, x = 250 lies under column 2 and x = 350 beyond the last column. With three
    // rows the two differ; with a single row the column area takes the outer colour too.
    EXPECT_EQ(Pixel(shot, 250, bottom), SystemColor(COLOR_WINDOW));
    EXPECT_EQ(Pixel(shot, 350, bottom), SystemColor(COLOR_BTNFACE));
    t.list.DeleteAllItems();
    t.list.InsertItem(0, "ONE");
    shot = t.list.viewport()->grab().toImage();
    EXPECT_EQ(Pixel(shot, 250, bottom), SystemColor(COLOR_BTNFACE));
}

// ---- tagged cells ------------------------------------------------------------------

TEST(CellTags, ParsesTheTagLetters)
{
    const COLORREF pos = RGB(0, 128, 0), neg = RGB(175, 0, 0);
    struct Case { const char* text; CellAlign column; const char* value; CellAlign align; bool dollar; std::optional<COLORREF> colour; };
    // "$" asks for a dollar sign and right alignment, whatever the column says. "+" colours by
    // sign, and "-" puts a negative amount in brackets instead of its minus, "-3.10" becoming
    // "(3.10)". Of several alignment letters the last counts, so "LR" is right. Without a second
    // tilde, as in "~R", the text stays as it is.
    const Case cases[] = {
        {"~$+~12.50", CellAlign::Right, "12.50", CellAlign::Right, true, pos},
        {"~$+~-3.10", CellAlign::Left, "-3.10", CellAlign::Right, true, neg},
        {"~-~-3.10", CellAlign::Left, "(3.10)", CellAlign::Left, false, std::nullopt},
        {"~-~3.10", CellAlign::Left, "3.10", CellAlign::Left, false, std::nullopt},
        {"~R", CellAlign::Centre, "~R", CellAlign::Centre, false, std::nullopt},
        {"~~abc", CellAlign::Left, "abc", CellAlign::Left, false, std::nullopt},
        {"~LR~x", CellAlign::Centre, "x", CellAlign::Right, false, std::nullopt},
        {"~C~x", CellAlign::Left, "x", CellAlign::Centre, false, std::nullopt},
        {"~+-~-1", CellAlign::Left, "(1)", CellAlign::Left, false, neg},
        {"plain", CellAlign::Right, "plain", CellAlign::Right, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const CellFormat f = FormatCellText(c.text, c.column, pos, neg);
        EXPECT_EQ(f.value, c.value) << c.text;
        EXPECT_EQ(f.align, c.align) << c.text;
        EXPECT_EQ(f.dollar, c.dollar) << c.text;
        EXPECT_EQ(f.colour, c.colour) << c.text;
    }
}

TEST(CExtendedListCtrl, DrawsTheDollarLeftAndTheAmountRightInItsSignColour)
{
    CExtendedListCtrl list;
    list.resize(300, 150);
    list.InsertColumn(0, "Field", Qt::AlignLeft, 120);
    list.InsertColumn(1, "Value", Qt::AlignRight, 120);
    list.InsertItem(0, "Balance");
    list.SetItemText(0, 1, "~$+~-3.10");
    list.show();
    EXPECT_EQ(list.ColumnCellAlign(1), CellAlign::Right);
    QImage image(120, 20, QImage::Format_RGB32);
    // Records each drawing call, so texts, rectangles and flags can be checked apart from how the
    // font looks.
    CRecordingDC dc(&image);
    list.DrawCell(dc, CRect(0, 0, 120, 20), "~$+~-3.10", CellAlign::Right);
    const auto texts = dc.RecordsOf("DrawText");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "$");
    EXPECT_EQ(texts[0].textColor, SystemColor(COLOR_WINDOWTEXT));
    // The cell of 120 less 2 pixels on either side.
    EXPECT_EQ(texts[0].rect, CRect(2, 0, 118, 20));
    // DT_LEFT is zero and has no bit to test, so left alignment shows as the absence of the other
    // two.
    EXPECT_EQ(texts[0].flags & (DT_CENTER | DT_RIGHT), 0u);
    EXPECT_EQ(texts[1].text, "-3.10");
    // The sign colours the amount alone; the "$" keeps the window's text colour.
    EXPECT_EQ(texts[1].textColor, RGB(175, 0, 0));
    EXPECT_EQ(texts[1].flags & DT_RIGHT, DT_RIGHT);

    const QImage shot = list.viewport()->grab().toImage();
    const QRect cell = *list.GetCellRect(0, 1);
    // Real painting is searched by area, since the exact pixels depend on the font: something dark
    // in the first 12 columns for the "$", something red in the last 31 for the amount.
    bool red = false, darkLeft = false;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x < cell.left() + 12; ++x)
            darkLeft = darkLeft || qGray(shot.pixel(x, y)) < 100;
        for (int x = cell.right() - 30; x <= cell.right(); ++x)
            red = red || (qRed(shot.pixel(x, y)) > 120 && qGreen(shot.pixel(x, y)) < 60);
    }
    EXPECT_TRUE(darkLeft);
    EXPECT_TRUE(red);
    list.horizontalHeader()->hide();
    // With the header hidden the column's own alignment no longer applies and cells are centred.
    EXPECT_EQ(list.ColumnCellAlign(1), CellAlign::Centre);
    ASSERT_TRUE(list.GetCellRect(0, 0).has_value());
    // right() is the last pixel inside the rectangle, so adjoining cells differ by one.
    EXPECT_EQ(list.GetCellRect(0, 0)->right() + 1, list.GetCellRect(0, 1)->left());
}

} // namespace
