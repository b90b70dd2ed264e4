#pragma once

#include <cstddef>

// Counts the bytes the program holds through operator new, and the most it
// held since the last ResetPeak. The benchmark program replaces the global
// operator new and delete for this.
namespace HeapCounter {
std::size_t InUse();
std::size_t Peak();
void ResetPeak();
}  // namespace HeapCounter
