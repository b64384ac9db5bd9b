/*
 * Looks a font up in a small ring of cached entries and measures with GDI only on a miss. Measure
 * makes the entry it hit or filled the current one; Current answers from that entry and falls back
 * to Measure without a context when font or mode differ. The returned references point into the
 * ring, so a later miss can overwrite what they show.
 */
#include "chart/ChartTextMetrics.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"

#include <cstring>

namespace {

bool SameFont(const LOGFONT& a, const LOGFONT& b)
{
    // Compares raw bytes, so whatever follows the face name's terminator counts too; a difference
    // there only costs another measurement.
    return std::memcmp(&a, &b, sizeof(LOGFONT)) == 0;
}

int TextWidth(CDC& dc, const char* text)
{
    return dc.GetTextExtent(text, static_cast<int>(std::strlen(text))).cx;
}

} // namespace

float ChartTextMetrics::ScreenScale()
{
    return static_cast<float>(gdi::ScreenDpi()) / 96.0f;
}

void ChartTextMetrics::Reset()
{
    for (Entry& e : m_entries)
        e = Entry{};
    m_next = 0;
    m_current = -1;
}

const ChartTextMetrics::Entry* ChartTextMetrics::Find(const LOGFONT& font, int dpi, bool forex) const
{
    for (const Entry& e : m_entries) {
        if (e.used && e.dpi == dpi && e.forex == forex && SameFont(e.font, font))
            return &e;
    }
    return nullptr;
}

const ChartTextSizes& ChartTextMetrics::Measure(CDC* dc, const LOGFONT& rulerFont, bool forex)
{
    const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : gdi::ScreenDpi();
    if (const Entry* hit = Find(rulerFont, dpi, forex)) {
        m_current = static_cast<int>(hit - m_entries);
        return hit->sizes;
    }
    Entry& e = m_entries[m_next];
    m_current = m_next;
    // With two entries the index runs 0, 1, 0, so a third combination replaces the oldest.
    m_next = (m_next + 1) % kEntries;
    e.font = rulerFont;
    e.dpi = dpi;
    e.forex = forex;
    e.used = true;
    e.sizes = ChartTextSizes{};
    if (dc) {
        MeasureInto(*dc, rulerFont, forex, e.sizes);
    } else {
        CDC screen;
        screen.CreateCompatibleDC(nullptr);
        MeasureInto(screen, rulerFont, forex, e.sizes);
    }
    return e.sizes;
}

const ChartTextSizes& ChartTextMetrics::Current(const LOGFONT& rulerFont, bool forex)
{
    if (m_current >= 0) {
        const Entry& e = m_entries[m_current];
        // The resolution is not compared, so sizes measured at a printer's 600 dpi still answer
        // here.
        if (e.used && e.forex == forex && SameFont(e.font, rulerFont))
            return e.sizes;
    }
    return Measure(nullptr, rulerFont, forex);
}

void ChartTextMetrics::MeasureInto(CDC& dc, const LOGFONT& rulerFont, bool forex, ChartTextSizes& sizes)
{
    CFont ruler;
    if (!ruler.CreatePointFontIndirect(&rulerFont, &dc))
        return;
    CFont* previous = dc.SelectObject(&ruler);
    TEXTMETRIC tm{};
    if (dc.GetTextMetrics(&tm))
        sizes.textHeight = tm.tmHeight;
    sizes.zoomOutWidth = TextWidth(dc, "Zoom Out  ");
    sizes.zoomInWidth = TextWidth(dc, "Zoom In  ");
    sizes.leftWidth = TextWidth(dc, "Left  ");
    sizes.rightWidth = TextWidth(dc, "Right  ");

    // The price labels: the ruler font one point larger and bold.
    LOGFONT boldFont = rulerFont;
    // The height is in tenths of a point: 90 becomes 100, from 9 to 10 points.
    boldFont.lfHeight += 10;
    boldFont.lfWeight = FW_BOLD;
    CFont bold;
    if (bold.CreatePointFontIndirect(&boldFont, &dc)) {
        dc.SelectObject(&bold);
        CRect box(0, 0, 5, 5);
        // DT_CALCRECT draws nothing and fits box to the text.
        dc.DrawText(forex ? kForexPriceSample : kStockPriceSample, &box, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        sizes.priceWidth = box.Width();
        sizes.priceHeight = box.Height();
    }
    // The old font goes back before bold and ruler are destroyed, as GDI fonts must not be deleted
    // while selected.
    dc.SelectObject(previous);
}
