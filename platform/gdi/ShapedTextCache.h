// Shaped texts kept between measuring and drawing, and between paints.
//
// Turning a text into positioned glyphs (shaping) is the dear part of text
// output; a chart measures a label and then draws it, and draws the same
// labels again on every paint. The cache keeps, per font and text, the
// advance width and, once the text has been drawn, its glyph runs, so that
// each text is shaped once while it stays in use.
//
// Each thread has its own cache (fonts and glyphs are per thread in Qt). It
// holds at most kCapacity texts of recent use: when the newer half fills up,
// the older half is dropped. Everything is dropped when the font database
// changes (fonts added or removed) and when the application object goes, so
// that no glyphs outlive the fonts they were made from.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QString>

#include <cstddef>
#include <memory>

class QPainter;
class QPoint;

namespace gdi {

class ShapedTextCache {
public:
    // Texts kept per thread (the two halves together).
    static constexpr std::size_t kCapacity = 4096;

    // The calling thread's cache.
    static ShapedTextCache& ForThisThread();

    // The advance width in pixels, as QFontMetrics::horizontalAdvance gives it.
    int Width(const QFont& font, const QString& text);
    // Draws the text with its baseline starting at `baseline`, as QPainter::drawText does.
    void Draw(QPainter& painter, const QFont& font, const QPoint& baseline, const QString& text);

    // Texts held now, and how often a text had to be shaped (for tests).
    std::size_t Size() const;
    std::size_t Shapings() const;
    void Clear();

    ShapedTextCache();
    ~ShapedTextCache();
    ShapedTextCache(const ShapedTextCache&) = delete;
    ShapedTextCache& operator=(const ShapedTextCache&) = delete;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Drops every thread's shaped texts the next time that thread uses its cache.
void InvalidateShapedTexts();

} // namespace gdi
