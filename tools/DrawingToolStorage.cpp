// The two stored forms of a tool: its record in the book and its tagged text.
#include "tools/DrawingTool.h"

#include "foundation/SettingRows.h"
#include "foundation/TextForms.h"
#include "platform/core/Archive.h"
#include "platform/core/ClassicNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The book version as the style rows count it (a byte).
unsigned StyleRowVersion(int version)
{
    // A version below 0 counts as 0 and one above 255 as 255, so 300 selects the rows of version
    // 255 instead of wrapping in a byte to 44.
    return static_cast<unsigned>(std::clamp(version, 0, 255));
}

// Three doubles (24 bytes), the one-byte valid flag and seven padding bytes. It must change
// together with the point layout in WriteCommon and ReadCommon.
constexpr size_t kPointRecordSize = 32;
// Upper bound for the closing tag that Serialize reads back.
constexpr size_t kMaxTagLength = 64;

// It does not return, so a check can call it and let the code below rely on the value being good.
[[noreturn]] void Damaged(const char* what)
{
    throw CArchiveException(CArchiveException::badLength, std::string("damaged drawing tool: ") + what);
}

// Refuses infinity and not-a-number here, because either would spread through later sums of times
// and prices.
double ReadFinite(CArchive& ar, const char* what)
{
    double v = 0.0;
    ar >> v;
    if (!std::isfinite(v))
        Damaged(what);
    return v;
}

// A time read from a book: a date the calendar holds, or damage.
double ReadTime(CArchive& ar, const char* what)
{
    const double v = ReadFinite(ar, what);
    if (!COleDateTime::InRange(v))
        Damaged(what);
    return v;
}

// The slash goes in after the first character: "<X>" becomes "</X>".
std::string ClosingTag(const std::string& tag)
{
    if (tag.empty())
        return "/";
    return tag.substr(0, 1) + "/" + tag.substr(1);
}

// A number of the text form: six decimals when they read back to the same
// value, else as many significant digits as it takes. Never cut.
std::string FormatNumber(double a)
{
    // The largest double prints 309 digits before the point with "%f"; with sign, point and six
    // decimals that is 317 characters, so 400 leaves room.
    char buf[400];
    qrn::ClassicSnprintf(buf, sizeof buf, "%f", a);
    // 0.5 prints as "0.500000", reads back equal and is kept. 1e-9 prints as "0.000000", reads
    // back as 0 and falls through to 17 significant digits, which are enough to restore any
    // double.
    if (qrn::ClassicStrtod(buf, nullptr) == a)
        return buf;
    qrn::ClassicSnprintf(buf, sizeof buf, "%.17g", a);
    return buf;
}

// On failure out keeps its value, so callers can keep a default. Text after the number is ignored:
// "12abc" gives 12.
bool ParseLong(const std::string& text, long& out, int base)
{
    if (text.empty() || text == kTaggedValueError)
        return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, base);
    if (end == text.c_str())
        return false;
    out = v;
    return true;
}

// Follows ParseLong in leaving out alone on failure, and also refuses text that reads as infinity
// or not-a-number.
bool ParseDouble(const std::string& text, double& out)
{
    if (text.empty() || text == kTaggedValueError)
        return false;
    char* end = nullptr;
    const double v = qrn::ClassicStrtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// The text line of a style row: pens and fonts in their text forms, the
// colour in hex, the words in decimal.
std::string StyleValueText(const ToolStyle& style, const settings::SettingRow& row)
{
    // The row yields only a byte address, so the cases below copy the bytes into a local of the
    // right type instead of casting the pointer.
    const char* at = settings::RowAddress(&style, row);
    switch (row.type) {
    case settings::FieldType::Pen: {
        LOGPEN pen;
        std::memcpy(&pen, at, sizeof pen);
        return FormatPenText(pen);
    }
    case settings::FieldType::Font: {
        LOGFONT font;
        std::memcpy(&font, at, sizeof font);
        return FormatFontText(font);
    }
    case settings::FieldType::Color: {
        COLORREF color = 0;
        std::memcpy(&color, at, sizeof color);
        char hex[16];
        qrn::ClassicSnprintf(hex, sizeof hex, "%X", static_cast<unsigned>(color));
        return hex;
    }
    // Every row type without a case of its own is taken as a 32-bit word, here and in
    // ReadStyleValue; a new type of another size needs a case in both.
    default: {
        std::int32_t word = 0;
        std::memcpy(&word, at, sizeof word);
        return std::to_string(word);
    }
    }
}

// Reads a style row's text line; a line that is missing or unreadable leaves
// the row as it was.
void ReadStyleValue(ToolStyle& style, const settings::SettingRow& row, const std::string& text, int& pos)
{
    // The position belongs to the caller and is passed on from row to row, so rows are looked up
    // in the order in which they were written.
    const std::string value = ExtractTaggedValue(text, std::string("<") + row.key + ">", pos);
    char* at = settings::RowAddress(&style, row);
    long n = 0;
    switch (row.type) {
    case settings::FieldType::Pen:
        if (value != kTaggedValueError) {
            const LOGPEN pen = ParsePenText(value);
            std::memcpy(at, &pen, sizeof pen);
        }
        break;
    case settings::FieldType::Font:
        if (value != kTaggedValueError) {
            const LOGFONT font = ParseFontText(value);
            std::memcpy(at, &font, sizeof font);
        }
        break;
    case settings::FieldType::Color:
        // Base 16 matches the "%X" used for writing: the colour 0x578B2E travels as "578B2E".
        if (ParseLong(value, n, 16)) {
            const auto color = static_cast<COLORREF>(n);
            std::memcpy(at, &color, sizeof color);
        }
        break;
    default:
        if (ParseLong(value, n, 10)) {
            const auto word = static_cast<std::int32_t>(n);
            std::memcpy(at, &word, sizeof word);
        }
        break;
    }
}

} // namespace

std::string DrawingToolPoint::SerializeText(const std::string& mode) const
{
    // Only the ratio and the day offset go into the text, so ratio 0.5 and two days give
    // "0.500000,2.000000" between the tags. The bar offset is lost and the reader has to supply
    // one.
    if (mode != "<GET>")
        return {};
    return "<TOOLPOINT>" + FormatNumber(priceRatio) + "," + FormatNumber(dayOffset) + "</TOOLPOINT>\r\n";
}

// ---- Archive record -----------------------------------------------------------

bool DrawingTool::Serialize(CArchive& ar, int version)
{
    // Only the storing branch handles tag and kind, since the caller has already consumed them
    // when loading. SerializeExtras runs at the same place in both directions, so an override must
    // read exactly the bytes it writes, or the closing tag is read from the wrong position.
    if (ar.IsStoring()) {
        ar.WriteString(GetTypeTag());
        ar << static_cast<int32_t>(GetToolType());
        WriteCommon(ar, version);
        SerializeExtras(ar, version);
        ar.WriteString(ClosingTag(GetTypeTag()));
        return true;
    }
    ReadCommon(ar, version);
    SerializeExtras(ar, version);
    std::string closing;
    ar.ReadString(closing);
    // Only the length of the closing tag is checked; its text is not compared with the tool's tag.
    if (closing.size() > kMaxTagLength)
        Damaged("closing tag");
    return true;
}

// In the layout of the book's version, as ReadCommon reads it.
void DrawingTool::WriteCommon(CArchive& ar, int version) const
{
    ar << static_cast<int32_t>(m_fixedHandles) << m_reference.m_dt << static_cast<int32_t>(m_points.size());
    // These bytes bring a point up to kPointRecordSize, the size by which ReadCommon judges the
    // point count.
    static const uint8_t padding[7] = {};
    for (const DrawingToolPoint& p : m_points) {
        ar << p.barOffset << p.priceRatio << p.dayOffset << p.valid;
        ar.Write(padding, sizeof padding);
    }
    const unsigned bookVersion = StyleRowVersion(version);
    // Which rows are present, and in what order, is decided by the row table and the book version
    // alone. The reader runs the same loop with the same test, so nothing in the record names a
    // row.
    for (const settings::SettingRow& row : ToolStyleRows()) {
        if (row.InBookOfVersion(bookVersion))
            settings::WriteBookRow(ar, &m_style, row);
    }
    // Each field depends on its own version: a version 25 book gets the daily flag but no pane
    // code.
    if (version >= TOOL_VERSION_DAILY)
        ar << m_daily;
    if (version >= TOOL_VERSION_PANE)
        ar << static_cast<int32_t>(m_paneCode);
}

void DrawingTool::ReadCommon(CArchive& ar, int version)
{
    int32_t fixed = 0;
    ar >> fixed;
    const double reference = ReadTime(ar, "reference time");
    int32_t count = 0;
    ar >> count;
    // Checked before memory is reserved. With 100 bytes left, 100 / 32 allows 3 points, so a count
    // of 4 is damage. Dividing the bytes avoids the overflow that multiplying a huge count could
    // cause.
    if (count < 0 || static_cast<size_t>(count) > ar.BytesLeft() / kPointRecordSize)
        Damaged("point count");
    if (fixed < 0 || fixed > count)
        Damaged("fixed handle count");
    std::vector<DrawingToolPoint> points;
    points.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        DrawingToolPoint p;
        p.barOffset = ReadFinite(ar, "point");
        p.priceRatio = ReadFinite(ar, "point");
        p.dayOffset = ReadFinite(ar, "point");
        // Both numbers may be fine alone while their sum leaves the calendar, so the sum is what
        // gets tested.
        if (!COleDateTime::InRange(reference + p.dayOffset))
            Damaged("point time");
        ar >> p.valid;
        uint8_t padding[7];
        ar.Read(padding, sizeof padding);
        points.push_back(p);
    }
    ToolStyle style = m_style; // rows an older record lacks keep their values
    const unsigned bookVersion = StyleRowVersion(version);
    for (const settings::SettingRow& row : ToolStyleRows()) {
        if (row.InBookOfVersion(bookVersion))
            settings::ReadBookRow(ar, &style, row);
    }
    // Books without the flag derive it from the reference time: 45000.0 is midnight and means
    // daily, 45000.5 is noon and does not.
    bool daily = COleDateTime(reference).GetHour() == 0;
    if (version >= TOOL_VERSION_DAILY)
        ar >> daily;
    int32_t pane = 0;
    if (version >= TOOL_VERSION_PANE)
        ar >> pane;

    // The tool is touched only from here on, after all common fields were read and checked; damage
    // found above leaves it as it was.
    m_fixedHandles = fixed;
    m_reference = COleDateTime(reference);
    // Points are added behind those already held, so the indexes match the record only if the tool
    // had no points before.
    m_points.insert(m_points.end(), points.begin(), points.end());
    m_style = style;
    m_daily = daily;
    m_paneCode = pane;
}

// ---- Tagged text --------------------------------------------------------------

std::string DrawingTool::SerializeText(const std::string& mode)
{
    // The reference has to come before the points, because the reader checks each point's time
    // against it as soon as it is read.
    if (mode == "<GET>") {
        const std::string tag = GetTypeTag();
        std::string out = tag + "\r\n";
        out += "<TOOL_TYPE>" + std::to_string(GetToolType()) + "</TOOL_TYPE>\r\n";
        out += "<TOOL_FIXED_HANDLES>" + std::to_string(m_fixedHandles) + "</TOOL_FIXED_HANDLES>\r\n";
        out += "<TOOL_REFERENCE>" + FormatNumber(m_reference.m_dt) + "</TOOL_REFERENCE>\r\n";
        for (const DrawingToolPoint& p : m_points)
            out += p.SerializeText("<GET>");
        for (const settings::SettingRow& row : ToolStyleRows()) {
            if (row.group == kToolTextRow)
                out += std::string("<") + row.key + ">" + StyleValueText(m_style, row) + "</" + row.key + ">\r\n";
        }
        out += TextExtras();
        // The brackets come off first, so a tag with or without them closes as "</X>".
        std::string bare = tag;
        if (bare.size() >= 2 && bare.front() == '<' && bare.back() == '>')
            bare = bare.substr(1, bare.size() - 2);
        out += "</" + bare + ">\r\n";
        return out;
    }

    const std::string& text = mode;
    int pos = 0;
    long n = 0;
    // The object's C++ class is fixed once it exists, so a kind is accepted only if it belongs to
    // the same tool class; otherwise the current kind stays.
    if (ParseLong(ExtractTaggedValue(text, "<TOOL_TYPE>", pos), n, 10) && GetToolClass(static_cast<int>(n)) != ToolClass::None &&
        GetToolClass(static_cast<int>(n)) == GetToolClass(GetToolType()))
        SetToolType(static_cast<int>(n));
    if (ParseLong(ExtractTaggedValue(text, "<TOOL_FIXED_HANDLES>", pos), n, 10) && n >= 0 && n <= 1024)
        m_fixedHandles = static_cast<int>(n);
    double d = 0.0;
    // A missing or impossible reference keeps the old one, and the points below are then measured
    // from that.
    if (ParseDouble(ExtractTaggedValue(text, "<TOOL_REFERENCE>", pos), d) && COleDateTime::InRange(d))
        m_reference = COleDateTime(d);
    for (;;) {
        const std::string value = ExtractTaggedValue(text, "<TOOLPOINT>", pos);
        if (value == kTaggedValueError)
            break;
        const size_t comma = value.find(',');
        DrawingToolPoint p;
        double ratio = 0.0, offset = 0.0;
        // A part that cannot be read stays 0. Without a comma the whole value is the ratio, so
        // "0.5" means ratio 0.5 and offset 0.
        ParseDouble(value.substr(0, comma), ratio);
        if (comma != std::string::npos)
            ParseDouble(value.substr(comma + 1), offset);
        if (!COleDateTime::InRange(m_reference.m_dt + offset))
            continue;  // a time no calendar holds is damage: the point is left out
        p.priceRatio = ratio;
        p.dayOffset = offset;
        p.barOffset = 0.5;  // the text carries no fraction: the middle of the bar slot
        p.valid = true;
        m_points.push_back(p);
    }
    for (const settings::SettingRow& row : ToolStyleRows()) {
        if (row.group == kToolTextRow)
            ReadStyleValue(m_style, row, text, pos);
    }
    // This comes after the kind is settled because an override may test it, and it receives the
    // whole text to search from its own position.
    ReadTextExtras(text);
    return {};
}
