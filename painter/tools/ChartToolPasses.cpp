/*
 * Runs the two tool passes of a paint, fills and outlines. Each pass takes a fresh account
 * snapshot, builds its own view of the chart from it and hands that view to a painter that lives
 * no longer than the pass.
 */
#include "painter/tools/ChartToolPasses.h"

#include "account/Account.h"
#include "painter/PainterHost.h"
#include "painter/tools/ChartToolView.h"
#include "painter/tools/ToolPainter.h"

namespace {

constexpr int kForexMode = 1;

} // namespace

ToolAccountInfo ChartToolPasses::AccountOf(const ToolPassContext& context)
{
    ToolAccountInfo account;
    account.forexMode = context.host.GetAppMode() == kForexMode;
    account.hasBook = context.host.HasActiveBook();
    if (account.hasBook) {
        // The size is read only with an active book and a non-null account; otherwise hasAccount
        // keeps its initial value.
        if (const Account* book = context.host.GetAccount()) {
            account.hasAccount = true;
            account.accountSize = book->GetAccountSize();
        }
    }
    return account;
}

void ChartToolPasses::DrawToolFills(const ToolPassContext& context)
{
    ChartToolView view(context.chart, AccountOf(context));
    ToolPainter painter(context.dc, view);
    painter.DrawToolFills();
}

void ChartToolPasses::DrawTools(const ToolPassContext& context)
{
    ChartToolView view(context.chart, AccountOf(context));
    ToolPainter painter(context.dc, view);
    painter.DrawTools(static_cast<int>(context.currentBar));
}
