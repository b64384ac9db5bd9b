// The settings of one chart's look and of its price-pane overlays, as plain
// data. Each field carries the name of the preference key it is saved under;
// the few fields without a key say so. ChartPreferences derives from this
// struct, so the fields read as members of the chart's preferences; the
// settings tables (ChartPrefsTables.h) address them by offset, which is why
// this struct holds nothing but plain values.
#pragma once

#include "platform/core/WinTypes.h"

#include <cstdint>

// The right margin's entry of FLT_CHART_MARGINS (per cent of the pane's width).
inline constexpr int kRightMarginIndex = 2;

// The fields have no initial values, so a bare instance must be filled before it is read. Reading
// a book relies on cheap copying: ReadBlock fills a copy and assigns it back only when the whole
// block was read, so a short block changes nothing. A field that owns memory would not survive
// being addressed by offset and stored as a raw image.
struct ChartPrefsData {
    // ---- Chart look -------------------------------------------------------
    float FLT_CHART_MARGINS[3];
    COLORREF COLOR_RULER_BG;
    COLORREF COLOR_RULER_FG;
    COLORREF COLOR_CHART_BACKGROUND;
    // Having no key, it is not part of the user's saved defaults.
    COLORREF unkeyedChartColor; // no key and no default; kept only in the book
    COLORREF COLOR_CHART_TICK;
    COLORREF COLOR_CHART_TICK_HIGHER;
    COLORREF COLOR_CHART_TICK_LOWER;
    COLORREF COLOR_CHART_TICK_DAYS;
    COLORREF COLOR_CHART_TICK_DAYS2;
    COLORREF COLOR_CHART_TICK_HIGHLIGHT;
    COLORREF COLOR_CHART_GRID_LINES;
    LOGPEN PEN_CHART_GRID;
    LOGPEN PEN_CHART_LAST_LINE;
    LOGPEN PEN_CHART_CURSOR_LINE;
    LOGPEN PEN_CHART_BIDASK_LINE;
    LOGPEN PEN_CHART_XX;
    LOGFONT FONT_RULER_FG;
    LOGFONT FONT_OVERLAY_HUD;
    // These three are 32-bit BOOL, not one-byte bool like the later flags; the width matters
    // because the settings tables reach the fields by offset.
    BOOL VAL_CHART_SHOW_LAST_LINE;
    BOOL VAL_CHART_SHOW_CURSOR_LINE;
    BOOL VAL_CHART_SHOW_BIDASK_LINE;
    // LoadSettings turns anything outside 5 to 7 into 5 when the chart look is covered, so a saved
    // 2 starts as daily. ReadBlock does not apply that rule, which lets a book bring back an
    // intraday chart. Intraday pivots are computed only below 5.
    std::int32_t VAL_CHART_TYPE; // time-frame code: 0-4 intraday slots, 5 daily, 6 weekly, 7 monthly
    // Per time frame, indexed by VAL_CHART_TYPE.
    std::int32_t VAL_CHART_TIC_TYPE[8];
    // Eight entries cover the codes 0 to 7, so VAL_CHART_TYPE must be in that range before it is
    // used as an index.
    std::int32_t VAL_CHART_TIC_WIDTHS[8];
    std::int32_t VAL_CHART_HORZ_RULING_MODE[8];
    std::int32_t VAL_CHART_HORZ_RULING[8];
    double VAL_CHART_VERT_RULING[8];
    bool BOOL_CHART_H_SCALE_AUTO[8];
    bool BOOL_CHART_SCALE_LOG[8];
    bool BOOL_CHART_PROP_WIDTH[8];
    bool BOOL_CHART_USE_HEIKIN[8];
    std::int32_t VAL_CHART_FXDISP_AS;
    std::int32_t VAL_CHART_HIGHLIGHT;
    bool BOOL_CHART_SCALE_AUTO;
    bool BOOL_CHART_SHOW_BUY_SELL;
    bool BOOL_CHART_BY_CLOSE;
    bool BOOL_CHART_SHOW_SPLITS;
    COLORREF COLOR_CHART_SHOW_SPLITS;
    // Reading a book older than version 25 sets this to false, whatever the chart had before.
    bool BOOL_CHART_SHOW_BOARDER;
    bool BOOL_CHART_SHOW_BAR_TEXT;
    bool BOOL_CHART_SHOW_HUD;
    // Every successful book read sets it to true, and so does LoadSettings when it covers the
    // chart look, so a false value lasts only until then.
    bool legendAtTop; // no key; the price legend stacks down from the top when true

    // ---- Overlay show flags -----------------------------------------------
    bool BOOL_OVERLAY_SHOW_MA;
    // Overlay show flags stay untouched by the row walks of SetDefaults, LoadSettings and
    // SaveSettings when keepShowFlags is passed, so that an overlay's look can be reset without
    // switching it on or off.
    bool BOOL_OVERLAY_SHOW_BB;
    bool BOOL_OVERLAY_SHOW_DON;
    bool BOOL_OVERLAY_SHOW_PSAR;
    bool BOOL_OVERLAY_SHOW_MAC;
    bool BOOL_OVERLAY_SHOW_ZZ;
    bool BOOL_OVERLAY_SHOW_ALLIGATOR;
    bool BOOL_OVERLAY_SHOW_KLT;
    bool BOOL_OVERLAY_SHOW_RLGL;
    bool BOOL_OVERLAY_SHOW_ADV;
    bool BOOL_OVERLAY_SHOW_RBN;
    bool BOOL_OVERLAY_SHOW_PAT;

    // ---- Pivot points -----------------------------------------------------
    bool showPivotsIntraday; // no key; toggled by the chart's "Intra Day" pivot command
    // Each span has five series of its own: daily 15 to 19, weekly 20 to 24, monthly 25 to 29, and
    // intraday 30 to 34.
    bool BOOL_OVERLAY_SHOW_PVT_DAILY;
    bool BOOL_OVERLAY_SHOW_PVT_WEEKLY;
    bool BOOL_OVERLAY_SHOW_PVT_MONTHLY;
    std::int32_t VAL_OVERLAY_PVT_TYPE;
    bool BOOL_OVERLAY_SHOW_PVT_HIST;
    bool BOOL_OVERLAY_SHOW_PVT_SR;
    bool BOOL_OVERLAY_SHOW_PVT_FR;
    bool BOOL_OVERLAY_SHOW_PVT_PP;
    bool BOOL_OVERLAY_SHOW_PVT_FS;
    bool BOOL_OVERLAY_SHOW_PVT_SS;
    LOGPEN LOGPEN_OVERLAY_PVT_SR;
    LOGPEN LOGPEN_OVERLAY_PVT_FR;
    LOGPEN LOGPEN_OVERLAY_PVT_PP;
    LOGPEN LOGPEN_OVERLAY_PVT_FS;
    LOGPEN LOGPEN_OVERLAY_PVT_SS;

    // ---- Moving averages and the MAX line -----------------------------------
    bool BOOL_OVERLAY_SHOW_MA_1;
    bool BOOL_OVERLAY_SHOW_MA_2;
    bool BOOL_OVERLAY_SHOW_MA_3;
    bool BOOL_OVERLAY_SHOW_MA_4;
    bool BOOL_OVERLAY_SHOW_MA_5;
    bool BOOL_OVERLAY_SHOW_MA_6;
    // The MAX line is series 41 with a calculator of its own. That is why the moving-average lines
    // skip number 6, which would land on 35 + 6 = 41.
    bool BOOL_OVERLAY_SHOW_MAX;
    std::int32_t VAL_OVERLAY_MA_TYPE_1;
    std::int32_t VAL_OVERLAY_MA_TYPE_2;
    std::int32_t VAL_OVERLAY_MA_TYPE_3;
    std::int32_t VAL_OVERLAY_MA_TYPE_4;
    std::int32_t VAL_OVERLAY_MA_TYPE_5;
    std::int32_t VAL_OVERLAY_MA_TYPE_6;
    std::int32_t VAL_OVERLAY_MA_DATA_1;
    std::int32_t VAL_OVERLAY_MA_DATA_2;
    std::int32_t VAL_OVERLAY_MA_DATA_3;
    std::int32_t VAL_OVERLAY_MA_DATA_4;
    std::int32_t VAL_OVERLAY_MA_DATA_5;
    std::int32_t VAL_OVERLAY_MA_DATA_6;
    std::int32_t VAL_OVERLAY_MA_PERIOD_1;
    // The computed series do not notice a changed setting. After changing a period, type or data
    // choice, call InvalidateOverlay for the line's series, or the old values stay in use.
    std::int32_t VAL_OVERLAY_MA_PERIOD_2;
    std::int32_t VAL_OVERLAY_MA_PERIOD_3;
    std::int32_t VAL_OVERLAY_MA_PERIOD_4;
    std::int32_t VAL_OVERLAY_MA_PERIOD_5;
    std::int32_t VAL_OVERLAY_MA_PERIOD_6;
    // CalcMovingAverage has no offset parameter, so the form that fills a caller's array is not
    // told of any offset.
    std::int32_t VAL_OVERLAY_MA_OFFSET_1;
    std::int32_t VAL_OVERLAY_MA_OFFSET_2;
    std::int32_t VAL_OVERLAY_MA_OFFSET_3;
    std::int32_t VAL_OVERLAY_MA_OFFSET_4;
    std::int32_t VAL_OVERLAY_MA_OFFSET_5;
    std::int32_t VAL_OVERLAY_MA_OFFSET_6;
    LOGPEN LOGPEN_OVERLAY_MA_1;
    LOGPEN LOGPEN_OVERLAY_MA_2;
    LOGPEN LOGPEN_OVERLAY_MA_3;
    LOGPEN LOGPEN_OVERLAY_MA_4;
    LOGPEN LOGPEN_OVERLAY_MA_5;
    LOGPEN LOGPEN_OVERLAY_MA_6;
    std::int32_t VAL_OVERLAY_MAX_PERIOD;
    double VAL_OVERLAY_MAX_POWER;
    LOGPEN LOGPEN_OVERLAY_MAX;

    // ---- Bollinger Bands ----------------------------------------------------
    std::int32_t VAL_OVERLAY_BB_PERIOD;
    // CalcBollinger reads the block's own settings when its period argument is negative; other
    // callers pass their own values and arrays.
    std::int32_t VAL_OVERLAY_BB_TYPE;
    std::int32_t VAL_OVERLAY_BB_DATA;
    // Held as an int, and CalcBollinger takes an int too, so a fractional deviation cannot be
    // expressed.
    std::int32_t VAL_OVERLAY_BB_DEVIATION;
    // The bands are series 46 for the upper, 0 for the middle and 47 for the lower, so the ids do
    // not follow the order of the pens.
    LOGPEN LOGPEN_OVERLAY_BB_UPPER;
    LOGPEN LOGPEN_OVERLAY_BB_MIDDLE;
    LOGPEN LOGPEN_OVERLAY_BB_LOWER;

    // ---- Moving-average channels 10x8 and 3x3 -------------------------------
    bool BOOL_OVERLAY_SHOW_MAC_10X8;
    std::int32_t VAL_OVERLAY_MAC_10X8_TYPE_1;
    std::int32_t VAL_OVERLAY_MAC_10X8_TYPE_2;
    // The mixed-case Data is part of the key's name, unlike DATA in the moving averages, so search
    // for the exact spelling.
    std::int32_t VAL_OVERLAY_MAC_10X8_Data_1;
    std::int32_t VAL_OVERLAY_MAC_10X8_Data_2;
    LOGPEN LOGPEN_OVERLAY_MAC_10X8_1;
    LOGPEN LOGPEN_OVERLAY_MAC_10X8_2;
    bool BOOL_OVERLAY_SHOW_MAC_3X3;
    std::int32_t VAL_OVERLAY_MAC_3X3_TYPE_1;
    std::int32_t VAL_OVERLAY_MAC_3X3_TYPE_2;
    std::int32_t VAL_OVERLAY_MAC_3X3_Data_1;
    std::int32_t VAL_OVERLAY_MAC_3X3_Data_2;
    LOGPEN LOGPEN_OVERLAY_MAC_3X3_1;
    LOGPEN LOGPEN_OVERLAY_MAC_3X3_2;

    // ---- Donchian channel ---------------------------------------------------
    std::int32_t VAL_OVERLAY_DON_PERIOD;
    // The channel's two lines are series 1 and 48, filled together by one calculator.
    LOGPEN LOGPEN_OVERLAY_DON_UPPER;
    LOGPEN LOGPEN_OVERLAY_DON_LOWER;

    // ---- Parabolic SAR ------------------------------------------------------
    std::int32_t VAL_OVERLAY_PSAR_STYLE;
    // The accelerations are whole numbers, since an int could not hold a value like 0.02; the
    // running PsarState counts in thousandths, where 20 means 0.02.
    std::int32_t VAL_OVERLAY_PSAR_INIT_ACC;
    std::int32_t VAL_OVERLAY_PSAR_ADD_ACC;
    std::int32_t VAL_OVERLAY_PSAR_LIMIT_ACC;
    COLORREF COLOR_OVERLAY_PSAR;

    // ---- Zig-zag ------------------------------------------------------------
    COLORREF COLOR_OVERLAY_ZZ_ARROW;
    // The zig-zag's book rows, from the arrow colour up to the Alligator's jaws period, exist in
    // this form from version 36. IsInNewZigZag finds them by those two boundary rows, so a zig-zag
    // row placed outside them in the book would be missed.
    std::int32_t VAL_OVERLAY_ZZ_SHOW_ARROW;
    // An older book holds just this flag, the change and the first pen, plus the two bands from
    // version 15. The other zig-zag fields then keep the values they had before the read.
    bool BOOL_OVERLAY_SHOW_ZZ_RETRACE;
    bool BOOL_OVERLAY_SHOW_ZZ_ALTRETRACE;
    bool BOOL_OVERLAY_SHOW_ZZ_PERC;
    bool showZigZagRetraceTarget; // no key; "Show Retracement Target"
    double VAL_OVERLAY_ZZ_CHANGE;
    std::int32_t VAL_OVERLAY_ZZ_NUM_ALT_LINES;
    // A version 14 book has neither band, so both keep their values; a version 15 book has both.
    double VAL_OVERLAY_ZZ_UPPER;
    double VAL_OVERLAY_ZZ_LOWER;
    LOGPEN LOGPEN_OVERLAY_ZZ;
    LOGPEN LOGPEN_OVERLAY_ZZ2;
    LOGPEN LOGPEN_OVERLAY_ZZ3;
    LOGFONT FONT_OVERLAY_ZZ;
    COLORREF COLOR_OVERLAY_ZZ_FONT;
    bool VAL_OVERLAY_ZZ_SHOW_TEXT; // saved through the low byte of a 32-bit BOOL

    // ---- Alligator ----------------------------------------------------------
    std::int32_t VAL_OVERLAY_ALL_PERIOD_JAWS;
    // Jaws, teeth and lips go to series 49, 50 and 7, in that order.
    std::int32_t VAL_OVERLAY_ALL_PERIOD_TEETH;
    std::int32_t VAL_OVERLAY_ALL_PERIOD_LIPS;
    // The offsets are not among CalcAlligator's parameters, so a caller that passes its own arrays
    // gives periods only.
    std::int32_t VAL_OVERLAY_ALL_OFFSET_JAWS;
    std::int32_t VAL_OVERLAY_ALL_OFFSET_TEETH;
    std::int32_t VAL_OVERLAY_ALL_OFFSET_LIPS;
    // One type and one data choice serve all three lines; only the periods and offsets differ.
    std::int32_t VAL_OVERLAY_ALL_TYPE;
    std::int32_t VAL_OVERLAY_ALL_DATA;
    LOGPEN LOGPEN_OVERLAY_ALL_JAWS;
    LOGPEN LOGPEN_OVERLAY_ALL_TEETH;
    LOGPEN LOGPEN_OVERLAY_ALL_LIPS;

    // ---- Keltner Bands --------------------------------------------------------
    std::int32_t VAL_OVERLAY_KLT_PERIOD;
    // Separate from the middle line's period: CalcKeltner takes the two as different arguments.
    std::int32_t VAL_OVERLAY_KLT_PERIODATR;
    double VAL_OVERLAY_KLT_MULT;
    std::int32_t VAL_OVERLAY_KLT_WHICH;
    std::int32_t VAL_OVERLAY_KLT_TYPE;
    // The upper, middle and lower bands are series 51, 8 and 52.
    LOGPEN LOGPEN_OVERLAY_KLT_UPPER;
    LOGPEN LOGPEN_OVERLAY_KLT_MIDDLE;
    LOGPEN LOGPEN_OVERLAY_KLT_LOWER;

    // ---- Red Light Green Light ----------------------------------------------
    std::int32_t VAL_OVERLAY_RLGL_PERIOD;
    bool BOOL_OVERLAY_RLGL_HIST;
    std::int32_t BOOL_OVERLAY_RLGL_SHOWBLUE; // an int despite its name
    std::int32_t VAL_OVERLAY_RLGL_NUMBARS;
    std::int32_t VAL_OVERLAY_RLGL_FORMULA;
    std::int32_t VAL_OVERLAY_RLGL_STYLE;
    // Since ReadBlock starts from a copy of the present settings, reading a book leaves this flag
    // as it was.
    bool rlglUnkeyedFlag; // no key, not in the book; reset by the block's defaults
    bool BOOL_RLGL_FILTER_1;
    bool BOOL_RLGL_FILTER_2;
    bool BOOL_RLGL_FILTER_3;
    // The key of the fourth filter has OVERLAY in it and no underscore before the digit, unlike
    // the first three.
    bool BOOL_OVERLAY_RLGL_FILTER4;
    COLORREF COLOR_OVERLAY_RLGL_BLUE;
    COLORREF COLOR_OVERLAY_RLGL_RED;
    COLORREF COLOR_OVERLAY_RLGL_YELLOW;
    COLORREF COLOR_OVERLAY_RLGL_GREEN;
    COLORREF COLOR_OVERLAY_RLGL_ARROW;
    std::int32_t VAL_OVERLAY_RLGL_SHOW_ARROW;
    std::int32_t VAL_OVERLAY_RLGL_ARROW_NUMBAR;
    bool BOOL_OVERLAY_RLGL_BARSBEFORE;
    bool BOOL_OVERLAY_RLGL_FLOP;
    // From here to the MAC10x8 fields, Red Light Green Light has its own Bollinger, Keltner and
    // channel settings. They are separate from those of the overlays of the same kind, so changing
    // one set leaves the other alone.
    std::int32_t VAL_OVERLAY_RLGL_BB_PERIOD;
    std::int32_t VAL_OVERLAY_RLGL_BB_TYPE;
    std::int32_t VAL_OVERLAY_RLGL_BB_DATA;
    std::int32_t VAL_OVERLAY_RLGL_BB_DEVIATION;
    std::int32_t VAL_OVERLAY_RLGL_KLT_PERIOD;
    std::int32_t VAL_OVERLAY_RLGL_KLT_PERIODATR;
    double VAL_OVERLAY_RLGL_KLT_ATRMULT;
    std::int32_t VAL_OVERLAY_RLGL_KLT_WHICH;
    std::int32_t VAL_OVERLAY_RLGL_KLT_TYPE;
    std::int32_t VAL_OVERLAY_RLGL_MAC10x8_TYPE1;
    std::int32_t VAL_OVERLAY_RLGL_MAC10x8_TYPE2;
    std::int32_t VAL_OVERLAY_RLGL_MAC10x8_DATA1;
    std::int32_t VAL_OVERLAY_RLGL_MAC10x8_DATA2;
    bool BOOL_OVERLAY_RLGL_SHOWBANDS;
    LOGPEN PEN_OVERLAY_RLGL_BANDS;

    // ---- Roduzoviv Avedo (the three BOOL_ names hold ints) --------------------
    std::int32_t BOOL_OVERLAY_ADV_PERIOD;
    // Books of versions 16 to 22 hold this and the field before it in exchanged order, so ReadRows
    // swaps them: stored as 1 and 0, they end up as 0 and 1. The writer does no such swap and
    // therefore starts at version 23.
    std::int32_t BOOL_OVERLAY_ADV_PERIOD2;
    LOGPEN LOGPEN_OVERLAY_ADV_1;
    LOGPEN LOGPEN_OVERLAY_ADV_2;
    COLORREF COLOR_OVERLAY_ADV_ARROW;
    // Reading this row triggers the swap of the two period flags, so it must come after both of
    // them in the book's order.
    std::int32_t BOOL_OVERLAY_ADV_SHOW_ARROW;

    // ---- Ribbon ---------------------------------------------------------------
    std::int32_t VAL_OVERLAY_RBN_BASE;
    bool BOOL_OVERLAY_RBN_ARITH_OR_GEO;
    // ComputeRibbon builds all eight lines, series 11 and 60 to 66, from the one base and this one
    // step.
    std::int32_t VAL_OVERLAY_RBN_INCR_MULT;
    // Two pens serve the eight lines, so there is no pen for each line.
    LOGPEN LOGPEN_OVERLAY_RBN_FAST;
    LOGPEN LOGPEN_OVERLAY_RBN_SLOW;

    // ---- Candle patterns ------------------------------------------------------
    double VAL_PAT_WICK_PERCENT;
    std::int32_t VAL_PAT_BW_RATIO;
    std::int32_t VAL_PAT_ENGULF_LENGTH;
    std::int32_t VAL_PAT_PIERC_LENGTH;
    std::int32_t VAL_PAT_STAR_LENGTH;
    std::int32_t VAL_PAT_STAR_MIN_LENGTH;
    std::int32_t VAL_PAT_DOJI_MIN_LENGTH;
    std::int32_t VAL_PAT_CANDLE_LENGTH;
    std::int32_t VAL_PAT_HARAMI_LENGTH;
    std::int32_t VAL_PAT_HHM_SBMM;
    double VAL_PAT_3WS3BC_LBMM;
    std::int32_t VAL_PAT_3OU3OD_SBMM;
    std::int32_t VAL_PAT_3IU3ID_LBMM;
    bool BOOL_PAT_HHM_ENABLED;
    bool BOOL_PAT_SHOW_SS_HAMMER;
    bool BOOL_PAT_SHOW_E_MSTAR;
    bool BOOL_PAT_SHOW_E_MDOJISTAR;
    bool BOOL_PAT_SHOW_DARK_PIERCING;
    bool BOOL_PAT_SHOW_ENGULF;
    bool BOOL_PAT_SHOW_3OUT;
    bool BOOL_PAT_SHOW_HARMI;
    bool BOOL_PAT_SHOW_3IN;
    bool BOOL_PAT_SHOW_3BLACK_WHITE;
    bool BOOL_PAT_USE_HIGHLIGHT;
    bool BOOL_PAT_ABBREVIATE;
    // When the filter is reversed, MarkCandleSignal sets the sell mark instead of the buy mark,
    // and UnmarkCandleSignal sets the opposite one. As neither clears a bit, marks set before a
    // change of this flag are not removed by marking again.
    bool BOOL_PAT_FILTER_REV;
    bool BOOL_PAT_FILTER_ONEFOR;
    bool BOOL_PAT_SHOW_MA;
    std::int32_t VAL_PAT_TYPE_MA;
    std::int32_t VAL_PAT_DATA_MA;
    std::int32_t VAL_PAT_PERIOD_MA;
    LOGPEN PEN_OVERLAY_PAT_MA;
    std::int32_t VAL_PAT_TYPE_MA2;
    std::int32_t VAL_PAT_DATA_MA2;
    std::int32_t VAL_PAT_PERIOD_MA2;
    LOGPEN PEN_OVERLAY_PAT_MA2;
    std::int32_t VAL_PAT_SHOW_ARROW;
    COLORREF COLOR_OVERLAY_PAT_ARROW;
    LOGFONT FONT_OVERLAY_PAT;
    COLORREF COLOR_OVERLAY_PAT_FONT;
    bool BOOL_PAT_SHOW_TXT;
    LOGPEN PEN_OVERLAY_PAT_HIGHLIGHT;

    // ---- Volume by price --------------------------------------------------------
    bool BOOL_OVERLAY_SHOW_VOLBP;
    // Volume by price has no entry in OverlayCalc, so none of the computed series belongs to it.
    COLORREF COLOR_OVERLAY_VOLBP_VOLUME_UP;
    COLORREF COLOR_OVERLAY_VOLBP_VOLUME_DOWN;
    std::int32_t VAL_VOLBP_BAR_NUMBER;
    std::int32_t VAL_VOLBP_BAR_LENGTH;

    // ---- Trading sessions (index 0 London, 1 New York, 2 Sydney, 3 Tokyo) -----
    bool BOOL_OVERLAY_SHOW_T_ZONE;
    // In stocks mode LoadSettings turns off the overlay's show flag above, but leaves these
    // per-session choices as loaded.
    bool VAL_USE_SHADE_T_ZONE[4];
    bool VAL_USE_OVERLAP_T_ZONE[4];
    bool VAL_SHOW_OPEN_T_ZONE[4];
    bool VAL_SHOW_CLOSE_T_ZONE[4];
    LOGFONT FONT_T_ZONE;
    COLORREF FONT_COLOR_T_ZONE;
    // The colour arrays use the same session index as the flags, so entry 2 is Sydney in each of
    // them; a new session would need every one of these arrays extended.
    COLORREF COLOR_T_ZONE[4];
    COLORREF COLOR_SHADE_T_ZONE[4];
    COLORREF COLOR_OVERLAP_T_ZONE[4];
    COLORREF COLOR_OPEN_T_ZONE[4];
    COLORREF COLOR_CLOSE_T_ZONE[4];
    // Without a key, SaveSettings cannot carry this choice into the user's defaults.
    bool showTradingSessionText; // no key; "Show Text"
};
