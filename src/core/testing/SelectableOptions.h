#pragma once

// Test support shared by the core's tests, the command-line tool's test
// document, the fuzzers and the benchmarks: a selectable item given options
// by name, as a user would type them on its options page.

#include <initializer_list>
#include <memory>

#include "core/aiitems/SelectableAIItem.h"
#include "core/aiitems/SelectableAIItemOption.h"

inline void SetOptionNames(CSelectableAIItem& item, std::initializer_list<const char*> names)
{
    CSelectableAIItemOptionList options;
    for (const char* name : names) {
        options.push_back(std::make_unique<CSelectableAIItemOption>());
        options.back()->SetName(name);
    }
    item.SetOptions(std::move(options));
}
