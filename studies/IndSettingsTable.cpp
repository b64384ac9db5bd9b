/*
 * Describes the settings of the studies as tables of rows and answers questions about them by
 * walking those tables. A row ties one member of IndSettingsFields to its type, flags, factory
 * value, allowed range and the book versions that hold it, so loading, saving, defaulting, range
 * checking and comparing share one description. IndKindsOf turns a kind, or -1 for all, into a
 * span of kinds, and GetIndFields hands out the rows of one kind. Row order within a table is the
 * byte order of the book, so rows cannot be reordered freely. The tables are constant and the
 * functions keep no state of their own.
 */
#include "studies/IndSettingsTable.h"

#include <algorithm>
#include <cstring>

#include "foundation/SettingRows.h"
#include "studies/StudyId.h"

namespace {

using settings::DefaultValue;
using settings::NoDefault;
using settings::SettingRow;
using settings::Values;

// Derives the allowed range from the row's flags, so a table row states only what sort of number
// it holds. kPeriod is tested first and would win if a row carried both flags.
constexpr settings::Range RangeOf(unsigned flags)
{
    // A period starts at 1 because a study needs at least one bar to work on. The flag decides,
    // not the member's name: VAL_INDICATOR_KST_OFFSET4 carries kPeriod, so its lowest value is 1
    // as well.
    if (flags & kPeriod) return settings::Between(1, kMaxStudyPeriod);
    // An offset may be 0, meaning no shift, which is the one difference from a period. The upper
    // limit is the same for both.
    if (flags & kOffset) return settings::Between(0, kMaxStudyPeriod);
    // Rows with neither flag, such as styles, colours, pens and thresholds, get no limits from
    // here. VAL_INDICATOR_PRCB_DEVIATION with its factory value of 200 is one of them, so a new
    // numeric field that needs limits must be given a flag.
    return settings::NoRange();
}

// A field of the settings; books from version `since` on hold it when the
// flags say kInBlock. A threshold level (the one kind of double field) that is
// read from a book or the settings file as infinite or not a number takes its
// factory value.
constexpr SettingRow Field(settings::MemberInfo m, settings::FieldType type, unsigned flags, DefaultValue factory,
                           int since = 0)
{
    // The flag is set here by type, so the threshold rows need not name it and a new Double4 row
    // gets it without further thought. It has to be added before the row is built below, since the
    // row keeps its own copy of the flags.
    if (type == IndFieldType::Double4)
        flags |= settings::kFiniteOrDefault;
    // The values are positional and must follow the member order of SettingRow. Flags and versions
    // are stored in eight bits, so a flag above the lowest eight bits would be dropped by the cast
    // without a warning, and a version has to stay at or below 255. The last version is
    // kLastVersion: a field built here, once added to the book, stays in it. A row without
    // kInBlock, such as VAL_INDICATOR_PERIOD_CMF, is still a full row for the preference store,
    // while reading a book leaves the instance's present value in place.
    return SettingRow{m.key,
                      type,
                      m.storage,
                      m.count,
                      0,
                      static_cast<std::uint8_t>(flags),
                      static_cast<std::uint8_t>(since),
                      settings::kLastVersion,
                      -1,
                      m.offset,
                      m.size,
                      RangeOf(flags),
                      factory};
}

// A byte books from since to until carry and nothing keeps.
constexpr SettingRow LegacyByte(int since, int until)
{
    // Storage::None with a size of 1 makes the row take up a byte in the book without naming a
    // member. The DMI table uses LegacyByte(0, 2): books of versions 0 to 2 have the byte after
    // the three pens, and from version 3 on it is gone. Without the row,
    // BOOL_INDICATOR_RELATIVE_DMI and everything behind it would be read one byte too early from
    // those old books. The row is part of the span GetIndFields returns, so loops over
    // preferences, defaults and comparisons meet it too.
    return SettingRow{"", IndFieldType::LegacyByte, settings::Storage::None, 1, 0, kInBlock,
                      static_cast<std::uint8_t>(since), static_cast<std::uint8_t>(until), -1, 0, 1,
                      settings::NoRange(), NoDefault()};
}

// The study pens are solid and one pixel wide.
constexpr DefaultValue Pen(int r, int g, int b)
{
    // Only the colour varies between callers. The same form serves the single pen rows and the
    // Pen4 rows whose four threshold pens have one factory look; a row with differing pens uses
    // Pens4.
    return settings::PenDefault(PS_SOLID, 1, 1, RGB(r, g, b));
}

// Gives each of the four threshold pens its own colour, where Pen describes one look. The SSTO
// table needs it: its first two pens are white, matching the two thresholds that are shown by
// default (80 and 20), and the last two have the blue of the other studies' thresholds.
constexpr DefaultValue Pens4(COLORREF a, COLORREF b, COLORREF c, COLORREF d)
{
    // The list is flat, four numbers for each pen and sixteen in all: style, 1, 1 and colour, in
    // the order a, b, c, d. The third pen's colour, for example, is the twelfth number. The casts
    // are needed because a function parameter is not a constant expression, so an implicit change
    // from COLORREF to double inside the braces would be refused as narrowing. No colour is
    // altered by it, as a double holds every 32-bit integer exactly.
    return Values({PS_SOLID, 1, 1, static_cast<double>(a), PS_SOLID, 1, 1, static_cast<double>(b), PS_SOLID, 1, 1,
                   static_cast<double>(c), PS_SOLID, 1, 1, static_cast<double>(d)});
}

// Naming the member once lets SETTING_MEMBER supply the key, storage, count, offset and size
// together, so they cannot drift apart within a row. The variable arguments carry the factory
// value and, optionally, the first book version; when that is left out, Field's default of 0
// applies and the field belongs to books from the start. The commas inside Values({0, 0, 0, 0}) do
// not split the macro's arguments because they stand within parentheses. The type argument is
// qualified with IndFieldType, which keeps the type Pen apart from the function Pen used in the
// same row.
#define FIELD(name, type, flags, ...) \
    Field(SETTING_MEMBER(IndSettingsFields, name), IndFieldType::type, flags, __VA_ARGS__)

// Each row: member, type, flags, factory value and, where later books added
// the field, the first book version that holds it.
// clang-format off
// 0 ATR: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsATR[] = {
    FIELD(VAL_INDICATOR_PERIOD_ATR, Int, kInBlock | kPeriod, Values({5})),
    FIELD(VAL_INDICATOR_CALC_ATR, Int, kInBlock, Values({1})),
    FIELD(LOGPEN_INDICATOR_ATR, Pen, kInBlock, Pen(178, 34, 34)),
    FIELD(VAL_INDICATOR_SHOW_THRESH_ATR, Bool4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_ATR, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_ATR, Double4, kInBlock, Values({0.0, 0.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_PorV_THRESH_ATR, Int4, kInBlock, Values({0, 0, 0, 0})),
};

// 1 WAD: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsWAD[] = {
    FIELD(VAL_INDICATOR_PERIOD_ADMA, Int, kInBlock | kPeriod, Values({28})),
    FIELD(LOGPEN_INDICATOR_AD, Pen, kInBlock, Pen(0, 255, 255)),
    FIELD(LOGPEN_INDICATOR_ADMA, Pen, kInBlock, Pen(127, 255, 212)),
    FIELD(BOOL_INDICATOR_SHOW_ADMA, Bool, kInBlock, Values({1})),
    FIELD(VAL_INDICATOR_SHOW_THRESH_AD, Bool4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_AD, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_AD, Double4, kInBlock, Values({0.0, 0.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_PorV_THRESH_AD, Int4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_SHOW_ARROWS_AD, Int, kInBlock, Values({1})),
    FIELD(COLOR_INDICATOR_ARROW_AD, Color, kInBlock, Values({RGB(0, 255, 255)})),
};

// 2 CCI: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsCCI[] = {
    FIELD(VAL_INDICATOR_PERIOD_CCI, Int, kInBlock | kPeriod, Values({20})),
    FIELD(LOGPEN_INDICATOR_CCI, Pen, kInBlock, Pen(208, 32, 144)),
    FIELD(VAL_INDICATOR_TYPE_CCI, Int, kInBlock, Values({0})),
    FIELD(VAL_INDICATOR_SHOW_THRESH_CCI, Bool4, kInBlock, Values({1, 1, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_CCI, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_CCI, Double4, kInBlock, Values({100.0, -100.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_PorV_THRESH_CCI, Int4, kInBlock, Values({1, 1, 0, 0})),
    FIELD(VAL_INDICATOR_SHOW_ARROWS_CCI, Int, kInBlock, Values({1})),
    FIELD(COLOR_INDICATOR_ARROW_CCI, Color, kInBlock, Values({RGB(208, 32, 144)})),
    FIELD(BOOL_INDICATOR_DISPAS_CCI, Bool, kInBlock, Values({1}), 18),
    FIELD(COLOR_INDICATOR_WCCI_UP, Color, kInBlock, Values({RGB(144, 238, 144)}), 18),
    FIELD(COLOR_INDICATOR_WCCI_Down, Color, kInBlock, Values({RGB(178, 34, 34)}), 18),
};

// 3 CMF: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsCMF[] = {
    FIELD(LOGPEN_INDICATOR_CMF, Pen, kInBlock, Pen(34, 139, 34)),
    FIELD(LOGPEN_INDICATOR_CMF2, Pen, kInBlock, Pen(178, 34, 34)),
    FIELD(VAL_INDICATOR_STYLE_CMF, Int, kInBlock, Values({0})),
    FIELD(VAL_INDICATOR_SHOW_THRESH_CMF, Bool4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_CMF, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_CMF, Double4, kInBlock, Values({0.0, 0.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_SHOW_ARROWS_CMF, Int, kInBlock, Values({1})),
    FIELD(COLOR_INDICATOR_ARROW_CMF, Color, kInBlock, Values({RGB(34, 139, 34)})),
    FIELD(VAL_INDICATOR_PorV_THRESH_CMF, Int4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_PERIOD_CMF, Int, kPeriod, Values({12})),
};

// 4 DMI: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsDMI[] = {
    FIELD(VAL_INDICATOR_PERIOD_DMI, Int, kInBlock | kPeriod, Values({14})),
    FIELD(VAL_INDICATOR_PERIOD_DMIADX, Int, kInBlock | kPeriod, Values({28}), 3),
    FIELD(LOGPEN_INDICATOR_DMP, Pen, kInBlock, Pen(144, 238, 144)),
    FIELD(LOGPEN_INDICATOR_DMN, Pen, kInBlock, Pen(255, 182, 193)),
    FIELD(LOGPEN_INDICATOR_DMI, Pen, kInBlock, Pen(173, 216, 230)),
    LegacyByte(0, 2),
    FIELD(BOOL_INDICATOR_RELATIVE_DMI, Bool, kInBlock, Values({1})),
    FIELD(BOOL_INDICATOR_TREND_DMI, Bool, kInBlock, Values({1})),
    FIELD(BOOL_INDICATOR_XPT_DMI, Bool, kInBlock, Values({0})),
    FIELD(BOOL_INDICATOR_TURNPT_DMI, Bool, kInBlock, Values({0})),
    FIELD(VAL_INDICATOR_SHOW_THRESH_DMI, Bool4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_DMI, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_DMI, Double4, kInBlock, Values({25.0, 0.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_SHOW_ARROWS_DMI, Int, kInBlock, Values({1})),
    FIELD(COLOR_INDICATOR_ARROW_DMI, Color, kInBlock, Values({RGB(173, 216, 230)})),
};

// 5 GTR: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsGTR[] = {
    FIELD(VAL_INDICATOR_GTR_PERIOD_JAWS, Int, kInBlock | kPeriod, Values({13})),
    FIELD(VAL_INDICATOR_GTR_PERIOD_TEETH, Int, kInBlock | kPeriod, Values({8})),
    FIELD(VAL_INDICATOR_GTR_PERIOD_LIPS, Int, kInBlock | kPeriod, Values({5})),
    FIELD(VAL_INDICATOR_GTR_OFFSET_JAWS, Int, kInBlock | kOffset, Values({8})),
    FIELD(VAL_INDICATOR_GTR_OFFSET_TEETH, Int, kInBlock | kOffset, Values({5})),
    FIELD(VAL_INDICATOR_GTR_OFFSET_LIPS, Int, kInBlock | kOffset, Values({3})),
    FIELD(VAL_INDICATOR_GTR_TYPE, Int, kInBlock, Values({2})),
    FIELD(VAL_INDICATOR_GTR_DATA, Int, kInBlock, Values({3})),
    FIELD(LOGPEN_INDICATOR_GTRUP, Pen, kInBlock, Pen(0, 255, 0)),
    FIELD(LOGPEN_INDICATOR_GTRDOWN, Pen, kInBlock, Pen(255, 0, 0)),
    FIELD(VAL_INDICATOR_SHOW_THRESH_GTR, Bool4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_GTR, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_GTR, Double4, kInBlock, Values({0.0, 0.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_PorV_THRESH_GTR, Int4, kInBlock, Values({0, 0, 0, 0})),
};

// 6 HVOL: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsHVOL[] = {
    FIELD(VAL_INDICATOR_PERIOD_HVOL, Int, kInBlock | kPeriod, Values({14})),
    FIELD(LOGPEN_INDICATOR_HVOL, Pen, kInBlock, Pen(218, 165, 32)),
    FIELD(BOOL_INDICATOR_RELATIVE_HVOL, Bool, kInBlock, NoDefault()),
    FIELD(VAL_INDICATOR_SHOW_THRESH_HVOL, Bool4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_HVOL, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_HVOL, Double4, kInBlock, Values({0.0, 0.0, 0.0, 0.0})),
};

// 7 KST: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsKST[] = {
    FIELD(VAL_INDICATOR_KST_ROCPERIOD1, Int, kInBlock | kPeriod, Values({5})),
    FIELD(VAL_INDICATOR_KST_ROCPERIOD2, Int, kInBlock | kPeriod, Values({20})),
    FIELD(VAL_INDICATOR_KST_ROCPERIOD3, Int, kInBlock | kPeriod, Values({25})),
    FIELD(VAL_INDICATOR_KST_ROCPERIOD4, Int, kInBlock | kPeriod, Values({30})),
    FIELD(VAL_INDICATOR_KST_PERIOD1, Int, kInBlock | kPeriod, Values({10})),
    FIELD(VAL_INDICATOR_KST_PERIOD2, Int, kInBlock | kPeriod, Values({10})),
    FIELD(VAL_INDICATOR_KST_PERIOD3, Int, kInBlock | kPeriod, Values({10})),
    FIELD(VAL_INDICATOR_KST_OFFSET4, Int, kInBlock | kPeriod, Values({15})),
    FIELD(VAL_INDICATOR_KST_TYPE, Int, kInBlock, Values({2})),
    FIELD(LOGPEN_INDICATOR_KST, Pen, kInBlock, Pen(0, 255, 0)),
    FIELD(VAL_INDICATOR_SHOW_THRESH_KST, Bool4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_KST, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_KST, Double4, kInBlock, Values({0.0, 0.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_PorV_THRESH_KST, Int4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_SHOW_ARROWS_KST, Int, kInBlock, Values({1}), 5),
    FIELD(COLOR_INDICATOR_ARROW_KST, Color, kInBlock, Values({RGB(0, 255, 0)}), 5),
    FIELD(VAL_INDICATOR_KST_PERIOD_TRIG, Int, kInBlock | kPeriod, Values({9}), 5),
    FIELD(VAL_INDICATOR_KST_DRAWN_TYPE, Int, kInBlock, Values({1}), 5),
    FIELD(LOGPEN_INDICATOR_KST_TRIG, Pen, kInBlock, Pen(255, 0, 0), 5),
};

// 8 MACD: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsMACD[] = {
    FIELD(VAL_INDICATOR_PERIOD_MACD1, Int, kInBlock | kPeriod, Values({12})),
    FIELD(VAL_INDICATOR_PERIOD_MACD2, Int, kInBlock | kPeriod, Values({26})),
    FIELD(VAL_INDICATOR_PERIOD_MACDT, Int, kInBlock | kPeriod, Values({9})),
    FIELD(VAL_INDICATOR_STYLE_MACD, Int, kInBlock, Values({0})),
    FIELD(VAL_INDICATOR_CALC_MACD, Int, kInBlock, Values({0})),
    FIELD(LOGPEN_INDICATOR_MACD_BULL, Pen, kInBlock, Pen(0, 255, 0)),
    FIELD(LOGPEN_INDICATOR_MACD_BEAR, Pen, kInBlock, Pen(255, 0, 0)),
    FIELD(LOGPEN_INDICATOR_MACD_TRIG, Pen, kInBlock, Pen(34, 139, 34)),
    FIELD(BOOL_INDICATOR_SHOW_TRIG_MACD, Bool, kInBlock, Values({1})),
    FIELD(VAL_INDICATOR_SHOW_THRESH_MACD, Bool4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_MACD, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_MACD, Double4, kInBlock, Values({20.0, 0.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_PorV_THRESH_MACD, Int4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_SHOW_ARROWS_MACD, Int, kInBlock, Values({1})),
    FIELD(COLOR_INDICATOR_ARROW_MACD, Color, kInBlock, Values({RGB(70, 130, 180)})),
    FIELD(BOOL_COLOR_MOVEMENT_MACD, Bool, kInBlock, Values({0}), 27),
};

// 9 MFI: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsMFI[] = {
    FIELD(VAL_INDICATOR_PERIOD_MFI, Int, kInBlock | kPeriod, Values({14})),
    FIELD(LOGPEN_INDICATOR_MFI, Pen, kInBlock, Pen(34, 139, 34)),
    FIELD(VAL_INDICATOR_SHOW_THRESH_MFI, Bool4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_MFI, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_MFI, Double4, kInBlock, Values({75.0, 25.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_SHOW_ARROWS_MFI, Int, kInBlock, Values({1})),
    FIELD(COLOR_INDICATOR_ARROW_MFI, Color, kInBlock, Values({RGB(34, 139, 34)})),
};

// 10 MOM: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsMOM[] = {
    FIELD(VAL_INDICATOR_PERIOD_MOM, Int, kInBlock | kPeriod, Values({14})),
    FIELD(VAL_INDICATOR_PERIOD_MOMMA, Int, kInBlock | kPeriod, Values({28})),
    FIELD(VAL_INDICATOR_STYLE_MOM, Int, kInBlock, Values({0})),
    FIELD(LOGPEN_INDICATOR_MOM, Pen, kInBlock, Pen(60, 179, 113)),
    FIELD(LOGPEN_INDICATOR_MOMMA, Pen, kInBlock, Pen(255, 69, 0)),
    FIELD(BOOL_INDICATOR_SHOW_MOMMA, Bool, kInBlock, Values({1})),
    FIELD(VAL_INDICATOR_SHOW_ARROWS_MOM, Int, kInBlock, Values({1})),
    FIELD(COLOR_INDICATOR_ARROW_MOM, Color, kInBlock, Values({RGB(60, 179, 113)})),
    FIELD(VAL_INDICATOR_SHOW_THRESH_MOM, Bool4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_MOM, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_MOM, Double4, kInBlock, Values({0.0, 0.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_PorV_THRESH_MOM, Int4, kInBlock, Values({0, 0, 0, 0})),
};

// 11 PPO: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsPPO[] = {
    FIELD(VAL_INDICATOR_PERIOD_PPO1, Int, kInBlock | kPeriod, Values({12})),
    FIELD(VAL_INDICATOR_PERIOD_PPO2, Int, kInBlock | kPeriod, Values({26})),
    FIELD(VAL_INDICATOR_PERIOD_PPOT, Int, kInBlock | kPeriod, Values({9})),
    FIELD(LOGPEN_INDICATOR_PPO, Pen, kInBlock, Pen(85, 107, 47)),
    FIELD(LOGPEN_INDICATOR_PPOT, Pen, kInBlock, Pen(240, 255, 255)),
    FIELD(VAL_INDICATOR_COMP_PPO, Int, kInBlock, Values({3})),
    FIELD(VAL_INDICATOR_SHOW_THRESH_PPO, Bool4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_PPO, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_PPO, Double4, kInBlock, Values({0.0, 0.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_SHOW_ARROWS_PPO, Int, kInBlock, Values({1})),
    FIELD(COLOR_INDICATOR_ARROW_PPO, Color, kInBlock, Values({RGB(85, 107, 47)})),
    FIELD(VAL_INDICATOR_PorV_THRESH_PPO, Int4, kInBlock, Values({0, 0, 0, 0})),
};

// 12 PVO: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsPVO[] = {
    FIELD(VAL_INDICATOR_PERIOD_PVO1, Int, kInBlock | kPeriod, Values({12})),
    FIELD(VAL_INDICATOR_PERIOD_PVO2, Int, kInBlock | kPeriod, Values({26})),
    FIELD(VAL_INDICATOR_PERIOD_PVO3, Int, kInBlock | kPeriod, Values({9})),
    FIELD(LOGPEN_INDICATOR_PVO, Pen, kInBlock, Pen(220, 20, 60)),
    FIELD(LOGPEN_INDICATOR_PVO2, Pen, kInBlock, Pen(32, 178, 170)),
    FIELD(VAL_INDICATOR_SHOW_THRESH_PVO, Bool4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_PVO, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_PVO, Double4, kInBlock, Values({0.0, 0.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_SHOW_ARROWS_PVO, Int, kInBlock, Values({1})),
    FIELD(COLOR_INDICATOR_ARROW_PVO, Color, kInBlock, Values({RGB(220, 20, 60)})),
    FIELD(VAL_INDICATOR_PorV_THRESH_PVO, Int4, kInBlock, Values({0, 0, 0, 0})),
};

// 13 OBV: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsOBV[] = {
    FIELD(LOGPEN_INDICATOR_OBV, Pen, kInBlock, Pen(220, 20, 60)),
    FIELD(VAL_INDICATOR_SHOW_THRESH_OBV, Bool4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_OBV, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_OBV, Double4, kInBlock, Values({0.0, 0.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_PorV_THRESH_OBV, Int4, kInBlock, Values({0, 0, 0, 0})),
};

// 14 WPR: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsWPR[] = {
    FIELD(VAL_INDICATOR_PERIOD_PRCR, Int, kInBlock | kPeriod, Values({28})),
    FIELD(LOGPEN_INDICATOR_PRCR, Pen, kInBlock, Pen(152, 251, 152)),
    FIELD(VAL_INDICATOR_CALC_PRCR, Int, kInBlock, Values({0})),
    FIELD(VAL_INDICATOR_SHOW_THRESH_PRCR, Bool4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_PRCR, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_PRCR, Double4, kInBlock, Values({80.0, 20.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_SHOW_ARROWS_PRCR, Int, kInBlock, Values({1})),
    FIELD(COLOR_INDICATOR_ARROW_PRCR, Color, kInBlock, Values({RGB(152, 251, 152)})),
};

// 15 ROC: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsROC[] = {
    FIELD(VAL_INDICATOR_PERIOD_ROC, Int, kInBlock | kPeriod, Values({10})),
    FIELD(LOGPEN_INDICATOR_ROC, Pen, kInBlock, Pen(255, 69, 0)),
    FIELD(VAL_INDICATOR_SHOW_THRESH_ROC, Bool4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_ROC, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_ROC, Double4, kInBlock, Values({0.0, 0.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_PorV_THRESH_ROC, Int4, kInBlock, Values({0, 0, 0, 0})),
};

// 16 RSI: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsRSI[] = {
    FIELD(VAL_INDICATOR_PERIOD_RSI, Int, kInBlock | kPeriod, Values({14})),
    FIELD(VAL_INDICATOR_CALC_RSI, Int, kInBlock, Values({0})),
    FIELD(LOGPEN_INDICATOR_RSI, Pen, kInBlock, Pen(255, 182, 193)),
    FIELD(VAL_INDICATOR_SHOW_THRESH_RSI, Bool4, kInBlock, Values({1, 1, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_RSI, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_RSI, Double4, kInBlock, Values({70.0, 30.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_SHOW_ARROWS_RSI, Int, kInBlock, Values({1})),
    FIELD(COLOR_INDICATOR_ARROW_RSI, Color, kInBlock, Values({RGB(255, 182, 193)})),
};

// 17 SRSI: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsSRSI[] = {
    FIELD(VAL_INDICATOR_PERIOD_SRSI, Int, kInBlock | kPeriod, Values({14})),
    FIELD(VAL_INDICATOR_PERIOD_SRSI_RSI, Int, kInBlock | kPeriod, Values({14})),
    FIELD(VAL_INDICATOR_CALC_SRSI, Int, kInBlock, Values({0})),
    FIELD(LOGPEN_INDICATOR_SRSI, Pen, kInBlock, Pen(255, 182, 193)),
    FIELD(VAL_INDICATOR_SHOW_THRESH_SRSI, Bool4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_SRSI, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_SRSI, Double4, kInBlock, Values({70.0, 30.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_SHOW_ARROWS_SRSI, Int, kInBlock, Values({1})),
    FIELD(COLOR_INDICATOR_ARROW_SRSI, Color, kInBlock, Values({RGB(255, 182, 193)})),
};

// 18 FSTO: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsFSTO[] = {
    FIELD(VAL_INDICATOR_PERIOD_FSTO, Int, kInBlock | kPeriod, Values({14})),
    FIELD(VAL_INDICATOR_SMOOTHING_FSTO, Int, kInBlock | kPeriod, Values({3})),
    FIELD(LOGPEN_INDICATOR_FSTOPK, Pen, kInBlock, Pen(255, 0, 0)),
    FIELD(LOGPEN_INDICATOR_FSTOPD, Pen, kInBlock, Pen(255, 182, 193)),
    FIELD(VAL_INDICATOR_CALC_FSTO, Int, kInBlock, Values({0})),
    FIELD(VAL_INDICATOR_SHOW_THRESH_FSTO, Bool4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_FSTO, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_FSTO, Double4, kInBlock, Values({80.0, 20.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_SHOW_ARROWS_FSTO, Int, kInBlock, Values({1})),
    FIELD(COLOR_INDICATOR_ARROW_FSTO, Color, kInBlock, Values({RGB(255, 0, 0)})),
};

// 19 SSTO: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsSSTO[] = {
    FIELD(VAL_INDICATOR_PERIOD_SSTO, Int, kInBlock | kPeriod, Values({14})),
    FIELD(VAL_INDICATOR_DSMOOTHING_SSTO, Int, kInBlock | kPeriod, Values({3})),
    FIELD(VAL_INDICATOR_KSMOOTHING_SSTO, Int, kInBlock | kPeriod, Values({3})),
    FIELD(LOGPEN_INDICATOR_SSTOPK, Pen, kInBlock, Pen(240, 255, 240)),
    FIELD(LOGPEN_INDICATOR_SSTOPD, Pen, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_CALC_SSTO, Int, kInBlock, Values({1})),
    FIELD(VAL_INDICATOR_SHOW_THRESH_SSTO, Bool4, kInBlock, Values({1, 1, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_SSTO, Pen4, kInBlock, Pens4(RGB(255, 255, 255), RGB(255, 255, 255), RGB(65, 105, 225), RGB(65, 105, 225))),
    FIELD(VAL_INDICATOR_THRESH_SSTO, Double4, kInBlock, Values({80.0, 20.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_SHOW_ARROWS_SSTO, Int, kInBlock, Values({1})),
    FIELD(COLOR_INDICATOR_ARROW_SSTO, Color, kInBlock, Values({RGB(240, 255, 240)})),
};

// 20 TRIX: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsTRIX[] = {
    FIELD(VAL_INDICATOR_PERIOD_TRIX, Int, kInBlock | kPeriod, Values({15})),
    FIELD(VAL_INDICATOR_SIGNAL_TRIX, Int, kInBlock | kPeriod, Values({9})),
    FIELD(LOGPEN_INDICATOR_TRIX, Pen, kInBlock, Pen(205, 133, 63)),
    FIELD(LOGPEN_INDICATOR_TRIX2, Pen, kInBlock, Pen(221, 160, 221)),
    FIELD(VAL_INDICATOR_STYLE_TRIX, Int, kInBlock, Values({0})),
    FIELD(VAL_INDICATOR_SHOW_THRESH_TRIX, Bool4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_TRIX, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_TRIX, Double4, kInBlock, Values({0.0, 0.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_SHOW_ARROWS_TRIX, Int, kInBlock, Values({1})),
    FIELD(COLOR_INDICATOR_ARROW_TRIX, Color, kInBlock, Values({RGB(205, 133, 63)})),
    FIELD(VAL_INDICATOR_PorV_THRESH_TRIX, Int4, kInBlock, Values({0, 0, 0, 0})),
};

// 21 ULT: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsULT[] = {
    FIELD(VAL_INDICATOR_PERIOD1_ULT, Int, kInBlock | kPeriod, Values({7})),
    FIELD(VAL_INDICATOR_PERIOD2_ULT, Int, kInBlock | kPeriod, Values({14})),
    FIELD(VAL_INDICATOR_PERIOD3_ULT, Int, kInBlock | kPeriod, Values({28})),
    FIELD(LOGPEN_INDICATOR_ULT, Pen, kInBlock, Pen(240, 255, 240)),
    FIELD(VAL_INDICATOR_SHOW_THRESH_ULT, Bool4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_ULT, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_ULT, Double4, kInBlock, Values({70.0, 30.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_SHOW_ARROWS_ULT, Int, kInBlock, Values({1})),
    FIELD(COLOR_INDICATOR_ARROW_ULT, Color, kInBlock, Values({RGB(240, 255, 240)})),
};

// 22 VOL: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsVOL[] = {
    FIELD(LOGPEN_INDICATOR_VOLUP, Pen, kInBlock, Pen(50, 205, 50)),
    FIELD(LOGPEN_INDICATOR_VOLDOWN, Pen, kInBlock, Pen(34, 139, 34)),
    FIELD(BOOL_INDICATOR_SHOW_TWOCOLOR, Bool, kInBlock, Values({1})),
    FIELD(VAL_INDICATOR_DISPAS_VOL, Int, kInBlock, Values({0})),
    FIELD(VAL_INDICATOR_COMPARE_VOL, Int, kInBlock, Values({3})),
    FIELD(VAL_INDICATOR_SHOW_THRESH_VOL, Bool4, kInBlock, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_VOL, Pen4, kInBlock, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_VOL, Double4, kInBlock, Values({0.0, 0.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_PorV_THRESH_VOL, Int4, kInBlock, Values({0, 0, 0, 0})),
};

// 23 %B: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsPRCB[] = {
    FIELD(VAL_INDICATOR_PRCB_PERIOD, Int, kInBlock | kPeriod, Values({20})),
    FIELD(VAL_INDICATOR_PRCB_TYPE, Int, kInBlock, Values({0})),
    FIELD(VAL_INDICATOR_PRCB_DATA, Int, kInBlock, Values({3})),
    FIELD(VAL_INDICATOR_PRCB_DEVIATION, Int, kInBlock, Values({200})),
    FIELD(VAL_INDICATOR_PRCB_STYLE, Int, kInBlock, Values({0})),
    FIELD(VAL_INDICATOR_SHOW_ARROWS_PRCB, Int, kInBlock, Values({1})),
    FIELD(COLOR_INDICATOR_ARROW_PRCB, Color, kInBlock, Values({RGB(0, 0, 255)})),
    FIELD(LOGPEN_INDICATOR_PRCB_UP, Pen, kInBlock, Pen(0, 255, 0)),
    FIELD(LOGPEN_INDICATOR_PRCB_DOWN, Pen, kInBlock, Pen(0, 0, 255)),
    FIELD(VAL_INDICATOR_SHOW_THRESH_PRCB, Bool4, 0, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_PRCB, Pen4, 0, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_PRCB, Double4, 0, Values({0.0, 0.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_PorV_THRESH_PRCB, Int4, 0, Values({0, 0, 0, 0})),
};

// 24 BW: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsBW[] = {
    FIELD(VAL_INDICATOR_BW_PERIOD, Int, kInBlock | kPeriod, Values({20})),
    FIELD(VAL_INDICATOR_BW_TYPE, Int, kInBlock, Values({0})),
    FIELD(VAL_INDICATOR_BW_DATA, Int, kInBlock, Values({3})),
    FIELD(VAL_INDICATOR_BW_DEVIATION, Int, kInBlock, Values({200})),
    FIELD(LOGPEN_INDICATOR_BW, Pen, kInBlock, Pen(0, 255, 0)),
    FIELD(VAL_INDICATOR_SHOW_THRESH_BW, Bool4, 0, Values({0, 0, 0, 0})),
    FIELD(VAL_INDICATOR_LOGPEN_THRESH_BW, Pen4, 0, Pen(65, 105, 225)),
    FIELD(VAL_INDICATOR_THRESH_BW, Double4, 0, Values({0.0, 0.0, 0.0, 0.0})),
    FIELD(VAL_INDICATOR_PorV_THRESH_BW, Int4, 0, Values({0, 0, 0, 0})),
};

// 25 RBN: block fields in book order, then the fields the book does not hold.
constexpr SettingRow kFieldsRBN[] = {
    FIELD(VAL_INDICATOR_RBN_BASE, Int, kInBlock | kPeriod, Values({5}), 30),
    FIELD(VAL_INDICATOR_RBN_INCR_MULT, Int, kInBlock | kPeriod, Values({10}), 30),
    FIELD(BOOL_INDICATOR_RBN_ARITH_OR_GEO, Bool, kInBlock, Values({1}), 30),
    FIELD(LOGPEN_INDICATOR_RBN_FAST, Pen, kInBlock, Pen(255, 255, 0), 30),
    FIELD(LOGPEN_INDICATOR_RBN_SLOW, Pen, kInBlock, Pen(255, 0, 0), 30),
    FIELD(BOOL_INDICATOR_RBN_SCALED, Bool, kInBlock, Values({1}), 30),
};
// clang-format on

#undef FIELD

// The position in this list is the study kind: index 4 gives the DMI rows, index 25 the RBN rows.
// The same number is stored in books, so an entry may not be moved, and a new kind goes at the end
// together with a higher kStudySettingsKindCount. The entries are spans over the constant tables
// above and copy no rows. An array of spans is needed because the tables differ in length.
constexpr std::span<const IndField> kFieldsByKind[] = {
    kFieldsATR,
    kFieldsWAD,
    kFieldsCCI,
    kFieldsCMF,
    kFieldsDMI,
    kFieldsGTR,
    kFieldsHVOL,
    kFieldsKST,
    kFieldsMACD,
    kFieldsMFI,
    kFieldsMOM,
    kFieldsPPO,
    kFieldsPVO,
    kFieldsOBV,
    kFieldsWPR,
    kFieldsROC,
    kFieldsRSI,
    kFieldsSRSI,
    kFieldsFSTO,
    kFieldsSSTO,
    kFieldsTRIX,
    kFieldsULT,
    kFieldsVOL,
    kFieldsPRCB,
    kFieldsBW,
    kFieldsRBN,
};
// Stops the build when a table is added or removed without the count following, which would
// otherwise let GetIndFields index past the end or leave a kind out of reach. It compares lengths
// only: two swapped entries still compile, and each of the two studies would then be handled with
// the other's rows.
static_assert(std::size(kFieldsByKind) == kStudySettingsKindCount);

// The one bounds test for kFieldsByKind, shared by IndKindsOf and GetIndFields so that both agree
// on which kinds have rows.
bool IsSettingsKind(int kind)
{
    // With the 26 tables above, 0 to 25 pass, while 26 and -1 fail. The "all kinds" value -1 is
    // therefore not a kind here, and a caller that accepts it has to test for it separately.
    return kind >= 0 && kind < kStudySettingsKindCount;
}

} // namespace

// Lets the functions that take a kind run one and the same loop whether they were asked for a
// single study, for all of them or for a kind that does not exist. Both ends of the result are
// inclusive, so callers must loop with k <= range.last.
IndKindRange IndKindsOf(int kind)
{
    // -1 stands for all kinds and gives 0 to 25. LoadFactoryAndUserDefaults relies on this when it
    // loads the user's defaults of every study in one call.
    if (kind == -1)
        return {0, kStudySettingsKindCount - 1};
    // A single kind is a range whose ends are equal: 4 gives {4, 4}, and the caller's loop runs
    // once, for DMI.
    if (IsSettingsKind(kind))
        return {kind, kind};
    // An unknown kind gives an empty range. As 0 <= -1 is false, the caller's loop does not run at
    // all, so a kind such as 26 changes nothing and needs no check of its own in the callers.
    return {0, -1};
}

// Returns the rows in table order, which the book code depends on when it reads and writes them
// one after another. The span points into constant tables that live as long as the program, so it
// may be kept. It includes rows that a given book version lacks; Serialize filters them with
// InBookOfVersion.
std::span<const IndField> GetIndFields(int kind)
{
    // An unknown kind gets an empty span, so a loop over the result simply does nothing. This also
    // holds for -1: unlike IndKindsOf, this function does not read it as all kinds, and a caller
    // that wants them all must go through the range.
    if (!IsSettingsKind(kind))
        return {};
    // The index is made unsigned only after the check above. In the other order a negative kind
    // would become a huge index.
    return kFieldsByKind[static_cast<std::size_t>(kind)];
}

// Size of a whole field of this type, counting all its elements, not of one element.
std::size_t IndFieldBytes(settings::FieldType type)
{
    // The array types of this table, Bool4, Int4, Double4 and Pen4, hold four elements, one for
    // each threshold of a study. A Double4 field thus takes four times the width of one double
    // element, and a plain Int field its element width once.
    return settings::ElementWidth(type) * (settings::IsArrayType(type) ? 4 : 1);
}

// Gives the code under which the preference store knows a field of this type. It belongs with
// IndFieldPrefCount, which tells whether one value or an array is meant.
int IndFieldPrefType(settings::FieldType type)
{
    return settings::StoreTypeCode(type);
}

// Number of elements to go with the type code of IndFieldPrefType.
int IndFieldPrefCount(settings::FieldType type)
{
    // A single value is reported as -1, not 1, so the result cannot be used directly as a
    // multiplier or a loop bound. IndFieldBytes uses 1 for the same case. A Pen4 field gives 4, a
    // Pen field -1.
    return settings::IsArrayType(type) ? 4 : -1;
}

// Size of a study's block in a book of the given version. Serialize compares it with the bytes
// left before it reads the first row, so a book that ends early is refused before any setting is
// changed.
std::size_t IndBlockBytes(int kind, unsigned version)
{
    // The result depends on the version because rows come and go: for DMI, a version 2 book has
    // the legacy byte but no ADX period, and a version 3 book the reverse. The int32 kind in front
    // of the block is not among the rows and so not counted; Serialize has already read it when it
    // asks. Adding a row with kInBlock changes the size for each version the row covers, so it
    // needs the right first version or older books will no longer fit.
    return settings::BookBytesOfVersion(GetIndFields(kind), version);
}

// Finds the member a row stands for inside a given settings object. The pointer is untyped, so the
// caller has to go by the row's type, and it points into s, so it is of no use once s is gone. It
// has meaning only for rows that name a member, which those built by LegacyByte do not.
void* IndFieldAddress(IndSettingsFields& s, const IndField& f)
{
    return settings::RowAddress(&s, f);
}

// The same lookup for settings that may only be read; constness of the settings carries over to
// the pointer.
const void* IndFieldAddress(const IndSettingsFields& s, const IndField& f)
{
    return settings::RowAddress(&s, f);
}

// Writes the factory values of one kind, or of all kinds for -1, over what s holds. Fields of
// other kinds keep their values, and an unknown kind leaves s as it was. The user's saved defaults
// play no part here; they have to be read afterwards, or this would overwrite them.
void SetIndFactoryDefaults(IndSettingsFields& s, int kind)
{
    const IndKindRange range = IndKindsOf(kind);
    // The bound is inclusive to match IndKindsOf. With < a single kind, whose range is {k, k},
    // would be skipped.
    for (int k = range.first; k <= range.last; ++k) {
        for (const IndField& f : GetIndFields(k))
            settings::ApplyFactoryDefault(&s, f);
    }
}

// Brings the fields of one kind, or of all for -1, within the ranges their rows carry. It is meant
// to run after values came from outside: LoadSettings calls it once a kind's rows are read, and
// Serialize calls it on its local copy before that copy replaces the instance's settings. A period
// of 0 in a book, for instance, lies below the lowest allowed value of 1, whereas an offset of 0
// is within its range.
void ClampIndSettings(IndSettingsFields& s, int kind)
{
    const IndKindRange range = IndKindsOf(kind);
    for (int k = range.first; k <= range.last; ++k) {
        // Rows are handled one at a time, so no rule between two fields is enforced here. Whether
        // the first MACD period is shorter than the second, for example, is not looked at.
        for (const IndField& f : GetIndFields(k))
            settings::BringIntoRange(&s, f);
    }
}

// Compares two settings row by row for one kind, or for all with -1. Differences in fields of
// other kinds do not count, so two instances can be equal for DMI while their RSI periods differ.
bool IndSettingsEqual(const IndSettingsFields& a, const IndSettingsFields& b, int kind)
{
    const IndKindRange range = IndKindsOf(kind);
    for (int k = range.first; k <= range.last; ++k) {
        // The first kind that differs settles the answer and the rest are not visited. The span is
        // passed on unfiltered, so it also contains the rows that books do not hold, such as the
        // %B thresholds.
        if (!settings::RowsEqual(&a, &b, GetIndFields(k)))
            return false;
    }
    // Also reached when the range was empty: for an unknown kind nothing is compared and the
    // settings count as equal. A caller to whom that matters must check the kind first.
    return true;
}
