// The program's windows as the whole-program tests meet them: the main
// window once logged on, the boxes shown and closed, and File > Exit with its
// questions answered.
#pragma once

#include "tests/whole/WholeProgram.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <chrono>

namespace qrn::test {

// Logged on as the demo user, the main window up: its X id; empty (with the
// reason added as a test failure) when a step does not come.
inline QString LogOnToMainWindow(WholeProgram& program)
{
    if (!program.LogOnAsDemoUser()) {
        ADD_FAILURE() << "no logon\n" << program.ProgramErrors().toStdString();
        return {};
    }
    const QString frame = program.WaitForWindow("^QRN KV");
    if (frame.isEmpty())
        ADD_FAILURE() << "no main window";
    return frame;
}

// How many visible windows have a title that matches the regular expression.
inline int VisibleWindows(WholeProgram& program, const QString& title)
{
    const auto ids = program.Display().XDoTool({"search", "--onlyvisible", "--name", title}, std::chrono::seconds(5));
    return ids ? static_cast<int>(ids->trimmed().split('\n', Qt::SkipEmptyParts).size()) : 0;
}

// Answers the box of that title with Return when it shows; true when none
// shows, or it has gone.
inline bool CloseTheBox(WholeProgram& program, const QString& title)
{
    const QString box = program.WaitForWindow(title, std::chrono::milliseconds(500));
    if (box.isEmpty())
        return true;
    program.Focus(box);
    program.Key("Return");
    return WaitUntil([&] { return VisibleWindows(program, title) == 0; }, std::chrono::seconds(20));
}

// File > Exit from the main window `frame`, answering every question the
// program asks with `answer`; true once the program has ended. `asked` tells
// whether anything was asked.
inline bool ExitAnswering(WholeProgram& program, const QString& frame, const char* answer, bool& asked)
{
    using namespace std::chrono_literals;
    asked = false;
    if (!program.Focus(frame) || !program.Key("alt+f"))
        return false;
    program.SettledScreenshot();
    if (!program.Key("x"))
        return false;
    WaitUntil(
        [&] {
            const auto ids = program.Display().XDoTool({"search", "--onlyvisible", "--name", "^QRN KV$"}, 5s);
            for (const QString& id : ids ? ids->trimmed().split('\n') : QStringList())
                if (!id.isEmpty() && id != frame && program.Focus(id)) {
                    asked = true;
                    program.Key(answer);
                }
            // The process is looked at (and its end noticed) while waiting.
            return program.WaitForProgramEnd(200ms);
        },
        60s);
    return program.WaitForProgramEnd(30s);
}

} // namespace qrn::test
