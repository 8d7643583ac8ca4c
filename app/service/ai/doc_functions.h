#pragma once

namespace tavrio {

// The document tools of the function catalogue: repositories, groups, the
// node tree of a group and each node's content, over the space's document
// service, and what the user has open.
class DocFunctions final
{
public:
    // Adds the document tools to the dispatcher's registry.
    static void registerTools();
};

} // namespace tavrio
