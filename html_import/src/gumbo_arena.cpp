/*
 * Serves gumbo's allocation callbacks from memory owned by one GumboArena. Small requests are cut
 * in turn from aligned mapped blocks, while large ones go to malloc and are remembered in a set. A
 * release first works out which of the two a pointer came from. The destructor returns whatever is
 * left, so the parse output must not be used after the arena is gone.
 */
#include "html_import/src/gumbo_arena.h"

#include <algorithm>
#include <cstdlib>

#include <gumbo.h>
#include <sys/mman.h>

namespace html_import {

namespace {

void *arenaAllocate(void *arena, size_t size)
{
    return static_cast<GumboArena *>(arena)->allocate(size);
}

void arenaRelease(void *arena, void *pointer)
{
    static_cast<GumboArena *>(arena)->release(pointer);
}

// A block aligned to its size, so a pointer's block is found by masking.
char *mapBlock(size_t size)
{
    // Twice the size is sure to contain one aligned block. For 4 MiB mapped at 0x500000 the block
    // starts at 0x800000, and the 3 MiB before it and 1 MiB after it are unmapped.
    void *mapped = mmap(nullptr, size * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // gumbo cannot unwind an exception and would only crash on none.
    if (mapped == MAP_FAILED)
        std::abort();
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + size - 1) & ~(uintptr_t(size) - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const uintptr_t tail = start + size * 2 - (aligned + size); tail > 0)
        munmap(reinterpret_cast<void *>(aligned + size), tail);
    return reinterpret_cast<char *>(aligned);
}

} // namespace

GumboArena::~GumboArena()
{
    for (char *block : _blocks)
        munmap(block, kBlockSize);
    for (void *pointer : _large)
        std::free(pointer);
}

void GumboArena::install(GumboInternalOptions &options)
{
    options.allocator = arenaAllocate;
    options.deallocator = arenaRelease;
    options.userdata = this;
}

void *GumboArena::allocate(size_t size)
{
    if (size >= kLargeSize) {
        void *pointer = std::malloc(size);
        if (!pointer)
            std::abort();
        _large.insert(pointer);
        return pointer;
    }
    // Sizes round up to 8 so that the next pointer stays aligned: 13 becomes 16, and 0 becomes 8.
    size = std::max<size_t>((size + 7) & ~size_t(7), 8);
    if (size > _left) {
        _blocks.push_back(mapBlock(kBlockSize));
        _next = _blocks.back();
        _left = kBlockSize;
    }
    void *pointer = _next;
    _next += size;
    _left -= size;
    return pointer;
}

void GumboArena::release(void *pointer)
{
    if (!pointer || inBlock(pointer))
        return;
    if (_large.erase(pointer) > 0)
        std::free(pointer);
}

bool GumboArena::inBlock(const void *pointer) const
{
    // The masked address is only compared, never read, so malloc pointers can be tested too.
    const auto base = reinterpret_cast<char *>(reinterpret_cast<uintptr_t>(pointer) & ~(uintptr_t(kBlockSize) - 1));
    if (!_blocks.empty() && _blocks.back() == base)
        return true;
    return std::find(_blocks.begin(), _blocks.end(), base) != _blocks.end();
}

} // namespace html_import
