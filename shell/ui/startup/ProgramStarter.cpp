/*
 * Starts other programs through QProcess, either waiting for their end or leaving them to run on
 * their own. Arguments travel as a list, so one containing spaces stays a single argument.
 */
#include "shell/ui/startup/ProgramStarter.h"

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

bool QtProgramStarter::RunAndWait(const std::string& program, const std::vector<std::string>& arguments)
{
    QProcess process;
    // The child's output goes to this program's own output and error streams.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QString::fromStdString(program), ToList(arguments));
    if (!process.waitForStarted())
        return false;
    // -1 removes the default limit of 30 seconds; the calling thread blocks until the program
    // ends.
    process.waitForFinished(-1);
    // Only a crash counts as failure here: a program that exits with code 1 still gives true.
    return process.exitStatus() == QProcess::NormalExit;
}

bool QtProgramStarter::StartDetached(const std::string& program, const std::vector<std::string>& arguments)
{
    return QProcess::startDetached(QString::fromStdString(program), ToList(arguments));
}
