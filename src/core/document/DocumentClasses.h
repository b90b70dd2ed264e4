#pragma once

#include "core/CoreInternal.h"

#include <string_view>

struct CRuntimeClass;

// The classes whose objects a document file can hold, found by their run-time
// class name; null for any other name.
const CRuntimeClass* FindDocumentClass(std::string_view name);
