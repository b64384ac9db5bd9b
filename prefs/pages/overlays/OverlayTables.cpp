// The tables of the overlay pages.
#include "prefs/pages/overlays/OverlayPage.h"

namespace prefs {

namespace {

// The effect of an edit that changes computed values: the named series is discarded and the active
// chart redrawn. The tables pass it to periods, shifts, types, price data and the like, and leave
// it off pens, colours and the parabolic's style, which alter only the drawing.
Effect Drops(int id) { return Effect{{id}, Redraw::ActiveChart}; }

// A pen as a colour and a style combo (the width is not edited).
ControlList ColorStyleRow(int colorId, int styleId, const char* pen, std::string label)
{
    // PenRow wants a width id, so 0 stands in for a control the dialog does not have; the next
    // step takes that entry out again.
    ControlList row = PenRow(colorId, styleId, 0, Key(pen), std::move(label));
    // Matching on the kind keeps this independent of where PenRow puts the width in its row. Left
    // in, the entry would tie the pen's width to a control with id 0.
    std::erase_if(row, [](const ControlSpec& spec) { return spec.kind == ControlKind::PenWidth; });
    return row;
}

ControlList BollingerControls()
{
    // All four numeric and list settings feed the same calculation, so each drops series 0, which
    // covers the three bands together. The deviation is edited as a whole number under the same
    // rule as the period.
    const Effect drop = Drops(0);
    return Controls({{LabelText("Period"), IntEdit(1221, Key("VAL_OVERLAY_BB_PERIOD"), Rule::Period, drop),
                      LabelText("Type"), DropList(1226, Key("VAL_OVERLAY_BB_TYPE"), AverageTypeItems(), drop),
                      LabelText("Data"), DropList(1227, Key("VAL_OVERLAY_BB_DATA"), PriceItems(), drop),
                      LabelText("% Deviation"), IntEdit(1228, Key("VAL_OVERLAY_BB_DEVIATION"), Rule::Period, drop)},
                     PenRow(1219, 1220, 1325, Key("LOGPEN_OVERLAY_BB_UPPER"), "Upper"),
                     PenRow(1223, 1222, 1178, Key("LOGPEN_OVERLAY_BB_MIDDLE"), "Middle"),
                     PenRow(1225, 1224, 1179, Key("LOGPEN_OVERLAY_BB_LOWER"), "Lower")});
}

// Control ids are unique only within one page: 1224 is the period edit here but the lower band's
// style combo in the Bollinger table. A lookup by id therefore has to stay inside its own page.
ControlList DonchianControls()
{
    return Controls({{LabelText("Period"), IntEdit(1224, Key("VAL_OVERLAY_DON_PERIOD"), Rule::Period, Drops(1))},
                     PenRow(1225, 1227, 1325, Key("LOGPEN_OVERLAY_DON_UPPER"), "Upper"),
                     PenRow(1226, 1228, 1178, Key("LOGPEN_OVERLAY_DON_LOWER"), "Lower")});
}

ControlList KeltnerControls()
{
    const Effect drop = Drops(8);
    // Both radio buttons edit this one field, 0 for the high-low average and 1 for the ATR
    // formula, so a choice replaces the other without a second setting. The edit "n" serves both
    // formulas, while "x" appears only in the ATR one and accepts a fraction.
    const FieldRef which = Key("VAL_OVERLAY_KLT_WHICH");
    return Controls({{LabelText("Period"), IntEdit(1407, Key("VAL_OVERLAY_KLT_PERIOD"), Rule::Period, drop),
                      LabelText("Type"), DropList(1408, Key("VAL_OVERLAY_KLT_TYPE"), AverageTypeItems(), drop),
                      LabelText("Band Calculation:"),
                      RadioButton(1530, which, 0, "Original (\u00b1n day SMA of High-Low)", drop),
                      RadioButton(1531, which, 1, "ATR (\u00b1 n day ATR * x ATR multiplier)", drop),
                      LabelText("n"), IntEdit(1417, Key("VAL_OVERLAY_KLT_PERIODATR"), Rule::Period, drop),
                      LabelText("x"), RealEdit(1418, Key("VAL_OVERLAY_KLT_MULT"), Rule::PositiveReal, drop)},
                     PenRow(1409, 1412, 1325, Key("LOGPEN_OVERLAY_KLT_UPPER"), "Upper"),
                     PenRow(1410, 1413, 1178, Key("LOGPEN_OVERLAY_KLT_MIDDLE"), "Middle"),
                     PenRow(1411, 1414, 1179, Key("LOGPEN_OVERLAY_KLT_LOWER"), "Lower")});
}

ControlList ParabolicControls()
{
    // The three acceleration settings are whole numbers that go into the computed points, so they
    // drop series 3. The style and colour below are given no drop.
    const Effect drop = Drops(3);
    return Controls({{LabelText("Initial Acceleration"),
                      IntEdit(1269, Key("VAL_OVERLAY_PSAR_INIT_ACC"), Rule::Period, drop),
                      LabelText("Additional Acceleration"),
                      IntEdit(1229, Key("VAL_OVERLAY_PSAR_ADD_ACC"), Rule::Period, drop),
                      LabelText("Acceleration Limit"),
                      IntEdit(1271, Key("VAL_OVERLAY_PSAR_LIMIT_ACC"), Rule::Period, drop), LabelText("Style"),
                      DropList(1270, Key("VAL_OVERLAY_PSAR_STYLE"), {"Lines", "Dots", "Crosses", "Squares"}),
                      LabelText("Color"), ColorCombo(1272, Key("COLOR_OVERLAY_PSAR"))}});
}

// One moving-average line of a channel: caption, pen, type and data.
ControlList ChannelLine(const char* caption, int colorId, int styleId, int typeId, int dataId, const char* pen,
                        const char* type, const char* data, int series)
{
    // Type and data drop only this line's own series, so the other three lines keep their computed
    // values: a new type for the second 10x8 line discards 43 and leaves 42, 44 and 45. The period
    // is fixed and appears only in the caption, hence no edit for it.
    return Controls({{LabelText(caption)},
                     ColorStyleRow(colorId, styleId, pen, "Color / Style"),
                     {LabelText("Type"), DropList(typeId, Key(type), AverageTypeItems(), Drops(series)),
                      LabelText("Data"), DropList(dataId, Key(data), PriceItems(), Drops(series))}});
}

ControlList ChannelControls()
{
    // The ids follow no pattern and must be copied from the dialog, not computed. In the 10x8
    // lines the colour id is below the style id (1289 and 1291), in the 3x3 lines it is above
    // (1296 and 1295); swapping a pair would tie each combo to the wrong part of the pen.
    return Controls({{CheckRead(1302, Key("BOOL_OVERLAY_SHOW_MAC_10X8"), 0, "Display 10x8 Mac")},
                     ChannelLine("10 x 8 Line 1 (Period 10)", 1289, 1291, 1293, 1294, "LOGPEN_OVERLAY_MAC_10X8_1",
                                 "VAL_OVERLAY_MAC_10X8_TYPE_1", "VAL_OVERLAY_MAC_10X8_Data_1", 42),
                     ChannelLine("10 x 8 Line 2 (Period 8)", 1290, 1292, 1232, 1237, "LOGPEN_OVERLAY_MAC_10X8_2",
                                 "VAL_OVERLAY_MAC_10X8_TYPE_2", "VAL_OVERLAY_MAC_10X8_Data_2", 43),
                     {CheckRead(1301, Key("BOOL_OVERLAY_SHOW_MAC_3X3"), 0, "Display 3x3 Mac")},
                     ChannelLine("3 x 3 Line 1 (Period 3)", 1296, 1295, 1297, 1298, "LOGPEN_OVERLAY_MAC_3X3_1",
                                 "VAL_OVERLAY_MAC_3X3_TYPE_1", "VAL_OVERLAY_MAC_3X3_Data_1", 44),
                     ChannelLine("3 x 3 Line 2 (Period 3)", 1300, 1299, 1233, 1238, "LOGPEN_OVERLAY_MAC_3X3_2",
                                 "VAL_OVERLAY_MAC_3X3_TYPE_2", "VAL_OVERLAY_MAC_3X3_Data_2", 45)});
}

ControlList AlligatorControls()
{
    // Jaws, teeth and lips share one series id, so an edit to any line's period or shift discards
    // all three. They also share one type and one data setting, and the data list has seven
    // entries instead of the four in PriceItems.
    const Effect drop = Drops(7);
    return Controls({{LabelText("Jaws: Period, Shift"),
                      IntEdit(1331, Key("VAL_OVERLAY_ALL_PERIOD_JAWS"), Rule::Period, drop),
                      IntEdit(1334, Key("VAL_OVERLAY_ALL_OFFSET_JAWS"), Rule::Period, drop),
                      LabelText("Teeth: Period, Shift"),
                      IntEdit(1332, Key("VAL_OVERLAY_ALL_PERIOD_TEETH"), Rule::Period, drop),
                      IntEdit(1335, Key("VAL_OVERLAY_ALL_OFFSET_TEETH"), Rule::Period, drop),
                      LabelText("Lips: Period, Shift"),
                      IntEdit(1333, Key("VAL_OVERLAY_ALL_PERIOD_LIPS"), Rule::Period, drop),
                      IntEdit(1336, Key("VAL_OVERLAY_ALL_OFFSET_LIPS"), Rule::Period, drop), LabelText("Type"),
                      DropList(1348, Key("VAL_OVERLAY_ALL_TYPE"), AverageTypeItems(), drop), LabelText("Data"),
                      DropList(1349, Key("VAL_OVERLAY_ALL_DATA"),
                               {"Open", "High", "Low", "Close", "Mean", "Median", "Mode"}, drop)},
                     PenRow(1339, 1342, 1345, Key("LOGPEN_OVERLAY_ALL_JAWS"), "Jaws"),
                     PenRow(1340, 1343, 1346, Key("LOGPEN_OVERLAY_ALL_TEETH"), "Teeth"),
                     PenRow(1341, 1344, 1347, Key("LOGPEN_OVERLAY_ALL_LIPS"), "Lips")});
}

} // namespace

// The cases must match the overlays that MakeOverlayPage leaves to its default branch. A
// table-only overlay without a case here would get a page with no controls; the pages with their
// own class do not depend on this function.
ControlList OverlayControls(int index)
{
    switch (index) {
    case OVERLAY_BB: return BollingerControls();
    case OVERLAY_DON: return DonchianControls();
    case OVERLAY_KLT: return KeltnerControls();
    case OVERLAY_PSAR: return ParabolicControls();
    case OVERLAY_MAC: return ChannelControls();
    case OVERLAY_ALLIGATOR: return AlligatorControls();
    default: return {};
    }
}

// Each list names every editable control of its table once, 13 for Bollinger, 7 for Donchian and
// 15 for Keltner, so a control added to one of those tables belongs here too. The order runs by
// kind rather than by band: edits first, then colours and styles, with pen widths last. An empty
// result equals the page constructor's own default.
std::vector<int> OverlayLoadOrder(int index)
{
    switch (index) {
    case OVERLAY_BB: return {1221, 1228, 1219, 1223, 1225, 1220, 1222, 1224, 1227, 1226, 1325, 1178, 1179};
    case OVERLAY_DON: return {1224, 1225, 1226, 1227, 1228, 1325, 1178};
    case OVERLAY_KLT:
        return {1407, 1417, 1418, 1530, 1531, 1409, 1410, 1411, 1412, 1413, 1414, 1408, 1325, 1178, 1179};
    default: return {};
    }
}

} // namespace prefs
