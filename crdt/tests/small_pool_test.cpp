#include "crdt/utils/small_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using crdt::SmallPool;

namespace {

// Writes a chunk whole with a pattern of its own, so a chunk handed out
// twice or overlapping its neighbour shows as a changed pattern.
void fill(void *chunk, std::size_t bytes, unsigned char mark)
{
    std::memset(chunk, mark, bytes);
}

bool holds(const void *chunk, std::size_t bytes, unsigned char mark)
{
    const auto *p = static_cast<const unsigned char *>(chunk);
    return std::all_of(p, p + bytes, [mark](unsigned char c) { return c == mark; });
}

} // namespace

TEST(SmallPoolTest, ChunksOfEverySizeAreAlignedAndApart)
{
    std::vector<std::pair<void *, std::size_t>> chunks;
    for (std::size_t bytes = 1; bytes <= SmallPool::kMaxBytes; ++bytes) {
        for (int copy = 0; copy < 3; ++copy) {
            void *chunk = SmallPool::allocate(bytes);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(chunk) % SmallPool::kAlignment, 0u) << bytes;
            fill(chunk, bytes, static_cast<unsigned char>(chunks.size()));
            chunks.emplace_back(chunk, bytes);
        }
    }
    for (std::size_t i = 0; i < chunks.size(); ++i)
        EXPECT_TRUE(holds(chunks[i].first, chunks[i].second, static_cast<unsigned char>(i))) << chunks[i].second;
    for (const auto &[chunk, bytes] : chunks)
        SmallPool::deallocate(chunk);
}

TEST(SmallPoolTest, EmptiedSlabsGoBackButOne)
{
    if (!SmallPool::pooling())
        GTEST_SKIP() << "the system allocator serves every chunk here";
    // A size no record uses, so its slabs are this test's (the test above
    // may have left the one slab a size keeps).
    constexpr std::size_t bytes = 248;
    ASSERT_LE(SmallPool::slabCount(bytes), 1u);
    const std::size_t usedBefore = SmallPool::usedBytes();
    std::vector<void *> chunks;
    for (int i = 0; i < 5000; ++i)
        chunks.push_back(SmallPool::allocate(bytes));
    EXPECT_EQ(SmallPool::usedBytes() - usedBefore, 5000 * bytes);
    const std::size_t filled = SmallPool::slabCount(bytes);
    EXPECT_GE(filled, 4u);
    EXPECT_GE(SmallPool::heldBytes(), filled * 256 * 1024);
    // Freed in an order that empties slabs while others still hold chunks.
    for (std::size_t i = 0; i < chunks.size(); i += 2)
        SmallPool::deallocate(chunks[i]);
    EXPECT_EQ(SmallPool::slabCount(bytes), filled);
    for (std::size_t i = 1; i < chunks.size(); i += 2)
        SmallPool::deallocate(chunks[i]);
    EXPECT_EQ(SmallPool::slabCount(bytes), 1u);
    EXPECT_EQ(SmallPool::usedBytes(), usedBefore);
    // The slab kept, and those given back, serve again without growing.
    chunks.clear();
    for (int i = 0; i < 5000; ++i) {
        chunks.push_back(SmallPool::allocate(bytes));
        fill(chunks.back(), bytes, static_cast<unsigned char>(i));
    }
    EXPECT_EQ(SmallPool::slabCount(bytes), filled);
    for (int i = 0; i < 5000; ++i)
        EXPECT_TRUE(holds(chunks[size_t(i)], bytes, static_cast<unsigned char>(i)));
    for (void *chunk : chunks)
        SmallPool::deallocate(chunk);
}

// Documents are built on workers and freed on the UI thread, or the other way.
TEST(SmallPoolTest, ThreadsShareSizesAndFreeEachOthersChunks)
{
    constexpr int threads = 4;
    constexpr int perThread = 20000;
    std::vector<std::vector<void *>> made(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, &made] {
            for (int i = 0; i < perThread; ++i) {
                const std::size_t bytes = 8 + std::size_t((i * 7 + t) % 12) * 8;
                void *chunk = SmallPool::allocate(bytes);
                fill(chunk, 8, static_cast<unsigned char>(t));
                made[size_t(t)].push_back(chunk);
                // Some go back at once, so slabs fill and empty meanwhile.
                if (i % 3 == 0) {
                    SmallPool::deallocate(made[size_t(t)].back());
                    made[size_t(t)].pop_back();
                }
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    std::set<void *> distinct;
    for (int t = 0; t < threads; ++t) {
        for (void *chunk : made[size_t(t)]) {
            EXPECT_TRUE(holds(chunk, 8, static_cast<unsigned char>(t)));
            distinct.insert(chunk);
        }
    }
    EXPECT_EQ(distinct.size(), size_t(threads) * (perThread - (perThread + 2) / 3));
    // Each thread frees another's chunks.
    workers.clear();
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, &made] {
            for (void *chunk : made[size_t((t + 1) % threads)])
                SmallPool::deallocate(chunk);
        });
    }
    for (std::thread &worker : workers)
        worker.join();
}

namespace {

struct Shared : std::enable_shared_from_this<Shared>
{
    explicit Shared(int value) : value(value) {}
    int value;
};

struct Record : crdt::SmallPoolRecord
{
    virtual ~Record() = default;
    int a = 1;
};

struct LargerRecord final : Record
{
    char payload[300] = {};
};

} // namespace

TEST(SmallPoolTest, PooledSharedObjectsAndRecordsKeepTheirSemantics)
{
    auto shared = crdt::makePooledShared<Shared>(7);
    std::weak_ptr<Shared> weak = shared->weak_from_this();
    EXPECT_EQ(weak.lock()->value, 7);
    shared.reset();
    EXPECT_TRUE(weak.expired());

    // Deleted through its base, each record goes back by its own size,
    // including one too large for the pool.
    std::vector<std::unique_ptr<Record>> records;
    records.push_back(std::make_unique<Record>());
    records.push_back(std::make_unique<LargerRecord>());
    records.back()->a = 2;
    EXPECT_EQ(records[0]->a + records[1]->a, 3);
    records.clear();
}
