/*
 * Turns LOGFONT records into shared font data: a QFont, its rotation and its text metrics. Every
 * creation call on CFont ends in CreateFontIndirect, which has MakeFont build the data and then
 * stores it; the point variants first convert the height from tenths of a point to negative
 * pixels. MakeFont also measures the font straight away, so later metric queries only read.
 */
#include "platform/gdi/Font.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiImpl.h"
#include "platform/gdi/ProgramFaces.h"

#include <algorithm>
#include <cstring>

namespace gdi {

// The negative sign selects the em height in ToQFont: 100 tenths at 96 dpi give MulDiv(96, 100,
// 720) = 13, so the result is -13.
int PointFontHeight(int tenths, int dpi)
{
    return -std::abs(MulDiv(dpi, tenths, 720));
}

namespace {

constexpr int kMaxPixelHeight = 4096;

QString FaceName(const LOGFONT& lf)
{
    const char* face = lf.lfFaceName;
    // Bounded, because a record passed straight to ToQFont may fill the whole array without a
    // terminator.
    const std::size_t n = strnlen(face, LF_FACESIZE);
    if (n == 0)
        return QStringLiteral("Arial");
    return ToQString(face, static_cast<int>(n));
}

QFont::StyleHint StyleHintOf(BYTE pitchAndFamily)
{
    switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN: return QFont::Serif;
    case FF_MODERN: return QFont::Monospace;
    case FF_SWISS: return QFont::SansSerif;
    default: return (pitchAndFamily & 0x03) == FIXED_PITCH ? QFont::Monospace : QFont::AnyStyle;
    }
}

int CellHeight(const QFont& font)
{
    QFontMetrics fm(font);
    return fm.ascent() + fm.descent();
}

} // namespace

QFont ToQFont(const LOGFONT& lf)
{
    QFont f(ProgramFamily(FaceName(lf)));
    f.setStyleHint(StyleHintOf(lf.lfPitchAndFamily));
    const bool smooth = lf.lfQuality == ANTIALIASED_QUALITY || lf.lfQuality == CLEARTYPE_QUALITY;
    f.setStyleStrategy(smooth ? QFont::PreferDefault : QFont::NoAntialias);
    f.setKerning(false);
    // Zero or a negative value means normal weight; the cap is the top of Qt's 1 to 1000 weight
    // scale.
    const LONG weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(lf.lfWeight, 1000);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    LONG h = lf.lfHeight;
    if (h == 0)
        h = -12;
    if (h < 0) {
        f.setPixelSize(std::clamp<LONG>(-h, 1, kMaxPixelHeight));
    } else {
        // A positive height is the cell height (ascent + descent).
        const int cell = std::clamp<LONG>(h, 1, kMaxPixelHeight);
        f.setPixelSize(cell);
        const int measured = std::max(1, CellHeight(f));
        // Scales the em size by the ratio of wanted to measured cell height: a cell of 20 that
        // measures 23 gives 400 / 23 = 17. The height limit keeps the product within int.
        int em = std::max(1, cell * cell / measured);
        f.setPixelSize(em);
        // Font metrics do not scale exactly with size, so the font may still be too tall; it
        // shrinks pixel by pixel until the cell fits or em reaches 1.
        while (em > 1 && CellHeight(f) > cell)
            f.setPixelSize(--em);
    }
    return f;
}

std::shared_ptr<FontImpl> MakeFont(const LOGFONT& logFont)
{
    auto f = std::make_shared<FontImpl>();
    f->logFont = logFont;
    f->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    f->font = ToQFont(f->logFont);
    // Tenths of a degree become degrees within one turn, the sign kept: 4500 gives 90.0 and -900
    // gives -90.0.
    f->rotation = (logFont.lfEscapement % 3600) / 10.0;
    // Measured once here, so that fonts shared between threads are never written to.
    f->TextMetrics();
    return f;
}

const QFontMetrics& FontImpl::Metrics()
{
    if (!metrics)
        metrics.emplace(font);
    return *metrics;
}

const TEXTMETRIC& FontImpl::TextMetrics()
{
    if (tm.tmHeight == 0) {
        const QFontMetrics& fm = Metrics();
        tm.tmAscent = fm.ascent();
        tm.tmDescent = fm.descent();
        tm.tmHeight = tm.tmAscent + tm.tmDescent;
        tm.tmInternalLeading = std::max(0, tm.tmHeight - font.pixelSize());
        tm.tmExternalLeading = std::max(0, fm.leading());
        tm.tmAveCharWidth = fm.averageCharWidth();
        tm.tmMaxCharWidth = fm.maxWidth();
        tm.tmWeight = logFont.lfWeight <= 0 ? FW_NORMAL : logFont.lfWeight;
        tm.tmItalic = logFont.lfItalic;
        tm.tmUnderlined = logFont.lfUnderline;
        tm.tmStruckOut = logFont.lfStrikeOut;
        tm.tmPitchAndFamily = logFont.lfPitchAndFamily;
        tm.tmCharSet = logFont.lfCharSet;
    }
    return tm;
}

} // namespace gdi

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont)
{
    if (!logFont)
        return FALSE;
    SetImpl(gdi::MakeFont(*logFont));
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, const char* faceName)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    // The zeroed record and a copy one byte short of the array keep the name terminated; a longer
    // name is cut.
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc)
{
    if (!logFont)
        return FALSE;
    // Works on a copy, so the caller's record keeps its height in tenths.
    LOGFONT lf = *logFont;
    const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : gdi::ScreenDpi();
    lf.lfHeight = gdi::PointFontHeight(logFont->lfHeight, dpi);
    return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointSizeTenths, const char* faceName, CDC* dc)
{
    LOGFONT lf{};
    lf.lfHeight = pointSizeTenths;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, dc);
}

// For a point font the record returned holds the converted pixel height, not the tenths given at
// creation. Without font data the result is 0 and the output stays untouched.
int CFont::GetLogFont(LOGFONT* logFont) const
{
    auto* f = static_cast<gdi::FontImpl*>(Impl().get());
    if (!f || !logFont || f->kind != gdi::ObjectKind::Font)
        return 0;
    *logFont = f->logFont;
    return static_cast<int>(sizeof(LOGFONT));
}
