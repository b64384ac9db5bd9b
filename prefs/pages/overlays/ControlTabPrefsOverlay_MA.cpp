/*
 * Lays out six moving-average lines and a Max Average, and lets one edit hold a line's period and
 * offset. The rows of kLines give the control ids, and the keys are built from a stem and the line
 * number. On load AfterLoad joins the two stored numbers into the edit's text; on a change
 * StoreCustom parses that text and stores both numbers or neither. PeriodText and
 * ParsePeriodAndOffset are the two directions of that format and must be changed together.
 */
#include "prefs/pages/overlays/OverlayPageClasses.h"

#include "platform/core/ClassicNumbers.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/SoundService.h"
#include "platform/framework/TextCodec.h"
#include "platform/framework/UserNumbers.h"
#include "prefs/adapt/FieldText.h"

#include <QLineEdit>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace prefs {

namespace {

// Lines are numbered from 1 in keys and captions, so line i is the entry at i - 1.
constexpr ControlTabPrefsOverlay_MA::LineIds kLines[6] = {
    {1232, 1233, 1234, 1325, 1229, 1230, 1231}, {1240, 1236, 1235, 1178, 1237, 1238, 1239},
    {1246, 1242, 1241, 1179, 1243, 1244, 1245}, {1252, 1248, 1247, 1328, 1249, 1250, 1251},
    {1258, 1254, 1253, 1329, 1255, 1256, 1257}, {1264, 1260, 1259, 1331, 1261, 1262, 1263},
};

const std::vector<std::string>& MaPriceItems()
{
    static const std::vector<std::string> items{"Open", "High", "Low", "Close", "Mean", "Median", "Mode", "Pivot"};
    return items;
}

// The stem "VAL_OVERLAY_MA_TYPE_" with 3 gives "VAL_OVERLAY_MA_TYPE_3".
std::string IndexedName(const char* stem, int i) { return std::string(stem) + std::to_string(i); }

FieldRef LineKey(const char* stem, int i) { return Key(IndexedName(stem, i).c_str()); }

// Period, type and data of a line share one row.
ControlSpec OnSameRow(ControlSpec spec)
{
    spec.sameRow = true;
    return spec;
}

ControlList LineControls(int i)
{
    const auto& ids = kLines[i - 1];
    const Effect drop{{34 + i}, Redraw::ActiveChart};
    // The period edit stores period and offset together (StoreCustom).
    ControlSpec period = IntEdit(ids.period, LineKey("VAL_OVERLAY_MA_PERIOD_", i), Rule::Period, drop);
    // Marks the edit for StoreCustom; the plain path would store a single number under the period
    // key and lose the offset.
    period.custom = true;
    return Controls({{CheckRead(ids.check, LineKey("BOOL_OVERLAY_SHOW_MA_", i), 0, "Average " + std::to_string(i))},
                     PenRow(ids.color, ids.style, ids.width, LineKey("LOGPEN_OVERLAY_MA_", i), "Line"),
                     {LabelText("Period"), period, OnSameRow(LabelText("Type")),
                      DropList(ids.type, LineKey("VAL_OVERLAY_MA_TYPE_", i), AverageTypeItems(), drop),
                      OnSameRow(LabelText("Data")),
                      DropList(ids.data, LineKey("VAL_OVERLAY_MA_DATA_", i), MaPriceItems(), drop)}});
}

ControlList MaControls()
{
    ControlList all;
    for (int i = 1; i <= 6; ++i) {
        ControlList line = LineControls(i);
        all.insert(all.end(), line.begin(), line.end());
    }
    const Effect drop{{41}, Redraw::ActiveChart};
    ControlList max = Controls({{CheckRead(1270, Key("BOOL_OVERLAY_SHOW_MAX"), 0, "Max Average")},
                                PenRow(1266, 1265, 1332, Key("LOGPEN_OVERLAY_MAX"), "Line"),
                                {LabelText("Period"), IntEdit(1267, Key("VAL_OVERLAY_MAX_PERIOD"), Rule::Period, drop),
                                 LabelText("Power"),
                                 RealEdit(1268, Key("VAL_OVERLAY_MAX_POWER"), Rule::PositiveReal, drop)}});
    all.insert(all.end(), max.begin(), max.end());
    return all;
}

// Goes through the controls by kind and not by line: the check boxes of all six lines, then their
// periods, types, data and pen parts. The Max Average's ids are slipped in after the matching
// kind.
std::vector<int> MaLoadOrder()
{
    using LineIds = ControlTabPrefsOverlay_MA::LineIds;
    std::vector<int> order;
    // Takes a pointer to a member of LineIds and appends that one id from each of the six lines.
    auto each = [&](int LineIds::*member) {
        for (const LineIds& ids : kLines)
            order.push_back(ids.*member);
    };
    each(&LineIds::check);
    order.push_back(1270);
    each(&LineIds::period);
    order.insert(order.end(), {1267, 1268});
    each(&LineIds::type);
    each(&LineIds::data);
    each(&LineIds::color);
    order.push_back(1266);
    each(&LineIds::style);
    order.push_back(1265);
    each(&LineIds::width);
    order.push_back(1332);
    return order;
}

// A period edit's text: the decimal number at its start cut to an int (the
// period), then the integer after it (the offset, 0 when none).
struct PeriodAndOffset {
    int period = 0;
    int offset = 0;
};

// "12.7 3" gives period 12 and offset 3, and "20" gives 20 and 0. Text without a number at its
// start, or with one that is not finite, gives 0 and 0, which StoreCustom treats as a period below
// 1.
PeriodAndOffset ParsePeriodAndOffset(const std::string& text)
{
    PeriodAndOffset result;
    const std::string classic = qrn::FromUserDecimal(text);
    const char* start = classic.c_str();
    char* end = nullptr;
    errno = 0;
    const double number = qrn::ClassicStrtod(start, &end);
    if (end == start || !std::isfinite(number))
        return result;
    // Clamped before the cast, since converting a double outside the range of int is undefined.
    result.period = static_cast<int>(std::clamp(std::trunc(number), -2147483648.0, 2147483647.0));
    // The end pointer points into the classic string, at the first character the number did not
    // use, so the offset has to be read while that string lives.
    result.offset = LeadingInt(end);
    return result;
}

// A zero offset is left out: 20 and 0 show as "20", while 20 and -3 show as "20 -3".
std::string PeriodText(int period, int offset)
{
    return offset == 0 ? IntText(period) : IntText(period) + " " + IntText(offset);
}

} // namespace

// Takes 1 to 6 and does not check it.
const ControlTabPrefsOverlay_MA::LineIds& ControlTabPrefsOverlay_MA::Line(int i) { return kLines[i - 1]; }

ControlTabPrefsOverlay_MA::ControlTabPrefsOverlay_MA(BookSource book)
    : OverlayPage(OVERLAY_MA, MaControls(), std::move(book), MaLoadOrder())
{
}

// Replaces the text of the period edit with the joined form; a line whose slots or edit are
// missing keeps what it had.
void ControlTabPrefsOverlay_MA::AfterLoad(Target& target)
{
    for (int i = 1; i <= 6; ++i) {
        const auto period = target.Slot(LineKey("VAL_OVERLAY_MA_PERIOD_", i));
        const auto offset = target.Slot(LineKey("VAL_OVERLAY_MA_OFFSET_", i));
        auto* edit = Ctl<QLineEdit>(Line(i).period);
        if (period && offset && edit)
            edit->setText(QString::fromStdString(
                PeriodText(static_cast<int>(ReadInteger(*period)), static_cast<int>(ReadInteger(*offset)))));
    }
}

// Finds the line that owns the edit and returns true only when both numbers were written. An id
// that is not one of the six period edits ends in false.
bool ControlTabPrefsOverlay_MA::StoreCustom(const ControlSpec& spec, Target& target)
{
    for (int i = 1; i <= 6; ++i) {
        if (Line(i).period != spec.id)
            continue;
        auto* edit = Ctl<QLineEdit>(spec.id);
        const FieldRef periodKey = LineKey("VAL_OVERLAY_MA_PERIOD_", i);
        const FieldRef offsetKey = LineKey("VAL_OVERLAY_MA_OFFSET_", i);
        const auto period = target.Slot(periodKey);
        const auto offset = target.Slot(offsetKey);
        if (!edit || !period || !offset)
            return false;
        // The period is the leading decimal number cut to an int ("1e2" is
        // 100), the offset the integer that follows.
        const PeriodAndOffset typed = ParsePeriodAndOffset(ToStdString(edit->text()));
        // Besides 0 and negative numbers this catches an empty edit, text with no leading number,
        // and "0.9", which is cut to 0.
        if (typed.period < 1) {
            // "1" goes back into the edit; its own change notification stores it.
            edit->setText(QStringLiteral("1"));
            MessageBeep(MB_ICONINFORMATION);
            return false;
        }
        // Both numbers are checked before either is written, so a refused offset cannot leave a
        // new period beside the old offset.
        if (!WithinBounds(periodKey, typed.period) || !WithinBounds(offsetKey, typed.offset)) {
            Refuse(spec.id);
            return false;
        }
        WriteInteger(*period, typed.period);
        WriteInteger(*offset, typed.offset);
        return true;
    }
    return false;
}

} // namespace prefs
