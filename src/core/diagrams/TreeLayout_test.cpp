/*
 * Checks the tidy tree layout on small trees written as text and on a few special ones. TreeText
 * parses a text into the node array, root at index 0, and records the levels, so the property
 * tests can compare nodes pair by pair without walking the tree. No expected drawing is written
 * down: the tests check order, gaps, centring and the likeness of subtrees, with a slack of one
 * unit for rounding to integers. The last tests cover a chain too deep for recursion and a root
 * index outside the array.
 */
#include "core/diagrams/TreeLayout.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr TidyTreeSpacing kSpacing{12, 40};

// A tree written as "root(a b(c d) e)". Every name stands for a node whose
// size grows with the name, lopsided around its anchor.
struct TreeText {
    // In preorder: a node is appended before its children are read, so a child's index is greater
    // than its parent's.
    std::vector<TidyTreeNode> nodes;
    std::vector<std::size_t> levels;

    explicit TreeText(const std::string& text)
    {
        std::size_t at = 0;
        Read(text, at, 0);
    }

    // Reads one node and, by recursion, what its parentheses hold, leaving `at` behind it. The
    // text must close its parentheses, since the loop over the children ends at ')' alone.
    std::size_t Read(const std::string& text, std::size_t& at, std::size_t level)
    {
        const std::size_t start = at;
        while (at < text.size() && std::isalnum(static_cast<unsigned char>(text[at])))
            ++at;
        const auto length = static_cast<int32_t>(at - start);
        const std::size_t index = nodes.size();
        // "aaaa" gives 16 before the anchor, 24 after it and a depth of 22.
        nodes.push_back({4 * length, 6 * length, 10 + 3 * length, {}});
        levels.push_back(level);
        if (at < text.size() && text[at] == '(') {
            ++at;
            while (text[at] != ')') {
                if (text[at] == ' ') {
                    ++at;
                    continue;
                }
                const std::size_t child = Read(text, at, level + 1);
                // Looked up by index after the call: the recursion appends to `nodes`, which may
                // move the elements.
                nodes[index].children.push_back(child);
            }
            ++at;
        }
        return index;
    }

    // The subtree of `top` alone, as a tree of its own, and where each of its
    // nodes stands in this one.
    std::vector<TidyTreeNode> Subtree(std::size_t top, std::vector<std::size_t>& origin) const
    {
        std::vector<TidyTreeNode> sub;
        origin.clear();
        std::vector<std::size_t> stack{top};
        std::vector<std::size_t> newIndex(nodes.size());
        // Preorder, so that each parent is copied before its children.
        while (!stack.empty()) {
            const std::size_t v = stack.back();
            stack.pop_back();
            newIndex[v] = sub.size();
            origin.push_back(v);
            sub.push_back(nodes[v]);
            // Pushed in reverse, so the first child is popped first and siblings keep their order.
            stack.insert(stack.end(), nodes[v].children.rbegin(), nodes[v].children.rend());
        }
        // The copies still hold indices of the whole tree. They can be translated now that the
        // whole subtree has its new indices.
        for (TidyTreeNode& n : sub)
            for (std::size_t& child : n.children)
                child = newIndex[child];
        return sub;
    }
};

class TidyTreeProperties : public ::testing::TestWithParam<const char*> {};

TEST_P(TidyTreeProperties, NodesOfALevelStandInOrderAndApart)
{
    const TreeText tree(GetParam());
    const auto places = LayOutTidyTree(tree.nodes, 0, kSpacing);
    for (std::size_t v = 0; v < tree.nodes.size(); ++v) {
        for (std::size_t w = 0; w < tree.nodes.size(); ++w) {
            // Takes a pair with the left node first. Equal anchors are not skipped, so two nodes
            // on one spot fail.
            if (v == w || tree.levels[v] != tree.levels[w] || places[v].anchor > places[w].anchor)
                continue;
            // Two one-letter nodes need anchors at least 6 + 12 + 4 - 1 = 21 apart; the 1 allows
            // for rounding.
            EXPECT_GE(places[w].anchor - tree.nodes[w].before,
                      places[v].anchor + tree.nodes[v].after + kSpacing.siblings - 1)
                << "nodes " << v << " and " << w;
        }
        const auto& children = tree.nodes[v].children;
        // The loop above sorts pairs by their anchors, so swapped siblings would pass it; here the
        // order of the list counts.
        for (std::size_t i = 1; i < children.size(); ++i)
            EXPECT_LT(places[children[i - 1]].anchor, places[children[i]].anchor) << "children of " << v;
    }
}

TEST_P(TidyTreeProperties, LevelsFollowEachOtherClear)
{
    const TreeText tree(GetParam());
    const auto places = LayOutTidyTree(tree.nodes, 0, kSpacing);
    for (std::size_t v = 0; v < tree.nodes.size(); ++v) {
        for (std::size_t w = 0; w < tree.nodes.size(); ++w) {
            if (tree.levels[w] == tree.levels[v]) {
                EXPECT_EQ(places[w].level, places[v].level);
            }
            if (tree.levels[w] == tree.levels[v] + 1) {
                // Compared with each node of the level above, so the deepest one decides: a depth
                // of 22 puts the next level at least 62 further on.
                EXPECT_GE(places[w].level, places[v].level + tree.nodes[v].depth + kSpacing.levels);
            }
        }
    }
}

TEST_P(TidyTreeProperties, EachParentIsCentredOverItsChildren)
{
    const TreeText tree(GetParam());
    const auto places = LayOutTidyTree(tree.nodes, 0, kSpacing);
    EXPECT_EQ(places[0].anchor, 0);
    for (std::size_t v = 0; v < tree.nodes.size(); ++v) {
        const auto& children = tree.nodes[v].children;
        if (children.empty())
            continue;
        // Divided as a double to keep the half: children at 0 and 21 give 10.5, and a parent at 10
        // or 11 passes.
        const double middle = (places[children.front()].anchor + places[children.back()].anchor) / 2.0;
        EXPECT_LE(std::abs(places[v].anchor - middle), 1.0) << "node " << v;
    }
}

TEST_P(TidyTreeProperties, EverySubtreeIsDrawnAsWhenAlone)
{
    const TreeText tree(GetParam());
    const auto places = LayOutTidyTree(tree.nodes, 0, kSpacing);
    for (std::size_t top = 0; top < tree.nodes.size(); ++top) {
        std::vector<std::size_t> origin;
        const auto sub = tree.Subtree(top, origin);
        const auto alone = LayOutTidyTree(sub, 0, kSpacing);
        // Alone, `top` is the root at 0, so its anchor is subtracted before comparing.
        for (std::size_t i = 0; i < sub.size(); ++i)
            EXPECT_LE(std::abs((places[origin[i]].anchor - places[top].anchor) - alone[i].anchor), 1)
                << "node " << origin[i] << " below " << top;
    }
}

INSTANTIATE_TEST_SUITE_P(SmallTrees, TidyTreeProperties,
                         ::testing::Values("a", "a(b)", "a(b c d)", "root(a(b c d e f) g h i(j k l m n))",
                                           "a(b(c(d(e))) f(g h(i j k)) l)", "x(aaaa(b c) d(eeeeeeee(f g)) h)",
                                           "r(a(b(c d e)) f g(h(i(j k))))", "r(a(b(c(d(e f g h i)))) j(k(l(m(n)))))",
                                           "r(ab(c d(e f)) g(h) ij(k(lm no) p) q(r(s t u v)))"));

// Reingold and Tilford's layout piles small subtrees between two big ones at
// the left; Walker's spaces them evenly.
TEST(TidyTree, SmallSubtreesBetweenBigOnesAreSpacedEvenly)
{
    const TreeText tree("r(a(b c d e f) g h i(j k l m n))");
    const auto places = LayOutTidyTree(tree.nodes, 0, kSpacing);
    const auto& children = tree.nodes[0].children;
    // The four children have names of one letter and so equal sizes; even spacing then means equal
    // steps between anchors.
    const int32_t step = places[children[1]].anchor - places[children[0]].anchor;
    for (std::size_t i = 2; i < children.size(); ++i)
        EXPECT_LE(std::abs(places[children[i]].anchor - places[children[i - 1]].anchor - step), 1);
}

TEST(TidyTree, AChainDeeperThanTheCallStackStandsInOneColumn)
{
    constexpr std::size_t kDepth = 200'000;
    std::vector<TidyTreeNode> chain(kDepth, TidyTreeNode{5, 5, 10, {}});
    for (std::size_t i = 0; i + 1 < kDepth; ++i)
        chain[i].children = {i + 1};
    const auto places = LayOutTidyTree(chain, 0, kSpacing);
    EXPECT_EQ(places.back().anchor, 0);
    // A level takes 10 + 40 = 50, so the last starts at 199,999 * 50 = 9,999,950, well within
    // int32_t.
    EXPECT_EQ(places.back().level, int32_t(kDepth - 1) * (10 + kSpacing.levels));
}

TEST(TidyTree, ARootOutsideTheNodesPlacesNothing)
{
    const std::vector<TidyTreeNode> nodes(2);
    // Index 5 with two nodes: there is still one place per node, left at zero.
    const auto places = LayOutTidyTree(nodes, 5, kSpacing);
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].anchor, 0);
    EXPECT_EQ(places[1].level, 0);
}

}  // namespace
