#include <chrono>

// The computer's clock read in a folder the build gained.
std::chrono::system_clock::time_point StampNow()
{
    return std::chrono::system_clock::now();
}
