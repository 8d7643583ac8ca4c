#pragma once

namespace tavrio {

// The note tools of the function catalogue, over the space's note service.
class NoteFunctions final
{
public:
    // Adds the note tools to the dispatcher's registry.
    static void registerTools();
};

} // namespace tavrio
