#pragma once

namespace tavrio {

// The navigation tools of the function catalogue: they move the window to a
// section, a note, a task or a document, without a permission check.
class NavFunctions final
{
public:
    // Adds the navigation tools to the dispatcher's registry.
    static void registerTools();
};

} // namespace tavrio
