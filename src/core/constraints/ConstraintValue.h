#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFeaturePathIndex;
class CFMDoc;
class CFMElement;
class CSelectableAIItem;

// What every operand of one rule shares: where paths are looked up and the
// instance and binding times they are read for.
struct CConstraintContext {
    CFMDoc* m_pDocument = nullptr;
    int32_t m_instanceId = -1;  // -1: no instance (the syntax check)
    int32_t m_bindingItemId = -1;
    CFMElement* m_pRoot = nullptr;
    uint32_t m_instanceOption = 0;  // the instance's binding time, 0 for none
    // Optional: answers path lookups faster, with the same results.
    CFeaturePathIndex* m_pPaths = nullptr;
};

// An operand of a rule while the parser reads it: its truth value and the
// bookkeeping of binding times that decides whether the rule is settled for
// the instance yet.
class CConstraintValue {
public:
    CConstraintValue() = default;
    explicit CConstraintValue(const CConstraintContext& context) : m_context(context) {}

    // The operand a right-hand side starts from: the same context, nothing else.
    CConstraintValue Fresh() const { return CConstraintValue(m_context); }

    // Gives the operand the value of the path; false when the path names no
    // element.
    bool Resolve(const std::string& path);

    void And(const CConstraintValue& b);
    void Or(const CConstraintValue& b);
    void Implies(const CConstraintValue& b);
    void Xor(const CConstraintValue& b);
    void Not() { m_value = !m_value; }

    bool GetValue() const { return m_value; }
    const CFMElement* GetLatestElement() const { return m_pLatestElement; }
    uint32_t GetLatestOption() const { return m_latestOption; }
    // Features bound later than the instance that can still change the value.
    const std::vector<CFMElement*>& GetLaterBound() const { return m_laterBound; }
    const CConstraintContext& GetContext() const { return m_context; }

private:
    int Compare(uint32_t a, uint32_t b) const;
    const CSelectableAIItem* BindingItem() const;
    void TakeTimeOf(const CConstraintValue& b);
    void KeepLaterTime(const CConstraintValue& b);
    void KeepEarlierTime(const CConstraintValue& b);
    void Merge(const CConstraintValue& b);
    // The list rule of the three operators with a deciding operand: the left
    // side decides alone when its value is `leftDecides` and it lists nothing;
    // otherwise the right side decides alone when its value is
    // `rightDecides` and it lists nothing.
    void SettleList(const CConstraintValue& b, bool leftDecides, bool rightDecides);

    CConstraintContext m_context;
    bool m_value = false;
    uint32_t m_latestOption = 0;
    CFMElement* m_pLatestElement = nullptr;
    std::vector<CFMElement*> m_laterBound;
};
