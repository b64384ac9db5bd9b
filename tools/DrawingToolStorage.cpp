// The two stored forms of a tool: its record in the book and its tagged text.
#include "tools/DrawingTool.h"

#include "foundation/TextForms.h"
#include "platform/core/Archive.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kPointRecordSize = 32;
constexpr size_t kMaxTagLength = 64;

[[noreturn]] void Damaged(const char* what)
{
    throw CArchiveException(CArchiveException::badLength, std::string("damaged drawing tool: ") + what);
}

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

void WritePen(CArchive& ar, const LOGPEN& pen)
{
    ar << static_cast<uint32_t>(pen.lopnStyle) << static_cast<int32_t>(pen.lopnWidth.x)
       << static_cast<int32_t>(pen.lopnWidth.y) << static_cast<uint32_t>(pen.lopnColor);
}

void ReadPen(CArchive& ar, LOGPEN& pen)
{
    uint32_t style = 0, color = 0;
    int32_t wx = 0, wy = 0;
    ar >> style >> wx >> wy >> color;
    pen.lopnStyle = style;
    pen.lopnWidth.x = wx;
    pen.lopnWidth.y = wy;
    pen.lopnColor = color;
}

void WriteFont(CArchive& ar, const LOGFONT& f)
{
    ar << static_cast<int32_t>(f.lfHeight) << static_cast<int32_t>(f.lfWidth) << static_cast<int32_t>(f.lfEscapement)
       << static_cast<int32_t>(f.lfOrientation) << static_cast<int32_t>(f.lfWeight);
    const uint8_t bytes[8] = {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet,
                              f.lfOutPrecision, f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily};
    ar.Write(bytes, sizeof bytes);
    ar.Write(f.lfFaceName, LF_FACESIZE);
}

void ReadFont(CArchive& ar, LOGFONT& f)
{
    int32_t v[5];
    for (int32_t& x : v)
        ar >> x;
    uint8_t bytes[8];
    ar.Read(bytes, sizeof bytes);
    char face[LF_FACESIZE];
    ar.Read(face, LF_FACESIZE);
    f.lfHeight = v[0];
    f.lfWidth = v[1];
    f.lfEscapement = v[2];
    f.lfOrientation = v[3];
    f.lfWeight = v[4];
    f.lfItalic = bytes[0];
    f.lfUnderline = bytes[1];
    f.lfStrikeOut = bytes[2];
    f.lfCharSet = bytes[3];
    f.lfOutPrecision = bytes[4];
    f.lfClipPrecision = bytes[5];
    f.lfQuality = bytes[6];
    f.lfPitchAndFamily = bytes[7];
    std::memcpy(f.lfFaceName, face, LF_FACESIZE);
    f.lfFaceName[LF_FACESIZE - 1] = '\0';
}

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
    char buf[400];
    std::snprintf(buf, sizeof buf, "%f", a);
    if (std::strtod(buf, nullptr) == a)
        return buf;
    std::snprintf(buf, sizeof buf, "%.17g", a);
    return buf;
}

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

bool ParseDouble(const std::string& text, double& out)
{
    if (text.empty() || text == kTaggedValueError)
        return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

} // namespace

std::string DrawingToolPoint::SerializeText(const std::string& mode) const
{
    if (mode != "<GET>")
        return {};
    return "<TOOLPOINT>" + FormatNumber(priceRatio) + "," + FormatNumber(dayOffset) + "</TOOLPOINT>\r\n";
}

// ---- Archive record -----------------------------------------------------------

bool DrawingTool::Serialize(CArchive& ar, int version)
{
    if (ar.IsStoring()) {
        ar.WriteString(GetTypeTag());
        ar << static_cast<int32_t>(GetToolType());
        WriteCommon(ar);
        SerializeExtras(ar, version);
        ar.WriteString(ClosingTag(GetTypeTag()));
        return true;
    }
    ReadCommon(ar, version);
    SerializeExtras(ar, version);
    std::string closing;
    ar.ReadString(closing);
    if (closing.size() > kMaxTagLength)
        Damaged("closing tag");
    return true;
}

void DrawingTool::WriteCommon(CArchive& ar) const
{
    ar << static_cast<int32_t>(m_fixedHandles) << m_reference.m_dt << static_cast<int32_t>(m_points.size());
    static const uint8_t padding[7] = {};
    for (const DrawingToolPoint& p : m_points) {
        ar << p.barOffset << p.priceRatio << p.dayOffset << p.valid;
        ar.Write(padding, sizeof padding);
    }
    WritePen(ar, m_penFrg);
    WritePen(ar, m_penBkg);
    WriteFont(ar, m_font);
    ar << static_cast<uint32_t>(m_fontColor) << m_flags << static_cast<int32_t>(m_optional)
       << static_cast<int32_t>(m_optional2) << static_cast<int32_t>(m_optional3) << static_cast<int32_t>(m_optional4)
       << m_daily << static_cast<int32_t>(m_paneCode);
}

void DrawingTool::ReadCommon(CArchive& ar, int version)
{
    int32_t fixed = 0;
    ar >> fixed;
    const double reference = ReadTime(ar, "reference time");
    int32_t count = 0;
    ar >> count;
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
        if (!COleDateTime::InRange(reference + p.dayOffset))
            Damaged("point time");
        ar >> p.valid;
        uint8_t padding[7];
        ar.Read(padding, sizeof padding);
        points.push_back(p);
    }
    LOGPEN frg{}, bkg{};
    ReadPen(ar, frg);
    ReadPen(ar, bkg);
    LOGFONT font{};
    ReadFont(ar, font);
    uint32_t fontColor = 0, flags = 0;
    int32_t optional = 0;
    ar >> fontColor >> flags >> optional;
    int32_t opt2 = m_optional2, opt3 = m_optional3, opt4 = m_optional4;
    if (version >= TOOL_VERSION_OPTIONALS)
        ar >> opt2 >> opt3 >> opt4;
    bool daily = COleDateTime(reference).GetHour() == 0;
    if (version >= TOOL_VERSION_DAILY)
        ar >> daily;
    int32_t pane = 0;
    if (version >= TOOL_VERSION_PANE)
        ar >> pane;

    m_fixedHandles = fixed;
    m_reference = COleDateTime(reference);
    m_points.insert(m_points.end(), points.begin(), points.end());
    m_penFrg = frg;
    m_penBkg = bkg;
    m_font = font;
    m_fontColor = fontColor;
    m_flags = flags;
    m_optional = optional;
    m_optional2 = opt2;
    m_optional3 = opt3;
    m_optional4 = opt4;
    m_daily = daily;
    m_paneCode = pane;
}

// ---- Tagged text --------------------------------------------------------------

std::string DrawingTool::SerializeText(const std::string& mode)
{
    if (mode == "<GET>") {
        const std::string tag = GetTypeTag();
        std::string out = tag + "\r\n";
        out += "<TOOL_TYPE>" + std::to_string(GetToolType()) + "</TOOL_TYPE>\r\n";
        out += "<TOOL_FIXED_HANDLES>" + std::to_string(m_fixedHandles) + "</TOOL_FIXED_HANDLES>\r\n";
        out += "<TOOL_REFERENCE>" + FormatNumber(m_reference.m_dt) + "</TOOL_REFERENCE>\r\n";
        for (const DrawingToolPoint& p : m_points)
            out += p.SerializeText("<GET>");
        out += "<TOOL_PEN_FRG>" + FormatPenText(m_penFrg) + "</TOOL_PEN_FRG>\r\n";
        out += "<TOOL_PEN_BKG>" + FormatPenText(m_penBkg) + "</TOOL_PEN_BKG>\r\n";
        out += "<TOOL_FONT>" + FormatFontText(m_font) + "</TOOL_FONT>\r\n";
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(m_fontColor));
        out += std::string("<TOOL_COLOR_FONT>") + hex + "</TOOL_COLOR_FONT>\r\n";
        out += "<TOOL_FLAGS>" + std::to_string(static_cast<int32_t>(m_flags)) + "</TOOL_FLAGS>\r\n";
        out += "<TOOL_OPTIONAL>" + std::to_string(m_optional) + "</TOOL_OPTIONAL>\r\n";
        out += TextExtras();
        std::string bare = tag;
        if (bare.size() >= 2 && bare.front() == '<' && bare.back() == '>')
            bare = bare.substr(1, bare.size() - 2);
        out += "</" + bare + ">\r\n";
        return out;
    }

    const std::string& text = mode;
    int pos = 0;
    long n = 0;
    if (ParseLong(ExtractTaggedValue(text, "<TOOL_TYPE>", pos), n, 10) && GetToolClass(static_cast<int>(n)) != ToolClass::None &&
        GetToolClass(static_cast<int>(n)) == GetToolClass(GetToolType()))
        SetToolType(static_cast<int>(n));
    if (ParseLong(ExtractTaggedValue(text, "<TOOL_FIXED_HANDLES>", pos), n, 10) && n >= 0 && n <= 1024)
        m_fixedHandles = static_cast<int>(n);
    double d = 0.0;
    if (ParseDouble(ExtractTaggedValue(text, "<TOOL_REFERENCE>", pos), d) && COleDateTime::InRange(d))
        m_reference = COleDateTime(d);
    for (;;) {
        const std::string value = ExtractTaggedValue(text, "<TOOLPOINT>", pos);
        if (value == kTaggedValueError)
            break;
        const size_t comma = value.find(',');
        DrawingToolPoint p;
        double ratio = 0.0, offset = 0.0;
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
    std::string value = ExtractTaggedValue(text, "<TOOL_PEN_FRG>", pos);
    if (value != kTaggedValueError)
        m_penFrg = ParsePenText(value);
    value = ExtractTaggedValue(text, "<TOOL_PEN_BKG>", pos);
    if (value != kTaggedValueError)
        m_penBkg = ParsePenText(value);
    value = ExtractTaggedValue(text, "<TOOL_FONT>", pos);
    if (value != kTaggedValueError)
        m_font = ParseFontText(value);
    if (ParseLong(ExtractTaggedValue(text, "<TOOL_COLOR_FONT>", pos), n, 16))
        m_fontColor = static_cast<COLORREF>(n);
    if (ParseLong(ExtractTaggedValue(text, "<TOOL_FLAGS>", pos), n, 10))
        m_flags = static_cast<uint32_t>(n);
    if (ParseLong(ExtractTaggedValue(text, "<TOOL_OPTIONAL>", pos), n, 10))
        m_optional = static_cast<int>(n);
    ReadTextExtras(text);
    return {};
}
