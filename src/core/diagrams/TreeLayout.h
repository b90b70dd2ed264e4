#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A tidy drawing of an ordered tree: Walker's algorithm in the linear-time
// form of Buchheim, Jünger and Leipert (2002). Nodes at one depth stand in one
// level; siblings keep their order; each parent is centred over its first
// and last child; no two nodes of a level come closer than the spacing; and a
// subtree is drawn alike wherever it stands.
//
// The layout knows two axes only: the breadth along which siblings stand and
// the depth from level to level, so the caller decides whether the tree grows
// down or to the right. Each node is measured from its anchor (the point the
// parent is centred by) along the breadth, and by its extent in depth.

struct TidyTreeNode {
    int32_t before = 0;                 // breadth of the node before its anchor
    int32_t after = 0;                  // and after it
    int32_t depth = 0;                  // extent along the depth axis
    std::vector<std::size_t> children;  // indices, in their order
};

struct TidyTreeSpacing {
    int32_t siblings = 12;  // between the extents of neighbours in a level
    int32_t levels = 40;    // between the deepest node of a level and the next level
};

struct TidyTreePlace {
    int32_t anchor = 0;  // along the breadth; the root's is 0
    int32_t level = 0;   // where the node's level starts along the depth; the root's is 0
};

// One place per node. Nodes not reachable from `root` keep {0, 0}. The walks
// keep their own stacks, so the tree may be deeper than the call stack.
std::vector<TidyTreePlace> LayOutTidyTree(std::span<const TidyTreeNode> nodes, std::size_t root,
                                          const TidyTreeSpacing& spacing);
