// Values one thread hands to another: the producer puts them one by one, the
// consumer takes all that have arrived, in the order they were put.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

template <class T>
class Handoff {
public:
    void Put(T value)
    {
        std::lock_guard lock(m_lock);
        m_values.push_back(std::move(value));
    }

    std::vector<T> TakeAll()
    {
        std::vector<T> taken;
        std::lock_guard lock(m_lock);
        taken.swap(m_values);
        return taken;
    }

private:
    std::mutex m_lock;
    std::vector<T> m_values;
};
