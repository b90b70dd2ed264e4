#pragma once

#include "core/model/FMElement.h"

// Stands, below a reference, for one element of the referenced concept. Names,
// cardinality, type and pages come from the target, so the concept is edited in
// one place; instance counts are kept on the proxy itself, per occurrence.
class CFMElementCommonProxy : public CFMElement, public IntrusiveHook<CFMProxyTargetTag> {
    TESSEL_DECLARE_SERIAL(CFMElementCommonProxy)

public:
    CFMElementCommonProxy() = default;
    // Stands for `target`, in its document; the mirror is built when the
    // children are listed.
    explicit CFMElementCommonProxy(CFMElement* target);
    ~CFMElementCommonProxy() override;

    const CFMElementList& GetChildren() override;
    CFMCardinality* GetCardinality() override;
    void SetCardinality(const CFMCardinality& c) override;
    void GetName(std::string& out) override;
    void GetDisplayName(std::string& out) override;
    void SetName(const std::string& text) override;
    int GetElementType() const override;
    void AddPropertyPages(CPropertyPageSink& sheet) override;
    int GetImageIndex() override;
    void GetFullName(std::string& out) override { AppendPathNames(out, true); }
    CAIItemValue* FindValue(int itemId) override;
    void RemoveValue(CAIItemValue* v) override;
    void AddValue(CAIItemValue* v) override;
    const CAIItemValueList& GetValues() override;
    CFMElement* GetValueOwner(int itemId) override;
    bool IsProxy() const override { return true; }
    void Serialize(CArchive& ar) override;
    void ForgetLinks() override;
    bool Represents(const CFMElement* e) const override;
    void DetachInto(CEditStep& step) override;

    virtual bool ContainsChild(const CFMElement* e);
    virtual void SetTarget(CFMElement* target);
    virtual CFMElement* GetTarget() const { return m_pTarget; }
    // The element at the end of the chain of targets from `e`: the one whose
    // subtree a proxy mirrors, the concept a reference places; `e` itself
    // when it is no proxy.
    static CFMElement* EndOfChain(CFMElement* e)
    {
        while (e && e->IsProxy())
            e = static_cast<CFMElementCommonProxy*>(e)->GetTarget();
        return e;
    }
    static const CFMElement* EndOfChain(const CFMElement* e) { return EndOfChain(const_cast<CFMElement*>(e)); }
    virtual CFMElement* FindChildFor(const CFMElement* e) const;
    // Brings the own children in line with the target's: drops proxies whose
    // element left the target and appends proxies for the target's new
    // children, each with the whole mirror of its element's subtree. Nothing
    // changes when the document's references expand beyond its limit.
    virtual void SyncChildren();

    void FreeDetached() override;
    // Records the proxy's place in its target's list as taken just now, for
    // a proxy that took its target before it came into the document.
    void RecordRegistration(CEditStep& step);

private:
    friend class CFMElement;
    friend class CFMMirrorSync;
    void Unregister();

    CFMElement* m_pTarget = nullptr;
    // The document's model version when the mirror was last brought up to
    // date (0: never).
    uint64_t m_syncedAt = 0;
    bool m_bSyncing = false;
};
