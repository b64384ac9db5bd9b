/*
 * Holds the one program-wide pointer to the active host and answers from it, with a plain message
 * box as the default way to ask the user.
 */
#include "chart/ChartHost.h"

#include "account/AccountHost.h"
#include "platform/framework/MessageBoxService.h"

#include <atomic>

namespace {
// Not owned: replacing the host deletes nothing.
std::atomic<ChartHost*> g_activeHost{nullptr};
}

ChartHost* ChartHost::Active()
{
    return g_activeHost.load();
}

void ChartHost::SetActive(ChartHost* host)
{
    g_activeHost.store(host);
}

// The account names its boxes in the platform's own bits.
static_assert(kMbOk == MB_OK && kMbYesNo == MB_YESNO && kMbIconQuestion == MB_ICONQUESTION && kMbHelp == MB_HELP);

int ChartHost::AskUser(const std::string& text, const std::string& caption, UINT type,
                       const std::string& /*rememberKey*/)
{
    // Nothing is remembered here, so the don't-ask-again bit is masked off and every call shows
    // the box.
    return MessageBox(text, caption, type & ~kMbDontAskAgain);
}

int ChartHost::DataMode()
{
    // Loaded once, so the null test and the call see the same host.
    const ChartHost* host = g_activeHost.load();
    return host ? host->GetAppMode() : 0;
}
