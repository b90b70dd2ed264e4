#pragma once

// A concept that a SAT solver takes very long to find void: its rules put
// `holes` + 1 pigeons into `holes` holes, one pigeon a hole. Clause learning
// needs exponentially many steps to refute this, so an analysis of it runs
// until it is stopped.

#include <string>

#include "core/testing/ModelBuilder.h"

inline CFMFeature* AddPigeonholeConcept(CFMDoc& doc, int holes)
{
    CFMFeature* coop = AddConcept(doc, "Coop");
    auto name = [](int pigeon, int hole) { return "P" + std::to_string(pigeon) + "H" + std::to_string(hole); };
    std::string rules;
    for (int p = 0; p <= holes; ++p) {
        for (int h = 0; h < holes; ++h) {
            AddFeature(doc, coop, name(p, h));
            rules += (h == 0 ? "" : " | ") + name(p, h);
        }
        rules += '\n';
    }
    for (int h = 0; h < holes; ++h)
        for (int p = 0; p <= holes; ++p)
            for (int q = p + 1; q <= holes; ++q)
                rules += "!(" + name(p, h) + " & " + name(q, h) + ")\n";
    AddConstraintSet(doc, "Pigeons", coop, rules);
    return coop;
}
