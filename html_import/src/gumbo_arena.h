#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

struct GumboInternalOptions;

namespace html_import {

// The memory of one gumbo parse. gumbo makes a node, a child list and a text
// copy per piece of a page in their own small allocations, a few million for
// a long paste: here they are cut from large blocks without the allocator's
// per-chunk header and rounding, and given back to the system all at once
// with the parse, so the document a paste builds next does not settle into
// the holes they would leave in the heap. What gumbo frees on the way is not
// reused; large buffers it grows and drops are real allocations.
class GumboArena final
{
public:
    GumboArena() = default;
    ~GumboArena();
    GumboArena(const GumboArena &) = delete;
    GumboArena &operator=(const GumboArena &) = delete;

    // gumbo's options with this arena's allocator.
    void install(GumboInternalOptions &options);

    void *allocate(size_t size);
    void release(void *pointer);

private:
    static constexpr size_t kBlockSize = size_t(4) << 20;
    static constexpr size_t kLargeSize = size_t(64) << 10;

    bool inBlock(const void *pointer) const;

    std::vector<char *> _blocks;
    char *_next = nullptr;
    size_t _left = 0;
    std::unordered_set<void *> _large;
};

} // namespace html_import
