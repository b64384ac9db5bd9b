/*
 * Measures and draws text from glyphs shaped once and kept per thread. Width and Draw both go
 * through Private::Find, which shapes a missing text and stores its width and glyphs together. Two
 * maps stand in for an exact order of use: a hit in the older one moves the entry to the newer.
 * Other threads' caches are never touched directly; a shared counter is raised, and each cache
 * empties itself when its next lookup sees the change.
 */
#include "platform/gdi/ShapedTextCache.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHashFunctions>
#include <QPainter>
#include <QTextLayout>

#include <atomic>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace gdi {

namespace {

// Raised whenever the shaped texts of every thread are out of date.
std::atomic<unsigned> g_generation{0};

struct Key {
    QFont font;
    QString text;
    bool operator==(const Key& other) const { return text == other.text && font == other.font; }
};

struct KeyHash {
    std::size_t operator()(const Key& key) const { return qHash(key.text, qHash(key.font)); }
};

struct Shaped {
    int width = 0;
    // Glyphs with the baseline at y = 0.
    QList<QGlyphRun> runs;
};

using Map = std::unordered_map<Key, Shaped, KeyHash>;

// Shapes the text: its glyphs with the baseline at y = 0 and its advance width.
Shaped Shape(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    QTextOption option;
    // The base direction is fixed, not guessed from the text. NoWrap keeps the text from being
    // broken at a width, since only one line is created below.
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    Shaped shaped;
    if (!line.isValid())
        return shaped;
    shaped.width = qRound(line.horizontalAdvance());
    QList<QGlyphRun> runs = line.glyphRuns();
    // The layout measures y from the top of the line. With an ascent of 12 a glyph at y = 12 moves
    // to 0, so Draw can pass the baseline as the origin.
    const qreal ascent = line.ascent();
    for (QGlyphRun& run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions)
            p.ry() -= ascent;
        run.setPositions(positions);
    }
    shaped.runs = std::move(runs);
    return shaped;
}

// Decorations are drawn by QPainter::drawText itself; such fonts are drawn unshaped.
bool Decorated(const QFont& font) { return font.underline() || font.strikeOut() || font.overline(); }

// The main thread's cache goes with the application object (its glyphs hold fonts).
void WatchTheApplication();

ShapedTextCache& ThreadCache()
{
    thread_local ShapedTextCache cache;
    return cache;
}

} // namespace

struct ShapedTextCache::Private {
    Map recent;
    Map older;
    // Starts at the current count, so a new cache does not react to earlier invalidations.
    unsigned generation = g_generation.load();
    std::size_t shapings = 0;

    void Refresh()
    {
        // Relaxed order is enough, because just the number is compared and no other data is handed
        // over through it.
        const unsigned now = g_generation.load(std::memory_order_relaxed);
        if (now == generation)
            return;
        recent.clear();
        older.clear();
        generation = now;
    }

    // The entry of the key, moved up from the older half or made when missing.
    Shaped& Find(const QFont& font, const QString& text)
    {
        // Must come before the lookups, or an outdated entry could be returned. Use the returned
        // reference before the next Find or Clear, which may move or drop the entry.
        Refresh();
        Key key{font, text};
        auto it = recent.find(key);
        if (it != recent.end())
            return it->second;
        // At 2048 entries the newer map becomes the older one and the previous older one is
        // dropped. Doing this before anything is inserted keeps each map within 2048 and both
        // within 4096.
        if (recent.size() >= kCapacity / 2) {
            older = std::move(recent);
            recent = Map();
        }
        auto old = older.find(key);
        if (old != older.end()) {
            // Taken out before the erase, which destroys the map's own entry.
            Shaped moved = std::move(old->second);
            older.erase(old);
            return recent.emplace(std::move(key), std::move(moved)).first->second;
        }
        ++shapings;
        Shaped made = Shape(key.font, key.text);
        return recent.emplace(std::move(key), std::move(made)).first->second;
    }
};

ShapedTextCache::ShapedTextCache() : d(std::make_unique<Private>()) {}
ShapedTextCache::~ShapedTextCache() = default;

ShapedTextCache& ShapedTextCache::ForThisThread()
{
    // Comes first, so that the cleanup is registered before the main thread keeps any glyphs.
    WatchTheApplication();
    return ThreadCache();
}

int ShapedTextCache::Width(const QFont& font, const QString& text)
{
    if (text.isEmpty())
        return 0;
    return d->Find(font, text).width;
}

void ShapedTextCache::Draw(QPainter& painter, const QFont& font, const QPoint& baseline, const QString& text)
{
    if (text.isEmpty())
        return;
    if (Decorated(font)) {
        // This path leaves the font set on the painter; the glyph path does not change it.
        painter.setFont(font);
        painter.drawText(baseline, text);
        return;
    }
    for (const QGlyphRun& run : d->Find(font, text).runs)
        painter.drawGlyphRun(baseline, run);
}

// Outdated entries still count here until the next lookup drops them.
std::size_t ShapedTextCache::Size() const { return d->recent.size() + d->older.size(); }
std::size_t ShapedTextCache::Shapings() const { return d->shapings; }

void ShapedTextCache::Clear()
{
    d->recent.clear();
    d->older.clear();
}

void InvalidateShapedTexts() { g_generation.fetch_add(1); }

namespace {

std::mutex g_watchMutex;
std::atomic<const QCoreApplication*> g_watched{nullptr};

// Runs as a Qt post routine while the application object is being destroyed. It empties the
// calling thread's cache at once and leaves the others to the counter. Resetting g_watched lets a
// later application be registered anew, even at the same address.
void ForgetTheApplication()
{
    ThreadCache().Clear();
    InvalidateShapedTexts();
    g_watched.store(nullptr);
}

void WatchTheApplication()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || app == g_watched.load(std::memory_order_acquire))
        return;
    std::lock_guard lock(g_watchMutex);
    // Checked again under the lock, as two threads may both have passed the first test; otherwise
    // the routine and the signal would be connected twice.
    if (app == g_watched.load())
        return;
    g_watched.store(app);
    qAddPostRoutine(ForgetTheApplication);
    if (auto* gui = qobject_cast<const QGuiApplication*>(app))
        QObject::connect(gui, &QGuiApplication::fontDatabaseChanged, [] { InvalidateShapedTexts(); });
}

} // namespace

} // namespace gdi
