/*
 * Builds the chart settings page and ties its controls to the active chart. ChartControls lists
 * them: those with a key are served through the ChartLookPolicy given to the base class, with
 * AfterStore adding steps for some, while those without a key are filled in AfterLoad and answered
 * by the On... handlers. Each handler looks up the active chart anew and does nothing while the
 * page loads. Edits notify on program changes too, so a handler that sets an edit's text can run
 * another handler before it goes on.
 */
#include "prefs/pages/chart/ControlTabPrefsChart.h"

#include "chart/Chart.h"
#include "foundation/SettingRow.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/SoundService.h"
#include "platform/framework/TextCodec.h"
#include "prefs/StudyPolicy.h"
#include "prefs/adapt/FieldText.h"
#include "prefs/adapt/Notify.h"
#include "prefs/adapt/TrackBar.h"
#include "prefs/adapt/UpDownBuddy.h"
#include "prefs/pages/chart/ChartLookPolicy.h"
#include "prefs/pages/chart/DataMode.h"
#include "prefs/pages/chart/PageLayout.h"
#include "studies/IndSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace prefs {

namespace {

// kFirstShowTab and kFirstMinutes each start a run of five ids, one per intraday slot: 1388 to
// 1392 and 1383 to 1387. A new control must stay out of both runs.
enum Id : int {
    kTimeFrame = 1025,
    kPriceBasis = 1135,
    kCaption = 1468,
    kBarType = 1215,
    kHeikin = 1688,
    kSpacing = 1470,
    kHourly = 1381,
    kDaily = 1373,
    kWeekly = 1372,
    kWeekList = 1378,
    kMonthly = 1377,
    kMonthList = 1379,
    kYearly = 1376,
    kYearList = 1380,
    kPeriodic = 1374,
    kPeriods = 1324,
    kPriceGrid = 1322,
    kFixed = 1321,
    kScale = 1024,
    kAutoScale = 1136,
    kPropWidth = 1462,
    kFirstShowTab = 1388,
    kFirstMinutes = 1383,
    kRulerSize = 1029,
    kRulerFace = 1028,
    kLineStyle = 1367,
    kLineWidth = 1368,
    kCursorCheck = 1369,
    kBuySellCheck = 1575,
    kBuySellColor = 1371,
    kByClose = 1514,
    kAltDays = 1515,
};

// Track bar position and tick width always add up to kSpacingMax + 1: position 1 is width 70 and
// position 70 is width 1.
constexpr int kSpacingMax = 70;
// The grid radios with their modes.
constexpr std::pair<int, int> kGridRadios[] = {{kPeriodic, 0}, {kHourly, 1}, {kDaily, 2},
                                               {kWeekly, 3},   {kMonthly, 4}, {kYearly, 5}};
// The controls of the two ways of colouring bars (labels, then pickers).
constexpr int kByCloseSet[] = {1516, 1517, 1518, 1014, 1011, 1016};
constexpr int kAltDaysSet[] = {1519, 1520, 1012, 1019};

// A control without a key: either a label or one that this page fills and answers itself.
ControlSpec Plain(int id, ControlKind kind, std::string caption = {}, std::vector<std::string> items = {})
{
    ControlSpec spec;
    spec.id = id;
    spec.kind = kind;
    spec.caption = std::move(caption);
    spec.items = std::move(items);
    return spec;
}

ControlSpec Bound(int id, ControlKind kind, FieldRef field, std::string caption = {}, Effect effect = {})
{
    ControlSpec spec = Plain(id, kind, std::move(caption));
    spec.field = std::move(field);
    spec.effect = std::move(effect);
    return spec;
}

ControlSpec Labelled(int id, std::string caption) { return Plain(id, ControlKind::Label, std::move(caption)); }

// For controls whose case in AfterStore brings about the repaint. Bound to such a control, a case
// dropped there would leave the chart showing the old look.
const Effect kNoRedraw{{}, Redraw::None};

// The entry's index is its meaning: 0 the beginning of the week, 1 to 5 Monday to Friday as
// QLocale numbers them, 6 the end. OnGridMode relies on entry 0 coming first.
std::vector<std::string> WeekItems()
{
    std::vector<std::string> items{"Beginning of Week"};
    const QLocale locale;
    for (int day = 1; day <= 5; ++day)
        items.push_back(ToStdString(locale.dayName(day, QLocale::LongFormat)));
    items.push_back("End of Week");
    return items;
}

// The test on the tens catches 11, 12 and 13, so 11 gives "11th" but 21 gives "21st". It serves
// the days 1 to 31; beyond 99 the tens test no longer holds.
std::string Ordinal(int n)
{
    const int last = n % 10;
    const char* suffix = (n / 10 == 1) ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    return std::to_string(n) + suffix;
}

// Index 0 is the beginning, 1 to 31 are the days themselves and 32 is the end, so inserting an
// entry would shift the meaning of stored numbers.
std::vector<std::string> MonthItems()
{
    std::vector<std::string> items{"Beginning of Month"};
    for (int day = 1; day <= 31; ++day)
        items.push_back(Ordinal(day) + " of Month");
    items.push_back("End of Month");
    return items;
}

// Laid out like the month list: the months keep their numbers 1 to 12 between entry 0 and entry
// 13.
std::vector<std::string> YearItems()
{
    std::vector<std::string> items{"Beginning of Year"};
    const QLocale locale;
    for (int month = 1; month <= 12; ++month)
        items.push_back(ToStdString(locale.monthName(month, QLocale::LongFormat)));
    items.push_back("End or Year");
    return items;
}

ControlList ChartControls()
{
    const Effect redraw{};
    ControlList c;
    auto add = [&c](ControlSpec spec) { c.push_back(std::move(spec)); };
    add(LabelText("Chart Type"));
    add(Plain(kTimeFrame, ControlKind::DropList));
    add(Plain(kPriceBasis, ControlKind::DropList, {}, {"Ave.", "Sell", "Buy"}));
    add(Labelled(kCaption, "Settings for Daily Charts"));
    add(LabelText("Price Bar Type"));
    add(Plain(kBarType, ControlKind::DropList, {}, {"OHLC", "HLC", "Close", "Open", "Candle Stick", "None"}));
    add(Bound(kHeikin, ControlKind::CheckRead, TimeFrameKey("BOOL_CHART_USE_HEIKIN"), "Heikin-Ashi", kNoRedraw));
    add(LabelText("Visible Periods"));
    ControlSpec spacing = Plain(kSpacing, ControlKind::TrackBar);
    spacing.minimum = 1;
    spacing.maximum = kSpacingMax;
    add(spacing);
    add(LabelText("Grid Period"));
    add(Plain(kHourly, ControlKind::Radio, "Hourly"));
    add(Plain(kDaily, ControlKind::Radio, "Daily"));
    add(Plain(kWeekly, ControlKind::Radio, "Weekly"));
    // The week, month and year lists share this one key with the periods edit. The grid mode tells
    // which of them the stored number belongs to, and EnableGridAnchor leaves only that control
    // usable.
    add(Bound(kWeekList, ControlKind::DropList, TimeFrameKey("VAL_CHART_HORZ_RULING")));
    add(Plain(kMonthly, ControlKind::Radio, "Monthly"));
    add(Bound(kMonthList, ControlKind::DropList, TimeFrameKey("VAL_CHART_HORZ_RULING")));
    add(Plain(kYearly, ControlKind::Radio, "Yearly"));
    add(Bound(kYearList, ControlKind::DropList, TimeFrameKey("VAL_CHART_HORZ_RULING")));
    add(Plain(kPeriodic, ControlKind::Radio, "Periodic"));
    add(Plain(kPeriods, ControlKind::IntEdit));
    add(LabelText("Price Scale"));
    add(Plain(kPriceGrid, ControlKind::RealEdit));
    add(Plain(kFixed, ControlKind::CheckFlip, "Fixed #"));
    add(LabelText("Grid Scale is:"));
    ControlSpec scale = Bound(kScale, ControlKind::DropList, TimeFrameKey("BOOL_CHART_SCALE_LOG"), {}, kNoRedraw);
    scale.items = {"Linear", "Logarithmic"};
    add(scale);
    add(Bound(kAutoScale, ControlKind::CheckFlip, Key("BOOL_CHART_SCALE_AUTO"), "Auto Vertical Scale", kNoRedraw));
    add(Bound(kPropWidth, ControlKind::CheckRead, TimeFrameKey("BOOL_CHART_PROP_WIDTH"), "Proportional Width", redraw));
    for (int n = 0; n < 5; ++n) {
        // Keys count from 1 and slots from 0: n = 0 is bound to "BOOL_CHART_SHOWTYPE_1", which
        // ChartLookSlot turns back into slot 0.
        const std::string suffix = std::to_string(n + 1);
        add(Bound(kFirstShowTab + n, ControlKind::CheckFlip, Key(("BOOL_CHART_SHOWTYPE_" + suffix).c_str()),
                  "Show Tab " + suffix, redraw));
        add(Plain(kFirstMinutes + n, ControlKind::IntEdit));
    }
    add(Labelled(1802, "Ruler Options:"));
    add(Labelled(1803, "Font"));
    add(Bound(kRulerSize, ControlKind::FontSize, Key("FONT_RULER_FG"), {}, kNoRedraw));
    add(Bound(kRulerFace, ControlKind::FontFace, Key("FONT_RULER_FG"), {}, kNoRedraw));
    add(Labelled(1804, "Ruler Color"));
    add(Bound(1013, ControlKind::Color, Key("COLOR_RULER_BG")));
    add(Labelled(1805, "Text Color"));
    add(Bound(1009, ControlKind::Color, Key("COLOR_RULER_FG")));
    add(Labelled(1806, "Location Lines"));
    // Style and width are bound to the last-price pen alone; AfterStore carries them over to the
    // cursor pen.
    add(Bound(kLineStyle, ControlKind::PenStyle, Key("PEN_CHART_LAST_LINE")));
    add(Bound(kLineWidth, ControlKind::PenWidth, Key("PEN_CHART_LAST_LINE")));
    add(Bound(kCursorCheck, ControlKind::Check3, Key("VAL_CHART_SHOW_CURSOR_LINE"), "Cursor"));
    add(Bound(1370, ControlKind::PenColor, Key("PEN_CHART_CURSOR_LINE")));
    add(Bound(1365, ControlKind::Check3, Key("VAL_CHART_SHOW_LAST_LINE"), "Last Price"));
    add(Bound(1366, ControlKind::PenColor, Key("PEN_CHART_LAST_LINE")));
    add(Bound(kBuySellCheck, ControlKind::Check3, Key("VAL_CHART_SHOW_BIDASK_LINE"), "Buy/Sell"));
    add(Bound(kBuySellColor, ControlKind::PenColor, Key("PEN_CHART_BIDASK_LINE")));
    add(Labelled(1808, "Charting Colors:"));
    add(Labelled(1810, "Grid Lines"));
    add(Bound(1018, ControlKind::Color, Key("COLOR_CHART_GRID_LINES")));
    add(Labelled(1811, "Background"));
    add(Bound(1010, ControlKind::Color, Key("COLOR_CHART_BACKGROUND")));
    add(Labelled(1813, "Price Bars:"));
    add(Labelled(1814, "Color By"));
    ControlSpec byClose = Bound(kByClose, ControlKind::Radio, Key("BOOL_CHART_BY_CLOSE"), "Close");
    // Both radios are bound to the same flag. Close stands for 1, while Alt. Days keeps the
    // default value of its spec.
    byClose.value = 1;
    add(byClose);
    add(Bound(kAltDays, ControlKind::Radio, Key("BOOL_CHART_BY_CLOSE"), "Alt. Days"));
    add(Labelled(1516, "Closes Higher"));
    add(Bound(1014, ControlKind::Color, Key("COLOR_CHART_TICK_HIGHER")));
    add(Labelled(1517, "Closes Lower"));
    add(Bound(1011, ControlKind::Color, Key("COLOR_CHART_TICK_LOWER")));
    add(Labelled(1518, "No Change"));
    add(Bound(1016, ControlKind::Color, Key("COLOR_CHART_TICK")));
    add(Labelled(1519, "Alternate Color 1"));
    add(Bound(1012, ControlKind::Color, Key("COLOR_CHART_TICK_DAYS")));
    add(Labelled(1520, "Alternate Color 2"));
    add(Bound(1019, ControlKind::Color, Key("COLOR_CHART_TICK_DAYS2")));
    add(Bound(1543, ControlKind::CheckFlip, Key("BOOL_CHART_SHOW_BAR_TEXT"), "Show Bar Text"));
    add(Labelled(1815, "Highlight"));
    ControlSpec highlight = Bound(1031, ControlKind::DropList, Key("VAL_CHART_HIGHLIGHT"));
    highlight.items = {"Color Price Bar", "Highlight Day"};
    add(highlight);
    add(Labelled(1816, "Highlight Color"));
    add(Bound(1015, ControlKind::Color, Key("COLOR_CHART_TICK_HIGHLIGHT")));
    add(Labelled(1817, "Onscreen Indicators"));
    add(Bound(1158, ControlKind::FontSize, Key("FONT_OVERLAY_HUD")));
    add(Bound(1159, ControlKind::FontFace, Key("FONT_OVERLAY_HUD")));
    // Bold and Italic drawn as their pictures, as in every font group, so
    // that the row fits the pane.
    ControlSpec bold = Bound(1434, ControlKind::FontBold, Key("FONT_OVERLAY_HUD"), "Bold");
    bold.icon = 1419;
    add(bold);
    ControlSpec italic = Bound(1085, ControlKind::FontItalic, Key("FONT_OVERLAY_HUD"), "Italic");
    italic.icon = 1420;
    add(italic);
    add(Bound(1406, ControlKind::CheckFlip, Key("BOOL_CHART_SHOW_HUD"), "Overlay Text"));
    add(Bound(1533, ControlKind::CheckFlip, Key("BOOL_CHART_SHOW_SPLITS"), "Split Marks"));
    add(Bound(1017, ControlKind::Color, Key("COLOR_CHART_SHOW_SPLITS")));
    return c;
}

// A key without a slot reads as 0, the same as a stored 0; IntAt and IntOf do likewise.
double DoubleAt(Target& target, const char* key)
{
    const auto slot = target.Slot(TimeFrameKey(key));
    return slot ? ReadReal(*slot) : 0.0;
}

std::int64_t IntAt(Target& target, const FieldRef& ref)
{
    const auto slot = target.Slot(ref);
    return slot ? ReadInteger(*slot) : 0;
}

// Writes straight to the chart, and a key without a slot is passed over in silence. Marking the
// book as modified and repainting are left to the caller.
void SetIntAt(CChart& chart, const FieldRef& ref, std::int64_t value)
{
    if (const auto slot = ChartLookSlot(chart, ref))
        WriteInteger(*slot, value);
}

// The counterpart of IntAt for code that has a chart but no Target, such as the handlers and the
// buttons.
std::int64_t IntOf(CChart& chart, const FieldRef& ref)
{
    const auto slot = ChartLookSlot(chart, ref);
    return slot ? ReadInteger(*slot) : 0;
}

bool HeikinOf(CChart& chart) { return IntOf(chart, TimeFrameKey("BOOL_CHART_USE_HEIKIN")) != 0; }

} // namespace

// Frames 5 to 7 have fixed captions and ignore the minutes; an intraday frame of 30 minutes gives
// "Settings for 30 MIN Charts".
std::string ControlTabPrefsChart::TimeframeCaption(int frame, int minutes)
{
    switch (frame) {
    case 5: return "Settings for Daily Charts";
    case 6: return "Settings for Weekly Charts";
    case 7: return "Settings for Monthly Charts";
    default: return "Settings for " + std::to_string(minutes) + " MIN Charts";
    }
}

std::string ControlTabPrefsChart::MinutesText(int minutes)
{
    // Up to an hour the plain number is shown, so 60 stays "60"; 90 becomes "1:30" and 245 becomes
    // "4:05". MinutesFromText reads both forms.
    if (minutes <= 60)
        return IntText(minutes);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%2.2d", minutes / 60, minutes % 60);
    return text;
}

int ControlTabPrefsChart::MinutesFromText(const std::string& text)
{
    const char* start = text.c_str();
    char* end = nullptr;
    // "1:30" is read as 1 * 60 + 30 = 90, and "4:" as 240 because the missing part counts as 0.
    long value = std::strtol(start, &end, 10);
    if (end && *end == ':')
        value = value * 60 + std::strtol(end + 1, nullptr, 10);
    // An empty edit, letters or 0 all end up as 1, so a slot never gets a length below one minute
    // from here.
    if (value < 1)
        return 1;
    return value > 1000000 ? 1000000 : static_cast<int>(value);
}

std::string ControlTabPrefsChart::PriceGridText(double value, bool fixedLines)
{
    // A number of lines is whole: 5.7 shows as "5".
    if (fixedLines)
        return IntText(static_cast<int>(std::trunc(value)));
    // A price step keeps every decimal it has (up to ten): a step of 0.0005
    // must not show, and be read back, as 0.00.
    std::string text;
    // Stops at the first text that LeadingReal, the edit's own reader, turns back into the same
    // value: 0.25 stops at two decimals, 0.0005 at four. A value that never matches, such as a
    // third, keeps ten.
    for (int decimals = 2; decimals <= 10; ++decimals) {
        text = FixedText(value, decimals);
        if (LeadingReal(text) == value)
            break;
    }
    return text;
}

// The base class is built first and the policy takes a copy of book, so moving book into m_book
// afterwards takes nothing from the policy.
ControlTabPrefsChart::ControlTabPrefsChart(BookSource book, std::shared_ptr<ChartPageHost> host)
    : TablePage(PageSpec{"ControlTabPrefsChart", kTemplateId, {}, ChartControls(), {}, true},
                std::make_unique<ChartLookPolicy>(book)),
      m_book(std::move(book)),
      m_host(std::move(host))
{
}

bool ControlTabPrefsChart::OnInitDialog()
{
    // The spin control also marks that the preparation is done. Running it twice would fill the
    // lists twice and connect each handler again.
    if (!m_periodsSpin) {
        PrepareControls();
        FitDesign(); // the spin added, and the rows of the other mode gone
    }
    return TablePage::OnInitDialog();
}

void ControlTabPrefsChart::PrepareControls()
{
    // The arrows cover 0 to 100 although more may be typed: a step from 250 lands on 100. A step
    // down from 1 writes 0, which OnPeriods turns back into 1.
    if (auto* periods = Ctl<QLineEdit>(kPeriods)) {
        // On the edit's own row, in whatever holds the page's rows.
        m_periodsSpin = new UpDownBuddy(periods, 0, 100, periods->parentWidget());
        m_periodsSpin->setObjectName(QStringLiteral("ctl_1375"));
        PlaceBeside(periods->parentWidget(), periods, m_periodsSpin);
    }
    // Entries are appended to whatever the combo holds, so this may run only once per list.
    auto fill = [this](int id, const std::vector<std::string>& items) {
        if (auto* combo = Ctl<QComboBox>(id)) {
            for (const std::string& item : items)
                combo->addItem(QString::fromStdString(item));
        }
    };
    fill(kWeekList, WeekItems());
    fill(kMonthList, MonthItems());
    fill(kYearList, YearItems());
    const bool forex = IsForexDataMode();
    // The choice between average, sell and buy prices and the Buy/Sell line are offered only in
    // forex mode.
    for (int id : {kPriceBasis, kBuySellCheck, kBuySellColor})
        Control(id)->setVisible(forex);
    // Charts without intraday frames have no slots: their rows go and the
    // page closes up (each load shows them again for a chart that has them).
    ShowIntradayRows(forex);
    BindCustomHandlers();
}

void ControlTabPrefsChart::ShowIntradayRows(bool show)
{
    // m_intradayRowsShown is empty until the first call, so that call always sets the rows. Later
    // loads with the same answer skip the new layout.
    if (m_intradayRowsShown && *m_intradayRowsShown == show)
        return;
    m_intradayRowsShown = show;
    Control(kHourly)->setVisible(show);
    for (int n = 0; n < 5; ++n) {
        Control(kFirstShowTab + n)->setVisible(show);
        Control(kFirstMinutes + n)->setVisible(show);
    }
    FitDesign();
}

void ControlTabPrefsChart::BindCustomHandlers()
{
    OnSelChange(Ctl<QComboBox>(kTimeFrame), [this] { OnTimeFrame(Ctl<QComboBox>(kTimeFrame)->currentIndex()); });
    OnSelChange(Ctl<QComboBox>(kPriceBasis), [this] { OnPriceBasis(Ctl<QComboBox>(kPriceBasis)->currentIndex()); });
    OnSelChange(Ctl<QComboBox>(kBarType), [this] { OnBarType(Ctl<QComboBox>(kBarType)->currentIndex()); });
    for (const auto& [id, mode] : kGridRadios) {
        // Before C++20 a lambda cannot capture a structured binding, hence the plain copy.
        const int m = mode;
        OnClicked(Ctl<QAbstractButton>(id), [this, m] { OnGridMode(m); });
    }
    // The edits below report text set by the program as well as typing. Their handlers therefore
    // test IsLoading, and OnGridMode and OnFixedLines count on being followed by them.
    OnEditChange(Ctl<QLineEdit>(kPeriods), [this] { OnPeriods(); });
    OnEditChange(Ctl<QLineEdit>(kPriceGrid), [this] { OnPriceGrid(); });
    OnClicked(Ctl<QAbstractButton>(kFixed), [this] { OnFixedLines(); });
    for (int n = 0; n < 5; ++n)
        OnEditChange(Ctl<QLineEdit>(kFirstMinutes + n), [this, n] { OnMinutes(n); });
    OnScroll(Ctl<TrackBar>(kSpacing), [this] { OnSpacing(Ctl<TrackBar>(kSpacing)->Position()); });
}

// Null without a book or an active chart. The caller's shared pointer keeps the chart alive until
// its handler ends, even if the book lets go of it.
std::shared_ptr<CChart> ControlTabPrefsChart::ActiveChart() const
{
    PrefsBook* book = m_book ? m_book() : nullptr;
    return book ? ActiveChartOf(*book) : nullptr;
}

void ControlTabPrefsChart::Redraw()
{
    // Each of the page's own changes ends here, after the chart took it.
    PrefsBook* book = m_book ? m_book() : nullptr;
    if (!book)
        return;
    book->SetModified();
    book->RedrawChart(book->ActiveChartId());
}

// While the book holds redraws the hint is dropped, and nothing here sends it later.
void ControlTabPrefsChart::LayoutHint()
{
    if (!m_host->IsRedrawHeld())
        m_host->SendLayoutHint();
}

// ---- Loading -------------------------------------------------------------------

void ControlTabPrefsChart::AfterLoad(Target& target)
{
    const std::shared_ptr<CChart> chart = ActiveChart();
    if (!chart)
        return;
    // The active chart may have changed since the last load, so the rows are matched to it before
    // anything is filled.
    ShowIntradayRows(HasIntradayFrames(*chart));
    LoadTimeFrameList(*chart);
    Ctl<QComboBox>(kPriceBasis)->setCurrentIndex(static_cast<int>(IntAt(target, Key("VAL_CHART_FXDISP_AS"))));
    const int frame = chart->GetTimeFrame();
    // Only frames 0 to 4 have a slot in the minutes array; for others the index would be wrong,
    // and the caption for 5 to 7 does not use the number.
    const int minutes = frame >= 0 && frame <= 4 ? chart->GetCustomMinutes()[frame] : 0;
    Ctl<QLabel>(kCaption)->setText(QString::fromStdString(TimeframeCaption(frame, minutes)));
    // A tick width of 1 puts the bar at 70, and 70 puts it at 1. SetPosition does not raise
    // scrolled, so OnSpacing stays out of it.
    Ctl<TrackBar>(kSpacing)->SetPosition(kSpacingMax + 1 - chart->GetTickWidth());
    LoadGridControls(*chart);
    const std::int64_t barType = IntAt(target, TimeFrameKey("VAL_CHART_TIC_TYPE"));
    // "None" is stored as -1 but is the sixth entry, so it is translated here and back in
    // OnBarType.
    Ctl<QComboBox>(kBarType)->setCurrentIndex(barType == -1 ? 5 : static_cast<int>(barType));
    // Read before the grid text, because the flag decides whether the number is shown as a count
    // of lines or as a price step.
    const bool fixed = IntAt(target, TimeFrameKey("BOOL_CHART_H_SCALE_AUTO")) != 0;
    Ctl<QAbstractButton>(kFixed)->setChecked(fixed);
    Ctl<QLineEdit>(kPriceGrid)->setText(
        QString::fromStdString(PriceGridText(DoubleAt(target, "VAL_CHART_VERT_RULING"), fixed)));
    for (int n = 0; n < 5; ++n) {
        // Remembers the length last loaded or typed, which OnMinutes compares with the chart's
        // own.
        m_minutes[static_cast<std::size_t>(n)] = chart->GetCustomMinutes()[n];
        Ctl<QLineEdit>(kFirstMinutes + n)->setText(QString::fromStdString(MinutesText(chart->GetCustomMinutes()[n])));
    }
    ShowColourSet(chart->Prefs().BOOL_CHART_BY_CLOSE);
}

void ControlTabPrefsChart::LoadTimeFrameList(CChart& chart)
{
    auto* list = Ctl<QComboBox>(kTimeFrame);
    list->clear();
    if (HasIntradayFrames(chart)) {
        for (int n = 0; n < 5; ++n)
            list->addItem(QStringLiteral("%1 MIN").arg(chart.GetCustomMinutes()[n]));
    }
    list->addItems({QStringLiteral("DAILY"), QStringLiteral("WEEKLY"), QStringLiteral("MONTHLY")});
    // Counts from the end of the list, so one formula serves both lengths. With eight entries
    // frame 5 is entry 5; with three it is 5 + 3 - 8 = 0, again DAILY. An intraday frame in the
    // short list falls below 0 and selects nothing.
    const int entry = chart.GetTimeFrame() + list->count() - 8;
    list->setCurrentIndex(entry >= 0 && entry < list->count() ? entry : -1);
}

void ControlTabPrefsChart::LoadGridControls(CChart& chart)
{
    const int mode = static_cast<int>(IntOf(chart, TimeFrameKey("VAL_CHART_HORZ_RULING_MODE")));
    // setChecked raises no click, so OnGridMode does not run while the radios are set.
    for (const auto& [id, radioMode] : kGridRadios)
        Ctl<QRadioButton>(id)->setChecked(radioMode == mode);
    EnableGridAnchor(mode);
    ApplyRadioAvailability(chart.GetTimeFrame());
    // The number is shown in every mode, even where it is really an entry of one of the lists; the
    // edit is then disabled.
    Ctl<QLineEdit>(kPeriods)->setText(
        QString::fromStdString(IntText(static_cast<int>(IntOf(chart, TimeFrameKey("VAL_CHART_HORZ_RULING"))))));
}

// Modes 1 and 2, hourly and daily, need no further number and leave all four disabled. The arrows
// beside the periods edit follow its state by themselves.
void ControlTabPrefsChart::EnableGridAnchor(int mode)
{
    Control(kPeriods)->setEnabled(mode == 0);
    Control(kWeekList)->setEnabled(mode == 3);
    Control(kMonthList)->setEnabled(mode == 4);
    Control(kYearList)->setEnabled(mode == 5);
}

// Hourly lines suit only the intraday frames, and weekly, monthly and yearly ones only frames 5
// and up. This limits what can be clicked; the stored mode is not touched.
void ControlTabPrefsChart::ApplyRadioAvailability(int frame)
{
    const bool longFrame = frame >= 5;
    Control(kHourly)->setEnabled(!longFrame);
    Control(kWeekly)->setEnabled(longFrame);
    Control(kMonthly)->setEnabled(longFrame);
    Control(kYearly)->setEnabled(longFrame);
    Control(kDaily)->setEnabled(true);
    Control(kPeriodic)->setEnabled(true);
}

// Exactly one of the two sets is visible at a time, labels and pickers together.
void ControlTabPrefsChart::ShowColourSet(bool byClose)
{
    for (int id : kByCloseSet)
        Control(id)->setVisible(byClose);
    for (int id : kAltDaysSet)
        Control(id)->setVisible(!byClose);
}

// ---- Table-bound controls with further steps ------------------------------------

void ControlTabPrefsChart::AfterStore(int id, Target& target)
{
    const std::shared_ptr<CChart> chart = ActiveChart();
    if (!chart)
        return;
    switch (id) {
    case kHeikin:
        // Rebuilding the bars repaints the chart.
        m_host->SetTimeFrame(*chart, chart->GetTimeFrame());
        break;
    case kScale:
        // While redraws are held neither the hint nor the dropping of all overlays takes place,
        // but the book is still marked as modified by Redraw.
        if (!m_host->IsRedrawHeld()) {
            m_host->SendLayoutHint();
            target.Drop(-1);
        }
        Redraw();
        break;
    // These change the space or scale the views work with, so the views get the layout hint before
    // the repaint.
    case kAutoScale:
    case kRulerSize:
    case kRulerFace:
        LayoutHint();
        Redraw();
        break;
    case kLineStyle:
    case kLineWidth: {
        // The location-line style and width are those of the cursor line too.
        const auto last = target.Slot(Key("PEN_CHART_LAST_LINE"));
        const auto cursor = target.Slot(Key("PEN_CHART_CURSOR_LINE"));
        // Only style and width are taken over; the cursor pen keeps its colour, which has a picker
        // of its own.
        if (last && cursor) {
            LOGPEN pen = ReadPen(*cursor);
            const LOGPEN source = ReadPen(*last);
            pen.lopnStyle = source.lopnStyle;
            pen.lopnWidth = source.lopnWidth;
            WritePen(*cursor, pen);
        }
        break;
    }
    case kByClose:
    case kAltDays:
        // The flag itself was stored through the table, so only the visible pickers have to be
        // switched.
        ShowColourSet(id == kByClose);
        break;
    default:
        break;
    }
}

// ---- Controls of the page's own ---------------------------------------------------

void ControlTabPrefsChart::OnTimeFrame(int selection)
{
    const std::shared_ptr<CChart> chart = ActiveChart();
    if (!chart || IsLoading() || selection < 0)
        return;
    // The reverse of the formula in LoadTimeFrameList: the first of three entries gives 0 - 3 + 8
    // = 5, daily.
    const int frame = selection - Ctl<QComboBox>(kTimeFrame)->count() + 8;
    m_host->SetTimeFrame(*chart, frame);
    Redraw();
    // A switch the chart refused shows its time frame again.
    TablePage::LoadSettings();
}

void ControlTabPrefsChart::OnPriceBasis(int selection)
{
    const std::shared_ptr<CChart> chart = ActiveChart();
    if (!chart || IsLoading() || selection < 0)
        return;
    // Stored before the bars are rebuilt, since RebuildBars is given only the chart and a start
    // date and the new basis has to be on the chart by then.
    chart->MutablePrefs().VAL_CHART_FXDISP_AS = selection;
    COleDateTime from;  // without bars: from the beginning of the data
    {
        // The block lets go of the bars before RebuildBars replaces them; only the first date is
        // carried out.
        const auto bars = chart->Bars();
        if (!bars->empty())
            from = bars->front().GetDate();
    }
    m_host->RebuildBars(*chart, from);
    // Selection, overlays and study series belong to the old prices, so they are cleared once the
    // new bars exist.
    chart->DeselectAllTools();
    chart->MutablePrefs().InvalidateOverlay(-1, true);
    ForEachStudy(*chart, [](CP_IndSettings& study) { study.InvalidateSeries(-1, true); });
    // Comes after the rebuild so that the orders are judged on the new price basis, up to the
    // book's present time.
    m_host->ReprocessOrders(m_host->PlayToDate().NewYork());
    Redraw();
    TablePage::LoadSettings();
}

void ControlTabPrefsChart::OnBarType(int selection)
{
    const std::shared_ptr<CChart> chart = ActiveChart();
    if (!chart || IsLoading() || selection < 0)
        return;
    // Entry 5, "None", is stored as -1; the other entries are stored under their own index.
    SetIntAt(*chart, TimeFrameKey("VAL_CHART_TIC_TYPE"), selection == 5 ? -1 : selection);
    Redraw();
}

void ControlTabPrefsChart::OnGridMode(int mode)
{
    const std::shared_ptr<CChart> chart = ActiveChart();
    if (!chart || IsLoading())
        return;
    // Hourly and daily grids store 1, and weekly, monthly and yearly ones 0, the first entry of
    // their lists. A periodic grid takes the number in its edit, at least 1.
    int value = mode == 1 || mode == 2 ? 1 : 0;
    if (mode == 0) {
        value = std::max(1, LeadingInt(ToStdString(Ctl<QLineEdit>(kPeriods)->text())));
    }
    // Mode and number are written together, because the number left by the former mode would mean
    // something else in the new one.
    SetIntAt(*chart, TimeFrameKey("VAL_CHART_HORZ_RULING_MODE"), mode);
    SetIntAt(*chart, TimeFrameKey("VAL_CHART_HORZ_RULING"), value);
    for (const auto& [id, radioMode] : kGridRadios)
        Ctl<QRadioButton>(id)->setChecked(radioMode == mode);
    // The periods edit's own handler stores the value shown once more.
    if (mode == 0)
        Ctl<QLineEdit>(kPeriods)->setText(QString::fromStdString(IntText(value)));
    // Shows the 0 just stored. Setting the index from the program does not raise the combo's
    // selection handler.
    if (mode >= 3)
        Ctl<QComboBox>(mode == 3 ? kWeekList : mode == 4 ? kMonthList : kYearList)->setCurrentIndex(0);
    ApplyRadioAvailability(chart->GetTimeFrame());
    EnableGridAnchor(mode);
    Redraw();
}

// The edit writes to the key that the three lists use as well, which is why OnGridMode sets its
// text only in mode 0.
void ControlTabPrefsChart::OnPeriods()
{
    const std::shared_ptr<CChart> chart = ActiveChart();
    if (!chart || IsLoading())
        return;
    auto* edit = Ctl<QLineEdit>(kPeriods);
    const int value = LeadingInt(ToStdString(edit->text()));
    // No grid period is longer than the longest period a chart serves.
    if (value > settings::kMaxPeriod) {
        // The chart keeps its former number, and the edit is accepted again at the next text
        // within the limit.
        Refuse(kPeriods);
        return;
    }
    // An emptied edit reads as 0 and stores 1. Setting the text to "1" below runs this handler a
    // second time inside the first, and it ends there because the value is then no longer below 1.
    SetIntAt(*chart, TimeFrameKey("VAL_CHART_HORZ_RULING"), std::max(1, value));
    if (value < 1)
        edit->setText(QStringLiteral("1"));  // stores 1 again, without a beep
    Accept(kPeriods);
    Redraw();
}

void ControlTabPrefsChart::OnPriceGrid()
{
    const std::shared_ptr<CChart> chart = ActiveChart();
    if (!chart || IsLoading())
        return;
    // Runs at each keystroke, so on the way to "0.5" the texts "0" and "0." read as 0 and leave
    // the chart's value alone.
    const double value = LeadingReal(ToStdString(Ctl<QLineEdit>(kPriceGrid)->text()));
    // A step or a number of lines of 0 or less would leave the chart without a grid.
    if (!(value > 0.0)) {
        MessageBeep(MB_ICONINFORMATION);
        return;
    }
    const auto slot = ChartLookSlot(*chart, TimeFrameKey("VAL_CHART_VERT_RULING"));
    if (!slot)
        return;
    WriteReal(*slot, value);
    // The hint goes out after the value is written, so that the views lay out with the new grid.
    LayoutHint();
    Redraw();
}

void ControlTabPrefsChart::OnFixedLines()
{
    const std::shared_ptr<CChart> chart = ActiveChart();
    if (!chart || IsLoading())
        return;
    const FieldRef flagKey = TimeFrameKey("BOOL_CHART_H_SCALE_AUTO");
    // The new state is the opposite of the flag stored on the chart, not the state shown by the
    // box.
    const bool fixed = IntOf(*chart, flagKey) == 0;
    SetIntAt(*chart, flagKey, fixed);
    const auto grid = ChartLookSlot(*chart, TimeFrameKey("VAL_CHART_VERT_RULING"));
    if (!grid)
        return;
    std::string text = PriceGridText(ReadReal(*grid), fixed);
    // With fixed lines a step of 0.25 is cut to "0", which OnPriceGrid would refuse, so 1 is
    // stored and shown in its place.
    if (text == "0") {
        WriteReal(*grid, 1.0);
        text = "1";
    }
    // The edit's own handler stores the value as shown: a whole number of lines.
    Ctl<QLineEdit>(kPriceGrid)->setText(QString::fromStdString(text));
    Redraw();
}

void ControlTabPrefsChart::OnMinutes(int slot)
{
    const std::shared_ptr<CChart> chart = ActiveChart();
    if (!chart || IsLoading())
        return;
    const int minutes = MinutesFromText(ToStdString(Ctl<QLineEdit>(kFirstMinutes + slot)->text()));
    const auto n = static_cast<std::size_t>(slot);
    // Worked out before the new length is set, which would spoil the comparison. The bars are made
    // anew only if the edited slot is the one on display and the chart still has the length this
    // page last saw.
    const bool reapply = chart->GetTimeFrame() == slot && chart->GetCustomMinutes()[slot] == m_minutes[n];
    chart->SetCustomMinutes(slot, minutes);
    m_minutes[n] = minutes;
    // Follows SetCustomMinutes so that the bars get the new length. As this happens at each change
    // of the text, typing "15" applies 1 first and then 15.
    if (reapply)
        m_host->SetTimeFrame(*chart, chart->GetTimeFrame());
    Redraw();
}

void ControlTabPrefsChart::OnSpacing(int position)
{
    const std::shared_ptr<CChart> chart = ActiveChart();
    if (!chart || IsLoading())
        return;
    const int before = chart->GetTickWidth();
    // Position 70 gives width 1 and position 1 gives 70; std::max keeps the width from falling to
    // 0 for a position beyond the range.
    const int after = std::max(1, kSpacingMax + 1 - position);
    chart->SetTickWidth(after);
    // A move that ends on the same width does not mark the book as modified.
    if (after != before) {
        if (PrefsBook* book = m_book ? m_book() : nullptr)
            book->SetModified();
    }
    // The bar at the book's date keeps its place on screen.
    std::size_t barsAfter = 0;
    {
        const auto bars = chart->Bars();
        const std::size_t at = chart->FindBarAtTime(SERIES_DISPLAYED, m_host->PlayToDate());
        // Counts the bars from the one at the book's date to the end: 500 bars with that one at
        // 480 give 20. If no bar is found the count is 0 and nothing scrolls.
        barsAfter = at < bars->size() ? bars->size() - at : 0;
    }
    // Those 20 bars growing from width 5 to 7 take 40 more, so the chart scrolls right by 40;
    // shrinking from 5 to 3 scrolls left by 40.
    const long shift = static_cast<long>(barsAfter) * (after - before);
    if (shift > 0)
        chart->ScrollRight(static_cast<int>(shift));
    else if (shift < 0)
        chart->ScrollLeft(static_cast<int>(-shift));
}

// ---- The host's buttons -----------------------------------------------------------

void ControlTabPrefsChart::ResetLook(bool loadUser)
{
    const std::shared_ptr<CChart> chart = ActiveChart();
    if (!chart)
        return;
    // The state before the reset is noted first, since afterwards only a comparison can tell
    // whether the bars or the scale have to be made anew.
    const bool heikin = HeikinOf(*chart);
    const int frame = chart->GetTimeFrame();
    const bool intraday = frame >= 0 && frame <= 4;
    const int minutes = intraday ? chart->GetCustomMinutes()[frame] : 0;
    const bool logScale = IntOf(*chart, TimeFrameKey("BOOL_CHART_SCALE_LOG")) != 0;
    bool rebuilt = false;
    if (loadUser) {
        chart->LoadDefaults(true);
    } else {
        chart->ResetDefaults(true);
        chart->MutablePrefs().VAL_CHART_TYPE = frame;  // the chart keeps its time frame
        // A slot whose length changed gets bars of the new length, and a scale
        // that changed between linear and logarithmic is computed afresh.
        if (intraday && chart->GetCustomMinutes()[frame] != minutes) {
            m_host->SetTimeFrame(*chart, frame);
            rebuilt = true;
        }
        // The log flag is read again through the key of the current time frame, so a change on
        // another frame does not count.
        if ((IntOf(*chart, TimeFrameKey("BOOL_CHART_SCALE_LOG")) != 0) != logScale) {
            chart->MutablePrefs().InvalidateOverlay(-1, true);
            LayoutHint();
        }
    }
    TablePage::LoadSettings();
    // Switching Heikin-Ashi changes the bars themselves, so the time frame is set again to rebuild
    // them, unless the changed slot length has already done so.
    if (HeikinOf(*chart) != heikin && !rebuilt)
        m_host->SetTimeFrame(*chart, chart->GetTimeFrame());
    Redraw();
}

void ControlTabPrefsChart::LoadFactoryDefaults() { ResetLook(false); }
void ControlTabPrefsChart::LoadMyDefaults() { ResetLook(true); }

// The chart and the page stay as they are, so neither a reload nor a repaint follows.
void ControlTabPrefsChart::SaveAsMyDefaults()
{
    if (const std::shared_ptr<CChart> chart = ActiveChart())
        chart->SaveDefaults(true);
}

void ControlTabPrefsChart::ApplyToAll()
{
    PrefsBook* book = m_book ? m_book() : nullptr;
    const std::shared_ptr<CChart> active = book ? ActiveChartOf(*book) : nullptr;
    if (!active)
        return;
    // The user's saved defaults carry the look across: the active chart saves its own there and
    // every other chart loads them. Apply To All therefore also replaces what the user had saved
    // as default before.
    active->SaveDefaults(true);
    book->SetModified();
    const int activeId = book->ActiveChartId();
    // With a solo chart id of 0 or more the loop still changes the other charts but asks for no
    // repaint.
    const bool grid = book->SoloChartId() < 0;
    ForEachChart(*book, [&](int id, CChart& chart) {
        if (id == activeId)
            return;
        const bool heikin = HeikinOf(chart);
        chart.LoadDefaults(true);
        // Each chart is compared with its own former state, so only those whose Heikin-Ashi
        // setting really changed have their bars rebuilt.
        if (HeikinOf(chart) != heikin)
            m_host->SetTimeFrame(chart, chart.GetTimeFrame());
        if (grid)
            m_host->RedrawViews(chart);
    });
}

} // namespace prefs
