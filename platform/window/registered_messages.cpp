/*
 * Gives each distinct lowered name a number from one process-wide map guarded by a mutex, counting
 * up in order of first registration.
 */
#include "platform/window/registered_messages.h"

#include "platform/system/text.h"

#include <map>
#include <mutex>
#include <string>

UINT RegisterWindowMessageW(const wchar_t* name)
{
    if (!name || !*name)
        return 0;
    static std::mutex lock;
    static std::map<std::wstring, UINT> numbers;
    std::lock_guard<std::mutex> guard(lock);
    const std::wstring key = ToLower(name);
    auto found = numbers.find(key);
    if (found != numbers.end())
        return found->second;
    // The next number is the count of names so far past the first, so the third new name gets
    // 0xC002; once 0xFFFF is taken, new names get 0.
    const UINT next = kFirstRegisteredMessage + static_cast<UINT>(numbers.size());
    if (next > kLastRegisteredMessage)
        return 0;
    numbers.emplace(key, next);
    return next;
}
