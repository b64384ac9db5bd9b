/*
 * Checks how an account is written to and read from its section of a book, across format versions.
 * Sections come either from a real account through StoreAccount or field by field from
 * SectionWriter, which can produce layouts the current writer no longer makes. LoadAccount then
 * reads the bytes into an account, whose getters or re-stored bytes are compared. The rule behind
 * the failure cases is all or nothing: a load that fails must leave the account exactly as it was.
 */
#include "account/StoredForms.h"
#include "AccountFakes.h"
#include "foundation/PreferenceStore.h"
#include "platform/core/Archive.h"

#include <gtest/gtest.h>

#include <random>

using namespace fakes;

namespace {

std::vector<std::uint8_t> StoreAccount(Account& account, int version = kBookVersionCurrent)
{
    std::vector<std::uint8_t> bytes;
    CArchive ar(bytes, CArchive::store);
    account.Serialize(ar, version);
    return bytes;
}

// Calls Load directly, which reports failure by its return value and a reason text; Serialize on a
// loading archive throws instead.
bool LoadAccount(Account& account, const std::vector<std::uint8_t>& bytes, int version, std::string* error = nullptr)
{
    CArchive ar(bytes.data(), bytes.size());
    std::string why;
    const bool ok = account.Load(ar, version, why);
    if (error)
        *error = why;
    return ok;
}

// A section written field by field for old versions.
struct SectionWriter {
    // Must stay declared before ar: members are initialized in declaration order, and ar is built
    // over this vector.
    std::vector<std::uint8_t> bytes;
    CArchive ar{bytes, CArchive::store};

    // withKind is false for the oldest layout, where a record is only a date and an amount.
    void Record(const COleDateTime& date, double amount, int kind, bool withKind)
    {
        stored::WriteDate(ar, date);
        ar << amount;
        if (withKind)
            ar << std::int32_t{kind};
    }
};

} // namespace

TEST(AccountSection, OneDepositAndNoOrdersIsFiftyBytes)
{
    Account account;
    account.Reset(false);
    const auto bytes = StoreAccount(account);
    // 4 bytes of record count, 24 for the record, 4 each for leverage and account size, 1 each for
    // the two flags, 8 for the margin rate and 4 for the order count make 50.
    ASSERT_EQ(bytes.size(), 50u);
    // Record count 1, the deposit's date and amount, kind 2.
    EXPECT_EQ(bytes[0], 1);
    // The record's date starts at byte 4 with an 8-byte value, so its status begins at 12, the
    // amount at 16 and the kind at 24.
    EXPECT_EQ(bytes[12], 0);  // date status valid
    std::int32_t kind = 0;
    // Copied out with memcpy, since reading an int through a cast pointer into a byte vector would
    // break the aliasing rules.
    std::memcpy(&kind, &bytes[24], 4);
    EXPECT_EQ(kind, 2);
    std::int32_t leverage = 0;
    std::memcpy(&leverage, &bytes[28], 4);
    EXPECT_EQ(leverage, 100);
    EXPECT_EQ(bytes[36], 1);  // 10-cent rule
    EXPECT_EQ(bytes[37], 1);  // margin account
}

TEST(AccountSection, RoundTripIsByteExact)
{
    FakeHost host;
    host.now = At(2024, 3, 20);
    Account account;
    account.Reset(false);
    account.AddWithdrawal(At(2024, 1, 5), -100.0);
    account.AddOrder(FilledOrder(1000, "IBM", true, 10.0, 10, At(2024, 3, 1), At(2024, 3, 2), 4.95));
    AccountOrder linked = MakeOrder(1001, "IBM", ORDER_LMT, false, 12.0, 10, At(2024, 3, 3));
    // The linked order is stored nested in its parent, so this case also covers the recursive part
    // of the order format.
    linked.SetLinkedOrder(MakeOrder(1002, "IBM", ORDER_STP, false, 8.0, 10, At(2024, 3, 3)));
    account.AddOrder(linked);
    account.AddOrder(MakeOrder(1003, "MSFT", ORDER_STP, true, 30.0, 5, At(2024, 3, 4)));
    const auto bytes = StoreAccount(account);

    Account back;
    ASSERT_TRUE(LoadAccount(back, bytes, kBookVersionCurrent));
    // Storing the loaded account again compares every stored field at once, including those
    // without a getter check here.
    EXPECT_EQ(StoreAccount(back), bytes);
    // One above the highest id in the book, 1003.
    EXPECT_EQ(back.GetNextOrderId(), 1004);
    AccountOrder order;
    order.SetSymbol("IBM");
    order.SetId(1001);
    ASSERT_TRUE(back.GetOrder(order));
    ASSERT_TRUE(order.HasLinkedOrder());
    // The link back to the parent must hold after loading, as the linked order is reached only
    // through order 1001.
    EXPECT_EQ(order.GetLinkedOrder()->GetParentId(), 1001);
}

TEST(AccountSection, RecordsReadBackByKindAndAmount)
{
    FakeHost host;
    SectionWriter w;
    w.ar << std::int32_t{5};
    w.Record(At(2024, 1, 2), 50000.0, 2, true);
    w.Record(At(2024, 1, 3), 0.005, 2, true);   // too small for a deposit
    w.Record(At(2024, 1, 1), -20.0, 2, true);   // a withdrawal, appended
    w.Record(At(2024, 1, 4), 300.0, 0, true);   // a loan
    w.Record(At(2024, 2, 1), 3.0, 1, true);     // interest: recomputed, dropped
    // The settings follow the records in fixed order: leverage, account size, 10-cent rule, margin
    // flag, margin rate, then the number of orders.
    w.ar << std::int32_t{100} << std::int32_t{100000} << true << true << 0.5 << std::int32_t{0};
    Account account;
    ASSERT_TRUE(LoadAccount(account, w.bytes, 38));
    // Kind 2 goes to the cash ledger whatever the amount: 50000, 0.005 and -20 make three records,
    // and the loan goes to the ledger of its own.
    ASSERT_EQ(account.GetCashRecordCount(), 3);
    AccountTransaction r;
    account.GetCashRecord(1, r);
    EXPECT_DOUBLE_EQ(r.GetAmount(), 0.005);
    account.GetCashRecord(2, r);
    EXPECT_DOUBLE_EQ(r.GetAmount(), -20.0);
    ASSERT_EQ(account.GetLoanRecordCount(), 1);
    account.GetLoanRecord(0, r);
    EXPECT_EQ(r.GetKind(), TRANSACTION_LOAN);
    // With no orders loaded the next id is 1, not the 1000 at which a fresh account starts
    // numbering.
    EXPECT_EQ(account.GetNextOrderId(), 1);
}

// One old format version under one host mode, 0 for stocks and 1 for forex, with the two flags the
// account should hold after loading.
struct VersionCase {
    int version;
    int mode;
    bool tenCents;
    bool margin;
};

TEST(AccountSection, OldVersionsTakeTheirSettingsByMode)
{
    const std::vector<VersionCase> cases = {
        {9, 0, true, true},   // no kinds, stocks: settings stay
        {12, 0, true, true},  // no forex terms stored
        {16, 1, false, true}, // forex before settings were stored: margin account without the rule
        {16, 0, true, true},
    };
    for (const VersionCase& c : cases) {
        FakeHost host;
        host.mode = c.mode;
        SectionWriter w;
        w.ar << std::int32_t{1};
        // The record kind is part of the layout only from version 10 on; writing it for version 9
        // would shift every later field.
        w.Record(At(2024, 1, 2), 1000.0, 2, c.version >= 10);
        // Leverage and account size appear from version 13 on. Older sections lack them, so the
        // account's own 100 and 100000 must remain.
        if (c.version >= 13)
            w.ar << std::int32_t{200} << std::int32_t{10000};
        w.ar << std::int32_t{0};
        Account account;
        // Set before loading so that the forex case has something to switch off; a flag that was
        // already false would prove nothing.
        account.SetTenCentRule(true);
        account.SetMarginTerms(true, 0.5);
        ASSERT_TRUE(LoadAccount(account, w.bytes, c.version)) << c.version;
        EXPECT_EQ(account.GetTenCentRule(), c.tenCents) << c.version;
        EXPECT_EQ(account.IsMarginAccount(), c.margin) << c.version;
        EXPECT_EQ(account.GetLeverage(), c.version >= 13 ? 200 : 100) << c.version;
        EXPECT_EQ(account.GetAccountSize(), c.version >= 13 ? 10000 : 100000) << c.version;
        EXPECT_EQ(account.GetCashRecordCount(), 1);
    }
}

TEST(AccountSection, BadForexTermsKeepTheAccountsOwn)
{
    SectionWriter w;
    // Leverage 0 and account size -5 are both out of range. The load still succeeds, and just
    // these two values are ignored.
    w.ar << std::int32_t{0} << std::int32_t{0} << std::int32_t{-5} << true << true << 0.5 << std::int32_t{0};
    Account account;
    ASSERT_TRUE(LoadAccount(account, w.bytes, 38));
    EXPECT_EQ(account.GetLeverage(), 100);
    EXPECT_EQ(account.GetAccountSize(), 100000);
}

TEST(AccountSection, OrderIdsSetTheNextId)
{
    FakeHost host;
    Account source;
    for (int id = 1000; id <= 1004; ++id)
        source.AddOrder(MakeOrder(id, "IBM", ORDER_LMT, true, 10.0, 1, At(2024, 1, 2)));
    Account account;
    ASSERT_TRUE(LoadAccount(account, StoreAccount(source), 38));
    EXPECT_EQ(account.GetNextOrderId(), 1005);
}

TEST(AccountSection, HugeCountsFailWithoutTouchingTheAccount)
{
    SectionWriter w;
    // The section ends right after a count of over two billion records, so the loader has to
    // reject the count before it reserves memory or replaces anything.
    w.ar << std::int32_t{0x7FFFFFFF};
    Account account;
    account.Reset(false);
    std::string error;
    EXPECT_FALSE(LoadAccount(account, w.bytes, 38, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(account.GetCashRecordCount(), 1);
    // Through the book's entry the failure is an archive exception.
    CArchive ar(w.bytes.data(), w.bytes.size());
    // A fresh archive over the same bytes, as the book reads it. The single deposit from Reset
    // must survive this route too.
    EXPECT_THROW(account.Serialize(ar, 38), CArchiveException);
    EXPECT_EQ(account.GetCashRecordCount(), 1);
}

// Damages a valid section at random many times over. A load may succeed, since a changed byte can
// still form a valid section, but a load that fails must leave no trace.
TEST(AccountSection, MutatedSectionsNeverCrashNorHalfLoad)
{
    FakeHost host;
    host.now = At(2024, 3, 20);
    Account source;
    source.Reset(false);
    source.AddWithdrawal(At(2024, 1, 5), -100.0);
    AccountOrder linked = MakeOrder(1001, "IBM", ORDER_LMT, false, 12.0, 10, At(2024, 3, 3));
    linked.SetLinkedOrder(FilledOrder(1002, "IBM", false, 8.0, 10, At(2024, 3, 3), At(2024, 3, 4)));
    source.AddOrder(linked);
    source.AddOrder(MakeOrder(1003, "MSFT", ORDER_STP, true, 30.0, 5, At(2024, 3, 4)));
    const auto original = StoreAccount(source, kBookVersionOrderState);

    Account target;
    target.Reset(false);
    // The expected state after any failure: each scratch account below is reset the same way, so
    // its stored bytes must equal these.
    const auto before = StoreAccount(target, kBookVersionOrderState);
    // A fixed seed makes each run use the same damage, so the round number printed on failure is
    // enough to reproduce a case.
    std::mt19937 random(20240601);
    PrefReadBatch batch;
    int failed = 0;
    for (int round = 0; round < 10000; ++round) {
        std::vector<std::uint8_t> bytes = original;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            switch (random() % 3) {
            case 0:
                bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
                break;
            case 1:
                // The remainder is less than the current size, so this cuts the section short,
                // possibly to nothing.
                bytes.resize(random() % bytes.size());
                break;
            default:
                if (!bytes.empty())
                    bytes[random() % bytes.size()] ^= 0x80;
                break;
            }
            // Further edits would take a remainder by a size of zero, so an emptied section goes
            // to the loader as it is.
            if (bytes.empty())
                break;
        }
        CArchive ar(bytes.data(), bytes.size());
        std::string error;
        Account scratch;
        scratch.Reset(false);
        if (!scratch.Load(ar, kBookVersionOrderState, error)) {
            ++failed;
            ASSERT_EQ(StoreAccount(scratch, kBookVersionOrderState), before) << round;
        }
    }
    // Guards the test itself: if almost all damaged sections loaded, the comparison above would
    // hardly ever run.
    EXPECT_GT(failed, 1000);
    // The real target never saw any of it.
    EXPECT_EQ(StoreAccount(target, kBookVersionOrderState), before);
}
