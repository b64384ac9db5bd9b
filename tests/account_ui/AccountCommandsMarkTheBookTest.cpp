// Every command of the account window that changes what the book keeps marks
// the open book as changed, so that it is offered for saving: the real
// document, its account and the account window, each command through the
// order menu's entry or the window's button.
#include "account/Account.h"
#include "account_ui/AccountDlgTransaction.h"
#include "account_ui/AccountFormView.h"
#include "chart/Chart.h"
#include "foundation/DataFolder.h"
#include "marketdata/KDSRequest.h"
#include "platform/framework/MessageTarget.h"
#include "platform/framework/ScriptedMessageBox.h"
#include "platform/framework/Services.h"
#include "shell/QRN.h"
#include "shell/QRNDoc.h"
#include "tests/account/AccountFakes.h"
#include "tests/support/TestData.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <string>

using fakes::At;

namespace {

constexpr int kOrderId = 1002;

// A ticket that answers with the entries given.
class AnsweringTicket : public TicketPrompt {
public:
    explicit AnsweringTicket(OrderEntries entries) : m_entries(entries) {}
    bool Run(OrderEntries& entries) override
    {
        entries = m_entries;
        return true;
    }

private:
    OrderEntries m_entries;
};

// The open book with an IBM chart and a working buy limit, with nothing to
// save, and the account window showing its working orders.
class OpenBook {
public:
    OpenBook()
    {
        SetDataFolderOverride(m_dir.Path());
        m_app = std::make_unique<QRNApp>();
        m_app->SetMainWnd(&m_mainWnd);
        m_app->m_bStocksViaKDS = true;
        m_app->SetKDSRequestSink([](int, KDSRequest* request) {
            delete request;
            return true;
        });
        m_app->TakeFirstBook();
        doc = std::make_unique<QRNDoc>();
        QRNDoc::SetActiveDocument(doc.get());
        m_chart = GiveBars(doc->OpenChart("IBM", false, true));
        doc->SetPlayToDate(At(2024, 3, 20, 16));
        doc->GetAccount()->Reset(false);  // the opening deposit
        doc->GetAccount()->AddOrder(fakes::MakeOrder(kOrderId, "IBM", ORDER_LMT, true, 48.0, 300, At(2024, 3, 5)));
        doc->GetAccount()->RebuildPositions("IBM");
        view = std::make_unique<AccountFormView>();
        view->resize(2000, 300);
        view->show();
        view->OnUpdate(nullptr, HINT_ACCOUNT_VIEW, nullptr);
        doc->SetModifiedFlag(false);
    }
    ~OpenBook()
    {
        view.reset();
        QRNDoc::SetActiveDocument(nullptr);
        doc.reset();
        m_app->SetMainWnd(nullptr);
        m_app.reset();
        SetDataFolderOverride("");
    }
    OpenBook(const OpenBook&) = delete;
    OpenBook& operator=(const OpenBook&) = delete;

    // What keeps the book from being ready for a command; empty when it is.
    std::string NotReady() const
    {
        if (!m_chart)
            return "the chart did not open";
        if (view->Model().RowCount() != 1)
            return "the account view lists " + std::to_string(view->Model().RowCount()) + " rows";
        return doc->IsModified() ? "the book has changes to save" : "";
    }

    // The entry of the order row's menu; false when the menu has none.
    bool Choose(const char* entry)
    {
        std::unique_ptr<QMenu> menu = view->BuildOrderMenu(0, 2);
        for (QAction* action : menu ? menu->actions() : QList<QAction*>{}) {
            if (action->text() == entry) {
                action->trigger();
                return true;
            }
        }
        return false;
    }

    // The deposit or withdrawal dialog confirmed with the amount.
    void ConfirmTransactionOf(double amount)
    {
        view->m_runTransaction = [amount](AccountDlgTransaction& dialog) {
            dialog.OnInitDialog();
            dialog.AmountEdit()->setText(QString::number(amount));
            dialog.accept();
            return IDOK;
        };
    }

    std::optional<AccountOrder> Order() const
    {
        AccountOrder order;
        order.SetSymbol("IBM");
        order.SetId(kOrderId);
        if (!doc->GetAccount()->GetOrder(order))
            return std::nullopt;
        return order;
    }
    int CashRecords() const { return doc->GetAccount()->GetCashRecordCount(); }

    std::unique_ptr<QRNDoc> doc;
    std::unique_ptr<AccountFormView> view;

private:
    qrn::test::TempDir m_dir;
    MessageTarget m_mainWnd;
    std::unique_ptr<QRNApp> m_app;
    bool m_chart = false;

    // March 2024's weekdays in bars between 49 and 51: the limit at 48 stays working.
    static bool GiveBars(const std::shared_ptr<CChart>& chart)
    {
        if (!chart)
            return false;
        std::vector<PriceBar> daily;
        for (int day = 1; day <= 29; ++day) {
            const COleDateTime t = At(2024, 3, day);
            if (t.GetDayOfWeek() == 1 || t.GetDayOfWeek() == 7)
                continue;
            PriceBar bar;
            bar.SetDateTimeFields(2024, 3, day, 0, 0, 0).SetOpen(50).SetHigh(51).SetLow(49).SetClose(50);
            daily.push_back(bar);
        }
        *chart->Daily() = daily;
        chart->MutablePrefs().VAL_CHART_TYPE = TIMEFRAME_DAILY;
        chart->SetDataLoaded(true);
        chart->RebuildBars(daily.front().GetDate());
        return true;
    }
};

struct Command {
    const char* what;
    // False when the command could not be given.
    std::function<bool(OpenBook&)> give;
    // What the command changed in the account, so that a case cannot pass
    // on a command that did nothing.
    std::function<bool(const OpenBook&)> changed;
};

OrderEntries NewPrice(double price)
{
    OrderEntries entries;
    entries.type = ORDER_LMT;
    entries.buy = true;
    entries.quantity = 300;
    entries.price = price;
    entries.date = At(2024, 3, 5);
    return entries;
}

const Command kCommands[] = {
    {"Delete Order", [](OpenBook& b) { return b.Choose("Delete Order"); },
     [](const OpenBook& b) { return !b.Order().has_value(); }},
    {"Cancel Order", [](OpenBook& b) { return b.Choose("Cancel Order"); },
     [](const OpenBook& b) { return b.Order() && b.Order()->IsCancelled(); }},
    {"Show Text", [](OpenBook& b) { return b.Choose("Show Text"); },
     [](const OpenBook& b) { return b.Order() && (b.Order()->style.flags & ORDER_STYLE_TEXT) == 0; }},
    {"Edit Order",
     [](OpenBook& b) {
         b.view->m_makeTicket = [](const AccountOrder&) { return std::make_unique<AnsweringTicket>(NewPrice(47.5)); };
         return b.Choose("Edit Order");
     },
     [](const OpenBook& b) { return b.Order() && b.Order()->GetLastPlacement().GetPrice() == 47.5; }},
    {"Deposit",
     [](OpenBook& b) {
         b.ConfirmTransactionOf(500.0);
         b.view->DepositButton()->click();
         return true;
     },
     [](const OpenBook& b) { return b.CashRecords() == 2; }},  // the opening deposit and this
    {"Withdraw",
     [](OpenBook& b) {
         b.ConfirmTransactionOf(100.0);
         b.view->WithdrawButton()->click();
         return true;
     },
     [](const OpenBook& b) { return b.CashRecords() == 2; }},  // the opening deposit and this
};

} // namespace

TEST(AccountCommands, EachCommandThatChangesTheAccountMarksTheBookChanged)
{
    ScriptedMessageBox boxes;
    ScopedService<IMessageBox> installedBoxes{boxes};
    for (const Command& command : kCommands) {
        OpenBook book;
        ASSERT_EQ(book.NotReady(), "") << command.what;
        ASSERT_TRUE(command.give(book)) << command.what << " is not offered";
        ASSERT_TRUE(command.changed(book)) << command.what << " changed nothing";
        EXPECT_TRUE(book.doc->IsModified()) << command.what << " leaves the book as if nothing changed";
    }
    EXPECT_EQ(boxes.ShownCount(), 0u);
}
