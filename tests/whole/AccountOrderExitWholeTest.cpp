// An order placed from the Account tab is a change of the book. In forex, a
// new book with EURUSD: an order placed with the tab's Place button, then
// File > Exit asks whether to save the changes; "Yes" asks for a name, the
// book is written there, the program ends, and the book read back holds the
// order. So is an order deleted from the account view's list: the book
// saved with the order, the order deleted with its row's "Delete Order",
// File > Exit asks again, and the book saved then no longer holds it.
#include "account/Account.h"
#include "foundation/DataFolder.h"
#include "platform/core/Archive.h"
#include "shell/BookFile.h"
#include "shell/QRN.h"
#include "tests/whole/ForexAccountFixture.h"

#include <gtest/gtest.h>

#include <QThread>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

// The account section as the program writes it: the number of orders it holds.
class OrderCounter : public BookAccount {
public:
    explicit OrderCounter(int& orders) : m_orders(orders) {}
    void StoreToBook(CArchive&, int) const override {}
    bool LoadFromBook(CArchive& ar, int version) override
    {
        Account account;
        std::string error;
        if (!account.Load(ar, version, error))
            return false;
        std::vector<std::string> symbols;
        account.GetSymbols(symbols);
        for (const std::string& symbol : symbols) {
            std::vector<int> ids;
            account.GetOrderIds(symbol, ids);
            m_orders += static_cast<int>(ids.size());
        }
        return true;
    }
    std::vector<std::string> GetSymbols() const override { return {}; }

private:
    int& m_orders;
};

// The orders of the forex book at the path; nothing when it is no whole book.
std::optional<int> OrdersInBook(const std::string& path, const std::string& scratch)
{
    SetDataFolderOverride(scratch);
    std::optional<int> count;
    {
        QRNApp app;
        int orders = 0;
        BookReadResult read = ReadBookFile(path, 1, [&orders] { return std::make_unique<OrderCounter>(orders); });
        if (read.ok())
            count = orders;
    }
    SetDataFolderOverride("");
    return count;
}

class AccountOrderExitWholeTest : public ForexAccountFixture {
protected:
    // The program logged on for forex, its main window filling the screen,
    // and a new EURUSD book on the Account tab: the main window, or empty.
    QString StartOnANewEurUsdBook()
    {
        if (!program.Start() || !LogOnForForex())
            return {};
        const QString frame = program.WaitForWindow("^QRN KV");
        const bool ready = !frame.isEmpty() &&
                           program.Display().XDoTool({"windowsize", "--sync", frame, "1280", "800"}).has_value() &&
                           NewEurUsdBookOnTheAccountTab(frame);
        return ready ? frame : QString();
    }
    std::string Failure() { return program.Failure() + " " + program.ProgramErrors().toStdString(); }
};

TEST_F(AccountOrderExitWholeTest, AnOrderPlacedFromTheAccountTabIsSavedAtTheExitQuestion)
{
    const std::string book = program.Home() + "/placed.QRNKV";
    const std::string scratch = program.Home() + "/scratch";
    std::filesystem::create_directories(scratch);

    const QString frame = StartOnANewEurUsdBook();
    ASSERT_FALSE(frame.isEmpty()) << Failure();

    // The order as the tab offers it, placed with its Place button.
    ASSERT_TRUE(ClickAt(kPlaceButton));
    const QImage placed = program.SettledScreenshot();
    ASSERT_TRUE(program.WaitForWindow("^Incorrect Order$", 1s).isEmpty()) << "the order was refused";

    // File > Exit asks whether to save; Yes asks for the new book's name.
    ASSERT_TRUE(program.Focus(frame));
    ASSERT_TRUE(Keys({"alt+f", "x"}));
    const QString question = program.WaitForQuestion(frame);
    const QImage asked = program.Display().Screenshot();
    if (question.isEmpty()) {
        placed.save("whole-AccountOrderExit-placed.png");
        asked.save("whole-AccountOrderExit-asked.png");
    }
    ASSERT_FALSE(question.isEmpty()) << "File > Exit asked nothing: the placed order would be lost";
    ASSERT_TRUE(program.Focus(question));
    ASSERT_TRUE(program.Key("alt+y"));
    const QString saveAs = program.WaitForWindow("^Save As$", 20s);
    ASSERT_FALSE(saveAs.isEmpty()) << "Yes asked for no name";
    ASSERT_TRUE(program.Focus(saveAs) && program.Key("ctrl+a") && program.Type(QString::fromStdString(book)) &&
                program.Key("Return"));
    ASSERT_TRUE(program.WaitForProgramEnd(60s)) << "the program did not end after the save";
    EXPECT_EQ(program.Stop(), 0) << program.ProgramErrors().toStdString();

    // The book read back holds the order.
    ASSERT_TRUE(std::filesystem::exists(book)) << "no book was written";
    const std::optional<int> orders = OrdersInBook(book, scratch);
    ASSERT_TRUE(orders.has_value()) << "the book saved at the exit cannot be read";
    EXPECT_EQ(*orders, 1);
}

TEST_F(AccountOrderExitWholeTest, AnOrderDeletedFromTheAccountViewIsGoneFromTheBookSavedAtTheExitQuestion)
{
    const std::string book = program.Home() + "/deleted.QRNKV";
    const std::string scratch = program.Home() + "/scratch";
    std::filesystem::create_directories(scratch);

    const QString frame = StartOnANewEurUsdBook();
    ASSERT_FALSE(frame.isEmpty()) << Failure();
    ASSERT_TRUE(PlaceBuyLimitAt("1.0200"));
    program.SettledScreenshot();
    ASSERT_TRUE(program.WaitForWindow("^Incorrect Order$", 1s).isEmpty()) << "the limit was refused";

    // Saved under a name: nothing is left to save, and the book holds the order.
    ASSERT_TRUE(program.Focus(frame));
    ASSERT_TRUE(program.Key("ctrl+s"));
    ASSERT_TRUE(AnswerFileDialog("^Save As$", book));
    ASSERT_TRUE(WaitForFile(book));
    ASSERT_EQ(OrdersInBook(book, scratch), std::optional<int>(1));

    // The order's row among the working orders, and its menu's third entry,
    // "Delete Order" (after "Edit Order" and "Cancel Order"), by the keys.
    ASSERT_TRUE(ClickAt(kWorkingButton));
    const QImage listed = ScreenWithRows(1);
    ASSERT_EQ(FilledActivityRows(listed), 1) << "the order is not listed";
    ASSERT_TRUE(ClickAt(kOrderRow, 3));
    QThread::msleep(500);
    ASSERT_TRUE(Keys({"Down", "Down", "Down", "Return"}));
    const QImage deleted = ScreenWithRows(0);
    if (FilledActivityRows(deleted) != 0) {
        listed.save("whole-AccountOrderDelete-listed.png");
        deleted.save("whole-AccountOrderDelete-deleted.png");
    }
    ASSERT_EQ(FilledActivityRows(deleted), 0) << "the order was not deleted";

    // File > Exit asks whether to save; Yes saves the book where it is.
    ASSERT_TRUE(program.Focus(frame));
    ASSERT_TRUE(Keys({"alt+f", "x"}));
    const QString question = program.WaitForQuestion(frame);
    ASSERT_FALSE(question.isEmpty()) << "File > Exit asked nothing: the deletion would be lost";
    ASSERT_TRUE(program.Focus(question));
    ASSERT_TRUE(program.Key("alt+y"));
    ASSERT_TRUE(program.WaitForProgramEnd(60s)) << "the program did not end after the save";
    EXPECT_EQ(program.Stop(), 0) << program.ProgramErrors().toStdString();

    // The book read back holds no order.
    EXPECT_EQ(OrdersInBook(book, scratch), std::optional<int>(0)) << "the deleted order is back in the book";
}

} // namespace
