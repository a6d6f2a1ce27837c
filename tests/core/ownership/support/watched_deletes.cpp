/*
 * Keeps up to 32 watched addresses in fixed slots and replaces the global new and delete, so that
 * a delete of a watched address clears its slot and adds one to the count. Both replaced new forms
 * use malloc and ask for one byte when zero is requested. Each of the three replaced delete forms
 * passes its pointer through the check before freeing it.
 */
#include "watched_deletes.h"

#include <cstdlib>
#include <new>

namespace {

// Fixed storage: the delete operator itself must not allocate.
constexpr int kWatchSlots = 32;
const void* g_watched[kWatchSlots];
int g_watchedDeletes = 0;

// A watched address counts once: its slot is cleared on the first delete, so a later block reusing
// the address is not counted unless watched again. Null pointers are ignored.
void NoteDelete(const void* memory)
{
    if (!memory)
        return;
    for (const void*& slot : g_watched)
        if (slot == memory) {
            slot = nullptr;
            ++g_watchedDeletes;
            return;
        }
}

} // namespace

void WatchDeletes(const void* object)
{
    for (const void*& slot : g_watched)
        if (!slot) {
            slot = object;
            return;
        }
    // More than kWatchSlots objects watched at once ends the program.
    std::abort();
}

void ResetWatchedDeletes()
{
    for (const void*& slot : g_watched)
        slot = nullptr;
    g_watchedDeletes = 0;
}

int WatchedDeletes() { return g_watchedDeletes; }

void* operator new(std::size_t size)
{
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size ? size : 1);
}

void operator delete(void* memory) noexcept
{
    NoteDelete(memory);
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    NoteDelete(memory);
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    NoteDelete(memory);
    std::free(memory);
}
