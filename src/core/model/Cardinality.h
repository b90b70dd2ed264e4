#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How often an element may occur: [minimum..maximum], -1 standing for "*".
class CFMCardinality {
public:
    static constexpr int32_t kStar = -1;

    CFMCardinality() = default;
    CFMCardinality(int32_t minimum, int32_t maximum) : m_min(minimum), m_max(maximum) {}
    virtual ~CFMCardinality() = default;
    CFMCardinality(const CFMCardinality&) = default;
    CFMCardinality& operator=(const CFMCardinality&) = default;

    int32_t GetMin() const { return m_min; }
    int32_t GetMax() const { return m_max; }
    void Set(int32_t minimum, int32_t maximum)
    {
        m_min = minimum;
        m_max = maximum;
    }

    // Reads each bound as "*" or a leading integer ("3x" reads 3). Stores both
    // bounds only when both texts read; otherwise leaves the cardinality as it was.
    bool ParseCardinality(std::string_view minText, std::string_view maxText);

    bool IsValid() const;
    bool IsMandatory() const { return m_min >= 1; }
    bool Contains(int32_t n) const;
    std::string ToString() const;

    bool operator==(const CFMCardinality& other) const { return m_min == other.m_min && m_max == other.m_max; }

private:
    int32_t m_min = 0;
    int32_t m_max = 1;
};
