// The account section of the book file.
#include "account/Account.h"
#include "account/AccountHost.h"
#include "account/StoredForms.h"
#include "foundation/PreferenceStore.h"
#include "platform/core/Archive.h"

#include <cmath>

namespace {

// Writes the account's cash records, terms, settings and orders to a book archive and reads them
// back. Storing goes straight from the members to the archive under the account's lock. Loading
// first parses the whole section into a plain structure and then applies it, so a section that
// fails to parse leaves the account as it was. Both directions must keep the same field order.
constexpr std::int32_t kUnknownKind = 999;
// Smallest stored order: id, empty symbol, type, side, commission, empty
// note, unconfirmed byte, event count, style byte, font, pen, colours, link byte.
constexpr std::size_t kMinStoredOrderBytes = 4 + 4 + 4 + 1 + 8 + 4 + 1 + 4 + 1 + 60 + 16 + 12 + 1;

// Everything a section holds, read before any of it reaches the account.
struct SectionData {
    std::vector<AccountTransaction> records;
    bool haveForexTerms = false;
    std::int32_t leverage = 0;
    std::int32_t accountSize = 0;
    bool haveSettings = false;
    bool tenCentRule = false;
    bool marginAccount = false;
    double marginRequirement = 0.0;
    std::vector<AccountOrder> orders;
};

SectionData ReadSectionData(CArchive& ar, int version)
{
    SectionData data;
    std::int32_t count = 0;
    ar >> count;
    stored::CheckCount(ar, count, version >= 10 ? 24 : 20, "ledger records");
    data.records.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const COleDateTime date = stored::ReadDate(ar);
        double amount = 0.0;
        ar >> amount;
        // Before version 10 no kind is stored; such records count as cash and Load sorts them by
        // sign.
        std::int32_t kind = TRANSACTION_CASH;
        if (version >= 10)
            ar >> kind;
        // A NaN would fail the 0.01 comparison in Load and be booked as a withdrawal.
        if (!std::isfinite(amount))
            throw CArchiveException(CArchiveException::badLength, "the account section holds a bad amount");
        data.records.emplace_back(date, amount, kind);
    }
    if (version >= 13) {
        ar >> data.leverage >> data.accountSize;
        data.haveForexTerms = true;
    }
    if (version >= 17) {
        ar >> data.tenCentRule >> data.marginAccount >> data.marginRequirement;
        data.haveSettings = true;
    }
    std::int32_t symbols = 0;
    ar >> symbols;
    stored::CheckCount(ar, symbols, 4, "symbols");
    for (std::int32_t s = 0; s < symbols; ++s) {
        std::int32_t orders = 0;
        ar >> orders;
        // The minimum passed here leaves out font, pen and colours: 120 - 88 = 32 bytes an order.
        stored::CheckCount(ar, orders, kMinStoredOrderBytes - 60 - 16 - 12, "orders");
        for (std::int32_t i = 0; i < orders; ++i) {
            AccountOrder order;
            order.Serialize(ar, version);
            // Orders of all symbols go into one list; the grouping is not kept, as each order
            // carries its own symbol.
            data.orders.push_back(std::move(order));
        }
    }
    return data;
}

} // namespace

void Account::Serialize(CArchive& ar, int version)
{
    if (ar.IsStoring()) {
        std::lock_guard lock(m_mutex);
        // Takes in m_cash alone; the records in m_loans are not written.
        ar << static_cast<std::int32_t>(m_cash.size());
        for (const AccountTransaction& r : m_cash) {
            stored::WriteDate(ar, r.Date());
            const int kind = r.GetKind();
            ar << r.GetAmount()
               << static_cast<std::int32_t>(kind >= TRANSACTION_LOAN && kind <= TRANSACTION_CASH ? kind : kUnknownKind);
        }
        // Written whatever the version, while reading expects these two from 13 and the next three
        // from 17, so a stored section needs version 17 or later to read back.
        ar << static_cast<std::int32_t>(m_leverage) << static_cast<std::int32_t>(m_accountSize);
        ar << m_tenCentRule << m_marginAccount << m_marginRequirement;
        ar << static_cast<std::int32_t>(m_symbols.size());
        for (const auto& [symbol, lists] : m_symbols)
            lists->Serialize(ar, version);
        return;
    }
    std::string error;
    if (!Load(ar, version, error))
        throw CArchiveException(CArchiveException::badLength, error);
}

// Reports a bad archive through error and false, which Serialize turns back into an exception.
// Nothing is cleared first: records and orders join what the account already holds.
bool Account::Load(CArchive& ar, int version, std::string& error)
{
    SectionData data;
    try {
        // Every order read asks the same display-style settings.
        PrefReadBatch batch;
        data = ReadSectionData(ar, version);
    } catch (const CArchiveException& e) {
        error = e.what();
        return false;
    }

    std::lock_guard lock(m_mutex);
    // What the book holds is no change of it.
    const Silence silence(*this);
    // Interest is dropped because ChargeInterest books it anew from the loans. Other kinds go by
    // amount: 250.0 is a deposit, -40.0 a withdrawal.
    for (const AccountTransaction& r : data.records) {
        if (r.GetKind() == TRANSACTION_LOAN)
            AddLoan(r.Date(), r.GetAmount());
        else if (r.GetKind() == TRANSACTION_INTEREST)
            continue;
        else if (r.GetAmount() >= 0.01)
            AddDeposit(r.Date(), r.GetAmount());
        else
            AddWithdrawal(r.Date(), r.GetAmount());
    }
    if (data.haveForexTerms) {
        // Terms outside the offered ranges keep the account's own.
        SetLeverage(data.leverage);
        SetAccountSize(data.accountSize);
    }
    if (data.haveSettings) {
        m_tenCentRule = data.tenCentRule;
        SetMarginTerms(data.marginAccount, data.marginRequirement);
    } else {
        // Sections before version 17 carry no settings: app mode 1 forces these two, and otherwise
        // the account keeps its own.
        const AccountHost* host = GetAccountHost();
        if (host && host->GetAppMode() == 1) {
            m_tenCentRule = false;
            m_marginAccount = true;
        }
    }
    int highest = 0;
    for (AccountOrder& order : data.orders) {
        // Numbered afresh in stored order, so the sequence follows the file.
        order.sequenceNumber = m_sequenceCounter++;
        highest = std::max(highest, order.GetId());
        AddOrder(order);
    }
    // Ids 3, 7 and 5 give 8; without orders the next id is 1.
    m_nextOrderId = highest + 1;
    Touch();
    return true;
}
