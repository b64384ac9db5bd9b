// One main for every test executable: a Qt application on the offscreen
// platform at 96 DPI with the program's own face, so painting (and, above the
// widget floor, widget) tests need no display and see what the program shows.
// The tests keep the locale they are started in, which the application takes
// as the program does: a test that needs a fixed locale sets it itself
// (tests/support/ScopedLocale.h).
#ifdef QRN_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include "platform/gdi/ProgramFaces.h"

#include <QFont>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_FONT_DPI", "96", 1);
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    TestApplication::setFont(gdi::ProgramUiFont());
    return RUN_ALL_TESTS();
}
