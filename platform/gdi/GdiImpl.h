// The drawing data behind the objects (internal to the drawing layer).
#pragma once

#include "platform/gdi/GdiObject.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPen>
#include <QRegion>
#include <QVector>

#include <cstdint>
#include <optional>

namespace gdi {

// A number no other drawing data of this run has had: a device context tells
// the data it last handed to its painter by it, since the address of data
// that is gone can be taken by the next data made.
std::uint64_t NextObjectSerial();

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQRgb(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

struct ObjectImpl {
    explicit ObjectImpl(ObjectKind k) : kind(k), serial(NextObjectSerial()) {}
    // A copy is new data: a number of its own and no object handing it out yet.
    ObjectImpl(const ObjectImpl& other) : kind(other.kind), serial(NextObjectSerial()) {}
    ObjectImpl& operator=(const ObjectImpl&) = delete;
    virtual ~ObjectImpl() = default;
    ObjectKind kind;
    const std::uint64_t serial;
    // The object that hands out this data when a device context answers the
    // previously selected object (null once that object is gone).
    CGdiObject* owner = nullptr;
};

struct PenImpl : ObjectImpl {
    PenImpl() : ObjectImpl(ObjectKind::Pen) {}
    LOGPEN logPen{};          // as created (style with its type, cap and join bits)
    bool null = false;        // draws nothing
    bool thin = false;        // drawn one pixel wide
    bool excludesEnd = true;  // a thin pen leaves the end point of a line
    bool insideFrame = false;
    int width = 1;            // pixels
    QColor color;
    QVector<qreal> dashes;    // empty: solid; in units of the Qt pen width
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    QPen solid;               // the pen without dashes
    QPen styled;              // the pen as it is drawn
    bool IsStyled() const { return !dashes.isEmpty(); }
};

struct BrushImpl : ObjectImpl {
    BrushImpl() : ObjectImpl(ObjectKind::Brush) {}
    LOGBRUSH logBrush{};
    bool null = false;
    QColor color;
};

struct FontImpl : ObjectImpl {
    FontImpl() : ObjectImpl(ObjectKind::Font) {}
    LOGFONT logFont{};
    QFont font;
    std::optional<QFontMetrics> metrics;
    TEXTMETRIC tm{};
    double rotation = 0; // degrees counter-clockwise
    // Both are filled when the font is made and read-only afterwards.
    const QFontMetrics& Metrics();
    const TEXTMETRIC& TextMetrics();
};

struct BitmapImpl : ObjectImpl {
    BitmapImpl() : ObjectImpl(ObjectKind::Bitmap) {}
    QImage image;
    bool selected = false; // selected into a device context
};

struct RegionImpl : ObjectImpl {
    RegionImpl() : ObjectImpl(ObjectKind::Region) {}
    QRegion region;
};

std::shared_ptr<PenImpl> MakePen(int style, int width, COLORREF color);
std::shared_ptr<PenImpl> MakeExtPen(int style, int width, const LOGBRUSH& brush, int styleCount, const DWORD* styles);
std::shared_ptr<BrushImpl> MakeBrush(const LOGBRUSH& brush);
std::shared_ptr<FontImpl> MakeFont(const LOGFONT& logFont);

// A wrapper object of the right kind that owns the data (for data whose object is gone).
std::unique_ptr<CGdiObject> MakeWrapper(const std::shared_ptr<ObjectImpl>& impl);

// The text a std::string holds: UTF-8, or Windows-1252 when it is not valid UTF-8.
QString ToQString(const std::string& text);
QString ToQString(const char* text, int length);

} // namespace gdi
