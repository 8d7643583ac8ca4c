#pragma once

namespace tavrio {

// A read-only Markdown view controller as the chat controller caches it, so a
// message's rendered document survives list rebuilds; the rendering side
// supplies the objects.
class MarkdownViewerHandle
{
public:
    virtual ~MarkdownViewerHandle() = default;
    virtual void dispose() = 0;
};

} // namespace tavrio
