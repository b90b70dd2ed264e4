#include "HeapCounter.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

#include "core/framework/ObjectArena.h"

namespace {

std::size_t g_allocated = 0;
std::size_t g_peak = 0;

// The arenas' pool holds chunks for loads to come: memory the program has
// freed, as the heap's own free blocks are, so it is not counted as held.
std::size_t HeldNow()
{
    return g_allocated - CObjectArena::PooledBytes();
}

void Count(void* p)
{
    g_allocated += malloc_usable_size(p);
    if (HeldNow() > g_peak)
        g_peak = HeldNow();
}

void* Allocate(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    Count(p);
    return p;
}

// The load's arena takes its chunks aligned to their size.
void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    void* p = std::aligned_alloc(std::size_t(alignment), size);
    if (!p)
        throw std::bad_alloc();
    Count(p);
    return p;
}

void Release(void* p) noexcept
{
    if (!p)
        return;
    g_allocated -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

std::size_t HeapCounter::InUse()
{
    return HeldNow();
}
std::size_t HeapCounter::Peak()
{
    return g_peak > HeldNow() ? g_peak : HeldNow();
}
void HeapCounter::ResetPeak()
{
    g_peak = HeldNow();
}

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void* p) noexcept
{
    Release(p);
}
void operator delete[](void* p) noexcept
{
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Release(p);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    Release(p);
}
