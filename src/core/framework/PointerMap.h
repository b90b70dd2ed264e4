#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// A map from pointers to small values with open addressing, for the passes that
// look up every object of a large document once or twice (the writer's object
// indexes, the loader's structure checks). Unlike a node-based map it makes no
// allocation per entry, and a lookup touches one cache line. There is no
// erase; the map lives for one pass.
template <class Value>
class PointerMap {
public:
    explicit PointerMap(std::size_t expected = 0) { Grow(expected * 2 < 16 ? 16 : expected * 2); }

    std::size_t size() const { return m_size; }

    Value* Find(const void* key)
    {
        Slot& slot = m_slots[IndexFor(key)];
        return slot.key ? &slot.value : nullptr;
    }

    const Value* Find(const void* key) const
    {
        const Slot& slot = m_slots[IndexFor(key)];
        return slot.key ? &slot.value : nullptr;
    }

    // Inserts `value` unless the key is present; says whether it inserted and
    // gives the value that is now stored.
    std::pair<Value*, bool> Insert(const void* key, Value value)
    {
        Slot* slot = &SlotFor(key);
        if (slot->key)
            return {&slot->value, false};
        if ((m_size + 1) * 2 > m_slots.size()) {
            Grow(m_slots.size() * 2);
            slot = &SlotFor(key);
        }
        slot->key = key;
        slot->value = std::move(value);
        ++m_size;
        return {&slot->value, true};
    }

    Value& operator[](const void* key) { return *Insert(key, Value{}).first; }

private:
    struct Slot {
        const void* key = nullptr;
        Value value{};
    };

    std::size_t IndexFor(const void* key) const
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = (reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> m_shift;
        while (m_slots[i].key && m_slots[i].key != key)
            i = (i + 1) & mask;
        return i;
    }

    Slot& SlotFor(const void* key) { return m_slots[IndexFor(key)]; }

    void Grow(std::size_t capacity)
    {
        std::size_t power = 16;
        m_shift = 60;
        while (power < capacity) {
            power *= 2;
            --m_shift;
        }
        std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(power));
        for (Slot& slot : old)
            if (slot.key)
                SlotFor(slot.key) = std::move(slot);
    }

    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
    int m_shift = 60;  // 64 minus the bits of the capacity: the hash takes the product's top bits
};
