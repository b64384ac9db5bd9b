/*
 * Checks a picture against a stored PNG and turns the outcome into a gtest result. MatchesGolden
 * tests the faces first, then either stores the picture or loads the golden and has
 * CountDifferentPixels compare the two. A match leaves no files behind; the output folder is made
 * and filled only on a failure.
 */
#include "tests/painter/support/GoldenImage.h"

#include "tests/support/FaceCheck.h"

#include <QColor>
#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qrn::test {

std::string GoldenDirectory()
{
    return QRN_PAINTER_GOLDEN_DIR;
}

std::string PaintOutputDirectory()
{
    return QRN_PAINTER_OUTPUT_DIR;
}

namespace {

// Only the exact value 1 switches to writing; unset, empty or "true" still compares.
bool UpdatingGoldens()
{
    const char* value = std::getenv("QRN_UPDATE_GOLDENS");
    return value && std::strcmp(value, "1") == 0;
}

// The largest single channel decides, not the sum: (10, 20, 30) against (12, 5, 30) gives 15.
// Alpha is not looked at.
int ChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

int CountDifferentPixels(const QImage& actual, const QImage& expected, int channel, QImage* difference)
{
    if (actual.size() != expected.size()) {
        // A null image tells the caller that there is no difference picture to save.
        if (difference)
            *difference = QImage();
        // The larger area counts as differing: 800 x 600 against 800 x 500 gives 480000.
        return std::max(actual.width() * actual.height(), expected.width() * expected.height());
    }
    // One common format without alpha, so that pictures stored differently compare by colour
    // alone.
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    if (difference)
        *difference = QImage(a.size(), QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y);
            const bool differs = ChannelDifference(pa, e.pixel(x, y)) > channel;
            count += differs ? 1 : 0;
            if (difference) {
                // Squeezes brightness into 160 to 223, black to white, so the picture stays
                // faintly readable and red stands out.
                const int grey = qGray(pa) / 4 + 160;
                difference->setPixel(x, y, differs ? qRgb(255, 0, 0) : qRgb(grey, grey, grey));
            }
        }
    }
    return count;
}

::testing::AssertionResult MatchesGolden(const QImage& actual, const std::string& name, GoldenTolerance tolerance)
{
    // Pictures drawn with other faces than the goldens' differ in every text:
    // that is said once, not counted in pixels (and no golden is written).
    if (const std::string faces = ProgramFacesMismatch(); !faces.empty())
        return ::testing::AssertionFailure() << name << ": " << faces;
    const QString golden = QString::fromStdString(GoldenDirectory() + "/" + name + ".png");
    if (UpdatingGoldens()) {
        QDir().mkpath(QString::fromStdString(GoldenDirectory()));
        if (!actual.save(golden, "PNG"))
            return ::testing::AssertionFailure() << "cannot write golden " << golden.toStdString();
        return ::testing::AssertionSuccess();
    }
    QImage expected;
    const bool loaded = expected.load(golden, "PNG");
    QImage difference;
    // The -1 only marks a golden that did not load. It would pass the tolerance test below, so
    // `loaded` has to be checked along with it.
    const int differing = loaded ? CountDifferentPixels(actual, expected, tolerance.channel, &difference) : -1;
    if (loaded && differing <= tolerance.pixels)
        return ::testing::AssertionSuccess();

    const QString out = QString::fromStdString(PaintOutputDirectory());
    QDir().mkpath(out);
    const QString actualPath = out + "/" + QString::fromStdString(name) + ".actual.png";
    actual.save(actualPath, "PNG");
    auto failure = ::testing::AssertionFailure();
    if (!loaded)
        return failure << "no golden " << golden.toStdString() << "; actual written to " << actualPath.toStdString()
                       << " (QRN_UPDATE_GOLDENS=1 writes goldens)";
    const QString diffPath = out + "/" + QString::fromStdString(name) + ".diff.png";
    if (!difference.isNull())
        difference.save(diffPath, "PNG");
    return failure << name << ": " << differing << " pixels differ by more than " << tolerance.channel
                   << " (allowed " << tolerance.pixels << "); actual " << actualPath.toStdString() << ", difference "
                   << diffPath.toStdString();
}

} // namespace qrn::test
