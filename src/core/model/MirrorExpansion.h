#pragma once

#include "core/CoreInternal.h"

#include <cstdint>

class CFMDoc;

// The number of proxies the document's mirrors hold once every reference is
// fully expanded, counted on the model itself without building anything; at
// most `cap`, so that a model that doubles at every level is counted without
// overflow and without walking what it would expand to.
uint64_t CountFullExpansion(const CFMDoc& doc, uint64_t cap);
