#include "base/platform/freed_memory.h"
#include "base/testing/resident_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using base::test::residentKb;

// Many blocks below the size the allocator maps on its own, freed while one
// allocated after them stays: the arena keeps their pages until they are
// handed back, and then the process holds that much less.
TEST(FreedMemory, FreedArenaMemoryGoesBackToTheSystem)
{
    if (base::freedHeapBytes() < 0 || residentKb() < 0)
        GTEST_SKIP() << "this allocator keeps no freed arenas to give back";
    constexpr std::size_t kBlock = 64 * 1024;
    constexpr int kBlocks = 2048;
    std::vector<char *> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        auto *block = static_cast<char *>(std::malloc(kBlock));
        std::memset(block, i & 0xff, kBlock);
        blocks.push_back(block);
    }
    auto *pin = static_cast<char *>(std::malloc(kBlock));
    std::memset(pin, 1, kBlock);
    for (char *block : blocks)
        std::free(block);
    const qint64 held = residentKb();
    ASSERT_GE(base::freedHeapBytes(), qint64(kBlock) * kBlocks / 2);
    EXPECT_FALSE(base::releaseFreedMemory(qint64(1) << 40)) << "less than asked for lies freed";
    EXPECT_TRUE(base::releaseFreedMemory(qint64(kBlock) * kBlocks / 2));
    EXPECT_LT(residentKb(), held - qint64(kBlock) * kBlocks / 1024 / 2) << "the freed blocks stayed with the process";
    std::free(pin);
}

// One large block freed raises the size glibc maps blocks from, and later
// blocks below it stay with the process once freed; fixed low, each goes
// back as it is freed, without waiting for a release.
TEST(FreedMemory, LargeBlocksGoBackAsTheyAreFreed)
{
    if (base::freedHeapBytes() < 0 || residentKb() < 0)
        GTEST_SKIP() << "this allocator keeps no freed arenas to give back";
    base::returnLargeBlocksOnFree();
    const auto touched = [](std::size_t size) {
        auto *block = static_cast<char *>(std::malloc(size));
        std::memset(block, 1, size);
        return block;
    };
    std::free(touched(std::size_t(32) << 20));
    constexpr std::size_t kBlock = std::size_t(4) << 20;
    constexpr int kBlocks = 16;
    const qint64 held = residentKb();
    std::vector<char *> blocks;
    for (int i = 0; i < kBlocks; ++i)
        blocks.push_back(touched(kBlock));
    // Keeps the arena's top above the blocks, so only mapping gives them back.
    char *pin = touched(64 * 1024);
    for (char *block : blocks)
        std::free(block);
    EXPECT_LT(residentKb(), held + qint64(kBlock) * kBlocks / 1024 / 4) << "the freed blocks stayed with the process";
    std::free(pin);
}
