#include <ctime>

// The computer's clock read by the C library without its namespace.
long long SecondsNow()
{
    return static_cast<long long>(time(nullptr));
}
