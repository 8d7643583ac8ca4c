#pragma once

namespace tavrio {

// The task and task item tools of the function catalogue, over the space's task service.
class TaskFunctions final
{
public:
    // Adds the task tools to the dispatcher's registry, in the order they are offered.
    static void registerTools();
};

} // namespace tavrio
