/*
 * Passes the chart page's requests on to the chart it is given, or to the document, chart host and
 * account active at the time of the call. It stores none of them, so each call meets the present
 * state.
 */
#include "prefs/pages/chart/ChartPageHost.h"

#include "account/Account.h"
#include "chart/Chart.h"
#include "chart/ChartHost.h"
#include "shell/QRNDoc.h"

namespace prefs {

namespace {

class ProgramHost : public ChartPageHost {
public:
    void SetTimeFrame(CChart& chart, int frame) override { chart.SetTimeFrame(frame); }
    void RebuildBars(CChart& chart, const COleDateTime& from) override { chart.RebuildBars(from); }
    void RedrawViews(CChart& chart) override { chart.RedrawViews(); }
    bool IsRedrawHeld() const override
    {
        // Without an active document redraws count as not held.
        const QRNDoc* doc = GetSafeActiveDocument();
        return doc && doc->IsRedrawHeld();
    }
    void SendLayoutHint() override
    {
        if (ChartHost* host = ChartHost::Active())
            host->UpdateAllViews(HINT_REDRAW_LAYOUT);
    }
    BookTime PlayToDate() const override
    {
        const ChartHost* host = ChartHost::Active();
        // Without an active host the caller gets a default BookTime and must cope with it.
        return host ? host->GetPlayToDate() : BookTime();
    }
    void ReprocessOrders(const COleDateTime& at) override
    {
        // Both a host and its account are needed; if either is missing the orders stay as they
        // are.
        if (ChartHost* host = ChartHost::Active()) {
            if (Account* account = host->GetAccount())
                account->ReprocessOrders(at);
        }
    }
};

} // namespace

std::shared_ptr<ChartPageHost> ProgramChartPageHost() { return std::make_shared<ProgramHost>(); }

} // namespace prefs
