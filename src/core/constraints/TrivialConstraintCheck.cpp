#include "constraints/ConstraintChecker.h"

#include <unordered_set>

#include "aiitems/SelectableAIItem.h"
#include "constraints/MessageFormat.h"
#include "instances/IsInSpecializationAIItem.h"
#include "model/FMDoc.h"
#include "text/NumberFormat.h"

namespace {

// An element's count in the instance; -1 when it cannot be read.
int CountOf(CFMElement* element, int32_t instanceId)
{
    int count = -1;
    if (CAIItemValue* value = element->FindValue(instanceId))
        value->GetInt(count);
    return count;
}

}  // namespace

void CConstraintChecker::CheckTrivialConstraints()
{
    CIsInSpecializationAIItem* instance = Instance();
    if (!instance)
        return;
    Write("Checking instance against trivial constraints");
    const int32_t id = instance->GetId();

    // A group's child is later-bound when it is bound after the instance;
    // a child without a binding time of its own counts as bound last.
    uint32_t instanceOption = 0;
    if (m_pInstanceBindingValue) {
        int chosen = 0;
        m_pInstanceBindingValue->GetInt(chosen);
        instanceOption = static_cast<uint32_t>(chosen);
    }
    auto isLaterBound = [&](CFMElement* child) {
        if (!m_pBindingItem || !m_pInstanceBindingValue)
            return false;
        int chosen = 0;
        if (CAIItemValue* time = child->FindValue(m_pBindingItem->GetId()))
            time->GetInt(chosen);
        return m_pBindingItem->CompareOptions(instanceOption, static_cast<uint32_t>(chosen)) == 1;
    };

    CFMElement* root = instance->GetConcept() ? instance->GetConcept() : m_pDocument->GetRoot();
    CFMElementVector all;
    root->CollectDescendants(all);
    // Listing a group proxy's children brings its mirror up to date, which
    // deletes the stale proxies a loaded file may hold, some of them collected
    // above; once the model has changed, only elements still below the root
    // are visited.
    const uint64_t collected = m_pDocument->GetStructureVersion();
    uint64_t seen = collected;
    std::unordered_set<const CFMElement*> present;
    int errors = 0;
    int unevaluated = 0;
    for (CFMElement* e : all) {
        if (m_pDocument->GetStructureVersion() != seen) {
            seen = m_pDocument->GetStructureVersion();
            CFMElementVector now;
            root->CollectDescendants(now);
            present = {now.begin(), now.end()};
        }
        if (seen != collected && !present.count(e))
            continue;
        const int count = CountOf(e, id);
        if (e->GetParent() && CountOf(e->GetParent(), id) <= 0 && count > 0)
            Write(FormatMessage("Element '%1' included in instance without his parent", {e->FullName()}));
        const CFMCardinality& c = *e->GetCardinality();
        switch (e->GetElementType()) {
        case kElementFeature:
        case kElementReference:
            if (!c.Contains(count)) {
                Write(FormatMessage("Feature '%1' with cardinality %2 included %3!d! time(s)",
                                    {e->FullName(), c.ToString(), FormatD(count)}));
                ++errors;
            }
            break;
        case kElementGroup: {
            int included = 0;
            int fixed = 0;
            for (CFMElement* child : e->GetChildren().Snapshot()) {
                if (CountOf(child, id) <= 0)
                    continue;
                ++included;
                if (!isLaterBound(child))
                    ++fixed;
            }
            if (c.Contains(included) && c.Contains(fixed))
                break;
            const bool error = c.GetMin() < fixed;
            Write(FormatMessage(error ? "Group under '%1' with cardinality %2 includes from %3!d! up to %4!d! child(s)"
                                      : "Unevaluated. Group under '%1' with cardinality %2 includes from %3!d! up to "
                                        "%4!d! child(s)",
                                {e->FullName(), c.ToString(), FormatD(fixed), FormatD(included)}));
            ++(error ? errors : unevaluated);
            break;
        }
        default:
            break;
        }
    }
    m_totalErrors += errors;
    Write(FormatMessage("Checking instance against trivial constraints done.\nErrors found %1!d! unevaluated %2!d!\n",
                        {FormatD(errors), FormatD(unevaluated)}));
}
