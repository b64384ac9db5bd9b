// A whole-program test on the main window of a new user logged on as the
// demo user: skipped where the display tools are missing; otherwise the
// program runs, its main window (`frame`) has the keyboard, and `origin` is
// that window's top left on the screen.
#pragma once

#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QPoint>
#include <QString>

namespace qrn::test {

class DemoUserFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!WholeProgramToolsPresent())
            GTEST_SKIP() << "Xvfb, xdotool or xwd missing (scripts/setup.sh installs them)";
        frame = program.StartAsDemoUser();
        ASSERT_FALSE(frame.isEmpty()) << program.Failure();
        ASSERT_TRUE(program.Focus(frame));
        origin = program.WindowGeometry(frame).topLeft();
    }

    WholeProgram program;
    QString frame;
    QPoint origin;
};

} // namespace qrn::test
