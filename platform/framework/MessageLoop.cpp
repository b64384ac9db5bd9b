/*
 * Runs pending Qt events without blocking for more; their handlers run before it returns.
 */
#include "platform/framework/MessageLoop.h"

#include <QCoreApplication>

void PumpWaitingMessages(bool includeUserInput)
{
    QCoreApplication::processEvents(includeUserInput ? QEventLoop::AllEvents
                                                     : QEventLoop::ExcludeUserInputEvents);
}
