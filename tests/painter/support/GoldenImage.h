// Golden-image comparison for paint tests.
//
// A scene is compared with tests/painter/golden/<name>.png pixel by pixel;
// a pixel matches when each colour channel differs by at most the
// tolerance. On a mismatch the actual picture and a difference picture
// (matching pixels dimmed, differing ones red) are written to
// <build>/tests/painter/output/<name>.actual.png and <name>.diff.png.
//
// Regenerating the goldens (look at every regenerated picture before
// committing it):
//
//     QRN_UPDATE_GOLDENS=1 ./build/test/tests/test_painter --gtest_filter='*Golden*'
//
// With QRN_UPDATE_GOLDENS=1 each comparison writes the actual picture as the
// golden and passes.
//
// The goldens are drawn with the program's faces (platform/gdi/ProgramFaces.h);
// where this machine gives another face for one of them, every comparison
// fails with one line naming the face asked for, the face given and the
// package to install (tests/support/FaceCheck.h).
#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include <string>

namespace qrn::test {

struct GoldenTolerance {
    int channel = 16;     // largest difference per colour channel
    int pixels = 0;       // pixels allowed to differ by more
};

// Where goldens live and where failures are written.
std::string GoldenDirectory();
std::string PaintOutputDirectory();

// The number of pixels differing by more than `channel` (images of
// different sizes differ everywhere); fills `difference` when given.
int CountDifferentPixels(const QImage& actual, const QImage& expected, int channel, QImage* difference = nullptr);

::testing::AssertionResult MatchesGolden(const QImage& actual, const std::string& name,
                                         GoldenTolerance tolerance = {});

} // namespace qrn::test
