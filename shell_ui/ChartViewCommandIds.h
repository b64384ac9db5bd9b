// The command ids of the chart view's context menus and their study kinds.
#pragma once

#include "platform/core/WinTypes.h"
#include "shell_ui/frame/FrameIds.h"

#include <cstdint>

namespace chartview {

// Chart settings.
using frame::ID_TIMEFRAME_FIRST;  // "5 Minute" to "Monthly": 32889 to 32896
using frame::ID_TIMEFRAME_LAST;
constexpr UINT ID_BAR_OHLC = 34004;  // "OHLC", "HLC", "Close", "Open", "Candle": 34004 to 34008
constexpr UINT ID_BAR_HLC = 34005;
constexpr UINT ID_BAR_CLOSE = 34006;
constexpr UINT ID_BAR_OPEN = 34007;
constexpr UINT ID_BAR_CANDLE = 34008;
constexpr UINT ID_BAR_NONE = 34009;
constexpr UINT ID_PROPORTIONAL_WIDTH = 34046;
constexpr UINT ID_AUTOSCALE = 32832;
constexpr UINT ID_HIDE_BUY_SELL = 34114;
constexpr UINT ID_SHOW_HUD = 34040;
constexpr UINT ID_SHOW_BAR_TEXT = 34153;
// Overlays.
constexpr UINT ID_OVERLAY_ADV = 34169;
constexpr UINT ID_OVERLAY_RLGL = 34154;
constexpr UINT ID_OVERLAY_ZZ = 34021;
constexpr UINT ID_OVERLAY_ALLIGATOR = 34010;
constexpr UINT ID_OVERLAY_BB = 34011;
constexpr UINT ID_OVERLAY_MA = 34012;
constexpr UINT ID_OVERLAY_MAC = 34013;
constexpr UINT ID_OVERLAY_DON = 34014;
constexpr UINT ID_OVERLAY_PSAR = 34015;
constexpr UINT ID_OVERLAY_KLT = 34047;
constexpr UINT ID_OVERLAY_RBN = 34201;
constexpr UINT ID_OVERLAY_PAT = 34204;
constexpr UINT ID_OVERLAY_VOLBP = 34205;
constexpr UINT ID_PIVOTS_INTRADAY = 34170;
constexpr UINT ID_PIVOTS_DAILY = 34017;
constexpr UINT ID_PIVOTS_WEEKLY = 34018;
constexpr UINT ID_PIVOTS_MONTHLY = 34019;
constexpr UINT ID_OVERLAY_TIME_ZONES = 34196;
// Preference pages.
constexpr UINT ID_TOOL_PREFERENCES = 34000;
constexpr UINT ID_CHART_PREFERENCES = 34001;
constexpr UINT ID_INDICATOR_PREFERENCES = 34020;
constexpr UINT ID_ORDER_PREFERENCES = 34022;
constexpr UINT ID_OVERLAY_PREFERENCES = 34161;
constexpr UINT ID_PREFS_ADV = 34180;
constexpr UINT ID_PREFS_ALLIGATOR = 34181;
constexpr UINT ID_PREFS_RLGL = 34182;
constexpr UINT ID_PREFS_BB = 34183;
constexpr UINT ID_PREFS_DON = 34184;
constexpr UINT ID_PREFS_KLT = 34185;
constexpr UINT ID_PREFS_MA = 34186;
constexpr UINT ID_PREFS_PSAR = 34187;
constexpr UINT ID_PREFS_PIVOTS = 34188;
constexpr UINT ID_PREFS_MAC = 34190;
constexpr UINT ID_PREFS_ZZ = 34191;
constexpr UINT ID_PREFS_RBN = 34192;
constexpr UINT ID_PREFS_PAT = 34194;
constexpr UINT ID_PREFS_VOLBP = 34195;
constexpr UINT ID_PREFS_TIME_ZONES = 34197;
// Studies.
constexpr UINT ID_STUDY_FIRST = 32796;
constexpr UINT ID_STUDY_LAST = 32829;
constexpr UINT ID_ADD_INDICATOR_WINDOW = 32795;
constexpr UINT ID_REMOVE = 34024;
// Drawing tools.
constexpr UINT ID_TOOL_DELETE = 34002;
constexpr UINT ID_TOOL_SEND_TO_BACK = 34025;
constexpr UINT ID_TOOL_LOCK = 34127;
constexpr UINT ID_TOOL_HELP = 34056;
constexpr UINT ID_DELETE_ALL_TOOLS = 34207;
// Orders.
constexpr UINT ID_ORDER_EDIT = 34036;
constexpr UINT ID_ORDER_CANCEL = 34126;
constexpr UINT ID_ORDER_DELETE = 34023;
constexpr UINT ID_ORDER_SHOW_TEXT = 34159;
constexpr UINT ID_ORDER_SEND_TO_BACK = 34171;
constexpr UINT ID_ORDER_CLOSE_POSITION = 34173;
constexpr UINT ID_ORDER_REVERSE_POSITION = 34178;
// Defaults, playback and the rest.
constexpr UINT ID_SAVE_DEFAULTS = 34029;
constexpr UINT ID_MY_DEFAULTS = 34030;
constexpr UINT ID_QRN_DEFAULTS = 34031;
constexpr UINT ID_APPLY_TO_ALL = 34045;
constexpr UINT ID_PLAY_TO = 32874;
constexpr UINT ID_AUTO_TRADER = 34174;
using frame::ID_FILE_PRINT;
constexpr UINT ID_FILE_PRINT_DIRECT = 57608;

// Bit 0 of an order's display flags: its text is shown.
constexpr std::uint32_t kOrderShowTextFlag = 0x1;

// The command of a study kind (0 for kind 26, which has none), and the kind of
// a study command (0 for ids without an item).
UINT StudyCommandOf(int kind);
int StudyKindOf(UINT command);
// The signal bit of a study kind; 0 for kinds without one.
int StudySignalMask(int kind);

} // namespace chartview
