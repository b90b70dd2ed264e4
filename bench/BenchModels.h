#pragma once

#include <random>
#include <string>

#include "core/constraints/ReportSink.h"

class CFMDoc;
class CFMElement;
class CFMFeature;

// Models for the benchmarks, built through the shared model builder.

// One AI item of each user kind: textual, numeric, boolean, integer and a
// selectable item with three options.
void AddItemOfEveryKind(CFMDoc& doc);

// A concept with `features` features, breadth first: every feature gets seven
// features of its own and a group of three more, so 100,000 features stand
// five levels deep and 200,000 six.
CFMFeature* BuildConcept(CFMDoc& doc, const char* name, int features);

class CFDDiagram;

// A diagram of `pConcept` (built by BuildConcept after AddItemOfEveryKind)
// showing its first `elements` elements in depth-first order. Every feature
// shows its textual value near its box; every group chooses, through the
// selectable item, a shape of its own (one group in seven has none). The
// boxes are placed by one of the two functions below.
CFDDiagram* BuildDiagram(CFMDoc& doc, CFMFeature* pConcept, int elements);
// As a user lays a tree out: leaves `dx` apart, each parent centred over its
// children, levels `dy` apart.
void PlaceAsTree(CFDDiagram& diagram, int dx, int dy);
// Packed: in list order on a grid of `columns` columns `dx` apart and rows
// `dy` apart, so that many edges run far across the drawing.
void PlaceOnGrid(CFDDiagram& diagram, int columns, int dx, int dy);

// A file name of this run in the temporary folder ($TMPDIR, else /tmp).
std::string TemporaryPath(const std::string& tag);

// `rules` lines of `literals` paths each to features below `top`, bare names
// and dotted paths mixed, joined by every operator, one in five negated.
std::string RulesFor(CFMFeature* top, int rules, std::mt19937& random, int literals = 5);

// Counts a report's lines instead of keeping them.
class CountingSink : public CReportSink {
public:
    void AppendLine(const std::string&) override { ++lines; }
    long lines = 0;
};
