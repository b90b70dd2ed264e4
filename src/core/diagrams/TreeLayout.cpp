/*
 * Computes places for the nodes of a tree so that parents stand centred over their children and
 * neighbouring subtrees are kept apart. The constructor lists the nodes parents first; Run goes
 * through that list backwards, so PlaceChildren finds each child's own subtree finished, and
 * Places goes through it forwards to add up the offsets of the ancestors. The root ends at x 0, so
 * other nodes can have a negative x.
 */
#include "core/diagrams/TreeLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// The walks' bookkeeping, named as in the paper. Positions are kept as real
// numbers: the shifts of the subtrees in between are fractions of a shift.
class CTidyTree {
public:
    // The nodes are viewed, not copied, so they have to outlive the object.
    CTidyTree(std::span<const TidyTreeNode> nodes, std::size_t root, const TidyTreeSpacing& spacing)
        : m_nodes(nodes)
        , m_spacing(spacing)
        , m_state(nodes.size())
    {
        ListPreorder(root);
    }

    std::vector<TidyTreePlace> Run()
    {
        // Each node is finished after its descendants: the reversed preorder.
        for (auto it = m_preorder.rbegin(); it != m_preorder.rend(); ++it)
            PlaceChildren(*it);
        const std::size_t root = m_preorder.front();
        m_state[root].prelim = m_state[root].midpoint;
        return Places();
    }

private:
    struct State {
        // The x among the siblings, before the offsets of the ancestors are added.
        double prelim = 0;
        double mod = 0;
        // Together with `change`, holds the shares that ExecuteShifts still has to hand to
        // siblings further left.
        double shift = 0;
        double change = 0;
        double midpoint = 0;  // of the children, once placed
        std::size_t parent = kNone;
        std::size_t number = 0;  // among the siblings
        // Set on nodes without children: where the contour goes on in a deeper subtree.
        std::size_t thread = kNone;
        // May be out of date, which Ancestor checks before using it.
        std::size_t ancestor = kNone;
        std::size_t level = 0;
    };

    void ListPreorder(std::size_t root)
    {
        std::vector<std::size_t> stack{root};
        m_state[root].ancestor = root;
        while (!stack.empty()) {
            const std::size_t v = stack.back();
            stack.pop_back();
            m_preorder.push_back(v);
            const auto& children = m_nodes[v].children;
            for (std::size_t i = 0; i < children.size(); ++i) {
                State& w = m_state[children[i]];
                w.parent = v;
                w.number = i;
                w.ancestor = children[i];
                w.level = m_state[v].level + 1;
            }
            // Pushed in reverse so that the first child is taken next. The links must form a tree,
            // as a cycle would keep this loop running.
            stack.insert(stack.end(), children.rbegin(), children.rend());
        }
    }

    // The first walk's work on `v`, whose children's subtrees are done: each
    // child takes its place beside the left one and is pushed clear of the
    // subtrees before it.
    void PlaceChildren(std::size_t v)
    {
        const auto& children = m_nodes[v].children;
        if (children.empty())
            return;
        std::size_t defaultAncestor = children.front();
        for (std::size_t i = 0; i < children.size(); ++i) {
            const std::size_t w = children[i];
            State& s = m_state[w];
            if (i == 0) {
                s.prelim = s.midpoint;
            } else {
                const std::size_t left = children[i - 1];
                s.prelim = m_state[left].prelim + Distance(left, w);
                s.mod = s.prelim - s.midpoint;
            }
            defaultAncestor = Apportion(w, defaultAncestor);
        }
        ExecuteShifts(v);
        // Taken after ExecuteShifts, which can still move the children. Two leaves reaching 25 to
        // either side, with a sibling gap of 10, stand at 0 and 60, so the centre is 30; under the
        // root they end at -30 and 30.
        m_state[v].midpoint = (m_state[children.front()].prelim + m_state[children.back()].prelim) / 2;
    }

    double Distance(std::size_t left, std::size_t right) const
    {
        return double(m_nodes[left].after) + m_spacing.siblings + m_nodes[right].before;
    }

    std::size_t NextLeft(std::size_t v) const
    {
        const auto& children = m_nodes[v].children;
        return children.empty() ? m_state[v].thread : children.front();
    }

    std::size_t NextRight(std::size_t v) const
    {
        const auto& children = m_nodes[v].children;
        return children.empty() ? m_state[v].thread : children.back();
    }

    std::size_t Apportion(std::size_t v, std::size_t defaultAncestor)
    {
        const State& sv = m_state[v];
        if (sv.number == 0)
            return defaultAncestor;
        const auto& siblings = m_nodes[sv.parent].children;
        // vir and vor go down the left and right contour of v's subtree, vil down the right
        // contour of the subtrees before it and vol down their left one. The four sums hold the
        // mods met on the way, so that prelims from different subtrees can be compared.
        std::size_t vir = v;
        std::size_t vor = v;
        std::size_t vil = siblings[sv.number - 1];
        std::size_t vol = siblings.front();
        double sir = m_state[vir].mod;
        double sor = m_state[vor].mod;
        double sil = m_state[vil].mod;
        double sol = m_state[vol].mod;
        while (NextRight(vil) != kNone && NextLeft(vir) != kNone) {
            vil = NextRight(vil);
            vir = NextLeft(vir);
            vol = NextLeft(vol);
            vor = NextRight(vor);
            m_state[vor].ancestor = v;
            // The overlap on this level: a left node at 100, a right one at 80 and a distance of
            // 60 give a shift of 80.
            const double shift = (m_state[vil].prelim + sil) - (m_state[vir].prelim + sir) + Distance(vil, vir);
            if (shift > 0) {
                MoveSubtree(Ancestor(vil, v, defaultAncestor), v, shift);
                sir += shift;
                sor += shift;
            }
            sil += m_state[vil].mod;
            sir += m_state[vir].mod;
            sol += m_state[vol].mod;
            sor += m_state[vor].mod;
        }
        if (NextRight(vil) != kNone && NextRight(vor) == kNone) {
            // v's subtree ends first, so its right contour goes on in the deeper one beside it;
            // the mod makes up for the difference between the sums.
            m_state[vor].thread = NextRight(vil);
            m_state[vor].mod += sil - sor;
        }
        if (NextLeft(vir) != kNone && NextLeft(vol) == kNone) {
            // Here v reaches deeper than the siblings before it, so their left contour goes on in
            // v, and v becomes the default ancestor.
            m_state[vol].thread = NextLeft(vir);
            m_state[vol].mod += sir - sol;
            defaultAncestor = v;
        }
        return defaultAncestor;
    }

    std::size_t Ancestor(std::size_t vil, std::size_t v, std::size_t defaultAncestor) const
    {
        const std::size_t a = m_state[vil].ancestor;
        return m_state[a].parent == m_state[v].parent ? a : defaultAncestor;
    }

    // The subtrees between `wl` and `wr` take their shares of the shift when
    // ExecuteShifts runs.
    void MoveSubtree(std::size_t wl, std::size_t wr, double shift)
    {
        // A shift of 30 over three gaps puts -10 into the change of wr and +10 into that of wl;
        // ExecuteShifts then moves the two subtrees between them by 20 and 10.
        const double subtrees = double(m_state[wr].number - m_state[wl].number);
        m_state[wr].change -= shift / subtrees;
        m_state[wr].shift += shift;
        m_state[wl].change += shift / subtrees;
        m_state[wr].prelim += shift;
        m_state[wr].mod += shift;
    }

    void ExecuteShifts(std::size_t v)
    {
        double shift = 0;
        double change = 0;
        const auto& children = m_nodes[v].children;
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            State& w = m_state[*it];
            w.prelim += shift;
            w.mod += shift;
            change += w.change;
            shift += w.shift + change;
        }
    }

    // The second walk: each node's mod moves its whole subtree.
    std::vector<TidyTreePlace> Places() const
    {
        std::vector<int32_t> levelStart;
        for (std::size_t v : m_preorder) {
            const std::size_t level = m_state[v].level;
            if (levelStart.size() <= level)
                levelStart.resize(level + 1, 0);
            levelStart[level] = std::max(levelStart[level], m_nodes[v].depth);
        }
        // Turns each level's greatest depth into its start: depths of 30 and 20 with a spacing of
        // 40 start at 0 and 70.
        int32_t start = 0;
        for (int32_t& extent : levelStart) {
            const int32_t next = start + extent + m_spacing.levels;
            extent = start;
            start = next;
        }

        std::vector<TidyTreePlace> places(m_nodes.size());
        std::vector<double> modSum(m_nodes.size(), 0);
        const double rootX = m_state[m_preorder.front()].prelim;
        for (std::size_t v : m_preorder) {
            const State& s = m_state[v];
            if (s.parent != kNone)
                modSum[v] = modSum[s.parent] + m_state[s.parent].mod;
            // Rounding only here keeps rounding errors from adding up down the tree.
            places[v] = {int32_t(std::lround(s.prelim + modSum[v] - rootX)), levelStart[s.level]};
        }
        return places;
    }

    std::span<const TidyTreeNode> m_nodes;
    TidyTreeSpacing m_spacing;
    std::vector<State> m_state;
    std::vector<std::size_t> m_preorder;
};

}  // namespace

std::vector<TidyTreePlace> LayOutTidyTree(std::span<const TidyTreeNode> nodes, std::size_t root,
                                          const TidyTreeSpacing& spacing)
{
    // An empty set of nodes ends here too, as no root is in range.
    if (root >= nodes.size())
        return std::vector<TidyTreePlace>(nodes.size());
    return CTidyTree(nodes, root, spacing).Run();
}
