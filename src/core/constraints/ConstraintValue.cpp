/*
 * Keeps the state of a rule's operands while they are combined. Resolve turns a path into a truth
 * value, a latest binding time and a list of elements bound later than the instance, and each
 * operator folds its right operand into the left one. And, Or and Implies choose the time and
 * settle the list by the operands' old values, so the new value must be stored last.
 */
#include "core/constraints/ConstraintValue.h"

#include <algorithm>

#include "core/aiitems/AIItemValue.h"
#include "core/aiitems/SelectableAIItem.h"
#include "core/constraints/FeaturePathIndex.h"
#include "core/document/FMDoc.h"

const CSelectableAIItem* CConstraintValue::BindingItem() const
{
    if (!m_context.m_pDocument || m_context.m_bindingItemId == -1)
        return nullptr;
    const CAIItem* item = m_context.m_pDocument->FindAIItemById(m_context.m_bindingItemId);
    return item && item->GetType() == kAIItemSelectable ? static_cast<const CSelectableAIItem*>(item) : nullptr;
}

// The callers read 1 as a being earlier than b and -1 as a being later. Without a selectable
// binding item the result is 0, which replaces no time already set.
int CConstraintValue::Compare(uint32_t a, uint32_t b) const
{
    const CSelectableAIItem* scale = BindingItem();
    return scale ? scale->CompareOptions(a, b) : 0;
}

bool CConstraintValue::Resolve(const std::string& path)
{
    m_value = false;
    CFMElement* root = m_context.m_pRoot;
    if (!m_context.m_pDocument || !root)
        return false;
    CFMElement* element = m_context.m_pPaths ? m_context.m_pPaths->Find(root, path) : root->FindByPath(path, true);
    if (!element)
        return false;
    // Without an instance it is enough that the element exists; no count or time is read.
    if (m_context.m_instanceId == -1)
        return true;

    // Only a count of exactly 1 makes the operand true: a missing count stays -1, and a count of 2
    // gives false as well.
    int count = -1;
    if (CAIItemValue* inclusion = element->FindValue(m_context.m_instanceId))
        inclusion->GetInt(count);

    CAIItemValue* time = m_context.m_bindingItemId != -1 ? element->FindValue(m_context.m_bindingItemId) : nullptr;
    if (time && BindingItem()) {
        int chosen = 0;
        time->GetInt(chosen);
        const auto option = static_cast<uint32_t>(chosen);
        // Option 0 never becomes the latest time, yet its element can still enter the later-bound
        // list below.
        if ((m_latestOption == 0 || Compare(m_latestOption, option) == 1) && option != 0) {
            m_latestOption = option;
            m_pLatestElement = element;
        }
        if (Compare(m_context.m_instanceOption, option) == 1 &&
            std::find(m_laterBound.begin(), m_laterBound.end(), element) == m_laterBound.end())
            m_laterBound.insert(m_laterBound.begin(), element);
    }
    m_value = count == 1;
    return true;
}

void CConstraintValue::TakeTimeOf(const CConstraintValue& b)
{
    m_latestOption = b.m_latestOption;
    m_pLatestElement = b.m_pLatestElement;
}

// An option compares as earlier than none, so b's none replaces a's option.
void CConstraintValue::KeepLaterTime(const CConstraintValue& b)
{
    if (m_latestOption == 0 || Compare(m_latestOption, b.m_latestOption) == 1)
        TakeTimeOf(b);
}

void CConstraintValue::KeepEarlierTime(const CConstraintValue& b)
{
    if (m_latestOption == 0 || Compare(m_latestOption, b.m_latestOption) == -1)
        TakeTimeOf(b);
}

// A list never holds an element twice, so each of b's elements is looked for
// among a's own only, not among those appended from b: a long chain combined
// from the right merges its growing list into one element's list each time.
void CConstraintValue::Merge(const CConstraintValue& b)
{
    // Kept as an offset because push_back may reallocate and invalidate iterators.
    const auto own = static_cast<std::ptrdiff_t>(m_laterBound.size());
    for (CFMElement* element : b.m_laterBound)
        if (std::find(m_laterBound.begin(), m_laterBound.begin() + own, element) == m_laterBound.begin() + own)
            m_laterBound.push_back(element);
}

void CConstraintValue::SettleList(const CConstraintValue& b, bool leftDecides, bool rightDecides)
{
    const bool leftSettles = m_value == leftDecides && m_laterBound.empty();
    const bool rightSettles = b.m_value == rightDecides && b.m_laterBound.empty();
    // In L & E with E false and nothing listed for E, the result is final whatever L becomes, so L
    // is dropped.
    if (leftSettles || rightSettles)
        m_laterBound.clear();
    else
        Merge(b);
}

void CConstraintValue::And(const CConstraintValue& b)
{
    const bool a = m_value;
    // Either of two false operands is enough, so the earlier time counts. A single false operand
    // decides with its own time, and two true ones need the later time.
    if (!a && !b.m_value)
        KeepEarlierTime(b);
    else if (a && !b.m_value)
        TakeTimeOf(b);
    else if (a && b.m_value)
        KeepLaterTime(b);
    SettleList(b, false, false);
    m_value = a && b.m_value;
}

void CConstraintValue::Or(const CConstraintValue& b)
{
    const bool a = m_value;
    if (a && b.m_value)
        KeepEarlierTime(b);
    else if (!a && b.m_value)
        TakeTimeOf(b);
    else if (!a && !b.m_value)
        KeepLaterTime(b);
    SettleList(b, true, true);
    m_value = a || b.m_value;
}

void CConstraintValue::Implies(const CConstraintValue& b)
{
    const bool a = m_value;
    // Follows Or with the left value inverted: a false premise counts like a true operand there.
    if (!a && b.m_value)
        KeepEarlierTime(b);
    else if (a && b.m_value)
        TakeTimeOf(b);
    else if (a && !b.m_value)
        KeepLaterTime(b);
    SettleList(b, false, true);
    m_value = !a || b.m_value;
}

void CConstraintValue::Xor(const CConstraintValue& b)
{
    // Neither operand can decide an exclusive or alone, so both lists are kept whatever the
    // values.
    KeepLaterTime(b);
    Merge(b);
    m_value = m_value != b.m_value;
}
