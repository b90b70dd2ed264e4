#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Builds archive bytes by hand for the reader's tests, keeping the one index
// counter of class records and objects the way the writer does, so that a
// test names objects by the index New gave them.
class ArchiveTestBytes {
public:
    ArchiveTestBytes& Byte(uint8_t b)
    {
        m_bytes.push_back(b);
        return *this;
    }
    ArchiveTestBytes& Word(uint16_t w) { return Put(&w, sizeof w); }
    ArchiveTestBytes& Int32(int32_t i) { return Put(&i, sizeof i); }
    ArchiveTestBytes& UInt32(uint32_t u) { return Put(&u, sizeof u); }
    ArchiveTestBytes& Float64(double d) { return Put(&d, sizeof d); }
    ArchiveTestBytes& Raw(std::string_view text) { return Put(text.data(), text.size()); }

    ArchiveTestBytes& String(std::string_view text)
    {
        if (text.size() < 0xFF) {
            Byte(uint8_t(text.size()));
        } else if (text.size() < 0xFFFE) {
            Byte(0xFF).Word(uint16_t(text.size()));
        } else {
            Byte(0xFF).Word(0xFFFF).UInt32(uint32_t(text.size()));
        }
        return Raw(text);
    }

    ArchiveTestBytes& Count(std::size_t n)
    {
        if (n < 0xFFFF)
            return Word(uint16_t(n));
        return Word(0xFFFF).UInt32(uint32_t(n));
    }

    ArchiveTestBytes& Null() { return Word(0); }

    // A back-reference to the object (or, in crafted files, class) `index`.
    ArchiveTestBytes& Ref(uint32_t index)
    {
        if (index < 0x7FFF)
            return Word(uint16_t(index));
        return Word(0x7FFF).UInt32(index);
    }

    // The tag of a new object of `className`: a class record the first time
    // the class is met, its class index after. Returns the object's index.
    uint32_t New(const std::string& className, uint16_t schema = 1)
    {
        auto known = m_classes.find(className);
        if (known == m_classes.end()) {
            Word(0xFFFF).Word(schema).Word(uint16_t(className.size())).Raw(className);
            m_classes.emplace(className, m_nextIndex++);
        } else if (known->second < 0x7FFF) {
            Word(uint16_t(0x8000 | known->second));
        } else {
            Word(0x7FFF).UInt32(0x80000000u | known->second);
        }
        return m_nextIndex++;
    }

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    std::size_t Size() const { return m_bytes.size(); }

private:
    ArchiveTestBytes& Put(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
        return *this;
    }

    std::vector<uint8_t> m_bytes;
    std::map<std::string, uint32_t> m_classes;
    uint32_t m_nextIndex = 1;
};
