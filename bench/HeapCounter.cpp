#include "HeapCounter.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace {

std::size_t g_inUse = 0;
std::size_t g_peak = 0;

void* Allocate(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    g_inUse += malloc_usable_size(p);
    if (g_inUse > g_peak)
        g_peak = g_inUse;
    return p;
}

// The load's arena takes its chunks aligned to their size.
void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    void* p = std::aligned_alloc(std::size_t(alignment), size);
    if (!p)
        throw std::bad_alloc();
    g_inUse += malloc_usable_size(p);
    if (g_inUse > g_peak)
        g_peak = g_inUse;
    return p;
}

void Release(void* p) noexcept
{
    if (!p)
        return;
    g_inUse -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

std::size_t HeapCounter::InUse()
{
    return g_inUse;
}
std::size_t HeapCounter::Peak()
{
    return g_peak;
}
void HeapCounter::ResetPeak()
{
    g_peak = g_inUse;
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
