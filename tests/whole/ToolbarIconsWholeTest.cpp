// The main window's toolbars in the running program show the program's own
// pictures: every button of the four bars' default layouts (the fourth bar
// shown from the View menu) is found on the screen with the picture of its
// command, whether the button is enabled or greyed out. A button that showed
// its name, or initials, in place of its picture would not be found. In
// stocks and in forex mode, whose second bar adds the five intraday frames.
#include "tests/whole/ForexAccountFixture.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace qrn::test;
using namespace std::chrono_literals;

constexpr int kImageSize = 20;  // the bars' image size at 96 dots per inch
// Grey levels between a picture's ink and the ground around it, on the
// screen, at the least (a greyed-out picture keeps its ink darker than the
// ground, with less contrast).
constexpr int kContrast = 24;
// Grey levels by which the ground of a button may vary at the most.
constexpr int kEvenGround = 16;

// A picture as the program draws it, by the kind of each of its pixels: dark
// ink, light paint (white and pale fills) and empty (fully transparent).
// Half-covered edges and middle tones say nothing.
struct IconShape {
    QString name;
    std::vector<QPoint> dark;
    std::vector<QPoint> light;
    std::vector<QPoint> empty;
};

IconShape ShapeOf(const QString& name)
{
    IconShape shape{name, {}, {}, {}};
    const QImage picture = QIcon(QString(QRN_ICON_DIR "/toolbar/%1.svg").arg(name))
                               .pixmap(kImageSize, kImageSize)
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qAlpha(pixel) == 0)
                shape.empty.emplace_back(x, y);
            else if (qAlpha(pixel) == 255 && qGray(pixel) <= 140)
                shape.dark.emplace_back(x, y);
            else if (qAlpha(pixel) == 255 && qGray(pixel) >= 200)
                shape.light.emplace_back(x, y);
        }
    return shape;
}

// The screen's grey levels.
class GreyScreen {
public:
    explicit GreyScreen(const QImage& shot) : m_width(shot.width()), m_height(shot.height())
    {
        m_levels.reserve(std::size_t(m_width) * std::size_t(m_height));
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                m_levels.push_back(std::uint8_t(qGray(shot.pixel(x, y))));
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int At(int x, int y) const { return m_levels[std::size_t(y) * std::size_t(m_width) + std::size_t(x)]; }

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_levels;
};

// The picture stands at `at` when its empty ground is even and every pixel
// of its ink is darker than every pixel of its light paint and of the
// ground: true of the picture enabled and greyed out, on a button's ground
// whether pressed or not, and of no text or other picture.
bool ShowsAt(const GreyScreen& screen, const IconShape& shape, QPoint at)
{
    const auto level = [&](QPoint p) { return screen.At(at.x() + p.x(), at.y() + p.y()); };
    const int ground = level(shape.empty.front());
    if (level(shape.dark.front()) + kContrast > ground)
        return false;
    for (QPoint p : shape.empty)
        if (std::abs(level(p) - ground) > kEvenGround)
            return false;
    int lightestInk = 0;
    for (QPoint p : shape.dark)
        lightestInk = std::max(lightestInk, level(p));
    for (const std::vector<QPoint>* lighter : {&shape.empty, &shape.light})
        for (QPoint p : *lighter)
            if (level(p) < lightestInk + kContrast)
                return false;
    return true;
}

// Every place on the screen where the picture stands.
std::vector<QPoint> PlacesOf(const GreyScreen& screen, const IconShape& shape)
{
    std::vector<QPoint> places;
    for (int y = 0; y + kImageSize <= screen.Height(); ++y)
        for (int x = 0; x + kImageSize <= screen.Width(); ++x)
            if (ShowsAt(screen, shape, {x, y}))
                places.emplace_back(x, y);
    return places;
}

std::string PlaceList(const std::vector<QPoint>& places)
{
    std::string list;
    for (QPoint p : places)
        list += " (" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")";
    return list;
}

// The pictures of the four bars' default buttons, by the names of their
// files ("a|b": either picture, as the button's state has it).
QStringList DefaultButtonPictures(bool forex)
{
    QStringList pictures{
        // Toolbar 1: file and drawing tools.
        "new", "open", "save", "print", "pointer", "pan", "crosshair", "line", "multiline", "arc", "daycalc",
        "onetwothree", "headshoulders", "dart", "wedge", "trendfan", "trendchannel", "hchannel", "percentruler",
        "arrow", "text", "box", "circle", "dollarcalc", "riskreward",
        // Toolbar 2: the order, playback and time frames.
        "placeorder", "autofollow|autofollow-off", "playtodate", "beginning", "jumpback", "stepback", "rewind",
        "reverseplay", "stop", "play", "fastforward", "stepforward", "jumpforward", "playtoend", "centerchart",
        "daily", "weekly", "monthly", "screencapture",
        // Toolbar 3: Elliott, Gann and Fibonacci.
        "elliott", "gannfan", "pitchfork", "fibruler", "fibarc", "fibtimezones",
        // Toolbar 4: the web window; the Web/Chart button offers the web while
        // the charts are shown.
        "back", "next", "webstop", "refresh", "home", "webview"};
    if (forex)
        pictures << "intraday1" << "intraday2" << "intraday3" << "intraday4" << "intraday5";
    return pictures;
}

class ToolbarIconsWholeTest : public ForexAccountFixture {
protected:
    // The main window filling the screen, with the fourth bar shown.
    ::testing::AssertionResult ShowEveryBar()
    {
        const QString frame = program.WaitForWindow("^QRN KV");
        if (frame.isEmpty() || !program.Display().XDoTool({"windowsize", "--sync", frame, "1280", "800"}) ||
            !program.Focus(frame))
            return ::testing::AssertionFailure() << "no main window";
        program.SettledScreenshot();
        if (!program.Key("alt+v"))
            return ::testing::AssertionFailure() << "no View menu";
        QThread::msleep(400);
        if (!Keys({"Up", "Right", "Down", "Down", "Down", "Return"}))
            return ::testing::AssertionFailure() << "Custom Toolbar 4 not chosen";
        return ::testing::AssertionSuccess();
    }

    // The program started and logged on in the mode, every bar shown, and
    // each default button's picture looked for on the screen.
    void StartAndExpectEveryPicture(bool forex)
    {
        ASSERT_TRUE(program.Start()) << program.Failure();
        ASSERT_TRUE(forex ? LogOnForForex() : program.LogOnAsDemoUser()) << program.ProgramErrors().toStdString();
        ASSERT_TRUE(ShowEveryBar()) << program.ProgramErrors().toStdString();
        const QImage shot = program.SettledScreenshot();
        ExpectEveryPicture(shot, forex);
        if (::testing::Test::HasFailure())
            shot.save(forex ? "whole-ToolbarIcons-forex.png" : "whole-ToolbarIcons-stocks.png");
        EXPECT_EQ(program.Stop(20s), 0) << program.ProgramErrors().toStdString();
    }

    // Each default button's picture stands on the screen once, each at a
    // place of its own.
    void ExpectEveryPicture(const QImage& shot, bool forex)
    {
        const GreyScreen screen(shot);
        std::vector<QPoint> taken;
        for (const QString& choice : DefaultButtonPictures(forex)) {
            std::vector<QPoint> places;
            for (const QString& name : choice.split('|')) {
                const IconShape shape = ShapeOf(name);
                ASSERT_GE(shape.dark.size(), 12u) << name.toStdString() << ": too little ink to be found";
                ASSERT_GE(shape.empty.size(), 40u) << name.toStdString() << ": too little ground";
                const std::vector<QPoint> found = PlacesOf(screen, shape);
                places.insert(places.end(), found.begin(), found.end());
            }
            EXPECT_EQ(places.size(), 1u) << choice.toStdString() << " is shown " << places.size() << " times"
                                         << PlaceList(places);
            if (places.empty())
                continue;
            for (QPoint other : taken)
                EXPECT_GE((other - places.front()).manhattanLength(), kImageSize) << choice.toStdString();
            taken.push_back(places.front());
        }
    }
};

TEST_F(ToolbarIconsWholeTest, StocksBarsShowEveryButtonsPicture)
{
    StartAndExpectEveryPicture(false);
}

TEST_F(ToolbarIconsWholeTest, ForexBarsShowEveryButtonsPictureWithTheIntradayFrames)
{
    StartAndExpectEveryPicture(true);
}

} // namespace
