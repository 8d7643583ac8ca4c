#pragma once

namespace tavrio {

// The project tools of the function catalogue: the skills of the
// conversation's project, read through the space's project service.
class ProjectFunctions final
{
public:
    // Adds the project tools to the dispatcher's registry.
    static void registerTools();
};

} // namespace tavrio
