/*
 * Builds the documents the benchmarks measure: concepts filled breadth first, a diagram over part
 * of one, coordinates for its boxes and random rule text. AddItemOfEveryKind has to run before
 * BuildDiagram, which looks up the textual and selectable items among the document's items and
 * uses both without a null check. Placement is a separate pass over a finished diagram. Nothing
 * here seeds a generator: RulesFor draws from the one the caller passes in.
 */
#include "BenchModels.h"

#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

#include "core/aiitems/AIItemKinds.h"
#include "core/aiitems/SelectableAIItem.h"
#include "core/diagrams/FDDiagram.h"
#include "core/testing/ModelBuilder.h"

void AddItemOfEveryKind(CFMDoc& doc)
{
    AddAIItem<CTextualAIItem>(doc);
    AddAIItem<CNumericAIItem>(doc);
    AddAIItem<CBooleanAIItem>(doc);
    AddAIItem<CIntegerAIItem>(doc);
    AddSelectableItem(doc, "", {"early", "middle", "late"});
}

// Names count up in creation order, so the number in a name lies between 0 and features - 1 and
// can serve as an index. With 12 features the root gets f0 to f6 and a group of f7 to f9, then f0
// gets f10 and f11.
CFMFeature* BuildConcept(CFMDoc& doc, const char* name, int features)
{
    CFMFeature* root = AddConcept(doc, name, CFMCardinality());
    std::deque<CFMElement*> parents{root};
    int made = 0;
    auto addFeature = [&](CFMElement* parent) {
        parents.push_back(AddFeature(doc, parent, "f" + std::to_string(made++)));
    };
    while (made < features) {
        CFMElement* parent = parents.front();
        parents.pop_front();
        for (int i = 0; i < 7 && made < features; ++i)
            addFeature(parent);
        // Without this check, running out right after the seven would leave a group with no
        // members.
        if (made >= features)
            break;
        CFMGroup* group = AddGroup(doc, parent, CFMCardinality(1, 1));
        for (int i = 0; i < 3 && made < features; ++i)
            addFeature(group);
    }
    return root;
}

CFDDiagram* BuildDiagram(CFMDoc& doc, CFMFeature* pConcept, int elements)
{
    CAIItem* text = nullptr;
    CSelectableAIItem* shapes = nullptr;
    for (CAIItem* item : doc.GetAIItems()) {
        if (item->GetType() == kAIItemTextual)
            text = item;
        if (item->GetType() == kAIItemSelectable)
            shapes = static_cast<CSelectableAIItem*>(item);
    }
    // Replaces the item's options with seven, one per shape from 0 to 6; the 7 in the remainder
    // below must match their number.
    text->GetDiagramFlags().m_bShowValueNearFeature = true;
    CSelectableAIItemOptionList options;
    for (int shape = 0; shape <= 6; ++shape) {
        options.push_back(std::make_unique<CSelectableAIItemOption>());
        options.back()->SetShape(shape);
    }
    shapes->SetOptions(std::move(options));

    CFDDiagram* diagram = doc.CreateDiagram(pConcept);
    // The concept counts as shown from the start, so the loop skips it and adds only its
    // descendants.
    int shown = 1;
    int groups = 0;
    std::vector<CFMElement*> waiting{pConcept};
    while (shown < elements && !waiting.empty()) {
        CFMElement* parent = waiting.back();
        waiting.pop_back();
        if (parent != pConcept) {
            diagram->AddElementFor(parent);
            ++shown;
            if (parent->GetElementType() == kElementGroup) {
                // The value holds the option's handle, not its index.
                const auto& choice = shapes->GetOptions()[groups++ % 7];
                parent->FindValue(shapes->GetId())->SetInt(static_cast<int>(choice->GetHandle()));
            } else {
                parent->FindValue(text->GetId())->SetString("value " + std::to_string(shown));
            }
        }
        // The last child is taken first. A parent is added before its children are pushed, so none
        // enters the diagram ahead of it.
        const auto& children = parent->GetChildren();
        waiting.insert(waiting.end(), children.begin(), children.end());
    }
    return diagram;
}

namespace {

void SetCorner(CFDElement* e, int x, int y)
{
    e->SetRect({x, y, x, y});
}

// Gives back the x of the element's box.
int PlaceSubtree(CFDElement* e, int depth, int dx, int dy, int& nextLeaf)
{
    int x = 0;
    if (e->GetChildElements().empty()) {
        x = 10 + dx * nextLeaf++;
    } else {
        int first = 0;
        int last = 0;
        bool bFirst = true;
        for (CFDElement* child : e->GetChildElements()) {
            last = PlaceSubtree(child, depth + 1, dx, dy, nextLeaf);
            if (bFirst)
                first = last;
            bFirst = false;
        }
        x = (first + last) / 2;
    }
    SetCorner(e, x, 30 + dy * depth);
    return x;
}

}  // namespace

void PlaceAsTree(CFDDiagram& diagram, int dx, int dy)
{
    int nextLeaf = 0;
    PlaceSubtree(diagram.GetRootElement(), 0, dx, dy, nextLeaf);
}

void PlaceOnGrid(CFDDiagram& diagram, int columns, int dx, int dy)
{
    int placed = 0;
    for (CFDElement* e : diagram.GetElementList()) {
        // With 4 columns the sixth element (placed = 5) lands in column 1, row 1. Zero columns
        // would divide by zero.
        SetCorner(e, 10 + dx * (placed % columns), 30 + dy * (placed / columns));
        ++placed;
    }
}

std::string TemporaryPath(const std::string& tag)
{
    const char* folder = std::getenv("TMPDIR");
    // The process id keeps runs side by side apart; within one run the same tag gives the same
    // path.
    return std::string(folder ? folder : "/tmp") + "/tessel-bench-" + std::to_string(::getpid()) + "-" + tag;
}

std::string RulesFor(CFMFeature* top, int rules, std::mt19937& random, int literals)
{
    CFMElementVector features;
    top->CollectDescendantsOfType(features, kElementFeature);
    const char* operators[] = {" & ", " | ", " > ", " + "};
    std::string text;
    for (int r = 0; r < rules; ++r) {
        for (int p = 0; p < literals; ++p) {
            // Needs at least one collected feature, since the remainder is taken by their number.
            CFMElement* feature = features[random() % features.size()];
            std::string path;
            if (random() % 2)
                feature->GetFullName(path);
            else
                path = feature->Name();
            if (p > 0)
                text += operators[random() % 4];
            text += random() % 5 == 0 ? "!" + path : path;
        }
        text += '\n';
    }
    return text;
}
