#pragma once

#include <cstddef>

// Counts the bytes the program holds through operator new, and the most it
// held since the last ResetPeak. The benchmark program replaces the global
// operator new and delete for this.
namespace HeapCounter {
std::size_t InUse();
std::size_t Peak();
void ResetPeak();

// What `work` leaves held on the heap, and the most it held above the start
// while it ran, as a multiple of that.
struct Held {
    std::size_t bytes = 0;
    double peakOverHeld = 0;
};
template <class Work>
Held Measure(Work&& work)
{
    const std::size_t before = InUse();
    ResetPeak();
    work();
    const std::size_t held = InUse() - before;
    return {held, double(Peak() - before) / double(held)};
}
}  // namespace HeapCounter
