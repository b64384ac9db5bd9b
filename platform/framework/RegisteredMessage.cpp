/*
 * Hands out message numbers in order of first registration and keeps both directions, text to
 * number and number to text, in one process-wide table behind a single lock.
 */
#include "platform/framework/RegisteredMessage.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

struct MessageNames {
    std::mutex lock;
    std::unordered_map<std::string, UINT> ids;
    std::vector<std::string> names; // index = id - REGISTERED_MESSAGE_FIRST
};

MessageNames& Names()
{
    static MessageNames names; // built on first use, also during static initialisation
    return names;
}

} // namespace

UINT RegisterWindowMessage(const std::string& name)
{
    if (name.empty())
        return 0;
    MessageNames& table = Names();
    std::lock_guard<std::mutex> guard(table.lock);
    if (auto found = table.ids.find(name); found != table.ids.end())
        return found->second;
    // The next number follows from how many names are stored: with two present, the third gets
    // 0xC002. Known names were answered above, so they still resolve once the range is full.
    const std::size_t next = REGISTERED_MESSAGE_FIRST + table.names.size();
    if (next > REGISTERED_MESSAGE_LAST)
        return 0;
    const UINT id = static_cast<UINT>(next);
    table.ids.emplace(name, id);
    table.names.push_back(name);
    return id;
}

std::string RegisteredMessageName(UINT id)
{
    MessageNames& table = Names();
    std::lock_guard<std::mutex> guard(table.lock);
    if (id < REGISTERED_MESSAGE_FIRST || id - REGISTERED_MESSAGE_FIRST >= table.names.size())
        return {};
    return table.names[id - REGISTERED_MESSAGE_FIRST];
}
