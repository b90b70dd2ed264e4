#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

#include "core/framework/Archive.h"
#include "core/framework/ObjectArena.h"

namespace {

// A chain of records, each naming the next.
class CArenaTestNode : public CObject {
    TESSEL_DECLARE_SERIAL(CArenaTestNode)

public:
    void Serialize(CArchive& ar) override
    {
        ar.Int32(m_value);
        ar.Object(m_pNext);
    }

    int32_t m_value = 0;
    CArenaTestNode* m_pNext = nullptr;
};

TESSEL_IMPLEMENT_SERIAL(CArenaTestNode, CObject, 1)

const CRuntimeClass* FindArenaTestClass(std::string_view name)
{
    return name == "CArenaTestNode" ? RUNTIME_CLASS(CArenaTestNode) : nullptr;
}

// The stored form of a chain of `n` nodes valued 0, 1, ...
std::vector<uint8_t> ChainBytes(int n)
{
    std::vector<CArenaTestNode> nodes(n);
    for (int i = 0; i < n; ++i) {
        nodes[i].m_value = i;
        nodes[i].m_pNext = i + 1 < n ? &nodes[i + 1] : nullptr;
    }
    std::vector<uint8_t> bytes;
    CArchive ar(bytes);
    // Each node as an entry of its own, so that the writer does not nest the
    // whole chain.
    for (int i = n - 1; i >= 0; --i)
        ar.WriteObject(&nodes[i]);
    return bytes;
}

// Reads `bytes` into `arena`: the nodes in stream order.
std::vector<CArenaTestNode*> ReadChain(const std::vector<uint8_t>& bytes, CObjectArena* arena)
{
    CArchive ar(bytes, FindArenaTestClass, arena);
    std::vector<CArenaTestNode*> nodes;
    while (ar.Offset() < bytes.size())
        nodes.push_back(static_cast<CArenaTestNode*>(ar.ReadObject(CArenaTestNode::StaticClass())));
    return nodes;
}

void ExpectChain(const std::vector<CArenaTestNode*>& nodes)
{
    const int n = int(nodes.size());
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(nodes[i]->m_value, n - 1 - i);
        EXPECT_EQ(nodes[i]->m_pNext, i == 0 ? nullptr : nodes[i - 1]);
    }
}

// Objects read into an arena are freed one by one, in any order, before or
// after the arena's holder lets go; the memory goes with the last of them
// (the sanitizer build finds a leak or a use after free).
TEST(ObjectArena, ObjectsOutliveTheHoldAndGoInAnyOrder)
{
    // 40,000 nodes take more than one chunk.
    const std::vector<uint8_t> bytes = ChainBytes(40'000);
    for (bool bDropFirst : {false, true}) {
        CObjectArena::Hold hold = CObjectArena::Create();
        std::vector<CArenaTestNode*> nodes = ReadChain(bytes, hold.get());
        ASSERT_EQ(nodes.size(), 40'000u);
        if (bDropFirst)
            hold.reset();
        ExpectChain(nodes);
        std::shuffle(nodes.begin(), nodes.end(), std::mt19937(7));
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (i == nodes.size() / 2)
                hold.reset();
            delete nodes[i];
        }
    }
}

TEST(ObjectArena, ObjectsMadeWithoutAnArenaComeFromTheHeap)
{
    const std::vector<uint8_t> bytes = ChainBytes(3);
    std::vector<CArenaTestNode*> nodes = ReadChain(bytes, nullptr);
    ExpectChain(nodes);
    for (CArenaTestNode* node : nodes)
        delete node;
}

// Documents are read on the analyses' threads too: arenas made, filled and
// emptied side by side share the pool of chunks.
TEST(ObjectArena, ArenasOnSeveralThreads)
{
    const std::vector<uint8_t> bytes = ChainBytes(60'000);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&bytes] {
            for (int round = 0; round < 5; ++round) {
                CObjectArena::Hold hold = CObjectArena::Create();
                std::vector<CArenaTestNode*> nodes = ReadChain(bytes, hold.get());
                EXPECT_EQ(nodes.size(), 60'000u);
                hold.reset();
                for (CArenaTestNode* node : nodes)
                    delete node;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSEL_TEST_WITH_ASAN
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TESSEL_TEST_WITH_ASAN
#endif

#ifdef TESSEL_TEST_WITH_ASAN
// The sanitizer sees into the arena as into the heap.
TEST(ObjectArenaDeathTest, AFreedObjectCannotBeRead)
{
    const std::vector<uint8_t> bytes = ChainBytes(2);
    CObjectArena::Hold hold = CObjectArena::Create();
    std::vector<CArenaTestNode*> nodes = ReadChain(bytes, hold.get());
    delete nodes[0];
    EXPECT_DEATH({ [[maybe_unused]] volatile int32_t value = nodes[0]->m_value; }, "use-after-poison");
    delete nodes[1];
}
#endif

}  // namespace
