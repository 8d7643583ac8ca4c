#include "crdt/utils/small_pool.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#if defined(Q_OS_UNIX)
#include <sys/mman.h>
#endif
#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CRDT_POOL_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define CRDT_POOL_UNDER_SANITIZER 1
#endif
#endif

namespace crdt {

namespace {

// Large enough that slabs are few (a 10 MB paste fills some 1,200), small
// enough that a size used by a handful of records holds little.
constexpr std::size_t kSlabBytes = 256 * 1024;
constexpr std::size_t kClasses = SmallPool::kMaxBytes / SmallPool::kAlignment;

struct Slab
{
    // In its size's list of slabs with room, while it has some.
    Slab *prev = nullptr;
    Slab *next = nullptr;
    bool listed = false;
    std::size_t chunkBytes = 0;
    std::size_t live = 0;
    void *freed = nullptr;
    char *fresh = nullptr;
    char *end = nullptr;
};
constexpr std::size_t kHeaderBytes = (sizeof(Slab) + 63) & ~std::size_t(63);

struct SizeClass
{
    std::mutex lock;
    Slab *withRoom = nullptr;
    std::size_t slabs = 0;
    std::size_t chunks = 0;
};

SizeClass &sizeClass(std::size_t index)
{
    // Never destroyed: documents may outlive static destruction.
    static SizeClass *const classes = new SizeClass[kClasses];
    return classes[index];
}

std::size_t classIndex(std::size_t bytes)
{
    return (bytes + SmallPool::kAlignment - 1) / SmallPool::kAlignment - 1;
}

#if defined(Q_OS_UNIX)
// Slabs are cut from regions mapped once: one mapping a slab would leave
// the kernel a mapping for every 256 KB of a large document. A slab given
// back keeps its address range but not its pages.
constexpr std::size_t kRegionSlabs = 32;

struct SlabSource
{
    std::mutex lock;
    std::vector<void *> spare;
};

SlabSource &slabSource()
{
    // Never destroyed, like the size classes.
    static SlabSource *const source = new SlabSource;
    return *source;
}

void *mapSlab()
{
    SlabSource &source = slabSource();
    const std::lock_guard guard(source.lock);
    if (source.spare.empty()) {
        // One slab more than the region, then the unaligned ends go back, so
        // a chunk finds its slab by rounding its address down.
        const std::size_t regionBytes = kRegionSlabs * kSlabBytes;
        void *raw = mmap(nullptr, regionBytes + kSlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            return nullptr;
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t aligned = (start + kSlabBytes - 1) & ~std::uintptr_t(kSlabBytes - 1);
        if (aligned > start)
            munmap(raw, aligned - start);
        const std::uintptr_t tail = aligned + regionBytes;
        const std::uintptr_t rawEnd = start + regionBytes + kSlabBytes;
        if (rawEnd > tail)
            munmap(reinterpret_cast<void *>(tail), rawEnd - tail);
        source.spare.reserve(source.spare.size() + kRegionSlabs);
        // Handed out from the lowest address up.
        for (std::size_t i = kRegionSlabs; i-- > 0;)
            source.spare.push_back(reinterpret_cast<void *>(aligned + i * kSlabBytes));
    }
    void *slab = source.spare.back();
    source.spare.pop_back();
    return slab;
}

void unmapSlab(Slab *slab)
{
    slab->~Slab();
    madvise(slab, kSlabBytes, MADV_DONTNEED);
    SlabSource &source = slabSource();
    const std::lock_guard guard(source.lock);
    source.spare.push_back(slab);
}
#else
void *mapSlab()
{
    return std::aligned_alloc(kSlabBytes, kSlabBytes);
}

void unmapSlab(Slab *slab)
{
    slab->~Slab();
    std::free(slab);
}
#endif

void link(SizeClass &owner, Slab *slab)
{
    slab->prev = nullptr;
    slab->next = owner.withRoom;
    if (owner.withRoom)
        owner.withRoom->prev = slab;
    owner.withRoom = slab;
    slab->listed = true;
}

void unlink(SizeClass &owner, Slab *slab)
{
    if (slab->prev)
        slab->prev->next = slab->next;
    else
        owner.withRoom = slab->next;
    if (slab->next)
        slab->next->prev = slab->prev;
    slab->prev = slab->next = nullptr;
    slab->listed = false;
}

Slab *slabOf(void *chunk)
{
    return reinterpret_cast<Slab *>(reinterpret_cast<std::uintptr_t>(chunk) & ~std::uintptr_t(kSlabBytes - 1));
}

bool computePooling()
{
#if defined(CRDT_POOL_UNDER_SANITIZER)
    return false;
#elif defined(RUNNING_ON_VALGRIND)
    return !RUNNING_ON_VALGRIND;
#else
    return true;
#endif
}

} // namespace

bool SmallPool::pooling()
{
    static const bool on = computePooling();
    return on;
}

void *SmallPool::allocate(std::size_t bytes)
{
    Q_ASSERT(bytes > 0 && bytes <= kMaxBytes);
    if (!pooling())
        return ::operator new(bytes);
    const std::size_t index = classIndex(bytes);
    SizeClass &owner = sizeClass(index);
    const std::lock_guard guard(owner.lock);
    Slab *slab = owner.withRoom;
    if (!slab) {
        void *memory = mapSlab();
        if (!memory)
            throw std::bad_alloc();
        slab = new (memory) Slab;
        slab->chunkBytes = (index + 1) * kAlignment;
        slab->fresh = static_cast<char *>(memory) + kHeaderBytes;
        slab->end = static_cast<char *>(memory) + kSlabBytes;
        ++owner.slabs;
        link(owner, slab);
    }
    void *chunk;
    if (slab->freed) {
        chunk = slab->freed;
        slab->freed = *static_cast<void **>(chunk);
    } else {
        chunk = slab->fresh;
        slab->fresh += slab->chunkBytes;
    }
    ++slab->live;
    ++owner.chunks;
    if (!slab->freed && std::size_t(slab->end - slab->fresh) < slab->chunkBytes)
        unlink(owner, slab);
    return chunk;
}

void SmallPool::deallocate(void *chunk) noexcept
{
    if (!chunk)
        return;
    if (!pooling()) {
        ::operator delete(chunk);
        return;
    }
    Slab *slab = slabOf(chunk);
    SizeClass &owner = sizeClass(classIndex(slab->chunkBytes));
    const std::lock_guard guard(owner.lock);
    *static_cast<void **>(chunk) = slab->freed;
    slab->freed = chunk;
    --slab->live;
    --owner.chunks;
    if (!slab->listed)
        link(owner, slab);
    // An empty slab goes back unless it is the last with room, so a size
    // that empties and fills again does not map a slab each time.
    if (slab->live == 0 && (slab->prev || slab->next)) {
        unlink(owner, slab);
        --owner.slabs;
        unmapSlab(slab);
    }
}

std::size_t SmallPool::slabCount(std::size_t bytes)
{
    if (!pooling())
        return 0;
    SizeClass &owner = sizeClass(classIndex(bytes));
    const std::lock_guard guard(owner.lock);
    return owner.slabs;
}

namespace {

// Sums `count` of every size class, each read under its lock.
template <typename Count>
std::size_t sumOverClasses(Count count)
{
    std::size_t sum = 0;
    for (std::size_t index = 0; index < kClasses; ++index) {
        SizeClass &owner = sizeClass(index);
        const std::lock_guard guard(owner.lock);
        sum += count(owner, (index + 1) * SmallPool::kAlignment);
    }
    return sum;
}

} // namespace

std::size_t SmallPool::heldBytes()
{
    if (!pooling())
        return 0;
    return sumOverClasses([](const SizeClass &owner, std::size_t) { return owner.slabs * kSlabBytes; });
}

std::size_t SmallPool::usedBytes()
{
    if (!pooling())
        return 0;
    return sumOverClasses([](const SizeClass &owner, std::size_t bytes) { return owner.chunks * bytes; });
}

} // namespace crdt
