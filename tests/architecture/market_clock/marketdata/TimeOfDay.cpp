#include <QTime>

// The computer's clock read through Qt as a time of day in its zone.
bool SessionOpen()
{
    const QTime now = QTime::currentTime();
    return now >= QTime(9, 30) && now < QTime(16, 0);
}
