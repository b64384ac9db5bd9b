/*
 * These methods manage a wrapper's hold on shared drawing data, supply the stock objects and turn
 * byte text into QString. Several wrappers can share one ObjectImpl through shared_ptr, while its
 * raw owner pointer names at most one of them. SetImpl is the usual way in: moves, deletion and
 * stock selection go through it, so releasing and claiming ownership stay together. The text
 * helpers are separate: they try ASCII, then UTF-8, then Windows-1252.
 */
#include "platform/gdi/GdiObject.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiImpl.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Rgn.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>

// Clears the back pointer only if it names this wrapper. The data may outlive the wrapper through
// other holders, and a stale owner would then dangle.
CGdiObject::~CGdiObject()
{
    if (m_impl && m_impl->owner == this)
        m_impl->owner = nullptr;
}

CGdiObject::CGdiObject(CGdiObject&& other) noexcept
{
    auto impl = std::move(other.m_impl);
    other.m_impl.reset();
    // Ownership must be given up before SetImpl, which claims only data without an owner. If a
    // third wrapper is the owner, it stays so.
    if (impl && impl->owner == &other)
        impl->owner = nullptr;
    SetImpl(std::move(impl));
}

CGdiObject& CGdiObject::operator=(CGdiObject&& other) noexcept
{
    if (this != &other) {
        auto impl = std::move(other.m_impl);
        other.m_impl.reset();
        if (impl && impl->owner == &other)
            impl->owner = nullptr;
        SetImpl(std::move(impl));
    }
    return *this;
}

// Releases the old data, then claims the new if nobody owns it. Passing the data already held also
// works: the by-value argument keeps it alive while ownership is dropped and taken again.
void CGdiObject::SetImpl(std::shared_ptr<gdi::ObjectImpl> impl)
{
    if (m_impl && m_impl->owner == this)
        m_impl->owner = nullptr;
    m_impl = std::move(impl);
    if (m_impl && !m_impl->owner)
        m_impl->owner = this;
}

// Returns FALSE when there is nothing to let go, so a second call in a row fails.
BOOL CGdiObject::DeleteObject()
{
    if (!m_impl)
        return FALSE;
    SetImpl(nullptr);
    return TRUE;
}

gdi::ObjectKind CGdiObject::GetKind() const
{
    return m_impl ? m_impl->kind : gdi::ObjectKind::None;
}

BOOL CGdiObject::CreateStockObject(int index)
{
    CGdiObject* stock = gdi::StockObject(index);
    if (!stock)
        return FALSE;
    // The data is shared, not copied. The stock wrapper made it first and stays its owner.
    SetImpl(stock->Impl());
    return TRUE;
}

namespace gdi {

// Numbers start at 1. Relaxed order is enough because callers need distinct values, not ordering
// of other memory.
std::uint64_t NextObjectSerial()
{
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

namespace {

struct StockObjects {
    // Position equals the stock index, since StockObject uses the index directly: five solid
    // brushes from white to black, then the null brush.
    CBrush brushes[6];
    CPen whitePen, blackPen, nullPen;
    CFont systemFont, guiFont;

    StockObjects()
    {
        const COLORREF greys[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64),
                                   RGB(0, 0, 0)};
        for (int i = 0; i < 5; ++i)
            brushes[i].CreateSolidBrush(greys[i]);
        const LOGBRUSH nullBrush{BS_NULL, 0, 0};
        brushes[5].CreateBrushIndirect(&nullBrush);
        whitePen.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        blackPen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        nullPen.CreatePen(PS_NULL, 1, RGB(0, 0, 0));
        // The default font of a device context: 9-point bold sans serif at 96 DPI.
        LOGFONT lf{};
        lf.lfHeight = PointFontHeight(90, 96);
        lf.lfWeight = FW_BOLD;
        std::strcpy(lf.lfFaceName, "Arial");
        systemFont.CreateFontIndirect(&lf);
        // Only height and weight change; the face name set above carries over to the second font.
        lf.lfHeight = PointFontHeight(80, 96);
        lf.lfWeight = FW_NORMAL;
        guiFont.CreateFontIndirect(&lf);
    }
};

StockObjects& Stock()
{
    // Never destroyed: the stock objects may be in use until the very end,
    // after the GUI application (and its font database) is gone.
    static StockObjects* stock = new StockObjects;
    return *stock;
}

} // namespace

CGdiObject* StockObject(int index)
{
    StockObjects& s = Stock();
    switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
        return &s.brushes[index];
    case WHITE_PEN:
        return &s.whitePen;
    case BLACK_PEN:
        return &s.blackPen;
    case NULL_PEN:
        return &s.nullPen;
    case SYSTEM_FONT:
        return &s.systemFont;
    case DEFAULT_GUI_FONT:
        return &s.guiFont;
    default:
        return nullptr;
    }
}

// Builds the wrapper class that matches the data's kind. The pointer must not be null, as its kind
// is read at once.
std::unique_ptr<CGdiObject> MakeWrapper(const std::shared_ptr<ObjectImpl>& impl)
{
    std::unique_ptr<CGdiObject> w;
    switch (impl->kind) {
    case ObjectKind::Pen: w = std::make_unique<CPen>(); break;
    case ObjectKind::Brush: w = std::make_unique<CBrush>(); break;
    case ObjectKind::Font: w = std::make_unique<CFont>(); break;
    case ObjectKind::Bitmap: w = std::make_unique<CBitmap>(); break;
    case ObjectKind::Region: w = std::make_unique<CRgn>(); break;
    case ObjectKind::None: w = std::make_unique<CGdiObject>(); break;
    }
    w->SetImpl(impl);
    // SetImpl leaves an existing owner in place, so the new wrapper takes over explicitly here.
    // The former owner still shares the data, and its destructor will not touch the pointer.
    impl->owner = w.get();
    return w;
}

namespace {

bool DecodeUtf8(const unsigned char* s, int n, QString& out)
{
    // Validate first; QString::fromUtf8 would replace bad bytes silently.
    int i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        int extra = 0;
        if (c < 0x80) extra = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2) extra = 1;
        else if ((c & 0xF0) == 0xE0) extra = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4) extra = 3;
        else return false;
        // The last continuation byte must lie inside the buffer. A lone 0xE9 at the end asks for
        // two more bytes and is refused before anything is read past n.
        if (i + extra >= n && extra > 0)
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    out = QString::fromUtf8(reinterpret_cast<const char*>(s), n);
    return true;
}

// Only 0x80 to 0x9F need the table; other bytes equal their code point. 0x80 reads high[0], while
// 0xE9 stays 0xE9. No byte is refused, which makes this the last resort.
QString DecodeWindows1252(const unsigned char* s, int n)
{
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    out.resize(n);
    for (int i = 0; i < n; ++i) {
        const unsigned char c = s[i];
        out[i] = QChar(c >= 0x80 && c < 0xA0 ? high[c - 0x80] : char16_t(c));
    }
    return out;
}

} // namespace

QString ToQString(const char* text, int length)
{
    if (!text || length <= 0)
        return QString();
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    bool ascii = true;
    for (int i = 0; i < length && ascii; ++i)
        ascii = s[i] < 0x80;
    if (ascii)
        return QString::fromLatin1(text, length);
    QString out;
    // UTF-8 must come before Windows-1252, which accepts any bytes and would turn each multi-byte
    // character into several wrong ones.
    if (DecodeUtf8(s, length, out))
        return out;
    return DecodeWindows1252(s, length);
}

QString ToQString(const std::string& text)
{
    return ToQString(text.data(), static_cast<int>(text.size()));
}

} // namespace gdi
