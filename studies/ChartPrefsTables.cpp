// The rows of the chart preferences.
#include "studies/ChartPrefsTables.h"

#include "foundation/SettingRows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace chartprefs {
namespace {

using settings::FieldType;
using settings::MemberInfo;
using settings::SettingRow;
using settings::kBookByElement;

// The range of each kind of number, declared once for every row of its kind:
// what the pages accept and what a book or the settings file is held to.
constexpr settings::Range RangeOf(unsigned flags)
{
    // The tests run from top to bottom and the first match decides, so a row with two of these
    // flags gets the range of the earlier line. The limits 1 and 70 repeat kMinBarSpacing and
    // kMaxBarSpacing of ChartPrefsRanges.h, and the two places must change together.
    // VAL_CHART_TIC_WIDTHS is the row that uses this kind.
    if (flags & kBarSpacing) return settings::Between(1, 70);
    // Periods and whole values share a lower limit of 1, which keeps out zero and negative
    // numbers. VAL_OVERLAY_BB_DEVIATION is a kWhole row, so its factory value of 200 is held to
    // the same limits as a period.
    if (flags & (kPeriod | kWhole)) return settings::Between(1, settings::kMaxPeriod);
    // A count differs from a period only in that zero is allowed: VAL_OVERLAY_ALL_OFFSET_JAWS may
    // be 0, while VAL_OVERLAY_ALL_PERIOD_JAWS starts at 1.
    if (flags & kCount) return settings::Between(0, settings::kMaxPeriod);
    // The range is the same on both sides of zero, so the six moving average offsets may be
    // negative. The Alligator offsets are kCount rows instead and cannot go below 0.
    if (flags & kShift) return settings::Between(-settings::kMaxPeriod, settings::kMaxPeriod);
    if (flags & kPercent) return settings::Between(0, 100);
    // No branch above names kShowFlag or kBookByElement, and rows with flags 0 match nothing
    // either, so this table sets no limits for them. That includes the double rows, which are
    // covered by the finite check that Row adds, and FLT_CHART_MARGINS, whose limits are applied
    // by BringMarginsIntoRange.
    return settings::NoRange();
}

// A field: the book holds it at bookOffset from version since on (bookOffset
// -1: the book does not hold it). Doubles that are not finite take their
// factory value when read.
constexpr SettingRow Row(MemberInfo m, ValueType type, Block block, unsigned flags, DefaultValue factory,
                         int bookOffset = -1, int since = 0)
{
    // Work on a copy, because RangeOf below must see the flags as the row in the table gave them,
    // without the ones added here.
    unsigned all = flags;
    // Offset 0 is a real place in the book (the start marker is there), so only a negative offset
    // means the book does not hold the field. VAL_CHART_TYPE gives no offset, takes the default of
    // -1 and is left without kInBook.
    if (bookOffset >= 0) all |= settings::kInBook;
    // Added by type, so that a new double row cannot miss it. Float arrays do not get the flag:
    // FLT_CHART_MARGINS, the one such row, has its NaN and infinity replaced in
    // BringMarginsIntoRange.
    if (type == kDouble || type == kDoubleArray) all |= settings::kFiniteOrDefault;
    // The initializers follow the order of SettingRow's members, so a member moved there must be
    // moved here, in Marker and in Spare as well. Block, flags and since are cut to eight bits
    // without a warning, because the casts are explicit: a flag bit above the low eight can still
    // choose the range through RangeOf(flags), but the stored row no longer has it. The last
    // version is kLastVersion for each row built here; only Spare sets an earlier end.
    return SettingRow{m.key,
                      type,
                      m.storage,
                      m.count,
                      static_cast<std::uint8_t>(block),
                      static_cast<std::uint8_t>(all),
                      static_cast<std::uint8_t>(since),
                      settings::kLastVersion,
                      bookOffset,
                      m.offset,
                      m.size,
                      RangeOf(flags),
                      factory};
}

// A field without a key: only the book (or nothing) keeps it.
constexpr SettingRow Unkeyed(MemberInfo m, ValueType type, Block block, unsigned flags, DefaultValue factory,
                             int bookOffset = -1, int since = 0)
{
    // Building on Row gives an unkeyed field the same range, finite check and book flag as a keyed
    // one with the same arguments. Only the key differs afterwards.
    SettingRow row = Row(m, type, block, flags, factory, bookOffset, since);
    // An empty string and not a null pointer, so the key can still be handed to string functions
    // such as the strcmp in FindSettingField.
    row.key = "";
    return row;
}

// A second image in the book of a field declared by its own row.
constexpr SettingRow BookCopy(MemberInfo m, ValueType type, Block block, int bookOffset, int since)
{
    // The copy names the same member as the field's own row, so both have the same key, memory
    // offset and size, and reading either one fills the same variable. It has no factory value,
    // since the own row supplies that: VAL_OVERLAY_KLT_TYPE gets its 0 from the row at book offset
    // 1305, not from the copy at 1373. Row also adds kInBook, because the offset is not negative.
    SettingRow row = Row(m, type, block, settings::kBookCopy, NoDefault(), bookOffset, since);
    return row;
}

// A fixed text of the book: the characters and zero bytes up to size.
constexpr SettingRow Marker(const char* text, int size, int bookOffset)
{
    // The text takes the place of the key, and with Storage::None and a memory offset of 0 no
    // member of ChartPrefsData is tied to the row. The size counts the zero bytes too: "<Prefs>"
    // has 7 characters and size 9, so 2 zeros follow, and "</Prefs>" has 8 characters and size 10.
    // It is also stored as the count in eight bits, so it must not exceed 255.
    return SettingRow{text, FieldType::Marker, settings::Storage::None, static_cast<std::uint8_t>(size), 0,
                      settings::kInBook, settings::kFirstVersion, settings::kLastVersion, bookOffset, 0,
                      static_cast<std::uint32_t>(size), settings::NoRange(), NoDefault()};
}

// Bytes books from since to until carry before the row at bookOffset.
constexpr SettingRow Spare(int size, int bookOffset, int since, int until)
{
    // No member stands behind these bytes; they take up room in the books of some versions only.
    // The one such row has 16 bytes at 1543, the same offset as BOOL_OVERLAY_ADV_PERIOD: offsets
    // are those of the current version, in which the period directly follows the second pen (1527
    // + 16 = 1543). In books 16 to 34 the spare bytes come between the two. The size must fit in
    // eight bits here as well.
    return SettingRow{"", FieldType::Spare, settings::Storage::None, static_cast<std::uint8_t>(size), 0,
                      settings::kInBook, static_cast<std::uint8_t>(since), static_cast<std::uint8_t>(until),
                      bookOffset, 0, static_cast<std::uint32_t>(size), settings::NoRange(), NoDefault()};
}

// SETTING_MEMBER turns the member's name into the MemberInfo from which Row takes key, storage,
// count, offset and size, so a row cannot disagree with the struct about them. The remaining
// arguments pass through unchanged, and the last two may be left out for a field the book does not
// hold. Commas inside Values({10, 10, 15}) or RGB(...) do no harm, since parentheses enclose them.
#define ROW(name, ...) Row(SETTING_MEMBER(ChartPrefsData, name), __VA_ARGS__)
// Takes the same arguments as ROW. The member's name still finds offset and size, but the key that
// comes with it is replaced by the empty string in Unkeyed.
#define UNKEYED(name, ...) Unkeyed(SETTING_MEMBER(ChartPrefsData, name), __VA_ARGS__)
// Takes only type, block, offset and first version. The type must be the one in the member's own
// row, as both describe the same variable.
#define BOOK_COPY(name, ...) BookCopy(SETTING_MEMBER(ChartPrefsData, name), __VA_ARGS__)

// Each row: member, type, block, flags, factory value, then the offset in a
// book's block at the current version and the first version that holds it.
// clang-format off
constexpr SettingRow kRows[] = {
    ROW(FLT_CHART_MARGINS, kFloatArray, Block::kLook, 0, Values({10, 10, 15}), 1995, 6),
    ROW(COLOR_RULER_BG, kColor, Block::kLook, 0, Values({RGB(51, 51, 51)}), 9, 0),
    ROW(COLOR_RULER_FG, kColor, Block::kLook, 0, Values({RGB(255, 255, 255)}), 13, 0),
    ROW(COLOR_CHART_BACKGROUND, kColor, Block::kLook, 0, Values({RGB(0, 0, 0)}), 17, 0),
    ROW(COLOR_CHART_TICK, kColor, Block::kLook, 0, Values({RGB(255, 255, 255)}), 25, 0),
    ROW(COLOR_CHART_TICK_HIGHER, kColor, Block::kLook, 0, Values({RGB(124, 252, 0)}), 29, 0),
    ROW(COLOR_CHART_TICK_LOWER, kColor, Block::kLook, 0, Values({RGB(255, 0, 0)}), 33, 0),
    ROW(COLOR_CHART_TICK_DAYS, kColor, Block::kLook, 0, Values({RGB(127, 255, 212)}), 37, 0),
    ROW(COLOR_CHART_TICK_DAYS2, kColor, Block::kLook, 0, Values({RGB(144, 238, 144)}), 41, 0),
    ROW(COLOR_CHART_TICK_HIGHLIGHT, kColor, Block::kLook, 0, Values({RGB(100, 149, 237)}), 45, 0),
    ROW(COLOR_CHART_GRID_LINES, kColor, Block::kLook, 0, Values({RGB(51, 51, 51)}), 49, 0),
    ROW(PEN_CHART_GRID, kPen, Block::kLook, 0, NoDefault(), 53, 0),
    ROW(PEN_CHART_LAST_LINE, kPen, Block::kLook, 0, PenDefault(PS_DOT, 2, RGB(220, 20, 60)), 69, 0),
    ROW(PEN_CHART_CURSOR_LINE, kPen, Block::kLook, 0, PenDefault(PS_DOT, 2, RGB(100, 149, 237)), 85, 0),
    ROW(PEN_CHART_BIDASK_LINE, kPen, Block::kLook, 0, PenDefault(PS_DOT, 2, RGB(189, 183, 107)), 415, 11),
    ROW(PEN_CHART_XX, kPen, Block::kLook, 0, NoDefault(), 101, 0),
    ROW(FONT_RULER_FG, kFont, Block::kLook, 0, FontDefault(70, 0), 117, 0),
    ROW(VAL_CHART_SHOW_LAST_LINE, kBoolInt, Block::kLook, 0, Values({1}), 210, 0),
    ROW(VAL_CHART_SHOW_CURSOR_LINE, kBoolInt, Block::kLook, 0, Values({1}), 214, 0),
    ROW(VAL_CHART_SHOW_BIDASK_LINE, kBoolInt, Block::kLook, 0, Values({1}), 431, 11),
    ROW(VAL_CHART_TYPE, kInt, Block::kLook, 0, NoDefault()),
    ROW(VAL_CHART_TIC_TYPE, kIntArray, Block::kLook, 0, Values({0, 0, 0, 0, 0, 4, 0, 0}), 254, 0),
    ROW(VAL_CHART_TIC_WIDTHS, kIntArray, Block::kLook, kBarSpacing, Values({9, 9, 9, 9, 9, 9, 9, 9}), 218, 0),
    ROW(VAL_CHART_HORZ_RULING_MODE, kIntArray, Block::kLook, 0, Values({1, 1, 1, 1, 2, 4, 5, 5}), 286, 0),
    ROW(VAL_CHART_HORZ_RULING, kIntArray, Block::kLook, 0, Values({1, 2, 3, 3, 0, 0, 0, 0}), 318, 0),
    ROW(VAL_CHART_VERT_RULING, kDoubleArray, Block::kLook, 0, Values({5, 5, 5, 5, 5, 5, 5, 5}), 350, 0),
    ROW(BOOL_CHART_H_SCALE_AUTO, kLittleBoolArray, Block::kLook, 0, Values({1, 1, 1, 1, 1, 1, 1, 1}), 185, 0),
    ROW(BOOL_CHART_SCALE_LOG, kLittleBoolArray, Block::kLook, 0, Values({0, 0, 0, 0, 0, 0, 0, 0}), 177, 0),
    ROW(BOOL_CHART_PROP_WIDTH, kLittleBoolArray, Block::kLook, 0, Values({1, 1, 1, 1, 1, 0, 1, 1}), 194, 0),
    ROW(BOOL_CHART_USE_HEIKIN, kLittleBoolArray, Block::kLook, 0, Values({0, 0, 0, 0, 0, 0, 0, 0}), 202, 31),
    ROW(VAL_CHART_FXDISP_AS, kInt, Block::kLook, 0, Values({0}), 435, 11),
    ROW(VAL_CHART_HIGHLIGHT, kInt, Block::kLook, 0, Values({0}), 250, 0),
    ROW(BOOL_CHART_SCALE_AUTO, kLittleBool, Block::kLook, 0, Values({1}), 193, 0),
    ROW(BOOL_CHART_SHOW_BUY_SELL, kLittleBool, Block::kLook, 0, Values({1})),
    ROW(BOOL_CHART_BY_CLOSE, kLittleBool, Block::kLook, 0, Values({1})),
    ROW(BOOL_CHART_SHOW_SPLITS, kLittleBool, Block::kLook, 0, Values({1}), 501, 4),
    ROW(COLOR_CHART_SHOW_SPLITS, kColor, Block::kLook, 0, Values({RGB(255, 255, 255)}), 502, 4),
    ROW(BOOL_CHART_SHOW_BOARDER, kLittleBool, Block::kLook, 0, Values({0}), 1763, 25),
    ROW(BOOL_CHART_SHOW_BAR_TEXT, kLittleBool, Block::kLook, 0, Values({1}), 414, 8),
    ROW(BOOL_CHART_SHOW_HUD, kLittleBool, Block::kLook, 0, Values({1}), 439, 0),
    ROW(FONT_OVERLAY_HUD, kFont, Block::kLegendFont, 0, FontDefault(90, 700), 441, 4),
    ROW(BOOL_OVERLAY_SHOW_T_ZONE, kLittleBool, Block::kSessions, kShowFlag, Values({0}), 1555, 29),
    ROW(VAL_USE_SHADE_T_ZONE, kLittleBoolArray, Block::kSessions, kBookByElement, Values({1, 1, 0, 0}), 1564, 29),
    ROW(VAL_USE_OVERLAP_T_ZONE, kLittleBoolArray, Block::kSessions, kBookByElement, Values({0, 1, 0, 0}), 1568, 29),
    ROW(VAL_SHOW_OPEN_T_ZONE, kLittleBoolArray, Block::kSessions, kBookByElement, Values({1, 0, 0, 0}), 1556, 29),
    ROW(VAL_SHOW_CLOSE_T_ZONE, kLittleBoolArray, Block::kSessions, kBookByElement, Values({0, 1, 0, 0}), 1560, 29),
    ROW(FONT_T_ZONE, kFont, Block::kSessions, 0, FontDefault(70, 0), 1653, 29),
    ROW(FONT_COLOR_T_ZONE, kColor, Block::kSessions, 0, Values({RGB(0, 0, 0)}), 1713, 29),
    ROW(COLOR_T_ZONE, kColorArray, Block::kSessions, kBookByElement, Values({RGB(64, 223, 17), RGB(253, 255, 8), RGB(7, 95, 255), RGB(209, 77, 15)}), 1605, 29),
    ROW(COLOR_SHADE_T_ZONE, kColorArray, Block::kSessions, kBookByElement, Values({RGB(63, 66, 0), RGB(63, 66, 0), RGB(63, 66, 0), RGB(63, 66, 0)}), 1621, 29),
    ROW(COLOR_OVERLAP_T_ZONE, kColorArray, Block::kSessions, kBookByElement, Values({RGB(94, 86, 0), RGB(94, 86, 0), RGB(94, 86, 0), RGB(94, 86, 0)}), 1637, 29),
    ROW(COLOR_OPEN_T_ZONE, kColorArray, Block::kSessions, kBookByElement, Values({RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)}), 1573, 29),
    ROW(COLOR_CLOSE_T_ZONE, kColorArray, Block::kSessions, kBookByElement, Values({RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)}), 1589, 29),
    ROW(BOOL_OVERLAY_SHOW_PVT_DAILY, kLittleBool, Block::kPivots, kShowFlag, Values({0}), 513, 0),
    ROW(BOOL_OVERLAY_SHOW_PVT_WEEKLY, kLittleBool, Block::kPivots, kShowFlag, Values({0}), 514, 0),
    ROW(BOOL_OVERLAY_SHOW_PVT_MONTHLY, kLittleBool, Block::kPivots, kShowFlag, Values({0}), 515, 0),
    ROW(VAL_OVERLAY_PVT_TYPE, kInt, Block::kPivots, 0, Values({0}), 516, 0),
    ROW(BOOL_OVERLAY_SHOW_PVT_HIST, kLittleBool, Block::kPivots, 0, Values({0}), 520, 0),
    ROW(BOOL_OVERLAY_SHOW_PVT_SR, kLittleBool, Block::kPivots, 0, Values({1}), 521, 0),
    ROW(BOOL_OVERLAY_SHOW_PVT_FR, kLittleBool, Block::kPivots, 0, Values({1}), 522, 0),
    ROW(BOOL_OVERLAY_SHOW_PVT_PP, kLittleBool, Block::kPivots, 0, Values({1}), 523, 0),
    ROW(BOOL_OVERLAY_SHOW_PVT_FS, kLittleBool, Block::kPivots, 0, Values({1}), 524, 0),
    ROW(BOOL_OVERLAY_SHOW_PVT_SS, kLittleBool, Block::kPivots, 0, Values({1}), 525, 0),
    ROW(LOGPEN_OVERLAY_PVT_SR, kPen, Block::kPivots, 0, PenDefault(PS_SOLID, 1, RGB(218, 165, 32)), 526, 0),
    ROW(LOGPEN_OVERLAY_PVT_FR, kPen, Block::kPivots, 0, PenDefault(PS_SOLID, 1, RGB(255, 255, 0)), 542, 0),
    ROW(LOGPEN_OVERLAY_PVT_PP, kPen, Block::kPivots, 0, PenDefault(PS_SOLID, 1, RGB(255, 0, 0)), 558, 0),
    ROW(LOGPEN_OVERLAY_PVT_FS, kPen, Block::kPivots, 0, PenDefault(PS_SOLID, 1, RGB(255, 255, 0)), 574, 0),
    ROW(LOGPEN_OVERLAY_PVT_SS, kPen, Block::kPivots, 0, PenDefault(PS_SOLID, 1, RGB(218, 165, 32)), 590, 0),
    ROW(BOOL_OVERLAY_SHOW_MA, kLittleBool, Block::kMovingAverages, kShowFlag, Values({0}), 506, 0),
    ROW(BOOL_OVERLAY_SHOW_MA_1, kLittleBool, Block::kMovingAverages, 0, Values({1}), 606, 0),
    ROW(BOOL_OVERLAY_SHOW_MA_2, kLittleBool, Block::kMovingAverages, 0, Values({1}), 607, 0),
    ROW(BOOL_OVERLAY_SHOW_MA_3, kLittleBool, Block::kMovingAverages, 0, Values({0}), 608, 0),
    ROW(BOOL_OVERLAY_SHOW_MA_4, kLittleBool, Block::kMovingAverages, 0, Values({0}), 609, 0),
    ROW(BOOL_OVERLAY_SHOW_MA_5, kLittleBool, Block::kMovingAverages, 0, Values({0}), 610, 0),
    ROW(BOOL_OVERLAY_SHOW_MA_6, kLittleBool, Block::kMovingAverages, 0, Values({0}), 611, 0),
    ROW(BOOL_OVERLAY_SHOW_MAX, kLittleBool, Block::kMovingAverages, kShowFlag, Values({0}), 612, 0),
    ROW(VAL_OVERLAY_MA_TYPE_1, kInt, Block::kMovingAverages, 0, Values({0}), 613, 0),
    ROW(VAL_OVERLAY_MA_TYPE_2, kInt, Block::kMovingAverages, 0, Values({0}), 617, 0),
    ROW(VAL_OVERLAY_MA_TYPE_3, kInt, Block::kMovingAverages, 0, Values({0}), 621, 0),
    ROW(VAL_OVERLAY_MA_TYPE_4, kInt, Block::kMovingAverages, 0, Values({0}), 625, 0),
    ROW(VAL_OVERLAY_MA_TYPE_5, kInt, Block::kMovingAverages, 0, Values({0}), 629, 0),
    ROW(VAL_OVERLAY_MA_TYPE_6, kInt, Block::kMovingAverages, 0, Values({0}), 633, 0),
    ROW(VAL_OVERLAY_MA_DATA_1, kInt, Block::kMovingAverages, 0, Values({3}), 637, 0),
    ROW(VAL_OVERLAY_MA_DATA_2, kInt, Block::kMovingAverages, 0, Values({3}), 641, 0),
    ROW(VAL_OVERLAY_MA_DATA_3, kInt, Block::kMovingAverages, 0, Values({3}), 645, 0),
    ROW(VAL_OVERLAY_MA_DATA_4, kInt, Block::kMovingAverages, 0, Values({3}), 649, 0),
    ROW(VAL_OVERLAY_MA_DATA_5, kInt, Block::kMovingAverages, 0, Values({3}), 653, 0),
    ROW(VAL_OVERLAY_MA_DATA_6, kInt, Block::kMovingAverages, 0, Values({3}), 657, 0),
    ROW(VAL_OVERLAY_MA_PERIOD_1, kInt, Block::kMovingAverages, kPeriod, Values({5}), 661, 0),
    ROW(VAL_OVERLAY_MA_PERIOD_2, kInt, Block::kMovingAverages, kPeriod, Values({10}), 665, 0),
    ROW(VAL_OVERLAY_MA_PERIOD_3, kInt, Block::kMovingAverages, kPeriod, Values({20}), 669, 0),
    ROW(VAL_OVERLAY_MA_PERIOD_4, kInt, Block::kMovingAverages, kPeriod, Values({30}), 673, 0),
    ROW(VAL_OVERLAY_MA_PERIOD_5, kInt, Block::kMovingAverages, kPeriod, Values({50}), 677, 0),
    ROW(VAL_OVERLAY_MA_PERIOD_6, kInt, Block::kMovingAverages, kPeriod, Values({60}), 681, 0),
    ROW(VAL_OVERLAY_MA_OFFSET_1, kInt, Block::kMovingAverages, kShift, Values({0}), 781, 22),
    ROW(VAL_OVERLAY_MA_OFFSET_2, kInt, Block::kMovingAverages, kShift, Values({0}), 785, 22),
    ROW(VAL_OVERLAY_MA_OFFSET_3, kInt, Block::kMovingAverages, kShift, Values({0}), 789, 22),
    ROW(VAL_OVERLAY_MA_OFFSET_4, kInt, Block::kMovingAverages, kShift, Values({0}), 793, 22),
    ROW(VAL_OVERLAY_MA_OFFSET_5, kInt, Block::kMovingAverages, kShift, Values({0}), 797, 22),
    ROW(VAL_OVERLAY_MA_OFFSET_6, kInt, Block::kMovingAverages, kShift, Values({0}), 801, 22),
    ROW(LOGPEN_OVERLAY_MA_1, kPen, Block::kMovingAverages, 0, PenDefault(PS_SOLID, 1, RGB(178, 34, 34)), 685, 0),
    ROW(LOGPEN_OVERLAY_MA_2, kPen, Block::kMovingAverages, 0, PenDefault(PS_SOLID, 1, RGB(138, 43, 226)), 701, 0),
    ROW(LOGPEN_OVERLAY_MA_3, kPen, Block::kMovingAverages, 0, PenDefault(PS_SOLID, 1, RGB(238, 130, 238)), 717, 0),
    ROW(LOGPEN_OVERLAY_MA_4, kPen, Block::kMovingAverages, 0, PenDefault(PS_SOLID, 1, RGB(255, 165, 0)), 733, 0),
    ROW(LOGPEN_OVERLAY_MA_5, kPen, Block::kMovingAverages, 0, PenDefault(PS_SOLID, 1, RGB(165, 42, 42)), 749, 0),
    ROW(LOGPEN_OVERLAY_MA_6, kPen, Block::kMovingAverages, 0, PenDefault(PS_SOLID, 1, RGB(255, 255, 0)), 765, 0),
    ROW(VAL_OVERLAY_MAX_PERIOD, kInt, Block::kMovingAverages, kPeriod, Values({20}), 805, 0),
    ROW(VAL_OVERLAY_MAX_POWER, kDouble, Block::kMovingAverages, 0, Values({0.5}), 809, 0),
    ROW(LOGPEN_OVERLAY_MAX, kPen, Block::kMovingAverages, 0, PenDefault(PS_SOLID, 1, RGB(72, 61, 139)), 817, 0),
    ROW(BOOL_OVERLAY_SHOW_BB, kLittleBool, Block::kBollinger, kShowFlag, Values({0}), 507, 0),
    ROW(VAL_OVERLAY_BB_PERIOD, kInt, Block::kBollinger, kPeriod, Values({20}), 833, 0),
    ROW(VAL_OVERLAY_BB_TYPE, kInt, Block::kBollinger, 0, Values({0}), 837, 0),
    ROW(VAL_OVERLAY_BB_DATA, kInt, Block::kBollinger, 0, Values({3}), 841, 0),
    ROW(VAL_OVERLAY_BB_DEVIATION, kInt, Block::kBollinger, kWhole, Values({200}), 845, 0),
    ROW(LOGPEN_OVERLAY_BB_UPPER, kPen, Block::kBollinger, 0, PenDefault(PS_SOLID, 1, RGB(0, 0, 205)), 849, 0),
    ROW(LOGPEN_OVERLAY_BB_MIDDLE, kPen, Block::kBollinger, 0, PenDefault(PS_SOLID, 1, RGB(255, 0, 0)), 865, 0),
    ROW(LOGPEN_OVERLAY_BB_LOWER, kPen, Block::kBollinger, 0, PenDefault(PS_SOLID, 1, RGB(0, 0, 205)), 881, 0),
    ROW(BOOL_OVERLAY_SHOW_MAC, kLittleBool, Block::kChannels, kShowFlag, Values({0}), 510, 0),
    ROW(BOOL_OVERLAY_SHOW_MAC_10X8, kLittleBool, Block::kChannels, 0, Values({1}), 897, 0),
    ROW(VAL_OVERLAY_MAC_10X8_TYPE_1, kInt, Block::kChannels, 0, Values({0}), 898, 0),
    ROW(VAL_OVERLAY_MAC_10X8_TYPE_2, kInt, Block::kChannels, 0, Values({0}), 902, 0),
    ROW(VAL_OVERLAY_MAC_10X8_Data_1, kInt, Block::kChannels, 0, Values({1}), 906, 0),
    ROW(VAL_OVERLAY_MAC_10X8_Data_2, kInt, Block::kChannels, 0, Values({2}), 910, 0),
    ROW(LOGPEN_OVERLAY_MAC_10X8_1, kPen, Block::kChannels, 0, PenDefault(PS_SOLID, 1, RGB(221, 160, 221)), 914, 0),
    ROW(LOGPEN_OVERLAY_MAC_10X8_2, kPen, Block::kChannels, 0, PenDefault(PS_SOLID, 1, RGB(250, 128, 114)), 930, 0),
    ROW(BOOL_OVERLAY_SHOW_MAC_3X3, kLittleBool, Block::kChannels, 0, Values({0}), 946, 0),
    ROW(VAL_OVERLAY_MAC_3X3_TYPE_1, kInt, Block::kChannels, 0, Values({0}), 947, 0),
    ROW(VAL_OVERLAY_MAC_3X3_TYPE_2, kInt, Block::kChannels, 0, Values({0}), 951, 0),
    ROW(VAL_OVERLAY_MAC_3X3_Data_1, kInt, Block::kChannels, 0, Values({1}), 955, 0),
    ROW(VAL_OVERLAY_MAC_3X3_Data_2, kInt, Block::kChannels, 0, Values({2}), 959, 0),
    ROW(LOGPEN_OVERLAY_MAC_3X3_1, kPen, Block::kChannels, 0, PenDefault(PS_SOLID, 1, RGB(46, 139, 87)), 963, 0),
    ROW(LOGPEN_OVERLAY_MAC_3X3_2, kPen, Block::kChannels, 0, PenDefault(PS_SOLID, 1, RGB(0, 0, 205)), 979, 0),
    ROW(BOOL_OVERLAY_SHOW_DON, kLittleBool, Block::kDonchian, kShowFlag, Values({0}), 508, 0),
    ROW(VAL_OVERLAY_DON_PERIOD, kInt, Block::kDonchian, kPeriod, Values({14}), 995, 0),
    ROW(LOGPEN_OVERLAY_DON_UPPER, kPen, Block::kDonchian, 0, PenDefault(PS_SOLID, 1, RGB(188, 143, 143)), 999, 0),
    ROW(LOGPEN_OVERLAY_DON_LOWER, kPen, Block::kDonchian, 0, PenDefault(PS_SOLID, 1, RGB(138, 43, 226)), 1015, 0),
    ROW(BOOL_OVERLAY_SHOW_PSAR, kLittleBool, Block::kParabolicSar, kShowFlag, Values({0}), 509, 0),
    ROW(VAL_OVERLAY_PSAR_STYLE, kInt, Block::kParabolicSar, 0, Values({3}), 1031, 0),
    ROW(VAL_OVERLAY_PSAR_INIT_ACC, kInt, Block::kParabolicSar, kWhole, Values({20}), 1035, 0),
    ROW(VAL_OVERLAY_PSAR_ADD_ACC, kInt, Block::kParabolicSar, kWhole, Values({20}), 1039, 0),
    ROW(VAL_OVERLAY_PSAR_LIMIT_ACC, kInt, Block::kParabolicSar, kWhole, Values({200}), 1043, 0),
    ROW(COLOR_OVERLAY_PSAR, kColor, Block::kParabolicSar, 0, Values({RGB(255, 0, 0)}), 1047, 0),
    ROW(BOOL_OVERLAY_SHOW_VOLBP, kLittleBool, Block::kVolumeByPrice, kShowFlag, Values({0}), 1051, 38),
    ROW(COLOR_OVERLAY_VOLBP_VOLUME_UP, kColor, Block::kVolumeByPrice, 0, Values({RGB(0, 128, 0)}), 1052, 38),
    ROW(COLOR_OVERLAY_VOLBP_VOLUME_DOWN, kColor, Block::kVolumeByPrice, 0, Values({RGB(0, 100, 0)}), 1056, 38),
    ROW(VAL_VOLBP_BAR_NUMBER, kInt, Block::kVolumeByPrice, kWhole, Values({40}), 1060, 38),
    ROW(VAL_VOLBP_BAR_LENGTH, kInt, Block::kVolumeByPrice, kPercent, Values({30}), 1064, 38),
    ROW(BOOL_OVERLAY_SHOW_ZZ, kLittleBool, Block::kZigZag, kShowFlag, Values({0}), 511, 0),
    ROW(COLOR_OVERLAY_ZZ_ARROW, kColor, Block::kZigZag, 0, Values({RGB(240, 255, 255)}), 1068, 36),
    ROW(VAL_OVERLAY_ZZ_SHOW_ARROW, kInt, Block::kZigZag, 0, Values({1}), 1072, 36),
    ROW(BOOL_OVERLAY_SHOW_ZZ_RETRACE, kLittleBool, Block::kZigZag, 0, Values({1}), 1076, 0),
    ROW(BOOL_OVERLAY_SHOW_ZZ_ALTRETRACE, kLittleBool, Block::kZigZag, 0, Values({0}), 1077, 36),
    ROW(BOOL_OVERLAY_SHOW_ZZ_PERC, kLittleBool, Block::kZigZag, 0, Values({0}), 1078, 36),
    ROW(VAL_OVERLAY_ZZ_CHANGE, kDouble, Block::kZigZag, 0, Values({5}), 1080, 0),
    ROW(VAL_OVERLAY_ZZ_NUM_ALT_LINES, kInt, Block::kZigZag, kCount, Values({2}), 1088, 36),
    ROW(VAL_OVERLAY_ZZ_UPPER, kDouble, Block::kZigZag, 0, Values({8}), 1092, 15),
    ROW(VAL_OVERLAY_ZZ_LOWER, kDouble, Block::kZigZag, 0, Values({2}), 1100, 15),
    ROW(LOGPEN_OVERLAY_ZZ, kPen, Block::kZigZag, 0, PenDefault(PS_SOLID, 1, RGB(240, 255, 255)), 1108, 0),
    ROW(LOGPEN_OVERLAY_ZZ2, kPen, Block::kZigZag, 0, PenDefault(PS_DOT, 1, RGB(240, 255, 255)), 1124, 36),
    ROW(LOGPEN_OVERLAY_ZZ3, kPen, Block::kZigZag, 0, PenDefault(PS_DOT, 1, RGB(188, 143, 143)), 1140, 36),
    ROW(FONT_OVERLAY_ZZ, kFont, Block::kZigZag, 0, FontDefault(70, 0), 1156, 36),
    ROW(COLOR_OVERLAY_ZZ_FONT, kColor, Block::kZigZag, 0, Values({RGB(240, 255, 255)}), 1216, 36),
    ROW(VAL_OVERLAY_ZZ_SHOW_TEXT, kBoolLowByte, Block::kZigZag, 0, Values({1}), 1220, 36),
    ROW(BOOL_OVERLAY_SHOW_ALLIGATOR, kLittleBool, Block::kAlligator, kShowFlag, Values({0}), 512, 0),
    ROW(VAL_OVERLAY_ALL_PERIOD_JAWS, kInt, Block::kAlligator, kPeriod, Values({13}), 1221, 0),
    ROW(VAL_OVERLAY_ALL_PERIOD_TEETH, kInt, Block::kAlligator, kPeriod, Values({8}), 1225, 0),
    ROW(VAL_OVERLAY_ALL_PERIOD_LIPS, kInt, Block::kAlligator, kPeriod, Values({5}), 1229, 0),
    ROW(VAL_OVERLAY_ALL_OFFSET_JAWS, kInt, Block::kAlligator, kCount, Values({8}), 1233, 0),
    ROW(VAL_OVERLAY_ALL_OFFSET_TEETH, kInt, Block::kAlligator, kCount, Values({5}), 1237, 0),
    ROW(VAL_OVERLAY_ALL_OFFSET_LIPS, kInt, Block::kAlligator, kCount, Values({2}), 1241, 0),
    ROW(VAL_OVERLAY_ALL_TYPE, kInt, Block::kAlligator, 0, Values({2}), 1245, 0),
    ROW(VAL_OVERLAY_ALL_DATA, kInt, Block::kAlligator, 0, Values({3}), 1249, 0),
    ROW(LOGPEN_OVERLAY_ALL_JAWS, kPen, Block::kAlligator, 0, PenDefault(PS_SOLID, 1, RGB(0, 0, 255)), 1253, 0),
    ROW(LOGPEN_OVERLAY_ALL_TEETH, kPen, Block::kAlligator, 0, PenDefault(PS_SOLID, 1, RGB(255, 0, 0)), 1269, 0),
    ROW(LOGPEN_OVERLAY_ALL_LIPS, kPen, Block::kAlligator, 0, PenDefault(PS_SOLID, 1, RGB(0, 255, 0)), 1285, 0),
    ROW(BOOL_OVERLAY_SHOW_KLT, kLittleBool, Block::kKeltner, kShowFlag, Values({0}), 2007, 40),
    ROW(VAL_OVERLAY_KLT_PERIOD, kInt, Block::kKeltner, kPeriod, Values({20}), 1301, 0),
    ROW(VAL_OVERLAY_KLT_PERIODATR, kInt, Block::kKeltner, kPeriod, Values({14}), 1357, 3),
    ROW(VAL_OVERLAY_KLT_MULT, kDouble, Block::kKeltner, 0, Values({2.5}), 1361, 3),
    ROW(VAL_OVERLAY_KLT_WHICH, kInt, Block::kKeltner, 0, Values({0}), 1369, 3),
    ROW(VAL_OVERLAY_KLT_TYPE, kInt, Block::kKeltner, 0, Values({0}), 1305, 0),
    ROW(LOGPEN_OVERLAY_KLT_UPPER, kPen, Block::kKeltner, 0, PenDefault(PS_SOLID, 1, RGB(0, 0, 255)), 1309, 0),
    ROW(LOGPEN_OVERLAY_KLT_MIDDLE, kPen, Block::kKeltner, 0, PenDefault(PS_SOLID, 1, RGB(255, 0, 0)), 1325, 0),
    ROW(LOGPEN_OVERLAY_KLT_LOWER, kPen, Block::kKeltner, 0, PenDefault(PS_SOLID, 1, RGB(0, 0, 255)), 1341, 0),
    ROW(BOOL_OVERLAY_SHOW_RLGL, kLittleBool, Block::kRlgl, kShowFlag, Values({1}), 1381, 9),
    ROW(VAL_OVERLAY_RLGL_PERIOD, kInt, Block::kRlgl, kPeriod, Values({28}), 1407, 9),
    ROW(BOOL_OVERLAY_RLGL_HIST, kLittleBool, Block::kRlgl, 0, Values({1}), 1382, 9),
    ROW(BOOL_OVERLAY_RLGL_SHOWBLUE, kInt, Block::kRlgl, 0, Values({2}), 1383, 9),
    ROW(VAL_OVERLAY_RLGL_NUMBARS, kInt, Block::kRlgl, kCount, Values({5}), 1415, 9),
    ROW(VAL_OVERLAY_RLGL_FORMULA, kInt, Block::kRlgl, 0, Values({0}), 1419, 9),
    ROW(VAL_OVERLAY_RLGL_STYLE, kInt, Block::kRlgl, 0, Values({4}), 1411, 9),
    ROW(BOOL_RLGL_FILTER_1, kLittleBool, Block::kRlgl, 0, Values({0}), 1427, 23),
    ROW(BOOL_RLGL_FILTER_2, kLittleBool, Block::kRlgl, 0, Values({0}), 1428, 23),
    ROW(BOOL_RLGL_FILTER_3, kLittleBool, Block::kRlgl, 0, Values({0}), 1429, 23),
    ROW(BOOL_OVERLAY_RLGL_FILTER4, kLittleBool, Block::kRlgl, 0, Values({0}), 1430, 32),
    ROW(COLOR_OVERLAY_RLGL_BLUE, kColor, Block::kRlgl, 0, Values({RGB(30, 144, 255)}), 1387, 9),
    ROW(COLOR_OVERLAY_RLGL_RED, kColor, Block::kRlgl, 0, Values({RGB(255, 0, 0)}), 1391, 9),
    ROW(COLOR_OVERLAY_RLGL_YELLOW, kColor, Block::kRlgl, 0, Values({RGB(255, 255, 0)}), 1395, 9),
    ROW(COLOR_OVERLAY_RLGL_GREEN, kColor, Block::kRlgl, 0, Values({RGB(0, 255, 0)}), 1399, 9),
    ROW(COLOR_OVERLAY_RLGL_ARROW, kColor, Block::kRlgl, 0, Values({RGB(255, 0, 0)}), 1403, 9),
    ROW(VAL_OVERLAY_RLGL_SHOW_ARROW, kInt, Block::kRlgl, 0, Values({1}), 1423, 9),
    ROW(VAL_OVERLAY_RLGL_ARROW_NUMBAR, kInt, Block::kRlgl, kWhole, Values({3}), 1489, 32),
    ROW(BOOL_OVERLAY_RLGL_BARSBEFORE, kLittleBool, Block::kRlgl, 0, Values({0}), 1488, 32),
    ROW(BOOL_OVERLAY_RLGL_FLOP, kLittleBool, Block::kRlgl, 0, Values({0}), 1487, 32),
    ROW(VAL_OVERLAY_RLGL_BB_PERIOD, kInt, Block::kRlgl, kPeriod, Values({20}), 1431, 32),
    ROW(VAL_OVERLAY_RLGL_BB_TYPE, kInt, Block::kRlgl, 0, Values({0}), 1435, 32),
    ROW(VAL_OVERLAY_RLGL_BB_DATA, kInt, Block::kRlgl, 0, Values({3}), 1439, 32),
    ROW(VAL_OVERLAY_RLGL_BB_DEVIATION, kInt, Block::kRlgl, kWhole, Values({200}), 1443, 32),
    ROW(VAL_OVERLAY_RLGL_KLT_PERIOD, kInt, Block::kRlgl, kPeriod, Values({20}), 1447, 32),
    ROW(VAL_OVERLAY_RLGL_KLT_PERIODATR, kInt, Block::kRlgl, kPeriod, Values({14}), 1455, 32),
    ROW(VAL_OVERLAY_RLGL_KLT_ATRMULT, kDouble, Block::kRlgl, 0, Values({2.5}), 1459, 32),
    ROW(VAL_OVERLAY_RLGL_KLT_WHICH, kInt, Block::kRlgl, 0, Values({0}), 1467, 32),
    ROW(VAL_OVERLAY_RLGL_KLT_TYPE, kInt, Block::kRlgl, 0, Values({0}), 1451, 32),
    ROW(VAL_OVERLAY_RLGL_MAC10x8_TYPE1, kInt, Block::kRlgl, 0, Values({0}), 1471, 32),
    ROW(VAL_OVERLAY_RLGL_MAC10x8_TYPE2, kInt, Block::kRlgl, 0, Values({0}), 1475, 32),
    ROW(VAL_OVERLAY_RLGL_MAC10x8_DATA1, kInt, Block::kRlgl, 0, Values({1}), 1479, 32),
    ROW(VAL_OVERLAY_RLGL_MAC10x8_DATA2, kInt, Block::kRlgl, 0, Values({2}), 1483, 32),
    ROW(BOOL_OVERLAY_RLGL_SHOWBANDS, kLittleBool, Block::kRlgl, 0, Values({0}), 1493, 32),
    ROW(PEN_OVERLAY_RLGL_BANDS, kPen, Block::kRlgl, 0, PenDefault(PS_SOLID, 1, RGB(255, 255, 0)), 1494, 32),
    ROW(BOOL_OVERLAY_SHOW_ADV, kLittleBool, Block::kAdvantage, kShowFlag, Values({0}), 1510, 16),
    ROW(BOOL_OVERLAY_ADV_PERIOD, kInt, Block::kAdvantage, kPeriod, Values({5}), 1543, 16),
    ROW(BOOL_OVERLAY_ADV_PERIOD2, kInt, Block::kAdvantage, kPeriod, Values({10}), 1759, 20),
    ROW(LOGPEN_OVERLAY_ADV_1, kPen, Block::kAdvantage, 0, PenDefault(PS_SOLID, 1, RGB(0, 0, 255)), 1511, 16),
    ROW(LOGPEN_OVERLAY_ADV_2, kPen, Block::kAdvantage, 0, PenDefault(PS_SOLID, 1, RGB(255, 255, 255)), 1527, 16),
    ROW(COLOR_OVERLAY_ADV_ARROW, kColor, Block::kAdvantage, 0, Values({RGB(0, 0, 255)}), 1547, 16),
    ROW(BOOL_OVERLAY_ADV_SHOW_ARROW, kInt, Block::kAdvantage, 0, Values({1}), 1551, 16),
    ROW(BOOL_OVERLAY_SHOW_RBN, kLittleBool, Block::kRibbon, kShowFlag, Values({0}), 1717, 30),
    ROW(VAL_OVERLAY_RBN_BASE, kInt, Block::kRibbon, kPeriod, Values({5}), 1718, 30),
    ROW(BOOL_OVERLAY_RBN_ARITH_OR_GEO, kLittleBool, Block::kRibbon, 0, Values({1}), 1726, 30),
    ROW(VAL_OVERLAY_RBN_INCR_MULT, kInt, Block::kRibbon, kWhole, Values({10}), 1722, 30),
    ROW(LOGPEN_OVERLAY_RBN_FAST, kPen, Block::kRibbon, 0, PenDefault(PS_SOLID, 1, RGB(255, 255, 0)), 1727, 30),
    ROW(LOGPEN_OVERLAY_RBN_SLOW, kPen, Block::kRibbon, 0, PenDefault(PS_SOLID, 1, RGB(255, 0, 0)), 1743, 30),
    ROW(BOOL_OVERLAY_SHOW_PAT, kLittleBool, Block::kCandlePatterns, kShowFlag, Values({0}), 1764, 34),
    ROW(VAL_PAT_WICK_PERCENT, kDouble, Block::kCandlePatterns, 0, Values({2}), 1782, 33),
    ROW(VAL_PAT_BW_RATIO, kInt, Block::kCandlePatterns, kCount, Values({1}), 1790, 33),
    ROW(VAL_PAT_ENGULF_LENGTH, kInt, Block::kCandlePatterns, kCount, Values({500}), 1794, 33),
    ROW(VAL_PAT_PIERC_LENGTH, kInt, Block::kCandlePatterns, kCount, Values({1}), 1798, 33),
    ROW(VAL_PAT_STAR_LENGTH, kInt, Block::kCandlePatterns, kCount, Values({1}), 1802, 33),
    ROW(VAL_PAT_STAR_MIN_LENGTH, kInt, Block::kCandlePatterns, kCount, Values({500}), 1806, 33),
    ROW(VAL_PAT_DOJI_MIN_LENGTH, kInt, Block::kCandlePatterns, kCount, Values({1}), 1810, 33),
    ROW(VAL_PAT_CANDLE_LENGTH, kInt, Block::kCandlePatterns, kCount, Values({500}), 1814, 33),
    ROW(VAL_PAT_HARAMI_LENGTH, kInt, Block::kCandlePatterns, kCount, Values({1}), 1818, 33),
    ROW(VAL_PAT_HHM_SBMM, kInt, Block::kCandlePatterns, kCount, Values({500}), 1936, 33),
    ROW(VAL_PAT_3WS3BC_LBMM, kDouble, Block::kCandlePatterns, 0, Values({2}), 1940, 33),
    ROW(VAL_PAT_3OU3OD_SBMM, kInt, Block::kCandlePatterns, kCount, Values({500}), 1948, 33),
    ROW(VAL_PAT_3IU3ID_LBMM, kInt, Block::kCandlePatterns, kCount, Values({1}), 1952, 33),
    ROW(BOOL_PAT_HHM_ENABLED, kLittleBool, Block::kCandlePatterns, 0, Values({1}), 1984, 33),
    ROW(BOOL_PAT_SHOW_SS_HAMMER, kLittleBool, Block::kCandlePatterns, 0, Values({1}), 1822, 33),
    ROW(BOOL_PAT_SHOW_E_MSTAR, kLittleBool, Block::kCandlePatterns, 0, Values({1}), 1823, 33),
    ROW(BOOL_PAT_SHOW_E_MDOJISTAR, kLittleBool, Block::kCandlePatterns, 0, Values({1}), 1824, 33),
    ROW(BOOL_PAT_SHOW_DARK_PIERCING, kLittleBool, Block::kCandlePatterns, 0, Values({1}), 1825, 33),
    ROW(BOOL_PAT_SHOW_ENGULF, kLittleBool, Block::kCandlePatterns, 0, Values({1}), 1826, 33),
    ROW(BOOL_PAT_SHOW_3OUT, kLittleBool, Block::kCandlePatterns, 0, Values({1}), 1827, 33),
    ROW(BOOL_PAT_SHOW_HARMI, kLittleBool, Block::kCandlePatterns, 0, Values({1}), 1828, 33),
    ROW(BOOL_PAT_SHOW_3IN, kLittleBool, Block::kCandlePatterns, 0, Values({1}), 1829, 33),
    ROW(BOOL_PAT_SHOW_3BLACK_WHITE, kLittleBool, Block::kCandlePatterns, 0, Values({1}), 1830, 33),
    ROW(BOOL_PAT_USE_HIGHLIGHT, kLittleBool, Block::kCandlePatterns, 0, Values({1}), 1765, 33),
    ROW(BOOL_PAT_ABBREVIATE, kLittleBool, Block::kCandlePatterns, 0, Values({0}), 1935, 33),
    ROW(BOOL_PAT_FILTER_REV, kLittleBool, Block::kCandlePatterns, 0, Values({0}), 1933, 33),
    ROW(BOOL_PAT_FILTER_ONEFOR, kLittleBool, Block::kCandlePatterns, 0, Values({1}), 1934, 33),
    ROW(BOOL_PAT_SHOW_MA, kLittleBool, Block::kCandlePatterns, 0, Values({0}), 1904, 33),
    ROW(VAL_PAT_TYPE_MA, kInt, Block::kCandlePatterns, 0, Values({0}), 1905, 33),
    ROW(VAL_PAT_DATA_MA, kInt, Block::kCandlePatterns, 0, Values({3}), 1909, 33),
    ROW(VAL_PAT_PERIOD_MA, kInt, Block::kCandlePatterns, kPeriod, Values({14}), 1913, 33),
    ROW(PEN_OVERLAY_PAT_MA, kPen, Block::kCandlePatterns, 0, PenDefault(PS_SOLID, 1, RGB(255, 245, 238)), 1917, 33),
    ROW(VAL_PAT_TYPE_MA2, kInt, Block::kCandlePatterns, 0, Values({0}), 1956, 33),
    ROW(VAL_PAT_DATA_MA2, kInt, Block::kCandlePatterns, 0, Values({3}), 1960, 33),
    ROW(VAL_PAT_PERIOD_MA2, kInt, Block::kCandlePatterns, kPeriod, Values({28}), 1964, 33),
    ROW(PEN_OVERLAY_PAT_MA2, kPen, Block::kCandlePatterns, 0, PenDefault(PS_SOLID, 1, RGB(144, 238, 144)), 1968, 33),
    ROW(VAL_PAT_SHOW_ARROW, kInt, Block::kCandlePatterns, 0, Values({1}), 1836, 33),
    ROW(COLOR_OVERLAY_PAT_ARROW, kColor, Block::kCandlePatterns, 0, Values({RGB(240, 255, 255)}), 1832, 33),
    ROW(FONT_OVERLAY_PAT, kFont, Block::kCandlePatterns, 0, FontDefault(70, 0), 1840, 33),
    ROW(COLOR_OVERLAY_PAT_FONT, kColor, Block::kCandlePatterns, 0, Values({RGB(240, 255, 255)}), 1900, 33),
    ROW(BOOL_PAT_SHOW_TXT, kLittleBool, Block::kCandlePatterns, 0, Values({1}), 1831, 33),
    ROW(PEN_OVERLAY_PAT_HIGHLIGHT, kPen, Block::kCandlePatterns, 0, PenDefault(PS_DOT, 1, RGB(240, 255, 255)), 1766, 33),

    // Fields without a key.
    UNKEYED(unkeyedChartColor, kColor, Block::kLook, 0, NoDefault(), 21, 0),
    UNKEYED(legendAtTop, kLittleBool, Block::kLook, 0, Values({1}), 440, 0),
    UNKEYED(showPivotsIntraday, kLittleBool, Block::kPivots, kShowFlag, Values({0})),
    UNKEYED(showZigZagRetraceTarget, kLittleBool, Block::kZigZag, 0, Values({1}), 1079, 36),
    UNKEYED(rlglUnkeyedFlag, kLittleBool, Block::kRlgl, 0, Values({0})),
    UNKEYED(showTradingSessionText, kLittleBool, Block::kSessions, 0, Values({1}), 1572, 29),

    // The book's markers, its second images of the Keltner type and band
    // choice (the later copies win on reading; both are written equal), and
    // the 16 spare bytes after the second Advantage pen of books 16 to 34.
    Marker("<Prefs>", 9, 0),
    Marker("</Prefs>", 10, 1985),
    BOOK_COPY(VAL_OVERLAY_KLT_TYPE, kInt, Block::kKeltner, 1373, 3),
    BOOK_COPY(VAL_OVERLAY_KLT_WHICH, kInt, Block::kKeltner, 1377, 3),
    Spare(16, 1543, 16, 34),
};
// clang-format on

#undef ROW
#undef UNKEYED
#undef BOOK_COPY

// The rows a current book holds are contiguous and fill the block.
constexpr bool BookRowsFillTheBlock()
{
    // Runs while compiling, over constexpr data, so it costs nothing when the program runs.
    int total = 0;
    // The order of kRows does not matter here, unlike in BuildLayout: the rows are grouped by
    // subject, and a sum comes out the same in any order.
    for (const SettingRow& row : kRows) {
        // The version test leaves out rows such as the 16 spare bytes, which end with version 34;
        // counting them would make the total 16 too large. Fields that no book holds, such as
        // VAL_CHART_TYPE, must not count either. Book copies do count, because each takes its own
        // 4 bytes in the block.
        if (row.InBookOfVersion(kBookVersion)) total += static_cast<int>(row.size);
    }
    // Only sizes are added up; the offsets written in the rows play no part. Whoever adds a field
    // to the book therefore has to work out its offset by hand, from the offset and size of the
    // row before it: COLOR_RULER_BG at 9 with 4 bytes puts COLOR_RULER_FG at 13.
    return total == kBlockSize;
}
// Changing the type of a member that the book holds, or dropping its row, changes the total and
// stops the build here, before a book of another size can be written. The last byte is
// BOOL_OVERLAY_SHOW_KLT at 2007, which makes 2,008. A block that is meant to grow needs kBlockSize
// and this text changed too.
static_assert(BookRowsFillTheBlock(), "the preferences block must be 2,008 bytes");

// Turns the rows of the current book into a list of pieces, each with its place in the block, its
// size, its first version, its kind and its place in ChartPrefsData. Most rows give one piece,
// while rows with kBookByElement give one for each array element. BlockLayout calls this once and
// keeps the result.
std::vector<BlockEntry> BuildLayout()
{
    std::vector<BlockEntry> layout;
    // The place in the block is counted up from the sizes and not taken from bookOffset. This
    // works only if the rows arrive in book order, which is why the loop goes through BookRows and
    // not through kRows, where FLT_CHART_MARGINS comes first although it belongs at 1995.
    int next = 0;
    for (const SettingRow* row : BookRows()) {
        // The rows in book order are not limited to one version, so those the current book lacks
        // are skipped before they can move next. Letting the 16 spare bytes through would shift
        // everything from the Advantage period on, from 1543 to 1559.
        if (!row->InBookOfVersion(kBookVersion)) continue;
        // The kind for every type that no branch below picks out.
        BlockItem item = BlockItem::kRaw;
        // Both markers have the same type, so the position tells them apart: the start marker is
        // the first row, when next is still 0, and the other is reached at 1985. The end marker is
        // not the last piece, as the margins at 1995 and the Keltner switch at 2007 come after it.
        if (row->type == FieldType::Marker) item = next == 0 ? BlockItem::kStartMarker : BlockItem::kEndMarker;
        else if (settings::IsBoolType(row->type)) item = BlockItem::kBool8;
        else if (row->type == FieldType::Font) item = BlockItem::kFont;
        // Markers belong to no member, so their entries below get a memory offset and a memory
        // size of 0. A reader of the layout can tell from the size of 0 that nothing is to be
        // copied to or from ChartPrefsData.
        const bool marker = row->type == FieldType::Marker;
        // Only the time zone arrays have kBookByElement. Other arrays, such as
        // VAL_CHART_TIC_WIDTHS with its eight numbers, stay one piece of 32 bytes. The count
        // divides the size in the next step, so a row with this flag must not have a count of 0.
        const int pieces = (row->flags & settings::kBookByElement) ? row->count : 1;
        // The division has to come out even, or bytes at the end of the row would be lost and all
        // later places would be too low. COLOR_T_ZONE has 16 bytes and four elements, which gives
        // 4 bytes a piece.
        const int pieceSize = static_cast<int>(row->size) / pieces;
        for (int i = 0; i < pieces; ++i) {
            // Elements lie in the book as they do in memory, one after the other, so the same step
            // serves for both places. For COLOR_T_ZONE the pieces start at 1605, 1609, 1613 and
            // 1617 in the block, and the third one is found 8 bytes into the member. A book copy
            // gets an entry with the memory offset of its field's own row, so two entries may
            // point to one variable.
            layout.push_back(BlockEntry{next, pieceSize, row->since, item,
                                        marker ? 0 : row->offset + static_cast<std::size_t>(i * pieceSize),
                                        marker ? 0 : static_cast<std::size_t>(pieceSize)});
            // Markers move the place forward as well, although they have no memory: the first
            // colour starts at 9 because the start marker takes 9 bytes.
            next += pieceSize;
        }
    }
    return layout;
}

} // namespace

// Decides which blocks a section number stands for. BringIntoRange asks it for each row and once
// more for the margins, so a section that does not cover Block::kLook leaves the margins
// untouched.
bool SectionCovers(int section, Block block)
{
    // Block is a scoped enum and does not compare with an int by itself. The default case relies
    // on its numbers, so renumbering Block changes what sections 5 to 19 cover.
    const int b = static_cast<int>(block);
    switch (section) {
    // Section 0 stands for the whole set of preferences.
    case 0:
        return true;
    // The legend font has a block of its own because it belongs to both groups: this section
    // covers it, and so does section 4, which leaves out only kLook and kSessions.
    case 1:
        return block == Block::kLook || block == Block::kLegendFont || block == Block::kSessions;
    // Written as an exclusion, so a block added to the enum later falls under this section without
    // a change here. Section 1 lists its blocks and would need one.
    case 4:
        return block != Block::kLook && block != Block::kSessions;
    default:
        // Each section from 5 to 19 covers the one block with the same number. Any other number,
        // such as 2, 3, 20 or -1, covers nothing and is not reported as an error: BringIntoRange
        // then returns with the data unchanged.
        return section >= 5 && section <= 19 && b == section;
    }
}

// Gives out the whole table, including unkeyed fields, markers, spare bytes and book copies.
// Callers that want only settings with a key use SettingFields, and those that need the order of
// the book use BookRows.
std::span<const SettingField> SettingRows()
{
    // The span points straight at the constexpr array, so nothing is copied and the result stays
    // valid as long as the program runs. The conversion compiles because SettingField and
    // SettingRow name the same type.
    return kRows;
}

// The rows that IsSetting accepts, in the order of kRows.
std::span<const SettingField> SettingFields()
{
    // A static local is filled on the first call and only then, even if several threads arrive
    // together. The table never changes, so the list never has to be built again, and the const
    // keeps spans given out earlier valid.
    static const std::vector<SettingRow> keyed = [] {
        std::vector<SettingRow> rows;
        for (const SettingRow& row : kRows) {
            // The rows are copied because a span needs its elements side by side, and the accepted
            // rows need not be neighbours in kRows. As a result the same field has one address
            // here and another in SettingRows or FindSettingField, so compare fields by key and
            // not by pointer.
            if (row.IsSetting()) rows.push_back(row);
        }
        return rows;
    }();
    return keyed;
}

// Searches from the top and compares whole keys, with upper and lower case kept apart:
// VAL_OVERLAY_MAC_10X8_Data_1 is not found as VAL_OVERLAY_MAC_10X8_DATA_1. The key must not be
// null, since strcmp reads it. Each call goes through the table row by row, so a caller with many
// lookups pays for a full pass over the rows for each unknown key.
const SettingField* FindSettingField(const char* key)
{
    for (const SettingField& f : kRows) {
        // IsSetting comes first, so a row it turns down is not found even if its text matches.
        // Book copies carry the same key as the field they repeat, but the field's own row stands
        // earlier in kRows and would be met first. The address returned lies in the static table
        // and stays valid.
        if (f.IsSetting() && std::strcmp(f.key, key) == 0) return &f;
    }
    // An unknown key gives null, which callers have to check before they use the result.
    return nullptr;
}

// The rows in the order of the book, which BuildLayout depends on. The list is not cut down to the
// current version, so a caller has to test each row with InBookOfVersion for the version it
// handles.
std::span<const SettingField* const> BookRows()
{
    // Put in order once, on the first call. Pointers are kept and not copies, which leaves the
    // rows themselves in the table's order by subject.
    static const std::vector<const SettingRow*> order = settings::BookOrder(kRows);
    return order;
}

// Sets one field to the factory value of its row and passes on whether that was done, as
// settings::ApplyFactoryDefault reports it.
bool ApplyFactoryDefault(ChartPrefsData& data, const SettingField& field)
{
    // The namespace in front selects the general function, which knows nothing of ChartPrefsData
    // and gets only its address. The row must therefore come from this table: its offset counts
    // from the start of this struct and would hit other bytes in a different one.
    return settings::ApplyFactoryDefault(&data, field);
}

// The finished layout of a current book, in ascending order of place.
std::span<const BlockEntry> BlockLayout()
{
    // Built on the first call, which in turn fills the list in BookRows if nobody has asked for it
    // yet. BuildLayout must not call this function, as entering the initialization of a static
    // local again from within itself is undefined.
    static const std::vector<BlockEntry> layout = BuildLayout();
    return layout;
}

} // namespace chartprefs
