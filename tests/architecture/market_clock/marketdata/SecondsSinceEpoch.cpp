#include <QDateTime>

// The computer's clock read through Qt as a count of seconds.
long long QuoteAge(long long stamped)
{
    return QDateTime::currentSecsSinceEpoch() - stamped;
}
