// The settings and book-layout tables of the chart preferences.
#include "studies/ChartPrefsTables.h"

#include <bit>
#include <cstring>
#include <utility>

namespace chartprefs {
namespace {

#define FIELD(name) offsetof(ChartPrefsData, name), sizeof(ChartPrefsData::name)

// clang-format off
constexpr SettingField kSettingFields[] = {
    {"FLT_CHART_MARGINS", FIELD(FLT_CHART_MARGINS), kFloatArray, 3, Block::kLook, 0, Values({10, 10, 15})},
    {"COLOR_RULER_BG", FIELD(COLOR_RULER_BG), kColor, 1, Block::kLook, 0, Values({RGB(51, 51, 51)})},
    {"COLOR_RULER_FG", FIELD(COLOR_RULER_FG), kColor, 1, Block::kLook, 0, Values({RGB(255, 255, 255)})},
    {"COLOR_CHART_BACKGROUND", FIELD(COLOR_CHART_BACKGROUND), kColor, 1, Block::kLook, 0, Values({RGB(0, 0, 0)})},
    {"COLOR_CHART_TICK", FIELD(COLOR_CHART_TICK), kColor, 1, Block::kLook, 0, Values({RGB(255, 255, 255)})},
    {"COLOR_CHART_TICK_HIGHER", FIELD(COLOR_CHART_TICK_HIGHER), kColor, 1, Block::kLook, 0, Values({RGB(124, 252, 0)})},
    {"COLOR_CHART_TICK_LOWER", FIELD(COLOR_CHART_TICK_LOWER), kColor, 1, Block::kLook, 0, Values({RGB(255, 0, 0)})},
    {"COLOR_CHART_TICK_DAYS", FIELD(COLOR_CHART_TICK_DAYS), kColor, 1, Block::kLook, 0, Values({RGB(127, 255, 212)})},
    {"COLOR_CHART_TICK_DAYS2", FIELD(COLOR_CHART_TICK_DAYS2), kColor, 1, Block::kLook, 0, Values({RGB(144, 238, 144)})},
    {"COLOR_CHART_TICK_HIGHLIGHT", FIELD(COLOR_CHART_TICK_HIGHLIGHT), kColor, 1, Block::kLook, 0, Values({RGB(100, 149, 237)})},
    {"COLOR_CHART_GRID_LINES", FIELD(COLOR_CHART_GRID_LINES), kColor, 1, Block::kLook, 0, Values({RGB(51, 51, 51)})},
    {"PEN_CHART_GRID", FIELD(PEN_CHART_GRID), kPen, 1, Block::kLook, 0, NoDefault()},
    {"PEN_CHART_LAST_LINE", FIELD(PEN_CHART_LAST_LINE), kPen, 1, Block::kLook, 0, PenDefault(PS_DOT, 2, RGB(220, 20, 60))},
    {"PEN_CHART_CURSOR_LINE", FIELD(PEN_CHART_CURSOR_LINE), kPen, 1, Block::kLook, 0, PenDefault(PS_DOT, 2, RGB(100, 149, 237))},
    {"PEN_CHART_BIDASK_LINE", FIELD(PEN_CHART_BIDASK_LINE), kPen, 1, Block::kLook, 0, PenDefault(PS_DOT, 2, RGB(189, 183, 107))},
    {"PEN_CHART_XX", FIELD(PEN_CHART_XX), kPen, 1, Block::kLook, 0, NoDefault()},
    {"FONT_RULER_FG", FIELD(FONT_RULER_FG), kFont, 1, Block::kLook, 0, FontDefault(70, 0)},
    {"VAL_CHART_SHOW_LAST_LINE", FIELD(VAL_CHART_SHOW_LAST_LINE), kBoolInt, 1, Block::kLook, 0, Values({1})},
    {"VAL_CHART_SHOW_CURSOR_LINE", FIELD(VAL_CHART_SHOW_CURSOR_LINE), kBoolInt, 1, Block::kLook, 0, Values({1})},
    {"VAL_CHART_SHOW_BIDASK_LINE", FIELD(VAL_CHART_SHOW_BIDASK_LINE), kBoolInt, 1, Block::kLook, 0, Values({1})},
    {"VAL_CHART_TYPE", FIELD(VAL_CHART_TYPE), kInt, 1, Block::kLook, 0, NoDefault()},
    {"VAL_CHART_TIC_TYPE", FIELD(VAL_CHART_TIC_TYPE), kIntArray, 8, Block::kLook, 0, Values({0, 0, 0, 0, 0, 4, 0, 0})},
    {"VAL_CHART_TIC_WIDTHS", FIELD(VAL_CHART_TIC_WIDTHS), kIntArray, 8, Block::kLook, kBarSpacing, Values({9, 9, 9, 9, 9, 9, 9, 9})},
    {"VAL_CHART_HORZ_RULING_MODE", FIELD(VAL_CHART_HORZ_RULING_MODE), kIntArray, 8, Block::kLook, 0, Values({1, 1, 1, 1, 2, 4, 5, 5})},
    {"VAL_CHART_HORZ_RULING", FIELD(VAL_CHART_HORZ_RULING), kIntArray, 8, Block::kLook, 0, Values({1, 2, 3, 3, 0, 0, 0, 0})},
    {"VAL_CHART_VERT_RULING", FIELD(VAL_CHART_VERT_RULING), kDoubleArray, 8, Block::kLook, 0, Values({5, 5, 5, 5, 5, 5, 5, 5})},
    {"BOOL_CHART_H_SCALE_AUTO", FIELD(BOOL_CHART_H_SCALE_AUTO), kLittleBoolArray, 8, Block::kLook, 0, Values({1, 1, 1, 1, 1, 1, 1, 1})},
    {"BOOL_CHART_SCALE_LOG", FIELD(BOOL_CHART_SCALE_LOG), kLittleBoolArray, 8, Block::kLook, 0, Values({0, 0, 0, 0, 0, 0, 0, 0})},
    {"BOOL_CHART_PROP_WIDTH", FIELD(BOOL_CHART_PROP_WIDTH), kLittleBoolArray, 8, Block::kLook, 0, Values({1, 1, 1, 1, 1, 0, 1, 1})},
    {"BOOL_CHART_USE_HEIKIN", FIELD(BOOL_CHART_USE_HEIKIN), kLittleBoolArray, 8, Block::kLook, 0, Values({0, 0, 0, 0, 0, 0, 0, 0})},
    {"VAL_CHART_FXDISP_AS", FIELD(VAL_CHART_FXDISP_AS), kInt, 1, Block::kLook, 0, Values({0})},
    {"VAL_CHART_HIGHLIGHT", FIELD(VAL_CHART_HIGHLIGHT), kInt, 1, Block::kLook, 0, Values({0})},
    {"BOOL_CHART_SCALE_AUTO", FIELD(BOOL_CHART_SCALE_AUTO), kLittleBool, 1, Block::kLook, 0, Values({1})},
    {"BOOL_CHART_SHOW_BUY_SELL", FIELD(BOOL_CHART_SHOW_BUY_SELL), kLittleBool, 1, Block::kLook, 0, Values({1})},
    {"BOOL_CHART_BY_CLOSE", FIELD(BOOL_CHART_BY_CLOSE), kLittleBool, 1, Block::kLook, 0, Values({1})},
    {"BOOL_CHART_SHOW_SPLITS", FIELD(BOOL_CHART_SHOW_SPLITS), kLittleBool, 1, Block::kLook, 0, Values({1})},
    {"COLOR_CHART_SHOW_SPLITS", FIELD(COLOR_CHART_SHOW_SPLITS), kColor, 1, Block::kLook, 0, Values({RGB(255, 255, 255)})},
    {"BOOL_CHART_SHOW_BOARDER", FIELD(BOOL_CHART_SHOW_BOARDER), kLittleBool, 1, Block::kLook, 0, Values({0})},
    {"BOOL_CHART_SHOW_BAR_TEXT", FIELD(BOOL_CHART_SHOW_BAR_TEXT), kLittleBool, 1, Block::kLook, 0, Values({1})},
    {"BOOL_CHART_SHOW_HUD", FIELD(BOOL_CHART_SHOW_HUD), kLittleBool, 1, Block::kLook, 0, Values({1})},
    {"FONT_OVERLAY_HUD", FIELD(FONT_OVERLAY_HUD), kFont, 1, Block::kLegendFont, 0, FontDefault(90, 700)},
    {"BOOL_OVERLAY_SHOW_T_ZONE", FIELD(BOOL_OVERLAY_SHOW_T_ZONE), kLittleBool, 1, Block::kSessions, kShowFlag, Values({0})},
    {"VAL_USE_SHADE_T_ZONE", FIELD(VAL_USE_SHADE_T_ZONE), kLittleBoolArray, 4, Block::kSessions, 0, Values({1, 1, 0, 0})},
    {"VAL_USE_OVERLAP_T_ZONE", FIELD(VAL_USE_OVERLAP_T_ZONE), kLittleBoolArray, 4, Block::kSessions, 0, Values({0, 1, 0, 0})},
    {"VAL_SHOW_OPEN_T_ZONE", FIELD(VAL_SHOW_OPEN_T_ZONE), kLittleBoolArray, 4, Block::kSessions, 0, Values({1, 0, 0, 0})},
    {"VAL_SHOW_CLOSE_T_ZONE", FIELD(VAL_SHOW_CLOSE_T_ZONE), kLittleBoolArray, 4, Block::kSessions, 0, Values({0, 1, 0, 0})},
    {"FONT_T_ZONE", FIELD(FONT_T_ZONE), kFont, 1, Block::kSessions, 0, FontDefault(70, 0)},
    {"FONT_COLOR_T_ZONE", FIELD(FONT_COLOR_T_ZONE), kColor, 1, Block::kSessions, 0, Values({RGB(0, 0, 0)})},
    {"COLOR_T_ZONE", FIELD(COLOR_T_ZONE), kColorArray, 4, Block::kSessions, 0, Values({RGB(64, 223, 17), RGB(253, 255, 8), RGB(7, 95, 255), RGB(209, 77, 15)})},
    {"COLOR_SHADE_T_ZONE", FIELD(COLOR_SHADE_T_ZONE), kColorArray, 4, Block::kSessions, 0, Values({RGB(63, 66, 0), RGB(63, 66, 0), RGB(63, 66, 0), RGB(63, 66, 0)})},
    {"COLOR_OVERLAP_T_ZONE", FIELD(COLOR_OVERLAP_T_ZONE), kColorArray, 4, Block::kSessions, 0, Values({RGB(94, 86, 0), RGB(94, 86, 0), RGB(94, 86, 0), RGB(94, 86, 0)})},
    {"COLOR_OPEN_T_ZONE", FIELD(COLOR_OPEN_T_ZONE), kColorArray, 4, Block::kSessions, 0, Values({RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)})},
    {"COLOR_CLOSE_T_ZONE", FIELD(COLOR_CLOSE_T_ZONE), kColorArray, 4, Block::kSessions, 0, Values({RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)})},
    {"BOOL_OVERLAY_SHOW_PVT_DAILY", FIELD(BOOL_OVERLAY_SHOW_PVT_DAILY), kLittleBool, 1, Block::kPivots, kShowFlag, Values({0})},
    {"BOOL_OVERLAY_SHOW_PVT_WEEKLY", FIELD(BOOL_OVERLAY_SHOW_PVT_WEEKLY), kLittleBool, 1, Block::kPivots, kShowFlag, Values({0})},
    {"BOOL_OVERLAY_SHOW_PVT_MONTHLY", FIELD(BOOL_OVERLAY_SHOW_PVT_MONTHLY), kLittleBool, 1, Block::kPivots, kShowFlag, Values({0})},
    {"VAL_OVERLAY_PVT_TYPE", FIELD(VAL_OVERLAY_PVT_TYPE), kInt, 1, Block::kPivots, 0, Values({0})},
    {"BOOL_OVERLAY_SHOW_PVT_HIST", FIELD(BOOL_OVERLAY_SHOW_PVT_HIST), kLittleBool, 1, Block::kPivots, 0, Values({0})},
    {"BOOL_OVERLAY_SHOW_PVT_SR", FIELD(BOOL_OVERLAY_SHOW_PVT_SR), kLittleBool, 1, Block::kPivots, 0, Values({1})},
    {"BOOL_OVERLAY_SHOW_PVT_FR", FIELD(BOOL_OVERLAY_SHOW_PVT_FR), kLittleBool, 1, Block::kPivots, 0, Values({1})},
    {"BOOL_OVERLAY_SHOW_PVT_PP", FIELD(BOOL_OVERLAY_SHOW_PVT_PP), kLittleBool, 1, Block::kPivots, 0, Values({1})},
    {"BOOL_OVERLAY_SHOW_PVT_FS", FIELD(BOOL_OVERLAY_SHOW_PVT_FS), kLittleBool, 1, Block::kPivots, 0, Values({1})},
    {"BOOL_OVERLAY_SHOW_PVT_SS", FIELD(BOOL_OVERLAY_SHOW_PVT_SS), kLittleBool, 1, Block::kPivots, 0, Values({1})},
    {"LOGPEN_OVERLAY_PVT_SR", FIELD(LOGPEN_OVERLAY_PVT_SR), kPen, 1, Block::kPivots, 0, PenDefault(PS_SOLID, 1, RGB(218, 165, 32))},
    {"LOGPEN_OVERLAY_PVT_FR", FIELD(LOGPEN_OVERLAY_PVT_FR), kPen, 1, Block::kPivots, 0, PenDefault(PS_SOLID, 1, RGB(255, 255, 0))},
    {"LOGPEN_OVERLAY_PVT_PP", FIELD(LOGPEN_OVERLAY_PVT_PP), kPen, 1, Block::kPivots, 0, PenDefault(PS_SOLID, 1, RGB(255, 0, 0))},
    {"LOGPEN_OVERLAY_PVT_FS", FIELD(LOGPEN_OVERLAY_PVT_FS), kPen, 1, Block::kPivots, 0, PenDefault(PS_SOLID, 1, RGB(255, 255, 0))},
    {"LOGPEN_OVERLAY_PVT_SS", FIELD(LOGPEN_OVERLAY_PVT_SS), kPen, 1, Block::kPivots, 0, PenDefault(PS_SOLID, 1, RGB(218, 165, 32))},
    {"BOOL_OVERLAY_SHOW_MA", FIELD(BOOL_OVERLAY_SHOW_MA), kLittleBool, 1, Block::kMovingAverages, kShowFlag, Values({0})},
    {"BOOL_OVERLAY_SHOW_MA_1", FIELD(BOOL_OVERLAY_SHOW_MA_1), kLittleBool, 1, Block::kMovingAverages, 0, Values({1})},
    {"BOOL_OVERLAY_SHOW_MA_2", FIELD(BOOL_OVERLAY_SHOW_MA_2), kLittleBool, 1, Block::kMovingAverages, 0, Values({1})},
    {"BOOL_OVERLAY_SHOW_MA_3", FIELD(BOOL_OVERLAY_SHOW_MA_3), kLittleBool, 1, Block::kMovingAverages, 0, Values({0})},
    {"BOOL_OVERLAY_SHOW_MA_4", FIELD(BOOL_OVERLAY_SHOW_MA_4), kLittleBool, 1, Block::kMovingAverages, 0, Values({0})},
    {"BOOL_OVERLAY_SHOW_MA_5", FIELD(BOOL_OVERLAY_SHOW_MA_5), kLittleBool, 1, Block::kMovingAverages, 0, Values({0})},
    {"BOOL_OVERLAY_SHOW_MA_6", FIELD(BOOL_OVERLAY_SHOW_MA_6), kLittleBool, 1, Block::kMovingAverages, 0, Values({0})},
    {"BOOL_OVERLAY_SHOW_MAX", FIELD(BOOL_OVERLAY_SHOW_MAX), kLittleBool, 1, Block::kMovingAverages, kShowFlag, Values({0})},
    {"VAL_OVERLAY_MA_TYPE_1", FIELD(VAL_OVERLAY_MA_TYPE_1), kInt, 1, Block::kMovingAverages, 0, Values({0})},
    {"VAL_OVERLAY_MA_TYPE_2", FIELD(VAL_OVERLAY_MA_TYPE_2), kInt, 1, Block::kMovingAverages, 0, Values({0})},
    {"VAL_OVERLAY_MA_TYPE_3", FIELD(VAL_OVERLAY_MA_TYPE_3), kInt, 1, Block::kMovingAverages, 0, Values({0})},
    {"VAL_OVERLAY_MA_TYPE_4", FIELD(VAL_OVERLAY_MA_TYPE_4), kInt, 1, Block::kMovingAverages, 0, Values({0})},
    {"VAL_OVERLAY_MA_TYPE_5", FIELD(VAL_OVERLAY_MA_TYPE_5), kInt, 1, Block::kMovingAverages, 0, Values({0})},
    {"VAL_OVERLAY_MA_TYPE_6", FIELD(VAL_OVERLAY_MA_TYPE_6), kInt, 1, Block::kMovingAverages, 0, Values({0})},
    {"VAL_OVERLAY_MA_DATA_1", FIELD(VAL_OVERLAY_MA_DATA_1), kInt, 1, Block::kMovingAverages, 0, Values({3})},
    {"VAL_OVERLAY_MA_DATA_2", FIELD(VAL_OVERLAY_MA_DATA_2), kInt, 1, Block::kMovingAverages, 0, Values({3})},
    {"VAL_OVERLAY_MA_DATA_3", FIELD(VAL_OVERLAY_MA_DATA_3), kInt, 1, Block::kMovingAverages, 0, Values({3})},
    {"VAL_OVERLAY_MA_DATA_4", FIELD(VAL_OVERLAY_MA_DATA_4), kInt, 1, Block::kMovingAverages, 0, Values({3})},
    {"VAL_OVERLAY_MA_DATA_5", FIELD(VAL_OVERLAY_MA_DATA_5), kInt, 1, Block::kMovingAverages, 0, Values({3})},
    {"VAL_OVERLAY_MA_DATA_6", FIELD(VAL_OVERLAY_MA_DATA_6), kInt, 1, Block::kMovingAverages, 0, Values({3})},
    {"VAL_OVERLAY_MA_PERIOD_1", FIELD(VAL_OVERLAY_MA_PERIOD_1), kInt, 1, Block::kMovingAverages, kPeriod, Values({5})},
    {"VAL_OVERLAY_MA_PERIOD_2", FIELD(VAL_OVERLAY_MA_PERIOD_2), kInt, 1, Block::kMovingAverages, kPeriod, Values({10})},
    {"VAL_OVERLAY_MA_PERIOD_3", FIELD(VAL_OVERLAY_MA_PERIOD_3), kInt, 1, Block::kMovingAverages, kPeriod, Values({20})},
    {"VAL_OVERLAY_MA_PERIOD_4", FIELD(VAL_OVERLAY_MA_PERIOD_4), kInt, 1, Block::kMovingAverages, kPeriod, Values({30})},
    {"VAL_OVERLAY_MA_PERIOD_5", FIELD(VAL_OVERLAY_MA_PERIOD_5), kInt, 1, Block::kMovingAverages, kPeriod, Values({50})},
    {"VAL_OVERLAY_MA_PERIOD_6", FIELD(VAL_OVERLAY_MA_PERIOD_6), kInt, 1, Block::kMovingAverages, kPeriod, Values({60})},
    {"VAL_OVERLAY_MA_OFFSET_1", FIELD(VAL_OVERLAY_MA_OFFSET_1), kInt, 1, Block::kMovingAverages, 0, Values({0})},
    {"VAL_OVERLAY_MA_OFFSET_2", FIELD(VAL_OVERLAY_MA_OFFSET_2), kInt, 1, Block::kMovingAverages, 0, Values({0})},
    {"VAL_OVERLAY_MA_OFFSET_3", FIELD(VAL_OVERLAY_MA_OFFSET_3), kInt, 1, Block::kMovingAverages, 0, Values({0})},
    {"VAL_OVERLAY_MA_OFFSET_4", FIELD(VAL_OVERLAY_MA_OFFSET_4), kInt, 1, Block::kMovingAverages, 0, Values({0})},
    {"VAL_OVERLAY_MA_OFFSET_5", FIELD(VAL_OVERLAY_MA_OFFSET_5), kInt, 1, Block::kMovingAverages, 0, Values({0})},
    {"VAL_OVERLAY_MA_OFFSET_6", FIELD(VAL_OVERLAY_MA_OFFSET_6), kInt, 1, Block::kMovingAverages, 0, Values({0})},
    {"LOGPEN_OVERLAY_MA_1", FIELD(LOGPEN_OVERLAY_MA_1), kPen, 1, Block::kMovingAverages, 0, PenDefault(PS_SOLID, 1, RGB(178, 34, 34))},
    {"LOGPEN_OVERLAY_MA_2", FIELD(LOGPEN_OVERLAY_MA_2), kPen, 1, Block::kMovingAverages, 0, PenDefault(PS_SOLID, 1, RGB(138, 43, 226))},
    {"LOGPEN_OVERLAY_MA_3", FIELD(LOGPEN_OVERLAY_MA_3), kPen, 1, Block::kMovingAverages, 0, PenDefault(PS_SOLID, 1, RGB(238, 130, 238))},
    {"LOGPEN_OVERLAY_MA_4", FIELD(LOGPEN_OVERLAY_MA_4), kPen, 1, Block::kMovingAverages, 0, PenDefault(PS_SOLID, 1, RGB(255, 165, 0))},
    {"LOGPEN_OVERLAY_MA_5", FIELD(LOGPEN_OVERLAY_MA_5), kPen, 1, Block::kMovingAverages, 0, PenDefault(PS_SOLID, 1, RGB(165, 42, 42))},
    {"LOGPEN_OVERLAY_MA_6", FIELD(LOGPEN_OVERLAY_MA_6), kPen, 1, Block::kMovingAverages, 0, PenDefault(PS_SOLID, 1, RGB(255, 255, 0))},
    {"VAL_OVERLAY_MAX_PERIOD", FIELD(VAL_OVERLAY_MAX_PERIOD), kInt, 1, Block::kMovingAverages, kPeriod, Values({20})},
    {"VAL_OVERLAY_MAX_POWER", FIELD(VAL_OVERLAY_MAX_POWER), kDouble, 1, Block::kMovingAverages, 0, Values({0.5})},
    {"LOGPEN_OVERLAY_MAX", FIELD(LOGPEN_OVERLAY_MAX), kPen, 1, Block::kMovingAverages, 0, PenDefault(PS_SOLID, 1, RGB(72, 61, 139))},
    {"BOOL_OVERLAY_SHOW_BB", FIELD(BOOL_OVERLAY_SHOW_BB), kLittleBool, 1, Block::kBollinger, kShowFlag, Values({0})},
    {"VAL_OVERLAY_BB_PERIOD", FIELD(VAL_OVERLAY_BB_PERIOD), kInt, 1, Block::kBollinger, kPeriod, Values({20})},
    {"VAL_OVERLAY_BB_TYPE", FIELD(VAL_OVERLAY_BB_TYPE), kInt, 1, Block::kBollinger, 0, Values({0})},
    {"VAL_OVERLAY_BB_DATA", FIELD(VAL_OVERLAY_BB_DATA), kInt, 1, Block::kBollinger, 0, Values({3})},
    {"VAL_OVERLAY_BB_DEVIATION", FIELD(VAL_OVERLAY_BB_DEVIATION), kInt, 1, Block::kBollinger, 0, Values({200})},
    {"LOGPEN_OVERLAY_BB_UPPER", FIELD(LOGPEN_OVERLAY_BB_UPPER), kPen, 1, Block::kBollinger, 0, PenDefault(PS_SOLID, 1, RGB(0, 0, 205))},
    {"LOGPEN_OVERLAY_BB_MIDDLE", FIELD(LOGPEN_OVERLAY_BB_MIDDLE), kPen, 1, Block::kBollinger, 0, PenDefault(PS_SOLID, 1, RGB(255, 0, 0))},
    {"LOGPEN_OVERLAY_BB_LOWER", FIELD(LOGPEN_OVERLAY_BB_LOWER), kPen, 1, Block::kBollinger, 0, PenDefault(PS_SOLID, 1, RGB(0, 0, 205))},
    {"BOOL_OVERLAY_SHOW_MAC", FIELD(BOOL_OVERLAY_SHOW_MAC), kLittleBool, 1, Block::kChannels, kShowFlag, Values({0})},
    {"BOOL_OVERLAY_SHOW_MAC_10X8", FIELD(BOOL_OVERLAY_SHOW_MAC_10X8), kLittleBool, 1, Block::kChannels, 0, Values({1})},
    {"VAL_OVERLAY_MAC_10X8_TYPE_1", FIELD(VAL_OVERLAY_MAC_10X8_TYPE_1), kInt, 1, Block::kChannels, 0, Values({0})},
    {"VAL_OVERLAY_MAC_10X8_TYPE_2", FIELD(VAL_OVERLAY_MAC_10X8_TYPE_2), kInt, 1, Block::kChannels, 0, Values({0})},
    {"VAL_OVERLAY_MAC_10X8_Data_1", FIELD(VAL_OVERLAY_MAC_10X8_Data_1), kInt, 1, Block::kChannels, 0, Values({1})},
    {"VAL_OVERLAY_MAC_10X8_Data_2", FIELD(VAL_OVERLAY_MAC_10X8_Data_2), kInt, 1, Block::kChannels, 0, Values({2})},
    {"LOGPEN_OVERLAY_MAC_10X8_1", FIELD(LOGPEN_OVERLAY_MAC_10X8_1), kPen, 1, Block::kChannels, 0, PenDefault(PS_SOLID, 1, RGB(221, 160, 221))},
    {"LOGPEN_OVERLAY_MAC_10X8_2", FIELD(LOGPEN_OVERLAY_MAC_10X8_2), kPen, 1, Block::kChannels, 0, PenDefault(PS_SOLID, 1, RGB(250, 128, 114))},
    {"BOOL_OVERLAY_SHOW_MAC_3X3", FIELD(BOOL_OVERLAY_SHOW_MAC_3X3), kLittleBool, 1, Block::kChannels, 0, Values({0})},
    {"VAL_OVERLAY_MAC_3X3_TYPE_1", FIELD(VAL_OVERLAY_MAC_3X3_TYPE_1), kInt, 1, Block::kChannels, 0, Values({0})},
    {"VAL_OVERLAY_MAC_3X3_TYPE_2", FIELD(VAL_OVERLAY_MAC_3X3_TYPE_2), kInt, 1, Block::kChannels, 0, Values({0})},
    {"VAL_OVERLAY_MAC_3X3_Data_1", FIELD(VAL_OVERLAY_MAC_3X3_Data_1), kInt, 1, Block::kChannels, 0, Values({1})},
    {"VAL_OVERLAY_MAC_3X3_Data_2", FIELD(VAL_OVERLAY_MAC_3X3_Data_2), kInt, 1, Block::kChannels, 0, Values({2})},
    {"LOGPEN_OVERLAY_MAC_3X3_1", FIELD(LOGPEN_OVERLAY_MAC_3X3_1), kPen, 1, Block::kChannels, 0, PenDefault(PS_SOLID, 1, RGB(46, 139, 87))},
    {"LOGPEN_OVERLAY_MAC_3X3_2", FIELD(LOGPEN_OVERLAY_MAC_3X3_2), kPen, 1, Block::kChannels, 0, PenDefault(PS_SOLID, 1, RGB(0, 0, 205))},
    {"BOOL_OVERLAY_SHOW_DON", FIELD(BOOL_OVERLAY_SHOW_DON), kLittleBool, 1, Block::kDonchian, kShowFlag, Values({0})},
    {"VAL_OVERLAY_DON_PERIOD", FIELD(VAL_OVERLAY_DON_PERIOD), kInt, 1, Block::kDonchian, kPeriod, Values({14})},
    {"LOGPEN_OVERLAY_DON_UPPER", FIELD(LOGPEN_OVERLAY_DON_UPPER), kPen, 1, Block::kDonchian, 0, PenDefault(PS_SOLID, 1, RGB(188, 143, 143))},
    {"LOGPEN_OVERLAY_DON_LOWER", FIELD(LOGPEN_OVERLAY_DON_LOWER), kPen, 1, Block::kDonchian, 0, PenDefault(PS_SOLID, 1, RGB(138, 43, 226))},
    {"BOOL_OVERLAY_SHOW_PSAR", FIELD(BOOL_OVERLAY_SHOW_PSAR), kLittleBool, 1, Block::kParabolicSar, kShowFlag, Values({0})},
    {"VAL_OVERLAY_PSAR_STYLE", FIELD(VAL_OVERLAY_PSAR_STYLE), kInt, 1, Block::kParabolicSar, 0, Values({3})},
    {"VAL_OVERLAY_PSAR_INIT_ACC", FIELD(VAL_OVERLAY_PSAR_INIT_ACC), kInt, 1, Block::kParabolicSar, 0, Values({20})},
    {"VAL_OVERLAY_PSAR_ADD_ACC", FIELD(VAL_OVERLAY_PSAR_ADD_ACC), kInt, 1, Block::kParabolicSar, 0, Values({20})},
    {"VAL_OVERLAY_PSAR_LIMIT_ACC", FIELD(VAL_OVERLAY_PSAR_LIMIT_ACC), kInt, 1, Block::kParabolicSar, 0, Values({200})},
    {"COLOR_OVERLAY_PSAR", FIELD(COLOR_OVERLAY_PSAR), kColor, 1, Block::kParabolicSar, 0, Values({RGB(255, 0, 0)})},
    {"BOOL_OVERLAY_SHOW_VOLBP", FIELD(BOOL_OVERLAY_SHOW_VOLBP), kLittleBool, 1, Block::kVolumeByPrice, kShowFlag, Values({0})},
    {"COLOR_OVERLAY_VOLBP_VOLUME_UP", FIELD(COLOR_OVERLAY_VOLBP_VOLUME_UP), kColor, 1, Block::kVolumeByPrice, 0, Values({RGB(0, 128, 0)})},
    {"COLOR_OVERLAY_VOLBP_VOLUME_DOWN", FIELD(COLOR_OVERLAY_VOLBP_VOLUME_DOWN), kColor, 1, Block::kVolumeByPrice, 0, Values({RGB(0, 100, 0)})},
    {"VAL_VOLBP_BAR_NUMBER", FIELD(VAL_VOLBP_BAR_NUMBER), kInt, 1, Block::kVolumeByPrice, 0, Values({40})},
    {"VAL_VOLBP_BAR_LENGTH", FIELD(VAL_VOLBP_BAR_LENGTH), kInt, 1, Block::kVolumeByPrice, 0, Values({30})},
    {"BOOL_OVERLAY_SHOW_ZZ", FIELD(BOOL_OVERLAY_SHOW_ZZ), kLittleBool, 1, Block::kZigZag, kShowFlag, Values({0})},
    {"COLOR_OVERLAY_ZZ_ARROW", FIELD(COLOR_OVERLAY_ZZ_ARROW), kColor, 1, Block::kZigZag, 0, Values({RGB(240, 255, 255)})},
    {"VAL_OVERLAY_ZZ_SHOW_ARROW", FIELD(VAL_OVERLAY_ZZ_SHOW_ARROW), kInt, 1, Block::kZigZag, 0, Values({1})},
    {"BOOL_OVERLAY_SHOW_ZZ_RETRACE", FIELD(BOOL_OVERLAY_SHOW_ZZ_RETRACE), kLittleBool, 1, Block::kZigZag, 0, Values({1})},
    {"BOOL_OVERLAY_SHOW_ZZ_ALTRETRACE", FIELD(BOOL_OVERLAY_SHOW_ZZ_ALTRETRACE), kLittleBool, 1, Block::kZigZag, 0, Values({0})},
    {"BOOL_OVERLAY_SHOW_ZZ_PERC", FIELD(BOOL_OVERLAY_SHOW_ZZ_PERC), kLittleBool, 1, Block::kZigZag, 0, Values({0})},
    {"VAL_OVERLAY_ZZ_CHANGE", FIELD(VAL_OVERLAY_ZZ_CHANGE), kDouble, 1, Block::kZigZag, 0, Values({5})},
    {"VAL_OVERLAY_ZZ_NUM_ALT_LINES", FIELD(VAL_OVERLAY_ZZ_NUM_ALT_LINES), kInt, 1, Block::kZigZag, 0, Values({2})},
    {"VAL_OVERLAY_ZZ_UPPER", FIELD(VAL_OVERLAY_ZZ_UPPER), kDouble, 1, Block::kZigZag, 0, Values({8})},
    {"VAL_OVERLAY_ZZ_LOWER", FIELD(VAL_OVERLAY_ZZ_LOWER), kDouble, 1, Block::kZigZag, 0, Values({2})},
    {"LOGPEN_OVERLAY_ZZ", FIELD(LOGPEN_OVERLAY_ZZ), kPen, 1, Block::kZigZag, 0, PenDefault(PS_SOLID, 1, RGB(240, 255, 255))},
    {"LOGPEN_OVERLAY_ZZ2", FIELD(LOGPEN_OVERLAY_ZZ2), kPen, 1, Block::kZigZag, 0, PenDefault(PS_DOT, 1, RGB(240, 255, 255))},
    {"LOGPEN_OVERLAY_ZZ3", FIELD(LOGPEN_OVERLAY_ZZ3), kPen, 1, Block::kZigZag, 0, PenDefault(PS_DOT, 1, RGB(188, 143, 143))},
    {"FONT_OVERLAY_ZZ", FIELD(FONT_OVERLAY_ZZ), kFont, 1, Block::kZigZag, 0, FontDefault(70, 0)},
    {"COLOR_OVERLAY_ZZ_FONT", FIELD(COLOR_OVERLAY_ZZ_FONT), kColor, 1, Block::kZigZag, 0, Values({RGB(240, 255, 255)})},
    {"VAL_OVERLAY_ZZ_SHOW_TEXT", FIELD(VAL_OVERLAY_ZZ_SHOW_TEXT), kBoolLowByte, 1, Block::kZigZag, 0, Values({1})},
    {"BOOL_OVERLAY_SHOW_ALLIGATOR", FIELD(BOOL_OVERLAY_SHOW_ALLIGATOR), kLittleBool, 1, Block::kAlligator, kShowFlag, Values({0})},
    {"VAL_OVERLAY_ALL_PERIOD_JAWS", FIELD(VAL_OVERLAY_ALL_PERIOD_JAWS), kInt, 1, Block::kAlligator, kPeriod, Values({13})},
    {"VAL_OVERLAY_ALL_PERIOD_TEETH", FIELD(VAL_OVERLAY_ALL_PERIOD_TEETH), kInt, 1, Block::kAlligator, kPeriod, Values({8})},
    {"VAL_OVERLAY_ALL_PERIOD_LIPS", FIELD(VAL_OVERLAY_ALL_PERIOD_LIPS), kInt, 1, Block::kAlligator, kPeriod, Values({5})},
    {"VAL_OVERLAY_ALL_OFFSET_JAWS", FIELD(VAL_OVERLAY_ALL_OFFSET_JAWS), kInt, 1, Block::kAlligator, 0, Values({8})},
    {"VAL_OVERLAY_ALL_OFFSET_TEETH", FIELD(VAL_OVERLAY_ALL_OFFSET_TEETH), kInt, 1, Block::kAlligator, 0, Values({5})},
    {"VAL_OVERLAY_ALL_OFFSET_LIPS", FIELD(VAL_OVERLAY_ALL_OFFSET_LIPS), kInt, 1, Block::kAlligator, 0, Values({2})},
    {"VAL_OVERLAY_ALL_TYPE", FIELD(VAL_OVERLAY_ALL_TYPE), kInt, 1, Block::kAlligator, 0, Values({2})},
    {"VAL_OVERLAY_ALL_DATA", FIELD(VAL_OVERLAY_ALL_DATA), kInt, 1, Block::kAlligator, 0, Values({3})},
    {"LOGPEN_OVERLAY_ALL_JAWS", FIELD(LOGPEN_OVERLAY_ALL_JAWS), kPen, 1, Block::kAlligator, 0, PenDefault(PS_SOLID, 1, RGB(0, 0, 255))},
    {"LOGPEN_OVERLAY_ALL_TEETH", FIELD(LOGPEN_OVERLAY_ALL_TEETH), kPen, 1, Block::kAlligator, 0, PenDefault(PS_SOLID, 1, RGB(255, 0, 0))},
    {"LOGPEN_OVERLAY_ALL_LIPS", FIELD(LOGPEN_OVERLAY_ALL_LIPS), kPen, 1, Block::kAlligator, 0, PenDefault(PS_SOLID, 1, RGB(0, 255, 0))},
    {"BOOL_OVERLAY_SHOW_KLT", FIELD(BOOL_OVERLAY_SHOW_KLT), kLittleBool, 1, Block::kKeltner, kShowFlag, Values({0})},
    {"VAL_OVERLAY_KLT_PERIOD", FIELD(VAL_OVERLAY_KLT_PERIOD), kInt, 1, Block::kKeltner, kPeriod, Values({20})},
    {"VAL_OVERLAY_KLT_PERIODATR", FIELD(VAL_OVERLAY_KLT_PERIODATR), kInt, 1, Block::kKeltner, kPeriod, Values({14})},
    {"VAL_OVERLAY_KLT_MULT", FIELD(VAL_OVERLAY_KLT_MULT), kDouble, 1, Block::kKeltner, 0, Values({2.5})},
    {"VAL_OVERLAY_KLT_WHICH", FIELD(VAL_OVERLAY_KLT_WHICH), kInt, 1, Block::kKeltner, 0, Values({0})},
    {"VAL_OVERLAY_KLT_TYPE", FIELD(VAL_OVERLAY_KLT_TYPE), kInt, 1, Block::kKeltner, 0, Values({0})},
    {"LOGPEN_OVERLAY_KLT_UPPER", FIELD(LOGPEN_OVERLAY_KLT_UPPER), kPen, 1, Block::kKeltner, 0, PenDefault(PS_SOLID, 1, RGB(0, 0, 255))},
    {"LOGPEN_OVERLAY_KLT_MIDDLE", FIELD(LOGPEN_OVERLAY_KLT_MIDDLE), kPen, 1, Block::kKeltner, 0, PenDefault(PS_SOLID, 1, RGB(255, 0, 0))},
    {"LOGPEN_OVERLAY_KLT_LOWER", FIELD(LOGPEN_OVERLAY_KLT_LOWER), kPen, 1, Block::kKeltner, 0, PenDefault(PS_SOLID, 1, RGB(0, 0, 255))},
    {"BOOL_OVERLAY_SHOW_RLGL", FIELD(BOOL_OVERLAY_SHOW_RLGL), kLittleBool, 1, Block::kRlgl, kShowFlag, Values({1})},
    {"VAL_OVERLAY_RLGL_PERIOD", FIELD(VAL_OVERLAY_RLGL_PERIOD), kInt, 1, Block::kRlgl, kPeriod, Values({28})},
    {"BOOL_OVERLAY_RLGL_HIST", FIELD(BOOL_OVERLAY_RLGL_HIST), kLittleBool, 1, Block::kRlgl, 0, Values({1})},
    {"BOOL_OVERLAY_RLGL_SHOWBLUE", FIELD(BOOL_OVERLAY_RLGL_SHOWBLUE), kInt, 1, Block::kRlgl, 0, Values({2})},
    {"VAL_OVERLAY_RLGL_NUMBARS", FIELD(VAL_OVERLAY_RLGL_NUMBARS), kInt, 1, Block::kRlgl, 0, Values({5})},
    {"VAL_OVERLAY_RLGL_FORMULA", FIELD(VAL_OVERLAY_RLGL_FORMULA), kInt, 1, Block::kRlgl, 0, Values({0})},
    {"VAL_OVERLAY_RLGL_STYLE", FIELD(VAL_OVERLAY_RLGL_STYLE), kInt, 1, Block::kRlgl, 0, Values({4})},
    {"BOOL_RLGL_FILTER_1", FIELD(BOOL_RLGL_FILTER_1), kLittleBool, 1, Block::kRlgl, 0, Values({0})},
    {"BOOL_RLGL_FILTER_2", FIELD(BOOL_RLGL_FILTER_2), kLittleBool, 1, Block::kRlgl, 0, Values({0})},
    {"BOOL_RLGL_FILTER_3", FIELD(BOOL_RLGL_FILTER_3), kLittleBool, 1, Block::kRlgl, 0, Values({0})},
    {"BOOL_OVERLAY_RLGL_FILTER4", FIELD(BOOL_OVERLAY_RLGL_FILTER4), kLittleBool, 1, Block::kRlgl, 0, Values({0})},
    {"COLOR_OVERLAY_RLGL_BLUE", FIELD(COLOR_OVERLAY_RLGL_BLUE), kColor, 1, Block::kRlgl, 0, Values({RGB(30, 144, 255)})},
    {"COLOR_OVERLAY_RLGL_RED", FIELD(COLOR_OVERLAY_RLGL_RED), kColor, 1, Block::kRlgl, 0, Values({RGB(255, 0, 0)})},
    {"COLOR_OVERLAY_RLGL_YELLOW", FIELD(COLOR_OVERLAY_RLGL_YELLOW), kColor, 1, Block::kRlgl, 0, Values({RGB(255, 255, 0)})},
    {"COLOR_OVERLAY_RLGL_GREEN", FIELD(COLOR_OVERLAY_RLGL_GREEN), kColor, 1, Block::kRlgl, 0, Values({RGB(0, 255, 0)})},
    {"COLOR_OVERLAY_RLGL_ARROW", FIELD(COLOR_OVERLAY_RLGL_ARROW), kColor, 1, Block::kRlgl, 0, Values({RGB(255, 0, 0)})},
    {"VAL_OVERLAY_RLGL_SHOW_ARROW", FIELD(VAL_OVERLAY_RLGL_SHOW_ARROW), kInt, 1, Block::kRlgl, 0, Values({1})},
    {"VAL_OVERLAY_RLGL_ARROW_NUMBAR", FIELD(VAL_OVERLAY_RLGL_ARROW_NUMBAR), kInt, 1, Block::kRlgl, 0, Values({3})},
    {"BOOL_OVERLAY_RLGL_BARSBEFORE", FIELD(BOOL_OVERLAY_RLGL_BARSBEFORE), kLittleBool, 1, Block::kRlgl, 0, Values({0})},
    {"BOOL_OVERLAY_RLGL_FLOP", FIELD(BOOL_OVERLAY_RLGL_FLOP), kLittleBool, 1, Block::kRlgl, 0, Values({0})},
    {"VAL_OVERLAY_RLGL_BB_PERIOD", FIELD(VAL_OVERLAY_RLGL_BB_PERIOD), kInt, 1, Block::kRlgl, kPeriod, Values({20})},
    {"VAL_OVERLAY_RLGL_BB_TYPE", FIELD(VAL_OVERLAY_RLGL_BB_TYPE), kInt, 1, Block::kRlgl, 0, Values({0})},
    {"VAL_OVERLAY_RLGL_BB_DATA", FIELD(VAL_OVERLAY_RLGL_BB_DATA), kInt, 1, Block::kRlgl, 0, Values({3})},
    {"VAL_OVERLAY_RLGL_BB_DEVIATION", FIELD(VAL_OVERLAY_RLGL_BB_DEVIATION), kInt, 1, Block::kRlgl, 0, Values({200})},
    {"VAL_OVERLAY_RLGL_KLT_PERIOD", FIELD(VAL_OVERLAY_RLGL_KLT_PERIOD), kInt, 1, Block::kRlgl, kPeriod, Values({20})},
    {"VAL_OVERLAY_RLGL_KLT_PERIODATR", FIELD(VAL_OVERLAY_RLGL_KLT_PERIODATR), kInt, 1, Block::kRlgl, kPeriod, Values({14})},
    {"VAL_OVERLAY_RLGL_KLT_ATRMULT", FIELD(VAL_OVERLAY_RLGL_KLT_ATRMULT), kDouble, 1, Block::kRlgl, 0, Values({2.5})},
    {"VAL_OVERLAY_RLGL_KLT_WHICH", FIELD(VAL_OVERLAY_RLGL_KLT_WHICH), kInt, 1, Block::kRlgl, 0, Values({0})},
    {"VAL_OVERLAY_RLGL_KLT_TYPE", FIELD(VAL_OVERLAY_RLGL_KLT_TYPE), kInt, 1, Block::kRlgl, 0, Values({0})},
    {"VAL_OVERLAY_RLGL_MAC10x8_TYPE1", FIELD(VAL_OVERLAY_RLGL_MAC10x8_TYPE1), kInt, 1, Block::kRlgl, 0, Values({0})},
    {"VAL_OVERLAY_RLGL_MAC10x8_TYPE2", FIELD(VAL_OVERLAY_RLGL_MAC10x8_TYPE2), kInt, 1, Block::kRlgl, 0, Values({0})},
    {"VAL_OVERLAY_RLGL_MAC10x8_DATA1", FIELD(VAL_OVERLAY_RLGL_MAC10x8_DATA1), kInt, 1, Block::kRlgl, 0, Values({1})},
    {"VAL_OVERLAY_RLGL_MAC10x8_DATA2", FIELD(VAL_OVERLAY_RLGL_MAC10x8_DATA2), kInt, 1, Block::kRlgl, 0, Values({2})},
    {"BOOL_OVERLAY_RLGL_SHOWBANDS", FIELD(BOOL_OVERLAY_RLGL_SHOWBANDS), kLittleBool, 1, Block::kRlgl, 0, Values({0})},
    {"PEN_OVERLAY_RLGL_BANDS", FIELD(PEN_OVERLAY_RLGL_BANDS), kPen, 1, Block::kRlgl, 0, PenDefault(PS_SOLID, 1, RGB(255, 255, 0))},
    {"BOOL_OVERLAY_SHOW_ADV", FIELD(BOOL_OVERLAY_SHOW_ADV), kLittleBool, 1, Block::kAdvantage, kShowFlag, Values({0})},
    {"BOOL_OVERLAY_ADV_PERIOD", FIELD(BOOL_OVERLAY_ADV_PERIOD), kInt, 1, Block::kAdvantage, kPeriod, Values({5})},
    {"BOOL_OVERLAY_ADV_PERIOD2", FIELD(BOOL_OVERLAY_ADV_PERIOD2), kInt, 1, Block::kAdvantage, kPeriod, Values({10})},
    {"LOGPEN_OVERLAY_ADV_1", FIELD(LOGPEN_OVERLAY_ADV_1), kPen, 1, Block::kAdvantage, 0, PenDefault(PS_SOLID, 1, RGB(0, 0, 255))},
    {"LOGPEN_OVERLAY_ADV_2", FIELD(LOGPEN_OVERLAY_ADV_2), kPen, 1, Block::kAdvantage, 0, PenDefault(PS_SOLID, 1, RGB(255, 255, 255))},
    {"COLOR_OVERLAY_ADV_ARROW", FIELD(COLOR_OVERLAY_ADV_ARROW), kColor, 1, Block::kAdvantage, 0, Values({RGB(0, 0, 255)})},
    {"BOOL_OVERLAY_ADV_SHOW_ARROW", FIELD(BOOL_OVERLAY_ADV_SHOW_ARROW), kInt, 1, Block::kAdvantage, 0, Values({1})},
    {"BOOL_OVERLAY_SHOW_RBN", FIELD(BOOL_OVERLAY_SHOW_RBN), kLittleBool, 1, Block::kRibbon, kShowFlag, Values({0})},
    {"VAL_OVERLAY_RBN_BASE", FIELD(VAL_OVERLAY_RBN_BASE), kInt, 1, Block::kRibbon, kPeriod, Values({5})},
    {"BOOL_OVERLAY_RBN_ARITH_OR_GEO", FIELD(BOOL_OVERLAY_RBN_ARITH_OR_GEO), kLittleBool, 1, Block::kRibbon, 0, Values({1})},
    {"VAL_OVERLAY_RBN_INCR_MULT", FIELD(VAL_OVERLAY_RBN_INCR_MULT), kInt, 1, Block::kRibbon, 0, Values({10})},
    {"LOGPEN_OVERLAY_RBN_FAST", FIELD(LOGPEN_OVERLAY_RBN_FAST), kPen, 1, Block::kRibbon, 0, PenDefault(PS_SOLID, 1, RGB(255, 255, 0))},
    {"LOGPEN_OVERLAY_RBN_SLOW", FIELD(LOGPEN_OVERLAY_RBN_SLOW), kPen, 1, Block::kRibbon, 0, PenDefault(PS_SOLID, 1, RGB(255, 0, 0))},
    {"BOOL_OVERLAY_SHOW_PAT", FIELD(BOOL_OVERLAY_SHOW_PAT), kLittleBool, 1, Block::kCandlePatterns, kShowFlag, Values({0})},
    {"VAL_PAT_WICK_PERCENT", FIELD(VAL_PAT_WICK_PERCENT), kDouble, 1, Block::kCandlePatterns, 0, Values({2})},
    {"VAL_PAT_BW_RATIO", FIELD(VAL_PAT_BW_RATIO), kInt, 1, Block::kCandlePatterns, 0, Values({1})},
    {"VAL_PAT_ENGULF_LENGTH", FIELD(VAL_PAT_ENGULF_LENGTH), kInt, 1, Block::kCandlePatterns, 0, Values({500})},
    {"VAL_PAT_PIERC_LENGTH", FIELD(VAL_PAT_PIERC_LENGTH), kInt, 1, Block::kCandlePatterns, 0, Values({1})},
    {"VAL_PAT_STAR_LENGTH", FIELD(VAL_PAT_STAR_LENGTH), kInt, 1, Block::kCandlePatterns, 0, Values({1})},
    {"VAL_PAT_STAR_MIN_LENGTH", FIELD(VAL_PAT_STAR_MIN_LENGTH), kInt, 1, Block::kCandlePatterns, 0, Values({500})},
    {"VAL_PAT_DOJI_MIN_LENGTH", FIELD(VAL_PAT_DOJI_MIN_LENGTH), kInt, 1, Block::kCandlePatterns, 0, Values({1})},
    {"VAL_PAT_CANDLE_LENGTH", FIELD(VAL_PAT_CANDLE_LENGTH), kInt, 1, Block::kCandlePatterns, 0, Values({500})},
    {"VAL_PAT_HARAMI_LENGTH", FIELD(VAL_PAT_HARAMI_LENGTH), kInt, 1, Block::kCandlePatterns, 0, Values({1})},
    {"VAL_PAT_HHM_SBMM", FIELD(VAL_PAT_HHM_SBMM), kInt, 1, Block::kCandlePatterns, 0, Values({500})},
    {"VAL_PAT_3WS3BC_LBMM", FIELD(VAL_PAT_3WS3BC_LBMM), kDouble, 1, Block::kCandlePatterns, 0, Values({2})},
    {"VAL_PAT_3OU3OD_SBMM", FIELD(VAL_PAT_3OU3OD_SBMM), kInt, 1, Block::kCandlePatterns, 0, Values({500})},
    {"VAL_PAT_3IU3ID_LBMM", FIELD(VAL_PAT_3IU3ID_LBMM), kInt, 1, Block::kCandlePatterns, 0, Values({1})},
    {"BOOL_PAT_HHM_ENABLED", FIELD(BOOL_PAT_HHM_ENABLED), kLittleBool, 1, Block::kCandlePatterns, 0, Values({1})},
    {"BOOL_PAT_SHOW_SS_HAMMER", FIELD(BOOL_PAT_SHOW_SS_HAMMER), kLittleBool, 1, Block::kCandlePatterns, 0, Values({1})},
    {"BOOL_PAT_SHOW_E_MSTAR", FIELD(BOOL_PAT_SHOW_E_MSTAR), kLittleBool, 1, Block::kCandlePatterns, 0, Values({1})},
    {"BOOL_PAT_SHOW_E_MDOJISTAR", FIELD(BOOL_PAT_SHOW_E_MDOJISTAR), kLittleBool, 1, Block::kCandlePatterns, 0, Values({1})},
    {"BOOL_PAT_SHOW_DARK_PIERCING", FIELD(BOOL_PAT_SHOW_DARK_PIERCING), kLittleBool, 1, Block::kCandlePatterns, 0, Values({1})},
    {"BOOL_PAT_SHOW_ENGULF", FIELD(BOOL_PAT_SHOW_ENGULF), kLittleBool, 1, Block::kCandlePatterns, 0, Values({1})},
    {"BOOL_PAT_SHOW_3OUT", FIELD(BOOL_PAT_SHOW_3OUT), kLittleBool, 1, Block::kCandlePatterns, 0, Values({1})},
    {"BOOL_PAT_SHOW_HARMI", FIELD(BOOL_PAT_SHOW_HARMI), kLittleBool, 1, Block::kCandlePatterns, 0, Values({1})},
    {"BOOL_PAT_SHOW_3IN", FIELD(BOOL_PAT_SHOW_3IN), kLittleBool, 1, Block::kCandlePatterns, 0, Values({1})},
    {"BOOL_PAT_SHOW_3BLACK_WHITE", FIELD(BOOL_PAT_SHOW_3BLACK_WHITE), kLittleBool, 1, Block::kCandlePatterns, 0, Values({1})},
    {"BOOL_PAT_USE_HIGHLIGHT", FIELD(BOOL_PAT_USE_HIGHLIGHT), kLittleBool, 1, Block::kCandlePatterns, 0, Values({1})},
    {"BOOL_PAT_ABBREVIATE", FIELD(BOOL_PAT_ABBREVIATE), kLittleBool, 1, Block::kCandlePatterns, 0, Values({0})},
    {"BOOL_PAT_FILTER_REV", FIELD(BOOL_PAT_FILTER_REV), kLittleBool, 1, Block::kCandlePatterns, 0, Values({0})},
    {"BOOL_PAT_FILTER_ONEFOR", FIELD(BOOL_PAT_FILTER_ONEFOR), kLittleBool, 1, Block::kCandlePatterns, 0, Values({1})},
    {"BOOL_PAT_SHOW_MA", FIELD(BOOL_PAT_SHOW_MA), kLittleBool, 1, Block::kCandlePatterns, 0, Values({0})},
    {"VAL_PAT_TYPE_MA", FIELD(VAL_PAT_TYPE_MA), kInt, 1, Block::kCandlePatterns, 0, Values({0})},
    {"VAL_PAT_DATA_MA", FIELD(VAL_PAT_DATA_MA), kInt, 1, Block::kCandlePatterns, 0, Values({3})},
    {"VAL_PAT_PERIOD_MA", FIELD(VAL_PAT_PERIOD_MA), kInt, 1, Block::kCandlePatterns, kPeriod, Values({14})},
    {"PEN_OVERLAY_PAT_MA", FIELD(PEN_OVERLAY_PAT_MA), kPen, 1, Block::kCandlePatterns, 0, PenDefault(PS_SOLID, 1, RGB(255, 245, 238))},
    {"VAL_PAT_TYPE_MA2", FIELD(VAL_PAT_TYPE_MA2), kInt, 1, Block::kCandlePatterns, 0, Values({0})},
    {"VAL_PAT_DATA_MA2", FIELD(VAL_PAT_DATA_MA2), kInt, 1, Block::kCandlePatterns, 0, Values({3})},
    {"VAL_PAT_PERIOD_MA2", FIELD(VAL_PAT_PERIOD_MA2), kInt, 1, Block::kCandlePatterns, kPeriod, Values({28})},
    {"PEN_OVERLAY_PAT_MA2", FIELD(PEN_OVERLAY_PAT_MA2), kPen, 1, Block::kCandlePatterns, 0, PenDefault(PS_SOLID, 1, RGB(144, 238, 144))},
    {"VAL_PAT_SHOW_ARROW", FIELD(VAL_PAT_SHOW_ARROW), kInt, 1, Block::kCandlePatterns, 0, Values({1})},
    {"COLOR_OVERLAY_PAT_ARROW", FIELD(COLOR_OVERLAY_PAT_ARROW), kColor, 1, Block::kCandlePatterns, 0, Values({RGB(240, 255, 255)})},
    {"FONT_OVERLAY_PAT", FIELD(FONT_OVERLAY_PAT), kFont, 1, Block::kCandlePatterns, 0, FontDefault(70, 0)},
    {"COLOR_OVERLAY_PAT_FONT", FIELD(COLOR_OVERLAY_PAT_FONT), kColor, 1, Block::kCandlePatterns, 0, Values({RGB(240, 255, 255)})},
    {"BOOL_PAT_SHOW_TXT", FIELD(BOOL_PAT_SHOW_TXT), kLittleBool, 1, Block::kCandlePatterns, 0, Values({1})},
    {"PEN_OVERLAY_PAT_HIGHLIGHT", FIELD(PEN_OVERLAY_PAT_HIGHLIGHT), kPen, 1, Block::kCandlePatterns, 0, PenDefault(PS_DOT, 1, RGB(240, 255, 255))},
};
// clang-format on

#undef FIELD

constexpr bool SettingSizesMatch()
{
    for (const SettingField& f : kSettingFields) {
        if (f.count < 1 || f.size != ElementWidth(f.type) * static_cast<std::size_t>(f.count)) return false;
    }
    return true;
}
static_assert(SettingSizesMatch(), "a setting's memory size disagrees with its type and count");

#define FLD(name) offsetof(ChartPrefsData, name), sizeof(ChartPrefsData::name)
#define ELEM(name, i) \
    offsetof(ChartPrefsData, name) + (i) * sizeof(ChartPrefsData::name[0]), sizeof(ChartPrefsData::name[0])

// clang-format off
constexpr BlockEntry kBlockLayout[] = {
    {0, 9, 0, BlockItem::kStartMarker, 0, 0},
    {9, 4, 0, BlockItem::kRaw, FLD(COLOR_RULER_BG)},
    {13, 4, 0, BlockItem::kRaw, FLD(COLOR_RULER_FG)},
    {17, 4, 0, BlockItem::kRaw, FLD(COLOR_CHART_BACKGROUND)},
    {21, 4, 0, BlockItem::kRaw, FLD(unkeyedChartColor)},
    {25, 4, 0, BlockItem::kRaw, FLD(COLOR_CHART_TICK)},
    {29, 4, 0, BlockItem::kRaw, FLD(COLOR_CHART_TICK_HIGHER)},
    {33, 4, 0, BlockItem::kRaw, FLD(COLOR_CHART_TICK_LOWER)},
    {37, 4, 0, BlockItem::kRaw, FLD(COLOR_CHART_TICK_DAYS)},
    {41, 4, 0, BlockItem::kRaw, FLD(COLOR_CHART_TICK_DAYS2)},
    {45, 4, 0, BlockItem::kRaw, FLD(COLOR_CHART_TICK_HIGHLIGHT)},
    {49, 4, 0, BlockItem::kRaw, FLD(COLOR_CHART_GRID_LINES)},
    {53, 16, 0, BlockItem::kRaw, FLD(PEN_CHART_GRID)},
    {69, 16, 0, BlockItem::kRaw, FLD(PEN_CHART_LAST_LINE)},
    {85, 16, 0, BlockItem::kRaw, FLD(PEN_CHART_CURSOR_LINE)},
    {101, 16, 0, BlockItem::kRaw, FLD(PEN_CHART_XX)},
    {117, 60, 0, BlockItem::kFont, FLD(FONT_RULER_FG)},
    {177, 8, 0, BlockItem::kBool8, FLD(BOOL_CHART_SCALE_LOG)},
    {185, 8, 0, BlockItem::kBool8, FLD(BOOL_CHART_H_SCALE_AUTO)},
    {193, 1, 0, BlockItem::kBool8, FLD(BOOL_CHART_SCALE_AUTO)},
    {194, 8, 0, BlockItem::kBool8, FLD(BOOL_CHART_PROP_WIDTH)},
    {202, 8, 31, BlockItem::kBool8, FLD(BOOL_CHART_USE_HEIKIN)},
    {210, 4, 0, BlockItem::kRaw, FLD(VAL_CHART_SHOW_LAST_LINE)},
    {214, 4, 0, BlockItem::kRaw, FLD(VAL_CHART_SHOW_CURSOR_LINE)},
    {218, 32, 0, BlockItem::kRaw, FLD(VAL_CHART_TIC_WIDTHS)},
    {250, 4, 0, BlockItem::kRaw, FLD(VAL_CHART_HIGHLIGHT)},
    {254, 32, 0, BlockItem::kRaw, FLD(VAL_CHART_TIC_TYPE)},
    {286, 32, 0, BlockItem::kRaw, FLD(VAL_CHART_HORZ_RULING_MODE)},
    {318, 32, 0, BlockItem::kRaw, FLD(VAL_CHART_HORZ_RULING)},
    {350, 64, 0, BlockItem::kRaw, FLD(VAL_CHART_VERT_RULING)},
    {414, 1, 8, BlockItem::kBool8, FLD(BOOL_CHART_SHOW_BAR_TEXT)},
    {415, 16, 11, BlockItem::kRaw, FLD(PEN_CHART_BIDASK_LINE)},
    {431, 4, 11, BlockItem::kRaw, FLD(VAL_CHART_SHOW_BIDASK_LINE)},
    {435, 4, 11, BlockItem::kRaw, FLD(VAL_CHART_FXDISP_AS)},
    {439, 1, 0, BlockItem::kBool8, FLD(BOOL_CHART_SHOW_HUD)},
    {440, 1, 0, BlockItem::kBool8, FLD(legendAtTop)},
    {441, 60, 4, BlockItem::kFont, FLD(FONT_OVERLAY_HUD)},
    {501, 1, 4, BlockItem::kBool8, FLD(BOOL_CHART_SHOW_SPLITS)},
    {502, 4, 4, BlockItem::kRaw, FLD(COLOR_CHART_SHOW_SPLITS)},
    {506, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_MA)},
    {507, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_BB)},
    {508, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_DON)},
    {509, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_PSAR)},
    {510, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_MAC)},
    {511, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_ZZ)},
    {512, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_ALLIGATOR)},
    {513, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_PVT_DAILY)},
    {514, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_PVT_WEEKLY)},
    {515, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_PVT_MONTHLY)},
    {516, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_PVT_TYPE)},
    {520, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_PVT_HIST)},
    {521, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_PVT_SR)},
    {522, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_PVT_FR)},
    {523, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_PVT_PP)},
    {524, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_PVT_FS)},
    {525, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_PVT_SS)},
    {526, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_PVT_SR)},
    {542, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_PVT_FR)},
    {558, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_PVT_PP)},
    {574, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_PVT_FS)},
    {590, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_PVT_SS)},
    {606, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_MA_1)},
    {607, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_MA_2)},
    {608, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_MA_3)},
    {609, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_MA_4)},
    {610, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_MA_5)},
    {611, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_MA_6)},
    {612, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_MAX)},
    {613, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_TYPE_1)},
    {617, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_TYPE_2)},
    {621, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_TYPE_3)},
    {625, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_TYPE_4)},
    {629, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_TYPE_5)},
    {633, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_TYPE_6)},
    {637, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_DATA_1)},
    {641, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_DATA_2)},
    {645, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_DATA_3)},
    {649, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_DATA_4)},
    {653, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_DATA_5)},
    {657, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_DATA_6)},
    {661, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_PERIOD_1)},
    {665, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_PERIOD_2)},
    {669, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_PERIOD_3)},
    {673, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_PERIOD_4)},
    {677, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_PERIOD_5)},
    {681, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_PERIOD_6)},
    {685, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_MA_1)},
    {701, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_MA_2)},
    {717, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_MA_3)},
    {733, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_MA_4)},
    {749, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_MA_5)},
    {765, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_MA_6)},
    {781, 4, 22, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_OFFSET_1)},
    {785, 4, 22, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_OFFSET_2)},
    {789, 4, 22, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_OFFSET_3)},
    {793, 4, 22, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_OFFSET_4)},
    {797, 4, 22, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_OFFSET_5)},
    {801, 4, 22, BlockItem::kRaw, FLD(VAL_OVERLAY_MA_OFFSET_6)},
    {805, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MAX_PERIOD)},
    {809, 8, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MAX_POWER)},
    {817, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_MAX)},
    {833, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_BB_PERIOD)},
    {837, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_BB_TYPE)},
    {841, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_BB_DATA)},
    {845, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_BB_DEVIATION)},
    {849, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_BB_UPPER)},
    {865, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_BB_MIDDLE)},
    {881, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_BB_LOWER)},
    {897, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_MAC_10X8)},
    {898, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MAC_10X8_TYPE_1)},
    {902, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MAC_10X8_TYPE_2)},
    {906, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MAC_10X8_Data_1)},
    {910, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MAC_10X8_Data_2)},
    {914, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_MAC_10X8_1)},
    {930, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_MAC_10X8_2)},
    {946, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_MAC_3X3)},
    {947, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MAC_3X3_TYPE_1)},
    {951, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MAC_3X3_TYPE_2)},
    {955, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MAC_3X3_Data_1)},
    {959, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_MAC_3X3_Data_2)},
    {963, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_MAC_3X3_1)},
    {979, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_MAC_3X3_2)},
    {995, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_DON_PERIOD)},
    {999, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_DON_UPPER)},
    {1015, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_DON_LOWER)},
    {1031, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_PSAR_STYLE)},
    {1035, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_PSAR_INIT_ACC)},
    {1039, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_PSAR_ADD_ACC)},
    {1043, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_PSAR_LIMIT_ACC)},
    {1047, 4, 0, BlockItem::kRaw, FLD(COLOR_OVERLAY_PSAR)},
    {1051, 1, 38, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_VOLBP)},
    {1052, 4, 38, BlockItem::kRaw, FLD(COLOR_OVERLAY_VOLBP_VOLUME_UP)},
    {1056, 4, 38, BlockItem::kRaw, FLD(COLOR_OVERLAY_VOLBP_VOLUME_DOWN)},
    {1060, 4, 38, BlockItem::kRaw, FLD(VAL_VOLBP_BAR_NUMBER)},
    {1064, 4, 38, BlockItem::kRaw, FLD(VAL_VOLBP_BAR_LENGTH)},
    {1068, 4, 36, BlockItem::kRaw, FLD(COLOR_OVERLAY_ZZ_ARROW)},
    {1072, 4, 36, BlockItem::kRaw, FLD(VAL_OVERLAY_ZZ_SHOW_ARROW)},
    {1076, 1, 0, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_ZZ_RETRACE)},
    {1077, 1, 36, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_ZZ_ALTRETRACE)},
    {1078, 1, 36, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_ZZ_PERC)},
    {1079, 1, 36, BlockItem::kBool8, FLD(showZigZagRetraceTarget)},
    {1080, 8, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_ZZ_CHANGE)},
    {1088, 4, 36, BlockItem::kRaw, FLD(VAL_OVERLAY_ZZ_NUM_ALT_LINES)},
    {1092, 8, 15, BlockItem::kRaw, FLD(VAL_OVERLAY_ZZ_UPPER)},
    {1100, 8, 15, BlockItem::kRaw, FLD(VAL_OVERLAY_ZZ_LOWER)},
    {1108, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_ZZ)},
    {1124, 16, 36, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_ZZ2)},
    {1140, 16, 36, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_ZZ3)},
    {1156, 60, 36, BlockItem::kFont, FLD(FONT_OVERLAY_ZZ)},
    {1216, 4, 36, BlockItem::kRaw, FLD(COLOR_OVERLAY_ZZ_FONT)},
    {1220, 1, 36, BlockItem::kBool8, FLD(VAL_OVERLAY_ZZ_SHOW_TEXT)},
    {1221, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_ALL_PERIOD_JAWS)},
    {1225, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_ALL_PERIOD_TEETH)},
    {1229, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_ALL_PERIOD_LIPS)},
    {1233, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_ALL_OFFSET_JAWS)},
    {1237, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_ALL_OFFSET_TEETH)},
    {1241, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_ALL_OFFSET_LIPS)},
    {1245, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_ALL_TYPE)},
    {1249, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_ALL_DATA)},
    {1253, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_ALL_JAWS)},
    {1269, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_ALL_TEETH)},
    {1285, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_ALL_LIPS)},
    {1301, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_KLT_PERIOD)},
    {1305, 4, 0, BlockItem::kRaw, FLD(VAL_OVERLAY_KLT_TYPE)},
    {1309, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_KLT_UPPER)},
    {1325, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_KLT_MIDDLE)},
    {1341, 16, 0, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_KLT_LOWER)},
    {1357, 4, 3, BlockItem::kRaw, FLD(VAL_OVERLAY_KLT_PERIODATR)},
    // One 16-byte image of the multiplier and the two ints after it; the
    // later copies of WHICH and TYPE win on reading, and both are written equal.
    {1361, 8, 3, BlockItem::kRaw, FLD(VAL_OVERLAY_KLT_MULT)},
    {1369, 4, 3, BlockItem::kRaw, FLD(VAL_OVERLAY_KLT_WHICH)},
    {1373, 4, 3, BlockItem::kRaw, FLD(VAL_OVERLAY_KLT_TYPE)},
    {1377, 4, 3, BlockItem::kRaw, FLD(VAL_OVERLAY_KLT_WHICH)},
    {1381, 1, 9, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_RLGL)},
    {1382, 1, 9, BlockItem::kBool8, FLD(BOOL_OVERLAY_RLGL_HIST)},
    {1383, 4, 9, BlockItem::kRaw, FLD(BOOL_OVERLAY_RLGL_SHOWBLUE)},
    {1387, 4, 9, BlockItem::kRaw, FLD(COLOR_OVERLAY_RLGL_BLUE)},
    {1391, 4, 9, BlockItem::kRaw, FLD(COLOR_OVERLAY_RLGL_RED)},
    {1395, 4, 9, BlockItem::kRaw, FLD(COLOR_OVERLAY_RLGL_YELLOW)},
    {1399, 4, 9, BlockItem::kRaw, FLD(COLOR_OVERLAY_RLGL_GREEN)},
    {1403, 4, 9, BlockItem::kRaw, FLD(COLOR_OVERLAY_RLGL_ARROW)},
    {1407, 4, 9, BlockItem::kRaw, FLD(VAL_OVERLAY_RLGL_PERIOD)},
    {1411, 4, 9, BlockItem::kRaw, FLD(VAL_OVERLAY_RLGL_STYLE)},
    {1415, 4, 9, BlockItem::kRaw, FLD(VAL_OVERLAY_RLGL_NUMBARS)},
    {1419, 4, 9, BlockItem::kRaw, FLD(VAL_OVERLAY_RLGL_FORMULA)},
    {1423, 4, 9, BlockItem::kRaw, FLD(VAL_OVERLAY_RLGL_SHOW_ARROW)},
    {1427, 1, 23, BlockItem::kBool8, FLD(BOOL_RLGL_FILTER_1)},
    {1428, 1, 23, BlockItem::kBool8, FLD(BOOL_RLGL_FILTER_2)},
    {1429, 1, 23, BlockItem::kBool8, FLD(BOOL_RLGL_FILTER_3)},
    {1430, 1, 32, BlockItem::kBool8, FLD(BOOL_OVERLAY_RLGL_FILTER4)},
    {1431, 4, 32, BlockItem::kRaw, FLD(VAL_OVERLAY_RLGL_BB_PERIOD)},
    {1435, 4, 32, BlockItem::kRaw, FLD(VAL_OVERLAY_RLGL_BB_TYPE)},
    {1439, 4, 32, BlockItem::kRaw, FLD(VAL_OVERLAY_RLGL_BB_DATA)},
    {1443, 4, 32, BlockItem::kRaw, FLD(VAL_OVERLAY_RLGL_BB_DEVIATION)},
    {1447, 4, 32, BlockItem::kRaw, FLD(VAL_OVERLAY_RLGL_KLT_PERIOD)},
    {1451, 4, 32, BlockItem::kRaw, FLD(VAL_OVERLAY_RLGL_KLT_TYPE)},
    {1455, 4, 32, BlockItem::kRaw, FLD(VAL_OVERLAY_RLGL_KLT_PERIODATR)},
    {1459, 8, 32, BlockItem::kRaw, FLD(VAL_OVERLAY_RLGL_KLT_ATRMULT)},
    {1467, 4, 32, BlockItem::kRaw, FLD(VAL_OVERLAY_RLGL_KLT_WHICH)},
    {1471, 4, 32, BlockItem::kRaw, FLD(VAL_OVERLAY_RLGL_MAC10x8_TYPE1)},
    {1475, 4, 32, BlockItem::kRaw, FLD(VAL_OVERLAY_RLGL_MAC10x8_TYPE2)},
    {1479, 4, 32, BlockItem::kRaw, FLD(VAL_OVERLAY_RLGL_MAC10x8_DATA1)},
    {1483, 4, 32, BlockItem::kRaw, FLD(VAL_OVERLAY_RLGL_MAC10x8_DATA2)},
    {1487, 1, 32, BlockItem::kBool8, FLD(BOOL_OVERLAY_RLGL_FLOP)},
    {1488, 1, 32, BlockItem::kBool8, FLD(BOOL_OVERLAY_RLGL_BARSBEFORE)},
    {1489, 4, 32, BlockItem::kRaw, FLD(VAL_OVERLAY_RLGL_ARROW_NUMBAR)},
    {1493, 1, 32, BlockItem::kBool8, FLD(BOOL_OVERLAY_RLGL_SHOWBANDS)},
    {1494, 16, 32, BlockItem::kRaw, FLD(PEN_OVERLAY_RLGL_BANDS)},
    {1510, 1, 16, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_ADV)},
    {1511, 16, 16, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_ADV_1)},
    {1527, 16, 16, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_ADV_2)},
    {1543, 4, 16, BlockItem::kRaw, FLD(BOOL_OVERLAY_ADV_PERIOD)},
    {1547, 4, 16, BlockItem::kRaw, FLD(COLOR_OVERLAY_ADV_ARROW)},
    {1551, 4, 16, BlockItem::kRaw, FLD(BOOL_OVERLAY_ADV_SHOW_ARROW)},
    {1555, 1, 29, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_T_ZONE)},
    {1556, 1, 29, BlockItem::kBool8, ELEM(VAL_SHOW_OPEN_T_ZONE, 0)},
    {1557, 1, 29, BlockItem::kBool8, ELEM(VAL_SHOW_OPEN_T_ZONE, 1)},
    {1558, 1, 29, BlockItem::kBool8, ELEM(VAL_SHOW_OPEN_T_ZONE, 2)},
    {1559, 1, 29, BlockItem::kBool8, ELEM(VAL_SHOW_OPEN_T_ZONE, 3)},
    {1560, 1, 29, BlockItem::kBool8, ELEM(VAL_SHOW_CLOSE_T_ZONE, 0)},
    {1561, 1, 29, BlockItem::kBool8, ELEM(VAL_SHOW_CLOSE_T_ZONE, 1)},
    {1562, 1, 29, BlockItem::kBool8, ELEM(VAL_SHOW_CLOSE_T_ZONE, 2)},
    {1563, 1, 29, BlockItem::kBool8, ELEM(VAL_SHOW_CLOSE_T_ZONE, 3)},
    {1564, 1, 29, BlockItem::kBool8, ELEM(VAL_USE_SHADE_T_ZONE, 0)},
    {1565, 1, 29, BlockItem::kBool8, ELEM(VAL_USE_SHADE_T_ZONE, 1)},
    {1566, 1, 29, BlockItem::kBool8, ELEM(VAL_USE_SHADE_T_ZONE, 2)},
    {1567, 1, 29, BlockItem::kBool8, ELEM(VAL_USE_SHADE_T_ZONE, 3)},
    {1568, 1, 29, BlockItem::kBool8, ELEM(VAL_USE_OVERLAP_T_ZONE, 0)},
    {1569, 1, 29, BlockItem::kBool8, ELEM(VAL_USE_OVERLAP_T_ZONE, 1)},
    {1570, 1, 29, BlockItem::kBool8, ELEM(VAL_USE_OVERLAP_T_ZONE, 2)},
    {1571, 1, 29, BlockItem::kBool8, ELEM(VAL_USE_OVERLAP_T_ZONE, 3)},
    {1572, 1, 29, BlockItem::kBool8, FLD(showTradingSessionText)},
    {1573, 4, 29, BlockItem::kRaw, ELEM(COLOR_OPEN_T_ZONE, 0)},
    {1577, 4, 29, BlockItem::kRaw, ELEM(COLOR_OPEN_T_ZONE, 1)},
    {1581, 4, 29, BlockItem::kRaw, ELEM(COLOR_OPEN_T_ZONE, 2)},
    {1585, 4, 29, BlockItem::kRaw, ELEM(COLOR_OPEN_T_ZONE, 3)},
    {1589, 4, 29, BlockItem::kRaw, ELEM(COLOR_CLOSE_T_ZONE, 0)},
    {1593, 4, 29, BlockItem::kRaw, ELEM(COLOR_CLOSE_T_ZONE, 1)},
    {1597, 4, 29, BlockItem::kRaw, ELEM(COLOR_CLOSE_T_ZONE, 2)},
    {1601, 4, 29, BlockItem::kRaw, ELEM(COLOR_CLOSE_T_ZONE, 3)},
    {1605, 4, 29, BlockItem::kRaw, ELEM(COLOR_T_ZONE, 0)},
    {1609, 4, 29, BlockItem::kRaw, ELEM(COLOR_T_ZONE, 1)},
    {1613, 4, 29, BlockItem::kRaw, ELEM(COLOR_T_ZONE, 2)},
    {1617, 4, 29, BlockItem::kRaw, ELEM(COLOR_T_ZONE, 3)},
    {1621, 4, 29, BlockItem::kRaw, ELEM(COLOR_SHADE_T_ZONE, 0)},
    {1625, 4, 29, BlockItem::kRaw, ELEM(COLOR_SHADE_T_ZONE, 1)},
    {1629, 4, 29, BlockItem::kRaw, ELEM(COLOR_SHADE_T_ZONE, 2)},
    {1633, 4, 29, BlockItem::kRaw, ELEM(COLOR_SHADE_T_ZONE, 3)},
    {1637, 4, 29, BlockItem::kRaw, ELEM(COLOR_OVERLAP_T_ZONE, 0)},
    {1641, 4, 29, BlockItem::kRaw, ELEM(COLOR_OVERLAP_T_ZONE, 1)},
    {1645, 4, 29, BlockItem::kRaw, ELEM(COLOR_OVERLAP_T_ZONE, 2)},
    {1649, 4, 29, BlockItem::kRaw, ELEM(COLOR_OVERLAP_T_ZONE, 3)},
    {1653, 60, 29, BlockItem::kFont, FLD(FONT_T_ZONE)},
    {1713, 4, 29, BlockItem::kRaw, FLD(FONT_COLOR_T_ZONE)},
    {1717, 1, 30, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_RBN)},
    {1718, 4, 30, BlockItem::kRaw, FLD(VAL_OVERLAY_RBN_BASE)},
    {1722, 4, 30, BlockItem::kRaw, FLD(VAL_OVERLAY_RBN_INCR_MULT)},
    {1726, 1, 30, BlockItem::kBool8, FLD(BOOL_OVERLAY_RBN_ARITH_OR_GEO)},
    {1727, 16, 30, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_RBN_FAST)},
    {1743, 16, 30, BlockItem::kRaw, FLD(LOGPEN_OVERLAY_RBN_SLOW)},
    {1759, 4, 20, BlockItem::kRaw, FLD(BOOL_OVERLAY_ADV_PERIOD2)},
    {1763, 1, 25, BlockItem::kBool8, FLD(BOOL_CHART_SHOW_BOARDER)},
    {1764, 1, 34, BlockItem::kBool8, FLD(BOOL_OVERLAY_SHOW_PAT)},
    {1765, 1, 33, BlockItem::kBool8, FLD(BOOL_PAT_USE_HIGHLIGHT)},
    {1766, 16, 33, BlockItem::kRaw, FLD(PEN_OVERLAY_PAT_HIGHLIGHT)},
    {1782, 8, 33, BlockItem::kRaw, FLD(VAL_PAT_WICK_PERCENT)},
    {1790, 4, 33, BlockItem::kRaw, FLD(VAL_PAT_BW_RATIO)},
    {1794, 4, 33, BlockItem::kRaw, FLD(VAL_PAT_ENGULF_LENGTH)},
    {1798, 4, 33, BlockItem::kRaw, FLD(VAL_PAT_PIERC_LENGTH)},
    {1802, 4, 33, BlockItem::kRaw, FLD(VAL_PAT_STAR_LENGTH)},
    {1806, 4, 33, BlockItem::kRaw, FLD(VAL_PAT_STAR_MIN_LENGTH)},
    {1810, 4, 33, BlockItem::kRaw, FLD(VAL_PAT_DOJI_MIN_LENGTH)},
    {1814, 4, 33, BlockItem::kRaw, FLD(VAL_PAT_CANDLE_LENGTH)},
    {1818, 4, 33, BlockItem::kRaw, FLD(VAL_PAT_HARAMI_LENGTH)},
    {1822, 1, 33, BlockItem::kBool8, FLD(BOOL_PAT_SHOW_SS_HAMMER)},
    {1823, 1, 33, BlockItem::kBool8, FLD(BOOL_PAT_SHOW_E_MSTAR)},
    {1824, 1, 33, BlockItem::kBool8, FLD(BOOL_PAT_SHOW_E_MDOJISTAR)},
    {1825, 1, 33, BlockItem::kBool8, FLD(BOOL_PAT_SHOW_DARK_PIERCING)},
    {1826, 1, 33, BlockItem::kBool8, FLD(BOOL_PAT_SHOW_ENGULF)},
    {1827, 1, 33, BlockItem::kBool8, FLD(BOOL_PAT_SHOW_3OUT)},
    {1828, 1, 33, BlockItem::kBool8, FLD(BOOL_PAT_SHOW_HARMI)},
    {1829, 1, 33, BlockItem::kBool8, FLD(BOOL_PAT_SHOW_3IN)},
    {1830, 1, 33, BlockItem::kBool8, FLD(BOOL_PAT_SHOW_3BLACK_WHITE)},
    {1831, 1, 33, BlockItem::kBool8, FLD(BOOL_PAT_SHOW_TXT)},
    {1832, 4, 33, BlockItem::kRaw, FLD(COLOR_OVERLAY_PAT_ARROW)},
    {1836, 4, 33, BlockItem::kRaw, FLD(VAL_PAT_SHOW_ARROW)},
    {1840, 60, 33, BlockItem::kFont, FLD(FONT_OVERLAY_PAT)},
    {1900, 4, 33, BlockItem::kRaw, FLD(COLOR_OVERLAY_PAT_FONT)},
    {1904, 1, 33, BlockItem::kBool8, FLD(BOOL_PAT_SHOW_MA)},
    {1905, 4, 33, BlockItem::kRaw, FLD(VAL_PAT_TYPE_MA)},
    {1909, 4, 33, BlockItem::kRaw, FLD(VAL_PAT_DATA_MA)},
    {1913, 4, 33, BlockItem::kRaw, FLD(VAL_PAT_PERIOD_MA)},
    {1917, 16, 33, BlockItem::kRaw, FLD(PEN_OVERLAY_PAT_MA)},
    {1933, 1, 33, BlockItem::kBool8, FLD(BOOL_PAT_FILTER_REV)},
    {1934, 1, 33, BlockItem::kBool8, FLD(BOOL_PAT_FILTER_ONEFOR)},
    {1935, 1, 33, BlockItem::kBool8, FLD(BOOL_PAT_ABBREVIATE)},
    {1936, 4, 33, BlockItem::kRaw, FLD(VAL_PAT_HHM_SBMM)},
    {1940, 8, 33, BlockItem::kRaw, FLD(VAL_PAT_3WS3BC_LBMM)},
    {1948, 4, 33, BlockItem::kRaw, FLD(VAL_PAT_3OU3OD_SBMM)},
    {1952, 4, 33, BlockItem::kRaw, FLD(VAL_PAT_3IU3ID_LBMM)},
    {1956, 4, 33, BlockItem::kRaw, FLD(VAL_PAT_TYPE_MA2)},
    {1960, 4, 33, BlockItem::kRaw, FLD(VAL_PAT_DATA_MA2)},
    {1964, 4, 33, BlockItem::kRaw, FLD(VAL_PAT_PERIOD_MA2)},
    {1968, 16, 33, BlockItem::kRaw, FLD(PEN_OVERLAY_PAT_MA2)},
    {1984, 1, 33, BlockItem::kBool8, FLD(BOOL_PAT_HHM_ENABLED)},
    {1985, 10, 0, BlockItem::kEndMarker, 0, 0},
    {1995, 12, 6, BlockItem::kRaw, FLD(FLT_CHART_MARGINS)},
};
// clang-format on

#undef FLD
#undef ELEM

constexpr bool BlockLayoutIsConsistent()
{
    int next = 0;
    for (const BlockEntry& e : kBlockLayout) {
        if (e.offset != next) return false;
        const bool marker = e.item == BlockItem::kStartMarker || e.item == BlockItem::kEndMarker;
        if (!marker && static_cast<std::size_t>(e.size) != e.fieldSize) return false;
        next += e.size;
    }
    return next == kBlockSize;
}
static_assert(BlockLayoutIsConsistent(), "the preferences block must be 2,007 contiguous bytes");
static_assert(std::endian::native == std::endian::little, "the block holds little-endian images");

} // namespace

bool SectionCovers(int section, Block block)
{
    const int b = static_cast<int>(block);
    switch (section) {
    case 0:
        return true;
    case 1:
        return block == Block::kLook || block == Block::kLegendFont || block == Block::kSessions;
    case 4:
        return block != Block::kLook && block != Block::kSessions;
    default:
        return section >= 5 && section <= 19 && b == section;
    }
}

int StoreTypeCode(ValueType type)
{
    return type == kBoolLowByte ? 9 : static_cast<int>(type);
}

std::span<const SettingField> SettingFields()
{
    return kSettingFields;
}

const SettingField* FindSettingField(const char* key)
{
    for (const SettingField& f : kSettingFields) {
        if (std::strcmp(f.key, key) == 0) return &f;
    }
    return nullptr;
}

namespace {

template <typename T>
void StoreElements(char* at, const SettingField& field, auto convert)
{
    for (int i = 0; i < field.count; ++i) {
        const T value = convert(field.factory.values[i]);
        std::memcpy(at + static_cast<std::size_t>(i) * sizeof(T), &value, sizeof(T));
    }
}

LOGPEN MakePen(const double* v)
{
    LOGPEN pen{};
    pen.lopnStyle = static_cast<UINT>(v[0]);
    pen.lopnWidth.x = static_cast<LONG>(v[1]);
    pen.lopnWidth.y = 0;
    pen.lopnColor = static_cast<COLORREF>(v[2]);
    return pen;
}

LOGFONT MakeFont(const double* v)
{
    LOGFONT font{};
    font.lfHeight = static_cast<LONG>(v[0]);
    font.lfWeight = static_cast<LONG>(v[1]);
    std::memcpy(font.lfFaceName, "Arial", 6);
    return font;
}

} // namespace

bool ApplyFactoryDefault(ChartPrefsData& data, const SettingField& field)
{
    if (!field.factory.present) return false;
    char* at = reinterpret_cast<char*>(&data) + field.offset;
    switch (field.type) {
    case kDouble:
    case kDoubleArray:
        StoreElements<double>(at, field, [](double v) { return v; });
        break;
    case kFloatArray:
        StoreElements<float>(at, field, [](double v) { return static_cast<float>(v); });
        break;
    case kInt:
    case kIntArray:
    case kBoolInt:
        StoreElements<std::int32_t>(at, field, [](double v) { return static_cast<std::int32_t>(v); });
        break;
    case kColor:
    case kColorArray:
        StoreElements<COLORREF>(at, field, [](double v) { return static_cast<COLORREF>(v); });
        break;
    case kLittleBool:
    case kLittleBoolArray:
    case kBoolLowByte:
        StoreElements<bool>(at, field, [](double v) { return v != 0.0; });
        break;
    case kPen: {
        const LOGPEN pen = MakePen(field.factory.values);
        std::memcpy(at, &pen, sizeof pen);
        break;
    }
    case kFont: {
        const LOGFONT font = MakeFont(field.factory.values);
        std::memcpy(at, &font, sizeof font);
        break;
    }
    }
    return true;
}

std::span<const BlockEntry> BlockLayout()
{
    return kBlockLayout;
}

} // namespace chartprefs
