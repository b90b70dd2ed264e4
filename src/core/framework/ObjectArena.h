#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

// Memory for the objects one load reads, taken in large chunks in file order
// rather than one allocation per object: reading touches them in that order,
// and freeing them gives back a few chunks instead of a million blocks.
//
// An object made here is freed by `delete` like any other (CObject's
// operator delete tells the two apart); its memory returns with the arena's
// chunks once the arena's holder has let go and every object made in it is
// gone, whoever deletes them, in any order.
class CObjectArena {
    struct LetGo {
        void operator()(CObjectArena* arena) const { arena->Drop(); }
    };

public:
    // The holder's hold on an arena: letting go of it leaves the arena to the
    // objects made in it, if any are left.
    using Hold = std::unique_ptr<CObjectArena, LetGo>;
    static Hold Create();

    // Room for an object of `size` bytes, aligned for any type.
    void* Allocate(std::size_t size);
    // The object of `size` bytes at `p`, made by Allocate of some arena, is gone.
    static void Release(void* p, std::size_t size);
    // The memory of arenas that are gone, kept for the next ones.
    static std::size_t PooledBytes();

    CObjectArena(const CObjectArena&) = delete;
    CObjectArena& operator=(const CObjectArena&) = delete;

private:
    CObjectArena() = default;
    ~CObjectArena();
    void Drop();
    void AddChunk();

    std::vector<void*> m_chunks;
    char* m_next = nullptr;
    char* m_end = nullptr;
    // The holder and every live object.
    std::atomic<std::size_t> m_holds{1};
};
