/*
 * Lays out five pivot lines, a formula choice and the boxes for historical, intraday, daily,
 * weekly and monthly pivots. The table kPivotLines supplies the controls of the lines and their
 * places in the load order. After each load AfterLoad reads the chart's type and enables just the
 * boxes that apply to it, without touching the stored settings.
 */
#include "prefs/pages/overlays/OverlayPageClasses.h"

#include "prefs/pages/chart/DataMode.h"

#include <QWidget>

namespace prefs {

namespace {

constexpr int kHistorical = 1288;
constexpr int kPivotDaily = 1289;
constexpr int kPivotWeekly = 1290;
constexpr int kPivotMonthly = 1291;
constexpr int kIntraday = 1292;

// One row per line: the ids of its check box and pen controls, then the keys for showing it and
// for its pen.
struct PivotLine {
    int check, color, style, width;
    const char* show;
    const char* pen;
    const char* caption;
};

constexpr PivotLine kPivotLines[5] = {
    {1273, 1274, 1275, 1325, "BOOL_OVERLAY_SHOW_PVT_SR", "LOGPEN_OVERLAY_PVT_SR", "Second Resistance Line"},
    {1276, 1278, 1277, 1178, "BOOL_OVERLAY_SHOW_PVT_FR", "LOGPEN_OVERLAY_PVT_FR", "First Resistance Line"},
    {1279, 1281, 1280, 1179, "BOOL_OVERLAY_SHOW_PVT_PP", "LOGPEN_OVERLAY_PVT_PP", "Pivot Point Line"},
    {1282, 1284, 1283, 1328, "BOOL_OVERLAY_SHOW_PVT_FS", "LOGPEN_OVERLAY_PVT_FS", "First Support Line"},
    {1285, 1287, 1286, 1329, "BOOL_OVERLAY_SHOW_PVT_SS", "LOGPEN_OVERLAY_PVT_SS", "Second Support Line"},
};

ControlList PivotControls()
{
    ControlList all;
    for (const PivotLine& line : kPivotLines) {
        ControlList rows = Controls({{CheckRead(line.check, Key(line.show), 0, line.caption)},
                                     PenRow(line.color, line.style, line.width, Key(line.pen), "Line")});
        all.insert(all.end(), rows.begin(), rows.end());
    }
    // A new formula makes four series out of date at once, so 15, 20, 25 and 30 are dropped
    // together.
    ControlList rest = Controls(
        {{LabelText("Formula"),
          DropList(1008, Key("VAL_OVERLAY_PVT_TYPE"),
                   {"Traditional (Hp+Lp+Cp)/3", "Alt. 1 (Hp+Lp+Cp+Oc)/4", "Alt. 2 (Hp+Lp+Oc)/3"},
                   Effect{{15, 20, 25, 30}, Redraw::ActiveChart}),
          LabelText("* p = Previous Period\n* c = Current Period"),
          CheckRead(kHistorical, Key("BOOL_OVERLAY_SHOW_PVT_HIST"), 0, "Show Historical"),
          CheckRead(kIntraday, Key("BOOL_OVERLAY_SHOW_PVT_INTRADAY"), 0, "Show Intra Day"),
          CheckRead(kPivotDaily, Key("BOOL_OVERLAY_SHOW_PVT_DAILY"), 0, "Show Daily"),
          CheckRead(kPivotWeekly, Key("BOOL_OVERLAY_SHOW_PVT_WEEKLY"), 0, "Show Weekly"),
          CheckRead(kPivotMonthly, Key("BOOL_OVERLAY_SHOW_PVT_MONTHLY"), 0, "Show Monthly")}});
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

// Check boxes of the lines come first, then the pivot boxes and the formula, then the pens by
// part: all colours, all styles, all widths.
std::vector<int> PivotLoadOrder()
{
    std::vector<int> order;
    for (const PivotLine& line : kPivotLines)
        order.push_back(line.check);
    order.insert(order.end(), {kHistorical, kIntraday, kPivotDaily, kPivotWeekly, kPivotMonthly, 1008});
    for (const PivotLine& line : kPivotLines)
        order.push_back(line.color);
    for (const PivotLine& line : kPivotLines)
        order.push_back(line.style);
    for (const PivotLine& line : kPivotLines)
        order.push_back(line.width);
    return order;
}

} // namespace

ControlTabPrefsOverlay_PVT::ControlTabPrefsOverlay_PVT(BookSource book)
    : OverlayPage(OVERLAY_PVT, PivotControls(), std::move(book), PivotLoadOrder())
{
}

void ControlTabPrefsOverlay_PVT::AfterLoad(Target& target)
{
    const auto frameSlot = target.Slot(Key("VAL_CHART_TYPE"));
    // Without a slot the type counts as 5, for which the daily, weekly and monthly boxes are
    // enabled and the intraday one is not.
    const int frame = frameSlot ? static_cast<int>(ReadInteger(*frameSlot)) : 5;
    // A disabled box keeps its check mark and its setting.
    auto enable = [this](int id, bool on) {
        if (QWidget* box = Control(id))
            box->setEnabled(on);
    };
    enable(kHistorical, true);
    // The ranges overlap at 5. Type 3 enables daily and intraday, type 6 weekly and monthly, and
    // type 7 monthly alone; the historical box is enabled for each of them.
    enable(kPivotDaily, frame <= 5);
    enable(kIntraday, frame < 5);
    enable(kPivotWeekly, frame == 5 || frame == 6);
    enable(kPivotMonthly, frame >= 5);
    // Stocks have no intraday pivots; the page's layout closes the row.
    if (QWidget* box = Control(kIntraday))
        box->setVisible(IsForexDataMode());
}

} // namespace prefs
