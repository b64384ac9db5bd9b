// Moments of wall-clock times in IANA zones for the web client's tests, read
// by Qt's own zone data, apart from the program's calendar.
#pragma once

#include "platform/core/OleDateTime.h"

#include <QDateTime>
#include <QTimeZone>

namespace qrn::test {

// Seconds since 1970 UTC of a wall-clock time in a zone.
inline long long SecondsAt(const char* zone, int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone(QByteArray(zone))).toSecsSinceEpoch();
}

// The UTC time of a moment, to the minute.
inline COleDateTime UtcOf(long long seconds)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone("UTC"));
    return COleDateTime(t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(), 0);
}

} // namespace qrn::test
