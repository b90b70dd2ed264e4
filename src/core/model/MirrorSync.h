#pragma once

#include "core/CoreInternal.h"

#include <cstdint>
#include <vector>

class CFMDoc;
class CFMElement;
class CFMElementCommonProxy;

// Brings a proxy's mirror up to date as one listing of its children does:
// first the proxy's target, when that is a proxy whose mirror is out of date,
// then the proxy's own children, where every new child gets the whole mirror
// of its element's subtree. Works with a stack of its own, since a mirror can
// be deeper than the call stack, and brings each proxy up to date once per
// model version, so the work is linear in the proxies it makes and compares.
//
// Nothing is made when the document's references, fully expanded, pass the
// document's limit: the run stops before its first new proxy and the document
// counts a refused listing.
class CFMMirrorSync {
public:
    explicit CFMMirrorSync(CFMDoc& doc) : m_doc(doc) {}
    CFMMirrorSync(const CFMMirrorSync&) = delete;
    CFMMirrorSync& operator=(const CFMMirrorSync&) = delete;

    void Run(CFMElementCommonProxy* proxy);

private:
    struct Frame {
        Frame(CFMElementCommonProxy* p, CFMElementCommonProxy* up) : proxy(p), parent(up) {}

        CFMElementCommonProxy* proxy;
        // The proxy that takes `proxy` as its new child once its mirror is
        // built; null for a proxy that stood in the document already.
        CFMElementCommonProxy* parent;
        // False below a proxy that is not in the document yet: the reference
        // of an insertion whose sheet is still open.
        bool inDocument = true;
        bool targetReady = false;
        bool compared = false;
        uint64_t comparedAt = 0;
        std::vector<CFMElement*> missing;
        std::size_t next = 0;
    };

    bool IsOutOfDate(const CFMElementCommonProxy* proxy) const;
    void Push(CFMElementCommonProxy* proxy, CFMElementCommonProxy* parent);
    bool Step();
    void Compare(Frame& frame);
    void Finish();
    void Abandon();

    CFMDoc& m_doc;
    std::vector<Frame> m_stack;
    bool m_bMayBuild = false;
};
