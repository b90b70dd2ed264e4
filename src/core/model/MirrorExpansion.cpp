#include "core/model/MirrorExpansion.h"

#include <algorithm>
#include <vector>

#include "core/document/FMDoc.h"
#include "core/framework/PointerMap.h"
#include "core/model/FMElementCommonProxy.h"

namespace {

// How many elements a fully expanded subtree holds below each element that
// is no proxy. The subtree of an element below a proxy is the mirrored
// element's, so every element is walked once however often it is mirrored.
// Walks with its own stack: a model can be deeper than the call stack.
class ExpansionCounter {
public:
    explicit ExpansionCounter(uint64_t cap) : m_cap(cap) {}

    uint64_t Below(const CFMElement* top)
    {
        if (!top)
            return 0;
        if (const uint64_t* known = m_below.Find(top))
            return *known;
        Enter(top);
        while (!m_stack.empty()) {
            Frame& frame = m_stack.back();
            if (frame.next == frame.end) {
                const uint64_t total = frame.total;
                m_below.Insert(frame.element, total);
                m_stack.pop_back();
                if (!m_stack.empty())
                    m_stack.back().total = Add(m_stack.back().total, Add(1, total));
                continue;
            }
            const CFMElement* child = CFMElementCommonProxy::EndOfChain(*frame.next++);
            if (!child) {
                frame.total = Add(frame.total, 1);
            } else if (const uint64_t* known = m_below.Find(child)) {
                frame.total = Add(frame.total, Add(1, *known));
            } else {
                Enter(child);
            }
        }
        return *m_below.Find(top);
    }

    uint64_t Add(uint64_t a, uint64_t b) const { return std::min(m_cap, a + b); }

private:
    struct Frame {
        const CFMElement* element;
        CFMElementList::const_iterator next;
        CFMElementList::const_iterator end;
        uint64_t total;
    };

    void Enter(const CFMElement* e)
    {
        const CFMElementList& children = e->GetOwnChildren();
        m_stack.push_back({e, children.begin(), children.end(), 0});
    }

    uint64_t m_cap;
    PointerMap<uint64_t> m_below;
    std::vector<Frame> m_stack;
};

}  // namespace

// Every proxy that stands outside a mirror (a reference, above all) is the
// top of one; the mirrors below it, of the references it shows, are counted
// in its own subtree. The walk goes down the model alone, never into a
// mirror, so it costs the model's size however many proxies the document
// holds already: a listing asks for it after every edit.
uint64_t CountFullExpansion(const CFMDoc& doc, uint64_t cap)
{
    ExpansionCounter counter(cap);
    uint64_t total = 0;
    const CFMElementList& concepts = doc.GetConcepts();
    std::vector<const CFMElement*> stack(concepts.begin(), concepts.end());
    while (!stack.empty() && total < cap) {
        const CFMElement* element = stack.back();
        stack.pop_back();
        for (const CFMElement* child : element->GetOwnChildren()) {
            if (child->IsProxy())
                total = counter.Add(total, counter.Below(CFMElementCommonProxy::EndOfChain(child)));
            else
                stack.push_back(child);
        }
    }
    return total;
}
