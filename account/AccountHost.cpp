#include "account/AccountHost.h"

#include <atomic>

namespace {
std::atomic<AccountHost*> g_host{nullptr};
} // namespace

AccountHost* GetAccountHost()
{
    return g_host.load();
}

void SetAccountHost(AccountHost* host)
{
    g_host.store(host);
}
