#pragma once

// How an AI item appears in feature diagrams. The drawing reads only the first
// flag; the second is kept with the item and edited on its General page.
struct CAIItemDiagramFlags {
    bool m_bShowValueNearFeature = false;
    bool m_bShowValueAtGroup = false;
    bool operator==(const CAIItemDiagramFlags&) const = default;
};
