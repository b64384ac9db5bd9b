/*
 * Checks that a cache of shaped texts gives the same widths and pixels as Qt's own measuring and
 * drawing while shaping a text as seldom as possible. An entry belongs to a text in a given font,
 * and measuring and drawing share it. The tests follow this through two counters, Shapings() for
 * the work done and Size() for the entries held, and through comparison with QFontMetrics and
 * QPainter. The last tests cover the cache a thread gets for itself, which a device context uses
 * when it measures and draws.
 */
#include "platform/gdi/ShapedTextCache.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDefs.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>

using gdi::ShapedTextCache;

namespace {

// Sizes are in pixels, so they don't depend on the resolution of the screen. Kerning is off for
// all the fonts, and `smooth` chooses between the default strategy and no antialiasing.
QFont PixelFont(const char* family, int pixels, bool bold = false, bool smooth = true)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setKerning(false);
    font.setStyleStrategy(smooth ? QFont::PreferDefault : QFont::NoAntialias);
    return font;
}

// The fonts are built on the first call and kept, so the returned references stay valid and no
// QFont is made during static initialisation. The index must be from 0 to kFonts - 1; it isn't
// checked.
const QFont& FontOfCase(int index)
{
    static const QFont fonts[] = {PixelFont("Arial", 11), PixelFont("Arial", 15, true),
                                  PixelFont("Courier New", 12, false, false), PixelFont("Times New Roman", 9),
                                  PixelFont("Arial", 23)};
    return fonts[index];
}
// Must equal the number of fonts in FontOfCase, since the loops index up to it.
constexpr int kFonts = 5;

// Besides plain labels these hold spaces in front, at the end and in a row, letter pairs that may
// form ligatures, a tab, and UTF-8 characters of two and three bytes.
const char* const kTexts[] = {"38.2%", "61.8%", "(III)", "iv", "Support zone", "a b  c ", " leading",
                              "1.23456", "-0.00", "W", "Mg", "fi fl ffi", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac",
                              "tab\there", "(I)"};

QImage Blank()
{
    QImage image(220, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// A cache of its own and a painter on a blank image.
class ShapedTextCacheDrawing : public ::testing::Test {
protected:
    ShapedTextCache cache;
    QImage image = Blank();
    // Declared after the image so that it is destroyed first: a painter must end before its device
    // goes.
    QPainter p{&image};
};

} // namespace

TEST(ShapedTextCache, WidthsAreThoseOfTheFontMetrics)
{
    ShapedTextCache cache;
    for (int f = 0; f < kFonts; ++f)
        for (const char* text : kTexts) {
            const QString q = QString::fromUtf8(text);
            const int expected = QFontMetrics(FontOfCase(f)).horizontalAdvance(q);
            EXPECT_EQ(cache.Width(FontOfCase(f), q), expected) << text << " in font " << f;
            // The same question again is answered from the kept entry and must give the same
            // width.
            EXPECT_EQ(cache.Width(FontOfCase(f), q), expected) << text << " in font " << f << " (kept)";
        }
}

TEST(ShapedTextCache, DrawsTheSamePixelsAsThePainter)
{
    ShapedTextCache cache;
    for (int f = 0; f < kFonts; ++f)
        for (const char* text : kTexts) {
            const QString q = QString::fromUtf8(text);
            QImage direct = Blank(), cached = Blank();
            {
                // The scope ends the painter before the image is compared.
                QPainter p(&direct);
                p.setFont(FontOfCase(f));
                p.setPen(QColor(20, 40, 200));
                p.drawText(QPoint(7, 25), q);
            }
            // The first pass may shape the text, the second finds it kept. The image is wiped at
            // the start of each pass, so the comparison below sees the pixels of the second.
            for (int pass = 0; pass < 2; ++pass) {
                cached.fill(Qt::white);
                QPainter p(&cached);
                // Draw is given a font and a position but no colour; that comes from the painter's
                // pen.
                p.setPen(QColor(20, 40, 200));
                cache.Draw(p, FontOfCase(f), QPoint(7, 25), q);
            }
            EXPECT_EQ(direct, cached) << text << " in font " << f;
        }
}

TEST_F(ShapedTextCacheDrawing, MeasuringAndRepeatedDrawingShapeOnce)
{
    const QFont& font = FontOfCase(0);
    const QString label = QStringLiteral("61.8%");
    // Measuring shapes the text, and the five draws that follow reuse the result, so the count
    // stays at 1.
    cache.Width(font, label);
    for (int paint = 0; paint < 5; ++paint)
        cache.Draw(p, font, QPoint(2, 20), label);
    EXPECT_EQ(cache.Shapings(), 1u);
    EXPECT_EQ(cache.Size(), 1u);

    cache.Draw(p, FontOfCase(1), QPoint(2, 20), label); // another font is another text
    EXPECT_EQ(cache.Shapings(), 2u);
    EXPECT_EQ(cache.Size(), 2u);
}

TEST_F(ShapedTextCacheDrawing, StaysWithinItsCapacityAndKeepsTheTextsInUse)
{
    const QFont& font = FontOfCase(0);
    const QString kept = QStringLiteral("kept");
    // Twice as many different texts as the cache may hold, so entries must be dropped on the way.
    const int numbers = 2 * static_cast<int>(ShapedTextCache::kCapacity);
    for (int i = 0; i < numbers; ++i) {
        // Drawn again before each new number, so this text is always among the most recently used
        // when room has to be made.
        cache.Draw(p, font, QPoint(0, 20), kept);
        cache.Width(font, QString::number(i));
        ASSERT_LE(cache.Size(), ShapedTextCache::kCapacity);
    }
    // One shaping for the kept text and one for each number. Had the kept text been dropped even
    // once, the sum would be higher.
    EXPECT_EQ(cache.Shapings(), 1u + numbers) << "a text drawn on every paint is never dropped";
    // Whether this number is still held or has to be shaped again, its width must be right.
    EXPECT_EQ(cache.Width(font, QStringLiteral("12")), QFontMetrics(font).horizontalAdvance(QStringLiteral("12")));
}

TEST_F(ShapedTextCacheDrawing, InvalidationDropsEveryText)
{
    cache.Draw(p, FontOfCase(0), QPoint(0, 20), QStringLiteral("x"));
    ASSERT_EQ(cache.Size(), 1u);
    // The call names no cache, yet the one in this test must give up its entries.
    gdi::InvalidateShapedTexts();
    cache.Draw(p, FontOfCase(0), QPoint(0, 20), QStringLiteral("x"));
    EXPECT_EQ(cache.Size(), 1u);
    // The size is 1 before and after; the second shaping is what shows that the old entry was not
    // reused.
    EXPECT_EQ(cache.Shapings(), 2u);
}

TEST(ShapedTextCache, EachThreadHasItsOwn)
{
    ShapedTextCache* here = &ShapedTextCache::ForThisThread();
    ShapedTextCache* there = nullptr;
    std::thread worker([&] { there = &ShapedTextCache::ForThisThread(); });
    worker.join();
    // The pointers are compared but not followed, because the worker's cache need not outlive its
    // thread.
    EXPECT_NE(here, there);
}

TEST(ShapedTextCache, AContextMeasuresAndDrawsALabelWithOneShaping)
{
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    LOGFONT lf{};
    lf.lfHeight = -13;
    std::strcpy(lf.lfFaceName, "Arial");
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    ShapedTextCache& cache = ShapedTextCache::ForThisThread();
    // The thread's cache may already hold texts from other tests. The image's address in the label
    // makes it unlikely that this one is among them.
    const std::string label = "Label only measured here " + std::to_string(reinterpret_cast<std::uintptr_t>(&image));
    // The shared cache has counted earlier shapings too, so the test looks at the difference:
    // measuring, DrawText and TextOut together may add 1.
    const std::size_t before = cache.Shapings();
    const CSize size = dc.GetTextExtent(label);
    CRect box(0, 0, size.cx, size.cy);
    dc.DrawText(label, &box, DT_SINGLELINE | DT_NOPREFIX);
    dc.TextOut(0, 20, label);
    EXPECT_EQ(cache.Shapings(), before + 1);
}
