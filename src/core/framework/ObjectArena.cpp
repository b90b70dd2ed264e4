#include "core/framework/ObjectArena.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>

namespace {

// Chunks are aligned to their size, so an object finds the header of its
// chunk, and through it its arena, from its own address.
constexpr std::size_t kChunkSize = std::size_t(2) << 20;
constexpr std::size_t kAlignment = alignof(std::max_align_t);

struct ChunkHeader {
    CObjectArena* arena;
};

constexpr std::size_t kHeaderSize = (sizeof(ChunkHeader) + kAlignment - 1) / kAlignment * kAlignment;

ChunkHeader* HeaderOf(void* p)
{
    return reinterpret_cast<ChunkHeader*>(reinterpret_cast<std::uintptr_t>(p) & ~(kChunkSize - 1));
}

// Outside the pool: counting memory asks for it before any pool is made.
constinit std::atomic<std::size_t> g_pooledBytes{0};

// The chunks of arenas that are gone, up to a bound, for the loads after
// them: a document opened again, or another of its size, finds its memory
// mapped already, as the heap keeps freed blocks, instead of having fresh
// pages cleared for it.
class CChunkPool {
public:
    void* Take()
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_chunks.empty()) {
                void* chunk = m_chunks.back();
                m_chunks.pop_back();
                g_pooledBytes.fetch_sub(kChunkSize, std::memory_order_relaxed);
                return chunk;
            }
        }
        return ::operator new(kChunkSize, std::align_val_t(kChunkSize));
    }

    void Give(void* chunk)
    {
        ASAN_UNPOISON_MEMORY_REGION(chunk, kChunkSize);
        {
            std::lock_guard lock(m_mutex);
            if (m_chunks.size() < kKept) {
                m_chunks.push_back(chunk);
                g_pooledBytes.fetch_add(kChunkSize, std::memory_order_relaxed);
                return;
            }
        }
        ::operator delete(chunk, std::align_val_t(kChunkSize));
    }

private:
    // 128 MB: the objects of a model of about 150,000 features.
    static constexpr std::size_t kKept = 64;
    std::mutex m_mutex;
    std::vector<void*> m_chunks;
};

// Never destroyed: objects of an arena may be freed while the program exits.
CChunkPool& Pool()
{
    static auto* pool = new CChunkPool;
    return *pool;
}

}  // namespace

std::size_t CObjectArena::PooledBytes()
{
    return g_pooledBytes.load(std::memory_order_relaxed);
}

CObjectArena::Hold CObjectArena::Create()
{
    return Hold(new CObjectArena);
}

CObjectArena::~CObjectArena()
{
    for (void* chunk : m_chunks)
        Pool().Give(chunk);
}

void CObjectArena::Drop()
{
    if (m_holds.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

// A small document fills part of its first chunk and keeps to small pages;
// a large one asks for huge pages from its second chunk on, which take one
// fault for each chunk instead of hundreds.
void CObjectArena::AddChunk()
{
    void* chunk = Pool().Take();
    if (!m_chunks.empty())
        madvise(chunk, kChunkSize, MADV_HUGEPAGE);
    m_chunks.push_back(chunk);
    // Under AddressSanitizer the room not given out, and each object once
    // freed, stay out of bounds, as on the heap.
    ASAN_UNPOISON_MEMORY_REGION(chunk, kHeaderSize);
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(chunk) + kHeaderSize, kChunkSize - kHeaderSize);
    new (chunk) ChunkHeader{this};
    m_next = static_cast<char*>(chunk) + kHeaderSize;
    m_end = static_cast<char*>(chunk) + kChunkSize;
}

void* CObjectArena::Allocate(std::size_t size)
{
    const std::size_t rounded = (size + kAlignment - 1) / kAlignment * kAlignment;
    if (rounded > kChunkSize - kHeaderSize)
        throw std::bad_alloc();
    if (std::size_t(m_end - m_next) < rounded)
        AddChunk();
    void* p = m_next;
    m_next += rounded;
    ASAN_UNPOISON_MEMORY_REGION(p, size);
    m_holds.fetch_add(1, std::memory_order_relaxed);
    return p;
}

void CObjectArena::Release(void* p, std::size_t size)
{
    ASAN_POISON_MEMORY_REGION(p, size);
    HeaderOf(p)->arena->Drop();
}
