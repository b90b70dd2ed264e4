#include "core/constraints/ConstraintChecker.h"

#include <unordered_set>

#include "core/aiitems/SelectableAIItem.h"
#include "core/constraints/MessageFormat.h"
#include "core/document/FMDoc.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/text/NumberFormat.h"

namespace {

// An element's count in the instance; -1 when it cannot be read.
int CountOf(CFMElement* element, int32_t instanceId)
{
    int count = -1;
    if (CAIItemValue* value = element->FindValue(instanceId))
        value->GetInt(count);
    return count;
}

// The element whose inclusion decides whether an element's own cardinality
// applies: its parent, seen through groups, whose own counts only mirror
// their children. Null for a concept: the document's hidden root holds it
// without being its parent.
CFMElement* OwnerOf(const CFMElement* element)
{
    CFMElement* owner = element->GetParent();
    while (owner && owner->GetElementType() == kElementGroup)
        owner = owner->GetParent();
    return owner;
}

}  // namespace

// One run over the elements below the instance's concept (or the document's
// hidden root), with the counters of what it found.
class CConstraintChecker::TrivialCheck {
public:
    TrivialCheck(CConstraintChecker& checker, CIsInSpecializationAIItem& instance);

    void Run();
    int GetErrors() const { return m_errors; }
    int GetUnevaluated() const { return m_unevaluated; }

private:
    bool IsStillBelowRoot(const CFMElement* element);
    bool IsLaterBound(CFMElement* child) const;
    bool OwnerIsIncluded(const CFMElement* element) const;
    void CheckParent(CFMElement* element, int count);
    void CheckFeature(CFMElement* element, int count);
    void CheckGroup(CFMElement* group);

    CConstraintChecker& m_checker;
    const int32_t m_instanceId;
    uint32_t m_instanceOption = 0;
    CFMElement* m_pRoot;
    uint64_t m_collectedVersion = 0;
    uint64_t m_seenVersion = 0;
    std::unordered_set<const CFMElement*> m_present;
    int m_errors = 0;
    int m_unevaluated = 0;
};

CConstraintChecker::TrivialCheck::TrivialCheck(CConstraintChecker& checker, CIsInSpecializationAIItem& instance)
    : m_checker(checker)
    , m_instanceId(instance.GetId())
    , m_pRoot(instance.GetConcept() ? instance.GetConcept() : checker.m_pDocument->GetRoot())
{
    if (CAIItemValue* time = checker.m_pInstanceBindingValue) {
        int chosen = 0;
        time->GetInt(chosen);
        m_instanceOption = static_cast<uint32_t>(chosen);
    }
}

void CConstraintChecker::TrivialCheck::Run()
{
    CFMElementVector all;
    m_pRoot->CollectDescendants(all);
    m_collectedVersion = m_seenVersion = m_checker.m_pDocument->GetStructureVersion();
    for (CFMElement* e : all) {
        if (!IsStillBelowRoot(e))
            continue;
        const int count = CountOf(e, m_instanceId);
        CheckParent(e, count);
        if (!OwnerIsIncluded(e))
            continue;
        switch (e->GetElementType()) {
        case kElementFeature:
        case kElementReference:
            CheckFeature(e, count);
            break;
        case kElementGroup:
            CheckGroup(e);
            break;
        default:
            break;
        }
    }
}

// Listing a group proxy's children brings its mirror up to date, which
// deletes the stale proxies a loaded file may hold, some of them collected
// already; once the model has changed, only elements still below the root
// are visited.
bool CConstraintChecker::TrivialCheck::IsStillBelowRoot(const CFMElement* element)
{
    const uint64_t version = m_checker.m_pDocument->GetStructureVersion();
    if (version != m_seenVersion) {
        m_seenVersion = version;
        CFMElementVector now;
        m_pRoot->CollectDescendants(now);
        m_present = {now.begin(), now.end()};
    }
    return m_seenVersion == m_collectedVersion || m_present.count(element);
}

// Bound after the instance; a child without a binding time of its own counts
// as bound last.
bool CConstraintChecker::TrivialCheck::IsLaterBound(CFMElement* child) const
{
    const CSelectableAIItem* times = m_checker.m_pBindingItem;
    if (!times || !m_checker.m_pInstanceBindingValue)
        return false;
    int chosen = 0;
    if (CAIItemValue* time = child->FindValue(times->GetId()))
        time->GetInt(chosen);
    return times->CompareOptions(m_instanceOption, static_cast<uint32_t>(chosen)) == 1;
}

// An element left out with its owner is left out of the check of
// cardinalities too; the root, hidden or not, is always there.
bool CConstraintChecker::TrivialCheck::OwnerIsIncluded(const CFMElement* element) const
{
    CFMElement* owner = OwnerOf(element);
    return !owner || owner == m_pRoot || CountOf(owner, m_instanceId) > 0;
}

// Written but counted neither as an error nor as unevaluated.
void CConstraintChecker::TrivialCheck::CheckParent(CFMElement* element, int count)
{
    if (element->GetParent() && CountOf(element->GetParent(), m_instanceId) <= 0 && count > 0)
        m_checker.Write(FormatMessage("Element '%1' included in instance without his parent", {element->FullName()}),
                        CReportLineKind::Warning, element->FullName());
}

void CConstraintChecker::TrivialCheck::CheckFeature(CFMElement* element, int count)
{
    const CFMCardinality& c = *element->GetCardinality();
    if (c.Contains(count))
        return;
    m_checker.Write(FormatMessage("Feature '%1' with cardinality %2 included %3!d! time(s)",
                                  {element->FullName(), c.ToString(), FormatD(count)}),
                    CReportLineKind::Error, element->FullName());
    ++m_errors;
}

// Measured from its fixed children up to all of its included ones, since
// children bound later than the instance may still be dropped.
void CConstraintChecker::TrivialCheck::CheckGroup(CFMElement* group)
{
    int included = 0;
    int fixed = 0;
    for (CFMElement* child : group->GetChildren().Snapshot()) {
        if (CountOf(child, m_instanceId) <= 0)
            continue;
        ++included;
        if (!IsLaterBound(child))
            ++fixed;
    }
    const CFMCardinality& c = *group->GetCardinality();
    if (c.Contains(included) && c.Contains(fixed))
        return;
    const bool error = c.GetMin() < fixed;
    m_checker.Write(
        FormatMessage(
            error ? "Group under '%1' with cardinality %2 includes from %3!d! up to %4!d! child(s)"
                  : "Unevaluated. Group under '%1' with cardinality %2 includes from %3!d! up to %4!d! child(s)",
            {group->FullName(), c.ToString(), FormatD(fixed), FormatD(included)}),
        error ? CReportLineKind::Error : CReportLineKind::Unevaluated, group->FullName());
    ++(error ? m_errors : m_unevaluated);
}

void CConstraintChecker::CheckTrivialConstraints()
{
    CIsInSpecializationAIItem* instance = Instance();
    if (!instance)
        return;
    Write("Checking instance against trivial constraints", CReportLineKind::Heading);
    TrivialCheck check(*this, *instance);
    check.Run();
    m_totalErrors += check.GetErrors();
    Write(FormatMessage("Checking instance against trivial constraints done.\nErrors found %1!d! unevaluated %2!d!\n",
                        {FormatD(check.GetErrors()), FormatD(check.GetUnevaluated())}),
          CReportLineKind::Summary);
}
