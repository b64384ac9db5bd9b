/*
 * Runs mktime under one process-wide lock, so its callers take turns.
 */
#include "platform/core/LocalMakeTime.h"

#include <mutex>

std::time_t LocalMakeTime(std::tm& parts)
{
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    return std::mktime(&parts);
}
