// The account section of a book. A failed read leaves the account exactly as
// it was; a read that succeeds gives an account whose section, written and
// read again, reads again with the same money in its ledger. (The ledger is
// not byte-stable over a read: a deposit goes before the records of its date
// and merges into a same-date deposit, so records may change places or join.)
#include "account/Account.h"
#include "account/StoredForms.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/Archive.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Store(Account& account, int version)
{
    std::vector<std::uint8_t> bytes;
    CArchive ar(bytes, CArchive::store);
    account.Serialize(ar, version);
    return bytes;
}

bool Load(Account& account, const std::uint8_t* data, std::size_t size, int version)
{
    CArchive ar(data, size);
    std::string error;
    const bool ok = account.Load(ar, version, error);
    QRN_FUZZ_ASSERT(ok || !error.empty());
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qrn::fuzz::UsePrivateDataFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the book version the section is read as.
    const int version = kBookVersionCurrent - (data[0] % 8);
    Account account;
    account.Reset(false);
    const std::vector<std::uint8_t> before = Store(account, kBookVersionCurrent);
    if (!Load(account, data + 1, size - 1, version)) {
        QRN_FUZZ_ASSERT(Store(account, kBookVersionCurrent) == before);
        return 0;
    }
    const std::vector<std::uint8_t> first = Store(account, kBookVersionCurrent);
    Account again;
    QRN_FUZZ_ASSERT(Load(again, first.data(), first.size(), kBookVersionCurrent));
    const COleDateTime end(9999, 12, 31, 0, 0, 0);
    const double money = account.GetDeposits(end), moneyAgain = again.GetDeposits(end);
    QRN_FUZZ_ASSERT(std::fabs(money - moneyAgain) <= 1e-9 * std::max(1.0, std::fabs(money)) ||
                    !std::isfinite(money));
    return 0;
}
