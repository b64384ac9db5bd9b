// Command, pane and bar ids of the main frame.
#pragma once

#include "platform/core/WinTypes.h"

namespace frame {

// Framework commands.
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT ID_FILE_PRINT = 57607;
// Both ends belong to the range, so 57616 to 57623 holds eight ids.
constexpr UINT ID_FILE_MRU_FIRST = 57616;
constexpr UINT ID_FILE_MRU_LAST = 57623;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_HELP_INDEX = 57667;
constexpr UINT ID_CONTEXT_HELP = 57669;
constexpr UINT ID_HELP = 57670;
constexpr UINT ID_DEFAULT_HELP = 57671;
constexpr UINT ID_VIEW_STATUS_BAR = 59393;

// The frame's own commands.
constexpr UINT ID_REMEMBER_LAST_BOOK = 34208;
constexpr UINT ID_MANAGE_LOCAL_CACHE = 34152;
constexpr UINT ID_MANAGE_PIP_SPREADS = 34160;
constexpr UINT ID_WORK_OFFLINE = 34115;
constexpr UINT ID_HIDE_CLOSED_ORDERS = 34172;
constexpr UINT ID_CURSOR_PRICE = 34116;
constexpr UINT ID_LAST_PRICE = 34117;
constexpr UINT ID_VIEW_CHARTS_WINDOW = 34124;
constexpr UINT ID_VIEW_WEB_WINDOW = 34125;
// The ids of toolbars 1 to 4 have gaps (34048, 34050, 34052, 34053), so a bar's command cannot be
// had by adding its number to the first.
constexpr UINT ID_VIEW_TOOLBAR_1 = 34048;
constexpr UINT ID_VIEW_TOOLBAR_2 = 34050;
constexpr UINT ID_VIEW_TOOLBAR_3 = 34052;
constexpr UINT ID_VIEW_TOOLBAR_4 = 34053;
constexpr UINT ID_VIEW_SYMBOL_ENTRY_TOOLBAR = 34054;
constexpr UINT ID_VIDEO_TUTORIALS = 34200;
constexpr UINT ID_VIEW_EULA = 34121;
constexpr UINT ID_RESET_QUESTIONS = 34055;
constexpr UINT ID_REVERT_FACTORY_SETTINGS = 34203;
constexpr UINT ID_ACCOUNT_MANAGER = 34123;
constexpr UINT ID_BUG_REPORT = 34122;
constexpr UINT ID_LIVE_TECH_SUPPORT = 34177;
constexpr UINT ID_TOGGLE_WEB_VIEW = 1511;
constexpr UINT ID_SCREEN_CAPTURE = 34059;
constexpr UINT ID_FOCUS_SYMBOL_ENTRY = 34033;
constexpr UINT ID_CLOSE_TOOLBAR = 34057;
constexpr UINT ID_CUSTOMIZE_TOOLBAR = 34058;

// Layout states.
constexpr UINT ID_LAYOUT_NEXT = 34026;      // F6
constexpr UINT ID_LAYOUT_PREVIOUS = 34064;  // Shift+F6
constexpr UINT ID_LAYOUT_TOGGLE_0 = 34137;  // Alt+F6
constexpr UINT ID_LAYOUT_TOGGLE_1 = 34138;  // Ctrl+F6

// Command ranges forwarded to the book.
constexpr UINT ID_TOOL_FIRST = 32833;
// Inclusive: 32833 to 32873 makes 41 tool commands.
constexpr UINT ID_TOOL_LAST = 32873;
// Sits between the tool and playback ranges and belongs to neither, so code that tests only those
// two ranges misses it. The span 32833 to 32888 that UpdateToolAndPlayback covers takes it in.
constexpr UINT ID_PLAY_TO = 32874;
constexpr UINT ID_PLAYBACK_FIRST = 32875;
constexpr UINT ID_PLAYBACK_LAST = 32888;
// Starts right after the playback range: 32888 is still playback, 32889 already a time frame.
// Neither range can grow at this border without renumbering.
constexpr UINT ID_TIMEFRAME_FIRST = 32889;
constexpr UINT ID_TIMEFRAME_LAST = 32896;

// Web window buttons.
constexpr UINT ID_WEB_BACK = 1306;
constexpr UINT ID_WEB_HOME = 1310;

// Status-bar panes.
constexpr UINT ID_PANE_DATE = 1239;
constexpr UINT ID_PANE_OPEN = 1240;
constexpr UINT ID_PANE_HIGH = 1241;
constexpr UINT ID_PANE_LOW = 1243;
constexpr UINT ID_PANE_CLOSE = 1278;
constexpr UINT ID_PANE_INDICATOR = 1279;
// Also travels as a command: FrameMessages posts it in WM_COMMAND when the user answers Yes to
// reconnecting.
constexpr UINT ID_PANE_ONLINE = 1300;
constexpr UINT ID_PANE_READER = 1301;
constexpr UINT ID_PANE_WORKER = 1302;

// Bars.
constexpr UINT ID_TOOLBAR_1 = 1165;
constexpr UINT ID_TOOLBAR_2 = 1157;
constexpr UINT ID_TOOLBAR_3 = 1164;
constexpr UINT ID_TOOLBAR_4 = 1313;
constexpr UINT ID_OPEN_CHART_BAR = 1128;

} // namespace frame
