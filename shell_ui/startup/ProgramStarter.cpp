/*
 * Runs other programs through QProcess, either to their end with the output collected, or
 * detached. A ProgramRun is filled only as far as the run got, so callers should look at `started`
 * first, then `exited`, then `exitCode`.
 */
#include "shell_ui/startup/ProgramStarter.h"

#include <QProcess>
#include <QStringList>

namespace {

QStringList ToList(const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    return list;
}

} // namespace

ProgramRun QtProgramStarter::RunAndWait(const std::string& program, const std::vector<std::string>& arguments)
{
    ProgramRun run;
    QProcess process;
    // Its standard output is read; its errors go on to this program's own.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QString::fromStdString(program), ToList(arguments));
    if (!process.waitForStarted())
        return run;
    run.started = true;
    // -1 lifts QProcess's default limit of 30 seconds; the calling thread blocks for as long as
    // the program runs.
    process.waitForFinished(-1);
    run.output = process.readAllStandardOutput().toStdString();
    run.exited = process.exitStatus() == QProcess::NormalExit;
    // After a crash the exit code has no meaning, so the field keeps its -1.
    if (run.exited)
        run.exitCode = process.exitCode();
    return run;
}

bool QtProgramStarter::StartDetached(const std::string& program, const std::vector<std::string>& arguments)
{
    return QProcess::startDetached(QString::fromStdString(program), ToList(arguments));
}
