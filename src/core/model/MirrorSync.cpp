#include "core/model/MirrorSync.h"

#include <unordered_set>
#include <utility>

#include "core/document/FMDoc.h"
#include "core/model/FMElementCommonProxy.h"

void CFMMirrorSync::Run(CFMElementCommonProxy* proxy)
{
    if (!IsOutOfDate(proxy) || m_doc.IsBuildingMirrors() || proxy->m_bSyncing)
        return;
    // Outside a command the changes are no step of their own (a nameless
    // step); those below a reference that is not inserted yet go with its
    // insertion.
    const bool bBeforeInsertion = !m_doc.IsStepOpen() && !m_doc.GetElements().Contains(proxy);
    m_doc.BeginStep(std::string());
    m_doc.SetBuildingMirrors(true);
    Push(proxy, nullptr);
    while (!m_stack.empty())
        if (!Step()) {
            Abandon();
            m_doc.RefuseListing();
            break;
        }
    m_doc.SetBuildingMirrors(false);
    if (bBeforeInsertion)
        m_doc.EndStepBeforeInsertion();
    else
        m_doc.EndStep();
}

bool CFMMirrorSync::IsOutOfDate(const CFMElementCommonProxy* proxy) const
{
    return proxy->m_pTarget && proxy->m_pDocument && proxy->m_syncedAt != m_doc.GetModelVersion();
}

void CFMMirrorSync::Push(CFMElementCommonProxy* proxy, CFMElementCommonProxy* parent)
{
    const bool inDocument = parent ? m_stack.back().inDocument : m_doc.GetElements().Contains(proxy);
    proxy->m_bSyncing = true;
    m_stack.emplace_back(proxy, parent).inDocument = inDocument;
}

// One move of the walk; false when the limit forbids the next proxy.
bool CFMMirrorSync::Step()
{
    Frame& frame = m_stack.back();
    CFMElement* target = frame.proxy->m_pTarget;
    if (!frame.targetReady) {
        frame.targetReady = true;
        auto* mirrored = target && target->IsProxy() ? static_cast<CFMElementCommonProxy*>(target) : nullptr;
        if (mirrored && !mirrored->m_bSyncing && IsOutOfDate(mirrored)) {
            Push(mirrored, nullptr);
            return true;
        }
    }
    if (!frame.compared) {
        frame.compared = true;
        Compare(frame);
        return true;
    }
    if (frame.next == frame.missing.size()) {
        Finish();
        return true;
    }
    if (!m_bMayBuild) {
        if (!m_doc.MirrorsFitLimit())
            return false;
        m_bMayBuild = true;
    }
    CFMElementCommonProxy* parent = frame.proxy;
    Push(new CFMElementCommonProxy(frame.missing[frame.next++]), parent);
    return true;
}

// Child proxies are matched by the element they stand for directly (their
// target), not by the real element at the end of the chain: below a reference
// inside a referenced concept the target's children are proxies themselves.
void CFMMirrorSync::Compare(Frame& frame)
{
    CFMElementCommonProxy* proxy = frame.proxy;
    CFMElement* target = proxy->m_pTarget;
    if (!target || !proxy->m_pDocument)
        return;
    frame.comparedAt = m_doc.GetModelVersion();
    const CFMElementList& targetChildren = target->GetOwnChildren();
    CFMElementList& children = proxy->m_children;
    if (children.empty()) {
        frame.missing.assign(targetChildren.begin(), targetChildren.end());
        return;
    }
    for (CFMElement* child : children.Snapshot()) {
        const CFMElement* mirrored = child->IsProxy() ? static_cast<CFMElementCommonProxy*>(child)->m_pTarget : child;
        if (!mirrored || !targetChildren.Contains(mirrored)) {
            proxy->RemoveChild(child, false);
            m_doc.DeleteElement(child, false);
        }
    }
    std::unordered_set<const CFMElement*> mirrored;
    for (CFMElement* child : children)
        if (child->IsProxy())
            mirrored.insert(static_cast<CFMElementCommonProxy*>(child)->m_pTarget);
    for (CFMElement* x : targetChildren)
        if (!mirrored.count(x))
            frame.missing.push_back(x);
}

// A proxy is up to date at the version its children were compared at, when
// nothing changed the model while its mirror was built.
void CFMMirrorSync::Finish()
{
    Frame done = std::move(m_stack.back());
    m_stack.pop_back();
    CFMElementCommonProxy* proxy = done.proxy;
    proxy->m_bSyncing = false;
    proxy->m_syncedAt = done.comparedAt;
    if (!done.parent)
        return;
    done.parent->AppendMirrorChild(proxy);
    // The mirror of an element that is not inserted yet is no change of the
    // document, so that cancelling the insertion leaves it as it was.
    m_doc.AddMirror(proxy, done.inDocument);
}

// The limit is asked before the first new proxy, so every proxy on the stack
// stood in the document already and stays as it was.
void CFMMirrorSync::Abandon()
{
    for (Frame& frame : m_stack)
        frame.proxy->m_bSyncing = false;
    m_stack.clear();
}
