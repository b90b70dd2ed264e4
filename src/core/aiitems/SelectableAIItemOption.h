#pragma once

#include <cstdint>
#include <string>

#include "core/framework/Object.h"

// Diagram shape codes of an option.
enum : int {
    kShapeNone = 0,
    kShapeDiamondFull = 1,
    kShapeCircleFull = 2,
    kShapeArrowFull = 3,
    kShapeDiamondEmpty = 4,
    kShapeCircleEmpty = 5,
    kShapeArrowEmpty = 6,
};

// One entry of a selectable item's ordered list of options.
class CSelectableAIItemOption : public CObject {
    TESSEL_DECLARE_SERIAL(CSelectableAIItemOption)

public:
    CSelectableAIItemOption() = default;
    // Copies name and shape; the copy is a new option with key 0 and no handle.
    CSelectableAIItemOption(const CSelectableAIItemOption& other);

    void GetName(std::string& out) const { out = m_name; }
    void SetName(const std::string& text) { m_name = text; }
    int GetShape() const { return m_shape; }
    void SetShape(int code) { m_shape = code; }
    // The pairing key: while the options page edits copies, the handle of the
    // option a copy came from; in the file, the number values find it by.
    uint32_t GetKey() const { return m_key; }
    void SetKey(uint32_t key) { m_key = key; }

    void Serialize(CArchive& ar) override;

    // The number by which values refer to the option; given by the item when the
    // option enters its list, never 0, unchanged while it stays there.
    uint32_t GetHandle() const { return m_handle; }

private:
    friend class CSelectableAIItem;
    std::string m_name;
    uint32_t m_key = 0;
    int32_t m_shape = kShapeNone;
    uint32_t m_handle = 0;
};
