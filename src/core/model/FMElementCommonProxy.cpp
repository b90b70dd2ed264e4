/*
 * Lets one element stand for another: name, cardinality, type, image and pages come from the
 * target, while parent, children and instance values are the proxy's own. The proxy registers in
 * its target's list, so that a target that is destroyed can clear the pointer. Its children mirror
 * those of the target and are brought up to date whenever they are listed. SetTarget changes
 * pointer and registration together, and DetachInto and FreeDetached undo the registration when
 * the proxy leaves the document.
 */
#include "core/model/FMElementCommonProxy.h"

#include "core/aiitems/AIItem.h"
#include "core/aiitems/AIItemValue.h"
#include "core/document/FMDoc.h"
#include "core/framework/Archive.h"
#include "core/history/EditChanges.h"
#include "core/model/MirrorSync.h"

TESSEL_IMPLEMENT_SERIAL(CFMElementCommonProxy, CFMElement, 1)

namespace {

bool BelongsToInstance(const CAIItemValue* v)
{
    return v->GetItem() && v->GetItem()->IsInstanceItem();
}

}  // namespace

CFMElementCommonProxy::CFMElementCommonProxy(CFMElement* target)
{
    // The document is still null at this point, so the first registration is neither recorded nor
    // counted as a model change.
    SetTarget(target);
    if (target)
        m_pDocument = target->GetDocument();
}

CFMElementCommonProxy::~CFMElementCommonProxy()
{
    Unregister();
}

void CFMElementCommonProxy::Unregister()
{
    if (m_pTarget)
        m_pTarget->m_proxies.Remove(this);
    m_pTarget = nullptr;
}

// Another target makes the mirror, and every mirror of this proxy, stale.
void CFMElementCommonProxy::SetTarget(CFMElement* target)
{
    if (target == m_pTarget)
        return;
    // A proxy outside the document records its target when it comes in.
    const bool bListed = m_pDocument && m_pDocument->GetElements().Contains(this);
    CEditStep* step = bListed ? m_pDocument->Recording() : nullptr;
    // The old registration goes before the new one is made, because the proxy's hook can stand in
    // only one target's list. Each change is recorded in the order it happens.
    if (m_pTarget)
        RemoveRecorded(step, m_pTarget->m_proxies, this);
    RecordField<CFMElement*>(
        step, [this](CFMElement* const& t) { m_pTarget = t; }, m_pTarget, target);
    m_pTarget = target;
    if (m_pTarget && m_pTarget->m_proxies.AddTail(this))
        RecordLinked(step, m_pTarget->m_proxies, this);
    if (m_pDocument)
        m_pDocument->ModelChanged();
}

// Makes up for a target that was set while the proxy was outside the document, when SetTarget had
// no step to record into.
void CFMElementCommonProxy::RecordRegistration(CEditStep& step)
{
    if (m_pTarget && m_pTarget->m_proxies.Contains(this))
        RecordLinked(&step, m_pTarget->m_proxies, this);
}

void CFMElementCommonProxy::DetachInto(CEditStep& step)
{
    // Leaves the target's list but keeps m_pTarget, so a replay that links the proxy again finds
    // the pointer unchanged.
    if (m_pTarget)
        RemoveRecorded(&step, m_pTarget->m_proxies, this);
    CFMElement::DetachInto(step);
}

// A kept proxy stands in no target's list, and its target may be gone.
void CFMElementCommonProxy::FreeDetached()
{
    // Without this the destructor's Unregister would reach into a target that may be destroyed.
    m_pTarget = nullptr;
    CFMElement::FreeDetached();
}

// Loading takes targets, children and values as stored; the next listing of
// the children brings the mirror up to date.
void CFMElementCommonProxy::Serialize(CArchive& ar)
{
    // The local copy lets one call serve both directions; on loading, SetTarget must do the
    // storing so that the proxy also gets into the target's list.
    CFMElement* target = m_pTarget;
    ar.Object(target);
    if (ar.IsLoading())
        SetTarget(target);
    SerializeBody(ar);
}

void CFMElementCommonProxy::ForgetLinks()
{
    CFMElement::ForgetLinks();
    Unregister();
}

const CFMElementList& CFMElementCommonProxy::GetChildren()
{
    SyncChildren();
    return m_children;
}

CFMCardinality* CFMElementCommonProxy::GetCardinality()
{
    return m_pTarget ? m_pTarget->GetCardinality() : &m_cardinality;
}

void CFMElementCommonProxy::SetCardinality(const CFMCardinality& c)
{
    // Without a target the new value is dropped, although GetCardinality then gives the proxy's
    // own field.
    if (m_pTarget)
        m_pTarget->SetCardinality(c);
}

void CFMElementCommonProxy::GetName(std::string& out)
{
    // Without a target out is left as it was, so callers should pass an empty string, as Name
    // does.
    if (m_pTarget)
        m_pTarget->GetName(out);
}

void CFMElementCommonProxy::GetDisplayName(std::string& out)
{
    if (m_pTarget)
        m_pTarget->GetDisplayName(out);
}

void CFMElementCommonProxy::SetName(const std::string& text)
{
    if (m_pTarget)
        m_pTarget->SetName(text);
}

int CFMElementCommonProxy::GetElementType() const
{
    return m_pTarget ? m_pTarget->GetElementType() : kElementPlain;
}

void CFMElementCommonProxy::AddPropertyPages(CPropertyPageSink& sheet)
{
    if (m_pTarget)
        m_pTarget->AddPropertyPages(sheet);
}

int CFMElementCommonProxy::GetImageIndex()
{
    return m_pTarget ? m_pTarget->GetImageIndex() : 0;
}

CAIItemValue* CFMElementCommonProxy::FindValue(int itemId)
{
    // The own list holds the instance values and goes first; any other item's value is found at
    // the target.
    if (CAIItemValue* own = CFMElement::FindValue(itemId))
        return own;
    return m_pTarget ? m_pTarget->FindValue(itemId) : nullptr;
}

void CFMElementCommonProxy::RemoveValue(CAIItemValue* v)
{
    // The own list is tried first whatever the value's item: during an item's
    // destruction the item can no longer say whether it is an instance item.
    if (!RemoveOwnValue(v) && m_pTarget)
        m_pTarget->RemoveValue(v);
}

void CFMElementCommonProxy::AddValue(CAIItemValue* v)
{
    // A value without an item does not count as an instance value and goes to the target.
    if (BelongsToInstance(v) || !m_pTarget)
        AddOwnValue(v);
    else
        m_pTarget->AddValue(v);
}

const CAIItemValueList& CFMElementCommonProxy::GetValues()
{
    // Gives the target's values only; the proxy's own instance values are reached through
    // GetOwnValues.
    return m_pTarget ? m_pTarget->GetValues() : m_values;
}

CFMElement* CFMElementCommonProxy::GetValueOwner(int itemId)
{
    if (itemId >= 0 && m_pDocument) {
        CAIItem* item = m_pDocument->FindAIItemById(itemId);
        if (item && item->IsInstanceItem())
            return this;
    }
    // The -1 skips the item lookup further down a chain of proxies, so the end of the chain
    // answers. For a proxy of feature F, an instance item's id gives the proxy and another id
    // gives F.
    return m_pTarget ? m_pTarget->GetValueOwner(-1) : this;
}

bool CFMElementCommonProxy::Represents(const CFMElement* e) const
{
    // Follows the chain: a proxy of a proxy of F represents itself, the proxy between and F.
    return e == this || (m_pTarget && m_pTarget->Represents(e));
}

bool CFMElementCommonProxy::ContainsChild(const CFMElement* e)
{
    SyncChildren();
    return m_children.Contains(e);
}

CFMElement* CFMElementCommonProxy::FindChildFor(const CFMElement* e) const
{
    // Searches the children as they stand, without a sync, unlike ContainsChild. Only the direct
    // target is compared, not the whole chain.
    for (CFMElement* child : m_children)
        if (child->IsProxy() && static_cast<CFMElementCommonProxy*>(child)->m_pTarget == e)
            return child;
    return nullptr;
}

void CFMElementCommonProxy::SyncChildren()
{
    // A proxy without a document keeps its children as stored.
    if (m_pDocument)
        CFMMirrorSync(*m_pDocument).Run(this);
}
