// The Charts list's Trend column as the running program paints it, with
// weekly charts of New York's stocks and of a Tokyo stock beside them: on a 1600 by 1000 screen at scale 1 and 2, in the window's
// first size and in the size a 1024 by 700 screen gives it (921 by 490), each
// trend's star shows with its word ("Bearish", "Bullish", "Neutral") beside
// it, not the star alone.
#include "chart/Chart.h"
#include "tests/whole/ChartCaptions.h"
#include "tests/whole/ChartsInBook.h"
#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr QSize kScreen(1600, 1000);
// The window's first size on a 1024 by 700 screen.
constexpr QSize kSmallScreenWindow(921, 490);
// The selected row of a list.
constexpr QRgb kSelectedRow = qRgb(0x30, 0x8c, 0xc6);
// The stars' colours: Bearish, Bullish, Neutral.
constexpr QRgb kStarColours[] = {qRgb(0xAF, 0x00, 0x00), qRgb(0x00, 0x80, 0x00), qRgb(0xC9, 0xAF, 0x00)};
const std::vector<std::string> kSymbols = {"AAPL", "IBM", "QRNF", "9999.T"};

struct Scale {
    const char* name;
    int ratio;
};

class TrendWordsWholeTest : public ::testing::TestWithParam<Scale> {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
    }
};

bool IsStarColour(QRgb p)
{
    return std::find(std::begin(kStarColours), std::end(kStarColours), qRgb(qRed(p), qGreen(p), qBlue(p))) !=
           std::end(kStarColours);
}

// The left edge of the chart pane: the leftmost chart caption's.
int ChartsLeft(const QImage& shot, const QRect& window)
{
    int left = window.right();
    for (const QRect& caption : ChartCaptions(shot, window))
        left = std::min(left, caption.left());
    return left;
}

// The stars of the panel left of `right`: blocks of a star's colour, each
// as tall as a list row.
std::vector<QRect> Stars(const QImage& shot, const QRect& window, int right, int ratio)
{
    std::vector<QRect> stars;
    std::vector<std::vector<bool>> seen(static_cast<std::size_t>(window.height()),
                                        std::vector<bool>(static_cast<std::size_t>(window.width()), false));
    const auto visited = [&](int x, int y) -> std::vector<bool>::reference {
        return seen[static_cast<std::size_t>(y - window.top())][static_cast<std::size_t>(x - window.left())];
    };
    for (int y = window.top(); y <= window.bottom(); ++y)
        for (int x = window.left(); x < right; ++x) {
            if (visited(x, y) || !IsStarColour(shot.pixel(x, y)))
                continue;
            // The block of the colour joined to this pixel.
            const QRgb colour = shot.pixel(x, y);
            QRect block(x, y, 1, 1);
            int pixels = 0;
            std::vector<QPoint> open{QPoint(x, y)};
            visited(x, y) = true;
            while (!open.empty()) {
                const QPoint p = open.back();
                open.pop_back();
                ++pixels;
                block |= QRect(p, QSize(1, 1));
                for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + step;
                    if (q.x() < window.left() || q.x() >= right || q.y() < window.top() || q.y() > window.bottom() ||
                        visited(q.x(), q.y()) || shot.pixel(q.x(), q.y()) != colour)
                        continue;
                    visited(q.x(), q.y()) = true;
                    open.push_back(q);
                }
            }
            if (block.height() >= 12 * ratio && pixels >= 40 * ratio * ratio)
                stars.push_back(block);
        }
    return stars;
}

// The pixels of a word right of the star: unlike the row's background,
// within the room a word of the column takes.
int WordPixels(const QImage& shot, const QRect& star, int ratio)
{
    const QRect word(star.right() + 2 * ratio, star.top(), 40 * ratio, star.height());
    std::map<QRgb, int> colours;
    for (int y = word.top(); y <= word.bottom(); ++y)
        for (int x = word.left(); x <= word.right(); ++x)
            ++colours[shot.pixel(x, y)];
    const QRgb background =
        std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    int ink = 0;
    for (const auto& [colour, count] : colours)
        ink += std::abs(qGray(colour) - qGray(background)) > 100 ? count : 0;
    return ink;
}

// A list too narrow for its columns scrolls sideways: a click on its
// selected row and the Right key, as a user moves along a row, bring its
// Trend column in sight.
bool ScrollToTheTrendColumn(WholeProgram& program, const QString& frame, const QImage& shot, const QRect& window)
{
    const std::optional<QRect> row =
        BoundsOfColour(shot, QRect(window.topLeft(), QSize(ChartsLeft(shot, window) - window.left(), window.height())),
                       kSelectedRow, 200);
    if (!row || !program.Focus(frame) || !program.Click(row->left() + 10, row->center().y()))
        return false;
    QThread::msleep(300);
    for (int column = 0; column < 5; ++column)
        if (!program.Key("Right"))
            return false;
    return true;
}

TEST_P(TrendWordsWholeTest, EachTrendShowsItsWordBesideItsStar)
{
    const Scale scale = GetParam();
    TempDir dir;
    const std::string book = dir.File("weekly.QRNKV");
    ASSERT_TRUE(WriteBookOfCharts(book, kSymbols, dir.File("scratch"), 0, false, TIMEFRAME_WEEKLY, true));
    WholeProgram::Options options;
    options.screen = kScreen;
    options.programArguments = {QString::fromStdString(book)};
    options.environment.emplace_back("QT_SCALE_FACTOR", QString::number(scale.ratio));
    WholeProgram program(options);
    const QString frame = program.StartAsDemoUser();
    ASSERT_FALSE(frame.isEmpty()) << program.Failure();
    const QSize first = program.WindowGeometry(frame).size();

    // The rows in sight with their trends: all four, but in the smallest
    // window at twice the scale (460 by 245 points), where the list shows a
    // row or two and is scrolled to its Trend column first.
    const struct {
        const char* name;
        QSize window;
        std::size_t rowsInSight;
    } sizes[] = {{"first", first, kSymbols.size()},
                 {"small-screen", kSmallScreenWindow, scale.ratio == 1 ? kSymbols.size() : 1}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        ASSERT_TRUE(program.Display()
                        .XDoTool({"windowsize", "--sync", frame, QString::number(size.window.width()),
                                  QString::number(size.window.height())})
                        .has_value());
        const QRect window = program.WindowGeometry(frame);
        // Every chart's trend in sight once their histories are in.
        const auto starsOf = [&](const QImage& seen) {
            return Stars(seen, window, ChartsLeft(seen, window), scale.ratio);
        };
        program.ScreenshotWhen([&](const QImage& seen) { return starsOf(seen).size() >= size.rowsInSight; }, 30s);
        QImage shot = program.SettledScreenshot();
        if (starsOf(shot).empty()) {
            ASSERT_TRUE(ScrollToTheTrendColumn(program, frame, shot, window));
        }
        shot = program.SettledScreenshot();
        const std::vector<QRect> stars = starsOf(shot);
        EXPECT_GE(stars.size(), size.rowsInSight) << "the trends' stars in the Charts list";
        int starsAlone = 0;
        for (const QRect& star : stars)
            starsAlone += WordPixels(shot, star, scale.ratio) < 20 * scale.ratio ? 1 : 0;
        EXPECT_EQ(starsAlone, 0) << "stars without their word";
        if (::testing::Test::HasFailure())
            shot.save(QString("whole-TrendWords-%1-%2.png").arg(scale.name, size.name));
    }
    EXPECT_TRUE(program.ProgramRunning());
}

INSTANTIATE_TEST_SUITE_P(Screens, TrendWordsWholeTest, ::testing::Values(Scale{"Scale1", 1}, Scale{"Scale2", 2}),
                         [](const ::testing::TestParamInfo<Scale>& info) { return std::string(info.param.name); });

} // namespace
