/*
 * Turns a chart position into a Quote and the Quote into status bar texts. FindQuote picks the
 * chart, decides between a current and a last quote and finds the bar index; the date, price and
 * indicator functions only read that result, so one Quote keeps the panes consistent. They return
 * a placeholder or an empty text while hasData is false, even though a chart may already be set.
 * The connection texts and the tooltips do not use a Quote and depend on their arguments alone.
 */
#include "shell_ui/frame/StatusReadout.h"

#include "chart/Chart.h"
#include "chart/IndicatorWindow.h"
#include "foundation/NumberText.h"
#include "studies/MacdLines.h"
#include "platform/core/ClassicNumbers.h"
#include "platform/gdi/LocaleTexts.h"
#include "shell/QRNDoc.h"
#include "shell_ui/frame/FrameIds.h"
#include "studies/IndSettings.h"

#include <cstdio>

namespace readout {

namespace {

// These kinds are positions in the kFormats table of IndicatorText and have to move with it; the
// last one is also the table's size.
constexpr int kMacdKind = 8;
constexpr int kRsiKind = 16;
constexpr int kStochRsiKind = 17;
constexpr int kVolumeKind = 22;
constexpr int kFirstKindWithoutText = 23;

// The format must consume exactly one double, since nothing else is passed.
std::string Format(const char* format, double value)
{
    char text[128];
    qrn::ClassicSnprintf(text, sizeof text, format, value);
    return text;
}

std::string FormatTimeText(const COleDateTime& time, bool withTime)
{
    return gdi::GetLocaleTexts()->FormatDateAndTime(time, withTime);
}

bool IsIntradayCode(int code)
{
    // Negative codes count as not intraday, so their dates are shown without a time.
    return code >= 0 && code <= TIMEFRAME_INTRADAY_LAST;
}

// The quoted bar of the displayed series; false for none.
bool QuotedBar(const Quote& quote, PriceBar& bar)
{
    if (!quote.chart || quote.barIndex < 0)
        return false;
    const auto bars = quote.chart->Bars();
    // The index was worked out earlier and the series may have become shorter since, so it is
    // checked again. On false `bar` is left as it was.
    if (quote.barIndex >= static_cast<long>(bars->size()))
        return false;
    bar = bars[static_cast<std::size_t>(quote.barIndex)];
    return true;
}

} // namespace

int DatePaneWidth(DateKind kind, int dpiX)
{
    int width = 92;
    switch (kind) {
    case DateKind::CurrentWithTime: width = 155; break;
    case DateKind::LastWithTime: width = 135; break;
    case DateKind::CurrentDateOnly: width = 112; break;
    case DateKind::Other: break;
    }
    // The cast drops the fraction: 155 at 144 dots per inch is 232.5 and gives 232.
    return static_cast<int>(static_cast<float>(width) * (static_cast<float>(dpiX) / 96.0f));
}

Quote FindQuote(QRNDoc& doc, std::optional<CPoint> mouse, int mode)
{
    Quote quote;
    int workingMode = mode;
    if (mouse)
        quote.chart = doc.GetChartAtPoint(mouse->x, mouse->y);
    // With no mouse, or no chart under it, there is no cursor position to quote, so the fallback
    // chart gets a last quote whatever mode was asked for.
    if (!quote.chart) {
        quote.chart = doc.GetActiveChart();
        workingMode = kModeLast;
    }
    // The early returns keep the chart but leave hasData false and barIndex at -1, which is what
    // the pane functions test.
    if (!quote.chart || (!quote.chart->IsDataLoaded() && !quote.chart->IsIntradayLoaded()))
        return quote;
    // A chart whose bars have not come has nothing to quote either: no date
    // of 1899 and no prices of 0.
    // The cursor's time and the bars keep the chart's exchange clock.
    const COleDateTime playTo = quote.chart->ExchangeTimeOf(doc.GetPlayToDate()).Local();
    if (!quote.chart->FindBarValue(BAR_FIELD_CLOSE, playTo, false))
        return quote;
    quote.hasData = true;
    // Without a mouse the time of point (0, 0) means nothing, but the mode is already last by
    // then, so DatePaneText does not show it.
    const CPoint at = mouse.value_or(CPoint(0, 0));
    quote.cursorTime = quote.chart->PointToTime(at.x, at.y);
    // A cursor beyond the play-to date falls back to a last quote, so bars after that date are not
    // quoted. A cursor exactly on it is still current.
    quote.current = workingMode == kModeCurrent && !(quote.cursorTime > playTo);
    quote.quoteTime = quote.current ? quote.cursorTime : playTo;
    const auto bars = quote.chart->Bars();
    const std::size_t count = bars->size();
    if (count > 0) {
        const std::size_t at = quote.chart->FindBarAtTime(SERIES_DISPLAYED, quote.quoteTime);
        // A result past the end stands for the last bar: with 250 bars, 250 becomes 249. An empty
        // series keeps -1.
        quote.barIndex = static_cast<long>(at < count ? at : count - 1);
    }
    return quote;
}

// Has to make the same choices as DatePaneText, since the pane's width follows from this kind and
// its content from that text.
DateKind DatePaneKind(const Quote& quote)
{
    if (!quote.chart || !quote.hasData)
        return DateKind::Other;
    const bool withTime = IsIntradayCode(quote.chart->GetTimeFrame());
    if (quote.current)
        return withTime ? DateKind::CurrentWithTime : DateKind::CurrentDateOnly;
    return withTime ? DateKind::LastWithTime : DateKind::Other;
}

std::string DatePaneText(const Quote& quote)
{
    if (!quote.chart || !quote.hasData)
        return "Current: ";
    const bool withTime = IsIntradayCode(quote.chart->GetTimeFrame());
    COleDateTime shown = quote.cursorTime;
    // A current quote shows the time under the cursor, a last quote the date of the bar itself and
    // not the play-to date in quoteTime. Without a bar the zero date is shown.
    if (!quote.current) {
        PriceBar bar;
        shown = QuotedBar(quote, bar) ? bar.GetDate() : COleDateTime(0.0);
    }
    std::string text = quote.current ? "Current: " : "Last: ";
    return text.append(FormatTimeText(shown, withTime));
}

std::string PricePaneText(UINT paneId, const Quote& quote)
{
    if (!quote.chart || !quote.hasData)
        return {};
    PriceBar bar;
    const bool has = QuotedBar(quote, bar);
    double value = 0.0;
    const char* prefix = "";
    switch (paneId) {
    case frame::ID_PANE_OPEN: prefix = "O: "; value = has ? bar.GetOpenValue() : 0.0; break;
    case frame::ID_PANE_HIGH: prefix = "H: "; value = has ? bar.GetHighValue() : 0.0; break;
    case frame::ID_PANE_LOW: prefix = "L: "; value = has ? bar.GetLowValue() : 0.0; break;
    case frame::ID_PANE_CLOSE: prefix = "C: "; value = has ? bar.GetCloseValue() : 0.0; break;
    default: return {};
    }
    char text[128];
    // The chart's digits fill the '*' as the precision, and the number is padded to four
    // characters: 7.5 with two digits gives "O: 7.50", 7 with none gives "O:    7".
    qrn::ClassicSnprintf(text, sizeof text, "%s%4.*f", prefix, quote.chart->GetPriceDigits(), value);
    return text;
}

int IndicatorSeries(int kind, int macdCalculation)
{
    // MACD has several lines, so its series number comes from the calculation setting; for the
    // other kinds the kind is itself the series number.
    if (kind == kMacdKind)
        return static_cast<int>(studies::DrawnMacdLines(macdCalculation).line);
    return kind;
}

std::string IndicatorText(int kind, double value)
{
    // Indexed by kind, so the order is fixed. The array's size is given, so a dropped entry would
    // shift the later ones and leave a null format at the end.
    static constexpr const char* kFormats[kFirstKindWithoutText] = {
        "ATR: %4.2f",  "AD: %4.2f",     "CCI: %4.2f",     "CMF: %4.2f",    "DMI: %4.2f",  "GTR: %4.2f",
        "HVOL: %4.2f%%", "KST: %4.2f",  "MACD: %4.2f",    "MFI: %4.2f",    "MOM: %4.2f",  "PPO: %4.2f%%",
        "PVO: %4.2f%%", "OBV: %4.2f",   "%%R: %4.2f%%",   "ROC: %4.2f",    "RSI: %4.2f%%", "SRSI: %4.2f%%",
        "FSTO: %4.2f%%", "SSTO: %4.2f%%", "TRIX: %4.2f",  "ULT: %4.2f%%",  "VOL: %4.0f",
    };
    if (kind < 0 || kind >= kFirstKindWithoutText)
        return {};
    // These two arrive as fractions and are scaled to percent; the other formats with a percent
    // sign print the value as it comes.
    if (kind == kRsiKind || kind == kStochRsiKind)
        value *= 100.0;
    // Volume in the user's grouping, as the chart's legend shows it.
    if (kind == kVolumeKind)
        return "VOL: " + FormatFixed(value, 0);
    return Format(kFormats[kind], value);
}

std::string IndicatorPaneText(const Quote& quote)
{
    if (!quote.chart || !quote.hasData || quote.barIndex < 0)
        return {};
    CChart& chart = *quote.chart;
    const int windowIndex = chart.GetSelectedWindow();
    IndicatorWindow* window = windowIndex >= 0 ? chart.GetIndicatorWindow(windowIndex) : nullptr;
    if (!window)
        return {};
    CP_IndSettings* study = window->GetIndicator(window->GetSelectedSlot());
    if (!study)
        return {};
    const int kind = study->m_studyId;
    // Checked here as well as in IndicatorText, so that no value is computed for a kind that has
    // no text.
    if (kind < 0 || kind >= kFirstKindWithoutText)
        return {};
    const int series = IndicatorSeries(kind, study->m_settings.VAL_INDICATOR_CALC_MACD);
    const double value = study->GetValue(&chart, static_cast<unsigned>(series), static_cast<int>(quote.barIndex));
    return IndicatorText(kind, value);
}

std::optional<std::pair<std::string, std::string>> OnlinePaneText(int status)
{
    // Shared by the statuses that have a word of their own but are all off line, so a click offers
    // the same thing for each.
    static const std::string kOffline = "Online status indicator (OFFLINE)\nClick to switch to ONLINE mode.";
    switch (status) {
    case 95: return std::pair{std::string("DUPLICATE"), kOffline};
    case 97: return std::pair{std::string("DISABLED"), kOffline};
    case 98: return std::pair{std::string("BAD User/Pass"), kOffline};
    case 99: return std::pair{std::string("LATER"), kOffline};
    case 100: return std::pair{std::string("OFFLINE"), kOffline};
    case 101: return std::pair{std::string("CONNECT"), std::string("Online status indicator (CONNECTING)")};
    case 102:
    case 103:
        return std::pair{std::string("ONLINE"),
                         std::string("Online status indicator (ONLINE)\nClick to switch to OFFLINE mode.")};
    default: return std::nullopt;
    }
}

std::optional<std::pair<std::string, std::string>> OnlinePaneText(const KDSConnectionStatus& status)
{
    // Tested before the status number, which could otherwise put its own word in the pane while
    // the connection is being restored.
    if (status.state == KDSConnectionState::Reconnecting)
        return std::pair{std::string("RECONNECT"),
                         std::string("Online status indicator (RECONNECTING)\nClick to switch to OFFLINE mode.")};
    // Off line for a reason without a word of its own: off line all the same.
    if (const auto own = OnlinePaneText(status.online); own || status.IsOnlineByIntent())
        return own;
    return OnlinePaneText(ONLINE_NOT_CONNECTED);
}

std::string ReadoutTooltip(UINT paneId, int mode)
{
    const char* format = nullptr;
    switch (paneId) {
    case frame::ID_PANE_DATE: format = "Date - Displays the date of the quoted price bar.\n%s"; break;
    case frame::ID_PANE_OPEN: format = "Open - Displays the opening price of the quoted price bar.\n%s"; break;
    case frame::ID_PANE_HIGH: format = "High - Displays the highest price of the quoted price bar.\n%s"; break;
    case frame::ID_PANE_LOW: format = "Low - Displays the lowest price of the quoted price bar.\n%s"; break;
    case frame::ID_PANE_CLOSE: format = "Close - Displays the closing price of the quoted price bar.\n%s"; break;
    case frame::ID_PANE_INDICATOR:
        format = "Indicator - Displays the value of the selected indicator for the quoted price bar.\n%s";
        break;
    default: return {};
    }
    // Every mode other than kModeCurrent reads as last. The sentence is built first and then fills
    // the single "%s" that each format above must contain.
    const bool current = mode == kModeCurrent;
    char sentence[128];
    qrn::ClassicSnprintf(sentence, sizeof sentence, "Now displaying %s quote. Click to switch to %s quote.",
                         current ? "current" : "last", current ? "last" : "current");
    char text[512];
    qrn::ClassicSnprintf(text, sizeof text, format, sentence);
    return text;
}

} // namespace readout
