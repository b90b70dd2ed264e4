/*
 * Implements a node of the feature model: its links, name, cardinality and AI item values, and the
 * search for elements by name or dotted path. Edits of these fields pass the old and new state to
 * the document's open step, if there is one, so that they can be replayed. The values stand in a
 * list, beside which FindValue may build an index by item id that the methods changing the list
 * must keep true or drop. An element leaves the model through DetachInto, and FreeDetached later
 * destroys it.
 */
#include "core/model/FMElement.h"

#include <algorithm>
#include <cctype>

#include "core/aiitems/AIItem.h"
#include "core/aiitems/AIItemValue.h"
#include "core/document/FMDoc.h"
#include "core/framework/Archive.h"
#include "core/history/EditChanges.h"
#include "core/model/FMElementCommonProxy.h"

TESSEL_IMPLEMENT_SERIAL(CFMElement, CObject, 1)

namespace {

std::string Trimmed(std::string_view s)
{
    // The cast is needed because isspace is undefined for negative char values, which bytes
    // outside ASCII can have.
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

// The first match in candidate order wins, so equal names at one level are not reported as
// ambiguous here, unlike in a search by bare name.
CFMElement* CandidateNamed(CFMElement* current, const std::string& name)
{
    CFMElementVector candidates;
    current->CollectPathCandidates(candidates);
    for (CFMElement* candidate : candidates)
        if (candidate->Name() == name)
            return candidate;
    return nullptr;
}

// A name without dots: the one element of that name in the subtree, if only
// one has it. Proxies other than references take no part, unless the search
// starts at a proxy.
CFMElement* FindByBareName(CFMElement& top, const std::string& name, bool bFirstIsSelf)
{
    CFMElementVector all;
    // With bFirstIsSelf the top element counts as a match too, so a descendant that bears its name
    // makes the name ambiguous.
    if (bFirstIsSelf)
        all.push_back(&top);
    top.CollectDescendants(all);
    CFMElement* found = nullptr;
    for (CFMElement* e : all) {
        const bool takesPart = !e->IsProxy() || e->GetElementType() == kElementReference || top.IsProxy();
        if (!takesPart || e->Name() != name)
            continue;
        if (found)
            return nullptr;  // the bare name is ambiguous
        found = e;
    }
    return found;
}

// Parts of a dotted path, each among the candidates below the one before.
CFMElement* FollowPath(CFMElement& top, const std::vector<std::string>& parts, bool bFirstIsSelf)
{
    // For "A.B.C" with bFirstIsSelf, A must be the top's stored name and the walk starts at B;
    // without it, A is already looked up among the top's candidates. A part without a match makes
    // current null, which ends the loop and is the result.
    std::size_t k = 0;
    if (bFirstIsSelf) {
        if (parts[0] != top.GetNameField())
            return nullptr;
        k = 1;
    }
    CFMElement* current = &top;
    for (; k < parts.size() && current; ++k)
        current = CandidateNamed(current, parts[k]);
    return current;
}

}  // namespace

CFMElement::~CFMElement()
{
    // The proxies lose their target first, so that their own destructors do not reach into this
    // element's list once it is gone.
    for (CFMElementCommonProxy* proxy : m_proxies)
        proxy->m_pTarget = nullptr;
    m_proxies.RemoveAll();
    m_pValueIndex.reset();
    // Each value is unlinked before it is deleted, so the list never holds a destroyed value and
    // the loop ends when front gives null.
    while (CAIItemValue* value = m_values.front()) {
        m_values.Remove(value);
        delete value;
    }
}

void CFMElement::ForgetLinks()
{
    m_pValueIndex.reset();
    m_values.RemoveAll();
    m_children.RemoveAll();
    m_pParent = nullptr;
}

void CFMElement::SerializeBody(CArchive& ar)
{
    // The order of the calls is the record's layout: values, minimum, maximum, children, name,
    // parent. It serves loading and storing alike, so moving a call changes what is read from
    // existing files.
    ar.ObjectList<CAIItemValue>(
        m_values, [this, &ar](CAIItemValue* v) { return ClaimValue(ar, v); }, "an element's value list");
    int32_t minimum = m_cardinality.GetMin();
    int32_t maximum = m_cardinality.GetMax();
    ar.Int32(minimum);
    ar.Int32(maximum);
    m_cardinality.Set(minimum, maximum);
    ar.ObjectList<CFMElement>(
        m_children, [this](CFMElement* c) { return m_children.AddTail(c); }, "an element's children list");
    ar.String(m_name);
    ar.Object(m_pParent);
}

// A value stands in one element's list at most, so one that another element
// listed already is refused here, with its own message.
bool CFMElement::ClaimValue(CArchive& ar, CAIItemValue* v)
{
    // A value that is in an element's list, but not in this one, must be in another's. One already
    // listed here passes this test and is turned down by AddOwnValue instead.
    if (v->IsInElementList() && !m_values.Contains(v))
        ar.Fail("a value is held by two elements");
    if (!AddOwnValue(v))
        return false;
    v->SetOwner(this);
    return true;
}

namespace {

CEditStep* RecordingOf(const CFMDoc* doc)
{
    return doc ? const_cast<CFMDoc*>(doc)->Recording() : nullptr;
}

void RecordParent(CEditStep* step, CFMElement* e, CFMElement* before, CFMElement* after)
{
    RecordField<CFMElement*>(
        step, [e](CFMElement* const& p) { e->SetParentField(p); }, before, after);
}

}  // namespace

// A sheet writes into an element of the document directly, sometimes into
// another one than it shows (a reference's name is its concept's).
CEditStep* CFMElement::RecordingOfListed() const
{
    // An element outside the document's list gets no step, so changes made while it is being built
    // are not recorded.
    return m_pDocument && m_pDocument->GetElements().Contains(this) ? m_pDocument->Recording() : nullptr;
}

void CFMElement::SetCardinality(const CFMCardinality& c)
{
    // Recorded before the assignment, because the old value is taken from the field itself.
    RecordField<CFMCardinality>(
        RecordingOfListed(), [this](const CFMCardinality& v) { m_cardinality = v; }, m_cardinality, c);
    m_cardinality = c;
    if (m_pDocument)
        m_pDocument->NamesChanged();
}

void CFMElement::SetName(const std::string& text)
{
    RecordField<std::string>(
        RecordingOfListed(), [this](const std::string& v) { m_name = v; }, m_name, text);
    m_name = text;
    if (m_pDocument)
        m_pDocument->NamesChanged();
}

void CFMElement::AddChild(CFMElement* e, bool bSetParent)
{
    // New children go to the front of the list. For one that is listed already nothing is recorded
    // and its parent stays as it is.
    if (!e || !m_children.AddHead(e))
        return;
    CEditStep* step = RecordingOf(m_pDocument);
    RecordLinked(step, m_children, e);
    if (m_pDocument)
        m_pDocument->ModelChanged();
    if (bSetParent) {
        RecordParent(step, e, e->m_pParent, this);
        e->m_pParent = this;
    }
}

void CFMElement::AppendMirrorChild(CFMElement* e)
{
    // Mirror children go to the end, unlike those of AddChild, so they keep the order in which
    // they are appended.
    if (!e || !m_children.AddTail(e))
        return;
    CEditStep* step = RecordingOf(m_pDocument);
    RecordLinked(step, m_children, e);
    RecordParent(step, e, e->m_pParent, this);
    e->m_pParent = this;
}

void CFMElement::RemoveChild(CFMElement* e, bool bClearParent)
{
    CEditStep* step = RecordingOf(m_pDocument);
    // Removes and records in one call; if the child was not in the list, neither the parent field
    // nor the model's version is touched.
    if (!RemoveRecorded(step, m_children, e))
        return;
    if (m_pDocument)
        m_pDocument->ModelChanged();
    if (bClearParent) {
        RecordParent(step, e, e->m_pParent, nullptr);
        e->m_pParent = nullptr;
    }
}

// Does not take the element out of the former parent's children. A caller that moves an element
// has to call RemoveChild on that parent as well.
void CFMElement::SetParent(CFMElement* p, bool bRegister)
{
    RecordParent(RecordingOf(m_pDocument), this, m_pParent, p);
    m_pParent = p;
    if (bRegister && p)
        p->AddChild(this, true);
}

// Once freed from the step, the values go with the element; the items they
// name may be gone by then.
void CFMElement::DetachValuesFromItems(CEditStep& step)
{
    // Only the items' chains change here. The element's own list stays whole, which keeps this
    // loop valid and lets the values remain with the element.
    for (CAIItemValue* value : m_values)
        if (value->GetItem())
            RemoveRecorded(&step, value->GetItem()->EditableValueChain(), value);
}

void CFMElement::DetachInto(CEditStep& step)
{
    DetachValuesFromItems(step);
    RecordOwned(
        step, [this] { FreeDetached(); }, COwnedObject::When::Applied);
}

void CFMElement::FreeDetached()
{
    // Clearing the item pointers first keeps the values' destruction away from items that may no
    // longer exist. The element deletes itself, so nothing may use it after this call.
    for (CAIItemValue* value : m_values)
        value->SetItem(nullptr);
    delete this;
}

void CFMElement::GetPathFromRoot(CFMElementVector& list)
{
    list.clear();
    // Climbs through the virtual GetParent, so a class that answers differently for its parent
    // shapes the path; the list is gathered from the bottom up and then turned round.
    for (CFMElement* e = this; e; e = e->GetParent())
        list.push_back(e);
    std::reverse(list.begin(), list.end());
}

void CFMElement::GetFullName(std::string& out)
{
    AppendPathNames(out, false);
}

void CFMElement::AppendPathNames(std::string& out, bool bWithReferences)
{
    CFMElementVector path;
    GetPathFromRoot(path);
    // A feature "Engine" in a group below the root feature "Car" gives "Car.Engine". The flag, not
    // the text in out, decides about the dot, so names are added directly behind text that out
    // already holds.
    bool first = true;
    for (CFMElement* e : path) {
        const int type = e->GetElementType();
        if (type != kElementFeature && !(bWithReferences && type == kElementReference))
            continue;
        if (!first)
            out += '.';
        out += e->Name();
        first = false;
    }
}

namespace {

// Below this many values a scan is as fast as the index.
constexpr std::size_t kValueIndexFrom = 16;

// Asks the item for its present id, so an index entry made under an earlier id is noticed.
bool IsValueOf(const CAIItemValue* value, int32_t itemId)
{
    return value->GetItem() && value->GetItem()->GetId() == itemId;
}

}  // namespace

CAIItemValue* CFMElement::FindValue(int itemId)
{
    // A missing id is final here, without a scan, which is why values that join must be entered
    // into an existing index. An entry whose item has changed its id drops the index, and the
    // search goes on below.
    if (m_pValueIndex) {
        auto it = m_pValueIndex->find(itemId);
        if (it == m_pValueIndex->end())
            return nullptr;
        if (IsValueOf(it->second, itemId))
            return it->second;
        m_pValueIndex.reset();
    }
    // With 15 values the list is scanned; from 16 on the index is built.
    if (m_values.size() < kValueIndexFrom) {
        for (CAIItemValue* value : m_values)
            if (IsValueOf(value, itemId))
                return value;
        return nullptr;
    }
    m_pValueIndex = std::make_unique<std::unordered_map<int32_t, CAIItemValue*>>();
    m_pValueIndex->reserve(m_values.size());
    // emplace keeps the entry that is there, so of several values of one item the first in the
    // list is found, as in the scan.
    for (CAIItemValue* value : m_values)
        if (value->GetItem())
            m_pValueIndex->emplace(value->GetItem()->GetId(), value);
    auto it = m_pValueIndex->find(itemId);
    return it == m_pValueIndex->end() ? nullptr : it->second;
}

// The first of the list's values of an item stays the one found, as by a scan.
bool CFMElement::AddOwnValue(CAIItemValue* v)
{
    if (!m_values.AddTail(v))
        return false;
    if (m_pValueIndex && v->GetItem())
        m_pValueIndex->emplace(v->GetItem()->GetId(), v);
    return true;
}

// Another value of the same item may stand behind the one that leaves: the
// index is made again when next needed.
bool CFMElement::RemoveOwnValue(const CAIItemValue* v)
{
    if (!m_values.Remove(v))
        return false;
    m_pValueIndex.reset();
    return true;
}

// A new value has entered the index already, through AddValue.
void CFMElement::ValueJoinedItem(CAIItemValue* v)
{
    if (!m_pValueIndex || !v->GetItem())
        return;
    const int32_t id = v->GetItem()->GetId();
    // The id is looked up first because it is cheap; the list is then asked so that no value of
    // another element enters the index.
    if (!m_pValueIndex->contains(id) && m_values.Contains(v))
        m_pValueIndex->emplace(id, v);
}

void CFMElement::ValueLeavesItem(const CAIItemValue* v)
{
    if (m_pValueIndex && m_values.Contains(v))
        m_pValueIndex.reset();
}

void CFMElement::CollectDescendantsOfType(CFMElementVector& list, int type)
{
    // Parents come before their descendants, in list order. The walk reads the stored children and
    // not GetChildren, so it does not itself bring a mirror up to date.
    for (CFMElement* child : m_children) {
        if (child->GetElementType() == type)
            list.push_back(child);
        child->CollectDescendantsOfType(list, type);
    }
}

void CFMElement::CollectDescendants(CFMElementVector& list)
{
    for (CFMElement* child : m_children) {
        list.push_back(child);
        child->CollectDescendants(list);
    }
}

CFMElement* CFMElement::FindByPath(const std::string& path, bool bFirstIsSelf)
{
    // A dot decides the kind of search: a bare name may lie at any depth but must be unique, while
    // a path is followed step by step.
    if (path.find('.') == std::string::npos)
        return FindByBareName(*this, path, bFirstIsSelf);
    return FollowPath(*this, SplitPath(path), bFirstIsSelf);
}

std::vector<std::string> CFMElement::SplitPath(const std::string& path)
{
    // " A . B" gives "A" and "B", and "A..B" keeps an empty part between them. The last part is
    // added after the loop, so there is at least one, and FollowPath may read parts[0].
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t dot; (dot = path.find('.', start)) != std::string::npos; start = dot + 1)
        parts.push_back(Trimmed(std::string_view(path).substr(start, dot - start)));
    parts.push_back(Trimmed(std::string_view(path).substr(start)));
    return parts;
}

void CFMElement::CollectPathCandidates(CFMElementVector& candidates)
{
    // Uses GetChildren, so a proxy lists its current mirror. Groups are opened one level only: a
    // member is a candidate whatever its type.
    for (CFMElement* child : GetChildren()) {
        const int type = child->GetElementType();
        if (type == kElementFeature || type == kElementReference) {
            candidates.push_back(child);
        } else if (type == kElementGroup) {
            for (CFMElement* member : child->GetChildren())
                candidates.push_back(member);
        }
    }
}
