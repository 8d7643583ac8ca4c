#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace crdt {

// Chunks for the small records a large document keeps by the million: its
// items, its types and their side records. The system allocator puts a
// header before each chunk and rounds it up to 16 bytes, some 12 bytes a
// record; here chunks of one size share aligned slabs that know their size,
// in steps of 8 bytes and without a header. Any thread may allocate and free.
class SmallPool
{
public:
    static constexpr std::size_t kMaxBytes = 256;
    static constexpr std::size_t kAlignment = 8;

    // `bytes` from 1 to kMaxBytes; throws std::bad_alloc.
    static void *allocate(std::size_t bytes);
    // A chunk from allocate, from any thread.
    static void deallocate(void *chunk) noexcept;

    // Whether allocate hands chunks of its own: under a sanitizer or valgrind
    // it passes to the system allocator, so their checks see every record.
    static bool pooling();
    // Slabs held for chunks of `bytes`, for tests.
    static std::size_t slabCount(std::size_t bytes);
    // Bytes of all slabs held, and of the chunks in use in them, for the
    // benchmarks' heap figures.
    static std::size_t heldBytes();
    static std::size_t usedBytes();
};

// For std::allocate_shared: the shared object and its counts in one chunk.
template <class T>
class SmallPoolAllocator
{
public:
    using value_type = T;

    SmallPoolAllocator() = default;
    template <class U>
    SmallPoolAllocator(const SmallPoolAllocator<U> &)
    {
    }

    T *allocate(std::size_t n)
    {
        static_assert(alignof(T) <= SmallPool::kAlignment, "pooled records need no more than word alignment");
        const std::size_t bytes = n * sizeof(T);
        if (bytes > SmallPool::kMaxBytes)
            return static_cast<T *>(::operator new(bytes));
        return static_cast<T *>(SmallPool::allocate(bytes));
    }
    void deallocate(T *chunk, std::size_t n) noexcept
    {
        if (n * sizeof(T) > SmallPool::kMaxBytes)
            ::operator delete(chunk);
        else
            SmallPool::deallocate(chunk);
    }

    template <class U>
    bool operator==(const SmallPoolAllocator<U> &) const
    {
        return true;
    }
};

// Records made with new by the hundred thousand take their chunks from the
// pool by deriving from this.
class SmallPoolRecord
{
public:
    static void *operator new(std::size_t bytes)
    {
        return bytes > SmallPool::kMaxBytes ? ::operator new(bytes) : SmallPool::allocate(bytes);
    }
    static void operator delete(void *chunk, std::size_t bytes) noexcept
    {
        if (bytes > SmallPool::kMaxBytes)
            ::operator delete(chunk);
        else
            SmallPool::deallocate(chunk);
    }
};

template <class T, class... Args>
std::shared_ptr<T> makePooledShared(Args &&...args)
{
    return std::allocate_shared<T>(SmallPoolAllocator<T>(), std::forward<Args>(args)...);
}

} // namespace crdt
