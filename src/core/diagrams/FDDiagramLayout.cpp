#include "core/diagrams/FDDiagramLayout.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "core/diagrams/FDDiagram.h"
#include "core/diagrams/FDElementFeature.h"
#include "core/diagrams/FDElementGroup.h"
#include "core/diagrams/TreeLayout.h"
#include "core/model/FMElement.h"

namespace {

// Between a box and its values box.
constexpr int32_t kValuesGap = 4;
// The group mark below a box: the pie's radius, and down to the shapes' bar.
constexpr int32_t kMarkHalfWidth = 20;
constexpr int32_t kMarkDepth = 30;

constexpr TidyTreeSpacing kSpacing{12, 40};

// What a feature takes: its box, and around the box's top-left corner the
// room of the box, its label, its values and its groups' marks.
struct CRoom {
    CFDElementFeature* feature = nullptr;  // null for an element that draws no box of its own
    CFDElement* element = nullptr;
    FDSize box;
    FDSize label;
    FDSize values;
    FDRect room;
};

FDRect At(int32_t left, int32_t top, FDSize size)
{
    return {left, top, left + size.cx, top + size.cy};
}

// Where the drawing first puts a label: up and right of the edge's end.
FDRect LabelAt(FDPoint corner, FDSize box, FDSize label)
{
    return At(corner.x + box.cx / 2 + 1, corner.y - label.cy - 1, label);
}

// The diagram's children of `e` in the model's order, a group's children in
// the group's place; `onGroup` hears of every group that brought some.
template <class OnChild, class OnGroup>
void ForChildrenInModelOrder(const CFDDiagram& diagram, CFDElement& e, OnChild onChild, OnGroup onGroup)
{
    auto shownBelow = [&diagram](CFMElement* m, const CFDElement* parent) {
        CFDElement* child = diagram.FindElementFor(m);
        return child && child->GetParentElement() == parent ? child : nullptr;
    };
    CFMElement* model = e.GetModelElement();
    if (!model)
        return;
    for (CFMElement* m : model->GetChildren()) {
        CFDElement* child = shownBelow(m, &e);
        if (!child)
            continue;
        if (!child->BringsChildren()) {
            onChild(child);
            continue;
        }
        bool bBrought = false;
        for (CFMElement* inGroup : m->GetChildren()) {
            if (CFDElement* grandchild = shownBelow(inGroup, child)) {
                onChild(grandchild);
                bBrought = true;
            }
        }
        if (bBrought && child->IsGroup())
            onGroup(static_cast<CFDElementGroup&>(*child));
    }
}

// The boxes' top-left corners: the rooms start at the margin, or further on
// when `keep` is a corner the first box keeps.
std::vector<FDPoint> Corners(const std::vector<CRoom>& rooms, const std::vector<TidyTreePlace>& places,
                             FDLayoutDirection direction, std::optional<FDPoint> keep)
{
    std::vector<FDPoint> corners(rooms.size());
    int32_t left = std::numeric_limits<int32_t>::max();
    int32_t upper = std::numeric_limits<int32_t>::max();
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        const CRoom& r = rooms[i];
        corners[i] = direction == FDLayoutDirection::TopDown
                         ? FDPoint{places[i].anchor - r.box.cx / 2, places[i].level - r.room.top}
                         : FDPoint{places[i].level - r.room.left, places[i].anchor - r.box.cy / 2};
        left = std::min(left, corners[i].x + r.room.left);
        upper = std::min(upper, corners[i].y + r.room.top);
    }
    int32_t dx = CFDDiagramLayout::kMargin - left;
    int32_t dy = CFDDiagramLayout::kMargin - upper;
    if (keep) {
        dx = std::max(dx, keep->x - corners.front().x);
        dy = std::max(dy, keep->y - corners.front().y);
    }
    for (FDPoint& corner : corners)
        corner = {corner.x + dx, corner.y + dy};
    return corners;
}

// Through the element's own setters, as a drag moves it; true when anything moved.
bool Put(const CRoom& r, FDPoint corner)
{
    const FDRect box = At(corner.x, corner.y, r.box);
    FDRect before;
    r.element->GetRect(before);
    bool bChanged = !(before == box);
    r.element->SetRect(box);
    if (!r.feature)
        return bChanged;
    const FDRect values = r.values.cx > 0 ? At(box.right + kValuesGap, box.top, r.values) : FDRect();
    const FDRect label = LabelAt(corner, r.box, r.label);
    bChanged = bChanged || !(r.feature->GetLabelRect() == label) || !(r.feature->GetValuesRect() == values);
    r.feature->SetLabelRect(label);
    r.feature->SetValuesRect(values);
    return bChanged;
}

}  // namespace

bool CFDDiagramLayout::Arrange(CFDElement& top, FDLayoutDirection direction)
{
    if (top.IsGroup())
        return false;
    std::vector<CRoom> rooms;
    std::vector<TidyTreeNode> nodes;
    rooms.push_back({nullptr, &top, {}, {}, {}, {}});
    nodes.emplace_back();
    // Breadth first: the lists grow behind the element being measured.
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        CRoom& measured = rooms[i];
        CFDElement& e = *measured.element;
        measured.feature = dynamic_cast<CFDElementFeature*>(&e);
        FDRect current;
        e.GetRect(current);
        measured.box = measured.feature ? measured.feature->MeasureBox(m_canvas)
                                        : FDSize{current.right - current.left, current.bottom - current.top};
        const FDSize box = measured.box;
        FDRect room = At(0, 0, box);
        if (measured.feature) {
            measured.label = measured.feature->MeasureCardinalityLabel(m_canvas);
            room.UnionWith(LabelAt({0, 0}, box, measured.label));
            measured.values = measured.feature->MeasureValues(m_canvas);
            if (measured.values.cx > 0)
                room.UnionWith(At(box.cx + kValuesGap, 0, measured.values));
        }
        std::vector<std::size_t> children;
        ForChildrenInModelOrder(
            m_diagram, e,
            [&](CFDElement* child) {
                children.push_back(rooms.size());
                rooms.push_back({nullptr, child, {}, {}, {}, {}});
                nodes.emplace_back();
            },
            [&](CFDElementGroup& group) {
                const FDPoint mark{box.cx / 2, box.cy};
                room.UnionWith({mark.x - kMarkHalfWidth, mark.y, mark.x + kMarkHalfWidth, mark.y + kMarkDepth});
                const int shape = group.GetGroupShape();
                const FDPoint corner = CFDElementGroup::CardinalityCorner(shape, mark);
                const FDSize label = group.MeasureCardinalityLabel(m_canvas, shape);
                if (label.cx > 0)
                    room.UnionWith(At(corner.x, corner.y, label));
            });
        rooms[i].room = room;
        TidyTreeNode& node = nodes[i];
        node.children = std::move(children);
        if (direction == FDLayoutDirection::TopDown) {
            node.before = box.cx / 2 - room.left;
            node.after = room.right - box.cx / 2;
            node.depth = room.bottom - room.top;
        } else {
            node.before = box.cy / 2 - room.top;
            node.after = room.bottom - box.cy / 2;
            node.depth = room.right - room.left;
        }
    }
    std::optional<FDPoint> keep;
    if (&top != m_diagram.GetRootElement())
        keep = FDPoint{top.Rect().left, top.Rect().top};
    const std::vector<FDPoint> corners = Corners(rooms, LayOutTidyTree(nodes, 0, kSpacing), direction, keep);
    bool bChanged = false;
    for (std::size_t i = 0; i < rooms.size(); ++i)
        bChanged = Put(rooms[i], corners[i]) || bChanged;
    return bChanged;
}
